// The window messages the engine's windows receive, with the system's numbering, so that a host can pass
// its own messages on unchanged (varnok_directmessage). The window system's events become these messages
// before they reach the window procedure; the close and quit ids live with the thread's message queue.
#pragma once

#include "platformWin32/winThreadMessages.h"

#include <cstdint>

namespace WinMessage
{
   enum : U32
   {
      Create = 0x0001,
      Destroy = 0x0002,
      Move = 0x0003,
      Size = 0x0005,
      SetFocus = 0x0007,
      KillFocus = 0x0008,
      Paint = 0x000F,
      EraseBackground = 0x0014,
      ActivateApp = 0x001C,
      MouseActivate = 0x0021,
      GetMinMaxInfo = 0x0024,
      DisplayChange = 0x007E,
      NonClientMouseMove = 0x00A0,
      KeyDown = 0x0100,
      KeyUp = 0x0101,
      SysKeyDown = 0x0104,
      SysKeyUp = 0x0105,
      Command = 0x0111,
      SysCommand = 0x0112,
      Timer = 0x0113,
      InitMenuPopup = 0x0117,
      MenuSelect = 0x011F,
      MouseMove = 0x0200,
      LeftButtonDown = 0x0201,
      LeftButtonUp = 0x0202,
      RightButtonDown = 0x0204,
      RightButtonUp = 0x0205,
      MiddleButtonDown = 0x0207,
      MiddleButtonUp = 0x0208,
      MouseWheel = 0x020A,
      PowerBroadcast = 0x0218,

      /// The mouse messages from a move through a wheel turn.
      MouseFirst = MouseMove,
      MouseLast = MouseWheel,
   };
}

/// The first parameter of a size message.
namespace WinSizeKind
{
   enum : U32
   {
      Restored = 0,
      Minimized = 1,
      Maximized = 2,
   };
}

/// The second parameter of a key message: repeat count (bits 0-15), scan code (16-23), extended key (24),
/// Alt held (29), key already down (30), key being released (31).
namespace WinKeyParam
{
   enum : U32
   {
      ExtendedBit = 1u << 24,
      AltDownBit = 1u << 29,
      PreviousStateBit = 1u << 30,
      TransitionBit = 1u << 31,
   };

   inline std::intptr_t make(U32 scanCode, bool extended, bool altDown, bool wasDown, bool releasing)
   {
      U32 bits = 1u | ((scanCode & 0xFF) << 16);
      if (extended)
         bits |= ExtendedBit;
      if (altDown)
         bits |= AltDownBit;
      if (wasDown)
         bits |= PreviousStateBit;
      if (releasing)
         bits |= TransitionBit;
      return std::intptr_t(S32(bits));
   }
   inline U32 scanCode(std::intptr_t lParam) { return (U32(lParam) >> 16) & 0xFF; }
   inline bool isExtended(std::intptr_t lParam) { return (U32(lParam) & ExtendedBit) != 0; }
   inline bool wasDown(std::intptr_t lParam) { return (U32(lParam) & PreviousStateBit) != 0; }
}

/// Two signed 16-bit words packed into a parameter (client positions, sizes, the wheel delta).
inline std::intptr_t makeWordPair(S32 low, S32 high)
{
   return std::intptr_t(S32((U32(U16(low))) | (U32(U16(high)) << 16)));
}
inline S32 lowWord(std::intptr_t value)
{
   return S16(U16(U32(value) & 0xFFFF));
}
inline S32 highWord(std::intptr_t value)
{
   return S16(U16((U32(value) >> 16) & 0xFFFF));
}
inline U32 unsignedLowWord(std::intptr_t value)
{
   return U32(value) & 0xFFFF;
}
inline U32 unsignedHighWord(std::intptr_t value)
{
   return (U32(value) >> 16) & 0xFFFF;
}
