// Where joystick and gamepad input comes from: the device-input and gamepad libraries of this host,
// behind one interface. The host's own source reads evdev devices; tests install a source of their own
// with devices, event sequences, plug and unplug moments, and a record of rumble.
#pragma once

#include "platform/types.h"

#include <memory>
#include <string>
#include <vector>

namespace InputDeviceSource
{
   /// The system device types of the device-input library.
   enum SystemType : U32
   {
      SystemMouse = 0x12,
      SystemKeyboard = 0x13,
      SystemJoystick = 0x14,
      SystemGamepad = 0x15,
   };

   /// One object (button, hat, axis, key) of a device, in the device's enumeration order.
   struct ObjectDesc
   {
      enum Kind
      {
         Button,
         Hat,
         Axis,
         Key,
         Unknown,
      } kind = Unknown;
      U32 axis = 0;       ///< axes: 0 X, 1 Y, 2 Z, 3 Rx, 4 Ry, 5 Rz, 6 slider
      U32 scanCode = 0;   ///< keys
      bool hasRange = false;
      S32 rangeMin = 0, rangeMax = 0;
      bool forceFeedback = false; ///< an axis with a non-zero maximum force
   };

   struct DeviceDesc
   {
      U32 systemType = SystemJoystick;
      std::string productName;
      std::vector<ObjectDesc> objects;
      bool polled = false; ///< read by state, not by buffer
   };

   /// A buffered item: the object (its index in the description) and its value (buttons: bit 0x80 set
   /// while down; hats: hundredths of a degree, 0xFFFF centred; axes: the position).
   struct BufferedItem
   {
      U32 object = 0;
      U32 value = 0;
   };

   enum Result
   {
      Ok,
      InputLost,
      NotAcquired,
      InvalidParam,
      NotYetAvailable,
      OtherAppHasPriority,
      AlreadyAcquired,
      NotInitialized,
      UnknownError,
   };

   /// An opened device.
   class Device
   {
   public:
      virtual ~Device() = default;
      virtual Result acquire() = 0;
      virtual bool unacquire() = 0;
      /// Up to max buffered items, oldest first; overflow is set when items were lost.
      virtual Result readBuffered(std::vector<BufferedItem>& items, U32 max, bool& overflow) = 0;
      /// The whole state: one value per object, in the form of BufferedItem values.
      virtual Result readState(std::vector<U32>& values) = 0;
      /// Creates the constant-force effect over the force-feedback axes; false when unsupported.
      virtual bool createEffect(U32 axisCount) = 0;
      /// Sets the effect's direction and magnitude and (re)starts it.
      virtual Result startEffect(S32 directionX, S32 directionY, U32 magnitude) = 0;
   };

   /// One gamepad state.
   struct GamepadState
   {
      U32 packetNumber = 0;
      U16 buttons = 0;
      U8 leftTrigger = 0, rightTrigger = 0;
      S16 thumbLX = 0, thumbLY = 0, thumbRX = 0, thumbRY = 0;
   };

   class Source
   {
   public:
      virtual ~Source() = default;
      /// Whether the device-input library is there.
      virtual bool loadDeviceInput() = 0;
      /// Whether the gamepad library (its get-state and set-state calls) is there.
      virtual bool loadGamepads() = 0;
      /// The attached devices of one system type.
      virtual std::vector<DeviceDesc> enumerate(U32 systemType) = 0;
      /// Opens the device at that index of enumerate's list for that type; null when it fails.
      virtual std::unique_ptr<Device> open(U32 systemType, U32 index) = 0;
      /// Reads a gamepad (controller 0-3); false when none is connected there.
      virtual bool getGamepadState(U32 controller, GamepadState& state) = 0;
      virtual void setGamepadVibration(U32 controller, U16 leftMotor, U16 rightMotor) = 0;
      /// The system's millisecond tick count.
      virtual U32 getTickCount() = 0;
   };

   /// The source in use: the host's evdev source unless one was installed.
   Source& get();
   /// Installs a source (null: back to the host's).
   void install(std::unique_ptr<Source> source);
   /// The host's source over /dev/input.
   std::unique_ptr<Source> createEvdevSource();
}
