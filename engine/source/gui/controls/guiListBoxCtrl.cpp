// The list box: items, selection, mirroring, filtering, drawing, mouse and keys, and its script methods.
#include "gui/controls/guiListBoxCtrl.h"

#include "console/consoleTypes.h"
#include "core/strings/stringFunctions.h"
#include "core/strings/stringUnit.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "math/mMathFn.h"
#include "platform/event.h"

#include <cstdio>

// Keeps a column of equally tall text rows with selection, optional colour swatches and an
// optional link to a SimSet. Each item is owned by the list and sits either in mItems, shown, or
// in mFilteredItems, hidden; mSelectedItems and mLastClickItem merely point at items, so removal
// has to clear them first. Insertions go through insertNewItem, which calls updateSize, and the
// row height set there serves both drawing and hitItem. Selecting, mirroring and clicking call
// script that may delete items or the list itself, so code that goes on after a callback checks
// again.
IMPLEMENT_CONOBJECT(GuiListBoxCtrl);

namespace
{
   /// Removes the element, the last one taking its place.
   template <class T>
   void eraseFast(Vector<T*>& list, T* element)
   {
      // If the element is already the last one it is copied onto itself and then popped. An
      // element that is not in the list changes nothing.
      for (S32 i = 0; i < S32(list.size()); ++i)
         if (list[i] == element)
         {
            list[i] = list.last();
            list.pop_back();
            return;
         }
   }

   // Compares addresses, so two items with equal text count as different.
   template <class T>
   bool contains(const Vector<T*>& list, const T* element)
   {
      for (const T* entry : list)
         if (entry == element)
            return true;
      return false;
   }

   // Adding 0.5 rounds to the nearest step: 0.5 becomes 128 and 1.0 becomes 255. Values outside 0
   // to 1 are clamped first, since they would not fit the byte.
   U8 channel(F32 value)
   {
      return U8(mClampF(value, 0.0f, 1.0f) * 255.0f + 0.5f);
   }

   // The call runs script, which may delete the object or change its items, so a caller that
   // continues afterwards has to check what is left.
   void callWithIndex(SimObject* object, const char* method, S32 index, const char* text)
   {
      char number[16];
      std::snprintf(number, sizeof(number), "%d", index);
      Con::executef4(object, method, number, text);
   }
}

GuiListBoxCtrl::GuiListBoxCtrl()
{
   // Hovering is routed to renderItemTooltip, which lets each row show its own tip.
   mTooltipRenderer.bind(this, &GuiListBoxCtrl::renderItemTooltip);
}

GuiListBoxCtrl::~GuiListBoxCtrl()
{
   // Items are plain heap objects, so both the shown and the hidden ones have to be deleted here.
   clearItems();
}

void GuiListBoxCtrl::initPersistFields()
{
   addField("AllowMultipleSelections", TypeBool, Offset(mMultipleSelections, GuiListBoxCtrl));
   addField("FitParentWidth", TypeBool, Offset(mFitParentWidth, GuiListBoxCtrl));
   addField("mirrorSet", TypeRealString, Offset(mMirrorSetName, GuiListBoxCtrl));
   addField("makeNameCallback", TypeRealString, Offset(mMakeNameCallback, GuiListBoxCtrl));
   Parent::initPersistFields();
}

// --- items ---------------------------------------------------------------------------------------------------

S32 GuiListBoxCtrl::insertNewItem(S32 index, LBItem* item)
{
   // The list takes over the item from here. An index out of range is moved to the nearest end:
   // with three items, -5 inserts first and 99 inserts last, and the index really used is
   // returned.
   index = mClamp(index, 0, S32(mItems.size()));
   mItems.insert(index, item);
   updateSize();
   return index;
}

S32 GuiListBoxCtrl::insertItem(S32 index, const char* text, SimObject* object)
{
   if (!text)
   {
      Con::warnf("GuiListBoxCtrl::insertItem - cannot add NULL string");
      return -1;
   }
   auto* item = new LBItem;
   item->itemText = StringTable::insert(text, true);
   item->itemData = object;
   return insertNewItem(index, item);
}

