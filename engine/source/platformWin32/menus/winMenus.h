// The menus of this host: there is no native menu bar, so a menu is an in-process object with the
// system's menu semantics (items by position, command ids, greyed, checked and radio states, submenus and
// per-item data). The window's menu bar is one of them; its items hold the bar's menus.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

class PopupMenu;

namespace WinMenus
{
   struct Menu;

   struct Item
   {
      U32 id = 0;
      std::string text;
      bool separator = false;
      bool greyed = false;
      bool checked = false;
      bool radio = false;
      Menu* submenu = nullptr;  ///< not owned
      PopupMenu* data = nullptr; ///< the menu object behind a submenu or bar entry
   };

   struct Menu
   {
      bool popup = false;
      std::vector<Item> items;
      U32 redraws = 0; ///< how often a bar was redrawn
   };

   /// Inserts an item before the position (appending past the end, or for -1).
   void insertItem(Menu& menu, S32 pos, Item item);
   /// The item at a position, or null.
   Item* getItem(Menu& menu, S32 pos);
   bool removeItem(Menu& menu, S32 pos);
   /// The position of the item with that command id, or -1.
   S32 findItem(const Menu& menu, U32 id);

   /// A command sent to a window with this menu bar: offered to each bar menu that owns it; true when
   /// one handled it.
   bool dispatchCommand(void* menuBar, U32 command);
}
