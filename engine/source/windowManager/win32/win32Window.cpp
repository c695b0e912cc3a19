// Win32Window over X: the window's geometry, styles, video modes and mouse lock.
#include "windowManager/win32/win32Window.h"

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "platform/platformServices.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/win32/win32CursorController.h"
#include "windowManager/win32/win32WindowMgr.h"
#include "windowManager/win32/winMessages.h"
#include "windowManager/win32/x11Display.h"
#include "windowManager/win32/x11WindowProperties.h"
#include "windowManager/windowPlacement.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>
#include <unordered_map>

namespace
{
   // The handle's user data: which window object a handle belongs to.
   std::unordered_map<unsigned long, Win32Window*>& windowObjects()
   {
      // A local static is built on first use, so the map is ready whenever the first window asks
      // for it.
      static std::unordered_map<unsigned long, Win32Window*> objects;
      return objects;
   }

   WindowHandle toHandle(unsigned long xWindow)
   {
      // The handle is an X id carried in a pointer type, not an address, and must not be
      // dereferenced.
      return reinterpret_cast<WindowHandle>(std::uintptr_t(xWindow));
   }

   unsigned long toXWindow(WindowHandle handle)
   {
      return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(handle));
   }

   // The system's application-workspace colour.
   constexpr unsigned long WorkspaceColour = 0xABABAB;

   // X reports just the events selected here; without StructureNotifyMask, for example, moves and
   // resizes would go unnoticed. Client messages such as a close request need no bit.
   constexpr long WindowEventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                                    PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask |
                                    StructureNotifyMask | ExposureMask | PropertyChangeMask;
}

Win32Window::Win32Window()
{
   // The base class owns the controller and deletes it after this class's destructor has run.
   mCursorController = new Win32CursorController(this);
}

// The lock and the capture are undone first, while the X window they act on still exists.
// Unlocking also moves and shows the cursor, which works because the base destructor has not yet
// deleted the controller.
Win32Window::~Win32Window()
{
   Display* display = X11::getDisplay();
   if (mMouseLocked)
      setMouseLocked(false);
   if (mCaptured)
      setCapture(false);
   if (display && mXWindow)
   {
      if (mBackgroundGC)
         XFreeGC(display, static_cast<GC>(mBackgroundGC));
      X11::ErrorTrap trap;  // a host may have destroyed the window with its parent already
      XDestroyWindow(display, mXWindow);
      trap.finish();
   }
   // Erasing an id that was never registered does nothing, so a window whose creation failed can
   // be deleted too.
   windowObjects().erase(mXWindow);
   if (mOwningManager)
      mOwningManager->unlinkWindow(this);
   mTarget = nullptr;  // the window's reference to its target
}

// Gives null for a handle that no registered window has, such as that of a host's parent window.
Win32Window* Win32Window::fromHandle(WindowHandle window)
{
   auto found = windowObjects().find(toXWindow(window));
   return found == windowObjects().end() ? nullptr : found->second;
}

void Win32Window::registerHandle(Win32Window* window)
{
   // The X window must exist by now, since its id is the key; registering the same id again
   // replaces the object.
   windowObjects()[window->mXWindow] = window;
}

void Win32Window::collectWindows(Vector<Win32Window*>& windows)
{
   // The map is unordered, so callers must not rely on the order of the result.
   for (const auto& entry : windowObjects())
      windows.push_back(entry.second);
}

