// Virtual keys to key codes, the key handler's state, and the keyboard layout table.
#include "windowManager/win32/winKeyboard.h"

#include "platform/event.h"
#include "platform/platform.h"
#include "windowManager/platformWindow.h"
#include "windowManager/win32/winMessages.h"
#include "windowManager/windowInputGenerator.h"

#include <array>

namespace
{
   // Keys pass through two tables here: a fixed one from virtual keys to engine key codes, and a
   // replaceable one from key codes to characters. A key message first goes through refineKeyCode,
   // which tells left from right, and the result goes to noteKey, which updates the key table and
   // both sets of modifiers. The character lookups read the layout table, which is filled on first
   // use unless something has already written to it. All of this state is static and shared by
   // every window.
   constexpr U32 LayoutSize = 129;  // key codes 0-128

   // Built once, on the first call. Virtual keys that are not set keep 0, which the rest of the
   // code reads as "no key code". Codes are stored as U8, so each must fit in 8 bits.
   const std::array<U8, 256>& keyCodeTable()
   {
      static const std::array<U8, 256> table = [] {
         std::array<U8, 256> t{};
         auto set = [&t](U32 vk, U32 code) { t[vk] = U8(code); };
         set(VirtualKey::Back, EngineKey::Backspace);
         set(VirtualKey::Tab, EngineKey::Tab);
         set(VirtualKey::Return, EngineKey::Return);
         set(VirtualKey::Shift, EngineKey::Shift);
         set(VirtualKey::Control, EngineKey::Control);
         set(VirtualKey::Menu, EngineKey::Alt);
         set(VirtualKey::Pause, EngineKey::Pause);
         set(VirtualKey::Capital, EngineKey::CapsLock);
         set(VirtualKey::Escape, EngineKey::Escape);
         set(VirtualKey::Space, EngineKey::Space);
         set(VirtualKey::Prior, EngineKey::PageUp);
         set(VirtualKey::Next, EngineKey::PageDown);
         set(VirtualKey::End, EngineKey::End);
         set(VirtualKey::Home, EngineKey::Home);
         set(VirtualKey::Left, EngineKey::Left);
         set(VirtualKey::Up, EngineKey::Up);
         set(VirtualKey::Right, EngineKey::Right);
         set(VirtualKey::Down, EngineKey::Down);
         set(VirtualKey::Snapshot, EngineKey::Print);
         set(VirtualKey::Insert, EngineKey::Insert);
         set(VirtualKey::Delete, EngineKey::Delete);
         set(VirtualKey::Help, EngineKey::Help);
         // The loops rely on both numberings being consecutive: virtual key 0x33 is Digit0 + 3 and
         // maps to the engine's Digit0 + 3. The letters and the 24 function keys work the same
         // way.
         for (U32 i = 0; i < 10; ++i)
         {
            set(VirtualKey::Digit0 + i, EngineKey::Digit0 + i);
            set(VirtualKey::Numpad0 + i, EngineKey::Numpad0 + i);
         }
         for (U32 i = 0; i < 26; ++i)
            set(VirtualKey::A + i, EngineKey::A + i);
         set(VirtualKey::LeftWindows, EngineKey::LeftWindows);
         set(VirtualKey::RightWindows, EngineKey::RightWindows);
         set(VirtualKey::Apps, EngineKey::Applications);
         set(VirtualKey::Multiply, EngineKey::NumpadMultiply);
         set(VirtualKey::Add, EngineKey::NumpadAdd);
         set(VirtualKey::Separator, EngineKey::NumpadSeparator);
         set(VirtualKey::Subtract, EngineKey::NumpadSubtract);
         set(VirtualKey::Decimal, EngineKey::NumpadDecimal);
         set(VirtualKey::Divide, EngineKey::NumpadDivide);
         for (U32 i = 0; i < 24; ++i)
            set(VirtualKey::F1 + i, EngineKey::F1 + i);
         set(VirtualKey::NumLock, EngineKey::NumLock);
         set(VirtualKey::Scroll, EngineKey::ScrollLock);
         set(VirtualKey::LeftShift, EngineKey::LeftShift);
         set(VirtualKey::RightShift, EngineKey::RightShift);
         set(VirtualKey::LeftControl, EngineKey::LeftControl);
         set(VirtualKey::RightControl, EngineKey::RightControl);
         set(VirtualKey::LeftMenu, EngineKey::LeftAlt);
         set(VirtualKey::RightMenu, EngineKey::RightAlt);
         set(VirtualKey::Oem1, EngineKey::Semicolon);
         set(VirtualKey::OemPlus, EngineKey::Equals);
         set(VirtualKey::OemComma, EngineKey::Comma);
         set(VirtualKey::OemMinus, EngineKey::Minus);
         set(VirtualKey::OemPeriod, EngineKey::Period);
         set(VirtualKey::Oem2, EngineKey::Slash);
         set(VirtualKey::Oem3, EngineKey::Tilde);
         set(VirtualKey::Oem4, EngineKey::LeftBracket);
         set(VirtualKey::Oem5, EngineKey::Backslash);
         set(VirtualKey::Oem6, EngineKey::RightBracket);
         set(VirtualKey::Oem7, EngineKey::Apostrophe);
         set(VirtualKey::Oem102, EngineKey::OEM102);
         return t;
      }();
      return table;
   }

