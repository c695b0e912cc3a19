// The scratch formatter, the debugger-output printer, the web-deployment flag and the reserved keys.
#include "platform/platformServices.h"

#include "core/util/tVector.h"
#include "math/mRandom.h"
#include "platform/event.h"
#include "platform/platform.h"
#include "platform/platformDebugOutput.h"

namespace
{
   bool sWebDeployment = false;
   MRandomLCG sPlatformRandom;

   // A key combination the platform keeps: the key, at least one of orModifiers, all of andModifiers.
   struct ReservedKey
   {
      U32 keyCode;
      U32 orModifiers;
      U32 andModifiers;
   };

   const Vector<ReservedKey>& reservedKeys()
   {
      // Alt+Tab switches applications, with either Alt key.
      static const Vector<ReservedKey> keys = {{EngineKey::Tab, InputModifier::Alt, 0}};
      return keys;
   }
}

const char* formatTempString(const char* format, ...)
{
   static char buffer[4096];
   va_list args;
   va_start(args, format);
   dVsprintf(buffer, sizeof(buffer), format, args);
   va_end(args);
   return buffer;
}

void Platform::outputDebugString(const char* format, ...)
{
   char buffer[2048];
   va_list args;
   va_start(args, format);
   S32 length = dVsprintf(buffer, sizeof(buffer), format, args);
   va_end(args);
   // The line break goes after the text, or over its last character when the text was cut.
   if (length < 0 || length >= S32(sizeof(buffer)) - 1)
      length = S32(sizeof(buffer)) - 2;
   buffer[length] = '\n';
   buffer[length + 1] = 0;
   sendToDebugOutput(buffer);
}

bool Platform::isWebDeployment()
{
   return sWebDeployment;
}

void Platform::setWebDeployment(bool webDeployment)
{
   sWebDeployment = webDeployment;
}

bool Platform::excludeKeyboardInput(const InputEvent& event)
{
   if (event.objectType != InputObjectType::Key)
      return false;
   for (const ReservedKey& key : reservedKeys())
   {
      if (event.objectCode == key.keyCode && (event.modifiers & key.andModifiers) == key.andModifiers &&
          (event.modifiers & key.orModifiers) != 0)
         return true;
   }
   return false;
}

F32 Platform::getRandom()
{
   return sPlatformRandom.randF();
}
