// GuiEvent: the input record every control handler receives; the canvas keeps one and fills it from each
// platform event before it calls the control.
#pragma once

#include "math/mPoint2.h"

struct GuiEvent
{
   U16 ascii = 0;           ///< character code of a key event
   U8 modifier = 0;         ///< modifier bits: 0x03 shift pair, 0x0C control pair, 0x30 alt pair
   S32 keyCode = 0;         ///< key or object code of the last keyboard or gamepad event
   Point2I mousePoint;      ///< cursor position in canvas coordinates
   U8 mouseClickCount = 0;  ///< 1 a single click, 2 a double click ...
   U8 mouseAxis = 0;        ///< wheel events: 1 for the z axis, 0 for the rz axis
   F32 fval = 0.0f;         ///< wheel amount
};