   WinKeyboard::LayoutEntry sLayout[LayoutSize];
   // Also set by clearLayoutTable and setLayoutEntry, so a table written by hand is not replaced
   // by the automatic fill, and reading the table during a fill does not start another.
   bool sLayoutFilled = false;

   // Input start-up fills the table; anything that reads it earlier fills it first.
   const WinKeyboard::LayoutEntry* layout()
   {
      if (!sLayoutFilled)
         WinKeyboard::buildLayoutTable();
      return sLayout;
   }

   struct KeyState
   {
      bool cleared = false;  // cleared on first use
      U8 keys[256] = {};
      U32 windowModifiers = 0;
      U8 engineModifiers = 0;
   };

   KeyState& state()
   {
      static KeyState keyState;
      if (!keyState.cleared)
      {
         keyState = KeyState();
         keyState.cleared = true;
      }
      return keyState;
   }

   // Only the sided codes have a bit. The general Shift, Control and Alt codes give 0, so a code
   // must go through refineKeyCode before it can count as a modifier.
   U32 modifierBitOf(U32 keyCode)
   {
      switch (keyCode)
      {
         case EngineKey::LeftControl: return WindowModifier::LeftCtrl;
         case EngineKey::RightControl: return WindowModifier::RightCtrl;
         case EngineKey::LeftAlt: return WindowModifier::LeftAlt;
         case EngineKey::RightAlt: return WindowModifier::RightAlt;
         case EngineKey::LeftShift: return WindowModifier::LeftShift;
         case EngineKey::RightShift: return WindowModifier::RightShift;
         default: return 0;
      }
   }
}

U32 WinKeyboard::translateKeyCode(U32 virtualKey)
{
   return virtualKey < 256 ? keyCodeTable()[virtualKey] : 0;
}

U32 WinKeyboard::translateToVirtualKey(U32 keyCode)
{
   // Unmapped entries hold 0, so without this check key code 0 would match the first unmapped
   // virtual key.
   if (keyCode == 0)
      return 0;
   // The search runs upward, so the lowest virtual key wins. The general Shift code gives 0x10 and
   // LeftShift gives 0xA0.
   for (U32 vk = 0; vk < 256; ++vk)
      if (keyCodeTable()[vk] == keyCode)
         return vk;
   return 0;
}

U16 WinKeyboard::getAsciiForKey(U32 keyCode, U32 kind)
{
   // Checked before layout() is called, so a code outside the table neither reads past its end nor
   // sets off a fill.
   if (keyCode >= LayoutSize)
      return 0;
   const LayoutEntry& entry = layout()[keyCode];
   switch (kind)
   {
      case Plain: return entry.plain;
      case Shifted: return entry.shifted;
      case AltGr: return entry.altGr;
      default: return 0;
   }
}

bool WinKeyboard::isDeadKey(U32 keyCode, U32 kind)
{
   if (keyCode >= LayoutSize)
      return false;
   const LayoutEntry& entry = layout()[keyCode];
   switch (kind)
   {
      case Plain: return entry.plainDead != 0;
      case Shifted: return entry.shiftedDead != 0;
      case AltGr: return entry.altGrDead != 0;
      default: return false;
   }
}

U32 WinKeyboard::getKeyForAscii(U16 character)
{
   // Keys without a character hold 0, so a search for 0 would report one of them.
   if (character == 0)
      return 0;
   // The kind is the outer loop, so a plain match on any key beats a shifted one. In the default
   // layout '*' is plain on NumpadMultiply and shifted on Digit0 + 8, and the numeric-pad key is
   // returned. Within one kind the lowest code wins.
   for (U32 kind : {Plain, Shifted, AltGr})
      for (U32 code = 9; code < LayoutSize; ++code)
         if (getAsciiForKey(code, kind) == character)
            return code;
   return 0;
}

void WinKeyboard::setLayoutEntry(U32 keyCode, const LayoutEntry& entry)
{
   // Set even for a code that is then ignored as out of range. If this is the first use of the
   // table, the other entries stay blank, because the automatic fill no longer runs.
   sLayoutFilled = true;
   if (keyCode < LayoutSize)
      sLayout[keyCode] = entry;
}

void WinKeyboard::clearLayoutTable()
{
   sLayoutFilled = true;
   for (LayoutEntry& entry : sLayout)
      entry = LayoutEntry();
}

U32 WinKeyboard::getWindowModifiers()
{
   return state().windowModifiers;
}

U8 WinKeyboard::getEngineModifiers()
{
   return state().engineModifiers;
}

const U8* WinKeyboard::getKeyState()
{
   // Points at the live table, not a copy: later key messages and resets show through it.
   return state().keys;
}

