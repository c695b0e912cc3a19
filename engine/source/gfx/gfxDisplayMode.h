// GFXDisplayMode: a video mode (resolution, colour depth, refresh rate, windowed or full screen,
// antialiasing), as windows and devices are created and resized with it, with its text form
// "width height fullScreen bitDepth refreshRate antialiasLevel".
#pragma once

#include "core/util/str.h"
#include "platform/types.h"

struct GFXDisplayMode
{
   S32 width = 800;
   S32 height = 600;
   U32 bitDepth = 32;
   U32 refreshRate = 60;
   bool fullScreen = false;
   U32 antialiasLevel = 0;

   bool operator==(const GFXDisplayMode& o) const
   {
      return width == o.width && height == o.height && bitDepth == o.bitDepth && refreshRate == o.refreshRate &&
             fullScreen == o.fullScreen && antialiasLevel == o.antialiasLevel;
   }
   bool operator!=(const GFXDisplayMode& o) const { return !(*this == o); }

   /// "%d %d %s %d %d %d": width, height, "true" or "false", bit depth, refresh rate, antialias level.
   String toString() const;
   /// Takes what the text gives: the resolution ("1024x768" or "1024 768"), a true full-screen flag and the
   /// three numbers, each only when above 0; a null text changes nothing.
   void parseFromString(const char* text);
};
