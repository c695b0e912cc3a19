// The spatial container beside Bullet's broadphases on the same axis-aligned boxes: box queries
// (findObjects and collectObjectsInBox against the AABB test), moving objects (checkBins against setAabb, by one frame's small step)
// and segment casts at the object-box level (castRay against the broadphase ray test, each candidate tested
// with the same slab test). Bullet runs its dynamic AABB tree (btDbvtBroadphase) and its axis sweep
// (bt32BitAxisSweep3), both without a pair cache, since neither the container nor these queries keep pairs.
// Beside both, the flat scan: no structure at all, every box tested in a loop over arrays of their bounds
// that the compiler vectorises (this file is built with -O3), for box queries and segment casts (the
// segment's bounds first, then the same slab test). It prints its own table: microseconds per operation,
// Bullet's time over the container's, and the flat scan's over the container's (above 1: the container
// is faster). With --container-only [count] it times the container alone (for profiling its paths).
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneObject.h"

#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
   const F32 kWorld = 2048.0f; // the grid repeats twice over each axis of the world (a terrain block's size)

   /// An axis-aligned box whose ray test is the slab test of its object box.
   class BoxObject : public SceneObject
   {
   public:
      explicit BoxObject(const Box3F& box)
      {
         mTypeMask = StaticObjectType;
         mObjBox = box;
         resetWorldBox();
      }
      bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override
      {
         F32 t;
         Point3F normal;
         if (!mObjBox.collideLine(start, end, t, normal))
            return false;
         info->t = t;
         info->normal = normal;
         info->object = this;
         return true;
      }
   };

   struct Scene
   {
      std::vector<Box3F> boxes;
      std::vector<Point3F> moves; ///< a small step for each box, as one frame of motion moves it
      std::vector<Box3F> queries;
      std::vector<std::pair<Point3F, Point3F>> segments;
   };

   Scene makeScene(U32 count, U32 seed)
   {
      std::mt19937 random(seed);
      auto uniform = [&](F32 lo, F32 hi) { return std::uniform_real_distribution<F32>(lo, hi)(random); };
      Scene scene;
      auto boxAt = [&](const Point3F& c, F32 size) {
         const Point3F half(size * uniform(0.3f, 1.0f), size * uniform(0.3f, 1.0f), uniform(0.5f, 5.0f));
         return Box3F(c - half, c + half);
      };
      for (U32 i = 0; i < count; ++i)
      {
         scene.boxes.push_back(boxAt(Point3F(uniform(0, kWorld), uniform(0, kWorld), uniform(0, 50)), uniform(0.5f, 10)));
         scene.moves.push_back(Point3F(uniform(-8, 8), uniform(-8, 8), uniform(-1, 1)));
      }
      for (U32 i = 0; i < 2000; ++i)
      {
         scene.queries.push_back(boxAt(Point3F(uniform(0, kWorld), uniform(0, kWorld), 25), uniform(10, 60)));
         const Point3F start(uniform(0, kWorld), uniform(0, kWorld), uniform(0, 50));
         const F32 angle = uniform(-3.14159f, 3.14159f);
         const F32 length = uniform(50, 400);
         scene.segments.push_back(
            {start, start + Point3F(length * std::cos(angle), length * std::sin(angle), uniform(-10, 10))});
      }
      return scene;
   }

   /// Median microseconds per operation over five timed runs of a batch of ops operations.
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
      return runs[2];
   }

   btVector3 bt(const Point3F& p) { return btVector3(p.x, p.y, p.z); }

   struct CountCallback : btBroadphaseAabbCallback
   {
      U32 count = 0;
      bool process(const btBroadphaseProxy*) override
      {
         count++;
         return true;
      }
   };

   struct CollectCallback : btBroadphaseAabbCallback
   {
      std::vector<const btBroadphaseProxy*>* out = nullptr;
      bool process(const btBroadphaseProxy* proxy) override
      {
         out->push_back(proxy);
         return true;
      }
   };

   /// The nearest box hit along the segment, tested with the container's slab test; shortens the ray as
   /// it finds hits, as a ray test through the broadphase does.
   struct NearestRayCallback : btBroadphaseRayCallback
   {
      Point3F from, to;
      F32 length = 0, bestT = 2.0f;
      void set(const Point3F& a, const Point3F& b)
      {
         from = a;
         to = b;
         bestT = 2.0f;
         Point3F d = b - a;
         length = d.len();
         d /= length;
         const btScalar big = BT_LARGE_FLOAT;
         m_rayDirectionInverse.setValue(d.x == 0 ? big : 1 / d.x, d.y == 0 ? big : 1 / d.y, d.z == 0 ? big : 1 / d.z);
         for (int k = 0; k < 3; ++k)
            m_signs[k] = m_rayDirectionInverse[k] < 0.0;
         m_lambda_max = length;
      }
      bool process(const btBroadphaseProxy* proxy) override
      {
         const Box3F box(Point3F(proxy->m_aabbMin.x(), proxy->m_aabbMin.y(), proxy->m_aabbMin.z()),
                         Point3F(proxy->m_aabbMax.x(), proxy->m_aabbMax.y(), proxy->m_aabbMax.z()));
         F32 t;
         Point3F normal;
         if (box.collideLine(from, to, t, normal) && t < bestT)
         {
            bestT = t;
            m_lambda_max = t * length;
         }
         return true;
      }
   };

   struct Result
   {
      double ours, dbvt, sweep;
   };

   template <class Broadphase>
   std::vector<btBroadphaseProxy*> fill(Broadphase& bp, const Scene& scene)
   {
      std::vector<btBroadphaseProxy*> proxies;
      for (size_t i = 0; i < scene.boxes.size(); ++i)
         proxies.push_back(bp.createProxy(bt(scene.boxes[i].minExtents), bt(scene.boxes[i].maxExtents), 0,
                                          reinterpret_cast<void*>(i), 1, -1, nullptr));
      return proxies;
   }

   template <class Broadphase>
   void runBullet(Broadphase& bp, const Scene& scene, double& findUs, double& collectUs, double& moveUs,
                  double& rayUs)
   {
      std::vector<btBroadphaseProxy*> proxies = fill(bp, scene);
      const U32 nq = U32(scene.queries.size());
      findUs = microsecondsPerOp(nq, [&] {
         CountCallback cb;
         for (const Box3F& q : scene.queries)
            bp.aabbTest(bt(q.minExtents), bt(q.maxExtents), cb);
      });
      std::vector<const btBroadphaseProxy*> list;
      collectUs = microsecondsPerOp(nq, [&] {
         CollectCallback cb;
         cb.out = &list;
         for (const Box3F& q : scene.queries)
         {
            list.clear();
            bp.aabbTest(bt(q.minExtents), bt(q.maxExtents), cb);
         }
      });
      bool there = false;
      const U32 n = U32(scene.boxes.size());
      moveUs = microsecondsPerOp(n, [&] {
         there = !there;
         for (U32 i = 0; i < n; ++i)
         {
            Box3F b = scene.boxes[i];
            if (there)
            {
               b.minExtents += scene.moves[i];
               b.maxExtents += scene.moves[i];
            }
            bp.setAabb(proxies[i], bt(b.minExtents), bt(b.maxExtents), nullptr);
         }
      });
      // Back in place for the rays.
      for (U32 i = 0; i < n; ++i)
         bp.setAabb(proxies[i], bt(scene.boxes[i].minExtents), bt(scene.boxes[i].maxExtents), nullptr);
      rayUs = microsecondsPerOp(U32(scene.segments.size()), [&] {
         NearestRayCallback cb;
         for (const auto& [a, b] : scene.segments)
         {
            cb.set(a, b);
            bp.rayTest(bt(a), bt(b), cb);
         }
      });
      for (btBroadphaseProxy* proxy : proxies)
         bp.destroyProxy(proxy, nullptr);
   }

   void countObject(SceneObject*, void* key) { ++*static_cast<U32*>(key); }

   /// Every box's bounds, one array per coordinate, for the flat scan.
   struct FlatBoxes
   {
      std::vector<F32> minX, minY, minZ, maxX, maxY, maxZ;
      explicit FlatBoxes(const std::vector<Box3F>& boxes)
      {
         for (const Box3F& b : boxes)
         {
            minX.push_back(b.minExtents.x);
            minY.push_back(b.minExtents.y);
            minZ.push_back(b.minExtents.z);
            maxX.push_back(b.maxExtents.x);
            maxY.push_back(b.maxExtents.y);
            maxZ.push_back(b.maxExtents.z);
         }
      }
      U32 size() const { return U32(minX.size()); }

      /// How many boxes overlap q (the container's inclusive test), in one branch-free pass.
      U32 countOverlapping(const Box3F& q) const
      {
         const U32 n = size();
         const F32 *x0 = minX.data(), *y0 = minY.data(), *z0 = minZ.data();
         const F32 *x1 = maxX.data(), *y1 = maxY.data(), *z1 = maxZ.data();
         U32 count = 0;
         for (U32 i = 0; i < n; ++i)
            count += (q.minExtents.x <= x1[i]) & (q.maxExtents.x >= x0[i]) & (q.minExtents.y <= y1[i]) &
                     (q.maxExtents.y >= y0[i]) & (q.minExtents.z <= z1[i]) & (q.maxExtents.z >= z0[i]);
         return count;
      }

      /// The indices of the boxes that overlap q, in their order.
      void collectOverlapping(const Box3F& q, std::vector<U32>& out) const
      {
         const U32 n = size();
         for (U32 i = 0; i < n; ++i)
            if ((q.minExtents.x <= maxX[i]) & (q.maxExtents.x >= minX[i]) & (q.minExtents.y <= maxY[i]) &
                (q.maxExtents.y >= minY[i]) & (q.minExtents.z <= maxZ[i]) & (q.maxExtents.z >= minZ[i]))
               out.push_back(i);
      }

      /// The nearest slab-test hit of the segment among boxes its bounds overlap (2 when none).
      F32 nearestHit(const Point3F& a, const Point3F& b) const
      {
         const Box3F bounds(getMin(a.x, b.x), getMin(a.y, b.y), getMin(a.z, b.z), getMax(a.x, b.x),
                            getMax(a.y, b.y), getMax(a.z, b.z));
         F32 best = 2.0f;
         const U32 n = size();
         for (U32 i = 0; i < n; ++i)
         {
            if (!((bounds.minExtents.x <= maxX[i]) & (bounds.maxExtents.x >= minX[i]) &
                  (bounds.minExtents.y <= maxY[i]) & (bounds.maxExtents.y >= minY[i]) &
                  (bounds.minExtents.z <= maxZ[i]) & (bounds.maxExtents.z >= minZ[i])))
               continue;
            const Box3F box(minX[i], minY[i], minZ[i], maxX[i], maxY[i], maxZ[i]);
            F32 t;
            Point3F normal;
            if (box.collideLine(a, b, t, normal) && t < best)
               best = t;
         }
         return best;
      }
   };
}

