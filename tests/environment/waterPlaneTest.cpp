// WaterPlane: the grid size and spacing rules, the height-only queries and transform, the stretched rings
// against the python reference, and rebuilding for a new far distance but not for a new right extent.
#include "waterTestSupport.h"

#include "environment/waterPlane.h"
#include "environment/waterVertex.h"
#include "sceneGraph/sceneState.h"

using namespace watertest;

class WaterPlaneTest : public WaterTest
{
protected:
   // Makes a server plane whose surface lies at z = 3, the height behind the numbers in the tests
   // below; null when its add fails.
   WaterPlane* sea(const std::string& fields = "")
   {
      return serverObject<WaterPlane>("WaterPlane", "position = \"0 0 3\"; " + fields);
   }
};

TEST_F(WaterPlaneTest, GridSizesAreOddAndWithinTheIndexRange)
{
   WaterPlane* plane = sea();
   ASSERT_NE(plane, nullptr);
   // Even sizes go up to the next odd one (100 gives 101), within limits of 7 and 255. The upper
   // limit keeps the vertices reachable by 16-bit indices: 255 * 255 is 65025, while 257 * 257
   // would be 66049.
   const struct
   {
      const char* text;
      U32 size;
   } cases[] = {{"100", 101}, {"4", 7}, {"8", 9}, {"7", 7}, {"-5", 7}, {"256", 255}, {"100000", 255}};
   for (const auto& c : cases)
   {
      // Start from a size that no case expects, so that a value the field setter ignored would
      // show up.
      plane->setGridSize(31);
      plane->setDataField(StringTable::insert("gridSize"), nullptr, c.text);
      EXPECT_EQ(plane->mGridSize, c.size) << c.text;
      EXPECT_EQ(plane->mGridSizeMinusOne, c.size - 1) << c.text;
   }
   // A zero spacing would put all the vertices of the grid on one point, so the field is held at a
   // small positive minimum.
   plane->setDataField(StringTable::insert("gridElementSize"), nullptr, "0");
   EXPECT_EQ(plane->mGridElementSize, 0.0001f);
}

TEST_F(WaterPlaneTest, EverythingBelowTheHeightIsWater)
{
   WaterPlane* plane = sea();
   ASSERT_NE(plane, nullptr);
   // Coverage is the part of the box's height below the surface. A box from z = 1 to 5 with the
   // surface at 3 gives (3 - 1) / (5 - 1) = 0.5. The box far out in x shows that the horizontal
   // position does not count.
   const struct
   {
      Box3F box;
      F32 coverage;
   } cases[] = {
      {Box3F(0, 0, 3, 1, 1, 5), 0.0f},   // bottom exactly at the surface
      {Box3F(0, 0, 1, 1, 1, 5), 0.5f},
      {Box3F(9e5f, 0, -10, 9e5f + 1, 1, 2), 1.0f},
      {Box3F(0, 0, 4, 1, 1, 5), 0.0f},
   };
   for (const auto& c : cases)
      EXPECT_FLOAT_EQ(plane->getWaterCoverage(c.box), c.coverage);
   EXPECT_EQ(plane->getSurfaceHeight(Point2F(1e6f, -1e6f)), 3.0f);
   EXPECT_TRUE(plane->isUnderwater(Point3F(0, 0, 3.05f))) << "a camera 0.05 above counts as under";
   EXPECT_FALSE(plane->isUnderwater(Point3F(0, 0, 3.2f)));
}

TEST_F(WaterPlaneTest, ATransformMovesOnlyTheHeight)
{
   WaterPlane* plane = sea();
   ASSERT_NE(plane, nullptr);
   MatrixF moved(true);
   // The x and y given here must be dropped. The plane equation keeps the negated height as d, so
   // a height of 12 gives -12.
   moved.setPosition(Point3F(40, -70, 12));
   plane->setTransform(moved);
   EXPECT_EQ(plane->getPosition(), Point3F(0, 0, 12));
   EXPECT_EQ(plane->mFogPlane.d, -12.0f);
   EXPECT_EQ(plane->getSurfaceHeight(Point2F(0, 0)), 12.0f);

   // The ghost is built from the packed update alone, so this checks that the moved height reaches
   // a client.
   WaterPlane* ghost = ghostOf(plane);
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->getPosition().z, 12.0f);
}

