// GFXDeviceStatistics: what the device drew (polygons, draw calls, render-target changes). A record
// bracketing a piece of work with start and end holds what that work drew; the device's own record is
// exported to console variables at the end of every frame.
#pragma once

#include "core/util/str.h"

struct GFXDeviceStatistics
{
   S32 mPolyCount = 0;
   S32 mDrawCalls = 0;
   S32 mRenderTargetChanges = 0;

   String vnPolyCount;
   String vnDrawCalls;
   String vnRenderTargetChanges;

   /// Names the three console variables prefix + "polyCount", "drawCalls" and "renderTargetChanges".
   void setPrefix(const String& prefix);
   /// Copies the current device's counters.
   void start();
   /// Replaces each counter by (the current device's counter - the stored value).
   void end();
   /// Sets each named console variable to its counter.
   void exportToConsole() const;
};
