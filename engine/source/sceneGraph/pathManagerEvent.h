// PathManagerEvent: one path of the server's path manager on its way to a client, guaranteed and in
// order. Its bits: the path id (32), a flag telling the receiver to drop its paths first, the total time
// (32), the point count n (32), then per point the position (3 floats), the rotation (4 floats, x y z w),
// the time to the next point (32) and the smoothing type (32). A demo recording writes it the same way.
#pragma once

#include "sceneGraph/pathManager.h"
#include "sim/netEvent.h"

class PathManagerEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   /// Bits of one point on the wire.
   static constexpr U32 PointBits = 9 * 32;

   PathManagerEvent() { mGuaranteeType = GuaranteedOrdered; }

   void pack(NetConnection* connection, BitStream* stream) override;
   /// A point count that the rest of the packet cannot hold is refused with the packet error set.
   void unpack(NetConnection* connection, BitStream* stream) override;
   /// Into the client path manager: appended when the id is the next one, replaced when it is known,
   /// ignored past the end, and ignored when it did not come over a connection to the server.
   void process(NetConnection* connection) override;

   U32 modifiedPath = 0;
   bool clearPaths = false;
   PathManager::PathEntry path;

   DECLARE_CONOBJECT(PathManagerEvent);
};
