// A game shape of eight convex hulls (boxes and prisms around a ring), each a collision detail with a
// line-of-sight detail of its own: ShapeBase::castRay over the line-of-sight details for 1k to 100k
// segments, and ShapeBase::buildConvex followed by a GJK distance from a box mover to every piece it made,
// for 1k to 100k movers; beside Bullet's btConvexHullShape on the same hulls (rayTestSingle over each
// hull, nearest fraction kept; btGjkPairDetector from a btBoxShape to each hull whose box meets the
// mover's).
//
// It prints its own table: microseconds per query, Bullet's time over ours, and how often the answers agree:
// rays, each side against a brute force over the hulls' triangles (hit or miss alike and the same fraction
// within 1e-3; Bullet's ray against a convex shape is an approximate convex cast); movers, the same least
// distance within 1e-3 of each other.
#include "V3D/staticShape.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/volume.h"
#include "gfx/frameAllocator.h"
#include "math/mAngAxis.h"
#include "platform/platformVolume.h"
#include "sceneGraph/collision/boxConvex.h"
#include "sceneGraph/collision/gjk.h"
#include "sceneGraph/rayInfo.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
   using Clock = std::chrono::steady_clock;
   // The hulls are placed 0.785398 radians (an eighth of a turn) apart, so eight of them close the
   // ring. The same count is expected of the loaded shape's LOSDetails.
   constexpr U32 kHulls = 8;

   // One pair of clock readings covers the whole loop, so whatever the callable does, including
   // building its own locals, counts in the average. The count must not be zero, since it divides
   // the elapsed time.
   template <class F>
   double microsecondsPer(size_t count, F run)
   {
      const Clock::time_point start = Clock::now();
      for (size_t i = 0; i < count; ++i)
         run(i);
      return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / double(count);
   }

   struct Hull
   {
      std::vector<Point3F> corners;
      std::vector<std::array<U32, 3>> faces; ///< each turning clockwise seen from outside
   };

   /// Triangles of a convex solid turned so that their fronts face out.
   Hull solid(std::vector<Point3F> v, std::vector<std::array<U32, 3>> faces)
   {
      // The mean of the corners lies inside a convex solid, so it can tell the inner side of each
      // face from the outer. Box face {4, 5, 7} of makeHull has the cross product (0, 0, 3.2) and
      // its first corner less the centre is (-1, -0.8, 1.25); the dot product is 4, so the face
      // becomes {4, 7, 5}. After this every cross product points into the solid, which
      // nearestFrontFace depends on.
      Point3F centre(0, 0, 0);
      for (const Point3F& p : v)
         centre += p;
      centre /= F32(v.size());
      for (auto& f : faces)
         if (mDot(mCross(v[f[1]] - v[f[0]], v[f[2]] - v[f[0]]), v[f[0]] - centre) > 0.0f)
            std::swap(f[1], f[2]);
      return {v, faces};
   }

   /// Hull i stands on a ring of radius 6 about z: boxes and prisms in turn, each turned to face the centre.
   Hull makeHull(U32 i)
   {
      std::vector<Point3F> v;
      std::vector<std::array<U32, 3>> faces;
      if (i % 2 == 0)
      {
         // Each bit of c picks one side of the box: bit 0 for x, bit 1 for y, bit 2 for z. Corner
         // 5 has bits 0 and 2 set and is (1, -0.8, 2.5). The face indices below rely on this
         // numbering.
         for (U32 c = 0; c < 8; ++c)
            v.push_back(Point3F(c & 1 ? 1.0f : -1.0f, c & 2 ? 0.8f : -0.8f, c & 4 ? 2.5f : 0.0f));
         faces = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                  {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
      }
      else
      {
         // Corner k + 3 is corner k moved along x to the other end. The first two faces are the
         // end caps and the other six are the three sides, each split in two; their turning is
         // mixed here and is put right by solid().
         v = {{-1.2f, -1, 0}, {-1.2f, 1, 0}, {-1.2f, 0, 1.5f}, {1.2f, -1, 0}, {1.2f, 1, 0}, {1.2f, 0, 1.5f}};
         faces = {{0, 1, 2}, {3, 4, 5}, {0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}, {2, 0, 3}, {2, 3, 5}};
      }
      // The placement is baked into the corners: hull 2 is centred at about (0, 6). The triangles
      // written to the shape, the brute force and Bullet's hulls therefore share one space, and
      // Bullet can use the identity transform for every hull.
      MatrixF place;
      AngAxisF(Point3F(0, 0, 1), F32(i) * 0.785398f).setMatrix(&place);
      place.setPosition(Point3F(6.0f * std::cos(F32(i) * 0.785398f), 6.0f * std::sin(F32(i) * 0.785398f), 0));
      for (Point3F& p : v)
         place.mulP(p);
      return solid(v, faces);
   }

   // Corners are written out again for each triangle, nine numbers apiece. Nine significant digits
   // bring a 32-bit float back exactly, so the loaded shape can have the same corners as the hulls
   // in memory. The longest possible line is under 150 characters and fits the buffer.
   std::string trianglesJson(const Hull& h)
   {
      std::string out = "[";
      char buffer[200];
      for (size_t f = 0; f < h.faces.size(); ++f)
      {
         const Point3F &a = h.corners[h.faces[f][0]], &b = h.corners[h.faces[f][1]], &c = h.corners[h.faces[f][2]];
         std::snprintf(buffer, sizeof(buffer), "%s[%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g]", f ? "," : "", a.x,
                       a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
         out += buffer;
      }
      return out + "]";
   }

   /// The visible detail, Collision-1 to Collision-8 (details 1 to 8) and their sight details LOS-10 to
   /// LOS-17, the same hulls.
   bool writeShape(const std::vector<Hull>& hulls, const std::string& dir)
   {
      {
         // The inner block ends the stream's life, which flushes and closes the file before the
         // command below reads it.
         std::ofstream json(dir + "/shape.json");
         // The declared box holds the whole ring: no corner is farther than 7.6 from the z axis,
         // and the tallest hull ends at 2.5.
         json << "{\"details\":[{\"name\":\"detail2\",\"size\":2,\"box\":[-8,-8,0,8,8,3]}";
         for (U32 i = 0; i < kHulls; ++i)
            json << ",{\"name\":\"Collision-" << i + 1 << "\",\"triangles\":" << trianglesJson(hulls[i]) << "}";
         for (U32 i = 0; i < kHulls; ++i)
            json << ",{\"name\":\"LOS-" << i + 10 << "\",\"triangles\":" << trianglesJson(hulls[i]) << "}";
         json << "]}";
      }
      // The shell creates ring.dts for the redirection even when the script fails, so the file's
      // presence proves nothing and only the exit status is used.
      const std::string command = std::string("/usr/bin/python3 ") + SKELMORE_BENCH_SHAPE_WRITER + " box-shape - < " +
                                  dir + "/shape.json > " + dir + "/ring.dts";
      return std::system(command.c_str()) == 0;
   }

   /// The fraction of the segment at the nearest front face it enters over every hull's triangles; 2 for
   /// none.
   F32 nearestFrontFace(const std::vector<Hull>& hulls, const Point3F& from, const Point3F& to)
   {
      // Real fractions run from 0 to 1, so 2 can't be mistaken for a hit, and std::min replaces it
      // with the first one found.
      F32 best = 2.0f;
      const Point3F d = to - from;
      for (const Hull& h : hulls)
         for (const auto& f : h.faces)
         {
            const Point3F &a = h.corners[f[0]], &b = h.corners[f[1]], &c = h.corners[f[2]];
            const Point3F n = mCross(b - a, c - a); // into the solid
            const F32 nd = mDot(n, d);
            // A positive product means the segment is heading into the solid through this face.
            // Faces left from behind and faces parallel to the segment are dropped, which also
            // keeps zero out of the division below. A segment that starts inside a hull gets no
            // hit from that hull.
            if (nd <= 0.0f)
               continue;
            // Going from (-11, 0, 1) to (11, 0, 1), the box at the far side of the ring has its
            // outer face at x = -7, so the fraction is 4 / 22, about 0.182.
            const F32 t = mDot(n, a - from) / nd;
            if (t < 0.0f || t > 1.0f)
               continue;
            const Point3F x = from + d * t;
            // The point is in the triangle when it lies on the inner side of all three edges. Zero
            // is accepted, so a hit exactly on an edge shared by two triangles isn't lost between
            // them.
            if (mDot(n, mCross(b - a, x - a)) >= 0.0f && mDot(n, mCross(c - b, x - b)) >= 0.0f &&
                mDot(n, mCross(a - c, x - c)) >= 0.0f)
               best = std::min(best, t);
         }
      return best;
   }

   btVector3 bt(const Point3F& p) { return btVector3(p.x, p.y, p.z); }

   // Both constructors are filled row by row: the upper 3x3 part is the basis and column 3 is the
   // position.
   btTransform bt(const MatrixF& m)
   {
      btMatrix3x3 basis(m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2), m(2, 0), m(2, 1), m(2, 2));
      return btTransform(basis, btVector3(m(0, 3), m(1, 3), m(2, 3)));
   }

   // A bare object to own the BoxConvex, with its box centred on its origin. The object box is set
   // before resetWorldBox because the world box is worked out from it.
   class Mover : public SceneObject
   {
   public:
      explicit Mover(const Point3F& half)
      {
         mObjBox = Box3F(-half, half);
         resetWorldBox();
      }
   };

   // The ratio is Bullet's time over ours, so above 1 means ours is faster: 2.00 us against 5.00
   // us prints 2.50. The column widths must match the heading printed in main.
   void row(size_t count, const char* work, double ours, double bullet, const std::string& agreement)
   {
      std::printf("%-8zu %-30s %9.2f %10.2f %9.2f  %s\n", count, work, ours, bullet, bullet / ours, agreement.c_str());
   }
}

