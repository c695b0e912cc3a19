// X keys as virtual keys, the layout table from the X keyboard map, and characters of key messages.
#include "windowManager/win32/x11Keyboard.h"

#include "platform/event.h"
#include "platformWin32/input/dinputKeyCodes.h"
#include "windowManager/win32/winKeyboard.h"
#include "windowManager/win32/winMessages.h"
#include "windowManager/win32/x11Display.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

namespace
{
   // One X symbol and the virtual key it stands for. The extended flag tells apart keys that share
   // a virtual key, such as the two Enter keys.
   struct SymbolKey
   {
      KeySym symbol;
      U32 virtualKey;
      bool extended;
   };

   // Searched from the top by virtualKeyOfSymbol after its ranges of digits, letters, pad digits
   // and function keys. Several symbols may lead to one virtual key.
   const SymbolKey kSymbolKeys[] = {
      {XK_BackSpace, VirtualKey::Back, false},
      {XK_Tab, VirtualKey::Tab, false},
      {XK_ISO_Left_Tab, VirtualKey::Tab, false},
      {XK_Clear, VirtualKey::Clear, false},
      {XK_Return, VirtualKey::Return, false},
      {XK_KP_Enter, VirtualKey::Return, true},
      {XK_Shift_L, VirtualKey::Shift, false},
      {XK_Shift_R, VirtualKey::Shift, false},
      {XK_Control_L, VirtualKey::Control, false},
      {XK_Control_R, VirtualKey::Control, true},
      {XK_Alt_L, VirtualKey::Menu, false},
      {XK_Meta_L, VirtualKey::Menu, false},
      {XK_Alt_R, VirtualKey::Menu, true},
      {XK_Meta_R, VirtualKey::Menu, true},
      {XK_ISO_Level3_Shift, VirtualKey::Menu, true},
      {XK_Mode_switch, VirtualKey::Menu, true},
      {XK_Pause, VirtualKey::Pause, false},
      {XK_Break, VirtualKey::Pause, false},
      {XK_Caps_Lock, VirtualKey::Capital, false},
      {XK_Escape, VirtualKey::Escape, false},
      {XK_space, VirtualKey::Space, false},
      {XK_Prior, VirtualKey::Prior, true},
      {XK_Next, VirtualKey::Next, true},
      {XK_End, VirtualKey::End, true},
      {XK_Home, VirtualKey::Home, true},
      {XK_Left, VirtualKey::Left, true},
      {XK_Up, VirtualKey::Up, true},
      {XK_Right, VirtualKey::Right, true},
      {XK_Down, VirtualKey::Down, true},
      {XK_Print, VirtualKey::Snapshot, true},
      {XK_Sys_Req, VirtualKey::Snapshot, true},
      {XK_Insert, VirtualKey::Insert, true},
      {XK_Delete, VirtualKey::Delete, true},
      {XK_Help, VirtualKey::Help, false},
      {XK_Super_L, VirtualKey::LeftWindows, true},
      {XK_Super_R, VirtualKey::RightWindows, true},
      {XK_Menu, VirtualKey::Apps, true},
      // The numeric pad without Num Lock: its navigation keys (not extended, as the system has them).
      {XK_KP_Prior, VirtualKey::Prior, false},
      {XK_KP_Next, VirtualKey::Next, false},
      {XK_KP_End, VirtualKey::End, false},
      {XK_KP_Home, VirtualKey::Home, false},
      {XK_KP_Left, VirtualKey::Left, false},
      {XK_KP_Up, VirtualKey::Up, false},
      {XK_KP_Right, VirtualKey::Right, false},
      {XK_KP_Down, VirtualKey::Down, false},
      {XK_KP_Insert, VirtualKey::Insert, false},
      {XK_KP_Delete, VirtualKey::Delete, false},
      {XK_KP_Begin, VirtualKey::Clear, false},
      {XK_KP_Multiply, VirtualKey::Multiply, false},
      {XK_KP_Add, VirtualKey::Add, false},
      {XK_KP_Separator, VirtualKey::Separator, false},
      {XK_KP_Subtract, VirtualKey::Subtract, false},
      {XK_KP_Decimal, VirtualKey::Decimal, false},
      {XK_KP_Divide, VirtualKey::Divide, true},
      {XK_Num_Lock, VirtualKey::NumLock, true},
      {XK_Scroll_Lock, VirtualKey::Scroll, false},
      {XK_semicolon, VirtualKey::Oem1, false},
      {XK_equal, VirtualKey::OemPlus, false},
      {XK_comma, VirtualKey::OemComma, false},
      {XK_minus, VirtualKey::OemMinus, false},
      {XK_period, VirtualKey::OemPeriod, false},
      {XK_slash, VirtualKey::Oem2, false},
      {XK_grave, VirtualKey::Oem3, false},
      {XK_bracketleft, VirtualKey::Oem4, false},
      {XK_backslash, VirtualKey::Oem5, false},
      {XK_bracketright, VirtualKey::Oem6, false},
      {XK_apostrophe, VirtualKey::Oem7, false},
      {XK_less, VirtualKey::Oem102, false},
   };

