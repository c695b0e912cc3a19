// Hook kinds and the hooks of a material instance.
#include "materials/baseMatInstance.h"

#include "core/util/hashTable.h"

namespace
{
   typedef HashTable<String, U32, StringNoCaseKeyTraits> HookTypeMap;

   // Hook kinds are globals of several files, so the table must exist before the first of them is made:
   // it is made on first use and lives until exit.
   HookTypeMap& hookTypeMap()
   {
      static HookTypeMap sMap;
      return sMap;
   }
}

MatInstanceHookType::MatInstanceHookType(const char* name)
{
   HookTypeMap& map = hookTypeMap();
   if (const U32* index = map.findValue(String(name)))
   {
      mTypeIndex = *index;
      return;
   }
   mTypeIndex = map.size();
   map.insertUnique(String(name), mTypeIndex);
}

BaseMatInstance::~BaseMatInstance()
{
   deleteAllHooks();
}

MatInstanceHook* BaseMatInstance::getHook(const MatInstanceHookType& type) const
{
   const U32 index = type.getIndex();
   return index < mHooks.size() ? mHooks[index] : nullptr;
}

void BaseMatInstance::addHook(MatInstanceHook* hook)
{
   if (!hook)
      return;
   const U32 index = hook->getType().getIndex();
   while (mHooks.size() <= index)
      mHooks.push_back(nullptr);
   if (mHooks[index] == hook)
      return;
   delete mHooks[index];
   mHooks[index] = hook;
}

U32 BaseMatInstance::deleteAllHooks()
{
   U32 deleted = 0;
   for (U32 i = 0; i < mHooks.size(); ++i)
   {
      // A hook's destructor may reach back into this instance, so its slot is emptied first.
      MatInstanceHook* hook = mHooks[i];
      if (!hook)
         continue;
      mHooks[i] = nullptr;
      delete hook;
      ++deleted;
   }
   return deleted;
}
