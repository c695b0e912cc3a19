// InputEvent: one key, mouse, joystick or gamepad input as the engine routes it.
#pragma once

#include "platform/types.h"

namespace InputAction
{
   enum : U32
   {
      Make = 1,
      Break = 2,
      Move = 3,
      Repeat = 4,
   };
}

namespace InputDeviceType
{
   enum : U32
   {
      Unknown = 0,
      Mouse = 1,
      Keyboard = 2,
      Joystick = 3,
      Gamepad = 4,
   };
}

namespace InputObjectType
{
   enum : U32
   {
      Unknown = 1,
      Button = 2,
      Hat = 3,
      Axis = 4,
      Key = 10,
   };
}

/// The engine's modifier bits (window signals carry the window's own bits, converted on the way in).
namespace InputModifier
{
   enum : U32
   {
      LeftShift = 0x1,
      RightShift = 0x2,
      LeftCtrl = 0x4,
      RightCtrl = 0x8,
      LeftAlt = 0x10,
      RightAlt = 0x20,
      LeftOption = 0x40,
      RightOption = 0x80,
      Shift = LeftShift | RightShift,
      Ctrl = LeftCtrl | RightCtrl,
      Alt = LeftAlt | RightAlt,
      Option = LeftOption | RightOption,
   };
}

/// Key codes the platform layer itself refers to (the full table belongs to the keyboard translation).
namespace KeyCode
{
   enum : U32
   {
      None = 0,
      Backspace = 1,
      Tab = 2,
      Return = 3,
   };
}

struct InputEvent
{
   U32 deviceInst = 0;  ///< 0 for window input; the device's instance for joysticks and gamepads
   F32 value = 0.0f;    ///< 1 make or repeat, 0 break; the delta or position for axes
   U32 action = 0;      ///< InputAction
   U32 deviceType = 0;  ///< InputDeviceType
   U32 objectType = 0;  ///< InputObjectType
   U32 objectCode = 0;  ///< which key, button, axis or hat direction
   U16 character = 0;   ///< the character of a character event, else 0
   U32 modifiers = 0;   ///< InputModifier bits
};
