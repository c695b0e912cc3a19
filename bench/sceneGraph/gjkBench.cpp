// GJK distances between box pieces beside Bullet's GJK pair detector on the same pairs of rotated boxes.
// Each pair is stepped through a short run of ticks (both boxes moving a little each tick, as movers do):
// "cold" answers every tick from a new state (a new GjkCollisionState, a new btGjkPairDetector); "from the
// previous state" keeps one state or detector per pair from tick to tick, so Bullet starts from its cached
// separating axis. Only separated pairs are measured; the largest disagreement between the two distances is
// printed as a check that both did the same work. It prints its own table: microseconds per distance and
// Bullet's time over ours.
#include "math/mAngAxis.h"
#include "sceneGraph/collision/boxConvex.h"
#include "sceneGraph/collision/gjk.h"
#include "sceneGraph/sceneObject.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace
{
   // Each timed batch answers kPairs * kTicks = 400 * 32 = 12800 distances, the divisor that turns
   // a batch's time into a per-distance figure.
   constexpr U32 kPairs = 400;
   constexpr U32 kTicks = 32;

   // Owner object for a box convex, with its box centred on the origin. It never gets a transform
   // here: the placements go straight to the GJK state as matrices.
   class PlacedObject : public SceneObject
   {
   public:
      explicit PlacedObject(const Point3F& half)
      {
         mObjBox = Box3F(-half, half);
         resetWorldBox();
      }
   };

   struct Pair
   {
      Point3F halfA, halfB;
      std::vector<MatrixF> placeA, placeB; ///< one per tick
   };

   MatrixF randomPlacement(std::mt19937& random, const Point3F& position)
   {
      auto uniform = [&](F32 lo, F32 hi) { return std::uniform_real_distribution<F32>(lo, hi)(random); };
      // The z part is at least 0.1, so the axis cannot have zero length when it is normalized.
      Point3F axis(uniform(-1, 1), uniform(-1, 1), uniform(0.1f, 1));
      axis.normalize();
      MatrixF m;
      AngAxisF(axis, uniform(-3.14f, 3.14f)).setMatrix(&m);
      m.setPosition(position);
      return m;
   }

   /// Pairs of boxes whose centres are far enough apart to stay separated through every tick.
   std::vector<Pair> makePairs()
   {
      // The fixed seed gives every run of one build the same pairs. Another standard library or
      // compiler may draw different ones, since the distribution's algorithm and the order in
      // which the arguments call uniform are not fixed by the language.
      std::mt19937 random(34117);
      auto uniform = [&](F32 lo, F32 hi) { return std::uniform_real_distribution<F32>(lo, hi)(random); };
      std::vector<Pair> pairs;
      while (pairs.size() < kPairs)
      {
         Pair p;
         p.halfA = Point3F(uniform(0.2f, 2), uniform(0.2f, 2), uniform(0.2f, 2));
         p.halfB = Point3F(uniform(0.2f, 2), uniform(0.2f, 2), uniform(0.2f, 2));
         // Sum of the two half diagonals, the radii of spheres that hold the boxes in any
         // rotation. Two boxes with half sizes (2, 2, 2) give about 3.46 + 3.46 = 6.93, so centres
         // further apart than that at the first tick cannot overlap, however the boxes are turned.
         const F32 reach = p.halfA.len() + p.halfB.len();
         Point3F dir(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
         dir.normalize();
         const Point3F startB = dir * (reach + uniform(0.2f, 3));
         MatrixF a = randomPlacement(random, Point3F(0, 0, 0));
         MatrixF b = randomPlacement(random, startB);
         const Point3F stepA(uniform(-0.01f, 0.01f), uniform(-0.01f, 0.01f), uniform(-0.01f, 0.01f));
         const Point3F stepB(uniform(-0.01f, 0.01f), uniform(-0.01f, 0.01f), uniform(-0.01f, 0.01f));
         MatrixF turn;
         AngAxisF(Point3F(0, 0, 1), 0.01f).setMatrix(&turn);
         for (U32 t = 0; t < kTicks; ++t)
         {
            // Recorded before the step, so tick 0 holds the starting placements and 32 ticks span
            // 31 steps. The step after the last tick is computed but not stored.
            p.placeA.push_back(a);
            p.placeB.push_back(b);
            a.displace(stepA);
            // The turn is multiplied from the left, which also swings the position about the world
            // origin. The position is therefore saved first and put back with the step added,
            // leaving the box to spin about its own centre.
            const Point3F pos = b.getPosition();
            // Multiplies from a copy, because b is both an operand and the destination. Only the
            // second box turns, 0.01 radians a tick; the first just slides.
            b.mul(turn, MatrixF(b));
            b.setPosition(pos + stepB);
         }
         pairs.push_back(std::move(p));
      }
      return pairs;
   }

   btTransform bt(const MatrixF& m)
   {
      // MatrixF is stored by rows in fours, so elements 3, 7 and 11 are the translation and the
      // other three of each row are the rotation, in the row order btMatrix3x3 takes.
      btMatrix3x3 basis(m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]);
      return btTransform(basis, btVector3(m[3], m[7], m[11]));
   }

   // Runs the batch once untimed, then five times timed, and returns the median in microseconds
   // per operation. A batch thus runs six times and must be repeatable.
   template <class Batch>
   double microsecondsPerOp(U32 ops, Batch batch)
   {
      std::vector<double> runs;
      batch(); // warm
      for (int r = 0; r < 5; ++r)
      {
         const auto start = std::chrono::steady_clock::now();
         batch();
         const auto end = std::chrono::steady_clock::now();
         runs.push_back(std::chrono::duration<double, std::micro>(end - start).count() / ops);
      }
      std::sort(runs.begin(), runs.end());
      // Index 2 of five sorted times is the median, so one or two runs slowed by other load do not
      // set the result.
      return runs[2];
   }

   // The convexes are declared after the objects they are set to, so they are destroyed first.
   struct Ours
   {
      std::unique_ptr<PlacedObject> objectA, objectB;
      BoxConvex a, b;
   };
}

