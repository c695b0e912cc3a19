// The window manager over X: window creation and the window list, desktop and monitor queries, the
// curtain, the command line and the per-frame message pump.
#include "windowManager/win32/win32WindowMgr.h"

#include "console/console.h"
#include "core/util/journal/journal.h"
#include "core/util/journal/process.h"
#include "gfx/gfxDevice.h"
#include "platform/platformAssert.h"
#include "platform/platformSplash.h"
#include "platformWin32/winThreadMessages.h"
#include "windowManager/win32/win32Window.h"
#include "windowManager/win32/winMessages.h"
#include "windowManager/win32/x11Display.h"
#include "windowManager/win32/x11EventTranslator.h"
#include "windowManager/win32/x11WindowProperties.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>

namespace
{
   /// One rectangle per monitor the server reports; the whole screen when it reports none.
   void listMonitors(Vector<RectI>& monitors, S32* primaryIndex)
   {
      // Without a display nothing is appended and primaryIndex is not written, so callers start it
      // at 0 and test the list for emptiness before indexing.
      Display* display = X11::getDisplay();
      if (!display)
         return;
      // Results are appended to whatever the caller's list holds, and the primary index counts
      // from the start of that list. With two rectangles already there and the second monitor
      // primary, the index is 3.
      const U32 first = monitors.size();
      if (primaryIndex)
         *primaryIndex = S32(first);
      if (X11::hasXRandR())
      {
         int count = 0;
         // True asks for active monitors only. The returned array belongs to this function and has
         // to go back through XRRFreeMonitors.
         XRRMonitorInfo* infos = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
         for (int i = 0; infos && i < count; ++i)
         {
            monitors.push_back(RectI(infos[i].x, infos[i].y, infos[i].width, infos[i].height));
            if (infos[i].primary && primaryIndex)
               *primaryIndex = S32(monitors.size() - 1);
         }
         if (infos)
            XRRFreeMonitors(infos);
      }
      // Comparing with the starting size, rather than testing for an empty list, lets the fallback
      // work for a list that already had entries. It serves both a missing RandR extension and a
      // query that gave no monitors.
      if (monitors.size() == first)
      {
         const int screen = DefaultScreen(display);
         monitors.push_back(RectI(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)));
      }
   }

   /// The overlap of two rectangles' areas (0 when apart).
   S64 overlapArea(RectI a, const RectI& b)
   {
      // The first rectangle is a copy because intersect clips it in place. The product is taken in
      // 64 bits, as two large 32-bit extents could overflow.
      return a.intersect(b) ? S64(a.extent.x) * a.extent.y : 0;
   }

   /// Squared distance from a point to a rectangle (0 inside).
   S64 distanceSquared(const Point2I& p, const RectI& r)
   {
      // Measured to the nearest pixel inside the rectangle, whose last column is point.x +
      // extent.x - 1. For a rectangle from 0 with width 1920, x = 1919 gives 0, x = 1920 gives 1
      // and x = -5 gives 5.
      const S64 dx = p.x < r.point.x ? r.point.x - p.x : (p.x >= r.point.x + r.extent.x ? p.x - (r.point.x + r.extent.x - 1) : 0);
      const S64 dy = p.y < r.point.y ? r.point.y - p.y : (p.y >= r.point.y + r.extent.y ? p.y - (r.point.y + r.extent.y - 1) : 0);
      return dx * dx + dy * dy;
   }
}

PlatformWindowManager* PlatformWindowManager::get()
{
   // Lives for the rest of the process, like the process signal it is attached to.
   static PlatformWindowManager* manager = new Win32WindowManager;
   return manager;
}

// Prefers the focused window and otherwise takes the head of the list, which is the window created
// last. The result is null while there are no windows.
WindowHandle getWin32WindowHandle()
{
   PlatformWindowManager* manager = PlatformWindowManager::get();
   PlatformWindow* window = manager->getFocusedWindow();
   if (!window)
      window = manager->getFirstWindow();
   return window ? window->getPlatformData() : nullptr;
}

Win32WindowManager::Win32WindowManager()
{
   Process::notify(this, &Win32WindowManager::process, 0.4f);
}

