// The text forms of input: device names, modifier words and prefixes, character names, and the table of
// event names, with the parsing of event texts and the naming of key codes.
#include "sim/actionMap.h"

#include "console/console.h"
#include "platform/platform.h"
#include "windowManager/win32/winKeyboard.h"

#include <cstdlib>

namespace
{
   // Translates between the text of a binding and the numeric codes of events, in both directions.
   // createEventDescriptor splits off the modifier words, then tries the rest as a single
   // character, as a named character and as an event name; getKeyString goes back from a code,
   // asking the keyboard layout first and the tables after. Characters pass through WinKeyboard,
   // so the same text can give another code under another layout, while the names in the event
   // table have fixed codes. The tables are constant and the functions keep no state between
   // calls.
   struct EventName
   {
      const char* name;
      U32 type;
      U32 code;
   };

   // Short names that keep the rows of the table below readable.
   constexpr U32 Key = InputObjectType::Key;
   constexpr U32 Button = InputObjectType::Button;
   constexpr U32 Axis = InputObjectType::Axis;
   constexpr U32 Hat = InputObjectType::Hat;

   // Searched in order: where two names share a code, the first is the code's name.
   const EventName kEventNames[] = {
      {"backspace", Key, EngineKey::Backspace},
      {"tab", Key, EngineKey::Tab},
      {"return", Key, EngineKey::Return},
      {"enter", Key, EngineKey::Return},
      {"shift", Key, EngineKey::Shift},
      {"ctrl", Key, EngineKey::Control},
      {"alt", Key, EngineKey::Alt},
      {"pause", Key, EngineKey::Pause},
      {"capslock", Key, EngineKey::CapsLock},
      {"escape", Key, EngineKey::Escape},
      {"space", Key, EngineKey::Space},
      {"pagedown", Key, EngineKey::PageDown},
      {"pageup", Key, EngineKey::PageUp},
      {"end", Key, EngineKey::End},
      {"home", Key, EngineKey::Home},
      {"left", Key, EngineKey::Left},
      {"up", Key, EngineKey::Up},
      {"right", Key, EngineKey::Right},
      {"down", Key, EngineKey::Down},
      {"print", Key, EngineKey::Print},
      {"insert", Key, EngineKey::Insert},
      {"delete", Key, EngineKey::Delete},
      {"help", Key, EngineKey::Help},
      {"win_lwindow", Key, EngineKey::LeftWindows},
      {"win_rwindow", Key, EngineKey::RightWindows},
      {"win_apps", Key, EngineKey::Applications},
      {"cmd", Key, EngineKey::Alt},
      {"opt", Key, EngineKey::Option},
      {"lopt", Key, EngineKey::LeftOption},
      {"ropt", Key, EngineKey::RightOption},
      {"numpad0", Key, EngineKey::Numpad0 + 0},
      {"numpad1", Key, EngineKey::Numpad0 + 1},
      {"numpad2", Key, EngineKey::Numpad0 + 2},
      {"numpad3", Key, EngineKey::Numpad0 + 3},
      {"numpad4", Key, EngineKey::Numpad0 + 4},
      {"numpad5", Key, EngineKey::Numpad0 + 5},
      {"numpad6", Key, EngineKey::Numpad0 + 6},
      {"numpad7", Key, EngineKey::Numpad0 + 7},
      {"numpad8", Key, EngineKey::Numpad0 + 8},
      {"numpad9", Key, EngineKey::Numpad0 + 9},
      {"numpadmult", Key, EngineKey::NumpadMultiply},
      {"numpadadd", Key, EngineKey::NumpadAdd},
      {"numpadsep", Key, EngineKey::NumpadSeparator},
      {"numpadminus", Key, EngineKey::NumpadSubtract},
      {"numpaddecimal", Key, EngineKey::NumpadDecimal},
      {"numpaddivide", Key, EngineKey::NumpadDivide},
      {"numpadenter", Key, EngineKey::NumpadEnter},
      {"f1", Key, EngineKey::F1 + 0},
      {"f2", Key, EngineKey::F1 + 1},
      {"f3", Key, EngineKey::F1 + 2},
      {"f4", Key, EngineKey::F1 + 3},
      {"f5", Key, EngineKey::F1 + 4},
      {"f6", Key, EngineKey::F1 + 5},
      {"f7", Key, EngineKey::F1 + 6},
      {"f8", Key, EngineKey::F1 + 7},
      {"f9", Key, EngineKey::F1 + 8},
      {"f10", Key, EngineKey::F1 + 9},
      {"f11", Key, EngineKey::F1 + 10},
      {"f12", Key, EngineKey::F1 + 11},
      {"f13", Key, EngineKey::F1 + 12},
      {"f14", Key, EngineKey::F1 + 13},
      {"f15", Key, EngineKey::F1 + 14},
      {"f16", Key, EngineKey::F1 + 15},
      {"f17", Key, EngineKey::F1 + 16},
      {"f18", Key, EngineKey::F1 + 17},
      {"f19", Key, EngineKey::F1 + 18},
      {"f20", Key, EngineKey::F1 + 19},
      {"f21", Key, EngineKey::F1 + 20},
      {"f22", Key, EngineKey::F1 + 21},
      {"f23", Key, EngineKey::F1 + 22},
      {"f24", Key, EngineKey::F1 + 23},
      {"numlock", Key, EngineKey::NumLock},
      {"scrolllock", Key, EngineKey::ScrollLock},
      {"lshift", Key, EngineKey::LeftShift},
      {"rshift", Key, EngineKey::RightShift},
      {"lcontrol", Key, EngineKey::LeftControl},
      {"rcontrol", Key, EngineKey::RightControl},
      {"lalt", Key, EngineKey::LeftAlt},
      {"ralt", Key, EngineKey::RightAlt},
      {"tilde", Key, EngineKey::Tilde},
      {"minus", Key, EngineKey::Minus},
      {"equals", Key, EngineKey::Equals},
      {"lbracket", Key, EngineKey::LeftBracket},
      {"rbracket", Key, EngineKey::RightBracket},
      {"backslash", Key, EngineKey::Backslash},
      {"semicolon", Key, EngineKey::Semicolon},
      {"apostrophe", Key, EngineKey::Apostrophe},
      {"comma", Key, EngineKey::Comma},
      {"period", Key, EngineKey::Period},
      {"slash", Key, EngineKey::Slash},
      {"lessthan", Key, EngineKey::OEM102},
      {"anykey", Key, InputObjectCode::AnyKey},
      {"button0", Button, 256},
      {"button1", Button, 257},
      {"button2", Button, 258},
      {"button3", Button, 259},
      {"button4", Button, 260},
      {"button5", Button, 261},
      {"button6", Button, 262},
      {"button7", Button, 263},
      {"button8", Button, 264},
      {"button9", Button, 265},
      {"button10", Button, 266},
      {"button11", Button, 267},
      {"button12", Button, 268},
      {"button13", Button, 269},
      {"button14", Button, 270},
      {"button15", Button, 271},
      {"button16", Button, 272},
      {"button17", Button, 273},
      {"button18", Button, 274},
      {"button19", Button, 275},
      {"button20", Button, 276},
      {"button21", Button, 277},
      {"button22", Button, 278},
      {"button23", Button, 279},
      {"button24", Button, 280},
      {"button25", Button, 281},
      {"button26", Button, 282},
      {"button27", Button, 283},
      {"button28", Button, 284},
      {"button29", Button, 285},
      {"button30", Button, 286},
      {"button31", Button, 287},
      {"xaxis", Axis, InputObjectCode::XAxis},
      {"yaxis", Axis, InputObjectCode::YAxis},
      {"zaxis", Axis, InputObjectCode::ZAxis},
      {"rxaxis", Axis, InputObjectCode::RXAxis},
      {"ryaxis", Axis, InputObjectCode::RYAxis},
      {"rzaxis", Axis, InputObjectCode::RZAxis},
      {"slider", Axis, InputObjectCode::Slider},
      {"xpov", Hat, InputObjectCode::XPov},
      {"ypov", Hat, InputObjectCode::YPov},
      {"upov", Hat, InputObjectCode::UPov},
      {"dpov", Hat, InputObjectCode::DPov},
      {"lpov", Hat, InputObjectCode::LPov},
      {"rpov", Hat, InputObjectCode::RPov},
      {"xpov2", Hat, InputObjectCode::XPov2},
      {"ypov2", Hat, InputObjectCode::YPov2},
      {"upov2", Hat, InputObjectCode::UPov2},
      {"dpov2", Hat, InputObjectCode::DPov2},
      {"lpov2", Hat, InputObjectCode::LPov2},
      {"rpov2", Hat, InputObjectCode::RPov2},
      {"connect", Button, InputObjectCode::GamepadConnect},
      {"thumblx", Axis, InputObjectCode::ThumbLX},
      {"thumbly", Axis, InputObjectCode::ThumbLY},
      {"thumbrx", Axis, InputObjectCode::ThumbRX},
      {"thumbry", Axis, InputObjectCode::ThumbRY},
      {"triggerl", Axis, InputObjectCode::TriggerL},
      {"triggerr", Axis, InputObjectCode::TriggerR},
      {"dpadu", Button, InputObjectCode::UPov},
      {"dpadd", Button, InputObjectCode::DPov},
      {"dpadl", Button, InputObjectCode::LPov},
      {"dpadr", Button, InputObjectCode::RPov},
      {"btn_start", Button, InputObjectCode::ButtonStart},
      {"btn_back", Button, InputObjectCode::ButtonBack},
      {"btn_lt", Button, InputObjectCode::ButtonLeftThumb},
      {"btn_rt", Button, InputObjectCode::ButtonRightThumb},
      {"btn_l", Button, InputObjectCode::ButtonLeftShoulder},
      {"btn_r", Button, InputObjectCode::ButtonRightShoulder},
      {"btn_a", Button, InputObjectCode::ButtonA},
      {"btn_b", Button, InputObjectCode::ButtonB},
      {"btn_x", Button, InputObjectCode::ButtonX},
      {"btn_y", Button, InputObjectCode::ButtonY},
   };
   // Adding or removing a row means changing this count too, so an accidental edit of the table
   // does not compile.
   static_assert(sizeof(kEventNames) / sizeof(kEventNames[0]) == 164, "the event name table has 164 entries");

