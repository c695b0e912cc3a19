// The processor's own versions of the bitmap routines, installed by processor detection. Each gives the
// same bytes as the plain routine it replaces.
#pragma once

#include "platform/types.h"

namespace Platform
{
   /// 5:5:5:1 box filter over whole blocks of four destination pixels at a time.
   void extrude5551_vector(const void* srcMip, void* mip, U32 srcHeight, U32 srcWidth);
   /// RGB box filter with vector arithmetic (sources of one row or column, or narrower than 4, go to the
   /// plain routine).
   void extrudeRGB_vector(const void* srcMip, void* mip, U32 srcHeight, U32 srcWidth);
   /// RGB to 5:5:5:1 in place, four pixels per step.
   void convertRGBTo5551_vector(U8* src, U32 pixels);

   /// Points the bitmap routine table at the variants the processor properties allow.
   void installBitmapRoutines(U32 properties);
}