S32 GuiListBoxCtrl::insertItem(S32 index, const char* text, const ColorF& color, SimObject* object)
{
   if (!text)
   {
      Con::warnf("GuiListBoxCtrl::insertItem - cannot add NULL string");
      return -1;
   }
   // All three channels at -1 mean no colour and are refused. A single -1 passes and is drawn as
   // 0.
   if (color.red == -1.0f && color.green == -1.0f && color.blue == -1.0f)
   {
      Con::warnf("GuiListBoxCtrl::insertItem - cannot add NULL color");
      return -1;
   }
   auto* item = new LBItem;
   item->itemText = StringTable::insert(text, true);
   item->itemData = object;
   item->color = color;
   item->hasColor = true;
   return insertNewItem(index, item);
}

S32 GuiListBoxCtrl::addItem(const char* text, SimObject* object)
{
   // An index equal to the count puts the item behind the last one.
   return insertItem(S32(mItems.size()), text, object);
}

S32 GuiListBoxCtrl::addItem(const char* text, const ColorF& color, SimObject* object)
{
   return insertItem(S32(mItems.size()), text, color, object);
}

void GuiListBoxCtrl::deleteItem(S32 index)
{
   if (index < 0 || index >= S32(mItems.size()))
   {
      Con::warnf("GuiListBoxCtrl::deleteItem - index out of range!");
      return;
   }
   LBItem* item = mItems[index];
   if (!item)
   {
      Con::warnf("GuiListBoxCtrl::deleteItem - Bad Item Data!");
      return;
   }
   // The selection must forget the item before it is freed. No script function is called for this,
   // unlike removeSelection.
   if (item->isSelected)
      eraseFast(mSelectedItems, item);
   // The last click must not name a freed item.
   if (mLastClickItem == item)
      mLastClickItem = nullptr;
   mItems.erase(index);
   delete item;
}

void GuiListBoxCtrl::clearItems()
{
   // Going through deleteItem clears the selection and last click entries item by item.
   while (!mItems.empty())
      deleteItem(0);
   mSelectedItems.clear();
   // Hidden items are not in mItems, so the loop above did not reach them.
   for (LBItem* item : mFilteredItems)
      delete item;
   mFilteredItems.clear();
   mLastClickItem = nullptr;
}

// Only addresses are compared and the pointer is never followed, so callers can use this after a
// callback to ask whether an item still exists, even if it has been freed.
S32 GuiListBoxCtrl::getItemIndex(const LBItem* item) const
{
   if (!item)
      return -1;
   for (S32 i = 0; i < S32(mItems.size()); ++i)
      if (mItems[i] == item)
         return i;
   return -1;
}

S32 GuiListBoxCtrl::findItemText(const char* text, bool caseSensitive)
{
   if (!text || !text[0])
   {
      Con::warnf("GuiListBoxCtrl::findItemText - No Text Specified!");
      return -1;
   }
   // Only shown items are searched, from the top, so the first of several equal texts wins.
   for (S32 i = 0; i < S32(mItems.size()); ++i)
   {
      const char* itemText = mItems[i]->itemText;
      if (caseSensitive ? dStrcmp(itemText, text) == 0 : dStricmp(itemText, text) == 0)
         return i;
   }
   return -1;
}

void GuiListBoxCtrl::setItemColor(S32 index, const ColorF& color)
{
   if (!getItem(index))
   {
      Con::warnf("GuiListBoxCtrl::setItemColor - invalid index");
      return;
   }
   mItems[index]->color = color;
   // The flag alone decides whether a swatch is drawn; clearItemColor drops the flag and leaves
   // the colour value in place.
   mItems[index]->hasColor = true;
}

void GuiListBoxCtrl::clearItemColor(S32 index)
{
   if (!getItem(index))
   {
      Con::warnf("GuiListBoxCtrl::setItemColor - invalid index");
      return;
   }
   mItems[index]->hasColor = false;
}