   // A name for a character, not for a key: which key it means is asked of WinKeyboard at each
   // lookup.
   struct CharacterName
   {
      const char* name;
      U16 character;
   };

   // Read in both directions. Some names, such as "comma" and "minus", are also in kEventNames,
   // which serves them when the layout has no key for the character; "grave" is not, and then
   // names nothing.
   const CharacterName kCharacterNames[] = {
      {"space", 32},      {"doublequote", 34}, {"apostrophe", 39}, {"comma", 44},  {"minus", 45},  {"period", 46},
      {"backslash", 92},  {"grave", 96},       {"super2", 178},    {"super3", 179}, {"acute", 180},
   };

   struct ModifierPrefix
   {
      U32 bits;
      const char* prefix;
   };

   // Each prefix ends in the blank at which createEventDescriptor splits, so prefix plus key name
   // is a text it can read back. Alt is written "alt" without Option and "cmd" with it;
   // modifierWordBits takes both words as Alt.
   const ModifierPrefix kModifierPrefixes[] = {
      {0x03, "shift "},        {0x0C, "ctrl "},          {0x0F, "shift-ctrl "},     {0x30, "alt "},
      {0x33, "shift-alt "},    {0x3C, "ctrl-alt "},      {0x3F, "shift-ctrl-alt "}, {0xC0, "opt "},
      {0xC3, "shift-opt "},    {0xCC, "ctrl-opt "},      {0xCF, "shift-ctrl-opt "}, {0xF0, "cmd-opt "},
      {0xF3, "cmd-shift-opt "}, {0xFC, "cmd-ctrl-opt "}, {0xFF, "cmd-shift-ctrl-opt "},
   };

