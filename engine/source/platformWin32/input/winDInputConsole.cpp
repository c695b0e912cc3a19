// The console functions of joysticks and gamepads.
#include "platformWin32/input/winDInput.h"

#include "console/console.h"
#include "platform/platformInput.h"

// Lets scripts switch joystick and gamepad input on and off, ask what is connected and start
// rumble. Apart from isJoystickEnabled, which reads a static flag, the functions fetch the manager
// from Input and pass the work on; without a manager they return a neutral value or do no more
// than print a message. The joystick switch lives in DInputManager::smJoystickEnabled, which may
// be set while input is inactive and no device has been acquired yet.
ConsoleFunction(enableJoystick, bool, 1, 1, "enableJoystick()")
{
   DInputManager* manager = Input::getManager();
   if (!manager)
      return false;
   if (DInputManager::smJoystickEnabled && manager->isJoystickActive())
      return true;
   // The flag goes up first because activateJoystick() refuses to run while it is down. With input
   // inactive it stays up and the call returns true; otherwise it takes the result of the
   // activation, so a failure clears it again.
   DInputManager::smJoystickEnabled = true;
   if (Input::isActive())
      DInputManager::smJoystickEnabled = manager->activateJoystick();
   if (DInputManager::smJoystickEnabled)
      Con::printf("DirectInput joystick enabled.");
   else
      Con::warnf("DirectInput joystick failed to enable!");
   return DInputManager::smJoystickEnabled;
}

ConsoleFunction(disableJoystick, void, 1, 1, "disableJoystick()")
{
   DInputManager* manager = Input::getManager();
   if (!manager || !DInputManager::smJoystickEnabled)
      return;
   manager->deactivateJoystick();
   DInputManager::smJoystickEnabled = false;
   Con::printf("DirectInput joystick disabled.");
}

ConsoleFunction(isJoystickEnabled, bool, 1, 1, "()")
{
   return DInputManager::smJoystickEnabled;
}

ConsoleFunction(enableXInput, bool, 1, 1, "enableXInput()")
{
   DInputManager* manager = Input::getManager();
   if (!manager)
      return false;
   if (manager->isXInputActive())
      return true;
   const bool available = manager->activateXInput();
   if (available)
      Con::printf("XInput enabled.");
   else
      Con::warnf("XInput failed to enable!");
   return available;
}

ConsoleFunction(disableXInput, void, 1, 1, "disableXInput()")
{
   DInputManager* manager = Input::getManager();
   if (!manager)
      return;
   if (manager->isXInputActive())
      manager->deactivateXInput();
   Con::printf("XInput disabled.");
}

ConsoleFunction(resetXInput, void, 1, 1, "resetXInput()")
{
   if (DInputManager* manager = Input::getManager())
      manager->resetXInput();
}

ConsoleFunction(isXInputConnected, bool, 2, 2, "( int controllerID )")
{
   DInputManager* manager = Input::getManager();
   return manager && manager->isXInputConnected(dAtoi(argv[1]));
}

ConsoleFunction(getXInputState, S32, 3, 4, "( int controllerID, string property, bool current )")
{
   DInputManager* manager = Input::getManager();
   // The manager gives the same -1 for a controller out of range or an unknown property.
   if (!manager)
      return -1;
   // Only 1 reads the current state; anything else (also "true", or no third argument) the previous one.
   const bool current = argc > 3 && dAtoi(argv[3]) == 1;
   return manager->getXInputState(dAtoi(argv[1]), argv[2], current);
}

ConsoleFunction(echoInputState, void, 1, 1, "echoInputState()")
{
   DInputManager* manager = Input::getManager();
   if (!manager)
   {
      Con::printf("DirectInput is not enabled.");
      return;
   }
   Con::printf("DirectInput is enabled %s.", Input::isActive() ? "and active" : "but inactive");
   Con::printf("- Joystick is %sabled and %sactive.", DInputManager::smJoystickEnabled ? "en" : "dis",
               manager->isJoystickActive() ? "" : "in");
}

ConsoleFunction(rumble, void, 4, 4,
                "(string device, float xRumble, float yRumble) Rumbles the specified controller with constant force "
                "feedback in the (x, y) direction.\nValid inputs for xRumble/yRumble are [0 - 1].")
{
   DInputManager* manager = Input::getManager();
   if (!manager)
   {
      Con::printf("DirectInput/XInput is not enabled.");
      return;
   }
   // Values outside 0 to 1 are not refused here: the manager clamps them, so 1.5 rumbles like 1.
   manager->rumble(argv[1], F32(dAtof(argv[2])), F32(dAtof(argv[3])));
}

ConsoleFunction(isJoystickDetected, bool, 1, 1, "isJoystickDetected()")
{
   DInputManager* manager = Input::getManager();
   return manager && manager->isJoystickDetected();
}

ConsoleFunction(getJoystickAxes, const char*, 2, 2, "getJoystickAxes( instance )")
{
   DInputManager* manager = Input::getManager();
   if (!manager)
      return "";
   const S32 instance = dAtoi(argv[1]);
   // -1 must not get through: as a U32 it is the wildcard of findDevice() and would match the
   // first joystick found.
   if (instance < 0)
      return "";
   DInputDevice* device = manager->findDevice(DInputDevice::JoystickDeviceType, U32(instance));
   if (!device)
      return "";
   // describeAxes() returns a temporary that dies with this statement, so the text goes into the
   // string table and the pointer from there is returned.
   return StringTable::insert(device->describeAxes().c_str(), true);
}
