// The test controls of the DirectSound library, bound from the same loaded library the back end uses.
#pragma once

#include "platform/platformDlibrary.h"
#include "sfx/dsound/dsoundApi.h"

#include <string>

// Holds the library reference next to the function pointers taken from it, which keeps the two
// together for as long as a test uses them.
struct DSStandInControls
{
   // Must stay the first member: members are initialised in declaration order, and each bindAs
   // below reads library.
   DLibraryRef library = Platform::loadLibrary("dsound.dll");
   void (*reset)() = bindAs<void (*)()>("dsStandInReset");
   void (*step)(uint32_t) = bindAs<void (*)(uint32_t)>("dsStandInStep");
   const char* (*logText)() = bindAs<const char* (*)()>("dsStandInLog");
   void (*clearLog)() = bindAs<void (*)()>("dsStandInClearLog");
   void (*fail)(const char*, int32_t) = bindAs<void (*)(const char*, int32_t)>("dsStandInFail");
   void (*setHw3DBuffers)(uint32_t) = bindAs<void (*)(uint32_t)>("dsStandInSetHw3DBuffers");
   int (*writeMix)(const char*) = bindAs<int (*)(const char*)>("dsStandInWriteMix");
   int (*liveBuffers)() = bindAs<int (*)()>("dsStandInLiveBuffers");
   DS::DirectSoundCreate8Fn create8 = bindAs<DS::DirectSoundCreate8Fn>("DirectSoundCreate8");

   bool loaded() const { return reset && step && logText && clearLog && fail && setHw3DBuffers && writeMix && liveBuffers; }
   // Copies the text, so a later clearLog does not change a string already taken.
   std::string log() const { return logText(); }

private:
   // Without the library each pointer becomes null, which loaded() then reports as false.
   template <class F> F bindAs(const char* name) { return library ? reinterpret_cast<F>(library->bind(name)) : nullptr; }
};
