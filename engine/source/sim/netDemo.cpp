// Demo recording of a connection: a snapshot of its network state, then every packet it received and every
// moment it would have sent one, so that a fresh connection can replay it without a server.
//
// File: the protocol version (32 bits), the start block's length n (32 bits), n bytes of bit-packed start
// block, then blocks until the end: a 16-bit header (type x 4096 + size) and size bytes. All little-endian.
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "core/stream/fileStream.h"
#include "platform/platformTime.h"
#include "sim/connectionStringTable.h"
#include "sim/netConnection.h"
#include "sim/netStringTable.h"

#include <vector>

namespace
{
   /// What one item of the start block may write at most; the growable stream keeps that much room.
   constexpr U32 StartBlockItemSpace = 4096;
   constexpr U32 StartBlockInitialSize = 1500;
}

//-----------------------------------------------------------------------------
// The start block

void NetConnection::writeDemoStartBlock(Stream* base)
{
   BitStream* stream = dynamic_cast<BitStream*>(base);
   if (!stream)
   {
      ConnectionProtocol::writeDemoStartBlock(base);
      return;
   }
   ConnectionProtocol::writeDemoStartBlock(stream);
   stream->write(mRoundTripTime);
   stream->write(mPacketLoss);
   stream->validate();
   if (smPathHooks.writeDemoState)
      smPathHooks.writeDemoState(stream);
   stream->validate();

   NetStringTable* strings = netStringTable();
   for (U32 slot = 0; slot < ConnectionStringTable::EntryCount; ++slot)
   {
      const U32 id = mStringTable ? mStringTable->lookupRemote(slot) : 0;
      const char* text = id ? strings->lookupString(id) : nullptr;
      if (stream->writeFlag(text != nullptr))
         stream->writeString(text, 255);
      stream->validate();
   }

   U32 inFlight = 0;
   for (PacketNotify* walk = mNotifyQueueHead; walk; walk = walk->nextPacket)
      inFlight++;
   stream->write(inFlight);

   eventWriteStartBlock(stream);
   ghostWriteStartBlock(stream);
}

bool NetConnection::readDemoStartBlock(Stream* base)
{
   BitStream* stream = dynamic_cast<BitStream*>(base);
   if (!stream)
      return false;
   clearLastError();
   ConnectionProtocol::readDemoStartBlock(stream);
   // The counters bound the acknowledgement walk and the window: a recording never holds others.
   if (stream->hasError() || mHighestAckedSeq > mLastSendSeq || mLastSendSeq - mHighestAckedSeq > MaxUnackedPackets)
   {
      setLastError("Invalid packet. (bad protocol state in demo block)");
      return false;
   }
   stream->read(&mRoundTripTime);
   stream->read(&mPacketLoss);
   if (smPathHooks.readDemoState && !smPathHooks.readDemoState(stream))
   {
      setLastError("Invalid packet. (bad paths in demo block)");
      return false;
   }

   NetStringTable* strings = netStringTable();
   for (U32 slot = 0; slot < ConnectionStringTable::EntryCount; ++slot)
   {
      if (!stream->readFlag())
         continue;
      char text[256];
      stream->readString(text);
      if (stream->hasError())
         break;
      setTranslatesStrings(true);
      const U32 id = strings->addString(text);
      mStringTable->mapRemote(slot, id);
      strings->removeString(id); // the map holds its own reference
   }

   // One empty record per packet in flight, so that the recorded acknowledgements find them.
   U32 inFlight = 0;
   stream->read(&inFlight);
   if (stream->hasError() || inFlight > mLastSendSeq - mHighestAckedSeq)
   {
      setLastError("Invalid packet. (bad packet count in demo block)");
      return false;
   }
   const U32 now = Platform::getVirtualMilliseconds();
   for (U32 i = 0; i < inFlight; ++i)
   {
      PacketNotify* note = allocNotify();
      note->sendTime = now;
      appendNotify(note);
   }

   if (!eventReadStartBlock(stream) || !ghostReadStartBlock(stream))
      return false;
   if (stream->hasError())
   {
      setLastError("Invalid packet. (demo block cut short)");
      return false;
   }
   return true;
}

