// The options menu: rows of options, stepping through them, the arrow clicks and the option column.
#include "gui/controls/guiGameListOptionsCtrl.h"

#include "console/consoleTypes.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiGameListMenuProfile.h"
#include "platform/event.h"

#include <string>

// Adds to the game list menu rows that carry a list of texts and the index of the current one.
// Arrow clicks, keys and the gamepad all end in changeOption, which moves the index and then runs
// the row's script, while selectOption and setOptions change a row without running it. Rows live
// in the base menu's mRows and are reached through optionsRow, which answers null for an
// unsuitable index or row, so its callers test the result. Drawing puts the arrows and the current
// text on top of what the base menu has rendered.
IMPLEMENT_CONOBJECT(GuiGameListOptionsCtrl);

namespace
{
   /// The tab-separated texts, interned with their own spelling (a menu shows "On", not an "on" interned
   /// earlier by someone else); none for an empty text.
   Vector<StringTableEntry> splitOptions(const char* text)
   {
      Vector<StringTableEntry> options;
      if (!text || !text[0])
         return options;
      const std::string all(text);
      size_t start = 0;
      for (;;)
      {
         const size_t tab = all.find('\t', start);
         // For the last piece tab is npos, and substr cuts the oversized count at the end of the
         // text. "Low\tHigh" gives two options; a trailing tab adds an empty one.
         options.push_back(StringTable::insert(all.substr(start, tab - start).c_str(), true));
         if (tab == std::string::npos)
            break;
         start = tab + 1;
      }
      return options;
   }
}

bool GuiGameListOptionsCtrl::hasValidProfile() const
{
   return dynamic_cast<GuiGameListOptionsProfile*>(mProfile) != nullptr;
}

GuiGameListOptionsProfile* GuiGameListOptionsCtrl::optionsProfile() const
{
   // usableProfile serves only as a yes or no here; the static_cast needs the profile to be of the
   // class hasValidProfile tests for.
   return usableProfile() ? static_cast<GuiGameListOptionsProfile*>(mProfile) : nullptr;
}

GuiGameListOptionsCtrl::Row* GuiGameListOptionsCtrl::optionsRow(S32 index) const
{
   // The index is checked before the cast to U32, so -1 (no selection) gives null. A plain menu
   // row, added without options, fails the dynamic_cast and gives null too.
   return isValidRowIndex(index) ? dynamic_cast<Row*>(mRows[U32(index)]) : nullptr;
}

void GuiGameListOptionsCtrl::addRow(const char* label, const char* options, bool wrapOptions, const char* callback,
                                    S32 icon, S32 yPad, bool enabled)
{
   Row* row = new Row;
   row->options = splitOptions(options);
   // -1 stands for no current option and goes with an empty list.
   row->selectedOption = row->options.empty() ? -1 : 0;
   row->wrapOptions = wrapOptions;
   // The base menu owns the row from here on. A row without options starts disabled, whatever the
   // caller asked for.
   Parent::addRow(row, label, callback, icon, yPad, true, enabled && !row->options.empty());
}

void GuiGameListOptionsCtrl::changeOption(S32 index, S32 step)
{
   Row* row = optionsRow(index);
   if (!row)
      return;
   const S32 count = S32(row->options.size());
   if (count == 0)
      row->selectedOption = -1;
   else
   {
      // With three options and the last one (2) current, a step of 1 goes to 0 on a wrapping row
      // and stays at 2 on any other. Wrapping jumps to the opposite end and carries no remainder,
      // so larger steps do not count on past it.
      S32 target = row->selectedOption + step;
      if (!row->wrapOptions)
         target = getMax(0, getMin(target, count - 1));
      else if (target < 0)
         target = count - 1;
      else if (target >= count)
         target = 0;
      row->selectedOption = target;
   }
   // The script also runs when the index could not move, as at the end of a row that does not
   // wrap. A step of 0 only brings the index back into range.
   if (step != 0 && row->callback && Con::isFunction(row->callback))
   {
      setThisControl();
      // The index is already updated, so a script that asks for getCurrentOption sees the new
      // option. The row is not touched after this call, which leaves the script free to change the
      // menu.
      Con::executefGlobal2(row->callback, step < 0 ? "LEFT" : "RIGHT");
   }
}

StringTableEntry GuiGameListOptionsCtrl::getCurrentOption(S32 index) const
{
   const Row* row = optionsRow(index);
   // Covers the -1 of a row without a current option; callers get an interned empty text instead
   // of null.
   if (!row || row->selectedOption < 0 || row->selectedOption >= S32(row->options.size()))
      return StringTable::insert("");
   return row->options[U32(row->selectedOption)];
}

