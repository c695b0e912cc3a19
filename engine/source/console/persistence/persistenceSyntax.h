// The script syntax that the persistence manager's reader, editor and object writer share: the field
// lines it writes and the text forms of object and field names.
#pragma once

#include "console/persistence/persistenceManager.h"

// A field line to be written: name (with its index for an array element) and the value as the file holds it.
struct PersistenceManager::NewField
{
   StringTableEntry name = nullptr;
   U32 arrayPos = 0;
   bool isArray = false;
   String value;  ///< the value the script sees
};

namespace PersistenceSyntax
{
   /// A name that may stand in a declaration without quotes.
   bool isIdentifier(const char* text);
   /// An object name as a declaration writes it: bare when it is an identifier (or empty), else quoted.
   String declaredName(const char* name);
   /// A field name as the file writes it: "name" or "name[index]", with the index cut off and returned.
   /// False when the name ends in "]" without any "[".
   bool splitArrayName(const String& text, String& name, U32& arrayPos, bool& hasArrayPos);

   /// The bytes that separate tokens: every control character and the space.
   inline bool isBlank(char c)
   {
      return static_cast<unsigned char>(c) <= ' ';
   }

   inline const char* orEmpty(const char* text)
   {
      return text ? text : "";
   }
}
