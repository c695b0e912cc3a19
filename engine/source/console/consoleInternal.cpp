// Namespaces: function entries, parent links, the lazily rebuilt lookup tables, packages, calls of one
// entry, the call-stack trace and tab completion of function names.
#include "console/consoleInternal.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "console/consoleObject.h"
#include "console/interpreter/scriptNumbers.h"

namespace
{
   // Namespaces and entries live until process end; lookup tables are dropped as a whole when a function
   // definition or a package changes them all.
   DataChunker& namespaceChunker()
   {
      // Allocated on first use and never deleted, so the chunker is usable whatever the order in
      // which static objects are set up and destroyed.
      static DataChunker* chunker = new DataChunker;
      return *chunker;
   }
   DataChunker& cacheAllocator()
   {
      static DataChunker* chunker = new DataChunker;
      return *chunker;
   }

   // These counters only grow. They keep marker names distinct, because createLocalEntry would
   // otherwise find the earlier marker of that name and overwrite it.
   U32 sGroupCounter = 0;
   U32 sOverloadCounter = 0;
   U32 sCallbackCounter = 0;

   // The name of a namespace for messages; the global namespace has none.
   const char* nsName(const Namespace* ns)
   {
      return ns && ns->mName ? ns->mName : "";
   }

   // Builds name + suffix into a bounded buffer and interns it; marker names stay below 1024 bytes.
   StringTableEntry markerName(const char* name, const char* suffixFormat, U32 counter)
   {
      char buffer[1024];
      char suffix[32];
      dSprintf(suffix, sizeof(suffix), suffixFormat, counter);
      const dsize_t nameLen = dStrlen(name);
      const dsize_t suffixLen = dStrlen(suffix);
      // A name that is too long loses its own tail, never the suffix, which carries the
      // distinguishing number. With a three-character suffix at most 1020 characters of the name
      // are kept, which leaves one byte for the terminator.
      const dsize_t keep = nameLen + suffixLen < sizeof(buffer) ? nameLen : sizeof(buffer) - 1 - suffixLen;
      dMemcpy(buffer, name, keep);
      dMemcpy(buffer + keep, suffix, suffixLen + 1);
      return StringTable::insert(buffer);
   }

   // Shared by all numeric results of Entry::execute: the next call that returns a number
   // overwrites the text, so a caller that needs it longer must copy it first.
   char sNumericResult[32];

   // Every namespace by (name, package), beside the list, so that finding one costs about one probe of one
   // cache line however many named objects have made namespaces of their own: open addressing over a
   // power-of-two table at most half full, each slot the key's hash beside its namespace. Namespaces are
   // never removed.
   class NamespaceIndex
   {
   public:
      Namespace* find(StringTableEntry name, StringTableEntry package) const
      {
         if (!mSlots.size())
            return nullptr;
         const U64 hash = hashOf(name, package);
         // The probe needs no bound: the table is at most half full, so it meets either the
         // namespace or an empty slot. Stopping at the first empty slot is valid because
         // namespaces are never removed.
         for (U32 i = U32(hash) & mMask;; i = (i + 1) & mMask)
         {
            const Slot& slot = mSlots[i];
            if (!slot.ns)
               return nullptr;
            // Names and packages are interned, so comparing pointers is enough. The stored hash is
            // compared first, which avoids touching the namespace itself for most foreign slots.
            if (slot.hash == hash && slot.ns->mName == name && slot.ns->mPackage == package)
               return slot.ns;
         }
      }

      void insert(Namespace* ns)
      {
         // Growing comes before placing, to keep the half-full limit. With 256 slots the 128th
         // namespace still fits; for the 129th, 2 * 129 = 258 exceeds 256 and the table doubles to
         // 512.
         if (2 * (mCount + 1) > mSlots.size())
            grow();
         place(ns, hashOf(ns->mName, ns->mPackage));
         ++mCount;
      }

   private:
      struct Slot
      {
         U64 hash;
         Namespace* ns;
      };

