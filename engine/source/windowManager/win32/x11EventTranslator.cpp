// X events of the engine's windows, turned into window messages for the window procedure.
#include "windowManager/win32/x11EventTranslator.h"

#include "windowManager/platformWindowMgr.h"
#include "windowManager/win32/win32Window.h"
#include "windowManager/win32/winKeyboard.h"
#include "windowManager/win32/winMessages.h"
#include "windowManager/win32/x11Display.h"
#include "windowManager/win32/x11Keyboard.h"
#include "windowManager/win32/x11WindowProperties.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <bitset>

namespace
{
   // The message parameter's mouse-button and modifier flags.
   enum : U32
   {
      LeftButtonFlag = 0x1,
      RightButtonFlag = 0x2,
      ShiftFlag = 0x4,
      ControlFlag = 0x8,
      MiddleButtonFlag = 0x10,
   };
   // One wheel notch, in the units of the wheel message's high word.
   constexpr S32 WheelStep = 120;

   // Which X keys are down as the server last told us: a press of a key already down is a repeat.
   std::bitset<256> sKeysDown;
   // Whether one of the engine's windows has the focus (the application is active).
   bool sApplicationActive = false;

   WindowHandle handleOf(Window window)
   {
      return reinterpret_cast<WindowHandle>(std::uintptr_t(window));
   }

   // Calls the window procedure directly, so the message has been handled by the time this
   // returns.
   void send(Window window, U32 message, std::uintptr_t wParam, std::intptr_t lParam)
   {
      Win32Window::WindowProc(handleOf(window), message, wParam, lParam);
   }

   // X numbers the middle button 2 and the right one 3, while the message flags put right before
   // middle, so each bit is mapped by name.
   std::uintptr_t mouseFlags(unsigned state)
   {
      std::uintptr_t flags = 0;
      if (state & Button1Mask)
         flags |= LeftButtonFlag;
      if (state & Button2Mask)
         flags |= MiddleButtonFlag;
      if (state & Button3Mask)
         flags |= RightButtonFlag;
      if (state & ShiftMask)
         flags |= ShiftFlag;
      if (state & ControlMask)
         flags |= ControlFlag;
      return flags;
   }

   // Turns a press or release into a key message and keeps sKeysDown current. The old state of the
   // key is read before the new one is stored, since it decides whether a press is a repeat.
   void translateKey(Display* display, const XKeyEvent& event)
   {
      const bool press = event.type == KeyPress;
      const U32 keycode = event.keycode & 0xFF;
      const bool wasDown = sKeysDown.test(keycode);
      sKeysDown.set(keycode, press);

      const X11Keyboard::KeyDescription key = X11Keyboard::describeKey(keycode, event.state);
      // The layout decides which modifier Alt sits on; Mod1 is assumed when the keymap gives none.
      const unsigned altMask = XkbKeysymToModifiers(display, XK_Alt_L) ? XkbKeysymToModifiers(display, XK_Alt_L)
                                                                       : unsigned(Mod1Mask);
      // An X event carries the modifiers as they were just before it. The press of Alt itself
      // therefore does not show Alt yet, and is added here.
      const bool altDown = (event.state & altMask) != 0 || (key.virtualKey == VirtualKey::Menu && press);
      const bool controlDown = (event.state & ControlMask) != 0;
      // Keys with Alt (but not Control) and F10 are system keys, as is Alt itself.
      const bool system = (altDown && !controlDown) || key.virtualKey == VirtualKey::F1 + 9 ||
                          key.virtualKey == VirtualKey::Menu;
      const U32 message = press ? (system ? WinMessage::SysKeyDown : WinMessage::KeyDown)
                                : (system ? WinMessage::SysKeyUp : WinMessage::KeyUp);
      // A release reports the key as down before it, whatever the table says. Holding a key gives
      // press, press with the previous-state bit, and finally a release.
      send(event.window, message, key.virtualKey,
           WinKeyParam::make(key.scanCode, key.extended, altDown, press ? wasDown : true, !press));
   }

