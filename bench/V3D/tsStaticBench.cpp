// Static shapes of 10k and 100k triangles (height fields written by the shape tests' outside writer, loaded as
// a TSStatic with collision meshes): TSStatic::castRay and TSStatic::buildPolyList and buildConvex over boxes,
// beside Bullet's btBvhTriangleMeshShape on the same triangles (performRaycast with back faces filtered, and
// processAllTriangles over the same boxes).
//
// It prints its own table: microseconds per query, Bullet's time over ours, and how often the answers agree
// (rays: hit or miss alike, and the same fraction within 1e-4; boxes: Bullet hands over every triangle whose
// box meets the query box, a superset of ours, so the column counts queries where our triangles are exactly
// those of Bullet's that really meet the box).
#include "heightFieldShape.h"

#include "V3D/tsStatic.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/volume.h"
#include "gfx/frameAllocator.h"
#include "physics/physicsDummy.h"
#include "platform/platformVolume.h"
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/rayInfo.h"
#include "ts/opcode/opcodeColliders.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace benchfield;

namespace
{
   using Clock = std::chrono::steady_clock;

   template <class F>
   double microsecondsPer(size_t count, F run)
   {
      const Clock::time_point start = Clock::now();
      for (size_t i = 0; i < count; ++i)
         run(i);
      return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / double(count);
   }

   struct ClosestFront : btTriangleRaycastCallback
   {
      ClosestFront(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
      btScalar reportHit(const btVector3&, btScalar fraction, int, int) override
      {
         best = std::min<btScalar>(best, fraction);
         return fraction;
      }
      btScalar best = 2.0f;
   };

   struct Meeting : btTriangleCallback
   {
      void processTriangle(btVector3* c, int, int) override
      {
         ++handed;
         if (Opcode::triangleMeetsBox(Point3F(c[0].x(), c[0].y(), c[0].z()), Point3F(c[1].x(), c[1].y(), c[1].z()),
                                      Point3F(c[2].x(), c[2].y(), c[2].z()), center, extents))
            ++meeting;
      }
      Point3F center, extents;
      U32 handed = 0, meeting = 0;
   };

