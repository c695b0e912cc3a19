// SimSet and SimGroup: membership and ownership, deletion order, path lookup, searches, sorting, the
// nested text form and the walks over nested sets.
#include "console/objects/simSet.h"

#include "console/consoleInternal.h"
#include "core/stream/stream.h"

#include <unordered_set>

IMPLEMENT_CONOBJECT(SimSet);
IMPLEMENT_CONOBJECT(SimGroup);

namespace
{
   void writeIndent(Stream& stream, U32 tabStop)
   {
      for (U32 i = 0; i < tabStop; ++i)
         stream.writeText("   ");
   }

   // Splits a path at its first '/': the first component (looked up without interning; null when it was
   // never interned) and the rest after the slash (null when there is none).
   StringTableEntry splitPath(const char* path, const char** rest)
   {
      const char* slash = dStrchr(path, '/');
      *rest = slash ? slash + 1 : nullptr;
      return slash ? StringTable::lookupn(path, U32(slash - path)) : StringTable::lookup(path);
   }

   struct MemberWithId
   {
      SimObject* object;
      SimObjectId id;
   };

   // Stable merge sort of items[0, count) with scratch space of the same size.
   template <class Less>
   void mergeSort(MemberWithId* items, MemberWithId* scratch, U32 count, Less& less)
   {
      if (count < 2)
         return;
      const U32 half = count / 2;
      mergeSort(items, scratch, half, less);
      mergeSort(items + half, scratch, count - half, less);
      U32 a = 0, b = half, out = 0;
      while (a < half && b < count)
         scratch[out++] = less(items[b], items[a]) ? items[b++] : items[a++];
      while (a < half)
         scratch[out++] = items[a++];
      while (b < count)
         scratch[out++] = items[b++];
      for (U32 i = 0; i < count; ++i)
         items[i] = scratch[i];
   }
}

// --- SimSet ----------------------------------------------------------------------------------------------

namespace
{
   // Whether target is among the members of set or of the sets nested in it.
   bool containsThroughNesting(SimSet* set, SimSet* target, std::unordered_set<SimSet*>& visited)
   {
      if (!visited.insert(set).second)
         return false;
      for (SimObject* member : *set)
      {
         if (member == target)
            return true;
         if (SimSet* nested = dynamic_cast<SimSet*>(member))
            if (containsThroughNesting(nested, target, visited))
               return true;
      }
      return false;
   }
}

bool SimSet::refusesNesting(SimObject* object)
{
   SimSet* nested = dynamic_cast<SimSet*>(object);
   if (!nested)
      return false;
   std::unordered_set<SimSet*> visited;
   if (nested != this && !containsThroughNesting(nested, this, visited))
      return false;
   Con::errorf("SimSet::addObject - (%d) can't contain itself through set (%d)!", S32(getId()), S32(object->getId()));
   return true;
}

SimSet::SimSet(U8 namespaceLinkMask) : SimObject(namespaceLinkMask) {}

SimSet::SimSet(U8 namespaceLinkMask, bool ownsMembers) : SimObject(namespaceLinkMask), mObjectList(ownsMembers) {}

SimSet::~SimSet() = default;

bool SimSet::isMember(SimObject* object)
{
   MutexHandle lock(mMutex);
   return mObjectList.contains(object);
}

S32 SimSet::getObjectIndex(SimObject* object)
{
   MutexHandle lock(mMutex);
   return mObjectList.indexOf(object);
}

void SimSet::sortListById()
{
   mObjectList.sort([](const SimObject* a, const SimObject* b) { return a->getId() < b->getId(); });
}

void SimSet::addObject(SimObject* object)
{
   if (!object)
      return;
   MutexHandle lock(mMutex);
   if (mObjectList.contains(object) || refusesNesting(object))
      return;
   mObjectList.push_back(object);
   deleteNotify(object);
}

void SimSet::removeObject(SimObject* object)
{
   MutexHandle lock(mMutex);
   if (removeFromList(object))
      clearNotify(object);
}

void SimSet::pushObject(SimObject* object)
{
   if (!object)
      return;
   MutexHandle lock(mMutex);
   if (removeFromList(object))
   {
      mObjectList.push_back(object);
      return;
   }
   if (refusesNesting(object))
      return;
   mObjectList.push_back(object);
   deleteNotify(object);
}

