// SimObjectMemento: capture as "return new ..." text, restore by evaluating it.
#include "console/simObjectMemento.h"

#include "console/console.h"
#include "console/simDatablock.h"
#include "console/simObject.h"
#include "core/stream/memStream.h"

SimObjectMemento::~SimObjectMemento()
{
   dFree(mState);
}

void SimObjectMemento::save(SimObject* object)
{
   dFree(mState);
   mState = nullptr;
   mObjectName = String();
   mIsDatablock = false;
   if (!object)
      return;

   MemStream stream(256, true, true);
   // Evaluating "return new X() {...};" yields the new object's id. A datablock block redefines the
   // datablock of its name and yields nothing, so it is found by name afterwards.
   mIsDatablock = dynamic_cast<SimDataBlock*>(object) != nullptr;
   if (!mIsDatablock)
      stream.writeText("return ");
   object->write(stream, 0, SimObject::NoName);
   stream.write(U32(0));

   mState = static_cast<char*>(stream.takeBuffer());
   mObjectName = object->getName() ? object->getName() : "";
}

SimObject* SimObjectMemento::restore() const
{
   if (!mState)
      return nullptr;

   const String uniqueName = Sim::getUniqueName(mObjectName.utf8());

   SimObject* object = nullptr;
   if (mIsDatablock)
   {
      Con::evaluate(mState);
      if (mObjectName.isEmpty())
         return nullptr;
      object = Sim::findObject(mObjectName.utf8());
   }
   else
   {
      const char* result = Con::evaluate(mState);
      if (!result)
         return nullptr;
      object = Sim::findObjectById(SimObjectId(dAtoi(result)));
   }

   if (!object)
      return nullptr;
   object->assignName(uniqueName.utf8());
   return object;
}
