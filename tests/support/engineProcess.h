// EngineProcess: a launcher running a script on a thread of its own, from a fresh directory of its own, so
// that several engine processes of one test run side by side; a time-out stops a run that hangs.
#pragma once

#include "core/fsTestSupport.h"
#include "support/runTool.h"

#include <string>
#include <thread>
#include <vector>

class EngineProcess
{
public:
   /// Runs program (a launcher) on the script with the arguments; environment entries ("NAME=value") are
   /// added to the program's own.
   EngineProcess(const std::string& program, const std::string& script, const std::vector<std::string>& args,
                 int timeoutSeconds, const std::vector<std::string>& environment = {})
   {
      std::vector<std::string> argv = {"/usr/bin/env"};
      argv.insert(argv.end(), environment.begin(), environment.end());
      argv.insert(argv.end(), {"/usr/bin/timeout", std::to_string(timeoutSeconds), program, script});
      argv.insert(argv.end(), args.begin(), args.end());
      mThread = std::thread([this, argv]() {
         ToolOptions options;
         options.workingDirectory = mDir.path();
         options.captureErrors = true;
         mResult = runTool(argv, std::string(), options);
      });
   }
   ~EngineProcess() { wait(); }
   EngineProcess(const EngineProcess&) = delete;
   EngineProcess& operator=(const EngineProcess&) = delete;

   const ToolResult& wait()
   {
      if (mThread.joinable())
         mThread.join();
      return mResult;
   }
   /// The directory it runs in.
   const std::string& dir() const { return mDir.path(); }

private:
   fstest::TempDir mDir;
   std::thread mThread;
   ToolResult mResult;
};
