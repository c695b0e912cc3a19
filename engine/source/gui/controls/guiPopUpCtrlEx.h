// GuiPopUpMenuCtrlEx: the drop-down selector with categories: entries with the id -1 head the entries
// below them, hovering a row is reported to "onHotTrackItem", and sorting renumbers the entries.
#pragma once

#include "gui/controls/guiPopUpMenuBase.h"

class GuiPopUpMenuCtrlEx : public GuiPopUpMenuBase
{
   typedef GuiPopUpMenuBase Parent;

public:
   static void initPersistFields();

   void addCategory(const char* text) { addEntry(text, -1, 0, true); }
   /// By text, then every entry gets its position as id.
   void sort() override;
   void sortByID() override;
   ColorI entryColour(const PopUpEntry& entry, bool selected, bool mouseOver) const override;
   bool hasCategories() const override { return true; }

   DECLARE_CONOBJECT(GuiPopUpMenuCtrlEx);
   DECLARE_CATEGORY("Gui Text");

protected:
   GuiPopupTextListCtrl* makeList() override;

   bool mHotTrackCallback = false;
};
