// The process singleton: start-up, per-frame and shutdown signals, and journal playback per frame.
#include "core/util/journal/process.h"

#include "core/util/journal/journal.h"


Process& Process::get()
{
   // Never destroyed: subscribers may unsubscribe during static destruction.
   static Process* sProcess = new Process;
   return *sProcess;
}

bool Process::init()
{
   return getInitSignal().triggerUntilFalse();
}

void Process::handleCommandLine(S32 argc, const char** argv)
{
   getCommandLineSignal().trigger(argc, argv);
}

bool Process::processEvents()
{
   getProcessSignal().trigger();

   Process& process = get();
   if (process.mShutdownRequested)
   {
      process.mShutdownRequested = false;
      return false;
   }
   // Playback advances one entry per frame; the main loop ends when the journal is exhausted.
   if (Journal::isPlaying())
      return Journal::playNext();
   return true;
}

bool Process::shutdown()
{
   return getShutdownSignal().triggerUntilFalse();
}

void Process::requestShutdown()
{
   get().mShutdownRequested = true;
}
