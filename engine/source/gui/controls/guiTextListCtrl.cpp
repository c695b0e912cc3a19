// The text list: rows with ids and active flags, their columns, sorting, drawing, keys and script methods.
#include "gui/controls/guiTextListCtrl.h"

#include "console/consoleTypes.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mMathFn.h"
#include "platform/event.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Keeps rows of tab-separated text in one vector and shows them as the cells of a one-column grid,
// so a row's index is also its cell's y. Changes to the rows go through setSize, which measures
// the cells again and resizes the control to the row count. Selection by click or script passes
// setSelectedCell, which refuses missing and inactive rows, while the arrow keys write the
// selected cell directly. Drawing splits the text at its tabs and places each field at its
// column's offset. The console methods at the end are thin wrappers that convert arguments and
// check indexes.
IMPLEMENT_CONOBJECT(GuiTextListCtrl);

namespace
{
   /// The text from the column on: past that many tabs, or "" when the text has fewer.
   const char* keyFromColumn(const std::string& text, U32 column)
   {
      const char* key = text.c_str();
      for (U32 i = 0; i < column; ++i)
      {
         // Each round steps past one tab, so for "a\tb\tc" and column 1 the key is "b\tc": the
         // later columns stay part of it. The result points into the text and is valid only while
         // that string is neither changed nor moved.
         key = std::strchr(key, '\t');
         if (!key)
            return "";
         ++key;
      }
      return key;
   }
}

GuiTextListCtrl::GuiTextListCtrl()
{
   // One column at offset 0 lets plain text without tabs show up; with no offsets at all
   // renderColumns would draw nothing.
   mColumnOffsets.push_back(0);
   mSize.set(1, 0);
   mActive = true;
}

void GuiTextListCtrl::initPersistFields()
{
   addField("columns", TypeS32Vector, Offset(mColumnOffsets, GuiTextListCtrl),
            "A vector of column offsets.  The number of values determines the number of columns in the table.");
   addField("fitParentWidth", TypeBool, Offset(mFitParentWidth, GuiTextListCtrl));
   addField("clipColumnText", TypeBool, Offset(mClipColumnText, GuiTextListCtrl),
            "If true, text exceeding a column's given width will get clipped.");
   Parent::initPersistFields();
}

// --- rows ----------------------------------------------------------------------------------------------------

void GuiTextListCtrl::addEntry(S32 id, const char* text)
{
   mList.push_back(Entry{text ? text : "", id, true});
   // The row is added before the resize because setSize measures the rows in mList when the width
   // follows the text.
   setSize(Point2I(1, S32(mList.size())));
}

void GuiTextListCtrl::insertEntry(S32 id, const char* text, S32 index)
{
   if (mList.empty())
   {
      addEntry(id, text);
      return;
   }
   // A negative index would name a place before the first row.
   const size_t at = size_t(mClamp(index, 0, S32(mList.size())));
   // The clamped index may equal the row count, which is the end position and appends: with 3
   // rows, index 7 becomes 3 and index -2 becomes 0.
   mList.insert(mList.begin() + at, Entry{text ? text : "", id, true});
   setSize(Point2I(1, S32(mList.size())));
}

void GuiTextListCtrl::setEntry(S32 id, const char* text)
{
   const S32 index = findEntryById(id);
   if (index == -1)
      addEntry(id, text);
   else
   {
      mList[size_t(index)].text = text ? text : "";
      // The row count is the same, but the new text may be wider or narrower, so the cell width
      // has to be found again.
      setSize(Point2I(1, S32(mList.size())));
   }
   setUpdate();
}

void GuiTextListCtrl::removeEntryByIndex(S32 index)
{
   if (index < 0 || index >= S32(mList.size()))
      return;
   mList.erase(mList.begin() + index);
   setSize(Point2I(1, S32(mList.size())));
   // The selection is dropped whichever row was removed, since the rows behind it have moved up
   // and an old index could name another row.
   setSelectedCell(Point2I(-1, -1));
}

