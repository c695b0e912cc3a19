// GuiParticleGraphCtrl: up to 32 curves ("plots") over one rectangle whose points the user edits with
// the mouse: a click adds a point to the selected plot, a drag moves one, a double-click or the right
// button deletes one. Each plot has its own range, colour, name and visibility; scripts fill the plots,
// choose the selected plot and hear every edit through callbacks.
#pragma once

#include "core/color.h"
#include "gui/core/guiControl.h"
#include "math/mPoint2.h"

class GuiParticleGraphCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   static constexpr S32 MaxPlots = 32;
   static constexpr S32 MaxSample = 200;

   struct PlotInfo
   {
      ColorF color;
      Vector<Point2F> points;       ///< in increasing x
      Vector<Point2F> screenPoints; ///< as last drawn, for picking
      F32 maxX = 1.0f, maxY = 50.0f;
      F32 minX = 0.0f, minY = 0.0f;
      S32 graphType = 1;
      StringTableEntry name = nullptr;
      bool hidden = false;
      F32 rangeMargin = 0.05f;

      /// Both ranges are above zero: the mappings between graph and window can be made.
      bool hasRange() const { return maxX - minX > 0.0f && maxY - minY > 0.0f; }
   };

   GuiParticleGraphCtrl();

   bool onWake() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override { onRightMouseDown(event); }

   PlotInfo* plot(S32 index);
   /// The index the point went to, or -1 (an existing x without autoRemove, or no range).
   S32 addPlotPoint(S32 plot, Point2F point, bool setAdded = true);
   /// False (with a console error) for an index outside 0 .. the point count.
   bool insertPlotPoint(S32 plot, S32 index, Point2F point);
   S32 changePlotPoint(S32 plot, S32 index, Point2F point);
   S32 removePlotPoint(S32 plot, S32 index);
   void setSelectedPoint(S32 index);
   void setSelectedPlot(S32 plot);
   S32 getSelectedPlot() const { return mSelectedPlot; }
   S32 getSelectedPoint() const { return mSelectedPoint; }
   void resetSelectedPoint() { mDragPoint = -1; }

   /// A graph point of a plot in the control's coordinates (the drawing mapping).
   Point2I graphToLocal(const PlotInfo& plot, Point2F point) const;
   /// A canvas point in a plot's graph coordinates (the mouse mapping); false without a range.
   bool screenToGraph(const PlotInfo& plot, const Point2I& canvasPoint, Point2F& out) const;
   /// The first drawn point of a visible plot within the hit radius of a canvas point: (plot, index).
   Point2I findHitPoint(const Point2I& canvasPoint);

   bool mAutoMax = false;
   bool mAutoRemove = false;
   bool mRenderAll = false;
   bool mRenderGraphTooltip = true;
   bool mPointXMovementClamped = false;

   DECLARE_CONOBJECT(GuiParticleGraphCtrl);
   DECLARE_CATEGORY("Gui Editor");

private:
   PlotInfo mPlots[MaxPlots];
   ColorI mPointBorderColor{255, 255, 255, 255};
   S32 mHitRadius = 6;
   S32 mSelectedPlot = 0;
   S32 mDragPoint = -1;
   S32 mPressPoint = -1;
   S32 mSelectedPoint = -1;
   S32 mHitPlot = -1;
   S32 mLastAddedIndex = -1;
   bool mAddPending = false;
   bool mOverPoint = false;
   Point2F mLastAdded{0.0f, 0.0f};
   Point2F mLastDragPos{0.0f, 0.0f};
   Point2I mMousePos{0, 0};

   void growRange(PlotInfo& plot, Point2F point);
   void drawValueLabel(const Point2I& at, Point2F value);
   void drawTooltipBox(const char* text, const Point2I& at);
   /// "x y" as the callbacks pass points.
   static String pointText(Point2F p);
   void removeWithCallback(S32 plot, S32 index);
};
