// Ghosting: the records of the sending side and the ghost table of the receiving side, the ghost section
// of a data packet, the repair of lost updates, the ghost-always start-up and the connection messages.
//
// The sending side keeps 4096 records and an array of pointers to them split into three ranges:
// [0, zero-update index) records with bits to send, [zero-update index, free index) records in use with
// nothing to send, [free index, 4096) free records. Each record knows its array position, so a move between
// ranges is one swap with the record at the boundary.
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"
#include "sim/netObject.h"

#include <algorithm>
#include <bit>
#include <cstdio>

Signal<void()> NetConnection::ghostAlwaysDone;
bool NetConnection::smFilesWereDownloaded = false;

namespace
{
   /// The record's bucket in the lookup table.
   U32 lookupIndex(const NetObject* object)
   {
      // The mask keeps the low bits of the id, which covers the whole table only while its size is
      // a power of two.
      return object->getId() & (NetConnection::GhostLookupTableSize - 1);
   }

   /// Removes a reference and every older one from its record's chain.
   void cutUpdateChain(GhostInfo* info, GhostRef* ref)
   {
      // The chain runs from newest to oldest, since ghostWritePacket adds at the head. Cutting
      // only unlinks: each reference is owned by the ghost list of its packet and is deleted from
      // there.
      for (GhostRef** walk = &info->updateChain; *walk; walk = &(*walk)->nextUpdateChain)
      {
         if (*walk == ref)
         {
            *walk = nullptr;
            return;
         }
      }
   }
}

// Returns -1 for an object without a class, of a class that is not a network object, or without an
// id in this connection's class group. Callers take a negative id to mean that the object cannot
// be ghosted.
S32 NetConnection::getGhostClassId(const NetObject* object) const
{
   const AbstractClassRep* rep = object->getClassRep();
   if (!rep || rep->getClassType() != AbstractClassRep::NetClassTypeObject)
      return -1;
   return rep->getClassId(mNetClassGroup);
}

NetObject* NetConnection::createGhostOfClass(S32 classId)
{
   ConsoleObject* created =
      ConsoleObject::createByNetClassId(mNetClassGroup, AbstractClassRep::NetClassTypeObject, U32(classId));
   // The cast fails for null as well as for an object of another kind, and deleting null does
   // nothing, so both cases end in a null return without a leak.
   NetObject* object = dynamic_cast<NetObject*>(created);
   if (!object)
      delete created;
   return object;
}

//-----------------------------------------------------------------------------
// Connection messages and ghost-always objects

/// Drives the ghost-always start-up and the end of ghosting: a sequence, a message and a count.
class ConnectionMessageEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   ConnectionMessageEvent(U32 message = 0, U32 sequence = 0, U32 ghostCount = 0)
      : mSequence(sequence), mMessage(message), mGhostCount(ghostCount)
   {
      // Ordered delivery is what makes the start-up work: the start message, the objects and the
      // done message are handled in the order in which they were posted.
      mGuaranteeType = GuaranteedOrdered;
   }
   void pack(NetConnection*, BitStream* stream) override
   {
      stream->write(mSequence);
      stream->writeInt(S32(mMessage), 3);
      // A full table of 4096 ghosts needs 13 bits, as 12 bits end at 4095. The three bits before
      // it limit message numbers to 0 through 7. Both widths must match unpack.
      stream->writeInt(S32(mGhostCount), 13);
   }
   void unpack(NetConnection*, BitStream* stream) override
   {
      stream->read(&mSequence);
      mMessage = U32(stream->readInt(3));
      mGhostCount = U32(stream->readInt(13));
   }
   void process(NetConnection* connection) override
   {
      connection->handleGhostMessage(S32(mMessage), mSequence, mGhostCount);
   }

   DECLARE_CONOBJECT(ConnectionMessageEvent);

private:
   U32 mSequence;
   U32 mMessage;
   U32 mGhostCount;
};

IMPLEMENT_CO_NETEVENT_V1(ConnectionMessageEvent);

