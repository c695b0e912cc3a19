// The text edit on screen: drawing with the selection and the cursor, the horizontal scroll that keeps
// the cursor in view, the blink, and selecting with the mouse.
#include "gui/controls/guiTextEditCtrl.h"

#include "core/strings/unicode.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mMathFn.h"
#include "platform/platformTime.h"

namespace
{
   /// Milliseconds of the virtual clock between two phases of the cursor's blink.
   constexpr U32 BlinkMs = 500;
   /// Frames that pass at least between two phases, however slowly the frames come.
   constexpr S32 BlinkMinFrames = 3;
}

// With a mask of one UTF-16 unit the result is as long as mEditText, so cursor and selection
// indices apply to both.
StringBuffer GuiTextEditCtrl::displayText() const
{
   if (!mPassword)
      return mEditText;
   StringBuffer masked;
   for (U32 i = 0; i < mEditText.length(); ++i)
      masked.append(mPasswordMask);
   return masked;
}

S32 GuiTextEditCtrl::glyphAdvance(UTF16 c) const
{
   // loadCharInfo has to succeed before getCharInfo is asked, and character 0 is ruled out before
   // the font is touched.
   if (mFont.isNull() || c == 0 || !mFont->loadCharInfo(c))
      return 0;
   return mFont->getCharInfo(c).advance;
}

// --- drawing -------------------------------------------------------------------------------------------------

void GuiTextEditCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   VARNOK_UNUSED(updateRect);
   GFXDevice* device = GFXDevice::get();
   if (!mProfile || !device)
      return;
   // The rectangle is in canvas coordinates. Fill, border and text are drawn in that order, so
   // that the text ends up on top.
   const RectI bounds(offset, getExtent());
   const bool focused = isFirstResponder();
   if (mProfile->mOpaque)
      device->getDrawer()->drawRectFill(bounds, focused ? mProfile->mFillColorHL : mProfile->mFillColor);
   if (mProfile->mBorder != 0)
      renderBorder(bounds, mProfile);
   drawText(bounds, focused);
}

void GuiTextEditCtrl::drawText(const RectI& drawRect, bool isFocused)
{
   GFXDevice* device = GFXDevice::get();
   if (!mProfile || !device || mFont.isNull())
      return;
   GFXDrawer* drawer = device->getDrawer();
   GFont* font = mFont;

   // Kept in a local because text points into its buffer for the rest of the draw.
   const StringBuffer display = displayText();
   const UTF16* text = display.getPtr();
   const S32 length = S32(display.length());
   // Limits the index used for measuring without changing mCursorPos itself.
   const S32 cursor = getMin(mCursorPos, length);

   // A horizontal offset of 0 in the profile means the default padding of 3 pixels, not none.
   const S32 xPad = mProfile->mTextOffset.x != 0 ? mProfile->mTextOffset.x : 3;
   const S32 yPad = mProfile->mTextOffset.y;
   const S32 fontHeight = S32(font->getHeight());
   // Centres the line vertically: height 20, no padding and a font height of 14 put it 3 pixels
   // below the top.
   const S32 textY = drawRect.point.y + yPad + (drawRect.extent.y - 2 * yPad - fontHeight) / 2;
   const S32 right = drawRect.point.x + drawRect.extent.x;

   const S32 width = S32(font->measureText(text, U32(length)));
   S32 startX = drawRect.point.x + xPad;
   if (mProfile->mAlignment == GuiControlProfile::RightJustify)
      startX = right - xPad - width;
   else if (mProfile->mAlignment == GuiControlProfile::CenterJustify)
      startX = drawRect.point.x + (drawRect.extent.x - width) / 2;
   mTextOffset.set(startX, textY);

   S32 cursorX = 0;
   if (isFocused)
   {
      // Scroll by a quarter of the width when the cursor would leave the text area.
      S32 tx = mTextOffset.x;
      const UTF16 atCursor = display.getChar(U32(cursor));
      const S32 cx = cursor > 0 ? S32(font->measureText(text, U32(cursor))) : 0;
      const bool hasGlyph = atCursor != 0 && font->loadCharInfo(atCursor);
      // At the end of the text, or at a character without a glyph, the padding stands in for the
      // width of the character under the cursor.
      const S32 cw = hasGlyph ? font->getCharInfo(atCursor).advance : xPad;
      const S32 quarter = drawRect.extent.x / 4;
      if (tx + cx + cw >= right - xPad)
         tx = cx + quarter > width ? right - xPad - width : tx - quarter;
      else if (tx + cx < drawRect.point.x + xPad)
         tx = cx - quarter < 0 ? drawRect.point.x + xPad : tx + quarter;
      mTextOffset.x = tx;
      cursorX = tx + cx;
   }
   else
      dropSelection();

   // The pieces below index the text with these values and cast their difference to unsigned. An
   // end past the text would read beyond it, and an end before the start would wrap to a huge
   // count.
   if (mBlockEnd > length || mBlockEnd < mBlockStart)
      dropSelection();

   // The profile's colour 0 is for active text, 1 for selected text, 2 for inactive text and 3 for
   // the fill behind a selection.
   const ColorI& textColour = mActive ? mProfile->mFontColors[0] : mProfile->mFontColors[2];
   const ColorI* table = mProfile->mFontColors;
   const U32 lastColour = GuiControlProfile::FontColorCount - 1;
   S32 pen = mTextOffset.x;
   // The text is drawn in up to three pieces, before, inside and after the selection, with pen
   // carrying the x position from one to the next. Without a selection both ends are 0 and the
   // last piece is the whole text.
   if (mBlockStart > 0)
   {
      drawer->setBitmapModulation(textColour);
      pen = S32(drawer->drawTextN(font, Point2I(pen, textY), text, U32(mBlockStart), table, lastColour));
   }
   if (hasSelection())
   {
      const U32 selected = U32(mBlockEnd - mBlockStart);
      // Measured ahead of drawing because the fill has to go down before the selected characters.
      const S32 selectedWidth = S32(font->measureText(text + mBlockStart, selected));
      drawer->drawRectFill(Point2I(pen, drawRect.point.y),
                           Point2I(pen + selectedWidth, drawRect.point.y + drawRect.extent.y - 1),
                           mProfile->mFontColors[3]);
      drawer->setBitmapModulation(mProfile->mFontColors[1]);
      pen = S32(drawer->drawTextN(font, Point2I(pen, textY), text + mBlockStart, selected, table, lastColour));
   }
   if (mBlockEnd < length)
   {
      drawer->setBitmapModulation(textColour);
      drawer->drawTextN(font, Point2I(pen, textY), text + mBlockEnd, U32(length - mBlockEnd), table, lastColour);
   }

   if (isFocused && mCursorOn)
   {
      // The cursor is as tall as the font when that is lower than the rectangle; otherwise it
      // spans the rectangle's height.
      const bool lower = fontHeight < drawRect.extent.y;
      const S32 top = lower ? textY : drawRect.point.y;
      const S32 height = lower ? fontHeight : drawRect.extent.y;
      drawer->drawLine(Point2I(cursorX, top), Point2I(cursorX, top + height), mProfile->mCursorColor);
   }
}

