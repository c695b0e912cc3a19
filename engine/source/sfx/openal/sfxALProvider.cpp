// The OpenAL provider: library loading, the device descriptions, and opening a device.
#include "sfx/openal/sfxALProvider.h"

#include "console/console.h"
#include "sfx/openal/sfxALDevice.h"
#include "sfx/openal/sfxALLibraryLog.h"

namespace
{
   SFXALProvider sALProvider;
}

SFXALProvider::SFXALProvider(const char* libraryPath) : SFXProvider("OpenAL"), mLibraryPath(libraryPath ? libraryPath : "")
{
}

SFXALProvider::~SFXALProvider()
{
   mDeviceList.reset();
   mOpenAL = OpenALFnTable();
   unloadOpenALLibrary();
}

String SFXALProvider::describeDriver(const SFXALDeviceList::ALDeviceEntry& entry)
{
   U32 eaxCount = 0;
   for (SFXALDeviceList::Capability eax :
        {SFXALDeviceList::EAX2, SFXALDeviceList::EAX3, SFXALDeviceList::EAX4, SFXALDeviceList::EAX5})
      if (entry.has(eax))
         ++eaxCount;
   // The version shown is two above the count of EAX versions, as the driver texts have always read.
   String suffix;
   if (eaxCount > 0)
      suffix = String::ToString("[EAX %d.0] %s", S32(eaxCount + 2), entry.has(SFXALDeviceList::EAXRAM) ? "EAX-RAM" : "");
   return String::ToString("OpenAL v%d.%d %s", entry.majorVersion, entry.minorVersion, suffix.utf8());
}

void SFXALProvider::init()
{
   bool loaded = false;
   {
      // Opening each device to survey it is where a machine without sound makes the libraries complain.
      SFXALLibraryLog libraryLog;
      loaded = loadOpenALLibrary(&mOpenAL, mLibraryPath.isEmpty() ? nullptr : mLibraryPath.utf8());
      if (loaded)
         mDeviceList = std::make_unique<SFXALDeviceList>(mOpenAL);
   }
   if (!loaded)
   {
      Con::printf("SFXALProvider - OpenAL not available.");
      return;
   }
   if (mDeviceList->getCount() == 0)
   {
      Con::printf("SFXALProvider - No valid devices found!");
      return;
   }
   for (U32 i = 0; i < mDeviceList->getCount(); ++i)
   {
      const SFXALDeviceList::ALDeviceEntry& entry = mDeviceList->getDevice(i);
      ALDeviceInfo* info = new ALDeviceInfo;
      info->name = entry.name;
      info->driver = describeDriver(entry);
      info->hasHardware = entry.has(SFXALDeviceList::EAX2) || entry.has(SFXALDeviceList::EAX3) ||
                          entry.has(SFXALDeviceList::EAX4) || entry.has(SFXALDeviceList::EAX5);
      info->maxBuffers = S32(entry.numSources);
      mDeviceInfo.push_back(info);
   }
   addAvailableProvider(this);
}

SFXDevice* SFXALProvider::createDevice(const String& deviceName, bool useHardware, S32 maxBuffers)
{
   ALDeviceInfo* info = dynamic_cast<ALDeviceInfo*>(findDeviceInfo(deviceName));
   if (!info)
      return nullptr;
   auto device = std::make_unique<SFXALDevice>(this, mOpenAL, info->name, useHardware, maxBuffers);
   // A device without its OpenAL device and context could play nothing: the creation fails instead.
   if (!device->isOpen())
      return nullptr;
   return device.release();
}
