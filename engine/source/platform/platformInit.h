// The platform's own start and stop, and three process-level services: the single-instance guard, the
// quit request and the immediate exit.
#pragma once

#include "platform/types.h"

namespace Platform
{
   /// Brings up the platform services that need an explicit start (called once by the main loop).
   void init();
   /// Takes them down again (called once by the main loop's teardown).
   void shutdown();

   /// What a host's start of the engine library sets up before the main loop's: the library's own module
   /// becomes the instance windows are registered for, and the off-screen surface fonts are drawn into is
   /// made.
   void initHostedLibrary();
   /// Releases that surface again, after the main loop's teardown.
   void shutdownHostedLibrary();

   /// True when this process is the only one that has claimed the identifier. The claim is a lock that
   /// other processes see; it is held until shutdown (the system drops it when the process ends).
   bool excludeOtherInstances(const char* appIdentifier);

   /// Asks the main loop to end cleanly: posts the quit message, which the frame's message pump turns
   /// into a shutdown request. Does nothing in web deployment, where the host decides. Main thread only.
   void postQuitMessage(S32 exitCode);

   /// Ends the process at once with the exit code.
   [[noreturn]] void forceShutdown(S32 exitCode);

   /// Ends the process as forceShutdown does, except in web deployment: there the process is the browser,
   /// so the failure is only noted (the host's start of the engine then fails) and the call returns.
   /// For failures that leave the engine unable to go on but safe to keep (no graphics device).
   void endOrNoteHostedFailure(S32 exitCode);
   /// Whether such a failure was noted since the last call; clears the note.
   bool takeHostedFailure();
}
