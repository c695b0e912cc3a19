// The secure-function set and the secure call.
#include "app/secureFunctions.h"

#include "console/consoleInternal.h"
#include "core/util/hashFunction.h"
#include "core/util/hashTable.h"

namespace
{
   // Keys are interned with their case, so hashing an entry's text hashes exactly the upper-case key;
   // interned keys compare by pointer.
   struct KeyTraits
   {
      static U32 hash(StringTableEntry key) { return hashBytes(key, U32(dStrlen(key)), 0); }
      static bool equal(StringTableEntry a, StringTableEntry b) { return a == b; }
   };

   typedef HashTable<StringTableEntry, U8, KeyTraits> SecureSet;

   SecureSet& secureSet()
   {
      // Built on first use, so it does not depend on the order in which static objects of
      // different source files are initialized.
      static SecureSet set;
      return set;
   }

   // "NAMESPACE::FUNCTION", only a-z made upper case, interned.
   StringTableEntry makeKey(const char* nameSpace, const char* functionName)
   {
      // ("Foo", "bar") gives "FOO::BAR", and a null or empty namespace with "bar" gives "::BAR".
      // Lookups in the set therefore ignore the case of a-z.
      String key = String(nameSpace ? nameSpace : "") + "::" + (functionName ? functionName : "");
      char* text = static_cast<char*>(dMalloc(key.length() + 1));
      dMemcpy(text, key.utf8(), key.length() + 1);
      for (char* c = text; *c; ++c)
         if (*c >= 'a' && *c <= 'z')
            *c = char(*c - 'a' + 'A');
      // Equal texts must yield the same pointer here, since KeyTraits::equal compares nothing
      // else.
      const StringTableEntry interned = StringTable::insert(text, true);
      dFree(text);
      return interned;
   }

   bool isRefusedArgument(const char* argument)
   {
      // One such character anywhere is enough: "a b" passes, "a:b" is refused.
      for (const char* c = argument; *c; ++c)
         switch (*c)
         {
         case '(':
         case ')':
         case '=':
         case ':':
         case '{':
         case '}':
            return true;
         default:
            break;
         }
      return false;
   }

   // Integer, float and bool results, valid until the next secure call.
   char sResultBuffer[32];

   const char* runEntry(Namespace::Entry* entry, StringTableEntry functionName, S32 argc, const char** argv)
   {
      if (entry->mType == Namespace::Entry::ConsoleFunctionType)
      {
         const Con::ScriptHooks& hooks = Con::getScriptHooks();
         // An entry without code, or a missing interpreter hook, gives the same empty result as a
         // function that is not defined.
         if (!entry->mFunctionOffset || !hooks.runFunction)
            return "";
         // A script function reads its name from argv[0]; a call without arguments still has that.
         const char* nameOnly[1] = {functionName};
         // The substitute vector is a local array, which is enough because the function has
         // finished before this block is left.
         if (argc < 1)
         {
            argc = 1;
            argv = nameOnly;
         }
         const char* result = hooks.runFunction(entry->mCode, entry->mFunctionOffset, functionName,
                                                entry->mNamespace, argc, argv, entry->mPackage);
         return result ? result : "";
      }

      // Native callbacks index their arguments by the counts they were registered with, so a call that
      // does not suit those counts would read past the vector: it is refused.
      if (entry->mType < Namespace::Entry::StringCallbackType || entry->mType > Namespace::Entry::BoolCallbackType)
         return "";
      // The counts include argv[0], and a registered bound of 0 means no bound. With a minimum of
      // 2 and a maximum of 3, calls with argc 1 or 4 are refused. Unlike a script function, a
      // native one gets no substitute for an empty vector.
      if (argc < 1 || (entry->mMinArgs && argc < entry->mMinArgs) || (entry->mMaxArgs && argc > entry->mMaxArgs))
         return "";

      switch (entry->mType)
      {
      case Namespace::Entry::StringCallbackType:
      {
         const char* result = entry->cb.mStringCallbackFunc(nullptr, argc, argv);
         return result ? result : "";
      }
      case Namespace::Entry::IntCallbackType:
         dSprintf(sResultBuffer, sizeof(sResultBuffer), "%d", entry->cb.mIntCallbackFunc(nullptr, argc, argv));
         return sResultBuffer;
      case Namespace::Entry::FloatCallbackType:
         dSprintf(sResultBuffer, sizeof(sResultBuffer), "%g",
                  double(entry->cb.mFloatCallbackFunc(nullptr, argc, argv)));
         return sResultBuffer;
      case Namespace::Entry::BoolCallbackType:
         dSprintf(sResultBuffer, sizeof(sResultBuffer), "%d", entry->cb.mBoolCallbackFunc(nullptr, argc, argv) ? 1 : 0);
         return sResultBuffer;
      default:
         // The type range check above lets only callback types through, so what is left here is
         // called as one without a result. That check relies on the order of the enumerators.
         entry->cb.mVoidCallbackFunc(nullptr, argc, argv);
         return "";
      }
   }
}

void SecureFunctions::add(const char* nameSpace, const char* functionName)
{
   // Only the key's presence matters; the stored 0 is never read. Whether the function exists is
   // not checked until call().
   secureSet().insert(makeKey(nameSpace, functionName), 0);
}

void SecureFunctions::clear()
{
   secureSet().clear();
}

bool SecureFunctions::contains(const char* nameSpace, const char* functionName)
{
   return secureSet().count(makeKey(nameSpace, functionName)) > 0;
}

const char* SecureFunctions::call(const char* nameSpace, const char* functionName, S32 argc, const char** argv)
{
   // The set is consulted before the arguments and the namespace, so an undeclared name gets the
   // same warning whether or not it is defined.
   const StringTableEntry key = makeKey(nameSpace, functionName);
   if (!secureSet().count(key))
   {
      Con::warnf("\nAttempt to call insecure script: %s\n", key);
      return "";
   }

   if (argc < 0 || (argc > 0 && !argv))
      return "";
   // Every argument is checked before the function is looked up, so a refused call has run
   // nothing.
   for (S32 i = 0; i < argc; ++i)
   {
      if (!argv[i])
         return "";
      if (isRefusedArgument(argv[i]))
      {
         Con::warnf("\nInvalid parameter passed to secure script: %s, %s\n", key, argv[i]);
         return "";
      }
   }

   // Null and empty namespaces are treated alike, as makeKey does; otherwise one key could stand
   // for two different lookups.
   Namespace* ns = Con::lookupNamespace((nameSpace && nameSpace[0]) ? nameSpace : nullptr);
   // The lookup uses the name as the caller wrote it, not the upper-case key, which serves only
   // the set and the warnings.
   const StringTableEntry name = StringTable::insert(functionName ? functionName : "");
   Namespace::Entry* entry = ns->lookup(name);
   if (!entry)
      return "";
   return runEntry(entry, name, argc, argv);
}
