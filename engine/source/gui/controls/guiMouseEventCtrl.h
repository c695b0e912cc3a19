// GuiMouseEventCtrl: hands every mouse event to script with its modifier bits, canvas point and click
// count; with "lockMouse" it keeps the mouse from a press to its release.
#pragma once

#include "gui/core/guiControl.h"

class GuiMouseEventCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   static void initPersistFields();

   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiMouseEventCtrl);
   DECLARE_CATEGORY("Gui Other Script");
   DECLARE_DESCRIPTION("A control that relays all mouse events to script.");

protected:
   void relay(const char* method, const GuiEvent& event);

   bool mLockMouse = false;
};
