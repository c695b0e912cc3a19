// WaterBlock: coverage, surface height and the underwater test through tables; the grid's vertices and
// row blocks against the python reference; the spacing warnings and clamps; the ghost's move.
#include "waterTestSupport.h"

#include "environment/waterBlock.h"
#include "environment/waterVertex.h"
#include "gfx/gfxVertexColor.h"

using namespace watertest;

class WaterBlockTest : public WaterTest
{
protected:
   /// A block at height 10 of scale 100 x 100 x 10: the water spans z 5..10 over x, y -50..50.
   WaterBlock* pool() { return serverObject<WaterBlock>("WaterBlock", "position = \"0 0 10\";"); }
};

TEST_F(WaterBlockTest, CoverageIsTheSubmergedShareOfTheBoxHeight)
{
   WaterBlock* block = pool();
   ASSERT_NE(block, nullptr);
   // Coverage is (surface - bottom) / height of the tested box, held between 0 and 1: for z 8..12
   // it is (10 - 8) / 4 = 0.5. The water's own floor does not count, so z 2..10 gives 1 although
   // the water ends at 5. The last box lies within the block's z range of 5..15, so its 0 comes
   // from the surface height and not from missing the block.
   const struct
   {
      Box3F box;
      F32 coverage;
   } cases[] = {
      {Box3F(0, 0, 8, 1, 1, 12), 0.5f},      // straddling: 2 of 4 metres under
      {Box3F(0, 0, 9, 1, 1, 19), 0.1f},      // 1 of 10
      {Box3F(0, 0, 6, 1, 1, 9), 1.0f},       // fully under
      {Box3F(0, 0, 2, 1, 1, 10), 1.0f},      // top at the surface, reaching below the water
      {Box3F(200, 0, 6, 201, 1, 9), 0.0f},   // beside the block
      {Box3F(0, 0, 11, 1, 1, 12), 0.0f},     // above the surface, inside the box's upper half
   };
   for (const auto& c : cases)
      EXPECT_FLOAT_EQ(block->getWaterCoverage(c.box), c.coverage) << c.box.minExtents.z << ".." << c.box.maxExtents.z;
}

TEST_F(WaterBlockTest, SurfaceHeightInsideAHalfOpenRectangle)
{
   WaterBlock* block = pool();
   ASSERT_NE(block, nullptr);
   // The low edges belong to the block and the high edges do not: -50 answers 10 and 50 answers
   // -1. Two blocks side by side therefore never both claim their common edge. -1 means that there
   // is no water at that point.
   const struct
   {
      Point2F at;
      F32 height;
   } cases[] = {
      {Point2F(0, 0), 10.0f}, {Point2F(-50, -50), 10.0f}, {Point2F(49.99f, 0), 10.0f},
      {Point2F(50, 0), -1.0f}, {Point2F(0, 50), -1.0f},    {Point2F(-50.01f, 0), -1.0f},
   };
   for (const auto& c : cases)
      EXPECT_EQ(block->getSurfaceHeight(c.at), c.height) << c.at.x << ", " << c.at.y;
}

TEST_F(WaterBlockTest, UnderwaterCountsATenthAboveTheSurface)
{
   WaterBlock* block = pool();
   ASSERT_NE(block, nullptr);
   // The tolerance of 0.1 applies at the surface only: 10.05 still counts as under, but 4.95, just
   // below the floor at 5, does not. The last point fails on x, where the block ends at 50.
   const struct
   {
      Point3F at;
      bool under;
   } cases[] = {
      {Point3F(0, 0, 10.05f), true}, {Point3F(0, 0, 10.15f), false}, {Point3F(0, 0, 7), true},
      {Point3F(0, 0, 4.95f), false}, {Point3F(51, 0, 7), false},
   };
   for (const auto& c : cases)
      EXPECT_EQ(block->isUnderwater(c.at), c.under) << c.at.z;
}

