// Script names of the play status.
#include "sfx/sfxCommon.h"

// Picks a string literal for a play status, so callers never free it; SFXStatusNull reaches its
// text through the default.
const char* SFXStatusToString(U32 status)
{
   switch (status)
   {
      case SFXStatusPlaying: return "playing";
      case SFXStatusStopped: return "stopped";
      case SFXStatusPaused: return "paused";
      case SFXStatusBlocked: return "blocked";
      default: return "null";
   }
}
