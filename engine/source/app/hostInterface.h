// The engine's exported C interface: a host process starts, ticks and stops the engine through these
// functions, all on one thread. Strings cross as NUL-terminated 8-bit text; each side frees its own.
#pragma once

#include "platform/types.h"

/// Starts the engine with the host's arguments (argv[0] is the program); false when start-up failed.
VARNOK_EXPORT bool varnok_engineinit(int argc, const char** argv);
/// Runs one frame: 1 while the engine keeps running, 0 once it has been asked to stop.
VARNOK_EXPORT int varnok_enginetick();
/// Stops the engine; always true.
VARNOK_EXPORT bool varnok_engineshutdown();

/// The stand-alone entry: splits the command line into words, then starts, ticks and stops the engine
/// through the three functions above. 0 after a normal run, 1 when start-up failed. The instance handle
/// is kept for window classes; the second argument is ignored.
VARNOK_EXPORT int varnok_winmain(void* instance, void* previousInstance, const char* commandLine);