//-----------------------------------------------------------------------------
// Recording

bool NetConnection::startDemoRecord(const char* fileName)
{
   FileStream* file = fileName ? FileStream::createAndOpen(fileName, FileStream::Write) : nullptr;
   if (!file)
      return false;

   ResizeBitStream block(StartBlockItemSpace, StartBlockInitialSize);
   writeDemoStartBlock(&block);
   // The growable stream always keeps room past its position, so the extra byte is there (and zero).
   const U32 length = block.getPosition() + 1;
   file->write(getProtocolVersion());
   file->write(length);
   file->writeBytes(length, block.getBuffer());
   if (block.hasError() || file->getStatus() != Stream::Ok)
   {
      Con::errorf("NetConnection::startDemoRecord - could not write the start of %s.", fileName);
      delete file;
      return false;
   }
   stopRecording();
   mDemoWriteStream = file;
   return true;
}

void NetConnection::stopRecording()
{
   delete mDemoWriteStream;
   mDemoWriteStream = nullptr;
}

void NetConnection::recordBlock(U32 type, U32 size, const void* data)
{
   if (!mDemoWriteStream || type >= MaxDemoBlockType || size >= MaxDemoBlockSize)
      return;
   mDemoWriteStream->write(U16(type << 12 | size));
   if (size)
      mDemoWriteStream->writeBytes(size, data);
}

//-----------------------------------------------------------------------------
// Playback

bool NetConnection::replayDemoRecord(const char* fileName)
{
   FileStream* file = fileName ? FileStream::createAndOpen(fileName, FileStream::Read) : nullptr;
   if (!file)
      return false;

   U32 version = 0;
   U32 length = 0;
   file->read(&version);
   file->read(&length);
   // The length is checked against the file before anything is allocated for it.
   const U32 left = file->getStreamSize() - file->getPosition();
   std::vector<U8> block;
   if (file->getStatus() == Stream::Ok && length > 0 && length <= left)
   {
      block.resize(length);
      if (!file->readBytes(length, block.data()))
         block.clear();
   }
   if (block.empty())
   {
      Con::errorf("NetConnection::replayDemoRecord - %s has no start block.", fileName);
      delete file;
      return false;
   }

   // Nothing is sent while the recording plays, from the restoring on.
   mDemoReadStream = file;
   setIsConnectionToServer();
   BitStream stream(block.data(), S32(length));
   if (!readDemoStartBlock(&stream))
   {
      Con::errorf("NetConnection::replayDemoRecord - %s: %s", fileName, getLastError());
      clearLastError();
      mDemoReadStream = nullptr;
      delete file;
      return false;
   }
   // A recording without blocks ends at the first block read; only a failing file is refused here.
   readNextDemoBlockHeader();
   return file->getStatus() != Stream::IOError;
}

bool NetConnection::readNextDemoBlockHeader()
{
   U16 header = 0;
   mDemoBlockPending = mDemoReadStream && mDemoReadStream->read(&header);
   mDemoNextBlockType = U32(header) >> 12;
   mDemoNextBlockSize = U32(header) & (MaxDemoBlockSize - 1);
   return mDemoBlockPending;
}

bool NetConnection::processNextBlock()
{
   if (!mDemoReadStream)
      return false;
   // A packet may drop the connection; it is freed only once this returns.
   SimObjectHold hold(this);
   U8 buffer[MaxDemoBlockSize - 1];
   bool good = mDemoBlockPending &&
               (mDemoNextBlockSize == 0 || mDemoReadStream->readBytes(mDemoNextBlockSize, buffer));
   if (good)
   {
      handleRecordedBlock(mDemoNextBlockType, mDemoNextBlockSize, buffer);
      if (isDeleted())
         return false;
      good = readNextDemoBlockHeader();
   }
   if (good)
      return true;
   onDemoPlaybackComplete();
   deleteObject();
   return false;
}

void NetConnection::handleRecordedBlock(U32 type, U32 size, const void* data)
{
   if (type == DemoPacketBlock)
   {
      BitStream stream(const_cast<void*>(data), S32(size));
      processRawPacket(&stream);
   }
   else if (type == DemoSendBlock)
      checkPacketSend(true);
}