   // X reports the wheel as buttons 4 and 5, so this produces both button and wheel messages.
   void translateButton(const XButtonEvent& event)
   {
      Win32Window* window = Win32Window::fromHandle(handleOf(event.window));
      const bool press = event.type == ButtonPress;
      // Sent ahead of the button message, so that the window can react to being activated before
      // it handles the click.
      if (press && window && !window->isFocused())
         send(event.window, WinMessage::MouseActivate, 0, 0);

      if (event.button == Button4 || event.button == Button5)
      {
         // Each notch arrives as a press and a release; only the press counts, or every notch
         // would turn the wheel twice.
         if (!press)
            return;
         const S32 delta = event.button == Button4 ? WheelStep : -WheelStep;
         // The delta goes in the high word as a signed 16-bit value, above the flags: 120 gives
         // 0x00780000, -120 gives 0xFF880000.
         const std::uintptr_t wParam = mouseFlags(event.state) | (std::uintptr_t(U16(S16(delta))) << 16);
         // The wheel message carries screen coordinates, unlike the button and move messages,
         // which carry client ones.
         send(event.window, WinMessage::MouseWheel, wParam, makeWordPair(event.x_root, event.y_root));
         return;
      }
      U32 message;
      switch (event.button)
      {
         case Button1: message = press ? WinMessage::LeftButtonDown : WinMessage::LeftButtonUp; break;
         case Button2: message = press ? WinMessage::MiddleButtonDown : WinMessage::MiddleButtonUp; break;
         case Button3: message = press ? WinMessage::RightButtonDown : WinMessage::RightButtonUp; break;
         // Further buttons, such as those of a horizontal wheel, have no message here and are
         // dropped.
         default: return;
      }
      send(event.window, message, mouseFlags(event.state), makeWordPair(event.x, event.y));
   }

   // Takes the event by value because it is overwritten with newer moves.
   void translateMotion(Display* display, XMotionEvent event)
   {
      // Moves the server queued behind this one replace it, as the system folds mouse moves together.
      XEvent next;
      // Only the head of the queue is looked at, and the folding stops at the first event of
      // another type or window. A click between two moves so keeps its place and position.
      while (XPending(display) && (XPeekEvent(display, &next), next.type == MotionNotify) &&
             next.xmotion.window == event.window)
      {
         XNextEvent(display, &next);
         event = next.xmotion;
      }
      send(event.window, WinMessage::MouseMove, mouseFlags(event.state), makeWordPair(event.x, event.y));
   }

