// The input layer's entry points: the joystick and gamepad manager's life, device input switched on and
// off, and the per-frame reads.
#include "platform/platformInput.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/util/journal/process.h"
#include "platformWin32/input/winDInput.h"
#include "windowManager/win32/winKeyboard.h"

namespace
{
   // Owned here; null before init, after destroyManager and when enabling failed, so each use
   // tests it first.
   DInputManager* sManager = nullptr;
   bool sActive = false;
   // The joystick state deactivate saves for the next activate; true at first, so the first
   // activation takes the joystick up.
   bool sJoystickWasActive = true;

   void processFrame()
   {
      if (sManager && sManager->isEnabled() && sActive)
         sManager->process();
   }

   // Also works with no manager, which lets init call it first: a repeated init then neither leaks
   // the old manager nor leaves processFrame registered twice.
   void destroyManager()
   {
      Process::remove(&processFrame);
      if (sManager)
      {
         sManager->disable();
         delete sManager;
         sManager = nullptr;
      }
   }
}

DInputManager* Input::getManager()
{
   return sManager && sManager->isEnabled() ? sManager : nullptr;
}

void Input::init()
{
   Con::printf("Input Init:");
   destroyManager();
   sActive = false;
   sJoystickWasActive = true;

   sManager = new DInputManager;
   if (sManager->enable())
   {
      Con::addVariable("pref::Input::JoystickEnabled", TypeBool, &DInputManager::smJoystickEnabled);
      Con::printf("   DirectInput enabled.");
   }
   else
   {
      Con::printf("   DirectInput not enabled.");
      delete sManager;
      // With the pointer null, getManager gives null and activate returns before it changes
      // anything.
      sManager = nullptr;
   }
   WinKeyboard::clearModifiers();
   WinKeyboard::buildLayoutTable();
   Con::printf("%s", "");
   // Registered even when enabling failed; processFrame then does nothing.
   Process::notify(&processFrame, 0.4f);
}

void Input::destroy()
{
   destroyManager();
   sActive = false;
}

void Input::activate()
{
   // The sActive test makes a second activate a no-op until deactivate has run.
   if (!Con::getBoolVariable("$enableDirectInput", false) || !getManager() || sActive)
      return;
   Con::printf("Activating DirectInput...");
   sActive = true;
   if (DInputManager::smJoystickEnabled && sJoystickWasActive)
      sManager->activateJoystick();
}

void Input::deactivate()
{
   if (!getManager() || !sActive)
      return;
   // Read before the joystick is deactivated, as the state wanted is the one from before the
   // switch-off.
   sJoystickWasActive = sManager->isJoystickActive();
   sManager->deactivateJoystick();
   sActive = false;
   Con::printf("DirectInput deactivated.");
}

bool Input::isActive()
{
   return sActive;
}

Input::DeviceInputSignal& Input::getDeviceInputSignal()
{
   // Lives for the rest of the process: generators unsubscribe from it when their windows go.
   static DeviceInputSignal* signal = new DeviceInputSignal;
   return *signal;
}