      static U64 hashOf(StringTableEntry name, StringTableEntry package)
      {
         // The addresses' low bits are alignment: multiplying spreads the rest over the high bits, which the
         // table takes (as the slot index, from the top down).
         const U64 key = U64(reinterpret_cast<uintptr_t>(name)) * 0x9E3779B97F4A7C15ull ^
                         U64(reinterpret_cast<uintptr_t>(package)) * 0xC2B2AE3D27D4EB4Full;
         // Swapping the halves puts the well-mixed upper 32 bits of the key where U32(hash) &
         // mMask picks the slot from.
         return (key >> 32) | (key << 32);
      }

      // Does not look for duplicates: Namespace::find inserts only after its own search has
      // failed. The name and package must be set by then, as the hash comes from them.
      void place(Namespace* ns, U64 hash)
      {
         U32 i = U32(hash) & mMask;
         while (mSlots[i].ns)
            i = (i + 1) & mMask;
         mSlots[i] = {hash, ns};
      }

      void grow()
      {
         Vector<Slot> old(std::move(mSlots));
         // The size must stay a power of two, because mMask = size - 1 replaces a modulo. The mask
         // is set before the old slots are placed again, since their positions depend on it.
         const U32 size = old.size() ? old.size() * 2 : 256;
         mSlots.setSize(size);
         for (Slot& slot : mSlots)
            slot = {0, nullptr};
         mMask = size - 1;
         for (const Slot& slot : old)
            if (slot.ns)
               place(slot.ns, slot.hash);
      }

      Vector<Slot> mSlots;
      U32 mMask = 0;
      U32 mCount = 0;
   };

   NamespaceIndex& namespaceIndex()
   {
      static NamespaceIndex index;
      return index;
   }
}

Namespace* Namespace::mNamespaceList = nullptr;
Namespace* Namespace::mGlobalNamespace = nullptr;
U32 Namespace::mCacheSequence = 0;
U32 Namespace::mTableSequence = 0;
U32 Namespace::mDiscardedTableBytes = 0;
U32 Namespace::mNumActivePackages = 0;
U32 Namespace::mOldNumActivePackages = 0;
StringTableEntry Namespace::mActivePackages[Con::MaxActivePackages];

// --- the namespace list ----------------------------------------------------------------------------------

void Namespace::init()
{
   // A repeated call changes nothing. The global namespace joins the list but not the index; find
   // returns it directly when both name and package are null.
   if (mGlobalNamespace)
      return;
   void* memory = namespaceChunker().alloc(S32(sizeof(Namespace)));
   mGlobalNamespace = new (memory) Namespace;
   mGlobalNamespace->mNext = mNamespaceList;
   mNamespaceList = mGlobalNamespace;
}

Namespace* Namespace::global()
{
   return mGlobalNamespace;
}

Namespace* Namespace::find(StringTableEntry name, StringTableEntry package)
{
   if (!name && !package)
      return mGlobalNamespace;

   if (Namespace* found = namespaceIndex().find(name, package))
      return found;

   // An unknown pair is created on the spot, so find never returns null for a named namespace. It
   // goes to the head of the list, which lets activatePackage call find while walking that list:
   // the walk only moves away from the head.
   void* memory = namespaceChunker().alloc(S32(sizeof(Namespace)));
   Namespace* ret = new (memory) Namespace;
   ret->mName = name;
   ret->mPackage = package;
   ret->mNext = mNamespaceList;
   mNamespaceList = ret;
   namespaceIndex().insert(ret);
   return ret;
}

// The namespace keeps the pointer without copying or owning it, so the text must outlive its use
// here. An earlier text is freed only if it was marked as owned.
void Namespace::setUsage(const char* usage)
{
   if (mCleanUpUsage)
      dFree(const_cast<char*>(mUsage));
   mUsage = usage;
   mCleanUpUsage = false;
}

// Releases script code and owned usage texts but leaves the namespaces and entries themselves in
// place, so pointers to them stay valid. Cleared pointers are set to null, which makes a second
// call harmless.
void Namespace::shutdown()
{
   for (Namespace* walk = mNamespaceList; walk; walk = walk->mNext)
   {
      walk->clearEntries();
      if (walk->mCleanUpUsage)
      {
         dFree(const_cast<char*>(walk->mUsage));
         walk->mUsage = nullptr;
         walk->mCleanUpUsage = false;
      }
   }
}

