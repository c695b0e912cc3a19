// GuiControlListPopUp: the drop-down from which the GUI editor's palette picks the class of a new control.
// It lists, once, every registered control class that can be placed inside a GUI (not canvases, not
// input controls), by name in natural order.
#pragma once

#include "gui/controls/guiPopUpCtrl.h"

class GuiControlListPopUp : public GuiPopUpMenuCtrl
{
   typedef GuiPopUpMenuCtrl Parent;

public:
   bool onAdd() override;

   /// Whether a class can be placed inside a GUI: a control class that is neither a canvas nor an input
   /// control.
   static bool isPlaceable(AbstractClassRep* rep);

   DECLARE_CONOBJECT(GuiControlListPopUp);
   DECLARE_CATEGORY("Gui Editor");
};