void GuiTextListCtrl::removeEntry(S32 id)
{
   const S32 index = findEntryById(id);
   if (index != -1)
      removeEntryByIndex(index);
}

void GuiTextListCtrl::clear()
{
   // Goes through the virtual removeEntryByIndex, so a subclass that overrides it sees each row
   // leave.
   while (!mList.empty())
      removeEntryByIndex(0);
   mMouseOverCell.set(-1, -1);
   // Needed for a list that was already empty, where the loop above never ran.
   setSelectedCell(Point2I(-1, -1));
}

S32 GuiTextListCtrl::findEntryById(S32 id) const
{
   // Ids are not checked for being unique when rows are added; with duplicates the row nearest the
   // top wins, here and in the methods that look up by id.
   for (size_t i = 0; i < mList.size(); ++i)
      if (mList[i].id == id)
         return S32(i);
   return -1;
}

S32 GuiTextListCtrl::findEntryByText(const char* text) const
{
   if (!text)
      return -1;
   for (size_t i = 0; i < mList.size(); ++i)
      if (dStricmp(mList[i].text.c_str(), text) == 0)
         return S32(i);
   return -1;
}

void GuiTextListCtrl::setEntryActive(S32 id, bool active)
{
   const S32 index = findEntryById(id);
   if (index == -1 || mList[size_t(index)].active == active)
      return;
   mList[size_t(index)].active = active;
   // An inactive row may not stay selected by this way, so the selection goes with the flag;
   // making a row active again does not bring it back.
   if (!active && mSelectedCell.y == index)
      setSelectedCell(Point2I(-1, -1));
   setUpdate();
}

bool GuiTextListCtrl::isEntryActive(S32 id) const
{
   const S32 index = findEntryById(id);
   return index != -1 && mList[size_t(index)].active;
}

S32 GuiTextListCtrl::getSelectedId() const
{
   const S32 row = mSelectedCell.y;
   // A row whose own id is -1 cannot be told from no selection by this result.
   return row >= 0 && row < S32(mList.size()) ? mList[size_t(row)].id : -1;
}

// Takes the furthest right end of the shown fields, not their sum: with offsets 0 and 100 and
// fields 12 and 14 pixels wide, the result is the larger of 12 and 114. Without a font it is 1.
U32 GuiTextListCtrl::getRowWidth(const Entry& entry)
{
   S32 width = 1;
   if (mFont.isNull())
      return U32(width);
   const char* column = entry.text.c_str();
   for (U32 i = 0; i < mColumnOffsets.size() && column; ++i)
   {
      const char* tab = std::strchr(column, '\t');
      // A negative offset hides a column, yet its field is still stepped over below, so the
      // following fields keep their own columns.
      if (mColumnOffsets[i] >= 0)
      {
         const std::string field = tab ? std::string(column, tab) : std::string(column);
         width = getMax(width, mColumnOffsets[i] + S32(mFont->getStrWidth(field.c_str())));
      }
      column = tab ? tab + 1 : nullptr;
   }
   return U32(width);
}

// --- sorting -------------------------------------------------------------------------------------------------

// The rows are sorted through a list of (key, row) pairs, each key found once, then moved into that order.
// A stable merge sort reads no element outside the list even when the comparison is not a strict order
// (natural order with leading zeros is not transitive); the order of equal rows is not promised.
template <class Key, class Less>
static void sortRowsBy(std::vector<GuiTextListCtrl::Entry>& rows, const std::vector<Key>& keyOfRow, Less less)
{
   std::vector<std::pair<Key, size_t>> keys(rows.size());
   for (size_t i = 0; i < rows.size(); ++i)
      keys[i] = {keyOfRow[i], i};
   // Only the pairs are reordered here. The keys may be pointers into the rows' strings, so no row
   // may move until the last comparison is done.
   std::stable_sort(keys.begin(), keys.end(), [&less](const auto& a, const auto& b) { return less(a.first, b.first); });
   std::vector<GuiTextListCtrl::Entry> sorted;
   sorted.reserve(rows.size());
   // Each row index occurs in exactly one pair, so no row is moved from twice. Pairs ordered as
   // rows 1, 0, 2 put the former second row first.
   for (const auto& key : keys)
      sorted.push_back(std::move(rows[key.second]));
   rows.swap(sorted);
}

