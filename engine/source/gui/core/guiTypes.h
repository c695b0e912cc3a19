// The GUI's shared value types and their console types: RectSpacingI (four spacings for margins and
// padding), "TypeRectSpacingI", and "TypeGuiProfile", the profile pointer of the controls' profile fields.
#pragma once

#include "console/dynamicTypes.h"

class GuiControlProfile;

/// Spacings on the four sides of a rectangle.
struct RectSpacingI
{
   S32 left = 0;
   S32 top = 0;
   S32 bottom = 0;
   S32 right = 0;

   RectSpacingI() = default;
   RectSpacingI(S32 l, S32 t, S32 b, S32 r) : left(l), top(t), bottom(b), right(r) {}
   bool operator==(const RectSpacingI& o) const
   {
      return left == o.left && top == o.top && bottom == o.bottom && right == o.right;
   }
};

/// Text form "top bottom left right"; set from that text or from four values in the same order.
DefineConsoleType(TypeRectSpacingI, RectSpacingI)
/// Reads as the profile's name (its id when unnamed, "" for none). Setting it generically does nothing:
/// fields of this type are protected fields whose setters look the profile up.
DefineConsoleType(TypeGuiProfile, GuiControlProfile*)