void Namespace::clearEntries()
{
   for (Entry* walk = mEntryList; walk; walk = walk->mNext)
      walk->clear();
}

// --- parent links ----------------------------------------------------------------------------------------

Namespace* Namespace::getBase()
{
   // Active packages put layers with the same name between a namespace and its real parent. With
   // one package active on Player the chain is Player, Player's package layer, Item; the result is
   // the package layer, whose mParent is the link to the class above.
   Namespace* base = this;
   while (base->mParent && base->mParent->mName == mName)
      base = base->mParent;
   return base;
}

// Links are counted on this namespace, while the parent pointer sits on the lowest layer, so links
// can be made and undone while packages are active. Linking again to the same parent only raises
// the count; a different parent is refused with false.
bool Namespace::classLinkTo(Namespace* parent)
{
   Namespace* base = getBase();
   if (base->mParent && base->mParent != parent)
   {
      Con::errorf("Error: cannot change namespace parent linkage of %s from %s to %s.", nsName(base),
                  nsName(base->mParent), nsName(parent));
      return false;
   }

   // A parent whose own chain reaches this namespace would make lookups walk in circles.
   // (Package layers of this namespace share its name, so meeting the name means meeting this namespace.)
   if (!base->mParent)
   {
      // Needed only for the first link, since a later one adds no edge to the chain. The lookup
      // and table-building loops follow mParent until null and would never end on a cycle.
      for (Namespace* walk = parent; walk; walk = walk->mParent)
      {
         if (walk == this || walk == base || (mName && walk->mName == mName))
         {
            Con::errorf("Error: cannot link namespace %s to %s: the link would make a cycle.", nsName(this),
                        nsName(parent));
            return false;
         }
      }
   }

   mRefCountToParent++;
   if (base->mParent == parent)
      return true; // another object's link: the chain is the same
   base->mParent = parent;
   if (parent)
      parent->mChildCount++;
   parentChanged();
   return true;
}

// Undoes one classLinkTo. The pointer is cut only when the last link goes: after three links, the
// first two calls just lower the count. The count is held at zero, so a surplus call cannot make a
// later link start from a negative number.
bool Namespace::unlinkClass(Namespace* parent)
{
   Namespace* base = getBase();
   if (base->mParent && base->mParent != parent)
   {
      Con::errorf("Namespace::unlinkClass - cannot unlink namespace parent linkage for %s for %s.", nsName(base),
                  nsName(base->mParent));
      return false;
   }

   mRefCountToParent--;
   if (mRefCountToParent <= 0)
   {
      mRefCountToParent = 0;
      if (base->mParent)
      {
         base->mParent->mChildCount--;
         base->mParent = nullptr;
         parentChanged();
      }
   }
   return true;
}

// Every named object links a namespace of its own under its class, and unlinks it when it goes. Nothing
// links below such a namespace, so only its own table (and those of its package layers, which lead to
// the same parent) can change: the others stay. Discarded tables stay in the cache allocator until the
// next full invalidation, which comes once they add up.
void Namespace::parentChanged()
{
   constexpr U32 MaxDiscardedTableBytes = 64 * 1024;
   // With children below, their tables hold or borrow entries reached through this namespace, so
   // every table has to go.
   if (mChildCount || mDiscardedTableBytes > MaxDiscardedTableBytes)
   {
      trashCache();
      return;
   }
   // mTableSequence is left alone on purpose: raising it would make the tables of all other
   // namespaces stale as well.
   mCacheSequence++;
   Namespace* base = getBase();
   for (Namespace* walk = this;; walk = walk->mParent)
   {
      // A borrowed table belongs to a parent and stays in use there, so only owned ones count as
      // discarded memory.
      if (walk->mOwnsHashTable)
         mDiscardedTableBytes += U32(sizeof(Entry*) * walk->mHashSize);
      walk->mHashTable = nullptr;
      walk->mOwnsHashTable = false;
      if (walk == base)
         break;
   }
}

