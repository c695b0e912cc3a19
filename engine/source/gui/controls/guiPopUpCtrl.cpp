// The drop-down selector's class record and script methods.
#include "gui/controls/guiPopUpCtrl.h"

#include "gui/controls/guiPopUpListCtrls.h"
#include "gui/controls/guiPopUpMenuConsole.h"

IMPLEMENT_CONOBJECT(GuiPopUpMenuCtrl);

GuiPopupTextListCtrl* GuiPopUpMenuCtrl::makeList()
{
   return new GuiPopupTextListCtrl(this);
}

DEFINE_POPUP_MENU_METHODS(GuiPopUpMenuCtrl)
