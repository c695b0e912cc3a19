// GuiControlArrayControl: places its children into a fixed number of columns of given widths, row after
// row, each row "rowSize" high. A width of -1 is a share of whatever the columns of fixed width leave.
#pragma once

#include "gui/core/guiControl.h"

class GuiControlArrayControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiControlArrayControl();

   static void initPersistFields();

   /// Places every child; false when there are no columns or no children (or a layout runs already).
   bool layoutCells();

   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   bool reOrder(SimObject* object, SimObject* target = nullptr) override;
   void inspectPostApply() override;

   DECLARE_CONOBJECT(GuiControlArrayControl);
   DECLARE_CATEGORY("Gui Containers");

private:
   /// The left edge and width of each of the first `needed` columns.
   void columnLayout(U32 needed, Vector<S32>& offsets, Vector<S32>& widths);

   bool mResizing = false;
   S32 mCols = 0;
   Vector<S32> mColumnSizes;
   S32 mRowSize = 30;
   S32 mRowSpacing = 2;
   S32 mColSpacing = 0;
};
