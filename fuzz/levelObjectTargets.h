// Fuzz entry points for the ghost updates of a level's volumes, settings and markers (trigger, physical
// zone, level info, mission area, zone, portal, way point, spawn sphere, camera bookmark): each update is
// read into a fresh client object. Besides not crashing or leaking: a
// polyhedron never holds more than the text form makes nor an edge naming what its lists lack, and
// commands stay within what the network carries.
#pragma once

#include "V3D/levelInfo.h"
#include "V3D/missionArea.h"
#include "V3D/missionMarker.h"
#include "V3D/portal.h"
#include "V3D/zone.h"
#include "V3D/physicalZone.h"
#include "V3D/trigger.h"
#include "ghostUpdateTarget.h"
#include "shapeBaseUpdateTarget.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

// Inputs beyond one packet's size say nothing new.
constexpr size_t LevelObjectUpdateLimit = 4096;

inline bool fuzzPolyhedronHolds(const Polyhedron& poly)
{
   if (poly.points.size() > TriggerPolyhedron::MaxPoints || poly.planes.size() > TriggerPolyhedron::MaxPlanes ||
       poly.edges.size() > TriggerPolyhedron::MaxEdges)
      return false;
   for (const Polyhedron::Edge& edge : poly.edges)
      if (edge.face[0] >= poly.planes.size() || edge.face[1] >= poly.planes.size() ||
          edge.vertex[0] >= poly.points.size() || edge.vertex[1] >= poly.points.size())
         return false;
   return true;
}

inline int fuzzTriggerUpdateTarget(const uint8_t* data, size_t size)
{
   if (size > LevelObjectUpdateLimit)
      return 0;
   return fuzzGhostRead<Trigger>(data, size, [](Trigger& trigger) {
      return fuzzPolyhedronHolds(trigger.getPolyhedron()) &&
             trigger.getEnterCommand().length() <= Trigger::MaxCommandLength &&
             trigger.getLeaveCommand().length() <= Trigger::MaxCommandLength &&
             trigger.getTickCommand().length() <= Trigger::MaxCommandLength;
   });
}

inline int fuzzPhysicalZoneUpdateTarget(const uint8_t* data, size_t size)
{
   if (size > LevelObjectUpdateLimit)
      return 0;
   return fuzzGhostRead<PhysicalZone>(data, size, [](PhysicalZone& zone) {
      return fuzzPolyhedronHolds(zone.getPolyhedron()) && std::isfinite(zone.getGravityMod()) &&
             std::isfinite(zone.getVelocityMod());
   });
}

inline int fuzzLevelInfoUpdateTarget(const uint8_t* data, size_t size)
{
   if (size > LevelObjectUpdateLimit)
      return 0;
   return fuzzGhostRead<LevelInfo>(data, size, [](LevelInfo& info) {
      return std::isfinite(info.getNearClip()) && std::isfinite(info.getVisibleDistance()) &&
             std::isfinite(info.getDecalBias());
   });
}

inline int fuzzMissionAreaUpdateTarget(const uint8_t* data, size_t size)
{
   if (size > LevelObjectUpdateLimit)
      return 0;
   return fuzzGhostRead<MissionArea>(data, size, [](MissionArea& area) {
      return std::isfinite(area.getFlightCeiling()) && std::isfinite(area.getFlightCeilingRange());
   });
}

inline bool fuzzTransformHolds(const SceneObject& object)
{
   const MatrixF& mat = object.getTransform();
   const Point3F& scale = object.getScale();
   bool finite = std::isfinite(scale.x) && std::isfinite(scale.y) && std::isfinite(scale.z);
   for (U32 i = 0; i < 16; ++i)
      finite = finite && std::isfinite(mat[i]);
   return finite;
}

inline int fuzzZoneUpdateTarget(const uint8_t* data, size_t size)
{
   if (size > LevelObjectUpdateLimit)
      return 0;
   return fuzzGhostRead<Zone>(data, size, [](Zone& zone) { return fuzzTransformHolds(zone); });
}

inline int fuzzPortalUpdateTarget(const uint8_t* data, size_t size)
{
   if (size > LevelObjectUpdateLimit)
      return 0;
   return fuzzGhostRead<Portal>(data, size, [](Portal& portal) { return fuzzTransformHolds(portal); });
}

inline int fuzzWayPointUpdateTarget(const uint8_t* data, size_t size)
{
   return fuzzShapeUpdateTarget<WayPoint, MissionMarkerData>(data, size);
}

inline int fuzzSpawnSphereUpdateTarget(const uint8_t* data, size_t size)
{
   return fuzzShapeUpdateTarget<SpawnSphere, MissionMarkerData>(data, size);
}

inline int fuzzCameraBookmarkUpdateTarget(const uint8_t* data, size_t size)
{
   return fuzzShapeUpdateTarget<CameraBookmark, MissionMarkerData>(data, size);
}