void GuiListBoxCtrl::setItemText(S32 index, const char* text)
{
   if (!text)
   {
      Con::warnf("GuiListBoxCtrl::setItemText - Invalid Text Specified!");
      return;
   }
   if (!getItem(index))
   {
      Con::warnf("GuiListBoxCtrl::getItemText - index out of range!");
      return;
   }
   mItems[index]->itemText = StringTable::insert(text, true);
}

// --- selection -----------------------------------------------------------------------------------------------

S32 GuiListBoxCtrl::getSelectedItem() const
{
   if (mSelectedItems.empty())
      return -1;
   // Scans by position, so the topmost selected row is returned and not the latest: after
   // selecting 2 and then 5 the answer is 2.
   for (S32 i = 0; i < S32(mItems.size()); ++i)
      if (mItems[i]->isSelected)
         return i;
   return -1;
}

// The indices come out in rising order, whatever order the items were selected in, and replace
// what the vector held.
void GuiListBoxCtrl::getSelectedItems(Vector<S32>& indices) const
{
   indices.clear();
   for (S32 i = 0; i < S32(mItems.size()); ++i)
      if (mItems[i]->isSelected)
         indices.push_back(i);
}

// The index is only passed on to script, so it must be the item's position. Selecting an item that
// is already selected does nothing and calls nothing. In single mode another item first clears the
// old selection, so script hears "onClearSelection" and then "onSelect".
void GuiListBoxCtrl::addSelection(LBItem* item, S32 index)
{
   if (!item)
      return;
   if (mMultipleSelections)
   {
      if (contains(mSelectedItems, item))
         return;
   }
   else if (!mSelectedItems.empty())
   {
      if (mSelectedItems[0] == item)
         return;
      clearSelection();
   }
   item->isSelected = true;
   // The newest selection goes to the front. The state is complete before "onSelect" runs, so
   // script that asks for the selection sees the new one.
   mSelectedItems.push_front(item);
   callWithIndex(this, "onSelect", index, item->itemText);
}

// An item that is not selected is ignored without a callback. The loop ends right after the call
// because script may have changed the list.
void GuiListBoxCtrl::removeSelection(LBItem* item, S32 index)
{
   for (S32 i = 0; i < S32(mSelectedItems.size()); ++i)
      if (mSelectedItems[i] == item)
      {
         mSelectedItems.erase(i);
         item->isSelected = false;
         callWithIndex(this, "onUnSelect", index, item->itemText);
         return;
      }
}

void GuiListBoxCtrl::clearSelection()
{
   if (mSelectedItems.empty())
      return;
   // The flags are reset while the list still says which items carry them. Script is told only if
   // something had been selected.
   for (LBItem* item : mSelectedItems)
      item->isSelected = false;
   mSelectedItems.clear();
   Con::executef2(this, "onClearSelection");
}

void GuiListBoxCtrl::setCurSel(S32 index)
{
   // With three items, 3 and -2 are refused with a warning and the selection stays as it was.
   if (index >= S32(mItems.size()) || index < -1)
   {
      Con::warnf("GuiListBoxCtrl::setCurSel - index out of range!");
      return;
   }
   if (index == -1)
   {
      mSelectedItems.clear();
      return;
   }
   addSelection(mItems[index], index);
}

void GuiListBoxCtrl::setCurSelRange(S32 start, S32 stop)
{
   if (mItems.empty())
      return;
   // Both ends are clamped and may come in either order: in a list of six, 4 and 1 select rows 1
   // to 4, and 2 and 999999 select rows 2 to 5.
   start = mClamp(start, 0, S32(mItems.size()) - 1);
   stop = mClamp(stop, 0, S32(mItems.size()) - 1);
   const S32 first = getMin(start, stop), last = getMax(start, stop);
   SimObjectPtr<GuiListBoxCtrl> self(this);
   // Each addSelection may run script, so the list's existence is tested before its size is read
   // again. In single mode every step replaces the one before, leaving the last row selected.
   for (S32 i = first; i <= last && !self.isNull() && i < S32(mItems.size()); ++i)
      addSelection(mItems[i], i);
}

// --- mirroring and filtering ---------------------------------------------------------------------------------