int main(int argc, char** argv)
{
   const bool containerOnly = argc > 1 && std::strcmp(argv[1], "--container-only") == 0;
   // With --container-only a box count may follow: that scene alone.
   const U32 onlyCount = containerOnly && argc > 2 ? U32(std::strtoul(argv[2], nullptr, 10)) : 0;
   std::printf("Container beside Bullet 3.24 broadphases and a flat scan (microseconds per operation; ratio = "
               "peer / container)\n");
   std::printf("%-22s %7s | %10s %10s %10s %10s | %8s %8s %8s\n", "operation", "boxes", "container", "dbvt",
               "sweep", "flat", "dbvt/c", "sweep/c", "flat/c");
   for (U32 count : {1000u, 10000u, 50000u})
   {
      if (onlyCount && count != onlyCount)
         continue;
      const Scene scene = makeScene(count, 1234 + count);

      Container container;
      std::vector<std::unique_ptr<BoxObject>> objects;
      for (const Box3F& box : scene.boxes)
      {
         objects.push_back(std::make_unique<BoxObject>(box));
         container.addObject(objects.back().get());
      }
      const U32 nq = U32(scene.queries.size());
      Result find{}, collect{}, move{}, ray{};
      double flatFind = 0, flatCollect = 0, flatRay = 0;
      if (!containerOnly)
      {
         const FlatBoxes flat(scene.boxes);
         U32 sink = 0;
         flatFind = microsecondsPerOp(nq, [&] {
            for (const Box3F& q : scene.queries)
               sink += flat.countOverlapping(q);
         });
         std::vector<U32> indices;
         flatCollect = microsecondsPerOp(nq, [&] {
            for (const Box3F& q : scene.queries)
            {
               indices.clear();
               flat.collectOverlapping(q, indices);
            }
         });
         F32 nearest = 0;
         flatRay = microsecondsPerOp(U32(scene.segments.size()), [&] {
            for (const auto& [a, b] : scene.segments)
               nearest += flat.nearestHit(a, b);
         });
         if (sink == 1 && nearest == 0)
            std::printf(" ");
      }
      find.ours = microsecondsPerOp(nq, [&] {
         U32 found = 0;
         for (const Box3F& q : scene.queries)
            container.findObjects(q, ~0u, countObject, &found);
      });
      Vector<SceneObject*> list;
      collect.ours = microsecondsPerOp(nq, [&] {
         for (const Box3F& q : scene.queries)
         {
            list.clear();
            container.collectObjectsInBox(q, ~0u, &list);
         }
      });
      bool there = false;
      move.ours = microsecondsPerOp(count, [&] {
         there = !there;
         for (U32 i = 0; i < count; ++i)
         {
            MatrixF m(true);
            if (there)
               m.setPosition(scene.moves[i]);
            objects[i]->setTransform(m);
            container.checkBins(objects[i].get());
         }
      });
      for (U32 i = 0; i < count; ++i)
      {
         objects[i]->setTransform(MatrixF(true));
         container.checkBins(objects[i].get());
      }
      ray.ours = microsecondsPerOp(U32(scene.segments.size()), [&] {
         RayInfo info;
         for (const auto& [a, b] : scene.segments)
            container.castRay(a, b, ~0u, &info);
      });
      for (auto& object : objects)
         container.removeObject(object.get());

      if (!containerOnly)
      {
         btNullPairCache pairs;
         btDbvtBroadphase dbvt(&pairs);
         runBullet(dbvt, scene, find.dbvt, collect.dbvt, move.dbvt, ray.dbvt);
      }
      if (!containerOnly)
      {
         btNullPairCache pairs;
         bt32BitAxisSweep3 sweep(btVector3(-100, -100, -100), btVector3(kWorld + 100, kWorld + 100, 200),
                                 count + 10, &pairs);
         runBullet(sweep, scene, find.sweep, collect.sweep, move.sweep, ray.sweep);
      }

      const struct
      {
         const char* name;
         Result* r;
         double flat; ///< 0: the flat scan has no such operation
      } rows[] = {{"findObjects", &find, flatFind},
                  {"collectObjectsInBox", &collect, flatCollect},
                  {"move (checkBins)", &move, 0},
                  {"segment cast", &ray, flatRay}};
      for (const auto& row : rows)
      {
         const Result* r = row.r;
         if (containerOnly)
            std::printf("%-22s %7u | %10.3f\n", row.name, count, r->ours);
         else if (row.flat > 0)
            std::printf("%-22s %7u | %10.3f %10.3f %10.3f %10.3f | %8.2f %8.2f %8.2f\n", row.name, count, r->ours,
                        r->dbvt, r->sweep, row.flat, r->dbvt / r->ours, r->sweep / r->ours, row.flat / r->ours);
         else
            std::printf("%-22s %7u | %10.3f %10.3f %10.3f %10s | %8.2f %8.2f %8s\n", row.name, count, r->ours,
                        r->dbvt, r->sweep, "-", r->dbvt / r->ours, r->sweep / r->ours, "-");
      }
   }
   return 0;
}