// Makes an unmapped 1 x 1 window; its style, size and showing are left to calls such as
// applyStyle, applyModeSize and show, and its registration to registerHandle. On failure it
// returns false with mXWindow untouched.
bool Win32Window::createXWindow(unsigned long parent, const char* caption)
{
   Display* display = X11::getDisplay();
   if (!display)
      return false;

   XSetWindowAttributes attributes = {};
   attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
   attributes.event_mask = WindowEventMask;
   // Keeps the drawn pixels at the top left when the size changes, where the default would discard
   // them.
   attributes.bit_gravity = NorthWestGravity;
   X11::ErrorTrap trap;
   const Window window = XCreateWindow(display, parent ? parent : DefaultRootWindow(display), 0, 0, 1, 1, 0,
                                       CopyFromParent, InputOutput, CopyFromParent,
                                       CWBackPixel | CWEventMask | CWBitGravity, &attributes);
   // XCreateWindow returns an id even when the server refuses the request, so the trap is what
   // reveals a bad parent.
   if (trap.finish() != 0 || !window)
      return false;

   mXWindow = window;
   mWindowHandle = toHandle(window);

   // A window manager sends a message to a window with this protocol when the user closes it;
   // without it, it may cut the whole connection.
   Atom protocols[] = {Atom(X11::getAtom("WM_DELETE_WINDOW"))};
   XSetWMProtocols(display, window, protocols, 1);
   XClassHint classHint;
   char resName[] = "skelmore";
   char resClass[] = "VarnokGrumwaldWindow";
   classHint.res_name = resName;
   classHint.res_class = resClass;
   XSetClassHint(display, window, &classHint);
   // Xlib reads data of format 32 as an array of long, even where long has 64 bits, hence the
   // wider type.
   const long pid = long(getpid());
   XChangeProperty(display, window, X11::getAtom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                   reinterpret_cast<const unsigned char*>(&pid), 1);
   X11Properties::setIconFromContent(window);
   setCaption(caption);

   mBackgroundGC = XCreateGC(display, window, 0, nullptr);
   mCursorController->refreshCursor();
   return true;
}

// --- styles and modes ---------------------------------------------------------------------------------------

void Win32Window::applyStyle(Style style)
{
   if (style == ChildStyle)
      return;  // a child of the host's window has no frame of its own
   X11Properties::setMotifStyle(mXWindow, style == WindowedStyle ? X11Properties::FramedNoMaximize
                                                                 : X11Properties::Frameless);
   // setVideoMode goes full screen with the first of these styles and setFullscreen with the
   // second. The state is written for windowed styles as well, which is what clears it on the way
   // back.
   const bool fullscreen = style == PopupStyle || style == PopupSystemMenuStyle;
   X11Properties::setFullscreenState(mXWindow, fullscreen);
   if (fullscreen && !X11Properties::hasWindowManager())
   {
      // Nobody acts on the full-screen state: cover the monitor ourselves.
      RectI work, monitor;
      // The window's current bounds tell which monitor is to be covered.
      mOwningManager->getMonitorAreas(getBounds(), work, monitor);
      XMoveResizeWindow(X11::getDisplay(), mXWindow, monitor.point.x, monitor.point.y,
                        unsigned(getMax(monitor.extent.x, 1)), unsigned(getMax(monitor.extent.y, 1)));
   }
}

// The curtain is used just when the full-screen flag changes: going from 800 x 600 to 1024 x 768,
// both windowed, resizes without it. On a web deployment a full-screen mode takes the windowed
// branch.
void Win32Window::setVideoMode(const GFXDisplayMode& mode)
{
   // Must be compared before mVideoMode is overwritten below; afterwards the two flags would be
   // equal.
   const bool changingFullscreen = mVideoMode.fullScreen != mode.fullScreen;
   if (changingFullscreen)
      Con::errorf("Win32Window::setVideoMode - invoking curtain");

   mVideoMode = mode;
   // Stays set until the style and size changes are done. Both ways out have to clear it, the
   // early return included.
   mSuppressReset = true;
   // The target resets its swap chain before any style change.
   resetTargetMode();

   if (!X11::getDisplay() || !mXWindow)
   {
      mSuppressReset = false;
      return;
   }

   if (mode.fullScreen && !Platform::isWebDeployment())
   {
      if (changingFullscreen)
         mOwningManager->lowerCurtain();
      applyStyle(PopupStyle);
      show();
   }
   else
   {
      // The style comes before applyModeSize, which reads the frame's extents to work out the size
      // of the whole window.
      applyStyle(mWindowedStyle);
      if (changingFullscreen)
         mOwningManager->lowerCurtain();
      applyModeSize(mode);
      show();
   }

   mSuppressReset = false;
   // Raised after the window has been styled and shown, so the steps in between stay covered.
   if (changingFullscreen)
      mOwningManager->raiseCurtain();
   bringToForeground();
}

