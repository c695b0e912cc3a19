// The calling thread's own message queue, as the system keeps it for posted messages (the quit message):
// messages posted here wait until the thread's message pump takes them.
#pragma once

#include "platform/types.h"

#include <cstdint>

namespace WinMessage
{
   /// Message ids keep the system's numbering, so a host can pass its messages on unchanged.
   enum : U32
   {
      Close = 0x0010,
      Quit = 0x0012,
   };
}

struct ThreadMessage
{
   U32 message = 0;
   std::uintptr_t wParam = 0;
   std::intptr_t lParam = 0;
};

namespace WinThreadMessages
{
   /// Appends a message to the calling thread's queue.
   void post(U32 message, std::uintptr_t wParam, std::intptr_t lParam);
   /// Takes the oldest message of the calling thread's queue; false when it is empty.
   bool take(ThreadMessage& message);
   /// Messages waiting in the calling thread's queue.
   U32 getCount();
   /// Drops every message of the calling thread's queue.
   void clear();
}
