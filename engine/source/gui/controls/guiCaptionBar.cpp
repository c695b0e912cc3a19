// Caption bars of panes and forms.
#include "gui/controls/guiCaptionBar.h"

#include "gfx/gFont.h"
#include "gui/core/guiControlProfile.h"
#include "math/mMathFn.h"

// Gives the size a header needs: the larger of the profile's first two bitmaps on each axis, or 20
// by 20 without bitmaps, with the height raised to the font's if that is greater. Bitmaps of 16 by
// 18 and 24 by 12 with a font 22 high give 24 by 22.
Point2I captionHeaderSize(GuiControlProfile* profile, GFont* font)
{
   Point2I size(20, 20);
   if (profile && profile->constructBitmapArray() > 0)
   {
      const RectI a = profile->getBitmapArrayRect(0), b = profile->getBitmapArrayRect(1);
      size.set(getMax(a.extent.x, b.extent.x), getMax(a.extent.y, b.extent.y));
   }
   if (font)
      size.y = getMax(size.y, S32(font->getHeight()));
   return size;
}
