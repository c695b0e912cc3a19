// The window procedure of the engine's windows: what is answered at once, and what waits in the queue.
#include "windowManager/win32/win32Window.h"

#include "console/console.h"
#include "core/util/journal/journal.h"
#include "gfx/gfxDevice.h"
#include "platform/platformServices.h"
#include "platformWin32/menus/winMenus.h"
#include "windowManager/win32/winMessages.h"
#include "windowManager/win32/x11Display.h"

#include <X11/Xlib.h>

namespace
{
   // Does nothing without a display connection or before the X window exists. The pointer itself
   // is not tested, so callers must pass a window.
   void giveFocus(Win32Window* window)
   {
      Display* display = X11::getDisplay();
      if (!display || !window->getXWindow())
         return;
      X11::ErrorTrap trap;  // a window that is not viewable cannot take the focus
      XSetInputFocus(display, window->getXWindow(), RevertToParent, CurrentTime);
      trap.finish();
   }

   /// Whether an ancestor of the window has the focus (the page that embeds a web-deployed window).
   bool ancestorHasFocus(Win32Window* window)
   {
      Display* display = X11::getDisplay();
      if (!display)
         return false;
      Window focus = 0;
      int revert = 0;
      XGetInputFocus(display, &focus, &revert);
      Window current = window->getXWindow();
      // Climbs one parent at a time, starting above the window itself, so the window's own focus
      // does not count. The climb ends at the root, on a failed query, or after 64 levels.
      for (int depth = 0; depth < 64 && current; ++depth)
      {
         Window root = 0, parent = 0, *children = nullptr;
         unsigned count = 0;
         if (!XQueryTree(display, current, &root, &parent, &children, &count))
            return false;
         // XQueryTree allocates the child list even though only the parent is wanted, so it is
         // freed on each step.
         if (children)
            XFree(children);
         // Focus on the root does not count: the root is above every window, so it would match for
         // all of them.
         if (parent == focus && parent != root)
            return true;
         if (parent == root)
            return false;
         current = parent;
      }
      return false;
   }
}

// A case that returns has finished with the message; a case that breaks falls through to the
// dispatch at the end and returns 0. The handle may match no window, so the cases test the pointer
// before using it.
std::intptr_t Win32Window::WindowProc(WindowHandle handle, U32 message, std::uintptr_t wParam, std::intptr_t lParam)
{
   Win32Window* window = fromHandle(handle);
   switch (message)
   {
      case WinMessage::Move:
         if (!window)
            break;
         window->mLastPosition.set(lowWord(lParam), highWord(lParam));
         return 0;

      case WinMessage::Size:
         // While resets are suppressed, the message goes straight to the final dispatch: no size
         // is noted and no target is reset.
         if (window && window->mSuppressReset)
            break;
         // Minimizing returns before any dispatch, so the noted size and the target stay as they
         // were.
         if (wParam == WinSizeKind::Minimized)
            return 0;
         if (!Journal::isPlaying())
            dispatchWindowMessage(true, handle, message, wParam, lParam);
         // The size of a full-screen window is not noted here, though its target is still reset
         // below.
         if (window && !window->mVideoMode.fullScreen)
            window->noteClientSize(lowWord(lParam), highWord(lParam));
         if (window && window->mTarget)
         {
            Con::warnf("Win32Window::WindowProc - resetting device due to window size change.");
            window->resetTargetMode();
         }
         return 0;

      case WinMessage::SetFocus:
      case WinMessage::KillFocus:
      case WinMessage::Close:
      case WinMessage::KeyDown:
      case WinMessage::KeyUp:
      case WinMessage::SysKeyDown:
      case WinMessage::SysKeyUp:
      case WinMessage::MouseWheel:
         dispatchWindowMessage(false, handle, message, wParam, lParam);
         return 0;

      case WinMessage::Paint:
         if (window)
         {
            // While no device renders into the window, it shows the workspace colour.
            if (!window->mDevice || !window->mDevice->allowRender())
               window->paintBackground();
            // A menu selection sets this flag and a command clears it; in between, painting
            // triggers the display signal directly from here.
            if (isMenuActive())
               window->displaySignal.trigger(window->getWindowId());
         }
         break;

      case WinMessage::MouseActivate:
         if (window)
            giveFocus(window);
         return 1;

      case WinMessage::EraseBackground:
         return 1;

      case WinMessage::DisplayChange:
         // wParam carries the new colour depth. With a mode of 32 bits, a message saying 32
         // changes nothing, while one saying 16 resets the target.
         if (window && window->isVisible() && !window->mSuppressReset && window->mVideoMode.bitDepth != U32(wParam) &&
             window->mTarget)
         {
            Con::warnf("Win32Window::WindowProc - resetting device due to display mode BPP change.");
            window->resetTargetMode();
         }
         break;

      case WinMessage::Command:
         // The flag is cleared for every command, before it is known whether the menu bar handles
         // it. The command id is the low 16 bits: 0x00010065 gives 0x65. An unhandled command goes
         // on to the final dispatch.
         setMenuActive(false);
         // A command of a menu on the window's bar (chosen, or sent by an accelerator).
         if (window && window->getMenuBar() && WinMenus::dispatchCommand(window->getMenuBar(), U32(wParam) & 0xFFFF))
            return 0;
         break;

      case WinMessage::MenuSelect:
         setMenuActive(true);
         break;

      case WinMessage::MouseMove:
         if (Platform::isWebDeployment() && window && !window->isFocused() && ancestorHasFocus(window))
            giveFocus(window);
         break;

      default:
         break;
   }
   // The system's default processing: nothing on this host beyond the queue.
   dispatchWindowMessage(false, handle, message, wParam, lParam);
   return 0;
}