Win32WindowManager::~Win32WindowManager()
{
   // The process signal holds a pointer to this object, so the registration made in the
   // constructor has to go before the object does.
   Process::remove(this, &Win32WindowManager::process);
   // Deleting a window has to take it off the list, because the loop moves on only when the head
   // changes.
   while (mWindowListHead)
      delete mWindowListHead;
   raiseCurtain();
}

// --- desktop and monitors ---------------------------------------------------------------------------------

RectI Win32WindowManager::getPrimaryDesktopArea()
{
   // The work area reported by the window system comes first; the primary monitor's full rectangle
   // is the fallback, and an empty rectangle means there is no display.
   RectI area;
   if (X11Properties::getWorkArea(area))
      return area;
   Vector<RectI> monitors;
   S32 primary = 0;
   listMonitors(monitors, &primary);
   return monitors.empty() ? RectI(0, 0, 0, 0) : monitors[U32(primary)];
}

S32 Win32WindowManager::getDesktopBitDepth()
{
   Display* display = X11::getDisplay();
   if (!display)
      return -1;
   // Bits a pixel takes in memory at the screen's depth (24-bit colour is held in 32 bits).
   const int depth = DefaultDepth(display, DefaultScreen(display));
   int count = 0;
   XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
   // Starts from the depth itself, which stays the answer when no pixmap format is listed for it.
   S32 bits = depth;
   for (int i = 0; formats && i < count; ++i)
      if (formats[i].depth == depth)
         bits = formats[i].bits_per_pixel;
   if (formats)
      XFree(formats);
   return bits;
}

// Gives the primary monitor's full size, not its work area, and (-1, -1) when there is no display.
Point2I Win32WindowManager::getDesktopResolution()
{
   Vector<RectI> monitors;
   S32 primary = 0;
   listMonitors(monitors, &primary);
   if (monitors.empty())
      return Point2I(-1, -1);
   return monitors[U32(primary)].extent;
}

void Win32WindowManager::getMonitorRects(Vector<RectI>& regions)
{
   listMonitors(regions, nullptr);
}

void Win32WindowManager::getMonitorAreas(const RectI& near, RectI& workArea, RectI& monitor)
{
   Vector<RectI> monitors;
   S32 primary = 0;
   listMonitors(monitors, &primary);
   if (monitors.empty())
   {
      workArea = monitor = RectI(0, 0, 0, 0);
      return;
   }
   // The monitor the rectangle overlaps most, else the one nearest to its centre.
   U32 best = U32(primary);
   S64 bestOverlap = 0;
   for (U32 i = 0; i < monitors.size(); ++i)
   {
      // With monitors at x 0 to 1919 and 1920 to 3839, a window at x 1800 that is 400 wide covers
      // 120 columns of the first and 280 of the second, so the second wins. On a tie the lower
      // index stays.
      const S64 overlap = overlapArea(near, monitors[i]);
      if (overlap > bestOverlap)
      {
         bestOverlap = overlap;
         best = i;
      }
   }
   // Also reached for an empty rectangle, such as the one lowerCurtain passes when there is no
   // window. The search starts from the primary monitor and needs a strictly smaller distance, so
   // the primary wins ties.
   if (bestOverlap == 0)
   {
      const Point2I centre(near.point.x + near.extent.x / 2, near.point.y + near.extent.y / 2);
      S64 bestDistance = distanceSquared(centre, monitors[best]);
      for (U32 i = 0; i < monitors.size(); ++i)
         if (distanceSquared(centre, monitors[i]) < bestDistance)
         {
            bestDistance = distanceSquared(centre, monitors[i]);
            best = i;
         }
   }
   monitor = monitors[best];
   workArea = monitor;
   RectI desktopWork;
   // The reported work area can span several monitors, so it is clipped to the chosen one. A
   // monitor at (1920, 0) sized 1920x1080 and a work area at (0, 27) sized 3840x1053 give (1920,
   // 27) sized 1920x1053. Without an overlap the whole monitor counts as work area.
   if (X11Properties::getWorkArea(desktopWork))
   {
      RectI clipped = monitor;
      if (clipped.intersect(desktopWork))
         workArea = clipped;
   }
}

// --- windows ----------------------------------------------------------------------------------------------

