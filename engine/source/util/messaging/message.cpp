// Message objects: reference counting, their ids and their script methods.
#include "util/messaging/message.h"

#include "console/console.h"

// A message lives by a manual count that starts at zero: addReference raises it, and freeReference
// deletes the message when a drop leaves the count at zero or below, so a caller must not touch
// the message after giving up its reference.
IMPLEMENT_CONOBJECT(Message);

Message::Message() : SimObject(LinkClassName | LinkSuperClassName) {}

const char* Message::getType()
{
   if (mClassName && mClassName[0])
      return mClassName;
   return getClassName();
}

void Message::freeReference()
{
   // From 1 the count drops to 0 and deletion follows; a message that was never referenced goes to
   // -1 and is deleted too.
   if (--mRefCount > 0)
      return;
   if (isProperlyAdded())
      deleteObject();
   else
      delete this;
}

SimObjectId Message::getNextMessageID()
{
   for (SimObjectId id = MessageObjectIdFirst; id <= MessageObjectIdLast; ++id)
      if (!Sim::findObjectById(id))
         return id;
   return SimObjectId(-1);
}

bool Message::onAdd()
{
   if (!Parent::onAdd())
      return false;
   Con::executef2(this, "onAdd");
   return true;
}

void Message::onRemove()
{
   // The script callback runs before the parent's removal, mirroring onAdd, where the parent goes
   // first.
   Con::executef2(this, "onRemove");
   Parent::onRemove();
}

// --- console methods -------------------------------------------------------------------------------------

ConsoleMethod(Message, getType, const char*, 2, 2, "")
{
   return object->getType();
}

ConsoleMethod(Message, addReference, void, 2, 2, "() Increment the reference count for this message")
{
   object->addReference();
}

ConsoleMethod(Message, freeReference, void, 2, 2, "() Decrement the reference count for this message")
{
   object->freeReference();
}
