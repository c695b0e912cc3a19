// Fuzz entry point for the interior file reader: any bytes as an interior resource file.
//
// Besides not crashing or leaking, a file that reads must be one every query can walk: the reader
// checked each reference, so the point, box, ray and hull queries, the polygon lists and the hulls as
// convexes run on every level without leaving its lists.
#pragma once

#include "core/stream/memStream.h"
#include "interior/interiorConvex.h"
#include "interior/interiorResource.h"
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace fuzzInterior
{
   inline void queryLevel(Interior& level, SceneObject& owner)
   {
      const Box3F bounds = level.boundingBox;
      const Point3F centre = bounds.getCenter();
      const Point3F probes[3] = {centre, bounds.minExtents, bounds.maxExtents};
      for (const Point3F& p : probes)
         level.getZoneForPoint(p);

      std::vector<U16> zones(level.zones.size() + 1);
      U32 count = 0;
      level.getZonesForBox(bounds, MatrixF(true), zones.data(), &count);

      RayInfo info;
      level.castRay(bounds.minExtents, bounds.maxExtents, &info);
      level.castRay(centre, centre + Point3F(0.0f, 0.0f, -100.0f), &info);

      for (U32 s = 0; s < level.surfaces.size() && s < 4096; ++s)
      {
         U32 polygon[32], n = 0;
         level.getSurfacePolygon(s, polygon, n);
      }

      std::vector<U16> hulls(level.hulls.size() + level.vehicleHulls.size() + 1);
      count = 0;
      level.getIntersectingHulls(bounds, hulls.data(), &count);
      count = 0;
      level.getIntersectingVehicleHulls(bounds, hulls.data(), &count);
      ConcretePolyList list;
      level.buildPolyList(&list, bounds, MatrixF(true), Point3F(1.0f, 1.0f, 1.0f));

      // Every hull (up to a few hundred) as a convex, ordinary and vehicle ones.
      const S32 ordinary = S32(level.hulls.size() < 256 ? level.hulls.size() : 256);
      const S32 vehicle = S32(level.vehicleHulls.size() < 64 ? level.vehicleHulls.size() : 64);
      for (S32 id = -vehicle; id < ordinary; ++id)
      {
         InteriorConvex convex;
         convex.interior = &level;
         convex.hullId = id;
         convex.setObject(&owner);
         convex.support(Point3F(0.3f, -0.5f, 0.8f));
         ContactFeature features;
         convex.getFeatures(MatrixF(true), Point3F(-0.2f, 0.9f, 0.1f), &features);
         ConcretePolyList polygons;
         convex.getPolyList(&polygons);
      }
   }
}

/// Returns 0 (the reader keeps its promises or the query would have crashed under the sanitizers).
inline int fuzzInteriorTarget(const uint8_t* data, size_t size)
{
   if (size > (1u << 22))
      return 0;
   MemStream stream(U32(size), const_cast<uint8_t*>(data), true, false);
   auto resource = std::make_unique<InteriorResource>();
   if (!resource->read(stream))
      return 0;
   SceneObject owner;
   for (Interior* level : resource->detailLevels)
      fuzzInterior::queryLevel(*level, owner);
   for (Interior* level : resource->subObjects)
      fuzzInterior::queryLevel(*level, owner);
   return 0;
}
