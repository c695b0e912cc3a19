// GuiRadioCtrl: a check box that works as a radio button, turning off its siblings of the same group when
// it turns on.
#pragma once

#include "gui/controls/guiCheckBoxCtrl.h"

class GuiRadioCtrl : public GuiCheckBoxCtrl
{
   typedef GuiCheckBoxCtrl Parent;

public:
   GuiRadioCtrl() { mButtonType = ButtonTypeRadio; }

   DECLARE_CONOBJECT(GuiRadioCtrl);
   DECLARE_CATEGORY("Gui Buttons");
   DECLARE_DESCRIPTION("A button control with a radio box and a text label.\n"
                       "This control is used in groups where multiple radio buttons\n"
                       "present a range of options out of which one can be chosen.\n"
                       "A radio button automatically signals its siblings when it is\n"
                       "toggled on.");
};
