// GuiArrayCtrl: a grid of equally sized cells, usually inside a scroll control. It owns the grid
// arithmetic (point to cell, cell to rectangle), one selected cell, the cell under the mouse and the
// arrow, page, home and end keys; it draws only the cells the update rectangle shows, handing each to a
// virtual cell painter. The base of the text lists, pop-up lists, tree views and console views.
#pragma once

#include "core/resource.h"
#include "gfx/gFont.h"
#include "gui/core/guiControl.h"

class GuiArrayCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiArrayCtrl();

   // --- the grid's own operations ------------------------------------------------------------------------

   /// Selects a cell inside the grid (scrolled into view, onCellSelected, redraw); any other cell clears
   /// the selection without a callback and gives false.
   virtual bool setSelectedCell(Point2I cell);
   /// "onSelect"(column, row), then the Command.
   virtual void onCellSelected(Point2I cell);
   /// Hover feedback for subclasses; the base does nothing.
   virtual void onCellHighlighted(Point2I cell);
   /// New grid size; the extent follows (size times cell size plus the header strips).
   virtual void setSize(Point2I newSize);
   virtual void onRenderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim);
   virtual void onRenderRowHeader(Point2I offset, Point2I parentOffset, Point2I headerDim, Point2I cell);
   virtual void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver);

   Point2I getSelectedCell() const { return mSelectedCell; }
   Point2I getMouseOverCell() const { return mMouseOverCell; }
   Point2I getGridSize() const { return mSize; }
   Point2I getHeaderDim() const { return mHeaderDim; }
   void setHeaderDim(Point2I dim) { mHeaderDim = dim; }
   /// Asks a scroll parent to show the cell (header strips not counted); nothing for negative cells.
   void scrollCellVisible(Point2I cell);
   void scrollSelectionVisible() { scrollCellVisible(mSelectedCell); }
   /// The cell under a canvas point; a coordinate left of or above the header strips is -1.
   Point2I cellAt(const Point2I& canvasPoint) const;
   bool isCellInGrid(Point2I cell) const;

   // --- the control's operations -------------------------------------------------------------------------

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiArrayCtrl);
   DECLARE_CATEGORY("Gui Core");

protected:
   Point2I mHeaderDim = Point2I(0, 0);
   Point2I mSize = Point2I(5, 30);
   Point2I mCellSize = Point2I(80, 30);
   Point2I mSelectedCell = Point2I(-1, -1);
   Point2I mMouseOverCell = Point2I(-1, -1);
   Resource<GFont> mFont;

   /// Asks for a redraw of one cell.
   void redrawCell(Point2I cell);
   /// The cell-selecting part of a mouse press: selection, then AltCommand for a double click on the
   /// cell that was already selected. Shared by lists that select on release.
   void selectCellByMouse(const GuiEvent& event);
};
