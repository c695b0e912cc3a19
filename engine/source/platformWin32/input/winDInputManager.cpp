// The input manager: enumerating devices, activating joysticks, gamepad polling and rumble.
#include "platformWin32/input/winDInput.h"

#include "console/console.h"
#include "platform/event.h"
#include "platform/platformInput.h"
#include "sim/actionMap.h"

using namespace InputDeviceSource;

// Owns the listed input devices and polls the gamepads itself. enable() loads the sources and
// lists the devices; activation then acquires the joysticks or starts the gamepad polling, and
// process() polls the gamepads before it lets each device read itself. The polled gamepads are
// kept apart from the device list: their last two readings sit in mCurrent and mPrevious, and
// events come from the difference. disable() releases the devices and empties the list, and
// enable() calls it first, so enabling twice does not list a device twice.
bool DInputManager::smJoystickEnabled = false;

namespace
{
   void fireGamepad(U32 controller, U32 objectType, U32 code, U32 action, F32 value)
   {
      Input::getDeviceInputSignal().trigger(controller, value, U16(InputDeviceType::Gamepad), U16(objectType), 0,
                                            U16(code), U8(action), 0);
   }

   struct ButtonCode
   {
      U16 bit;
      U16 code;
   };
   // The first four are the directions of the pad and carry the same codes as the first hat of a
   // joystick: 518 up, 519 down, 520 left, 521 right.
   const ButtonCode sGamepadButtons[] = {
      {0x1, 518},    {0x2, 519},    {0x4, 520},    {0x8, 521},    {0x10, 785},   {0x20, 786},   {0x40, 787},
      {0x80, 788},   {0x100, 789},  {0x200, 790},  {0x1000, 791}, {0x2000, 792}, {0x4000, 793}, {0x8000, 800},
   };

   // This comes to about 7864.08, so a reading of 7864 is inside the zone and 7865 is outside.
   constexpr F32 StickDeadZone = 0.24f * 32767.0f;
   constexpr U32 ReconnectDelay = 250;

   // Both axes must be near the middle, so a stick pushed far one way keeps its small sideways
   // reading.
   bool insideDeadZone(S16 a, S16 b)
   {
      return a > -StickDeadZone && a < StickDeadZone && b > -StickDeadZone && b < StickDeadZone;
   }
}

DInputManager::~DInputManager()
{
   disable();
}

bool DInputManager::enable()
{
   disable();
   Source& source = InputDeviceSource::get();
   // Gamepad support is optional: when it does not load, enabling goes on without it. Device input
   // is required, and if that fails the disable() below withdraws the gamepad support as well.
   if (source.loadGamepads())
   {
      mResendAll = true;
      mStickDeadZone = true;
      mXInputAvailable = true;
   }
   if (!source.loadDeviceInput())
   {
      disable();
      return false;
   }
   // Numbering starts over, so that listing the devices again begins at joystick0.
   for (U8& counter : mInstanceCounters)
      counter = 0;
   enumerateDevices(SystemKeyboard);
   enumerateDevices(SystemMouse);
   enumerateDevices(SystemJoystick);
   enumerateDevices(SystemGamepad);
   mEnabled = true;
   return true;
}

// i counts within the system type and is what the device is opened by, while the instance counts
// within the engine type: after two joysticks, the first gamepad has index 0 but becomes
// joystick2. A device that cannot be created has still used up its number.
void DInputManager::enumerateDevices(U32 systemType)
{
   const std::vector<DeviceDesc> found = InputDeviceSource::get().enumerate(systemType);
   for (U32 i = 0; i < found.size(); ++i)
   {
      const U32 type = DInputDevice::deviceTypeOf(found[i].systemType);
      auto device = std::make_unique<DInputDevice>(found[i], i, mInstanceCounters[type & 3]++);
      if (device->create())
         mDevices.push_back(std::move(device));
   }
}

void DInputManager::disable()
{
   // The devices are let go while they still exist. Pointers handed out by findDevice() are dead
   // after the list is cleared.
   for (auto& device : mDevices)
      device->unacquire();
   mDevices.clear();
   mXInputAvailable = false;
   mResendAll = true;
   mEnabled = false;
}

// -1 stands for any type or any instance. The |= still calls acquire() on the remaining matches
// after one has succeeded; true means that at least one is held.
bool DInputManager::acquire(S32 deviceType, S32 deviceInstance)
{
   bool any = false;
   for (auto& device : mDevices)
      if ((deviceType == -1 || S32(device->getDeviceType()) == deviceType) &&
          (deviceInstance == -1 || S32(device->getDeviceInstance()) == deviceInstance))
         any |= device->acquire();
   return any;
}

void DInputManager::unacquire(S32 deviceType, S32 deviceInstance)
{
   for (auto& device : mDevices)
      if ((deviceType == -1 || S32(device->getDeviceType()) == deviceType) &&
          (deviceInstance == -1 || S32(device->getDeviceInstance()) == deviceInstance))
         device->unacquire();
}

