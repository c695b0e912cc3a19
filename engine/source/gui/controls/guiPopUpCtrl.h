// GuiPopUpMenuCtrl: the drop-down selector. Sorting keeps the entries' ids.
#pragma once

#include "gui/controls/guiPopUpMenuBase.h"

class GuiPopUpMenuCtrl : public GuiPopUpMenuBase
{
   typedef GuiPopUpMenuBase Parent;

public:
   DECLARE_CONOBJECT(GuiPopUpMenuCtrl);
   DECLARE_CATEGORY("Gui Text");

protected:
   GuiPopupTextListCtrl* makeList() override;
};
