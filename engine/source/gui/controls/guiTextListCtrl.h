// GuiTextListCtrl: a one-column cell grid whose every cell is a row of text. Each row has an id of the
// script's choosing, a text split by tabs into columns drawn at fixed offsets, and an active flag
// (inactive rows are drawn disabled and cannot be clicked). Scripts fill, query and sort it; the pop-up
// menus draw their open lists with it.
#pragma once

#include "gui/controls/guiArrayCtrl.h"

#include <string>
#include <vector>

class GuiTextListCtrl : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   struct Entry
   {
      std::string text;
      S32 id = 0;
      bool active = true;
   };

   GuiTextListCtrl();

   static void initPersistFields();

   // --- rows ---------------------------------------------------------------------------------------------

   virtual void setCellSize(const Point2I& size) { mCellSize = size; }
   virtual Point2I getCellSize() const { return mCellSize; }
   virtual void addEntry(S32 id, const char* text);
   /// Inserts at index (below 0 counts as 0, past the end appends).
   virtual void insertEntry(S32 id, const char* text, S32 index);
   /// Removes a row and clears the selection; nothing for an index outside the rows.
   virtual void removeEntryByIndex(S32 index);
   /// Natural-order, case-insensitive by the key from a column on; equal rows may change places.
   virtual void sort(U32 column, bool increasing = true);
   /// By the number the key from a column on starts with.
   virtual void sortNumerical(U32 column, bool increasing = true);

   /// The first row with the id gets the text; without one a row is appended.
   void setEntry(S32 id, const char* text);
   void removeEntry(S32 id);
   /// All rows go (not child controls), with the selection and the hover.
   void clear() override;
   S32 findEntryById(S32 id) const;
   /// The first row whose whole text equals the text ignoring case, or -1.
   S32 findEntryByText(const char* text) const;
   void setEntryActive(S32 id, bool active);
   bool isEntryActive(S32 id) const;
   S32 getSelectedId() const;
   /// The widest column's end in the font (at least 1).
   U32 getRowWidth(const Entry& entry);
   U32 getRowCount() const { return U32(mList.size()); }
   const Entry& getEntry(U32 index) const { return mList[index]; }
   const Vector<S32>& getColumns() const { return mColumnOffsets; }

   // --- the grid's and the control's operations ----------------------------------------------------------

   bool setSelectedCell(Point2I cell) override;
   void onCellSelected(Point2I cell) override;
   void setSize(Point2I newSize) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
   bool onWake() override;
   void onRemove() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   bool onKeyDown(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiTextListCtrl);
   DECLARE_CATEGORY("Gui Lists");
   DECLARE_DESCRIPTION("A control that displays text in tabular form.");

protected:
   std::vector<Entry> mList;
   Vector<S32> mColumnOffsets;
   bool mFitParentWidth = true;
   bool mClipColumnText = false;

   /// Draws each shown column of a row's text from the given left edge, in the current modulation.
   void renderColumns(Point2I offset, const std::string& text);
};
