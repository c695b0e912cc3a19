// Object creation for the interpreter: «new» and «datablock» declarations create their instance through the
// class registry, reuse or rename around existing objects of the same name ($Con::redefineBehavior), take a
// parent's fields, and are registered and placed in a group; «->» finds members by internal name.
#include "console/compiledEvalObjects.h"

#include "console/codeBlock.h"
#include "console/consoleInternal.h"
#include "console/simDatablock.h"
#include "console/simObject.h"
#include "console/simSet.h"
#include "core/util/str.h"

namespace CompiledEvalObjects
{
   namespace
   {
      const char* nameOf(SimObject* object)
      {
         // Messages print the result with %s, so an unnamed object must give an empty text and not
         // null.
         return object->getName() ? object->getName() : "";
      }

      /// The first of name1, name2, ... that names no object.
      String firstFreeNumberedName(const char* name)
      {
         // Numbering starts at 1 and takes the first gap: with "Lamp" and "Lamp1" in use the
         // result is "Lamp2".
         for (U32 i = 1;; ++i)
         {
            String candidate = String::ToString("%s%i", name, S32(i));
            if (!Sim::findObject(candidate.utf8()))
               return candidate;
         }
      }

      /// Deletes an object whether or not it got as far as registration.
      void discard(SimObject* object)
      {
         if (object)
            object->deleteObject();
      }
   }

   // argv[1] is the class, argv[2] the name, and the construction arguments start at argv[3]. On
   // success the slot holds either an existing object to be reused or a new one that is not
   // registered yet; addObject does that later. On failure the slot is null and a new instance has
   // been destroyed.
   bool createObject(CodeBlock* block, StringTableEntry parentName, bool isDatablock, bool isInternal,
                     bool isSingleton, U32 line, U32 argc, const char** argv, SimObject** object)
   {
      *object = nullptr;
      const char* className = argc > 1 ? argv[1] : "";
      const char* objectName = argc > 2 ? argv[2] : "";
      const S32 lineNumber = S32(line);

      // The name the object is given, changed by the redefinition rules below.
      String declaredName(objectName);

      if (isDatablock && objectName[0])
      {
         // Only the datablock group is searched, so an object of the same name outside it does not
         // count as a redeclaration.
         SimGroup* datablocks = Sim::getDataBlockGroup();
         if (SimObject* existing = datablocks ? datablocks->findObject(objectName) : nullptr)
         {
            if (dStricmp(existing->getClassName(), className) != 0)
            {
               Con::errorf("Cannot re-declare data block %s with a different class.", objectName);
               return false;
            }
            // Declared again with the same class: its fields are set again and it is preloaded again.
            *object = existing;
            // addObject later skips registration for this object, as it is already added, but
            // still calls preload.
            return true;
         }
      }

      // Internal names skip this check and may repeat, as they are never assigned as the object's
      // global name.
      if (!isDatablock && !isInternal && objectName[0])
      {
         if (SimObject* existing = Sim::findObject(objectName))
         {
            // A singleton of the same class is reused as it stands, and $Con::redefineBehavior is
            // not consulted.
            if (isSingleton)
            {
               if (dStricmp(existing->getClassName(), className) != 0)
               {
                  Con::errorf("%d: Cannot re-declare object [%s] with a different class [%s] - was [%s].",
                              lineNumber, objectName, className, existing->getClassName());
                  return false;
               }
               *object = existing;
               return true;
            }

            // If "Lamp" exists, replaceExisting deletes it and the new object takes the name,
            // renameNew gives "Lamp1", unnameNew leaves the new object without a name, and
            // postfixNew with the postfix "_b" gives "Lamp_b". Any other value, including an unset
            // variable, makes the declaration fail.
            const char* behavior = Con::getVariable("$Con::redefineBehavior");
            if (dStricmp(behavior, "replaceExisting") == 0)
               existing->deleteObject();
            else if (dStricmp(behavior, "renameNew") == 0)
               declaredName = firstFreeNumberedName(objectName);
            else if (dStricmp(behavior, "unnameNew") == 0)
               declaredName = String();
            else if (dStricmp(behavior, "postfixNew") == 0)
            {
               declaredName = String::ToString("%s%s", objectName, Con::getVariable("$Con::redefineBehaviorPostfix"));
               // An empty postfix also ends here, because the unchanged name is the one already in
               // use.
               if (Sim::findObject(declaredName.utf8()))
               {
                  Con::errorf("%d: Cannot re-declare object with postfix [%s].", lineNumber, declaredName.utf8());
                  return false;
               }
            }
            else
            {
               Con::errorf("%d: Cannot re-declare object [%s].", lineNumber, objectName);
               return false;
            }
         }
      }

      // From here on the function owns the instance, and each failing path has to destroy it
      // before returning.
      ConsoleObject* instance = ConsoleObject::create(className);
      if (!instance)
      {
         Con::errorf("%d: Unable to instantiate non-conobject class %s.", lineNumber, className);
         return false;
      }

      if (isDatablock)
      {
         SimDataBlock* datablock = dynamic_cast<SimDataBlock*>(instance);
         if (!datablock)
         {
            Con::errorf("%d: Unable to instantiate non-datablock class %s.", lineNumber, className);
            delete instance;
            return false;
         }
         if (!datablock->assignId())
         {
            delete instance;
            return false;
         }
      }

      SimObject* created = dynamic_cast<SimObject*>(instance);
      if (!created)
      {
         Con::errorf("%d: Unable to instantiate non-SimObject class %s.", lineNumber, className);
         delete instance;
         return false;
      }

      created->setDeclarationLine(lineNumber);
      created->setFilename(block ? block->name : nullptr);

      // Fields are copied before the declared name is set, so the name given here is applied last.
      // A missing parent is reported, but the object is still created without the inherited
      // fields.
      if (parentName && parentName[0])
      {
         if (SimObject* parent = Sim::findObject(parentName))
            created->assignFieldsFrom(parent);
         else
            Con::errorf("%d: Unable to find parent object %s for %s.", lineNumber, parentName, className);
      }

      // Uses the name after the redefinition rules, not argv[2]; it is empty for unnamed objects
      // and after unnameNew.
      if (!declaredName.isEmpty())
      {
         if (isInternal)
            created->setInternalName(declaredName.utf8());
         else
            created->assignName(declaredName.utf8());
         created->setOriginalName(declaredName.utf8());
      }

      // With argc 5 the object receives two arguments, argv[3] and argv[4]; with 3 or fewer it
      // receives none.
      const S32 extraArgc = argc > 3 ? S32(argc - 3) : 0;
      if (!created->processArguments(extraArgc, argv + 3))
      {
         discard(created);
         return false;
      }

      if (!isDatablock)
      {
         created->setModStaticFields(true);
         created->setModDynamicFields(true);
      }
      *object = created;
      return true;
   }

