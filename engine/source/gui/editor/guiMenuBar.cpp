// The menu bar's model, title layout and drawing, accelerators, mouse tracking over the titles and the
// hover notification.
#include "gui/editor/guiMenuBar.h"

#include "console/consoleTypes.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiDefaultControlRender.h"
#include "platform/platformString.h"
#include "sim/actionMap.h"

#include <algorithm>

// Holds the menus as heap objects and brings the title bounds up to date lazily: adding or
// clearing menus sets mMenusDirty, and preRender runs layoutMenus before the next drawing. The
// mouse handlers test those bounds, record the pressed and hovered titles in mMouseDownMenu and
// mMouseOverMenu, and call onAction for a press or a drag onto another title. Both are raw
// pointers into mMenus, so they are reset when the menus are cleared or laid out again.
// Accelerators take a separate route: buildAcceleratorMap numbers them and acceleratorKeyPress
// finds the item by that number.
IMPLEMENT_CONOBJECT(GuiMenuBar);

namespace
{
   bool namesById(const char* text) { return text && text[0] >= '0' && text[0] <= '9'; }
}

void GuiMenuBar::initPersistFields()
{
   // The padding is the space left of the first title only; the titles themselves are packed
   // without gaps.
   addField("Padding", TypeS32, Offset(mPadding, GuiMenuBar));
   Parent::initPersistFields();
}

// --- the model ----------------------------------------------------------------------------------------------

namespace
{
   /// The first of menus or items an argument names: by id when it starts with a digit, else by text
   /// ignoring case.
   template <class T>
   T* findByIdOrText(const std::vector<std::unique_ptr<T>>& list, const char* argument)
   {
      if (!argument)
         return nullptr;
      const bool byId = namesById(argument);
      // dAtoi stops at the first non-digit, so "12abc" looks for id 12. A negative id cannot be
      // named this way, because "-5" is compared as text.
      const S32 id = byId ? dAtoi(argument) : 0;
      for (const auto& each : list)
         if (byId ? each->id == id : dStricmp(each->text.utf8(), argument) == 0)
            return each.get();
      return nullptr;
   }
}

GuiMenuBar::Menu* GuiMenuBar::findMenu(const char* menu)
{
   return findByIdOrText(mMenus, menu);
}

GuiMenuBar::MenuItem* GuiMenuBar::findItem(std::vector<std::unique_ptr<MenuItem>>& items, const char* item)
{
   return findByIdOrText(items, item);
}

GuiMenuBar::Menu* GuiMenuBar::addMenu(const char* text, S32 id)
{
   auto menu = std::make_unique<Menu>();
   menu->text = text;
   menu->id = id;
   mMenus.push_back(std::move(menu));
   mMenusDirty = true;
   // The Menu has its own heap allocation, so this pointer stays valid when mMenus grows, and
   // until the menu itself is destroyed.
   return mMenus.back().get();
}

// The text must not be null, as its first character is read below. Title layout does not depend on
// items, so nothing is marked dirty here.
GuiMenuBar::MenuItem* GuiMenuBar::addItem(std::vector<std::unique_ptr<MenuItem>>& items, const char* text, S32 id,
                                          const char* accelerator, S32 checkGroup)
{
   auto item = std::make_unique<MenuItem>();
   item->text = text;
   item->id = id;
   item->accelerator = accelerator ? accelerator : "";
   // A text starting with "-" is a separator.
   item->enabled = text[0] != '-';
   item->checkGroup = checkGroup;
   items.push_back(std::move(item));
   return items.back().get();
}

