// Static-shape collision through the triangle-tree kit on height-field meshes of 10k, 100k and 1M
// triangles: the tree's build, its ray queries (nearest front face) and its box queries (triangles that
// meet the box), beside Bullet's btBvhTriangleMeshShape (build, performRaycast with back faces filtered,
// processAllTriangles) and Embree's rtcIntersect1 (build and rays) on the same triangles, rays and boxes.
//
// It prints its own table: milliseconds per build, microseconds per query, the peer's time over ours, and
// how often the answers agree (rays: the same triangle with distance within 1e-4; boxes: Bullet hands over
// every triangle whose box meets the query box, a superset of ours, so the column gives how many of its
// triangles per query really meet the box beside how many it handed over).
#include "ts/opcode/opcodeColliders.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <embree3/rtcore.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
   using Clock = std::chrono::steady_clock;

   // Plain seconds from a clock that does not jump back; the tables scale them by 1e3 for builds
   // and by 1e6 over the query count for queries.
   double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

   /// An n x n grid of unit squares with random heights, two triangles a square, wound so that their
   /// record-order normals face up.
   struct Terrain
   {
      // The mesh interfaces are given pointers into these two vectors, so neither may grow or go
      // away while a tree built on them is in use.
      std::vector<Point3F> points;
      std::vector<Opcode::IndexedTriangle> triangles;
   };

   // Makes (n + 1) * (n + 1) points row by row, so point (x, y) has index y * (n + 1) + x, and 2 *
   // n * n triangles. With n = 71 that is 5,184 points and 10,082 triangles.
   Terrain makeTerrain(U32 n, std::mt19937& rng)
   {
      std::uniform_real_distribution<F32> height(0.0f, 3.0f);
      Terrain t;
      for (U32 y = 0; y <= n; ++y)
         for (U32 x = 0; x <= n; ++x)
            t.points.push_back(Point3F(F32(x), F32(y), height(rng)));
      for (U32 y = 0; y < n; ++y)
         for (U32 x = 0; x < n; ++x)
         {
            // For n = 71, x = 0, y = 1 the corners are a = 72, b = 73, c = 144, d = 145. Both
            // triangles share the diagonal from a to d and run counter-clockwise seen from above.
            const U32 a = y * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            t.triangles.push_back({{a, b, d}, 0});
            t.triangles.push_back({{a, d, c}, 0});
         }
      return t;
   }

   // The direction has unit length, so a distance along the ray is in the same units as the points
   // and can be compared between the libraries.
   struct Ray
   {
      Point3F origin, direction;
      F32 length;
   };

   struct ClosestFront : btTriangleRaycastCallback
   {
      // The base class keeps both end points as m_from and m_to, and the raycast below reads them
      // back so that the tree walk and the triangle test use the same segment.
      ClosestFront(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
      // Bullet takes the returned value as its new hit fraction, so triangles farther along the
      // segment are no longer reported.
      btScalar reportHit(const btVector3&, btScalar fraction, int, int triangle) override
      {
         if (fraction < best)
         {
            best = fraction;
            index = triangle;
         }
         return fraction;
      }
      // Hit fractions lie between 0 and 1, so 2 is above any of them and the first hit is
      // accepted. An index of -1 means a miss.
      btScalar best = 2.0f;
      int index = -1;
   };

   // Takes the triangles Bullet hands over for a box and repeats the exact box test on them. The
   // box must be set before each query, while the two counts run on over all boxes of one mesh
   // size.
   struct Counting : btTriangleCallback
   {
      void processTriangle(btVector3* corners, int, int) override
      {
         ++handed;
         // This test runs inside the callback, so it is part of the time measured for Bullet's box
         // queries.
         if (Opcode::triangleMeetsBox(Point3F(corners[0].x(), corners[0].y(), corners[0].z()),
                                      Point3F(corners[1].x(), corners[1].y(), corners[1].z()),
                                      Point3F(corners[2].x(), corners[2].y(), corners[2].z()), box.center, box.extents))
            ++meeting;
      }
      Opcode::CollisionAABB box;
      U64 handed = 0, meeting = 0;
   };
}

