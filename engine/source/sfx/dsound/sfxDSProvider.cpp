// Loading DirectSound and listing its devices.
#include "sfx/dsound/sfxDSProvider.h"

#include "console/console.h"
#include "sfx/dsound/sfxDSDevice.h"

#include <cstring>

namespace
{
   // Makes DirectSound available to the sound system if its library loads and at least one device
   // answers. This static provider does no loading when constructed; init() binds the functions,
   // enumerates the devices into mDeviceInfo and registers the provider last. createDevice() then
   // looks a device up by name and opens it with the same function table, which devices keep a
   // pointer to, so the provider must outlive them.
   SFXDSProvider sDSProvider;
}

SFXDSProvider::SFXDSProvider(const char* libraryName) : SFXProvider("DirectSound"), mLibraryName(libraryName)
{
}

void SFXDSProvider::init()
{
   // A library that is missing, or lacks a function, leaves the provider unavailable; sound start-up goes
   // on with the other providers.
   mDSound.library = Platform::loadLibrary(mLibraryName);
   if (!mDSound.library)
   {
      Con::warnf("DirectSound failed to load.");
      return;
   }
   // Binding continues after a miss, so each absent function gets its own warning before the
   // provider gives up.
   bool bound = true;
   auto bind = [&](const char* name) {
      void* address = mDSound.library->bind(name);
      if (!address)
      {
         Con::warnf("DSound Loader: DLL bind failed for %s", name);
         bound = false;
      }
      return address;
   };
   mDSound.DirectSoundEnumerateA = reinterpret_cast<DS::DirectSoundEnumerateAFn>(bind("DirectSoundEnumerateA"));
   mDSound.DirectSoundEnumerateW = reinterpret_cast<DS::DirectSoundEnumerateWFn>(bind("DirectSoundEnumerateW"));
   mDSound.DirectSoundCreate8 = reinterpret_cast<DS::DirectSoundCreate8Fn>(bind("DirectSoundCreate8"));
   if (!bound)
   {
      Con::warnf("DirectSound failed to load.");
      // Clears the partly filled table and drops its library reference; isLoaded is false again.
      mDSound = DSFunctionTable();
      return;
   }
   mDSound.isLoaded = true;

   // The callback runs during this call and gets the provider as its context, so mDeviceInfo is
   // complete when it returns.
   if (DS::failed(mDSound.DirectSoundEnumerateW(&SFXDSProvider::enumerateDevice, this)))
   {
      Con::errorf("SFXDSProvider - Device enumeration failed!");
      return;
   }
   if (mDeviceInfo.empty())
   {
      Con::errorf("SFXDSProvider - No valid devices found!");
      return;
   }
   addAvailableProvider(this);
}

// Opens each device briefly to read its capabilities and leaves out one that fails. Every path
// returns 1, because 0 would end the enumeration and lose the devices after it.
int SFXDSProvider::enumerateDevice(DS::GUID* guid, const char16_t* description, const char16_t* module,
                                   void* context)
{
   SFXDSProvider* provider = static_cast<SFXDSProvider*>(context);
   DS::IDirectSound8* dsound = nullptr;
   if (DS::failed(provider->mDSound.DirectSoundCreate8(guid, &dsound, nullptr)) || !dsound)
      return 1;
   DS::DSCAPS caps;
   std::memset(&caps, 0, sizeof(caps));
   caps.dwSize = sizeof(caps);
   const DS::HRESULT hr = dsound->GetCaps(&caps);
   dsound->Release();
   if (DS::failed(hr))
      return 1;

   DSDeviceInfo* info = new DSDeviceInfo;
   // DirectSound lists the primary device with a null GUID, which is recorded here so that
   // createDevice() can pass null again.
   info->hasGuid = guid != nullptr;
   if (guid)
      info->guid = *guid;
   info->caps = caps;
   info->driver = String(module ? module : u"");
   info->name = String(description ? description : u"");
   info->hasHardware = caps.dwMaxHw3DAllBuffers != 0;
   info->maxBuffers = S32(caps.dwMaxHw3DAllBuffers);
   provider->mDeviceInfo.push_back(info);
   return 1;
}

SFXDevice* SFXDSProvider::createDevice(const String& deviceName, bool useHardware, S32 maxBuffers)
{
   DSDeviceInfo* info = dynamic_cast<DSDeviceInfo*>(findDeviceInfo(deviceName));
   if (!info || !mDSound.isLoaded)
      return nullptr;
   SFXDSDevice* device = new SFXDSDevice(info->name, this, &mDSound, info->hasGuid ? &info->guid : nullptr,
                                         useHardware, maxBuffers);
   // Deleting the device also releases what a half-finished _init() had created.
   if (!device->_init())
   {
      delete device;
      return nullptr;
   }
   return device;
}