String GuiListBoxCtrl::getObjectName(SimObject* object)
{
   if (!object)
      return String("(no name)");
   if (mMakeNameCallback.isEmpty())
   {
      if (const char* name = object->getName(); name && name[0])
         return String(name);
   }
   else
   {
      // The callback is script text, not a function name; it finds the object's id in $ThisObject,
      // which therefore has to be set before the evaluation. An empty result falls through to "(no
      // name)".
      Con::setIntVariable("$ThisObject", S32(object->getId()));
      const String name(Con::evaluate(mMakeNameCallback.utf8(), false));
      if (!name.isEmpty())
         return name;
   }
   return String("(no name)");
}

void GuiListBoxCtrl::doMirror()
{
   if (mMirrorSetName.isEmpty())
      return;
   SimObjectPtr<SimSet> set = dynamic_cast<SimSet*>(Sim::findObject(mMirrorSetName.utf8()));
   if (set.isNull())
      return;
   SimObjectPtr<GuiListBoxCtrl> self(this);
   // The name callback is script and may change the list, the set or delete either: every step looks
   // again at what is there.
   for (S32 i = 0; i < S32(mItems.size());)
   {
      // Items whose object has left the set are deleted, and so are items without any object, so
      // plain text rows do not last in a mirrored list.
      SimObject* object = mItems[i]->itemData;
      if (object && set->isMember(object))
      {
         LBItem* item = mItems[i];
         const String name = getObjectName(object);
         if (self.isNull() || set.isNull())
            return;
         // The name callback may have removed this very item, so it is looked up before it is
         // written to.
         if (getItemIndex(item) != -1)
            item->itemText = StringTable::insert(name.utf8(), true);
         // Only a kept item moves the index on; after a deletion the next item has slid into
         // position i.
         ++i;
      }
      else
         deleteItem(i);
   }
   // The members are copied first because a name callback may change the set, which must not
   // happen while it is being walked.
   Vector<SimObject*> members;
   for (SimObject* member : *set)
      members.push_back(member);
   for (SimObject* member : members)
   {
      SimObjectPtr<SimObject> held(member);
      bool shown = false;
      for (const LBItem* item : mItems)
         shown = shown || item->itemData == member;
      // Hidden items count as present, otherwise a filtered member would come back as a second
      // item on the next pass.
      for (const LBItem* item : mFilteredItems)
         shown = shown || item->itemData == member;
      if (shown)
         continue;
      const String name = getObjectName(member);
      if (self.isNull() || set.isNull())
         return;
      // The callback may have deleted the object it was asked to name, and then there is nothing
      // to add.
      if (!held.isNull())
         addItem(name.utf8(), member);
   }
}

void GuiListBoxCtrl::addFilteredItem(const char* text)
{
   for (LBItem* item : mSelectedItems)
      if (dStrcmp(item->itemText, text) == 0)
      {
         eraseFast(mSelectedItems, item);
         // The loop must stop here, since the removal changed the list it is walking.
         break;
      }
   for (S32 i = 0; i < S32(mItems.size()); ++i)
      if (dStrcmp(mItems[i]->itemText, text) == 0)
      {
         LBItem* item = mItems[i];
         // The item moves to the hidden list and stays allocated. Clearing the flag means it comes
         // back unselected.
         item->isSelected = false;
         mFilteredItems.push_front(item);
         mItems.erase(i);
         return;
      }
}

void GuiListBoxCtrl::removeFilteredItem(const char* text)
{
   for (S32 i = 0; i < S32(mFilteredItems.size()); ++i)
      if (dStrcmp(mFilteredItems[i]->itemText, text) == 0)
      {
         // The item returns at the top, not at its old position, so every other row moves down by
         // one. Newly hidden items are put in front, so among equal texts the one hidden last
         // returns first.
         mItems.push_front(mFilteredItems[i]);
         mFilteredItems.erase(i);
         return;
      }
}

// --- size and drawing ----------------------------------------------------------------------------------------

