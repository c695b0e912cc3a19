// Message: a message object for the dispatcher, reference counted. Scripts give messages their content
// through fields and a script class; getType names the kind.
#pragma once

#include "console/objects/simObject.h"

class Message : public SimObject
{
   typedef SimObject Parent;

public:
   Message();

   /// The script class name when it has one, else the native class name.
   const char* getType();

   void addReference() { ++mRefCount; }
   /// Drops one reference; the last one deletes the message (through the simulation when registered).
   void freeReference();
   S32 getRefCount() const { return mRefCount; }

   /// The lowest message id (1027 to 1089) under which no object is registered; -1 when all are taken.
   static SimObjectId getNextMessageID();

   bool onAdd() override;
   void onRemove() override;

   DECLARE_CONOBJECT(Message);

private:
   S32 mRefCount = 0;
};