// --- definitions -----------------------------------------------------------------------------------------

Namespace::Entry* Namespace::allocEntry()
{
   void* memory = namespaceChunker().alloc(S32(sizeof(Entry)));
   return new (memory) Entry;
}

// Must run while mType still describes the old definition, because the type decides who owns
// mUsage: addFunction duplicates the text of a script function, while the other definitions keep
// the caller's pointer.
void Namespace::Entry::clear()
{
   if (mCode)
   {
      if (Con::getScriptHooks().releaseCode)
         Con::getScriptHooks().releaseCode(mCode);
      mCode = nullptr;
   }
   if (mType == ConsoleFunctionType && mUsage)
   {
      dFree(const_cast<char*>(mUsage));
      mUsage = nullptr;
   }
}

// Redefining a name reuses its entry, so pointers to the entry stay valid and then lead to the new
// definition. The caller has to fill in every field that matters for the new type.
Namespace::Entry* Namespace::createLocalEntry(StringTableEntry name)
{
   for (Entry* walk = mEntryList; walk; walk = walk->mNext)
   {
      if (walk->mFunctionName == name)
      {
         walk->clear();
         return walk;
      }
   }

   Entry* ent = allocEntry();
   ent->mNamespace = this;
   ent->mFunctionName = name;
   ent->mPackage = mPackage;
   ent->mNext = mEntryList;
   mEntryList = ent;
   return ent;
}

// The argument limits are zero because script functions are dispatched in execute before the
// limits are checked. An offset of zero marks a function without a body to run, for which execute
// returns an empty text.
void Namespace::addFunction(StringTableEntry name, CodeBlock* cb, U32 functionOffset, const char* usage)
{
   Entry* ent = createLocalEntry(name);
   trashCache();
   ent->mUsage = usage ? dStrdup(usage) : nullptr;
   ent->mCode = cb;
   ent->mFunctionOffset = functionOffset;
   ent->mMinArgs = 0;
   ent->mMaxArgs = 0;
   ent->mToolOnly = false;
   ent->cb.mStringCallbackFunc = nullptr;
   if (cb && Con::getScriptHooks().acquireCode)
      Con::getScriptHooks().acquireCode(cb);
   ent->mType = Entry::ConsoleFunctionType;
}

// Defines one addCommand overload for each callback type. The usage text is stored by pointer, so
// it must stay valid as long as the entry. mType and the union member must agree, since callNative
// picks the member by the type.
#define DEFINE_ADD_COMMAND(CallbackType, member, typeValue)                                                      \
   void Namespace::addCommand(StringTableEntry name, CallbackType cb, const char* usage, S32 minArgs, S32 maxArgs, \
                              bool toolOnly)                                                                       \
   {                                                                                                               \
      Entry* ent = createLocalEntry(name);                                                                         \
      trashCache();                                                                                                \
      ent->mUsage = usage;                                                                                         \
      ent->mMinArgs = minArgs;                                                                                     \
      ent->mMaxArgs = maxArgs;                                                                                     \
      ent->mToolOnly = toolOnly;                                                                                   \
      ent->mFunctionOffset = 0;                                                                                    \
      ent->mType = typeValue;                                                                                      \
      ent->cb.member = cb;                                                                                         \
   }

DEFINE_ADD_COMMAND(StringCallback, mStringCallbackFunc, Entry::StringCallbackType)
DEFINE_ADD_COMMAND(IntCallback, mIntCallbackFunc, Entry::IntCallbackType)
DEFINE_ADD_COMMAND(FloatCallback, mFloatCallbackFunc, Entry::FloatCallbackType)
DEFINE_ADD_COMMAND(VoidCallback, mVoidCallbackFunc, Entry::VoidCallbackType)
DEFINE_ADD_COMMAND(BoolCallback, mBoolCallbackFunc, Entry::BoolCallbackType)

#undef DEFINE_ADD_COMMAND

