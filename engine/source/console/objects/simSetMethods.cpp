// The console methods of sets (and so of every group): membership, order, counts, searches and sorting.
#include "console/consoleInternal.h"
#include "console/objects/simSet.h"
#include "math/mRandom.h"

// Gives scripts the calls to change, reorder, search and sort a set, each a thin wrapper over the
// SimSet in object. Script arguments start at argv[2], so a call with one argument has argc 3.
// Objects arrive as text and are looked up with Sim::findObject before they reach the set; text
// that finds nothing is reported, skipped or answered with a fixed value, depending on the method.
// Results that name an object go back to the script as its id.
ConsoleMethod(SimSet, listObjects, void, 2, 2, "set.listObjects();")
{
   object->listObjects();
}

ConsoleMethod(SimSet, add, void, 3, 0, "set.add(obj1,...)")
{
   for (S32 i = 2; i < argc; ++i)
   {
      if (SimObject* member = Sim::findObject(argv[i]))
         object->addObject(member);
      else
         Con::printf("Set::add: Object \"%s\" doesn't exist", argv[i]);
   }
}

ConsoleMethod(SimSet, remove, void, 3, 0, "set.remove(obj1,...)")
{
   // Held over the whole loop, so the membership test and the removal that follows it can't be
   // split by another thread that takes the same mutex.
   MutexHandle lock(object->getMutex());
   for (S32 i = 2; i < argc; ++i)
   {
      SimObject* member = Sim::findObject(argv[i]);
      if (member && object->isMember(member))
         object->removeObject(member);
      else
         Con::printf("Set::remove: Object \"%s\" does not exist in set", argv[i]);
   }
}

ConsoleMethod(SimSet, clear, void, 2, 2, "set.clear()")
{
   object->clear();
}

ConsoleMethod(SimSet, deleteAllObjects, void, 2, 2, "Deletes all the objects in the set.")
{
   object->deleteAllObjects();
}

ConsoleMethod(SimSet, getRandom, S32, 2, 2, "")
{
   // An empty set has no valid index, and size() - 1 would be no usable upper bound, so it is
   // answered before the draw.
   if (object->empty())
      return -1;
   SimObject* member = object->at(randomIntInRange(0, object->size() - 1));
   return member ? S32(member->getId()) : -1;
}

ConsoleMethod(SimSet, callOnChildren, void, 3, 0, "callOnChildren(funcName [,args ...])")
{
   // The function name sits in argv[2] and its own arguments start at argv[3]: callOnChildren(f,
   // 1, 2) has argc 5 and passes on 2 of them.
   object->callOnChildren(argv[2], argc - 3, argv + 3, true);
}

ConsoleMethod(SimSet, reorderChild, void, 4, 4,
              " (child1, child2) uses simset reorder to push child 1 before child 2 - both must already be child "
              "controls of this control")
{
   SimObject* child = Sim::findObject(argv[2]);
   SimObject* target = Sim::findObject(argv[3]);
   if (child && target)
      object->reOrder(child, target);
}

ConsoleMethod(SimSet, getCount, S32, 2, 2,
              "set.getCount() returns the number of children that directly belong to this set (doesn't include the "
              "childrens' child objects")
{
   return S32(object->size());
}

ConsoleMethod(SimSet, getFullCount, S32, 2, 2,
              "set.getFullCount() returns the full recursive count of the children of this group")
{
   return S32(object->getFullCount());
}

ConsoleMethod(SimSet, getObject, S32, 3, 3, "set.getObject(objIndex)")
{
   const S32 index = dAtoi(argv[2]);
   // The sign is tested before the cast to U32. With 3 members, 0 to 2 pass; 3 and -1 both give
   // the message and return -1.
   if (index < 0 || U32(index) >= object->size())
   {
      Con::printf("Set::getObject index out of range.");
      return -1;
   }
   return S32(object->at(U32(index))->getId());
}

ConsoleMethod(SimSet, getObjectIndex, S32, 3, 3, "set.getObjectIndex(object)")
{
   SimObject* member = Sim::findObject(argv[2]);
   if (!member)
   {
      Con::printf("SimSet::getObjectIndex: %s is not an object.", argv[2]);
      return 0;
   }
   return object->getObjectIndex(member);
}

ConsoleMethod(SimSet, isMember, bool, 3, 3, "set.isMember(object)")
{
   SimObject* member = Sim::findObject(argv[2]);
   if (!member)
   {
      Con::printf("SimSet::isMember: %s is not an object.", argv[2]);
      return false;
   }
   return object->isMember(member);
}

ConsoleMethod(SimSet, findObjectByInternalName, S32, 3, 4, "string InternalName [, bool searchChildren]")
{
   StringTableEntry name = StringTable::insert(argv[2]);
   // argc is 3 when the second argument is left out, and then argv[3] must not be read.
   const bool searchChildren = argc > 3 ? stringToBool(argv[3]) : false;
   SimObject* found = object->findObjectByInternalName(name, searchChildren);
   return found ? S32(found->getId()) : 0;
}

ConsoleMethod(SimSet, bringToFront, void, 3, 3, "set.bringToFront(object)")
{
   SimObject* member = Sim::findObject(argv[2]);
   // first() needs at least one member, hence the empty test.
   if (member && !object->empty())
      object->reOrder(member, object->first());
}

ConsoleMethod(SimSet, pushToBack, void, 3, 3, "set.pushToBack(object)")
{
   if (SimObject* member = Sim::findObject(argv[2]))
      object->reOrder(member, nullptr);
}

ConsoleMethod(SimSet, sort, void, 3, 3,
              "set.sort( callbackFunction )\n"
              "Performs a sort of the objects in the set using a script callback function to do the comparision.")
{
   object->sortByScript(argv[2]);
}