// The check mark has no flag of its own: an item is checked when its bitmapIndex equals
// mCheckmarkBitmapIndex. Checking therefore replaces an item's own bitmap, and unchecking leaves
// it with none.
void GuiMenuBar::setItemChecked(std::vector<std::unique_ptr<MenuItem>>& siblings, MenuItem* item, bool checked)
{
   if (!checked)
   {
      item->bitmapIndex = -1;
      return;
   }
   // Group -1 means no group, so such an item is checked on its own. Siblings of the group that
   // show some other bitmap keep it; the item itself may be cleared here too, and is set again
   // below.
   if (item->checkGroup != -1)
      for (const auto& each : siblings)
         if (each->checkGroup == item->checkGroup && each->bitmapIndex == mCheckmarkBitmapIndex)
            each->bitmapIndex = -1;
   item->bitmapIndex = mCheckmarkBitmapIndex;
}

void GuiMenuBar::clearMenus()
{
   // These point into mMenus and must be dropped before the menus they refer to are destroyed.
   mMouseDownMenu = nullptr;
   mMouseOverMenu = nullptr;
   mMenus.clear();
   mMenusDirty = true;
}

void GuiMenuBar::setMargins(S32 horizontal, S32 vertical, S32 bitmapToText)
{
   mHorizontalMargin = horizontal;
   mVerticalMargin = vertical;
   mBitmapMargin = bitmapToText;
}

// --- layout and drawing -------------------------------------------------------------------------------------

bool GuiMenuBar::onWake()
{
   if (!Parent::onWake())
      return false;
   mMaxBitmapSize.set(0, 0);
   if (mProfile)
   {
      // The rectangles must exist before the loop measures them. Width and height are maximised
      // separately: cells of 16x16 and 20x12 give 20x16.
      mProfile->constructBitmapArray();
      for (const RectI& r : mProfile->mBitmapArrayRects)
         mMaxBitmapSize.set(std::max(mMaxBitmapSize.x, r.extent.x), std::max(mMaxBitmapSize.y, r.extent.y));
   }
   return true;
}

// The result points at the first of three consecutive rectangles, so a caller may index it 0 to 2.
// With 7 rectangles, index 1 needs 6 and is accepted, while index 2 needs 9 and gives null. The
// 64-bit arithmetic keeps a huge index from overflowing.
const RectI* GuiMenuBar::bitmapRect(S32 index) const
{
   // Each bitmap has three rectangles (normal, highlighted, hovered or disabled): all three must exist.
   if (index < 0 || !mProfile || S64(index) * 3 + 3 > S64(mProfile->mBitmapArrayRects.size()))
      return nullptr;
   return &mProfile->mBitmapArrayRects[U32(index) * 3];
}

// Places the visible titles from left to right. With no padding, a horizontal margin of 6 and a
// text 30 wide, a title without a bitmap is 42 wide and the next one starts at x = 42. Hidden
// menus keep their old bounds, so users of bounds must test visible first, as onRender and
// findHitMenu do.
void GuiMenuBar::layoutMenus()
{
   mMenusDirty = false;
   GFont* font = mProfile ? mProfile->mFont.getPointer() : nullptr;
   S32 x = mPadding;
   const S32 barHeight = getHeight();
   for (const auto& menu : mMenus)
   {
      if (!menu->visible)
         continue;
      const S32 textWidth = font ? S32(font->getStrWidth(menu->text.utf8())) : 0;
      const RectI* bitmap = bitmapRect(menu->bitmapIndex);
      S32 width, height;
      if (!bitmap)
      {
         width = textWidth + 2 * mHorizontalMargin;
         height = barHeight - 2 * mVerticalMargin;
      }
      else if (menu->bitmapOnly)
      {
         width = bitmap->extent.x + 2 * mHorizontalMargin + mBitmapMargin;
         height = barHeight + 2 * mVerticalMargin;
      }
      else
      {
         width = textWidth + bitmap->extent.x + 2 * mHorizontalMargin;
         height = barHeight + 2 * mVerticalMargin;
      }
      menu->bounds = RectI(x, 0, width, height);
      x += width;
   }
   // The pressed and hovered titles are forgotten with the old bounds; the next mouse move over a
   // title sets the hover again.
   mMouseDownMenu = nullptr;
   mMouseOverMenu = nullptr;
}

