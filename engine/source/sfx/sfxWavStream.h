// SFXWavStream: reads RIFF WAVE files of integer PCM (8, 16, 24 or 32 bits a sample, whole frames of at
// most 248 bits).
#pragma once

#include "sfx/sfxFileStream.h"

class SFXWavStream : public SFXFileStream, public IPositionable<U32>
{
public:
   /// A decoder that owns fileStream, or null (the stream deleted) when it holds no usable PCM data.
   static SFXStream* create(Stream* fileStream);

   ~SFXWavStream() override;

   /// Whole frames of the data chunk only; 0 at its end.
   U32 read(U8* buffer, U32 length) override;
   SFXStream* clone() const override;
   void reset() override;
   /// Byte offsets into the PCM data.
   U32 getPosition() override;
   /// Rounded down to a frame and clamped to the data's end.
   void setPosition(U32 offset) override;

protected:
   SFXWavStream() = default;
   SFXWavStream(const SFXWavStream& other) = default;

   bool _readHeader() override;
   void _close() override { mDataStart = -1; }

private:
   U32 dataEnd() const { return U32(mDataStart) + getDataLength(); }

   /// File offset of the first PCM byte of the accepted data chunk; -1 while there is none.
   S32 mDataStart = -1;
};
