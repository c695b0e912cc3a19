// What other subsystems ask of a real terrain block over a file the reference wrote: the scene traversal's
// test of small objects hidden behind the terrain, and the lighting's lightmap colour under a ray hit.
#include "terrainFixture.h"

#include "lighting/basic/blTerrainSystem.h"
#include "sceneGraph/sceneGraph.h"

using namespace terrainTest;

namespace
{
   class TerrainCallersTest : public TerrainTest
   {
   protected:
      void SetUp() override
      {
         TerrainTest::SetUp();
         SceneGraph::createGameSceneGraphs();
      }
      void TearDown() override
      {
         // The blocks are deleted while the scene graphs still exist, for the same reason as in
         // the block tests.
         deleteBlocks();
         SceneGraph::destroyGameSceneGraphs();
         TerrainTest::TearDown();
      }
   };

   /// A plain object occupying a box.
   struct BoxObject : SceneObject
   {
      // The world box is derived from the object box, so it must be reset after the box is set, or
      // the check would look at an old place.
      explicit BoxObject(const Box3F& box)
      {
         setObjBox(box);
         resetWorldBox();
      }
   };
}

TEST_F(TerrainCallersTest, ARidgeHidesSmallObjectsBehindItFromTheTraversal)
{
   // A ridge 40 high across y = 44..76 (samples 11 to 19 at 4 units), tiled so the ground goes on.
   std::vector<U32> heights(64 * 64, 0);
   for (U32 y = 11; y <= 19; ++y)
      for (U32 x = 0; x < 64; ++x)
         heights[y * 64 + x] = 40 * 32;
   TerrainBlock* ground = makeBlock(writeRaw("ridge.ter", 64, heights, std::vector<U32>(64 * 64, 0)), "4", true,
                                Point3F(0, 0, 0));
   struct Case
   {
      const char* what;
      Box3F box;
      Point3F camera;
      bool hidden;
   };
   // The sight line decides, not the distance. From z = 400 the line to the box top at y = 95 is
   // still at 88 over the ridge's far edge at y = 76, well above its 40. A camera inside the ridge
   // and a box 90 units wide are both answered with visible, the answer that never drops an object
   // wrongly.
   const std::vector<Case> table = {
      {"behind the ridge", Box3F(-5, 95, 0, 5, 105, 10), Point3F(0, 0, 10), true},
      {"in front of the ridge", Box3F(-5, 20, 0, 5, 30, 10), Point3F(0, 0, 10), false},
      {"the camera high above", Box3F(-5, 95, 0, 5, 105, 10), Point3F(0, 0, 400), false},
      {"the camera under the ground", Box3F(-5, 95, 0, 5, 105, 10), Point3F(0, 50, 10), false},
      {"too big to tell", Box3F(-45, 95, 0, 45, 185, 10), Point3F(0, 0, 10), false},
   };
   for (const Case& c : table)
   {
      BoxObject object(c.box);
      EXPECT_EQ(terrainOcclusionCheck(ground, &object, c.camera), c.hidden) << c.what;
   }
}

TEST_F(TerrainCallersTest, TheLightingReadsTheLightmapUnderAHit)
{
   TerrainBlock* lit = makeBlock(writeSeeded("lit.ter", 16, 3, 0.0, {}), "2", false, Point3F(100, 50, 0));
   GBitmap* lightmap = new GBitmap(8, 8, false, GFXFormatR8G8B8);
   lightmap->fill(ColorI(51, 102, 153, 255));
   // The block keeps this very bitmap, as the pointer comparison after the reset shows, so the
   // test must not delete it.
   lit->adoptLightBitmap(lightmap);
   ASSERT_EQ(lit->getFileGridSize(), 16u);
   RayInfo hit;
   hit.object = lit;
   ColorF colour;
   // The block stands at (100, 50) and spans 32 units, so the first point is (9.6, 19.2) on it.
   // The second lies whole spans away and must read the same texel, though the block is not tiled.
   // The colour comes out doubled: 51 of 255 is 0.2 and gives 0.4.
   for (const Point3F& point : {Point3F(109.6f, 69.2f, 0), Point3F(109.6f + 32, 69.2f - 64, 0)})
   {
      hit.point = point;
      ASSERT_TRUE(blTerrainSystem::get()->getColorFromRayInfo(hit, colour));
      EXPECT_NEAR(colour.red, 0.4f, 1e-3);
      EXPECT_NEAR(colour.green, 0.8f, 1e-3);
      EXPECT_NEAR(colour.blue, 1.2f, 1e-3);
   }
   lit->resetLightBitmap();
   EXPECT_EQ(lit->getLightMap(), lightmap) << "the lightmap is kept, made white and of the block's lightmap size";
   EXPECT_EQ(lit->getLightMap()->getWidth(), lit->getLightMapSize());
   ColorI texel;
   ASSERT_TRUE(lit->getLightMap()->getColor(3, 3, texel));
   EXPECT_EQ(texel.red, 255);
}
