// GuiFrameSetCtrl: children in a grid of frames, row by row (the first child is column 0 of row 0, the
// next column 1 ...). Columns and rows are given by their start offsets; the borders between them are drawn
// as dividers and dragged with the mouse, within the minimum sizes of the frames on both sides.
#pragma once

#include "core/color.h"
#include "gui/controls/guiContainer.h"
#include "gui/core/guiTypes.h"

#include <memory>
#include <vector>

class GuiFrameSetCtrl : public GuiContainer
{
   typedef GuiContainer Parent;

public:
   /// "borderEnable" and "borderMovable" values, and the frames' own.
   enum FrameState : S32
   {
      FRAME_STATE_ON = 0,
      FRAME_STATE_OFF = 1,
      FRAME_STATE_AUTO = 2,
   };

   /// What a point lies on.
   enum Region : S32
   {
      VERTICAL_DIVIDER = 0,
      HORIZONTAL_DIVIDER = 1,
      DIVIDER_INTERSECTION = 2,
      NONE = 3,
   };

   /// One frame's settings, made for each control child as it joins.
   struct FrameDetail
   {
      S32 borderWidth = 4;
      S32 borderEnable = FRAME_STATE_AUTO;
      /// FRAME_STATE_OFF: the borders of this frame cannot be moved.
      S32 borderMovable = FRAME_STATE_AUTO;
      Point2I minExtent = Point2I(0, 0);
      RectSpacingI padding;
   };

   /// The borders a drag may move: at most one column and one row border.
   struct Hits
   {
      S32 vertical = -1;
      S32 horizontal = -1;
   };

   /// A border's range, lowest and highest offset.
   struct Limits
   {
      S32 low = 0;
      S32 high = 0;
   };

   GuiFrameSetCtrl();
   ~GuiFrameSetCtrl() override;

   static void initPersistFields();

   /// Spreads the columns and rows evenly (balance), or keeps the last frames at their minimum sizes, then
   /// places the children.
   void computeFrameSizes(bool balance = false);
   /// Scales every offset after the first by the change to the new extent.
   void rescaleOffsets(Point2I newExtent);
   /// The borders under a local point (without grabbing them).
   Region hitTest(Point2I local, Hits* hits = nullptr) const;
   /// Grabs the borders under a local point for a drag.
   Region grabBorder(Point2I local);
   /// Whether the grabbed borders may move (a frame that refuses may turn a corner drag into a one-border
   /// drag); a refused grab is let go.
   bool checkMovable();
   /// The range the grabbed column (or row) border may move in.
   Limits moveLimits(Region region, S32 index) const;
   /// The frame detail of a child index; null when that child is not a control or there is none.
   FrameDetail* frameDetail(S32 index);
   void drawDividers(Point2I offset);

   Vector<S32>& columnOffsets() { return mColumnOffsets; }
   Vector<S32>& rowOffsets() { return mRowOffsets; }
   Region getHitRegion() const { return mHitRegion; }

   bool onAdd() override;
   bool onWake() override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiFrameSetCtrl);
   DECLARE_CATEGORY("Gui Containers");

protected:
   Vector<S32> mColumnOffsets;
   Vector<S32> mRowOffsets;
   S32 mBorderWidth = 4;
   ColorI mBorderColor = ColorI(0, 0, 0, 255);
   S32 mBorderEnable = FRAME_STATE_AUTO;
   S32 mBorderMovable = FRAME_STATE_AUTO;
   /// One per child, in child order; empty for a child that is not a control.
   std::vector<std::unique_ptr<FrameDetail>> mFrameDetails;
   bool mAutoBalance = false;
   S32 mFudgeFactor = 0;
   Region mHitRegion = NONE;
   Point2I mGrabOffset = Point2I(0, 0);
   Hits mHits;

private:
   /// Lets the grab go.
   void releaseGrab();
   /// The minimum extent of the frame at a grid index, (0, 0) without one.
   Point2I frameMinExtent(S32 frame) const;
};
