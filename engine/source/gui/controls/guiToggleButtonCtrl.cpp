// The toggle button: its state read from the variable each frame, and its face order.
#include "gui/controls/guiToggleButtonCtrl.h"

IMPLEMENT_CONOBJECT(GuiToggleButtonCtrl);

GuiToggleButtonCtrl::GuiToggleButtonCtrl()
{
   mStateOn = false;
   mButtonType = ButtonTypeCheck;
}

void GuiToggleButtonCtrl::preRender()
{
   Parent::preRender();
   if (mConsoleVariable[0])
      mStateOn = stringToBool(getVariable());
}

void GuiToggleButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   S32 face = 4;
   if (mMouseOver)
      face = 3;
   else if (mDepressed || mStateOn)
      face = 2;
   else if (mActive)
      face = 1;
   renderButton(offset, updateRect, face);
}