void Win32WindowManager::linkWindow(Win32Window* window)
{
   // New windows go to the front, so getFirstWindow returns the newest and getWindows lists them
   // newest first.
   window->mNextWindow = mWindowListHead;
   mWindowListHead = window;
}

void Win32WindowManager::unlinkWindow(Win32Window* window)
{
   // Walks the links rather than the windows, so removing the head needs no special case. A window
   // that is not in the list leaves it unchanged.
   for (Win32Window** link = &mWindowListHead; *link; link = &(*link)->mNextWindow)
      if (*link == window)
      {
         *link = window->mNextWindow;
         window->mNextWindow = nullptr;
         return;
      }
}

// Returns the new window, or null when the X window could not be made. The steps depend on their
// order: the window is linked and given its style before the X window exists, gets its mode before
// its handle is registered, and is shown before the device allocates a target for it.
PlatformWindow* Win32WindowManager::createWindow(GFXDevice* device, const GFXDisplayMode& mode)
{
   Win32Window* window = new Win32Window;
   window->mWindowId = U32(mWindowId++);
   window->mOwningManager = this;
   linkWindow(window);

   // Has to be set before setVideoMode below, so that the window already counts as a child when
   // its mode is applied.
   if (mParentWindow)
      window->mWindowedStyle = Win32Window::ChildStyle;
   const char* caption = Con::executefGlobal1("getEngineName");
   const bool created = window->createXWindow(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(mParentWindow)),
                                              caption);
   if (created)
   {
      window->setVideoMode(mode);
      // Until this call fromHandle does not find the window, so the window procedure cannot reach
      // the object while it is still being set up.
      Win32Window::registerHandle(window);
   }
   else
   {
      if (!X11::getDisplay())
         Con::errorf("Win32WindowManager::createWindow - %s.", X11::getProblem());
      Con::errorf("Win32WindowManager::createWindow - Could not create window!");
      // The window was linked before creation was tried, so its deletion must also take it off the
      // list.
      delete window;
      return nullptr;
   }

   window->show();
   Platform::closeSplashWindow();

   if (device)
   {
      // The device is stored before the target is allocated, because allocWindowTarget receives
      // the window and may ask it for its device.
      window->mDevice = device;
      window->mTarget = device->allocWindowTarget(window);
      AssertFatal(window->mTarget, "Win32WindowManager::createWindow - failed to get a window target back from the device.");
   }
   else
      Con::warnf("Win32WindowManager::createWindow - created a window with no device!");

   // Waits until the server has handled the requests sent so far. False keeps the events that
   // arrive meanwhile in the queue for the pump.
   if (Display* display = X11::getDisplay())
      XSync(display, False);
   return window;
}

void Win32WindowManager::getWindows(Vector<PlatformWindow*>& windows)
{
   for (Win32Window* window = mWindowListHead; window; window = window->mNextWindow)
      windows.push_back(window);
}

PlatformWindow* Win32WindowManager::getFocusedWindow()
{
   for (Win32Window* window = mWindowListHead; window; window = window->mNextWindow)
      if (window->isFocused())
         return window;
   return nullptr;
}

PlatformWindow* Win32WindowManager::getWindowById(U32 id)
{
   for (Win32Window* window = mWindowListHead; window; window = window->mNextWindow)
      if (window->getWindowId() == id)
         return window;
   return nullptr;
}

PlatformWindow* Win32WindowManager::getFirstWindow()
{
   return mWindowListHead;
}

// Windows created later become children of this parent. Of the existing windows only the newest,
// at the head of the list, is moved, and a null parent moves none.
void Win32WindowManager::setParentWindow(WindowHandle parent)
{
   Con::printf("Setting parent HWND: %d", S32(std::intptr_t(parent)));
   mParentWindow = parent;
   Display* display = X11::getDisplay();
   if (mWindowListHead && display && parent)
   {
      mWindowListHead->mWindowedStyle = Win32Window::ChildStyle;
      // X reports a bad window id asynchronously, and Xlib's default handler would end the
      // process. The trap turns that into an error code that can be logged.
      X11::ErrorTrap trap;
      XReparentWindow(display, mWindowListHead->getXWindow(),
                      static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(parent)), 0, 0);
      if (trap.finish() != 0)
         Con::errorf("Win32WindowManager::setParentWindow - the window %d does not exist.", S32(std::intptr_t(parent)));
   }
}