// Works from its own flag, mFullscreen, and leaves mVideoMode.fullScreen alone. Going back to
// windowed puts the window at the origin in the size kept in mVideoMode and maps it, then lets
// applyModeSize place it.
void Win32Window::setFullscreen(bool fullscreen)
{
   if (mFullscreen == fullscreen)
      return;
   mFullscreen = fullscreen;
   if (fullscreen)
   {
      Con::printf("Win32Window::setFullscreen (full) enter");
      applyStyle(PopupSystemMenuStyle);
   }
   else
   {
      Con::printf("Win32Window::setFullscreen (windowed) enter");
      applyStyle(mWindowedStyle);
      if (Display* display = X11::getDisplay())
      {
         XMoveResizeWindow(display, mXWindow, 0, 0, unsigned(getMax(mVideoMode.width, 1)),
                           unsigned(getMax(mVideoMode.height, 1)));
         XMapWindow(display, mXWindow);
      }
      applyModeSize(mVideoMode);
   }
   Con::printf("Win32Window::setFullscreen exit");
}

// A child window has no frame and gets zeros, so callers can add and subtract the extents without
// a special case.
void Win32Window::getFrameExtents(S32& left, S32& top, S32& right, S32& bottom) const
{
   left = top = right = bottom = 0;
   if (mWindowedStyle != ChildStyle)
      X11Properties::getFrameExtents(mXWindow, left, top, right, bottom);
}

// Takes the rectangle of the whole window relative to the client's origin. With a frame of 4 left,
// 24 top, 4 right and 4 bottom, an 800 x 600 client gives (-4, -24) to (804, 604), which is 808 x
// 628. X sizes the client alone, so the frame comes off again after the placement: 808 - 4 - 4 =
// 800 and 628 - 24 - 4 = 600.
void Win32Window::centerWithRect(S32 left, S32 top, S32 right, S32 bottom)
{
   Display* display = X11::getDisplay();
   if (!display || !mXWindow)
      return;
   RectI work, monitor;
   mOwningManager->getMonitorAreas(getBounds(), work, monitor);
   const WindowPlacement placement = centerInWorkArea(work.extent, monitor.extent, left, top, right, bottom);

   S32 frameLeft, frameTop, frameRight, frameBottom;
   getFrameExtents(frameLeft, frameTop, frameRight, frameBottom);
   const S32 clientWidth = getMax(placement.width - frameLeft - frameRight, 1);
   const S32 clientHeight = getMax(placement.height - frameTop - frameBottom, 1);
   // The hints go out before the move, so that a window manager can honour the position instead of
   // choosing its own.
   X11Properties::setPlacementHints(mXWindow, placement.left, placement.top, clientWidth, clientHeight,
                                    mMinimumSize);
   XMoveResizeWindow(display, mXWindow, placement.left, placement.top, unsigned(clientWidth), unsigned(clientHeight));
   // The size requested is what gets stored, so mVideoMode agrees with it even when the placement
   // changed the mode's size.
   mVideoMode.width = clientWidth;
   mVideoMode.height = clientHeight;
}

bool Win32Window::applyModeSize(const GFXDisplayMode& mode)
{
   Display* display = X11::getDisplay();
   if (!display || !mXWindow)
      return false;

   // The whole window for a client area of the mode's size, in the windowed style.
   S32 frameLeft, frameTop, frameRight, frameBottom;
   getFrameExtents(frameLeft, frameTop, frameRight, frameBottom);
   const S32 rectLeft = -frameLeft, rectTop = -frameTop;
   const S32 rectRight = mode.width + frameRight, rectBottom = mode.height + frameBottom;

   // Under a host's window the rectangle is used without centring. A child style has no frame, so
   // the window lands at (0, 0) of its parent in the mode's size.
   if (mOwningManager->getParentWindow())
   {
      const S32 width = getMax(rectRight - rectLeft, 1), height = getMax(rectBottom - rectTop, 1);
      XMoveResizeWindow(display, mXWindow, rectLeft, rectTop, unsigned(width), unsigned(height));
      mVideoMode.width = width;
      mVideoMode.height = height;
   }
   else
      centerWithRect(rectLeft, rectTop, rectRight, rectBottom);

   // Comes after the sizing, when the new size has been requested and stored in mVideoMode.
   resetTargetMode();
   XClearArea(display, mXWindow, 0, 0, 0, 0, True);  // repaint everything
   XFlush(display);
   return true;
}

