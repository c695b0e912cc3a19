// The cell grid: grid arithmetic, selection, hover, keys and the renderer that visits only visible cells.
#include "gui/controls/guiArrayCtrl.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "math/mMathFn.h"
#include "platform/event.h"

#include <cstdio>

IMPLEMENT_CONOBJECT(GuiArrayCtrl);

GuiArrayCtrl::GuiArrayCtrl()
{
   mActive = true;
   mIsContainer = true;
}

// --- grid arithmetic -----------------------------------------------------------------------------------------

Point2I GuiArrayCtrl::cellAt(const Point2I& canvasPoint) const
{
   const Point2I local = globalToLocalCoord(canvasPoint) - mHeaderDim;
   const S32 column = local.x < 0 || mCellSize.x <= 0 ? -1 : local.x / mCellSize.x;
   const S32 row = local.y < 0 || mCellSize.y <= 0 ? -1 : local.y / mCellSize.y;
   return Point2I(column, row);
}

bool GuiArrayCtrl::isCellInGrid(Point2I cell) const
{
   return cell.x >= 0 && cell.x < mSize.x && cell.y >= 0 && cell.y < mSize.y;
}

void GuiArrayCtrl::redrawCell(Point2I cell)
{
   setUpdateRegion(Point2I(cell.x * mCellSize.x + mHeaderDim.x, cell.y * mCellSize.y + mHeaderDim.y), mCellSize);
}

void GuiArrayCtrl::scrollCellVisible(Point2I cell)
{
   auto* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   if (!scroll || cell.x < 0 || cell.y < 0)
      return;
   scroll->makeRectVisible(RectI(cell.x * mCellSize.x, cell.y * mCellSize.y, mCellSize.x, mCellSize.y));
}

// --- selection and size --------------------------------------------------------------------------------------

bool GuiArrayCtrl::setSelectedCell(Point2I cell)
{
   if (!isCellInGrid(cell))
   {
      mSelectedCell.set(-1, -1);
      return false;
   }
   mSelectedCell = cell;
   scrollSelectionVisible();
   onCellSelected(cell);
   setUpdate();
   return true;
}

void GuiArrayCtrl::onCellSelected(Point2I cell)
{
   char column[32], row[32];
   std::snprintf(column, sizeof(column), "%g", F64(cell.x));
   std::snprintf(row, sizeof(row), "%g", F64(cell.y));
   Con::executef4(this, "onSelect", column, row);
   runCommand();
}

void GuiArrayCtrl::onCellHighlighted(Point2I cell)
{
   VARNOK_UNUSED(cell);
}

void GuiArrayCtrl::setSize(Point2I newSize)
{
   mSize = newSize;
   setExtent(Point2I(newSize.x * mCellSize.x + mHeaderDim.x, newSize.y * mCellSize.y + mHeaderDim.y));
}

// --- drawing -------------------------------------------------------------------------------------------------

void GuiArrayCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   GuiControl* parent = getParent();
   GFXDevice* device = GFXDevice::get();
   if (!parent || !device)
      return;
   const Point2I parentOffset = parent->localToGlobalCoord(Point2I(0, 0));
   RectI clip = updateRect;

   if (mHeaderDim.y > 0)
   {
      // The column headers stay at the top of the scroll parent's window onto the grid.
      RectI header(parentOffset.x + mHeaderDim.x, parentOffset.y, updateRect.extent.x, mHeaderDim.y);
      if (header.intersect(clip))
      {
         device->setClipRect(header);
         onRenderColumnHeaders(offset, parentOffset, mHeaderDim);
         // The top moves and the height stays, as the cells below start under the header anyway.
         clip.point.y = parentOffset.y + mHeaderDim.y - 1;
      }
      offset.y += mHeaderDim.y;
   }
   if (mHeaderDim.x > 0)
   {
      const S32 left = parentOffset.x + mHeaderDim.x;
      if (clip.point.x < left)
      {
         clip.extent.x -= left - clip.point.x;
         clip.point.x = left;
      }
      offset.x += mHeaderDim.x;
   }
   const RectI rowHeaderClip = clip;

   const S32 updateTop = updateRect.point.y, updateBottom = updateRect.point.y + updateRect.extent.y;
   const S32 updateLeft = updateRect.point.x, updateRight = updateRect.point.x + updateRect.extent.x;
   for (S32 r = 0; r < mSize.y; ++r)
   {
      const S32 rowTop = offset.y + r * mCellSize.y;
      if (rowTop + mCellSize.y < updateTop)
         continue;
      if (rowTop >= updateBottom)
         break;
      if (mHeaderDim.x > 0)
      {
         RectI header(parentOffset.x, rowTop, mHeaderDim.x, mCellSize.y);
         if (header.intersect(rowHeaderClip))
         {
            device->setClipRect(header);
            onRenderRowHeader(Point2I(0, rowTop), Point2I(parentOffset.x, rowTop), mHeaderDim, Point2I(0, r));
         }
      }
      for (S32 c = 0; c < mSize.x; ++c)
      {
         const S32 cellLeft = offset.x + c * mCellSize.x;
         if (cellLeft + mCellSize.x < updateLeft)
            continue;
         if (cellLeft >= updateRight)
            break;
         RectI cellRect(cellLeft, rowTop, mCellSize.x, mCellSize.y);
         if (!cellRect.intersect(clip))
            continue;
         device->setClipRect(cellRect);
         const Point2I cell(c, r);
         onRenderCell(Point2I(cellLeft, rowTop), cell, cell == mSelectedCell, cell == mMouseOverCell);
      }
   }
}