void GuiTextListCtrl::sort(U32 column, bool increasing)
{
   if (mList.size() < 2)
      return;
   std::vector<const char*> keys(mList.size());
   for (size_t i = 0; i < mList.size(); ++i)
      keys[i] = keyFromColumn(mList[i].text, column);
   sortRowsBy(mList, keys, [increasing](const char* a, const char* b) {
      const S32 order = dStrnatcasecmp(a, b);
      // The decreasing case tests for greater rather than negating the increasing test, so equal
      // keys come before each other in neither direction.
      return increasing ? order < 0 : order > 0;
   });
}

void GuiTextListCtrl::sortNumerical(U32 column, bool increasing)
{
   if (mList.size() < 2)
      return;
   // A text that is not a number reads as 0; "nan" sorts as the least.
   std::vector<F32> keys(mList.size());
   for (size_t i = 0; i < mList.size(); ++i)
   {
      // Reading stops at the first character that does not fit a number, so the tab and the later
      // columns do no harm: "12\tabc" gives 12. A row without the column has an empty key and
      // counts as 0.
      keys[i] = F32(std::atof(keyFromColumn(mList[i].text, column)));
      if (std::isnan(keys[i]))
         keys[i] = -INFINITY;
   }
   sortRowsBy(mList, keys, [increasing](F32 a, F32 b) { return increasing ? a < b : a > b; });
}

// --- the grid ------------------------------------------------------------------------------------------------

bool GuiTextListCtrl::setSelectedCell(Point2I cell)
{
   // The cell (-1, -1) means no selection and must pass before the row check, which would refuse
   // it.
   if (cell.x == -1 && cell.y == -1)
      return Parent::setSelectedCell(cell);
   // A refused cell leaves the present selection as it is.
   if (cell.y < 0 || cell.y >= S32(mList.size()) || !mList[size_t(cell.y)].active)
      return false;
   return Parent::setSelectedCell(cell);
}

void GuiTextListCtrl::onCellSelected(Point2I cell)
{
   if (cell.y < 0 || cell.y >= S32(mList.size()))
      return;
   char id[16];
   std::snprintf(id, sizeof(id), "%d", mList[size_t(cell.y)].id);
   // The text is copied: the callback may change the rows.
   const std::string text = mList[size_t(cell.y)].text;
   // The script may delete this list during onSelect; the pointer then reads null and the command
   // is not run on a dead object.
   SimObjectPtr<GuiTextListCtrl> self(this);
   Con::executef4(this, "onSelect", id, text.c_str());
   if (!self.isNull())
      runCommand();
}

// The cell size is worked out only with a font; without one the extent uses the cell size already
// there. With a 14-pixel font a row is 16 high, so 10 rows make 160 pixels plus the header.
void GuiTextListCtrl::setSize(Point2I newSize)
{
   mSize = newSize;
   if (!mFont.isNull())
   {
      auto* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
      if (newSize.x == 1 && mFitParentWidth)
      {
         // Outside a scroll control there is no content width to take, and the cell keeps the
         // width it had.
         if (scroll)
            mCellSize.x = scroll->getContentExtent().x;
      }
      else
      {
         S32 widest = 1;
         for (const Entry& entry : mList)
            widest = getMax(widest, S32(getRowWidth(entry)));
         // renderColumns starts the text 4 pixels into the cell, so the 8 extra pixels leave
         // another 4 at the right end.
         mCellSize.x = widest + 8;
      }
      mCellSize.y = S32(mFont->getHeight()) + 2;
   }
   setExtent(Point2I(mSize.x * mCellSize.x + mHeaderDim.x, mSize.y * mCellSize.y + mHeaderDim.y));
}

