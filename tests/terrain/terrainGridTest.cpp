// The min/max grid against a brute force over every sample: every square of every level after loading, and
// after edits brought up to date over a region.
#include "terrainFixture.h"

using namespace terrainTest;

namespace
{
   // x and y count squares of that level, not samples, so they have to be scaled up before they
   // can address the terrain.
   struct Square
   {
      U32 level, x, y;
      U16 lowest, highest, deviation, flags;
   };

   // The external tool reads the file on disk, so whatever is to be compared has to be written
   // there first. Each "square" record has level, x and y as inputs, and lowest, highest,
   // deviation and flags as outputs.
   std::vector<Square> referenceGrid(const std::string& hostPath)
   {
      std::vector<Square> squares;
      for (const ReferenceCase& c : cases(reference({"grid", hostPath}), "square"))
         squares.push_back({U32(c.in[0]), U32(c.in[1]), U32(c.in[2]), U16(c.out[0]), U16(c.out[1]), U16(c.out[2]),
                            U16(c.out[3])});
      return squares;
   }

   const HeightRangeNode& at(const TerrainFile& file, const Square& s)
   {
      // getSquare takes sample positions, so the square's index is shifted back up: square 3 of
      // level 2 starts at sample 3 << 2 = 12.
      return file.getSquare(s.level, S32(s.x << s.level), S32(s.y << s.level));
   }
}

TEST_F(TerrainTest, EverySquareOfEveryLevelMatchesTheBruteForce)
{
   for (U32 size : {8u, 16u, 32u, 64u})
   {
      SCOPED_TRACE(size);
      const std::string name = "grid" + std::to_string(size) + ".ter";
      Resource<TerrainFile> terrain = load(writeSeeded(name, size, 100 + size, 0.15, {"a", "b"}));
      ASSERT_TRUE(terrain.isValid());
      const std::vector<Square> expected = referenceGrid(host(name));
      U32 total = 0;
      // Each level halves the side down to the single root square. For size 8 that is 64 + 16 + 4
      // + 1 = 85 squares.
      for (U32 level = 0; level <= terrain->getTopLevel(); ++level)
         total += (size >> level) * (size >> level);
      ASSERT_EQ(expected.size(), total);
      ASSERT_EQ(terrain->mSquareStore.size(), total);
      U32 wrong = 0;
      for (const Square& s : expected)
      {
         const HeightRangeNode& node = at(*terrain, s);
         if (node.lowest != s.lowest || node.highest != s.highest || node.deviation != s.deviation ||
             node.flags != s.flags)
         {
            // Only the first nine mismatches are printed, but all are counted, so a broken grid
            // doesn't flood the log and still fails below.
            if (++wrong < 10)
               ADD_FAILURE() << "level " << s.level << " square " << s.x << " " << s.y << ": " << node.lowest << " "
                             << node.highest << " " << node.deviation << " " << node.flags << " against " << s.lowest
                             << " " << s.highest << " " << s.deviation << " " << s.flags;
         }
      }
      EXPECT_EQ(wrong, 0u);
   }
}

// Level 0 has 256 x 256 squares and level 8 has one, which adds up to (4^9 - 1) / 3 = 87381.
TEST_F(TerrainTest, ASizeOf256HasEightLevelsAbove87381Squares)
{
   Resource<TerrainFile> terrain = load(writeSeeded("big.ter", 256, 9, 0.01, {"a"}));
   ASSERT_TRUE(terrain.isValid());
   EXPECT_EQ(terrain->getTopLevel(), 8u);
   EXPECT_EQ(terrain->mSquareStore.size(), 87381u);
   const U16 lowest = *std::min_element(terrain->mHeights.begin(), terrain->mHeights.end());
   const U16 highest = *std::max_element(terrain->mHeights.begin(), terrain->mHeights.end());
   EXPECT_EQ(terrain->getRoot().lowest, lowest);
   EXPECT_EQ(terrain->getRoot().highest, highest);
   // Compares addresses, not values: a position far from the origin must lead to the same stored
   // node.
   EXPECT_EQ(&terrain->getRoot(), &terrain->getSquare(8, 200, 17)) << "the root covers every square";
}

