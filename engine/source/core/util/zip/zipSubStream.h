// ZipSubRStream and ZipSubWStream: raw deflate data (no zlib or gzip wrapper) of a zip entry, inflated
// while it is read and deflated while it is written.
#pragma once

#include "core/stream/filterStream.h"

struct z_stream_s;

/// Inflates an entry from the attached source, which starts at the entry's compressed data. Output
/// stops at the entry's uncompressed size; data that ends early, or is corrupt, fails the read. The
/// stream remembers its own place in the source, so several entries of one archive can be read in turn.
class ZipSubRStream : public FilterStream, public IStreamByteCount
{
public:
   static constexpr U32 InputBufferSize = 4096;

   ZipSubRStream() = default;
   ~ZipSubRStream() override;

   void setUncompressedSize(U32 size) { mUncompressedSize = size; }

   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

   /// Fewer bytes than asked at the end of the entry (the status becomes EOS).
   bool readBytes(U32 size, void* buffer) override;
   bool writeBytes(U32, const void*) override { return false; }
   bool hasCapability(U32 bits) const override { return (bits & (CapRead | CapPosition)) != 0; }
   U32 getPosition() const override { return mCurrentPosition; }
   /// Seeking back starts inflating again from the entry's first byte.
   bool setPosition(U32 position) override;
   U32 getStreamSize() override { return mUncompressedSize; }

   U32 getLastBytesRead() override { return mLastBytesRead; }
   U32 getLastBytesWritten() override { return 0; }

private:
   bool startInflate();
   void endInflate();
   /// Refills the input buffer from the source at the stream's own place; false when nothing came.
   bool fillInput();
   bool skip(U32 count);

   Stream* mStream = nullptr;
   U32 mUncompressedSize = 0;
   U32 mCurrentPosition = 0;
   bool mEOS = false;
   z_stream_s* mZStream = nullptr;
   U8* mInputBuffer = nullptr;
   U32 mOriginalSlavePosition = 0;
   U32 mNextSourcePosition = 0;
   U32 mLastBytesRead = 0;
};

/// Deflates what is written into the attached target, which receives the output in blocks of 2 MiB
/// and the rest when the stream is detached. A failed write to the target leaves the status IOError
/// after detaching.
class ZipSubWStream : public FilterStream, public IStreamByteCount
{
public:
   static constexpr U32 OutputBufferSize = 2 * 1024 * 1024;

   ZipSubWStream() = default;
   ~ZipSubWStream() override;

   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

   bool readBytes(U32, void*) override
   {
      setStatus(IllegalCall);
      return false;
   }
   bool writeBytes(U32 size, const void* buffer) override;
   bool hasCapability(U32 bits) const override { return (bits & CapWrite) != 0; }
   U32 getPosition() const override { return mWritten; }
   bool setPosition(U32) override { return false; }
   U32 getStreamSize() override { return 0; }

   U32 getLastBytesRead() override { return 0; }
   U32 getLastBytesWritten() override { return mLastBytesWritten; }

   /// True when every byte reached the target so far.
   bool isGood() const { return !mFailed; }

private:
   /// Writes the filled part of the output buffer to the target and starts it again.
   bool flushOutput();

   Stream* mStream = nullptr;
   z_stream_s* mZStream = nullptr;
   U8* mOutputBuffer = nullptr;
   U32 mWritten = 0;
   U32 mLastBytesWritten = 0;
   bool mFailed = false;
};
