// Mission area: the one-area rule, the area's two copies, the console methods and ghosting.
#include "V3D/missionArea.h"

#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "core/stream/bitStream.h"
#include "math/mathTypes.h"
#include "sim/netConnection.h"

#include <cmath>

// Keeps a level's bounds on the server and mirrors them to clients. The instance's rectangle is
// what gets ghosted, while a static copy serves callers that have no object at hand. setArea
// writes both and marks the object for sending; packUpdate and unpackUpdate then carry the
// rectangle together with the flight ceiling under a single mask bit.
IMPLEMENT_CO_NETOBJECT_V1(MissionArea);

RectI MissionArea::smMissionArea(768, 768, 512, 512);

MissionArea::MissionArea()
{
   mNetFlags |= ScopeAlways | Ghostable;
}

void MissionArea::initPersistFields()
{
   addGroup("Dimensions");
   addField("area", TypeRectI, Offset(mArea, MissionArea));
   addField("flightCeiling", TypeF32, Offset(mFlightCeiling, MissionArea));
   addField("flightCeilingRange", TypeF32, Offset(mFlightCeilingRange, MissionArea));
   endGroup("Dimensions");
   Parent::initPersistFields();
}

MissionArea* MissionArea::getServerObject()
{
   SimSet* always = Sim::getGhostAlwaysSet();
   if (!always)
      return nullptr;
   for (SimObject* object : *always)
      if (MissionArea* area = dynamic_cast<MissionArea*>(object))
         return area;
   return nullptr;
}

bool MissionArea::onAdd()
{
   // Tested before Parent::onAdd, so that the object can't find itself in the ghost-always set.
   // Client ghosts skip the test, as a process hosting both sides holds the server's area as well.
   if (isServerObject() && getServerObject())
   {
      Con::errorf("MissionArea::onAdd - MissionArea already instantiated!");
      return false;
   }
   if (!Parent::onAdd())
      return false;
   // Assigning mArea to itself is harmless; the call is there to publish the static copy and set
   // the mask bit.
   setArea(mArea);
   return true;
}

void MissionArea::setArea(const RectI& area)
{
   mArea = area;
   smMissionArea = area;
   if (isServerObject())
      setMaskBits(UpdateMask);
}

U32 MissionArea::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->writeFlag(mask & UpdateMask))
   {
      stream->write(mArea.point.x);
      stream->write(mArea.point.y);
      stream->write(mArea.extent.x);
      stream->write(mArea.extent.y);
      stream->write(mFlightCeiling);
      stream->write(mFlightCeilingRange);
   }
   return retMask;
}

void MissionArea::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (!stream->readFlag())
      return;
   // Everything is read into locals first, so a short or refused packet leaves the old area and
   // ceiling whole.
   RectI area;
   F32 ceiling = 0.0f;
   F32 range = 0.0f;
   stream->read(&area.point.x);
   stream->read(&area.point.y);
   stream->read(&area.extent.x);
   stream->read(&area.extent.y);
   stream->read(&ceiling);
   stream->read(&range);
   if (stream->hasError())
      return;
   if (!std::isfinite(ceiling) || !std::isfinite(range))
   {
      NetConnection::setLastError("Invalid packet. (MissionArea flight ceiling)");
      return;
   }
   mArea = area;
   mFlightCeiling = ceiling;
   mFlightCeilingRange = range;
}

ConsoleMethod(MissionArea, getArea, const char*, 2, 2,
              "()Returns 4 fields: starting x, starting y, extents x, extents y")
{
   const RectI& area = object->getArea();
   // 48 bytes fit the longest result exactly: four numbers of 11 characters, three blanks and the
   // terminator.
   char* buffer = Con::getReturnBuffer(48);
   dSprintf(buffer, 48, "%d %d %d %d", area.point.x, area.point.y, area.extent.x, area.extent.y);
   return buffer;
}

ConsoleMethod(MissionArea, setArea, void, 6, 6, "(int x, int y, int width, int height)")
{
   if (object->isClientObject())
   {
      Con::errorf("MissionArea::cSetArea - cannot alter client object!");
      return;
   }
   // argv[0] and argv[1] hold the method name and the object, so the rectangle starts at argv[2].
   object->setArea(RectI(dAtoi(argv[2]), dAtoi(argv[3]), dAtoi(argv[4]), dAtoi(argv[5])));
}
