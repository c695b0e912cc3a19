// The OpenAL sound device: one OpenAL device and context, the distance model and roll-off applied to
// every voice, the listener, and the update thread that keeps streams fed.
#pragma once

#include "sfx/openal/sfxALLibrary.h"
#include "sfx/sfxDevice.h"

class SFXALDevice : public SFXDevice
{
public:
   /// Opens the OpenAL device of that name and makes its context current; the voice limit is at least 8.
   /// Unless "$_forceAllMainThread" is set, starts the "OpenAL Update Thread" with the period
   /// "$pref::SFX::updateInterval" (milliseconds, 512 when unset).
   SFXALDevice(SFXProvider* provider, const OpenALFnTable& openAL, const String& name, bool useHardware,
               S32 maxBuffers);
   ~SFXALDevice() override;

   /// Whether the OpenAL device and its context were opened.
   bool isOpen() const { return mContext != nullptr; }

   SFXBuffer* createBuffer(const SFXStreamRef& stream, SFXDescription* description) override;
   SFXVoice* createVoice(bool is3D, SFXBuffer* buffer) override;
   void setDistanceModel(SFXDistanceModel model) override;
   void setDopplerFactor(F32 factor) override;
   /// OpenAL's linear model ignores roll-off: under it only 1 is applied, other factors wait for the
   /// logarithmic model.
   void setRolloffFactor(F32 factor) override;
   void update(const SFXListener* listener) override;

   const OpenALFnTable& getOpenAL() const { return mOpenAL; }
   /// The roll-off the voices have now.
   F32 getRolloffFactor() const { return mRolloffFactor; }

private:
   void applyRolloffFactor(F32 factor);

   OpenALFnTable mOpenAL;
   ALCdevice* mDevice = nullptr;
   ALCcontext* mContext = nullptr;
   // OpenAL's own starting state, until the sound system sets its values right after creation.
   SFXDistanceModel mDistanceModel = SFXDistanceModelLogarithmic;
   F32 mRolloffFactor = 1.0f;
   F32 mUserRolloffFactor = 1.0f;
};
