// File download: a client fetches the files it lacks from its server. It asks for up to 31 names at once;
// the server answers each name it cannot serve with an empty chunk and sends the first it can, announced
// by its size, in 63-byte chunks carried by ordered events, keeping 32 of them in flight. The client saves
// the file and asks again; when nothing is left the download hook resumes what waited for the files.
//
// Names are the client's own: the server only ever says "no such file" or sends the next file, which the
// client saves under the first name of its list. Both sides take only relative names under the game root.
#include "console/console.h"
#include "core/replaceFile.h"
#include "core/stream/bitStream.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "platform/platformVolume.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cstdio>

NetConnection* NetConnection::smGhostLoadingConnection = nullptr;

namespace
{
   const char* const GameRootPrefix = "game:/";
   /// The names of one request take at most this many bytes (a name costs its length and at most two more).
   constexpr U32 MaxRequestBytes = 1024;

   bool neverUploadFiles()
   {
      return Con::getBoolVariable("$NetConnection::neverUploadFiles");
   }

   bool neverDownloadFiles()
   {
      return Con::getBoolVariable("$NetConnection::neverDownloadFiles");
   }

   /// The largest file a client takes from a server.
   U32 maxDownloadSize()
   {
      const S32 limit = Con::getIntVariable("$NetConnection::maxDownloadSize", S32(NetConnection::DefaultMaxDownloadSize));
      return limit > 0 ? U32(limit) : 0;
   }
}

/// Asks the server for up to 31 missing files, in list order.
class FileDownloadRequestEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   /// The first count names of the list.
   explicit FileDownloadRequestEvent(const std::vector<std::string>* names = nullptr, size_t count = 0)
   {
      mGuaranteeType = GuaranteedOrdered;
      if (names)
         mNames.assign(names->begin(), names->begin() + std::min(names->size(), count));
   }
   void pack(NetConnection*, BitStream* stream) override
   {
      stream->writeRangedU32(U32(mNames.size()), 0, NetConnection::MaxRequestedFiles);
      for (const std::string& name : mNames)
         stream->writeString(name.c_str(), 255);
   }
   void unpack(NetConnection*, BitStream* stream) override
   {
      const U32 count = stream->readRangedU32(0, NetConnection::MaxRequestedFiles);
      mNames.clear();
      for (U32 i = 0; i < count && !stream->hasError(); ++i)
      {
         char name[256];
         stream->readString(name);
         mNames.emplace_back(name);
      }
   }
   void process(NetConnection* connection) override
   {
      for (const std::string& name : mNames)
         if (connection->startSendingFile(name.c_str()))
            return;
      connection->postConnectionMessage(NetConnection::SendNextDownloadRequest, 0, 0);
   }

   DECLARE_CONOBJECT(FileDownloadRequestEvent);

private:
   std::vector<std::string> mNames;
};

IMPLEMENT_CO_SERVEREVENT_V1(FileDownloadRequestEvent);

/// Up to 63 bytes of the file being sent; none means the server has no such file.
class FileChunkEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   FileChunkEvent(const U8* data = nullptr, U32 length = 0) : mLength(std::min(length, NetConnection::FileChunkSize))
   {
      mGuaranteeType = GuaranteedOrdered;
      if (data && mLength)
         dMemcpy(mData, data, mLength);
   }
   void pack(NetConnection*, BitStream* stream) override
   {
      stream->writeRangedU32(mLength, 0, NetConnection::FileChunkSize);
      stream->writeBytes(mLength, mData);
   }
   void unpack(NetConnection*, BitStream* stream) override
   {
      mLength = stream->readRangedU32(0, NetConnection::FileChunkSize);
      stream->readBytes(mLength, mData);
   }
   void process(NetConnection* connection) override { connection->onFileChunkReceived(mData, mLength); }
   void notifyDelivered(NetConnection* connection, bool madeIt) override
   {
      // Each delivered piece of the file lets the next one go, which keeps the window at 32 chunks; an
      // empty answer for a missing file is not part of that window.
      if (madeIt && mLength && !connection->isRemoving())
         connection->sendFileChunk();
   }

   DECLARE_CONOBJECT(FileChunkEvent);

private:
   U8 mData[NetConnection::FileChunkSize];
   U32 mLength;
};

