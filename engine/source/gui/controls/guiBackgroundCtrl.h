// GuiBackgroundCtrl: a container that draws nothing of its own, only its children.
#pragma once

#include "gui/core/guiControl.h"

class GuiBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiBackgroundCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiBackgroundCtrl);
   DECLARE_CATEGORY("Gui Containers");
};
