// The splash window: the picture "art/gui/splash.bmp" in a frameless window centred on the work area of
// the primary monitor, shown while the engine starts and removed when the first engine window appears.
#include "platform/platformSplash.h"

#include "core/volume.h"
#include "windowManager/platformWindowMgr.h"
#include "windowManager/win32/winDib.h"
#include "windowManager/win32/x11Display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
   // The X id of the splash window while it is up, 0 otherwise. closeSplashWindow relies on the 0
   // to do nothing when there is no window.
   Window sSplashWindow = 0;

   /// The picture as a pixmap of the screen's depth; 0 when the screen is no true-colour one.
   Pixmap makePixmap(Display* display, const DibImage& image)
   {
      const int screen = DefaultScreen(display);
      Visual* visual = DefaultVisual(display, screen);
      const int depth = DefaultDepth(display, screen);
      // The pixels are written as plain 0xRRGGBB values below, which needs a direct colour visual
      // with at least 24 bits.
      if (depth < 24 || visual->c_class != TrueColor)
         return 0;
      // The zero for bytes per line lets Xlib work out the padded row length, which then sizes the
      // buffer. Xlib allocates no pixel memory here.
      XImage* picture = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(image.width),
                                     unsigned(image.height), 32, 0);
      if (!picture)
         return 0;
      picture->data = static_cast<char*>(dMalloc(size_t(picture->bytes_per_line) * size_t(image.height)));
      // Goes through XPutPixel so that the server's byte order and pixel size are respected. The
      // mask drops the top byte of each 32-bit pixel.
      for (S32 y = 0; y < image.height; ++y)
         for (S32 x = 0; x < image.width; ++x)
            XPutPixel(picture, x, y, image.pixels[U32(y * image.width + x)] & 0xFFFFFF);
      const Pixmap pixmap = XCreatePixmap(display, DefaultRootWindow(display), unsigned(image.width),
                                          unsigned(image.height), unsigned(depth));
      GC gc = XCreateGC(display, pixmap, 0, nullptr);
      XPutImage(display, pixmap, gc, picture, 0, 0, 0, 0, unsigned(image.width), unsigned(image.height));
      XFreeGC(display, gc);
      dFree(picture->data);
      // The buffer came from dMalloc and is already freed, while XDestroyImage would free whatever
      // data still points to. Clearing it leaves only the XImage structure to release.
      picture->data = nullptr;
      XDestroyImage(picture);
      return pixmap;
   }
}

bool Platform::displaySplashWindow()
{
   Display* display = X11::getDisplay();
   if (!display)
      return false;
   void* data = nullptr;
   U32 size = 0;
   DibImage image;
   // The bitmap is parsed only if the file could be read.
   const bool read = Varnok::FS::ReadFile(Varnok::Path("art/gui/splash.bmp"), data, size) &&
                     readBitmapFile(data, size, image);
   dFree(data);
   if (!read)
      return false;

   // An earlier splash window goes only once the new picture has been read, so a missing file
   // leaves it standing.
   closeSplashWindow();
   const Pixmap pixmap = makePixmap(display, image);
   if (!pixmap)
      return false;
   // Centres by halves: a 400x300 picture on a 1920x1040 work area at 0,0 lands at x = 960 - 200 =
   // 760, y = 520 - 150 = 370.
   const RectI work = PlatformWindowManager::get()->getPrimaryDesktopArea();
   const S32 x = work.point.x + work.extent.x / 2 - image.width / 2;
   const S32 y = work.point.y + work.extent.y / 2 - image.height / 2;

   XSetWindowAttributes attributes = {};
   // Keeps the window manager from framing or moving the window.
   attributes.override_redirect = True;
   attributes.background_pixmap = pixmap;  // the server repaints it by itself
   sSplashWindow = XCreateWindow(display, DefaultRootWindow(display), x, y, unsigned(image.width),
                                 unsigned(image.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixmap, &attributes);
   // The server keeps the pixmap alive as long as the window's background uses it, so our
   // reference can go now.
   XFreePixmap(display, pixmap);
   if (!sSplashWindow)
      return false;
   XMapRaised(display, sSplashWindow);
   // Requests wait in Xlib's buffer, so without the flush the window might not show until some
   // later X call.
   XFlush(display);
   return true;
}

void Platform::closeSplashWindow()
{
   if (!sSplashWindow)
      return;
   // Without a usable connection there is nothing to destroy through, and only the id is
   // forgotten.
   if (Display* display = X11::getDisplay())
   {
      XDestroyWindow(display, sSplashWindow);
      XFlush(display);
   }
   sSplashWindow = 0;
}
