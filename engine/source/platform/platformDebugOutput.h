// The debugger's output: text that only a developer with a debugger sees. On this host it goes to
// standard error while a debugger is attached, and to a capture that tests may install. Console lines
// that no console window shows go to standard error whether or not a debugger is attached, so that a
// script's errors reach the terminal.
#pragma once

#include "platform/types.h"

namespace Platform
{
   /// When a text sent to the debugger's output is also written to standard error.
   enum class StandardErrorCopy
   {
      WhileTraced, ///< while a debugger traces the process
      Always,      ///< text that nothing else shows
      Never,       ///< text already shown on the terminal
   };

   /// Sends the text as it is (no line break added).
   void sendToDebugOutput(const char* text, StandardErrorCopy copy = StandardErrorCopy::WhileTraced);

   typedef void (*DebugOutputCapture)(const char* text);
   /// Installs a function that receives every text sent (null removes it); returns the previous one.
   DebugOutputCapture setDebugOutputCapture(DebugOutputCapture capture);

   /// True when a debugger is tracing the process.
   bool isDebuggerAttached();
}
