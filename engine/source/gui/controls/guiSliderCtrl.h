// GuiSliderCtrl: a number in a range chosen by dragging a thumb along a track, horizontal or (when the
// control is taller than wide) vertical, optionally snapping to evenly spaced ticks, mirrored into a
// console variable, drawn from the profile's bitmap array or as lines and a raised box.
#pragma once

#include "gui/core/guiControl.h"
#include "math/mPoint2.h"

class GuiSliderCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiSliderCtrl();

   static void initPersistFields();

   F32 getValue() const { return mValue; }
   const Point2F& getRange() const { return mRange; }
   const RectI& getThumb() const { return mThumb; }
   F32 getIncAmount() const { return mIncAmount; }
   bool getDisplayValue() const { return mDisplayValue; }
   /// Snaps (when asked and the ticks allow it), clamps, places the thumb, writes the variable and, unless
   /// waking, runs "AltCommand" when notify says so.
   void updateThumb(F32 value, bool snap = true, bool onWake = false, bool doCallback = true);

   void setActive(bool value) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool onMouseWheelUp(const GuiEvent& event) override;
   bool onMouseWheelDown(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiSliderCtrl);
   DECLARE_CATEGORY("Gui Values");
   DECLARE_DESCRIPTION("A control that implements a horizontal or vertical slider to\n"
                       "select/represent values in a certain range.");

protected:
   Point2F mRange = Point2F(0.0f, 1.0f);
   S32 mTicks = 10;
   F32 mValue = 0.5f;
   RectI mThumb;
   Point2I mThumbSize = Point2I(8, 20);
   S32 mShiftPoint = 5;
   S32 mShiftExtent = 10;
   F32 mIncAmount = 0.0f;
   bool mDisplayValue = false;
   bool mDepressed = false;
   bool mMouseOver = false;
   bool mHasBitmaps = false;

private:
   bool isHorizontal() const { return getWidth() >= getHeight(); }
   bool takesInput() const { return mActive && mAwake && mVisible; }
   /// "ticks" as a count: a negative one is none, and none is more than the track has pixels.
   U32 tickCount() const;
   F32 clampToRange(F32 value) const;
   F32 snap(F32 value) const;
   F32 valueAt(const Point2I& canvasPoint) const;
   void renderBitmaps(Point2I offset, U32 ticks);
   void renderLines(Point2I offset, U32 ticks);
   void renderValueText(Point2I offset, const RectI& thumb);
};