/// Carries one ghost-always object, whole, to a client.
class GhostAlwaysObjectEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   GhostAlwaysObjectEvent(NetObject* object = nullptr, U32 index = 0) : mIndex(index)
   {
      mGuaranteeType = GuaranteedOrdered;
      // Keeps the id and not a pointer, because the event can wait in a queue, or be sent again,
      // after the object is deleted.
      if (object)
         mObjectId = object->getId();
   }
   // Frees an object that was unpacked but never handed over, for example when unpack failed or
   // the connection closed while the event waited. On the sending side the pointer stays null.
   ~GhostAlwaysObjectEvent() override { delete mObject; }

   void pack(NetConnection* connection, BitStream* stream) override
   {
      stream->writeInt(S32(mIndex), NetConnection::GhostIdBitSize);
      // The object may be gone by the time the event is written; an empty stand-in takes its place.
      NetObject* object = dynamic_cast<NetObject*>(Sim::findObject(mObjectId));
      const S32 classId = object ? connection->getGhostClassId(object) : -1;
      if (stream->writeFlag(classId >= 0))
      {
         stream->writeClassId(U32(classId), AbstractClassRep::NetClassTypeObject, connection->getNetClassGroup());
         // The state is taken when the packet is written and not when the event was posted, so an
         // event sent again after a loss carries the state of that moment. Bits that packUpdate
         // reports as unsent are marked on the object again.
         const U32 left = object->packUpdate(connection, 0xFFFFFFFF, stream);
         if (left)
            object->setMaskBits(left);
      }
   }
   void unpack(NetConnection* connection, BitStream* stream) override
   {
      mIndex = U32(stream->readInt(NetConnection::GhostIdBitSize));
      if (stream->readFlag())
      {
         const S32 classId = stream->readClassId(AbstractClassRep::NetClassTypeObject,
                                                 connection->getNetClassGroup());
         if (classId < 0)
         {
            NetConnection::setLastError("Invalid packet. (invalid ghost class id)");
            return;
         }
         mObject = connection->createGhostOfClass(classId);
         if (!mObject)
         {
            NetConnection::setLastError("Invalid packet. (failed to created from class id)");
            return;
         }
         mObject->markAsGhost(mIndex);
         mObject->unpackUpdate(connection, stream);
      }
      else
      {
         // The index is still filled, with a plain object, so the event reaches process with an
         // object like any other. ghostAlwaysObjectReceived would treat a null one as an error.
         mObject = new NetObject;
         mObject->markAsGhost(mIndex);
      }
   }
   void process(NetConnection* connection) override
   {
      NetObject* object = mObject;
      // Ownership passes to the connection, so the pointer is cleared first and the destructor
      // does not delete the object a second time.
      mObject = nullptr;
      connection->ghostAlwaysObjectReceived(object, mIndex);
   }

   DECLARE_CONOBJECT(GhostAlwaysObjectEvent);

private:
   SimObjectId mObjectId = 0;
   U32 mIndex;
   NetObject* mObject = nullptr; ///< on the receiving side, until the connection takes it
};

IMPLEMENT_CO_CLIENTEVENT_V1(GhostAlwaysObjectEvent);

void NetConnection::postConnectionMessage(U32 message, U32 sequence, U32 ghostCount)
{
   postNetEvent(new ConnectionMessageEvent(message, sequence, ghostCount));
}

//-----------------------------------------------------------------------------
// Tables

void NetConnection::setGhostFrom(bool ghostFrom)
{
   // The array's existence is the on/off state, so asking for the state already in force changes
   // nothing.
   if (ghostFrom == (mGhostArray != nullptr))
      return;
   if (ghostFrom)
   {
      mGhostRefs = new GhostInfo[MaxGhostCount];
      mGhostArray = new GhostInfo*[MaxGhostCount];
      // The parentheses zero the table. findGhostInfo walks a bucket until it meets null, so an
      // uninitialized bucket would be followed as a pointer.
      mGhostLookupTable = new GhostInfo*[GhostLookupTableSize]();
      for (U32 i = 0; i < MaxGhostCount; ++i)
      {
         // The index names the ghost on the wire and stays with the record for good, while
         // arrayIndex changes with every swap. Both boundaries at zero put all records in the free
         // range.
         mGhostRefs[i].index = i;
         mGhostRefs[i].arrayIndex = S32(i);
         mGhostArray[i] = &mGhostRefs[i];
      }
      mGhostZeroUpdateIndex = 0;
      mGhostFreeIndex = 0;
      return;
   }
   mGhosting = false;
   mScoping = false;
   // Must come before the deletes: it unlinks the records from their objects and drops the
   // references that packets in flight hold to them.
   clearGhostInfo();
   delete[] mGhostRefs;
   delete[] mGhostArray;
   delete[] mGhostLookupTable;
   mGhostRefs = nullptr;
   mGhostArray = nullptr;
   mGhostLookupTable = nullptr;
}

void NetConnection::setGhostTo(bool ghostTo)
{
   if (ghostTo == (mLocalGhosts != nullptr))
      return;
   if (ghostTo)
   {
      mLocalGhosts = new NetObject*[MaxGhostCount]();
      mGhostsActive = 0;
      return;
   }
   deleteLocalGhosts();
   delete[] mLocalGhosts;
   mLocalGhosts = nullptr;
}

void NetConnection::deleteLocalGhosts()
{
   if (mLocalGhosts)
   {
      for (U32 i = 0; i < MaxGhostCount; ++i)
      {
         NetObject* ghost = mLocalGhosts[i];
         // The slot is emptied before the object goes. ghostRemoved acts only when the slot still
         // holds the ghost, so the active count, reset as a whole below, is not lowered as well.
         mLocalGhosts[i] = nullptr;
         if (ghost)
            ghost->deleteObject();
      }
   }
   mGhostsActive = 0;
   // Saved ghosts have not been registered yet, so they are deleted directly and not through
   // deleteObject. The entry that marks the end of the list holds null, which delete accepts.
   for (const GhostSave& save : mGhostAlwaysSaveList)
      delete save.ghost;
   mGhostAlwaysSaveList.clear();
}

void NetConnection::ghostRemoved(NetObject* ghost)
{
   const S32 index = ghost->getNetIndex();
   // Comparing the slot with the ghost matters, because the slot may have been emptied already or
   // may hold a newer ghost with the same index.
   if (mLocalGhosts && index >= 0 && U32(index) < MaxGhostCount && mLocalGhosts[index] == ghost)
   {
      mLocalGhosts[index] = nullptr;
      mGhostsActive--;
   }
}