   // Punctuation keys whose symbol the table does not know (other layouts) keep the virtual key of their
   // place on the keyboard.
   const struct
   {
      // Scan codes as describeKey computes them, that is X key code - 8.
      U32 scanCode;
      U32 virtualKey;
   } kPunctuationPlaces[] = {
      {0x27, VirtualKey::Oem1},     {0x0D, VirtualKey::OemPlus},   {0x33, VirtualKey::OemComma},
      {0x0C, VirtualKey::OemMinus}, {0x34, VirtualKey::OemPeriod}, {0x35, VirtualKey::Oem2},
      {0x29, VirtualKey::Oem3},     {0x1A, VirtualKey::Oem4},      {0x2B, VirtualKey::Oem5},
      {0x1B, VirtualKey::Oem6},     {0x28, VirtualKey::Oem7},      {0x56, VirtualKey::Oem102},
   };

   // The accent a dead key leaves when it is typed on its own.
   const struct
   {
      KeySym symbol;
      U16 character;
   } kDeadKeys[] = {
      {XK_dead_grave, 0x60},       {XK_dead_acute, 0xB4},      {XK_dead_circumflex, 0x5E},
      {XK_dead_tilde, 0x7E},       {XK_dead_macron, 0xAF},     {XK_dead_breve, 0x2D8},
      {XK_dead_abovedot, 0x2D9},   {XK_dead_diaeresis, 0xA8},  {XK_dead_abovering, 0xB0},
      {XK_dead_doubleacute, 0x2DD}, {XK_dead_caron, 0x2C7},    {XK_dead_cedilla, 0xB8},
      {XK_dead_ogonek, 0x2DB},
   };

   // Returns 0 for any symbol that is not a dead key in the table, which callers use as the test
   // for one.
   U16 deadKeyCharacter(KeySym symbol)
   {
      for (const auto& dead : kDeadKeys)
         if (dead.symbol == symbol)
            return dead.character;
      return 0;
   }

   // Tells the pad's digit symbols from its navigation symbols, so that Num Lock changes only
   // those keys in describeKey.
   bool isNumpadDigitSymbol(KeySym symbol)
   {
      return (symbol >= XK_KP_0 && symbol <= XK_KP_9) || symbol == XK_KP_Decimal || symbol == XK_KP_Separator;
   }

   /// The modifier mask a key symbol (Num_Lock, ISO_Level3_Shift ...) is mapped to; 0 when none.
   unsigned modifierMaskOf(Display* display, KeySym symbol)
   {
      return XkbKeysymToModifiers(display, symbol);
   }

