// GFXDisplayMode: a video mode (resolution, colour depth, refresh rate, windowed or full screen,
// antialiasing), as windows and devices are created and resized with it.
#pragma once

#include "platform/types.h"

struct GFXDisplayMode
{
   S32 width = 800;
   S32 height = 600;
   U32 bitDepth = 32;
   U32 refreshRate = 60;
   bool fullScreen = false;
   U32 antialiasLevel = 0;
};
