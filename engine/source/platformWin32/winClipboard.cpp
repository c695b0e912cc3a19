// The clipboard stand-in: one process-wide text buffer.
#include "platform/platformClipboard.h"

#include "console/console.h"
#include "core/util/str.h"

#include <mutex>

namespace
{
   std::mutex sClipboardMutex;

   String& clipboardText()
   {
      // Never deleted, so static destructors can still use it.
      static String* text = new String;
      return *text;
   }
}

const char* Platform::getClipboard()
{
   std::lock_guard<std::mutex> lock(sClipboardMutex);
   // Still under the lock, so setClipboard cannot replace the text meanwhile.
   return Con::getReturnBuffer(clipboardText().utf8());
}

bool Platform::setClipboard(const char* text)
{
   // Null keeps the old text; an empty string replaces it.
   if (!text)
      return false;
   std::lock_guard<std::mutex> lock(sClipboardMutex);
   clipboardText() = text;
   return true;
}
