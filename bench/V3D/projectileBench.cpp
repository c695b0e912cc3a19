// 10,000 unarmed ballistic projectiles bouncing over a static height field (a TSStatic of 32,768 collision
// triangles written by the shape tests' outside writer) for 60 ticks: Projectile::processTick, which casts one
// segment a tick through the server's container, and the same segments cast again through the container
// alone; beside Bullet's btCollisionWorld::rayTest (closest hit, back faces filtered) of a btCollisionWorld
// holding the same triangles as a btBvhTriangleMeshShape, on the same segments.
//
// It prints its own table: microseconds per segment, segments per second, Bullet's time over ours, and how
// often the answers agree (hit or miss alike, and the same fraction within 1e-4), with the largest
// difference in fraction where both hit.
#include "heightFieldShape.h"

#include "V3D/projectile.h"
#include "V3D/tsStatic.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/volume.h"
#include "gfx/frameAllocator.h"
#include "physics/physicsDummy.h"
#include "platform/platformVolume.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneObject.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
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
   constexpr U32 kGrid = 128;        ///< squares along each side of the height field
   constexpr U32 kProjectiles = 10000;
   constexpr U32 kTicks = 60;

   double secondsOf(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

   struct Segment
   {
      Point3F from, to;
   };

   btVector3 bt(const Point3F& p) { return btVector3(p.x, p.y, p.z); }

   void row(const char* work, size_t segments, double ours, double bullet, const std::string& agreement)
   {
      const double ourUs = ours * 1e6 / double(segments);
      if (bullet <= 0.0)
      {
         std::printf("%-34s %9zu %9.3f %12.0f %10s %12s %8s  %s\n", work, segments, ourUs, double(segments) / ours,
                     "-", "-", "-", agreement.c_str());
         return;
      }
      const double bulletUs = bullet * 1e6 / double(segments);
      std::printf("%-34s %9zu %9.3f %12.0f %10.3f %12.0f %8.2f  %s\n", work, segments, ourUs, double(segments) / ours,
                  bulletUs, double(segments) / bullet, bullet / ours, agreement.c_str());
   }
}