   void row(U32 triangles, const char* work, double ours, double bullet, const std::string& agreement)
   {
      std::printf("%-9u %-24s %10.2f %10.2f %9.2f  %s\n", triangles, work, ours, bullet, bullet / ours, agreement.c_str());
   }
}

int main()
{
   FrameAllocator::init();
   Con::init();
   Sim::init();
   char dir[] = "/tmp/skelmore-tsstatic-bench-XXXXXX";
   if (!mkdtemp(dir))
      return 1;
   Varnok::FS::Mount("tsstaticbench", Platform::FS::createNativeFS(dir));
   // The engine's own physics world is not measured: it keeps the triangles without a tree.
   Physics::setPhysicsWorld(true, new PhysicsDummy);

   std::printf("%-9s %-24s %10s %10s %9s  %s\n", "triangles", "query", "ours us", "bullet us", "bullet/us",
               "agreement");
   int status = 0;
   for (U32 n : {71u, 224u})
   {
      std::mt19937 rng(n);
      const Terrain terrain = makeTerrain(n, rng);
      const U32 count = U32(terrain.triangles.size() / 3);
      const std::string name = "terrain" + std::to_string(n) + ".dts";
      if (!writeShape(terrain, dir, name))
      {
         std::printf("%u: the shape writer failed\n", count);
         status = 1;
         break;
      }
      auto* object = new TSStatic;
      object->setDataField(StringTable::insert("shapeName"), nullptr, ("tsstaticbench:/" + name).c_str());
      if (!object->registerObject())
      {
         std::printf("%u: the static did not load\n", count);
         delete object;
         status = 1;
         break;
      }

      // Bullet's fronts turn counter-clockwise: the shape's corners in the other order.
      std::vector<S32> bulletIndices(terrain.triangles.size());
      for (size_t i = 0; i < terrain.triangles.size(); i += 3)
      {
         bulletIndices[i] = terrain.triangles[i];
         bulletIndices[i + 1] = terrain.triangles[i + 2];
         bulletIndices[i + 2] = terrain.triangles[i + 1];
      }
      btTriangleIndexVertexArray bulletMesh(int(count), bulletIndices.data(), int(3 * sizeof(S32)),
                                            int(terrain.points.size()),
                                            const_cast<btScalar*>(&terrain.points[0].x), int(sizeof(Point3F)));
      btBvhTriangleMeshShape bullet(&bulletMesh, true);

      // Rays from above slanting down across a few squares to a few dozen.
      std::uniform_real_distribution<F32> across(0.0f, F32(n)), drift(-20.0f, 20.0f);
      std::vector<std::pair<Point3F, Point3F>> rays;
      for (U32 i = 0; i < 20000; ++i)
      {
         const Point3F from(across(rng), across(rng), 6.0f);
         rays.push_back({from, from + Point3F(drift(rng), drift(rng), -10.0f)});
      }
      std::vector<F32> ours(rays.size(), 2.0f), theirs(rays.size(), 2.0f);
      const double ourRays = microsecondsPer(rays.size(),
                                             [&](size_t i)
                                             {
                                                RayInfo info;
                                                if (object->castRay(rays[i].first, rays[i].second, &info))
                                                   ours[i] = info.t;
                                             });
      const double bulletRays = microsecondsPer(rays.size(),
                                                [&](size_t i)
                                                {
                                                   const btVector3 from(rays[i].first.x, rays[i].first.y, rays[i].first.z);
                                                   const btVector3 to(rays[i].second.x, rays[i].second.y, rays[i].second.z);
                                                   ClosestFront hit(from, to);
                                                   bullet.performRaycast(&hit, from, to);
                                                   theirs[i] = F32(hit.best);
                                                });
      U32 agree = 0;
      for (size_t i = 0; i < rays.size(); ++i)
         agree += (ours[i] > 1.5f) == (theirs[i] > 1.5f) && (ours[i] > 1.5f || std::fabs(ours[i] - theirs[i]) < 1e-4f);
      row(count, "ray (castRay)", ourRays, bulletRays, std::to_string(agree) + "/" + std::to_string(rays.size()));

      // Boxes a player or a vehicle sweeps: two to four units across, down through the heights.
      std::uniform_real_distribution<F32> half(1.0f, 2.0f);
      std::vector<Box3F> boxes;
      for (U32 i = 0; i < 5000; ++i)
      {
         const Point3F c(across(rng), across(rng), 1.5f);
         const Point3F h(half(rng), half(rng), 2.0f);
         boxes.push_back(Box3F(c - h, c + h));
      }
      std::vector<U32> ourCounts(boxes.size());
      ConcretePolyList list;
      const double ourLists = microsecondsPer(boxes.size(),
                                              [&](size_t i)
                                              {
                                                 list.clear();
                                                 object->buildPolyList(&list, boxes[i], SphereF());
                                                 ourCounts[i] = list.mPolygons.size();
                                              });
      std::vector<Meeting> met(boxes.size());
      const double bulletLists = microsecondsPer(boxes.size(),
                                                 [&](size_t i)
                                                 {
                                                    const Box3F& b = boxes[i];
                                                    met[i].center = b.getCenter();
                                                    met[i].extents = (b.maxExtents - b.minExtents) * 0.5f;
                                                    bullet.processAllTriangles(
                                                       &met[i], btVector3(b.minExtents.x, b.minExtents.y, b.minExtents.z),
                                                       btVector3(b.maxExtents.x, b.maxExtents.y, b.maxExtents.z));
                                                 });
      U32 same = 0;
      U64 handed = 0, meeting = 0;
      for (size_t i = 0; i < boxes.size(); ++i)
      {
         same += ourCounts[i] == met[i].meeting;
         handed += met[i].handed;
         meeting += met[i].meeting;
      }
      row(count, "box (buildPolyList)", ourLists, bulletLists,
          std::to_string(same) + "/" + std::to_string(boxes.size()) + " (bullet hands " + std::to_string(handed) +
             ", " + std::to_string(meeting) + " meet)");

      const double ourConvex = microsecondsPer(boxes.size(),
                                               [&](size_t i)
                                               {
                                                  // The working list lets its pieces go when it goes; the static
                                                  // deletes them at its next query.
                                                  Convex working;
                                                  object->buildConvex(boxes[i], &working);
                                               });
      row(count, "box (buildConvex)", ourConvex, bulletLists, "pieces for every triangle met");
      object->deleteObject();
   }

   Physics::resetWorlds();
   std::system((std::string("rm -rf ") + dir).c_str());
   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   return status;
}
