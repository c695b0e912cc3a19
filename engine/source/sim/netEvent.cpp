// The event queues of a connection and the event section of its data packets.
#include "sim/netConnection.h"

#include "core/dataChunker.h"
#include "core/stream/bitStream.h"

namespace
{
   FreeListChunker<NetEventNote>& notePool()
   {
      static FreeListChunker<NetEventNote> pool(16376);
      return pool;
   }

   // Each note takes its own reference here and gives it back in releaseNote, so a fresh event
   // goes from zero references to one when a queue accepts it.
   NetEventNote* allocNote(NetEvent* event, S32 sequence)
   {
      NetEventNote* note = notePool().alloc();
      note->mEvent = event;
      note->mSeqCount = sequence;
      note->mNextEvent = nullptr;
      event->incRef();
      return note;
   }

   /// Releases the note's event and returns the note to the pool.
   void releaseNote(NetEventNote* note)
   {
      // This may delete the event, so a caller must finish with it, notifications included, before
      // releasing the note.
      note->mEvent->decRef();
      notePool().free(note);
   }

   /// Inserts a note into a list kept in ascending sequence order; returns the inserted note's link slot.
   void insertBySequence(NetEventNote** head, NetEventNote* note)
   {
      // The walk moves a pointer to the link rather than to the note, so the head, middle and end
      // need no separate cases. With 4, 6 and 9 in the list, a note numbered 7 stops at the link
      // to 9.
      while (*head && (*head)->mSeqCount < note->mSeqCount)
         head = &(*head)->mNextEvent;
      note->mNextEvent = *head;
      *head = note;
   }

   /// Whether the stream has passed its soft limit (the negotiated packet size).
   bool pastWriteLimit(BitStream* stream)
   {
      // The stream size is in bytes and the position in bits. Callers test this before each event,
      // so the last event written may run past the limit.
      return stream->getCurPos() > stream->getStreamSize() * 8 || stream->hasError();
   }

   /// Whether the last event ran past the packet buffer (or left no room for the section's end flags):
   /// its bits would be cut, so it is taken back out of the packet.
   bool overflowed(BitStream* stream)
   {
      return stream->hasError() || stream->getCurPos() + 2 > stream->getMaxWriteBitNum();
   }

   // Stores the class id even when it returns null, with -1 standing for an event without a class.
   // The packet writers ignore the result because postNetEvent has already refused events that
   // have no id.
   AbstractClassRep* eventClass(NetEvent* event, U32 group, S32* classId)
   {
      AbstractClassRep* rep = event->getClassRep();
      *classId = rep ? rep->getClassId(group) : -1;
      return rep && rep->getClassType() == AbstractClassRep::NetClassTypeEvent && *classId >= 0 ? rep : nullptr;
   }
}

bool NetConnection::postNetEvent(NetEvent* event)
{
   S32 classId;
   // An event of a class the connection's class group cannot name could never be sent.
   if (!mSendingEvents || mRemoving || !eventClass(event, mNetClassGroup, &classId))
   {
      // An event that already has references belongs to another holder, so only an unreferenced
      // one is deleted here.
      if (event->getRefCount() == 0)
         delete event;
      return false;
   }

   if (event->mGuaranteeType == NetEvent::GuaranteedOrdered)
   {
      // The number is taken only once the event is accepted. A number spent on a refused event
      // would leave a gap that the receiver waits on before running anything later.
      NetEventNote* note = allocNote(event, mNextSendEventSeq++);
      if (mSendEventQueueTail)
         mSendEventQueueTail->mNextEvent = note;
      else
         mSendEventQueueHead = note;
      mSendEventQueueTail = note;
   }
   else
   {
      // Guaranteed and unguaranteed events share this queue and the number -1. They part ways only
      // in eventPacketDropped, where one is queued again and the other is given up.
      NetEventNote* note = allocNote(event, -1);
      if (mUnorderedSendEventQueueTail)
         mUnorderedSendEventQueueTail->mNextEvent = note;
      else
         mUnorderedSendEventQueueHead = note;
      mUnorderedSendEventQueueTail = note;
   }
   return true;
}

