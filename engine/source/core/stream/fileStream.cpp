// File streams: one block-aligned 8 KB buffer between the stream and its file node.
#include "core/stream/fileStream.h"

using namespace Varnok;

FileStream::FileStream()
{
   setStatus(Closed);
}

// The result of close is lost here, so code that must know whether the last buffered bytes reached
// the file calls close itself first.
FileStream::~FileStream()
{
   close();
}

FileStream* FileStream::createAndOpen(const String& path, AccessMode mode)
{
   FileStream* stream = new FileStream;
   if (!stream->open(path, mode))
   {
      delete stream;
      return nullptr;
   }
   return stream;
}

void FileStream::clearBuffer()
{
   mBuffHead = BufferInvalid;
   mBuffPos = 0;
   mBuffTail = 0;
   mDirty = false;
   mEOF = false;
}

void FileStream::updateStatus()
{
   switch (S32(mFile ? mFile->getStatus() : FS::FileNode::Closed))
   {
   case FS::FileNode::Open:
      setStatus(Ok);
      break;
   case FS::FileNode::Closed:
      setStatus(Closed);
      break;
   case FS::FileNode::EndOfFile:
      setStatus(EOS);
      break;
   case FS::FileNode::UnknownError:
      setStatus(UnknownError);
      break;
   case FS::FileNode::IllegalCall:
      setStatus(IllegalCall);
      break;
   case FS::FileNode::FileSystemFull:
   case FS::FileNode::NoSuchFile:
   case FS::FileNode::AccessDenied:
   case FS::FileNode::SharingViolation:
   case 9: // reserved for a further file error
      setStatus(IOError);
      break;
   default:
      break; // unknown node states leave the stream's status alone
   }
}

bool FileStream::open(const String& path, AccessMode mode)
{
   if (getStatus() != Closed)
      close();
   clearBuffer();
   const Path p(path);

   if (mode == Write || mode == ReadWrite || mode == WriteAppend)
      FS::CreatePath(p);

   mFile = FS::OpenFile(p, FS::File::AccessMode(mode));
   if (!mFile)
   {
      setStatus(IOError);
      return false;
   }

   updateStatus();
   switch (mode)
   {
   case Read:
      mStreamCaps = CapRead | CapPosition;
      break;
   case ReadWrite:
      mStreamCaps = CapRead | CapWrite | CapPosition;
      break;
   default:
      mStreamCaps = CapWrite | CapPosition;
      break;
   }
   return getStatus() == Ok;
}

bool FileStream::close()
{
   if (getStatus() == Closed)
      return true;
   bool ok = true;
   if (mFile)
   {
      ok = flush();
      // The node is closed even when the flush failed, because mFile->close() stands before ok in
      // the condition.
      ok = mFile->close() && ok;
      mFile = nullptr;
   }
   mStreamCaps = 0;
   clearBuffer();
   setStatus(Closed);
   return ok;
}

U32 FileStream::getPosition() const
{
   // Filling the buffer moves the node ahead of the stream: after 10 bytes read from the start of
   // a 20,000-byte file the node stands at 8192 and the stream at 10.
   if (mBuffHead != BufferInvalid)
      return mBuffPos;
   return mFile ? mFile->getPosition() : 0;
}

U32 FileStream::getStreamSize()
{
   if (!mFile)
      return 0;
   U32 size = U32(mFile->getSize());
   // Dirty bytes may lie past the end of the file: with 100 bytes on file and mBuffTail at 149 the
   // size is 150.
   if (mDirty && mBuffTail + 1 > size)
      size = mBuffTail + 1;
   return size;
}

