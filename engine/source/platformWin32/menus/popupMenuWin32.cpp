// PopupMenu on this host's in-process menus: items and their command ids, accelerators on the window,
// attaching to the window's menu bar, context menus answered by the modal stand-in, and selection.
#include "platform/menus/popupMenu.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/platformString.h"
#include "platformWin32/menus/winMenus.h"
#include "platformWin32/winModalStandIn.h"
#include "platformWin32/winModalWindowState.h"
#include "sim/actionMap.h"
#include "platform/event.h"
#include "windowManager/platformWindowOwner.h"
#include "windowManager/win32/win32Window.h"

#include <memory>

namespace
{
   // Builds menus on in-process structures and reports selections to script. A menu's items live
   // in mData->menu, made in onAdd(), and each gets a command id formed from the menu's id and a
   // counter, so that ownsCommand() can trace a command back to its menu. Attaching puts an entry
   // for that structure on the window's bar and hands the accelerators to the window; removing
   // takes both off. Edits to an attached menu update the window's accelerators and count a
   // redraw. showPopup() passes a choice to handleSelect(), which calls onSelectItem on the menu
   // holding the item.
   U32 sNextMenuId = 0;

   // The bars of the windows; a bar lives as long as the process, like the windows' own bookkeeping.
   WinMenus::Menu* createMenuBar()
   {
      // The window keeps a plain pointer to its bar. Holding the bars through unique_ptr keeps
      // their addresses fixed when the vector grows.
      static std::vector<std::unique_ptr<WinMenus::Menu>> bars;
      bars.push_back(std::make_unique<WinMenus::Menu>());
      return bars.back().get();
   }

   // Null means either no window or a window without a bar yet, so callers need to test only the
   // result.
   WinMenus::Menu* barOf(Win32Window* window)
   {
      return window ? static_cast<WinMenus::Menu*>(window->getMenuBar()) : nullptr;
   }

   Vector<Win32Window::MenuAccelerator> windowEntriesOf(const Vector<PlatformPopupMenuData::Accelerator>& list)
   {
      Vector<Win32Window::MenuAccelerator> entries;
      for (const PlatformPopupMenuData::Accelerator& a : list)
      {
         Win32Window::MenuAccelerator entry;
         entry.command = a.command;
         entry.modifiers = a.modifiers;
         entry.objectType = a.objectType;
         entry.keyCode = a.keyCode;
         entries.push_back(entry);
      }
      return entries;
   }

   // The accelerator follows a tab: Open with Ctrl O becomes Open, tab, Ctrl O. Script gets this
   // whole text when handleSelect() is called without one.
   std::string itemText(const char* title, const char* accelerator)
   {
      std::string text = title ? title : "";
      if (accelerator && *accelerator)
         text += std::string("\t") + accelerator;
      return text;
   }
}

IMPLEMENT_CONOBJECT(PopupMenu);

PopupMenu::PopupMenu()
   : SimObject(LinkClassName | LinkSuperClassName), mData(new PlatformPopupMenuData), mSubmenus(nullptr)
{
   // Ids count up from 0 and are not given back. Command ids are built on them, so two menus with
   // the same id would answer for each other's commands.
   mData->menuId = sNextMenuId++;
   mBarTitle = StringTable::EmptyString();
}

PopupMenu::~PopupMenu()
{
   // The structure lives until here and not just until onRemove().
   delete mData->menu;
   delete mData;
}

void PopupMenu::initPersistFields()
{
   addField("barTitle", TypeCaseString, Offset(mBarTitle, PopupMenu),
            "the title of this menu when attached to a menu bar");
   addField("isPopup", TypeBool, Offset(mIsPopup, PopupMenu),
            "true if this is a pop-up/context menu. defaults to false.");
   Parent::initPersistFields();
}

bool PopupMenu::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Before this point insertItem() gives -1. The structure and the submenu set must both exist
   // before the onAdd callback, which may already fill the menu. isPopup is copied here, so it has
   // to be set before registration.
   mData->menu = new WinMenus::Menu;
   mData->menu->popup = mIsPopup;
   mSubmenus = new SimSet;
   mSubmenus->registerObject();
   Con::executef2(this, "onAdd");
   return true;
}

