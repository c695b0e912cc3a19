// SimSet: an ordered list of objects that it refers to but does not own; a deleted member simply leaves
// the list. SimGroup: a set that owns its children (an object is in at most one group), keeps a name
// table of them, and takes its whole subtree with it when it is removed or deleted. Together they form
// the object tree under RootGroup, the slash paths of Sim::findObject and the nested text form of scenes.
#pragma once

#include "console/objects/simDictionary.h"
#include "console/objects/simObject.h"
#include "console/objects/simObjectList.h"
#include "platform/threads/mutex.h"

class SimSet : public SimObject
{
   typedef SimObject Parent;

public:
   typedef SimObjectList::Members ObjectList;
   typedef SimObjectList::iterator iterator;

   explicit SimSet(U8 namespaceLinkMask = 0);
   ~SimSet() override;

   iterator begin() { return mObjectList.begin(); }
   iterator end() { return mObjectList.end(); }
   U32 size() const { return mObjectList.size(); }
   bool empty() const { return mObjectList.empty(); }
   SimObject* at(U32 index) const { return index < mObjectList.size() ? mObjectList[index] : nullptr; }
   SimObject* operator[](U32 index) const { return at(index); }
   SimObject* first() const { return at(0); }
   SimObject* last() const { return empty() ? nullptr : mObjectList.last(); }
   /// A copy of the members in order.
   ObjectList members() const { return mObjectList.members(); }
   bool isMember(SimObject* object);
   /// The member's position, -1 when it is not a member.
   S32 getObjectIndex(SimObject* object);

   /// Moves object to just before target (to the end without one); false when either is no member.
   virtual bool reOrder(SimObject* object, SimObject* target = nullptr);
   /// Removes every member (a group deletes its children).
   virtual void clear();
   /// Appends the object unless it is a member already.
   virtual void addObject(SimObject* object);
   virtual void removeObject(SimObject* object);
   /// Appends the object, or moves it to the end when it is a member already.
   virtual void pushObject(SimObject* object);
   /// Removes the last member.
   virtual void popObject();

   /// The first member (depth first with searchChildren) whose internal name is the given interned name.
   SimObject* findObjectByInternalName(StringTableEntry internalName, bool searchChildren = false);
   SimObject* findObjectByLineNumber(const char* fileName, S32 declarationLine, bool searchChildren = false);
   /// Members counted recursively: a member set counts 1 plus its own full count.
   U32 getFullCount();
   /// Calls the method on every member that has it (and on their members when recurse is set).
   void callOnChildren(const char* method, S32 argc, const char** argv, bool recurse = true);
   /// Removes and deletes every member, the last first.
   void deleteAllObjects();
   /// Prints one line per member.
   void listObjects();
   void sortById();
   /// Sorts with the global script function callback(idA, idB) (negative: A first). The sort is stable,
   /// runs on a copy and keeps every member, whatever the callback does meanwhile.
   void sortByScript(const char* callback);

   Mutex& getMutex() { return mMutex; }

   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;
   SimObject* findObject(const char* name) override;
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
   /// The object's record, then the member count and each member's class name and record.
   bool writeObject(Stream* stream) override;
   bool readObject(Stream* stream) override;

   DECLARE_CONOBJECT(SimSet);

protected:
   /// A group's list keeps each child's place in the child (see SimObjectList).
   SimSet(U8 namespaceLinkMask, bool ownsMembers);

   /// True (after printing why) when adding object would put this set inside itself through nested sets:
   /// counts, writes and recursive searches over the sets would then never end.
   bool refusesNesting(SimObject* object);

   SimObjectList mObjectList;
   Mutex mMutex;

   /// Takes the object out of the list (order kept); false when it was not there.
   bool removeFromList(SimObject* object) { return mObjectList.remove(object); }
   /// Members sorted by ascending id.
   void sortListById();
};

class SimGroup : public SimSet
{
   typedef SimSet Parent;

public:
   explicit SimGroup(U8 namespaceLinkMask = 0);
   ~SimGroup() override;

   /// Moves the object here from its old group; refuses the group itself and every group above it.
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   /// Detaches and deletes every child, the last first.
   void clear() override;

   /// The child of that interned name, or null.
   SimObject* findChildByName(StringTableEntry name) { return mNameDictionary.find(name); }

   bool processArguments(S32 argc, const char** argv) override;
   void onRemove() override;
   SimObject* findObject(const char* name) override;

   DECLARE_CONOBJECT(SimGroup);

private:
   friend class SimObject;
   SimNameDictionary mNameDictionary;
};

/// Walks the members of a set and of every set among them, depth first and in list order; the set it
/// starts from is not visited.
class SimSetIterator
{
public:
   explicit SimSetIterator(SimSet* set);
   SimObject* operator*() const;
   SimObject* operator++();

protected:
   struct Entry
   {
      SimSet* set;
      U32 index;
   };
   Vector<Entry> mStack;
   /// The set whose members the walk descends into; SimGroupIterator takes groups only.
   virtual SimSet* descendInto(SimObject* object) const;

private:
   void advance();
};

/// The same walk, descending only into groups.
class SimGroupIterator : public SimSetIterator
{
public:
   explicit SimGroupIterator(SimGroup* group) : SimSetIterator(group) {}

protected:
   SimSet* descendInto(SimObject* object) const override;
};
