// The RIFF WAVE reader: a walk over the file's chunks that reads only what each chunk holds, then plain
// reads of the data chunk.
#include "sfx/sfxWavStream.h"

#include "console/console.h"
#include "core/stream/stream.h"

#include <algorithm>
#include <cstring>

namespace
{
   const U16 FormatPCM = 1;

   bool readU32(Stream* stream, U32& value)
   {
      U8 bytes[4];
      if (!stream->readBytes(4, bytes))
         return false;
      value = U32(bytes[0]) | U32(bytes[1]) << 8 | U32(bytes[2]) << 16 | U32(bytes[3]) << 24;
      return true;
   }

   U16 u16At(const U8* bytes)
   {
      return U16(bytes[0] | bytes[1] << 8);
   }

   U32 u32At(const U8* bytes)
   {
      return U32(bytes[0]) | U32(bytes[1]) << 8 | U32(bytes[2]) << 16 | U32(bytes[3]) << 24;
   }

   U64 roundEven(U64 size)
   {
      return size + (size & 1);
   }
}

SFXStream* SFXWavStream::create(Stream* fileStream)
{
   SFXWavStream* stream = new SFXWavStream;
   if (stream->open(fileStream, true))
      return stream;
   delete stream;
   return nullptr;
}

SFXWavStream::~SFXWavStream()
{
   close();
}

bool SFXWavStream::_readHeader()
{
   mDataStart = -1;
   mFormat = SFXFormat();
   mSamples = 0;

   Stream* stream = mStream;
   U8 formId[4];
   U32 riffSize = 0;
   U8 formType[4];
   if (!stream->readBytes(4, formId) || !readU32(stream, riffSize) || !stream->readBytes(4, formType))
      return false;

   // Every chunk must lie inside both the RIFF form and the file.
   const U64 fileSize = stream->getStreamSize();
   const U64 formEnd = std::min<U64>(U64(8) + roundEven(riffSize), fileSize);
   bool havePCM = false;
   S32 dataStart = -1;
   U32 samples = 0;

   U64 position = 12;
   while (position + 8 <= formEnd && stream->getStatus() == Stream::Ok)
   {
      U8 id[4];
      U32 size = 0;
      if (!stream->setPosition(U32(position)) || !stream->readBytes(4, id) || !readU32(stream, size))
         break;
      const U64 bodyStart = position + 8;
      // A body that claims more than is there holds only what is there.
      const U64 held = std::min<U64>(size, formEnd - bodyStart);

      if (memcmp(id, "fmt ", 4) == 0 && dataStart >= 0)
      {
         // The sample count was taken with the format in force at the data chunk; a later format
         // would make the frames disagree with it.
         Con::warnf("SFXWavStream - ignoring a \"fmt \" chunk after the data chunk");
      }
      else if (memcmp(id, "fmt ", 4) == 0)
      {
         U8 fields[16];
         havePCM = false;
         if (held >= 16 && stream->readBytes(16, fields) && u16At(fields) == FormatPCM)
         {
            const U32 channels = u16At(fields + 2);
            const U32 rate = u32At(fields + 4);
            const U32 bits = u16At(fields + 14);
            const U32 frameBits = channels * bits;
            // Frames must be whole bytes that fit the format's 8-bit field; anything else would make a
            // frame of 0 bytes or lie about its size.
            const bool sampleBitsOk = bits == 8 || bits == 16 || bits == 24 || bits == 32;
            if (channels >= 1 && rate > 0 && sampleBitsOk && frameBits <= 255)
            {
               mFormat.set(U8(channels), U8(frameBits), rate);
               havePCM = true;
            }
         }
      }
      else if (memcmp(id, "data", 4) == 0)
      {
         if (havePCM && bodyStart <= U64(S32_MAX))
         {
            dataStart = S32(bodyStart);
            samples = U32(held / mFormat.getBytesPerSample());
         }
      }
      // Every other chunk ("smpl" with its loop points among them) is skipped.

      position = bodyStart + roundEven(size);
   }

   mDataStart = dataStart;
   if (mDataStart < 0)
      return false;
   mSamples = samples;
   return true;
}

U32 SFXWavStream::read(U8* buffer, U32 length)
{
   if (!mStream || mDataStart < 0)
      return 0;
   const U32 frameBytes = mFormat.getBytesPerSample();
   length -= length % frameBytes;
   const U32 before = mStream->getPosition();
   const U32 end = dataEnd();
   if (before >= end || before < U32(mDataStart))
      return 0;
   const U32 wanted = std::min(length, end - before);
   mStream->readBytes(wanted, buffer);
   const U32 after = mStream->getPosition();
   return after > before ? std::min(after, end) - before : 0;
}

SFXStream* SFXWavStream::clone() const
{
   SFXWavStream* copy = new SFXWavStream(*this);
   if (!copy->mStream)
   {
      delete copy;
      return nullptr;
   }
   return copy;
}

void SFXWavStream::reset()
{
   if (mStream && mDataStart >= 0)
      mStream->setPosition(U32(mDataStart));
}

U32 SFXWavStream::getPosition()
{
   if (!mStream || mDataStart < 0)
      return 0;
   const U32 position = mStream->getPosition();
   return position > U32(mDataStart) ? std::min(position, dataEnd()) - U32(mDataStart) : 0;
}

void SFXWavStream::setPosition(U32 offset)
{
   if (!mStream || mDataStart < 0)
      return;
   const U32 frameBytes = mFormat.getBytesPerSample();
   offset = std::min(offset - offset % frameBytes, getDataLength());
   mStream->setPosition(U32(mDataStart) + offset);
}
