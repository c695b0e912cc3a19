// SimObjectMemento: capture as "return new ..." text, restore by evaluating it.
#include "console/persistence/simObjectMemento.h"

#include "console/console.h"
#include "console/objects/simDatablock.h"
#include "console/objects/simObject.h"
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
      // Members of a saved set are declared under their own names. Where such a name is taken (the saved
      // tree still exists), the member comes back unnamed instead of failing or replacing the other
      // object, whatever the script has chosen for re-declarations.
      const String redefine(Con::getVariable("$Con::redefineBehavior"));
      Con::setVariable("$Con::redefineBehavior", "unnameNew");
      const char* evaluated = Con::evaluate(mState);
      const String result(evaluated ? evaluated : "");
      Con::setVariable("$Con::redefineBehavior", redefine.utf8());
      if (!evaluated)
         return nullptr;
      object = Sim::findObjectById(SimObjectId(dAtoi(result.utf8())));
   }

   if (!object)
      return nullptr;
   object->assignName(uniqueName.utf8());
   return object;
}