void PopupMenu::onRemove()
{
   // Script is told while the items and submenus are still there. The menu then leaves the bar
   // before the submenus are deleted, because that step walks them to take off their accelerators
   // and to notify them.
   Con::executef2(this, "onRemove");
   removeFromMenuBar();
   if (mSubmenus)
   {
      // The submenus belong to the menu: they go with it.
      while (!mSubmenus->empty())
      {
         SimObject* sub = mSubmenus->at(0);
         // Taken out of the set before it is deleted, so that index 0 is the next submenu and the
         // loop comes to an end.
         mSubmenus->removeObject(sub);
         sub->deleteObject();
      }
      mSubmenus->deleteObject();
      mSubmenus = nullptr;
   }
   Parent::onRemove();
}

// A dynamic_cast of null gives null, so a null canvas, an object that owns no window and a window
// of another kind all end as null.
Win32Window* PopupMenu::windowOfCanvas(SimObject* canvas)
{
   PlatformWindowOwner* owner = dynamic_cast<PlatformWindowOwner*>(canvas);
   return owner ? dynamic_cast<Win32Window*>(owner->getPlatformWindow()) : nullptr;
}

Win32Window* PopupMenu::getAttachedWindow()
{
   return mCanvas.isNull() ? nullptr : windowOfCanvas(mCanvas);
}

// Ties keys to a command in this menu's own list. The window is not touched, so callers take the
// entries off before and put them back after. An event other than a keyboard key is refused
// without a message.
bool PopupMenu::recordAccelerator(U32 command, const char* accelerator, const char* caller)
{
   ActionMap::EventDescriptor descriptor;
   if (!ActionMap::createEventDescriptor(accelerator, &descriptor))
   {
      Con::errorf("PopupMenu::%s - Could not create event descriptor for accelerator \"%s\"", caller, accelerator);
      return false;
   }
   if (descriptor.eventType != InputObjectType::Key)
      return false;
   PlatformPopupMenuData::Accelerator entry;
   entry.command = command;
   entry.modifiers = U8(descriptor.flags);
   entry.objectType = U8(descriptor.eventType);
   entry.keyCode = U16(descriptor.eventCode);
   Vector<PlatformPopupMenuData::Accelerator>& list = mData->accelerators;
   for (PlatformPopupMenuData::Accelerator& existing : list)
   {
      // An item has one accelerator at most, so new keys replace its old ones in place.
      if (existing.command == command)
      {
         existing = entry;
         return true;
      }
      if (existing.keyCode == entry.keyCode && existing.modifiers == entry.modifiers)
         return true; // those keys belong to another item already
   }
   list.push_back(entry);
   return true;
}

// Covers this menu and the menus in its submenu set. Without a window it does nothing, so callers
// need not check whether the menu is attached.
void PopupMenu::installAccelerators(Win32Window* window, bool install)
{
   if (!window)
      return;
   auto apply = [&](PopupMenu* menu) {
      const Vector<Win32Window::MenuAccelerator> entries = windowEntriesOf(menu->mData->accelerators);
      if (install)
         window->addAccelerators(entries);
      else
         window->removeAccelerators(entries);
   };
   apply(this);
   if (mSubmenus)
      for (SimObject* object : *mSubmenus)
         if (PopupMenu* sub = dynamic_cast<PopupMenu*>(object))
            apply(sub);
}

void PopupMenu::redrawMenuBar()
{
   if (WinMenus::Menu* bar = barOf(getAttachedWindow()))
      ++bar->redraws;
}

