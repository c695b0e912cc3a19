// The small platform services with no better home: the shared scratch formatter, the debugger's output,
// the web-deployment flag, the reserved key combinations and the platform's random numbers.
#pragma once

#include "platform/types.h"

struct InputEvent;

/// Formats into one shared 4096-byte buffer (cut to fit) and returns it. Every call overwrites the last
/// result, so use it at once; not thread-safe.
const char* formatTempString(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace Platform
{
   /// Formats into a 2048-byte buffer, ends the text with a line break and sends it to the debugger's
   /// output (see platformDebugOutput.h for where that goes on this host).
   void outputDebugString(const char* format, ...) __attribute__((format(printf, 1, 2)));

   /// Set by the host before start-up when the engine runs inside a web page; never cleared.
   bool isWebDeployment();
   void setWebDeployment(bool webDeployment);

   /// True for a key event that the platform keeps for itself (Alt+Tab): no action map may take it.
   bool excludeKeyboardInput(const InputEvent& event);

   /// A number in [0, 1) from the platform's own generator (not the scripts' global one).
   F32 getRandom();
}
