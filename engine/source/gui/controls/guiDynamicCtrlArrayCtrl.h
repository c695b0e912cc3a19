// GuiDynamicCtrlArrayControl: flows its visible children into a grid of equal cells, row after row (or
// column after column); the number of columns (rows) is as many as fit the control's width (height). It
// can take its cell size from the largest child and fit its own height (width) to the rows (columns).
#pragma once

#include "gui/core/guiControl.h"
#include "gui/core/guiTypes.h"

class GuiDynamicCtrlArrayControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiDynamicCtrlArrayControl();

   static void initPersistFields();

   /// Lays the children out for the new extent, then takes it (one component changed with "dynamicSize").
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void addObject(SimObject* object) override;
   void childResized(GuiControl* child) override;
   void inspectPostApply() override;

   /// Lays the children out again at the current bounds.
   void refresh() { resize(getPosition(), getExtent()); }
   S32 getColCount() const { return mCols; }
   S32 getRowCount() const { return mRows; }

   DECLARE_CONOBJECT(GuiDynamicCtrlArrayControl);
   DECLARE_CATEGORY("Gui Containers");

private:
   S32 mCols = 0;
   S32 mRows = 0;
   S32 mRowSize = 64;
   S32 mColSize = 64;
   S32 mRowSpacing = 0;
   S32 mColSpacing = 0;
   /// Set while a layout runs: the children's resizes do not start another.
   bool mResizing = false;
   bool mSizeToChildren = false;
   bool mFrozen = false;
   bool mDynamicSize = false;
   bool mFillRowFirst = true;
   RectSpacingI mPadding;
};
