// NetEvent: a small message object that one side of a connection posts and the other side recreates by
// class id and runs. Events are the network's remote procedure calls; each has one of three guarantees:
// ordered (processed exactly once, in posting order), guaranteed (exactly once, in any order) or
// unguaranteed (at most once). The queues and the event section of a packet live on NetConnection.
//
// An event is reference counted: each queue note holds one reference, and the event is deleted when the
// last one goes. A freshly created event has no reference, so an event that no queue takes is deleted by
// the call that refused it. Main thread only.
#pragma once

#include "console/consoleObject.h"
#include "console/objects/sim.h"

class BitStream;
class NetConnection;

class NetEvent : public ConsoleObject
{
public:
   enum GuaranteeType
   {
      GuaranteedOrdered = 0,
      Guaranteed = 1,
      Unguaranteed = 2,
   };

   NetEvent() = default;
   ~NetEvent() override = default;
   NetEvent(const NetEvent&) = delete;
   NetEvent& operator=(const NetEvent&) = delete;

   void incRef() { mRefCount++; }
   /// Drops one reference; the last one deletes the event.
   void decRef()
   {
      if (--mRefCount <= 0)
         delete this;
   }
   S32 getRefCount() const { return mRefCount; }

   /// Writes the event for a demo start block; the same as pack unless a class says otherwise.
   virtual void write(NetConnection* connection, BitStream* stream) { pack(connection, stream); }
   virtual void pack(NetConnection* connection, BitStream* stream) = 0;
   /// Reads what pack wrote. A malformed event sets the connection's packet error.
   virtual void unpack(NetConnection* connection, BitStream* stream) = 0;
   /// Runs the event on the receiving side.
   virtual void process(NetConnection* connection) = 0;
   /// Called when the event has been written into a packet.
   virtual void notifySent(NetConnection* connection) { VARNOK_UNUSED(connection); }
   /// Called once when the event's fate is known: delivered, or (unguaranteed events only) lost.
   virtual void notifyDelivered(NetConnection* connection, bool madeIt)
   {
      VARNOK_UNUSED(connection);
      VARNOK_UNUSED(madeIt);
   }

   S32 mGuaranteeType = GuaranteedOrdered;
   SimObjectId mSourceId = 0; ///< the connection that received the event

private:
   S32 mRefCount = 0;
};

/// One event in one queue: the ordered sequence number (-1 outside the ordered stream) and the link.
struct NetEventNote
{
   NetEvent* mEvent;
   S32 mSeqCount;
   NetEventNote* mNextEvent;
};
