// The output devices an OpenAL library offers, surveyed once: each device's own name, its version, the
// extensions it has and how many sources it can play at once.
#pragma once

#include "core/util/str.h"
#include "sfx/openal/sfxALLibrary.h"

#include <vector>

class SFXALDeviceList
{
public:
   /// The extensions recorded for a device; each is a bit of ALDeviceEntry::capabilities.
   enum Capability : U32
   {
      EFX = 1 << 0,
      Offset = 1 << 1,
      LinearDistance = 1 << 2,
      ExponentDistance = 1 << 3,
      EAX2 = 1 << 4,
      EAX3 = 1 << 5,
      EAX4 = 1 << 6,
      EAX5 = 1 << 7,
      EAXRAM = 1 << 8,
   };

   /// The most sources the survey makes on one device.
   static constexpr U32 MaxSources = 256;

   struct ALDeviceEntry
   {
      String name;
      S32 majorVersion = 0;
      S32 minorVersion = 0;
      U32 numSources = 0;
      U32 capabilities = 0;
      bool selected = false;

      bool has(Capability capability) const { return (capabilities & capability) != 0; }
   };

   /// Opens every listed device in turn (a context made current for each) and records it; a device whose
   /// own name an earlier one already gave is listed once.
   explicit SFXALDeviceList(const OpenALFnTable& openAL);

   U32 getCount() const { return U32(mDevices.size()); }
   const ALDeviceEntry& getDevice(U32 index) const { return mDevices[index]; }
   /// The position of the library's default device among the listed names (0 when it is not there).
   S32 getDefaultIndex() const { return mDefaultIndex; }

private:
   void survey(const OpenALFnTable& openAL, ALCdevice* device, const String& name);
   static U32 countSources(const OpenALFnTable& openAL);

   std::vector<ALDeviceEntry> mDevices;
   S32 mDefaultIndex = 0;
};
