// The window-message queue and dispatcher. No engine window exists yet, so only the messages that mean
// something without one act: the quit message requests the shutdown, and a close replayed from a
// journal does too.
#include "windowManager/win32/winDispatch.h"

#include "core/util/journal/journal.h"
#include "core/util/journal/process.h"
#include "core/util/tVector.h"
#include "platformWin32/winThreadMessages.h"

namespace
{
   struct QueuedMessage
   {
      WindowHandle window;
      U32 message;
      std::uintptr_t wParam;
      std::intptr_t lParam;
   };

   Vector<QueuedMessage>& queue()
   {
      static Vector<QueuedMessage> messages;
      return messages;
   }

   void dispatch(const QueuedMessage& entry)
   {
      switch (entry.message)
      {
         case WinMessage::Quit:
            Process::requestShutdown();
            break;
         case WinMessage::Close:
            if (Journal::isPlaying())
               Process::requestShutdown();
            break;
         default:
            break;
      }
   }
}

void dispatchWindowMessage(bool immediate, WindowHandle window, U32 message, std::uintptr_t wParam,
                           std::intptr_t lParam)
{
   const QueuedMessage entry = {window, message, wParam, lParam};
   if (immediate && queue().empty())
      dispatch(entry);
   else
      queue().push_back(entry);
}

bool dispatchNextWindowMessage()
{
   if (queue().empty())
      return false;
   const QueuedMessage entry = queue().first();
   queue().pop_front();
   dispatch(entry);
   return true;
}

void removeWindowMessages(WindowHandle window, S32 firstMessage, S32 lastMessage)
{
   Vector<QueuedMessage>& messages = queue();
   const bool byRange = firstMessage != -1 && lastMessage != -1;
   for (U32 i = 0; i < messages.size();)
   {
      const QueuedMessage& entry = messages[i];
      const bool ofWindow = window && entry.window == window;
      const bool inRange = byRange && S64(entry.message) >= firstMessage && S64(entry.message) <= lastMessage;
      if (ofWindow || inRange)
         messages.erase_fast(i); // the newest entry takes this place: look at it again
      else
         ++i;
   }
}

U32 getQueuedWindowMessageCount()
{
   return queue().size();
}

bool peekQueuedWindowMessage(U32 index, WindowHandle* window, U32* message)
{
   if (index >= queue().size())
      return false;
   if (window)
      *window = queue()[index].window;
   if (message)
      *message = queue()[index].message;
   return true;
}
