// The registry stand-in, and the regional build flag read from it.
#include "platformWin32/winRegistry.h"

#include "console/console.h"
#include "core/util/str.h"

#include <mutex>

namespace
{
   // Keeps registry values in memory as a flat list of entries, each found by its root plus one
   // normalized key built from the key path and the value name. Reads and writes all go through
   // the same store, whose lock is held from the search until the entry has been used. The 32-bit
   // calls are a thin layer that packs a number into four bytes and hands them to the byte calls,
   // so they take no lock themselves. The console function at the end is one reader of this store.
   struct Entry
   {
      WinRegistry::Root root;
      String key; ///< upper-case path with '\\' separators, then '\\' and the upper-case value name
      Vector<U8> data;
   };

   struct Store
   {
      std::mutex lock;
      Vector<Entry> entries;
   };

   // Allocated on first use and never deleted, so it stays usable for code that runs during static
   // destruction.
   Store& store()
   {
      static Store* instance = new Store;
      return *instance;
   }

   // Both texts are folded to upper case so that lookups ignore case; a null pointer counts as
   // empty text. For example, "Software/Abc" with "Size" becomes "SOFTWARE\ABC\SIZE".
   String entryKey(const char* keyPath, const char* valueName)
   {
      String key = String::ToUpper(String(keyPath ? keyPath : "")).replace('/', '\\');
      key += '\\';
      key += String::ToUpper(String(valueName ? valueName : ""));
      return key;
   }

   // The caller must hold the store's lock, and the index is good only while that lock is held,
   // since an erase moves later entries. Returns -1 when nothing matches.
   S32 find(const Store& s, WinRegistry::Root root, const String& key)
   {
      for (U32 i = 0; i < s.entries.size(); ++i)
         if (s.entries[i].root == root && s.entries[i].key == key)
            return S32(i);
      return -1;
   }
}

bool WinRegistry::readValue(Root root, const char* keyPath, const char* valueName, Vector<U8>& data)
{
   Store& s = store();
   std::lock_guard<std::mutex> guard(s.lock);
   const S32 index = find(s, root, entryKey(keyPath, valueName));
   if (index < 0)
      return false;
   data = s.entries[index].data;
   return true;
}

bool WinRegistry::readU32(Root root, const char* keyPath, const char* valueName, U32& value)
{
   Vector<U8> data;
   // readValue takes the non-recursive lock, so it must not be held here. On failure the caller's
   // value stays untouched, which lets it preset a default.
   if (!readValue(root, keyPath, valueName, data) || data.size() != 4)
      return false;
   // Least significant byte first, whatever the host's byte order: bytes 01 02 00 00 give 1 + 2 ×
   // 256 = 513.
   value = U32(data[0]) | U32(data[1]) << 8 | U32(data[2]) << 16 | U32(data[3]) << 24;
   return true;
}

void WinRegistry::setValue(Root root, const char* keyPath, const char* valueName, const void* data, U32 size)
{
   Store& s = store();
   std::lock_guard<std::mutex> guard(s.lock);
   const String key = entryKey(keyPath, valueName);
   S32 index = find(s, root, key);
   if (index < 0)
   {
      // A new entry starts without bytes and then takes the same path as an overwrite, which keeps
      // one entry per root and key.
      s.entries.push_back(Entry{root, key, Vector<U8>()});
      index = S32(s.entries.size() - 1);
   }
   Vector<U8>& bytes = s.entries[index].data;
   // The old contents are replaced whole. With size 0 the entry still exists, so it reads as
   // present but empty, and data is not touched.
   bytes.setSize(size);
   if (size)
      dMemcpy(bytes.address(), data, size);
}

void WinRegistry::setU32(Root root, const char* keyPath, const char* valueName, U32 value)
{
   const U8 bytes[4] = {U8(value), U8(value >> 8), U8(value >> 16), U8(value >> 24)};
   setValue(root, keyPath, valueName, bytes, 4);
}

void WinRegistry::removeValue(Root root, const char* keyPath, const char* valueName)
{
   Store& s = store();
   std::lock_guard<std::mutex> guard(s.lock);
   const S32 index = find(s, root, entryKey(keyPath, valueName));
   if (index >= 0)
      s.entries.erase(U32(index));
}

ConsoleFunction(isKoreanBuild, bool, 1, 1, "isKoreanBuild()")
{
   // A missing value, or one that is not four bytes long, gives false; so does a stored 0.
   U32 korean = 0;
   return WinRegistry::readU32(WinRegistry::LocalMachine, "SOFTWARE\\Hollowmere\\Varnok", "Korean", korean) &&
          korean != 0;
}
