// The login time-out of the remote services: how long a peer may take to give its password.
#pragma once

#include "console/console.h"

namespace Con
{
   /// Milliseconds from the setting of that name (seconds, fractions allowed; defaultSeconds when
   /// unset), or 0 when it is 0 or less: no time-out.
   inline U32 loginTimeoutMs(const char* setting, U32 defaultSeconds)
   {
      const F32 seconds = getFloatVariable(setting, F32(defaultSeconds));
      if (!(seconds > 0.0f))
         return 0;
      return seconds >= 4.0e6f ? U32(4.0e9f) : U32(seconds * 1000.0f) + 1;
   }
}
