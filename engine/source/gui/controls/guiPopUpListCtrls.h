// The controls of an open pop-up list, made and deleted by their menu: the background that covers the
// canvas (a click on it closes the list), and the text list of the entries with its variant for menus
// with categories. None has a console class of its own.
#pragma once

#include "gui/controls/guiTextListCtrl.h"

class GuiPopUpMenuBase;
class GuiPopupTextListCtrl;

class GuiPopUpBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiPopUpBackgroundCtrl(GuiPopUpMenuBase* menu, GuiPopupTextListCtrl* list);
   void onMouseDown(const GuiEvent& event) override;

private:
   SimObjectPtr<GuiPopUpMenuBase> mMenu;
   SimObjectPtr<GuiPopupTextListCtrl> mList;
};

class GuiPopupTextListCtrl : public GuiTextListCtrl
{
   typedef GuiTextListCtrl Parent;

public:
   explicit GuiPopupTextListCtrl(GuiPopUpMenuBase* menu);

   void onMouseDown(const GuiEvent& event) override;
   /// Selects the row under the pointer, then closes the menu.
   void onMouseUp(const GuiEvent& event) override;
   void onCellSelected(Point2I cell) override;
   bool onKeyDown(const GuiEvent& event) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

protected:
   SimObjectPtr<GuiPopUpMenuBase> mMenu;

   /// Closes the menu; this list stays in memory until the handler that asked returns.
   void closeMenu();
};

/// The list of a menu with categories: category rows do not close it, hovering is reported, rows are
/// indented beneath categories.
class GuiPopupTextListCtrlEx : public GuiPopupTextListCtrl
{
   typedef GuiPopupTextListCtrl Parent;

public:
   using GuiPopupTextListCtrl::GuiPopupTextListCtrl;

   void onMouseUp(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
};
