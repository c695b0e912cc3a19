// SFXVorbisStream: decodes Ogg Vorbis files to 16-bit little-endian PCM through libvorbisfile, reading
// the file through the engine's stream.
#pragma once

#include "sfx/sfxFileStream.h"

struct OggVorbis_File;

class SFXVorbisStream : public SFXFileStream, public IPositionable<U32>
{
public:
   /// A decoder that owns fileStream, or null (the stream deleted) when it is no usable Vorbis file.
   static SFXStream* create(Stream* fileStream);

   ~SFXVorbisStream() override;

   /// Decoded bytes; a damaged stretch ends the read with the bytes decoded so far.
   U32 read(U8* buffer, U32 length) override;
   SFXStream* clone() const override;
   bool isEOS() const override;
   void reset() override;
   /// Byte offsets into the decoded PCM.
   U32 getPosition() override;
   void setPosition(U32 offset) override;

protected:
   SFXVorbisStream() = default;
   /// Opens its own decoder over a clone of the other's file, at the same sample.
   SFXVorbisStream(const SFXVorbisStream& other);

   bool _readHeader() override;
   void _close() override;

private:
   OggVorbis_File* mDecoder = nullptr;
   S32 mBitstream = -1;
   U32 mBytesDecoded = 0;
};
