// Process: the process-wide signals of start-up, the command line, per-frame processing and shutdown,
// and the request to stop the main loop.
//
// Subscribers pass an order key; lower runs first. Order keys of the engine's per-frame subscribers:
// telnet console and debugger 0.0, network polling 0.35, input and window manager 0.4, time manager
// 0.75, file-change notifications and the native console window 1.0; everything else 0.5.
#pragma once

#include "core/util/tSignal.h"

class Process
{
public:
   typedef Signal<bool()> InitSignal;
   typedef Signal<void(S32, const char**)> CommandLineSignal;
   typedef Signal<void()> ProcessSignal;
   typedef Signal<bool()> ShutdownSignal;

   /// The one instance, created on first use.
   static Process& get();

   /// Runs the init delegates in order, stopping at the first that fails; false when one failed.
   static bool init();
   /// Passes the arguments to every command-line delegate.
   static void handleCommandLine(S32 argc, const char** argv);
   /// Runs the per-frame delegates once. False when a shutdown was requested (the request is cleared)
   /// or when a journal being played back has run out.
   static bool processEvents();
   /// Runs the shutdown delegates in order, stopping at the first that fails.
   static bool shutdown();
   /// Asks the main loop to stop after this frame.
   static void requestShutdown();

   static InitSignal& getInitSignal() { return get().mSignalInit; }
   static CommandLineSignal& getCommandLineSignal() { return get().mSignalCommandLine; }
   static ProcessSignal& getProcessSignal() { return get().mSignalProcess; }
   static ShutdownSignal& getShutdownSignal() { return get().mSignalShutdown; }

   /// Subscribes to the per-frame signal.
   template <class T, class Method>
   static void notify(T* object, Method method, F32 order = 0.5f)
   {
      getProcessSignal().notify(object, method, order);
   }
   static void notify(void (*function)(), F32 order = 0.5f) { getProcessSignal().notify(function, order); }
   template <class T, class Method>
   static void remove(T* object, Method method)
   {
      getProcessSignal().remove(object, method);
   }
   static void remove(void (*function)()) { getProcessSignal().remove(function); }

   template <class T, class Method>
   static void notifyInit(T* object, Method method, F32 order = 0.5f)
   {
      getInitSignal().notify(object, method, order);
   }
   static void notifyInit(bool (*function)(), F32 order = 0.5f) { getInitSignal().notify(function, order); }
   template <class T, class Method>
   static void notifyCommandLine(T* object, Method method, F32 order = 0.5f)
   {
      getCommandLineSignal().notify(object, method, order);
   }
   static void notifyCommandLine(void (*function)(S32, const char**), F32 order = 0.5f)
   {
      getCommandLineSignal().notify(function, order);
   }
   template <class T, class Method>
   static void notifyShutdown(T* object, Method method, F32 order = 0.5f)
   {
      getShutdownSignal().notify(object, method, order);
   }
   static void notifyShutdown(bool (*function)(), F32 order = 0.5f) { getShutdownSignal().notify(function, order); }

private:
   Process() = default;

   InitSignal mSignalInit;
   CommandLineSignal mSignalCommandLine;
   ProcessSignal mSignalProcess;
   ShutdownSignal mSignalShutdown;
   bool mShutdownRequested = false;
};
