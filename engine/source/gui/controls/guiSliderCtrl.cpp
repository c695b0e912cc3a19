// The slider: value from the pointer, snapping to ticks, the thumb's place, and drawing.
#include "gui/controls/guiSliderCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mMathFn.h"
#include "math/mathTypes.h"
#include "platform/event.h"
#include "sfx/sfxSystem.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Turns pointer, wheel and script input into one clamped number and draws the thumb where that
// number falls. Each route ends in updateThumb, which snaps on request, clamps, places the thumb,
// writes the console variable and may run the alternate command. Waking must come before drawing
// and wheel use, because it works out the wheel step, whether the value text fits and whether the
// bitmap pieces suffice. Rendering then reads the stored thumb rectangle, which lacks the
// mShiftPoint inset until it is drawn.
IMPLEMENT_CONOBJECT(GuiSliderCtrl);

namespace
{
   /// The fewest bitmap-array pieces the slider is drawn from: ends, track, thumb and lit thumb.
   constexpr S32 SliderPieces = 5;

   bool shiftHeld(const GuiEvent& event)
   {
      return (event.modifier & InputModifier::Shift) != 0;
   }
}

GuiSliderCtrl::GuiSliderCtrl()
{
   mActive = true;
}

void GuiSliderCtrl::initPersistFields()
{
   addGroup("Slider");
   addField("range", TypePoint2F, Offset(mRange, GuiSliderCtrl));
   addField("ticks", TypeS32, Offset(mTicks, GuiSliderCtrl));
   addField("value", TypeF32, Offset(mValue, GuiSliderCtrl));
   endGroup("Slider");
   Parent::initPersistFields();
}

// --- the value -----------------------------------------------------------------------------------------------

U32 GuiSliderCtrl::tickCount() const
{
   // Marks at the two ends are not counted here: the drawing loops run to ticks + 1, so 3 ticks
   // give 5 marks.
   if (mTicks <= 0)
      return 0;
   // More ticks than track pixels draw nothing more and would only make a huge line list.
   const S32 track = getMax(isHorizontal() ? getWidth() - mShiftExtent : getHeight(), 0);
   return U32(getMin(mTicks, track));
}

F32 GuiSliderCtrl::clampToRange(F32 value) const
{
   if (value < mRange.x)
      return mRange.x;
   return value > mRange.y ? mRange.y : value;
}

// Rounds to the nearest of the tickCount() + 1 equal steps. With range 0 to 1 and 3 ticks the step
// is 0.25, so 0.6 becomes trunc(2.4 + 0.5) = 2 steps, or 0.5. An empty range returns the value as
// is, which avoids dividing by a zero step.
F32 GuiSliderCtrl::snap(F32 value) const
{
   const F32 span = mRange.y - mRange.x;
   if (span == 0.0f)
      return value;
   const F32 step = span / F32(tickCount() + 1);
   return mRange.x + step * std::trunc((value - mRange.x) / step + 0.5f);
}

// The inverse of the thumb's placement, measured on the track inside the mShiftPoint inset. At
// width 210 with the default shifts, local x 55 gives 50 / 200, a quarter of the range. Points
// beyond the ends give values outside the range, so callers rely on a later clamp. Vertically, the
// top is mRange.x.
F32 GuiSliderCtrl::valueAt(const Point2I& canvasPoint) const
{
   const Point2I p = globalToLocalCoord(canvasPoint);
   F32 fraction = 0.0f;
   if (isHorizontal())
   {
      const S32 track = getWidth() - mShiftExtent;
      fraction = track != 0 ? F32(p.x - mShiftPoint) / F32(track) : 0.0f;
   }
   else
      fraction = getHeight() != 0 ? F32(p.y) / F32(getHeight()) : 0.0f;
   return mRange.x + fraction * (mRange.y - mRange.x);
}