bool GuiGameListOptionsCtrl::selectOption(S32 index, const char* option)
{
   Row* row = optionsRow(index);
   if (!row || !option)
      return false;
   // The comparison is case-sensitive and the first of several equal options wins. Without a match
   // the current option stays as it was.
   for (U32 i = 0; i < row->options.size(); ++i)
      if (dStrcmp(row->options[i], option) == 0)
      {
         row->selectedOption = S32(i);
         return true;
      }
   return false;
}

void GuiGameListOptionsCtrl::setOptions(S32 index, const char* options)
{
   Row* row = optionsRow(index);
   if (!row)
      return;
   row->options = splitOptions(options);
   // The position is kept, not the text: with option 3 current, a new list of two makes it 1 and
   // an empty list makes it -1.
   if (row->selectedOption >= S32(row->options.size()))
      row->selectedOption = S32(row->options.size()) - 1;
}

// --- input --------------------------------------------------------------------------------------------------

void GuiGameListOptionsCtrl::onMouseUp(const GuiEvent& event)
{
   GuiGameListOptionsProfile* profile = optionsProfile();
   if (!profile)
      return;
   const RectI arrow = profile->getBitmapArrayRect(4);
   if (!arrow.isValidRect())
      return;
   const S32 hit = getRow(event.mousePoint);
   // A release counts only on the row that is already selected; on another row it changes no
   // option.
   if (hit == -1 || hit != mSelected || !isRowEnabled(hit))
      return;
   const F32 scale = geometry(profile).scale;
   const F32 x = F32(globalToLocalCoord(event.mousePoint).x);
   // Profile positions are in design pixels and the mouse is in control pixels, hence the scale.
   // At scale 2, a split of 100 starts the left arrow at 200, and a hit area ending at 300 with a
   // right pad of 10 ends the right arrow at 580. The left arrow is tested first and wins if a
   // narrow column makes the two overlap.
   const F32 leftStart = F32(profile->mColumnSplit) * scale;
   const F32 rightEnd = F32(profile->mHitAreaLowerRight.x - profile->mRightPad) * scale;
   const F32 width = F32(arrow.extent.x);
   if (x >= leftStart && x <= leftStart + width)
      changeOption(hit, -1);
   else if (x >= rightEnd - width && x <= rightEnd)
      changeOption(hit, 1);
}

bool GuiGameListOptionsCtrl::onGamepadAxisLeft(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   // Without a selection this passes -1, which changeOption ignores; the event still counts as
   // handled.
   changeOption(mSelected, -1);
   return true;
}

bool GuiGameListOptionsCtrl::onGamepadAxisRight(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   changeOption(mSelected, 1);
   return true;
}

bool GuiGameListOptionsCtrl::onKeyDown(const GuiEvent& event)
{
   // Left and right are taken before the base menu sees them, even when no row is selected; other
   // keys go on to it.
   if (U32(event.keyCode) == EngineKey::Left)
   {
      changeOption(mSelected, -1);
      return true;
   }
   if (U32(event.keyCode) == EngineKey::Right)
   {
      changeOption(mSelected, 1);
      return true;
   }
   return Parent::onKeyDown(event);
}

// --- drawing ------------------------------------------------------------------------------------------------

void GuiGameListOptionsCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // The base menu has to draw first, or its row backgrounds would cover the arrows and texts.
   Parent::onRender(offset, updateRect);
   GuiGameListOptionsProfile* profile = optionsProfile();
   GFXDevice* device = GFXDevice::get();
   if (!profile || !device)
      return;
   GFXDrawer* drawer = device->getDrawer();
   const Geometry geo = geometry(profile);
   GFXTextureObject* sheet = profile->mTextureObject;
   const RectI arrow = profile->getBitmapArrayRect(4);
   const bool arrows = arrow.isValidRect();
   // Rectangle 4 sets the drawn size of both arrows, lit or not. The vertical row scale applies to
   // both parts to keep the proportions: 20 by 20 at 1.5 becomes 30 by 30.
   const Point2I arrowSize(S32(F32(arrow.extent.x) * profile->getRowScale().y),
                           S32(F32(arrow.extent.y) * profile->getRowScale().y));
   const S32 column = S32(F32(profile->mColumnSplit) * geo.scale);
   const S32 columnEnd = S32(F32(profile->mHitAreaLowerRight.x - profile->mRightPad) * geo.scale);
   const S32 columnWidth = S32(F32(profile->mHitAreaLowerRight.x) * geo.scale) - profile->mRightPad - column;

   for (S32 i = 0; i < S32(mRows.size()); ++i)
   {
      const Row* row = optionsRow(i);
      if (!row || row->options.empty())
         continue;
      const S32 y = offset.y + rowTop(i, geo);
      const bool selected = i == mSelected;
      const bool highlighted = i == mHighlighted && row->enabled;
      const S32 count = S32(row->options.size());
      if (arrows && sheet)
      {
         const bool lit = selected || highlighted;
         const S32 arrowY = y + (geo.rowHeight - arrowSize.y) / 2;
         // A wrapping row can step both ways at any time. The lit pictures (5 and 7) appear only
         // on a selected or highlighted row, and only on the side where a step would move the
         // option.
         const bool canLeft = row->wrapOptions || row->selectedOption > 0;
         const bool canRight = row->wrapOptions || row->selectedOption < count - 1;
         // The previous row's text left its font colour as the modulation, which would tint this
         // row's arrows.
         drawer->clearBitmapModulation();
         const RectI left = profile->getBitmapArrayRect(lit && canLeft ? 5 : 4);
         if (left.isValidRect())
            drawer->drawBitmapStretchSR(sheet, RectI(offset.x + column, arrowY, arrowSize.x, arrowSize.y), left);
         drawer->clearBitmapModulation();
         const RectI right = profile->getBitmapArrayRect(lit && canRight ? 7 : 6);
         if (right.isValidRect())
            drawer->drawBitmapStretchSR(
               sheet, RectI(offset.x + columnEnd - arrowSize.x, arrowY, arrowSize.x, arrowSize.y), right);
      }
      // The order of the tests matters: disabled outranks selected, and selected outranks
      // highlighted.
      U32 colour = 0;
      if (!row->enabled)
         colour = 2;
      else if (selected)
         colour = 3;
      else if (highlighted)
         colour = 1;
      drawer->setBitmapModulation(profile->mFontColors[colour]);
      const char* text = getCurrentOption(i);
      const S32 textWidth = profile->mFont ? S32(profile->mFont->getStrWidth(text)) : 0;
      // Centres the text by its measured width: in a column of 200 a text of 60 starts 70 pixels
      // in. A text wider than the column starts left of it, and without a font the width counts as
      // 0.
      renderJustifiedText(Point2I(offset.x + column + (columnWidth >> 1) - (textWidth >> 1), y),
                          Point2I(columnWidth, geo.rowHeight), text);
   }
   // Keeps the last row's font colour from tinting whatever is drawn next.
   drawer->clearBitmapModulation();
}

void GuiGameListOptionsCtrl::onDebugRender(Point2I offset)
{
   Parent::onDebugRender(offset);
   GuiGameListOptionsProfile* profile = optionsProfile();
   if (!profile)
      return;
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   const Geometry geo = geometry(profile);
   const S32 hitLeft = S32(F32(profile->mHitAreaUpperLeft.x) * geo.scale);
   const S32 hitRight = S32(F32(profile->mHitAreaLowerRight.x) * geo.scale);
   const S32 split = S32(F32(profile->mColumnSplit) * geo.scale);
   for (S32 i = 0; i < S32(mRows.size()); ++i)
   {
      const S32 top = offset.y + rowTop(i, geo) + profile->mHitAreaUpperLeft.y;
      const S32 bottom = offset.y + rowTop(i, geo) + profile->mHitAreaLowerRight.y - 1;
      drawer->drawRect(Point2I(offset.x + hitLeft, top), Point2I(offset.x + split, bottom), ColorI(255, 255, 0, 255));
      // Starting one pixel past the split keeps the option part's outline from covering the label
      // part's edge.
      drawer->drawRect(Point2I(offset.x + split + 1, top), Point2I(offset.x + hitRight - 1, bottom),
                       ColorI(0, 255, 0, 255));
   }
}

// --- console ------------------------------------------------------------------------------------------------

ConsoleMethod(GuiGameListOptionsCtrl, addRow, void, 6, 9,
              "(label, options, wrapOptions, callback, icon = -1, yPad = 0, enabled = true) Add a row of "
              "tab-separated options.")
{
   // Script arguments start at argv[2], so the four required ones make argc 6. Each optional one
   // is read only when argc shows it was passed.
   object->addRow(argv[2], argv[3], stringToBool(argv[4]), argv[5], argc > 6 ? dAtoi(argv[6]) : -1,
                  argc > 7 ? dAtoi(argv[7]) : 0, argc > 8 ? stringToBool(argv[8]) : true);
}

ConsoleMethod(GuiGameListOptionsCtrl, getCurrentOption, const char*, 3, 3, "(row) The row's current option.")
{
   return object->getCurrentOption(dAtoi(argv[2]));
}

ConsoleMethod(GuiGameListOptionsCtrl, selectOption, bool, 4, 4, "(row, option) Make the option current.")
{
   // dAtoi reads text that is not a number as 0, which addresses the first row.
   return object->selectOption(dAtoi(argv[2]), argv[3]);
}

ConsoleMethod(GuiGameListOptionsCtrl, setOptions, void, 4, 4, "(row, options) Replace the row's options.")
{
   object->setOptions(dAtoi(argv[2]), argv[3]);
}
