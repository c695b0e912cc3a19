// The test controls of the XAudio2 and X3DAudio libraries, bound from the same loaded libraries the back
// end uses.
#pragma once

#include "platform/platformDlibrary.h"

#include <stdint.h>
#include <string>

// Binds the control exports of both loaded libraries to function pointers while the object is
// constructed. A pointer is null if its library did not load, so a test checks loaded() before
// anything else: resetAll(), log() and x3dLog() call through the pointers without testing them.
struct XAStandInControls
{
   // Both references must stay declared before the pointers: members are initialised in
   // declaration order, and the initialisers below read them.
   DLibraryRef library = Platform::loadLibrary("xaudio2.dll");
   DLibraryRef x3dLibrary = Platform::loadLibrary("X3DAudio1_6.dll");
   void (*reset)() = bindAs<void (*)()>(library, "xaStandInReset");
   void (*step)(uint32_t) = bindAs<void (*)(uint32_t)>(library, "xaStandInStep");
   const char* (*logText)() = bindAs<const char* (*)()>(library, "xaStandInLog");
   void (*clearLog)() = bindAs<void (*)()>(library, "xaStandInClearLog");
   void (*fail)(const char*, int32_t) = bindAs<void (*)(const char*, int32_t)>(library, "xaStandInFail");
   int (*writeMix)(const char*) = bindAs<int (*)(const char*)>(library, "xaStandInWriteMix");
   void (*setDevices)(uint32_t, uint32_t) = bindAs<void (*)(uint32_t, uint32_t)>(library, "xaStandInSetDevices");
   int (*liveVoices)() = bindAs<int (*)()>(library, "xaStandInLiveVoices");
   int (*liveEngines)() = bindAs<int (*)()>(library, "xaStandInLiveEngines");
   void (*x3dReset)() = bindAs<void (*)()>(x3dLibrary, "x3dStandInReset");
   const char* (*x3dLogText)() = bindAs<const char* (*)()>(x3dLibrary, "x3dStandInLog");
   void (*x3dClearLog)() = bindAs<void (*)()>(x3dLibrary, "x3dStandInClearLog");

   bool loaded() const
   {
      return reset && step && logText && clearLog && fail && writeMix && setDevices && liveVoices && liveEngines &&
             x3dReset && x3dLogText && x3dClearLog;
   }
   /// Both libraries back to the start.
   void resetAll() const
   {
      reset();
      x3dReset();
   }
   std::string log() const { return logText(); }
   std::string x3dLog() const { return x3dLogText(); }

private:
   template <class F> static F bindAs(const DLibraryRef& lib, const char* name)
   {
      // The cast is unchecked, so the type F given above must match the export's real signature; a
      // mismatch still compiles and goes wrong only when called.
      return lib ? reinterpret_cast<F>(lib->bind(name)) : nullptr;
   }
};