void GuiListBoxCtrl::updateSize()
{
   if (!mProfile || mProfile->mFont.isNull())
      return;
   GFont* font = mProfile->mFont;
   auto* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   // The width follows the scroll control's content area if asked for; otherwise the widest text
   // decides, plus 6 for padding, which makes an empty list 7 wide.
   if (mFitParentWidth && scroll)
      mItemSize.x = scroll->getContentExtent().x;
   else
   {
      S32 widest = 1;
      for (const LBItem* item : mItems)
         widest = getMax(widest, S32(font->getStrWidth(item->itemText)));
      mItemSize.x = widest + 6;
   }
   mItemSize.y = S32(font->getHeight()) + 2;
   // With a font 14 high a row takes 16, so ten items make the control 160 high. Hidden items take
   // no room.
   setExtent(Point2I(mItemSize.x, mItemSize.y * S32(mItems.size())));
}

void GuiListBoxCtrl::parentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   Parent::parentResized(oldParentRect, newParentRect);
   // Has to follow the parent's handling, so that the extent computed here is the one that stays.
   updateSize();
}

bool GuiListBoxCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Items added while there was no font could not be measured, so the size is worked out now.
   updateSize();
   return true;
}

void GuiListBoxCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!mProfile || !device)
      return;
   SimObjectPtr<GuiListBoxCtrl> self(this);
   // Mirroring happens at every draw, so changes to the set show up without any notification. It
   // may run script, hence the check that follows.
   doMirror();
   if (self.isNull())
      return;
   const S32 height = mItemSize.y;
   for (S32 e = 0; e < S32(mItems.size()); ++e)
   {
      const S32 top = offset.y + e * height;
      // Rows above the update area are skipped and the first one below it ends the loop. With rows
      // of 16 from 0 and an area from 100 to 200, rows 6 to 12 are drawn.
      if (top + height < updateRect.point.y)
         continue;
      if (top >= updateRect.point.y + updateRect.extent.y)
         break;
      LBItem* item = mItems[e];
      S32 shift = 0;
      if (item->hasColor)
      {
         // The swatch is a black 7x7 square with a 5x5 coloured one inside, always opaque. The
         // text moves right by 9, which is the swatch and a gap of 2.
         const Point2I centre(offset.x + mProfile->mTextOffset.x + 3, top + 8);
         const ColorI colour(channel(item->color.red), channel(item->color.green), channel(item->color.blue), 255);
         GFXDrawer* drawer = device->getDrawer();
         drawer->drawRectFill(RectI(centre.x - 3, centre.y - 3, 7, 7), ColorI(0, 0, 0, 255));
         drawer->drawRectFill(RectI(centre.x - 2, centre.y - 2, 5, 5), colour);
         shift = 9;
      }
      onRenderItem(RectI(offset.x + mProfile->mTextOffset.x + shift, top, mItemSize.x, height), item);
   }
   // Leaves the clip at the update area, whatever drawing the items did to it.
   device->setClipRect(updateRect);
}

// Uses the profile and the device unchecked, because onRender has tested both. The highlight is
// filled first so that the text lies on top.
void GuiListBoxCtrl::onRenderItem(RectI itemRect, LBItem* item)
{
   GFXDevice* device = GFXDevice::get();
   if (item->isSelected)
      device->getDrawer()->drawRectFill(itemRect, mProfile->mFillColor);
   device->getDrawer()->setBitmapModulation(mProfile->mFontColors[0]);
   renderJustifiedText(Point2I(itemRect.point.x + 2, itemRect.point.y), itemRect.extent, item->itemText);
}

bool GuiListBoxCtrl::renderItemTooltip(const Point2I& hoverPos, const Point2I& cursorPos, const char* tipText)
{
   const S32 index = hitItem(hoverPos);
   // Over a row the item's own tip is used even if it is empty; the control's text serves only
   // outside the rows.
   if (index != -1)
      return renderTooltip(hoverPos, cursorPos, mItems[index]->itemTooltip.utf8());
   return renderTooltip(hoverPos, cursorPos, tipText);
}

// --- mouse and keys ------------------------------------------------------------------------------------------