TEST_F(TerrainTest, UpdatingARegionKeepsHeightsAndHolesRightAndDiagonalsAsTheyWere)
{
   struct Edit
   {
      const char* what;
      // Both corners are samples and both are included in the edit.
      Point2I min, max;
      bool holes; ///< the region's squares become holes
   };
   const U32 size = 32;
   // The regions touch an interior, both borders and the full extent, because a changed sample
   // also affects the squares before it, which wrap at 0.
   const std::vector<Edit> table = {
      {"inside", Point2I(5, 3), Point2I(9, 12), false},
      {"at the low corner, wrapping below 0", Point2I(0, 0), Point2I(2, 2), false},
      {"up to the far edge", Point2I(28, 20), Point2I(32, 32), false},
      {"a block of holes", Point2I(8, 8), Point2I(11, 11), true},
      {"the whole file", Point2I(0, 0), Point2I(32, 32), false},
   };
   U32 index = 0;
   for (const Edit& edit : table)
   {
      SCOPED_TRACE(edit.what);
      const std::string name = "edit" + std::to_string(index) + ".ter";
      // The increment happens here, after the name was built, so the first case loads edit0.ter
      // with seed 40 and later saves edited1.ter.
      Resource<TerrainFile> terrain = load(writeSeeded(name, size, 40 + index++, 0.05, {"a", "b"}));
      ASSERT_TRUE(terrain.isValid());
      // A copy taken before the edits, since the update is expected to leave deviation and
      // diagonal as they were at load.
      const std::vector<HeightRangeNode> before(terrain->mSquareStore.begin(), terrain->mSquareStore.end());

      // Samples min to max inclusive change; the last row and column of "the whole file" wrap to 0.
      U32 seed = 17 + index;
      for (S32 y = edit.min.y; y <= edit.max.y; ++y)
         for (S32 x = edit.min.x; x <= edit.max.x; ++x)
         {
            // A small fixed generator that relies on U32 wrap-around, so every run makes the same
            // edits.
            seed = seed * 1103515245u + 12345u;
            terrain->setHeight(x, y, U16(seed >> 12));
            // Squares lie between samples, so the hole block stops one short of max: samples 8 to
            // 11 give the 3 x 3 squares 8 to 10.
            if (edit.holes && x < edit.max.x && y < edit.max.y)
               terrain->setLayerIndex(x, y, TerrainFile::HoleLayer);
            else if (!edit.holes && (seed >> 8) % 7 == 0)
               terrain->setLayerIndex(x, y, (seed >> 9) % 2 ? TerrainFile::HoleLayer : 1);
         }
      // One update after all the edits, over the same inclusive corners the loop used.
      terrain->updateGrid(edit.min, edit.max);

      const std::string edited = "edited" + std::to_string(index) + ".ter";
      // The tool computes its squares from the saved file, so the save must come before the
      // reference call.
      ASSERT_TRUE(terrain->save(game(edited).c_str()));
      U32 wrong = 0;
      for (const Square& s : referenceGrid(host(edited)))
      {
         const HeightRangeNode& node = at(*terrain, s);
         // getSquare returns a reference into mSquareStore, so the node's offset there finds the
         // same square in the copy. This needs the store to keep its size and order during the
         // update.
         const HeightRangeNode& old = before[&node - terrain->mSquareStore.address()];
         const U16 holeBits = HeightRangeNode::Hole | HeightRangeNode::ContainsHole;
         bool ok = node.lowest == s.lowest && node.highest == s.highest;
         // These two are held against the values at load, not against the reference, which works
         // them out afresh from the edited heights.
         ok = ok && node.deviation == old.deviation &&
              (node.flags & HeightRangeNode::RisingDiagonal) == (old.flags & HeightRangeNode::RisingDiagonal);
         // A level 0 square must have both hole bits exact. Higher up only ContainsHole must
         // match; Hole may be left from loading or be cleared, but must not newly appear.
         if (s.level == 0)
            ok = ok && (node.flags & holeBits) == (s.flags & holeBits);
         else
            ok = ok && (node.flags & HeightRangeNode::ContainsHole) == (s.flags & HeightRangeNode::ContainsHole) &&
                 (!(node.flags & HeightRangeNode::Hole) || (old.flags & HeightRangeNode::Hole));
         // No flag outside the three known ones may turn up.
         ok = ok && (node.flags & ~(holeBits | HeightRangeNode::RisingDiagonal)) == 0;
         if (!ok && ++wrong < 10)
            ADD_FAILURE() << "level " << s.level << " square " << s.x << " " << s.y << ": " << node.lowest << " "
                          << node.highest << " " << node.flags << " against " << s.lowest << " " << s.highest << " "
                          << s.flags;
      }
      EXPECT_EQ(wrong, 0u);
      if (edit.holes)
      {
         // This square covers level 0 squares 8 and 9 both ways, all four of them holes, so it is
         // the case where a full rebuild could set Hole.
         const HeightRangeNode& block = terrain->getSquare(1, 8, 8);
         EXPECT_TRUE(block.flags & HeightRangeNode::ContainsHole);
         EXPECT_FALSE(block.flags & HeightRangeNode::Hole) << "an update never marks a whole square above level 0";
         EXPECT_TRUE(terrain->getSquare(0, 9, 9).flags & HeightRangeNode::Hole);
      }
   }
}