void Namespace::markGroup(const char* groupName, const char* usage)
{
   // The number makes each marker an entry of its own: the first group named Packages could become
   // Packages_0, while cb.mGroupName keeps the plain name.
   Entry* ent = createLocalEntry(markerName(groupName, "_%d", sGroupCounter++));
   trashCache();
   // A marker without a usage text takes the one last given to markGroup.
   if (usage)
      lastUsage = usage;
   ent->mUsage = usage ? usage : lastUsage;
   ent->mMinArgs = -1;
   ent->mMaxArgs = -2;
   ent->mType = Entry::GroupMarker;
   ent->cb.mGroupName = groupName;
}

void Namespace::addOverload(const char* name, const char* usage)
{
   Entry* ent = createLocalEntry(markerName(name, "_%d", sOverloadCounter++));
   trashCache();
   ent->mUsage = usage;
   ent->mMinArgs = -1;
   ent->mMaxArgs = -2;
   ent->mType = Entry::OverloadMarker;
   ent->cb.mGroupName = name;
}

// The _cb ending keeps these names apart from group and overload markers with the same base name
// and number, for example onAdd_0_cb beside onAdd_0.
void Namespace::addScriptCallback(const char* callbackName, const char* usage)
{
   Entry* ent = createLocalEntry(markerName(callbackName, "_%d_cb", sCallbackCounter++));
   trashCache();
   ent->mUsage = usage;
   ent->mMinArgs = -2;
   ent->mMaxArgs = -3;
   ent->mType = Entry::ScriptCallbackType;
   ent->cb.mGroupName = callbackName;
}

// Frees every lookup table at once. Raising mTableSequence belongs with it: it marks the tables
// that namespaces still point to as stale, so they are rebuilt before anyone reads the freed
// memory. The discarded bytes go back to zero because those tables are freed too.
void Namespace::trashCache()
{
   mCacheSequence++;
   mTableSequence++;
   mDiscardedTableBytes = 0;
   cacheAllocator().freeBlocks();
}

// --- lookup ----------------------------------------------------------------------------------------------

void Namespace::buildHashTable()
{
   if (hashTableValid())
      return;

   // A namespace without entries of its own would get the same table as its parent, so it borrows
   // it. This keeps the many namespaces that define nothing from costing memory.
   if (!mEntryList && mParent)
   {
      mParent->buildHashTable();
      mHashTable = mParent->mHashTable;
      mHashSize = mParent->mHashSize;
      mHashSequence = mTableSequence;
      mOwnsHashTable = false;
      return;
   }

   // One slot for each name this namespace and its parents define: names are interned, so equal names
   // are equal pointers.
   Vector<StringTableEntry> names;
   for (Namespace* ns = this; ns; ns = ns->mParent)
      for (Entry* walk = ns->mEntryList; walk; walk = walk->mNext)
         names.push_back(walk->mFunctionName);
   // std::less gives a total order even for pointers into unrelated blocks, which a plain < does
   // not promise.
   std::sort(names.begin(), names.end(), std::less<StringTableEntry>());
   const U32 entryCount = U32(std::unique(names.begin(), names.end()) - names.begin());

   // The size is about one and a half times the number of names, made odd: 10 names give 10 + 5 +
   // 1 = 16, then 17. It always exceeds the number of names, so a probe meets an empty slot. With
   // no names it is 1, and lookups find that slot empty.
   mHashSize = entryCount + entryCount / 2 + 1;
   if (!(mHashSize & 1))
      mHashSize++;

   mHashTable = static_cast<Entry**>(cacheAllocator().alloc(S32(sizeof(Entry*) * mHashSize)));
   mOwnsHashTable = true;
   dMemset(mHashTable, 0, sizeof(Entry*) * mHashSize);

   // Walking from this namespace upwards is what makes overriding work: the nearest definition
   // takes the slot, and one with the same name further up finds it occupied and is dropped.
   for (Namespace* ns = this; ns; ns = ns->mParent)
   {
      for (Entry* walk = ns->mEntryList; walk; walk = walk->mNext)
      {
         U32 index = HashPointer(walk->mFunctionName) % mHashSize;
         while (mHashTable[index] && mHashTable[index]->mFunctionName != walk->mFunctionName)
         {
            index++;
            if (index >= mHashSize)
               index = 0;
         }
         if (!mHashTable[index])
            mHashTable[index] = walk;
      }
   }

   mHashSequence = mTableSequence;
}