void GuiTextListCtrl::renderColumns(Point2I offset, const std::string& text)
{
   GFXDevice* device = GFXDevice::get();
   const char* column = text.c_str();
   for (U32 i = 0; i < mColumnOffsets.size(); ++i)
   {
      const char* tab = std::strchr(column, '\t');
      if (mColumnOffsets[i] >= 0)
      {
         const std::string field = tab ? std::string(column, tab) : std::string(column);
         const Point2I start(offset.x + mColumnOffsets[i] + 4, offset.y);
         const bool clipped = mClipColumnText && i + 1 < mColumnOffsets.size();
         const RectI saved = device->getClipRect();
         bool clipSet = false;
         if (clipped)
         {
            // The clip starts at the text and ends at the next column's offset: for offsets 0 and
            // 100 it covers 4 to 100, which is 96 pixels. The last column has no next offset and
            // is not clipped here.
            RectI clip(start.x, offset.y, mColumnOffsets[i + 1] - mColumnOffsets[i] - 4, mCellSize.y);
            if (clip.intersect(saved))
            {
               device->setClipRect(clip);
               clipSet = true;
            }
         }
         device->getDrawer()->drawText(mFont, start, field.c_str(), mProfile->mFontColors, 9);
         // Without putting the old rectangle back, the next column and the rows after it would be
         // cut to this column.
         if (clipSet)
            device->setClipRect(saved);
      }
      // A row may have fewer fields than there are columns; the remaining columns stay blank.
      if (!tab)
         break;
      column = tab + 1;
   }
}

void GuiTextListCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile || mFont.isNull() || cell.y < 0 || cell.y >= S32(mList.size()))
      return;
   const Entry& entry = mList[size_t(cell.y)];
   ColorI textColour = mProfile->mFontColors[0];
   bool highlight = false;
   // Tested before the selection, because the arrow keys can select an inactive row, which must
   // still look disabled and get no highlight.
   if (!entry.active)
      textColour = mProfile->mFontColors[2];
   else if (selected || mouseOver)
   {
      // A hovered row takes the highlight text colour in any case, but the filled bar only if the
      // profile asks for it.
      highlight = selected || mProfile->mMouseOverSelected;
      textColour = mProfile->mFontColors[1];
   }
   if (highlight)
      renderFilledBorder(RectI(offset.x, offset.y - 1, mCellSize.x, mCellSize.y + 2), mProfile->mBorderColorHL,
                         mProfile->mFillColorHL);
   device->getDrawer()->setBitmapModulation(textColour);
   renderColumns(offset, entry.text);
}

// --- life cycle and script value -----------------------------------------------------------------------------

bool GuiTextListCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A size set while there was no font left the cell size unmeasured, so the same grid size is
   // applied again now that the base class is awake.
   setSize(mSize);
   return true;
}

void GuiTextListCtrl::onRemove()
{
   clear();
   Parent::onRemove();
}

const char* GuiTextListCtrl::getScriptValue()
{
   const S32 row = mSelectedCell.y;
   // The pointer leads into the row's own string and holds only until that row is changed, moved
   // or removed.
   return row >= 0 && row < S32(mList.size()) ? mList[size_t(row)].text.c_str() : nullptr;
}

void GuiTextListCtrl::setScriptValue(const char* value)
{
   const S32 row = findEntryByText(value);
   // A null or unmatched text clears the selection, while a match on an inactive row is refused by
   // setSelectedCell and leaves the old one.
   setSelectedCell(row == -1 ? Point2I(-1, -1) : Point2I(0, row));
}

// --- keys ----------------------------------------------------------------------------------------------------

