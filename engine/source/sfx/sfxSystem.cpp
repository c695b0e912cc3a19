// The sound system: its start and stop, the one device, volumes and factors, the frame update, and the
// "sfx" console functions.
#include "sfx/sfxSystem.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mMathFn.h"
#include "platform/platformTime.h"
#include "platform/profiler.h"
#include "platform/threads/threadPool.h"
#include "sfx/sfxDevice.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxProvider.h"
#include "sfx/sfxVorbisStream.h"
#include "sfx/sfxWavStream.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace
{
   SFXSystem* sSingleton = nullptr;

   const char* const NumSourcesVar = "SFX::numSources";
   const char* const NumPlayingVar = "SFX::numPlaying";
   const char* const NumCulledVar = "SFX::numCulled";
   const char* const NumVoicesVar = "SFX::numVoices";
}

void SFXSystem::init()
{
   SFXProvider::initializeAllProviders();
   // ".wav" is tried before ".ogg" when a sound is named without its extension.
   SFXFileStream::registerExtension(".wav", SFXWavStream::create);
   SFXFileStream::registerExtension(".ogg", SFXVorbisStream::create);
   if (!sSingleton)
      sSingleton = new SFXSystem;
}

void SFXSystem::destroy()
{
   SFXFileStream::unregisterExtension(".wav");
   SFXFileStream::unregisterExtension(".ogg");
   delete sSingleton;
   sSingleton = nullptr;
   ThreadPool::SFX().shutdown();
}

SFXSystem* SFXSystem::getSingleton()
{
   return sSingleton;
}

SFXSystem::SFXSystem()
{
   for (F32& volume : mChannelVolumes)
      volume = 1.0f;
   Con::addVariable(NumSourcesVar, TypeS32, &mStatNumSources);
   Con::addVariable(NumPlayingVar, TypeS32, &mStatNumPlaying);
   Con::addVariable(NumCulledVar, TypeS32, &mStatNumCulled);
   Con::addVariable(NumVoicesVar, TypeS32, &mStatNumVoices);
}

SFXSystem::~SFXSystem()
{
   Con::removeVariable(NumSourcesVar);
   Con::removeVariable(NumPlayingVar);
   Con::removeVariable(NumCulledVar);
   Con::removeVariable(NumVoicesVar);
   deleteDevice();
   mEventSignal.removeAll();
}

bool SFXSystem::createDevice(const String& providerName, const String& deviceName, bool useHardware,
                             S32 maxBuffers, bool changeDevice)
{
   if (mDevice && !changeDevice)
      return false;

   SFXProvider* provider = SFXProvider::findProvider(providerName);
   if (!provider)
      return false;

   if (mDevice)
   {
      if (mDevice->getProvider()->getName().equal(providerName, String::NoCase) &&
          mDevice->getName().equal(deviceName, String::NoCase) && mDevice->getUseHardware() == useHardware)
         return true;
      deleteDevice();
   }

   mDevice = provider->createDevice(deviceName, useHardware, maxBuffers);
   if (!mDevice)
   {
      Con::errorf("SFXSystem::createDevice - failed creating %s device '%s'", providerName.utf8(),
                  deviceName.utf8());
      return false;
   }

   Con::printf("SFXSystem::createDevice - created %s device '%s'", provider->getName().utf8(),
               mDevice->getName().utf8());
   mDevice->setDistanceModel(mDistanceModel);
   mDevice->setDopplerFactor(mDopplerFactor);
   mDevice->setRolloffFactor(mRolloffFactor);
   mEventSignal.trigger(EventDeviceCreated);
   return true;
}

void SFXSystem::deleteDevice()
{
   if (!mDevice)
      return;
   mEventSignal.trigger(EventDeviceDestroyed);
   SFXDevice* device = mDevice;
   mDevice = nullptr;
   delete device;
}

void SFXSystem::setMasterVolume(F32 volume)
{
   mMasterVolume = mClampF(volume, 0.0f, 1.0f);
}

void SFXSystem::setChannelVolume(U32 channel, F32 volume)
{
   mChannelVolumes[channel] = mClampF(volume, 0.0f, 1.0f);
}

void SFXSystem::setDistanceModel(SFXDistanceModel model)
{
   mDistanceModel = model;
   if (mDevice)
      mDevice->setDistanceModel(model);
}

void SFXSystem::setDopplerFactor(F32 factor)
{
   mDopplerFactor = factor;
   if (mDevice)
      mDevice->setDopplerFactor(factor);
}

void SFXSystem::setRolloffFactor(F32 factor)
{
   mRolloffFactor = factor;
   if (mDevice)
      mDevice->setRolloffFactor(factor);
}

void SFXSystem::update()
{
   PROFILE_SCOPE(SFXSystem_Update);
   mEventSignal.trigger(EventUpdate);

   // Unsigned difference: the virtual clock may wrap.
   const U32 now = Platform::getVirtualMilliseconds();
   if (U32(now - mLastSourceUpdate) >= SourceUpdateIntervalMs)
   {
      updateSources();
      mLastSourceUpdate = now;
   }

   if (mDevice)
      mDevice->update(&mListener);
}

void SFXSystem::updateSources()
{
   PROFILE_SCOPE(SFXSystem_UpdateSources);
   mStatNumPlaying = 0;
   assignVoices();
}

void SFXSystem::assignVoices()
{
   PROFILE_SCOPE(SFXSystem_AssignVoices);
   mStatNumVoices = 0;
   mStatNumCulled = 0;
   if (!mDevice)
      return;
   mStatNumVoices = S32(mDevice->getVoiceCount());
}

