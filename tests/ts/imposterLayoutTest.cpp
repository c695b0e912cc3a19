// How an imposter lays out its views: counts, the dimension fit with its message, atlas sizes, the cell of
// a view, the view rotations against numpy's single-precision step sums, the billboard details that get
// no imposter, and the live list.
#include "../console/consoleCapture.h"
#include "shapeTestSupport.h"
#include "ts/tsLastDetail.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
   // Checks the arithmetic of imposter layouts and which billboard details get an imposter, using
   // tables of cases, captured console messages and rotations computed by a Python script. Layouts
   // are tested as a chain, where the view count feeds the dimension fit and both feed the atlas
   // size. The live list is shared by all imposters in the process, so tests compare it with its
   // size beforehand.
   std::string text(F32 v)
   {
      std::ostringstream out;
      // Nine digits let the script recover the same 32-bit float, which the stream's default of
      // six may not.
      out.precision(9);
      out << v;
      return out.str();
   }
}

TEST(ImposterLayout, ViewsAtlasesAndTheFit)
{
   struct Case
   {
      U32 equator, polar;
      bool poles;
      S32 dimension;
      U32 views;
      S32 fitted;
      U32 width, height;
   };
   // Views are equator x (2 x polar + 1), plus two with poles: the first row gives 8 x 9 + 2 = 74.
   // The second row expects 128 because cells of 256 in 2048 x 2048 pixels would number only 64.
   const Case cases[] = {
      {8, 4, true, 64, 74, 64, 1024, 512},
      {8, 4, true, 256, 74, 128, 2048, 1024},
      {8, 0, false, 128, 8, 128, 512, 256},
      {1, 0, false, 64, 1, 64, 64, 64},
      {16, 0, false, 64, 16, 64, 256, 256},
      {8, 0, true, 2048, 10, 512, 2048, 2048},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::to_string(c.equator) + " x " + std::to_string(c.polar) + " at " + std::to_string(c.dimension));
      const U32 views = TSLastDetail::viewCount(c.equator, c.polar, c.poles);
      EXPECT_EQ(views, c.views);
      const S32 fitted = TSLastDetail::fitDimension(views, c.dimension);
      EXPECT_EQ(fitted, c.fitted);
      U32 width, height;
      // The atlas is sized from the fitted dimension, not the requested one. In the last row 10
      // views at 512 get 2048 x 2048, whose 4 x 4 cells leave six spare.
      TSLastDetail::atlasSize(views, fitted, width, height);
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
      // Every view has a cell.
      EXPECT_GE((width / U32(fitted)) * (height / U32(fitted)), views);
   }
}

TEST(ImposterLayout, TheFitIsSaidOnceAndKept)
{
   TSShape shape;
   // Set before the detail is built, since its constructor is expected to take the radius over.
   shape.radius = 3.0f;
   TSLastDetail detail(&shape, "host:/nowhere/rock.dts", 8, 4, 0.2f, true, 0, 256);
   EXPECT_EQ(detail.radius, 3.0f);
   ConsoleCapture console;
   detail.update(false);
   EXPECT_EQ(console.texts(), std::vector<std::string>{"TSLastDetail::update( 'host:/nowhere/rock.dts' ) - Detail "
                                                       "dimensions too big! Reduced from 256 to 128."});
   EXPECT_EQ(detail.dimension, 128);
   detail.update(false);
   // The capture still holds the first message, so a count of one shows that the second update
   // added none.
   EXPECT_EQ(console.texts().size(), 1u);
   // Without a device nothing is loaded.
   EXPECT_TRUE(detail.diffuseTexture.isNull());
   EXPECT_TRUE(detail.textureRects.empty());
}