   // One configure event can yield a move, a size, both or neither, depending on what the window
   // says has changed.
   void translateConfigure(Display* display, const XConfigureEvent& event)
   {
      Win32Window* window = Win32Window::fromHandle(handleOf(event.window));
      // Events reported through a parent's selection have a different event window and are
      // ignored.
      if (!window || event.window != event.event)
         return;
      // The client area's place on the screen (the window manager may have put a frame around it).
      int x = event.x, y = event.y;
      // An event sent by the window manager already holds root coordinates. One from the server is
      // relative to the parent, which may be the frame, so the client origin is translated to the
      // root.
      if (!event.send_event)
      {
         Window child;
         XTranslateCoordinates(display, event.window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
      }
      if (window->noteReportedPosition(Point2I(x, y)))
         send(event.window, WinMessage::Move, 0, makeWordPair(x, y));
      if (window->noteReportedSize(Point2I(event.width, event.height)))
         send(event.window, WinMessage::Size,
              window->isMaximized() ? WinSizeKind::Maximized : WinSizeKind::Restored,
              makeWordPair(event.width, event.height));
   }

   // The window manager records minimizing and restoring in the WM_STATE property, so a change of
   // it is the sign to look.
   void translateProperty(const XPropertyEvent& event)
   {
      Win32Window* window = Win32Window::fromHandle(handleOf(event.window));
      if (!window || event.atom != X11::getAtom("WM_STATE"))
         return;
      const bool iconic = X11Properties::isIconic(event.window);
      // The property can be rewritten with the same state; a message goes out only when the window
      // reports a change.
      if (!window->noteReportedIconic(iconic))
         return;
      const Point2I size = window->getClientExtent();
      send(event.window, WinMessage::Size, iconic ? WinSizeKind::Minimized : WinSizeKind::Restored,
           makeWordPair(size.x, size.y));
   }

   /// The focus events that mean the window itself gained or lost the keyboard focus.
   bool isOwnFocusChange(const XFocusChangeEvent& event)
   {
      // A keyboard grab, for instance by a window manager's shortcut, moves the focus only for a
      // while.
      if (event.mode == NotifyGrab || event.mode == NotifyUngrab)
         return false;
      return event.detail == NotifyAncestor || event.detail == NotifyNonlinear;
   }

   void translateFocus(Display* display, const XFocusChangeEvent& event)
   {
      if (!isOwnFocusChange(event))
         return;
      Window focus = 0;
      int revert = 0;
      // Asks where the focus is now. The answer is needed only for a loss, to see whether another
      // engine window gets it.
      XGetInputFocus(display, &focus, &revert);
      if (event.type == FocusIn)
      {
         // The keys down now, so that the first press after the focus change is not a repeat.
         char keys[32];
         XQueryKeymap(display, keys);
         // The server sends one bit per key code, lowest bit first: key code 38 is bit 6 of byte
         // 4.
         for (U32 i = 0; i < 256; ++i)
            sKeysDown.set(i, (keys[i / 8] >> (i % 8)) & 1);
         // The application is activated once, before the first window gets the focus. Moving
         // between engine windows leaves the flag set, so only focus messages follow then.
         if (!sApplicationActive)
         {
            sApplicationActive = true;
            send(event.window, WinMessage::ActivateApp, 1, 0);
         }
         send(event.window, WinMessage::SetFocus, 0, 0);
      }
      else
      {
         // The window that takes the focus, when it is one of ours.
         const bool toEngineWindow = focus != event.window && Win32Window::fromHandle(handleOf(focus));
         send(event.window, WinMessage::KillFocus, toEngineWindow ? std::uintptr_t(focus) : 0, 0);
         if (!toEngineWindow)
         {
            // Set when the focus goes outside the engine, so that the next FocusIn announces the
            // activation again.
            sApplicationActive = false;
            send(event.window, WinMessage::ActivateApp, 0, 0);
         }
      }
   }

   void translateClientMessage(Display* display, const XClientMessageEvent& event)
   {
      // Any client can send client messages, and the data may be read as longs only when the
      // format is 32.
      if (event.message_type != X11::getAtom("WM_PROTOCOLS") || event.format != 32)
         return;
      const Atom protocol = Atom(event.data.l[0]);
      // This is a request: the server leaves the window in place, and the window procedure decides
      // what becomes of it.
      if (protocol == X11::getAtom("WM_DELETE_WINDOW"))
         send(event.window, WinMessage::Close, 0, 0);
   }

   void translateScreenChange()
   {
      // Every engine window hears of it, as every top-level window does.
      const std::uintptr_t bitsPerPixel = std::uintptr_t(getMax(PlatformWindowManager::get()->getDesktopBitDepth(), 0));
      Win32Window::forEachWindow(
         [bitsPerPixel](Win32Window* window) { send(window->getXWindow(), WinMessage::DisplayChange, bitsPerPixel, 0); });
   }

   void translate(Display* display, XEvent& event)
   {
      // Extension event codes are assigned at run time, so this cannot be a case of the switch.
      // Without XRandR the base is 0 and means nothing, hence the first test.
      if (X11::hasXRandR() && event.type == X11::getXRandREventBase() + RRScreenChangeNotify)
      {
         // Updates the screen size that Xlib caches, before the windows hear of the change and ask
         // for it.
         XRRUpdateConfiguration(&event);
         translateScreenChange();
         return;
      }
      switch (event.type)
      {
         case KeyPress:
         case KeyRelease: translateKey(display, event.xkey); break;
         case ButtonPress:
         case ButtonRelease: translateButton(event.xbutton); break;
         case MotionNotify: translateMotion(display, event.xmotion); break;
         case LeaveNotify:
            // Leaving because of a grab, or into a child window, does not count as the pointer
            // leaving the window.
            if (event.xcrossing.mode == NotifyNormal && event.xcrossing.detail != NotifyInferior)
               send(event.xcrossing.window, WinMessage::NonClientMouseMove, 0,
                    makeWordPair(event.xcrossing.x_root, event.xcrossing.y_root));
            break;
         case FocusIn:
         case FocusOut: translateFocus(display, event.xfocus); break;
         case ConfigureNotify: translateConfigure(display, event.xconfigure); break;
         case PropertyNotify: translateProperty(event.xproperty); break;
         case Expose:
            // The server splits an exposure into several rectangles and counts down; painting
            // waits for the last one.
            if (event.xexpose.count == 0)
               send(event.xexpose.window, WinMessage::Paint, 0, 0);
            break;
         case ClientMessage: translateClientMessage(display, event.xclient); break;
         case DestroyNotify:
            // Only the window's own notice counts, not one reported through its parent.
            if (event.xdestroywindow.window == event.xdestroywindow.event)
               send(event.xdestroywindow.window, WinMessage::Destroy, 0, 0);
            break;
         case MappingNotify:
            // Xlib's cached keymap has to be refreshed first, since the layout table is built from
            // it. A change of the pointer buttons alone leaves the table as it is.
            XRefreshKeyboardMapping(&event.xmapping);
            if (event.xmapping.request != MappingPointer)
               WinKeyboard::buildLayoutTable();
            break;
         default: break;
      }
   }
}

// Uses getOpenDisplay, so pumping events never opens a connection in a headless run.
void X11EventTranslator::processPendingEvents()
{
   Display* display = X11::getOpenDisplay();
   if (!display)
      return;
   while (XPending(display))
   {
      XEvent event;
      XNextEvent(display, &event);
      translate(display, event);
      // Handling an event can run any window code and can find the connection dead, so it is
      // checked before XPending touches it again.
      if (!X11::getOpenDisplay())
         return;  // the connection was lost while reading
   }
}