S32 PopupMenu::insertItem(S32 pos, const char* title, const char* accelerator)
{
   Win32Window* window = getAttachedWindow();
   // A detached menu may be edited freely; one whose canvas gives no window is refused.
   if (!mCanvas.isNull() && !window)
      return -1;
   if (!mData->menu)
      return -1;
   // removeItem() does not lower the counter, so ids are not used twice and removed items still
   // count toward the limit. MaxItems has to stay below 100, or the ids would run into those of
   // the next menu.
   if (mData->itemCounter >= MaxItems)
   {
      Con::errorf("PopupMenu::insertItem - a menu holds at most %u items", MaxItems);
      return -1;
   }
   // The second item of menu 3 gets 3 * 100 + 2 = 302. The counter is raised first, so menu 0
   // starts at 1 and 0 stays free to mean no choice in showPopup().
   const U32 id = mData->menuId * 100 + ++mData->itemCounter;

   WinMenus::Item item;
   item.id = id;
   item.separator = !title || !*title;
   item.text = itemText(title, accelerator);
   if (accelerator && *accelerator)
   {
      // The old entries come off before the list changes and the whole list goes back on, so the
      // window's entries match the list.
      installAccelerators(window, false);
      recordAccelerator(id, accelerator, "insertItem");
      installAccelerators(window, true);
   }
   WinMenus::insertItem(*mData->menu, pos, std::move(item));
   if (window)
      redrawMenuBar();
   return S32(id);
}

S32 PopupMenu::insertSubMenu(S32 pos, const char* title, PopupMenu* subMenu)
{
   if (!subMenu || !subMenu->mData->menu)
   {
      Con::errorf("PopupMenu::insertSubMenu - Invalid PopupMenu object specified for submenu");
      return -1;
   }
   Win32Window* window = getAttachedWindow();
   if (!mCanvas.isNull() && !window)
      return -1;
   // A menu inside itself would make ownsCommand() and the attach notices recurse without end.
   if (subMenu == this || mSubmenus->isMember(subMenu))
   {
      Con::errorf("PopupMenu::insertSubMenu - Attempting to add submenu twice");
      return -1;
   }
   if (mData->itemCounter >= MaxItems)
   {
      Con::errorf("PopupMenu::insertSubMenu - a menu holds at most %u items", MaxItems);
      return -1;
   }
   const U32 id = mData->menuId * 100 + ++mData->itemCounter;
   WinMenus::Item item;
   item.id = id;
   item.separator = !title || !*title;
   item.text = title ? title : "";
   // Points at the submenu's live structure, so items added to the submenu later appear here
   // without further work.
   item.submenu = subMenu->mData->menu;
   item.data = subMenu;
   WinMenus::insertItem(*mData->menu, pos, std::move(item));
   mSubmenus->addObject(subMenu);
   if (window)
   {
      window->addAccelerators(windowEntriesOf(subMenu->mData->accelerators));
      redrawMenuBar();
   }
   return S32(id);
}

void PopupMenu::removeItem(S32 pos)
{
   if (!mData->menu)
      return;
   WinMenus::Item* item = WinMenus::getItem(*mData->menu, pos);
   if (!item)
      return;
   Win32Window* window = getAttachedWindow();
   // Of the items put into a menu here, only those from insertSubMenu() have data set, so it tells
   // a submenu from a plain item.
   if (item->data)
   {
      PopupMenu* sub = item->data;
      if (window)
         window->removeAccelerators(windowEntriesOf(sub->mData->accelerators));
      mSubmenus->removeObject(sub); // the submenu itself stays
   }
   else
   {
      Vector<PlatformPopupMenuData::Accelerator>& list = mData->accelerators;
      for (U32 i = 0; i < list.size(); ++i)
         if (list[i].command == item->id)
         {
            // The window's entry goes while the record still holds its keys. Left behind, those
            // keys would go on sending a command that no item has.
            if (window)
            {
               Vector<PlatformPopupMenuData::Accelerator> gone;
               gone.push_back(list[i]);
               window->removeAccelerators(windowEntriesOf(gone));
            }
            list.erase(i);
            break;
         }
   }
   // Comes after the last use of item, which points into the menu and is no longer valid once the
   // entry is gone.
   WinMenus::removeItem(*mData->menu, pos);
   if (window)
      redrawMenuBar();
}

// Changes the item in place. Its id stays the same, which is how recordAccelerator() can find the
// item's earlier keys.
bool PopupMenu::setItem(S32 pos, const char* title, const char* accelerator)
{
   Win32Window* window = getAttachedWindow();
   if (!mCanvas.isNull() && !window)
      return false;
   if (!mData->menu)
      return false;
   WinMenus::Item* item = WinMenus::getItem(*mData->menu, pos);
   if (!item)
      return false;
   if (accelerator && *accelerator)
   {
      installAccelerators(window, false);
      recordAccelerator(item->id, accelerator, "setItem");
      installAccelerators(window, true);
   }
   item->separator = !title || !*title;
   item->text = itemText(title, accelerator);
   if (window)
      redrawMenuBar();
   return true;
}