S32 GuiListBoxCtrl::hitItem(const Point2I& canvasPoint) const
{
   const Point2I local = globalToLocalCoord(canvasPoint);
   // Negative positions are refused before dividing, because -5 / 16 is 0 and would hit the first
   // row. The height test avoids a division by zero before the rows were measured. With rows of
   // 16, y 35 is row 2.
   if (local.y < 0 || mItemSize.y <= 0)
      return -1;
   const S32 index = local.y / mItemSize.y;
   return index < S32(mItems.size()) && mItems[index] ? index : -1;
}

void GuiListBoxCtrl::onMouseDown(const GuiEvent& event)
{
   const S32 index = hitItem(event.mousePoint);
   if (index == -1)
      return;
   LBItem* hit = mItems[index];
   SimObjectPtr<GuiListBoxCtrl> self(this);
   // Callbacks may delete the list or its items: both are looked for again after each.
   auto gone = [&]() { return self.isNull() || getItemIndex(hit) == -1; };

   if (mMultipleSelections)
   {
      const bool ctrl = (event.modifier & InputModifier::Ctrl) != 0;
      const bool shift = (event.modifier & InputModifier::Shift) != 0;
      // Ctrl on a selected row only takes it out; the last clicked item stays the anchor for a
      // later shift click.
      if (ctrl && hit->isSelected)
      {
         removeSelection(hit, index);
         return;
      }
      if (ctrl)
         addSelection(hit, index);
      else if (shift)
      {
         // An anchor that is null or no longer shown gives -1, and the click then selects one row.
         // The range adds to the selection: click 2, shift click 5, shift click 7 selects 2 to 5
         // and then 5 to 7, as each click moves the anchor.
         const S32 last = getItemIndex(mLastClickItem);
         if (last == -1)
            addSelection(hit, index);
         else
            setCurSelRange(last, index);
      }
      else
      {
         const S32 first = getSelectedItem();
         if (!mSelectedItems.empty() && first != index)
            clearSelection();
         if (gone())
            return;
         addSelection(hit, index);
      }
      if (gone())
         return;
      // mLastClickItem still names the previous click here, so both clicks of a double click must
      // have hit the same item. It is updated only afterwards.
      if (hit == mLastClickItem && event.mouseClickCount == 2 && isMethod("onDoubleClick"))
      {
         Con::executef2(this, "onDoubleClick");
         if (gone())
            return;
      }
      mLastClickItem = hit;
      return;
   }

   // Taken before the selection changes, since afterwards the clicked row would always look as if
   // it had been selected already.
   const S32 before = getSelectedItem();
   if (index != before && before != -1)
      clearSelection();
   if (gone())
      return;
   setCurSel(index);
   if (gone())
      return;
   if (index == before && event.mouseClickCount == 2 && isMethod("onDoubleClick"))
   {
      Con::executef2(this, "onDoubleClick");
      if (gone())
         return;
   }
   // Stored before the command runs, because the command is script and may delete the list;
   // nothing is touched after it. It runs from the second click on, so a third quick click runs it
   // again, whereas "onDoubleClick" needs a count of exactly 2.
   mLastClickItem = hit;
   if (index == before && event.mouseClickCount >= 2 && mAltConsoleCommand && mAltConsoleCommand[0])
      Con::evaluate(mAltConsoleCommand, false);
}

void GuiListBoxCtrl::onMouseUp(const GuiEvent& event)
{
   const S32 index = hitItem(event.mousePoint);
   // Releases outside the rows are not reported, so script can rely on a valid index.
   if (index == -1 || !isMethod("onMouseUp"))
      return;
   char number[16];
   std::snprintf(number, sizeof(number), "%d", index);
   Con::executef3(this, "onMouseUp", number);
}

void GuiListBoxCtrl::onMouseDragged(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   if (isMethod("onMouseDragged"))
      Con::executef2(this, "onMouseDragged");
}

bool GuiListBoxCtrl::onKeyDown(const GuiEvent& event)
{
   if (U32(event.keyCode) == EngineKey::Delete)
   {
      if (isMethod("onDeleteKey"))
         Con::executef2(this, "onDeleteKey");
      // The key counts as handled even if script has no "onDeleteKey", so the parent does not see
      // it.
      return true;
   }
   return Parent::onKeyDown(event);
}

