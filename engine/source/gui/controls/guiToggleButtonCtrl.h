// GuiToggleButtonCtrl: a text button that stays on or off between clicks and follows its mirrored variable
// every frame. Under the pointer it shows the mouse-over face even while inactive.
#pragma once

#include "gui/controls/guiButtonCtrl.h"

class GuiToggleButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   GuiToggleButtonCtrl();

   void preRender() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiToggleButtonCtrl);
   DECLARE_CATEGORY("Gui Buttons");
};