   /// Characters that no single-character key text names (and that an any-key binding never matches).
   bool isRefusedCharacter(U32 c)
   {
      return c <= 32 || c == 127 || (c >= 128 && c <= 144) || (c >= 147 && c <= 159);
   }

   // The word is not terminated, as a '-' or a blank follows it, so its length is passed in. The
   // lengths must be equal, or "sh" would pass for "shift". An unknown word gives 0.
   U32 modifierWordBits(const char* word, U32 length)
   {
      static const struct
      {
         const char* word;
         U32 bits;
      } words[] = {{"shift", InputModifier::Shift}, {"ctrl", InputModifier::Ctrl}, {"alt", InputModifier::Alt},
                   {"cmd", InputModifier::Alt},     {"opt", InputModifier::Option}};
      for (const auto& entry : words)
         if (dStrlen(entry.word) == length && dStrnicmp(word, entry.word, length) == 0)
            return entry.bits;
      return 0;
   }

   /// The one character of a text that holds exactly one UTF-8 character; 0 otherwise.
   U32 singleCharacter(const char* text)
   {
      // Read as unsigned bytes, since a plain char may be negative from 0x80 up and would fail the
      // comparisons below.
      const U8* p = reinterpret_cast<const U8*>(text);
      if (!p[0])
         return 0;
      if (p[0] < 0x80)
         return p[1] ? 0 : p[0];
      // The first byte tells how many bytes the character takes. A byte from 0x80 to 0xBF can only
      // continue a character, so it gives 0 and the text is rejected.
      U32 length = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC0 ? 2 : 0;
      if (!length || dStrlen(text) != length)
         return 0;
      // The mask keeps the payload of the first byte: 0x1F for two bytes, 0x0F for three. For the
      // bytes C2 B2 it leaves 2, and the loop makes (2 << 6) | 0x32, which is 178, the character
      // named "super2".
      U32 c = p[0] & (0x7F >> length);
      for (U32 i = 1; i < length; ++i)
      {
         if ((p[i] & 0xC0) != 0x80)
            return 0;
         c = (c << 6) | (p[i] & 0x3F);
      }
      return c;
   }