void SimSet::popObject()
{
   MutexHandle lock(mMutex);
   if (mObjectList.empty())
      return;
   SimObject* object = mObjectList.last();
   mObjectList.pop_back();
   clearNotify(object);
}

void SimSet::clear()
{
   MutexHandle lock(mMutex);
   while (!mObjectList.empty())
      removeObject(mObjectList.last());
}

void SimSet::onDeleteNotify(SimObject* object)
{
   removeObject(object);
   Parent::onDeleteNotify(object);
}

bool SimSet::reOrder(SimObject* object, SimObject* target)
{
   MutexHandle lock(mMutex);
   const S32 index = getObjectIndex(object);
   if (index < 0)
      return false;
   if (object == target)
      return true;

   if (target)
   {
      if (getObjectIndex(target) < 0)
         return false;
      mObjectList.erase(U32(index));
      mObjectList.insert(U32(getObjectIndex(target)), object);
   }
   else
   {
      mObjectList.erase(U32(index));
      mObjectList.push_back(object);
   }
   return true;
}

void SimSet::sortById()
{
   MutexHandle lock(mMutex);
   sortListById();
}

void SimSet::sortByScript(const char* callback)
{
   if (!callback || !callback[0])
      return;

   // The comparator may delete the set itself: the hold keeps it (and the mutex) until the lock is let go.
   SimObjectHold hold(this);
   MutexHandle lock(mMutex);
   const U32 count = mObjectList.size();
   if (count < 2)
      return;

   // The comparator is script: it may answer inconsistently, and it may add, remove or delete members
   // while the sort runs. The sort therefore works on a copy that holds the ids (never touching an object
   // that may be gone), and the result keeps exactly the members the set has when it is done.
   const ObjectList original = mObjectList.members();
   Vector<MemberWithId> items(count);
   Vector<MemberWithId> scratch(count);
   for (SimObject* member : original)
      items.push_back({member, member->getId()});
   scratch.setSize(count);

   auto less = [this, callback](const MemberWithId& a, const MemberWithId& b) {
      if (isDeleted())
         return false; // the set is gone: no more script, the sort just runs out
      char idA[16];
      char idB[16];
      dSprintf(idA, sizeof(idA), "%d", S32(a.id));
      dSprintf(idB, sizeof(idB), "%d", S32(b.id));
      return dAtoi(Con::executefGlobal3(callback, idA, idB)) < 0;
   };
   mergeSort(items.address(), scratch.address(), count, less);
   if (isDeleted())
      return;

   ObjectList sorted;
   const bool unchanged = mObjectList.members() == original;
   if (unchanged)
   {
      for (const MemberWithId& item : items)
         sorted.push_back(item.object);
   }
   else
   {
      // The callback changed the set: the sorted order of the members that are still there, then the
      // members that joined meanwhile in their current order.
      for (const MemberWithId& item : items)
         if (mObjectList.contains(item.object))
            sorted.push_back(item.object);
      for (SimObject* member : mObjectList)
      {
         bool placed = false;
         for (SimObject* done : sorted)
            placed = placed || done == member;
         if (!placed)
            sorted.push_back(member);
      }
   }
   mObjectList.assign(sorted);
}

void SimSet::onRemove()
{
   MutexHandle lock(mMutex);
   sortListById();
   for (U32 i = mObjectList.size(); i-- > 0;)
      clearNotify(mObjectList[i]);
   Parent::onRemove();
}

SimObject* SimSet::findObject(const char* name)
{
   if (!name)
      return nullptr;
   const char* rest = nullptr;
   StringTableEntry first = splitPath(name, &rest);
   if (!first)
      return nullptr;

   SimObject* found = nullptr;
   {
      MutexHandle lock(mMutex);
      for (SimObject* member : mObjectList)
         if (member->getName() == first)
         {
            found = member;
            break;
         }
   }
   if (!found || !rest)
      return found;
   return found->findObject(rest);
}

SimObject* SimSet::findObjectByInternalName(StringTableEntry internalName, bool searchChildren)
{
   if (!internalName)
      return nullptr;
   for (U32 i = 0; i < mObjectList.size(); ++i)
   {
      SimObject* member = mObjectList[i];
      if (member->getInternalName() == internalName)
         return member;
      if (searchChildren)
         if (SimSet* set = dynamic_cast<SimSet*>(member))
            if (SimObject* found = set->findObjectByInternalName(internalName, true))
               return found;
   }
   return nullptr;
}

