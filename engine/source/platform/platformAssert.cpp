// Assertion reporting: the installed handler reports each failed check on the console, shows its box
// and, at most once a process, asks whether to use the debugger.
#include "platform/platformAssert.h"

#include "console/console.h"
#include "platform/platformAlerts.h"
#include "platform/platformDebugOutput.h"
#include "platform/platformInit.h"
#include "platform/platformString.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace
{
   PlatformAssert* sPlatformAssert = nullptr;

   // The answer to "Use debugger?", asked at most once per process.
   bool sDebuggerAsked = false;
   bool sDebuggerAnswer = false;
}

PlatformAssert::PlatformAssert() = default;
PlatformAssert::~PlatformAssert() = default;

const char* PlatformAssert::kindName(Type kind)
{
   switch (kind)
   {
      case Fatal_ISV: return "Fatal-ISV";
      case Fatal: return "Fatal";
      case Warning: return "Warning";
      default: return "Unknown";
   }
}

void PlatformAssert::create(PlatformAssert* instance)
{
   if (sPlatformAssert)
   {
      if (instance != sPlatformAssert)
         delete instance;
      return;
   }
   sPlatformAssert = instance ? instance : new PlatformAssert;
}

void PlatformAssert::destroy()
{
   delete sPlatformAssert;
   sPlatformAssert = nullptr;
}

bool PlatformAssert::isInstalled()
{
   return sPlatformAssert != nullptr;
}

bool PlatformAssert::displayMessageBox(const char* title, const char* message, bool retry)
{
   if (retry)
      return Platform::AlertRetry(title, message);
   Platform::AlertOK(title, message);
   return false;
}

bool PlatformAssert::process(Type kind, const char* fileName, U32 line, const char* message)
{
   // Not re-entrant: an assertion raised while one is handled only breaks into the debugger first.
   if (mProcessing)
      dDebugBreak();
   mProcessing = true;

   if (kind == Warning)
   {
      Con::warnf("%s(%ld) : %s - %s", fileName, (long)line, kindName(kind), message);
      mProcessing = false;
      return true;
   }
   Con::errorf("%s(%ld) : %s - %s", fileName, (long)line, kindName(kind), message);

   // Unattended runs set this: no box, and the process ends at the first failed check.
   if (Con::getBoolVariable("$FP::DisableAsserts"))
      Platform::forceShutdown(1);

   char title[2048];
   dSprintf(title, sizeof(title), "%s(%ld) : %s", fileName, (long)line, kindName(kind));
   if (!displayMessageBox(title, message, kind == Fatal))
      Platform::forceShutdown(1);

   if (!sDebuggerAsked)
   {
      char question[1024];
      dSprintf(question, sizeof(question),
               "Varnok has encountered an assertion with message\n\n%s\n\nWould you like to use the debugger? "
               "If you cancel, you won't be asked again until you restart Varnok.",
               message);
      sDebuggerAnswer = Platform::alertOKCancel("Use debugger?", question);
      sDebuggerAsked = true;
   }

   mProcessing = false;
   return sDebuggerAnswer;
}

bool PlatformAssert::processAssert(Type kind, const char* fileName, U32 line, const char* message)
{
   if (sPlatformAssert)
      return sPlatformAssert->process(kind, fileName, line, message);

   // No handler installed yet (or any more): report; fatal kinds still end the process, since
   // continuing past a broken invariant could corrupt data.
   std::fprintf(stdout, "\n%s: (%s @ %ld) %s\n", kindName(kind), fileName, (long)line, message);
   std::fflush(stdout);
   if (kind != Warning)
      std::exit(1);
   return true;
}

const char* avar(const char* fmt, ...)
{
   static char buffer[4096];
   va_list args;
   va_start(args, fmt);
   std::vsnprintf(buffer, sizeof(buffer), fmt, args);
   va_end(args);
   return buffer;
}

// A trap without a debugger would kill the process, so it is raised only when one is attached.
void dDebugBreak()
{
   if (Platform::isDebuggerAttached())
      std::raise(SIGTRAP);
}
