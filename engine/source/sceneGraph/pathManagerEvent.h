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
   /// Bits of one point on the wire, and of what comes before the points.
   static constexpr U32 PointBits = 9 * 32;
   static constexpr U32 HeadBits = 3 * 32 + 1;
   /// The most points one event carries: an event must fit one packet (1,500 bytes, with room left for
   /// the packet's header and the event's framing), or it would never be sent and would hold back every
   /// later ordered event of its connection.
   static constexpr U32 MaxPoints = (1500 * 8 - 256 - HeadBits) / PointBits;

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
