// GuiCheckBoxCtrl: a toggle button drawn as a box from the profile's bitmap array (off, on, both pressed,
// both inactive) with its text beside it. With "useInactiveState" its clicks cycle through three states:
// on, off, and inactive, whose value reads "-1".
#pragma once

#include "gui/controls/guiButtonBaseCtrl.h"

class GuiCheckBoxCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   /// The bitmap-array cells of the box.
   enum BoxCell
   {
      BoxOff = 0,
      BoxOn = 1,
      BoxOffPressed = 2,
      BoxOnPressed = 3,
      BoxOffInactive = 4,
      BoxOnInactive = 5,
   };

   GuiCheckBoxCtrl();

   static void initPersistFields();

   /// With the third state a negative state makes the box inactive, others active; on is state > 0.
   /// Without it on is state != 0.
   void setStateOn(S32 state);
   using Parent::setStateOn;
   bool getUseInactiveState() const { return mUseInactiveState; }
   void setUseInactiveState(bool value) { mUseInactiveState = value; }
   /// Sizes the control to the box, the text and their spacing.
   void autoSize();
   /// The box's left offset in pixels.
   void setIndent(S32 indent) { mIndent = indent; }

   bool onWake() override;
   const char* getScriptValue() override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onAction() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiCheckBoxCtrl);
   DECLARE_CATEGORY("Gui Buttons");
   DECLARE_DESCRIPTION("A toggle button that displays a text label and an on/off checkbox.");

protected:
   bool mUseInactiveState = false;
   /// The box's left offset.
   S32 mIndent = 0;
};
