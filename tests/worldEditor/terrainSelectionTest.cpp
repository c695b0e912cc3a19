// Grid selections: the bucket hash against numpy's float32, seeded add/remove/lookup runs against a plain
// map, statistics; and the box and ellipse brushes' weights and outlines.
#include "terrainEditorFixture.h"

#include <map>
#include <random>

using namespace terrainEditorTest;

namespace
{
   // Checks grid selections and brushes through the values they give back. The selection tests
   // build their keys with infoAt() and compare Selection with stored reference values, with a
   // std::map run in step with it, or with sums small enough to do by hand. The brush tests go
   // through weights(), which sets up the editor's current brush and returns its points by offset
   // from grid (20, 20), so the expected values don't depend on where the brush stands.
   GridInfo infoAt(S32 x, S32 y, F32 height = 0.0f, TerrainBlock* terrain = nullptr)
   {
      GridInfo info;
      info.mGridPoint.gridPos.set(x, y);
      info.mGridPoint.terrain = terrain;
      info.mHeight = height;
      return info;
   }
}

TEST(TerrainSelection, BucketsEqualNumpyFloat32Hash)
{
   const auto cases = parseReferenceCases(reference({"hash"}))["hash"];
   // Without this an empty reference list would let the loop below pass with nothing compared.
   ASSERT_GT(cases.size(), 300u);
   for (const ReferenceCase& c : cases)
      EXPECT_EQ(Selection::hashBucket(S32(c.in[0]), S32(c.in[1])), U32(c.out[0])) << c.in[0] << " " << c.in[1];
}

TEST(TerrainSelection, SeededAddRemoveAndLookupFollowAMapOfTheSameKeys)
{
   // The fixed seed makes a failing step come back on the next run with the same standard library.
   std::mt19937 rng(117);
   // A small coordinate range makes shared buckets and removals from the middle of chains common.
   std::uniform_int_distribution<int> coord(-12, 12), op(0, 2);
   // Coordinates from -12 to 12 give 25 x 25 = 625 keys for 4000 steps, so repeated adds and
   // removals of absent keys both occur often.
   Selection sel;
   std::map<std::pair<int, int>, F32> model;
   for (int step = 0; step < 4000; ++step)
   {
      const int x = coord(rng), y = coord(rng);
      const GridPoint p = infoAt(x, y).mGridPoint;
      switch (op(rng))
      {
         case 0:
         {
            // The step number serves as a height that no other add uses, so a lookup that finds
            // the wrong entry shows up as a wrong height.
            const bool added = sel.add(infoAt(x, y, F32(step)));
            // The model is asked before it is changed. A second add of a key must return false and
            // keep the first height, which is why the model is written only when the add
            // succeeded.
            EXPECT_EQ(added, model.count({x, y}) == 0);
            if (added)
               model[{x, y}] = F32(step);
            break;
         }
         case 1:
            // std::map::erase returns 1 or 0, so this one line removes the key on both sides and
            // compares whether it was there.
            EXPECT_EQ(sel.remove(p), model.erase({x, y}) == 1);
            break;
         default:
         {
            GridInfo found;
            const bool has = sel.getInfo(p, found);
            ASSERT_EQ(has, model.count({x, y}) == 1);
            // The assertion above has shown that the key is in the model, so operator[] can't
            // insert a zero here. The extra parentheses keep the comma inside the braces from
            // splitting the macro's argument.
            if (has)
               EXPECT_EQ(found.mHeight, (model[{x, y}]));
         }
      }
      ASSERT_EQ(sel.size(), model.size());
   }
   for (const auto& [key, height] : model)
   {
      const S32 index = sel.lookup(infoAt(key.first, key.second).mGridPoint);
      // A negative index means not found, and the cast to U32 below would turn it into a huge
      // index, so the test stops here instead.
      ASSERT_GE(index, 0);
      EXPECT_EQ(sel[U32(index)].mHeight, height);
   }
}

