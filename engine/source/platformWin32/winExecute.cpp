// Programs started from script: shellExecute starts one and watches it on a thread of its own until it
// ends, then script hears of it through "onExecuteDone"; shellExec starts one and forgets it. Programs
// start without a shell: the argument text is split at blanks (double quotes group) and nothing in it is
// expanded.
#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simEvents.h"
#include "console/objects/simSet.h"
#include "platform/platformFileIO.h"
#include "platform/platformPaths.h"
#include "platform/threads/thread.h"
#include "platformWin32/winSpawn.h"

#include <cerrno>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
   thread_local bool tOnWatcher = false;

   /// The program to start: a name that holds a '/' or names an existing file counts from the default
   /// base directory and is made full; any other name is searched on PATH.
   std::string programPath(const char* executable)
   {
      char full[1024];
      Platform::expandToFullPath(executable, full, sizeof(full));
      if (dStrchr(executable, '/') || Platform::isFile(full))
         return full;
      return executable;
   }

   std::vector<std::string> commandLine(const char* executable, const char* args)
   {
      std::vector<std::string> argv = {programPath(executable)};
      for (std::string& word : WinSpawn::splitArguments(args))
         argv.push_back(std::move(word));
      return argv;
   }
}

/// Watches one started program until it ends (or the watch is stopped), then posts its clean-up event.
class ExecuteThread : public Thread
{
public:
   ExecuteThread(const char* executable, const char* args, const char* directory) : Thread(nullptr, nullptr, false)
   {
      if (!executable || !executable[0])
         return;
      const std::vector<std::string> argv = commandLine(executable, args ? args : "");
      const int result = WinSpawn::spawn(argv, directory, &mPid);
      if (result != 0)
      {
         Con::errorf("shellExecute - could not start %s: %s", argv[0].c_str(), strerror(result));
         mPid = -1;
      }
   }

   bool started() const { return mPid > 0; }

   void run(void*) override;

private:
   pid_t mPid = -1;
};

/// Runs on the main thread: tells script how the watch ended and deletes the watcher.
class ExecuteCleanupEvent : public SimEvent
{
public:
   ExecuteCleanupEvent(ExecuteThread* thread, bool ok) : mThread(thread), mOk(ok) {}
   ~ExecuteCleanupEvent() override
   {
      // Destroyed unprocessed on the watcher itself (the queue was gone): the watcher cannot wait for its
      // own end, so it is left to the end of the process.
      if (!tOnWatcher)
         delete mThread;
   }

   void process(SimObject*) override
   {
      if (Con::isFunction("onExecuteDone"))
         Con::executefGlobal2("onExecuteDone", mOk ? "1" : "0");
   }

private:
   ExecuteThread* mThread;
   bool mOk;
};

void ExecuteThread::run(void*)
{
   if (mPid <= 0)
      return;
   tOnWatcher = true;
   bool ended = false;
   while (!shouldStop)
   {
      int status = 0;
      const pid_t got = waitpid(mPid, &status, WNOHANG);
      if (got == mPid || (got < 0 && errno == ECHILD))
      {
         ended = true;
         break;
      }
      usleep(200 * 1000);
   }
   if (!ended)
      WinSpawn::reapLater(mPid);
   Sim::postEvent(Sim::getRootGroup(), new ExecuteCleanupEvent(this, ended), Sim::getCurrentTime());
}

ConsoleFunctionGroupBegin(ShellExecution, "Starting other programs.");

ConsoleFunction(shellExecute, bool, 2, 4, "(executable, [args], [directory])")
{
   ExecuteThread* thread = new ExecuteThread(argv[1], argc > 2 ? argv[2] : "", argc > 3 ? argv[3] : "");
   if (!thread->started())
   {
      delete thread;
      return false;
   }
   thread->start(); // from here on the thread and its clean-up event own it
   return true;
}

ConsoleFunction(shellExec, bool, 3, 3, "shellExecute( executable, [args] )")
{
   Con::printf("*** shellExecute %s %s", argv[1], argv[2]);
   pid_t pid = 0;
   if (!argv[1][0] || WinSpawn::spawn(commandLine(argv[1], argv[2]), nullptr, &pid) != 0)
   {
      Con::printf("*** shellExecute fail!");
      return false;
   }
   WinSpawn::reapLater(pid);
   Con::printf("*** shellExecute success!");
   return true;
}

ConsoleFunctionGroupEnd(ShellExecution);
