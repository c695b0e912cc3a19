// The drop-down selector with categories: its class record, renumbering sorts, category colours and
// script methods.
#include "gui/controls/guiPopUpCtrlEx.h"

#include "console/consoleTypes.h"
#include "gui/controls/guiPopUpListCtrls.h"
#include "gui/controls/guiPopUpMenuConsole.h"
#include "gui/core/guiControlProfile.h"

// Adds categories to the shared selector: rows with the id -1, drawn and clicked differently by
// the list that makeList supplies. Both sorts reorder through the base and then renumber, so ids
// that script kept from before a sort no longer fit.
IMPLEMENT_CONOBJECT(GuiPopUpMenuCtrlEx);

void GuiPopUpMenuCtrlEx::initPersistFields()
{
   addMenuFields();
   addField("hotTrackCallback", TypeBool, Offset(mHotTrackCallback, GuiPopUpMenuCtrlEx),
            "Whether to provide a 'onHotTrackItem' callback when a list item is hovered over");
   // Skips Parent's version, which would call addMenuFields a second time and register the same
   // fields twice.
   GuiTextCtrl::initPersistFields();
}

GuiPopupTextListCtrl* GuiPopUpMenuCtrlEx::makeList()
{
   return new GuiPopupTextListCtrlEx(this);
}

void GuiPopUpMenuCtrlEx::sort()
{
   Parent::sort();
   renumber();
}

void GuiPopUpMenuCtrlEx::sortByID()
{
   Parent::sortByID();
   renumber();
}

ColorI GuiPopUpMenuCtrlEx::entryColour(const PopUpEntry& entry, bool selected, bool mouseOver) const
{
   if (entry.id == -1 && mProfile)
   {
      bool schemed = false;
      for (const PopUpScheme& scheme : mSchemes)
         schemed = schemed || (entry.scheme != 0 && U16(scheme.id) == entry.scheme);
      // A category without a known scheme keeps this colour even while selected or hovered.
      if (!schemed)
         return mProfile->mFontColors[1];
   }
   return Parent::entryColour(entry, selected, mouseOver);
}

DEFINE_POPUP_MENU_METHODS(GuiPopUpMenuCtrlEx)

ConsoleMethod(GuiPopUpMenuCtrlEx, addCategory, void, 3, 3, "(text) - adds a category row.")
{
   object->addCategory(argv[2]);
}
