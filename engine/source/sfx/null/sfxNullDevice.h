// The null sound device: makes no sound but keeps time. Its voices run a clock on the virtual millisecond
// timer, so sounds start, pause, end and report positions as they would on real hardware.
#pragma once

#include "core/util/timeSource.h"
#include "sfx/sfxDevice.h"
#include "sfx/sfxProvider.h"
#include "sfx/sfxVoice.h"

class SFXNullProvider : public SFXProvider
{
public:
   SFXNullProvider() : SFXProvider("Null") {}
   void init() override;
   SFXDevice* createDevice(const String& deviceName, bool useHardware, S32 maxBuffers) override;
};

/// Ready at once: it never reads or keeps sample data.
class SFXNullBuffer : public SFXBuffer
{
public:
   SFXNullBuffer(const SFXStreamRef& stream, SFXDescription* description);
   void write(SFXInternal::SFXStreamPacket* const* packets, U32 count) override;
   void _flush() override {}
};

class SFXNullVoice : public SFXVoice
{
public:
   explicit SFXNullVoice(SFXBuffer* buffer) : SFXVoice(buffer) {}
   ~SFXNullVoice() override { detachFromBuffer(); }

   SFXStatus _status() const override;
   void _stop() override { mClock.stop(); }
   void _play() override { mClock.start(); }
   void _pause() override { mClock.pause(); }
   void _seek(U32 sample) override;
   U32 _tell() const override;

   SFXStatus getStatus() const override { return _status(); }
   void play(bool looping) override;

   void setTransform(const MatrixF&) override {}
   void setVelocity(const Point3F&) override {}
   void setMinMaxDistance(F32, F32) override {}
   void setVolume(F32) override {}
   void setPitch(F32) override {}
   void setCone(F32, F32, F32) override {}

private:
   mutable GenericTimeSource<VirtualMSTimer, U32> mClock;
   bool mIsLooping = false;
};

class SFXNullDevice : public SFXDevice
{
public:
   /// The voice limit is at least 8.
   SFXNullDevice(const String& name, SFXProvider* provider, bool useHardware, S32 maxBuffers);
   ~SFXNullDevice() override;

   SFXBuffer* createBuffer(const SFXStreamRef& stream, SFXDescription* description) override;
   /// Null once the device has as many voices as its maximum.
   SFXVoice* createVoice(bool is3D, SFXBuffer* buffer) override;
};