TEST_F(WaterPlaneTest, OuterRingsStretchTowardsTheFarDistance)
{
   WaterPlane* ghost = ghostOf(sea("gridSize = 7; gridElementSize = 1;"));
   ASSERT_NE(ghost, nullptr);
   // The grid is built directly here rather than through prepRenderImage, so the frustum with the
   // far distance has to be put in place first.
   ghost->mFrustum.set(false, -1, 1, 1, -1, 0.1f, 1000.0f, MatrixF(true));
   ghost->setupVBIB();
   const std::vector<GFXWaterVertex> v = vertices<GFXWaterVertex>(ghost->mVertBuffer);
   // 7 * 7 vertices, and two triangles for each of the 6 * 6 cells.
   ASSERT_EQ(v.size(), 49u);
   EXPECT_EQ(ghost->mPrimCount, 72u);

   const std::vector<std::string> answers = reference("plane_grid 7 1 1000\n");
   ASSERT_EQ(answers.size(), 1u);
   const std::vector<double> ref = numbers(answers[0]);
   ASSERT_EQ(ref.size(), 49u * 4);
   // The reference gives four numbers per vertex: x, y and the first two horizon factors. They are
   // narrowed to F32 and compared exactly, without a tolerance.
   for (U32 i = 0; i < 49; ++i)
   {
      EXPECT_EQ(v[i].point, Point3F(F32(ref[i * 4]), F32(ref[i * 4 + 1]), 0)) << i;
      EXPECT_EQ(v[i].undulateData, Point2F(v[i].point.x, v[i].point.y)) << i;
      EXPECT_EQ(v[i].horizonFactor, Point4F(F32(ref[i * 4 + 2]), F32(ref[i * 4 + 3]), 1, 0)) << i;
   }
   // Grid 7, size 1, far 1000: sides at +-852.66, all eight ring corners at (+-435, +-435).
   EXPECT_NEAR(v[3].point.y, -852.66f, 0.001f);
   // Vertices are numbered row * 7 + column, so this is the last column of row 1.
   EXPECT_NEAR(v[1 * 7 + 6].point.x, 852.66f, 0.001f);
   // The first four are the corners of the outermost ring, the other four those of the ring inside
   // it; both sets end up at the same distances.
   for (U32 corner : {0u, 6u, 42u, 48u, 8u, 12u, 36u, 40u})
   {
      EXPECT_FLOAT_EQ(std::fabs(v[corner].point.x), 435.0f) << corner;
      EXPECT_FLOAT_EQ(std::fabs(v[corner].point.y), 435.0f) << corner;
   }

   const std::vector<U16> idx = indices(ghost->mPrimBuffer);
   ASSERT_EQ(idx.size(), 36u * 6);
   // Row j = 1, column i = 0: F = 0.
   const U16 first[6] = {0, 1, 8, 0, 8, 7};
   for (U32 i = 0; i < 6; ++i)
      EXPECT_EQ(idx[i], first[i]);
}

TEST_F(WaterPlaneTest, ANewFarDistanceRebuildsTheGridButTheRightExtentDoesNot)
{
   WaterPlane* ghost = ghostOf(sea("gridSize = 7;"));
   ASSERT_NE(ghost, nullptr);
   U32 key = 0;
   // Returns the buffer's address, so that the same pointer means the grid was kept. The frustum
   // goes to the device before the state is created, because the state takes it from there.
   auto draw = [&](F32 right, F32 farDist) {
      device->setFrustum(-1.0f, right, -1.0f, 1.0f, 0.1f, farDist);
      std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
      state->setRenderEverything(true);
      ghost->prepRenderImage(state.get(), ++key, 0, false);
      return ghost->mVertBuffer.getPointer();
   };
   GFXVertexBuffer* first = draw(1.0f, 500.0f);
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(ghost->mFrustum.getFarDist(), 500.0f);
   GFXVertexBuffer* same = draw(2.0f, 500.0f);
   EXPECT_EQ(same, first) << "the right extent is not compared";
   GFXVertexBuffer* rebuilt = draw(2.0f, 800.0f);
   EXPECT_NE(rebuilt, first);
   EXPECT_EQ(ghost->mFrustum.getFarDist(), 800.0f);
}
