// Per-thread queues of posted messages.
#include "platformWin32/winThreadMessages.h"

#include "platform/threads/threadLocalSlot.h"

#include <deque>

namespace
{
   // Gives each thread its own first-in, first-out message queue, so a message is taken only by
   // the thread that posted it and the calls need no lock.
   constinit ThreadLocalSlot<std::deque<ThreadMessage>> sQueues;

   std::deque<ThreadMessage>& queue()
   {
      return sQueues.get();
   }
}

void WinThreadMessages::post(U32 message, std::uintptr_t wParam, std::intptr_t lParam)
{
   ThreadMessage entry;
   entry.message = message;
   entry.wParam = wParam;
   entry.lParam = lParam;
   queue().push_back(entry);
}

bool WinThreadMessages::take(ThreadMessage& message)
{
   // An empty queue leaves the caller's message unchanged.
   if (queue().empty())
      return false;
   message = queue().front();
   queue().pop_front();
   return true;
}

U32 WinThreadMessages::getCount()
{
   return U32(queue().size());
}

void WinThreadMessages::clear()
{
   queue().clear();
}
