// Ending a test scenario that runs in a child process of its own (a death test's child): the failures go
// to standard error, which the parent shows, and the exit code says whether every check held.
//
// A scenario that unloaded a library of the engine ends without the leak checker's exit-time scan: the
// engine keeps some objects for the whole life of its library and never frees them, and once the library
// is gone nothing refers to them. Such a scenario scans while the library is still loaded.
#pragma once

/// Prints the current test's failures and ends the process: 0 when there were none, else 1.
[[noreturn]] void finishChildScenario(bool exitTimeLeakScan = true);

/// Runs the leak checker's scan now (when it runs at all); its report counts as a failure.
void scanForLeaksNow();
