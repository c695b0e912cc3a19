// Window-manager properties of the engine's X windows.
#include "windowManager/win32/x11WindowProperties.h"

#include "core/volume.h"
#include "platform/platformPaths.h"
#include "windowManager/win32/winDib.h"
#include "windowManager/win32/x11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace
{
   // The Motif hints: flags, functions, decorations, input mode, status.
   enum : long
   {
      // The Hint bits fill the first item and tell the manager which of the later items to heed;
      // the Function bits go into the second item and the Decor bits into the third, so equal
      // values such as 2 do not clash.
      HintFunctions = 1,
      HintDecorations = 2,
      FunctionResize = 2,
      FunctionMove = 4,
      FunctionMinimize = 8,
      FunctionClose = 32,
      DecorBorder = 2,
      DecorResizeHandle = 4,
      DecorTitle = 8,
      DecorMinimize = 32,
   };

   // Values of the first item of a _NET_WM_STATE message, which tells the manager whether to clear
   // or set the states named after it.
   constexpr long NetWmStateRemove = 0, NetWmStateAdd = 1;

   /// Reads a property of 32-bit items; empty when absent or of another format.
   std::vector<long> readLongs(Window window, const char* name, Atom type)
   {
      std::vector<long> values;
      Display* display = X11::getDisplay();
      if (!display || !window)
         return values;
      Atom actualType = 0;
      int format = 0;
      unsigned long count = 0, remaining = 0;
      unsigned char* data = nullptr;
      // The window may already be destroyed, and Xlib's default handler ends the process on such
      // an error, so the request runs inside a trap.
      X11::ErrorTrap trap;
      // The length is counted in 32-bit units, so at most 1024 items are read. A property of
      // another type than asked for yields no items, which callers see as an empty list.
      const int status = XGetWindowProperty(display, window, X11::getAtom(name), 0, 1024, False, type, &actualType,
                                            &format, &count, &remaining, &data);
      trap.finish();
      if (status == Success && data && format == 32)
      {
         // Xlib hands over 32-bit items as an array of long, even where long has 64 bits, so the
         // data must be walked as long and not as U32.
         const long* items = reinterpret_cast<const long*>(data);
         values.assign(items, items + count);
      }
      if (data)
         XFree(data);
      return values;
   }

   // A window that is mapped below an unmapped ancestor (IsUnviewable) counts as mapped too. A
   // failed read, as for a destroyed window, gives false.
   bool isMapped(Display* display, Window window)
   {
      XWindowAttributes attributes;
      X11::ErrorTrap trap;
      const bool read = XGetWindowAttributes(display, window, &attributes) != 0;
      return trap.finish() == 0 && read && attributes.map_state != IsUnmapped;
   }

   // Requests to the window manager go to the root window while the event itself names the window
   // concerned. The two substructure masks are what a manager selects on the root, so the message
   // reaches it there.
   void sendToRoot(Display* display, Window window, const char* messageType, long a, long b, long c, long d)
   {
      XEvent event = {};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = X11::getAtom(messageType);
      event.xclient.format = 32;
      event.xclient.data.l[0] = a;
      event.xclient.data.l[1] = b;
      event.xclient.data.l[2] = c;
      event.xclient.data.l[3] = d;
      XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                 &event);
   }

   // This replaces the whole hints property, so a caller that changes one hint must pass the
   // others along as well.
   void setSizeHints(Display* display, Window window, XSizeHints& hints)
   {
      XSetWMNormalHints(display, window, &hints);
   }
}

bool X11Properties::hasWindowManager()
{
   Display* display = X11::getDisplay();
   if (!display)
      return false;
   const std::vector<long> check = readLongs(DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
   return !check.empty() && check[0] != 0;
}

// Neither style offers maximising. Frameless leaves the decorations item at 0 while its flag bit
// is set, which asks for no decorations; without the flag the manager would use its default frame.
void X11Properties::setMotifStyle(unsigned long window, FrameStyle style)
{
   Display* display = X11::getDisplay();
   if (!display || !window)
      return;
   long hints[5] = {HintFunctions | HintDecorations, 0, 0, 0, 0};
   if (style == FramedNoMaximize)
   {
      hints[1] = FunctionResize | FunctionMove | FunctionMinimize | FunctionClose;
      hints[2] = DecorBorder | DecorResizeHandle | DecorTitle | DecorMinimize;
   }
   else
      hints[1] = FunctionMove | FunctionMinimize | FunctionClose;
   const Atom atom = X11::getAtom("_MOTIF_WM_HINTS");
   XChangeProperty(display, window, atom, atom, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints), 5);
}

