// Assertion reporting. Without a message box on this host, a fatal assertion reports and ends the process.
#include "platform/platformAssert.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <fstream>
#include <string>

static PlatformAssert* gPlatformAssert = nullptr;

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
   if (gPlatformAssert)
   {
      if (instance != gPlatformAssert)
         delete instance;
      return;
   }
   gPlatformAssert = instance ? instance : new PlatformAssert;
}

void PlatformAssert::destroy()
{
   delete gPlatformAssert;
   gPlatformAssert = nullptr;
}

bool PlatformAssert::displayMessageBox(const char*, const char*, bool)
{
   return false;
}

bool PlatformAssert::process(Type kind, const char* fileName, U32 line, const char* message)
{
   if (mProcessing)
      return true;
   mProcessing = true;
   std::fprintf(stderr, "%s(%ld) : %s - %s\n", fileName, (long)line, kindName(kind), message);
   std::fflush(stderr);
   if (kind == Warning)
   {
      mProcessing = false;
      return false;
   }
   char title[2048];
   std::snprintf(title, sizeof(title), "%s(%ld) : %s", fileName, (long)line, kindName(kind));
   if (!displayMessageBox(title, message, kind == Fatal))
      std::exit(1);
   mProcessing = false;
   return false;
}

bool PlatformAssert::processAssert(Type kind, const char* fileName, U32 line, const char* message)
{
   if (gPlatformAssert)
      return gPlatformAssert->process(kind, fileName, line, message);

   // No handler installed yet (or any more): report; fatal kinds still end the process, since
   // continuing past a broken invariant could corrupt data.
   std::fprintf(stdout, "\n%s: (%s @ %ld) %s\n", kindName(kind), fileName, (long)line, message);
   std::fflush(stdout);
   if (kind != Warning)
      std::exit(1);
   return false;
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

// Breaks only when a debugger is attached; a trap without one would kill the process.
void dDebugBreak()
{
   std::ifstream status("/proc/self/status");
   std::string line;
   while (std::getline(status, line))
   {
      if (line.rfind("TracerPid:", 0) == 0)
      {
         if (std::atoi(line.c_str() + 10) != 0)
            std::raise(SIGTRAP);
         return;
      }
   }
}