// Writes the span from mBuffHead to mBuffTail and leaves the buffer valid, with the node just past
// mBuffTail. When the write fails mDirty stays set, so the bytes are kept for another attempt.
bool FileStream::flush()
{
   if (!mDirty)
      return true;
   if (mFile->getPosition() != U32(mBuffHead))
   {
      mFile->setPosition(U32(mBuffHead), FS::File::Begin);
      const FS::FileNode::Status status = mFile->getStatus();
      if (status != FS::FileNode::Open && status != FS::FileNode::EndOfFile)
      {
         updateStatus();
         return false;
      }
   }

   const U32 count = mBuffTail - U32(mBuffHead) + 1;
   mFile->write(mBuffer + (U32(mBuffHead) % BufferSize), count);
   updateStatus();
   if (getStatus() == EOS)
      mEOF = true;
   if (getStatus() != Ok && getStatus() != EOS)
      return false;
   mDirty = false;
   return true;
}

// Reads from position to the end of its block, overwriting mBuffer, so dirty bytes must be flushed
// before. True does not mean that bytes arrived: at the end of the file the buffer is left invalid
// and mEOF set.
bool FileStream::fillBuffer(U32 position)
{
   if (mFile->getPosition() != position)
   {
      mFile->setPosition(position, FS::File::Begin);
      const FS::FileNode::Status status = mFile->getStatus();
      if (status != FS::FileNode::Open && status != FS::FileNode::EndOfFile)
      {
         updateStatus();
         return false;
      }
   }
   mBuffPos = position;

   if (getStatus() == EOS)
   {
      mBuffHead = BufferInvalid;
      mEOF = true;
      return true;
   }

   // Offsets in mBuffer match offsets in the block: position 8200 lies in the block at 8192, so up
   // to 8184 bytes go in from index 8.
   const U32 want = blockStart(position) + BufferSize - position;
   const U32 got = mFile->read(mBuffer + (position % BufferSize), want);
   updateStatus();
   if (getStatus() != Ok && getStatus() != EOS)
   {
      mBuffHead = BufferInvalid;
      return false;
   }

   if (got == 0)
   {
      // Nothing left at this position: no buffer contents, and the end has been reached.
      mBuffHead = BufferInvalid;
      mEOF = true;
      return true;
   }
   mBuffHead = S32(position);
   mBuffPos = position;
   mBuffTail = position + got - 1;
   // The end was met, but the buffered bytes are still to be read, so the status returns to Ok and
   // mEOF remembers that the file has no more.
   if (getStatus() == EOS)
   {
      setStatus(Ok);
      mEOF = true;
   }
   return true;
}

bool FileStream::finishRead(U32 missing)
{
   if (missing == 0)
      return true;
   setStatus(EOS);
   return false;
}

bool FileStream::readBytes(U32 size, void* buffer)
{
   if (!(mStreamCaps & CapRead))
   {
      setStatus(IllegalCall);
      return false;
   }
   if (getStatus() != Ok)
      return false;
   if (size == 0)
      return true;

   U8* out = static_cast<U8*>(buffer);
   U32 remaining = size;
   auto takeFromBuffer = [&]() {
      if (mBuffHead == BufferInvalid)
         return;
      const U32 available = mBuffPos <= mBuffTail ? mBuffTail - mBuffPos + 1 : 0;
      const U32 count = remaining < available ? remaining : available;
      dMemcpy(out, mBuffer + (mBuffPos % BufferSize), count);
      mBuffPos += count;
      out += count;
      remaining -= count;
   };

   if (mBuffHead != BufferInvalid)
   {
      takeFromBuffer();
      if (mBuffPos > mBuffTail && remaining > 0)
      {
         // flush works from mBuffHead, so it has to run before the buffer is marked invalid.
         if (!flush())
            return false;
         mBuffHead = BufferInvalid;
         if (mEOF)
            setStatus(EOS);
      }
   }

   if (mEOF || remaining == 0)
      return finishRead(remaining);

   if (!flush())
      return false;
   const U32 current = mFile->getPosition();
   mBuffPos = current;

   // A request that reaches the last byte of its block goes straight to the file.
   if (U64(current) + remaining > U64(blockStart(current)) + BufferSize - 1)
   {
      clearBuffer();
      const U32 got = mFile->read(out, remaining);
      updateStatus();
      if (getStatus() != Ok && getStatus() != EOS)
         return false;
      // A read that gets all its bytes and ends at the end of the file succeeds with Ok; mEOF
      // makes the next one stop with EOS without touching the file.
      if (got > 0 && getStatus() == EOS)
      {
         setStatus(Ok);
         mEOF = true;
      }
      return finishRead(remaining - got);
   }

   if (!fillBuffer(current))
      return false;
   takeFromBuffer();
   return finishRead(remaining);
}