// --- script --------------------------------------------------------------------------------------------------

namespace
{
   /// A colour of exactly three words, alpha 1; false (with the list's message) otherwise.
   bool readColour(const char* text, ColorF& colour)
   {
      // "1 0 0.5" is accepted, whereas "1 0 0 1" is refused. On failure the caller's colour is
      // left untouched.
      if (StringUnit::getUnitCount(text, " \t\n") != 3)
      {
         Con::warnf("GuiListBoxCtrl::addItem() - Invalid number of parameters for the color!");
         return false;
      }
      F32 channels[3];
      for (U32 i = 0; i < 3; ++i)
         channels[i] = F32(dAtof(StringUnit::getUnit(text, i, " \t\n")));
      colour.set(channels[0], channels[1], channels[2], 1.0f);
      return true;
   }
}

ConsoleMethod(GuiListBoxCtrl, setMultipleSelection, void, 3, 3, "(allow) - allows several selected items.")
{
   object->setMultipleSelection(stringToBool(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, clearItems, void, 2, 2, "() - removes every item.")
{
   object->clearItems();
}

ConsoleMethod(GuiListBoxCtrl, clearSelection, void, 2, 2, "() - selects nothing.")
{
   object->clearSelection();
}

ConsoleMethod(GuiListBoxCtrl, setSelected, void, 3, 4, "(index, [select]) - selects or deselects an item.")
{
   const S32 index = dAtoi(argv[2]);
   // Leaving the second argument out means select.
   const bool select = argc < 4 || stringToBool(argv[3]);
   GuiListBoxCtrl::LBItem* item = object->getItem(index);
   if (!item)
   {
      Con::warnf(select ? "GuiListBoxCtrl::addSelection- index out of range!"
                        : "GuiListBoxCtrl::removeSelection - index out of range!");
      return;
   }
   if (select)
      object->addSelection(item, index);
   else
      object->removeSelection(item, index);
}

ConsoleMethod(GuiListBoxCtrl, getItemCount, S32, 2, 2, "() - the number of items.")
{
   return object->getItemCount();
}

ConsoleMethod(GuiListBoxCtrl, getSelCount, S32, 2, 2, "() - the number of selected items.")
{
   return object->getSelCount();
}

ConsoleMethod(GuiListBoxCtrl, getSelectedItem, S32, 2, 2, "() - the first selected item, -1 for none.")
{
   return object->getSelectedItem();
}

ConsoleMethod(GuiListBoxCtrl, getSelectedItems, const char*, 2, 2, "() - the selected items' indices.")
{
   Vector<S32> indices;
   object->getSelectedItems(indices);
   // The result has three shapes: "-1" for none, a bare number for one, and numbers each followed
   // by a space for several, such as "1 4 ".
   if (indices.empty())
      return "-1";
   if (indices.size() == 1)
   {
      char* result = Con::getReturnBuffer(16);
      std::snprintf(result, 16, "%d", indices[0]);
      return result;
   }
   // Twelve characters per index hold the longest 32-bit number with its sign, 11, and the space;
   // the extra one is for the terminator.
   const U32 size = U32(indices.size()) * 12 + 1;
   char* result = Con::getReturnBuffer(size);
   U32 used = 0;
   result[0] = 0;
   for (S32 index : indices)
      used += U32(std::snprintf(result + used, size - used, "%d ", index));
   return result;
}

ConsoleMethod(GuiListBoxCtrl, findItemText, S32, 3, 4, "(text, [caseSensitive]) - the first item with the text.")
{
   return object->findItemText(argv[2], argc == 4 && stringToBool(argv[3]));
}

ConsoleMethod(GuiListBoxCtrl, setCurSel, void, 3, 3, "(index) - selects an item; -1 empties the selection.")
{
   object->setCurSel(dAtoi(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, setCurSelRange, void, 3, 4, "(start, [stop]) - selects a range of items.")
{
   // Without a stop the large number is clamped to the last row, so the range runs to the end.
   object->setCurSelRange(dAtoi(argv[2]), argc == 4 ? dAtoi(argv[3]) : 999999);
}

ConsoleMethod(GuiListBoxCtrl, addItem, S32, 3, 4, "(text, [colour or object]) - adds an item; its index.")
{
   if (argc == 3)
      return object->addItem(argv[2]);
   const U32 words = StringUnit::getUnitCount(argv[3], " \t\n");
   // The word count tells the two uses of the argument apart: one word names an object, anything
   // else must be a colour of three words, so "" is refused with -1.
   if (words == 1)
      return object->addItem(argv[2], Sim::findObject(argv[3]));
   ColorF colour;
   if (!readColour(argv[3], colour))
      return -1;
   return object->addItem(argv[2], colour);
}

ConsoleMethod(GuiListBoxCtrl, setItemColor, void, 4, 4, "(index, colour) - gives an item a swatch.")
{
   ColorF colour;
   if (readColour(argv[3], colour))
      object->setItemColor(dAtoi(argv[2]), colour);
}

ConsoleMethod(GuiListBoxCtrl, clearItemColor, void, 3, 3, "(index) - takes an item's swatch away.")
{
   object->clearItemColor(dAtoi(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, insertItem, void, 4, 4, "(text, index) - inserts an item.")
{
   // Script passes the text first and the index second, the reverse of the method called here.
   object->insertItem(dAtoi(argv[3]), argv[2]);
}

ConsoleMethod(GuiListBoxCtrl, deleteItem, void, 3, 3, "(index) - removes an item.")
{
   object->deleteItem(dAtoi(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, getItemText, const char*, 3, 3, "(index) - an item's text.")
{
   GuiListBoxCtrl::LBItem* item = object->getItem(dAtoi(argv[2]));
   if (!item)
   {
      Con::warnf("GuiListBoxCtrl::getItemText - index out of range!");
      return "";
   }
   return item->itemText;
}

ConsoleMethod(GuiListBoxCtrl, getItemObject, const char*, 3, 3, "(index) - the id of an item's object.")
{
   GuiListBoxCtrl::LBItem* item = object->getItem(dAtoi(argv[2]));
   if (!item)
   {
      Con::warnf("GuiListBoxCtrl::getItemObject - index out of range!");
      return "";
   }
   SimObject* data = item->itemData;
   if (!data)
      return "";
   // The id is written to a return buffer because a local array would be gone when script reads
   // it.
   char* result = Con::getReturnBuffer(16);
   std::snprintf(result, 16, "%d", S32(data->getId()));
   return result;
}

ConsoleMethod(GuiListBoxCtrl, setItemText, void, 4, 4, "(index, text) - changes an item's text.")
{
   object->setItemText(dAtoi(argv[2]), argv[3]);
}

ConsoleMethod(GuiListBoxCtrl, setItemTooltip, void, 4, 4, "(index, text) - an item's tooltip.")
{
   const S32 index = dAtoi(argv[2]);
   GuiListBoxCtrl::LBItem* item = object->getItem(index);
   if (!item)
   {
      Con::warnf("GuiListBoxCtrl::setItemTooltip - index '%i' out of range", index);
      return;
   }
   item->itemTooltip = argv[3];
}

ConsoleMethod(GuiListBoxCtrl, getLastClickItem, S32, 2, 2, "() - the index of the item clicked last, or -1.")
{
   return object->getLastClickItem();
}

ConsoleMethod(GuiListBoxCtrl, doMirror, void, 2, 2, "() - makes the items show the mirrored set.")
{
   // The same pass runs at each draw; calling it from script brings the items up to date without
   // waiting for one.
   object->doMirror();
}

ConsoleMethod(GuiListBoxCtrl, addFilteredItem, void, 3, 3, "(text) - hides the first item with the text.")
{
   // An empty text is ignored, so an item with no text cannot be hidden from script.
   if (argv[2][0])
      object->addFilteredItem(argv[2]);
}

ConsoleMethod(GuiListBoxCtrl, removeFilteredItem, void, 3, 3, "(text) - shows a hidden item again, first.")
{
   if (argv[2][0])
      object->removeFilteredItem(argv[2]);
}
