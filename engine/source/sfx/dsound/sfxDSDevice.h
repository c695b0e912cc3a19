// SFXDSDevice: the open DirectSound device: the DirectSound object, its primary buffer and 3D listener,
// and the update thread that the streamed buffers' notifications wake.
#pragma once

#include "sfx/dsound/dsoundApi.h"
#include "sfx/sfxDevice.h"

struct DSFunctionTable;

class SFXDSDevice : public SFXDevice
{
public:
   SFXDSDevice(const String& name, SFXProvider* provider, const DSFunctionTable* dsound, const DS::GUID* guid,
               bool useHardware, S32 maxBuffers);
   ~SFXDSDevice() override;

   /// Creates the DirectSound object, primary buffer and listener, and starts the update thread; false
   /// (with its error printed) when DirectSound refuses.
   bool _init();

   SFXBuffer* createBuffer(const SFXStreamRef& stream, SFXDescription* description) override;
   SFXVoice* createVoice(bool is3D, SFXBuffer* buffer) override;
   void setDistanceModel(SFXDistanceModel model) override;
   void setDopplerFactor(F32 factor) override;
   void setRolloffFactor(F32 factor) override;
   void update(const SFXListener* listener) override;
   /// Applies the deferred 3D settings of the listener and of every 3D buffer.
   void commitDeferred();

   DS::IDirectSound8* getDSound() const { return mDSound; }
   /// The event that wakes the update thread; -1 when there is none.
   DS::EventHandle getUpdateEvent() const;

   /// Millibels of a linear volume: 2000 × log10(v), 0 and below silent (-10000), clamped to [-10000, 0].
   static S32 toMillibels(F32 volume);

private:
   DS::IDirectSound8* mDSound = nullptr;
   DS::IDirectSound3DListener* mListener = nullptr;
   DS::IDirectSoundBuffer* mPrimaryBuffer = nullptr;
   const DSFunctionTable* mFunctions;
   DS::DSCAPS mCaps{};
   bool mHasGuid;
   DS::GUID mGuid{};
};
