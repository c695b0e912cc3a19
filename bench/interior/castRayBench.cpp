// Segments cast through interior buildings: Interior::castRay walking the level's BSP beside Bullet's
// ray test against a bounding-volume tree of the same surfaces' triangles (btBvhTriangleMeshShape), on the
// same segments. The buildings are corridors of 3, 10 and 30 rooms written by the interior tests' outside
// writer. It prints its own table: microseconds per segment, Bullet's time over ours, and how often the
// two agree on whether a segment hits and where (segments that start in solid space are left out: there
// the tree answers at once and a triangle mesh has no inside).
#include "corridorBuilding.h"

#include "console/console.h"
#include "core/stream/memStream.h"
#include "interior/interiorResource.h"
#include "materials/materialList.h"
#include "sceneGraph/rayInfo.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
   struct NearestHit : btTriangleRaycastCallback
   {
      NearestHit(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
      btScalar reportHit(const btVector3&, btScalar fraction, int, int) override
      {
         hit = true;
         return fraction; // later triangles must be nearer
      }
      bool hit = false;
   };

   template <class F>
   double microsecondsPer(size_t count, F run)
   {
      const auto start = std::chrono::steady_clock::now();
      for (size_t i = 0; i < count; ++i)
         run(i);
      return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / count;
   }
}

int main()
{
   Con::init();
   std::printf("Segments cast through corridor buildings: Interior::castRay (BSP) beside Bullet's BVH triangle-mesh "
               "ray test\n");
   std::printf("%5s %9s %9s | %9s %9s | %6s | %8s\n", "rooms", "triangles", "segments", "ours us", "bullet us", "ratio",
               "agree");
   for (U32 rooms : {3u, 10u, 30u})
   {
      const std::string bytes = corridorBuilding(rooms);
      MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()), true, false);
      InteriorResource resource;
      if (bytes.empty() || !resource.read(stream) || resource.detailLevels.empty())
      {
         std::printf("%5u: the building did not read\n", rooms);
         Con::shutdown();
         return 1;
      }
      const Interior& level = *resource.detailLevels[0];

      // Every surface as a fan of triangles.
      btTriangleMesh mesh;
      U32 triangles = 0;
      for (U32 s = 0; s < level.surfaces.size(); ++s)
      {
         U32 polygon[32], count = 0;
         level.getSurfacePolygon(s, polygon, count);
         for (U32 k = 2; k < count; ++k)
         {
            const Point3F& a = level.points[polygon[0]];
            const Point3F& b = level.points[polygon[k - 1]];
            const Point3F& c = level.points[polygon[k]];
            mesh.addTriangle(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z), btVector3(c.x, c.y, c.z));
            ++triangles;
         }
      }
      btBvhTriangleMeshShape shape(&mesh, true);

      // Segments from empty space (rooms and the outside) to anywhere near the building.
      const Box3F& bounds = level.boundingBox;
      std::mt19937 random(rooms);
      std::uniform_real_distribution<F32> unit(0.0f, 1.0f);
      auto anywhere = [&]()
      {
         return Point3F(bounds.minExtents.x - 2.0f + (bounds.len_x() + 4.0f) * unit(random),
                        bounds.minExtents.y - 2.0f + (bounds.len_y() + 4.0f) * unit(random),
                        bounds.minExtents.z - 2.0f + (bounds.len_z() + 4.0f) * unit(random));
      };
      std::vector<std::pair<Point3F, Point3F>> segments;
      while (segments.size() < 20000)
      {
         const Point3F start = anywhere();
         if (level.getZoneForPoint(start) < 0)
            continue;
         segments.push_back({start, anywhere()});
      }

      std::vector<float> ours(segments.size(), 2.0f), theirs(segments.size(), 2.0f);
      const double oursUs = microsecondsPer(segments.size(),
                                            [&](size_t i)
                                            {
                                               RayInfo info;
                                               if (level.castRay(segments[i].first, segments[i].second, &info))
                                                  ours[i] = info.t;
                                            });
      const double bulletUs =
         microsecondsPer(segments.size(),
                         [&](size_t i)
                         {
                            const btVector3 from(segments[i].first.x, segments[i].first.y, segments[i].first.z);
                            const btVector3 to(segments[i].second.x, segments[i].second.y, segments[i].second.z);
                            NearestHit callback(from, to);
                            shape.performRaycast(&callback, from, to);
                            if (callback.hit)
                               theirs[i] = callback.m_hitFraction;
                         });
      U32 agree = 0;
      for (size_t i = 0; i < segments.size(); ++i)
         agree += std::fabs(ours[i] - theirs[i]) < 1e-3f;
      std::printf("%5u %9u %9zu | %9.3f %9.3f | %6.2f | %7.2f%%\n", rooms, triangles, segments.size(), oursUs, bulletUs,
                  bulletUs / oursUs, 100.0 * agree / segments.size());
   }
   Con::shutdown();
   return 0;
}