TEST_F(WaterBlockTest, GridVerticesAndBlocksMatchTheReference)
{
   const struct
   {
      // The first case divides evenly, in the second 12 is not a multiple of 5, and the third has
      // about 1000 by 100 vertices, more than 16-bit indices can address, so it needs several row
      // blocks.
      F32 sx, sy, size;
   } cases[] = {{100, 100, 5}, {12, 100, 5}, {1000, 100, 1}};
   std::string requests;
   for (const auto& c : cases)
      requests += "block_grid " + std::to_string(c.sx) + " " + std::to_string(c.sy) + " " + std::to_string(c.size) + "\n";
   const std::vector<std::string> answers = reference(requests);
   ASSERT_EQ(answers.size(), std::size(cases));

   for (size_t k = 0; k < std::size(cases); ++k)
   {
      const auto& c = cases[k];
      WaterBlock* server = serverObject<WaterBlock>(
         "WaterBlock", "scale = \"" + std::to_string(c.sx) + " " + std::to_string(c.sy) + " 10\"; gridElementSize = " +
                          std::to_string(c.size) + ";");
      ASSERT_NE(server, nullptr);
      WaterBlock* ghost = ghostOf(server);
      ASSERT_NE(ghost, nullptr);
      ghost->setupVBIB();

      const std::vector<double> ref = numbers(answers[k]);
      // The answer holds the width, the height and the number of blocks, then a pair of first row
      // and row count for each block, then all x values and all y values.
      const U32 width = U32(ref[0]), height = U32(ref[1]), blocks = U32(ref[2]);
      EXPECT_EQ(ghost->mWidth, width);
      EXPECT_EQ(ghost->mHeight, height);
      ASSERT_EQ(ghost->mVertBuffers.size(), blocks);
      ASSERT_EQ(ghost->mPrimBuffers.size(), blocks);
      // With one block the pair takes places 3 and 4, and the x values start at 5.
      const double* xs = &ref[3 + 2 * blocks];
      const double* ys = xs + width;
      for (U32 b = 0; b < blocks; ++b)
      {
         // `first` is a row of the whole grid, whereas `r` below counts within the block; the sum
         // of the two picks the y value.
         const U32 first = U32(ref[3 + 2 * b]), rows = U32(ref[4 + 2 * b]);
         const std::vector<GFXWaterVertex> v = vertices<GFXWaterVertex>(ghost->mVertBuffers[b]);
         ASSERT_EQ(v.size(), width * rows) << "block " << b;
         for (U32 r = 0; r < rows; ++r)
            for (U32 col = 0; col < width; ++col)
            {
               const GFXWaterVertex& vert = v[r * width + col];
               // Vertices are stored row by row, and z stays 0 in object space. The undulation
               // data repeats x and y.
               ASSERT_EQ(vert.point, Point3F(F32(xs[col]), F32(ys[first + r]), 0)) << "block " << b << " row " << r;
               ASSERT_EQ(vert.undulateData, Point2F(vert.point.x, vert.point.y));
            }
         EXPECT_EQ(v[0].normal, Point3F(0, 0, 1));
         EXPECT_EQ(v[0].color, packVertexColor(ColorI(31, 56, 64, 127)));
         EXPECT_EQ(v[0].horizonFactor, Point4F(0, 0, 0, 0));

         const std::vector<U16> idx = indices(ghost->mPrimBuffers[b]);
         // Each cell takes two triangles, that is six indices; a 21 by 21 block has 20 * 20 * 6 =
         // 2400.
         ASSERT_EQ(idx.size(), (rows - 1) * (width - 1) * 6);
         // The last cell of the block: (r, c) = (rows - 2, width - 2).
         const U32 r = rows - 2, col = width - 2, w = width;
         // The last cell uses the block's highest indices, where a wrong row stride or a 16-bit
         // overflow would show. For 21 by 21 it is cell 399, with the indices 418, 439, 419 and
         // 439, 440, 419, where 440 is the last vertex.
         const U16* cell = &idx[(r * (w - 1) + col) * 6];
         const U32 expected[6] = {r * w + col, (r + 1) * w + col, r * w + col + 1, (r + 1) * w + col,
                                  (r + 1) * w + col + 1, r * w + col + 1};
         for (U32 i = 0; i < 6; ++i)
            EXPECT_EQ(cell[i], expected[i]);
         EXPECT_EQ(ghost->mPrimBuffers[b]->mPrimitiveArray[0].numPrimitives, idx.size() / 3);
      }
      if (k == 0)
      {
         EXPECT_EQ(indices(ghost->mPrimBuffers[0]).size() / 6, 400u) << "400 cells";
      }
   }
   // Point and normal take 12 bytes each, the colour 4, the undulation data 8 and the horizon
   // factor 16, which makes 52 without padding.
   EXPECT_EQ(sizeof(GFXWaterVertex), 52u);
}

