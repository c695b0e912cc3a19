// What the window tests share: a private Xvfb, an engine window on it, a second connection of the test's
// own to look at the server from outside, the message pump, and the X tools that drive the window.
#pragma once

#include "core/util/journal/process.h"
#include "support/runTool.h"
#include "support/xvfbServer.h"
#include "windowManager/platformWindowMgr.h"
#include "windowManager/win32/win32Window.h"
#include "windowManager/win32/win32WindowMgr.h"
#include "windowManager/win32/winMessages.h"
#include "windowManager/win32/x11Display.h"

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace windowTest
{
   inline Win32WindowManager* manager()
   {
      return static_cast<Win32WindowManager*>(PlatformWindowManager::get());
   }

   /// One pass of the message pump, after the server has answered everything sent so far.
   inline void pump()
   {
      if (Display* display = X11::getDisplay())
         XSync(display, False);
      manager()->process();
   }

   /// Pumps until done() holds or the time is up; the last done().
   inline bool pumpUntil(const std::function<bool()>& done, int milliseconds = 3000)
   {
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
      while (std::chrono::steady_clock::now() < end)
      {
         pump();
         if (done())
            return true;
         std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      pump();
      return done();
   }

   /// Pumps for a while, for events that should not come.
   inline void pumpFor(int milliseconds)
   {
      pumpUntil([] { return false; }, milliseconds);
   }

   inline ToolResult xtool(const char* name, std::vector<std::string> args)
   {
      args.insert(args.begin(), XvfbServer::toolPath(name));
      return runTool(args);
   }

   /// The window manager's close request (what a title bar's close button sends), from a connection of the
   /// test's own.
   inline void sendDeleteWindow(Display* display, unsigned long window)
   {
      XEvent event = {};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
      event.xclient.data.l[1] = CurrentTime;
      XSendEvent(display, window, False, NoEventMask, &event);
      XFlush(display);
   }

   inline std::string idOf(PlatformWindow* window)
   {
      return std::to_string(static_cast<Win32Window*>(window)->getXWindow());
   }

   /// A window of the engine for one test, deleted at its end; the test connection looks on.
   class WindowTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         SKELMORE_REQUIRE_XVFB();
         mObserver = XOpenDisplay(XvfbServer::displayName().c_str());
         ASSERT_NE(mObserver, nullptr);
         manager()->setParentWindow(nullptr);
         // Nothing is focused before the test gives the focus.
         XSetInputFocus(mObserver, PointerRoot, RevertToPointerRoot, CurrentTime);
         XSync(mObserver, False);
      }

      void TearDown() override
      {
         for (PlatformWindow* window : mWindows)
            delete window;
         mWindows.clear();
         pump();
         if (mObserver)
            XCloseDisplay(mObserver);
      }

      Win32Window* makeWindow(S32 width = 800, S32 height = 600)
      {
         GFXDisplayMode mode;
         mode.width = width;
         mode.height = height;
         PlatformWindow* window = manager()->createWindow(nullptr, mode);
         if (window)
            mWindows.push_back(window);
         return static_cast<Win32Window*>(window);
      }

      /// Gives the window the keyboard focus from outside, and waits until it knows.
      bool focus(Win32Window* window)
      {
         xtool("xdotool", {"windowfocus", "--sync", idOf(window)});
         return pumpUntil([window] { return window->isFocused(); });
      }

      /// Where the server's pointer is, in screen coordinates.
      Point2I pointer()
      {
         Window root, child;
         int x = 0, y = 0, wx, wy;
         unsigned mask;
         XQueryPointer(mObserver, DefaultRootWindow(mObserver), &root, &child, &x, &y, &wx, &wy, &mask);
         return Point2I(x, y);
      }

      /// Moves the pointer with xdotool and waits (a bounded time) until the server has it there; false
      /// when it never got there (a grab may hold it elsewhere).
      bool movePointer(S32 x, S32 y, int milliseconds = 2000)
      {
         // Not xdotool's own --sync: it waits without end for a pointer that is held or already there.
         xtool("xdotool", {"mousemove", std::to_string(x), std::to_string(y)});
         const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
         while (pointer() != Point2I(x, y))
         {
            if (std::chrono::steady_clock::now() > end)
               return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
         }
         return true;
      }

      void forget(PlatformWindow* window)
      {
         std::erase(mWindows, window);
      }

      Display* mObserver = nullptr;
      std::vector<PlatformWindow*> mWindows;
   };
}
