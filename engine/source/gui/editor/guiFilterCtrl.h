// Filter: a response curve on the unit square, values spread evenly over 0 .. 1 and joined by Catmull-Rom
// interpolation. GuiFilterCtrl: the control whose control points the user drags to shape one.
#pragma once

#include "core/util/tVector.h"
#include "gui/core/guiControl.h"
#include "math/mPoint2.h"

class Filter : public Vector<F32>
{
public:
   Filter() = default;
   /// The curve at t (clamped to 0 .. 1), itself clamped to 0 .. 1; 0 with fewer than two values.
   F32 getValue(F32 t) const;
   /// Replaces the values: one text is split at spaces into values, several texts give one value each.
   void set(S32 argc, const char** argv);
};

class GuiFilterCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiFilterCtrl();

   static void initPersistFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   /// Before each frame: the values follow a changed control-point count.
   void onPreRender();
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;

   /// Resets the values to the identity line.
   void identity();
   /// Takes the filter's values; the control-point count follows them.
   void set(const Filter& filter);
   const Filter& get() const { return mFilter; }
   S32 getControlPoints() const { return mControlPoints; }
   S32 getCurrentPoint() const { return mCurrentPoint; }

   DECLARE_CONOBJECT(GuiFilterCtrl);
   DECLARE_CATEGORY("Gui Other");

private:
   /// The count is at least two, so that the curve and the point spacing are defined.
   S32 pointCount() const;
   /// Resizes to the control-point count and resets to the identity when the two differ.
   void matchPointCount();
   /// The value of a press at local y: 1 at the top, 0 at the bottom, clamped.
   F32 valueAt(S32 y) const;

   S32 mControlPoints = 7;
   Filter mFilter;
   bool mShowIdentity = true;
   Point2F mIdentity = Point2F(0.0f, 1.0f);
   S32 mCurrentPoint = -1;
};
