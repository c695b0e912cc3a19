// The pieces of the stand-alone entry, apart for tests: the command-line split and the engine run.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"
#include "platform/types.h"

namespace WinMain
{
   /// Splits a command line at white space (the C library's test); quotes are ordinary characters, so a
   /// quoted text with blanks becomes several words and keeps its quotes. Blank input gives no words.
   void splitCommandLine(const char* commandLine, Vector<String>& words);

   /// The running executable's full file name, cut to 255 bytes at a character boundary.
   String getExecutableFileName();

   struct EngineEntryPoints
   {
      bool (*init)(int argc, const char** argv);
      int (*tick)();
      bool (*shutdown)();
   };

   /// Starts the engine; when that works, ticks it until it stops and shuts it down (0); when it does
   /// not, runs neither tick nor shutdown (1).
   S32 runEngine(S32 argc, const char** argv, const EngineEntryPoints& engine);
}
