// The system registry as the engine reads it: a stand-in that holds only the values a host or a test has
// set, so that a missing key reads as missing. Read access is all the engine needs.
#pragma once

#include "core/util/tVector.h"
#include "platform/types.h"

namespace WinRegistry
{
   enum Root
   {
      LocalMachine,
      CurrentUser,
   };

   /// The value's bytes; false when the key or the value does not exist. Key paths and value names
   /// compare without regard to case and to the separator ('\\' or '/').
   bool readValue(Root root, const char* keyPath, const char* valueName, Vector<U8>& data);
   /// A 4-byte value; false when missing or of another size.
   bool readU32(Root root, const char* keyPath, const char* valueName, U32& value);

   /// Sets or removes a value of the stand-in.
   void setValue(Root root, const char* keyPath, const char* valueName, const void* data, U32 size);
   void setU32(Root root, const char* keyPath, const char* valueName, U32 value);
   void removeValue(Root root, const char* keyPath, const char* valueName);
}