void PopupMenu::enableItem(S32 pos, bool enable)
{
   // showPopup() passes over a greyed item, and so does handleSelect() unless a text comes with
   // the command.
   if (WinMenus::Item* item = mData->menu ? WinMenus::getItem(*mData->menu, pos) : nullptr)
      item->greyed = !enable;
}

void PopupMenu::checkItem(S32 pos, bool checked)
{
   // The item's whole state becomes checked or empty.
   if (WinMenus::Item* item = mData->menu ? WinMenus::getItem(*mData->menu, pos) : nullptr)
   {
      item->checked = checked;
      item->greyed = false;
      item->radio = false;
   }
}

void PopupMenu::checkRadioItem(S32 firstPos, S32 lastPos, S32 checkPos)
{
   if (!mData->menu)
      return;
   // Both ends are included and positions without an item are skipped. A checkPos outside the
   // range leaves the whole group unchecked.
   for (S32 pos = firstPos; pos <= lastPos; ++pos)
      if (WinMenus::Item* item = WinMenus::getItem(*mData->menu, pos))
      {
         item->checked = pos == checkPos;
         item->radio = pos == checkPos;
      }
}

bool PopupMenu::isItemChecked(S32 pos)
{
   WinMenus::Item* item = mData->menu ? WinMenus::getItem(*mData->menu, pos) : nullptr;
   return item && item->checked;
}

S32 PopupMenu::getItemCount()
{
   return mData->menu ? S32(mData->menu->items.size()) : 0;
}

bool PopupMenu::isAttachedToMenuBar()
{
   return !mCanvas.isNull();
}

void PopupMenu::attachToMenuBar(SimObject* canvas, S32 pos, const char* title)
{
   if (!canvas || isAttachedToMenuBar() || !mData->menu)
      return;
   mCanvas = canvas;
   Win32Window* window = windowOfCanvas(canvas);
   if (!window)
      return;
   WinMenus::Menu* bar = barOf(window);
   // The first menu attached to a window makes its bar; later ones share it.
   if (!bar)
   {
      bar = createMenuBar();
      window->setMenuBar(bar);
   }
   WinMenus::Item entry;
   // The bar entry carries the bare menu id, not a command id. removeFromMenuBar() finds the entry
   // by its data pointer.
   entry.id = mData->menuId;
   entry.text = title ? title : "";
   entry.submenu = mData->menu;
   entry.data = this;
   WinMenus::insertItem(*bar, pos, std::move(entry));
   ++bar->redraws;
   installAccelerators(window, true);
   // Comes last, so that a script reacting to the notice finds the menu on the bar with its keys
   // installed.
   onAttachToMenuBar(canvas, pos, title);
}

void PopupMenu::removeFromMenuBar()
{
   Win32Window* window = getAttachedWindow();
   WinMenus::Menu* bar = barOf(window);
   if (!bar)
      return;
   // A submenu of an attached menu has a canvas too but no entry of its own on the bar, so for it
   // the loop ends without a change.
   for (size_t i = 0; i < bar->items.size(); ++i)
      if (bar->items[i].data == this)
      {
         // Kept because onRemoveFromMenuBar() clears mCanvas and still has to name the old canvas
         // to script.
         SimObject* canvas = mCanvas;
         bar->items.erase(bar->items.begin() + i);
         ++bar->redraws;
         installAccelerators(window, false);
         onRemoveFromMenuBar(canvas);
         // The loop must not go on: the erase has shifted the entries, and the script just called
         // may have changed the bar.
         return;
      }
}

void PopupMenu::onAttachToMenuBar(SimObject* canvas, S32 pos, const char* title)
{
   // Submenus get the canvas as well, so that later edits to them reach the window. They are
   // notified before this menu's own script, with the position and title of the menu on the bar.
   mCanvas = canvas;
   if (mSubmenus)
      for (SimObject* object : *mSubmenus)
         if (PopupMenu* sub = dynamic_cast<PopupMenu*>(object))
            sub->onAttachToMenuBar(canvas, pos, title);
   if (isProperlyAdded())
   {
      char posText[16];
      dSprintf(posText, sizeof(posText), "%d", pos);
      Con::executef5(this, "onAttachToMenuBar", canvas ? canvas->getIdString() : "0", posText, title ? title : "");
   }
}