void Win32Window::resetTargetMode()
{
   if (mTarget)
      mTarget->resetMode();
}

void Win32Window::centerWindow()
{
   S32 frameLeft, frameTop, frameRight, frameBottom;
   getFrameExtents(frameLeft, frameTop, frameRight, frameBottom);
   // Read from the server and not from mVideoMode, so a size the user has dragged is kept.
   const Point2I client = getClientExtent();
   centerWithRect(-frameLeft, -frameTop, client.x + frameRight, client.y + frameBottom);
}

// Brings the stored mode in line with a size the window already has; it neither resizes the window
// nor resets the target.
void Win32Window::noteClientSize(S32 width, S32 height)
{
   mVideoMode.width = width;
   mVideoMode.height = height;
}

// This and the next two methods keep the last reported value and tell whether the new one differs,
// so a caller can drop repeats. With (10, 20) stored, another (10, 20) returns false, while (10,
// 21) is stored and returns true.
bool Win32Window::noteReportedPosition(const Point2I& position)
{
   if (mReportedPosition == position)
      return false;
   mReportedPosition = position;
   return true;
}

bool Win32Window::noteReportedSize(const Point2I& size)
{
   if (mReportedSize == size)
      return false;
   mReportedSize = size;
   return true;
}

bool Win32Window::noteReportedIconic(bool iconic)
{
   if (mReportedIconic == iconic)
      return false;
   mReportedIconic = iconic;
   return true;
}

void Win32Window::setMinimumSize(const Point2I& size)
{
   // The base keeps the size even before there is an X window; centerWithRect sends it later with
   // the placement hints.
   PlatformWindow::setMinimumSize(size);
   // What the window system asks for its minimum tracking size.
   if (X11::getDisplay() && mXWindow && mWindowedStyle != ChildStyle)
      X11Properties::setMinimumSizeHint(mXWindow, mMinimumSize);
}

void Win32Window::bringToForeground()
{
   Display* display = X11::getDisplay();
   if (!display || !mXWindow)
      return;
   // Raising changes just the stacking order; the activation request below is what asks for the
   // keyboard focus.
   XRaiseWindow(display, mXWindow);
   // Without a window manager nobody is "in front": the focus stays where the user put it.
   if (X11Properties::hasWindowManager() && mWindowedStyle != ChildStyle)
      X11Properties::requestActivation(mXWindow);
   XFlush(display);
}

// --- caption and show states ----------------------------------------------------------------------------------

bool Win32Window::setCaption(const char* caption)
{
   if (!X11::getDisplay() || !mXWindow)
      return false;
   return X11Properties::setWindowTitle(mXWindow, caption ? caption : "");
}

const char* Win32Window::getCaption()
{
   if (!X11::getDisplay() || !mXWindow)
      return nullptr;
   String title = X11Properties::getWindowTitle(mXWindow);
   if (title.isEmpty())
      return nullptr;
   if (title.length() > 512)
      title = String(title.utf8(), 512);
   // The interned text outlives the local title, so the returned pointer stays good after this
   // method ends.
   return StringTable::insert(title.utf8(), true);
}

void Win32Window::minimize()
{
   if (Display* display = X11::getDisplay())
      XIconifyWindow(display, mXWindow, DefaultScreen(display));
}

