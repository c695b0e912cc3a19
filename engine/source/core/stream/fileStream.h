// FileStream: the Stream over a file of the virtual file system, buffered in one 8 KB block.
//
// The buffer covers at most one aligned 8 KB block of the file; a request that reaches the last byte of
// its block, or goes beyond it, bypasses the buffer and goes straight to the file. Opening for writing
// creates missing directories.
#pragma once

#include "core/stream/stream.h"
#include "core/volume.h"

class FileStream : public Stream
{
public:
   enum AccessMode
   {
      Read = Varnok::FS::File::Read,
      Write = Varnok::FS::File::Write,
      ReadWrite = Varnok::FS::File::ReadWrite,
      WriteAppend = Varnok::FS::File::WriteAppend,
   };

   static constexpr U32 BufferSize = 8 * 1024;

   FileStream();
   ~FileStream() override;

   /// A new stream opened on path, or null (nothing is left behind) when it cannot be opened.
   static FileStream* createAndOpen(const String& path, AccessMode mode);

   /// Write and the append modes create the file (and its directories); Write truncates. WriteAppend does
   /// not move to the end: callers that append set the position to the stream size.
   virtual bool open(const String& path, AccessMode mode);
   /// Flushes and closes; nothing when already closed. False when buffered bytes could not be written or
   /// the file did not close cleanly.
   virtual bool close();

   bool readBytes(U32 size, void* buffer) override;
   bool writeBytes(U32 size, const void* buffer) override;
   bool hasCapability(U32 bits) const override { return (mStreamCaps & bits) != 0; }
   U32 getPosition() const override;
   bool setPosition(U32 position) override;
   U32 getStreamSize() override;
   /// A second stream on the same file at the same position; a write-only stream's clone opens the file
   /// without truncating it.
   Stream* clone() const override;

   /// Writes buffered bytes to the file.
   bool flush();

private:
   void clearBuffer();
   bool fillBuffer(U32 position);
   void updateStatus();
   /// The result of a read: false with EOS when fewer bytes than asked were delivered.
   bool finishRead(U32 missing);
   static U32 blockStart(U32 position) { return position & ~(BufferSize - 1); }

   static constexpr S32 BufferInvalid = -1;

   U32 mStreamCaps = 0;
   Varnok::FS::FileRef mFile;
   U8 mBuffer[BufferSize];
   S32 mBuffHead = BufferInvalid; ///< file position of the first buffered byte, or BufferInvalid
   U32 mBuffPos = 0;              ///< the stream position while the buffer is in use
   U32 mBuffTail = 0;             ///< file position of the last buffered byte
   bool mDirty = false;
   bool mEOF = false;
};
