// 100, 500 and 1,000 boxes dropped on a triangle-mesh ground: milliseconds per tick of the engine's Bullet
// world (PhysicsBullet::simulate, with every body a PhysShapeBullet reporting its contacts) beside the
// plain Bullet program the tests compare against, given the same scene and making the same Bullet calls.
//
// It prints its own table: the mean and the slowest tick over the run, for each world, and the engine's
// mean over the plain one's.
#include "console/console.h"
#include "gfx/frameAllocator.h"
#include "physics/bullet/physicsBullet.h"
#include "physics/physShape.h"

#include "physics/programs/plainBullet.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
   using Clock = std::chrono::steady_clock;

   constexpr U32 Ticks = 300;
   constexpr U32 GroundCells = 40;
   constexpr F32 CellSize = 2.0f;

   struct Ground
   {
      std::vector<F32> vertices;
      std::vector<S32> indices;
   };

   /// A gently rolling ground, so that boxes settle at different heights.
   Ground ground()
   {
      Ground g;
      const F32 half = GroundCells * CellSize / 2.0f;
      for (U32 j = 0; j <= GroundCells; ++j)
         for (U32 i = 0; i <= GroundCells; ++i)
            g.vertices.insert(g.vertices.end(),
                              {i * CellSize - half, j * CellSize - half, 0.5f * F32((i * 7 + j * 3) % 5) / 4.0f});
      for (U32 j = 0; j < GroundCells; ++j)
         for (U32 i = 0; i < GroundCells; ++i)
         {
            const S32 a = S32(j * (GroundCells + 1) + i), b = a + 1, c = a + S32(GroundCells + 1), d = c + 1;
            g.indices.insert(g.indices.end(), {a, b, d, a, d, c});
         }
      return g;
   }

   /// Box i of n: rows of 20 a layer, 1.5 units apart, layers 1.5 units up, each slightly turned.
   MatrixF boxAt(U32 i)
   {
      const U32 row = i % 20, column = (i / 20) % 20, layer = i / 400;
      return MatrixF(Point3F(0.1f * F32(i % 7), 0.0f, 0.05f * F32(i % 11)),
                     Point3F(F32(row) * 1.5f - 15.0f, F32(column) * 1.5f - 15.0f, 3.0f + F32(layer) * 1.5f +
                                                                                    0.01f * F32(i % 13)));
   }

   struct Timing
   {
      double meanMs = 0.0;
      double slowestMs = 0.0;
   };

   template <class Step>
   Timing timeTicks(Step step)
   {
      Timing timing;
      for (U32 tick = 0; tick < Ticks; ++tick)
      {
         const Clock::time_point start = Clock::now();
         step();
         const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
         timing.meanMs += ms / Ticks;
         timing.slowestMs = std::max(timing.slowestMs, ms);
      }
      return timing;
   }

   Timing engineWorld(const Ground& g, U32 boxes)
   {
      PhysicsBullet* world = PhysicsBullet::create();
      std::vector<StrongRefPtr<PhysShape>> shapes;
      shapes.push_back(world->createMeshShape(g.vertices.data(), U32(g.vertices.size() / 3), 12, g.indices.data(),
                                              U32(g.indices.size()), 12));
      PhysShapeDesc desc;
      desc.type = PhysShapeDesc::Box;
      desc.mass = 1.0f;
      desc.size.set(1.0f, 1.0f, 1.0f);
      for (U32 i = 0; i < boxes; ++i)
      {
         shapes.push_back(world->createShape(desc));
         shapes.back()->setTransform(boxAt(i));
      }
      const Timing timing = timeTicks([world] { world->simulate(); });
      shapes.clear();
      delete world;
      return timing;
   }

   Timing plainWorld(const Ground& g, U32 boxes)
   {
      plainBullet::World world(9.81f);
      world.addMesh(g.vertices, g.indices, 1.5f);
      const float size[3] = {1.0f, 1.0f, 1.0f};
      for (U32 i = 0; i < boxes; ++i)
      {
         const MatrixF at = boxAt(i);
         float rows[12];
         for (S32 r = 0; r < 3; ++r)
            for (S32 c = 0; c < 4; ++c)
               rows[4 * r + c] = at(r, c);
         world.addPrimitive(0, 1.0f, size, rows);
      }
      return timeTicks([&world] { world.step(); });
   }
}

int main()
{
   FrameAllocator::init();
   Con::init();
   const Ground g = ground();
   std::printf("%-7s %16s %16s %16s %16s %8s\n", "boxes", "engine mean ms", "engine worst ms", "plain mean ms",
               "plain worst ms", "ratio");
   // A first, untimed run of each warms the allocator and the caches for both.
   engineWorld(g, 100);
   plainWorld(g, 100);
   for (U32 boxes : {100u, 500u, 1000u})
   {
      const Timing plain = plainWorld(g, boxes);
      const Timing engine = engineWorld(g, boxes);
      std::printf("%-7u %16.3f %16.3f %16.3f %16.3f %8.3f\n", boxes, engine.meanMs, engine.slowestMs, plain.meanMs,
                  plain.slowestMs, engine.meanMs / plain.meanMs);
   }
   Con::shutdown();
   return 0;
}
