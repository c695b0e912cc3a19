// One table of key places, read in both directions: device keyboards report scan codes, the keyboard
// layout table starts from engine key codes.
#include "platformWin32/input/dinputKeyCodes.h"

#include "platform/event.h"

namespace
{
   // Both members are single bytes, and the braces in the table refuse a constant that does not
   // fit one, so an engine code above 255 would stop the build instead of being truncated.
   struct KeyPlace
   {
      U8 scanCode;
      U8 keyCode;
   };

   using namespace EngineKey;
   // Letters are written as offsets from A, so the engine's letter codes must be consecutive: 'q'
   // - 'a' is 16, which makes scan code 0x10 give A + 16. The digit row runs 1 to 9 and then 0,
   // hence Digit0 after Digit0 + 9. The lowest scan code listed is 0x01, which leaves 0 free to
   // mean no key.
   const KeyPlace kPlaces[] = {
      {0x01, Escape},         {0x02, Digit0 + 1},     {0x03, Digit0 + 2},     {0x04, Digit0 + 3},
      {0x05, Digit0 + 4},     {0x06, Digit0 + 5},     {0x07, Digit0 + 6},     {0x08, Digit0 + 7},
      {0x09, Digit0 + 8},     {0x0A, Digit0 + 9},     {0x0B, Digit0},         {0x0C, Minus},
      {0x0D, Equals},         {0x0E, Backspace},      {0x0F, Tab},            {0x10, A + 'q' - 'a'},
      {0x11, A + 'w' - 'a'},  {0x12, A + 'e' - 'a'},  {0x13, A + 'r' - 'a'},  {0x14, A + 't' - 'a'},
      {0x15, A + 'y' - 'a'},  {0x16, A + 'u' - 'a'},  {0x17, A + 'i' - 'a'},  {0x18, A + 'o' - 'a'},
      {0x19, A + 'p' - 'a'},  {0x1A, LeftBracket},    {0x1B, RightBracket},   {0x1C, Return},
      {0x1D, LeftControl},    {0x1E, A + 'a' - 'a'},  {0x1F, A + 's' - 'a'},  {0x20, A + 'd' - 'a'},
      {0x21, A + 'f' - 'a'},  {0x22, A + 'g' - 'a'},  {0x23, A + 'h' - 'a'},  {0x24, A + 'j' - 'a'},
      {0x25, A + 'k' - 'a'},  {0x26, A + 'l' - 'a'},  {0x27, Semicolon},      {0x28, Apostrophe},
      {0x29, Tilde},          {0x2A, LeftShift},      {0x2B, Backslash},      {0x2C, A + 'z' - 'a'},
      {0x2D, A + 'x' - 'a'},  {0x2E, A + 'c' - 'a'},  {0x2F, A + 'v' - 'a'},  {0x30, A + 'b' - 'a'},
      {0x31, A + 'n' - 'a'},  {0x32, A + 'm' - 'a'},  {0x33, Comma},          {0x34, Period},
      {0x35, Slash},          {0x36, RightShift},     {0x37, NumpadMultiply}, {0x38, LeftAlt},
      {0x39, Space},          {0x3A, CapsLock},       {0x3B, F1},             {0x3C, F1 + 1},
      {0x3D, F1 + 2},         {0x3E, F1 + 3},         {0x3F, F1 + 4},         {0x40, F1 + 5},
      {0x41, F1 + 6},         {0x42, F1 + 7},         {0x43, F1 + 8},         {0x44, F1 + 9},
      {0x45, NumLock},        {0x46, ScrollLock},     {0x47, Numpad0 + 7},    {0x48, Numpad0 + 8},
      {0x49, Numpad0 + 9},    {0x4A, NumpadSubtract}, {0x4B, Numpad0 + 4},    {0x4C, Numpad0 + 5},
      {0x4D, Numpad0 + 6},    {0x4E, NumpadAdd},      {0x4F, Numpad0 + 1},    {0x50, Numpad0 + 2},
      {0x51, Numpad0 + 3},    {0x52, Numpad0},        {0x53, NumpadDecimal},  {0x56, OEM102},
      {0x57, F1 + 10},        {0x58, F1 + 11},        {0x64, F1 + 12},        {0x65, F1 + 13},
      {0x66, F1 + 14},        {0x9C, NumpadEnter},    {0x9D, RightControl},   {0xB3, NumpadSeparator},
      {0xB5, NumpadDivide},   {0xB7, Print},          {0xB8, RightAlt},       {0xC5, Pause},
      {0xC7, Home},           {0xC8, Up},             {0xC9, PageUp},         {0xCB, Left},
      {0xCD, Right},          {0xCF, End},            {0xD0, Down},           {0xD1, PageDown},
      {0xD2, Insert},         {0xD3, Delete},         {0xDB, LeftWindows},    {0xDC, RightWindows},
      {0xDD, Applications},
   };
}

// A linear search over kPlaces. The comparison is made at full width, so 0x101 does not match the
// entry for 0x01.
U32 DInputKeyCodes::keyCodeOfScanCode(U32 scanCode)
{
   for (const KeyPlace& place : kPlaces)
      if (place.scanCode == scanCode)
         return place.keyCode;
   return EngineKey::None;
}

// The same search from the other column: A + 16 finds the entry with 0x10. If two entries shared a
// key code, the earlier one would answer.
U32 DInputKeyCodes::scanCodeOfKeyCode(U32 keyCode)
{
   // None is what keyCodeOfScanCode gives for an unlisted key, so feeding its result back here
   // yields 0 rather than some key.
   if (keyCode == EngineKey::None)
      return 0;
   for (const KeyPlace& place : kPlaces)
      if (place.keyCode == keyCode)
         return place.scanCode;
   return 0;
}
