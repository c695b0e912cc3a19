// Mesh road collision on a winding road 1 km long: MeshRoad::castRay and MeshRoad::buildPolyList beside
// Bullet's bounding-volume tree over a triangle mesh (btBvhTriangleMeshShape) holding the same face
// triangles (taken from the road's own poly list), with the same segments and the same boxes. Segments are
// drops onto the road, shallow rays along it and long rays across the whole area; boxes are 4 and 32 units
// on a side around points of the road.
//
// It prints its own table: microseconds per query, Bullet's time over ours, and for rays how often the two
// agree (the same hit or miss with t within 1e-4). The road's poly list holds every face whatever the box
// (its boxes do not cut), so for boxes the table gives the triangles each side hands over instead.
#include "console/console.h"
#include "console/objects/sim.h"
#include "environment/meshRoad.h"
#include "gfx/frameAllocator.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneGraph.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
   using Clock = std::chrono::steady_clock;

   /// Counts what the road adds, keeping nothing: the cost measured is the road's own.
   class CountingPolyList : public AbstractPolyList
   {
   public:
      bool isEmpty() const override { return triangles == 0; }
      U32 addPoint(const Point3F&) override { return points++; }
      U32 addPlane(const PlaneF&) override { return 0; }
      void begin(BaseMatInstance*, U32) override { ++triangles; }
      void plane(U32) override {}
      void plane(const PlaneF&) override {}
      void plane(U32, U32, U32) override {}
      void vertex(U32) override {}
      void end() override {}
      const PlaneF* planeAt(U32) const override { return nullptr; }
      U32 points = 0, triangles = 0;
   };

   struct CountingCallback : btTriangleCallback
   {
      void processTriangle(btVector3*, int, int) override { ++triangles; }
      U32 triangles = 0;
   };

   struct Segment
   {
      Point3F start, end;
   };

   template <class F>
   F64 microsecondsPer(U32 count, F&& run)
   {
      const auto begin = Clock::now();
      for (U32 i = 0; i < count; ++i)
         run(i);
      return std::chrono::duration<F64, std::micro>(Clock::now() - begin).count() / count;
   }

   btVector3 bt(const Point3F& p) { return btVector3(p.x, p.y, p.z); }
}