// A joystick that is already held counts as success, so activating again gives true.
bool DInputManager::activateJoystick()
{
   if (!mEnabled || !Input::isActive() || !smJoystickEnabled)
      return false;
   mJoystickActive = acquire(DInputDevice::JoystickDeviceType, -1);
   return mJoystickActive;
}

void DInputManager::deactivateJoystick()
{
   if (mEnabled)
      unacquire(DInputDevice::JoystickDeviceType, -1);
   mJoystickActive = false;
}

bool DInputManager::activateXInput()
{
   if (mEnabled && Input::isActive())
      mXInputActive = true;
   return mXInputAvailable;
}

// Only the polling stops. The stored readings stay, so the state queries go on answering with the
// last ones.
void DInputManager::deactivateXInput()
{
   mXInputActive = false;
}

void DInputManager::process()
{
   if (mXInputActive)
      processXInput();
   for (auto& device : mDevices)
      device->process();
}

// The scale brings a reading to the unit range: -32768 / 32768 is -1, 32767 comes just below 1,
// and a trigger at 255 / 255 is 1.
void DInputManager::fireXInputMove(U32 controller, U32 code, S32 raw, S32 oldRaw, F32 scale, bool force)
{
   if (force || raw != oldRaw)
      fireGamepad(controller, InputObjectType::Axis, code, InputAction::Move, F32(raw) / scale);
}

void DInputManager::processXInput()
{
   if (!mXInputAvailable)
      return;
   Source& source = InputDeviceSource::get();
   const U32 now = source.getTickCount();
   // A controller that failed is tried again 250 ms later, and at most one reconnection read is made per
   // pass: the others that are due wait another 250 ms. The read goes to the due controllers in turn, so
   // that a lower-numbered one that keeps failing cannot keep the others from ever being tried.
   auto isDue = [&](U32 i) { return mLastFailure[i] != -1 && S64(now) - mLastFailure[i] >= ReconnectDelay; };
   // The search starts at mNextReconnect and wraps round: with 0 and 2 due and a start of 1,
   // controller 2 is chosen and the next search starts at 3. -1 means that none is due.
   S32 chosen = -1;
   for (U32 n = 0; n < MaxControllers && chosen < 0; ++n)
      if (isDue((mNextReconnect + n) % MaxControllers))
         chosen = S32((mNextReconnect + n) % MaxControllers);
   bool failedThisPass = false;
   for (U32 i = 0; i < MaxControllers; ++i)
   {
      // -1 marks a controller without a failure, which is read on each pass. Failure times are
      // S64, so no U32 tick count can be mistaken for that mark.
      if (mLastFailure[i] != -1)
      {
         if (!isDue(i))
            continue;
         // A working controller that fails earlier in this pass also uses up the attempt, and the
         // chosen one then waits like the others.
         if (S32(i) != chosen || failedThisPass)
         {
            mLastFailure[i] += ReconnectDelay;
            continue;
         }
         mNextReconnect = (i + 1) % MaxControllers;
      }
      // The old reading has to be saved before the source writes over mCurrent. A skipped
      // controller does not get this far, so both of its readings stay as they are.
      mPrevious[i] = mCurrent[i];
      mCurrent[i].connected = source.getGamepadState(i, mCurrent[i].state);
      if (mCurrent[i].connected)
         mLastFailure[i] = -1;
      else
      {
         mLastFailure[i] = S64(now);
         failedThisPass = true;
      }

      InputDeviceSource::GamepadState& state = mCurrent[i].state;
      // The zeros go into the stored reading, so a resting stick that jitters shows no change
      // between passes, and getXInputState() sees 0 too.
      if (mStickDeadZone && mCurrent[i].connected)
      {
         if (insideDeadZone(state.thumbLX, state.thumbLY))
            state.thumbLX = state.thumbLY = 0;
         if (insideDeadZone(state.thumbRX, state.thumbRY))
            state.thumbRX = state.thumbRY = 0;
      }

      const bool connected = mCurrent[i].connected;
      // Code 768 reports the connection itself: Make when it comes, Break when it goes. The value
      // is 0 both times, so the action is what tells them apart.
      if (mResendAll || connected != mPrevious[i].connected)
         fireGamepad(i, InputObjectType::Button, 768, connected ? InputAction::Make : InputAction::Break, 0.0f);
      if (!connected)
         continue;

      // After a new connection the old reading is out of date, so the axes and buttons are all
      // sent once, with Break for the buttons that are up.
      const bool force = mResendAll || !mPrevious[i].connected;
      const InputDeviceSource::GamepadState& old = mPrevious[i].state;
      fireXInputMove(i, 769, state.thumbLX, old.thumbLX, 32768.0f, force);
      fireXInputMove(i, 770, state.thumbLY, old.thumbLY, 32768.0f, force);
      fireXInputMove(i, 771, state.thumbRX, old.thumbRX, 32768.0f, force);
      fireXInputMove(i, 772, state.thumbRY, old.thumbRY, 32768.0f, force);
      fireXInputMove(i, 773, state.leftTrigger, old.leftTrigger, 255.0f, force);
      fireXInputMove(i, 774, state.rightTrigger, old.rightTrigger, 255.0f, force);
      for (const ButtonCode& button : sGamepadButtons)
      {
         const bool down = state.buttons & button.bit;
         if (force || down != bool(old.buttons & button.bit))
            fireGamepad(i, InputObjectType::Button, button.code, down ? InputAction::Make : InputAction::Break,
                        down ? 1.0f : 0.0f);
      }
   }
   // Cleared after the loop, because the request holds for the other controllers of the pass too.
   mResendAll = false;
}

