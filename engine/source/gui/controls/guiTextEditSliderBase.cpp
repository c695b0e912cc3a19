// The numeric edits' shared behaviour: the value and its format, the arrows, the drag rate, the wheel and
// the held arrow's repeat.
#include "gui/controls/guiTextEditSliderBase.h"

#include "console/consoleTypes.h"
#include "console/objects/simEvents.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "gui/core/guiCanvas.h"
#include "math/mMathFn.h"
#include "math/mathTypes.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
   /// Milliseconds a held arrow waits before it repeats, and after which it repeats faster each time.
   constexpr U32 RepeatDelayMs = 750;
   /// The repeat rate gained every RepeatDelayMs (steps per frame).
   constexpr F32 RepeatRateStep = 0.15f;
   /// How far beyond the control a drag reaches the full rate of one step per frame.
   constexpr F32 FullRateDistance = 100.0f;

   bool isDigit(char c)
   {
      return c >= '0' && c <= '9';
   }

   /// The text read as a number; 0 when it does not start with one.
   F32 readNumber(const char* text)
   {
      // strtod reads a leading number and ignores what follows, so "12 units" gives 12.
      return text ? F32(std::strtod(text, nullptr)) : 0.0f;
   }
}

GuiTextEditSliderBase::GuiTextEditSliderBase() : mFormat(StringTable::insert(DefaultFormat, true)) {}

// Classifies a printf format by the argument it needs: 'd' for an int, 'f' for a double, 0 for
// anything else. "%5.1f%%" gives 'f', since "%%" is literal and not counted, while "%d %d", "%ld",
// "%*d" and a plain text give 0.
char GuiTextEditSliderBase::formatConversion(const char* format)
{
   if (!format)
      return 0;
   char kind = 0;
   for (const char* p = format; *p; ++p)
   {
      if (*p != '%')
         continue;
      ++p;
      if (*p == '%')
         continue;
      bool alternate = false;
      // The test of *p is needed because strchr also finds the terminating zero, which would carry
      // the loop past the end of the format.
      for (; *p && dStrchr("-+ #0", *p); ++p)
         alternate = alternate || *p == '#';
      S32 digits = 0;
      for (; isDigit(*p); ++p)
         ++digits;
      // Widths and precisions of more than two digits are turned down, so "%100d" gives 0.
      if (digits > 2)
         return 0;
      if (*p == '.')
      {
         digits = 0;
         for (++p; isDigit(*p); ++p)
            ++digits;
         if (digits > 2)
            return 0;
      }
      // Refuses a second conversion as well as a format that ends inside one, such as "50%".
      if (kind != 0 || !*p)
         return 0;
      // The # flag has no defined meaning for integer conversions in printf, so "%#d" is refused.
      if ((*p == 'd' || *p == 'i') && !alternate)
         kind = 'd';
      else if (dStrchr("fFeEgG", *p))
         kind = 'f';
      else
         return 0;
   }
   return kind;
}

void GuiTextEditSliderBase::addSliderFields()
{
   // The format alone goes through a setter; the other fields are written straight to their
   // members.
   addProtectedField("format", TypeCaseString, Offset(mFormat, GuiTextEditSliderBase), &setFormatProt,
                     &defaultProtectedGetFn);
   addField("range", TypePoint2F, Offset(mRange, GuiTextEditSliderBase));
   addField("increment", TypeF32, Offset(mIncAmount, GuiTextEditSliderBase));
   addField("focusOnMouseWheel", TypeBool, Offset(mFocusOnMouseWheel, GuiTextEditSliderBase));
}

bool GuiTextEditSliderBase::setFormatProt(ConsoleObject* object, const char* data)
{
   auto* slider = static_cast<GuiTextEditSliderBase*>(object);
   // The format goes to printf with the value: anything but one numeric conversion would read arguments
   // that are not there ("%s", "%n", two conversions).
   if (data && !dStricmp(data, "%d"))
      slider->mFormat = StringTable::insert("%d", true);
   else if (isSafeFormat(data))
      slider->mFormat = StringTable::insert(data, true);
   else
   {
      Con::warnf("%s::format - \"%s\" is not one numeric conversion; \"%s\" is used", slider->getClassName(),
                 data ? data : "", DefaultFormat);
      slider->mFormat = StringTable::insert(DefaultFormat, true);
   }
   // Each branch has already stored the format, so the caller is told not to write the raw string
   // itself.
   return false;
}

