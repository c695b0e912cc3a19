// The separator's groove and caption.
#include "gui/editor/guiSeparatorCtrl.h"

#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"

// Draws a two-pixel etched line across or down the control, broken by a caption if a horizontal
// separator has one. onRender picks the layout from the type, caption, font and margins, and
// leaves the drawing of each piece to drawFilledFrame. That helper ignores empty or negative
// rectangles, so onRender can subtract margins and text width without checking the result.
IMPLEMENT_CONOBJECT(GuiSeparatorCtrl);

namespace
{
   const EnumTable::Enums gSeparatorTypeEnums[] = {
      {GuiSeparatorCtrl::Vertical, "Vertical"},
      {GuiSeparatorCtrl::Horizontal, "Horizontal"},
   };
   // The count has to match the number of entries in the array above.
   const EnumTable gSeparatorTypeTable(2, gSeparatorTypeEnums);

   /// The etched frame: filled with "fillColor", then one-pixel lines in "borderColor" one pixel inside
   /// its bottom, right, left and top edges, so that a 2-pixel-thick frame shows as a two-tone groove.
   void drawFilledFrame(const RectI& bounds, GuiControlProfile* profile)
   {
      GFXDevice* device = GFXDevice::get();
      // A negative extent is an expected input: a caption wider than the control or a large margin
      // produces one, and nothing is drawn.
      if (!device || !profile || bounds.extent.x <= 0 || bounds.extent.y <= 0)
         return;
      GFXDrawer* d = device->getDrawer();
      const S32 x = bounds.point.x, y = bounds.point.y, w = bounds.extent.x, h = bounds.extent.y;
      d->drawRectFill(bounds, profile->mFillColor);
      // Lines as one-pixel rectangles, so that each covers exactly its pixels; empty ones are skipped.
      auto line = [&](S32 x0, S32 y0, S32 x1, S32 y1) {
         // Both end points are inclusive, hence the + 1 in the size.
         if (x1 >= x0 && y1 >= y0)
            d->drawRectFill(RectI(x0, y0, x1 - x0 + 1, y1 - y0 + 1), profile->mBorderColor);
      };
      // For a 20 by 2 frame at 0,0 the bottom line covers row 1, both side lines run from y 1 to 0
      // and are skipped, and the top line falls on row 1 too. Row 0 keeps the fill colour, which
      // gives the two tones.
      line(x, y + h - 1, x + w - 1, y + h - 1);
      line(x + w - 1, y + 1, x + w - 1, y + h - 2);
      line(x + 1, y + 1, x + 1, y + h - 2);
      line(x + 2, y + 1, x + w - 2, y + 1);
   }
}

GuiSeparatorCtrl::GuiSeparatorCtrl() : mText(StringTable::insert(""))
{
   mBounds.extent.set(12, 35);
}

void GuiSeparatorCtrl::initPersistFields()
{
   addField("Caption", TypeString, Offset(mText, GuiSeparatorCtrl));
   addField("Type", TypeEnum, Offset(mSeparatorType, GuiSeparatorCtrl), 1, &gSeparatorTypeTable);
   addField("BorderMargin", TypeS32, Offset(mMargin, GuiSeparatorCtrl));
   addField("Invisible", TypeBool, Offset(mInvisible, GuiSeparatorCtrl));
   addField("LeftMargin", TypeS32, Offset(mTextLeftMargin, GuiSeparatorCtrl));
   Parent::initPersistFields();
}

void GuiSeparatorCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   GFXDevice* device = GFXDevice::get();
   if (mInvisible || !device || !mProfile)
      return;
   const S32 w = getWidth(), h = getHeight();
   GFont* font = mProfile->mFont.isNull() ? nullptr : mProfile->mFont.getPointer();
   // A caption on a vertical separator, or one without a font, is not drawn; the plain line for
   // the type is used instead.
   if (mText && mText[0] && mSeparatorType == Horizontal && font)
   {
      S32 x = offset.x + mMargin;
      // Centres the two-pixel line on the text height, not on the control: a font 16 high puts it
      // 7 pixels down.
      const S32 y = offset.y + (S32(font->getHeight()) - 2) / 2;
      if (mTextLeftMargin > 0)
      {
         drawFilledFrame(RectI(x, y, mTextLeftMargin, 2), mProfile);
         x += mTextLeftMargin;
      }
      GFXDrawer* drawer = device->getDrawer();
      drawer->setBitmapModulation(mProfile->mFontColors[0]);
      drawer->drawText(font, Point2I(x, offset.y), mText, mProfile->mFontColors);
      // The rest of the line starts where the text ends and runs to the right edge, without a
      // margin there. With width 200, margin 2, left margin 10 and text 50 wide, the stub covers 2
      // to 11, the text starts at 12, and the line starts at 62 and is 138 wide.
      const S32 from = x + S32(font->getStrWidth(mText));
      drawFilledFrame(RectI(from, y, offset.x + w - from, 2), mProfile);
   }
   else if (mSeparatorType == Horizontal)
      drawFilledFrame(RectI(offset.x + mMargin, offset.y + h / 2, w - 2 * mMargin, 2), mProfile);
   else
      drawFilledFrame(RectI(offset.x + w / 2, offset.y + mMargin, 2, h - 2 * mMargin), mProfile);
   renderChildControls(offset, updateRect);
}
