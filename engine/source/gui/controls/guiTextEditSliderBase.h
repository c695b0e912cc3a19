// GuiTextEditSliderBase: what the two numeric edits share. A text edit for a number within a range, shown
// through a printf-style format, with an up and a down arrow in a 14-pixel column at the right edge:
// pressing an arrow steps the value and, held, repeats faster and faster; dragging from the text area
// above or below the control changes it at a rate that grows with the distance; the wheel steps it.
// The typed text becomes the value at the next press. How the arrows look is the subclasses' part.
#pragma once

#include "gui/controls/guiTextEditCtrl.h"
#include "math/mPoint2.h"

class GFXDrawer;

class GuiTextEditSliderBase : public GuiTextEditCtrl
{
   typedef GuiTextEditCtrl Parent;

public:
   /// The width of the arrow column.
   static constexpr S32 ArrowColumn = 14;
   /// What "format" holds when it is not one numeric conversion.
   static constexpr const char* DefaultFormat = "%3.2f";

   /// The kind of the one numeric conversion a format holds: 'd' for "%d" or "%i", 'f' for a floating-point
   /// one (f, e or g); flags, a width and a precision of at most two digits each, any literal text and "%%"
   /// around it. 0 for any other format (none, two, or another conversion).
   static char formatConversion(const char* format);
   static bool isSafeFormat(const char* format) { return formatConversion(format) != 0; }

   /// Reads the text as a number (0 when it is none), clamps it to the range and shows it formatted.
   void setText(const char* text) override;

   F32 getValue() const { return mValue; }
   S32 getArrowState() const { return mArrowState; }
   F32 getRate() const { return mMulInc; }
   StringTableEntry getFormat() const { return mFormat; }

   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   bool onMouseWheelUp(const GuiEvent& event) override;
   bool onMouseWheelDown(const GuiEvent& event) override;
   /// The repeat's step, the text edit over the whole control, then the arrows.
   void onRender(Point2I offset, const RectI& updateRect) override;

protected:
   /// mArrowState values.
   enum ArrowState
   {
      ArrowNone = 0,
      ArrowDragging = 1,
      ArrowUpHeld = 2,
      ArrowDownHeld = 3,
   };

   Point2F mRange = Point2F(0.0f, 1.0f);
   F32 mIncAmount = 1.0f;
   F32 mValue = 0.0f;
   F32 mIncCounter = 0.0f;
   F32 mMulInc = 0.0f;
   StringTableEntry mFormat;
   U32 mMouseDownTime = 0;
   bool mFocusOnMouseWheel = false;
   S32 mArrowState = ArrowNone;

   GuiTextEditSliderBase();
   /// The fields both classes declare first, in their order.
   static void addSliderFields();

   void clampValue();
   /// Shows the value through the format, at most 19 characters.
   void formatValue();
   /// Active, awake and visible.
   bool isUsable() const { return mActive && mAwake && mVisible; }
   /// The held arrow's repeat, or the drag's rate, once a frame before drawing.
   void stepRepeat();
   /// Draws the arrow column of the control whose corner is at offset.
   virtual void renderArrows(Point2I offset, GFXDrawer* drawer) = 0;

   /// What a subclass adds after an arrow press changed the value, and at the release.
   virtual void onArrowClicked(F32 valueAtPress) { VARNOK_UNUSED(valueAtPress); }
   virtual void onArrowReleased() {}
   /// Where a wheel turn goes when the control is not focused and the wheel does not take the focus.
   virtual bool onWheelDeclined(const GuiEvent& event, bool up) = 0;

private:
   bool wheel(const GuiEvent& event, bool up);
   static bool setFormatProt(ConsoleObject* object, const char* data);
};
