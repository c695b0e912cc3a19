// The centring rule of windowed modes.
#include "windowManager/windowPlacement.h"

// Works on one rectangle in a fixed sequence: size first, then the centred corner and its clamps,
// and the trim last, because it measures the overhang from the clamped corner.
WindowPlacement centerInWorkArea(const Point2I& workSize, const Point2I& monitorSize, S32 rectLeft, S32 rectTop,
                                 S32 rectRight, S32 rectBottom)
{
   WindowPlacement placement;
   placement.width = rectRight - rectLeft;
   placement.height = rectBottom - rectTop;

   // A frame rectangle of -8, -31, 808, 608 is 816 by 639 and lands at 544, 170 on a 1920 by 1040
   // work area.
   placement.left = workSize.x / 2 - placement.width / 2 + rectLeft;
   if (placement.left < 0)
      placement.left = 0;
   placement.top = workSize.y / 2 - placement.height / 2 + rectTop;
   if (placement.top > placement.left)
      placement.top = placement.left;
   if (placement.top < 0)
      placement.top = 0;

   if (placement.left + placement.width > workSize.x && placement.left + placement.width <= monitorSize.x + 4)
      placement.width = workSize.x - placement.left;
   if (placement.top + placement.height > workSize.y && placement.top + placement.height <= monitorSize.y + 4)
      placement.height = workSize.y - placement.top;
   return placement;
}
