// SFXXAudioProvider: the XAudio2 back-end's entry point. It binds X3DAudio, makes XAudio2 engines through
// COM, and lists the output devices an engine reports.
#pragma once

#include "platform/platformDlibrary.h"
#include "sfx/sfxProvider.h"
#include "sfx/xaudio/x3dAudioApi.h"
#include "sfx/xaudio/xaudio2Api.h"

/// The functions bound from the X3DAudio library; loaded only when both are.
struct X3DFunctionTable
{
   bool isLoaded = false;
   DLibraryRef library;
   X3D::X3DAudioInitializeFn X3DAudioInitialize = nullptr;
   X3D::X3DAudioCalculateFn X3DAudioCalculate = nullptr;
};

class SFXXAudioProvider : public SFXProvider
{
public:
   class XADeviceInfo : public SFXDeviceInfo
   {
   public:
      U32 deviceIndex = 0;
      XA::XAUDIO2_DEVICE_ROLE role = XA::NotDefaultDevice;
      XA::WAVEFORMATEXTENSIBLE format{}; ///< the device's output format; its channel mask places the speakers
   };

   /// x3dLibraryName: the X3DAudio library to load; other names serve the tests of the binding failure.
   explicit SFXXAudioProvider(const char* x3dLibraryName = "X3DAudio1_6.dll");

   void init() override;
   SFXDevice* createDevice(const String& deviceName, bool useHardware, S32 maxBuffers) override;

   /// An initialised XAudio2 engine made through COM on the calling thread; null when none can be made.
   static XA::IXAudio2* createEngine();

   const X3DFunctionTable& getX3DAudio() const { return mX3DAudio; }

private:
   const char* mX3DLibraryName;
   X3DFunctionTable mX3DAudio;
};