void NetConnection::eventWritePacket(BitStream* stream, PacketNotify* notify)
{
   // Written notes move from the queues to one list that travels with the packet. Nothing is
   // released here, since eventPacketReceived or eventPacketDropped decides what becomes of each
   // note.
   NetEventNote* packHead = nullptr;
   NetEventNote** packTail = &packHead;
   auto appendToPacket = [&](NetEventNote* note) {
      note->mNextEvent = nullptr;
      *packTail = note;
      packTail = &note->mNextEvent;
   };
   S32 classId;

   while (mUnorderedSendEventQueueHead && !pastWriteLimit(stream))
   {
      NetEventNote* note = mUnorderedSendEventQueueHead;
      const U32 start = stream->getCurPos();
      eventClass(note->mEvent, mNetClassGroup, &classId);
      stream->writeFlag(true);
      stream->writeClassId(U32(classId), AbstractClassRep::NetClassTypeEvent, mNetClassGroup);
      note->mEvent->pack(this, stream);
      // The note leaves its queue only after this check, so rewinding the stream is enough to undo
      // the attempt.
      if (overflowed(stream))
      {
         stream->setCurPos(start); // it waits for the next packet
         break;
      }
      mUnorderedSendEventQueueHead = note->mNextEvent;
      appendToPacket(note);
   }
   if (!mUnorderedSendEventQueueHead)
      mUnorderedSendEventQueueTail = nullptr;

   stream->writeFlag(false);

   // With this start value the first ordered event fails the "previous + 1" test and spells out
   // its number, so a packet can be read without knowing the one before it.
   S32 previous = -2;
   while (mSendEventQueueHead && !pastWriteLimit(stream))
   {
      NetEventNote* note = mSendEventQueueHead;
      // The wire carries seven bits of the number, so the span in flight must stay below 128 for
      // the receiver to rebuild it. With a window of 126 and 10 last acknowledged, 136 may go and
      // 137 waits, as does everything queued behind it.
      if (note->mSeqCount > mLastAckedEventSeq + MaxOrderedOutstanding)
         break;
      const U32 start = stream->getCurPos();
      stream->writeFlag(true);
      // Events 300 and 301 in one packet go out as a clear flag with 44, the low seven bits of
      // 300, and then as a lone set flag.
      if (!stream->writeFlag(note->mSeqCount == previous + 1))
         stream->writeInt(note->mSeqCount & 0x7F, 7);
      eventClass(note->mEvent, mNetClassGroup, &classId);
      stream->writeClassId(U32(classId), AbstractClassRep::NetClassTypeEvent, mNetClassGroup);
      note->mEvent->pack(this, stream);
      if (overflowed(stream))
      {
         stream->setCurPos(start);
         break;
      }
      previous = note->mSeqCount;
      mSendEventQueueHead = note->mNextEvent;
      appendToPacket(note);
   }
   if (!mSendEventQueueHead)
      mSendEventQueueTail = nullptr;

   stream->writeFlag(false);
   // Runs after both sections are closed. An event that is lost and sent again is notified once
   // for each packet that carries it.
   for (NetEventNote* walk = packHead; walk; walk = walk->mNextEvent)
      walk->mEvent->notifySent(this);
   notify->eventList = packHead;
}

// Returns an event without references, which the caller must queue, hold or delete. On null the
// connection's error is set and nothing is left to free.
NetEvent* NetConnection::readReceivedEvent(BitStream* stream)
{
   const S32 classId = stream->readClassId(AbstractClassRep::NetClassTypeEvent, mNetClassGroup);
   if (classId < 0 || stream->hasError())
   {
      setLastError("Invalid packet. (bad event class id)");
      return nullptr;
   }
   ConsoleObject* created =
      ConsoleObject::createByNetClassId(mNetClassGroup, AbstractClassRep::NetClassTypeEvent, U32(classId));
   NetEvent* event = dynamic_cast<NetEvent*>(created);
   if (!event)
   {
      delete created;
      setLastError("Invalid packet. (bad ghost class id)");
      return nullptr;
   }
   // The direction is checked before unpack, so an event sent the wrong way never gets to read the
   // stream or act on the connection.
   const S32 direction = event->getClassRep()->getNetEventDir();
   if ((direction == AbstractClassRep::NetEventDirServerToClient && !isConnectionToServer()) ||
       (direction == AbstractClassRep::NetEventDirClientToServer && isConnectionToServer()))
   {
      delete event;
      setLastError("Invalid Packet. (invalid direction)");
      return nullptr;
   }
   event->mSourceId = getId();
   event->unpack(this, stream);
   if (getLastError()[0] || stream->hasError())
   {
      if (!getLastError()[0])
         setLastError("Invalid packet. (event cut short)");
      delete event;
      return nullptr;
   }
   return event;
}

