// The event that carries one path to a client.
#include "sceneGraph/pathManagerEvent.h"

#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

IMPLEMENT_CO_NETEVENT_V1(PathManagerEvent);

void PathManagerEvent::pack(NetConnection*, BitStream* stream)
{
   stream->write(modifiedPath);
   stream->writeFlag(clearPaths);
   stream->write(path.totalTime);
   const U32 count = path.positions.size();
   stream->write(count);
   for (U32 i = 0; i < count; ++i)
   {
      const Point3F& position = path.positions[i];
      const QuatF rotation = i < path.rotations.size() ? path.rotations[i] : QuatF();
      stream->write(position.x);
      stream->write(position.y);
      stream->write(position.z);
      stream->write(rotation.x);
      stream->write(rotation.y);
      stream->write(rotation.z);
      stream->write(rotation.w);
      stream->write(i < path.msToNext.size() ? path.msToNext[i] : 0u);
      stream->write(i < path.smoothingType.size() ? path.smoothingType[i] : 0u);
   }
}

void PathManagerEvent::unpack(NetConnection*, BitStream* stream)
{
   stream->read(&modifiedPath);
   clearPaths = stream->readFlag();
   stream->read(&path.totalTime);
   U32 count = 0;
   stream->read(&count);
   if (stream->hasError())
      return;
   // Each point takes a fixed number of bits, so the count is checked before anything is made for it.
   const U32 bitsLeft = stream->getMaxReadBitNum() > stream->getCurPos() ? stream->getMaxReadBitNum() - stream->getCurPos() : 0;
   if (count > bitsLeft / PointBits)
   {
      NetConnection::setLastError("Invalid packet. (path point count %u past the packet)", count);
      return;
   }
   path.positions.setSize(count);
   path.rotations.setSize(count);
   path.msToNext.setSize(count);
   path.smoothingType.setSize(count);
   for (U32 i = 0; i < count; ++i)
   {
      Point3F& position = path.positions[i];
      QuatF& rotation = path.rotations[i];
      stream->read(&position.x);
      stream->read(&position.y);
      stream->read(&position.z);
      stream->read(&rotation.x);
      stream->read(&rotation.y);
      stream->read(&rotation.z);
      stream->read(&rotation.w);
      stream->read(&path.msToNext[i]);
      stream->read(&path.smoothingType[i]);
   }
}

void PathManagerEvent::process(NetConnection* connection)
{
   // Paths come from the server. The class may travel either way, but a client must not rewrite the
   // paths of the host it is connected to.
   if (!gClientPathManager || (connection && !connection->isConnectionToServer()))
      return;
   if (clearPaths)
      gClientPathManager->clearPaths();
   gClientPathManager->receivePath(modifiedPath, path);
}
