// The console input signal: carries a typed command line (its bytes and the terminating zero) to the
// console, which evaluates it. The platform console window, the telnet console and the script debugger
// trigger it; it goes through the journal, so a recorded run replays what was typed.
#pragma once

#include "core/util/journal/journaledSignal.h"
#include "core/util/rawData.h"

namespace Con
{
   typedef JournaledSignal<void(RawData)> ConsoleInputSignal;
   /// Declared with the journal during static initialisation.
   extern ConsoleInputSignal consoleInputSignal;

   /// The console's handler of the signal (subscribed by Con::init): queues ("eval", line) as a console
   /// event for RootGroup at the current simulation time, so the line runs during event processing.
   void postConsoleInput(RawData line);
}
