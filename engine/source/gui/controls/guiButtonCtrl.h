// GuiButtonCtrl: the text push button. Its face comes from the profile's bitmap array when that holds the
// four nine-piece faces (normal, pressed or on, mouse over, inactive), else from the profile's colours;
// the text is drawn over it and moves a pixel right and down while the button is pressed. The base of the
// toggle, bitmap, icon and toolbox buttons.
#pragma once

#include "gui/controls/guiButtonBaseCtrl.h"

class GuiButtonCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   GuiButtonCtrl();

   bool onWake() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiButtonCtrl);
   DECLARE_CATEGORY("Gui Buttons");

protected:
   /// Whether the profile's bitmap array holds the four faces; set on wake.
   bool mUseBitmapFaces = false;

   /// The profile's text colour for the state: inactive, mouse over, else normal.
   ColorI textColor() const;
   /// Draws the face (1 normal, 2 pressed or on, 3 mouse over, 4 inactive), then the text and children.
   void renderButton(Point2I offset, const RectI& updateRect, S32 face);
};