TEST_F(WaterBlockTest, SpacingOfZeroOrBeyondTheScaleIsClampedWithAWarning)
{
   ConsoleCapture console;
   WaterBlock* block = serverObject<WaterBlock>("WaterBlock", "scale = \"30 20 10\"; gridSize = 0;");
   ASSERT_NE(block, nullptr);
   // The clamp goes to the smaller of the two horizontal scales, here 20 out of 30 and 20.
   EXPECT_EQ(block->mGridElementSize, 20.0f);
   bool zeroWarning = false;
   for (const std::string& line : console.texts())
      zeroWarning |= line.find("gridSize cannot be <= 0, clamping to scale") != std::string::npos;
   EXPECT_TRUE(zeroWarning);

   // 25 would fit the x scale of 30 but not the y scale of 20, so this also shows that the smaller
   // one sets the limit.
   block->setGridElementSize(25.0f);
   EXPECT_EQ(block->mGridElementSize, 20.0f);
   bool scaleWarning = false;
   for (const std::string& line : console.texts())
      scaleWarning |=
         line.find("gridSize cannot be > scale.  Your scale is (30, 20) and your gridsize is 25") != std::string::npos;
   EXPECT_TRUE(scaleWarning);

   // Both fields write the same member.
   Con::evaluate((std::string(block->getName()) + ".gridElementSize = 7;").c_str());
   EXPECT_EQ(block->mGridElementSize, 7.0f);
}

TEST_F(WaterBlockTest, AGridTooWideForItsRowBlocksIsWidenedAndStillEnds)
{
   // A row block needs at least two rows to form a cell. With 40001 columns that is 80002
   // vertices, beyond the 65536 that 16-bit indices reach, so only a wider spacing can help.
   WaterBlock* server = serverObject<WaterBlock>("WaterBlock", "scale = \"40000 3 10\"; gridElementSize = 1;");
   ASSERT_NE(server, nullptr);
   WaterBlock* ghost = ghostOf(server);
   ASSERT_NE(ghost, nullptr);
   ConsoleCapture console;
   ghost->setupVBIB();
   EXPECT_LE(ghost->mWidth, WaterBlock::MaxGridWidth);
   EXPECT_GT(ghost->mGridElementSize, 1.0f);
   ASSERT_FALSE(ghost->mVertBuffers.empty());
   U32 rows = 0;
   // Each block repeats the last row of the one before it, so the rows of all blocks add up to the
   // height plus one for each join.
   for (const GFXVertexBufferHandleBase& vb : ghost->mVertBuffers)
      rows += vb->mNumVerts / ghost->mWidth;
   EXPECT_EQ(rows, ghost->mHeight + ghost->mVertBuffers.size() - 1) << "consecutive blocks share one row";
   EXPECT_FALSE(console.texts().empty());
}

TEST_F(WaterBlockTest, AGhostMovedByAnUpdateAnswersAtItsNewPlace)
{
   WaterBlock* server = pool();
   ASSERT_NE(server, nullptr);
   WaterBlock* ghost = ghostOf(server);
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->getSurfaceHeight(Point2F(0, 0)), 10.0f);

   MatrixF moved(true);
   moved.setPosition(Point3F(500, 0, 20));
   server->setTransform(moved);
   // Only the transform group is sent, so it alone has to bring the ghost's surface height, bounds
   // and fog plane up to date.
   unpack(ghost, pack(server, WaterBlock::TransformMask));
   EXPECT_EQ(ghost->getSurfaceHeight(Point2F(500, 0)), 20.0f);
   EXPECT_EQ(ghost->getSurfaceHeight(Point2F(0, 0)), -1.0f);
   EXPECT_FLOAT_EQ(ghost->getWaterCoverage(Box3F(500, 0, 18, 501, 1, 22)), 0.5f);
   EXPECT_TRUE(ghost->isUnderwater(Point3F(500, 0, 19)));
   // With the normal pointing up, the plane is z + d = 0, so a surface at 20 gives d = -20.
   EXPECT_EQ(ghost->mFogPlane.d, -20.0f);
}
