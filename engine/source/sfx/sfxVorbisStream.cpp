// The Ogg Vorbis decoder over libvorbisfile, with the engine stream as its data source.
#include "sfx/sfxVorbisStream.h"

#include "console/console.h"
#include "core/stream/stream.h"
#include "sfx/vorbisFileLibrary.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace
{
   // Longest single call into the decoder.
   const int ReadChunk = 4096;
   // 16 bits a channel must fit the format's 8-bit frame field.
   const int MaxChannels = 15;

   size_t readCallback(void* ptr, size_t size, size_t count, void* source)
   {
      Stream* stream = static_cast<Stream*>(source);
      if (size == 0 || count == 0)
         return 0;
      const U64 bytes = U64(size) * count;
      const U32 before = stream->getPosition();
      stream->readBytes(U32(std::min<U64>(bytes, 0x7FFFFFFF)), ptr);
      const U32 after = stream->getPosition();
      return after > before ? (after - before) / size : 0;
   }

   int seekCallback(void* source, ogg_int64_t offset, int origin)
   {
      Stream* stream = static_cast<Stream*>(source);
      S64 target;
      switch (origin)
      {
         case SEEK_SET: target = offset; break;
         case SEEK_CUR: target = S64(stream->getPosition()) + offset; break;
         case SEEK_END: target = S64(stream->getStreamSize()) + offset; break;
         default: return -1;
      }
      if (target < 0 || target > S64(0xFFFFFFFF))
         return -1;
      return stream->setPosition(U32(target)) ? 0 : -1;
   }

   long tellCallback(void* source)
   {
      return long(static_cast<Stream*>(source)->getPosition());
   }

   // The library, bound by the first open; every decoder this file holds was opened through it.
   const VorbisFileLibrary& vorbis()
   {
      return *VorbisFileLibrary::get();
   }
}

SFXStream* SFXVorbisStream::create(Stream* fileStream)
{
   SFXVorbisStream* stream = new SFXVorbisStream;
   if (stream->open(fileStream, true))
      return stream;
   delete stream;
   return nullptr;
}

SFXVorbisStream::SFXVorbisStream(const SFXVorbisStream& other) : SFXFileStream(other), IPositionable<U32>(other)
{
   if (!mStream)
      return;
   if (!mStream->hasCapability(Stream::CapPosition))
   {
      Con::errorf("SFXVorbisStream::SFXVorbisStream() - Source stream does not allow seeking");
      return;
   }
   mStream->setPosition(0);
   if (!_readHeader())
   {
      Con::errorf("SFXVorbisStream::SFXVorbisStream() - Opening Vorbis stream failed");
      return;
   }
   if (other.mDecoder)
      vorbis().ov_pcm_seek(mDecoder, vorbis().ov_pcm_tell(other.mDecoder));
   mBitstream = other.mBitstream;
   mBytesDecoded = other.mBytesDecoded;
}

SFXVorbisStream::~SFXVorbisStream()
{
   close();
   // A copy whose open failed still holds a decoder that close (without a stream) never saw.
   _close();
}

bool SFXVorbisStream::_readHeader()
{
   _close();
   if (!VorbisFileLibrary::get())
      return false;
   mDecoder = new (std::nothrow) OggVorbis_File();
   if (!mDecoder)
      return false;

   ov_callbacks callbacks = {};
   callbacks.read_func = readCallback;
   if (mStream->hasCapability(Stream::CapPosition))
   {
      callbacks.seek_func = seekCallback;
      callbacks.tell_func = tellCallback;
   }
   if (vorbis().ov_open_callbacks(mStream, mDecoder, nullptr, 0, callbacks) != 0)
   {
      // The library clears the decoder itself when the open fails.
      delete mDecoder;
      mDecoder = nullptr;
      return false;
   }

   const vorbis_info* info = vorbis().ov_info(mDecoder, -1);
   const ogg_int64_t total = vorbis().ov_pcm_total(mDecoder, -1);
   bool usable = info && info->channels >= 1 && info->channels <= MaxChannels && info->rate > 0 &&
                 total >= 0 && total <= ogg_int64_t(0xFFFFFFFF);
   // Every link of a chained file must decode to the first link's format, which is the one reported.
   for (long link = 0; usable && link < vorbis().ov_streams(mDecoder); ++link)
   {
      const vorbis_info* linkInfo = vorbis().ov_info(mDecoder, int(link));
      usable = linkInfo && linkInfo->channels == info->channels && linkInfo->rate == info->rate;
   }
   if (!usable)
   {
      _close();
      return false;
   }

   // After opening a chained file the decoder stands in its last link; start over at the first.
   if (vorbis().ov_streams(mDecoder) > 1 && vorbis().ov_pcm_seek(mDecoder, 0) != 0)
   {
      _close();
      return false;
   }

   mFormat.set(U8(info->channels), U8(16 * info->channels), U32(info->rate));
   mSamples = U32(total);
   mBitstream = 0;
   mBytesDecoded = 0;
   return true;
}

void SFXVorbisStream::_close()
{
   if (mDecoder)
   {
      vorbis().ov_clear(mDecoder);
      delete mDecoder;
      mDecoder = nullptr;
   }
   mBitstream = -1;
}

U32 SFXVorbisStream::read(U8* buffer, U32 length)
{
   if (!mDecoder)
      return 0;
   U32 done = 0;
   while (done < length)
   {
      int bitstream = mBitstream;
      const long result = vorbis().ov_read(mDecoder, reinterpret_cast<char*>(buffer + done),
                                  int(std::min<U32>(length - done, ReadChunk)), 0, 2, 1, &bitstream);
      // 0 is the end; a negative result is a hole or a damaged page, which ends this read rather than
      // asking again for ever.
      if (result <= 0)
         break;
      mBitstream = bitstream;
      done += U32(result);
      mBytesDecoded += U32(result);
   }
   return done;
}

SFXStream* SFXVorbisStream::clone() const
{
   SFXVorbisStream* copy = new SFXVorbisStream(*this);
   if (!copy->mDecoder)
   {
      delete copy;
      return nullptr;
   }
   return copy;
}

// The decoder moves the file as it pleases (an open reads the end to find the length), so the file's own
// status tells nothing here.
bool SFXVorbisStream::isEOS() const
{
   if (!mStream || !mDecoder)
      return true;
   return vorbis().ov_pcm_tell(mDecoder) == ogg_int64_t(mSamples);
}

void SFXVorbisStream::reset()
{
   if (!mDecoder || mBytesDecoded == 0)
      return;
   vorbis().ov_pcm_seek_page(mDecoder, 0);
   mBitstream = 0;
   mBytesDecoded = 0;
}

U32 SFXVorbisStream::getPosition()
{
   if (!mDecoder)
      return 0;
   const ogg_int64_t sample = vorbis().ov_pcm_tell(mDecoder);
   if (sample < 0)
      return 0;
   return U32(std::min<U64>(U64(sample) * mFormat.getBytesPerSample(), 0xFFFFFFFFull));
}

void SFXVorbisStream::setPosition(U32 offset)
{
   const U32 frameBytes = mFormat.getBytesPerSample();
   if (!mDecoder || frameBytes == 0)
      return;
   vorbis().ov_pcm_seek(mDecoder, ogg_int64_t(offset / frameBytes));
}
