// Boxes swept through a triangle soup: ExtrudedPolyList beside Bullet's convex sweep of a box shape through
// a triangle-mesh shape (btCollisionWorld::convexSweepTest with a btBvhTriangleMeshShape), on the same
// triangles and the same sweeps. The soup is a rolling terrain; each box starts above it and moves across
// and down. An object hands the swept list only the triangles near the sweep, so our side buckets the
// triangles in a grid of 4-unit cells and adds those whose bounds overlap the swept box, as a mesh object's
// buildPolyList would; Bullet walks its own bounding-volume tree. It prints its own table: microseconds per
// sweep, Bullet's time over ours, and how closely the two agree on whether and when each box first touches.
#include "math/mPolyhedron.h"
#include "sceneGraph/collision/extrudedPolyList.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
   // Edge length of a grid cell in world units. A coordinate of 9.5 falls in cell floor(9.5 / 4) =
   // 2.
   const F32 kCell = 4.0f;

   struct Triangle
   {
      Point3F p[3];
   };

   // The start is the centre of the box and the move is its whole displacement, so a hit time is a
   // fraction of the move from 0 to 1.
   struct Sweep
   {
      Point3F start;
      Point3F move;
   };

   /// A rolling terrain of size x size unit cells, two triangles each, wound to face up.
   std::vector<Triangle> terrain(U32 size)
   {
      // Heights stay within 2.0 + 0.4 = 2.4 of zero. The start heights chosen in main rely on that
      // bound.
      auto height = [](F32 x, F32 y)
      { return 2.0f * std::sin(x * 0.21f) * std::cos(y * 0.17f) + std::sin(x * 0.9f + y * 0.7f) * 0.4f; };
      std::vector<Triangle> tris;
      for (U32 j = 0; j < size; ++j)
         for (U32 i = 0; i < size; ++i)
         {
            const F32 x = F32(i), y = F32(j);
            // Neighbouring cells compute a shared corner from the same whole-number coordinates,
            // so the heights match exactly and the surface has no cracks.
            const Point3F a(x, y, height(x, y)), b(x + 1, y, height(x + 1, y)), c(x + 1, y + 1, height(x + 1, y + 1)),
               d(x, y + 1, height(x, y + 1));
            // Both triangles share the diagonal a-c and run clockwise seen from above. The order
            // matters later, when the plane is made from the same three points in turn.
            tris.push_back({{a, c, b}});
            tris.push_back({{a, d, c}});
         }
      return tris;
   }

   /// The triangles of each grid cell their bounds touch.
   struct Grid
   {
      // Cells along one side; the grid is square and a bucket's index is y * cells + x.
      U32 cells;
      std::vector<std::vector<U32>> buckets;
      std::vector<Box3F> bounds;
      // Number of the last query that looked at each triangle, which is how a triangle listed in
      // several buckets is visited once.
      std::vector<U32> stamp;
      U32 query = 0;

      // The extra cell takes coordinates on the far edge: an extent of 32 gives 8 + 1 = 9 cells a
      // side, and x = 32 lands in cell 8. The member cells must stay declared before buckets,
      // whose size is computed from it.
      Grid(const std::vector<Triangle>& tris, F32 extent)
         : cells(U32(std::ceil(extent / kCell)) + 1), buckets(cells * cells), stamp(tris.size(), 0)
      {
         for (U32 t = 0; t < tris.size(); ++t)
         {
            Box3F b(tris[t].p[0], tris[t].p[0]);
            for (const Point3F& p : tris[t].p)
            {
               b.minExtents.setMin(p);
               b.maxExtents.setMax(p);
            }
            // Pushed in triangle order, so bounds[t] belongs to tris[t].
            bounds.push_back(b);
            forCells(b, [&](U32 cell) { buckets[cell].push_back(t); });
         }
      }
      template <class Visit>
      void forCells(const Box3F& b, Visit visit) const
      {
         // Clamping happens on the signed value, before the conversion to U32, so a negative
         // coordinate goes to cell 0 instead of a huge index.
         auto clampCell = [&](F32 v) { return U32(std::clamp(S32(std::floor(v / kCell)), 0, S32(cells) - 1)); };
         // Both ends are inclusive. A triangle spanning x from 3 to 4 is put in columns 0 and 1,
         // since 4 / 4 is already the next cell.
         for (U32 y = clampCell(b.minExtents.y); y <= clampCell(b.maxExtents.y); ++y)
            for (U32 x = clampCell(b.minExtents.x); x <= clampCell(b.maxExtents.x); ++x)
               visit(y * cells + x);
      }
      /// Each triangle whose bounds overlap the box, once.
      template <class Visit>
      void collect(const Box3F& b, Visit visit)
      {
         // Raising the number makes every earlier stamp stale without clearing the array. Stamps
         // start at 0 and the first query is 1, so nothing counts as seen at the start.
         ++query;
         forCells(b,
                  [&](U32 cell)
                  {
                     for (U32 t : buckets[cell])
                        if (stamp[t] != query)
                        {
                           // Stamped before the bounds test, so a rejected triangle is not tested
                           // again from another bucket.
                           stamp[t] = query;
                           // The buckets ignore height and are 4 units wide; this test narrows
                           // them to the real overlap, z included.
                           if (bounds[t].isOverlapped(b))
                              visit(t);
                        }
                  });
      }
   };

   /// An axis-aligned box as a polyhedron: points, faces and edges in the order a swept query takes them.
   Polyhedron boxPolyhedron(const Point3F& lo, const Point3F& hi)
   {
      Polyhedron poly;
      const Point3F e = hi - lo;
      // The bottom corners, clockwise from above. Points 0 to 3 are this ring and points 4 to 7
      // the same ring at the top, so point k + 4 is above point k.
      const Point3F ring[4] = {lo, lo + Point3F(0, e.y, 0), lo + Point3F(e.x, e.y, 0), lo + Point3F(e.x, 0, 0)};
      for (U32 k = 0; k < 8; ++k)
         poly.points.push_back(ring[k % 4] + Point3F(0, 0, k < 4 ? 0.0f : e.z));
      // Normals point outwards, and normal · point + d is zero on the face. Side plane i holds the
      // corners i and i + 1 of the ring; plane 4 is the bottom and plane 5 the top. The edges
      // below use these indices.
      poly.planes.push_back(PlaneF(-1, 0, 0, lo.x));
      poly.planes.push_back(PlaneF(0, 1, 0, -hi.y));
      poly.planes.push_back(PlaneF(1, 0, 0, -hi.x));
      poly.planes.push_back(PlaneF(0, -1, 0, lo.y));
      poly.planes.push_back(PlaneF(0, 0, -1, lo.z));
      poly.planes.push_back(PlaneF(0, 0, 1, -hi.z));
      for (U32 i = 0; i < 4; ++i)
      {
         const U32 j = (i + 1) % 4, m = (i + 3) % 4;
         // Each entry is two faces, then two points: a bottom edge, a top edge and an upright one
         // per corner, 12 in all. The order of the faces is deliberate: the cross product of the
         // first and second normals runs against the edge's direction in all three kinds, and
         // swapping a pair would break that.
         poly.edges.push_back({{i, 4}, {i, j}});
         poly.edges.push_back({{5, i}, {i + 4, j + 4}});
         poly.edges.push_back({{m, i}, {i, i + 4}});
      }
      return poly;
   }

   // Runs the batch once untimed to warm caches and grow buffers, then five times timed, and
   // returns the median per operation. The batch runs six times, so it must be repeatable.
   template <class Batch>
   double microsecondsPer(U32 ops, Batch batch)
   {
      std::vector<double> runs;
      batch();
      for (int r = 0; r < 5; ++r)
      {
         const auto start = std::chrono::steady_clock::now();
         batch();
         runs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                        ops);
      }
      std::sort(runs.begin(), runs.end());
      // The middle of five sorted runs; it has to follow the run count above.
      return runs[2];
   }

   btVector3 bt(const Point3F& p)
   {
      return btVector3(p.x, p.y, p.z);
   }
}

