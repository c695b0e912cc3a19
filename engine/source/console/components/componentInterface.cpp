// Component interfaces and the interface cache.
#include "console/components/componentInterface.h"

#include "console/components/simComponent.h"
#include "core/strings/findMatch.h"

// Keeps a flat list of published interfaces and ties each interface to its owner by an object
// reference that becomes null when the owner is deleted. Adding and searching both go through
// enumerate, so they share one matching rule. The cache stores plain pointers and owns no
// interface, so removeOwner has to run before an owner's interfaces go away.
ComponentInterface::~ComponentInterface() = default;

bool ComponentInterface::isValid() const
{
   return !mOwner.isNull();
}

SimComponent* ComponentInterface::getOwner() const
{
   return mOwner;
}

void ComponentInterface::setOwner(SimComponent* owner)
{
   mOwner = owner;
}

namespace
{
   bool matches(const char* pattern, StringTableEntry text)
   {
      return !pattern || FindMatch::isMatch(pattern, text ? text : "", false);
   }
}

bool ComponentInterfaceCache::add(const char* type, const char* name, const SimComponent* owner,
                                  ComponentInterface* iface)
{
   if (enumerate(nullptr, type, name, owner, false) > 0)
      return false;
   mEntries.push_back({iface, type ? StringTable::insert(type) : nullptr, name ? StringTable::insert(name) : nullptr,
                       owner});
   return true;
}

void ComponentInterfaceCache::clear()
{
   mEntries.clear();
}

U32 ComponentInterfaceCache::enumerate(ComponentInterfaceList* list, const char* type, const char* name,
                                       const SimComponent* owner, bool notOwner) const
{
   U32 count = 0;
   for (const Entry& entry : mEntries)
   {
      // For owner A, an entry of B is skipped when notOwner is false, and an entry of A when it is
      // true.
      if (owner && (entry.owner == owner) == notOwner)
         continue;
      if (!matches(type, entry.type) || !matches(name, entry.name))
         continue;
      if (list)
         list->push_back(entry.iface);
      ++count;
   }
   return count;
}

void ComponentInterfaceCache::removeOwner(const SimComponent* owner)
{
   for (U32 i = 0; i < mEntries.size();)
   {
      // The index stays put after an erase, because the next entry now stands there.
      if (mEntries[i].owner == owner)
         mEntries.erase(i);
      else
         ++i;
   }
}
