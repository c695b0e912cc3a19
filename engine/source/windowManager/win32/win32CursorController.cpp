// The cursor of an engine window: X standard cursors, file cursors, and the shared display count.
#include "windowManager/win32/win32CursorController.h"

#include "console/console.h"
#include "core/volume.h"
#include "windowManager/win32/win32Window.h"
#include "windowManager/win32/winDib.h"
#include "windowManager/win32/x11Display.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

namespace
{
   // The display count of the process's cursor; shown while it is zero or more.
   S32 sDisplayCount = 0;

   // The system double-click metrics: read once.
   constexpr U32 DoubleClickTime = 500;
   constexpr S32 DoubleClickSize = 4;

   // The table follows the order of the SystemCursor ids: id 3, ResizeHorizontal, gives
   // XC_sb_h_double_arrow. The id must be below Count, which setCursorShape checks beforehand.
   unsigned int fontShapeOf(U32 shapeId)
   {
      static const unsigned int shapes[SystemCursor::Count] = {
         XC_left_ptr,           XC_watch,  XC_crosshair, XC_sb_h_double_arrow, XC_sb_v_double_arrow,
         XC_fleur,              XC_xterm,  XC_bottom_left_corner, XC_bottom_right_corner, XC_hand2,
      };
      return shapes[shapeId];
   }

   Cursor systemCursor(Display* display, U32 shapeId)
   {
      // Made once per connection and kept: standard cursors are few and shared by every window.
      static Display* madeFor = nullptr;
      static Cursor cursors[SystemCursor::Count] = {};
      // A cursor id belongs to the connection that made it, so on a new display the old ids are
      // forgotten and made again on demand.
      if (madeFor != display)
      {
         for (Cursor& cursor : cursors)
            cursor = 0;
         madeFor = display;
      }
      if (!cursors[shapeId])
         cursors[shapeId] = XCreateFontCursor(display, fontShapeOf(shapeId));
      return cursors[shapeId];
   }

   // Naming the root window makes this act on the whole screen. XFixes counts hides and rejects a
   // show without a hide, so setCursorVisible calls this just when the shown state changes.
   void applyHidden(bool hidden)
   {
      Display* display = X11::getDisplay();
      if (!display || !X11::hasXFixes())
         return;
      if (hidden)
         XFixesHideCursor(display, DefaultRootWindow(display));
      else
         XFixesShowCursor(display, DefaultRootWindow(display));
      XFlush(display);
   }
}

Win32CursorController::Win32CursorController(PlatformWindow* owner) : PlatformCursorController(owner)
{
   // While the owner has no X window, defineCursor returns early and the push merely records the
   // arrow; createXWindow shows it later through refreshCursor.
   pushCursor(SystemCursor::Arrow);
}

Win32CursorController::~Win32CursorController()
{
   Display* display = X11::getDisplay();
   // System cursors are not freed here, since the controllers of other windows share them.
   if (display && mFileCursor)
      XFreeCursor(display, mFileCursor);
}

S32 Win32CursorController::getDisplayCount()
{
   return sDisplayCount;
}

void Win32CursorController::setCursorPosition(S32 x, S32 y)
{
   Display* display = X11::getDisplay();
   if (!display)
      return;
   // With None as the source the warp is unconditional, and the root as destination makes x and y
   // screen coordinates.
   XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
   XFlush(display);
}

void Win32CursorController::getCursorPosition(Point2I& point)
{
   Display* display = X11::getDisplay();
   if (!display)
      return;
   Window root, child;
   int rootX = 0, rootY = 0, x, y;
   unsigned int mask;
   // A false result means the pointer is on another screen; the point then keeps the caller's
   // value.
   if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask))
      point.set(rootX, rootY);
}

// A hide from 2 counts 1, 0, -1, and a further hide leaves -1 alone. The count thus never falls
// below -1, and a single show is enough to bring the cursor back.
void Win32CursorController::setCursorVisible(bool visible)
{
   const bool wasShown = sDisplayCount >= 0;
   if (visible)
      ++sDisplayCount;
   else
   {
      // Down until the cursor is hidden, however often it was shown.
      while (sDisplayCount >= 0)
         --sDisplayCount;
   }
   const bool shown = sDisplayCount >= 0;
   if (shown != wasShown)
      applyHidden(!shown);
}

bool Win32CursorController::isCursorVisible()
{
   return sDisplayCount >= 0;
}

// The cast is unchecked, so the owner must be a Win32Window. A zero cursor would make X use the
// parent's cursor, so it is turned away.
void Win32CursorController::defineCursor(unsigned long cursor)
{
   Display* display = X11::getDisplay();
   Win32Window* window = static_cast<Win32Window*>(mOwner);
   if (!display || !window || !window->getXWindow() || !cursor)
      return;
   XDefineCursor(display, window->getXWindow(), cursor);
   XFlush(display);
}

void Win32CursorController::setCursorShape(U32 shapeId)
{
   Display* display = X11::getDisplay();
   if (!display || shapeId >= U32(SystemCursor::Count))
      return;
   defineCursor(systemCursor(display, shapeId));
}

// Without reload the cached cursor is used whatever the file name, so showing a different file
// needs reload set. A failure at any step returns early and leaves both the cached cursor and the
// window's cursor as they were.
void Win32CursorController::setCursorShape(const UTF8* fileName, bool reload)
{
   Display* display = X11::getDisplay();
   if (!display)
      return;
   if (!mFileCursor || reload)
   {
      void* data = nullptr;
      U32 size = 0;
      DibImage image;
      const bool read = fileName && Varnok::FS::ReadFile(Varnok::Path(fileName), data, size) &&
                        readCursorFile(data, size, image);
      dFree(data);
      if (!read)
      {
         Con::warnf("Win32CursorController::setCursorShape - could not read the cursor file \"%s\"",
                    fileName ? fileName : "");
         return;
      }
      XcursorImage* cursorImage = XcursorImageCreate(image.width, image.height);
      if (!cursorImage)
         return;
      cursorImage->xhot = XcursorDim(image.hotspotX);
      cursorImage->yhot = XcursorDim(image.hotspotY);
      for (U32 i = 0; i < image.pixels.size(); ++i)
      {
         // The server wants alpha premultiplied into the colours.
         const U32 argb = image.pixels[i];
         // Half-transparent red, 0x80FF0000, has alpha 128, so red becomes 255 * 128 / 255 = 128
         // and 0x80800000 is stored.
         const U32 alpha = argb >> 24;
         const U32 red = ((argb >> 16) & 0xFF) * alpha / 255, green = ((argb >> 8) & 0xFF) * alpha / 255;
         const U32 blue = (argb & 0xFF) * alpha / 255;
         cursorImage->pixels[i] = (alpha << 24) | (red << 16) | (green << 8) | blue;
      }
      const Cursor cursor = XcursorImageLoadCursor(display, cursorImage);
      XcursorImageDestroy(cursorImage);
      if (!cursor)
         return;
      // The old cursor goes once its replacement exists. X keeps a freed cursor alive while a
      // window still uses it, so the window is covered until defineCursor below.
      if (mFileCursor)
         XFreeCursor(display, mFileCursor);
      mFileCursor = cursor;
   }
   defineCursor(mFileCursor);
}

U32 Win32CursorController::getDoubleClickTime()
{
   return DoubleClickTime;
}

S32 Win32CursorController::getDoubleClickWidth()
{
   return DoubleClickSize;
}

S32 Win32CursorController::getDoubleClickHeight()
{
   return DoubleClickSize;
}