void GuiSliderCtrl::updateThumb(F32 value, bool snapIt, bool onWake, bool doCallback)
{
   // Clamping follows snapping, so a snapped value from a pointer beyond the track still ends
   // inside the range.
   if (snapIt && tickCount() > 1)
      value = snap(value);
   mValue = clampToRange(value);

   // Equal ends leave no room to move: the thumb stays at the start.
   const F32 span = mRange.y - mRange.x;
   // With the default sizes half is 9, so a control 109 wide has 100 pixels of travel. A value
   // halfway through the range lands at 50, and the thumb's left edge at 50 - 4 = 46.
   const S32 half = (mShiftExtent + mThumbSize.x) / 2;
   const S32 width = getWidth() - half;
   auto along = [&](S32 length) { return span != 0.0f ? S32(std::trunc((mValue - mRange.x) * F32(length) / span)) : 0; };
   if (isHorizontal())
   {
      // When the value is shown the thumb sits at the top, leaving room for the text beneath it;
      // otherwise it is centred. The vertical case below swaps the thumb's width and height.
      const S32 y0 = mDisplayValue ? mThumbSize.y / 2 : getHeight() / 2;
      mThumb.set(along(width) - mThumbSize.x / 2, y0 - mThumbSize.y / 2, mThumbSize.x, mThumbSize.y);
   }
   else
      mThumb.set(width / 2 - mThumbSize.y / 2, along(getHeight()) - mThumbSize.x / 2, mThumbSize.y, mThumbSize.x);

   setFloatVariable(mValue);
   setUpdate();
   // Runs last because a script may delete this control; no member is touched after it.
   if (!onWake && doCallback)
      runAltCommand();
}

void GuiSliderCtrl::setScriptValue(const char* value)
{
   // Null or non-numeric text counts as 0. The value is clamped but not snapped, and setting it
   // from script does not run the alternate command.
   updateThumb(value ? F32(std::strtod(value, nullptr)) : 0.0f, false, false, false);
}

// --- life cycle and activity ---------------------------------------------------------------------------------

bool GuiSliderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A named console variable takes precedence over the "value" field.
   const F32 value = mConsoleVariable[0] ? getFloatVariable() : mValue;
   mValue = clampToRange(value);
   mIncAmount = (mRange.y - mRange.x) * 0.05f;
   const S32 fontHeight = mProfile && !mProfile->mFont.isNull() ? S32(mProfile->mFont->getHeight()) : 0;
   // Must be settled before updateThumb, which reads it to place the thumb. With a font 14 high
   // and the default thumb, the control needs at least 14 + 20 - 4 = 30 pixels of height.
   mDisplayValue = fontHeight + mThumbSize.y - 4 <= getHeight();
   updateThumb(mValue, false, true, true);
   mHasBitmaps = mProfile && mProfile->constructBitmapArray() >= SliderPieces;
   return true;
}

void GuiSliderCtrl::setActive(bool value)
{
   // Disabling mid-press finishes the press here, since onMouseUp ignores an inactive control and
   // would leave the mouse locked.
   if (!value && mDepressed)
   {
      mDepressed = false;
      mouseUnlock();
      runCommand();
   }
   Parent::setActive(value);
}

// --- the mouse -----------------------------------------------------------------------------------------------

void GuiSliderCtrl::onMouseDown(const GuiEvent& event)
{
   if (!takesInput())
      return;
   mouseLock();
   setFirstResponder();
   mDepressed = true;
   updateThumb(valueAt(event.mousePoint), shiftHeld(event), false, true);
}

void GuiSliderCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!takesInput())
      return;
   F32 value = clampToRange(valueAt(event.mousePoint));
   if (!shiftHeld(event) && tickCount() > 2)
      value = snap(value);
   // The alternate command run by updateThumb may delete the control; the pointer then turns null
   // and the script callback is skipped.
   SimObjectPtr<GuiSliderCtrl> self(this);
   updateThumb(value, shiftHeld(event), false, true);
   if (self && isMethod("onMouseDragged"))
      Con::executef2(this, "onMouseDragged");
}