// The way taken depends on mapping: the manager owns the state of a mapped window and has to be
// asked, while before mapping the property is edited directly. Calling this again with the same
// arguments adds no duplicate.
void X11Properties::setNetWmState(unsigned long window, bool add, const char* state1, const char* state2)
{
   Display* display = X11::getDisplay();
   if (!display || !window)
      return;
   // A null name becomes atom 0, which the message takes as no state and the loop below skips.
   const Atom first = state1 ? X11::getAtom(state1) : 0, second = state2 ? X11::getAtom(state2) : 0;
   if (isMapped(display, window))
   {
      // The closing 1 marks the request as coming from a normal application.
      sendToRoot(display, window, "_NET_WM_STATE", add ? NetWmStateAdd : NetWmStateRemove, long(first), long(second),
                 1);
      return;
   }
   // Before mapping the manager reads the property itself.
   std::vector<long> states = readLongs(window, "_NET_WM_STATE", XA_ATOM);
   for (Atom state : {first, second})
   {
      if (!state)
         continue;
      // Erasing first serves both cases: a removal is then complete, and an addition cannot list a
      // state twice. With A and B present, adding B gives A, B again; states not named here stay.
      std::erase(states, long(state));
      if (add)
         states.push_back(long(state));
   }
   XChangeProperty(display, window, X11::getAtom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                   reinterpret_cast<unsigned char*>(states.data()), int(states.size()));
}

bool X11Properties::hasNetWmState(unsigned long window, const char* state)
{
   const long atom = long(X11::getAtom(state));
   for (long value : readLongs(window, "_NET_WM_STATE", XA_ATOM))
      if (value == atom)
         return true;
   return false;
}

void X11Properties::setFullscreenState(unsigned long window, bool fullscreen)
{
   setNetWmState(window, fullscreen, "_NET_WM_STATE_FULLSCREEN", nullptr);
}

void X11Properties::requestActivation(unsigned long window)
{
   Display* display = X11::getDisplay();
   if (!display || !window)
      return;
   // The first item, 1, again names a normal application as the source; CurrentTime stands in for
   // the time of a user action.
   sendToRoot(display, window, "_NET_ACTIVE_WINDOW", 1, CurrentTime, 0, 0);
}

void X11Properties::setPlacementHints(unsigned long window, S32 x, S32 y, S32 width, S32 height,
                                      const Point2I& minimum)
{
   Display* display = X11::getDisplay();
   if (!display || !window)
      return;
   XSizeHints hints = {};
   // USPosition presents the position as the user's own choice, which managers tend to honour more
   // readily than PPosition alone.
   hints.flags = USPosition | PPosition | PSize | PWinGravity;
   hints.x = x;
   hints.y = y;
   hints.width = width;
   hints.height = height;
   // With this gravity x and y mean the top left corner of the outer frame, not of the client area
   // inside it.
   hints.win_gravity = NorthWestGravity;
   // The sum is above 0 as soon as one dimension is set: a minimum of (0, 200) gives 40000 and
   // sets the hint with a minimum width of 0, while (0, 0) leaves it out.
   if (minimum.x * minimum.x + minimum.y * minimum.y > 0)
   {
      hints.flags |= PMinSize;
      hints.min_width = minimum.x;
      hints.min_height = minimum.y;
   }
   setSizeHints(display, window, hints);
}

void X11Properties::setMinimumSizeHint(unsigned long window, const Point2I& minimum)
{
   Display* display = X11::getDisplay();
   if (!display || !window)
      return;
   XSizeHints hints = {};
   long supplied = 0;
   // The present hints are read back first, because writing them replaces everything and would
   // otherwise lose the position, size and gravity from setPlacementHints(). If there are none,
   // the zeroed structure is used.
   XGetWMNormalHints(display, window, &hints, &supplied);
   // Clearing the flag before the test lets a minimum of (0, 0) remove an earlier limit.
   hints.flags &= ~PMinSize;
   if (minimum.x * minimum.x + minimum.y * minimum.y > 0)
   {
      hints.flags |= PMinSize;
      hints.min_width = minimum.x;
      hints.min_height = minimum.y;
   }
   setSizeHints(display, window, hints);
}

// The title is written twice: as UTF-8 in _NET_WM_NAME for managers that follow the desktop
// conventions, and as WM_NAME for those that know the older property alone.
bool X11Properties::setWindowTitle(unsigned long window, const char* title)
{
   Display* display = X11::getDisplay();
   if (!display || !window)
      return false;
   const String text(title);
   XChangeProperty(display, window, X11::getAtom("_NET_WM_NAME"), X11::getAtom("UTF8_STRING"), 8, PropModeReplace,
                   reinterpret_cast<const unsigned char*>(text.utf8()), int(text.length()));
   XTextProperty property = {};
   char* list[] = {const_cast<char*>(text.utf8())};
   // A positive result counts characters that could not be converted and still delivers a usable
   // property, so only negative results are failures.
   if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property) >= Success)
   {
      XSetWMName(display, window, &property);
      XFree(property.value);
   }
   // Xlib buffers requests; the flush sends the new title without waiting for a later call to do
   // so.
   XFlush(display);
   return true;
}