IMPLEMENT_CO_CLIENTEVENT_V1(FileChunkEvent);

//-----------------------------------------------------------------------------
// Names

bool NetConnection::isSafeDownloadName(const char* name)
{
   if (!name || !name[0] || dStrlen(name) > 255 || name[0] == '/' || name[0] == '\\')
      return false;
   // A root or drive name ("host:", "C:") would leave the game root.
   if (dStrchr(name, ':'))
      return false;
   const char* segment = name;
   for (const char* walk = name;; ++walk)
   {
      if (*walk == '/' || *walk == '\\' || !*walk)
      {
         if (walk - segment == 2 && segment[0] == '.' && segment[1] == '.')
            return false;
         if (!*walk)
            break;
         segment = walk + 1;
      }
   }
   return true;
}

bool NetConnection::isGameFileName(const char* name)
{
   if (!name || !name[0])
      return false;
   const Varnok::Path path = Varnok::FS::GetMountSystem()->normalize(Varnok::Path(name));
   if (path.getRoot().isEmpty() || path.getRoot().equal(Platform::FS::HostRootName, String::NoCase))
      return false;
   return Varnok::FS::GetFileSystem(path) != nullptr && !Varnok::FS::PathClimbsAboveRoot(path);
}

bool NetConnection::addMissingFile(const char* name)
{
   if (name && dStrnicmp(name, GameRootPrefix, dStrlen(GameRootPrefix)) == 0)
      name += dStrlen(GameRootPrefix);
   if (!isSafeDownloadName(name))
   {
      Con::warnf("NetConnection::addMissingFile - '%s' is not a file under the game root.", name ? name : "");
      return false;
   }
   if (std::find(mMissingFileList.begin(), mMissingFileList.end(), name) != mMissingFileList.end())
      return false;
   mMissingFileList.emplace_back(name);
   return true;
}

bool NetConnection::reportMissingFile(const char* name)
{
   return smGhostLoadingConnection && smGhostLoadingConnection->addMissingFile(name);
}

String NetConnection::downloadPath(const char* name) const
{
   return String(mDownloadRoot.c_str()) + ":/" + name;
}

//-----------------------------------------------------------------------------
// The sending side

bool NetConnection::startSendingFile(const char* name)
{
   if (!name || neverUploadFiles())
      return false;
   // Only relative names under the game root are served; anything else is as good as missing.
   FileStream* file = nullptr;
   if (isSafeDownloadName(name))
      file = FileStream::createAndOpen(downloadPath(name), FileStream::Read);
   if (!file)
   {
      Con::printf("No such file '%s'.", name);
      postNetEvent(new FileChunkEvent);
      return false;
   }
   closeSentFile();
   Con::printf("Sending file '%s'.", name);
   mCurrentDownloadingFile = file;
   mCurrentFileSize = file->getStreamSize();
   mCurrentFileSent = 0;
   postConnectionMessage(FileDownloadSizeMessage, mCurrentFileSize, 0);
   for (U32 i = 0; i < FileChunksInFlight; ++i)
      sendFileChunk();
   return true;
}

void NetConnection::sendFileChunk()
{
   if (!mCurrentDownloadingFile)
      return;
   const U32 remaining = mCurrentFileSize - mCurrentFileSent;
   if (!remaining)
   {
      closeSentFile();
      return;
   }
   U8 buffer[FileChunkSize];
   const U32 length = std::min(remaining, FileChunkSize);
   if (!mCurrentDownloadingFile->readBytes(length, buffer))
   {
      // The file shrank or failed under us: the client drops it and asks for the rest.
      Con::errorf("NetConnection::sendFileChunk - could not read the file being sent.");
      closeSentFile();
      postNetEvent(new FileChunkEvent);
      postConnectionMessage(SendNextDownloadRequest, 0, 0);
      return;
   }
   mCurrentFileSent += length;
   postNetEvent(new FileChunkEvent(buffer, length));
}

void NetConnection::closeSentFile()
{
   delete mCurrentDownloadingFile;
   mCurrentDownloadingFile = nullptr;
   mCurrentFileSize = 0;
   mCurrentFileSent = 0;
}

//-----------------------------------------------------------------------------
// The receiving side

