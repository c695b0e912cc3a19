// GameConnection: sending every datablock to a client, the client's preloading of what arrives (fetching
// missing files from the server), and the two connection messages that end the exchange.
#include "V3D/gameConnection.h"

#include "V3D/gameConnectionEvents.h"
#include "V3D/gameFrameworkHooks.h"
#include "console/console.h"
#include "console/objects/simDatablock.h"
#include "core/stream/bitStream.h"

#include <cstdio>

namespace
{
   /// Room for one datablock when a local client's copy goes through the network form.
   constexpr U32 LocalPackSize = 16 * 1024;

   /// What the client's preload asks of datablocks: their files must exist, and the ones that do not are
   /// reported to the connection.
   class PreloadScope
   {
   public:
      PreloadScope(NetConnection* connection, bool hadNewFiles)
      {
         NetConnection::smFilesWereDownloaded = hadNewFiles;
         GameFramework::setDatablockFileCheck(true);
         NetConnection::setFileLoadingConnection(connection);
      }
      ~PreloadScope()
      {
         NetConnection::setFileLoadingConnection(nullptr);
         GameFramework::setDatablockFileCheck(false);
         NetConnection::smFilesWereDownloaded = false;
      }
      PreloadScope(const PreloadScope&) = delete;
      PreloadScope& operator=(const PreloadScope&) = delete;
   };
}

//-----------------------------------------------------------------------------
// The server's side

void GameConnection::transmitDataBlocks(S32 sequence)
{
   mDataBlockSequence = U32(sequence);
   SimDataBlockGroup* group = Sim::getDataBlockGroup();
   const U32 count = group ? group->size() : 0;

   if (isLocalConnection())
   {
      // The client shares the server's datablocks; each still goes through the network form once, so
      // that a local game sees what a remote one does.
      for (U32 i = 0; i < count; ++i)
      {
         SimDataBlock* dataBlock = static_cast<SimDataBlock*>(group->at(i));
         mMaxDataBlockModifiedKey = S32(dataBlock->getModifiedKey());
         std::vector<U8> buffer(LocalPackSize);
         BitStream stream(buffer.data(), S32(buffer.size()));
         dataBlock->packData(&stream);
         stream.setPosition(0);
         dataBlock->unpackData(&stream);
         char index[16];
         char total[16];
         std::snprintf(index, sizeof(index), "%u", i);
         std::snprintf(total, sizeof(total), "%u", count);
         Con::executefGlobal3("onDataBlockObjectReceived", index, total);
         String error;
         dataBlock->preload(false, error);
      }
      // Also with no datablocks at all, so that a mission without any still completes this step.
      mDataBlockModifiedKey = mMaxDataBlockModifiedKey;
      postConnectionMessage(DataBlocksDone, mDataBlockSequence, 0);
      return;
   }

   U32 first = 0;
   while (first < count &&
          S32(static_cast<SimDataBlock*>(group->at(first))->getModifiedKey()) <= mDataBlockModifiedKey)
      first++;
   if (first == count)
   {
      postConnectionMessage(DataBlocksDone, mDataBlockSequence, 0);
      return;
   }
   mMaxDataBlockModifiedKey = mDataBlockModifiedKey;
   for (U32 i = first; i < count && i < first + DataBlockQueueCount; ++i)
      postNetEvent(new SimDataBlockEvent(static_cast<SimDataBlock*>(group->at(i)), i, count, mDataBlockSequence));
}

void GameConnection::noteDataBlockKeyPacked(S32 key)
{
   if (key > mMaxDataBlockModifiedKey)
      mMaxDataBlockModifiedKey = key;
}

void GameConnection::dataBlockDelivered(U32 index, U32 total, U32 sequence)
{
   VARNOK_UNUSED(total);
   if (isRemoving() || !isEstablishedConnection() || sequence != mDataBlockSequence)
      return;
   SimDataBlockGroup* group = Sim::getDataBlockGroup();
   const U32 count = group ? group->size() : 0;
   if (index + 1 == count)
   {
      mDataBlockModifiedKey = mMaxDataBlockModifiedKey;
      postConnectionMessage(DataBlocksDone, mDataBlockSequence, 0);
   }
   // Each delivery lets the datablock sixteen places on go, which keeps sixteen in flight.
   if (index + DataBlockQueueCount < count)
      postNetEvent(new SimDataBlockEvent(static_cast<SimDataBlock*>(group->at(index + DataBlockQueueCount)),
                                         index + DataBlockQueueCount, count, mDataBlockSequence));
}

