// The engine's exported C interface: a host process starts, ticks and stops the engine through these
// functions, all on one thread, and in between evaluates script, reads and writes variables, registers
// its own callbacks as script functions, calls the script functions it has declared callable and passes
// the engine window its size and messages. Strings cross as NUL-terminated 8-bit text; each side frees its
// own. A string returned to the host stays valid until the next call into the engine.
#pragma once

#include "platform/types.h"

#include <cstdint>

/// A host function registered as a script function: the object (null for a global function), the
/// argument count and vector (argv[0] is the function's name). The text returned is copied at once.
typedef const char* (*VarnokStringCallback)(void* object, int argc, const char** argv);

/// Starts the engine with the host's arguments (argv[0] is the program); false when the start-up script
/// could not be opened, or (in web deployment) when it met a failure that would end a program, such as no
/// graphics device.
VARNOK_EXPORT bool varnok_engineinit(int argc, const char** argv);
/// Runs one frame: 1 while the engine keeps running, 0 once it has been asked to stop.
VARNOK_EXPORT int varnok_enginetick();
/// Asks the engine to stop (evaluates "quit();", whose result it returns); the next tick returns 0.
VARNOK_EXPORT const char* varnok_enginesignalshutdown();
/// Stops the engine; always true.
VARNOK_EXPORT bool varnok_engineshutdown();
/// Evaluates "disconnect();" and returns its result.
VARNOK_EXPORT const char* varnok_reset();
/// Switches web-deployment mode on (call it before the start); it stays on.
VARNOK_EXPORT void varnok_setwebdeployment();

/// Evaluates script text and returns its result.
VARNOK_EXPORT const char* varnok_evaluate(const char* script);
/// The value of a global script variable ("" when it is not defined).
VARNOK_EXPORT const char* varnok_getvariable(const char* name);
/// Sets a global script variable.
VARNOK_EXPORT void varnok_setvariable(const char* name, const char* value);
/// Registers a host function as a string-returning script function in the namespace (null or empty: the
/// global one), taking minArgs to maxArgs arguments besides its name. The result carries no information.
VARNOK_EXPORT int varnok_exportstringcallback(VarnokStringCallback callback, const char* nameSpace,
                                              const char* functionName, const char* usage, int minArgs,
                                              int maxArgs);

/// Declares the script function namespace::function (empty namespace: a global function) callable
/// through varnok_callsecurefunction. Names are compared without regard to case.
VARNOK_EXPORT void varnok_addsecurefunction(const char* nameSpace, const char* functionName);
/// Calls a declared function with the arguments as they are (argv[0] is by custom the function's name);
/// the function's result, or "" when the function is not declared, not defined, or an argument holds any
/// of ( ) = : { }.
VARNOK_EXPORT const char* varnok_callsecurefunction(const char* nameSpace, const char* functionName, int argc,
                                                    const char** argv);

/// Sizes the engine's window for a client area of width × height; false without a window.
VARNOK_EXPORT bool varnok_resizewindow(int width, int height);
/// The native handle of the engine's window, or null without one.
VARNOK_EXPORT void* varnok_gethwnd();
/// Queues a window message for the engine's window, handled by the next frame's message pump; 0 without a
/// window, otherwise a value that carries no information.
VARNOK_EXPORT int varnok_directmessage(unsigned int message, std::uintptr_t wParam, std::intptr_t lParam);

/// The stand-alone entry: splits the command line into words, then starts, ticks and stops the engine
/// through the exports above. 0 after a normal run, 1 when start-up failed. The instance handle is kept
/// for window classes; the second argument is ignored.
VARNOK_EXPORT int varnok_winmain(void* instance, void* previousInstance, const char* commandLine);
