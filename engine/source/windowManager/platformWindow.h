// PlatformWindow: one engine window, made and listed by the window manager. So far this declares what the
// application shell asks of a window; the Windows window that implements it is not built yet, so the
// manager's list stays empty.
#pragma once

#include "gfx/gfxDisplayMode.h"
#include "windowManager/win32/winDispatch.h"

class PlatformWindow
{
public:
   virtual ~PlatformWindow() = default;

   /// The current display mode.
   virtual const GFXDisplayMode& getVideoMode() = 0;
   /// Sizes the window for a client area of the mode's width and height and stores that size in the
   /// current mode; true on success.
   virtual bool applyModeSize(const GFXDisplayMode& mode) = 0;
   /// Whether the window has the keyboard focus.
   virtual bool isFocused() = 0;
   /// Locks the mouse to the window (hidden and held inside it), or releases it.
   virtual void setMouseLocked(bool locked) = 0;
   /// The native window handle.
   virtual WindowHandle getPlatformData() = 0;
};
