// GuiBubbleTextCtrl: a text label whose click opens a bubble with its text at the mouse point, and whose
// next click closes it again.
#pragma once

#include "console/objects/simObject.h"
#include "gui/controls/guiTextCtrl.h"

class GuiMLTextCtrl;

class GuiBubbleTextCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   void onMouseDown(const GuiEvent& event) override;
   /// An open bubble goes with the control.
   void onRemove() override;
   bool isBubbleOpen() const { return mInPopup; }

   DECLARE_CONOBJECT(GuiBubbleTextCtrl);
   DECLARE_CATEGORY("Gui Text");

protected:
   void closeBubble();

   bool mInPopup = false;
   SimObjectPtr<GuiControl> mDialog;
   SimObjectPtr<GuiControl> mPopup;
   SimObjectPtr<GuiMLTextCtrl> mBubbleText;
};
