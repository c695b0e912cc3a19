// Menus for the engine window. A PopupMenu holds items created by position and answered through the
// script callback "onSelectItem"; it can sit on a MenuBar (the window's menu bar) or be shown as a
// context menu. Items may carry keyboard accelerators ("ctrl s"), installed into the window's table
// while the menu is attached.
//
// Command ids: menu id × 100 + n for the menu's items n = 1 … 99, so each menu owns one block of 100 ids
// (and, through its submenus, theirs).
#pragma once

#include "console/objects/simSet.h"
#include "core/util/tVector.h"
#include "util/messaging/dispatcher.h"

class PlatformWindow;
class Win32Window;
namespace WinMenus
{
   struct Menu;
}

/// The native side of a menu.
struct PlatformPopupMenuData
{
   struct Accelerator
   {
      U32 command = 0;
      U8 modifiers = 0;
      U8 objectType = 0;
      U16 keyCode = 0;
   };

   WinMenus::Menu* menu = nullptr;
   U32 menuId = 0;
   U32 itemCounter = 0;
   Vector<Accelerator> accelerators;
};

/// A menu is also a dispatcher listener: messages on its queues reach its script as "onMessageReceived".
class PopupMenu : public SimObject, public virtual Dispatcher::IMessageListener
{
   typedef SimObject Parent;

public:
   /// The most items a menu can hold: the 100th would take an id of the next menu's block.
   static constexpr U32 MaxItems = 99;

   PopupMenu();
   ~PopupMenu() override;
   DECLARE_CONOBJECT(PopupMenu);
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;

   /// "onMessageReceived" (queue, event, data). The menu passes every message on: the script's result is
   /// not read as a verdict.
   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   /// "onMessageReceived" (queue, message object id), likewise passed on.
   bool onMessageObjectReceived(StringTableEntry queue, Message* msg) override;

   /// The new item's command id, or -1.
   S32 insertItem(S32 pos, const char* title, const char* accelerator);
   void removeItem(S32 pos);
   S32 insertSubMenu(S32 pos, const char* title, PopupMenu* subMenu);
   bool setItem(S32 pos, const char* title, const char* accelerator);
   void enableItem(S32 pos, bool enable);
   void checkItem(S32 pos, bool checked);
   void checkRadioItem(S32 firstPos, S32 lastPos, S32 checkPos);
   bool isItemChecked(S32 pos);
   S32 getItemCount();

   void attachToMenuBar(SimObject* canvas, S32 pos, const char* title);
   void removeFromMenuBar();
   bool isAttachedToMenuBar();
   /// Shows the menu as a context menu at the cursor (x and y both -1) or at the client point.
   void showPopup(SimObject* canvas, S32 x = -1, S32 y = -1);

   /// Whether the command id is one of this menu's items or of its submenus'.
   bool ownsCommand(U32 command);
   /// Runs "onSelectItem" for the item with that command; text null reads the item's own text, and then
   /// a greyed item is refused. False when the script refuses or the item is not found.
   bool handleSelect(U32 command, const char* text);

   U32 getMenuId() const { return mData->menuId; }
   SimSet* getSubmenus() const { return mSubmenus; }
   WinMenus::Menu* getMenu() const { return mData->menu; }
   const Vector<PlatformPopupMenuData::Accelerator>& getAccelerators() const { return mData->accelerators; }
   /// The window of the canvas the menu is attached to, or null.
   Win32Window* getAttachedWindow();

   StringTableEntry mBarTitle;
   bool mIsPopup = false;

   /// Called by the canvas attach and remove steps, recursively over the submenus.
   void onAttachToMenuBar(SimObject* canvas, S32 pos, const char* title);
   void onRemoveFromMenuBar(SimObject* oldCanvas);

   /// The window of a canvas, when it has one of this host's windows; null otherwise.
   static Win32Window* windowOfCanvas(SimObject* canvas);

private:
   /// Installs or removes the accelerators of this menu and of its direct submenus on the window.
   void installAccelerators(Win32Window* window, bool install);
   /// Records an accelerator for the command ("" or a failing text records nothing).
   bool recordAccelerator(U32 command, const char* accelerator, const char* caller);
   void redrawMenuBar();

   PlatformPopupMenuData* mData;
   SimSet* mSubmenus;
   SimObjectPtr<SimObject> mCanvas;
};

/// The menus of a window's menu bar, in order.
class MenuBar : public SimSet
{
   typedef SimSet Parent;

public:
   DECLARE_CONOBJECT(MenuBar);
   ~MenuBar() override;

   void attachToCanvas(SimObject* canvas, S32 pos);
   void removeFromCanvas();
   /// Adds the object and moves it before the member at pos (clamped to the members).
   void insert(SimObject* object, S32 pos);

   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   void pushObject(SimObject* object) override;
   void popObject() override;
   bool reOrder(SimObject* object, SimObject* target = nullptr) override;

private:
   /// Puts a changed member back on the window's bar at its index, or takes it off.
   void updateMenuBar(SimObject* changed);

   SimObjectPtr<SimObject> mCanvas;
   S32 mAttachPos = 0;
};
