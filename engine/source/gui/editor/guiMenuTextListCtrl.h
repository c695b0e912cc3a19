// The pieces of an open menu bar menu: the list of its items (GuiMenuTextListCtrl), and the invisible
// full-canvas layers under it that catch clicks outside the list (GuiMenuBackgroundCtrl) and, for an open
// submenu, take the mouse only over the submenu (GuiSubmenuBackgroundCtrl).
#pragma once

#include "gui/controls/guiTextListCtrl.h"

class GuiMenuBar;

class GuiMenuTextListCtrl : public GuiTextListCtrl
{
   typedef GuiTextListCtrl Parent;

public:
   GuiMenuTextListCtrl() = default;
   GuiMenuTextListCtrl(GuiMenuBar* bar, bool isSubmenu) : mMenuBar(bar), mIsSubmenu(isSubmenu) {}

   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   void onCellHighlighted(Point2I cell) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   bool isSubmenu() const { return mIsSubmenu; }

   DECLARE_CONOBJECT(GuiMenuTextListCtrl);

private:
   SimObjectPtr<GuiMenuBar> mMenuBar;
   bool mIsSubmenu = false;
};

class GuiMenuBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiMenuBackgroundCtrl() = default;
   GuiMenuBackgroundCtrl(GuiMenuBar* bar, GuiMenuTextListCtrl* list);

   /// A click outside the list closes the whole menu without a choice.
   void onMouseDown(const GuiEvent& event) override;
   /// Moving over another title of the bar switches to that menu.
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override { onMouseMove(event); }

   DECLARE_CONOBJECT(GuiMenuBackgroundCtrl);

protected:
   SimObjectPtr<GuiMenuBar> mMenuBar;
   SimObjectPtr<GuiMenuTextListCtrl> mTextList;
};

class GuiSubmenuBackgroundCtrl : public GuiMenuBackgroundCtrl
{
   typedef GuiMenuBackgroundCtrl Parent;

public:
   GuiSubmenuBackgroundCtrl() = default;
   GuiSubmenuBackgroundCtrl(GuiMenuBar* bar, GuiMenuTextListCtrl* list) : Parent(bar, list) {}

   /// Only over the submenu: elsewhere the mouse reaches the menu layer below.
   bool pointInControl(const Point2I& parentCoordPoint) override;

   DECLARE_CONOBJECT(GuiSubmenuBackgroundCtrl);
};