// Keeps the rule that mGhostArray[info->arrayIndex] is info. Swapping a position with itself is
// harmless, which the range moves below rely on at a boundary.
void NetConnection::ghostSwap(S32 a, S32 b)
{
   GhostInfo* first = mGhostArray[a];
   GhostInfo* second = mGhostArray[b];
   mGhostArray[a] = second;
   mGhostArray[b] = first;
   second->arrayIndex = a;
   first->arrayIndex = b;
}

// With the boundaries at 3 and 10, a record at 7 trades places with the one at 3 and the first
// boundary becomes 4. The displaced record lands at 7, still among those with nothing to send.
// Records already in the first range, and free ones, are left alone.
void NetConnection::ghostPushNonZero(GhostInfo* info)
{
   if (info->arrayIndex < mGhostZeroUpdateIndex || info->arrayIndex >= mGhostFreeIndex)
      return;
   ghostSwap(info->arrayIndex, mGhostZeroUpdateIndex);
   mGhostZeroUpdateIndex++;
}

// The reverse move: with the boundary at 4, a record at 1 trades places with the one at 3 and the
// boundary drops to 3. The displaced record stays in the first range, but at a lower position,
// which matters to loops over that range.
void NetConnection::ghostPushToZero(GhostInfo* info)
{
   if (info->arrayIndex >= mGhostZeroUpdateIndex)
      return;
   mGhostZeroUpdateIndex--;
   ghostSwap(info->arrayIndex, mGhostZeroUpdateIndex);
}

// The record must be in the middle range, as nothing here checks it. freeGhostInfo makes sure of
// that by calling ghostPushToZero first.
void NetConnection::ghostPushZeroToFree(GhostInfo* info)
{
   mGhostFreeIndex--;
   ghostSwap(info->arrayIndex, mGhostFreeIndex);
}

// The record must be free. It joins the end of the middle range, so a caller with bits to send has
// to call ghostPushNonZero next.
void NetConnection::ghostPushFreeToZero(GhostInfo* info)
{
   ghostSwap(info->arrayIndex, mGhostFreeIndex);
   mGhostFreeIndex++;
}

// Expects a record whose object is already detached, since neither the object's list nor the
// lookup table is touched here. A record that is already free is ignored, so a second call does no
// harm.
void NetConnection::freeGhostInfo(GhostInfo* info)
{
   if (info->arrayIndex >= mGhostFreeIndex)
      return;
   ghostPushToZero(info);
   ghostPushZeroToFree(info);
   info->updateMask = 0;
   info->flags = 0;
   info->updateChain = nullptr;
}

GhostInfo* NetConnection::findGhostInfo(NetObject* object) const
{
   if (!mGhostLookupTable || !object)
      return nullptr;
   // Different ids can share a bucket, so the object pointer decides. A detached record is no
   // longer in the table and is never found, even while its kill is still on the way.
   for (GhostInfo* walk = mGhostLookupTable[lookupIndex(object)]; walk; walk = walk->nextLookupInfo)
      if (walk->obj == object)
         return walk;
   return nullptr;
}

S32 NetConnection::getGhostIndex(NetObject* object) const
{
   if (!object)
      return -1;
   // Without sending records this end only receives, and the index is the one stored on the ghost
   // itself by markAsGhost.
   if (!mGhostArray)
      return object->getNetIndex();
   const GhostInfo* info = findGhostInfo(object);
   if (!info || info->arrayIndex >= mGhostFreeIndex)
      return -1;
   // An index is given out only when the peer can be expected to know the object. While the
   // creation is unconfirmed or a kill is due, the answer is -1, so the caller must be ready to
   // ask again later.
   const U32 pending = GhostInfo::NotYetGhosted | GhostInfo::Ghosting | GhostInfo::KillGhost |
                       GhostInfo::KillingGhost;
   return (info->flags & pending) ? -1 : S32(info->index);
}

NetObject* NetConnection::resolveGhost(S32 index) const
{
   if (!mLocalGhosts || index < 0 || U32(index) >= MaxGhostCount)
      return nullptr;
   return mLocalGhosts[index];
}

NetObject* NetConnection::resolveGhostParent(S32 index) const
{
   if (!mGhostRefs || index < 0 || U32(index) >= MaxGhostCount)
      return nullptr;
   // Can be null for a valid index, when the record is free or its object has been detached.
   return mGhostRefs[index].obj;
}

void NetConnection::setScopeObject(NetObject* object)
{
   mScopeObject = object;
}

NetObject* NetConnection::getScopeObject() const
{
   return mScopeObject;
}

//-----------------------------------------------------------------------------
// Scoping

void NetConnection::objectInScope(NetObject* object)
{
   if (!mScoping || !mGhostArray || !object)
      return;
   if (object->isScopeLocal() && isNetworkConnection())
      return;
   const U32 alwaysFlags = object->isGhostAlways() ? U32(GhostInfo::ScopeAlways) : 0u;
   // An object that already has a record only gets its scope flag renewed, which is what keeps it
   // from being detached in the current ghostWritePacket pass.
   if (GhostInfo* info = findGhostInfo(object))
   {
      info->flags |= GhostInfo::InScope | alwaysFlags;
      return;
   }
   // A class the peer cannot make is never ghosted, and neither is anything once all records are in use.
   if (mGhostFreeIndex >= S32(MaxGhostCount) || getGhostClassId(object) < 0)
      return;

   GhostInfo* info = mGhostArray[mGhostFreeIndex];
   ghostPushFreeToZero(info);
   // All bits are set so that the first update carries the whole state. The mask and the range
   // must agree: a nonzero mask belongs in the first range, hence the push right after it.
   info->updateMask = 0xFFFFFFFF;
   ghostPushNonZero(info);
   info->flags = GhostInfo::NotYetGhosted | GhostInfo::InScope | alwaysFlags;
   info->obj = object;
   info->updateChain = nullptr;
   info->updateSkipCount = 0;
   info->connection = this;

   // Links the record at the head of the object's own list, which can hold the records of several
   // connections. detachObject undoes this link and the lookup entry below.
   info->prevObjectRef = nullptr;
   info->nextObjectRef = object->mFirstObjectRef;
   if (object->mFirstObjectRef)
      object->mFirstObjectRef->prevObjectRef = info;
   object->mFirstObjectRef = info;

   const U32 bucket = lookupIndex(object);
   info->nextLookupInfo = mGhostLookupTable[bucket];
   mGhostLookupTable[bucket] = info;
}

