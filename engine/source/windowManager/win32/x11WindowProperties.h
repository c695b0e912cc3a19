// The window properties through which an X client talks to the window manager: the frame style (Motif
// hints), the full-screen and maximised states, size and position hints, the title, the icon, the frame
// extents and the work area. Where no window manager runs (as under a bare test server) the properties
// are still set, and what a manager would report reads as absent.
#pragma once

#include "core/util/str.h"
#include "math/mRect.h"

namespace X11Properties
{
   enum FrameStyle
   {
      /// Caption, sizing border and minimise box; no window menu and no maximise box.
      FramedNoMaximize,
      /// No frame at all.
      Frameless,
   };

   /// Whether a window manager that follows the desktop conventions is running.
   bool hasWindowManager();

   void setMotifStyle(unsigned long window, FrameStyle style);
   /// Sets or clears the full-screen state (a request to the manager once the window is mapped).
   void setFullscreenState(unsigned long window, bool fullscreen);
   /// Adds or removes up to two window states (null for none).
   void setNetWmState(unsigned long window, bool add, const char* state1, const char* state2);
   bool hasNetWmState(unsigned long window, const char* state);
   /// Asks the manager to activate (raise and focus) the window.
   void requestActivation(unsigned long window);

   /// Position and size the program chose, with the minimum size when it is set.
   void setPlacementHints(unsigned long window, S32 x, S32 y, S32 width, S32 height, const Point2I& minimum);
   void setMinimumSizeHint(unsigned long window, const Point2I& minimum);

   bool setWindowTitle(unsigned long window, const char* title);
   String getWindowTitle(unsigned long window);
   /// Gives the window the icon file beside the content ("<program>.ico" in the executable's directory),
   /// when there is one.
   void setIconFromContent(unsigned long window);

   /// The frame the window manager draws (all 0 without one).
   void getFrameExtents(unsigned long window, S32& left, S32& top, S32& right, S32& bottom);
   bool isIconic(unsigned long window);
   bool isMaximized(unsigned long window);

   /// The desktop's work area, when the window manager publishes one.
   bool getWorkArea(RectI& area);

   /// Removes one pointer motion event of the window that the server has sent but nobody has read.
   void dropPendingMouseMove(unsigned long window);
}
