// GuiBorderButtonCtrl: a button drawn as nested frames only, in the border colour, then in the selected
// colour while on or pressed and the highlight colour under the pointer.
#pragma once

#include "gui/controls/guiButtonBaseCtrl.h"

class GuiBorderButtonCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiBorderButtonCtrl);
   DECLARE_CATEGORY("Gui Buttons");
};