int main()
{
   FrameAllocator::init();
   Con::init();
   Sim::init();
   SceneGraph::createGameSceneGraphs();

   // A road of 21 nodes winding along x over 1 km, rising and falling, 8 to 14 m wide.
   auto* road = new MeshRoad;
   for (U32 i = 0; i <= 20; ++i)
   {
      const F32 x = 50.0f * F32(i);
      road->addNodeRaw(Point3F(x, 120.0f * std::sin(x * 0.006f), 20.0f + 8.0f * std::sin(x * 0.011f)),
                       11.0f + 3.0f * std::sin(x * 0.02f), 2.0f, Point3F(0.0f, 0.0f, 1.0f));
   }
   if (!road->registerObject())
   {
      std::fprintf(stderr, "the road was not added\n");
      return 1;
   }

   // Bullet's mesh from the road's own face triangles.
   ConcretePolyList faces;
   road->buildPolyList(&faces, road->getWorldBox(), SphereF());
   btTriangleMesh mesh(true, false);
   for (const ConcretePolyList::Polygon& poly : faces.mPolygons)
   {
      const U32* idx = &faces.mIndices[poly.vertexStart];
      mesh.addTriangle(bt(faces.mPoints[idx[0]]), bt(faces.mPoints[idx[1]]), bt(faces.mPoints[idx[2]]));
   }
   btBvhTriangleMeshShape shape(&mesh, true);
   btDefaultCollisionConfiguration configuration;
   btCollisionDispatcher dispatcher(&configuration);
   btDbvtBroadphase broadphase;
   btCollisionWorld world(&dispatcher, &broadphase, &configuration);
   btCollisionObject object;
   object.setCollisionShape(&shape);
   world.addCollisionObject(&object);

   std::printf("Mesh road collision (%u slices, %u face triangles): castRay and buildPolyList beside Bullet's "
               "btBvhTriangleMeshShape\n(microseconds per query; ratio = Bullet / ours; agree = same answer)\n",
               road->mSlices.size(), faces.mPolygons.size());
   std::printf("%-14s | %9s %9s | %6s | %s\n", "query", "ours", "bullet", "ratio", "agree");

   std::mt19937 rng(1000);
   auto uniform = [&rng](F32 a, F32 b) { return std::uniform_real_distribution<F32>(a, b)(rng); };
   const Box3F area = road->getWorldBox();
   struct Kind
   {
      const char* name;
      std::vector<Segment> segments;
   };
   std::vector<Kind> kinds = {{"drops", {}}, {"along the road", {}}, {"across", {}}};
   for (U32 i = 0; i < 2000; ++i)
   {
      // Drops inside a segment (not on a slice's line, where a vertical ray runs in the plane of a cap),
      // across the road and a little beyond its edges.
      const U32 k = rng() % (road->mSlices.size() - 1);
      const MeshRoadSlice &s = road->mSlices[k], &n = road->mSlices[k + 1];
      const F32 u = uniform(-0.1f, 1.1f);
      Point3F a, b, p;
      a.interpolate(s.leftTop, s.rightTop, u);
      b.interpolate(n.leftTop, n.rightTop, u);
      p.interpolate(a, b, uniform(0.1f, 0.9f));
      kinds[0].segments.push_back({p + Point3F(0, 0, 30), p - Point3F(0, 0, 30)});
      const MeshRoadSlice& t = road->mSlices[rng() % road->mSlices.size()];
      kinds[1].segments.push_back({s.centerTop + Point3F(0, 0, 1.0f), t.centerTop - Point3F(0, 0, 0.5f)});
      kinds[2].segments.push_back({Point3F(uniform(area.minExtents.x, area.maxExtents.x), area.minExtents.y - 10, area.maxExtents.z + 5),
                                   Point3F(uniform(area.minExtents.x, area.maxExtents.x), area.maxExtents.y + 10, area.minExtents.z - 5)});
   }
   const Point3F origin = road->getTransform().getPosition();
   for (const Kind& kind : kinds)
   {
      const U32 count = U32(kind.segments.size());
      std::vector<F32> ours(count, -1), theirs(count, -1);
      const F64 oursTime = microsecondsPer(count, [&](U32 i) {
         RayInfo info;
         // The container hands object-space ends; the road sits at its first node.
         if (road->castRay(kind.segments[i].start - origin, kind.segments[i].end - origin, &info))
            ours[i] = info.t;
      });
      const F64 theirsTime = microsecondsPer(count, [&](U32 i) {
         const btVector3 from = bt(kind.segments[i].start), to = bt(kind.segments[i].end);
         btCollisionWorld::ClosestRayResultCallback result(from, to);
         world.rayTest(from, to, result);
         if (result.hasHit())
            theirs[i] = result.m_closestHitFraction;
      });
      U32 agree = 0;
      for (U32 i = 0; i < count; ++i)
         agree += (ours[i] < 0) == (theirs[i] < 0) && std::fabs(ours[i] - theirs[i]) <= 1e-4f;
      std::printf("%-14s | %9.2f %9.2f | %6.2f | %5.1f%%\n", kind.name, oursTime, theirsTime, theirsTime / oursTime,
                  100.0 * agree / count);
   }
   for (F32 edge : {4.0f, 32.0f})
   {
      std::vector<Box3F> boxes;
      for (U32 i = 0; i < 2000; ++i)
      {
         const Point3F c = road->mSlices[rng() % road->mSlices.size()].centerTop;
         boxes.push_back(Box3F(c - Point3F(edge, edge, edge) * 0.5f, c + Point3F(edge, edge, edge) * 0.5f));
      }
      U64 oursTriangles = 0, theirsTriangles = 0;
      const F64 oursTime = microsecondsPer(U32(boxes.size()), [&](U32 i) {
         CountingPolyList list;
         road->buildPolyList(&list, boxes[i], SphereF());
         oursTriangles += list.triangles;
      });
      const F64 theirsTime = microsecondsPer(U32(boxes.size()), [&](U32 i) {
         CountingCallback counted;
         shape.processAllTriangles(&counted, bt(boxes[i].minExtents), bt(boxes[i].maxExtents));
         theirsTriangles += counted.triangles;
      });
      std::printf("%-14s | %9.2f %9.2f | %6.2f | triangles a box: %.1f ours, %.1f Bullet's\n",
                  edge < 8 ? "boxes of 4" : "boxes of 32", oursTime, theirsTime, theirsTime / oursTime,
                  F64(oursTriangles) / boxes.size(), F64(theirsTriangles) / boxes.size());
   }

   world.removeCollisionObject(&object);
   road->deleteObject();
   SceneGraph::destroyGameSceneGraphs();
   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   return 0;
}
