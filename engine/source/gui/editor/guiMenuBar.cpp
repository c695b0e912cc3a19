// The forms' menu bar.
#include "gui/editor/guiMenuBar.h"

IMPLEMENT_CONOBJECT(GuiMenuBar);

void GuiMenuBar::onRender(Point2I offset, const RectI& updateRect)
{
   VARNOK_UNUSED(offset);
   VARNOK_UNUSED(updateRect);
}
