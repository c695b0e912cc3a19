// The window-message queue and the dispatcher that turns queued messages into window signals.
#include "windowManager/win32/winDispatch.h"

#include "core/util/journal/journal.h"
#include "core/util/journal/process.h"
#include "core/util/tVector.h"
#include "platform/platformInput.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/win32/win32Window.h"
#include "windowManager/win32/winKeyboard.h"
#include "windowManager/win32/winMessages.h"
#include "windowManager/win32/x11WindowProperties.h"

namespace
{
   // Window messages wait in one queue shared by every window, and each is turned into signals on
   // the window it names. dispatchWindowMessage appends a message, or handles it at once when it
   // may and nothing is waiting. dispatchNextWindowMessage takes the oldest entry, and both routes
   // end in dispatch, which looks up the window and picks a handler. The handlers share one
   // MouseState: focus loss saves the cursor and lock settings that the next focus gain reads
   // back, and button messages keep the capture going. Key messages also update the state held by
   // WinKeyboard, even when no window is found.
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

   // The mouse and focus state the dispatcher keeps for every window.
   struct MouseState
   {
      // Indexed by the button number the signals carry: 0 left, 1 right, 2 middle.
      bool buttonDown[3] = {};
      // This flag and the next are rewritten at each handled focus loss and read, but not reset,
      // by handleSetFocus.
      bool lockedAtFocusLoss = false;
      bool hiddenAtFocusLoss = false;
      /// The cursor visibility to restore when the pointer is back in the client area (-1: nothing).
      S32 restoreVisibility = -1;
   };

   MouseState& mouse()
   {
      static MouseState state;
      return state;
   }

   bool sMenuActive = false;

   // Minimising, journal playback and an unknown window give no signal and leave the waiting mouse
   // moves alone.
   void handleSize(Win32Window* window, const QueuedMessage& entry)
   {
      if (entry.wParam == WinSizeKind::Minimized || Journal::isPlaying() || !window)
         return;
      window->resizeSignal.trigger(window->getWindowId(), lowWord(entry.lParam), highWord(entry.lParam));
      // Moves still waiting carry positions from before the new size, so they are dropped both on
      // the X side and in this queue. The null window makes the removal go by message id alone, so
      // it takes the moves of all windows.
      X11Properties::dropPendingMouseMove(window->getXWindow());
      removeWindowMessages(nullptr, WinMessage::MouseMove, WinMessage::MouseMove);
      // A locked mouse is measured from the window's centre, and a resize moves that centre, so
      // the pointer has to follow it.
      if (window->isMouseLocked())
      {
         const Point2I centre = window->getWindowCenter();
         if (PlatformCursorController* cursor = window->getCursorController())
            cursor->setCursorPosition(centre.x, centre.y);
         window->setCursorPosition(centre.x, centre.y);
      }
   }

   void handleSetFocus(Win32Window* window, const QueuedMessage& entry)
   {
      // The key state is reset before the early return, so even a focus change that is otherwise
      // ignored forgets the held keys.
      WinKeyboard::resetKeyState();
      // For this message wParam names the window that lost the focus; a window that takes it from
      // itself gets no event.
      if (!window || reinterpret_cast<WindowHandle>(entry.wParam) == entry.window)
         return;
      if (mouse().hiddenAtFocusLoss)
         window->setCursorVisible(false);
      if (mouse().lockedAtFocusLoss)
         window->setMouseLocked(true);
      window->setBackground(false);
      window->appSignal.trigger(window->getWindowId(), WindowEvent::GainFocus);
      if (!Input::isActive())
         Input::activate();
   }

   void handleKillFocus(Win32Window* window, const QueuedMessage& entry)
   {
      WinKeyboard::resetKeyState();
      const WindowHandle newFocus = reinterpret_cast<WindowHandle>(entry.wParam);
      if (!window || newFocus == entry.window)
         return;
      if (window->isMouseLocked())
      {
         // The window no longer has the focus, so locking again only wishes for the lock.
         window->setMouseLocked(false);
         window->setMouseLocked(true);
      }
      // Input stays active when the focus moves to another engine window; it is switched off only
      // when the new focus has no Win32Window.
      if (!Win32Window::fromHandle(newFocus) && Input::isActive())
         Input::deactivate();
      // The hidden state must be read before the cursor is shown, or the flag would always come
      // out false. The lock below follows the same order: note it, then release it.
      mouse().hiddenAtFocusLoss = !window->isCursorVisible();
      if (mouse().hiddenAtFocusLoss)
         window->setCursorVisible(true);
      mouse().lockedAtFocusLoss = window->isMouseLocked();
      if (mouse().lockedAtFocusLoss)
         window->setMouseLocked(false);
      window->setBackground(true);
      window->appSignal.trigger(window->getWindowId(), WindowEvent::LoseFocus);
   }