// Breaks the tie between record and object while the record lives on to deliver the kill. If the
// same object comes back into scope meanwhile, objectInScope finds nothing and gives it a new
// record with another index.
void NetConnection::detachObject(GhostInfo* info)
{
   NetObject* object = info->obj;
   info->flags |= GhostInfo::KillGhost;
   // A record with nothing to send is outside the range that ghostWritePacket walks, so it needs a
   // nonzero mask and a move for its kill to go out.
   if (!info->updateMask)
   {
      info->updateMask = 0xFFFFFFFF;
      ghostPushNonZero(info);
   }
   if (!object)
      return;

   if (info->prevObjectRef)
      info->prevObjectRef->nextObjectRef = info->nextObjectRef;
   else
      object->mFirstObjectRef = info->nextObjectRef;
   if (info->nextObjectRef)
      info->nextObjectRef->prevObjectRef = info->prevObjectRef;
   info->prevObjectRef = nullptr;
   info->nextObjectRef = nullptr;

   for (GhostInfo** walk = &mGhostLookupTable[lookupIndex(object)]; *walk; walk = &(*walk)->nextLookupInfo)
   {
      if (*walk == info)
      {
         *walk = info->nextLookupInfo;
         break;
      }
   }
   info->nextLookupInfo = nullptr;
   info->obj = nullptr;
}

void NetConnection::clearGhostInfo()
{
   if (!mGhostArray)
      return;
   // Every update in flight is settled: the records they name are freed below anyway.
   for (PacketNotify* walk = mNotifyQueueHead; walk; walk = walk->nextPacket)
   {
      while (GhostRef* ref = walk->ghostList)
      {
         walk->ghostList = ref->nextRef;
         delete ref;
      }
   }
   // Detaching moves records between ranges, so the walk goes over the records themselves.
   for (U32 i = 0; i < MaxGhostCount; ++i)
   {
      if (mGhostRefs[i].obj)
         detachObject(&mGhostRefs[i]);
      mGhostRefs[i].updateMask = 0;
      mGhostRefs[i].flags = 0;
      mGhostRefs[i].updateChain = nullptr;
   }
   // Both boundaries at zero make every record free at once. The array order may be shuffled by
   // now, which does no harm, since each record still knows its position.
   mGhostZeroUpdateIndex = 0;
   mGhostFreeIndex = 0;
}

void NetConnection::resetGhosting()
{
   if (!mGhostArray)
      return;
   mGhosting = false;
   mScoping = false;
   // Posted with the old sequence before the number is raised. Any ReadyForNormalGhosts reply to
   // the old round then fails the comparison in handleGhostMessage.
   postConnectionMessage(EndGhosting, mGhostingSequence, 0);
   mGhostingSequence++;
   clearGhostInfo();
}

//-----------------------------------------------------------------------------
// The ghost section of a packet