// The UTF-8 name is preferred, and WM_NAME is converted to UTF-8 when that is missing or empty.
// The result is empty if neither can be read.
String X11Properties::getWindowTitle(unsigned long window)
{
   Display* display = X11::getDisplay();
   if (!display || !window)
      return String();
   Atom actualType = 0;
   int format = 0;
   unsigned long count = 0, remaining = 0;
   unsigned char* data = nullptr;
   X11::ErrorTrap trap;
   XGetWindowProperty(display, window, X11::getAtom("_NET_WM_NAME"), 0, 1024, False, X11::getAtom("UTF8_STRING"),
                      &actualType, &format, &count, &remaining, &data);
   trap.finish();
   String title;
   if (data && format == 8)
      title = String(reinterpret_cast<const char*>(data), U32(count));
   if (data)
      XFree(data);
   if (!title.isEmpty())
      return title;

   XTextProperty property = {};
   if (XGetWMName(display, window, &property) && property.value)
   {
      char** list = nullptr;
      int listCount = 0;
      // As when writing, a positive result still delivers text. The first string of the list is
      // taken.
      if (Xutf8TextPropertyToTextList(display, &property, &list, &listCount) >= Success && listCount > 0)
         title = list[0];
      if (list)
         XFreeStringList(list);
      XFree(property.value);
   }
   return title;
}

void X11Properties::setIconFromContent(unsigned long window)
{
   Display* display = X11::getDisplay();
   if (!display || !window)
      return;
   String name(Platform::getExecutableName());
   const char* dot = dStrrchr(name.utf8(), '.');
   // The suffix is cut without regard to case, so "Game.EXE" looks for "Game.ico", while
   // "game.bin" keeps its ending and looks for "game.bin.ico".
   if (dot && dStricmp(dot, ".exe") == 0)
      name = String(name.utf8(), U32(dot - name.utf8()));
   const String path = String(Platform::getExecutablePath()) + "/" + name + ".ico";

   void* data = nullptr;
   U32 size = 0;
   if (!Varnok::FS::ReadFile(Varnok::Path(path), data, size))
      return;
   DibImage image;
   const bool read = readCursorFile(data, size, image);
   // The file's buffer is released before the result is tested, so both outcomes free it.
   dFree(data);
   if (!read)
      return;

   // The property holds width, height and then the pixels, one long for each because Xlib expects
   // 32-bit items in that form. A 32 by 32 image gives 2 + 1024 = 1026 items.
   std::vector<long> icon;
   icon.reserve(2 + image.pixels.size());
   icon.push_back(image.width);
   icon.push_back(image.height);
   for (U32 pixel : image.pixels)
      icon.push_back(long(pixel));
   XChangeProperty(display, window, X11::getAtom("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                   reinterpret_cast<unsigned char*>(icon.data()), int(icon.size()));
}

void X11Properties::getFrameExtents(unsigned long window, S32& left, S32& top, S32& right, S32& bottom)
{
   left = top = right = bottom = 0;
   const std::vector<long> extents = readLongs(window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
   if (extents.size() < 4)
      return;
   // The property's order is left, right, top, bottom, which differs from the order of the
   // parameters.
   left = S32(extents[0]);
   right = S32(extents[1]);
   top = S32(extents[2]);
   bottom = S32(extents[3]);
}

bool X11Properties::isIconic(unsigned long window)
{
   // WM_STATE is both the property's name and its type; its first item is the state.
   const std::vector<long> state = readLongs(window, "WM_STATE", X11::getAtom("WM_STATE"));
   return !state.empty() && state[0] == IconicState;
}

bool X11Properties::isMaximized(unsigned long window)
{
   // Both directions are required, so a window maximised in height alone does not count.
   return hasNetWmState(window, "_NET_WM_STATE_MAXIMIZED_VERT") && hasNetWmState(window, "_NET_WM_STATE_MAXIMIZED_HORZ");
}

bool X11Properties::getWorkArea(RectI& area)
{
   Display* display = X11::getDisplay();
   if (!display)
      return false;
   const Window root = DefaultRootWindow(display);
   const std::vector<long> areas = readLongs(root, "_NET_WORKAREA", XA_CARDINAL);
   if (areas.size() < 4)
      return false;
   const std::vector<long> current = readLongs(root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
   // The work area has four items (x, y, width, height) per desktop. With 8 items, desktop 1 uses
   // items 4 to 7; desktop 2 would need 12, so the first desktop's area is used instead.
   size_t desktop = current.empty() ? 0 : size_t(current[0]);
   if ((desktop + 1) * 4 > areas.size())
      desktop = 0;
   area.set(S32(areas[desktop * 4]), S32(areas[desktop * 4 + 1]), S32(areas[desktop * 4 + 2]),
            S32(areas[desktop * 4 + 3]));
   return area.isValidRect();
}

void X11Properties::dropPendingMouseMove(unsigned long window)
{
   Display* display = X11::getDisplay();
   if (!display || !window)
      return;
   XEvent event;
   // This call does not wait: it takes the first matching event out of the queue, or does nothing
   // when there is none. The event is discarded.
   XCheckTypedWindowEvent(display, window, MotionNotify, &event);
}