   // A key-down that one of the window's accelerators claims becomes that accelerator's command and
   // goes no further.
   bool offerToAccelerators(Win32Window* window, const QueuedMessage& entry)
   {
      if (!window || !window->getAcceleratorsEnabled() || window->getAccelerators().empty())
         return false;
      U32 command = 0;
      if (!window->translateAccelerator(U32(entry.wParam) & 0xFF, command))
         return false;
      // The command goes straight to the window procedure, not through this queue. The 1 in the
      // high word is the system's mark for a command that comes from an accelerator: command 5 is
      // sent as 0x10005.
      Win32Window::WindowProc(entry.window, WinMessage::Command, std::uintptr_t(command) | (1u << 16), 0);
      return true;
   }

   void handleKey(Win32Window* window, const QueuedMessage& entry)
   {
      const bool make = entry.message == WinMessage::KeyDown || entry.message == WinMessage::SysKeyDown;
      const U32 virtualKey = U32(entry.wParam) & 0xFF;
      const U32 keyCode = WinKeyboard::refineKeyCode(virtualKey, entry.lParam);
      // Noted before the window check, so the key state stays right without a window, and before
      // the modifiers are read, so pressing left Shift reports a Make whose modifiers already
      // include LeftShift.
      WinKeyboard::noteKey(keyCode, virtualKey, make);
      if (!window)
         return;

      // A held key sends further key-downs with the was-down bit set; those become Repeat, and
      // only the first is a Make.
      const U32 action = !make ? WindowAction::Break
                               : (WinKeyParam::wasDown(entry.lParam) ? WindowAction::Repeat : WindowAction::Make);
      const U32 modifiers = WinKeyboard::getWindowModifiers();
      window->keySignal.trigger(window->getWindowId(), modifiers, action, U16(keyCode));

      // Characters come from key-downs alone, repeats included, so a held letter keeps typing
      // while its release types nothing.
      if (!make || !window->getKeyboardTranslation())
         return;
      U16 characters[64];
      const U32 count = WinKeyboard::translateCharacters(virtualKey, entry.lParam, characters, 64);
      // Control characters below 32, such as 13 for Enter, reach the window as key signals only.
      // Each UTF-16 unit gets its own signal, so a character outside the basic plane arrives as
      // two.
      for (U32 i = 0; i < count; ++i)
         if (characters[i] >= 32)
            window->charSignal.trigger(window->getWindowId(), modifiers, characters[i]);
   }

   void handleMouseMove(Win32Window* window, const QueuedMessage& entry)
   {
      if (!window || !window->getCursorController())
         return;
      // An unfocused window that wants the lock ignores moves; handling them would pull the
      // pointer to its centre while another window is in use.
      if (window->shouldLockMouse() && !window->isFocused())
         return;

      MouseState& state = mouse();
      // A visibility stored by NonClientMouseMove is applied once, on the first move handled
      // afterwards, and then set back to -1.
      if (state.restoreVisibility != -1)
      {
         window->setCursorVisible(state.restoreVisibility != 0);
         state.restoreVisibility = -1;
      }
      window->getCursorController()->refreshCursor();

      S32 x = lowWord(entry.lParam), y = highWord(entry.lParam);
      window->setMouseLocked(window->shouldLockMouse());
      if (window->isMouseLocked())
      {
         if (window->isCursorVisible())
            window->setCursorVisible(false);
         window->clipCursor(true);
         const Point2I centre = window->getWindowCenter();
         // Starts out as the centre, so if the query leaves it unchanged the pointer is not moved.
         // The comparison also avoids setting a position the pointer already has.
         Point2I cursor(centre.x, centre.y);
         window->getCursorPosition(cursor);
         if (cursor != centre)
            window->setCursorPosition(centre.x, centre.y);
         // While locked, the signal carries the distance from the centre instead of a client
         // position. With the centre at (500, 400), a message whose screen position is (507, 398)
         // gives x = 7 and y = -2.
         const Point2I screen = window->clientToScreen(Point2I(x, y));
         x = screen.x - centre.x;
         y = screen.y - centre.y;
      }
      else
         window->clipCursor(false);

      window->mouseMoveSignal.trigger(window->getWindowId(), WinKeyboard::getWindowModifiers(), x, y,
                                      window->isMouseLocked());
   }