// --- per frame -----------------------------------------------------------------------------------------------

void GuiTextEditCtrl::preRender()
{
   if (!isFirstResponder())
      return;
   ++mBlinkFrames;
   const U32 now = Platform::getVirtualMilliseconds();
   // Both limits must be passed. At 200 ms a frame the third frame already exceeds 500 ms, but the
   // cursor switches on the fourth. The unsigned difference stays right when the clock wraps.
   if (now - mBlinkTime > BlinkMs && mBlinkFrames > BlinkMinFrames)
   {
      mCursorOn = !mCursorOn;
      mBlinkTime = now;
      mBlinkFrames = 0;
      setUpdate();
   }
   if (!mDragHit)
      return;
   // While the mouse is held beyond an edge, the cursor moves one character per frame towards that
   // side and stops at the ends of the text.
   if (mScrollDir < 0 && mCursorPos > 0)
      --mCursorPos;
   else if (mScrollDir > 0 && mCursorPos < S32(mEditText.length()))
      ++mCursorPos;
}

// --- the mouse -----------------------------------------------------------------------------------------------

S32 GuiTextEditCtrl::getCursorPosAt(const Point2I& canvasPoint)
{
   setUpdate();
   const S32 x = canvasPoint.x - localToGlobalCoord(Point2I(0, 0)).x;
   if (x < 0)
      return -1;
   if (x >= getWidth())
      return -2;
   const S32 length = S32(mEditText.length());
   if (length == 0)
      return 0;
   // Measured from where the last draw put the text, so the hit test follows what is on screen.
   const S32 distance = canvasPoint.x - mTextOffset.x;
   const UTF32 mask = mPassword ? oneUTF8toUTF32(mPasswordMask) : 0;
   const S32 maskAdvance = mask < 0x10000 ? glyphAdvance(UTF16(mask)) : 0;
   S32 sum = 0;
   for (S32 i = 0; i < length; ++i)
   {
      sum += mPassword ? maskAdvance : glyphAdvance(mEditText.getChar(U32(i)));
      // The first character whose right edge lies beyond the point wins, so a click anywhere on a
      // glyph lands before it. With advances of 8 and a distance of 20 the sums are 8, 16 and 24,
      // giving index 2. A point in the left padding gives 0.
      if (sum > distance)
         return i;
   }
   return length;
}

void GuiTextEditCtrl::onMouseDown(const GuiEvent& event)
{
   mDragHit = false;
   mBlockStart = 0;
   // A single click clears the selection; with mBlockStart already 0, a double click selects the
   // whole text.
   if (event.mouseClickCount < 2)
      mBlockEnd = 0;
   else
   {
      mBlockEnd = S32(mEditText.length());
      setUpdate();
   }
   S32 position = getCursorPosAt(event.mousePoint);
   if (position == -1)
      position = 0;
   else if (position == -2)
      position = S32(mEditText.length());
   // The pressed position becomes the fixed end of any selection dragged from here.
   mCursorPos = mMouseDragStart = position;
   mouseLock();
   mDragHit = true;
   setFirstResponder();
}

void GuiTextEditCtrl::onMouseDragged(const GuiEvent& event)
{
   const S32 position = getCursorPosAt(event.mousePoint);
   // Beyond an edge only the direction is recorded; preRender then moves the cursor frame by
   // frame.
   if (position == -1)
      mScrollDir = -1;
   else if (position == -2)
      mScrollDir = 1;
   else
   {
      mScrollDir = 0;
      mCursorPos = position;
   }
   // Ordering the two ends lets the drag go either way: a press at 6 dragged to 2 selects 2..6.
   mBlockStart = getMax(getMin(mMouseDragStart, mCursorPos), 0);
   mBlockEnd = getMax(mMouseDragStart, mCursorPos);
   if (mBlockEnd <= mBlockStart)
      dropSelection();
}

void GuiTextEditCtrl::onMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   // Clearing both ends the edge scrolling in preRender and lets Ctrl+Z work again.
   mDragHit = false;
   mScrollDir = 0;
   mouseUnlock();
}
