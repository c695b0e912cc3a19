// The platform cursor shapes that resizable controls show over their borders: one shape at a time is
// pushed on the window's cursor controller, and the canvas remembers which, so that it is taken off again
// once the mouse is elsewhere.
#pragma once

#include "platform/types.h"

class GuiControl;

namespace GuiCursorShape
{
   /// Shows the shape (a SystemCursor id) for the control's canvas, or takes the pushed one off for -1.
   /// Nothing without a canvas or a window.
   void show(GuiControl* control, S32 shape);
}