bool DInputManager::isXInputConnected(S32 controller) const
{
   if (controller < 0 || controller >= S32(MaxControllers))
      return false;
   return mCurrent[controller].connected;
}

// Answers from the last two stored readings and does not poll. Sticks and triggers come back raw,
// not scaled as in the events, and buttons as 1 or 0. The case of the name does not matter.
S32 DInputManager::getXInputState(S32 controller, const char* property, bool current) const
{
   if (controller < 0 || controller >= S32(MaxControllers) || !property)
      return -1;
   const InputDeviceSource::GamepadState& s = (current ? mCurrent : mPrevious)[controller].state;
   struct Value
   {
      const char* name;
      S32 value;
   };
   const Value values[] = {
      {"XI_THUMBLX", s.thumbLX}, {"XI_THUMBLY", s.thumbLY}, {"XI_THUMBRX", s.thumbRX}, {"XI_THUMBRY", s.thumbRY},
      {"XI_LEFT_TRIGGER", s.leftTrigger}, {"XI_RIGHT_TRIGGER", s.rightTrigger},
   };
   for (const Value& v : values)
      if (dStricmp(property, v.name) == 0)
         return v.value;
   struct Bit
   {
      const char* name;
      U16 bit;
   };
   const Bit bits[] = {
      {"SI_UPOV", 0x1},         {"SI_DPOV", 0x2},          {"SI_LPOV", 0x4},           {"SI_RPOV", 0x8},
      {"XI_START", 0x10},       {"XI_BACK", 0x20},         {"XI_LEFT_THUMB", 0x40},    {"XI_RIGHT_THUMB", 0x80},
      {"XI_LEFT_SHOULDER", 0x100}, {"XI_RIGHT_SHOULDER", 0x200}, {"XI_A", 0x1000}, {"XI_B", 0x2000},
      {"XI_X", 0x4000},         {"XI_Y", 0x8000},
   };
   for (const Bit& b : bits)
      if (dStricmp(property, b.name) == 0)
         return (s.buttons & b.bit) ? 1 : 0;
   return -1;
}

void DInputManager::rumble(const char* deviceName, F32 x, F32 y)
{
   U32 deviceType = 0, instance = 0;
   if (!ActionMap::getDeviceTypeAndInstance(deviceName, deviceType, instance))
   {
      Con::printf("DInputManager::rumble: unknown device: %s", deviceName);
      return;
   }
   // The clamp must come before the conversions: 1.5 * 65535 does not fit a U16, and a negative x
   // does not fit the unsigned magnitude in DInputDevice::rumble().
   x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
   y = y < 0.0f ? 0.0f : (y > 1.0f ? 1.0f : y);
   if (deviceType == InputDeviceType::Gamepad)
   {
      if (instance >= MaxControllers)
      {
         Con::errorf("DInputManager::rumble - there is no gamepad %u: controllers are numbered 0-3", instance);
         return;
      }
      // Full strength is 65535, so 0.5 becomes 32767.
      InputDeviceSource::get().setGamepadVibration(instance, U16(x * 65535.0f), U16(y * 65535.0f));
   }
   else if (deviceType == InputDeviceType::Joystick)
   {
      DInputDevice* device = findDevice(DInputDevice::JoystickDeviceType, instance);
      if (!device)
      {
         Con::printf("DInputManager::rumbleJoystick - Couldn't find device to rumble! This should never happen!\n");
         return;
      }
      device->rumble(x, y);
   }
   else
      Con::printf("DInputManager::rumble - only supports joystick and xinput/gamepad devices");
}

bool DInputManager::isJoystickDetected() const
{
   // U32(-1) matches any instance. The joystick only has to be listed, not acquired.
   return findDevice(DInputDevice::JoystickDeviceType, U32(-1)) != nullptr;
}

// Gives the first match in listing order. The manager keeps ownership of the device.
DInputDevice* DInputManager::findDevice(U32 deviceType, U32 instance) const
{
   for (const auto& device : mDevices)
      if (device->getDeviceType() == deviceType && (instance == U32(-1) || device->getDeviceInstance() == instance))
         return device.get();
   return nullptr;
}
