// SFXFMODBuffer: one sound in FMOD: a user sound that the sound system fills as a whole sound or as a ring
// of streamed packets, or a sound FMOD loads from a file itself (no ring, ready at once).
#pragma once

#include "sfx/fmod/fmodApi.h"
#include "sfx/sfxWrapAroundBuffer.h"

class SFXFMODDevice;
struct FModFNTable;

class SFXFMODBuffer : public SFXInternal::SFXWrapAroundBuffer
{
public:
   /// A user sound for the stream's samples; null (with its error printed) when FMOD cannot hold them.
   static SFXFMODBuffer* create(SFXFMODDevice* device, const SFXStreamRef& stream, SFXDescription* description);
   /// The file of that name, tried as given and then with each suffix FMOD reads; null when none loads.
   static SFXFMODBuffer* createFromFile(SFXFMODDevice* device, const String& fileName, SFXDescription* description);
   /// Releases the sound.
   ~SFXFMODBuffer() override;

   /// Starts the ring over: the write offset and the voice's channel go back to the start.
   void _flush() override;
   U32 getMemoryUsed() const override;

   FMOD_SOUND* getSound() const { return mSound; }
   FMOD_MODE getMode() const { return mMode; }

   /// The FMOD sample format of one channel's bits; FMOD_SOUND_FORMAT_NONE for bits FMOD cannot take.
   static FMOD_SOUND_FORMAT soundFormat(U32 bitsPerChannel);

protected:
   void _copyData(U32 offset, const U8* data, U32 bytes) override;

private:
   SFXFMODBuffer(const SFXStreamRef& stream, SFXDescription* description);
   explicit SFXFMODBuffer(SFXDescription* description);

   const FModFNTable* mFMod;
   FMOD_SOUND* mSound = nullptr;
   FMOD_MODE mMode = 0;
};
