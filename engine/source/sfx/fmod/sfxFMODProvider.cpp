// Loading FMOD: binding, the system, the version check and the drivers; the memory statistics function.
#include "sfx/fmod/sfxFMODProvider.h"

#include "console/console.h"
#include "sfx/fmod/sfxFMODDevice.h"

namespace
{
   SFXFMODProvider sFMODProvider;

   /// Versions up to this one lack what the back end relies on.
   const U32 OldestRefusedVersion = 0x42602;
   // Size of the buffer for a driver name, its terminating zero included.
   const S32 DriverNameLength = 256;
}

SFXFMODProvider::SFXFMODProvider(const char* libraryName) : SFXProvider("FMOD"), mLibraryName(libraryName)
{
}

// The release runs in the body because the table, with its mutex and library, is a member and is
// destroyed after it.
SFXFMODProvider::~SFXFMODProvider()
{
   // Another provider may have made the latest device, so the shared pointer is cleared just when
   // it refers to this table.
   if (SFXFMODDevice::smFunc == &mFMod)
      SFXFMODDevice::smFunc = nullptr;
   if (mFMod.isLoaded && mSystem)
      FModCall(&mFMod, FMOD_System_Release, mSystem);
   mSystem = nullptr;
}

void SFXFMODProvider::unavailable()
{
   Con::warnf("SFXFMODProvider - Could not locate %s - FMod  not available.", mLibraryName);
// The function list clears every entry, so a null check on an entry tells whether it can be
// called. This happens before the library reference is dropped, so no pointer into an unloaded
// library remains.
#define FMOD_CLEAR_ENTRY(name, params) mFMod.name = nullptr;
   FMOD_FUNCTIONS(FMOD_CLEAR_ENTRY)
#undef FMOD_CLEAR_ENTRY
   mFMod.isLoaded = false;
   mFMod.dllRef = nullptr;
}

void SFXFMODProvider::init()
{
   // A library that is missing, or lacks any of the functions, leaves the provider unavailable; sound
   // start-up goes on with the other providers.
   mFMod.dllRef = Platform::loadLibrary(mLibraryName);
   if (!mFMod.dllRef)
   {
      unavailable();
      return;
   }
   // Binding goes on after a miss, so the log names all the missing functions in one run.
   bool bound = true;
// The name serves as table field, function type and exported symbol, so an entry added to
// FMOD_FUNCTIONS is bound without a change here.
#define FMOD_BIND_ENTRY(name, params)                                                                          \
   mFMod.name = reinterpret_cast<name##Fn>(mFMod.dllRef->bind(#name));                                        \
   if (!mFMod.name)                                                                                            \
   {                                                                                                           \
      Con::warnf("FMod Loader: DLL bind failed for %s", #name);                                                \
      bound = false;                                                                                           \
   }
   FMOD_FUNCTIONS(FMOD_BIND_ENTRY)
#undef FMOD_BIND_ENTRY
   if (!bound)
   {
      unavailable();
      return;
   }
   // Set before the first FMOD call; the destructor and createDevice both rely on it.
   mFMod.isLoaded = true;

   if (FModCall(&mFMod, FMOD_System_Create, &mSystem) != FMOD_OK || !mSystem)
   {
      // A null system tells the destructor that there is nothing to release. The returns further
      // down keep the system, which the destructor then releases, but leave the provider unlisted.
      mSystem = nullptr;
      Con::warnf("SFXFMODProvider - Could not create the FMod system - FMod  not available.");
      return;
   }

   U32 version = 0;
   FMOD_RESULT result = FModCall(&mFMod, FMOD_System_GetVersion, mSystem, &version);
   if (result != FMOD_OK)
   {
      Con::errorf("%s: %s", "SFXFMODProvider - Failed to get fmod version!", fmodErrorText(result));
      return;
   }
   // The limit itself is refused too: 0x42602 fails and 0x42603 passes.
   if (version <= OldestRefusedVersion)
   {
      Con::warnf("SFXFMODProvider - FMod version in DLL is too old - FMod  not available.");
      return;
   }
   Con::printf("SFXFMODProvider - FMOD version: %i.%i.%i", S32(version / 65536), S32((version / 256) % 256),
               S32(version % 256));

   S32 driverCount = 0;
   result = FModCall(&mFMod, FMOD_System_GetNumDrivers, mSystem, &driverCount);
   if (result != FMOD_OK)
   {
      Con::errorf("%s: %s", "SFXFMODProvider - Failed to get driver count - FMod  not available.",
                  fmodErrorText(result));
      return;
   }

   // One driver whose name cannot be read ends the start-up, even when earlier ones were listed.
   for (S32 i = 0; i < driverCount; ++i)
   {
      char name[DriverNameLength] = {};
      if (FModCall(&mFMod, FMOD_System_GetDriverInfo, mSystem, i, name, DriverNameLength,
                   static_cast<FMOD_GUID*>(nullptr)) != FMOD_OK)
      {
         Con::warnf("SFXFMODProvider - Failed to get driver name - FMod  not available.");
         return;
      }
      // Ends the string even if FMOD filled the whole buffer.
      name[DriverNameLength - 1] = 0;
      FModDeviceInfo* info = new FModDeviceInfo;
      info->name = name;
      info->driver = "";
      info->hasHardware = false;
      info->maxBuffers = 32;
      mDeviceInfo.push_back(info);
   }
   if (mDeviceInfo.empty())
   {
      Con::warnf("SFXFMODProvider - No valid devices found - FMod  not available.");
      return;
   }
   // Reached after every check has passed, so a provider in the available list has a system and at
   // least one driver.
   addAvailableProvider(this);
}

// The hardware flag and buffer count are ignored. An unknown name gives null through the cast.
SFXDevice* SFXFMODProvider::createDevice(const String& deviceName, bool, S32)
{
   FModDeviceInfo* info = dynamic_cast<FModDeviceInfo*>(findDeviceInfo(deviceName));
   if (!info || !mFMod.isLoaded)
      return nullptr;
   // The device borrows the provider's system and table, so the provider has to outlive it.
   SFXFMODDevice* device = new SFXFMODDevice(this, &mFMod, mSystem, info->name);
   if (!device->_init())
   {
      delete device;
      return nullptr;
   }
   return device;
}

ConsoleFunction(fmodDumpMemoryStats, void, 1, 1, "()")
{
   // The zeros are what is printed when no device has been made or the function is not bound.
   S32 current = 0, max = 0;
   const FModFNTable* fmod = SFXFMODDevice::smFunc;
   if (fmod && fmod->FMOD_Memory_GetStats)
      FModCall(fmod, FMOD_Memory_GetStats, &current, &max);
   Con::printf("Fmod current: %d, max: %d", current, max);
}
