// The controls' text routines: justified text, text cut to a width with "...", and the default tooltip.
#include "gui/core/guiControl.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "math/mMathFn.h"
#include "platform/profiler.h"

#include <vector>

// Drawing places and shortens text by measuring it with the font of a profile: renderJustifiedText
// and clipText use the control's own, renderTooltip the tooltip's. Each routine gives up without
// drawing or changing anything when that font is not loaded. clipText only edits the string it is
// given and returns the new width, so a caller clips first and draws afterwards. renderTooltip
// does its own layout and sets the device clip rectangle for the time it draws.
void GuiControl::renderJustifiedText(Point2I offset, Point2I extent, const char* text)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile || mProfile->mFont.isNull())
      return;
   GFont* font = mProfile->mFont;
   const S32 textWidth = S32(font->getStrWidthTight(text));
   const S32 fontHeight = S32(font->getHeight());

   Point2I start(0, 0);
   // A text wider than its box starts at the box's left edge, however it is justified.
   if (textWidth <= extent.x)
   {
      if (mProfile->mAlignment == GuiControlProfile::RightJustify)
         start.x = extent.x - textWidth;
      else if (mProfile->mAlignment == GuiControlProfile::CenterJustify)
         start.x = (extent.x - textWidth) / 2;
   }
   // Both branches shift a non-negative number, so an odd difference rounds toward zero. A
   // 14-pixel font in a 20-pixel box starts at 3; a 15-pixel font in a 10-pixel box starts at -2,
   // where shifting -5 directly would give -3.
   start.y = extent.y >= fontHeight ? (extent.y - fontHeight) >> 1 : -((fontHeight - extent.y) >> 1);
   device->getDrawer()->drawText(font, offset + start, text, mProfile->mFontColors, 9, 0.0f);
}

U32 GuiControl::clipText(String& text, U32 width)
{
   PROFILE_SCOPE(GuiControl_clipText);
   // The 0 returned here leaves the text as it was, unlike the 0 at the end, which comes with an
   // emptied string.
   if (!mProfile || mProfile->mFont.isNull())
      return 0;
   GFont* font = mProfile->mFont;
   const U32 whole = font->getStrWidthTight(text.utf8());
   if (whole <= width)
      return whole;

   String kept = text;
   while (!kept.isEmpty())
   {
      // The last character goes whole: never half of a multi-byte sequence.
      const char* bytes = kept.utf8();
      // Bytes of the form 10xxxxxx continue a UTF-8 character, so the loop steps back to its lead
      // byte. With the bytes 61 C3 A9, end goes from 3 to 2, then to 1, and only 61 is kept.
      U32 end = U32(kept.length());
      do
         --end;
      while (end > 0 && (U8(bytes[end]) & 0xC0) == 0x80);
      kept = kept.substr(0, end);
      String shortened = kept + "...";
      const U32 shortenedWidth = font->getStrWidthTight(shortened.utf8());
      if (shortenedWidth <= width)
      {
         text = shortened;
         return shortenedWidth;
      }
   }
   // The last round tried "..." alone; when even that is too wide, nothing is left to show.
   text = "";
   return 0;
}

bool GuiControl::renderTooltip(const Point2I& hoverPos, const Point2I& cursorPos, const char* tipText)
{
   VARNOK_UNUSED(cursorPos);
   const bool haveTip = tipText && tipText[0];
   GuiCanvas* root = getRoot();
   if (!mAwake || (!haveTip && (!mTooltip || !mTooltip[0])) || !root)
      return false;
   GFXDevice* device = GFXDevice::get();
   if (!device || !mTooltipProfile || mTooltipProfile->mFont.isNull())
      return false;
   const char* text = haveTip ? tipText : mTooltip;
   GFont* font = mTooltipProfile->mFont;

   std::vector<U32> starts, lengths;
   // The largest U32 as the wrap width keeps long lines from being broken for their width.
   font->wrapText(text, U32(-1), starts, lengths);
   std::vector<String> lines;
   S32 widest = 0;
   for (size_t i = 0; i < starts.size(); ++i)
   {
      lines.push_back(String(text + starts[i], lengths[i]));
      widest = getMax(widest, S32(font->getStrWidth(lines.back().utf8())));
   }
   const S32 lineHeight = S32(font->getHeight());

   // The extra 8 and 4 pixels are margins: 4 on either side of the text, 2 above and below.
   RectI box(hoverPos.x, hoverPos.y + 20, widest + 8, S32(lines.size()) * lineHeight + 4);
   const Point2I screen = root->getWindowClientSize();
   if (screen.x < box.point.x + box.extent.x + 5)
      box.point.x = screen.x - box.extent.x - 5;
   // A box too low flips above the hover point. At hover y 590 on a 600-pixel screen, an 18-pixel
   // box would start at 610, so it moves to 567.
   if (screen.y < box.point.y + box.extent.y + 5)
      box.point.y = hoverPos.y - box.extent.y - 5;

   GFXDrawer* drawer = device->getDrawer();
   const RectI savedClip = device->getClipRect();
   device->setClipRect(box);
   drawer->drawRectFill(box, mTooltipProfile->mFillColor);
   drawer->drawRect(box, mTooltipProfile->mBorderColor);
   drawer->setBitmapModulation(mTooltipProfile->mFontColors[0]);
   const ColorI* colours = mProfile ? mProfile->mFontColors : mTooltipProfile->mFontColors;
   for (size_t i = 0; i < lines.size(); ++i)
      drawer->drawText(font, Point2I(box.point.x + 4, box.point.y + 2 + S32(i) * lineHeight), lines[i].utf8(),
                       colours, 9, 0.0f);
   device->setClipRect(savedClip);
   return true;
}