void NetConnection::ghostWritePacket(BitStream* stream, PacketNotify* note)
{
   if (!mGhostArray)
      return;
   // Until the client has reported its ghost-always objects loaded, the section is this single
   // clear flag.
   if (!stream->writeFlag(mGhosting))
      return;

   // Only records with bits to send lose their scope flag and have to earn it again in the query
   // below. A record with nothing to send keeps the flag and is not examined until it gets bits.
   for (S32 i = 0; i < mGhostZeroUpdateIndex; ++i)
   {
      GhostInfo* info = mGhostArray[i];
      info->updateSkipCount++;
      if (!(info->flags & (GhostInfo::ScopeAlways | GhostInfo::ScopeLocalAlways)))
         info->flags &= ~U32(GhostInfo::InScope);
   }

   CameraScopeQuery query;
   // The scope object is expected to call objectInScope for what the client should see. That can
   // add records and move the first boundary, so the loops after it read the boundary anew.
   if (NetObject* scope = mScopeObject)
      scope->onCameraScopeQuery(this, &query);

   for (S32 i = mGhostZeroUpdateIndex - 1; i >= 0; --i)
   {
      GhostInfo* info = mGhostArray[i];
      if (info->obj && !(info->flags & GhostInfo::InScope))
         detachObject(info);
   }

   U32 maxIndex = 0;
   // Walks downward because freeGhostInfo fills position i with the last record of the range,
   // which has already been visited. An upward walk would skip that record.
   for (S32 i = mGhostZeroUpdateIndex - 1; i >= 0; --i)
   {
      GhostInfo* info = mGhostArray[i];
      if ((info->flags & GhostInfo::KillGhost) && (info->flags & GhostInfo::NotYetGhosted))
      {
         // Never created on the client: there is nothing to kill.
         freeGhostInfo(info);
         continue;
      }
      maxIndex = std::max(maxIndex, info->index);
      // A creation or kill in flight must be settled before anything else is sent for that ghost,
      // so the record sorts low and the write loop skips it. An object that left scope during its
      // creation is killed only after the creation is confirmed.
      if (info->flags & (GhostInfo::Ghosting | GhostInfo::KillingGhost))
         info->priority = 0.0f;
      else if (info->flags & GhostInfo::KillGhost)
         info->priority = 10000.0f;
      else
         info->priority = info->obj->getUpdatePriority(&query, info->updateMask, S32(info->updateSkipCount));
   }

   std::stable_sort(mGhostArray, mGhostArray + mGhostZeroUpdateIndex,
                    [](const GhostInfo* a, const GhostInfo* b) { return a->priority < b->priority; });
   // The sort moved the pointers only, and every range move depends on arrayIndex, so the
   // positions are rebuilt before the next push.
   for (S32 i = 0; i < mGhostZeroUpdateIndex; ++i)
      mGhostArray[i]->arrayIndex = i;

   // All indices in the packet use the width of the largest one. A largest index of 300 needs 9
   // bits and is announced as 6, while 4095 needs 12 and is announced as 9, which fits the four
   // bits.
   const U32 width = std::max<U32>(3, U32(std::bit_width(maxIndex)));
   stream->writeInt(S32(width - 3), 4);

   GhostRef* packetList = nullptr;
   // The sort is ascending, so the walk from the end sends the highest priority first.
   // ghostPushToZero swaps in a record from a position already visited, so none is missed or sent
   // twice.
   for (S32 i = mGhostZeroUpdateIndex - 1; i >= 0; --i)
   {
      // The negotiated packet size is a soft limit: an update may run past it, the next one waits.
      if (stream->getCurPos() > stream->getStreamSize() * 8 || stream->hasError())
         break;
      GhostInfo* info = mGhostArray[i];
      if (info->flags & (GhostInfo::Ghosting | GhostInfo::KillingGhost))
         continue;

      const U32 start = stream->getCurPos();
      const U32 oldFlags = info->flags;
      const U32 oldMask = info->updateMask;
      stream->writeFlag(true);
      stream->writeInt(S32(info->index), S32(width));

      GhostRef* ref = new GhostRef;
      ref->ghost = info;
      if (info->flags & GhostInfo::KillGhost)
      {
         info->flags = (info->flags & ~U32(GhostInfo::KillGhost)) | GhostInfo::KillingGhost;
         // The mask is kept with the kill so that a dropped packet gives the record bits again and
         // brings it back into the first range, where the kill is sent once more.
         ref->mask = info->updateMask;
         ref->ghostInfoFlags = GhostInfo::KillingGhost;
         info->updateMask = 0;
         stream->writeFlag(true);
      }
      else
      {
         stream->writeFlag(false);
         if (info->flags & GhostInfo::NotYetGhosted)
         {
            stream->writeClassId(U32(getGhostClassId(info->obj)), AbstractClassRep::NetClassTypeObject,
                                 mNetClassGroup);
            // From here until the packet is settled, no further update is sent for this ghost,
            // since an update on its own could arrive without the object it refers to.
            info->flags = (info->flags & ~U32(GhostInfo::NotYetGhosted)) | GhostInfo::Ghosting;
            ref->ghostInfoFlags = GhostInfo::Ghosting;
         }
         const U32 left = info->obj->packUpdate(this, info->updateMask, stream);
         ghostWriteExtra(info->obj, stream);
         // The packet answers only for what it carried. If the mask was 1011 and packUpdate left
         // 0010, the reference records 1001 and the record keeps 0010 for a later packet.
         ref->mask = info->updateMask & ~left;
         info->updateMask = left;
      }

      if (stream->hasError() || stream->getCurPos() + 2 > stream->getMaxWriteBitNum())
      {
         // The update did not fit the buffer: it waits, whole, for the next packet.
         stream->setCurPos(start);
         // Flags and mask are all there is to restore on the record, because the reference is not
         // linked yet and the record has not changed range.
         info->flags = oldFlags;
         info->updateMask = oldMask;
         delete ref;
         break;
      }
      // Covers a kill as well, whose mask is zero by now: the record waits in the middle range
      // until its packet is received or dropped.
      if (!info->updateMask)
         ghostPushToZero(info);
      info->updateSkipCount = 0;
      ref->nextRef = packetList;
      packetList = ref;
      // Adding at the head keeps the chain newest first, the order on which ghostPacketDropped and
      // cutUpdateChain depend.
      ref->nextUpdateChain = info->updateChain;
      info->updateChain = ref;
   }
   stream->writeFlag(false);
   note->ghostList = packetList;
}

