// The test controls of the FMOD library, and the few FMOD functions the tests call themselves, bound from
// the same loaded library the back end uses.
#pragma once

#include "platform/platformDlibrary.h"
#include "sfx/fmod/fmodApi.h"

#include <string>

struct FModStandInControls
{
   DLibraryRef library = Platform::loadLibrary("fmodex.dll");
   void (*reset)() = bindAs<void (*)()>("fmodStandInReset");
   void (*step)(uint32_t) = bindAs<void (*)(uint32_t)>("fmodStandInStep");
   const char* (*logText)() = bindAs<const char* (*)()>("fmodStandInLog");
   void (*clearLog)() = bindAs<void (*)()>("fmodStandInClearLog");
   /// Names without "FMOD_": "Channel_SetVolume".
   void (*fail)(const char*, int32_t) = bindAs<void (*)(const char*, int32_t)>("fmodStandInFail");
   void (*failOnce)(const char*, int32_t) = bindAs<void (*)(const char*, int32_t)>("fmodStandInFailOnce");
   void (*setVersion)(uint32_t) = bindAs<void (*)(uint32_t)>("fmodStandInSetVersion");
   /// One name a line.
   void (*setDrivers)(const char*) = bindAs<void (*)(const char*)>("fmodStandInSetDrivers");
   void (*setCaps)(uint32_t, int32_t) = bindAs<void (*)(uint32_t, int32_t)>("fmodStandInSetCaps");
   void (*setFileFormat)(int32_t, int32_t, int32_t, uint32_t) =
      bindAs<void (*)(int32_t, int32_t, int32_t, uint32_t)>("fmodStandInSetFileFormat");
   void (*setCallDelay)(uint32_t) = bindAs<void (*)(uint32_t)>("fmodStandInSetCallDelay");
   int (*overlaps)() = bindAs<int (*)()>("fmodStandInOverlaps");
   int (*writeMix)(const char*) = bindAs<int (*)(const char*)>("fmodStandInWriteMix");
   int (*liveSounds)() = bindAs<int (*)()>("fmodStandInLiveSounds");
   int (*liveChannels)() = bindAs<int (*)()>("fmodStandInLiveChannels");

#define FMOD_CONTROL_ENTRY(name, params) name##Fn name = bindAs<name##Fn>(#name);
   FMOD_FUNCTIONS(FMOD_CONTROL_ENTRY)
#undef FMOD_CONTROL_ENTRY

   bool loaded() const
   {
      return reset && step && logText && clearLog && fail && failOnce && setVersion && setDrivers && setCaps &&
             setFileFormat && setCallDelay && overlaps && writeMix && liveSounds && liveChannels;
   }
   std::string log() const { return logText(); }

private:
   template <class F> F bindAs(const char* name) { return library ? reinterpret_cast<F>(library->bind(name)) : nullptr; }
};
