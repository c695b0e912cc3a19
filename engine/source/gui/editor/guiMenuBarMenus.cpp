// Opening the menu bar's menus and submenus as drop-down lists above everything on the canvas, and
// closing them with the chosen row.
#include "gui/editor/guiMenuBar.h"

#include "gfx/gFont.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/editor/guiMenuTextListCtrl.h"

#include <algorithm>

GuiMenuBar::~GuiMenuBar()
{
   for (DropDown* drop : {&mSubmenu, &mMenu})
      dropDown(*drop);
}

void GuiMenuBar::onSleep()
{
   if (GuiMenuTextListCtrl* list = mMenu.list)
      list->setSelectedCell(Point2I(-1, -1));
   if (mMenu.background)
      closeMenu(true);
   Parent::onSleep();
}

GuiMenuTextListCtrl* GuiMenuBar::getOpenList() const { return mMenu.list; }
GuiMenuTextListCtrl* GuiMenuBar::getOpenSubmenuList() const { return mSubmenu.list; }
GuiControl* GuiMenuBar::getOpenFrame() const { return mMenu.frame; }
GuiControl* GuiMenuBar::getOpenSubmenuFrame() const { return mSubmenu.frame; }

GuiMenuBar::MenuItem* GuiMenuBar::visibleItem(const std::vector<std::unique_ptr<MenuItem>>& items, S32 n)
{
   if (n < 0)
      return nullptr;
   for (const auto& item : items)
      if (item->visible && n-- == 0)
         return item.get();
   return nullptr;
}

bool GuiMenuBar::openDropDown(DropDown& drop, const std::vector<std::unique_ptr<MenuItem>>& items, bool submenu,
                              S32 extraWidth, S32 extraHeight,
                              const std::function<Point2I(const Point2I&)>& place)
{
   GuiCanvas* root = getRoot();
   GFont* font = mProfile ? mProfile->mFont.getPointer() : nullptr;
   if (!root || !font)
      return false;

   auto* list = new GuiMenuTextListCtrl(this, submenu);
   auto* background = submenu ? new GuiSubmenuBackgroundCtrl(this, list) : new GuiMenuBackgroundCtrl(this, list);
   auto* frame = new GuiControl;
   list->setControlProfile(mProfile);
   frame->setControlProfile(mProfile);
   background->setControlProfile(mProfile);
   if (!list->registerObject() || !background->registerObject() || !frame->registerObject())
   {
      for (SimObject* object : {static_cast<SimObject*>(list), static_cast<SimObject*>(background),
                                static_cast<SimObject*>(frame)})
         if (object->isProperlyAdded())
            object->deleteObject();
         else
            delete object;
      return false;
   }

   S32 textWidth = 0, acceleratorWidth = 0;
   for (const auto& item : items)
      if (item->visible)
      {
         textWidth = std::max(textWidth, S32(font->getStrWidth(item->text.utf8())));
         if (!item->accelerator.isEmpty())
            acceleratorWidth = std::max(acceleratorWidth, S32(font->getStrWidth(item->accelerator.utf8())));
      }
   const S32 W = mMaxBitmapSize.x;
   const Point2I cell(acceleratorWidth + 2 * W + textWidth + extraWidth, S32(font->getHeight()) + extraHeight);
   list->setDataField(StringTable::insert("fitParentWidth"), nullptr, "0");
   list->setDataField(StringTable::insert("columns"), nullptr,
                      String::ToString("-1 %d %d", W + 1, W + textWidth + 5).utf8());
   S32 row = 0;
   for (const auto& item : items)
   {
      if (!item->visible)
         continue;
      // A bitmap is named only when its three rectangles exist.
      const char bitmap = bitmapRect(item->bitmapIndex) && item->bitmapIndex + 2 < 256 ? char(item->bitmapIndex + 2) : 1;
      const char sub = !submenu && item->isSubmenu ? 2 : 1;
      const String text = String::ToString("%c%c\t%s\t%s", bitmap, sub, item->text.utf8(),
                                           item->accelerator.isEmpty() ? "" : item->accelerator.utf8());
      list->addEntry(row, text.utf8());
      if (!item->enabled)
         list->setEntryActive(row, false);
      ++row;
   }

   const Point2I listExtent(cell.x, row * cell.y);
   background->resize(Point2I(0, 0), root->getExtent());
   frame->resize(place(listExtent + Point2I(6, 6)), listExtent + Point2I(6, 6));
   list->setPosition(Point2I(3, 3));
   frame->addObject(list);
   background->addObject(frame);
   drop.background = background;
   drop.frame = frame;
   drop.list = list;
   root->pushDialog(background, getLayer() + 1);
   // Waking sized the cells by the rows' text: the menu's own cell size holds.
   list->setCellSize(cell);
   list->setExtent(listExtent);
   list->setFirstResponder();
   return true;
}

