// Where a window goes when it is centred on a work area: the arithmetic of the windowed mode's placement.
#pragma once

#include "math/mRect.h"

struct WindowPlacement
{
   S32 left = 0;
   S32 top = 0;
   S32 width = 0;
   S32 height = 0;
};

/// Centres a window rectangle (frame included; left and top are the frame's offsets from the client
/// area's corner, so zero or negative) on a work area of workSize that lies on a monitor of monitorSize.
/// The left edge is at least 0; the top is at most the left and at least 0. A window that overhangs the
/// work area by no more than the monitor's size plus 4 shrinks to end at the work area's edge. Halves
/// round toward zero.
WindowPlacement centerInWorkArea(const Point2I& workSize, const Point2I& monitorSize, S32 rectLeft, S32 rectTop,
                                 S32 rectRight, S32 rectBottom);
