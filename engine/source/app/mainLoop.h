// StandardMainLoop: the engine's start-up, per-frame and shutdown sequence. It has no window or thread of
// its own: the host interface calls initCore and runStartupScript once, runFrame once per host tick and
// teardown once at the end, all on the host's thread. Inside a frame the process signal drives the work;
// the time manager's time event runs onTimeTick, the simulation step.
#pragma once

#include "platform/types.h"

class StandardMainLoop
{
public:
   /// Starts every engine module in a fixed order. Networking that cannot start is a fatal assertion.
   static void initCore();
   /// Hands the command line to the window manager and the process, mounts the volumes and runs the
   /// start-up script (argv[1] when it names a readable file, else "main.cs"); false when neither opens.
   static bool runStartupScript(S32 argc, const char** argv);
   /// One frame; false once the engine has been asked to stop.
   static bool runFrame();
   /// The simulation step of one time event: elapsedMs of real time have passed.
   static void onTimeTick(S32 elapsedMs);
   /// Stops every module in a fixed order. Run once; nothing is started again afterwards.
   static void teardown();

   /// The restart request of restartInstance. Nothing in the library reads it; a host that restarts the
   /// engine may.
   static void setRestart(bool restart);
   static bool requiresRestart();

   // --- the frame's rules, apart for tests ---------------------------------------------------------------

   /// Longest real time one time event passes on, so that a hitch never asks for more.
   static constexpr S32 MaxElapsedMs = 1024;

   struct TimeStep
   {
      U32 elapsedMs; ///< real time passed on to the virtual clock: 0 to MaxElapsedMs
      U32 simDelta;  ///< time the simulation advances by
   };
   /// The step of a time event: elapsed clamped to 0..MaxElapsedMs; the simulation advances by
   /// timeAdvance when it is not 0, else by the clamped time scaled by timeScale (truncated). A negative
   /// result advances nothing.
   static TimeStep computeTimeStep(S32 elapsedMs, F32 timeScale, S32 timeAdvance);

   /// A time manager interval preference as the time manager takes it: 1 to 200 ms.
   static S32 clampInterval(S32 ms);

   /// Records whether the engine's window has the focus. On a change it says so on the console, calls
   /// the script function "disableInput" and, on losing it, names the background sleep time.
   static void noteWindowFocus(bool focused);
};
