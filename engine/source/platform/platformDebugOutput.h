// The debugger's output: text that only a developer with a debugger sees. On this host it goes to
// standard error while a debugger is attached, and to a capture that tests may install.
#pragma once

#include "platform/types.h"

namespace Platform
{
   /// Sends the text as it is (no line break added).
   void sendToDebugOutput(const char* text);

   typedef void (*DebugOutputCapture)(const char* text);
   /// Installs a function that receives every text sent (null removes it); returns the previous one.
   DebugOutputCapture setDebugOutputCapture(DebugOutputCapture capture);

   /// True when a debugger is tracing the process.
   bool isDebuggerAttached();
}
