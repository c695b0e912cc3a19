// The GUI's shared value types and their console types: RectSpacingI (four spacings for margins and
// padding), "TypeRectSpacingI", and "TypeGuiProfile", the profile pointer of the controls' profile fields.
#pragma once

#include "console/dynamicTypes.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

class GuiControlProfile;

/// A wide sum brought back into the 32-bit range: layout arithmetic on values a GUI file gives never
/// overflows.
inline S32 saturateS32(S64 value)
{
   return value > S64(S32_MAX) ? S32_MAX : (value < S64(S32_MIN) ? S32_MIN : S32(value));
}

/// a + b and a - b per coordinate, held inside the 32-bit range.
inline Point2I saturatedSum(const Point2I& a, const Point2I& b)
{
   return Point2I(saturateS32(S64(a.x) + b.x), saturateS32(S64(a.y) + b.y));
}
inline Point2I saturatedDifference(const Point2I& a, const Point2I& b)
{
   return Point2I(saturateS32(S64(a.x) - b.x), saturateS32(S64(a.y) - b.y));
}

/// A float cut toward zero to an integer, held inside the integer range (NaN gives 0).
inline S32 truncateToS32(F32 value)
{
   if (!(value == value))
      return 0;
   if (value >= 2147483520.0f)
      return 2147483520;
   if (value <= -2147483520.0f)
      return -2147483520;
   return S32(value);
}

/// Spacings on the four sides of a rectangle.
struct RectSpacingI
{
   S32 left = 0;
   S32 top = 0;
   S32 bottom = 0;
   S32 right = 0;

   RectSpacingI() = default;
   RectSpacingI(S32 l, S32 t, S32 b, S32 r) : left(l), top(t), bottom(b), right(r) {}
   /// Moves r's corner right by left and down by top, and takes left + right off its width and top +
   /// bottom off its height.
   void insetRect(RectI& r) const
   {
      r.point.x = saturateS32(S64(r.point.x) + left);
      r.point.y = saturateS32(S64(r.point.y) + top);
      r.extent.x = saturateS32(S64(r.extent.x) - left - right);
      r.extent.y = saturateS32(S64(r.extent.y) - top - bottom);
   }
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
