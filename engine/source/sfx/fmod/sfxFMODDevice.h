// SFXFMODDevice: the open FMOD device: the system initialised on driver 0 with 100 channels, the listener,
// the distance model as the roll-off flag every channel gets when it plays, and the periodic update thread
// that refills streamed buffers.
#pragma once

#include "sfx/fmod/fmodApi.h"
#include "sfx/sfxDevice.h"

#include <atomic>

struct FModFNTable;

class SFXFMODDevice : public SFXDevice
{
public:
   /// FMOD's channels, and so the most voices the device hands out: a further voice would steal the
   /// channel of a playing one.
   static constexpr S32 MaxChannels = 100;

   /// The function table buffers and voices call through; set by each device's construction.
   static FModFNTable* smFunc;

   SFXFMODDevice(SFXProvider* provider, FModFNTable* fmod, FMOD_SYSTEM* system, const String& name);
   /// Releases every buffer and voice, then closes the system.
   ~SFXFMODDevice() override;

   /// Sets up and initialises the system and starts the update thread; false (with its error printed)
   /// when FMOD refuses.
   bool _init();

   /// A buffer FMOD loads from the file itself (unless "$pref::SFX::FMOD::noCustomFileLoading" is set).
   SFXBuffer* createBuffer(const String& fileName, SFXDescription* description) override;
   SFXBuffer* createBuffer(const SFXStreamRef& stream, SFXDescription* description) override;
   /// Null beyond MaxChannels voices, so that the sound system culls the quietest sources.
   SFXVoice* createVoice(bool is3D, SFXBuffer* buffer) override;
   /// Takes effect on each voice at its next play.
   void setDistanceModel(SFXDistanceModel model) override;
   void setDopplerFactor(F32 factor) override;
   void setRolloffFactor(F32 factor) override;
   void update(const SFXListener* listener) override;

   FMOD_SYSTEM* getSystem() const { return mSystem; }
   /// FMOD_3D_LOGROLLOFF or FMOD_3D_LINEARROLLOFF; the update thread reads it for the channels it makes.
   FMOD_MODE getRolloffFlag() const { return mRolloffFlag.load(); }

private:
   FModFNTable* mFMod;
   FMOD_SYSTEM* mSystem;
   std::atomic<FMOD_MODE> mRolloffFlag{FMOD_3D_LOGROLLOFF};
   S32 mDriver = 0;
};
