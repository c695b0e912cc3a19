// The OpenAL sound provider: finds the library and its devices and opens them. Surveying the devices
// loads the sound servers' client libraries (about 12 ms and 6 MB), so the process's own provider does it
// when a provider or the device list is first asked for rather than at start-up.
#pragma once

#include "sfx/openal/sfxALDeviceList.h"
#include "sfx/openal/sfxALLibrary.h"
#include "sfx/sfxProvider.h"

#include <memory>

class SFXALProvider : public SFXProvider
{
public:
   /// One OpenAL device as the sound system lists it.
   class ALDeviceInfo : public SFXDeviceInfo
   {
   };

   /// The library comes from the path, or from "openal32.dll" when none is given. The process has one
   /// provider of the default library from its start; others serve tests of other libraries.
   explicit SFXALProvider(const char* libraryPath = nullptr);
   ~SFXALProvider() override;

   void init() override;
   /// Null for a name that is no OpenAL device, and when the device or its context cannot be opened.
   SFXDevice* createDevice(const String& deviceName, bool useHardware, S32 maxBuffers) override;

   /// The driver text of a surveyed device: "OpenAL v%d.%d %s" with the EAX suffix.
   static String describeDriver(const SFXALDeviceList::ALDeviceEntry& entry);

protected:
   bool initsWhenFirstAsked() const override { return mLibraryPath.isEmpty(); }

private:
   String mLibraryPath;
   OpenALFnTable mOpenAL;
   std::unique_ptr<SFXALDeviceList> mDeviceList;
};
