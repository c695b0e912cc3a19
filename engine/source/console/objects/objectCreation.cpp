// Creating, registering and placing the objects that scripts declare with «new» and «datablock».
#include "console/objects/objectCreation.h"

#include "console/console.h"
#include "console/objects/simDatablock.h"
#include "console/objects/simSet.h"

namespace
{
   // Turns a null name into "", so the code below can test the first character and print the name
   // without checking for null.
   const char* nameOrEmpty(const char* name)
   {
      return name ? name : "";
   }

   // Whether the object is a message object, which takes its id from the message range.
   bool isMessageObject(SimObject* object)
   {
      // The class record is looked up once, on the first call, and kept. Without a record for
      // "Message" the answer is false for each object.
      static AbstractClassRep* messageRep = AbstractClassRep::findClassRep("Message");
      AbstractClassRep* rep = object->getClassRep();
      return messageRep && rep && rep->isClass(messageRep);
   }

   // The existing object a re-declaration may update, when its class matches (ignoring case).
   bool sameClass(SimObject* object, const char* className)
   {
      return dStricmp(object->getClassName(), className) == 0;
   }

   // A name of the form name1, name2 ... that no object has yet.
   String firstFreeNumberedName(const char* name)
   {
      // Counting starts at 1 and stops at the first miss: with Door and Door1 taken, the result
      // for Door is Door2.
      for (S32 n = 1;; ++n)
      {
         String candidate = String::ToString("%s%i", name, n);
         if (!Sim::findObject(candidate.utf8()))
            return candidate;
      }
   }
}

// Runs in two stages: first the name is checked against existing objects, which may end in reuse,
// an error or a changed name, then a new object is built. The object comes back unregistered
// unless it was reused; registration belongs to addDeclaredObject.
SimObject* Sim::createDeclaredObject(const ObjectDeclaration& declaration)
{
   const char* className = nameOrEmpty(declaration.className);
   const char* objectName = nameOrEmpty(declaration.objectName);
   const S32 line = declaration.line;
   // Starts as the declared name. The conflict handling below may change or empty it, while
   // objectName keeps the declared text for messages.
   String assignedName(objectName);

   // Datablocks are re-declared in place: the same name with the same class updates the datablock.
   if (declaration.isDatablock && objectName[0])
   {
      SimGroup* group = Sim::getDataBlockGroup();
      StringTableEntry interned = StringTable::lookup(objectName);
      // The condition reads as (group && interned) ? lookup : null. Children are found by interned
      // pointer, so a name that was never interned cannot belong to one.
      if (SimObject* existing = group && interned ? group->findChildByName(interned) : nullptr)
      {
         if (!sameClass(existing, className))
         {
            Con::errorf("Cannot re-declare data block %s with a different class.", objectName);
            return nullptr;
         }
         // Returning here skips the parent copy and the creation arguments; only the fields in the
         // block change the existing datablock.
         return existing;
      }
   }

   // Internal names are left out of this check because they are not set as global names.
   if (!declaration.isDatablock && !declaration.isInternal && objectName[0])
   {
      if (SimObject* existing = Sim::findObject(objectName))
      {
         if (declaration.isSingleton)
         {
            if (sameClass(existing, className))
               return existing;
            Con::errorf("%d: Cannot re-declare object [%s] with a different class [%s] - was [%s].", line, objectName,
                        className, existing->getClassName());
            return nullptr;
         }

         // Only a name that is already taken gets here. The setting is compared ignoring case, and
         // a value matching none of the four, such as an empty one, refuses the declaration.
         const char* behavior = Con::getVariable("$Con::redefineBehavior");
         if (dStricmp(behavior, "replaceExisting") == 0)
            existing->deleteObject();
         else if (dStricmp(behavior, "renameNew") == 0)
            assignedName = firstFreeNumberedName(objectName);
         else if (dStricmp(behavior, "unnameNew") == 0)
            assignedName = String();
         else if (dStricmp(behavior, "postfixNew") == 0)
         {
            // Unlike renameNew, this makes a single attempt: Door with the postfix _b becomes
            // Door_b, and if that is taken too the declaration fails.
            assignedName = String::ToString("%s%s", objectName, Con::getVariable("$Con::redefineBehaviorPostfix"));
            if (Sim::findObject(assignedName.utf8()))
            {
               Con::errorf("%d: Cannot re-declare object with postfix [%s].", line, assignedName.utf8());
               return nullptr;
            }
         }
         else
         {
            Con::errorf("%d: Cannot re-declare object [%s].", line, objectName);
            return nullptr;
         }
      }
   }

   ConsoleObject* created = ConsoleObject::create(className);
   if (!created)
   {
      Con::errorf("%d: Unable to instantiate non-conobject class %s.", line, className);
      return nullptr;
   }

   // The id must be set before registration, because SimDataBlock::onAdd joins the datablock group
   // only when the id lies in the datablock range.
   if (declaration.isDatablock)
   {
      SimDataBlock* block = dynamic_cast<SimDataBlock*>(created);
      if (!block)
      {
         Con::errorf("%d: Unable to instantiate non-datablock class %s.", line, className);
         // A plain delete is enough on these failure paths, since the object has not been
         // registered yet.
         delete created;
         return nullptr;
      }
      if (!block->assignId())
      {
         delete created;
         return nullptr;
      }
   }

   SimObject* object = dynamic_cast<SimObject*>(created);
   if (!object)
   {
      Con::errorf("%d: Unable to instantiate non-SimObject class %s.", line, className);
      delete created;
      return nullptr;
   }

   object->setDeclarationLine(line);
   object->setFilename(declaration.fileName);

   const char* parentName = nameOrEmpty(declaration.parentName);
   // Parent fields are copied before the interpreter assigns the block's own, so the block
   // overrides them. An unknown parent is reported, but creation goes on without it.
   if (parentName[0])
   {
      if (SimObject* parent = Sim::findObject(parentName))
         object->assignFieldsFrom(parent);
      else
         Con::errorf("%d: Unable to find parent object %s for %s.", line, parentName, className);
   }

   if (!assignedName.isEmpty())
   {
      if (declaration.isInternal)
         object->setInternalName(assignedName.utf8());
      else
         object->assignName(assignedName.utf8());
      // This records the name after conflict handling: a Door renamed to Door1 has Door1 as its
      // original name.
      object->setOriginalName(assignedName.utf8());
   }

   if (!object->processArguments(declaration.argc, declaration.argv))
   {
      delete object;
      return nullptr;
   }

   if (!declaration.isDatablock)
   {
      object->setModStaticFields(true);
      object->setModDynamicFields(true);
   }
   return object;
}

