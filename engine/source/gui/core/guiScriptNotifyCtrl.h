// GuiScriptNotifyCtrl: a control that reports tree, size and focus events to script. Each report is
// switched on by a field named like its callback, and made only when the script defines the method.
#pragma once

#include "gui/core/guiControl.h"

class GuiScriptNotifyCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiScriptNotifyCtrl() = default;

   static void initPersistFields();

   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void parentResized(const RectI& oldParentRect, const RectI& newParentRect) override;
   void onChildRemoved(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void setFirstResponder() override;
   void setFirstResponderChild(GuiControl* ctrl) override;
   void onLoseFirstResponder() override;

   DECLARE_CONOBJECT(GuiScriptNotifyCtrl);
   DECLARE_CATEGORY("Gui Other Script");
   DECLARE_DESCRIPTION("A control that implements various script callbacks for\ncertain GUI events.");

private:
   bool mOnChildAdded = false;
   bool mOnChildRemoved = false;
   bool mOnChildResized = false;
   bool mOnParentResized = false;
   bool mOnResize = false;
   bool mOnLoseFirstResponder = false;
   bool mOnGainFirstResponder = false;

   /// The callback, when switched on and defined; a child's id as its argument when given.
   void notify(bool on, const char* method, GuiControl* child = nullptr);
};
