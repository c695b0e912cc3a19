// Terrain collision on 1024 and 4096 samples a side: TerrainBlock::castRayInObjectSpace and
// TerrainBlock::buildPolyList beside Bullet's height-field shape (btHeightfieldTerrainShape, diamond
// subdivision, which alternates the diagonals as the terrain's grid does on its squares) on the same heights,
// the same segments and the same boxes (Bullet's grid shifted by a sample so that both split every square
// along the same diagonal). Segments are long (across a quarter of the terrain, from above to
// below), short (a few squares) and straight drops; boxes are 2 x 2 x 2 units and 16 x 16 x 16.
//
// It prints its own table: microseconds per query, Bullet's time over ours, and how often the two agree (the
// same hit or miss with t within 1e-4, the same number of triangles under a box, counting on Bullet's side
// only the squares of the box's square range whose triangles reach into its heights).
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/resourceManager.h"
#include "core/volume.h"
#include "gfx/frameAllocator.h"
#include "platform/platformVolume.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "terrain/terrData.h"
#include "terrain/terrFile.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
   using Clock = std::chrono::steady_clock;

   /// Counts what a terrain adds, keeping nothing: the cost measured is the terrain's own.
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

   /// Counts the squares Bullet hands over that the terrain would add too (two triangles a square): Bullet
   /// widens the box by a square on every side and does not cut by height, so squares outside the box's
   /// square range, or whose triangles stay out of its heights, are not counted.
   struct CountingCallback : btTriangleCallback
   {
      CountingCallback(const Box3F& box, F32 zOffset)
         : x0(S32(std::floor(box.minExtents.x))), x1(S32(std::ceil(box.maxExtents.x))),
           y0(S32(std::floor(box.minExtents.y))), y1(S32(std::ceil(box.maxExtents.y))),
           zMin(box.minExtents.z - zOffset), zMax(box.maxExtents.z - zOffset)
      {
      }
      void processTriangle(btVector3* corners, int part, int index) override
      {
         // Bullet's grid starts one sample into the terrain's.
         const S32 x = part / 2 + 1, y = index;
         const F32 low = std::min({corners[0].z(), corners[1].z(), corners[2].z()});
         const F32 high = std::max({corners[0].z(), corners[1].z(), corners[2].z()});
         const long long square = (long long)x << 32 | unsigned(y);
         if (x >= x0 && x < x1 && y >= y0 && y < y1 && high >= zMin && low <= zMax && square != last)
         {
            last = square;
            triangles += 2;
         }
      }
      S32 x0, x1, y0, y1;
      F32 zMin, zMax;
      long long last = -1;
      U32 triangles = 0;
   };

   struct Segment
   {
      Point3F start, end;
   };

   /// Rolling hills of fixed-point heights, rows are y.
   std::vector<U16> hills(U32 size)
   {
      std::vector<U16> heights(size_t(size) * size);
      for (U32 y = 0; y < size; ++y)
         for (U32 x = 0; x < size; ++x)
         {
            const F64 h = 400 + 150 * std::sin(x * 0.013) * std::cos(y * 0.011) + 40 * std::sin(x * 0.21 + y * 0.17);
            heights[size_t(y) * size + x] = U16(h * 32);
         }
      return heights;
   }

   template <class F>
   F64 microsecondsPer(U32 count, F&& run)
   {
      const auto begin = Clock::now();
      for (U32 i = 0; i < count; ++i)
         run(i);
      return std::chrono::duration<F64, std::micro>(Clock::now() - begin).count() / count;
   }

   void benchSize(U32 size, const std::string& dir)
   {
      // The terrain file, saved and loaded as a mission's would be.
      const std::vector<U16> heights = hills(size);
      {
         TerrainFile file;
         file.resizeTo(size, true);
         for (U32 i = 0; i < size * size; ++i)
            file.mHeights[i] = heights[i];
         file.save(("bench:/hills" + std::to_string(size) + ".ter").c_str());
      }
      TerrainBlock* block = new TerrainBlock;
      block->setDataField(StringTable::insert("terrainFile"), nullptr, ("bench:/hills" + std::to_string(size) + ".ter").c_str());
      if (!block->registerObject())
      {
         std::fprintf(stderr, "the terrain did not load\n");
         std::exit(1);
      }

      // Bullet's shape over the same heights, without the first column: its diamond pattern starts with the
      // other diagonal, so the grid is shifted by one sample to give every square the terrain's own. The
      // shape centres itself on its bounds.
      const U32 width = size - 1;
      std::vector<F32> floats(size_t(width) * size);
      F32 lowest = 1e9f, highest = -1e9f;
      for (U32 y = 0; y < size; ++y)
         for (U32 x = 0; x < width; ++x)
         {
            const F32 h = heights[size_t(y) * size + x + 1] / 32.0f;
            floats[size_t(y) * width + x] = h;
            lowest = std::min(lowest, h);
            highest = std::max(highest, h);
         }
      btHeightfieldTerrainShape shape{int(width), int(size), floats.data(), 1.0f, lowest, highest, 2, PHY_FLOAT, false};
      shape.setUseDiamondSubdivision(true);
      btDefaultCollisionConfiguration configuration;
      btCollisionDispatcher dispatcher(&configuration);
      btDbvtBroadphase broadphase;
      btCollisionWorld world(&dispatcher, &broadphase, &configuration);
      btCollisionObject object;
      object.setCollisionShape(&shape);
      const btVector3 centre(1 + (width - 1) * 0.5f, (size - 1) * 0.5f, (lowest + highest) * 0.5f);
      btTransform placed;
      placed.setIdentity();
      placed.setOrigin(centre);
      object.setWorldTransform(placed);
      world.addCollisionObject(&object);

      std::mt19937 rng(size);
      auto uniform = [&rng](F32 a, F32 b) { return std::uniform_real_distribution<F32>(a, b)(rng); };
      const F32 side = F32(size - 2);
      struct Kind
      {
         const char* name;
         std::vector<Segment> segments;
      };
      std::vector<Kind> kinds = {{"long rays", {}}, {"short rays", {}}, {"drops", {}}};
      for (U32 i = 0; i < 2000; ++i)
      {
         const Point3F a(uniform(1, side), uniform(1, side), highest + 20);
         const F32 reach = side / 4;
         kinds[0].segments.push_back(
            {a, Point3F(std::clamp(a.x + uniform(-reach, reach), 1.0f, side), std::clamp(a.y + uniform(-reach, reach), 1.0f, side),
                        lowest - 20)});
         const Point3F b(uniform(1, side), uniform(1, side), 0);
         F32 h = 0;
         block->getHeight(Point2F(b.x, b.y), &h);
         kinds[1].segments.push_back({Point3F(b.x, b.y, h + 3), Point3F(b.x + uniform(-4, 4), b.y + uniform(-4, 4), h - 3)});
         kinds[2].segments.push_back({Point3F(b.x + 0.3f, b.y, highest + 5), Point3F(b.x + 0.3f, b.y, lowest - 5)});
      }
      for (const Kind& kind : kinds)
      {
         const U32 count = U32(kind.segments.size());
         std::vector<F32> ours(count, -1), theirs(count, -1);
         const F64 oursTime = microsecondsPer(count, [&](U32 i) {
            RayInfo info;
            if (block->castRayInObjectSpace(kind.segments[i].start, kind.segments[i].end, &info, false))
               ours[i] = info.t;
         });
         const F64 theirsTime = microsecondsPer(count, [&](U32 i) {
            const btVector3 from(kind.segments[i].start.x, kind.segments[i].start.y, kind.segments[i].start.z);
            const btVector3 to(kind.segments[i].end.x, kind.segments[i].end.y, kind.segments[i].end.z);
            btCollisionWorld::ClosestRayResultCallback result(from, to);
            world.rayTest(from, to, result);
            if (result.hasHit())
               theirs[i] = result.m_closestHitFraction;
         });
         U32 agree = 0;
         for (U32 i = 0; i < count; ++i)
            agree += (ours[i] < 0) == (theirs[i] < 0) && std::fabs(ours[i] - theirs[i]) <= 1e-4f;
         std::printf("%5u | %-12s | %9.2f %9.2f | %6.2f | %5.1f%%\n", size, kind.name, oursTime, theirsTime,
                     theirsTime / oursTime, 100.0 * agree / count);
      }

      for (F32 edge : {2.0f, 16.0f})
      {
         std::vector<Box3F> boxes;
         for (U32 i = 0; i < 2000; ++i)
         {
            const F32 x = uniform(1, side - edge), y = uniform(1, side - edge);
            F32 h = 0;
            block->getHeight(Point2F(x, y), &h);
            boxes.push_back(Box3F(x, y, h - edge / 2, x + edge, y + edge, h + edge / 2));
         }
         std::vector<U32> ours(boxes.size()), theirs(boxes.size());
         const F64 oursTime = microsecondsPer(U32(boxes.size()), [&](U32 i) {
            CountingPolyList list;
            block->buildPolyList(&list, boxes[i], SphereF());
            ours[i] = list.triangles;
         });
         const F64 theirsTime = microsecondsPer(U32(boxes.size()), [&](U32 i) {
            const Box3F& b = boxes[i];
            CountingCallback counted(b, centre.z());
            shape.processAllTriangles(&counted, btVector3(b.minExtents.x, b.minExtents.y, b.minExtents.z) - centre,
                                      btVector3(b.maxExtents.x, b.maxExtents.y, b.maxExtents.z) - centre);
            theirs[i] = counted.triangles;
         });
         U32 agree = 0;
         for (size_t i = 0; i < boxes.size(); ++i)
            agree += ours[i] == theirs[i];
         std::printf("%5u | %-12s | %9.2f %9.2f | %6.2f | %5.1f%%\n", size, edge < 4 ? "boxes of 2" : "boxes of 16",
                     oursTime, theirsTime, theirsTime / oursTime, 100.0 * agree / boxes.size());
      }
      world.removeCollisionObject(&object);
      block->deleteObject();
   }
}

int main()
{
   FrameAllocator::init();
   Con::init();
   Sim::init();
   const std::string dir = (std::filesystem::temp_directory_path() / "skelmore-terrain-bench").string();
   std::filesystem::create_directories(dir);
   Varnok::FS::Mount("bench", Platform::FS::createNativeFS(dir.c_str()));

   std::printf("Terrain collision: castRayInObjectSpace and buildPolyList beside Bullet's btHeightfieldTerrainShape\n"
               "(microseconds per query; ratio = Bullet / ours; agree = same answer)\n");
   std::printf("%5s | %-12s | %9s %9s | %6s | %6s\n", "side", "query", "ours", "bullet", "ratio", "agree");
   for (U32 size : {1024u, 4096u})
      benchSize(size, dir);

   std::filesystem::remove_all(dir);
   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   return 0;
}