void WinKeyboard::resetKeyState()
{
   KeyState& s = state();
   dMemset(s.keys, 0, sizeof(s.keys));
   s.windowModifiers = 0;
   s.engineModifiers = 0;
}

// Leaves the key state table alone, so a held key keeps its 0x80 there while its modifier bit is
// gone until the next noteKey for it.
void WinKeyboard::clearModifiers()
{
   KeyState& s = state();
   s.windowModifiers = 0;
   s.engineModifiers = 0;
}

U32 WinKeyboard::refineKeyCode(U32 virtualKey, std::intptr_t lParam)
{
   const U32 keyCode = translateKeyCode(virtualKey);
   const bool extended = WinKeyParam::isExtended(lParam);
   // Codes that are already sided, such as the one for virtual key 0xA0, fall through unchanged.
   switch (keyCode)
   {
      case EngineKey::Return: return extended ? U32(EngineKey::NumpadEnter) : keyCode;
      case EngineKey::Control: return extended ? U32(EngineKey::RightControl) : U32(EngineKey::LeftControl);
      case EngineKey::Alt: return extended ? U32(EngineKey::RightAlt) : U32(EngineKey::LeftAlt);
      // Shift goes by scan code because the extended bit does not mark the right Shift key. Scan
      // code 0x36 gives RightShift; any other value, 0 included, gives LeftShift.
      case EngineKey::Shift:
         return WinKeyParam::scanCode(lParam) == RightShiftScanCode ? U32(EngineKey::RightShift)
                                                                    : U32(EngineKey::LeftShift);
      default: return keyCode;
   }
}

void WinKeyboard::noteKey(U32 keyCode, U32 virtualKey, bool make)
{
   KeyState& s = state();
   // Left and right have separate bits, so letting go of left Shift while right Shift is held
   // clears LeftShift and keeps RightShift.
   if (const U32 bit = modifierBitOf(keyCode))
   {
      if (make)
         s.windowModifiers |= bit;
      else
         s.windowModifiers &= ~bit;
   }
   // The table is indexed by virtual key, not key code, and only bit 0x80 changes; the lower seven
   // bits of an entry are kept.
   if (virtualKey < 256)
   {
      if (make)
         s.keys[virtualKey] |= 0x80;
      else
         s.keys[virtualKey] &= U8(~0x80);
   }
   // Worked out from the complete window modifiers each time, so it must come after the bit above
   // has changed, or it would lag one key behind.
   s.engineModifiers = U8(convertWindowModifiers(s.windowModifiers));
}

// Keys not listed here, such as Return, Tab and Backspace, have no character in this layout.
void WinKeyboard::fillDefaultLayout()
{
   // Clearing first removes characters an earlier layout gave to keys that are not set below.
   clearLayoutTable();
   auto set = [](U32 code, U16 plain, U16 shifted) {
      // A fresh entry has no AltGr character and no dead-key flags, so this layout has neither.
      LayoutEntry entry;
      entry.plain = plain;
      entry.shifted = shifted;
      setLayoutEntry(code, entry);
   };
   set(EngineKey::Escape, 27, 27);
   set(EngineKey::Space, ' ', ' ');
   // Indexed by the digit on the key: position 0 is ')' and position 2 is '@'. The numeric-pad
   // digits get 0 as their shifted character, which means none.
   static const char digitsShifted[] = ")!@#$%^&*(";
   for (U32 i = 0; i < 10; ++i)
   {
      set(EngineKey::Digit0 + i, U16('0' + i), U16(U8(digitsShifted[i])));
      set(EngineKey::Numpad0 + i, U16('0' + i), 0);
   }
   for (U32 i = 0; i < 26; ++i)
      set(EngineKey::A + i, U16('a' + i), U16('A' + i));
   // Some characters appear on two keys: '/' is plain on both Slash and NumpadDivide, and OEM102
   // repeats Backslash. getKeyForAscii then returns the one with the lower key code.
   static const struct
   {
      U32 code;
      char plain;
      char shifted;
   } punctuation[] = {
      {EngineKey::Tilde, '`', '~'},        {EngineKey::Minus, '-', '_'},      {EngineKey::Equals, '=', '+'},
      {EngineKey::LeftBracket, '[', '{'},  {EngineKey::RightBracket, ']', '}'}, {EngineKey::Backslash, '\\', '|'},
      {EngineKey::Semicolon, ';', ':'},    {EngineKey::Apostrophe, '\'', '"'}, {EngineKey::Comma, ',', '<'},
      {EngineKey::Period, '.', '>'},       {EngineKey::Slash, '/', '?'},      {EngineKey::NumpadMultiply, '*', '*'},
      {EngineKey::NumpadAdd, '+', '+'},    {EngineKey::NumpadSubtract, '-', '-'}, {EngineKey::NumpadDecimal, '.', '.'},
      {EngineKey::NumpadDivide, '/', '/'}, {EngineKey::OEM102, '\\', '|'},
   };
   for (const auto& key : punctuation)
      set(key.code, U16(U8(key.plain)), U16(U8(key.shifted)));
}
