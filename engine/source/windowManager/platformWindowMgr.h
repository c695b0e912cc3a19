// PlatformWindowManager: the one manager of the engine's windows, created on first use. It makes the
// windows (the GUI canvas asks it for its window), answers desktop and monitor queries, keeps the host's
// parent window for embedding ("-window"), covers the screen with the curtain during full-screen
// switches, and each frame runs the message pump (on the process signal, order 0.4).
#pragma once

#include "core/util/tVector.h"
#include "gfx/gfxDisplayMode.h"
#include "math/mRect.h"
#include "platform/types.h"
#include "windowManager/win32/winDispatch.h"

class GFXDevice;
class PlatformWindow;

class PlatformWindowManager
{
public:
   virtual ~PlatformWindowManager() = default;

   /// The single manager; created on first use.
   static PlatformWindowManager* get();

   /// The work area of the desktop (the screen without panels) as position and size.
   virtual RectI getPrimaryDesktopArea() = 0;
   /// Bits per pixel of the desktop, -1 when it cannot be read.
   virtual S32 getDesktopBitDepth() = 0;
   /// The desktop's resolution, (-1, -1) when it cannot be read.
   virtual Point2I getDesktopResolution() = 0;
   /// Appends one rectangle per monitor.
   virtual void getMonitorRects(Vector<RectI>& regions) = 0;
   /// Makes a window for the device (may be null) in the mode; null when it cannot be made.
   virtual PlatformWindow* createWindow(GFXDevice* device, const GFXDisplayMode& mode) = 0;
   /// Appends every window, newest first.
   virtual void getWindows(Vector<PlatformWindow*>& windows) = 0;
   /// The first listed window whose isFocused is true, else null.
   virtual PlatformWindow* getFocusedWindow() = 0;
   virtual PlatformWindow* getWindowById(U32 id) = 0;
   /// The head of the window list, or null.
   virtual PlatformWindow* getFirstWindow() = 0;
   /// Prints "Setting parent HWND: %d" and stores the handle that new windows become children of; the
   /// first window moves under it at once.
   virtual void setParentWindow(WindowHandle parent) = 0;
   virtual WindowHandle getParentWindow() = 0;
   /// Covers the monitor of the first window with a black window (nothing when one is shown).
   virtual void lowerCurtain() = 0;
   virtual void raiseCurtain() = 0;
   /// Takes "-window <handle>" from the command line (argv[0] is the program).
   virtual void processCmdLineArgs(S32 argc, const char** argv) = 0;
};

/// The handle of the focused window, else of the first window, else null: the owner window of the
/// dialogs and the input devices.
WindowHandle getWin32WindowHandle();