   // Finishes what createObject began: registration, preload for datablocks, then placement. The
   // id stays 0 unless all of it succeeds, and on a failed registration or preload the caller's
   // slot is cleared before the object is deleted, so it never keeps a dangling pointer.
   bool addObject(SimObject** objectSlot, bool placeAtRoot, S64 enclosingId, U32* id)
   {
      *id = 0;
      SimObject* object = *objectSlot;
      if (!object)
         return false;

      // An object reused by createObject is registered already and must not be registered a second
      // time.
      if (!object->isProperlyAdded() && !object->registerObject())
      {
         Con::warnf("%d: Register object failed for object %s of class %s.", object->getDeclarationLine(),
                    nameOf(object), object->getClassName());
         *objectSlot = nullptr;
         discard(object);
         return false;
      }

      if (SimDataBlock* datablock = dynamic_cast<SimDataBlock*>(object))
      {
         String errorText;
         if (!datablock->preload(true, errorText))
         {
            Con::errorf("%d: preload failed for %s: %s.", object->getDeclarationLine(), nameOf(object),
                        errorText.utf8());
            *objectSlot = nullptr;
            discard(object);
            return false;
         }
      }

      // A root object that already has a group stays there, for example one whose onAdd put it
      // into a group, as TCPObject's does. A nested object is always placed by its enclosing
      // object.
      if (!placeAtRoot || !object->getGroup())
      {
         SimGroup* group = nullptr;
         SimSet* set = nullptr;
         // A root object goes to the instant group if that names an existing group. A nested one
         // goes to the enclosing group; if the enclosing object is only a set, the object is put
         // in the root group and is also made a member of that set. Whenever no group was found,
         // the root group is used.
         if (placeAtRoot)
         {
            if (!Con::gInstantGroup.isEmpty())
               Sim::findObject(Con::gInstantGroup.utf8(), group);
         }
         else if (!Sim::findObject(SimObjectId(enclosingId), group))
         {
            if (Sim::findObject(SimObjectId(enclosingId), set))
               group = Sim::getRootGroup();
         }
         if (!group)
            group = Sim::getRootGroup();

         if (group)
            group->addObject(object);
         if (set)
            set->addObject(object);
      }

      *id = object->getId();
      return true;
   }

   U32 findInternalChild(CodeBlock* block, U32 ip, SimObject* object, const char* internalName, bool recursive)
   {
      // A null object and a member that is not found both give 0 without a message; only an object
      // that is not a set is reported.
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
      // Only objects that never completed registration are deleted, so an existing object that a
      // declaration merely reused is left alone.
      if (object && !object->isProperlyAdded())
         discard(object);
   }
}