   // The reverse of singleCharacter for codes up to 0xFFFF, which is enough because callers pass
   // 16-bit characters, letters or digits. 178 becomes C2 B2: 0xC0 | 2, then 0x80 | 0x32. The
   // zeroed fifth byte guarantees the terminator.
   String encodeCharacter(U32 c)
   {
      char text[5] = {};
      if (c < 0x80)
         text[0] = char(c);
      else if (c < 0x800)
      {
         text[0] = char(0xC0 | (c >> 6));
         text[1] = char(0x80 | (c & 0x3F));
      }
      else
      {
         text[0] = char(0xE0 | (c >> 12));
         text[1] = char(0x80 | ((c >> 6) & 0x3F));
         text[2] = char(0x80 | (c & 0x3F));
      }
      return String(text);
   }
}

bool ActionMap::getDeviceTypeAndInstance(const char* name, U32& deviceType, U32& deviceInstance)
{
   static const struct
   {
      const char* prefix;
      U32 type;
   } devices[] = {{"keyboard", InputDeviceType::Keyboard},
                  {"mouse", InputDeviceType::Mouse},
                  {"joystick", InputDeviceType::Joystick},
                  {"gamepad", InputDeviceType::Gamepad}};
   if (!name)
      return false;
   for (const auto& device : devices)
   {
      // Only the start of the name is compared, without regard to case, and what follows is read
      // as the instance. None of the four prefixes begins another, so their order does not matter.
      const U32 length = dStrlen(device.prefix);
      if (dStrnicmp(name, device.prefix, length) != 0)
         continue;
      deviceType = device.type;
      const char* rest = name + length;
      const long instance = rest[0] ? std::strtol(rest, nullptr, 10) : 0;
      deviceInstance = instance < 0 ? 0 : U32(instance > long(U32_MAX) ? U32_MAX : instance);
      return true;
   }
   return false;
}

bool ActionMap::getDeviceName(U32 deviceType, U32 deviceInstance, String& name)
{
   switch (deviceType)
   {
      // The instance is left out, so keyboards of different instances get the same name.
      case InputDeviceType::Keyboard: name = "keyboard"; return true;
      case InputDeviceType::Mouse: name = String::ToString("mouse%d", S32(deviceInstance)); return true;
      case InputDeviceType::Joystick: name = String::ToString("joystick%d", S32(deviceInstance)); return true;
      case InputDeviceType::Gamepad: name = String::ToString("gamepad%d", S32(deviceInstance)); return true;
      // name is left as it was, so callers must look at the result before using it.
      default:
         Con::errorf("ActionMap::getDeviceName: unknown device type specified, %d (inst: %d)", S32(deviceType),
                     S32(deviceInstance));
         return false;
   }
}

const char* ActionMap::getModifierString(U32 modifiers)
{
   // Whole pairs: either key of a pair stands for the pair.
   U32 bits = 0;
   // A left shift of 0x01 with a left ctrl of 0x04 gives 0x03 | 0x0C, which is 0x0F and finds
   // "shift-ctrl ".
   for (U32 pair : {U32(InputModifier::Shift), U32(InputModifier::Ctrl), U32(InputModifier::Alt),
                    U32(InputModifier::Option)})
      if (modifiers & pair)
         bits |= pair;
   // The table has a row for each combination of the four pairs except none, so "" comes back only
   // when no modifier is set. The text is a literal that the caller must not free.
   for (const ModifierPrefix& entry : kModifierPrefixes)
      if (entry.bits == bits)
         return entry.prefix;
   return "";
}

