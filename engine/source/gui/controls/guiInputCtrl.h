// GuiInputCtrl: takes the mouse and the keyboard focus while awake and reports raw device input to its
// script method "onInputEvent" (device name, action text, "1" made or "0" released).
#pragma once

#include "gui/core/guiControl.h"

class GuiInputCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   bool onWake() override;
   void onSleep() override;
   bool onInputEvent(const InputEvent& event) override;

   DECLARE_CONOBJECT(GuiInputCtrl);
   DECLARE_CATEGORY("Gui Other Script");
   DECLARE_DESCRIPTION("A control that locks the mouse and reports all input events to script.");
};