void NetConnection::ghostReadPacket(BitStream* stream)
{
   if (!mLocalGhosts)
      return;
   if (!stream->readFlag())
      return;
   const U32 width = U32(stream->readInt(4)) + 3;

   while (stream->readFlag())
   {
      if (stream->hasError())
         break;
      smNetGhostUpdates++;
      const U32 index = U32(stream->readInt(S32(width)));
      // The width field can announce up to 18 bits, far more than the table needs, so the index is
      // checked before it is used.
      if (index >= MaxGhostCount)
      {
         setLastError("Invalid packet. (ghost index out of range)");
         break;
      }
      if (stream->readFlag())
      {
         // A kill; for an empty slot there is nothing to remove.
         if (NetObject* ghost = mLocalGhosts[index])
         {
            // Emptied and counted before the deletion, so that ghostRemoved finds the slot empty
            // and does not lower the count again.
            mLocalGhosts[index] = nullptr;
            mGhostsActive--;
            ghost->deleteObject();
         }
      }
      else if (NetObject* ghost = mLocalGhosts[index])
      {
         ghostPreRead(ghost, false);
         ghost->unpackUpdate(this, stream);
         ghostReadExtra(ghost, stream, false);
      }
      else
      {
         // A class id is present only for a new ghost, and the reader recognizes one by its empty
         // slot. Both sides must therefore agree on which slots are filled, or the rest of the
         // section is misread.
         const S32 classId = stream->readClassId(AbstractClassRep::NetClassTypeObject, mNetClassGroup);
         if (classId < 0 || stream->hasError())
         {
            setLastError("Invalid packet. (invalid new ghost class id)");
            break;
         }
         NetObject* created = createGhostOfClass(classId);
         if (!created)
         {
            setLastError("Invalid packet. (failed to create new ghost)");
            break;
         }
         created->markAsGhost(index);
         ghostPreRead(created, true);
         created->unpackUpdate(this, stream);
         // When both ends share a process, the new ghost is paired with the object it mirrors
         // before it is registered.
         if (isLocalConnection())
            NetObject::linkLocalPair(mRemoteConnection->resolveGhostParent(S32(index)), created);
         if (getLastError()[0] || stream->hasError() || !created->registerObject())
         {
            if (!getLastError()[0])
               setLastError("Invalid packet. (failed to register ghost)");
            // The ghost is in neither the table nor the connection's group yet, so it has to be
            // deleted here.
            delete created;
            break;
         }
         mLocalGhosts[index] = created;
         mGhostsActive++;
         addObject(created);
         ghostReadExtra(created, stream, true);
      }
      if (getLastError()[0])
         break;
   }
   if (stream->hasError() && !getLastError()[0])
      setLastError("Invalid packet. (ghost section cut short)");
}

void NetConnection::ghostPacketReceived(PacketNotify* note)
{
   while (GhostRef* ref = note->ghostList)
   {
      note->ghostList = ref->nextRef;
      GhostInfo* info = ref->ghost;
      cutUpdateChain(info, ref);
      // A confirmed creation lets normal updates flow from the next packet on. A confirmed kill
      // means the client has let go of the index, and only then may the record serve another
      // object.
      if (ref->ghostInfoFlags & GhostInfo::Ghosting)
         info->flags &= ~U32(GhostInfo::Ghosting);
      else if (ref->ghostInfoFlags & GhostInfo::KillingGhost)
         freeGhostInfo(info);
      delete ref;
   }
}

void NetConnection::ghostPacketDropped(PacketNotify* note)
{
   while (GhostRef* ref = note->ghostList)
   {
      note->ghostList = ref->nextRef;
      GhostInfo* info = ref->ghost;
      // Bits carried again by a newer update in flight are not lost: that update has fresher state.
      U32 lost = ref->mask;
      // If the lost update carried 0110 and a newer one in flight carries 0010, only 0100 is
      // marked again. Should the newer one be lost too, its own mask brings back 0010.
      for (GhostRef* walk = info->updateChain; walk && walk != ref; walk = walk->nextUpdateChain)
         lost &= ~walk->mask;
      cutUpdateChain(info, ref);
      if (lost)
      {
         // A mask of zero means the record sits in the middle range and has to move. With bits
         // already set it is in the first range, and merging is enough.
         if (!info->updateMask)
         {
            info->updateMask = lost;
            ghostPushNonZero(info);
         }
         else
            info->updateMask |= lost;
      }
      // Steps back to the state before the packet, so the creation or the kill is written again.
      // If the object was detached meanwhile, KillGhost now stands beside NotYetGhosted and
      // ghostWritePacket simply frees the record.
      if (ref->ghostInfoFlags & GhostInfo::Ghosting)
         info->flags = (info->flags & ~U32(GhostInfo::Ghosting)) | GhostInfo::NotYetGhosted;
      else if (ref->ghostInfoFlags & GhostInfo::KillingGhost)
         info->flags = (info->flags & ~U32(GhostInfo::KillingGhost)) | GhostInfo::KillGhost;
      delete ref;
   }
}

//-----------------------------------------------------------------------------
// The receiving side's ghosts in a demo start block

void NetConnection::ghostWriteStartBlock(BitStream* stream)
{
   stream->write(mGhostingSequence);
   std::vector<NetObject*> written;
   for (U32 i = 0; mLocalGhosts && i < MaxGhostCount; ++i)
   {
      NetObject* ghost = mLocalGhosts[i];
      const S32 classId = ghost ? getGhostClassId(ghost) : -1;
      if (classId < 0)
         continue;
      stream->writeFlag(true);
      stream->writeInt(S32(i), GhostIdBitSize);
      stream->writeClassId(U32(classId), AbstractClassRep::NetClassTypeObject, mNetClassGroup);
      stream->validate();
      // Indices and classes are written for all ghosts before any state. The reader can then
      // create every ghost first, and a state that refers to another ghost finds it in the table.
      written.push_back(ghost);
   }
   stream->writeFlag(false);
   for (NetObject* ghost : written)
   {
      const U32 left = ghost->packUpdate(this, 0xFFFFFFFF, stream);
      if (left)
         ghost->setMaskBits(left);
      stream->validate();
   }
}