void NetConnection::eventReadPacket(BitStream* stream)
{
   S32 previous = -2;
   bool unorderedPhase = true;

   for (;;)
   {
      bool more = stream->readFlag();
      // The first clear flag only ends the unordered events, and the flag after it already belongs
      // to the ordered ones. Two clear flags in a row therefore mean that no ordered events
      // follow.
      if (unorderedPhase && !more)
      {
         unorderedPhase = false;
         more = stream->readFlag();
      }
      if (!more || stream->hasError())
         break;

      S32 sequence = -1;
      if (!unorderedPhase)
      {
         // Here "previous" holds just the seven wire bits, so a set flag after 127 yields 0.
         if (stream->readFlag())
            sequence = (previous + 1) & 0x7F;
         else
            sequence = stream->readInt(7);
         previous = sequence;
      }

      NetEvent* event = readReceivedEvent(stream);
      if (!event)
         break;

      if (unorderedPhase)
      {
         // The temporary reference keeps the event alive while it runs, and dropping it deletes
         // the event unless process stored a reference elsewhere.
         event->incRef();
         event->process(this);
         event->decRef();
         if (getLastError()[0] || mRemoving)
            break;
         continue;
      }

      // Restores the upper bits from the next expected number. If 250 is expected and 3 arrives,
      // 128 | 3 gives 131, which is too low, so 128 is added and the event is 259.
      sequence |= mNextRecvEventSeq & ~0x7F;
      if (sequence < mNextRecvEventSeq)
         sequence += 128;
      // An honest peer has at most 126 ordered events outstanding and never sends one twice: anything
      // else would make the wait queue grow without bound.
      bool duplicate = false;
      for (NetEventNote* walk = mWaitSeqEvents; walk && !duplicate; walk = walk->mNextEvent)
         duplicate = walk->mSeqCount == sequence;
      if (sequence - mNextRecvEventSeq > MaxOrderedOutstanding || duplicate)
      {
         delete event;
         setLastError("Invalid packet. (bad event sequence)");
         break;
      }
      insertBySequence(&mWaitSeqEvents, allocNote(event, sequence));
   }

   // Ordered events run only up to the first gap. If 20 is expected and 20, 21 and 23 are waiting,
   // 20 and 21 run and 23 stays until 22 arrives.
   while (!getLastError()[0] && !mRemoving && mWaitSeqEvents && mWaitSeqEvents->mSeqCount == mNextRecvEventSeq)
   {
      mNextRecvEventSeq++;
      NetEventNote* note = mWaitSeqEvents;
      mWaitSeqEvents = note->mNextEvent;
      note->mEvent->process(this);
      releaseNote(note);
   }
}

void NetConnection::eventWriteStartBlock(BitStream* stream)
{
   stream->write(U32(mNextRecvEventSeq));
   S32 classId;
   for (NetEventNote* walk = mWaitSeqEvents; walk; walk = walk->mNextEvent)
   {
      stream->writeFlag(true);
      eventClass(walk->mEvent, mNetClassGroup, &classId);
      stream->writeClassId(U32(classId), AbstractClassRep::NetClassTypeEvent, mNetClassGroup);
      // The reader goes through unpack, so a class that overrides write must still produce what
      // its unpack reads.
      walk->mEvent->write(this, stream);
      stream->validate();
   }
   stream->writeFlag(false);
}

