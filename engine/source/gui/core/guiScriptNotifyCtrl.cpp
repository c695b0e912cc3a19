// The script notify control's switches and callbacks.
#include "gui/core/guiScriptNotifyCtrl.h"

#include "console/consoleTypes.h"

// Turns control events into script calls. Each override lets the base class handle the event first
// and then hands its switch, the callback name and perhaps a child to notify, which decides
// whether script is called. Script therefore runs after the base class has done its part. The
// switches are console fields and start out false, so a control reports nothing until its fields
// are set.
IMPLEMENT_CONOBJECT(GuiScriptNotifyCtrl);

void GuiScriptNotifyCtrl::initPersistFields()
{
   addGroup("Callbacks");
   addField("onChildAdded", TypeBool, Offset(mOnChildAdded, GuiScriptNotifyCtrl));
   addField("onChildRemoved", TypeBool, Offset(mOnChildRemoved, GuiScriptNotifyCtrl));
   addField("onChildResized", TypeBool, Offset(mOnChildResized, GuiScriptNotifyCtrl));
   addField("onParentResized", TypeBool, Offset(mOnParentResized, GuiScriptNotifyCtrl));
   addField("onResize", TypeBool, Offset(mOnResize, GuiScriptNotifyCtrl));
   addField("onLoseFirstResponder", TypeBool, Offset(mOnLoseFirstResponder, GuiScriptNotifyCtrl));
   addField("onGainFirstResponder", TypeBool, Offset(mOnGainFirstResponder, GuiScriptNotifyCtrl));
   endGroup("Callbacks");
   Parent::initPersistFields();
}

void GuiScriptNotifyCtrl::notify(bool on, const char* method, GuiControl* child)
{
   // Checking for the method first means a switched-on event without a script handler is passed
   // over quietly.
   if (!on || !isMethod(method))
      return;
   if (child)
   {
      // The longest 32-bit number, -2147483648, takes 11 characters and a terminator, so 16 is
      // enough.
      char id[16];
      dSprintf(id, sizeof(id), "%d", S32(child->getId()));
      Con::executef3(this, method, id);
   }
   else
      Con::executef2(this, method);
}

bool GuiScriptNotifyCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   const bool sized = Parent::resize(newPosition, newExtent);
   // Script hears of a resize only when the base class answers true.
   if (sized)
      notify(mOnResize, "onResize");
   return sized;
}

void GuiScriptNotifyCtrl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   notify(mOnChildResized, "onChildResized", child);
}

void GuiScriptNotifyCtrl::parentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   Parent::parentResized(oldParentRect, newParentRect);
   notify(mOnParentResized, "onParentResized");
}

void GuiScriptNotifyCtrl::onChildRemoved(GuiControl* child)
{
   Parent::onChildRemoved(child);
   notify(mOnChildRemoved, "onChildRemoved", child);
}

void GuiScriptNotifyCtrl::onChildAdded(GuiControl* child)
{
   Parent::onChildAdded(child);
   notify(mOnChildAdded, "onChildAdded", child);
}

void GuiScriptNotifyCtrl::setFirstResponder()
{
   Parent::setFirstResponder();
   // Focus is checked after the base call, so a request that did not take effect is not reported.
   if (isFirstResponder())
      notify(mOnGainFirstResponder, "onGainFirstResponder");
}

void GuiScriptNotifyCtrl::setFirstResponderChild(GuiControl* ctrl)
{
   Parent::setFirstResponderChild(ctrl);
   // Reports the same callback as setFirstResponder, so script can be told of focus by either
   // route.
   if (isFirstResponder())
      notify(mOnGainFirstResponder, "onGainFirstResponder");
}

void GuiScriptNotifyCtrl::onLoseFirstResponder()
{
   Parent::onLoseFirstResponder();
   notify(mOnLoseFirstResponder, "onLoseFirstResponder");
}
