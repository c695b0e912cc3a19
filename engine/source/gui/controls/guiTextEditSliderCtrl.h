// GuiTextEditSliderCtrl: the numeric edit whose arrows are drawn as two black triangles over a filled
// column; "onClick" tells a script when an arrow press changed the value.
#pragma once

#include "gui/controls/guiTextEditSliderBase.h"

class GuiTextEditSliderCtrl : public GuiTextEditSliderBase
{
   typedef GuiTextEditSliderBase Parent;

public:
   static void initPersistFields();


   DECLARE_CONOBJECT(GuiTextEditSliderCtrl);
   DECLARE_CATEGORY("Gui Text");

protected:
   void renderArrows(Point2I offset, GFXDrawer* drawer) override;
   void onArrowClicked(F32 valueAtPress) override;
   void onArrowReleased() override;
   /// Hands the turn to the parent.
   bool onWheelDeclined(const GuiEvent& event, bool up) override;
};