void PopupMenu::onRemoveFromMenuBar(SimObject* oldCanvas)
{
   // Cleared first, so that a callback here or in a submenu already finds this menu detached.
   mCanvas = nullptr;
   if (mSubmenus)
      for (SimObject* object : *mSubmenus)
         if (PopupMenu* sub = dynamic_cast<PopupMenu*>(object))
            sub->onRemoveFromMenuBar(oldCanvas);
   if (isProperlyAdded())
      Con::executef3(this, "onRemoveFromMenuBar", oldCanvas ? oldCanvas->getIdString() : "0");
}

void PopupMenu::showPopup(SimObject* canvas, S32 x, S32 y)
{
   if (!canvas)
   {
      Con::warnf("PopupMenu::showPopup - Invalid canvas supplied!");
      return;
   }
   Win32Window* window = windowOfCanvas(canvas);
   if (!window || !mData->menu)
      return;
   Point2I point(x, y);
   // Only a given position is relative to the window and needs converting to screen coordinates.
   if (x == -1 && y == -1)
      window->getCursorPosition(point); // at the cursor
   else
      point = window->clientToScreen(point);

   ModalStandIn::Request request;
   request.kind = ModalStandIn::Kind::PopupMenu;
   request.x = point.x;
   request.y = point.y;
   // One text goes in for each item, separators included, so that the index in the answer is also
   // the item's position.
   for (const WinMenus::Item& item : mData->menu->items)
      request.items.push_back(item.text);

   U32 chosen = 0;
   {
      // The modal state ends with this block, before handleSelect() runs any script.
      ModalWindowState modal;
      const ModalStandIn::Answer answer = ModalStandIn::answer(request);
      if (answer.type == ModalStandIn::Answer::Choice)
         if (const WinMenus::Item* item = WinMenus::getItem(*mData->menu, answer.choice))
            if (!item->separator && !item->greyed && !item->submenu)
               chosen = item->id; // a greyed item or a separator cannot be chosen
   }
   if (chosen)
      handleSelect(chosen, nullptr);
}

bool PopupMenu::ownsCommand(U32 command)
{
   // The division drops the item's number: 302 / 100 is 3, the id of the menu. Submenus are asked
   // in turn, at any depth.
   if (command / 100 == mData->menuId)
      return true;
   if (mSubmenus)
      for (SimObject* object : *mSubmenus)
         if (PopupMenu* sub = dynamic_cast<PopupMenu*>(object))
            if (sub->ownsCommand(command))
               return true;
   return false;
}

bool PopupMenu::handleSelect(U32 command, const char* text)
{
   // A submenu that owns the command takes over, so the callback goes to the menu that really
   // holds the item.
   if (mSubmenus)
      for (SimObject* object : *mSubmenus)
         if (PopupMenu* sub = dynamic_cast<PopupMenu*>(object))
            if (sub->ownsCommand(command))
               return sub->handleSelect(command, text);

   const S32 pos = mData->menu ? WinMenus::findItem(*mData->menu, command) : -1;
   if (pos < 0)
   {
      Con::errorf("PopupMenu::handleSelect - Could not find menu item position for ID %d ... this shouldn't happen!",
                  S32(command));
      return false;
   }
   const WinMenus::Item& item = mData->menu->items[pos];
   // Declared outside the block below because text may point into it until the callback has been
   // called.
   std::string itemText;
   if (!text)
   {
      if (item.greyed)
         return false;
      itemText = item.text;
      text = itemText.c_str();
   }
   char posText[16];
   dSprintf(posText, sizeof(posText), "%d", pos);
   const char* result = Con::executef4(this, "onSelectItem", posText, StringTable::insert(text));
   // Script answers with text: true in any case, or a number other than 0, counts as yes, so 1
   // gives true, while 0 or no result gives false.
   return result && (dStricmp(result, "true") == 0 || dAtof(result) != 0.0f);
}