SimObject* SimSet::findObjectByLineNumber(const char* fileName, S32 declarationLine, bool searchChildren)
{
   if (!fileName || declarationLine < 0)
      return nullptr;
   StringTableEntry file = StringTable::insert(fileName);
   for (U32 i = 0; i < mObjectList.size(); ++i)
   {
      SimObject* member = mObjectList[i];
      if (member->getFilename() == file && member->getDeclarationLine() == declarationLine)
         return member;
      if (searchChildren)
         if (SimSet* set = dynamic_cast<SimSet*>(member))
            if (SimObject* found = set->findObjectByLineNumber(fileName, declarationLine, true))
               return found;
   }
   return nullptr;
}

U32 SimSet::getFullCount()
{
   U32 count = 0;
   for (U32 i = 0; i < mObjectList.size(); ++i)
   {
      count++;
      if (SimSet* set = dynamic_cast<SimSet*>(mObjectList[i]))
         count += set->getFullCount();
   }
   return count;
}

void SimSet::callOnChildren(const char* method, S32 argc, const char** argv, bool recurse)
{
   if (!method || !method[0] || argc < 0)
      return;

   Vector<const char*> args(U32(argc) + 2);
   args.push_back(method);
   args.push_back("");
   for (S32 i = 0; i < argc; ++i)
      args.push_back(argv[i]);

   // The methods may add, remove or delete members: the walk takes the members as they are now, so that
   // none is skipped or visited twice, and leaves out those deleted before their turn. A method may also
   // delete this set (or the group holding it): the walk stops then.
   Vector<SimObjectPtr<SimObject>> members(mObjectList.size());
   for (SimObject* member : mObjectList)
      members.push_back(member);
   SimObjectHold hold(this);
   for (U32 i = 0; i < members.size() && !isDeleted(); ++i)
   {
      if (members[i].isNull())
         continue;
      if (members[i]->isMethod(method))
      {
         args[0] = method;
         args[1] = "";
         Con::execute(members[i], S32(args.size()), args.address());
      }
      if (recurse && !members[i].isNull())
         if (SimSet* set = dynamic_cast<SimSet*>(members[i].getObject()))
            set->callOnChildren(method, argc, argv, true);
   }
}

void SimSet::deleteAllObjects()
{
   // A member's onRemove may delete this set: what is left then goes with it (a group) or stays (a set).
   SimObjectHold hold(this);
   MutexHandle lock(mMutex);
   while (!mObjectList.empty() && !isDeleted())
   {
      SimObject* object = mObjectList.last();
      removeObject(object);
      // A member that another part of the tree holds on to still leaves the list; it is deleted unless its
      // deletion is already under way.
      if (getObjectIndex(object) >= 0)
         mObjectList.pop_back();
      object->deleteObject();
   }
}

void SimSet::listObjects()
{
   MutexHandle lock(mMutex);
   for (SimObject* member : mObjectList)
   {
      const char* marker = dynamic_cast<SimSet*>(member) ? "(g)" : "";
      if (member->getName())
         Con::printf("   %d,\"%s\": %s %s", S32(member->getId()), member->getName(), member->getClassName(), marker);
      else
         Con::printf("   %d: %s %s", S32(member->getId()), member->getClassName(), marker);
   }
}

void SimSet::write(Stream& stream, U32 tabStop, U32 flags)
{
   MutexHandle lock(mMutex);

   if ((flags & SelectedOnly) && !isSelected())
   {
      for (U32 i = 0; i < mObjectList.size(); ++i)
         mObjectList[i]->write(stream, tabStop, flags);
      return;
   }

   writeIndent(stream, tabStop);
   const char* name = (flags & NoName) || !getName() ? "" : getName();
   stream.writeText(String::ToString("new %s(%s) {\r\n", getClassName(), name).utf8());
   writeFields(stream, tabStop + 1);
   if (!mObjectList.empty())
   {
      // Leaving out the name concerns the object being written, never its members: a tree written
      // without its own name must still bring its members back under theirs.
      stream.writeText("\r\n");
      for (U32 i = 0; i < mObjectList.size(); ++i)
         mObjectList[i]->write(stream, tabStop + 1, flags & ~U32(NoName));
   }
   writeIndent(stream, tabStop);
   stream.writeText("};\r\n");
}

// --- SimGroup --------------------------------------------------------------------------------------------

SimGroup::SimGroup(U8 namespaceLinkMask) : SimSet(namespaceLinkMask, true) {}

