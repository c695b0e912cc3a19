// Drawing the laid-out rich text: placed bitmaps, div backgrounds, runs with their shadows and link
// underlines, and the selection highlighted over them.
#include "gui/controls/guiMLTextCtrl.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"

namespace
{
   /// The colour with its alpha scaled by the control's alpha (truncated toward zero).
   ColorI scaledAlpha(ColorI color, F32 alpha)
   {
      color.alpha = U8(S32(F32(color.alpha) * alpha));
      return color;
   }
}

ColorI GuiMLTextCtrl::runColor(const TextRun* run)
{
   if (run->link)
      return run->link->pressed ? run->style->linkHLColor : run->style->linkColor;
   return run->style->color;
}

void GuiMLTextCtrl::drawRunPart(const TextRun* run, const LayoutLine* line, const Point2I& origin, U32 from, U32 to,
                                bool highlighted)
{
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   GFont* font = run->style->font->font;
   const UTF16* text = mTextBuffer.getPtr();
   const U32 count = to - from;
   const Point2I at(origin.x + run->x + S32(font->measureText(text + run->start, from - run->start)),
                    origin.y + run->y);
   const ColorI* colorTable = mAllowColorChars ? mProfile->mFontColors : nullptr;
   const U32 drawnWidth = font->measureText(text + from, count);
   ColorI color = runColor(run);
   if (highlighted)
   {
      drawer->drawRectFill(RectI(at.x, origin.y + line->y, S32(drawnWidth) + 1, S32(line->height) + 1),
                           mProfile->mFillColorHL);
      drawer->setBitmapModulation(mProfile->mFontColors[1]);
   }
   else
   {
      color = scaledAlpha(color, mAlpha);
      const TextStyle* style = run->style;
      if (style->shadowOffsetX != 0 || style->shadowOffsetY != 0)
      {
         drawer->setBitmapModulation(scaledAlpha(style->shadowColor, mAlpha));
         drawer->drawTextN(font, at + Point2I(style->shadowOffsetX, style->shadowOffsetY), text + from, count,
                           colorTable);
      }
      drawer->setBitmapModulation(color);
   }
   const U32 penX = drawer->drawTextN(font, at, text + from, count, colorTable);
   if (run->clipped)
      drawer->drawText(font, Point2I(S32(penX), at.y), "...", colorTable);
   if (run->link && !run->link->noUnderline)
   {
      const S32 y = at.y + S32(run->baseline) + 2;
      drawer->drawLine(Point2I(at.x, y), Point2I(at.x + S32(font->measureTextTight(text + from, count)), y), color);
   }
}

void GuiMLTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile)
      return;
   GFXDrawer* drawer = device->getDrawer();

   for (PlacedBitmap* bitmap = mBitmapList; bitmap; bitmap = bitmap->nextBitmap)
   {
      const RectI area(offset.x + bitmap->x, offset.y + bitmap->y, S32(bitmap->width), S32(bitmap->height));
      if (!area.overlaps(updateRect) || !bitmap->entry || bitmap->entry->texture.isNull())
         continue;
      drawer->clearBitmapModulation();
      drawer->drawBitmap(bitmap->entry->texture, area.point);
   }

   const Point2I origin = offset + mProfile->mTextOffset;
   for (LayoutLine* line = mLineList; line; line = line->next)
   {
      const RectI area(origin.x, origin.y + line->y, getWidth(), S32(line->height));
      if (!area.overlaps(updateRect))
         continue;
      if (line->divStyle)
         drawer->drawRectFill(area, mProfile->mFillColorHL);
      for (TextRun* run = line->runs; run; run = run->next)
      {
         const U32 runEnd = run->start + run->length;
         if (!mSelectionActive || mSelectionEnd < run->start || mSelectionStart >= runEnd)
         {
            drawRunPart(run, line, origin, run->start, runEnd, false);
            continue;
         }
         const U32 from = getMax(mSelectionStart, run->start);
         const U32 to = getMin(mSelectionEnd + 1, runEnd);
         if (from > run->start)
            drawRunPart(run, line, origin, run->start, from, false);
         drawRunPart(run, line, origin, from, to, true);
         if (to < runEnd)
            drawRunPart(run, line, origin, to, runEnd, false);
      }
   }
   drawer->clearBitmapModulation();
}
