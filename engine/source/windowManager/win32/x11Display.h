// The window system behind the engine's windows: one connection to the X server, opened on first use by
// the main thread. Without a reachable server (no DISPLAY, as in a headless run) every window operation
// fails cleanly: getDisplay returns null, and getProblem says why for the error that window creation
// prints. Opening is quiet, so a headless engine that makes no window prints nothing about it.
//
// X errors never end the process: an error inside an ErrorTrap is recorded for its caller, others are
// printed as warnings. A lost connection makes getDisplay return null from then on.
#pragma once

#include "platform/types.h"

typedef struct _XDisplay Display;

namespace X11
{
   /// The connection (opened on the first call), or null when there is none.
   Display* getDisplay();
   /// The connection when it is open already; never tries to open one (the per-frame pump).
   Display* getOpenDisplay();
   /// Why there is no connection ("" while there is one, or before the first attempt).
   const char* getProblem();
   /// Closes the connection (only once no window is left); the next getDisplay opens a new one.
   void closeDisplay();

   /// The atom of a name, interned once.
   unsigned long getAtom(const char* name);
   /// The root window of the default screen.
   unsigned long getRootWindow();
   /// An unmapped input-only window of our own (the input context's client window).
   unsigned long getHelperWindow();
   /// The input context that turns key events into text; null when no input method opens.
   void* getInputContext();

   /// Whether the XFixes and XRandR extensions answered when the connection opened.
   bool hasXFixes();
   bool hasXRandR();
   /// The first XRandR event code (screen changes), when XRandR is present.
   S32 getXRandREventBase();

   /// Traps X errors of this connection from construction to finish(), which waits for the server to
   /// answer everything sent so far and returns the first error code (0 for none).
   class ErrorTrap
   {
   public:
      ErrorTrap();
      ~ErrorTrap();
      U8 finish();
      /// Records an error (the first one counts).
      void note(U8 errorCode);

   private:
      ErrorTrap* mPrevious;
      U8 mErrorCode = 0;
      bool mFinished = false;
   };
}