bool GuiTextListCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return true;
   const S32 rows = S32(mList.size());
   const S32 height = mCellSize.y;
   S32 row = mSelectedCell.y;
   S32 scroll = 0;
   switch (U32(event.keyCode))
   {
   case EngineKey::Return:
      if (mAltConsoleCommand && mAltConsoleCommand[0])
         Con::evaluate(mAltConsoleCommand, false);
      return true;
   case EngineKey::End:
      if (rows > 0)
         row = rows - 1;
      // One pixel more than all rows together, so the distance does not depend on the present
      // scroll position: 10 rows of 16 pixels give 161. Home uses the same distance upwards.
      scroll = rows * height + 1;
      break;
   case EngineKey::Home:
      if (rows > 0)
         row = 0;
      scroll = -(rows * height) - 1;
      break;
   case EngineKey::Left:
   case EngineKey::Up:
      if (row >= 1)
         --row;
      scroll = -height;
      break;
   case EngineKey::Right:
   case EngineKey::Down:
      // With nothing selected row is -1, so Down picks row 0, while in an empty list -1 is not
      // below -1 and nothing happens. Up leaves -1 alone.
      if (row < rows - 1)
         ++row;
      scroll = height;
      break;
   case EngineKey::Delete:
      // The key only reports the row's id; removing the row is left to the script.
      if (mSelectedCell.y >= 0 && mSelectedCell.y < rows)
      {
         char id[16];
         std::snprintf(id, sizeof(id), "%d", mList[size_t(mSelectedCell.y)].id);
         Con::executef3(this, "onDeleteKey", id);
      }
      return true;
   default: return Parent::onKeyDown(event);
   }
   // The keys move the selected row without a callback, whether or not the row is active.
   if (row != mSelectedCell.y)
   {
      mSelectedCell.set(0, row);
      setUpdate();
   }
   // The view scrolls by the key's distance even when the selection could not move, for example at
   // the last row. Without a scroll control as parent the key still counts as handled.
   if (auto* parent = dynamic_cast<GuiScrollCtrl*>(getParent()))
      parent->scrollBy(0, scroll);
   return true;
}

// --- script --------------------------------------------------------------------------------------------------

ConsoleMethod(GuiTextListCtrl, getSelectedId, S32, 2, 2, "() - the selected row's id, -1 for none.")
{
   return object->getSelectedId();
}

ConsoleMethod(GuiTextListCtrl, setSelectedById, void, 3, 3, "(id) - selects the first row with the id.")
{
   const S32 index = object->findEntryById(dAtoi(argv[2]));
   // An unknown id keeps the present selection rather than clearing it.
   if (index != -1)
      object->setSelectedCell(Point2I(0, index));
}

ConsoleMethod(GuiTextListCtrl, setSelectedRow, void, 3, 3, "(index) - selects a row by its index.")
{
   // An index of -1 does not clear the selection: the cell is then (0, -1), which setSelectedCell
   // refuses. Clearing takes clearSelection.
   object->setSelectedCell(Point2I(0, dAtoi(argv[2])));
}

ConsoleMethod(GuiTextListCtrl, getSelectedRow, S32, 2, 2, "() - the selected row's index, -1 for none.")
{
   return object->getSelectedCell().y;
}

ConsoleMethod(GuiTextListCtrl, clearSelection, void, 2, 2, "() - selects nothing.")
{
   object->setSelectedCell(Point2I(-1, -1));
}

ConsoleMethod(GuiTextListCtrl, addRow, S32, 4, 5, "(id, text, [index]) - adds a row; the row count before.")
{
   // Taken before the row is added, so it is the new row's index when appending; after inserting
   // at 0 into 3 rows it is still 3.
   const S32 count = S32(object->getRowCount());
   if (argc == 5)
      object->insertEntry(dAtoi(argv[2]), argv[3], dAtoi(argv[4]));
   else
      object->addEntry(dAtoi(argv[2]), argv[3]);
   return count;
}

