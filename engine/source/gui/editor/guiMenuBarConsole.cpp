// The menu bar's console methods.
#include "gui/editor/guiMenuBar.h"

#include "platform/platformString.h"

namespace
{
   // Turns script calls into changes of the menu bar's model. A typical method checks any new text
   // for a leading digit, resolves its menu and item through menuFor or itemFor, which log an
   // error and return null on a miss, and then edits the object found. Script arguments start at
   // argv[2], and the argument limits count the two entries before them. Changes that affect a
   // title's size or place must also call setMenusDirty; changes to items need no new title
   // layout.
   bool startsWithDigit(const char* text) { return text[0] >= '0' && text[0] <= '9'; }

   /// The menu an argument names, or null after the "Cannot find menu %s for %s." error.
   GuiMenuBar::Menu* menuFor(GuiMenuBar* bar, const char* menu, const char* method)
   {
      GuiMenuBar::Menu* found = bar->findMenu(menu);
      if (!found)
         Con::errorf("Cannot find menu %s for %s.", menu, method);
      return found;
   }

   /// The item of a menu an argument names, or null after the error for the method.
   GuiMenuBar::MenuItem* itemFor(GuiMenuBar* bar, const char* menu, const char* item, const char* method,
                                 GuiMenuBar::Menu** menuOut = nullptr, const char* itemWord = "menu item")
   {
      // A missing menu is reported by menuFor, so a failed call logs one error, for whichever of
      // the two was not found.
      GuiMenuBar::Menu* found = menuFor(bar, menu, method);
      if (!found)
         return nullptr;
      // Written as soon as the menu is found, so whenever an item is returned, menuOut holds its
      // menu.
      if (menuOut)
         *menuOut = found;
      GuiMenuBar::MenuItem* it = GuiMenuBar::findItem(found->items, item);
      if (!it)
         Con::errorf("Cannot find %s %s for %s.", itemWord, item, method);
      return it;
   }

   // The default of -1 means no check group. For addMenuItem, at is 6: a call with argc 7 reads
   // argv[6], one with argc 6 gets -1.
   S32 optionalCheckGroup(S32 argc, const char** argv, S32 at) { return argc > at ? dAtoi(argv[at]) : -1; }
}

ConsoleMethod(GuiMenuBar, clearMenus, void, 2, 2, "() - clears all the menus from the bar.")
{
   object->clearMenus();
}

ConsoleMethod(GuiMenuBar, setMenuMargins, void, 5, 5, "(S32 horizontalMargin, S32 verticalMargin, S32 bitmapToTextSpacing)")
{
   object->setMargins(dAtoi(argv[2]), dAtoi(argv[3]), dAtoi(argv[4]));
}

ConsoleMethod(GuiMenuBar, addMenu, void, 4, 4, "(string menuText, int menuId) - adds a new menu to the menu bar.")
{
   // A text such as "3D" could not be found again, because lookups would read it as id 3.
   if (startsWithDigit(argv[2]))
   {
      Con::errorf("Cannot add menu %s (id = %s).  First character of a menu's text cannot be a digit.", argv[2],
                  argv[3]);
      return;
   }
   // Ids and texts are not checked for duplicates; a lookup returns the menu added first.
   object->addMenu(argv[2], dAtoi(argv[3]));
}

ConsoleMethod(GuiMenuBar, addMenuItem, void, 5, 7,
              "(string menu, string menuItemText, int menuItemId, string accelerator = NULL, int checkGroup = -1)")
{
   if (startsWithDigit(argv[3]))
   {
      Con::errorf("Cannot add menu item %s (id = %s).  First character of a menu item's text cannot be a digit.",
                  argv[3], argv[4]);
      return;
   }
   GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
   if (!menu)
   {
      Con::errorf("Cannot find menu %s for addMenuItem.", argv[2]);
      return;
   }
   // To give a check group without an accelerator, a script passes an empty string as the
   // accelerator. The key itself works only after buildAcceleratorMap has next run.
   GuiMenuBar::addItem(menu->items, argv[3], dAtoi(argv[4]), argc > 5 ? argv[5] : "", optionalCheckGroup(argc, argv, 6));
}