   /// UTF-8 text to UTF-16 units; returns how many were written (at most max).
   U32 utf8ToUnits(const char* text, int length, U16* out, U32 max)
   {
      U32 written = 0;
      const U8* p = reinterpret_cast<const U8*>(text);
      const U8* end = p + length;
      // Decodes one character per turn: the lead byte gives the number of bytes that follow, each
      // adding six bits. For C3 A9, 0xC3 leaves 3, and (3 << 6) | 0x29 is 0xE9. The text has to be
      // valid UTF-8, as continuation bytes are not checked.
      while (p < end && written < max)
      {
         U32 c = *p++;
         U32 extra = 0;
         if (c >= 0xF0)
         {
            c &= 0x07;
            extra = 3;
         }
         else if (c >= 0xE0)
         {
            c &= 0x0F;
            extra = 2;
         }
         else if (c >= 0xC0)
         {
            c &= 0x1F;
            extra = 1;
         }
         // The end test keeps a sequence cut off at the end of the text from reading beyond it.
         for (; extra && p < end; --extra)
            c = (c << 6) | (*p++ & 0x3F);
         // Characters above 0xFFFF take two units: 0x1F600 less 0x10000 is 0xF600, giving 0xD83D
         // and 0xDE00. With room for only one unit the character is left out, never half written.
         if (c >= 0x10000 && written + 1 < max)
         {
            c -= 0x10000;
            out[written++] = U16(0xD800 | (c >> 10));
            out[written++] = U16(0xDC00 | (c & 0x3FF));
         }
         else if (c < 0x10000)
            out[written++] = U16(c);
      }
      return written;
   }

   /// The character of a key symbol as one UTF-16 unit (0 when none fits in one).
   U16 characterOfSymbol(KeySym symbol, bool* dead)
   {
      *dead = false;
      // Dead keys come first, since the caller needs the flag as well as the accent.
      if (const U16 accent = deadKeyCharacter(symbol))
      {
         *dead = true;
         return accent;
      }
      const U32 character = xkb_keysym_to_utf32(xkb_keysym_t(symbol));
      // Zero also covers symbols that have no character at all, such as the arrow keys.
      return character < 0x10000 ? U16(character) : 0;
   }

   /// For every virtual key, the first X key code that carries it (0 when none).
   struct VirtualKeyPlaces
   {
      U32 plain[256] = {};
      U32 numLock[256] = {};  ///< with Num Lock on (the numeric pad's digits)
   };

   // Inverts describeKey by asking it about every key code of the keyboard, once without modifiers
   // and once with Num Lock. Slot 0 gathers the keys without a virtual key and is of no use to
   // callers.
   void findVirtualKeyPlaces(Display* display, VirtualKeyPlaces& places)
   {
      int minKeycode = 8, maxKeycode = 255;
      XDisplayKeycodes(display, &minKeycode, &maxKeycode);
      // When no modifier carries Num Lock this is 0, and both tables come out the same.
      const unsigned numLock = modifierMaskOf(display, XK_Num_Lock);
      for (int keycode = maxKeycode; keycode >= minKeycode; --keycode)  // downwards: the first one wins
      {
         const U32 plain = X11Keyboard::describeKey(U32(keycode), 0).virtualKey;
         if (plain < 256)
            places.plain[plain] = U32(keycode);
         const U32 withNumLock = X11Keyboard::describeKey(U32(keycode), numLock).virtualKey;
         if (withNumLock < 256)
            places.numLock[withNumLock] = U32(keycode);
      }
   }
}

// Letters of either case give the same virtual key, so q and Q are both A + 16. Returns 0 for an
// unknown symbol. The extended output may be null, and is false unless a table entry sets it.
U32 X11Keyboard::virtualKeyOfSymbol(unsigned long keysym, bool* extended)
{
   if (extended)
      *extended = false;
   if (keysym >= XK_0 && keysym <= XK_9)
      return VirtualKey::Digit0 + U32(keysym - XK_0);
   if (keysym >= XK_a && keysym <= XK_z)
      return VirtualKey::A + U32(keysym - XK_a);
   if (keysym >= XK_A && keysym <= XK_Z)
      return VirtualKey::A + U32(keysym - XK_A);
   if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
      return VirtualKey::Numpad0 + U32(keysym - XK_KP_0);
   if (keysym >= XK_F1 && keysym <= XK_F24)
      return VirtualKey::F1 + U32(keysym - XK_F1);
   for (const SymbolKey& key : kSymbolKeys)
      if (key.symbol == keysym)
      {
         if (extended)
            *extended = key.extended;
         return key.virtualKey;
      }
   return 0;
}

