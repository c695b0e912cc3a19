// In-process menus: item storage by position, and command dispatch from a window's menu bar.
#include "platformWin32/menus/winMenus.h"

#include "platform/menus/popupMenu.h"

// Edits a menu's item vector by position and routes command ids to the menu objects behind a bar's
// entries. Insertion and removal shift the items, so an index from findItem or a pointer from
// getItem holds only until that menu next changes.
void WinMenus::insertItem(Menu& menu, S32 pos, Item item)
{
   if (pos < 0 || U32(pos) >= menu.items.size())
      menu.items.push_back(std::move(item));
   else
      menu.items.insert(menu.items.begin() + pos, std::move(item));
}

WinMenus::Item* WinMenus::getItem(Menu& menu, S32 pos)
{
   if (pos < 0 || U32(pos) >= menu.items.size())
      return nullptr;
   return &menu.items[pos];
}

bool WinMenus::removeItem(Menu& menu, S32 pos)
{
   if (pos < 0 || U32(pos) >= menu.items.size())
      return false;
   menu.items.erase(menu.items.begin() + pos);
   return true;
}

S32 WinMenus::findItem(const Menu& menu, U32 id)
{
   for (size_t i = 0; i < menu.items.size(); ++i)
      if (menu.items[i].id == id)
         return S32(i);
   return -1;
}

bool WinMenus::dispatchCommand(void* menuBar, U32 command)
{
   // A copy: a handler may change the bar.
   const std::vector<Item> entries = static_cast<Menu*>(menuBar)->items;
   // An entry that owns the command but whose handler returns false does not end the search; later
   // entries are still asked.
   for (const Item& entry : entries)
      if (entry.data && entry.data->ownsCommand(command) && entry.data->handleSelect(command, nullptr))
         return true;
   return false;
}
