// The lookup queue of NetAsync and its work items.
#include "platform/platformNetAsync.h"

#include "platform/platform.h"

#include <vector>

namespace
{
   // Main thread only: the workers reach their requests through their own references.
   std::vector<std::shared_ptr<NetAsync::NameLookupRequest>>& requests()
   {
      static std::vector<std::shared_ptr<NetAsync::NameLookupRequest>> sRequests;
      return sRequests;
   }

}

void NetAsync::NameLookupWorkItem::execute()
{
   NameLookupRequest& request = *mRequest;
   U8 address[4] = {};
   if (Net::resolveName(request.name, address))
   {
      dMemset(request.result, 0, sizeof(request.result));
      dMemcpy(request.result, address, sizeof(address));
      request.resultLength = S32(sizeof(address));
   }
   request.complete.store(true, std::memory_order_release);
}

void NetAsync::startLookup(const char* hostName, NetSocket socket)
{
   for (const auto& request : requests())
      if (request->socket == socket)
         return;

   auto request = std::make_shared<NameLookupRequest>();
   request->socket = socket;
   dStrcpy(request->name, hostName ? hostName : "", sizeof(request->name));
   requests().push_back(request);
   // The pool holds the only reference to the item and deletes it once it has run; with every item
   // forced onto the main thread the lookup is done before this returns.
   ThreadPool::GLOBAL().queueWorkItem(new NameLookupWorkItem(request));
}

bool NetAsync::takeResult(NetSocket socket, U8* out, S32* outLength, S32 size)
{
   auto& list = requests();
   for (auto at = list.begin(); at != list.end(); ++at)
   {
      NameLookupRequest& request = **at;
      if (request.socket != socket || !request.complete.load(std::memory_order_acquire))
         continue;
      if (out && size > 0)
         dMemcpy(out, request.result, size_t(size < S32(sizeof(request.result)) ? size : S32(sizeof(request.result))));
      if (outLength)
         *outLength = request.resultLength;
      list.erase(at);
      return true;
   }
   return false;
}

void NetAsync::cancelLookups(NetSocket socket)
{
   auto& list = requests();
   for (auto at = list.begin(); at != list.end();)
      at = (*at)->socket == socket ? list.erase(at) : at + 1;
}

void NetAsync::cancelAll()
{
   requests().clear();
}

U32 NetAsync::getRequestCount()
{
   return U32(requests().size());
}
