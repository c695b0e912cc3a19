// SFXDSVoice: one voice on a DirectSound buffer (the buffer itself or a duplicate), with its 3D interface
// when the buffer is 3D. Its 3D settings are deferred to the device's next commit.
#pragma once

#include "sfx/dsound/dsoundApi.h"
#include "sfx/sfxVoice.h"

class SFXDSBuffer;
class SFXDSDevice;

class SFXDSVoice : public SFXVoice
{
public:
   /// Null when no DirectSound buffer can be had for it.
   static SFXDSVoice* create(SFXDSDevice* device, SFXDSBuffer* buffer);
   ~SFXDSVoice() override;

   SFXStatus _status() const override;
   void _stop() override;
   void _play() override;
   void _pause() override;
   void _seek(U32 sample) override;
   U32 _tell() const override;

   void play(bool looping) override;
   void setTransform(const MatrixF& transform) override;
   void setVelocity(const Point3F& velocity) override;
   void setMinMaxDistance(F32 min, F32 max) override;
   void setVolume(F32 volume) override;
   void setPitch(F32 pitch) override;
   void setCone(F32 innerAngle, F32 outerAngle, F32 outerVolume) override;

private:
   SFXDSVoice(SFXDSDevice* device, SFXDSBuffer* buffer, DS::IDirectSoundBuffer8* dsBuffer,
              DS::IDirectSound3DBuffer* dsBuffer3D);

   SFXDSDevice* mDevice;
   DS::IDirectSoundBuffer8* mDSBuffer;
   DS::IDirectSound3DBuffer* mDSBuffer3D;
   bool mIsLooping = false;
};
