// NetAsync: host-name lookups for stream sockets, run on the "GLOBAL" thread pool. The main thread queues
// a lookup for a socket and polls for its result once a frame; a worker resolves the name meanwhile.
//
// A request and its worker share only the request record. The record lives until both the queue and the
// worker are done with it, so a socket that closes while its lookup runs simply drops its request: the
// worker finishes into a record nobody reads, and a later socket with the same number never sees it.
#pragma once

#include "platform/platformNet.h"
#include "platform/threads/threadPool.h"

#include <atomic>
#include <memory>

class NetAsync
{
public:
   /// One host-name lookup.
   struct NameLookupRequest
   {
      NetSocket socket = InvalidSocket;
      char name[4096] = {};
      U8 result[4096] = {};      ///< the first address, network order, zeros after it
      S32 resultLength = -1;     ///< 4 for an IPv4 address; -1 while unknown and after a failure
      std::atomic<bool> complete{false};
   };

   /// The work a "GLOBAL" pool worker runs for one request.
   class NameLookupWorkItem : public ThreadPool::WorkItem
   {
   public:
      explicit NameLookupWorkItem(std::shared_ptr<NameLookupRequest> request) : mRequest(std::move(request)) {}

   protected:
      /// Resolves the name; writes the result, then marks the request complete (release).
      void execute() override;

   private:
      std::shared_ptr<NameLookupRequest> mRequest;
   };

   /// Queues a lookup of the name for the socket; nothing when the socket has a request already.
   static void startLookup(const char* hostName, NetSocket socket);
   /// Takes the socket's finished lookup: size bytes of the result into out and its length (-1: failed).
   /// False while the lookup runs or when the socket has none.
   static bool takeResult(NetSocket socket, U8* out, S32* outLength, S32 size);
   /// Drops every request of the socket, finished or not.
   static void cancelLookups(NetSocket socket);
   /// Drops every request.
   static void cancelAll();
   /// Requests queued and not yet taken or dropped.
   static U32 getRequestCount();
};
