// SFXDSProvider: the DirectSound back-end's entry point. It loads the DirectSound library, binds its three
// functions and lists the devices DirectSound enumerates.
#pragma once

#include "platform/platformDlibrary.h"
#include "sfx/dsound/dsoundApi.h"
#include "sfx/sfxProvider.h"

/// The functions bound from the DirectSound library; loaded only when all three are.
struct DSFunctionTable
{
   bool isLoaded = false;
   DLibraryRef library;
   DS::DirectSoundEnumerateAFn DirectSoundEnumerateA = nullptr;
   DS::DirectSoundEnumerateWFn DirectSoundEnumerateW = nullptr;
   DS::DirectSoundCreate8Fn DirectSoundCreate8 = nullptr;
};

class SFXDSProvider : public SFXProvider
{
public:
   class DSDeviceInfo : public SFXDeviceInfo
   {
   public:
      bool hasGuid = false; ///< false for the primary device
      DS::GUID guid{};
      DS::DSCAPS caps{};
   };

   /// libraryName: the library to load; other names serve the tests of the binding failures.
   explicit SFXDSProvider(const char* libraryName = "dsound.dll");

   void init() override;
   SFXDevice* createDevice(const String& deviceName, bool useHardware, S32 maxBuffers) override;

   const DSFunctionTable& getFunctions() const { return mDSound; }

private:
   static int enumerateDevice(DS::GUID* guid, const char16_t* description, const char16_t* module, void* context);

   const char* mLibraryName;
   DSFunctionTable mDSound;
};