void GuiArrayCtrl::onRenderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim)
{
   if (!mProfile || !mProfile->mBorder)
      return;
   GFXDevice::get()->getDrawer()->drawRectFill(
      RectI(offset.x + headerDim.x, parentOffset.y, getWidth() - headerDim.x, headerDim.y), mProfile->mBorderColor);
}

void GuiArrayCtrl::onRenderRowHeader(Point2I offset, Point2I parentOffset, Point2I headerDim, Point2I cell)
{
   const ColorI colour = cell.x % 2 ? ColorI(255, 0, 0, 255) : ColorI(0, 255, 0, 255);
   GFXDevice::get()->getDrawer()->drawRectFill(RectI(parentOffset.x, offset.y, headerDim.x, mCellSize.y), colour);
}

void GuiArrayCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   ColorI colour;
   if (selected)
      colour.set(255, 0, 0, 255);
   else if (mouseOver)
      colour.set(0, 0, 255, 255);
   else
      colour.set(cell.x % 2 ? 255 : 0, cell.y % 2 ? 255 : 0, (cell.x + cell.y) % 2 ? 255 : 0, 255);
   GFXDevice::get()->getDrawer()->drawRectFill(RectI(offset, mCellSize), colour);
}

// --- life cycle ----------------------------------------------------------------------------------------------

bool GuiArrayCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mFont = mProfile->mFont;
   return true;
}

void GuiArrayCtrl::onSleep()
{
   Parent::onSleep();
   mFont = Resource<GFont>();
}

// --- mouse ---------------------------------------------------------------------------------------------------

void GuiArrayCtrl::selectCellByMouse(const GuiEvent& event)
{
   const Point2I cell = cellAt(event.mousePoint);
   if (cell.x < 0 || !isCellInGrid(cell))
      return;
   const Point2I previous = mSelectedCell;
   SimObjectPtr<GuiArrayCtrl> self(this);
   setSelectedCell(cell);
   // The selection's callbacks may have deleted the grid.
   if (self.isNull())
      return;
   if (event.mouseClickCount >= 2 && mSelectedCell == previous && mAltConsoleCommand && mAltConsoleCommand[0])
      Con::evaluate(mAltConsoleCommand, false);
}

void GuiArrayCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   SimObjectPtr<GuiArrayCtrl> self(this);
   Parent::onMouseDown(event);
   if (self.isNull())
      return;
   selectCellByMouse(event);
}

void GuiArrayCtrl::onMouseMove(const GuiEvent& event)
{
   const Point2I cell = cellAt(event.mousePoint);
   if (cell != mMouseOverCell)
   {
      if (mMouseOverCell.x != -1)
         redrawCell(mMouseOverCell);
      if (isCellInGrid(cell))
      {
         redrawCell(cell);
         mMouseOverCell = cell;
      }
      else
         mMouseOverCell.set(-1, -1);
   }
   onCellHighlighted(mMouseOverCell);
}

void GuiArrayCtrl::onMouseDragged(const GuiEvent& event)
{
   GuiArrayCtrl::onMouseMove(event);
}

void GuiArrayCtrl::onMouseEnter(const GuiEvent& event)
{
   const Point2I cell = cellAt(event.mousePoint);
   if (!isCellInGrid(cell))
      return;
   mMouseOverCell = cell;
   redrawCell(cell);
   onCellHighlighted(cell);
}

void GuiArrayCtrl::onMouseLeave(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   redrawCell(mMouseOverCell);
   mMouseOverCell.set(-1, -1);
   onCellHighlighted(mMouseOverCell);
}

void GuiArrayCtrl::onRightMouseDown(const GuiEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   const Point2I cell = cellAt(event.mousePoint);
   if (cell.x < 0 || !isCellInGrid(cell))
      return;
   char column[32], row[32], point[32];
   std::snprintf(column, sizeof(column), "%g", F64(cell.x));
   std::snprintf(row, sizeof(row), "%g", F64(cell.y));
   std::snprintf(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   Con::executef5(this, "onRightMouseDown", column, row, point);
}

// --- keys ----------------------------------------------------------------------------------------------------

bool GuiArrayCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return true;
   S32 page = 1;
   if (GuiControl* parent = getParent(); parent && mCellSize.y >= 1)
      page = getMax(parent->getHeight() / mCellSize.y - 1, 1);

   Point2I delta(0, 0);
   switch (U32(event.keyCode))
   {
   case EngineKey::PageDown: delta.y = page; break;
   case EngineKey::PageUp: delta.y = -page; break;
   case EngineKey::End:
      setSelectedCell(Point2I(0, mSize.y - 1));
      return true;
   case EngineKey::Home:
      setSelectedCell(Point2I(0, 0));
      return true;
   case EngineKey::Left: delta.x = -1; break;
   case EngineKey::Right: delta.x = 1; break;
   case EngineKey::Up: delta.y = -1; break;
   case EngineKey::Down: delta.y = 1; break;
   default: return Parent::onKeyDown(event);
   }
   if (mSize.x < 1 || mSize.y < 1)
      return true;
   if (mSelectedCell.x == -1 || mSelectedCell.y == -1)
   {
      setSelectedCell(Point2I(0, 0));
      return true;
   }
   Point2I cell = mSelectedCell + delta;
   cell.x = mClamp(cell.x, 0, mSize.x - 1);
   cell.y = mClamp(cell.y, 0, mSize.y - 1);
   setSelectedCell(cell);
   return true;
}