bool NetConnection::ghostReadStartBlock(BitStream* stream)
{
   U32 sequence = 0;
   stream->read(&sequence);
   setGhostTo(true);

   std::vector<U32> restored;
   bool ok = !stream->hasError();
   while (ok && stream->readFlag())
   {
      const U32 index = U32(stream->readInt(GhostIdBitSize));
      const S32 classId = stream->readClassId(AbstractClassRep::NetClassTypeObject, mNetClassGroup);
      NetObject* ghost = nullptr;
      // A slot named twice would lose the first ghost.
      if (!stream->hasError() && classId >= 0 && !mLocalGhosts[index])
         ghost = createGhostOfClass(classId);
      if (!ghost)
      {
         setLastError("Invalid packet. (failed to create ghost from demo block)");
         ok = false;
         break;
      }
      ghost->markAsGhost(index);
      mLocalGhosts[index] = ghost;
      restored.push_back(index);
   }

   // States follow in ascending slot order, as the writer walked the table, so the slots are put
   // in that order before the states are read.
   std::sort(restored.begin(), restored.end());
   // Counts the ghosts that got through registration. One that fails is not counted, so the
   // cleanup below starts with it and leaves the earlier ones to the group.
   size_t registered = 0;
   for (; ok && registered < restored.size(); ++registered)
   {
      NetObject* ghost = mLocalGhosts[restored[registered]];
      ghost->unpackUpdate(this, stream);
      if (getLastError()[0] || stream->hasError() || !ghost->registerObject())
      {
         if (!getLastError()[0])
            setLastError("Invalid packet. (failed to register ghost from demo block)");
         ok = false;
         break;
      }
      addObject(ghost);
      mGhostsActive++;
   }
   // Ghosts that never registered are not in the group: nothing else would free them.
   for (size_t i = registered; i < restored.size(); ++i)
   {
      delete mLocalGhosts[restored[i]];
      mLocalGhosts[restored[i]] = nullptr;
   }
   mGhostingSequence = sequence;
   return ok;
}

//-----------------------------------------------------------------------------
// The ghost-always start-up

void NetConnection::activateGhosting()
{
   if (!mGhostArray)
      return;
   // A connection that is already ghosting starts over: its client deletes what it has first.
   if (mGhostFreeIndex > 0 || mScoping)
      resetGhosting();
   mGhostingSequence++;

   SimSet* ghostAlways = Sim::getGhostAlwaysSet();
   U32 count = ghostAlways ? ghostAlways->size() : 0;
   if (count > MaxGhostCount)
   {
      Con::warnf("NetConnection::activateGhosting: %u ghost always objects; only the first %u are sent", count,
                 MaxGhostCount);
      count = MaxGhostCount;
   }

   // The ghost-always objects take the top of the index space.
   for (U32 j = 0; j < count; ++j)
   {
      // With 3 objects, positions 0 to 2 get records 4093 to 4095, and position 3 gets record 0.
      // The order can be rewritten freely because every record is free here. Later objects then
      // take low indices, which keeps the index width in packets small.
      mGhostArray[j] = &mGhostRefs[MaxGhostCount - count + j];
      mGhostArray[j]->arrayIndex = S32(j);
   }
   for (U32 j = count; j < MaxGhostCount; ++j)
   {
      mGhostArray[j] = &mGhostRefs[j - count];
      mGhostArray[j]->arrayIndex = S32(j);
   }
   // Has to be set before the loop, as objectInScope returns at once while scoping is off.
   mScoping = true;
   for (U32 j = 0; j < count; ++j)
   {
      NetObject* object = dynamic_cast<NetObject*>(ghostAlways->at(j));
      if (object && object->isGhostable())
         objectInScope(object);
   }
   postConnectionMessage(GhostAlwaysStarting, mGhostingSequence, count);

   NetConnection* local = isLocalConnection() ? static_cast<NetConnection*>(mRemoteConnection) : nullptr;
   for (S32 i = mGhostZeroUpdateIndex - 1; i >= 0; --i)
   {
      GhostInfo* info = mGhostArray[i];
      ghostPushToZero(info);
      // The event or the direct copy below delivers the full state, so nothing remains for the
      // ghost section. ScopedEvent marks the record until the client reports ready.
      info->updateMask = 0;
      info->flags = (info->flags & ~U32(GhostInfo::NotYetGhosted)) | GhostInfo::ScopedEvent;
      if (!local)
      {
         postNetEvent(new GhostAlwaysObjectEvent(info->obj, info->index));
         continue;
      }
      // In process the object is copied at once, through a packing of all its state.
      U8 buffer[4096];
      BitStream stream(buffer, sizeof(buffer));
      const U32 left = info->obj->packUpdate(this, 0xFFFFFFFF, &stream);
      if (left)
         info->obj->setMaskBits(left);
      NetObject* ghost = local->createGhostOfClass(getGhostClassId(info->obj));
      if (!ghost)
         continue;
      ghost->markAsGhost(info->index);
      // Rewinds to the start, so the ghost reads what its source object has just packed.
      stream.setPosition(0);
      ghost->unpackUpdate(local, &stream);
      local->ghostAlwaysObjectReceived(ghost, info->index);
   }
   // Being ordered, it is handled after every object event above, so the client learns that no
   // further object will come.
   postConnectionMessage(GhostAlwaysDone, mGhostingSequence, 0);
}