void GuiMenuBar::preRender()
{
   // Waiting until here lets a script make many changes for the price of one layout. Until then
   // hit tests still use the previous bounds.
   if (mMenusDirty)
      layoutMenus();
}

void GuiMenuBar::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile)
   {
      renderChildControls(offset, updateRect);
      return;
   }
   GFXDrawer* drawer = device->getDrawer();
   const RectI whole(offset, getExtent());
   if (mProfile->mOpaque)
      drawer->drawRectFill(whole, mProfile->mFillColor);
   if (mProfile->mBorder)
      renderBorder(whole, mProfile);

   GFont* font = mProfile->mFont.getPointer();
   for (const auto& menu : mMenus)
   {
      if (!menu->visible)
         continue;
      const RectI bounds(menu->bounds.point + offset, menu->bounds.extent);
      const bool down = menu.get() == mMouseDownMenu;
      // A pressed title suppresses the hover look on the whole bar, so down and over are never
      // both true.
      const bool over = menu.get() == mMouseOverMenu && !mMouseDownMenu;
      if (menu->drawBorder && (down || over))
      {
         // The border is drawn one pixel inside the title: bounds of 42x20 give a 40x18 rectangle.
         const RectI inner(bounds.point + Point2I(1, 1), bounds.extent - Point2I(2, 2));
         if (down)
            renderFilledBorder(inner, mProfile->mBorderColorHL, mProfile->mFillColorHL);
         else
            renderFilledBorder(inner, mProfile->mBorderColor, mProfile->mFillColor);
      }
      const S32 fontHeight = font ? S32(font->getHeight()) : 0;
      const Point2I textAt(bounds.point.x + mHorizontalMargin, bounds.point.y + (bounds.extent.y - fontHeight) / 2);
      const RectI* bitmap = bitmapRect(menu->bitmapIndex);
      if (bitmap && mProfile->mTextureObject)
      {
         // Cell 1 is the pressed look, 2 the hovered and 0 the normal one; bitmapRect has already
         // made sure that all three exist.
         const RectI& cell = bitmap[down ? 1 : over ? 2 : 0];
         // Drawing the previous title's text left the font colour as modulation, which would tint
         // this bitmap.
         drawer->clearBitmapModulation();
         drawer->drawBitmapSR(mProfile->mTextureObject,
                              Point2I(bounds.point.x + mHorizontalMargin,
                                      bounds.point.y + (bounds.extent.y - cell.extent.y) / 2),
                              cell);
      }
      // A bitmap-only menu whose index has no rectangles falls back to its text, matching the
      // width layoutMenus gave it.
      if (font && (!bitmap || !menu->bitmapOnly))
      {
         // Beside a bitmap the text follows it.
         const Point2I at = bitmap ? textAt + Point2I(bitmap->extent.x, 0) : textAt;
         drawer->setBitmapModulation(mProfile->mFontColors[0]);
         drawer->drawText(font, at, menu->text.utf8(), mProfile->mFontColors);
      }
   }
   renderChildControls(offset, updateRect);
}

// --- accelerators -------------------------------------------------------------------------------------------

void GuiMenuBar::buildAcceleratorMap()
{
   Parent::buildAcceleratorMap();
   GuiCanvas* root = getRoot();
   // Numbering starts at 1 because 0 is the acceleratorIndex of an item that was never registered.
   mAcceleratorCount = 1;
   if (!root)
      return;
   for (const auto& menu : mMenus)
      for (const auto& item : menu->items)
      {
         if (item->accelerator.isEmpty())
            continue;
         ActionMap::EventDescriptor descriptor;
         // A key text that cannot be parsed is skipped without using up a number.
         if (!ActionMap::createEventDescriptor(item->accelerator.utf8(), &descriptor))
            continue;
         root->addAcceleratorKey(this, mAcceleratorCount, descriptor.eventCode, descriptor.flags);
         item->acceleratorIndex = S32(mAcceleratorCount++);
      }
}