void GuiSliderCtrl::onMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   if (!takesInput())
      return;
   SimObjectPtr<GuiSliderCtrl> self(this);
   // Releasing outside the control finds mDepressed already cleared by onMouseLeave, so only the
   // lock is given up and the command does not run.
   if (mDepressed)
   {
      mDepressed = false;
      runCommand();
   }
   if (self)
      mouseUnlock();
}

void GuiSliderCtrl::onMouseEnter(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   setUpdate();
   // Coming back during a locked drag restores the press that leaving suspended, without replaying
   // the hover sound.
   if (isMouseLocked())
      mDepressed = true;
   else if (mActive && mProfile && mProfile->mSoundButtonOver)
      if (SFXSystem* system = SFXSystem::getSingleton())
         system->playOnce(mProfile->mSoundButtonOver);
   mMouseOver = true;
}

void GuiSliderCtrl::onMouseLeave(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   setUpdate();
   if (isMouseLocked())
      mDepressed = false;
   mMouseOver = false;
}

bool GuiSliderCtrl::onMouseWheelUp(const GuiEvent& event)
{
   if (!takesInput())
      return Parent::onMouseWheelUp(event);
   // One notch moves a twentieth of the range, and updateThumb stops it at the ends.
   updateThumb(mValue + mIncAmount, shiftHeld(event), false, true);
   return true;
}

bool GuiSliderCtrl::onMouseWheelDown(const GuiEvent& event)
{
   if (!takesInput())
      return Parent::onMouseWheelDown(event);
   updateThumb(mValue - mIncAmount, shiftHeld(event), false, true);
   return true;
}

// --- drawing -------------------------------------------------------------------------------------------------

void GuiSliderCtrl::renderBitmaps(Point2I offset, U32 ticks)
{
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   const S32 track = getWidth() - mShiftExtent;
   const S32 e = offset.x + mShiftPoint;
   if (ticks != 0)
   {
      const F32 m = F32(track + 1);
      const S32 y0 = offset.y + getHeight() / 2;
      // All dark lines go down before the light ones, so where marks crowd together a dark line
      // never covers a light one.
      for (U32 pass = 0; pass < 2; ++pass)
      {
         const ColorI colour = pass == 0 ? ColorI(0, 0, 0, 255) : ColorI(230, 230, 230, 255);
         for (U32 i = 0; i <= ticks + 1; ++i)
         {
            const S32 x = S32(std::trunc(m / F32(ticks + 1) * F32(i))) + e;
            if (pass == 0)
               drawer->drawLine(Point2I(x + 1, y0 + mShiftPoint), Point2I(x + 1, y0 + 2 * mShiftPoint + 2), colour);
            else
               drawer->drawLine(Point2I(x + 2, y0 + mShiftPoint + 1), Point2I(x + 2, y0 + 2 * mShiftPoint + 4),
                                colour);
         }
      }
   }
   GFXTextureObject* texture = mProfile->mTextureObject;
   if (!texture)
      return;
   // Modulation left by earlier drawing would tint the pieces.
   drawer->clearBitmapModulation();
   const RectI left = mProfile->getBitmapArrayRect(0), middle = mProfile->getBitmapArrayRect(1),
               right = mProfile->getBitmapArrayRect(2);
   drawer->drawBitmapSR(texture, offset, left);
   drawer->drawBitmapSR(texture, Point2I(offset.x + getWidth() - right.extent.x, offset.y), right);
   // Drops the cell's first and last columns, so only its interior is stretched between the two
   // end pieces.
   const RectI middleSource(middle.point.x + 1, middle.point.y, middle.extent.x - 2, middle.extent.y);
   drawer->drawBitmapStretchSR(
      texture, RectI(offset.x + left.extent.x, offset.y, getWidth() - left.extent.x - right.extent.x, middle.extent.y),
      middleSource, 0, GFXTextureFilterPoint);
   drawer->drawBitmapSR(texture, Point2I(offset.x + mShiftPoint + mThumb.point.x, offset.y),
                        mProfile->getBitmapArrayRect(mMouseOver ? 4 : 3));
}