WindowHandle Win32WindowManager::getParentWindow()
{
   return mParentWindow;
}

// --- the curtain ------------------------------------------------------------------------------------------

void Win32WindowManager::lowerCurtain()
{
   // One curtain at a time: a second call does nothing until raiseCurtain has cleared the id.
   if (mCurtainWindow)
      return;
   Display* display = X11::getDisplay();
   if (!display)
      return;
   RectI work, monitor;
   // The curtain covers only the monitor chosen for the newest window, using its full rectangle
   // rather than the work area.
   getMonitorAreas(mWindowListHead ? mWindowListHead->getBounds() : RectI(0, 0, 0, 0), work, monitor);
   XSetWindowAttributes attributes = {};
   attributes.override_redirect = True;  // above everything, untouched by the window manager
   attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
   // X refuses a window of zero width or height, hence the minimum of 1 for each extent.
   mCurtainWindow = XCreateWindow(display, DefaultRootWindow(display), monitor.point.x, monitor.point.y,
                                  unsigned(getMax(monitor.extent.x, 1)), unsigned(getMax(monitor.extent.y, 1)), 0,
                                  CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                                  &attributes);
   XMapRaised(display, mCurtainWindow);
   XFlush(display);
}

void Win32WindowManager::raiseCurtain()
{
   if (!mCurtainWindow)
      return;
   if (Display* display = X11::getDisplay())
   {
      XDestroyWindow(display, mCurtainWindow);
      XFlush(display);
   }
   // Cleared even when the display is gone, so that lowerCurtain can create a new curtain later.
   mCurtainWindow = 0;
}

// --- command line and pump --------------------------------------------------------------------------------

void Win32WindowManager::processCmdLineArgs(S32 argc, const char** argv)
{
   for (S32 i = 1; i < argc; ++i)
   {
      if (dStrnicmp(argv[i], "-window", 7) != 0)
         continue;
      if (i + 1 >= argc)
      {
         Con::errorf("Command line error: -window requires an argument");
         return;
      }
      // Read as the 32-bit number a window handle is; out-of-range values read as the largest.
      long long value = std::strtoll(argv[i + 1], nullptr, 10);
      if (value > S32_MAX)
         value = S32_MAX;
      if (value < S32_MIN)
         value = S32_MIN;
      // Text that is not a number reads as 0 and is refused. So is a value beyond the range:
      // 5000000000 is first cut to 2147483647 and then caught here.
      if (value == 0 || value == S32_MAX)
      {
         Con::errorf("Command line error: -window requires a number, found [%s]", argv[i + 1]);
         return;
      }
      // Only stores the parent, so it affects windows created afterwards; unlike setParentWindow
      // it moves no existing window.
      mParentWindow = WindowHandle(std::intptr_t(value));
      Con::printf("HWND from command line: %d", S32(value));
      ++i;
   }
}

// One frame of the pump, called through the process signal. X events are translated first, so that
// the messages they queue are dispatched in the same frame, and idle handlers run last, after the
// window messages have been handled.
void Win32WindowManager::process()
{
   // The window system's events become window messages (the window procedure queues most of them).
   X11EventTranslator::processPendingEvents();

   // The thread's posted messages: a quit goes to the dispatcher and ends this part; others belong to
   // no window and are simply taken.
   ThreadMessage posted;
   while (WinThreadMessages::take(posted))
   {
      if (posted.message == WinMessage::Quit)
      {
         // A quit belongs to no window, so it is dispatched with a null handle. Messages posted
         // after it stay queued for a later call.
         dispatchWindowMessage(true, nullptr, posted.message, posted.wParam, posted.lParam);
         break;
      }
   }
   while (dispatchNextWindowMessage())
   {
   }

   // During journal playback the idle signals are not triggered from here, though the messages
   // above are still pumped.
   if (Journal::isPlaying())
      return;
   for (Win32Window* window = mWindowListHead; window;)
   {
      Win32Window* next = window->mNextWindow;  // an idle handler may close its window
      window->idleSignal.trigger();
      window = next;
   }
}