// Finds the virtual key from the symbol on the key, and the scan code from its place. The state
// matters only for Num Lock: Shift does not change which key it is.
X11Keyboard::KeyDescription X11Keyboard::describeKey(U32 keycode, U32 state)
{
   KeyDescription description;
   // X key codes start at 8, above the keyboard's scan codes: key code 38 gives 30, or 0x1E. Lower
   // values have no scan code and give 0.
   description.scanCode = keycode >= 8 ? (keycode - 8) & 0xFF : 0;
   Display* display = X11::getDisplay();
   // Without a server only the scan code can be told.
   if (!display)
      return description;

   // Group 0, level 0 is the symbol of the key without modifiers in the first layout.
   KeySym symbol = XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 0);
   const unsigned numLockMask = modifierMaskOf(display, XK_Num_Lock);
   if (numLockMask && (state & numLockMask))
   {
      // The pad keeps its digits on the second level. Key code 79 typically gives KP_Home, so
      // Home, and with Num Lock KP_7, so Numpad0 + 7. Other keys stay with their first symbol.
      const KeySym shifted = XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 1);
      if (isNumpadDigitSymbol(shifted))
         symbol = shifted;
   }
   description.virtualKey = virtualKeyOfSymbol(symbol, &description.extended);
   // On a German layout key code 34 carries udiaeresis, which the table lacks; its scan code 0x1A
   // makes it Oem4.
   if (description.virtualKey == 0)
   {
      for (const auto& place : kPunctuationPlaces)
         if (place.scanCode == description.scanCode)
            description.virtualKey = place.virtualKey;
   }
   // The right Shift is told from the left one by its scan code.
   if (symbol == XK_Shift_R)
      description.scanCode = RightShiftScanCode;
   else if (symbol == XK_Shift_L && description.scanCode == RightShiftScanCode)
      description.scanCode = 0x2A;
   return description;
}

// Fills the table of characters for each engine key code from the current keymap. It runs again
// whenever the keyboard mapping changes, so it starts by clearing the old entries.
void WinKeyboard::buildLayoutTable()
{
   Display* display = X11::getDisplay();
   if (!display)
   {
      // Without a server there is no keymap to read, so the built-in layout has to do.
      fillDefaultLayout();
      return;
   }
   clearLayoutTable();

   const unsigned level3Mask = modifierMaskOf(display, XK_ISO_Level3_Shift);
   VirtualKeyPlaces places;
   // Scanned once up front, as every key code below needs a lookup from virtual key to X key.
   findVirtualKeyPlaces(display, places);
   for (U32 code = 9; code <= 128; ++code)
   {
      const U32 virtualKey = translateToVirtualKey(code);
      if (!virtualKey)
         continue;
      LayoutEntry entry;
      bool dead = false;
      // The pad's digits are found with Num Lock on and read from the second level, where they
      // live. They get a plain character only; if no key carries the digit, the entry is stored
      // empty.
      if (code >= EngineKey::Numpad0 && code <= EngineKey::Numpad0 + 9)
      {
         const U32 keycode = places.numLock[virtualKey];
         if (keycode)
            entry.plain = characterOfSymbol(XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 1), &dead);
         setLayoutEntry(code, entry);
         continue;
      }
      U32 keycode = places.plain[virtualKey];
      if (!keycode)
      {
         // No key of this layout carries the virtual key (the digits of a French layout): take the key at
         // the code's place on the keyboard. X numbers the keys below 0x80 as their scan code + 8.
         const U32 scanCode = DInputKeyCodes::scanCodeOfKeyCode(code);
         // Without a usable scan code the entry stays as clearLayoutTable left it.
         if (scanCode == 0 || scanCode >= 0x80)
            continue;
         // The reverse of describeKey's subtraction. On a French layout scan code 2 gives key code
         // 10, whose plain character is & and whose shifted one is 1.
         keycode = scanCode + 8;
      }
      entry.plain = characterOfSymbol(XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 0), &dead);
      // Each lookup overwrites dead, so it is copied before the next one.
      entry.plainDead = dead;
      entry.shifted = characterOfSymbol(XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 1), &dead);
      entry.shiftedDead = dead;
      // AltGr is the third shift level, where the layout has one.
      if (level3Mask)
      {
         // Level 2 counts from 0, so it is the third one: what the key gives with AltGr.
         entry.altGr = characterOfSymbol(XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 2), &dead);
         entry.altGrDead = dead;
      }
      setLayoutEntry(code, entry);
   }
}