   void handleButton(Win32Window* window, U32 button, bool down)
   {
      MouseState& state = mouse();
      // Recorded even without a window, so a release that finds none still counts as released.
      state.buttonDown[button] = down;
      if (!window)
         return;
      // Capture lasts from the first press to the last release. With left down, right down, left
      // up, the right button still holds it; right up then lets it go.
      if (down)
      {
         if (!window->hasCapture())
            window->setCapture(true);
      }
      else if (!state.buttonDown[0] && !state.buttonDown[1] && !state.buttonDown[2])
         window->setCapture(false);
      window->buttonSignal.trigger(window->getWindowId(), WinKeyboard::getWindowModifiers(),
                                   down ? WindowAction::Make : WindowAction::Break, U16(button));
   }

   void dispatch(const QueuedMessage& entry)
   {
      // Null when the handle belongs to no engine window, for instance one that went away while
      // the message waited. Each case below must cope with that.
      Win32Window* window = Win32Window::fromHandle(entry.window);
      switch (entry.message)
      {
         case WinMessage::Destroy:
            if (window)
               window->appSignal.trigger(window->getWindowId(), WindowEvent::Destroyed);
            break;
         case WinMessage::Size: handleSize(window, entry); break;
         case WinMessage::SetFocus: handleSetFocus(window, entry); break;
         case WinMessage::KillFocus: handleKillFocus(window, entry); break;
         case WinMessage::Close:
            if (window)
               window->appSignal.trigger(window->getWindowId(), WindowEvent::CloseRequested);
            // During journal playback a close also requests the shutdown here, whether or not the
            // window was found.
            if (Journal::isPlaying())
               Process::requestShutdown();
            break;
         case WinMessage::Quit: Process::requestShutdown(); break;
         case WinMessage::ActivateApp:
            // A nonzero wParam means the application is being activated. Only the modifiers are
            // cleared; the key state table is kept.
            if (entry.wParam)
               WinKeyboard::clearModifiers();
            break;
         case WinMessage::NonClientMouseMove:
            if (window)
            {
               mouse().restoreVisibility = window->isCursorVisible() ? 1 : 0;
               window->setCursorVisible(true);
            }
            break;
         case WinMessage::KeyDown:
         case WinMessage::SysKeyDown:
            // Accelerators come first: a key-down they claim never reaches handleKey, so it gives
            // no key or character signal and is not noted as held. Key-ups are not offered to
            // them.
            if (offerToAccelerators(window, entry))
               break;
            handleKey(window, entry);
            break;
         case WinMessage::KeyUp:
         case WinMessage::SysKeyUp: handleKey(window, entry); break;
         case WinMessage::Timer:
            if (window)
               window->appSignal.trigger(window->getWindowId(), WindowEvent::Timer);
            break;
         case WinMessage::MouseMove: handleMouseMove(window, entry); break;
         case WinMessage::LeftButtonDown: handleButton(window, 0, true); break;
         case WinMessage::RightButtonDown: handleButton(window, 1, true); break;
         case WinMessage::MiddleButtonDown: handleButton(window, 2, true); break;
         case WinMessage::LeftButtonUp: handleButton(window, 0, false); break;
         case WinMessage::RightButtonUp: handleButton(window, 1, false); break;
         case WinMessage::MiddleButtonUp: handleButton(window, 2, false); break;
         case WinMessage::MouseWheel:
            // The turn is in the high word of wParam and goes out as the second, vertical amount:
            // 0x00780000 gives 120, one notch.
            if (window)
               window->wheelSignal.trigger(window->getWindowId(), WinKeyboard::getWindowModifiers(), 0,
                                           highWord(std::intptr_t(entry.wParam)));
            break;
         default: break;
      }
   }
}

void dispatchWindowMessage(bool immediate, WindowHandle window, U32 message, std::uintptr_t wParam,
                           std::intptr_t lParam)
{
   const QueuedMessage entry = {window, message, wParam, lParam};
   // Even an immediate message must queue behind waiting ones, or it would overtake older input.
   if (immediate && queue().empty())
      dispatch(entry);
   else
      queue().push_back(entry);
}

bool dispatchNextWindowMessage()
{
   if (queue().empty())
      return false;
   // Copied and removed before it is handled, because a handler may change the queue: handleSize
   // erases entries, which would spoil a reference into it.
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
      // A null window matches no entry here, not even entries whose own window is null; those can
      // only go by range.
      const bool ofWindow = window && entry.window == window;
      // Compared in 64 bits, so an id above the S32 range does not turn negative and fall within
      // or below the bounds.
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

// Either output may be null when the caller does not need it. The entry stays queued.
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

void setMenuActive(bool active)
{
   // A plain flag, not a count: after two calls with true, a single false clears it.
   sMenuActive = active;
}

bool isMenuActive()
{
   return sMenuActive;
}