// Returns the nearest definition along the parent chain, or null when there is none. The name must
// be interned, because it is hashed and compared as a pointer.
Namespace::Entry* Namespace::lookup(StringTableEntry name)
{
   if (!hashTableValid())
      buildHashTable();

   U32 index = HashPointer(name) % mHashSize;
   while (mHashTable[index] && mHashTable[index]->mFunctionName != name)
   {
      index++;
      if (index >= mHashSize)
         index = 0;
   }
   return mHashTable[index];
}

// Includes inherited entries, with overridden ones left out. The entries are appended, but the
// sort covers the whole list, so anything already in it is reordered too.
void Namespace::getEntryList(Vector<Entry*>* outList)
{
   if (!hashTableValid())
      buildHashTable();

   for (U32 i = 0; i < mHashSize; ++i)
      if (mHashTable[i])
         outList->push_back(mHashTable[i]);

   outList->sort([](const Entry* a, const Entry* b) { return dStricmp(a->mFunctionName, b->mFunctionName) < 0; });
}

// Decides whether newText beats bestMatch as the next completion. The first baseLen characters are
// what was typed; prevText may be longer when it is an earlier completion. With echo, echoRed and
// echoTwo and "ec" typed, going forward from echo accepts echoRed, the smallest name above it.
bool Namespace::canTabComplete(const char* prevText, const char* bestMatch, const char* newText, S32 baseLen,
                               bool forward)
{
   if (dStrnicmp(newText, prevText, dsize_t(baseLen)) != 0)
      return false;

   if (forward)
   {
      if (dStricmp(newText, prevText) <= 0)
         return false;
      if (bestMatch && dStricmp(newText, bestMatch) >= 0)
         return false;
      return true;
   }

   // Nothing has been completed yet, so going backward starts at the end: "ec" leads to echoTwo,
   // the largest match. Later steps take the largest name below prevText.
   if (S32(dStrlen(prevText)) == baseLen)
   {
      if (dStricmp(newText, prevText) <= 0)
         return false;
      if (bestMatch && dStricmp(newText, bestMatch) <= 0)
         return false;
      return true;
   }

   if (dStricmp(newText, prevText) >= 0)
      return false;
   if (bestMatch && dStricmp(newText, bestMatch) <= 0)
      return false;
   return true;
}

// Tries every name in the table, inherited ones included, in slot order; canTabComplete keeps the
// best so far, so that order does not matter. Returns null when no name follows in the chosen
// direction, and does not wrap around.
const char* Namespace::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   if (!hashTableValid())
      buildHashTable();

   const char* bestMatch = nullptr;
   for (U32 i = 0; i < mHashSize; ++i)
      if (mHashTable[i] && canTabComplete(prevText, bestMatch, mHashTable[i]->mFunctionName, baseLen, forward))
         bestMatch = mHashTable[i]->mFunctionName;
   return bestMatch;
}

// --- packages --------------------------------------------------------------------------------------------

bool Namespace::isPackage(StringTableEntry name)
{
   // True for any package that has a namespace, whether it is active or not.
   for (Namespace* walk = mNamespaceList; walk; walk = walk->mNext)
      if (walk->mPackage == name)
         return true;
   return false;
}

StringTableEntry Namespace::getActivePackage(U32 index)
{
   return index < mNumActivePackages ? mActivePackages[index] : nullptr;
}

// Entries carry a pointer to their namespace, which execute hands to the script function, so it
// has to follow the list. mPackage stays as it was and still names the package of the definition.
void Namespace::setEntryOwners()
{
   for (Entry* walk = mEntryList; walk; walk = walk->mNext)
      walk->mNamespace = this;
}

void Namespace::swapEntryLists(Namespace* a, Namespace* b)
{
   Entry* temp = a->mEntryList;
   a->mEntryList = b->mEntryList;
   b->mEntryList = temp;
   a->setEntryOwners();
   b->setEntryOwners();
}

