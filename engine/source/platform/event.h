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

/// Engine key codes (the object codes of keyboard events).
namespace EngineKey
{
   enum : U32
   {
      None = 0,
      Backspace = 1,
      Tab = 2,
      Return = 3,
      Control = 4,
      Alt = 5,
      Shift = 6,
      Pause = 7,
      CapsLock = 8,
      Escape = 9,
      Space = 10,
      PageDown = 11,
      PageUp = 12,
      End = 13,
      Home = 14,
      Left = 15,
      Up = 16,
      Right = 17,
      Down = 18,
      Print = 19,
      Insert = 20,
      Delete = 21,
      Help = 22,
      Digit0 = 23,  ///< to Digit0 + 9
      A = 33,       ///< to A + 25
      Tilde = 59,
      Minus = 60,
      Equals = 61,
      LeftBracket = 62,
      RightBracket = 63,
      Backslash = 64,
      Semicolon = 65,
      Apostrophe = 66,
      Comma = 67,
      Period = 68,
      Slash = 69,
      Numpad0 = 70,  ///< to Numpad0 + 9
      NumpadMultiply = 80,
      NumpadAdd = 81,
      NumpadSeparator = 82,
      NumpadSubtract = 83,
      NumpadDecimal = 84,
      NumpadDivide = 85,
      NumpadEnter = 86,
      F1 = 87,  ///< to F1 + 23
      NumLock = 111,
      ScrollLock = 112,
      LeftControl = 113,
      RightControl = 114,
      LeftAlt = 115,
      RightAlt = 116,
      LeftShift = 117,
      RightShift = 118,
      LeftWindows = 119,
      RightWindows = 120,
      Applications = 121,
      OEM102 = 128,
      Option = 144,
      LeftOption = 145,
      RightOption = 146,
   };
}

/// Object codes beyond the keyboard's: buttons, hats, axes and the gamepad's controls.
namespace InputObjectCode
{
   enum : U32
   {
      Button0 = 256,  ///< to Button0 + 31
      XPov = 516,
      YPov = 517,
      UPov = 518,
      DPov = 519,
      LPov = 520,
      RPov = 521,
      XAxis = 523,
      YAxis = 524,
      ZAxis = 525,
      RXAxis = 526,
      RYAxis = 527,
      RZAxis = 528,
      Slider = 529,
      XPov2 = 530,
      YPov2 = 531,
      UPov2 = 532,
      DPov2 = 533,
      LPov2 = 534,
      RPov2 = 535,
      GamepadConnect = 768,
      ThumbLX = 769,
      ThumbLY = 770,
      ThumbRX = 771,
      ThumbRY = 772,
      TriggerL = 773,
      TriggerR = 774,
      ButtonStart = 785,
      ButtonBack = 786,
      ButtonLeftThumb = 787,
      ButtonRightThumb = 788,
      ButtonLeftShoulder = 789,
      ButtonRightShoulder = 790,
      ButtonA = 791,
      ButtonB = 792,
      ButtonX = 793,
      ButtonY = 800,
      AnyKey = 0xFFFE,  ///< any printable key, as a binding only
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
