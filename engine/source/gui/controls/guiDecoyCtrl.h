// GuiDecoyCtrl: a transparent placeholder that passes mouse events on to the control beneath it, found
// by hiding itself for the moment of a hit test.
#pragma once

#include "console/objects/simObject.h"
#include "gui/core/guiControl.h"

class GuiDecoyCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   static void initPersistFields();

   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool onMouseWheelUp(const GuiEvent& event) override;
   bool onMouseWheelDown(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiDecoyCtrl);
   DECLARE_CATEGORY("Gui Other");

protected:
   /// The control under the mouse point with this one out of the way; null without a parent.
   GuiControl* findBeneath(const Point2I& mousePoint);

   bool mIsDecoy = true;
   bool mMouseOver = false;
   /// Weak: the control may be deleted between the events that reach it.
   SimObjectPtr<GuiControl> mLastHit;
   bool mEntered = false;
};