bool FileStream::writeBytes(U32 size, const void* buffer)
{
   if (!(mStreamCaps & CapWrite))
   {
      setStatus(IllegalCall);
      return false;
   }
   // EOS is accepted here, unlike in readBytes, because appending takes place at the end of the
   // file.
   if (getStatus() != Ok && getStatus() != EOS)
      return false;
   if (size == 0)
      return true;

   const U8* in = static_cast<const U8*>(buffer);
   U32 remaining = size;

   if (mBuffHead != BufferInvalid)
   {
      // The write may run past mBuffTail up to the block's end. No gap can arise, since mBuffPos
      // is at most mBuffTail + 1 while the buffer is valid.
      const U32 blockEnd = blockStart(U32(mBuffHead)) + BufferSize;
      const U32 left = mBuffPos < blockEnd ? blockEnd - mBuffPos : 0;
      const U32 count = remaining < left ? remaining : left;
      dMemcpy(mBuffer + (mBuffPos % BufferSize), in, count);
      mBuffPos += count;
      if (count > 0)
      {
         // Overwriting inside the buffer must not shorten it: with mBuffTail 99, 10 bytes at 50
         // leave it alone, while 10 bytes at 95 move it to 104.
         if (mBuffTail < mBuffPos - 1)
            mBuffTail = mBuffPos - 1;
         mDirty = true;
      }
      in += count;
      remaining -= count;
   }

   if (remaining == 0)
      return true;
   if (!flush())
      return false;
   const U32 current = mFile->getPosition();
   mBuffPos = current;

   // At position 8000, 191 bytes reach 8191 and are buffered, while 192 go straight to the file.
   // The sum is taken in 64 bits so that it cannot wrap near the top of the U32 range.
   if (U64(current) + remaining > U64(blockStart(current)) + BufferSize - 1)
   {
      clearBuffer();
      mFile->write(in, remaining);
      updateStatus();
      return getStatus() == Ok || getStatus() == EOS;
   }

   dMemcpy(mBuffer + (current % BufferSize), in, remaining);
   // The rest of the block is not read in; mBuffHead marks where valid data starts, so a later
   // flush writes only from there.
   mBuffHead = S32(current);
   mBuffPos = current + remaining;
   mBuffTail = current + remaining - 1;
   mDirty = true;
   return true;
}

bool FileStream::setPosition(U32 position)
{
   if (mBuffHead != BufferInvalid && U32(mBuffHead) <= position && position <= mBuffTail)
   {
      // Every buffered byte can be read again.
      mBuffPos = position;
      setStatus(Ok);
      return true;
   }

   // A failed flush stops the move, since clearBuffer would discard the unwritten bytes.
   if (!mFile || !flush())
      return false;
   clearBuffer();
   mFile->setPosition(position, FS::File::Begin);
   updateStatus();
   if (mFile->getStatus() == FS::FileNode::EndOfFile)
      mEOF = true;
   return getStatus() == Ok || getStatus() == EOS;
}

Stream* FileStream::clone() const
{
   if (!mFile)
      return nullptr;
   // The clone must see what this stream has written so far.
   if (!const_cast<FileStream*>(this)->flush())
      return nullptr;

   AccessMode mode = Read;
   if ((mStreamCaps & CapRead) && (mStreamCaps & CapWrite))
      mode = ReadWrite;
   else if (mStreamCaps & CapWrite)
      mode = WriteAppend; // reopen without truncating what is there

   FileStream* copy = new FileStream;
   // open does not carry over this stream's position, so it is set separately.
   if (!copy->open(mFile->getName().getFullPath(), mode) || !copy->setPosition(getPosition()))
   {
      delete copy;
      return nullptr;
   }
   return copy;
}
