// Net objects: the dirty list, the net flags and the scope-always set.
#include "sim/netObject.h"

#include "console/objects/simSet.h"

IMPLEMENT_CONOBJECT(NetObject);

NetObject* NetObject::smDirtyList = nullptr;

NetObject::NetObject() : SimObject(0) {}

NetObject::~NetObject()
{
   unlinkDirty();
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
   if (mDirtyMaskBits == 0 && orMask != 0)
      linkDirty();
   mDirtyMaskBits |= orMask;
}

void NetObject::clearMaskBits(U32 orMask)
{
   if (isDeleted())
      return;
   if (mDirtyMaskBits == 0)
      return;
   mDirtyMaskBits &= ~orMask;
   if (mDirtyMaskBits == 0)
      unlinkDirty();
}

void NetObject::collapseDirtyList()
{
   while (NetObject* object = smDirtyList)
   {
      object->unlinkDirty();
      object->mDirtyMaskBits = 0;
   }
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
   return 0;
}

void NetObject::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   VARNOK_UNUSED(connection);
   VARNOK_UNUSED(stream);
}

void NetObject::onCameraScopeQuery(NetConnection* connection, CameraScopeQuery* query)
{
   VARNOK_UNUSED(connection);
   VARNOK_UNUSED(query);
}

void NetObject::setScopeAlways()
{
   if (!isGhostable() || isGhost())
      return;
   mNetFlags |= ScopeAlways;
   if (SimSet* ghostAlways = Sim::getGhostAlwaysSet())
      ghostAlways->addObject(this);
}

void NetObject::clearScopeAlways()
{
   if (isGhost())
      return;
   mNetFlags &= ~U32(ScopeAlways);
   if (SimSet* ghostAlways = Sim::getGhostAlwaysSet())
      ghostAlways->removeObject(this);
}

String NetObject::describeSelf() const
{
   String text = Parent::describeSelf();
   text += isClientObject() ? "|net: client" : "|net: server";
   return text;
}

bool NetObject::onAdd()
{
   if (mNetFlags & ScopeAlways)
      setScopeAlways();
   return Parent::onAdd();
}

void NetObject::onRemove()
{
   Parent::onRemove();
}