int main()
{
   std::printf("%-9s %-22s %12s %12s %10s %s\n", "triangles", "work", "ours", "peer", "peer/ours", "agreement");
   // The grid sides give 2 * n * n = 10,082, 100,352 and 1,002,528 triangles.
   for (U32 n : {71u, 224u, 708u})
   {
      // Seeding with the grid size repeats the same sequence in each run. Terrain, rays and boxes
      // draw from this one generator in turn, so an extra draw changes everything after it.
      std::mt19937 rng(n);
      Terrain terrain = makeTerrain(n, rng);
      const U32 count = U32(terrain.triangles.size());

      // --- builds
      Opcode::MeshInterface mesh;
      mesh.setCounts(count, U32(terrain.points.size()));
      mesh.setPointers(terrain.triangles.data(), terrain.points.data());
      Opcode::Model model;
      Clock::time_point start = Clock::now();
      model.build(mesh);
      const double ourBuild = secondsSince(start);

      // Bullet reads the arrays in place. The strides let it step over the extra field after the
      // three indices, and the casts need btScalar to be a 32-bit float like F32 and the indices
      // to come first in IndexedTriangle.
      btTriangleIndexVertexArray bulletMesh(int(count), reinterpret_cast<int*>(terrain.triangles.data()),
                                            int(sizeof(Opcode::IndexedTriangle)), int(terrain.points.size()),
                                            reinterpret_cast<btScalar*>(terrain.points.data()), int(sizeof(Point3F)));
      start = Clock::now();
      // The constructor builds the tree itself, so timing it times the build; the flag asks for
      // quantised boxes.
      btBvhTriangleMeshShape bullet(&bulletMesh, true);
      const double bulletBuild = secondsSince(start);

      RTCDevice device = rtcNewDevice(nullptr);
      // The device is made before the clock starts; creating the scene, filling the buffers and
      // committing count as the build.
      start = Clock::now();
      RTCScene scene = rtcNewScene(device);
      RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
      F32* vertices = static_cast<F32*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                                sizeof(Point3F), terrain.points.size()));
      // A straight copy works because the buffer was created with sizeof(Point3F) as its stride.
      // The buffers have to be filled before the geometry is committed.
      std::memcpy(vertices, terrain.points.data(), terrain.points.size() * sizeof(Point3F));
      U32* indices = static_cast<U32*>(
         rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(U32), count));
      // The index buffer has a stride of three integers, without the extra field of
      // IndexedTriangle, so the indices are copied one by one. Keeping the order makes Embree's
      // primID equal to our face index.
      for (U32 t = 0; t < count; ++t)
         for (U32 k = 0; k < 3; ++k)
            indices[3 * t + k] = terrain.triangles[t].vertex[k];
      rtcCommitGeometry(geometry);
      rtcAttachGeometry(scene, geometry);
      // The scene holds its own reference once the geometry is attached, so the local one can be
      // dropped here.
      rtcReleaseGeometry(geometry);
      // Embree builds its tree in this commit, and rays may be cast only after it.
      rtcCommitScene(scene);
      const double embreeBuild = secondsSince(start);

      std::printf("%-9u %-22s %10.2fms %10.2fms %10.2f\n", count, "build vs Bullet", ourBuild * 1e3, bulletBuild * 1e3,
                  bulletBuild / ourBuild);
      std::printf("%-9u %-22s %10.2fms %10.2fms %10.2f\n", count, "build vs Embree", ourBuild * 1e3, embreeBuild * 1e3,
                  embreeBuild / ourBuild);

      // --- rays: from above, slanting down across a few squares to a few dozen
      std::uniform_real_distribution<F32> across(0.0f, F32(n)), drift(-20.0f, 20.0f);
      std::vector<Ray> rays;
      for (U32 i = 0; i < 20000; ++i)
      {
         // Rays start at height 6, above the highest point at 3, and end at -4, below the lowest.
         // They are 10 to 30 units long, and those that drift past the edge of the grid can miss.
         const Point3F from(across(rng), across(rng), 6.0f);
         const Point3F to = from + Point3F(drift(rng), drift(rng), -10.0f);
         Point3F dir = to - from;
         const F32 length = dir.len();
         rays.push_back({from, dir * (1.0f / length), length});
      }
      std::vector<Opcode::CollisionFace> ours(rays.size());
      Vector<Opcode::CollisionFace> faces;
      start = Clock::now();
      for (size_t i = 0; i < rays.size(); ++i)
      {
         Opcode::RayCollider collider;
         collider.setMaxDistance(rays[i].length);
         collider.collide(rays[i].origin, rays[i].direction, model, faces);
         // ~0u as face index marks a miss, and the two agreement loops test for it. Hits are
         // stored and compared later, outside the timed part.
         ours[i] = faces.empty() ? Opcode::CollisionFace{~0u, 0, 0, 0} : faces[0];
      }
      const double ourRays = secondsSince(start);

      U32 bulletAgree = 0;
      start = Clock::now();
      std::vector<ClosestFront> bulletHits;
      // Room for all hits up front keeps the vector from moving its callbacks during the loop.
      bulletHits.reserve(rays.size());
      for (const Ray& r : rays)
      {
         const Point3F to = r.origin + r.direction * r.length;
         bulletHits.emplace_back(btVector3(r.origin.x, r.origin.y, r.origin.z), btVector3(to.x, to.y, to.z));
         bullet.performRaycast(&bulletHits.back(), bulletHits.back().m_from, bulletHits.back().m_to);
      }
      const double bulletRays = secondsSince(start);
      for (size_t i = 0; i < rays.size(); ++i)
      {
         const bool ourHit = ours[i].faceIndex != ~0u;
         const bool theirHit = bulletHits[i].index >= 0;
         // Adds one when both miss, or when both hit the same triangle at nearly the same
         // distance. Bullet's fraction is scaled by the ray length first: 0.25 of a ray 20 long is
         // a distance of 5.
         bulletAgree += ourHit == theirHit &&
                        (!ourHit || (U32(bulletHits[i].index) == ours[i].faceIndex &&
                                     std::fabs(bulletHits[i].best * rays[i].length - ours[i].distance) < 1e-4f));
      }

      std::vector<RTCRayHit> embreeHits(rays.size());
      RTCIntersectContext context;
      rtcInitIntersectContext(&context);
      start = Clock::now();
      for (size_t i = 0; i < rays.size(); ++i)
      {
         RTCRayHit& h = embreeHits[i];
         h.ray.org_x = rays[i].origin.x;
         h.ray.org_y = rays[i].origin.y;
         h.ray.org_z = rays[i].origin.z;
         h.ray.dir_x = rays[i].direction.x;
         h.ray.dir_y = rays[i].direction.y;
         h.ray.dir_z = rays[i].direction.z;
         h.ray.tnear = 0.0f;
         // On input the reach of the ray; on a hit Embree overwrites it with the hit distance,
         // which the comparison below reads.
         h.ray.tfar = rays[i].length;
         h.ray.mask = ~0u;
         h.ray.flags = 0;
         h.ray.time = 0.0f;
         // Embree leaves this field alone on a miss, so it has to be set to invalid before the
         // call for the hit test below to work.
         h.hit.geomID = RTC_INVALID_GEOMETRY_ID;
         rtcIntersect1(scene, &context, &h);
      }
      const double embreeRays = secondsSince(start);
      U32 embreeAgree = 0;
      for (size_t i = 0; i < rays.size(); ++i)
      {
         const bool ourHit = ours[i].faceIndex != ~0u;
         const bool theirHit = embreeHits[i].hit.geomID != RTC_INVALID_GEOMETRY_ID;
         // No back-face filter is set for Embree, yet the answers are comparable: a ray that
         // starts above a height field and descends meets an upper side first.
         embreeAgree += ourHit == theirHit &&
                        (!ourHit || (embreeHits[i].hit.primID == ours[i].faceIndex &&
                                     std::fabs(embreeHits[i].ray.tfar - ours[i].distance) < 1e-4f));
      }
      // Turns total seconds into microseconds per ray: with 20,000 rays the factor is 50, so 0.02
      // s prints as 1.000.
      const double perRay = 1e6 / double(rays.size());
      std::printf("%-9u %-22s %10.3fus %10.3fus %10.2f %.2f%% same hit\n", count, "ray vs Bullet", ourRays * perRay,
                  bulletRays * perRay, bulletRays / ourRays, 100.0 * bulletAgree / rays.size());
      std::printf("%-9u %-22s %10.3fus %10.3fus %10.2f %.2f%% same hit\n", count, "ray vs Embree", ourRays * perRay,
                  embreeRays * perRay, embreeRays / ourRays, 100.0 * embreeAgree / rays.size());

      // --- boxes of 2 to 4 units a side
      std::uniform_real_distribution<F32> half(1.0f, 2.0f), level(0.0f, 3.0f);
      std::vector<Opcode::CollisionAABB> boxes;
      // The second point holds half sizes of 1 to 2, and the centres lie within the terrain's
      // height range.
      for (U32 i = 0; i < 5000; ++i)
         boxes.push_back({Point3F(across(rng), across(rng), level(rng)), Point3F(half(rng), half(rng), half(rng))});
      U64 ourTouched = 0;
      Opcode::AABBCache cache;
      start = Clock::now();
      for (const Opcode::CollisionAABB& box : boxes)
      {
         Opcode::AABBCollider().collide(cache, box, model);
         // Summed per query because the same cache is used for the next box.
         ourTouched += cache.touched.size();
      }
      const double ourBoxes = secondsSince(start);
      Counting counting;
      start = Clock::now();
      for (const Opcode::CollisionAABB& box : boxes)
      {
         counting.box = box;
         // Bullet wants the lowest and highest corners, while our boxes are stored as centre and
         // half sizes.
         const Point3F lo = box.center - box.extents, hi = box.center + box.extents;
         bullet.processAllTriangles(&counting, btVector3(lo.x, lo.y, lo.z), btVector3(hi.x, hi.y, hi.z));
      }
      const double bulletBoxes = secondsSince(start);
      const double perBox = 1e6 / double(boxes.size());
      std::printf("%-9u %-22s %10.3fus %10.3fus %10.2f ours %.1f, Bullet %.1f of which %.1f meet the box\n", count,
                  "box vs Bullet", ourBoxes * perBox, bulletBoxes * perBox, bulletBoxes / ourBoxes,
                  double(ourTouched) / boxes.size(), double(counting.handed) / boxes.size(),
                  double(counting.meeting) / boxes.size());

      // The scene goes before the device it was made on. Both are created anew for each mesh size,
      // so they are released inside the loop.
      rtcReleaseScene(scene);
      rtcReleaseDevice(device);
   }
   return 0;
}