// Puts the package's functions in front of the existing ones. Activating an active package again
// has no effect. A name that no namespace uses yet is still recorded as active.
void Namespace::activatePackage(StringTableEntry name)
{
   if (mNumActivePackages == Con::MaxActivePackages)
   {
      Con::printf("ActivatePackage(%s) failed - Max package limit reached: %d", name ? name : "",
                  Con::MaxActivePackages);
      return;
   }
   if (!name)
      return;
   for (U32 i = 0; i < mNumActivePackages; ++i)
      if (mActivePackages[i] == name)
         return;

   trashCache();

   for (Namespace* walk = mNamespaceList; walk; walk = walk->mNext)
   {
      if (walk->mPackage != name)
         continue;
      // The layer goes directly below the base and the two swap entries, so pointers to the base
      // find the package's functions first. After P and then Q, the base holds Q's functions,
      // layer Q holds P's, and layer P holds the original ones, followed by the real parent.
      Namespace* base = find(walk->mName);
      walk->mParent = base->mParent;
      base->mParent = walk;
      swapEntryLists(base, walk);
   }
   mActivePackages[mNumActivePackages++] = name;
}

// Also deactivates every package activated after the named one. With A, B and C active,
// deactivating B undoes C, then B, and leaves only A. A name that is not active is ignored.
void Namespace::deactivatePackage(StringTableEntry name)
{
   S32 position = -1;
   for (U32 i = 0; i < mNumActivePackages; ++i)
   {
      if (mActivePackages[i] == name)
      {
         position = S32(i);
         break;
      }
   }
   if (position == -1)
      return;

   trashCache();

   // The order must be the reverse of activation: each step assumes that the layer sits directly
   // below its base and that the base holds that layer's entries. The index is signed so that the
   // loop can end below zero.
   for (S32 j = S32(mNumActivePackages) - 1; j >= position; --j)
   {
      for (Namespace* walk = mNamespaceList; walk; walk = walk->mNext)
      {
         if (walk->mPackage != mActivePackages[j])
            continue;
         Namespace* base = find(walk->mName);
         base->mParent = walk->mParent;
         walk->mParent = nullptr;
         swapEntryLists(base, walk);
      }
   }
   mNumActivePackages = U32(position);
}

// Puts every entry list back in its own namespace. While a package is active the base holds the
// package's list, so a function added to the base would join the package. Calls must not nest: a
// second one before relinkPackages would save a count of zero.
void Namespace::unlinkPackages()
{
   mOldNumActivePackages = mNumActivePackages;
   if (mNumActivePackages)
      deactivatePackage(mActivePackages[0]);
}

void Namespace::relinkPackages()
{
   // Deactivating keeps the names in the array, so the saved count names them again in order.
   const U32 count = mOldNumActivePackages;
   // Each activation writes the name back into the slot it was read from, provided no other
   // package was activated since unlinkPackages.
   for (U32 i = 0; i < count; ++i)
      activatePackage(mActivePackages[i]);
}

// --- calling ---------------------------------------------------------------------------------------------

const char* Namespace::Entry::execute(S32 argc, const char** argv, ExprEvalState* state)
{
   if (mType == ConsoleFunctionType)
   {
      // argv[0] is the function's name, and it is interned because the interpreter side receives
      // it as a table entry.
      if (!mFunctionOffset || !Con::getScriptHooks().runFunction)
         return "";
      return Con::getScriptHooks().runFunction(mCode, mFunctionOffset, StringTable::insert(argv[0]), mNamespace,
                                               argc, argv, mPackage);
   }

   if (mType < ConsoleFunctionType)
      return "";

   if (mToolOnly && !Con::isCurrentScriptToolScript())
   {
      Con::errorfTyped(ConsoleLogEntry::Script, "%s::%s - attempting to call tools only function from outside of tools",
                       nsName(mNamespace), mFunctionName);
      return "";
   }

   // The limits count argv[0] too, so 2, 2 means exactly one argument. A limit of zero is not
   // checked.
   if ((mMinArgs && argc < mMinArgs) || (mMaxArgs && argc > mMaxArgs))
   {
      Con::warnfTyped(ConsoleLogEntry::Script, "%s::%s - wrong number of arguments.", nsName(mNamespace),
                      mFunctionName);
      Con::warnfTyped(ConsoleLogEntry::Script, "usage: %s", mUsage ? mUsage : "");
      return "";
   }

   // Without an evaluation state the callback receives a null object, as a plain function call
   // would.
   const NativeResult result = callNative(state ? state->thisObject : nullptr, argc, argv);
   switch (result.kind)
   {
   case NativeResult::Text:
      return result.text;
   case NativeResult::Integer:
      dSprintf(sNumericResult, sizeof(sNumericResult), "%d", S32(result.integer));
      return sNumericResult;
   case NativeResult::Float:
      ScriptNumbers::formatFloat(sNumericResult, result.number);
      return sNumericResult;
   case NativeResult::Nothing:
   default:
      return "";
   }
}

