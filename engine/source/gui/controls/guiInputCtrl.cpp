// The raw-input relay: which makes and breaks reach script, and how they are named.
#include "gui/controls/guiInputCtrl.h"

#include "console/console.h"
#include "gui/core/guiControlProfile.h"
#include "gui/editor/guiEditCtrl.h"
#include "platform/event.h"
#include "sim/actionMap.h"

// Forwards raw input to script while awake. Presses of buttons, hats and ordinary keys are
// reported with their modifiers in the text; modifier keys are reported only on release, under the
// device name "keyboard". Other events return false.
IMPLEMENT_CONOBJECT(GuiInputCtrl);

namespace
{
   // Relies on the modifier key codes lying together between LeftControl and RightShift.
   bool isModifierKey(const InputEvent& event)
   {
      return event.objectType == InputObjectType::Key && event.objectCode >= EngineKey::LeftControl &&
             event.objectCode <= EngineKey::RightShift;
   }
}

bool GuiInputCtrl::onWake()
{
   // The fallback profile is set before the parent wakes, so the parent already finds it.
   if (!mProfile)
      if (auto* profile = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiInputCtrlProfile")))
         setControlProfile(profile);
   if (!Parent::onWake())
      return false;
   // While the GUI is being edited the mouse stays free for the editor.
   if (!gGuiEditing)
      mouseLock();
   setFirstResponder();
   return true;
}

void GuiInputCtrl::onSleep()
{
   Parent::onSleep();
   mouseUnlock();
   clearFirstResponder(false);
}

bool GuiInputCtrl::onInputEvent(const InputEvent& event)
{
   if (event.action == InputAction::Make)
   {
      // A modifier going down is left out here, since it shows up as the prefix of the next key
      // pressed.
      if (isModifierKey(event))
         return false;
      const bool reported = event.objectType == InputObjectType::Button || event.objectType == InputObjectType::Hat ||
                            event.objectType == InputObjectType::Key;
      String device;
      if (!reported || !ActionMap::getDeviceName(event.deviceType, event.deviceInst, device))
         return false;
      String key;
      if (!ActionMap::getKeyString(event.objectCode, key))
         return false;
      const String action = String(ActionMap::getModifierString(event.modifiers)) + key;
      Con::executef5(this, "onInputEvent", device.utf8(), action.utf8(), "1");
      return true;
   }
   if (event.action == InputAction::Break && isModifierKey(event))
   {
      String key;
      if (!ActionMap::getKeyString(event.objectCode, key))
         return false;
      Con::executef5(this, "onInputEvent", "keyboard", key.utf8(), "0");
      return true;
   }
   return false;
}