int main()
{
   // These three are shut down in the opposite order at the end of main.
   FrameAllocator::init();
   Con::init();
   Sim::init();
   // mkdtemp writes the final name over the X characters, so this has to be a writable array and
   // not a pointer to a literal.
   char dir[] = "/tmp/skelmore-shapebase-bench-XXXXXX";
   if (!mkdtemp(dir))
      return 1;
   // The mount gives the temporary directory the name that the shapeFile path below starts with,
   // so it has to be in place before the data block is preloaded.
   Varnok::FS::Mount("shapebasebench", Platform::FS::createNativeFS(dir));

   std::vector<Hull> hulls;
   for (U32 i = 0; i < kHulls; ++i)
      hulls.push_back(makeHull(i));
   // A failure sets this to 1 instead of returning, so the measuring loop is skipped while the
   // clean-up at the end still runs. It is also the exit code.
   int status = 0;
   if (!writeShape(hulls, dir))
   {
      std::printf("the shape writer failed\n");
      status = 1;
   }
   Con::evaluate("datablock StaticShapeData(BenchRing) { shapeFile = \"shapebasebench:/ring.dts\"; };");
   StaticShapeData* data = nullptr;
   String error;
   StaticShape* shape = nullptr;
   // The tests run left to right: a failed writer stops the lookup, and preload is called only
   // once findObject has filled in data.
   if (!status && Sim::findObject("BenchRing", data) && data->preload(true, error))
   {
      shape = new StaticShape;
      shape->setDataBlock(data);
      // An object that failed to register is freed with plain delete; a registered one goes
      // through deleteObject at the end of main.
      if (!shape->registerObject())
      {
         delete shape;
         shape = nullptr;
      }
   }
   // With a different number of line-of-sight details, castRay would be measured on other solids
   // than Bullet and the brute force. A shape that loaded with the wrong count stays non-null here
   // and is still deleted at the end.
   if (!shape || shape->getShapeData()->LOSDetails.size() != kHulls)
   {
      std::printf("the shape did not load: %s\n", error.utf8());
      status = 1;
   }

   // Bullet's hulls: the same corners, no margin, so that it measures the solids themselves.
   std::vector<std::unique_ptr<btConvexHullShape>> bulletHulls;
   // Each collision object keeps a bare pointer to its shape and doesn't own it. Moving the
   // unique_ptr leaves the shape where it is, and as this vector is declared after bulletHulls,
   // the objects are destroyed before their shapes.
   std::vector<std::unique_ptr<btCollisionObject>> bulletObjects;
   std::vector<Box3F> hullBoxes;
   for (const Hull& h : hulls)
   {
      auto hullShape = std::make_unique<btConvexHullShape>();
      Box3F box(Point3F(1e30f, 1e30f, 1e30f), Point3F(-1e30f, -1e30f, -1e30f));
      for (const Point3F& p : h.corners)
      {
         // Passing false puts off the bounding box update, which is then done once for all corners
         // by recalcLocalAabb.
         hullShape->addPoint(bt(p), false);
         box.extend(p);
      }
      // The margin first: the box cached by recalcLocalAabb includes it.
      hullShape->setMargin(0);
      hullShape->recalcLocalAabb();
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(hullShape.get());
      bulletHulls.push_back(std::move(hullShape));
      bulletObjects.push_back(std::move(object));
      hullBoxes.push_back(box);
   }

   std::printf("%-8s %-30s %9s %10s %9s  %s\n", "count", "query", "ours us", "bullet us", "bullet/us", "agreement");
   // The fixed seed makes runs of the same build repeat the same queries. The generator carries on
   // from one count to the next, so the larger sets don't begin with the smaller ones.
   std::mt19937 rng(2024);
   std::uniform_real_distribution<F32> unit(-1.0f, 1.0f);
   for (size_t count : {size_t(1000), size_t(10000), size_t(100000)})
   {
      if (status)
         break;
      // Segments from outside the ring across it, at the hulls' heights.
      std::vector<std::pair<Point3F, Point3F>> rays;
      for (size_t i = 0; i < count; ++i)
      {
         // The second angle is opposite the first, give or take 0.8 radians. Both ends lie at
         // radius 11, outside every hull, and at heights from 0.2 to 2.2, so some segments pass
         // above the prisms, which end at 1.5.
         const F32 a = unit(rng) * 3.14159f, b = a + 3.14159f + unit(rng) * 0.8f;
         rays.push_back({Point3F(11 * std::cos(a), 11 * std::sin(a), 1.2f + unit(rng)),
                         Point3F(11 * std::cos(b), 11 * std::sin(b), 1.2f + unit(rng))});
      }
      // Both start at 2, the same mark for a miss that nearestFrontFace returns, so a query
      // without a hit needs no further handling.
      std::vector<F32> ours(count, 2.0f), theirs(count, 2.0f);
      const double ourRays = microsecondsPer(count,
                                             [&](size_t i)
                                             {
                                                RayInfo info;
                                                if (shape->castRay(rays[i].first, rays[i].second, &info))
                                                   ours[i] = info.t;
                                             });
      const btTransform identity = btTransform::getIdentity();
      const double bulletRays = microsecondsPer(count,
                                                [&](size_t i)
                                                {
                                                   const btVector3 from = bt(rays[i].first), to = bt(rays[i].second);
                                                   btTransform fromAt(btMatrix3x3::getIdentity(), from);
                                                   btTransform toAt(btMatrix3x3::getIdentity(), to);
                                                   for (U32 h = 0; h < kHulls; ++h)
                                                   {
                                                      // A new callback for each hull starts with its
                                                      // closest fraction at 1, so hits on earlier hulls
                                                      // don't cut this one short. The nearest over all
                                                      // hulls is kept in theirs.
                                                      btCollisionWorld::ClosestRayResultCallback hit(from, to);
                                                      btCollisionWorld::rayTestSingle(fromAt, toAt, bulletObjects[h].get(),
                                                                                      bulletHulls[h].get(), identity, hit);
                                                      if (hit.hasHit())
                                                         theirs[i] = std::min(theirs[i], F32(hit.m_closestHitFraction));
                                                   }
                                                });
      // 1.5 parts hits, which are at most 1, from the mark 2. So 2 and 2 agree, 0.4 and 2 don't,
      // and 0.1820 and 0.1825 agree because they differ by 0.0005.
      auto agrees = [](F32 a, F32 b) { return (a > 1.5f) == (b > 1.5f) && (a > 1.5f || std::fabs(a - b) < 1e-3f); };
      U32 oursRight = 0, bulletRight = 0;
      for (size_t i = 0; i < count; ++i)
      {
         // The brute force runs outside both timed loops, so its cost is in neither figure.
         const F32 exact = nearestFrontFace(hulls, rays[i].first, rays[i].second);
         oursRight += agrees(ours[i], exact);
         bulletRight += agrees(theirs[i], exact);
      }
      row(count, "ray (castRay on LOS details)", ourRays, bulletRays,
          "brute force: ours " + std::to_string(oursRight) + ", bullet " + std::to_string(bulletRight) + " of " +
             std::to_string(count));

      // Box movers near the ring, apart from the hulls they meet the boxes of.
      struct Query
      {
         MatrixF at;
         Point3F half;
      };
      std::vector<Query> queries;
      for (size_t i = 0; i < count; ++i)
      {
         Point3F axis(unit(rng), unit(rng), unit(rng));
         axis.normalizeSafe();
         Query q;
         AngAxisF(axis, unit(rng) * 3.0f).setMatrix(&q.at);
         // The radius is 8.2 to 9.0 outside the ring or 3.0 to 3.8 inside it. The hulls keep
         // between about 4.8 and 7.3 from the axis and a mover's half diagonal is at most about
         // 0.71, so no pair overlaps and the distances compared are positive.
         const F32 a = unit(rng) * 3.14159f, r = 6.0f + (unit(rng) > 0 ? 2.6f : -2.6f) + 0.4f * unit(rng);
         q.at.setPosition(Point3F(r * std::cos(a), r * std::sin(a), 1.0f + unit(rng)));
         q.half.set(0.3f + 0.2f * std::fabs(unit(rng)), 0.4f, 0.3f);
         queries.push_back(q);
      }
      // 1e30 stands for no distance yet. The piece counts are kept apart from it so that a query
      // which met nothing can be recognised later.
      std::vector<F32> ourLeast(count, 1e30f), theirLeast(count, 1e30f);
      std::vector<U32> ourPieces(count, 0), theirPieces(count, 0);
      const double ourHulls = microsecondsPer(count,
                                              [&](size_t i)
                                              {
                                                 // The owner is declared before the convex that
                                                 // points to it, so the convex is destroyed first.
                                                 // Building both is part of the measured time.
                                                 Mover owner(queries[i].half);
                                                 owner.setTransform(queries[i].at);
                                                 BoxConvex mover;
                                                 mover.setObject(&owner);
                                                 mover.mHalfSize = queries[i].half;
                                                 // The world box is read after setTransform, since it
                                                 // depends on the placement. It is then widened by 1
                                                 // on every side, as Bullet's bounds are below, so
                                                 // both sides look for pieces within the same reach.
                                                 Box3F box = owner.getWorldBox();
                                                 box.minExtents -= Point3F(1, 1, 1);
                                                 box.maxExtents += Point3F(1, 1, 1);
                                                 shape->buildConvex(box, &mover);
                                                 ConvexWorkLink& head = mover.getWorkingList();
                                                 // The working list is a ring whose head carries no
                                                 // piece: the walk ends on coming back to the head,
                                                 // and an empty list ends at once.
                                                 for (ConvexWorkLink* l = head.workNext; l != &head; l = l->workNext)
                                                 {
                                                    GjkCollisionState state;
                                                    const MatrixF& pieceAt = l->convex->getTransform();
                                                    state.set(&mover, l->convex, queries[i].at, pieceAt);
                                                    ourLeast[i] = std::min(
                                                       ourLeast[i], state.distance(queries[i].at, pieceAt, 1e30f));
                                                    ++ourPieces[i];
                                                 }
                                              });
      // These two solvers are built once, outside the timing, and reused by every pair; only the
      // detector and its input and result are made anew for each.
      btVoronoiSimplexSolver simplex;
      btGjkEpaPenetrationDepthSolver penetration;
      const double bulletHullTime = microsecondsPer(count,
                                                    [&](size_t i)
                                                    {
                                                       btBoxShape mover(bt(queries[i].half));
                                                       // A box shape has a collision margin by default, so
                                                       // it is set to zero, as for the hulls, to measure
                                                       // between the solids themselves.
                                                       mover.setMargin(0);
                                                       const btTransform moverAt = bt(queries[i].at);
                                                       btVector3 lo, hi;
                                                       mover.getAabb(moverAt, lo, hi);
                                                       lo -= btVector3(1, 1, 1);
                                                       hi += btVector3(1, 1, 1);
                                                       for (U32 h = 0; h < kHulls; ++h)
                                                       {
                                                          btVector3 hlo, hhi;
                                                          bulletHulls[h]->getAabb(identity, hlo, hhi);
                                                          // This test does the choosing that buildConvex does
                                                          // on the other side: hulls whose bounds miss the
                                                          // widened box get no distance query.
                                                          if (!TestAabbAgainstAabb2(lo, hi, hlo, hhi))
                                                             continue;
                                                          btGjkPairDetector detector(&mover, bulletHulls[h].get(), &simplex,
                                                                                     &penetration);
                                                          btGjkPairDetector::ClosestPointInput input;
                                                          input.m_transformA = moverAt;
                                                          input.m_transformB = identity;
                                                          btPointCollector result;
                                                          detector.getClosestPoints(input, result, nullptr);
                                                          theirLeast[i] = std::min(theirLeast[i], F32(result.m_distance));
                                                          ++theirPieces[i];
                                                       }
                                                    });
      U32 same = 0, met = 0;
      for (size_t i = 0; i < count; ++i)
      {
         met += ourPieces[i] > 0;
         // A query counts as the same when neither side found a piece, or when both did and their
         // least distances differ by less than 1e-3, such as 0.5120 and 0.5124. The count of met
         // pieces shows how many answers came from a real distance.
         same += (ourPieces[i] == 0 && theirPieces[i] == 0) ||
                 (ourPieces[i] > 0 && theirPieces[i] > 0 && std::fabs(ourLeast[i] - theirLeast[i]) < 1e-3f);
      }
      row(count, "mover (buildConvex + GJK)", ourHulls, bulletHullTime,
          std::to_string(same) + "/" + std::to_string(count) + " (" + std::to_string(met) + " met pieces)");
   }

   // The shape uses the data block, so it goes first. Either pointer may still be null after a
   // failed load.
   if (shape)
      shape->deleteObject();
   if (data)
      data->deleteObject();
   std::system((std::string("rm -rf ") + dir).c_str());
   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   return status;
}
