// Joysticks and gamepads: the input manager, one DInputDevice per enumerated device, gamepad polling
// with the stick dead zone and reconnection throttle, and force feedback. Their input becomes engine
// input events on the device input signal.
#pragma once

#include "platformWin32/input/inputDeviceSource.h"

#include <memory>
#include <string>
#include <vector>

/// What the input layer drives once per frame.
class InputManager
{
public:
   virtual ~InputManager() = default;
   virtual bool enable() = 0;
   virtual void disable() = 0;
   virtual void process() = 0;
};

class DInputDevice
{
public:
   enum DeviceType
   {
      UnknownDeviceType = 0,
      MouseDeviceType = 1,
      KeyboardDeviceType = 2,
      JoystickDeviceType = 3,
   };

   /// The engine's view of one device object.
   struct ObjectInfo
   {
      U32 objectType = 0; ///< InputObjectType
      U32 objectCode = 0;
      S32 rangeMin = S32_MIN, rangeMax = S32_MAX; ///< both extremes: no range
      U32 hatIndex = 0;
      U32 lastHat = 0xFFFF; ///< buffered reads: the last hat value seen
   };

   DInputDevice(const InputDeviceSource::DeviceDesc& desc, U32 systemIndex, U32 instance);

   /// Opens the system device and builds the object map; false (with a message) when it fails.
   bool create();
   bool acquire();
   bool unacquire();
   /// Reads the device (by state or by buffer) when acquired, turning what changed into events.
   bool process();
   /// Starts the constant-force effect in the (x, y) direction, x and y in 0 … 1.
   void rumble(F32 x, F32 y);

   const char* getName() const { return mName.c_str(); }
   U32 getDeviceType() const { return mDeviceType; }
   U32 getDeviceInstance() const { return mDeviceInstance; }
   bool isAcquired() const { return mAcquired; }
   const std::vector<ObjectInfo>& getObjects() const { return mObjects; }
   /// The axis count and one letter per axis ("3\tX\tY\tZ").
   std::string describeAxes() const;

   static U32 deviceTypeOf(U32 systemType);

private:
   bool processBuffered();
   bool processPolled();
   /// Builds events from one object's new value (old: its previous one, for hats).
   void buildEvent(U32 objectIndex, U32 newValue, U32 oldValue);

   InputDeviceSource::DeviceDesc mDesc;
   U32 mSystemIndex;
   std::unique_ptr<InputDeviceSource::Device> mDevice;
   std::string mName;
   U32 mDeviceType;
   U32 mDeviceInstance;
   bool mAcquired = false;
   std::vector<ObjectInfo> mObjects;
   std::vector<U32> mState[2];
   S32 mLastState = -1; ///< polled reads: the buffer read last, -1 before the first
   bool mEffectCreated = false;
   U32 mForceFeedbackAxes = 0;
};

class DInputManager : public InputManager
{
public:
   DInputManager() = default;
   ~DInputManager() override;

   bool enable() override;
   void disable() override;
   void process() override;

   bool isEnabled() const { return mEnabled; }
   /// Acquires or unacquires devices of a type and instance (-1 matches any); true when any succeeded.
   bool acquire(S32 deviceType, S32 deviceInstance);
   void unacquire(S32 deviceType, S32 deviceInstance);

   bool activateJoystick();
   void deactivateJoystick();
   bool isJoystickActive() const { return mJoystickActive; }
   bool activateXInput();
   void deactivateXInput();
   bool isXInputActive() const { return mXInputActive; }
   bool isXInputAvailable() const { return mXInputAvailable; }
   void resetXInput() { mResendAll = true; }
   /// Controller ids outside 0-3 are never connected.
   bool isXInputConnected(S32 controller) const;
   /// A property of the current or previous state of a controller; -1 for an unknown property or an id
   /// outside 0-3.
   S32 getXInputState(S32 controller, const char* property, bool current) const;
   void rumble(const char* deviceName, F32 x, F32 y);

   bool isJoystickDetected() const;
   DInputDevice* findDevice(U32 deviceType, U32 instance) const;
   const std::vector<std::unique_ptr<DInputDevice>>& getDevices() const { return mDevices; }

   static constexpr U32 MaxControllers = 4;
   static bool smJoystickEnabled; ///< pref::Input::JoystickEnabled

private:
   void enumerateDevices(U32 systemType);
   void processXInput();
   void fireXInputMove(U32 controller, U32 code, S32 raw, S32 oldRaw, F32 scale, bool force);

   struct ControllerState
   {
      InputDeviceSource::GamepadState state;
      bool connected = false;
   };

   bool mEnabled = false;
   bool mXInputAvailable = false;
   bool mResendAll = false;
   bool mStickDeadZone = false;
   bool mJoystickActive = true;
   bool mXInputActive = true;
   ControllerState mPrevious[MaxControllers];
   ControllerState mCurrent[MaxControllers];
   S64 mLastFailure[MaxControllers] = {-1, -1, -1, -1};
   U32 mNextReconnect = 0; ///< where the search for the next reconnection read starts
   U8 mInstanceCounters[4] = {};
   std::vector<std::unique_ptr<DInputDevice>> mDevices;
};

namespace Input
{
   /// The manager while DirectInput is enabled, else null.
   DInputManager* getManager();
}