bool Sim::addDeclaredObject(SimObject* object, bool placeAtRoot, SimObjectId enclosingId)
{
   if (!object)
      return false;
   const S32 line = object->getDeclarationLine();
   const bool isMessage = isMessageObject(object);

   // Registration, preloading and placement run script (onAdd ...), which may delete the object: the hold
   // keeps it in memory until this function has seen that, and frees it on the way out.
   SimObjectHold hold(object);
   auto deletedMeanwhile = [&]() {
      if (!hold.deleted())
         return false;
      Con::warnf("%d: Object %s of class %s was deleted while it was being created.", line,
                 object->getName() ? object->getName() : object->getIdString(), object->getClassName());
      return true;
   };

   // A reused singleton or datablock is registered already and skips this step, but still goes
   // through the preload and placement below.
   if (!object->isProperlyAdded())
   {
      bool registered = false;
      if (isMessage)
      {
         // Takes the lowest free id, so ids of deleted messages are used again: with 1027 and 1028
         // taken, the next is 1029. If all 63 are taken, id ends at 1090 and registration is not
         // tried.
         SimObjectId id = MessageObjectIdFirst;
         while (id <= MessageObjectIdLast && Sim::findObjectById(id))
            id++;
         if (id > MessageObjectIdLast)
            Con::errorf("%d: No more object IDs available for messages", line);
         else
            registered = object->registerObjectId(id);
      }
      else
         registered = object->registerObject();

      // Checked before the result of registration, so that an object its own script deleted is not
      // deleted a second time below.
      if (deletedMeanwhile())
         return false;
      if (!registered)
      {
         Con::warnf("%d: Register object failed for object %s of class %s.", line, nameOrEmpty(object->getName()),
                    object->getClassName());
         object->deleteObject();
         return false;
      }
   }

   // Lies outside the registration branch on purpose of order: the block's fields are set by now,
   // and a re-declared datablock is preloaded again with its new values.
   if (SimDataBlock* block = dynamic_cast<SimDataBlock*>(object))
   {
      String error;
      if (!block->preload(true, error))
      {
         // A failing preload may also have deleted the block, in which case only the deletion is
         // reported.
         if (!deletedMeanwhile())
         {
            Con::errorf("%d: preload failed for %s: %s.", line, nameOrEmpty(block->getName()), error.utf8());
            block->deleteObject();
         }
         return false;
      }
      if (deletedMeanwhile())
         return false;
   }

   // A nested object is always placed. An outermost one is placed only if it has no group yet, so
   // a datablock stays in the group it joined in onAdd and a reused object stays where it was.
   if (!placeAtRoot || !object->getGroup())
   {
      SimGroup* group = nullptr;
      SimSet* set = nullptr;
      if (isMessage)
         group = Sim::getRootGroup();
      else if (placeAtRoot)
         group = dynamic_cast<SimGroup*>(Sim::findObject(Con::getVariable("$instantGroup")));
      else
      {
         // The group cast is tried first; set is filled only when the enclosing object is a set
         // but not a group.
         SimObject* enclosing = Sim::findObjectById(enclosingId);
         group = dynamic_cast<SimGroup*>(enclosing);
         if (!group)
            set = dynamic_cast<SimSet*>(enclosing);
      }
      // Covers an $instantGroup that names no group, an enclosing id that finds nothing, and an
      // enclosing plain set, whose members still need a group.
      if (!group)
         group = Sim::getRootGroup();

      if (group)
         group->addObject(object);
      // Joining the group may have run script that deleted the object, so this is checked again
      // before it enters the set.
      if (set && !deletedMeanwhile())
         set->addObject(object);
   }
   return !deletedMeanwhile();
}