void GameConnection::handleGhostMessage(S32 message, U32 sequence, U32 ghostCount)
{
   if (message == DataBlocksDone)
   {
      // Only a client waits for datablocks.
      if (!isConnectionToServer())
         return;
      mDataBlockSequence = sequence;
      mDataBlockLoadList.push_back({nullptr, true});
      if (mDataBlockLoadList.size() == 1)
         preloadNextDataBlock(true);
      return;
   }
   if (message == DataBlocksDownloadDone)
   {
      if (isConnectionToServer())
         return;
      if (sequence == mDataBlockSequence)
      {
         char text[16];
         std::snprintf(text, sizeof(text), "%u", sequence);
         Con::executef3(this, "onDataBlocksDone", text);
      }
      return;
   }
   Parent::handleGhostMessage(message, sequence, ghostCount);
}

//-----------------------------------------------------------------------------
// The client's side

void GameConnection::retireDataBlock(SimDataBlock* old)
{
   // Deleting it would leave every ghost and script that points at it with a freed object: it gives up
   // its id and its group, and goes with the connection.
   old->setId(0);
   addObject(old);
}

void GameConnection::dataBlockReceived(SimDataBlock* dataBlock)
{
   addObject(dataBlock);
   mDataBlockLoadList.push_back({dataBlock, false});
   if (mDataBlockLoadList.size() == 1 && !mReadingDemoStartBlock)
      preloadNextDataBlock(false);
}

void GameConnection::preloadNextDataBlock(bool hadNewFiles)
{
   while (!mDataBlockLoadList.empty())
   {
      WaitingDataBlock& waiting = mDataBlockLoadList.front();
      if (waiting.endOfTransmission)
      {
         mDataBlockLoadList.erase(mDataBlockLoadList.begin());
         postConnectionMessage(DataBlocksDownloadDone, mDataBlockSequence, 0);
         return;
      }
      SimDataBlock* dataBlock = waiting.dataBlock;
      if (!dataBlock)
      {
         // Deleted while it waited: there is nothing left to load.
         mDataBlockLoadList.erase(mDataBlockLoadList.begin());
         continue;
      }

      String error;
      bool loaded;
      {
         PreloadScope scope(this, hadNewFiles);
         loaded = dataBlock->preload(false, error);
      }
      if (loaded)
      {
         mDataBlockLoadList.erase(mDataBlockLoadList.begin());
         mPreloadRetry = false;
         hadNewFiles = true;
         continue;
      }

      if (error.isEmpty())
      {
         setLastError("Invalid packet. (object preload)");
         return;
      }
      // A retry that brought no new files, a local client (which shares the server's files) and a failure
      // that names no missing file would all wait for ever: the connection fails with the text instead.
      const bool retried = mPreloadRetry && !hadNewFiles;
      if (retried || isLocalConnection() || mMissingFileList.empty())
      {
         const String& text = retried && !mLastPreloadError.isEmpty() ? mLastPreloadError : error;
         setLastError("%s", text.utf8());
         return;
      }
      mLastPreloadError = error;
      mPreloadRetry = true;
      mNumDownloadedFiles = 0;
      sendNextFileDownloadRequest();
      return;
   }
}

bool GameConnection::preloadWaitingDataBlocks(String* errorText)
{
   while (!mDataBlockLoadList.empty())
   {
      WaitingDataBlock waiting = mDataBlockLoadList.front();
      mDataBlockLoadList.erase(mDataBlockLoadList.begin());
      SimDataBlock* dataBlock = waiting.dataBlock;
      if (waiting.endOfTransmission || !dataBlock)
         continue;
      String error;
      bool loaded;
      {
         PreloadScope scope(nullptr, false);
         loaded = dataBlock->preload(false, error);
      }
      if (!loaded)
      {
         *errorText = error.isEmpty() ? String("Invalid packet. (object preload)") : error;
         return false;
      }
   }
   return true;
}

void GameConnection::onFileDownloadComplete()
{
   if (!mDataBlockLoadList.empty())
      preloadNextDataBlock(mNumDownloadedFiles != 0);
   Parent::onFileDownloadComplete();
}
