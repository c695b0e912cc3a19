// The spatial container beside Bullet's broadphases on the same axis-aligned boxes: box queries
// (findObjects and collectObjectsInBox against the AABB test), moving objects (checkBins against setAabb, by one frame's small step)
// and segment casts at the object-box level (castRay against the broadphase ray test, each candidate tested
// with the same slab test). Bullet runs its dynamic AABB tree (btDbvtBroadphase) and its axis sweep
// (bt32BitAxisSweep3), both without a pair cache, since neither the container nor these queries keep pairs.
// It prints its own table: microseconds per operation and Bullet's time over the container's.
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneObject.h"

#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
}

int main()
{
   std::printf("Container beside Bullet 3.24 broadphases (microseconds per operation; ratio = Bullet / container)\n");
   std::printf("%-22s %7s | %10s %10s %10s | %8s %8s\n", "operation", "boxes", "container", "dbvt", "sweep",
               "dbvt/c", "sweep/c");
   for (U32 count : {1000u, 10000u, 50000u})
   {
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

      {
         btNullPairCache pairs;
         btDbvtBroadphase dbvt(&pairs);
         runBullet(dbvt, scene, find.dbvt, collect.dbvt, move.dbvt, ray.dbvt);
      }
      {
         btNullPairCache pairs;
         bt32BitAxisSweep3 sweep(btVector3(-100, -100, -100), btVector3(kWorld + 100, kWorld + 100, 200),
                                 count + 10, &pairs);
         runBullet(sweep, scene, find.sweep, collect.sweep, move.sweep, ray.sweep);
      }

      const std::pair<const char*, Result*> rows[] = {{"findObjects", &find},
                                                      {"collectObjectsInBox", &collect},
                                                      {"move (checkBins)", &move},
                                                      {"segment cast", &ray}};
      for (const auto& [name, r] : rows)
         std::printf("%-22s %7u | %10.3f %10.3f %10.3f | %8.2f %8.2f\n", name, count, r->ours, r->dbvt, r->sweep,
                     r->dbvt / r->ours, r->sweep / r->ours);
   }
   return 0;
}
