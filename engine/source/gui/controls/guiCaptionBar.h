// What captioned panes and forms share: the size of the arrow area at the left of their caption bar, and
// whether the mouse is over the bar (and, while the control holds the mouse, pressing it).
#pragma once

#include "math/mPoint2.h"

class GFont;
class GuiControlProfile;

/// The larger width and height of bitmap-array images 0 and 1 (20 × 20 without images), the height
/// raised to the font's.
Point2I captionHeaderSize(GuiControlProfile* profile, GFont* font);

/// The mouse over a caption bar.
struct CaptionHover
{
   bool mouseOver = false;
   bool depressed = false;

   void moved(bool onBar, bool mouseLocked)
   {
      mouseOver = onBar;
      if (mouseLocked)
         depressed = onBar;
   }
   /// Entering (true) or leaving the control.
   void crossed(bool entered, bool mouseLocked)
   {
      mouseOver = entered;
      if (mouseLocked)
         depressed = entered;
   }
};