int main()
{
   const std::vector<Pair> pairs = makePairs();
   const U32 ops = kPairs * kTicks;

   // Built at full size and never grown, so the addresses of the convexes handed to the GJK states
   // stay valid.
   std::vector<Ours> ours(kPairs);
   std::vector<btBoxShape*> shapesA, shapesB;
   for (U32 i = 0; i < kPairs; ++i)
   {
      Ours& o = ours[i];
      o.objectA = std::make_unique<PlacedObject>(pairs[i].halfA);
      o.objectB = std::make_unique<PlacedObject>(pairs[i].halfB);
      o.a.setObject(o.objectA.get());
      o.a.mHalfSize = pairs[i].halfA;
      o.b.setObject(o.objectB.get());
      o.b.mHalfSize = pairs[i].halfB;
      shapesA.push_back(new btBoxShape(btVector3(pairs[i].halfA.x, pairs[i].halfA.y, pairs[i].halfA.z)));
      shapesB.push_back(new btBoxShape(btVector3(pairs[i].halfB.x, pairs[i].halfB.y, pairs[i].halfB.z)));
      // Without margins Bullet measures the boxes themselves, as ours does.
      shapesA.back()->setMargin(0);
      shapesB.back()->setMargin(0);
   }

   std::vector<F32> oursDist(ops), bulletDist(ops);
   // Volatile, so the compiler must keep the distances of the warm loops, which are stored nowhere
   // else.
   volatile F32 sink = 0;

   const double oursCold = microsecondsPerOp(ops, [&] {
      for (U32 i = 0; i < kPairs; ++i)
         for (U32 t = 0; t < kTicks; ++t)
         {
            GjkCollisionState state;
            state.set(&ours[i].a, &ours[i].b, pairs[i].placeA[t], pairs[i].placeB[t]);
            // Slot of pair i at tick t, the same in both arrays: pair 3 at tick 5 is 3 * 32 + 5 =
            // 101. The 1e30 limit is far beyond any distance between these boxes.
            oursDist[i * kTicks + t] = state.distance(pairs[i].placeA[t], pairs[i].placeB[t], 1e30f);
         }
   });
   const double oursWarm = microsecondsPerOp(ops, [&] {
      for (U32 i = 0; i < kPairs; ++i)
      {
         // The state lives for one pair within one batch, so the first of its 32 ticks still
         // starts cold and the average includes that.
         GjkCollisionState state;
         state.set(&ours[i].a, &ours[i].b, pairs[i].placeA[0], pairs[i].placeB[0]);
         for (U32 t = 0; t < kTicks; ++t)
            sink = sink + state.distance(pairs[i].placeA[t], pairs[i].placeB[t], 1e30f);
      }
   });

   // Shared by all detectors, so the cold timing covers constructing a detector but not these
   // solvers.
   btVoronoiSimplexSolver simplex;
   btGjkEpaPenetrationDepthSolver penetration;
   auto query = [&](btGjkPairDetector& detector, U32 i, U32 t) {
      btGjkPairDetector::ClosestPointInput input;
      input.m_transformA = bt(pairs[i].placeA[t]);
      input.m_transformB = bt(pairs[i].placeB[t]);
      // The collector starts at a very large distance, so a cold query that reported no point
      // would show up as a huge largest difference.
      btPointCollector result;
      detector.getClosestPoints(input, result, nullptr);
      return F32(result.m_distance);
   };
   const double bulletCold = microsecondsPerOp(ops, [&] {
      for (U32 i = 0; i < kPairs; ++i)
         for (U32 t = 0; t < kTicks; ++t)
         {
            btGjkPairDetector detector(shapesA[i], shapesB[i], &simplex, &penetration);
            bulletDist[i * kTicks + t] = query(detector, i, t);
         }
   });
   const double bulletWarm = microsecondsPerOp(ops, [&] {
      for (U32 i = 0; i < kPairs; ++i)
      {
         btGjkPairDetector detector(shapesA[i], shapesB[i], &simplex, &penetration);
         for (U32 t = 0; t < kTicks; ++t)
            sink = sink + query(detector, i, t);
      }
   });

   // Compares the cold answers only, as left by the last run of each batch; the warm distances go
   // to the sink.
   F32 worst = 0;
   for (U32 k = 0; k < ops; ++k)
      worst = std::max(worst, std::fabs(oursDist[k] - bulletDist[k]));

   std::printf("GJK box distances beside Bullet 3.24's btGjkPairDetector (%u pairs x %u ticks; microseconds per "
               "distance; ratio = Bullet / ours)\n",
               kPairs, kTicks);
   std::printf("%-26s | %10s %10s | %8s\n", "start", "ours", "bullet", "ratio");
   std::printf("%-26s | %10.3f %10.3f | %8.2f\n", "cold", oursCold, bulletCold, bulletCold / oursCold);
   std::printf("%-26s | %10.3f %10.3f | %8.2f\n", "from the previous state", oursWarm, bulletWarm,
               bulletWarm / oursWarm);
   std::printf("largest difference between the two distances: %.6f\n", double(worst));
   for (U32 i = 0; i < kPairs; ++i)
   {
      delete shapesA[i];
      delete shapesB[i];
   }
   return 0;
}
