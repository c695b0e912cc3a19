// The keyboard side of the window messages: virtual keys (the system's key numbering, carried by key
// messages) and their engine key codes, the modifier and key-state tracking of the key handler, and the
// keyboard layout table that maps key codes to the characters the current layout gives them.
#pragma once

#include "platform/types.h"

#include <cstdint>

/// Virtual keys, numbered as the system numbers them.
namespace VirtualKey
{
   enum : U32
   {
      Back = 0x08,
      Tab = 0x09,
      Clear = 0x0C,
      Return = 0x0D,
      Shift = 0x10,
      Control = 0x11,
      Menu = 0x12,
      Pause = 0x13,
      Capital = 0x14,
      Escape = 0x1B,
      Space = 0x20,
      Prior = 0x21,
      Next = 0x22,
      End = 0x23,
      Home = 0x24,
      Left = 0x25,
      Up = 0x26,
      Right = 0x27,
      Down = 0x28,
      Snapshot = 0x2C,
      Insert = 0x2D,
      Delete = 0x2E,
      Help = 0x2F,
      Digit0 = 0x30,  ///< to '9'
      A = 0x41,       ///< to 'Z'
      LeftWindows = 0x5B,
      RightWindows = 0x5C,
      Apps = 0x5D,
      Numpad0 = 0x60,  ///< to Numpad0 + 9
      Multiply = 0x6A,
      Add = 0x6B,
      Separator = 0x6C,
      Subtract = 0x6D,
      Decimal = 0x6E,
      Divide = 0x6F,
      F1 = 0x70,  ///< to F1 + 23
      NumLock = 0x90,
      Scroll = 0x91,
      LeftShift = 0xA0,
      RightShift = 0xA1,
      LeftControl = 0xA2,
      RightControl = 0xA3,
      LeftMenu = 0xA4,
      RightMenu = 0xA5,
      Oem1 = 0xBA,       ///< ; :
      OemPlus = 0xBB,    ///< = +
      OemComma = 0xBC,
      OemMinus = 0xBD,
      OemPeriod = 0xBE,
      Oem2 = 0xBF,       ///< / ?
      Oem3 = 0xC0,       ///< ` ~
      Oem4 = 0xDB,       ///< [ {
      Oem5 = 0xDC,       ///< backslash |
      Oem6 = 0xDD,       ///< ] }
      Oem7 = 0xDE,       ///< ' "
      Oem102 = 0xE2,     ///< the extra key of 102-key keyboards
   };
}

/// The scan code of the right Shift key, which tells it from the left one.
constexpr U32 RightShiftScanCode = 0x36;

namespace WinKeyboard
{
   /// The engine key code of a virtual key (0 for none).
   U32 translateKeyCode(U32 virtualKey);
   /// The first virtual key whose key code is this one, else 0.
   U32 translateToVirtualKey(U32 keyCode);

   /// What the layout gives a key: 0 plain, 1 shifted, 2 AltGr.
   enum CharKind : U32
   {
      Plain = 0,
      Shifted = 1,
      AltGr = 2,
   };
   /// The character of a key code (0 for key codes above 128 and keys without one).
   U16 getAsciiForKey(U32 keyCode, U32 kind);
   /// The key code that gives a character: plain characters first, then shifted, then AltGr; 0 when none.
   U32 getKeyForAscii(U16 character);
   /// Whether the layout gives a dead key (a pending accent) for this key and kind.
   bool isDeadKey(U32 keyCode, U32 kind);

   /// Refills the layout table from the window system's current keyboard map; without a window system,
   /// with the United States layout (fillDefaultLayout).
   void buildLayoutTable();
   void fillDefaultLayout();

   struct LayoutEntry
   {
      U16 shifted = 0;
      U8 shiftedDead = 0;
      U16 plain = 0;
      U8 plainDead = 0;
      U16 altGr = 0;
      U8 altGrDead = 0;
   };
   /// Replaces one entry (the layout builder, and tests of a known layout).
   void setLayoutEntry(U32 keyCode, const LayoutEntry& entry);
   void clearLayoutTable();

   // --- the key handler's state

   /// The window modifier bits of the keys held now.
   U32 getWindowModifiers();
   /// The same as engine input modifiers.
   U8 getEngineModifiers();
   /// The key state table: bit 0x80 of an entry is set while that virtual key is down.
   const U8* getKeyState();
   /// Clears the key state table and both modifier states (focus changes, an application activation).
   void resetKeyState();
   void clearModifiers();

   /// The key code of a key message: the virtual key's code, told apart into the numeric-pad Enter and
   /// the left and right Control, Alt and Shift keys by the extended bit and the scan code.
   U32 refineKeyCode(U32 virtualKey, std::intptr_t lParam);
   /// Notes a key going down (make) or up: its modifier bit, its key state entry, the engine modifiers.
   void noteKey(U32 keyCode, U32 virtualKey, bool make);
   /// The characters (UTF-16 units, at most max) the layout gives the key of a key message with the keys
   /// held in the key state table; a dead key gives its accent. 0 when it gives none.
   U32 translateCharacters(U32 virtualKey, std::intptr_t lParam, U16* out, U32 max);
}