// Builds an X key press from the key message and lets Xlib turn it into text. Returns how many
// UTF-16 units were written, 0 when the key gives no character. The modifiers come from the
// engine's key state table, not from the server.
U32 WinKeyboard::translateCharacters(U32 virtualKey, std::intptr_t lParam, U16* out, U32 max)
{
   Display* display = X11::getDisplay();
   if (!display || !max)
      return 0;
   const U8* keys = getKeyState();
   // The top bit of a key's state byte means that it is down.
   const bool shift = keys[VirtualKey::Shift] & 0x80;
   const bool control = keys[VirtualKey::Control] & 0x80;
   const bool alt = keys[VirtualKey::Menu] & 0x80;

   // The modifiers the key state table holds, as X modifier bits. Control with Alt is AltGr.
   unsigned state = shift ? ShiftMask : 0;
   const unsigned level3Mask = modifierMaskOf(display, XK_ISO_Level3_Shift);
   // Without a third level in the layout, Control with Alt stays just that, and both modifier bits
   // are set below.
   if (control && alt && level3Mask)
      state |= level3Mask;
   else
   {
      if (control)
         state |= ControlMask;
      if (alt)
         state |= modifierMaskOf(display, XK_Alt_L) ? modifierMaskOf(display, XK_Alt_L) : Mod1Mask;
   }
   // The lookup sees only a key code and modifiers, not the virtual key. A pad digit therefore
   // needs the Num Lock bit, or the same key would come out as a navigation key.
   if ((virtualKey >= VirtualKey::Numpad0 && virtualKey <= VirtualKey::Numpad0 + 9) ||
       virtualKey == VirtualKey::Decimal)
      state |= modifierMaskOf(display, XK_Num_Lock);

   XKeyEvent event = {};
   // The event never came from the server; the fields the lookup needs are filled in by hand. It
   // has to be a press, since Xutf8LookupString is not defined for releases.
   event.type = KeyPress;
   event.display = display;
   event.window = X11::getHelperWindow();
   event.root = DefaultRootWindow(display);
   event.state = state;
   // Takes the scan code back to the X key code, undoing the - 8 of describeKey.
   event.keycode = WinKeyParam::scanCode(lParam) + 8;
   event.same_screen = True;

   char text[256];
   KeySym symbol = NoSymbol;
   int length = 0;
   if (XIC context = static_cast<XIC>(X11::getInputContext()))
   {
      Status status = 0;
      length = Xutf8LookupString(context, &event, text, int(sizeof(text)), &symbol, &status);
      // Only these two results put text in the buffer. On overflow the length is the size that
      // would have been needed, so using it would read past the end of text.
      if (status != XLookupChars && status != XLookupBoth)
         length = 0;
   }
   else
   {
      length = XLookupString(&event, text, int(sizeof(text)), &symbol, nullptr);
      // Latin-1 bytes: widen each.
      U32 written = 0;
      // The cast to U8 prevents sign extension: byte 0xE9 must become 0x00E9, not 0xFFE9.
      for (int i = 0; i < length && written < max; ++i)
         out[written++] = U8(text[i]);
      if (written)
         return written;
      // Nothing was written, so go on to the dead key test rather than read the buffer as UTF-8.
      length = 0;
   }
   if (length > 0)
      return utf8ToUnits(text, length, out, max);
   // A dead key yields no text of its own, only a symbol, and gives its accent here. If the lookup
   // set no symbol it is still NoSymbol, which matches no entry.
   if (const U16 accent = deadKeyCharacter(symbol))
   {
      out[0] = accent;
      return 1;
   }
   return 0;
}