S32 GuiMenuBar::dropDown(DropDown& drop)
{
   const S32 row = drop.list ? drop.list->getSelectedCell().y : -1;
   SimObjectPtr<GuiMenuBackgroundCtrl> background = drop.background;
   drop = DropDown();
   if (background)
   {
      if (GuiCanvas* root = dynamic_cast<GuiCanvas*>(background->getParent()))
         root->popDialog(background);
      background->deleteObject();
   }
   return row;
}

void GuiMenuBar::onAction()
{
   Menu* menu = mMouseDownMenu;
   if (!menu)
      return;
   SimObjectPtr<GuiMenuBar> self(this);
   char id[16];
   dSprintf(id, sizeof(id), "%d", menu->id);
   const String text = menu->text;
   Con::executef4(this, "onMenuSelect", id, text.utf8());
   // Script may have changed or dropped the menus meanwhile.
   if (!self || mMouseDownMenu != menu || mMenu.background)
      return;
   if (!visibleItem(menu->items, 0))
   {
      mMouseDownMenu = nullptr;
      return;
   }
   GuiCanvas* root = getRoot();
   const RectI title(localToGlobalCoord(menu->bounds.point), menu->bounds.extent);
   openDropDown(mMenu, menu->items, false, 6, 2, [&](const Point2I& extent) {
      Point2I at(title.point.x, title.point.y + title.extent.y);
      // Near the canvas's bottom the list opens above the title.
      if (root && at.y + extent.y > root->getHeight())
         at.y = title.point.y - extent.y;
      return at;
   });
}

void GuiMenuBar::highlightedRow(S32 row)
{
   Menu* menu = mMouseDownMenu;
   GuiMenuTextListCtrl* mainList = mMenu.list;
   MenuItem* item = menu ? visibleItem(menu->items, row) : nullptr;
   if (!item || !mainList || item == mVisibleSubmenuItem)
      return;
   closeSubmenu();
   if (!item->isSubmenu || item->submenuItems.empty())
      return;
   char id[16];
   dSprintf(id, sizeof(id), "%d", item->id);
   SimObjectPtr<GuiMenuBar> self(this);
   const String text = item->text;
   Con::executef4(this, "onSubmenuSelect", id, text.utf8());
   if (!self || mMouseDownMenu != menu || !mMenu.list)
      return;
   mVisibleSubmenuItem = item;
   if (!visibleItem(item->submenuItems, 0))
      return;
   GuiCanvas* root = getRoot();
   const Point2I listCorner = mainList->localToGlobalCoord(Point2I(0, 0));
   const S32 mainCellHeight = mainList->getCellSize().y, mainCellWidth = mainList->getCellSize().x;
   const S32 mainWidth = mainList->getWidth();
   openDropDown(mSubmenu, item->submenuItems, true, 6, 3, [&](const Point2I& extent) {
      Point2I at(listCorner.x + mainWidth, row * mainCellHeight + listCorner.y - 6);
      const S32 listHeight = extent.y - 6, listWidth = extent.x - 6;
      if (root && at.y + extent.y > root->getHeight())
         at.y += mainCellHeight - listHeight + 9;
      // Near the canvas's right edge the submenu opens to the left of the list.
      if (root && at.x + extent.x > root->getWidth())
         at.x -= listWidth + mainCellWidth + 6;
      return at;
   });
}

void GuiMenuBar::closeSubmenu()
{
   if (!mSubmenu.background)
   {
      mVisibleSubmenuItem = nullptr;
      return;
   }
   const S32 row = dropDown(mSubmenu);
   MenuItem* parent = mVisibleSubmenuItem;
   mVisibleSubmenuItem = nullptr;
   if (row != -1 && parent)
      reportItem(parent->submenuParentMenu ? parent->submenuParentMenu : mMouseDownMenu,
                 visibleItem(parent->submenuItems, row));
}

void GuiMenuBar::closeMenu(bool cancel)
{
   SimObjectPtr<GuiMenuBar> self(this);
   if (cancel)
   {
      for (DropDown* drop : {&mSubmenu, &mMenu})
         if (GuiMenuTextListCtrl* list = drop->list)
            list->setSelectedCell(Point2I(-1, -1));
   }
   closeSubmenu();
   if (!self)
      return;
   const S32 row = dropDown(mMenu);
   Menu* menu = mMouseDownMenu;
   mMouseDownMenu = nullptr;
   setUpdate();
   if (row != -1 && menu)
      reportItem(menu, visibleItem(menu->items, row));
}

void GuiMenuBar::switchToMenu(Menu* title)
{
   closeMenu(true);
   mMouseDownMenu = mMouseOverMenu = title;
   setUpdate();
   onAction();
}