SimGroup::~SimGroup()
{
   for (SimObject* child : mObjectList)
      mNameDictionary.remove(child);
   sortListById();
   // The children were unregistered when the group was; here they are only destroyed, highest id first.
   while (!mObjectList.empty())
   {
      SimObject* child = mObjectList.last();
      mObjectList.pop_back();
      child->mGroup = nullptr;
      // A child whose script is still running (held) is freed when that ends.
      child->destroySelf();
   }
}

void SimGroup::addObject(SimObject* object)
{
   if (!object)
      return;
   if (object == this)
   {
      Con::errorf("SimGroup::addObject - (%d) can't add self!", S32(getId()));
      return;
   }
   if (object->getGroup() == this)
      return;
   // A group that holds one of its own ancestors makes the tree a cycle: lookups, writes and removal
   // would never end.
   for (SimGroup* walk = getGroup(); walk; walk = walk->getGroup())
   {
      if (walk == object)
      {
         Con::errorf("SimGroup::addObject - (%d) can't add its own ancestor (%d)!", S32(getId()), S32(object->getId()));
         return;
      }
   }

   if (refusesNesting(object))
      return;

   MutexHandle lock(mMutex);
   if (SimGroup* old = object->getGroup())
      old->removeObject(object);
   object->mGroup = this;
   mNameDictionary.insert(object);
   mObjectList.push_back(object);
   object->onGroupAdd();
}

void SimGroup::removeObject(SimObject* object)
{
   if (!object || object->getGroup() != this)
      return;
   MutexHandle lock(mMutex);
   object->onGroupRemove();
   mNameDictionary.remove(object);
   removeFromList(object);
   object->mGroup = nullptr;
}

void SimGroup::clear()
{
   // A child's onRemove may delete this group, which then takes the remaining children along.
   SimObjectHold hold(this);
   MutexHandle lock(mMutex);
   while (!mObjectList.empty() && !isDeleted())
   {
      SimObject* child = mObjectList.last();
      removeObject(child);
      if (getObjectIndex(child) >= 0)
         mObjectList.pop_back();
      child->deleteObject();
   }
}

bool SimGroup::processArguments(S32 argc, const char** argv)
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   return true;
}

void SimGroup::onRemove()
{
   MutexHandle lock(mMutex);
   sortListById();
   // Children go before their parent, highest id first, and keep their place in the list. A child's own
   // removal may change the list, so every position is checked again.
   for (U32 i = mObjectList.size(); i-- > 0;)
   {
      if (i >= mObjectList.size())
         continue;
      SimObject* child = mObjectList[i];
      // The child's onRemove may delete the child itself; it leaves this list when it is freed.
      SimObjectHold hold(child);
      child->onGroupRemove();
      child->mGroup = nullptr;
      child->unregisterObject();
      child->mGroup = this;
   }
   SimObject::onRemove();
}

SimObject* SimGroup::findObject(const char* name)
{
   if (!name)
      return nullptr;
   const char* rest = nullptr;
   StringTableEntry first = splitPath(name, &rest);
   if (!first)
      return nullptr;
   SimObject* found = mNameDictionary.find(first);
   if (!found || !rest)
      return found;
   return found->findObject(rest);
}

// --- iterators -------------------------------------------------------------------------------------------

SimSetIterator::SimSetIterator(SimSet* set)
{
   if (set && !set->empty())
      mStack.push_back({set, 0});
}

SimObject* SimSetIterator::operator*() const
{
   if (mStack.empty())
      return nullptr;
   const Entry& top = mStack.last();
   return top.set->at(top.index);
}

SimSet* SimSetIterator::descendInto(SimObject* object) const
{
   return dynamic_cast<SimSet*>(object);
}

SimSet* SimGroupIterator::descendInto(SimObject* object) const
{
   return dynamic_cast<SimGroup*>(object);
}

SimObject* SimSetIterator::operator++()
{
   if (mStack.empty())
      return nullptr;

   SimSet* inner = descendInto(**this);
   if (inner && !inner->empty())
   {
      mStack.push_back({inner, 0});
      return **this;
   }
   advance();
   return **this;
}

void SimSetIterator::advance()
{
   while (!mStack.empty())
   {
      Entry& top = mStack.last();
      top.index++;
      if (top.index < top.set->size())
         return;
      mStack.pop_back();
   }
}
