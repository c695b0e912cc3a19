// The console methods of PersistenceManager.
#include "console/persistence/persistenceManager.h"

// --- console methods ---------------------------------------------------------------------------------------

namespace
{
   // The object a method argument names; "" gives null silently, an unknown name prints.
   SimObject* methodObject(const char* methodName, const char* argument)
   {
      if (!argument || !argument[0])
         return nullptr;
      SimObject* object = Sim::findObject(argument);
      // An unknown name is reported here, under the calling method's own name, so callers only
      // need to test for null.
      if (!object)
         Con::printf("%s(): Invalid SimObject: %s", methodName, argument);
      return object;
   }
}

// The two numbers bound argc, which also counts the method name in argv[0] and the manager in
// argv[1]. So 3, 3 takes exactly one script argument, found in argv[2].
ConsoleMethod(PersistenceManager, deleteObjectsFromFile, void, 3, 3,
              "( fileName )Delete all of the objects that are created from the given file.")
{
   // This forgets the whole dirty list as well, so a script must save other pending changes first.
   object->deleteObjectsFromFile(argv[2]);
}

ConsoleMethod(PersistenceManager, setDirty, void, 3, 4,
              "(SimObject object, [filename])Mark an existing SimObject as dirty (will be written out when "
              "saveDirty() is called).")
{
   // Inside these bodies "object" is the manager itself, hence the separate name for the
   // argument's object.
   SimObject* target = methodObject(argv[0], argv[2]);
   if (!target)
      return;
   // argv[3] may be read only once argc shows it was passed. An empty string counts as not passed,
   // and null selects the file that declared the object.
   const char* fileName = argc > 3 && argv[3][0] ? argv[3] : nullptr;
   object->setDirty(target, fileName);
}

ConsoleMethod(PersistenceManager, removeDirty, void, 3, 3, "(SimObject object)Remove a SimObject from the dirty list.")
{
   if (SimObject* target = methodObject(argv[0], argv[2]))
      object->removeDirty(target);
}

ConsoleMethod(PersistenceManager, isDirty, bool, 3, 3,
              "(SimObject object)Returns true if the SimObject is on the dirty list.")
{
   SimObject* target = methodObject(argv[0], argv[2]);
   // An object that cannot be found gives false, just like one that is not dirty.
   return target && object->isDirty(target);
}

ConsoleMethod(PersistenceManager, hasDirty, bool, 2, 2, "()Returns true if the manager has dirty objects to save.")
{
   return object->hasDirty();
}

ConsoleMethod(PersistenceManager, getDirtyObjectCount, S32, 2, 2, "()Returns the number of dirty objects.")
{
   return S32(object->getDirtyObjectCount());
}

ConsoleMethod(PersistenceManager, getDirtyObject, S32, 3, 3, "( index )Returns the ith dirty object.")
{
   const S32 index = dAtoi(argv[2]);
   // The negative test comes first and the count is made signed, so -1 is not compared as a huge
   // unsigned number. With three entries, 0 to 2 pass while -1 and 3 warn.
   if (index < 0 || index >= S32(object->getDirtyObjectCount()))
   {
      Con::warnf("PersistenceManager::getDirtyObject() - Index (%s) out of range.", argv[2]);
      return 0;
   }
   // An entry's pointer can be null while the entry still counts, so 0 is also returned for an
   // index within range.
   SimObject* dirty = object->getDirtyList()[index].object;
   return dirty ? S32(dirty->getId()) : 0;
}

ConsoleMethod(PersistenceManager, listDirty, void, 2, 2, "()Prints the dirty list to the console.")
{
   object->listDirty();
}

ConsoleMethod(PersistenceManager, saveDirty, void, 2, 2,
              "()Saves all of the SimObject's on the dirty list to their respective files.")
{
   // The bool result is not handed on to the script.
   object->saveDirty();
}

ConsoleMethod(PersistenceManager, saveDirtyObject, void, 3, 3, "(SimObject object)Save a dirty SimObject to it's file.")
{
   if (SimObject* target = methodObject(argv[0], argv[2]))
      object->saveDirtyObject(target);
}

ConsoleMethod(PersistenceManager, clearAll, void, 2, 2, "()Clears all the tracked objects without saving them.")
{
   object->clearAll();
}

ConsoleMethod(PersistenceManager, removeObjectFromFile, void, 3, 4,
              "(SimObject object, [filename])Remove an existing SimObject from a file (can optionally specify a "
              "different file than                the one it was created in.")
{
   SimObject* target = methodObject(argv[0], argv[2]);
   if (!target)
      return;
   const char* fileName = argc > 3 && argv[3][0] ? argv[3] : nullptr;
   object->removeObjectFromFile(target, fileName);
}

ConsoleMethod(PersistenceManager, removeField, void, 4, 4,
              "(SimObject object, string fieldName)Remove a specific field from an object declaration.")
{
   SimObject* target = methodObject(argv[0], argv[2]);
   // argc is always 4 here, so only emptiness needs testing. The text goes on whole, so "name[2]"
   // can pick one array element, and the file stays untouched until a save.
   if (target && argv[3][0])
      object->addRemoveField(target, argv[3]);
}
