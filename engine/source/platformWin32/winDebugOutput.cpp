// The debugger's output on this host: standard error while a debugger traces the process (or always, for
// text that nothing else shows), and the capture tests install.
#include "platform/platformDebugOutput.h"

#include "platform/platformTime.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
   std::atomic<Platform::DebugOutputCapture> sCapture{nullptr};

   // Console lines may all pass through here, so the tracer check is repeated at most once a second.
   bool debuggerAttachedCached()
   {
      static std::atomic<U32> checkedAt{0};
      static std::atomic<bool> attached{false};
      static std::atomic<bool> checked{false};
      const U32 now = Platform::getRealMilliseconds();
      if (!checked.load() || now - checkedAt.load() >= 1000)
      {
         attached = Platform::isDebuggerAttached();
         checkedAt = now;
         checked = true;
      }
      return attached;
   }
}

bool Platform::isDebuggerAttached()
{
   std::FILE* status = std::fopen("/proc/self/status", "r");
   if (!status)
      return false;
   char line[256];
   bool traced = false;
   while (std::fgets(line, sizeof(line), status))
   {
      if (std::strncmp(line, "TracerPid:", 10) == 0)
      {
         traced = std::atoi(line + 10) != 0;
         break;
      }
   }
   std::fclose(status);
   return traced;
}

void Platform::sendToDebugOutput(const char* text, StandardErrorCopy copy)
{
   if (!text)
      return;
   if (DebugOutputCapture capture = sCapture.load())
      capture(text);
   if (copy == StandardErrorCopy::Always || (copy == StandardErrorCopy::WhileTraced && debuggerAttachedCached()))
   {
      std::fputs(text, stderr);
      std::fflush(stderr);
   }
}

Platform::DebugOutputCapture Platform::setDebugOutputCapture(DebugOutputCapture capture)
{
   return sCapture.exchange(capture);
}
