// Making XAudio2 engines and listing their output devices.
#include "sfx/xaudio/sfxXAudioProvider.h"

#include "console/console.h"
#include "sfx/xaudio/sfxXAudioDevice.h"

namespace
{
   // Construction only records the two names; no library is loaded and no device listed until
   // init() runs.
   SFXXAudioProvider sXAudioProvider;
}

SFXXAudioProvider::SFXXAudioProvider(const char* x3dLibraryName)
   : SFXProvider("XAudio"), mX3DLibraryName(x3dLibraryName)
{
}

// Each call makes a separate engine and hands its one reference to the caller: init() releases it
// after listing, createDevice() passes it on to the device.
XA::IXAudio2* SFXXAudioProvider::createEngine()
{
   COM::CoInitialize(nullptr);
   XA::IXAudio2* engine = nullptr;
   if (COM::failed(COM::CoCreateInstance(XA::CLSID_XAudio2, nullptr, COM::CLSCTX_INPROC_SERVER, XA::IID_IXAudio2,
                                         reinterpret_cast<void**>(&engine))) ||
       !engine)
      return nullptr;
   // The engine must be initialised before its other calls, and on failure the reference just
   // obtained is given back here.
   if (XA::failed(engine->Initialize(0, XA::XAUDIO2_ANY_PROCESSOR)))
   {
      engine->Release();
      return nullptr;
   }
   return engine;
}

void SFXXAudioProvider::init()
{
   // 3D positioning needs X3DAudio; without it the provider stays unavailable.
   mX3DAudio.library = Platform::loadLibrary(mX3DLibraryName);
   if (mX3DAudio.library)
   {
      mX3DAudio.X3DAudioInitialize =
         reinterpret_cast<X3D::X3DAudioInitializeFn>(mX3DAudio.library->bind("X3DAudioInitialize"));
      mX3DAudio.X3DAudioCalculate =
         reinterpret_cast<X3D::X3DAudioCalculateFn>(mX3DAudio.library->bind("X3DAudioCalculate"));
   }
   // A table with one function bound is cleared as a whole, which also drops the library reference
   // and leaves isLoaded false, so createDevice() refuses.
   if (!mX3DAudio.X3DAudioInitialize || !mX3DAudio.X3DAudioCalculate)
   {
      Con::warnf("SFXXAudioProvider::init() - X3DAudio failed to load!");
      mX3DAudio = X3DFunctionTable();
      return;
   }
   mX3DAudio.isLoaded = true;

   XA::IXAudio2* engine = createEngine();
   if (!engine)
   {
      Con::errorf("SFXXAudioProvider::init() - XAudio2 failed to load!");
      return;
   }
   U32 count = 0;
   if (XA::failed(engine->GetDeviceCount(&count)))
      count = 0;
   for (U32 i = 0; i < count; ++i)
   {
      XA::XAUDIO2_DEVICE_DETAILS details;
      // A device that cannot be described is skipped but keeps its number: if device 1 of 3 fails,
      // the list holds deviceIndex 0 and 2, so a list position is not a device index.
      if (XA::failed(engine->GetDeviceDetails(i, &details)))
         continue;
      // Forces a terminator into the last of the 256 characters before String reads the name.
      details.DisplayName[255] = 0;
      XADeviceInfo* info = new XADeviceInfo;
      info->deviceIndex = i;
      info->role = details.Role;
      info->format = details.OutputFormat;
      info->driver = "XAudio";
      info->name = String(details.DisplayName);
      info->hasHardware = false;
      info->maxBuffers = 64;
      mDeviceInfo.push_back(info);
   }
   engine->Release();

   if (mDeviceInfo.empty())
   {
      Con::errorf("SFXXAudioProvider::init() - No valid XAudio2 devices found!");
      return;
   }
   addAvailableProvider(this);
}

SFXDevice* SFXXAudioProvider::createDevice(const String& deviceName, bool, S32 maxBuffers)
{
   XADeviceInfo* info = dynamic_cast<XADeviceInfo*>(findDeviceInfo(deviceName));
   if (!info || !mX3DAudio.isLoaded)
      return nullptr;
   XA::IXAudio2* engine = createEngine();
   if (!engine)
   {
      Con::errorf("SFXXAudioProvider::createDevice() - XAudio2 failed to load!");
      return nullptr;
   }
   // The device receives a pointer to mX3DAudio, so the provider has to outlive it. The engine
   // reference now belongs to the device, hence no Release() when _init() fails.
   SFXXAudioDevice* device = new SFXXAudioDevice(info->name, this, engine, info->deviceIndex,
                                                 info->format.dwChannelMask, maxBuffers, &mX3DAudio);
   // A device without its mastering voice cannot play anything: it is a failure, not a device.
   if (!device->_init())
   {
      delete device;
      return nullptr;
   }
   return device;
}
