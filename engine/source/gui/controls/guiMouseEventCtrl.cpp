// The mouse relay: each event to its script method, and the modifier bits scripts compare against.
#include "gui/controls/guiMouseEventCtrl.h"

#include "console/consoleTypes.h"
#include "gui/core/guiEvent.h"

#include <cstdio>

// Turns each mouse event into a script call on the control itself, with the modifier bits, point
// and click count as strings. All handlers end in relay; the press and release handlers of both
// buttons also take or give up the mouse lock when mLockMouse is set. The modifier variables
// scripts compare with are set along with the fields.
IMPLEMENT_CONOBJECT(GuiMouseEventCtrl);

void GuiMouseEventCtrl::initPersistFields()
{
   addField("lockMouse", TypeBool, Offset(mLockMouse, GuiMouseEventCtrl));
   Parent::initPersistFields();
   const struct
   {
      const char* name;
      S32 bits;
   } modifiers[] = {{"$EventModifier::LSHIFT", 1}, {"$EventModifier::RSHIFT", 2}, {"$EventModifier::SHIFT", 3},
                    {"$EventModifier::LCTRL", 4},  {"$EventModifier::RCTRL", 8},  {"$EventModifier::CTRL", 12},
                    {"$EventModifier::LALT", 16},  {"$EventModifier::RALT", 32},  {"$EventModifier::ALT", 48}};
   // Each combined value is the sum of its left and right bits, such as 4 + 8 = 12 for CTRL, so a
   // bitwise test against it finds either key.
   for (const auto& m : modifiers)
      Con::setIntVariable(m.name, m.bits);
}

void GuiMouseEventCtrl::relay(const char* method, const GuiEvent& event)
{
   char modifier[16], point[32], clicks[16];
   // A 32-bit number needs at most 11 characters, so 16 bytes hold one, and 32 hold two with the
   // space and terminator.
   snprintf(modifier, sizeof(modifier), "%d", S32(event.modifier));
   snprintf(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   snprintf(clicks, sizeof(clicks), "%d", S32(event.mouseClickCount));
   Con::executef5(this, method, modifier, point, clicks);
}

void GuiMouseEventCtrl::onMouseDown(const GuiEvent& event)
{
   // The lock is taken before the script runs, so the script's handler already works under it.
   if (mLockMouse)
      mouseLock();
   relay("onMouseDown", event);
}

void GuiMouseEventCtrl::onMouseUp(const GuiEvent& event)
{
   // Released before the relay, so script code that runs on the release no longer holds the lock.
   if (mLockMouse)
      mouseUnlock();
   relay("onMouseUp", event);
}

void GuiMouseEventCtrl::onMouseMove(const GuiEvent& event) { relay("onMouseMove", event); }
void GuiMouseEventCtrl::onMouseDragged(const GuiEvent& event) { relay("onMouseDragged", event); }
void GuiMouseEventCtrl::onMouseEnter(const GuiEvent& event) { relay("onMouseEnter", event); }
void GuiMouseEventCtrl::onMouseLeave(const GuiEvent& event) { relay("onMouseLeave", event); }

void GuiMouseEventCtrl::onRightMouseDown(const GuiEvent& event)
{
   if (mLockMouse)
      mouseLock();
   relay("onRightMouseDown", event);
}

void GuiMouseEventCtrl::onRightMouseUp(const GuiEvent& event)
{
   if (mLockMouse)
      mouseUnlock();
   relay("onRightMouseUp", event);
}

void GuiMouseEventCtrl::onRightMouseDragged(const GuiEvent& event) { relay("onRightMouseDragged", event); }