ConsoleMethod(GuiMenuBar, setMenuItemEnable, void, 5, 5, "(string menu, string menuItem, bool enabled)")
{
   if (GuiMenuBar::MenuItem* item = itemFor(object, argv[2], argv[3], "setMenuItemEnable"))
      item->enabled = stringToBool(argv[4]);
}

ConsoleMethod(GuiMenuBar, setCheckmarkBitmapIndex, void, 3, 3, "(S32 bitmapindex) - sets the menu bitmap index for the check mark image.")
{
   // Marks already set keep the old index, and setItemChecked no longer recognises them as checks,
   // so this belongs before any item is checked.
   object->setCheckmarkBitmapIndex(dAtoi(argv[2]));
}

ConsoleMethod(GuiMenuBar, setMenuItemChecked, void, 5, 5, "(string menu, string menuItem, bool checked)")
{
   GuiMenuBar::Menu* menu = nullptr;
   // The whole item list goes along because checking one item may clear others of its group.
   if (GuiMenuBar::MenuItem* item = itemFor(object, argv[2], argv[3], "setMenuItemChecked", &menu))
      object->setItemChecked(menu->items, item, stringToBool(argv[4]));
}

ConsoleMethod(GuiMenuBar, setMenuText, void, 4, 4, "(string menu, string newMenuText)")
{
   if (startsWithDigit(argv[3]))
   {
      Con::errorf("Cannot name menu %s to %s.  First character of a menu's text cannot be a digit.", argv[2], argv[3]);
      return;
   }
   if (GuiMenuBar::Menu* menu = menuFor(object, argv[2], "setMenuText"))
   {
      menu->text = argv[3];
      // The title's width follows from its text, so the titles after it move as well.
      object->setMenusDirty();
   }
}

ConsoleMethod(GuiMenuBar, setMenuBitmapIndex, void, 6, 6, "(string menu, S32 bitmapindex, bool bitmaponly, bool drawborder)")
{
   if (GuiMenuBar::Menu* menu = menuFor(object, argv[2], "setMenuBitmapIndex"))
   {
      // The index is not checked here: with one the profile has no rectangles for, bitmapRect
      // gives null and the title is laid out and drawn as text.
      menu->bitmapIndex = dAtoi(argv[3]);
      menu->bitmapOnly = stringToBool(argv[4]);
      menu->drawBorder = stringToBool(argv[5]);
      object->setMenusDirty();
   }
}

ConsoleMethod(GuiMenuBar, setMenuVisible, void, 4, 4, "(string menu, bool visible)")
{
   if (GuiMenuBar::Menu* menu = menuFor(object, argv[2], "setMenuVisible"))
   {
      menu->visible = stringToBool(argv[3]);
      // Hiding or showing a title shifts those to its right. The flag has the bounds recomputed in
      // preRender, and setUpdate requests the redraw.
      object->setMenusDirty();
      object->setUpdate();
   }
}

ConsoleMethod(GuiMenuBar, setMenuItemText, void, 5, 5, "(string menu, string menuItem, string newMenuItemText)")
{
   if (startsWithDigit(argv[4]))
   {
      Con::errorf("Cannot name menu item %s to %s.  First character of a menu item's text cannot be a digit.",
                  argv[3], argv[4]);
      return;
   }
   if (GuiMenuBar::MenuItem* item = itemFor(object, argv[2], argv[3], "setMenuItemText"))
      item->text = argv[4];
}

ConsoleMethod(GuiMenuBar, setMenuItemVisible, void, 5, 5, "(string menu, string menuItem, bool isVisible)")
{
   if (GuiMenuBar::MenuItem* item = itemFor(object, argv[2], argv[3], "setMenuItemVisible"))
      item->visible = stringToBool(argv[4]);
}

ConsoleMethod(GuiMenuBar, setMenuItemBitmap, void, 5, 5, "(string menu, string menuItem, S32 bitmapIndex)")
{
   if (GuiMenuBar::MenuItem* item = itemFor(object, argv[2], argv[3], "setMenuItemBitmap"))
      item->bitmapIndex = dAtoi(argv[4]);
}