TEST(TerrainSelection, StatisticsAndTheEmptySelection)
{
   Selection sel;
   EXPECT_EQ(sel.getAvgHeight(), 0.0f);
   EXPECT_EQ(sel.getMinHeight(), 0.0f);
   EXPECT_EQ(sel.getMaxHeight(), 0.0f);
   sel.add(infoAt(0, 0, 2));
   sel.add(infoAt(1, 0, 4));
   sel.add(infoAt(2, 0, 9));
   // (2 + 4 + 9) / 3 = 5, which differs from the middle value 4. The lowest height is above 0, so
   // a minimum that started from 0 would be noticed.
   EXPECT_EQ(sel.getAvgHeight(), 5.0f);
   EXPECT_EQ(sel.getMinHeight(), 2.0f);
   EXPECT_EQ(sel.getMaxHeight(), 9.0f);
}

TEST(TerrainSelection, OnlyATerrainKeyedSelectionTellsTerrainsApart)
{
   // Only two different pointer values are needed. Neither points at a real block, so nothing
   // reached from this test may dereference them.
   auto* a = reinterpret_cast<TerrainBlock*>(0x10);
   auto* b = reinterpret_cast<TerrainBlock*>(0x20);
   Selection plain;
   EXPECT_TRUE(plain.add(infoAt(3, 4, 0, a)));
   // The same grid point on another terrain is a duplicate as long as mKeyTerrain is left at its
   // default.
   EXPECT_FALSE(plain.add(infoAt(3, 4, 0, b)));
   Selection keyed;
   // Set while the selection is still empty, so both entries are added under the same rule.
   keyed.mKeyTerrain = true;
   EXPECT_TRUE(keyed.add(infoAt(3, 4, 0, a)));
   EXPECT_TRUE(keyed.add(infoAt(3, 4, 0, b)));
   EXPECT_TRUE(keyed.remove(infoAt(3, 4, 0, a).mGridPoint));
   // The entry for b went in second, at index 1. Once a is removed it must be found at 0, so
   // removal has to close the gap and keep lookups right for the entry that moved.
   EXPECT_EQ(keyed.lookup(infoAt(3, 4, 0, b).mGridPoint), 0);
}

// --- brushes ------------------------------------------------------------------------------------------------

namespace
{
   class TerrainBrushTest : public TerrainEditorTest
   {
   protected:
      void SetUp() override
      {
         TerrainEditorTest::SetUp();
         // A failed ASSERT in the base set-up only returns from that function, so it has to be
         // asked for here before the editor is used.
         if (HasFatalFailure())
            return;
         block = flat("brush", 64, 10.0f);
         editor->attachTerrain(block);
      }

      /// The weights of the brush at grid (20, 20), by offset from its first point.
      std::map<std::pair<S32, S32>, F32> weights(const char* type, S32 w, S32 h)
      {
         editor->setBrushType(type);
         editor->setBrushSize(w, h);
         Brush* brush = editor->getCurrentBrush();
         brush->setTerrain(block);
         brush->setPosition(Point2I(20, 20));
         // A point listed twice would collapse into one entry, so the sizes checked by the tests
         // count distinct offsets.
         std::map<std::pair<S32, S32>, F32> out;
         for (const GridInfo& info : *brush)
            out[{info.mGridPoint.gridPos.x - 20, info.mGridPoint.gridPos.y - 20}] = info.mWeight;
         return out;
      }

      TerrainBlock* block = nullptr;
   };
}