Namespace::Entry::NativeResult Namespace::Entry::callNative(SimObject* object, S32 argc, const char** argv) const
{
   NativeResult result;
   switch (mType)
   {
   case StringCallbackType:
      result.kind = NativeResult::Text;
      result.text = cb.mStringCallbackFunc(object, argc, argv);
      // A null text becomes an empty one, so users of a Text result need no check of their own.
      if (!result.text)
         result.text = "";
      break;
   case IntCallbackType:
      result.kind = NativeResult::Integer;
      result.integer = cb.mIntCallbackFunc(object, argc, argv);
      break;
   case BoolCallbackType:
      result.kind = NativeResult::Integer;
      result.integer = cb.mBoolCallbackFunc(object, argc, argv) ? 1 : 0;
      break;
   case FloatCallbackType:
      result.kind = NativeResult::Float;
      result.number = F64(cb.mFloatCallbackFunc(object, argc, argv));
      break;
   case VoidCallbackType:
      cb.mVoidCallbackFunc(object, argc, argv);
      break;
   default:
      break;
   }
   return result;
}

// --- console functions -----------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(Packages, "Functions relating to the control of packages.");

ConsoleFunction(isPackage, bool, 2, 2, "isPackage(packageName)")
{
   return Namespace::isPackage(StringTable::insert(argv[1]));
}

ConsoleFunction(activatePackage, void, 2, 2, "activatePackage(packageName)")
{
   Namespace::activatePackage(StringTable::insert(argv[1]));
}

ConsoleFunction(deactivatePackage, void, 2, 2, "deactivatePackage(packageName)")
{
   Namespace::deactivatePackage(StringTable::insert(argv[1]));
}

ConsoleFunctionGroupEnd(Packages);

ConsoleFunction(backtrace, void, 1, 1, "Print the call stack.")
{
   ExprEvalState& state = Con::getEvalState();
   // Starts at 1 for the terminator. This loop must count exactly what the second one appends: a
   // single frame Foo::bar needs 1 + 2 + 3 + 2 + 3 = 11 bytes for "->Foo::bar".
   U32 totalSize = 1;
   for (U32 i = 0; i < state.stack.size(); ++i)
   {
      const Dictionary* frame = state.stack[i];
      totalSize += 2;
      if (frame->scopeNamespace && frame->scopeNamespace->mName)
         totalSize += U32(dStrlen(frame->scopeNamespace->mName)) + 2;
      if (frame->scopeName)
         totalSize += U32(dStrlen(frame->scopeName));
   }

   char* buf = Con::getReturnBuffer(totalSize);
   // dStrcat looks for the end of the existing text, so the buffer has to start out as an empty
   // string.
   buf[0] = 0;
   for (U32 i = 0; i < state.stack.size(); ++i)
   {
      const Dictionary* frame = state.stack[i];
      dStrcat(buf, "->", totalSize);
      if (frame->scopeNamespace && frame->scopeNamespace->mName)
      {
         dStrcat(buf, frame->scopeNamespace->mName, totalSize);
         dStrcat(buf, "::", totalSize);
      }
      if (frame->scopeName)
         dStrcat(buf, frame->scopeName, totalSize);
   }
   Con::printf("BackTrace: %s", buf);
}