bool ActionMap::createEventDescriptor(const char* text, EventDescriptor* descriptor)
{
   if (!text || !descriptor || dStrlen(text) > 255)
      return false;

   U32 modifiers = 0;
   const char* key = text;
   // The first blank ends the modifiers, so they must be joined by '-'. In "shift-ctrl a" the loop
   // reads "shift" and "ctrl" and the key is "a"; in "shift ctrl a" the key would be "ctrl a",
   // which names nothing.
   if (const char* blank = dStrchr(text, ' '))
   {
      for (const char* word = text; word < blank;)
      {
         const char* end = word;
         while (end < blank && *end != '-')
            ++end;
         // A word that is no modifier adds no bits and is no error, so "foo-shift a" reads as
         // "shift a".
         modifiers |= modifierWordBits(word, U32(end - word));
         word = end < blank ? end + 1 : end;
      }
      key = blank + 1;
   }

   // Written before the key is known to be good, so the descriptor is only meaningful when the
   // function returns true.
   descriptor->flags = modifiers;
   if (const U32 c = singleCharacter(key))
   {
      if (isRefusedCharacter(c))
         return false;
      // The layout lookup takes 16-bit characters; anything larger gets 0 and ends in the false
      // below.
      U32 code = c < 0x10000 ? WinKeyboard::getKeyForAscii(U16(c)) : 0;
      // Codes up to 22 count as no usable key. Letters and digits then get their fixed codes
      // without the layout: 'a' is 97 - 64 = 33 and 'z' 58, '0' is 48 - 25 = 23 and '9' 32. Other
      // characters fail.
      if (code <= 22)
      {
         // The test against 128 comes first because the cast to char would cut a larger character
         // down to some other one.
         if (c < 128 && dIsalpha(char(c)))
            code = U32(U8(dTolower(char(c)))) - 64;
         else if (c >= '0' && c <= '9')
            code = c - 25;
         else
            return false;
      }
      descriptor->eventType = InputObjectType::Key;
      descriptor->eventCode = code;
      return true;
   }
   if (!key[0] || key[1] == 0)
      return false;  // a lone byte that is no character

   // Searched before the event names so that a character follows the current layout where it can.
   for (const CharacterName& entry : kCharacterNames)
      if (dStricmp(key, entry.name) == 0)
      {
         const U32 code = WinKeyboard::getKeyForAscii(entry.character);
         // The same limit as above. Without a usable key the break leads on to kEventNames, where
         // "comma" still finds its fixed code.
         if (code >= 23)
         {
            descriptor->eventType = InputObjectType::Key;
            descriptor->eventCode = code;
            return true;
         }
         break;
      }
   for (const EventName& entry : kEventNames)
      if (dStricmp(key, entry.name) == 0)
      {
         descriptor->eventType = entry.type;
         descriptor->eventCode = entry.code;
         return true;
      }
   return false;
}

// Tries the layout's character first, then letters and digits by their fixed codes, then the event
// names. The order matters, because under some layouts a letter code types another character and
// should be named by it.
bool ActionMap::getKeyString(U32 action, String& name)
{
   // Numpad digits skip the character lookup, so that they are called "numpad5" and not "5", which
   // would read back as the digit key of the main row.
   if (action < EngineKey::Numpad0 || action > EngineKey::Numpad0 + 9)
   {
      const U16 c = WinKeyboard::getAsciiForKey(action, WinKeyboard::Plain);
      // Keys whose character is a blank or a control code fall through to the event names: the
      // character 32 is refused here, and the key gets its name from kEventNames.
      if (c && !isRefusedCharacter(c))
      {
         // Characters that have a name are written by it, so the comma key gives "comma" instead
         // of the bare sign.
         for (const CharacterName& entry : kCharacterNames)
            if (entry.character == c)
            {
               name = entry.name;
               return true;
            }
         name = encodeCharacter(c);
         return true;
      }
   }
   // Reached when the layout gives no character for the code, so letters, and digits below, still
   // have a name. With A at 33, the code 35 becomes 'a' + 2, which is "c".
   if (action >= EngineKey::A && action <= EngineKey::A + 25)
   {
      name = encodeCharacter('a' + (action - EngineKey::A));
      return true;
   }
   if (action >= EngineKey::Digit0 && action <= EngineKey::Digit0 + 9)
   {
      name = encodeCharacter('0' + (action - EngineKey::Digit0));
      return true;
   }
   // Only the code is compared, not the type, so a code listed for both a hat and a button gets
   // the hat's name, which stands earlier: "upov" rather than "dpadu".
   for (const EventName& entry : kEventNames)
      if (entry.code == action)
      {
         name = entry.name;
         return true;
      }
   Con::errorf("ActionMap::getKeyString: no string for action %d", S32(action));
   return false;
}

const char* ActionMap::getEventText(const InputEvent& event)
{
   String key;
   // A code without a name gives "" here, and getKeyString has already written its error line.
   if (!getKeyString(event.objectCode, key))
      return "";
   const String text = String(getModifierString(event.modifiers)) + key;
   // text is a local and dies on return, so the result goes through the console's return buffer.
   // Shift with the key 33 gives "shift a" where the layout types an a.
   return Con::getReturnBuffer(text.utf8());
}