// --- the value -----------------------------------------------------------------------------------------------

void GuiTextEditSliderBase::clampValue()
{
   if (mValue < mRange.x)
      mValue = mRange.x;
   else if (mValue > mRange.y)
      mValue = mRange.y;
}

// Turns mValue into the shown text. The argument type has to match the conversion, as printf
// cannot check it: an int for 'd', a double for 'f', and DefaultFormat with a double when the
// format is neither.
void GuiTextEditSliderBase::formatValue()
{
   char text[20];
   if (formatConversion(mFormat) == 'd')
   {
      // Truncated towards zero, held inside what an integer can hold.
      const F64 whole = std::trunc(F64(mValue));
      // Converting an out-of-range float to an integer is undefined in C++, so the limits are
      // compared first. Inside them, -2.7 becomes -2.
      const S32 value = whole >= F64(INT_MAX) ? INT_MAX : whole <= F64(INT_MIN) ? INT_MIN : S32(whole);
      std::snprintf(text, sizeof(text), mFormat, value);
   }
   else if (formatConversion(mFormat) == 'f')
      std::snprintf(text, sizeof(text), mFormat, F64(mValue));
   else
      std::snprintf(text, sizeof(text), DefaultFormat, F64(mValue));
   // The base version is named explicitly: this class's own setText calls formatValue, and the two
   // would call each other without end.
   GuiTextEditCtrl::setText(text);
}

// Any text passes through the number and the range before it is shown, so "abc" appears as 0, or
// as the nearest limit if 0 is out of range.
void GuiTextEditSliderBase::setText(const char* text)
{
   mValue = readNumber(text);
   clampValue();
   formatValue();
}

// --- the mouse -----------------------------------------------------------------------------------------------

void GuiTextEditSliderBase::onMouseDown(const GuiEvent& event)
{
   const Point2I corner = localToGlobalCoord(Point2I(0, 0));
   // Only a press in the ArrowColumn pixels at the right edge works the arrows; elsewhere it
   // places the text cursor as in the base.
   if (!isUsable() || event.mousePoint.x <= corner.x + getWidth() - ArrowColumn)
   {
      Parent::onMouseDown(event);
      return;
   }
   // Typing changes the edit text and not mValue, so the number is read back before stepping.
   mValue = readNumber(mEditText.getPtr8());
   // Kept so that onArrowClicked receives the value from before the step.
   const F32 atPress = mValue;
   mMouseDownTime = Sim::getCurrentTime();
   if (event.mousePoint.y > corner.y + getHeight() / 2)
   {
      mArrowState = ArrowDownHeld;
      mValue -= mIncAmount;
      // The sign gives the direction of the repeat; stepRepeat replaces the size once the arrow
      // has been held long enough.
      mMulInc = -RepeatRateStep;
   }
   else
   {
      mArrowState = ArrowUpHeld;
      mValue += mIncAmount;
      mMulInc = RepeatRateStep;
   }
   clampValue();
   formatValue();
   mouseLock();
   setFirstResponder();
   dropSelection();
   mCursorPos = 0;
   setUpdate();
   onArrowClicked(atPress);
}

void GuiTextEditSliderBase::onMouseDragged(const GuiEvent& event)
{
   if (!isUsable())
   {
      Parent::onMouseDragged(event);
      return;
   }
   // A held arrow keeps repeating wherever the mouse moves, until the button is released.
   if (mArrowState == ArrowUpHeld || mArrowState == ArrowDownHeld)
      return;
   mArrowState = ArrowDragging;
   const Point2I corner = localToGlobalCoord(Point2I(0, 0));
   const F32 top = F32(corner.y), height = F32(getHeight()), p = F32(event.mousePoint.y);
   if (p < top)
   {
      // At the top of the canvas there is no room to drag upwards, so the full rate applies at
      // once; this also avoids a division by zero below.
      if (corner.y <= 0)
         mMulInc = 1.0f;
      else
      {
         // The rate grows with the distance above the control, and the full rate comes sooner if
         // the canvas ends first. With a reach of 100, 50 pixels above gives 0.5.
         const F32 reach = getMin(top, FullRateDistance);
         mMulInc = 1.0f - (p - (top - reach)) / reach;
      }
   }
   else if (p <= top + height)
   {
      // Back inside the control the drag no longer changes the value and selects text as in the
      // base.
      mArrowState = ArrowNone;
      Parent::onMouseDragged(event);
      return;
   }
   else
   {
      GuiCanvas* root = getRoot();
      const F32 room = (root ? F32(root->getHeight()) : 0.0f) - height - top;
      // Below, the rate is negative and scaled by the room left under the control: 25 pixels down
      // with 40 available gives -0.625. Without any room it is -1.
      mMulInc = room > 0.0f ? -(p - height - top) / getMin(room, FullRateDistance) : -1.0f;
   }
   mMulInc = mClampF(mMulInc, -1.0f, 1.0f);
}