ConsoleMethod(GuiTextListCtrl, setRowById, void, 4, 4, "(id, text) - changes the row with the id, or adds it.")
{
   object->setEntry(dAtoi(argv[2]), argv[3]);
}

ConsoleMethod(GuiTextListCtrl, sort, void, 3, 4, "(column, [increasing]) - natural-order sort by a column.")
{
   // A negative column is raised to 0 before the cast; as an unsigned number -1 would be a huge
   // column, and every key would be empty.
   object->sort(U32(getMax(dAtoi(argv[2]), 0)), argc == 4 ? stringToBool(argv[3]) : true);
}

ConsoleMethod(GuiTextListCtrl, sortNumerical, void, 3, 4, "(column, [increasing]) - numeric sort by a column.")
{
   object->sortNumerical(U32(getMax(dAtoi(argv[2]), 0)), argc == 4 ? stringToBool(argv[3]) : true);
}

ConsoleMethod(GuiTextListCtrl, clear, void, 2, 2, "() - removes every row.")
{
   object->clear();
}

ConsoleMethod(GuiTextListCtrl, rowCount, S32, 2, 2, "() - the number of rows.")
{
   return S32(object->getRowCount());
}

ConsoleMethod(GuiTextListCtrl, getRowId, S32, 3, 3, "(index) - a row's id, -1 outside the rows.")
{
   const S32 index = dAtoi(argv[2]);
   // getEntry does not check its index, so the range test has to come first.
   return index >= 0 && index < S32(object->getRowCount()) ? object->getEntry(U32(index)).id : -1;
}

ConsoleMethod(GuiTextListCtrl, getRowTextById, const char*, 3, 3, "(id) - the text of the row with the id.")
{
   const S32 index = object->findEntryById(dAtoi(argv[2]));
   if (index == -1)
      return "";
   return Con::getReturnBuffer(object->getEntry(U32(index)).text.c_str());
}

ConsoleMethod(GuiTextListCtrl, getRowNumById, S32, 3, 3, "(id) - the index of the row with the id, or -1.")
{
   return object->findEntryById(dAtoi(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, getRowText, const char*, 3, 3, "(index) - a row's text, \"\" outside the rows.")
{
   const S32 index = dAtoi(argv[2]);
   // An empty result may also come from a row whose text is empty; rowCount tells the two apart.
   if (index < 0 || index >= S32(object->getRowCount()))
      return "";
   return Con::getReturnBuffer(object->getEntry(U32(index)).text.c_str());
}

ConsoleMethod(GuiTextListCtrl, removeRowById, void, 3, 3, "(id) - removes the first row with the id.")
{
   object->removeEntry(dAtoi(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, removeRow, void, 3, 3, "(index) - removes a row.")
{
   // Indexes outside the rows are ignored, so the -1 that getRowNumById gives for an unknown id
   // can be passed on.
   object->removeEntryByIndex(dAtoi(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, scrollVisible, void, 3, 3, "(index) - scrolls a row into view.")
{
   object->scrollCellVisible(Point2I(0, dAtoi(argv[2])));
}

ConsoleMethod(GuiTextListCtrl, findTextIndex, S32, 3, 3, "(text) - the first row with the text, or -1.")
{
   // The whole text has to match, tabs and all columns included, though not its case.
   return object->findEntryByText(argv[2]);
}

ConsoleMethod(GuiTextListCtrl, setRowActive, void, 4, 4, "(id, active) - makes a row active or inactive.")
{
   object->setEntryActive(dAtoi(argv[2]), stringToBool(argv[3]));
}

ConsoleMethod(GuiTextListCtrl, isRowActive, bool, 3, 3, "(id) - whether the row with the id is active.")
{
   // False stands for an inactive row as well as for an id that no row has.
   return object->isEntryActive(dAtoi(argv[2]));
}