void NetConnection::sendNextFileDownloadRequest()
{
   const bool never = neverDownloadFiles();
   while (!mMissingFileList.empty() &&
          (never || Varnok::FS::IsFile(downloadPath(mMissingFileList.front().c_str()))))
      mMissingFileList.erase(mMissingFileList.begin());
   if (mMissingFileList.empty())
   {
      mRequestedUnanswered = 0;
      onFileDownloadComplete();
      return;
   }
   // An event must fit one packet or it would hold up every ordered event behind it, so long names make
   // for shorter requests; the first name always fits.
   size_t count = 0;
   U32 bytes = 0;
   while (count < mMissingFileList.size() && count < MaxRequestedFiles &&
          (count == 0 || bytes + mMissingFileList[count].size() + 2 <= MaxRequestBytes))
      bytes += U32(mMissingFileList[count++].size()) + 2;
   mRequestedUnanswered = U32(count);
   postNetEvent(new FileDownloadRequestEvent(&mMissingFileList, count));
}

void NetConnection::handleFileDownloadMessage(U32 message, U32 size)
{
   if (message == SendNextDownloadRequest)
   {
      // The server had none of the names still open in the last request: they are given up, so a
      // server that refuses uploads ends the exchange instead of being asked the same again.
      const size_t drop = std::min<size_t>(mRequestedUnanswered, mMissingFileList.size());
      mMissingFileList.erase(mMissingFileList.begin(), mMissingFileList.begin() + drop);
      mRequestedUnanswered = 0;
      sendNextFileDownloadRequest();
      return;
   }

   // A size with nothing asked for, or while another file is arriving, is no answer to a request; a size
   // above the limit is refused before anything is allocated.
   if (mMissingFileList.empty() || mDownloadBuffer || size > maxDownloadSize())
   {
      setLastError("Invalid file size from server.");
      return;
   }
   // The file being sent answers the request: the names after it were not refused, only not reached.
   mRequestedUnanswered = 0;
   mDownloadSize = size;
   mDownloadReceived = 0;
   if (size)
      mDownloadBuffer = new U8[size];
   else
      saveDownloadedFile(); // no chunk follows an empty file
}

void NetConnection::onFileChunkReceived(const U8* data, U32 length)
{
   if (length == 0)
   {
      freeDownloadBuffer();
      if (!mMissingFileList.empty())
         mMissingFileList.erase(mMissingFileList.begin());
      if (mRequestedUnanswered)
         mRequestedUnanswered--;
      return;
   }
   if (!mDownloadBuffer || U64(mDownloadReceived) + length > mDownloadSize)
   {
      setLastError("Invalid file chunk from server.");
      return;
   }
   dMemcpy(mDownloadBuffer + mDownloadReceived, data, length);
   mDownloadReceived += length;
   if (mDownloadReceived < mDownloadSize)
   {
      char received[16];
      char total[16];
      dSprintf(received, sizeof(received), "%u", mDownloadReceived);
      dSprintf(total, sizeof(total), "%u", mDownloadSize);
      Con::executefGlobal4("onFileChunkReceived", mMissingFileList.front().c_str(), received, total);
      return;
   }
   saveDownloadedFile();
}

void NetConnection::saveDownloadedFile()
{
   const std::string name = mMissingFileList.front();
   Con::printf("Saving file %s.", name.c_str());
   const U8 nothing = 0;
   if (!Varnok::FS::ReplaceFile(downloadPath(name.c_str()), mDownloadBuffer ? mDownloadBuffer : &nothing,
                                mDownloadSize))
   {
      setLastError("Couldn't open file downloaded by server.");
      return;
   }
   mMissingFileList.erase(mMissingFileList.begin());
   mNumDownloadedFiles++;
   freeDownloadBuffer();
   sendNextFileDownloadRequest();
}

void NetConnection::freeDownloadBuffer()
{
   delete[] mDownloadBuffer;
   mDownloadBuffer = nullptr;
   mDownloadSize = 0;
   mDownloadReceived = 0;
}

void NetConnection::onFileDownloadComplete()
{
   if (!mGhostAlwaysSaveList.empty())
      loadNextGhostAlwaysObject(mNumDownloadedFiles != 0);
}
