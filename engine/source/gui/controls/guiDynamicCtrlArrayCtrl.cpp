// Dynamic arrays: the count of columns (rows) from the room there is, then the cells in reading order.
#include "gui/controls/guiDynamicCtrlArrayCtrl.h"

#include "console/consoleTypes.h"
#include "math/mMathFn.h"

// The whole layout happens inside resize: a new child, a child changing size, an inspector edit
// and the script call all lead there through refresh with the current bounds. It measures the
// cells if asked to, derives one count from the room and the other from the number of visible
// children, places them, and only then hands the final extent to the parent class. mResizing stops
// the nested layouts that the children's own resizes would start.
IMPLEMENT_CONOBJECT(GuiDynamicCtrlArrayControl);

namespace
{
   /// The most cells of a size, with spacing between them, that fit the room; at least 1. Cells that take
   /// no room would fit without end: there are then as many as there are children to place.
   S32 cellsThatFit(S64 room, S64 size, S64 spacing, U32 children)
   {
      const S64 step = size + spacing;
      if (step <= 0)
         return room + spacing >= 0 || step < 0 ? S32(getMax(children, 1u)) : 1;
      // A row of n cells has only n - 1 gaps, so one spacing is added to the room before dividing.
      // Room 200, size 64 and spacing 4 give 204 / 68 = 3, and 3 * 64 + 2 * 4 is exactly 200. The
      // minimum of 1 keeps the divisions by this count in resize valid.
      return saturateS32(getMax((room + spacing) / step, S64(1)));
   }
}

GuiDynamicCtrlArrayControl::GuiDynamicCtrlArrayControl()
{
   mIsContainer = true;
}

void GuiDynamicCtrlArrayControl::initPersistFields()
{
   addField("colCount", TypeS32, Offset(mCols, GuiDynamicCtrlArrayControl));
   addField("colSize", TypeS32, Offset(mColSize, GuiDynamicCtrlArrayControl));
   addField("rowCount", TypeS32, Offset(mRows, GuiDynamicCtrlArrayControl));
   addField("rowSize", TypeS32, Offset(mRowSize, GuiDynamicCtrlArrayControl));
   addField("rowSpacing", TypeS32, Offset(mRowSpacing, GuiDynamicCtrlArrayControl));
   addField("colSpacing", TypeS32, Offset(mColSpacing, GuiDynamicCtrlArrayControl));
   addField("frozen", TypeBool, Offset(mFrozen, GuiDynamicCtrlArrayControl),
            "When true array will not updateChildrenControls when new children are added or in response to children "
            "resize events.");
   addField("autoCellSize", TypeBool, Offset(mSizeToChildren, GuiDynamicCtrlArrayControl),
            "When true cell size is set to the widest/tallest child control.");
   addField("fillRowFirst", TypeBool, Offset(mFillRowFirst, GuiDynamicCtrlArrayControl), "Fill rows or columns first");
   addField("dynamicSize", TypeBool, Offset(mDynamicSize, GuiDynamicCtrlArrayControl),
            "Calculate one component of the extent based on number of children or use user defined extent only");
   addField("padding", TypeRectSpacingI, Offset(mPadding, GuiDynamicCtrlArrayControl));
   Parent::initPersistFields();
}

bool GuiDynamicCtrlArrayControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (empty())
      return Parent::resize(newPosition, newExtent);
   // Reached when a child resized by the loop below reports back through childResized and refresh.
   if (mResizing)
      return false;
   mResizing = true;

   Vector<GuiControl*> visible;
   for (GuiControl* child : childControls())
      if (child->isVisible())
         visible.push_back(child);

   if (mSizeToChildren)
   {
      // Starting at 1 keeps the cells from vanishing. The measured sizes overwrite the colSize and
      // rowSize fields.
      mColSize = mRowSize = 1;
      for (GuiControl* child : visible)
      {
         mColSize = getMax(mColSize, child->getWidth());
         mRowSize = getMax(mRowSize, child->getHeight());
      }
   }

   const U32 n = visible.size();
   if (mFillRowFirst)
   {
      mCols = cellsThatFit(S64(newExtent.x) - mPadding.left - mPadding.right, mColSize, mColSpacing, n);
      // Rounds up so that a partly filled last row counts: 7 children in 3 columns give (7 + 2) /
      // 3 = 3 rows.
      mRows = S32((S64(n) + mCols - 1) / mCols);
   }
   else
   {
      mRows = cellsThatFit(S64(newExtent.y) - mPadding.top - mPadding.bottom, mRowSize, mRowSpacing, n);
      mCols = S32((S64(n) + mRows - 1) / mRows);
   }

   for (U32 k = 0; k < n; ++k)
   {
      // With 3 columns filled row first, child 5 goes to column 5 % 3 = 2 and row 5 / 3 = 1.
      const S64 column = mFillRowFirst ? k % U32(mCols) : k / U32(mRows);
      const S64 row = mFillRowFirst ? k / U32(mCols) : k % U32(mRows);
      visible[k]->resize(Point2I(saturateS32(mPadding.left + column * (S64(mColSize) + mColSpacing)),
                                 saturateS32(mPadding.top + row * (S64(mRowSize) + mRowSpacing))),
                         Point2I(mColSize, mRowSize));
   }

   Point2I extent = newExtent;
   if (mDynamicSize)
   {
      // Only the direction in which the cells run on is fitted; the other one decided the count
      // and stays as given. Three rows of 64 with spacing 4 and no padding make a height of 192 +
      // 8 = 200.
      if (mFillRowFirst)
         extent.y =
            saturateS32(S64(mRows) * mRowSize + (S64(mRows) - 1) * mRowSpacing + mPadding.top + mPadding.bottom);
      else
         extent.x =
            saturateS32(S64(mCols) * mColSize + (S64(mCols) - 1) * mColSpacing + mPadding.left + mPadding.right);
   }
   mResizing = false;
   return Parent::resize(newPosition, extent);
}

void GuiDynamicCtrlArrayControl::addObject(SimObject* object)
{
   // The child must be in the list before refresh, or the layout would miss it.
   Parent::addObject(object);
   // Freezing stops only these automatic layouts; a direct resize or refresh still places the
   // children.
   if (!mFrozen)
      refresh();
}

void GuiDynamicCtrlArrayControl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   if (!mFrozen)
      refresh();
}

void GuiDynamicCtrlArrayControl::inspectPostApply()
{
   refresh();
   Parent::inspectPostApply();
}

ConsoleMethod(GuiDynamicCtrlArrayControl, refresh, void, 2, 2, "Forces the child controls to recalculate")
{
   object->refresh();
}
