// Control arrays: column widths, then every child into its cell.
#include "gui/controls/guiControlArrayControl.h"

#include "console/consoleTypes.h"
#include "gui/core/guiTypes.h"
#include "math/mMathFn.h"

IMPLEMENT_CONOBJECT(GuiControlArrayControl);

GuiControlArrayControl::GuiControlArrayControl()
{
   mIsContainer = true;
}

void GuiControlArrayControl::initPersistFields()
{
   addField("colCount", TypeS32, Offset(mCols, GuiControlArrayControl));
   addField("colSizes", TypeS32Vector, Offset(mColumnSizes, GuiControlArrayControl));
   addField("rowSize", TypeS32, Offset(mRowSize, GuiControlArrayControl));
   addField("rowSpacing", TypeS32, Offset(mRowSpacing, GuiControlArrayControl));
   addField("colSpacing", TypeS32, Offset(mColSpacing, GuiControlArrayControl));
   Parent::initPersistFields();
}

void GuiControlArrayControl::columnLayout(U32 needed, Vector<S32>& offsets, Vector<S32>& widths)
{
   // Columns of fixed width keep it. The others, marked -1 or without an entry in "colSizes" (never read
   // past its end), share what the fixed ones and the spacing leave of the width, the last of them taking
   // what the even shares leave over. With one -1 column at the end that is the rest of the width.
   const U32 count = U32(mCols);
   const U32 listed = getMin(count, mColumnSizes.size());
   S64 fixed = 0;
   U32 sharing = count - listed;
   for (U32 c = 0; c < listed; ++c)
   {
      if (mColumnSizes[c] == -1)
         ++sharing;
      else
         fixed += mColumnSizes[c];
   }
   const S64 rest = getMax(S64(getWidth()) - fixed - S64(mColSpacing) * (S64(count) - 1), S64(0));
   const S64 share = sharing ? rest / sharing : 0;

   // Only the columns the children reach are placed.
   S64 offset = 0;
   U32 shared = 0;
   for (U32 c = 0; c < getMin(count, needed); ++c)
   {
      S64 width;
      if (c < listed && mColumnSizes[c] != -1)
         width = mColumnSizes[c];
      else
         width = ++shared == sharing ? rest - share * (sharing - 1) : share;
      offsets.push_back(saturateS32(offset));
      widths.push_back(saturateS32(width));
      offset += width + mColSpacing;
   }
}

bool GuiControlArrayControl::layoutCells()
{
   if (mResizing)
      return false;
   if (mCols <= 0 || empty())
      return false;
   mResizing = true;

   const Vector<SimObject*> members = [this]
   {
      Vector<SimObject*> list;
      for (SimObject* object : *this)
         list.push_back(object);
      return list;
   }();
   Vector<S32> offsets, widths;
   columnLayout(members.size(), offsets, widths);
   for (U32 i = 0; i < members.size(); ++i)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(members[i]);
      if (!child)
         continue;
      const U32 column = i % U32(mCols);
      const S64 row = i / U32(mCols);
      child->resize(Point2I(offsets[column], saturateS32(row * (S64(mRowSize) + mRowSpacing))),
                    Point2I(widths[column], mRowSize));
   }
   mResizing = false;
   return true;
}

bool GuiControlArrayControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   return layoutCells();
}

void GuiControlArrayControl::addObject(SimObject* object)
{
   Parent::addObject(object);
   layoutCells();
}

void GuiControlArrayControl::removeObject(SimObject* object)
{
   Parent::removeObject(object);
   layoutCells();
}

bool GuiControlArrayControl::reOrder(SimObject* object, SimObject* target)
{
   if (!Parent::reOrder(object, target))
      return false;
   layoutCells();
   return true;
}

void GuiControlArrayControl::inspectPostApply()
{
   resize(getPosition(), getExtent());
}
