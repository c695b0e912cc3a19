// Object creation for the interpreter: the CreateObject and AddObject instructions hand their declaration to
// the object model (console/objectCreation.h); «->» finds members by internal name.
#include "console/interpreter/compiledEvalObjects.h"

#include "console/interpreter/codeBlock.h"
#include "console/interpreter/stringStack.h"
#include "console/consoleInternal.h"
#include "console/objects/objectCreation.h"
#include "console/objects/simDatablock.h"
#include "console/objects/simObject.h"
#include "console/objects/simSet.h"
#include "core/util/str.h"

namespace CompiledEvalObjects
{
   namespace
   {
      // An object without a name gives "", so the result can go straight into a %s format.
      const char* nameOf(SimObject* object)
      {
         return object->getName() ? object->getName() : "";
      }
   }

   // Entries past the limit of MaxArgs + 1 are dropped without a message, which keeps the fixed
   // argv array below within bounds.
   bool createObject(CodeBlock* block, StringTableEntry parentName, bool isDatablock, bool isInternal,
                     bool isSingleton, U32 line, U32 argc, const char** stackArgv, SimObject** object)
   {
      // The arguments lie in the string stack's popped frame, which script run during the creation (a
      // component's onComponentAdd, a name callback) writes over: the creation works on copies.
      if (argc > StringStack::MaxArgs + 1)
         argc = StringStack::MaxArgs + 1;
      // Owns the texts that argv points to, so it has to live until createDeclaredObject has
      // returned.
      Vector<String> copies;
      // Room for every copy is taken up front, so push_back need not move the earlier strings
      // while argv already points to their text.
      copies.reserve(argc);
      const char* argv[StringStack::MaxArgs + 1];
      for (U32 i = 0; i < argc; ++i)
      {
         // A null argument becomes "", so no entry handed on is null.
         copies.push_back(String(stackArgv[i] ? stackArgv[i] : ""));
         argv[i] = copies.last().utf8();
      }

      ObjectDeclaration declaration;
      declaration.className = argc > 1 ? argv[1] : "";
      declaration.objectName = argc > 2 ? argv[2] : "";
      declaration.parentName = parentName ? parentName : "";
      declaration.isDatablock = isDatablock;
      declaration.isInternal = isInternal;
      declaration.isSingleton = isSingleton;
      declaration.line = S32(line);
      declaration.fileName = block ? block->name : nullptr;
      // Entries 0 to 2 are not constructor arguments: with argc 5 the count is 2 and the vector
      // starts at argv[3]; with argc 3 it is 0 and null.
      declaration.argc = argc > 3 ? S32(argc - 3) : 0;
      declaration.argv = argc > 3 ? argv + 3 : nullptr;
      *object = Sim::createDeclaredObject(declaration);
      return *object != nullptr;
   }

   bool addObject(SimObject* object, bool placeAtRoot, S64 enclosingId, U32* id)
   {
      *id = 0;
      // After a failure the object may already be deleted, so it is not touched again and *id
      // stays 0.
      if (!Sim::addDeclaredObject(object, placeAtRoot, SimObjectId(enclosingId)))
         return false;
      *id = object->getId();
      return true;
   }

   U32 findInternalChild(CodeBlock* block, U32 ip, SimObject* object, const char* internalName, bool recursive)
   {
      // A null object gives 0 silently; only an object that is not a set is reported.
      if (!object)
         return 0;
      SimSet* set = dynamic_cast<SimSet*>(object);
      if (!set)
      {
         Con::errorfTyped(ConsoleLogEntry::Script, "%s: Attempt to use -> on non-set %s of class %s.",
                          block->describeIp(ip), nameOf(object), object->getClassName());
         return 0;
      }
      SimObject* member = set->findObjectByInternalName(StringTable::insert(internalName), recursive);
      return member ? member->getId() : 0;
   }

   void abandon(SimObject* object)
   {
      // Null and registered objects are left alone, so only an unfinished one is deleted.
      if (object && !object->isProperlyAdded())
         object->deleteObject();
   }
}
