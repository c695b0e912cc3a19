// Foliage placement of 10,000 billboards over a flat ground 128 units around the replicator: the client
// replicator's whole replication (a downward ray through the client container for each billboard, its size
// and flip draws, the culling quadtree of 8-unit leaves and the static vertex and index buffers on the null
// device), beside Bullet doing the same rays (btCollisionWorld::rayTest against a btStaticPlaneShape in a
// btDbvtBroadphase world) and building its bounding-volume tree (btDbvt) of the same billboard boxes.
//
// Both sides draw their positions from the same seeded generator in the same order. Ours also writes the
// 40,000 vertices and 60,000 indices, which Bullet has no part of. It prints its own table.
#include "V3D/effects/fxFoliageReplicator.h"
#include "V3D/effects/replicatorPlacement.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/stringTable.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/frameAllocator.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneObject.h"

#include "../support/benchTiming.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace
{
   constexpr S32 Count = 10000;
   constexpr S32 Radius = 128;
   constexpr F32 GroundZ = 2.0f;
   constexpr S32 Seed = 1376312589;

   /// Flat ground at GroundZ over the whole placement area, in the client container; vertical rays only.
   class BenchGround : public SceneObject
   {
      typedef SceneObject Parent;

   public:
      BenchGround()
      {
         mNetFlags |= IsGhost;
         mTypeMask = TerrainObjectType;
         mObjBox = Box3F(Point3F(-200, -200, -10), Point3F(200, 200, GroundZ + 1));
         setTransform(MatrixF(true));
      }
      bool onAdd() override
      {
         if (!Parent::onAdd())
            return false;
         resetWorldBox();
         addToScene();
         return true;
      }
      void onRemove() override
      {
         removeFromScene();
         Parent::onRemove();
      }
      bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override
      {
         if (start.z < GroundZ || end.z > GroundZ)
            return false;
         info->t = (start.z - GroundZ) / (start.z - end.z);
         info->normal = Point3F(0.0f, 0.0f, 1.0f);
         info->object = this;
         return true;
      }
   };

   class BenchFoliage : public fxFoliageReplicator
   {
   public:
      BenchFoliage()
      {
         mNetFlags |= IsGhost;
         mFieldData.foliageFile = StringTable::insert("bench.png");
         mFieldData.foliageCount = Count;
         mFieldData.outerRadiusX = Radius;
         mFieldData.outerRadiusY = Radius;
         mFieldData.cullResolution = 8;
         mFieldData.seed = Seed;
      }
   };

   /// Console lines of each replication (two a run) go to /dev/null while the work is timed.
   class QuietStdout
   {
   public:
      QuietStdout()
      {
         std::fflush(stdout);
         mSaved = dup(1);
         const int null = open("/dev/null", O_WRONLY);
         dup2(null, 1);
         close(null);
      }
      ~QuietStdout()
      {
         std::fflush(stdout);
         dup2(mSaved, 1);
         close(mSaved);
      }

   private:
      int mSaved = -1;
   };

   /// Bullet's side: the same draws, one rayTest each, then the billboards' boxes into a btDbvt.
   struct BulletSide
   {
      BulletSide() : dispatcher(&config), world(&dispatcher, &broadphase, &config), plane(btVector3(0, 0, 1), GroundZ)
      {
         ground.setCollisionShape(&plane);
         world.addCollisionObject(&ground);
      }
      /// Places Count billboards; returns how many rays hit.
      int place()
      {
         MRandomLCG random(Seed);
         btDbvt tree;
         int hits = 0;
         for (S32 i = 0; i < Count; ++i)
         {
            const F32 hx = ReplicatorPlacement::randRange(random, 0.0f, F32(Radius));
            const F32 hy = ReplicatorPlacement::randRange(random, 0.0f, F32(Radius));
            const F32 angle = random.randF() * M_2PI_F;
            const btVector3 top(std::cos(angle) * hx, std::sin(angle) * hy, 2000.0f);
            const btVector3 bottom(top.x(), top.y(), -2000.0f);
            btCollisionWorld::ClosestRayResultCallback hit(top, bottom);
            world.rayTest(top, bottom, hit);
            if (!hit.hasHit())
               continue;
            ++hits;
            const F32 height = ReplicatorPlacement::randRange(random, 1.0f, 5.0f);
            const bool flipped = ReplicatorPlacement::randRange(random, 0.0f, 1000.0f) >= 500.0f;
            const btVector3 at = hit.m_hitPointWorld;
            const btDbvtVolume box = btDbvtVolume::FromMM(btVector3(at.x() - height / 2, at.y() - 0.5f, at.z()),
                                                          btVector3(at.x() + height / 2, at.y() + 0.5f, at.z() + height));
            tree.insert(box, reinterpret_cast<void*>(intptr_t(flipped)));
         }
         return hits;
      }

      btDefaultCollisionConfiguration config;
      btCollisionDispatcher dispatcher;
      btDbvtBroadphase broadphase;
      btCollisionWorld world;
      btStaticPlaneShape plane;
      btCollisionObject ground;
   };
}

int main()
{
   FrameAllocator::init();
   Con::init();
   Sim::init();
   new GFXNullDevice;

   std::vector<benchTiming::RatioRow> rows;
   {
      auto* ground = new BenchGround;
      if (!ground->registerObject())
         std::fprintf(stderr, "foliage bench: the ground did not register\n");
      BenchFoliage foliage;
      BulletSide bullet;

      double ours = 0.0, theirs = 0.0;
      {
         QuietStdout quiet;
         ours = benchTiming::bestMsPerRun([&] { foliage.replicateFoliage(); });
         theirs = benchTiming::bestMsPerRun([&] { bullet.place(); });
      }
      const int bulletHits = bullet.place();
      std::printf("  ours placed %u billboards in %u bins (depth %u), Bullet's rays hit %d\n",
                  foliage.getPlacedCount(), foliage.getUsedNodes(), foliage.getQuadTreeDepth(), bulletHits);
      if (foliage.getPlacedCount() != U32(Count) || bulletHits != Count)
         std::fprintf(stderr, "foliage bench: fewer than %d placed\n", Count);
      rows.push_back({"placement, 10k billboards", Count / ours, Count / theirs, "billboards/ms"});
      foliage.clearFoliage();
      ground->deleteObject();
   }
   std::printf("(Bullet: rays and btDbvt only; ours also fills the vertex and index buffers)\n");
   benchTiming::printRatioTable(rows, "Bullet");

   GFXDevice::destroy();
   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   return 0;
}
