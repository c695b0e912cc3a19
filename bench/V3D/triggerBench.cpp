// Containment tests of box movers in parallelepiped triggers (Trigger::containsObject: the mover's box
// faces clipped to the trigger's six planes, stopping at the first face that keeps a part) beside
// Bullet's GJK overlap of a convex hull of the trigger's corners and a box, on the same pairs.
//
// It prints its own table: tests per second for each, and how many answers the two share.
#include "V3D/trigger.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/frameAllocator.h"
#include "sceneGraph/collision/abstractPolyList.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace
{
   using Clock = std::chrono::steady_clock;
   // 64 triggers by 64 movers make 4096 pairs, and 20 rounds over them make 81920 timed tests for
   // each side.
   constexpr U32 kTriggers = 64;
   constexpr U32 kMovers = 64;
   constexpr U32 kRounds = 20;

   /// A box that hands its six faces to polygon lists.
   class BenchBox : public SceneObject
   {
   public:
      explicit BenchBox(const Box3F& box) { mObjBox = box; }
      // The query box and sphere are ignored and all six faces are always handed over; cutting
      // them down is left to the list. The transform is set before addBox so that it applies to
      // the corners being added.
      bool buildPolyList(AbstractPolyList* list, const Box3F&, const SphereF&) override
      {
         list->setObject(this);
         list->setTransform(&mObjToWorld, mObjScale);
         list->addBox(mObjBox, nullptr);
         return true;
      }
   };

   // The callable does all the tests in one call, and count only has to say how many that was; a
   // wrong count would skew the rate unnoticed.
   template <class F>
   double perSecond(U32 count, F work)
   {
      const auto start = Clock::now();
      work();
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      return count / seconds;
   }
}

int main()
{
   FrameAllocator::init();
   Con::init();
   Sim::init();

   std::mt19937 rng(74);
   std::uniform_real_distribution<F32> unit(-1.0f, 1.0f);
   std::vector<Trigger*> triggers;
   std::vector<std::unique_ptr<btConvexHullShape>> hulls;
   for (U32 i = 0; i < kTriggers; ++i)
   {
      // Each edge has one long component, of length 2 to 4, and two side components within 1, so
      // the triggers are slanted in different ways.
      const Point3F a(3.0f + unit(rng), unit(rng), unit(rng));
      const Point3F b(unit(rng), -3.0f + unit(rng), unit(rng));
      const Point3F c(unit(rng), unit(rng), 3.0f + unit(rng));
      // This centres the solid on the origin. With edges (3, 0, 0), (0, -3, 0) and (0, 0, 3) the
      // first corner is (-1.5, 1.5, -1.5) and the opposite one is (1.5, -1.5, 1.5).
      const Point3F o = -(a + b + c) * 0.5f;
      char text[512];
      dSprintf(text, sizeof(text), "%g %g %g %g %g %g %g %g %g %g %g %g", o.x, o.y, o.z, a.x, a.y, a.z, b.x, b.y,
               b.z, c.x, c.y, c.z);
      auto* trigger = new Trigger;
      trigger->setDataField(StringTable::insert("polyhedron"), nullptr, text);
      trigger->applyPolyhedron(trigger->getPolyhedron());
      triggers.push_back(trigger);
      auto hull = std::make_unique<btConvexHullShape>();
      // The corners are taken from the trigger and not worked out again from a, b and c: %g keeps
      // only six digits, so the parsed solid can differ slightly from those values, and both sides
      // must test the same one.
      for (const Point3F& p : trigger->getPolyhedron().points)
         hull->addPoint(btVector3(p.x, p.y, p.z));
      hull->setMargin(0.0f);
      hulls.push_back(std::move(hull));
   }
   std::vector<std::unique_ptr<BenchBox>> movers;
   std::vector<std::unique_ptr<btBoxShape>> boxes;
   std::vector<Point3F> centres;
   for (U32 i = 0; i < kMovers; ++i)
   {
      const Point3F half(0.3f + 0.2f * unit(rng) + 0.2f, 0.5f, 0.9f);
      // Trigger corners reach at most 3 from the origin on each axis, and the mover centres are
      // spread over that same range, so the pairs include near and distant ones.
      const Point3F centre(3.0f * unit(rng), 3.0f * unit(rng), 3.0f * unit(rng));
      auto mover = std::make_unique<BenchBox>(Box3F(-half, half));
      MatrixF at(true);
      at.setPosition(centre);
      mover->setTransform(at);
      movers.push_back(std::move(mover));
      auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
      box->setMargin(0.0f);
      boxes.push_back(std::move(box));
      centres.push_back(centre);
   }

   const U32 tests = kTriggers * kMovers * kRounds;
   // The answer for trigger t and mover m is at t * 64 + m, so trigger 2 with mover 5 is entry
   // 133. Each round writes the same entries again, and the last one remains.
   std::vector<char> ours(kTriggers * kMovers), theirs(kTriggers * kMovers);
   const double oursRate = perSecond(tests, [&] {
      for (U32 r = 0; r < kRounds; ++r)
         for (U32 t = 0; t < kTriggers; ++t)
            for (U32 m = 0; m < kMovers; ++m)
               ours[t * kMovers + m] = triggers[t]->containsObject(movers[m].get());
   });

   btVoronoiSimplexSolver simplex;
   btGjkEpaPenetrationDepthSolver penetration;
   const double bulletRate = perSecond(tests, [&] {
      for (U32 r = 0; r < kRounds; ++r)
         for (U32 t = 0; t < kTriggers; ++t)
            for (U32 m = 0; m < kMovers; ++m)
            {
               btGjkPairDetector detector(hulls[t].get(), boxes[m].get(), &simplex, &penetration);
               btGjkPairDetector::ClosestPointInput input;
               // The hull's corners are already in the space the movers are placed in, and the
               // movers are shifted but never turned, so an origin is all that the second
               // transform needs.
               input.m_transformA.setIdentity();
               input.m_transformB.setIdentity();
               input.m_transformB.setOrigin(btVector3(centres[m].x, centres[m].y, centres[m].z));
               btPointCollector result;
               detector.getClosestPoints(input, result, nullptr);
               // Overlap shows as a negative distance, so -0.05 is stored as 1 and 0.2 as 0. Boxes
               // that only touch, at distance 0, count as apart.
               theirs[t * kMovers + m] = result.m_hasResult && result.m_distance < 0.0f;
            }
   });

   U32 same = 0, inside = 0;
   for (size_t k = 0; k < ours.size(); ++k)
   {
      same += ours[k] == theirs[k];
      // The number inside is counted from our answers. Without it a high count of shared answers
      // could simply mean that nearly every pair was apart.
      inside += ours[k] != 0;
   }
   std::printf("Box movers in parallelepiped triggers (%u triggers x %u movers x %u rounds)\n", kTriggers, kMovers,
               kRounds);
   std::printf("  %-34s %14.0f tests/s\n", "Trigger::containsObject", oursRate);
   std::printf("  %-34s %14.0f tests/s\n", "Bullet GJK hull-box overlap", bulletRate);
   // These are rates, not times, so ours is divided by Bullet's and a ratio above 1 again means
   // ours is faster.
   std::printf("  ratio ours / Bullet: %.2f; answers shared: %u of %zu (%u inside)\n", oursRate / bulletRate, same,
               ours.size(), inside);

   // The triggers are held by bare pointers, so they are freed by hand, before Sim and the console
   // are shut down.
   for (Trigger* trigger : triggers)
      delete trigger;
   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   return 0;
}