void GuiMenuBar::acceleratorKeyPress(U32 index)
{
   for (const auto& menu : mMenus)
   {
      if (!menu->visible)
         continue;
      for (const auto& item : menu->items)
      {
         if (item->acceleratorIndex != S32(index))
            continue;
         char id[16];
         dSprintf(id, sizeof(id), "%d", menu->id);
         // The script hears onMenuSelect before the item's state is tested, so its handler can
         // still enable or disable the item for this very key press.
         Con::executef4(this, "onMenuSelect", id, menu->text.utf8());
         if (item->visible && item->enabled)
            reportItem(menu.get(), item.get());
         return;
      }
   }
}

// Disabled items are dropped here, which covers separators as addItem creates them.
void GuiMenuBar::reportItem(Menu* menu, MenuItem* item)
{
   if (!menu || !item || !item->enabled)
      return;
   // Sixteen characters hold any 32-bit id: "-2147483648" takes 11 and the terminator one more.
   char menuId[16], itemId[16];
   dSprintf(menuId, sizeof(menuId), "%d", menu->id);
   dSprintf(itemId, sizeof(itemId), "%d", item->id);
   // Script may change the menus from the callback: pass copies of the texts.
   const String menuText = menu->text, itemText = item->text;
   Con::executef6(this, "onMenuItemSelect", menuId, menuText.utf8(), itemId, itemText.utf8());
}

// --- mouse and hover ----------------------------------------------------------------------------------------

GuiMenuBar::Menu* GuiMenuBar::findHitMenu(const Point2I& canvasPoint)
{
   // Menu bounds are kept in the bar's own coordinates, so the canvas point is converted first.
   const Point2I p = globalToLocalCoord(canvasPoint);
   for (const auto& menu : mMenus)
      if (menu->visible && menu->bounds.pointInRect(p))
         return menu.get();
   return nullptr;
}

void GuiMenuBar::onMouseDown(const GuiEvent& event)
{
   // Set before onAction, which opens the mouse-down menu. A press beside the titles sets both to
   // null.
   mMouseDownMenu = mMouseOverMenu = findHitMenu(event.mousePoint);
   setUpdate();
   onAction();
}

void GuiMenuBar::onMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   mMouseDownMenu = nullptr;
   setUpdate();
}

void GuiMenuBar::trackTitles(const GuiEvent& event, bool dragging)
{
   Menu* hit = findHitMenu(event.mousePoint);
   // Nothing is redrawn or reopened while the mouse stays on the same title.
   if (hit == mMouseOverMenu)
      return;
   if (hit)
   {
      // Each newly entered title starts the hover wait afresh. Moving to a blank part of the bar
      // leaves the count running; onMouseLeave ends it.
      mHoverCounter = 0;
      mMouseInMenu = true;
   }
   mMouseOverMenu = hit;
   setUpdate();
   if (dragging)
   {
      // Dragging off the titles stores null here, so no title stays pressed.
      mMouseDownMenu = hit;
      onAction();
   }
}

void GuiMenuBar::onMouseMove(const GuiEvent& event)
{
   trackTitles(event, false);
}

void GuiMenuBar::onMouseDragged(const GuiEvent& event)
{
   trackTitles(event, true);
}

void GuiMenuBar::onMouseLeave(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   if (mMouseOverMenu)
      setUpdate();
   mMouseOverMenu = nullptr;
   // A short pass over the bar, say 12 ticks, ends without any callback.
   if (mMouseInMenu && mHoverCounter >= HoverTicks)
      Con::executef3(this, "onMouseInMenu", "0");
   mMouseInMenu = false;
   mHoverCounter = 0;
}

void GuiMenuBar::processTick()
{
   // At 31 the counter stops, which keeps the notification from repeating while the mouse rests.
   if (!mMouseInMenu || mHoverCounter >= HoverTicks + 1)
      return;
   if (mHoverCounter < HoverTicks)
      ++mHoverCounter;
   else
   {
      // The tick from 30 to 31 tells once per visit.
      ++mHoverCounter;
      Con::executef3(this, "onMouseInMenu", "1");
   }
}
