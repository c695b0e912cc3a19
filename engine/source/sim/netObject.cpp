// Net objects: the dirty list, the net flags, the scope-always set and the links to ghost records.
#include "sim/netObject.h"

#include "console/console.h"
#include "console/objects/simSet.h"
#include "sim/netConnection.h"

// Changes gather in one mask per object and reach clients in two stages. setMaskBits puts an
// object on the dirty list when its mask leaves zero, and collapseDirtyList later empties that
// list, merging each mask into the object's ghost records, which then enter their connections'
// update ranges. Scope calls go the other way, asking connections to take the object in or detach
// its records. An object has to leave the dirty list and lose its records before its memory goes,
// since both hold raw pointers to it.
IMPLEMENT_CONOBJECT(NetObject);

NetObject* NetObject::smDirtyList = nullptr;

NetObject::NetObject() : SimObject(0) {}

NetObject::~NetObject()
{
   unlinkDirty();
   // An object destroyed without being removed leaves no record pointing at it.
   while (mFirstObjectRef)
      mFirstObjectRef->connection->detachObject(mFirstObjectRef);
   mServerObject = nullptr;
   mClientObject = nullptr;
}

void NetObject::initPersistFields()
{
   Parent::initPersistFields();
}

void NetObject::linkDirty()
{
   mPrevDirtyList = nullptr;
   mNextDirtyList = smDirtyList;
   if (smDirtyList)
      smDirtyList->mPrevDirtyList = this;
   smDirtyList = this;
}

// Harmless for an object that is not on the list: both links are null and the head is another
// object, so nothing changes.
void NetObject::unlinkDirty()
{
   if (mPrevDirtyList)
      mPrevDirtyList->mNextDirtyList = mNextDirtyList;
   else if (smDirtyList == this)
      smDirtyList = mNextDirtyList;
   if (mNextDirtyList)
      mNextDirtyList->mPrevDirtyList = mPrevDirtyList;
   mPrevDirtyList = nullptr;
   mNextDirtyList = nullptr;
}

void NetObject::setMaskBits(U32 orMask)
{
   // Linking only on the step from zero to non-zero keeps an object from entering the list twice,
   // which would corrupt its links. A zero orMask must not link either, as a listed object is
   // expected to have a non-zero mask.
   if (mDirtyMaskBits == 0 && orMask != 0)
      linkDirty();
   mDirtyMaskBits |= orMask;
}

void NetObject::clearMaskBits(U32 orMask)
{
   if (isDeleted())
      return;
   if (mDirtyMaskBits)
   {
      mDirtyMaskBits &= ~orMask;
      if (mDirtyMaskBits == 0)
         unlinkDirty();
   }
   // Bits already handed to the records are withdrawn too. With orMask 0b0010, a record at 0b0110
   // keeps 0b0100 and stays in the update range, while one at 0b0010 drops to zero and leaves it.
   for (GhostInfo* walk = mFirstObjectRef; walk; walk = walk->nextObjectRef)
   {
      // A record left with nothing to send goes out of its connection's update range.
      if (walk->updateMask && (walk->updateMask & ~orMask) == 0)
      {
         walk->updateMask = 0;
         walk->connection->ghostPushToZero(walk);
      }
      else
         walk->updateMask &= ~orMask;
   }
}

void NetObject::collapseDirtyList()
{
   while (NetObject* object = smDirtyList)
   {
      // The mask is copied and the object unlinked before any record is visited. The loop always
      // takes the head, so this is what moves it on, and a setMaskBits call from within
      // filterMaskBits would link the object afresh instead of being lost.
      const U32 mask = object->mDirtyMaskBits;
      object->unlinkDirty();
      object->mDirtyMaskBits = 0;
      if (object->isDeleted() || mask == 0)
         continue;
      for (GhostInfo* walk = object->mFirstObjectRef; walk; walk = walk->nextObjectRef)
      {
         // The filter runs per connection, so one change can mark different bits on different
         // clients. A result of zero leaves the record as it was.
         const U32 bits = object->filterMaskBits(mask, walk->connection);
         if (walk->updateMask == 0 && bits)
         {
            walk->updateMask = bits;
            walk->connection->ghostPushNonZero(walk);
         }
         else
            walk->updateMask |= bits;
      }
   }
}