int main()
{
   // Half extents, which is also what btBoxShape takes, so both sides sweep the same box.
   const Point3F half(0.5f, 0.5f, 1.0f);
   std::printf("Boxes (1 x 1 x 2) swept through a triangle terrain: ExtrudedPolyList beside Bullet's convexSweepTest\n"
               "(microseconds per sweep; ratio = Bullet / ours; agree = both hit or both miss; dt = mean |time "
               "difference| where both hit)\n");
   std::printf("%9s %6s | %9s %9s | %6s | %6s %8s %6s\n", "triangles", "sweeps", "ours", "bullet", "ratio", "hits",
               "agree", "dt");
   // Two triangles per unit cell give 2048, 32768 and 524288 triangles.
   for (U32 size : {32u, 128u, 512u})
   {
      const std::vector<Triangle> tris = terrain(size);
      Grid grid(tris, F32(size));
      // A fixed seed for each size repeats the same sweeps on each run of the program.
      std::mt19937 random(7 + size);
      auto uniform = [&](F32 lo, F32 hi) { return std::uniform_real_distribution<F32>(lo, hi)(random); };
      std::vector<Sweep> sweeps;
      for (U32 k = 0; k < 2000; ++k)
      {
         // The lowest start puts the box's bottom at 3.5 - 1 = 2.5, above the terrain's 2.4 limit.
         // The margin of 4 leaves room for a sideways move of 3 plus the half width of 0.5, so
         // boxes stay over the terrain.
         const Point3F start(uniform(4, F32(size) - 4), uniform(4, F32(size) - 4), uniform(3.5f, 5.0f));
         sweeps.push_back({start, Point3F(uniform(-3, 3), uniform(-3, 3), uniform(-5, -1))});
      }

      // Ours.
      ExtrudedPolyList list;
      ContactList contacts;
      MatrixF identity(true);
      std::vector<F32> ourTimes(sweeps.size());
      const double ours = microsecondsPer(U32(sweeps.size()),
                                          [&]
                                          {
                                             for (size_t k = 0; k < sweeps.size(); ++k)
                                             {
                                                const Sweep& s = sweeps[k];
                                                // Building the polyhedron is inside the timed batch
                                                // and counts towards our cost; building the grid is
                                                // not.
                                                const Polyhedron poly = boxPolyhedron(s.start - half, s.start + half);
                                                list.extrude(poly, s.move);
                                                list.setVelocity(s.move);
                                                list.setContactList(&contacts);
                                                list.setTransform(&identity, Point3F(1, 1, 1));
                                                // The union of the box at its start and at its end,
                                                // which covers the straight path between them. From
                                                // x = 10 with a move of 2 it spans 9.5 to 12.5.
                                                Box3F swept(s.start - half, s.start + half);
                                                swept.minExtents.setMin(s.start - half + s.move);
                                                swept.maxExtents.setMax(s.start + half + s.move);
                                                grid.collect(swept,
                                                             [&](U32 t)
                                                             {
                                                                // The indices returned here name the points for both
                                                                // the vertices and the plane of this one polygon;
                                                                // points are not shared between triangles.
                                                                const U32 a = list.addPoint(tris[t].p[0]);
                                                                const U32 b = list.addPoint(tris[t].p[1]);
                                                                const U32 c = list.addPoint(tris[t].p[2]);
                                                                list.begin(nullptr, t);
                                                                list.vertex(a);
                                                                list.vertex(b);
                                                                list.vertex(c);
                                                                list.plane(a, b, c);
                                                                list.end();
                                                             });
                                                // A miss is stored as 2, outside the 0 to 1 range of
                                                // real hit times. Each batch overwrites the last, so
                                                // one set of results remains for the comparison.
                                                ourTimes[k] = contacts.count ? contacts.time : 2.0f;
                                             }
                                          });

      // Bullet.
      btTriangleMesh mesh;
      for (const Triangle& t : tris)
         mesh.addTriangle(bt(t.p[0]), bt(t.p[1]), bt(t.p[2]));
      // The tree is built here, outside the timing. The shape refers to the mesh rather than
      // copying it, so the mesh must outlive it.
      btBvhTriangleMeshShape shape(&mesh, true);
      btCollisionObject object;
      object.setCollisionShape(&shape);
      btDefaultCollisionConfiguration config;
      btCollisionDispatcher dispatcher(&config);
      btDbvtBroadphase broadphase;
      // Declared after the object, dispatcher and broadphase it refers to, so it is destroyed
      // before them.
      btCollisionWorld world(&dispatcher, &broadphase, &config);
      world.addCollisionObject(&object);
      btBoxShape box(bt(half));
      std::vector<F32> bulletTimes(sweeps.size());
      const double bullet =
         microsecondsPer(U32(sweeps.size()),
                         [&]
                         {
                            for (size_t k = 0; k < sweeps.size(); ++k)
                            {
                               const Sweep& s = sweeps[k];
                               btTransform from, to;
                               // A default btTransform is uninitialised, and setIdentity also
                               // zeroes the origin, so it has to come before setOrigin.
                               from.setIdentity();
                               to.setIdentity();
                               from.setOrigin(bt(s.start));
                               to.setOrigin(bt(s.start + s.move));
                               btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
                               world.convexSweepTest(&box, from, to, result);
                               bulletTimes[k] = result.hasHit() ? result.m_closestHitFraction : 2.0f;
                            }
                         });

      U32 hits = 0, agree = 0, both = 0;
      double dt = 0.0;
      for (size_t k = 0; k < sweeps.size(); ++k)
      {
         // Hits are at most 1 and misses are 2, so 1.5 separates them.
         const bool a = ourTimes[k] < 1.5f, b = bulletTimes[k] < 1.5f;
         // Counts our hits only; Bullet's show up through the agreement figure.
         hits += a;
         agree += a == b;
         if (a && b)
         {
            both++;
            dt += std::fabs(ourTimes[k] - bulletTimes[k]);
         }
      }
      // A ratio above 1 means ours is faster: 12 against 4 microseconds prints 3.00. The guard on
      // both avoids dividing by zero when no sweep hits on both sides.
      std::printf("%9zu %6zu | %9.2f %9.2f | %6.2f | %6u %7.1f%% %6.4f\n", tris.size(), sweeps.size(), ours, bullet,
                  bullet / ours, hits, 100.0 * agree / sweeps.size(), both ? dt / both : 0.0);
   }
   return 0;
}
