// GuiNoMouseCtrl: a plain control that never takes the mouse, so clicks reach what lies beneath it.
#pragma once

#include "gui/core/guiControl.h"

class GuiNoMouseCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   bool pointInControl(const Point2I&) override { return false; }

   DECLARE_CONOBJECT(GuiNoMouseCtrl);
   DECLARE_CATEGORY("Gui Other");
};