void NetObject::markAsGhost(U32 index)
{
   // Flags 0x10140 (Ghostable, ScopeAlways and one derived-class bit) become 0x10002: the ghost is
   // no longer ghostable or always in scope, and bits from 16 up survive.
   mNetFlags = (mNetFlags & ~U32(0xFFFF)) | IsGhost;
   mNetIndex = index;
}

void NetObject::linkLocalPair(NetObject* serverObject, NetObject* ghost)
{
   if (!serverObject || !ghost)
      return;
   ghost->mServerObject = serverObject;
   serverObject->mClientObject = ghost;
}

U32 NetObject::filterMaskBits(U32 mask, NetConnection* connection)
{
   VARNOK_UNUSED(connection);
   return mask;
}

F32 NetObject::getUpdatePriority(CameraScopeQuery* focusObject, U32 updateMask, S32 updateSkips)
{
   VARNOK_UNUSED(focusObject);
   VARNOK_UNUSED(updateMask);
   return F32(updateSkips) * 0.1f;
}

U32 NetObject::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   VARNOK_UNUSED(connection);
   VARNOK_UNUSED(mask);
   VARNOK_UNUSED(stream);
   // Zero means no bits are left to send. An override has to write just what its unpackUpdate
   // reads, as this pair does by touching nothing.
   return 0;
}

void NetObject::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   VARNOK_UNUSED(connection);
   VARNOK_UNUSED(stream);
}

void NetObject::onCameraScopeQuery(NetConnection* connection, CameraScopeQuery* query)
{
   VARNOK_UNUSED(query);
   SimGroup* root = Sim::getRootGroup();
   if (!root)
      return;
   for (SimGroupIterator walk(root); *walk; ++walk)
   {
      // Members that are not net objects fail the cast and are skipped. Scope-always objects are
      // left out because setScopeAlways brings them into scope by its own route.
      NetObject* object = dynamic_cast<NetObject*>(*walk);
      if (object && object->isGhostable() && !object->isGhostAlways())
         connection->objectInScope(object);
   }
}

void NetObject::setScopeAlways()
{
   if (!isGhostable() || isGhost())
      return;
   // The flag is set even when the set or the client group does not exist.
   mNetFlags |= ScopeAlways;
   if (SimSet* ghostAlways = Sim::getGhostAlwaysSet())
      ghostAlways->addObject(this);

   // Clients already being ghosted get the object at once.
   if (SimGroup* clients = Sim::getClientGroup())
   {
      for (SimObject* member : *clients)
      {
         NetConnection* connection = dynamic_cast<NetConnection*>(member);
         if (connection && connection->isGhosting())
            connection->objectInScope(this);
      }
   }
}

void NetObject::clearScopeAlways()
{
   if (isGhost())
      return;
   mNetFlags &= ~U32(ScopeAlways);
   if (SimSet* ghostAlways = Sim::getGhostAlwaysSet())
      ghostAlways->removeObject(this);
   // Detaches the object from every connection, including those that had it in scope for other
   // reasons; they need a new objectInScope call to ghost it again.
   while (mFirstObjectRef)
      mFirstObjectRef->connection->detachObject(mFirstObjectRef);
}

String NetObject::describeSelf() const
{
   String text = Parent::describeSelf();
   text += isClientObject() ? "|net: client" : "|net: server";
   return text;
}

bool NetObject::onAdd()
{
   // The flag may have been set before the object was added, so the call is repeated here to join
   // the set and reach clients that are already ghosting.
   if (mNetFlags & ScopeAlways)
      setScopeAlways();
   return Parent::onAdd();
}

void NetObject::onRemove()
{
   // Each pass reads the head again, because detaching a record changes the list being walked.
   while (mFirstObjectRef)
      mFirstObjectRef->connection->detachObject(mFirstObjectRef);
   // A ghost removed by anything but its connection frees its slot there.
   if (isGhost())
      if (NetConnection* owner = dynamic_cast<NetConnection*>(getGroup()))
         owner->ghostRemoved(this);
   Parent::onRemove();
}