// --- console functions ----------------------------------------------------------------------------------

namespace
{
   SFXSystem* sfx()
   {
      return SFXSystem::getSingleton();
   }

   /// Channels arrive as text; a negative number reads as a huge unsigned one and is refused.
   bool readChannel(const char* text, U32& channel)
   {
      channel = U32(std::atoi(text));
      return channel < SFXSystem::NumChannels;
   }
}

ConsoleFunctionGroupBegin(SFX, "Functions dealing with the SFX audio layer.");

ConsoleFunction(sfxGetAvailableDevices, const char*, 1, 1, "()")
{
   // Built without a fixed limit, so long device lists are never cut short.
   String text;
   for (SFXProvider* provider = SFXProvider::getFirstProvider(); provider; provider = provider->getNextProvider())
   {
      for (const SFXDeviceInfo* info : provider->getDeviceInfo())
      {
         text += provider->getName();
         text += "\t";
         text += info->name;
         text += info->hasHardware ? "\t1\t" : "\t0\t";
         text += String::ToString("%d", info->maxBuffers);
         text += "\n";
      }
   }
   return Con::getReturnBuffer(text.utf8());
}

ConsoleFunction(sfxCreateDevice, bool, 5, 5, "(provider, device, useHardware, maxBuffers)")
{
   if (!sfx())
      return false;
   return sfx()->createDevice(argv[1], argv[2], stringToBool(argv[3]), std::atoi(argv[4]), true);
}

ConsoleFunction(sfxDeleteDevice, void, 1, 1, "()")
{
   if (sfx())
      sfx()->deleteDevice();
}

ConsoleFunction(sfxGetDeviceInfo, const char*, 1, 1, "()")
{
   SFXDevice* device = sfx() ? sfx()->getDevice() : nullptr;
   if (!device)
      return "";
   const String info = String::ToString("%s\t%s\t%s\t%d", device->getProvider()->getName().utf8(),
                                        device->getName().utf8(), device->getUseHardware() ? "1" : "0",
                                        device->getMaxBuffers());
   return Con::getReturnBuffer(info.utf8());
}

ConsoleFunction(sfxGetChannelVolume, F32, 2, 2, "(channel)")
{
   U32 channel;
   if (!readChannel(argv[1], channel))
   {
      Con::errorf("sfxGetChannelVolume: invalid channel '%d'", S32(channel));
      return 0.0f;
   }
   return sfx() ? sfx()->getChannelVolume(channel) : 0.0f;
}

ConsoleFunction(sfxSetChannelVolume, bool, 3, 3, "(channel, volume)")
{
   U32 channel;
   if (!readChannel(argv[1], channel))
   {
      Con::errorf("sfxSetChannelVolume: invalid channel '%d'", S32(channel));
      return false;
   }
   if (sfx())
      sfx()->setChannelVolume(channel, mClampF(F32(std::atof(argv[2])), 0.0f, 1.0f));
   return true;
}

ConsoleFunction(sfxGetMasterVolume, F32, 1, 1, "()")
{
   return sfx() ? sfx()->getMasterVolume() : 0.0f;
}

ConsoleFunction(sfxSetMasterVolume, void, 2, 2, "(volume)")
{
   if (sfx())
      sfx()->setMasterVolume(mClampF(F32(std::atof(argv[1])), 0.0f, 1.0f));
}

ConsoleFunction(sfxGetDistanceModel, const char*, 1, 1, "()")
{
   if (!sfx())
      return "";
   switch (sfx()->getDistanceModel())
   {
   case SFXDistanceModelLinear:
      return "linear";
   case SFXDistanceModelLogarithmic:
      return "logarithmic";
   }
   return "";
}

ConsoleFunction(sfxSetDistanceModel, void, 2, 2, "(model)")
{
   SFXDistanceModel model;
   if (strcasecmp(argv[1], "linear") == 0)
      model = SFXDistanceModelLinear;
   else if (strcasecmp(argv[1], "logarithmic") == 0)
      model = SFXDistanceModelLogarithmic;
   else
   {
      Con::errorf("sfxSetDistanceModel - unknown model '%s'", argv[1]);
      return;
   }
   if (sfx())
      sfx()->setDistanceModel(model);
}

ConsoleFunction(sfxGetDopplerFactor, F32, 1, 1, "()")
{
   return sfx() ? sfx()->getDopplerFactor() : 0.0f;
}

ConsoleFunction(sfxSetDopplerFactor, void, 2, 2, "(factor)")
{
   const F32 factor = F32(std::atof(argv[1]));
   if (factor < 0.0f)
   {
      Con::errorf("sfxSetDopplerFactor - factor must be >0");
      return;
   }
   if (sfx())
      sfx()->setDopplerFactor(factor);
}

ConsoleFunction(sfxGetRolloffFactor, F32, 1, 1, "()")
{
   return sfx() ? sfx()->getRolloffFactor() : 0.0f;
}

ConsoleFunction(sfxSetRolloffFactor, void, 2, 2, "(factor)")
{
   const F32 factor = F32(std::atof(argv[1]));
   if (factor < 0.0f)
   {
      Con::errorf("sfxSetRolloffFactor - factor must be >0");
      return;
   }
   if (sfx())
      sfx()->setRolloffFactor(factor);
}

ConsoleFunctionGroupEnd(SFX);
