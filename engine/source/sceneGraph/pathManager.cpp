// The path managers: compiled paths, sending them to clients, and their part of a demo's start block.
#include "sceneGraph/pathManager.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/pathManagerEvent.h"
#include "sim/netConnection.h"

#include <bit>

PathManager* gClientPathManager = nullptr;
PathManager* gServerPathManager = nullptr;

namespace
{
   /// Bytes of the demo block: a path's total time and point count, and one point's position and time.
   constexpr U32 DemoPathHeaderBytes = 8;
   constexpr U32 DemoPointBytes = 16;

   /// Whole bytes a reader can still take from the stream.
   U32 bytesLeft(Stream* stream)
   {
      if (BitStream* bits = dynamic_cast<BitStream*>(stream))
         return bits->getCurPos() < bits->getMaxReadBitNum() ? (bits->getMaxReadBitNum() - bits->getCurPos()) / 8 : 0;
      const U32 size = stream->getStreamSize();
      const U32 position = stream->getPosition();
      return size > position ? size - position : 0;
   }

   /// Every call's own result tells whether it went through; a bit stream also keeps an error flag. (A
   /// stream's status is no guide: some report the end of the stream after a complete write.)
   bool streamOk(const Stream* stream)
   {
      const BitStream* bits = dynamic_cast<const BitStream*>(stream);
      return !bits || !bits->hasError();
   }

   void writeClientDemoState(BitStream* stream)
   {
      if (gClientPathManager)
         gClientPathManager->writeDemoState(stream);
   }
   bool readClientDemoState(BitStream* stream)
   {
      return !gClientPathManager || gClientPathManager->readDemoState(stream);
   }
   void transmitServerPaths(NetConnection* connection)
   {
      if (gServerPathManager)
         gServerPathManager->transmitPaths(connection);
   }

   /// An event carrying a copy of the path. A path too long for one event goes as an empty one, so that
   /// the client still numbers the paths after it as the server does.
   void postPath(NetConnection* connection, U32 id, bool clearPaths, const PathManager::PathEntry& entry)
   {
      PathManagerEvent* event = new PathManagerEvent;
      event->modifiedPath = id;
      event->clearPaths = clearPaths;
      if (entry.positions.size() <= PathManagerEvent::MaxPoints)
         event->path = entry;
      else
         Con::errorf("PathManager - path %u has %u markers, more than the %u one event can carry; clients get it "
                     "empty.",
                     id, entry.positions.size(), PathManagerEvent::MaxPoints);
      connection->postNetEvent(event);
   }
}

PathManager::PathManager(bool isServer) : mIsServer(isServer) {}

PathManager::~PathManager()
{
   clearPaths();
}

void PathManager::createPathManagers()
{
   destroyPathManagers();
   gClientPathManager = new PathManager(false);
   gServerPathManager = new PathManager(true);
   NetConnection::smPathHooks = {writeClientDemoState, readClientDemoState, transmitServerPaths};
}

void PathManager::destroyPathManagers()
{
   NetConnection::smPathHooks = {};
   delete gClientPathManager;
   delete gServerPathManager;
   gClientPathManager = nullptr;
   gServerPathManager = nullptr;
}

U32 PathManager::allocatePathId()
{
   mPaths.push_back(new PathEntry);
   return mPaths.size() - 1;
}

void PathManager::updatePath(U32 id, const Vector<Point3F>& positions, const Vector<QuatF>& rotations,
                             const Vector<U32>& msToNext, const Vector<U32>& smoothingTypes)
{
   // A path may keep its id across clearing the manager; its later edits have nowhere to go.
   if (id >= mPaths.size())
      return;
   PathEntry& entry = *mPaths[id];
   entry.positions = positions;
   entry.rotations = rotations;
   entry.msToNext = msToNext;
   entry.smoothingType = smoothingTypes;
   entry.totalTime = 0;
   for (U32 time : msToNext)
      entry.totalTime += time;
   transmitPath(id);
}

void PathManager::transmitPath(U32 id)
{
   SimGroup* clients = Sim::getClientGroup();
   if (!clients || id >= mPaths.size())
      return;
   for (SimObject* member : *clients)
   {
      NetConnection* connection = dynamic_cast<NetConnection*>(member);
      if (connection && connection->arePathsSent())
         postPath(connection, id, false, *mPaths[id]);
   }
}

void PathManager::transmitPaths(NetConnection* connection)
{
   if (!connection)
      return;
   for (U32 id = 0; id < mPaths.size(); ++id)
      postPath(connection, id, id == 0, *mPaths[id]);
}

U32 PathManager::getPathTotalTime(U32 id) const
{
   const PathEntry* entry = getPath(id);
   return entry ? entry->totalTime : 0;
}

U32 PathManager::getPathTimeBits(U32 id) const
{
   const U32 total = getPathTotalTime(id);
   return total ? U32(std::bit_width(total)) : 1;
}

void PathManager::clearPaths()
{
   for (PathEntry* entry : mPaths)
      delete entry;
   mPaths.clear();
}

bool PathManager::receivePath(U32 id, const PathEntry& entry)
{
   if (id > mPaths.size())
      return false;
   if (id == mPaths.size())
      mPaths.push_back(new PathEntry(entry));
   else
      *mPaths[id] = entry;
   return true;
}

bool PathManager::writeDemoState(Stream* stream) const
{
   // A growable bit stream makes room only when asked, before each small group of values.
   BitStream* bits = dynamic_cast<BitStream*>(stream);
   auto makeRoom = [bits] {
      if (bits)
         bits->validate();
   };
   makeRoom();
   bool ok = stream->write(U32(mPaths.size()));
   for (const PathEntry* entry : mPaths)
   {
      makeRoom();
      ok = stream->write(entry->totalTime) && ok;
      ok = stream->write(U32(entry->positions.size())) && ok;
      for (U32 i = 0; i < entry->positions.size(); ++i)
      {
         makeRoom();
         const Point3F& position = entry->positions[i];
         ok = stream->write(position.x) && ok;
         ok = stream->write(position.y) && ok;
         ok = stream->write(position.z) && ok;
         ok = stream->write(i < entry->msToNext.size() ? entry->msToNext[i] : 0u) && ok;
      }
   }
   return ok && streamOk(stream);
}

bool PathManager::readDemoState(Stream* stream)
{
   clearPaths();
   U32 pathCount = 0;
   bool ok = stream->read(&pathCount) && pathCount <= bytesLeft(stream) / DemoPathHeaderBytes;
   for (U32 p = 0; ok && p < pathCount; ++p)
   {
      PathEntry* entry = new PathEntry;
      mPaths.push_back(entry);
      U32 pointCount = 0;
      ok = stream->read(&entry->totalTime) && stream->read(&pointCount) &&
           pointCount <= bytesLeft(stream) / DemoPointBytes;
      if (!ok)
         break;
      entry->positions.setSize(pointCount);
      entry->msToNext.setSize(pointCount);
      for (U32 i = 0; ok && i < pointCount; ++i)
      {
         Point3F& position = entry->positions[i];
         ok = stream->read(&position.x) && stream->read(&position.y) && stream->read(&position.z) &&
              stream->read(&entry->msToNext[i]);
      }
   }
   ok = ok && streamOk(stream);
   if (!ok)
      clearPaths();
   return ok;
}
