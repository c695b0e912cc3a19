// GuiMenuBar: a script-built menu bar for the editors' windows and forms: a row of menu titles, each with
// a list of items; an item may carry an accelerator key, a bitmap, a check mark shared within its check
// group, and a submenu of further items. Scripts build the menus through console methods and hear the
// user's choices through callbacks (onMenuSelect, onMenuItemSelect, onMouseInMenu).
//
// A menu, item or submenu item argument names its target by id when its first character is a digit and
// by text (ignoring case) otherwise, so texts may not start with a digit.
#pragma once

#include "gui/controls/guiTickCtrl.h"
#include "gui/editor/guiMenuTextListCtrl.h"

#include <functional>
#include <memory>
#include <vector>

class GuiMenuBar : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   struct Menu;

   struct MenuItem
   {
      String text;
      S32 id = 0;
      String accelerator;      ///< empty for none
      S32 acceleratorIndex = 0; ///< given when the accelerator map is built
      bool enabled = true;
      bool visible = true;
      S32 bitmapIndex = -1;
      S32 checkGroup = -1;
      bool isSubmenu = false;
      std::vector<std::unique_ptr<MenuItem>> submenuItems;
      /// For a submenu item, the menu owning its parent item; null for a plain item.
      Menu* submenuParentMenu = nullptr;
   };

   struct Menu
   {
      String text;
      S32 id = 0;
      RectI bounds{0, 0, 0, 0};
      bool visible = true;
      S32 bitmapIndex = -1;
      bool bitmapOnly = false;
      bool drawBorder = true;
      std::vector<std::unique_ptr<MenuItem>> items;
   };

   static constexpr S32 HoverTicks = 30;

   GuiMenuBar() = default;
   ~GuiMenuBar() override;

   static void initPersistFields();

   bool onWake() override;
   /// An open menu closes without a choice.
   void onSleep() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void preRender() override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void buildAcceleratorMap() override;
   void acceleratorKeyPress(U32 index) override;
   /// Opens the mouse-down menu: "onMenuSelect", then its list below (or above) the title.
   void onAction() override;
   void processTick() override;

   // --- the model ------------------------------------------------------------------------------------

   Menu* findMenu(const char* menu);
   static MenuItem* findItem(std::vector<std::unique_ptr<MenuItem>>& items, const char* item);
   Menu* addMenu(const char* text, S32 id);
   static MenuItem* addItem(std::vector<std::unique_ptr<MenuItem>>& items, const char* text, S32 id,
                            const char* accelerator, S32 checkGroup);
   /// Checks or unchecks item among its siblings (a check clears the mark of its group's others).
   void setItemChecked(std::vector<std::unique_ptr<MenuItem>>& siblings, MenuItem* item, bool checked);
   void clearMenus();
   /// The title layout from the margins, texts and bitmaps.
   void layoutMenus();
   /// The first visible menu whose title holds a canvas point, or null.
   Menu* findHitMenu(const Point2I& canvasPoint);
   void setMenusDirty() { mMenusDirty = true; }
   void setMargins(S32 horizontal, S32 vertical, S32 bitmapToText);
   void setCheckmarkBitmapIndex(S32 index) { mCheckmarkBitmapIndex = index; }
   /// The item bitmap's normal rectangle when the profile has all three rectangles of index; else null.
   const RectI* bitmapRect(S32 index) const;

   // --- the open menu --------------------------------------------------------------------------------

   /// Closes the open menu (and its submenu), reporting the selected row's item unless cancel is set.
   void closeMenu(bool cancel = false);
   /// Closes the open submenu, reporting its selected row's item.
   void closeSubmenu();
   /// A row of the open menu's list came under the mouse: its submenu opens.
   void highlightedRow(S32 row);
   /// Closes the open menu without a choice and opens title's instead.
   void switchToMenu(Menu* title);
   GuiMenuTextListCtrl* getOpenList() const;
   GuiMenuTextListCtrl* getOpenSubmenuList() const;
   GuiControl* getOpenFrame() const;
   GuiControl* getOpenSubmenuFrame() const;
   const Point2I& getMaxBitmapSize() const { return mMaxBitmapSize; }

   const std::vector<std::unique_ptr<Menu>>& getMenus() const { return mMenus; }
   Menu* getMouseDownMenu() const { return mMouseDownMenu; }
   Menu* getMouseOverMenu() const { return mMouseOverMenu; }

   DECLARE_CONOBJECT(GuiMenuBar);
   DECLARE_CATEGORY("Gui Other");

private:
   S32 mPadding = 0;
   std::vector<std::unique_ptr<Menu>> mMenus;
   Menu* mMouseDownMenu = nullptr;
   Menu* mMouseOverMenu = nullptr;
   bool mMenusDirty = true;
   S32 mHorizontalMargin = 6;
   S32 mVerticalMargin = 1;
   S32 mBitmapMargin = 2;
   S32 mCheckmarkBitmapIndex = 0;
   Point2I mMaxBitmapSize{0, 0};
   U32 mAcceleratorCount = 1;
   bool mMouseInMenu = false;
   S32 mHoverCounter = 0;

   /// One open drop-down: the background layer, the frame inside it and the list inside that.
   struct DropDown
   {
      SimObjectPtr<GuiMenuBackgroundCtrl> background;
      SimObjectPtr<GuiControl> frame;
      SimObjectPtr<GuiMenuTextListCtrl> list;
   };
   DropDown mMenu;
   DropDown mSubmenu;
   MenuItem* mVisibleSubmenuItem = nullptr;

   /// Makes the list of the visible items and its background and frame, placed by place (given the
   /// frame's extent), and shows them; false when nothing could be shown.
   bool openDropDown(DropDown& drop, const std::vector<std::unique_ptr<MenuItem>>& items, bool submenu,
                     S32 extraWidth, S32 extraHeight, const std::function<Point2I(const Point2I&)>& place);
   /// Pops and deletes a drop-down; the selected row it had (-1 for none).
   S32 dropDown(DropDown& drop);
   /// The n-th visible item of a list, or null.
   static MenuItem* visibleItem(const std::vector<std::unique_ptr<MenuItem>>& items, S32 n);

   /// Mouse move and drag over the titles; a drag also opens the menu it reaches.
   void trackTitles(const GuiEvent& event, bool dragging);
   void reportItem(Menu* menu, MenuItem* item);
};