ConsoleMethod(GuiMenuBar, removeMenuItem, void, 4, 4, "(string menu, string menuItem)")
{
   GuiMenuBar::Menu* menu = nullptr;
   // Comparing addresses removes exactly the item found, even if others share its id or text. Its
   // submenu items go with it, and item dangles afterwards.
   if (GuiMenuBar::MenuItem* item = itemFor(object, argv[2], argv[3], "removeMenuItem", &menu))
      std::erase_if(menu->items, [item](const auto& each) { return each.get() == item; });
}

ConsoleMethod(GuiMenuBar, clearMenuItems, void, 3, 3, "(string menu)")
{
   // An unknown menu is ignored without an error here, unlike in the methods that use menuFor.
   if (GuiMenuBar::Menu* menu = object->findMenu(argv[2]))
      menu->items.clear();
}

ConsoleMethod(GuiMenuBar, removeMenu, void, 3, 3, "(string menu)")
{
   if (GuiMenuBar::Menu* menu = object->findMenu(argv[2]))
   {
      menu->items.clear();
      object->setMenusDirty();
   }
}

ConsoleMethod(GuiMenuBar, setMenuItemSubmenuState, void, 5, 5, "(string menu, string menuItem, bool isSubmenu)")
{
   if (GuiMenuBar::MenuItem* item =
          itemFor(object, argv[2], argv[3], "setMenuItemSubmenuState", nullptr, "menuitem"))
      item->isSubmenu = stringToBool(argv[4]);
}

ConsoleMethod(GuiMenuBar, addSubmenuItem, void, 6, 8,
              "(string menu, string menuItem, string submenuItemText, int submenuItemId, string accelerator = NULL, "
              "int checkGroup = -1)")
{
   if (startsWithDigit(argv[4]))
   {
      Con::errorf("Cannot add submenu item %s (id = %s).  First character of a menu item's text cannot be a digit.",
                  argv[4], argv[5]);
      return;
   }
   GuiMenuBar::Menu* menu = nullptr;
   GuiMenuBar::MenuItem* item = itemFor(object, argv[2], argv[3], "addSubmenuItem", &menu, "menuitem");
   if (!item)
      return;
   // setMenuItemSubmenuState must have turned the item into a submenu first, otherwise nothing is
   // added.
   if (!item->isSubmenu)
   {
      Con::errorf("GuiMenuBar::addSubmenuItem: Attempting to add menuitem '%s' to an invalid submenu", argv[4]);
      return;
   }
   // The optional arguments sit one place later than in addMenuItem, because the parent item's
   // name comes before them.
   GuiMenuBar::MenuItem* added = GuiMenuBar::addItem(item->submenuItems, argv[4], dAtoi(argv[5]),
                                                     argc > 6 ? argv[6] : "", optionalCheckGroup(argc, argv, 7));
   // A plain pointer to the owning menu. It stays valid while other menus are added, since each
   // Menu has its own allocation.
   added->submenuParentMenu = menu;
}

ConsoleMethod(GuiMenuBar, clearSubmenuItems, void, 4, 4, "(string menu, string menuItem)")
{
   GuiMenuBar::MenuItem* item = itemFor(object, argv[2], argv[3], "clearSubmenuItems", nullptr, "menuitem");
   if (!item)
      return;
   if (!item->isSubmenu)
   {
      Con::errorf("GuiMenuBar::clearSubmenuItems: Attempting to clear an invalid submenu");
      return;
   }
   // isSubmenu stays set, so the submenu can be filled again at once.
   item->submenuItems.clear();
}

ConsoleMethod(GuiMenuBar, setSubmenuItemChecked, void, 6, 6,
              "(string menu, string menuItem, string submenuItemText, bool checked)")
{
   GuiMenuBar::MenuItem* item = itemFor(object, argv[2], argv[3], "setSubmenuItemChecked");
   if (!item)
      return;
   // Despite the argument's name in the usage text, an id works here as well.
   GuiMenuBar::MenuItem* sub = GuiMenuBar::findItem(item->submenuItems, argv[4]);
   if (!sub)
   {
      Con::errorf("Cannot find submenu item %s for setSubmenuItemChecked.", argv[4]);
      return;
   }
   // The siblings are this submenu's items only: checking one in group 1 leaves group 1 of the
   // parent menu untouched.
   object->setItemChecked(item->submenuItems, sub, stringToBool(argv[5]));
}
