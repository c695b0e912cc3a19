// Sample data in OpenAL buffers: one buffer for a whole sound, or for a stream the packets queued on its
// voice's source, each in a buffer of its own that is used again once played.
#pragma once

#include "sfx/openal/sfxALLibrary.h"
#include "sfx/sfxBuffer.h"

#include <vector>

class SFXALVoice;

class SFXALBuffer : public SFXBuffer
{
public:
   /// The OpenAL format of a sample format: 8 or 16 bits a channel, mono or stereo; 0 for any other.
   static ALenum openALFormatOf(const SFXFormat& format);

   /// Null, with a console error, for a format OpenAL cannot take.
   static SFXALBuffer* create(const OpenALFnTable& openAL, const SFXStreamRef& stream, SFXDescription* description,
                              bool useHardware);
   ~SFXALBuffer() override;

   void write(SFXInternal::SFXStreamPacket* const* packets, U32 count) override;
   /// Takes every queued stream buffer off the voice's source for use again.
   void _flush() override;

   bool is3D() const { return mIs3D; }
   /// The buffer of a whole sound (0 for a stream).
   ALuint getWholeBuffer() const { return mWholeBuffer; }

private:
   SFXALBuffer(const OpenALFnTable& openAL, const SFXStreamRef& stream, SFXDescription* description,
               bool useHardware);
   SFXALVoice* voice() const;
   /// Moves the played buffers off the voice's source into the free list; the voice's lock is held.
   void reclaimPlayed(SFXALVoice* voice);

   OpenALFnTable mOpenAL;
   ALenum mALFormat = 0;
   ALuint mWholeBuffer = 0;
   std::vector<ALuint> mFreeBuffers;
   bool mIs3D = false;
   bool mUseHardware = false;
};