bool NetConnection::eventReadStartBlock(BitStream* stream)
{
   U32 next = 0;
   stream->read(&next);
   // Far below the wrap of the signed sequence, so the numbering below cannot overflow.
   if (stream->hasError() || next > 0x3FFFFFFFu)
   {
      setLastError("Invalid packet. (bad event sequence in demo block)");
      return false;
   }
   mNextRecvEventSeq = S32(next);

   // The recording keeps no numbers for the waiting events: they take the numbers after the next one
   // expected, in queue order, so the events still to arrive come before them.
   S32 sequence = mNextRecvEventSeq;
   S32 count = 0;
   while (stream->readFlag())
   {
      if (++count > MaxOrderedOutstanding)
      {
         setLastError("Invalid packet. (too many waiting events in demo block)");
         return false;
      }
      // On failure, events already restored stay in the wait list, and eventOnRemove releases
      // them.
      NetEvent* event = readReceivedEvent(stream);
      if (!event)
         return false;
      insertBySequence(&mWaitSeqEvents, allocNote(event, ++sequence));
   }
   if (stream->hasError())
   {
      setLastError("Invalid packet. (event cut short)");
      return false;
   }
   return true;
}

void NetConnection::eventPacketReceived(PacketNotify* notify)
{
   NetEventNote* walk = notify->eventList;
   notify->eventList = nullptr;
   while (walk)
   {
      // The link is saved first, because inserting the note into another list overwrites it and
      // releasing the note ends its life.
      NetEventNote* next = walk->mNextEvent;
      if (walk->mEvent->mGuaranteeType != NetEvent::GuaranteedOrdered)
      {
         walk->mEvent->notifyDelivered(this, true);
         releaseNote(walk);
      }
      else
         insertBySequence(&mNotifyEventList, walk);
      walk = next;
   }
   // Ordered events are reported delivered strictly in order.
   while (mNotifyEventList && mNotifyEventList->mSeqCount == mLastAckedEventSeq + 1)
   {
      // Raising this number also moves the send window in eventWritePacket. If 7 was last and 9 is
      // confirmed first, 9 waits in the list until 8 is confirmed.
      mLastAckedEventSeq++;
      NetEventNote* note = mNotifyEventList;
      mNotifyEventList = note->mNextEvent;
      note->mEvent->notifyDelivered(this, true);
      releaseNote(note);
   }
}

void NetConnection::eventPacketDropped(PacketNotify* notify)
{
   NetEventNote* walk = notify->eventList;
   notify->eventList = nullptr;
   while (walk)
   {
      NetEventNote* next = walk->mNextEvent;
      switch (walk->mEvent->mGuaranteeType)
      {
         case NetEvent::GuaranteedOrdered:
            // Back at its place by number, so it goes out again ahead of newer events.
            insertBySequence(&mSendEventQueueHead, walk);
            // A note that lands last becomes the tail, also when the queue was empty. Otherwise
            // postNetEvent would append to a stale tail or replace the head.
            if (!walk->mNextEvent)
               mSendEventQueueTail = walk;
            break;
         case NetEvent::Guaranteed:
            // Goes to the front, so a lost event is sent before those still waiting for their
            // first packet.
            walk->mNextEvent = mUnorderedSendEventQueueHead;
            mUnorderedSendEventQueueHead = walk;
            if (!walk->mNextEvent)
               mUnorderedSendEventQueueTail = walk;
            break;
         default:
            walk->mEvent->notifyDelivered(this, false);
            releaseNote(walk);
            break;
      }
      walk = next;
   }
}

void NetConnection::eventOnRemove()
{
   for (NetEventNote** list : {&mNotifyEventList, &mUnorderedSendEventQueueHead, &mSendEventQueueHead})
      while (*list)
      {
         NetEventNote* note = *list;
         *list = note->mNextEvent;
         note->mEvent->notifyDelivered(this, true);
         releaseNote(note);
      }
   mUnorderedSendEventQueueTail = mSendEventQueueTail = nullptr;
   // These events were received from the peer, not posted here, so they are released without
   // running and without a delivery notice.
   while (mWaitSeqEvents)
   {
      NetEventNote* note = mWaitSeqEvents;
      mWaitSeqEvents = note->mNextEvent;
      releaseNote(note);
   }
}