TEST(ImposterLayout, RotationsAreSinglePrecisionStepSums)
{
   struct Case
   {
      U32 equator, polar;
      F32 angle;
      bool poles;
   };
   const Case cases[] = {{8, 4, 0.2f, true}, {8, 0, 0.0f, false}, {5, 2, 0.7f, true}, {12, 1, 0.35f, false}};
   TSShape shape;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::to_string(c.equator) + " x " + std::to_string(c.polar));
      TSLastDetail detail(&shape, "x", c.equator, c.polar, c.angle, c.poles, 0, 64);
      Vector<MatrixF> views;
      detail.getViewRotations(views);
      ASSERT_EQ(views.size(), detail.getViewCount());
      const std::vector<double> expected = shapetest::numbersIn(shapetest::python(
         "imposterReference.py",
         {"rotations", std::to_string(c.equator), std::to_string(c.polar), text(c.angle), c.poles ? "1" : "0"}));
      // The script gives nine numbers a view, row by row: row 1, column 2 of view 3 is number 3 x
      // 9 + 1 x 3 + 2 = 32. The size is asserted first because the loop indexes without a bounds
      // check.
      ASSERT_EQ(expected.size(), views.size() * 9);
      for (U32 k = 0; k < views.size(); ++k)
      {
         EXPECT_EQ(views[k].getPosition(), Point3F(0, 0, 0));
         for (S32 r = 0; r < 3; ++r)
            for (S32 col = 0; col < 3; ++col)
               ASSERT_NEAR(views[k](r, col), expected[k * 9 + r * 3 + col], 2e-6) << "view " << k;
      }
   }
}

TEST(ImposterLayout, BillboardDetailsWithoutAUsableLayoutGetNoImposter)
{
   struct Case
   {
      S32 equator, polar, poles, dimension;
      bool made;
   };
   // The limit lies between 238 and 239 equator steps, which with two poles make 240 and 241
   // views. The other refused rows have a zero or negative value, or far more views: 127 x 127 + 2
   // = 16131.
   const Case cases[] = {
      {8, 4, 1, 64, true},    {8, 4, 1, 0, false},  {8, 4, 1, -5, false}, {0, 3, 1, 64, false},
      {-1, 0, 0, 64, false},  {8, -2, 0, 64, false}, {238, 0, 1, 64, true}, {239, 0, 1, 64, false},
      {127, 63, 1, 255, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::to_string(c.equator) + " " + std::to_string(c.polar) + " " + std::to_string(c.dimension));
      TSShape shape;
      TSShape::Detail solid{}, billboard{};
      solid.subshape = 0;
      billboard.subshape = -1;
      billboard.imposterEquatorSteps = c.equator;
      billboard.imposterPolarSteps = c.polar;
      billboard.imposterIncludePoles = c.poles;
      billboard.imposterDimension = c.dimension;
      shape.details.push_back(solid);
      shape.details.push_back(billboard);
      ConsoleCapture console;
      // Read again for each case, so that only what this setup adds is counted.
      const U32 live = TSLastDetail::liveList.size();
      shape.setupBillboardDetails("host:/nowhere/tree.dts");
      // There is one slot per detail, null where no imposter was made, so the same index serves
      // both lists.
      ASSERT_EQ(shape.detailImposters.size(), 2u);
      EXPECT_EQ(shape.detailImposters[0], nullptr);
      EXPECT_EQ(shape.detailImposters[1] != nullptr, c.made);
      EXPECT_EQ(TSLastDetail::liveList.size(), live + (c.made ? 1 : 0));
      EXPECT_EQ(console.mentions("gets no imposter"), !c.made);
   }
}

TEST(ImposterLayout, TheLiveListKeepsCreationOrder)
{
   // Other imposters may already be live, so places are counted from here.
   const U32 before = TSLastDetail::liveList.size();
   auto a = std::make_unique<TSLastDetail>();
   auto b = std::make_unique<TSLastDetail>();
   auto c = std::make_unique<TSLastDetail>();
   EXPECT_NE(a->getSortKey(), b->getSortKey());
   // Destroying the middle one must take it off the list, with c moving up to the place after a.
   b.reset();
   ASSERT_EQ(TSLastDetail::liveList.size(), before + 2);
   EXPECT_EQ(TSLastDetail::liveList[before], a.get());
   EXPECT_EQ(TSLastDetail::liveList[before + 1], c.get());
}
