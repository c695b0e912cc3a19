// The background container: children only, no fill or border.
#include "gui/controls/guiBackgroundCtrl.h"

IMPLEMENT_CONOBJECT(GuiBackgroundCtrl);

GuiBackgroundCtrl::GuiBackgroundCtrl()
{
   mIsContainer = true;
}

void GuiBackgroundCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   renderChildControls(offset, updateRect);
}