void GuiTextEditSliderBase::onMouseUp(const GuiEvent& event)
{
   if (!isUsable())
   {
      Parent::onMouseUp(event);
      return;
   }
   mMulInc = 0.0f;
   mouseUnlock();
   onArrowReleased();
   Parent::onMouseUp(event);
   // The commands that follow run script which may delete the control, so it is checked before
   // each later use of a member.
   SimObjectPtr<GuiTextEditSliderBase> self(this);
   notifyChanged();
   // "AltCommand" here runs as written, without "$ThisControl".
   if (self && mAltConsoleCommand && mAltConsoleCommand[0])
      Con::evaluate(mAltConsoleCommand, false);
   if (self)
      mArrowState = ArrowNone;
}

bool GuiTextEditSliderBase::wheel(const GuiEvent& event, bool up)
{
   if (!isUsable())
      return up ? GuiControl::onMouseWheelUp(event) : GuiControl::onMouseWheelDown(event);
   // Without the focus the wheel changes the value only when focusOnMouseWheel is set; a step then
   // takes the focus.
   if (!isFirstResponder() && !mFocusOnMouseWheel)
      return onWheelDeclined(event, up);
   mValue += up ? mIncAmount : -mIncAmount;
   clampValue();
   formatValue();
   setFirstResponder();
   dropSelection();
   mCursorPos = 0;
   setUpdate();
   return true;
}

bool GuiTextEditSliderBase::onMouseWheelUp(const GuiEvent& event)
{
   return wheel(event, true);
}

bool GuiTextEditSliderBase::onMouseWheelDown(const GuiEvent& event)
{
   return wheel(event, false);
}

// --- the repeat and drawing ---------------------------------------------------------------------------------

void GuiTextEditSliderBase::onRender(Point2I offset, const RectI& updateRect)
{
   // Stepping before the base draws puts the new value on screen in the same frame. It also ties
   // the repeat speed to the frames drawn.
   stepRepeat();
   Parent::onRender(offset, updateRect);
   if (GFXDevice* device = GFXDevice::get())
      if (mProfile)
         renderArrows(offset, device->getDrawer());
}

// Adds a fraction of a step per frame to mIncCounter and changes the value when a whole step has
// built up. A held arrow first waits out the delay, while a drag counts from its first frame.
void GuiTextEditSliderBase::stepRepeat()
{
   if (mArrowState == ArrowNone)
      return;
   const U32 held = Sim::getCurrentTime() - mMouseDownTime;
   if (held <= RepeatDelayMs && mArrowState != ArrowDragging)
      return;
   if (mArrowState == ArrowUpHeld || mArrowState == ArrowDownHeld)
   {
      // Whole delays held set the rate: 1600 ms gives 2 and thus 0.30 per frame. From the seventh
      // delay on the clamp holds it at 1.
      const U32 steps = held / RepeatDelayMs;
      if (steps > 0)
      {
         const F32 rate = F32(steps) * RepeatRateStep;
         mMulInc = mClampF(mArrowState == ArrowDownHeld ? -rate : rate, -1.0f, 1.0f);
      }
   }
   mIncCounter += mMulInc;
   if (mIncCounter >= 1.0f || mIncCounter <= -1.0f)
   {
      mValue += mMulInc > 0.0f ? mIncAmount : -mIncAmount;
      // The remainder is carried over: at 0.30 per frame the fourth frame reaches 1.2, takes one
      // step and leaves 0.2. Since the rate never exceeds 1 either way, one step per frame is
      // enough.
      mIncCounter += mIncCounter > 0.0f ? -1.0f : 1.0f;
      clampValue();
      formatValue();
      mCursorPos = 0;
   }
}
