// Filter streams: streams that present another stream, or a window of it.
#pragma once

#include "core/stream/stream.h"

/// Reports how many bytes a stream's last read or write actually moved.
class IStreamByteCount
{
public:
   virtual ~IStreamByteCount() = default;
   virtual U32 getLastBytesRead() = 0;
   virtual U32 getLastBytesWritten() = 0;
};

/// A stream over an attached source stream. Filters are read-only unless a subclass says otherwise;
/// capabilities, positions and sizes are the source's.
class FilterStream : public Stream
{
public:
   ~FilterStream() override = default;

   virtual bool attachStream(Stream* stream) = 0;
   virtual void detachStream() = 0;
   virtual Stream* getStream() const = 0;

   bool writeBytes(U32 size, const void* buffer) override { return false; }
   bool hasCapability(U32 bits) const override;
   U32 getPosition() const override;
   bool setPosition(U32 position) override;
   U32 getStreamSize() override;
};

/// A window (start, size) of a source stream. Every read first moves the source to the filter's own
/// place and restores it afterwards, so several filters can share one source.
class ResizeFilterStream : public FilterStream, public IStreamByteCount
{
public:
   ResizeFilterStream() = default;
   ~ResizeFilterStream() override { detachStream(); }

   /// The whole source becomes the window.
   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

   /// Sets the window; false (nothing changed) without a source or when it does not lie in the source.
   bool setStreamOffset(U32 startOffset, U32 streamSize);
   U32 getStartOffset() const { return mStartOffset; }

   bool readBytes(U32 size, void* buffer) override;
   U32 getPosition() const override;
   bool setPosition(U32 position) override;
   U32 getStreamSize() override { return mStreamLength; }

   U32 getLastBytesRead() override { return mLastBytesRead; }
   U32 getLastBytesWritten() override { return 0; }

private:
   Stream* mStream = nullptr;
   U32 mStartOffset = 0;
   U32 mStreamLength = 0;
   U32 mCurrOffset = 0;
   U32 mLastBytesRead = 0;
};