int main()
{
   FrameAllocator::init();
   Con::init();
   Sim::init();
   char dir[] = "/tmp/skelmore-projectile-bench-XXXXXX";
   if (!mkdtemp(dir))
      return 1;
   Varnok::FS::Mount("projectilebench", Platform::FS::createNativeFS(dir));
   // The engine's own physics world is not measured: it keeps the triangles without a tree.
   Physics::setPhysicsWorld(true, new PhysicsDummy);

   std::mt19937 rng(78);
   const Terrain terrain = makeTerrain(kGrid, rng);
   const U32 count = U32(terrain.triangles.size() / 3);
   if (!writeShape(terrain, dir, "terrain.dts"))
   {
      std::printf("the shape writer failed\n");
      return 1;
   }
   auto* ground = new TSStatic;
   ground->setDataField(StringTable::insert("shapeName"), nullptr, "projectilebench:/terrain.dts");
   if (!ground->registerObject())
   {
      std::printf("the static did not load\n");
      delete ground;
      return 1;
   }

   // Unarmed for longer than the run: every hit bounces, so that each projectile casts a segment every tick.
   Con::evaluate("datablock ProjectileData(BenchShot) { isBallistic = true; gravityMod = 1; armingDelay = 100000;"
                 " lifetime = 100000; bounceElasticity = 0.6; bounceFriction = 0.2; };");
   ProjectileData* data = nullptr;
   if (!Sim::findObject("BenchShot", data))
   {
      std::printf("the projectile datablock was not made\n");
      return 1;
   }
   std::uniform_real_distribution<F32> across(24.0f, F32(kGrid) - 24.0f), height(4.0f, 10.0f), sideways(-10.0f, 10.0f),
      upwards(-15.0f, 5.0f);
   std::vector<Projectile*> shots;
   for (U32 i = 0; i < kProjectiles; ++i)
   {
      auto* shot = new Projectile;
      char text[96];
      std::snprintf(text, sizeof(text), "%.9g %.9g %.9g", across(rng), across(rng), height(rng));
      shot->setDataField(StringTable::insert("initialPosition"), nullptr, text);
      std::snprintf(text, sizeof(text), "%.9g %.9g %.9g", sideways(rng), sideways(rng), upwards(rng));
      shot->setDataField(StringTable::insert("initialVelocity"), nullptr, text);
      if (!shot->setDataBlock(data) || !shot->registerObject())
      {
         std::printf("projectile %u was not added\n", i);
         return 1;
      }
      shots.push_back(shot);
   }

   // The segment each tick casts: from the position along the velocity after this tick's gravity.
   std::vector<Segment> segments;
   segments.reserve(size_t(kProjectiles) * kTicks);
   double tickSeconds = 0.0;
   for (U32 tick = 0; tick < kTicks; ++tick)
   {
      for (Projectile* shot : shots)
      {
         Point3F velocity = shot->getVelocity();
         velocity.z -= data->gravityMod * Projectile::Gravity * Projectile::TickSec;
         const Point3F& from = shot->getCurrentPosition();
         segments.push_back({from, from + velocity * Projectile::TickSec});
      }
      const Clock::time_point start = Clock::now();
      for (Projectile* shot : shots)
         shot->processTick(nullptr);
      tickSeconds += secondsOf(start);
   }

   std::vector<F32> ours(segments.size(), 2.0f), theirs(segments.size(), 2.0f);
   Clock::time_point start = Clock::now();
   for (size_t i = 0; i < segments.size(); ++i)
   {
      RayInfo hit;
      if (gServerContainer.castRay(segments[i].from, segments[i].to, Projectile::CollisionMask, &hit))
         ours[i] = hit.t;
   }
   const double ourCasts = secondsOf(start);

   // The static's own cast (it stands at the origin, unscaled), to show what the container adds.
   std::vector<F32> direct(segments.size(), 2.0f);
   start = Clock::now();
   for (size_t i = 0; i < segments.size(); ++i)
   {
      RayInfo hit;
      if (ground->castRay(segments[i].from, segments[i].to, &hit))
         direct[i] = hit.t;
   }
   const double directCasts = secondsOf(start);

   // Bullet's fronts turn counter-clockwise: the shape's corners in the other order.
   std::vector<S32> bulletIndices(terrain.triangles.size());
   for (size_t i = 0; i < terrain.triangles.size(); i += 3)
   {
      bulletIndices[i] = terrain.triangles[i];
      bulletIndices[i + 1] = terrain.triangles[i + 2];
      bulletIndices[i + 2] = terrain.triangles[i + 1];
   }
   btTriangleIndexVertexArray mesh(int(count), bulletIndices.data(), int(3 * sizeof(S32)), int(terrain.points.size()),
                                   const_cast<btScalar*>(&terrain.points[0].x), int(sizeof(Point3F)));
   btBvhTriangleMeshShape shape(&mesh, true);
   btCollisionObject body;
   body.setCollisionShape(&shape);
   btDefaultCollisionConfiguration configuration;
   btCollisionDispatcher dispatcher(&configuration);
   btDbvtBroadphase broadphase;
   btCollisionWorld world(&dispatcher, &broadphase, &configuration);
   world.addCollisionObject(&body);
   world.updateAabbs();

   start = Clock::now();
   for (size_t i = 0; i < segments.size(); ++i)
   {
      const btVector3 from = bt(segments[i].from), to = bt(segments[i].to);
      btCollisionWorld::ClosestRayResultCallback hit(from, to);
      hit.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
      world.rayTest(from, to, hit);
      if (hit.hasHit())
         theirs[i] = F32(hit.m_closestHitFraction);
   }
   const double bulletCasts = secondsOf(start);

   size_t agree = 0, hits = 0, onlyOurs = 0, onlyTheirs = 0, directAgree = 0;
   F32 largest = 0.0f; ///< the largest difference in fraction where both hit
   for (size_t i = 0; i < segments.size(); ++i)
   {
      const bool ourHit = ours[i] <= 1.0f, theirHit = theirs[i] <= 1.0f;
      hits += ourHit;
      onlyOurs += ourHit && !theirHit;
      onlyTheirs += theirHit && !ourHit;
      agree += ourHit == theirHit && (!ourHit || std::fabs(ours[i] - theirs[i]) < 1e-4f);
      if (ourHit && theirHit)
         largest = std::max(largest, std::fabs(ours[i] - theirs[i]));
      directAgree += (direct[i] <= 1.0f) == theirHit && (!theirHit || std::fabs(direct[i] - theirs[i]) < 1e-4f);
   }
   std::printf("%u projectiles, %u ticks, %u triangles; %zu of %zu segments hit\n", kProjectiles, kTicks, count, hits,
               segments.size());
   std::printf("%-34s %9s %9s %12s %10s %12s %8s  %s\n", "work", "segments", "ours us", "ours seg/s", "bullet us",
               "bullet seg/s", "bullet/us", "agreement");
   row("processTick (one cast each)", segments.size(), tickSeconds, 0.0, "-");
   row("container castRay vs rayTest", segments.size(), ourCasts, bulletCasts,
       std::to_string(agree) + "/" + std::to_string(segments.size()) + " (hit by one only: ours " +
          std::to_string(onlyOurs) + ", bullet " + std::to_string(onlyTheirs) + "; fractions apart by at most " +
          std::to_string(largest) + ")");
   row("TSStatic castRay vs rayTest", segments.size(), directCasts, bulletCasts,
       std::to_string(directAgree) + "/" + std::to_string(segments.size()));

   world.removeCollisionObject(&body);
   for (Projectile* shot : shots)
      shot->deleteObject();
   ground->deleteObject();
   return 0;
}