TEST_F(TerrainBrushTest, BoxWeightsFollowTheDefaultCurve)
{
   auto w3 = weights("box", 3, 3);
   ASSERT_EQ(w3.size(), 9u);
   // A neighbour's third is 1 - 1 / 1.5. The corners get the same value as the sides, so the box
   // measures distance by the larger of the two offsets, not by their length.
   EXPECT_FLOAT_EQ((w3[{0, 0}]), 1.0f);
   for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, 1}, {-1, -1}, {1, 1}})
      EXPECT_NEAR((w3[{dx, dy}]), 0.333333f, 1e-5) << dx << " " << dy;

   // Four wide: half width 1, so the far row and column lie at t = 4/3, weight 0.
   auto w4 = weights("box", 4, 4);
   // Offsets run from -1 to 2 on each axis. The seven points of the far row and column count too,
   // so a weight of 0 does not drop a point from the brush.
   ASSERT_EQ(w4.size(), 16u);
   for (S32 j = -1; j <= 2; ++j)
   {
      EXPECT_EQ((w4[{2, j}]), 0.0f);
      EXPECT_EQ((w4[{j, 2}]), 0.0f);
   }

   editor->setBrushPressure(0.4f);
   auto w1 = weights("box", 1, 1);
   ASSERT_EQ(w1.size(), 1u);
   // A single cell lies at the centre, where the curve gives 1, so the pressure of 0.4 is all that
   // is left.
   EXPECT_FLOAT_EQ((w1[{0, 0}]), 0.4f);
}

TEST_F(TerrainBrushTest, SoftnessBlendsTheCurveWithFullWeight)
{
   editor->setBrushSoftness(0.5f);
   auto w = weights("box", 3, 3);
   // Half the curve's third plus half of full weight: 0.1667 + 0.5 = 0.6667.
   EXPECT_NEAR((w[{1, 0}]), 0.5f * 0.333333f + 0.5f, 1e-5);
}

TEST_F(TerrainBrushTest, FiveByFiveEllipseLeavesOutItsCorners)
{
   auto w = weights("ellipse", 5, 5);
   // 25 points less 4 corners. A corner has D = 0.64 + 0.64 = 1.28, outside the ellipse, while (2,
   // 1) has 0.64 + 0.16 = 0.8 and stays.
   EXPECT_EQ(w.size(), 21u);
   for (auto [dx, dy] : {std::pair{-2, -2}, {2, -2}, {-2, 2}, {2, 2}})
      EXPECT_EQ(w.count({dx, dy}), 0u);
   EXPECT_FLOAT_EQ((w[{0, 0}]), 1.0f);
   EXPECT_NEAR((w[{2, 0}]), 0.36f, 1e-5) << "at D = 0.64 the straight default curve gives 1 - D";
}

TEST_F(TerrainBrushTest, OutlinesDrawOneSquarePerInnerCell)
{
   const ColorF full(0, 1, 0, 1), none(1, 0, 0, 1);
   struct Case
   {
      const char* type;
      // A square needs all four of its corner points in the brush: 3 x 3 points hold 2 x 2 squares
      // and 4 x 2 points hold 3. The 5 x 5 ellipse loses the four squares at its missing corners,
      // 16 - 4 = 12.
      S32 w, h, items;
   } cases[] = {{"box", 1, 1, 0}, {"box", 3, 3, 4}, {"box", 4, 2, 3}, {"ellipse", 5, 5, 12}, {"selection", 5, 5, 0}};
   for (const Case& c : cases)
   {
      // Called for its effect on the current brush; the returned weights are not needed.
      weights(c.type, c.w, c.h);
      Vector<OutlineVertex> verts;
      // Starting items at -1 makes a render() that never writes it fail, even in the cases that
      // expect 0.
      S32 perItem = 0, prims = 0, items = -1;
      editor->getCurrentBrush()->render(verts, perItem, prims, items, full, none, full, none);
      EXPECT_EQ(items, c.items) << c.type << " " << c.w << "x" << c.h;
      if (items > 0)
      {
         // Four line segments need five points, the last repeating the first.
         EXPECT_EQ(perItem, 5);
         EXPECT_EQ(prims, 4);
         EXPECT_EQ(verts[0].point, verts[4].point) << "each square closes on its first corner";
      }
   }
}