void GuiSliderCtrl::renderLines(Point2I offset, U32 ticks)
{
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   const ColorI black(0, 0, 0, 255);
   const S32 track = getWidth() - mShiftExtent;
   const S32 e = offset.x + mShiftPoint;
   if (!isHorizontal())
   {
      const S32 xc = e + track / 2;
      drawer->drawLine(Point2I(xc, offset.y), Point2I(xc, offset.y + getHeight()), black);
      for (U32 i = 0; i <= ticks + 1; ++i)
      {
         const S32 y = offset.y + S32(std::trunc(F32(getHeight() - 1) / F32(ticks + 1) * F32(i)));
         drawer->drawLine(Point2I(xc - mShiftPoint, y), Point2I(xc + mShiftPoint, y), black);
      }
      // onRender tests this flag after renderLines returns, so a vertical slider draws no value
      // text.
      mDisplayValue = false;
      return;
   }
   const S32 y0 = offset.y + (mDisplayValue ? mThumbSize.y / 2 : getHeight() / 2);
   drawer->drawLine(Point2I(e, y0), Point2I(e + track, y0), black);
   for (U32 i = 0; i <= ticks + 1; ++i)
   {
      // Using track - 1 keeps the last mark on the track's final pixel: for a track of 200 and 3
      // ticks the marks fall at 0, 49, 99, 149 and 199.
      const S32 x = e + S32(std::trunc(F32(track - 1) / F32(ticks + 1) * F32(i)));
      drawer->drawLine(Point2I(x, y0 - mShiftPoint), Point2I(x, y0 + mShiftPoint), black);
   }
}

void GuiSliderCtrl::renderValueText(Point2I offset, const RectI& thumb)
{
   if (mProfile->mFont.isNull())
      return;
   char text[20];
   // Text longer than 19 characters is cut but still terminated.
   std::snprintf(text, sizeof(text), "%0.3f", mValue);
   const S32 textWidth = S32(mProfile->mFont->getStrWidth(text));
   Point2I at(thumb.point.x + S32(F32(thumb.extent.x) * 0.5f) - textWidth / 2, thumb.point.y + thumb.extent.y - 2);
   // The left edge is corrected first and the right edge last, so text wider than the control
   // lines up on the right and spills out on the left.
   if (at.x < offset.x)
      at.x = offset.x;
   if (at.x + textWidth > offset.x + getWidth())
      at.x = offset.x + getWidth() - textWidth;
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   drawer->setBitmapModulation(mProfile->mFontColors[0]);
   drawer->drawText(mProfile->mFont, at, text, mProfile->mFontColors, GuiControlProfile::FontColorCount - 1);
}

void GuiSliderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mProfile && GFXDevice::get())
   {
      const U32 ticks = tickCount();
      if (mHasBitmaps)
         renderBitmaps(offset, ticks);
      else
      {
         renderLines(offset, ticks);
         // Adds the same inset that valueAt subtracts, keeping the drawn thumb in line with the
         // pointer.
         const RectI thumb(mThumb.point + Point2I(offset.x + mShiftPoint, offset.y), mThumb.extent);
         renderRaisedBox(thumb, mProfile);
         if (mDisplayValue)
            renderValueText(offset, thumb);
      }
   }
   renderChildControls(offset, updateRect);
}

// --- script --------------------------------------------------------------------------------------------------

ConsoleMethod(GuiSliderCtrl, getValue, F32, 2, 2, "Get the position of the slider.")
{
   return object->getValue();
}

ConsoleMethod(GuiSliderCtrl, setValue, void, 3, 3, "( float pos ) - Set position of the slider.")
{
   // argv[2] is the first script argument; the two before it are the method name and the object.
   object->setScriptValue(argv[2]);
}