void Win32Window::maximize()
{
   if (Display* display = X11::getDisplay())
   {
      X11Properties::setNetWmState(mXWindow, true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
      XMapWindow(display, mXWindow);
      XFlush(display);
   }
}

void Win32Window::hide()
{
   if (Display* display = X11::getDisplay())
   {
      // Withdrawing also notifies the window manager, which a top-level window needs in order to
      // leave the iconic state; a child has no window manager to tell.
      if (mWindowedStyle == ChildStyle)
         XUnmapWindow(display, mXWindow);
      else
         XWithdrawWindow(display, mXWindow, DefaultScreen(display));
      XFlush(display);
   }
}

void Win32Window::show()
{
   if (Display* display = X11::getDisplay())
   {
      XMapWindow(display, mXWindow);
      XFlush(display);
   }
}

// Clearing the two states ends maximising, and mapping brings back an iconified window. The
// full-screen state is not touched.
void Win32Window::restore()
{
   if (Display* display = X11::getDisplay())
   {
      X11Properties::setNetWmState(mXWindow, false, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
      XMapWindow(display, mXWindow);
      XFlush(display);
   }
}

void Win32Window::close()
{
   // The object must have been made with new, and the caller must not touch it after this call.
   delete this;
}

bool Win32Window::isVisible()
{
   Display* display = X11::getDisplay();
   if (!display || !mXWindow)
      return false;
   XWindowAttributes attributes;
   X11::ErrorTrap trap;
   const bool read = XGetWindowAttributes(display, mXWindow, &attributes) != 0;
   if (trap.finish() != 0 || !read)
      return false;
   // IsViewable requires the ancestors to be mapped as well, so a window inside a hidden host
   // counts as not visible.
   return attributes.map_state == IsViewable && !isMinimized();
}

bool Win32Window::isFocused()
{
   Display* display = X11::getDisplay();
   if (!display || !mXWindow)
      return false;
   Window focus = 0;
   int revert = 0;
   XGetInputFocus(display, &focus, &revert);
   // The match is exact: focus held by a parent or a child of this window counts as unfocused.
   return focus == mXWindow;
}

bool Win32Window::isMinimized()
{
   return X11::getDisplay() && mXWindow && X11Properties::isIconic(mXWindow);
}

bool Win32Window::isMaximized()
{
   return X11::getDisplay() && mXWindow && X11Properties::isMaximized(mXWindow);
}

PlatformWindow* Win32Window::getNextWindow() const
{
   return mNextWindow;
}

// --- geometry ------------------------------------------------------------------------------------------------

const Point2I Win32Window::getClientExtent()
{
   Display* display = X11::getDisplay();
   if (!display || !mXWindow)
      return Point2I(0, 0);
   Window root;
   int x, y;
   unsigned width = 0, height = 0, border, depth;
   // A host may have destroyed the window already. The trap turns that into a (0, 0) result, where
   // Xlib's default error handler would end the program.
   X11::ErrorTrap trap;
   const bool read = XGetGeometry(display, mXWindow, &root, &x, &y, &width, &height, &border, &depth) != 0;
   if (trap.finish() != 0 || !read)
      return Point2I(0, 0);
   return Point2I(S32(width), S32(height));
}

bool Win32Window::setClientExtent(const Point2I& extent)
{
   if (getClientExtent() == extent)
      return true;
   Display* display = X11::getDisplay();
   if (!display || !mXWindow)
      return false;
   // True means that the request was sent; a window manager may still settle on another size. Each
   // side is at least 1 because X refuses a zero size.
   XResizeWindow(display, mXWindow, unsigned(getMax(extent.x, 1)), unsigned(getMax(extent.y, 1)));
   XFlush(display);
   return true;
}

// XGetGeometry gives a position relative to the parent, which may be the window manager's frame,
// so the client's origin is translated to the root instead. A client of 800 x 600 at (104, 124)
// with a frame of 4, 24, 4 and 4 gives position (100, 100) and extent 808 x 628.
const RectI Win32Window::getBounds() const
{
   Display* display = X11::getDisplay();
   if (!display || !mXWindow)
      return RectI(0, 0, 0, 0);
   Window root, child;
   int x, y, screenX = 0, screenY = 0;
   unsigned width = 0, height = 0, border, depth;
   X11::ErrorTrap trap;
   XGetGeometry(display, mXWindow, &root, &x, &y, &width, &height, &border, &depth);
   XTranslateCoordinates(display, mXWindow, DefaultRootWindow(display), 0, 0, &screenX, &screenY, &child);
   if (trap.finish() != 0)
      return RectI(0, 0, 0, 0);
   S32 left, top, right, bottom;
   getFrameExtents(left, top, right, bottom);
   return RectI(screenX - left, screenY - top, S32(width) + left + right, S32(height) + top + bottom);
}

void Win32Window::setBounds(const RectI& bounds)
{
   Display* display = X11::getDisplay();
   if (!display || !mXWindow)
      return;
   S32 left, top, right, bottom;
   getFrameExtents(left, top, right, bottom);
   // The frame comes off the extent but not off the position, since a window manager by default
   // puts the frame's corner, not the client's, at the requested point.
   XMoveResizeWindow(display, mXWindow, bounds.point.x, bounds.point.y,
                     unsigned(getMax(bounds.extent.x - left - right, 1)),
                     unsigned(getMax(bounds.extent.y - top - bottom, 1)));
   // Zero width and height reach to the window's far edges, and True makes the server send Expose
   // events, so the contents get painted again.
   XClearArea(display, mXWindow, 0, 0, 0, 0, True);
   XFlush(display);
}

void Win32Window::setPosition(const Point2I& position)
{
   Display* display = X11::getDisplay();
   if (!display || !mXWindow)
      return;
   XMoveWindow(display, mXWindow, position.x, position.y);
   XFlush(display);
}

const Point2I Win32Window::getPosition()
{
   return getBounds().point;
}

// Without an X window the point comes back untranslated; screenToClient does the same.
Point2I Win32Window::clientToScreen(const Point2I& point)
{
   Display* display = X11::getDisplay();
   if (!display || !mXWindow)
      return point;
   int x = point.x, y = point.y;
   Window child;
   XTranslateCoordinates(display, mXWindow, DefaultRootWindow(display), point.x, point.y, &x, &y, &child);
   return Point2I(x, y);
}

Point2I Win32Window::screenToClient(const Point2I& point)
{
   Display* display = X11::getDisplay();
   if (!display || !mXWindow)
      return point;
   int x = point.x, y = point.y;
   Window child;
   XTranslateCoordinates(display, DefaultRootWindow(display), mXWindow, point.x, point.y, &x, &y, &child);
   return Point2I(x, y);
}

// The frame counts, and the result is in screen coordinates: bounds at (100, 100) of 808 x 628
// give (504, 414).
Point2I Win32Window::getWindowCenter() const
{
   const RectI bounds = getBounds();
   return Point2I(bounds.point.x + bounds.extent.x / 2, bounds.point.y + bounds.extent.y / 2);
}

void Win32Window::paintBackground()
{
   Display* display = X11::getDisplay();
   if (!display || !mXWindow || !mBackgroundGC)
      return;
   const Point2I extent = getClientExtent();
   GC gc = static_cast<GC>(mBackgroundGC);
   XSetForeground(display, gc, WorkspaceColour);
   XFillRectangle(display, mXWindow, gc, 0, 0, unsigned(getMax(extent.x, 1)), unsigned(getMax(extent.y, 1)));
}

// --- mouse capture and lock ------------------------------------------------------------------------------------

void Win32Window::updatePointerGrab()
{
   Display* display = X11::getDisplay();
   if (!display || !mXWindow)
      return;
   // One grab serves both the capture and the mouse lock, so it is worked out from both flags.
   // Ending the capture while the mouse is locked thus renews the grab with the clip window
   // instead of dropping it. Without a clip window the pointer may leave the window and is still
   // reported.
   if (mCaptured || mClipWindow)
   {
      X11::ErrorTrap trap;  // an unmapped window cannot hold the pointer: the grab then simply fails
      XGrabPointer(display, mXWindow, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                   GrabModeAsync, GrabModeAsync, mClipWindow ? Window(mClipWindow) : Window(None), None,
                   CurrentTime);
      trap.finish();
   }
   else
      XUngrabPointer(display, CurrentTime);
   XFlush(display);
}

void Win32Window::setCapture(bool capture)
{
   if (mCaptured == capture)
      return;
   mCaptured = capture;
   updatePointerGrab();
}

// X can confine the pointer just to a window, so an invisible InputOnly child covering the allowed
// area stands for the clip rectangle.
void Win32Window::clipCursor(bool clip)
{
   Display* display = X11::getDisplay();
   if (!display || !mXWindow)
      return;
   if (!clip)
   {
      if (!mClipWindow)
         return;
      XDestroyWindow(display, mClipWindow);
      // Zeroed before the grab is updated, which would otherwise name a destroyed window. The
      // server ends a grab when its confining window goes, so the update also takes the grab back
      // for a capture still held.
      mClipWindow = 0;
      updatePointerGrab();
      return;
   }

   // The window rectangle shrunk by 32 on the left and top and by 64 on the right and bottom, in the
   // client's coordinates (the frame lies outside the client).
   S32 left, top, right, bottom;
   getFrameExtents(left, top, right, bottom);
   const Point2I client = getClientExtent();
   // For an 800 x 600 client with a frame of 4, 24, 4 and 4, x0 is 28, y0 is 8, x1 is 800 + 4 - 64
   // = 740 and y1 is 540, so the area is 712 x 532 at (28, 8). The limits matter when the frame is
   // thicker than the margin, and the extent stays at least 1 x 1 in a tiny window.
   const S32 x0 = getMax(32 - left, 0), y0 = getMax(32 - top, 0);
   const S32 x1 = getMin(client.x + right - 64, client.x), y1 = getMin(client.y + bottom - 64, client.y);
   const RectI rect(x0, y0, getMax(x1 - x0, 1), getMax(y1 - y0, 1));
   if (mClipWindow && rect == mClipRect)
      return;
   mClipRect = rect;
   if (mClipWindow)
      XMoveResizeWindow(display, mClipWindow, rect.point.x, rect.point.y, unsigned(rect.extent.x),
                        unsigned(rect.extent.y));
   else
   {
      XSetWindowAttributes attributes = {};
      mClipWindow = XCreateWindow(display, mXWindow, rect.point.x, rect.point.y, unsigned(rect.extent.x),
                                  unsigned(rect.extent.y), 0, 0, InputOnly, CopyFromParent, 0, &attributes);
      // Must be mapped before the grab, which fails when its confining window is not viewable.
      XMapWindow(display, mClipWindow);
   }
   updatePointerGrab();
}

// mMouseLocked is the lock in force and mShouldLockMouse the wish for it. Without focus a lock
// request sets just the wish, and another call made with focus is needed to take the lock.
void Win32Window::setMouseLocked(bool enable)
{
   if (mMouseLocked == enable)
   {
      // Unlocking a window that only wanted the lock drops the wish, so a later focus does not lock it.
      if (!enable)
         mShouldLockMouse = false;
      return;
   }
   if (enable && !isFocused())
   {
      mShouldLockMouse = true;
      return;
   }

   if (enable)
   {
      // Saved before the pointer jumps to the centre, so that unlocking can put it back.
      getCursorPosition(mSavedCursorPosition);
      setCursorVisible(false);
      clipCursor(true);
      // Moves still waiting carry positions from before the jump and could be taken for real
      // motion, so the X queue and the message queue are both cleared of them.
      X11Properties::dropPendingMouseMove(mXWindow);
      removeWindowMessages(nullptr, WinMessage::MouseMove, WinMessage::MouseMove);
      const Point2I centre = getWindowCenter();
      setCursorPosition(centre.x, centre.y);
      mShouldLockMouse = true;
      mMouseLocked = true;
   }
   else
   {
      mShouldLockMouse = false;
      mMouseLocked = false;
      // The clip ends before the cursor moves back, because the saved position may lie outside the
      // area to which the pointer is confined.
      clipCursor(false);
      setCursorPosition(mSavedCursorPosition.x, mSavedCursorPosition.y);
      X11Properties::dropPendingMouseMove(mXWindow);
      removeWindowMessages(nullptr, WinMessage::MouseMove, WinMessage::MouseMove);
      // Comes last, with the cursor back in its old place, so the jump is not seen.
      setCursorVisible(true);
   }
}