// Takes ownership of the object on every path: it is deleted on an error and otherwise kept in the
// save list until it is registered.
void NetConnection::ghostAlwaysObjectReceived(NetObject* object, U32 index)
{
   Con::executefGlobal1("onGhostAlwaysObjectReceived");
   if (!mLocalGhosts || !object)
   {
      delete object;
      setLastError("Invalid packet. (unexpected ghostalways)");
      return;
   }
   object->markAsGhost(index);
   if (isLocalConnection())
      NetObject::linkLocalPair(mRemoteConnection->resolveGhostParent(S32(index)), object);
   mGhostAlwaysSaveList.push_back({object, index});
   // With more than one entry, an earlier object is still held up, perhaps by a download, and this
   // one waits its turn. Loading resumes from the front of the list.
   if (mGhostAlwaysSaveList.size() == 1)
      loadNextGhostAlwaysObject(true);
}

// Registers saved objects in order until the list is empty or one fails. A true argument lets a
// failure start a round of downloads, while a false one leaves the error set and returns.
void NetConnection::loadNextGhostAlwaysObject(bool hadNewFiles)
{
   if (isLocalConnection())
      hadNewFiles = false;
   while (!mGhostAlwaysSaveList.empty())
   {
      const GhostSave save = mGhostAlwaysSaveList.front();
      // The null entry is queued by GhostAlwaysDone, so reaching it proves that every object
      // before it is registered. Only then is the server told to start normal ghosting.
      if (!save.ghost)
      {
         mGhostAlwaysSaveList.erase(mGhostAlwaysSaveList.begin());
         postConnectionMessage(ReadyForNormalGhosts, mGhostingSequence, 0);
         return;
      }
      smFilesWereDownloaded = hadNewFiles;
      smGhostLoadingConnection = this;
      const bool registered = save.ghost->registerObject();
      smGhostLoadingConnection = nullptr;
      smFilesWereDownloaded = false;
      if (!registered)
      {
         // The object stays pending. Right after a download (or in process) the error drops the
         // connection, whose removal deletes it; otherwise the files it found missing are fetched
         // first and it is tried again.
         if (!getLastError()[0])
            setLastError("Invalid packet. (failed to register ghost always)");
         // The text is saved before the error is cleared, so the reason is still at hand during
         // the download that follows.
         mMissingFileMessage = getLastError();
         if (!hadNewFiles)
            return;
         clearLastError();
         mNumDownloadedFiles = 0;
         sendNextFileDownloadRequest();
         return;
      }
      mGhostAlwaysSaveList.erase(mGhostAlwaysSaveList.begin());
      addObject(save.ghost);
      // An older ghost in the slot gives way to the new one. The count drops for the old and rises
      // for the new, so it still matches the filled slots.
      if (NetObject* old = mLocalGhosts[save.index])
      {
         mLocalGhosts[save.index] = nullptr;
         mGhostsActive--;
         old->deleteObject();
      }
      mLocalGhosts[save.index] = save.ghost;
      mGhostsActive++;
      hadNewFiles = true;
   }
}

void NetConnection::handleGhostMessage(S32 message, U32 sequence, U32 ghostCount)
{
   // ReadyForNormalGhosts is the one message for the side that sends ghosts. The others need the
   // ghost table of the receiving side.
   if (message != ReadyForNormalGhosts && !mLocalGhosts)
   {
      setLastError("Invalid packet. (not ghosting)");
      return;
   }
   switch (message)
   {
   case GhostAlwaysStarting: {
      char count[16];
      dSprintf(count, sizeof(count), "%u", ghostCount);
      Con::executefGlobal2("onGhostAlwaysStarted", count);
      break;
   }
   case GhostAlwaysDone:
      // Adopts the server's number, which goes back with ReadyForNormalGhosts and ties the reply
      // to this round.
      mGhostingSequence = sequence;
      ghostAlwaysDone.trigger();
      mGhostAlwaysSaveList.push_back({nullptr, 0});
      if (mGhostAlwaysSaveList.size() == 1)
         loadNextGhostAlwaysObject(true);
      break;
   case ReadyForNormalGhosts:
      // Ignores a reply to an earlier round. If round 5 is restarted, the reset and the new
      // activation raise the number to 7, and a late reply with 5 does not switch ghosting on too
      // early.
      if (!mGhostArray || sequence != mGhostingSequence)
         break;
      Con::executef2(this, "onGhostAlwaysObjectsReceived");
      Con::printf("Ghost Always objects received.");
      mGhosting = true;
      // Covers every record in use, not just those with bits to send, since activateGhosting left
      // the ghost-always records in the middle range.
      for (S32 i = 0; i < mGhostFreeIndex; ++i)
      {
         GhostInfo* info = mGhostArray[i];
         if (info->flags & GhostInfo::ScopedEvent)
            info->flags &= ~U32(GhostInfo::ScopedEvent | GhostInfo::Ghosting);
      }
      break;
   case EndGhosting:
      deleteLocalGhosts();
      break;
   case SendNextDownloadRequest:
   case FileDownloadSizeMessage:
      handleFileDownloadMessage(U32(message), sequence);
      break;
   default:
      break;
   }
}
