// Ground cover on a layered terrain: placement of every cell against groundCoverModel.py, the grid as the
// camera walks and jumps, cells rebuilt alike, terrain edits, the quality scale, ghosting and failures.
#include "groundCoverTestSupport.h"

#include "../boxShapes.h"
#include "keepingBin.h"
#include "sceneGraph/sceneState.h"

#include "../../../fuzz/groundCoverTarget.h"
#include "support/fuzzReplay.h"

#include "console/consoleCapture.h"
#include "core/stream/bitStream.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

using namespace groundCoverTest;

namespace
{
   // Splits at runs of whitespace, so spacing is lost and an empty line gives an empty list.
   std::vector<std::string> words(const std::string& line)
   {
      std::vector<std::string> out;
      std::istringstream in(line);
      for (std::string w; in >> w;)
         out.push_back(w);
      return out;
   }

   /// Lines equal word by word, hexadecimal floats by value.
   bool sameLine(const std::string& a, const std::string& b)
   {
      const std::vector<std::string> x = words(a), y = words(b);
      // Checking the counts first keeps y[i] in range below.
      if (x.size() != y.size())
         return false;
      for (size_t i = 0; i < x.size(); i++)
      {
         // Only the word from a decides how a pair is compared. Hexadecimal floats go through
         // strtod, so 0x1p+1 equals 0x1.0p+1 although the text differs; there is no tolerance, a
         // difference in the last bit fails. Other words must match as text.
         const bool hex = x[i].find("0x") != std::string::npos;
         if (hex ? std::strtod(x[i].c_str(), nullptr) != std::strtod(y[i].c_str(), nullptr) : x[i] != y[i])
            return false;
      }
      return true;
   }

   /// The reference's answer per request: the lines from each "grid" line to the next.
   std::vector<std::vector<std::string>> placements(const std::vector<std::string>& requests)
   {
      // The requests go to the script in a single run, so its answers can be told apart only by
      // their order: the answer at i belongs to the request at i.
      std::string input;
      for (const std::string& r : requests)
         input += r + "\n";
      std::vector<std::vector<std::string>> out;
      for (const std::string& line : reference::run("effects/groundCoverModel.py", input))
      {
         if (line.rfind("grid ", 0) == 0)
            out.emplace_back();
         // Lines before the first "grid" line belong to no answer and are dropped.
         if (!out.empty())
            out.back().push_back(line);
      }
      return out;
   }

   // Sums the seed and the absolute world cell coordinates, where world means grid origin plus
   // slot index. With origin (-4, -4), slot (1, 2) and seed 5 this is 2 + 5 + 3 = 10. Cells (3, 2)
   // and (2, 3) share a seed. A negative random seed wraps as unsigned arithmetic. A cell keeps
   // its seed when the grid shifts, because origin and index change by opposite amounts.
   U32 cellSeed(const GroundCover* c, S32 gx, S32 gy, const GroundCoverCell* cell)
   {
      return U32(std::abs(gy + cell->index.y)) + U32(c->mRandomSeed) + U32(std::abs(gx + cell->index.x));
   }

   /// The grid origin the camera gives (the reference prints it too).
   Point2I gridOrigin(const GroundCover* c, F32 x, F32 y)
   {
      // The diameter spans one cell less than the grid is wide: radius 9 and grid size 7 give 18 /
      // 6 = 3. The grid size must be above 1 or this divides by zero.
      const F32 cellSize = c->mRadius * 2.0f / F32(c->mGridSize - 1);
      // The floor matters left of the world origin: for x 0.5, radius 9 and cells of 3, -8.5 / 3
      // is -2.83 and gives -3, where a plain cast would give -2.
      return Point2I(S32(std::floor((x - c->mRadius) / cellSize)), S32(std::floor((y - c->mRadius) / cellSize)));
   }

   // Counts the filled slots. A slot is null while its cell waits to be built or has nothing to
   // hold, so this can be below the size of the grid.
   size_t liveCells(const GroundCover* c)
   {
      size_t n = 0;
      for (const GroundCoverCell* cell : c->getCellGrid())
         n += cell != nullptr;
      return n;
   }
}

class GroundCoverPlacementTest : public GroundCoverTest
{
protected:
   /// Every grid cell of the cover, after one refresh at the camera, against the reference's cells.
   void expectLikeReference(GroundCover* cover, const std::vector<std::string>& answer, F32 x, F32 y,
                            const char* name)
   {
      SCOPED_TRACE(name);
      ASSERT_FALSE(answer.empty());
      // The header line reads "grid", origin x, origin y, elements per cell.
      const std::vector<std::string> grid = words(answer[0]);
      const Point2I origin(std::stoi(grid[1]), std::stoi(grid[2]));
      EXPECT_EQ(origin, gridOrigin(cover, x, y));
      EXPECT_EQ(cover->getLastElementsPerCell(), std::stoi(grid[3]));
      // The header was checked field by field above, so the reference's own line is copied to keep
      // both lists aligned from index 0.
      std::vector<std::string> mine{answer[0]};
      for (const GroundCoverCell* cell : cover->getCellGrid())
      {
         // A fatal assertion in a helper leaves only the helper, so the calling test goes on to
         // its next case.
         ASSERT_NE(cell, nullptr);
         // The description includes the seed worked out here from the reference's origin, so a
         // wrong origin also shows up in the cell lines.
         const std::vector<std::string> lines = describe(cell, cellSeed(cover, origin.x, origin.y, cell));
         mine.insert(mine.end(), lines.begin(), lines.end());
      }
      // Equal sizes are required before the loop, which indexes both lists with one counter.
      ASSERT_EQ(mine.size(), answer.size());
      for (size_t i = 0; i < mine.size(); i++)
         ASSERT_TRUE(sameLine(mine[i], answer[i])) << "line " << i << "\nmine: " << mine[i]
                                                   << "\nreference: " << answer[i];
   }
};

TEST_F(GroundCoverPlacementTest, EveryCellMatchesTheReference)
{
   layeredTerrain(Point3F(-32.0f, -28.0f, 2.0f));
   // A rock whose box stands above its origin, so shapes raise the cells' z range above their bases.
   std::ofstream(host("rock.dts"), std::ios::binary)
      << boxshapes::write(R"({"details": [{"name": "detail2", "size": 2, "box": [-0.5, -0.5, 0.25, 0.5, 0.5, 1.5]}]})");
   // The set-up functions are captureless lambdas turned into plain function pointers, so they can
   // reach this path only because it has static storage. It must be filled before the covers are
   // made.
   static std::string rock;
   rock = game("rock.dts");
   struct Case
   {
      const char* name;
      void (*setUp)(GroundCover*);
      F32 x, y;
   };
   const Case cases[] = {
      {"one type, 20 a cell", [](GroundCover* c) { c->mRadius = 16.0f; }, 0.0f, 0.0f},
      {"clumps", [](GroundCover* c) {
          c->mRadius = 16.0f;
          c->mMinClumpCount[0] = 2;
          c->mMaxClumpCount[0] = 6;
          c->mClumpCountExponent[0] = 0.5f;
          c->mClumpRadius[0] = 3.0f;
       }, 1.5f, -2.0f},
      {"layer 3 and sizes", [](GroundCover* c) {
          c->mRadius = 16.0f;
          // 4000 over 49 cells truncates to 81 tries a cell, of which the layer filter then
          // refuses some.
          c->mMaxPlacement = 4000;
          c->mLayer[0] = 3;
          c->mMinScale[0] = 0.5f;
          c->mMaxScale[0] = 2.0f;
          c->mSizeExponent[0] = 2.0f;
          c->mBillboardRects[0] = RectF(0.0f, 0.0f, 0.5f, 0.25f);
       }, 0.0f, 0.0f},
      {"slopes of 10 degrees, elevation", [](GroundCover* c) {
          c->mRadius = 16.0f;
          c->mMaxPlacement = 4000;
          c->mMaxSlope[0] = 10.0f;
          c->mProbability[1] = 1.0f;
          c->mMinElevation[1] = 8.5f;
          c->mMaxElevation[1] = 10.0f;
          c->mWindScale[1] = 0.25f;
       }, -3.0f, 4.0f},
      {"three types, one without an image height", [](GroundCover* c) {
          c->mRadius = 12.0f;
          // 25 cells of 24 / 4 = 6 m, in place of the 7 by 7 grid that the other cases use.
          c->mGridSize = 5;
          c->mRandomSeed = 77;
          c->mProbability[0] = 3.0f;
          c->mProbability[2] = 1.0f;
          // The zero height makes this type unusable. It loses its share of the probability, and
          // types 0 and 5 are scaled up from 3 and 1 to 0.75 and 0.25, as checked at the end of
          // the test.
          c->mBillboardRects[2] = RectF(0.5f, 0.5f, 0.5f, 0.0f);
          c->mProbability[5] = 1.0f;
          c->mBillboardRects[5] = RectF(0.5f, 0.0f, 0.5f, 0.5f);
          c->mMinClumpCount[5] = 3;
          c->mMaxClumpCount[5] = 3;
       }, 5.0f, 5.0f},
      {"billboards and shapes", [](GroundCover* c) {
          c->mRadius = 16.0f;
          c->mMaxPlacement = 2000;
          c->mProbability[2] = 1.0f;
          c->mShapeFilenames[2] = StringTable::insert(rock.c_str());
          c->mMinScale[2] = 0.5f;
          c->mMaxScale[2] = 1.5f;
       }, 0.0f, 0.0f},
   };
   std::vector<std::string> requests;
   std::vector<GroundCover*> made;
   for (const Case& c : cases)
   {
      GroundCover* cover = clientCover(c.setUp);
      ASSERT_NE(cover, nullptr) << c.name;
      // The first refresh of a new cover fills its whole grid at once, so a single call is enough
      // before comparing.
      cover->_refreshGrid(lookingDown(Point3F(c.x, c.y, 500.0f)));
      made.push_back(cover);
      // The request is built after the refresh, in the same loop that stores the cover, which
      // keeps requests, covers and cases in step by index.
      requests.push_back(request(cover, c.x, c.y));
   }
   const auto answers = placements(requests);
   ASSERT_EQ(answers.size(), std::size(cases));
   for (size_t i = 0; i < std::size(cases); i++)
      expectLikeReference(made[i], answers[i], cases[i].x, cases[i].y, cases[i].name);

   // 1000 over 49 cells; the type without an image height is left out and the others share its cells.
   EXPECT_EQ(made[0]->getLastElementsPerCell(), 20);
   EXPECT_EQ(made[4]->getProbability(2), 0.0f);
   EXPECT_FLOAT_EQ(made[4]->getProbability(0), 0.75f);
   EXPECT_FLOAT_EQ(made[4]->getProbability(5), 0.25f);
   ASSERT_TRUE(made[5]->hasShape(2));
   // Slot 24 is row 3, column 3 of the 7 by 7 grid, the middle cell: 3 * 7 + 3.
   EXPECT_FALSE(made[5]->getCellGrid()[24]->shapes.empty());
}

TEST_F(GroundCoverPlacementTest, PlacementFollowsLayersSlopesAndSigns)
{
   TerrainBlock* terrain = layeredTerrain(Point3F(-32.0f, -32.0f, 0.0f));
   GroundCover* layered = clientCover([](GroundCover* c) {
      c->mRadius = 16.0f;
      c->mMaxPlacement = 8000;
      c->mLayer[0] = 3;
   });
   GroundCover* inverted = clientCover([](GroundCover* c) {
      c->mRadius = 16.0f;
      c->mMaxPlacement = 8000;
      c->mLayer[0] = 3;
      // The test holds this flag to having no effect on placement: below, each cell must describe
      // exactly like its twin from the cover without it.
      c->mInvertLayer[0] = true;
   });
   GroundCover* steep = clientCover([](GroundCover* c) {
      c->mRadius = 16.0f;
      c->mMaxPlacement = 8000;
      c->mMaxSlope[0] = 10.0f;
   });
   GroundCover* any = clientCover([](GroundCover* c) {
      c->mRadius = 16.0f;
      c->mMaxPlacement = 8000;
   });
   // All four covers share radius, grid size and camera, so the same slot number means the same
   // world cell in each.
   for (GroundCover* c : {layered, inverted, steep, any})
      c->_refreshGrid(lookingDown(Point3F(0.0f, 0.0f, 500.0f)));

   size_t onLayer = 0, flat = 0, total = 0;
   for (size_t j = 0; j < layered->getCellGrid().size(); j++)
   {
      const GroundCoverCell* a = layered->getCellGrid()[j];
      const GroundCoverCell* b = inverted->getCellGrid()[j];
      ASSERT_EQ(describe(a, 0), describe(b, 0)) << "invertLayer changed cell " << j;
      for (const GroundCoverElement& e : a->billboards)
      {
         Point3F normal;
         F32 height;
         U8 layer = 0;
         // Adding 32 takes the world position into the terrain's own space, as the block starts at
         // (-32, -32).
         ASSERT_TRUE(terrain->sampleSurface(Point2F(e.position.x + 32.0f, e.position.y + 32.0f), &normal, &height,
                                            &layer));
         EXPECT_EQ(layer, 3);
         onLayer++;
      }
      for (const GroundCoverElement& e : steep->getCellGrid()[j]->billboards)
      {
         Point3F normal;
         F32 height;
         U8 layer = 0;
         ASSERT_TRUE(terrain->sampleSurface(Point2F(e.position.x + 32.0f, e.position.y + 32.0f), &normal, &height,
                                            &layer));
         // The normal has unit length, so its z is the cosine of the slope: 1 is level ground and
         // about 0.985 is 10 degrees.
         EXPECT_LE(mRadToDeg(mAcos(normal.z)), 10.0f);
         flat++;
      }
      total += any->getCellGrid()[j]->billboards.size();
   }
   // Each filter refuses a good share and keeps a good share.
   EXPECT_GT(onLayer, 200u);
   // The unfiltered cover serves as the measure: half of its 7987 elements is 3993.
   EXPECT_LT(onLayer, total / 2);
   EXPECT_GT(flat, 100u);
   EXPECT_LT(flat, total * 3 / 4);
   // 8000 over 49 cells truncates to 163 each. The exact total shows that a cover with no filter
   // set loses no element on this terrain.
   EXPECT_EQ(total, 49u * 163u);

   // Signs alternate over every element that found the terrain, refused ones included: with no terrain
   // refusing anything they strictly alternate, starting positive.
   const GroundCoverCell* cell = any->getCellGrid()[24];
   for (size_t i = 0; i < cell->billboards.size(); i++)
      EXPECT_EQ(cell->billboards[i].size.x > 0.0f, i % 2 == 0) << i;
}

TEST_F(GroundCoverTest, QualityScaleSetsTheElementsPerCell)
{
   layeredTerrain(Point3F(-32.0f, -32.0f, 0.0f));
   GroundCover* cover = clientCover([](GroundCover* c) { c->mRadius = 16.0f; });
   ASSERT_NE(cover, nullptr);
   struct Case
   {
      const char* set;
      F32 stored;
   };
   // The setter clamps to 0..1 and returns the stored value, which the getter must then repeat.
   for (const Case& c : {Case{"1.5", 1.0f}, Case{"-1", 0.0f}, Case{"0.5", 0.5f}})
   {
      EXPECT_FLOAT_EQ(F32(dAtof(Con::evaluate((std::string("GroundCover::setQualityScale(") + c.set + ");").c_str()))),
                      c.stored)
         << c.set;
      EXPECT_FLOAT_EQ(F32(dAtof(Con::evaluate("GroundCover::getQualityScale();"))), c.stored) << c.set;
   }
   const Frustum view = lookingDown(Point3F(0.0f, 0.0f, 500.0f));
   // The scale is static and shared by all covers. The loop above left it at 0.5, which would
   // halve the count expected here.
   GroundCover::setQualityScale(1.0f);
   cover->_refreshGrid(view);
   // 1000 elements at scale 1 over 49 cells is 20.4, truncated to 20.
   EXPECT_EQ(cover->getLastElementsPerCell(), 20);
   EXPECT_EQ(liveCells(cover), 49u);

   // 40 over 49 cells truncates to none: no cells, nothing drawn.
   GroundCover::setQualityScale(0.04f);
   cover->_refreshGrid(view);
   EXPECT_EQ(cover->getLastElementsPerCell(), 0);
   EXPECT_TRUE(cover->getCellGrid().empty());

   // A grid size of 1 would leave no interval to divide the diameter by. The refresh raises the
   // field itself to 2, giving 4 cells and 400 / 4 = 100 elements in each.
   cover->mGridSize = 1;
   // Setting 1 again also leaves the shared scale at full quality when the test ends.
   GroundCover::setQualityScale(1.0f);
   cover->mMaxPlacement = 400;
   cover->_refreshGrid(view);
   EXPECT_EQ(cover->mGridSize, 2);
   EXPECT_EQ(cover->getCellGrid().size(), 4u);
   EXPECT_EQ(cover->getLastElementsPerCell(), 100);
}

TEST_F(GroundCoverTest, WalkingBuildsOneCellAnUpdateAndAJumpRebuildsAll)
{
   layeredTerrain(Point3F(-32.0f, -32.0f, 0.0f));
   GroundCover* cover = clientCover([](GroundCover* c) { c->mRadius = 9.0f; });
   ASSERT_NE(cover, nullptr);
   const F32 cell = 3.0f; // 2 x 9 / 6
   cover->_refreshGrid(lookingDown(Point3F(0.5f, 0.5f, 500.0f)));
   ASSERT_EQ(liveCells(cover), 49u);
   // Keyed by world cell rather than by slot, since a cell's slot changes as the grid follows the
   // camera.
   std::map<std::pair<S32, S32>, std::vector<std::string>> seen;
   Point2I origin = gridOrigin(cover, 0.5f, 0.5f);
   for (const GroundCoverCell* c : cover->getCellGrid())
      seen[{origin.x + c->index.x, origin.y + c->index.y}] = describe(c, 0);
   // This is a copy of the pointers. The cover rewrites its own grid in the next refresh, so a
   // reference would show the moved slots.
   const std::vector<GroundCoverCell*> before = cover->getCellGrid();

   // One cell along +x: six columns survive and move one slot left; the new column comes a cell a time.
   cover->_refreshGrid(lookingDown(Point3F(0.5f + cell, 0.5f, 500.0f)));
   // 49 less the column of 7 left behind is 42, plus the one cell built in this same update.
   EXPECT_EQ(liveCells(cover), 43u);
   // Comparing pointers shows that the surviving cells were moved and not rebuilt: slot 0 now
   // holds the former slot 1, and slot 7 the former slot 8.
   for (U32 r = 0; r < 7; r++)
      for (U32 c = 0; c < 6; c++)
         EXPECT_EQ(cover->getCellGrid()[r * 7 + c], before[r * 7 + c + 1]) << c << "," << r;
   // Seven cells left the grid and one of them was used again at once, so six remain free.
   EXPECT_EQ(cover->getFreeCells().size(), 6u);
   // The refresh above was update 1. The camera stands still here, yet each call adds a cell, from
   // 44 at update 2 to the full 49 at update 7.
   for (U32 update = 2; update <= 7; update++)
   {
      cover->_refreshGrid(lookingDown(Point3F(0.5f + cell, 0.5f, 500.0f)));
      EXPECT_EQ(liveCells(cover), 42u + update) << update;
   }
   // Cells come back from the free list, none allocated beyond the grid.
   EXPECT_EQ(cover->getAllocCells().size(), 49u);

   // Two cells at once rebuilds every cell in the same update.
   cover->_refreshGrid(lookingDown(Point3F(0.5f + 3.0f * cell, 0.5f - 2.0f * cell, 500.0f)));
   // The origin moves from (-2, -3) to (0, -5), two cells along both axes.
   EXPECT_EQ(liveCells(cover), 49u);

   // Back where it started: every cell holds what it held before.
   cover->_refreshGrid(lookingDown(Point3F(0.5f, 0.5f, 500.0f)));
   ASSERT_EQ(liveCells(cover), 49u);
   origin = gridOrigin(cover, 0.5f, 0.5f);
   // The return is a jump as well, so these cells are built afresh. Equal descriptions show that
   // contents depend on the world cell and not on the route the camera took.
   for (const GroundCoverCell* c : cover->getCellGrid())
      EXPECT_EQ(describe(c, 0), (seen[{origin.x + c->index.x, origin.y + c->index.y}]));
}

TEST_F(GroundCoverTest, ATerrainEditReturnsOnlyTheCellsOverIt)
{
   TerrainBlock* terrain = layeredTerrain(Point3F(-32.0f, -32.0f, 0.0f));
   GroundCover* cover = clientCover([](GroundCover* c) { c->mRadius = 12.0f; });
   ASSERT_NE(cover, nullptr);
   const Frustum view = lookingDown(Point3F(0.0f, 0.0f, 500.0f));
   cover->_refreshGrid(view);
   ASSERT_EQ(liveCells(cover), 49u);
   // Copied before the edit, so that the untouched slots can be checked for the very same cell
   // objects.
   const std::vector<GroundCoverCell*> before = cover->getCellGrid();
   const std::vector<std::string> centre = describe(before[24], 0);

   // Cells are 4 m; the grid starts at -12, so world cell (0, 0) is slot 24. Samples 33..34 (world 1..2)
   // lie inside it.
   terrain->updateGrid(Point2I(33, 33), Point2I(34, 34));
   // The edit alone empties the slot, with no refresh in between. The neighbours keep their
   // pointers.
   for (size_t j = 0; j < before.size(); j++)
      EXPECT_EQ(cover->getCellGrid()[j], j == 24 ? nullptr : before[j]) << j;
   // No sample was changed before updateGrid was called, so the rebuilt cell must equal the old
   // one.
   cover->_refreshGrid(view);
   ASSERT_NE(cover->getCellGrid()[24], nullptr);
   EXPECT_EQ(describe(cover->getCellGrid()[24], 0), centre);

   // World -1..1 touches the four cells around the origin.
   terrain->updateGrid(Point2I(31, 31), Point2I(33, 33));
   // Samples 31..33 less 32 are world -1..1, which crosses into columns 2 and 3 and rows 2 and 3:
   // 2 * 7 + 2 = 16, then 17, 23 and 24.
   std::vector<size_t> gone;
   for (size_t j = 0; j < before.size(); j++)
      if (!cover->getCellGrid()[j])
         gone.push_back(j);
   EXPECT_EQ(gone, (std::vector<size_t>{16, 17, 23, 24}));
}

TEST_F(GroundCoverTest, BillboardBuffersSplitAndCarryTheCorners)
{
   layeredTerrain(Point3F(-32.0f, -32.0f, 0.0f));
   GroundCover* cover = clientCover([](GroundCover* c) {
      c->mRadius = 8.0f;
      c->mGridSize = 2;
      // Four cells share 80000 elements, 20000 each. That is more than one buffer holds, which
      // forces the split.
      c->mMaxPlacement = 4 * 20000;
      c->mWindScale[0] = 0.75f;
   });
   ASSERT_NE(cover, nullptr);
   cover->_refreshGrid(lookingDown(Point3F(0.0f, 0.0f, 500.0f)));
   ASSERT_EQ(liveCells(cover), 4u);
   GroundCoverCell* cell = cover->getCellGrid()[0];
   ASSERT_EQ(cell->billboards.size(), 20000u);

   // The shared index buffer: quads of 0 1 2 2 3 0, as many as one vertex buffer holds.
   const GFXPrimitiveBufferHandle& indices = cover->getIndexBuffer();
   ASSERT_FALSE(indices.isNull());
   EXPECT_EQ(indices->mIndexCount, 6u * GroundCover::MaxBillboardsPerBuffer);
   const U16* index = indices->lock(0, 6 * GroundCover::MaxBillboardsPerBuffer);
   ASSERT_NE(index, nullptr);
   // The first vertex of the last quad: with 16383 billboards a buffer it is 4 * 16382 = 65528.
   // Its highest index, 65531, still fits the 16-bit index type.
   const U16 last = U16(4 * (GroundCover::MaxBillboardsPerBuffer - 1));
   EXPECT_EQ((std::vector<U16>(index, index + 6)), (std::vector<U16>{0, 1, 2, 2, 3, 0}));
   // The literals 16382 and 16383 pick out the last quad only while MaxBillboardsPerBuffer is
   // 16383, so they must change along with that constant.
   EXPECT_EQ((std::vector<U16>(index + 6 * 16382, index + 6 * 16383)),
             (std::vector<U16>{last, U16(last + 1), U16(last + 2), U16(last + 2), U16(last + 3), last}));
   const_cast<GFXPrimitiveBufferHandle&>(indices)->unlock();

   // Clears the calls recorded so far, so that the list read after the draw holds only what
   // _drawCellBillboards issued.
   RecordingSession::get().takeCalls();
   EXPECT_EQ(cover->_drawCellBillboards(cell, indices), 20000u);
   std::vector<std::string> draws;
   for (const std::string& call : RecordingSession::get().takeCalls())
      if (call.rfind("DrawIndexedPrimitive(", 0) == 0)
         draws.push_back(call);
   ASSERT_EQ(draws.size(), 2u);
   EXPECT_EQ(cell->vertexBuffers.size(), 2u);
   // The billboards are shared evenly instead of filling the first buffer: 10000 in each, at 4
   // vertices apiece.
   for (const GFXVertexBufferHandleBase& buffer : cell->vertexBuffers)
      EXPECT_EQ(buffer->mNumVerts, 40000u);
   EXPECT_NE(draws[0].find("40000"), std::string::npos) << draws[0];
   // Two triangles for each of the 10000 billboards.
   EXPECT_NE(draws[0].find("20000"), std::string::npos) << draws[0];

   // The second buffer starts with billboard 10000: its base, lightmap colour bytes B G R and the corner,
   // and (width, height, type, wind at the top corners).
   const GroundCoverElement& e = cell->billboards[10000];
   auto* v = static_cast<const U8*>(cell->vertexBuffers[1]->lock(0, 4));
   ASSERT_NE(v, nullptr);
   for (U32 corner = 0; corner < 4; corner++)
   {
      GroundCoverVertex got;
      // Copying the bytes out avoids reading the locked memory through a vertex pointer. A vertex
      // takes 32 bytes: 12 of position, 4 of colour, 16 of parameters.
      std::memcpy(&got, v + 32 * corner, 32);
      EXPECT_EQ(got.point, e.position);
      const U8* bytes = v + 32 * corner + 12;
      // Adding a half rounds to the nearest byte: 0.5 * 255 is 127.5 and becomes 128.
      EXPECT_EQ(bytes[0], U8(e.lightmapColor.blue * 255.0f + 0.5f));
      EXPECT_EQ(bytes[1], U8(e.lightmapColor.green * 255.0f + 0.5f));
      EXPECT_EQ(bytes[2], U8(e.lightmapColor.red * 255.0f + 0.5f));
      // The alpha byte carries the corner number, because the position is the same base point for
      // all four corners.
      EXPECT_EQ(bytes[3], corner);
      EXPECT_EQ(got.params, Point4F(e.size.x, e.size.y, 0.0f, corner < 2 ? 0.0f : 0.75f)) << corner;
   }
   cell->vertexBuffers[1]->unlock();
}

TEST_F(GroundCoverTest, ShapesAreCountedWithinTheirCullRadius)
{
   layeredTerrain(Point3F(-32.0f, -32.0f, 0.0f));
   std::ofstream(host("stone.dts"), std::ios::binary)
      << boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}]})");
   static std::string stone;
   // Static because the lambda below captures nothing and could not name a local path.
   stone = game("stone.dts");
   GroundCover* cover = clientCover([](GroundCover* c) {
      c->mRadius = 12.0f;
      c->mProbability[1] = 1.0f;
      c->mShapeFilenames[1] = StringTable::insert(stone.c_str());
   });
   ASSERT_NE(cover, nullptr);
   ASSERT_TRUE(cover->hasShape(1));

   SceneGraph graph(true);
   auto* keep = new effectsTest::KeepingBin<ObjectRenderInst>(RenderPassManager::RIT_Object, RenderInstKind::Object);
   effectsTest::ScopedRenderPass pass(graph, keep, "DiffuseRenderPassManager");
   struct Case
   {
      const char* name;
      F32 cullRadius;
      bool noShapes;
      bool counted;
   };
   // The camera is 40 above ground about 4 to 9 high: a cull radius of 20 reaches none of it.
   const Case cases[] = {{"within", 75.0f, false, true}, {"beyond", 20.0f, false, false}, {"noShapes", 75.0f, true, false}};
   // A pass repeated with the same state and key submits nothing, so each case needs a fresh key:
   // 21, 22 and 23.
   U32 key = 20;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      cover->mShapeCullRadius = c.cullRadius;
      cover->mDebugNoShapes = c.noShapes;
      SceneState state(nullptr, &graph, SceneState::DiffusePass, 0, lookingDown(Point3F(0.0f, 0.0f, 40.0f)),
                       RectI(0, 0, 64, 64), true, false);
      state.setRenderEverything(true);
      EXPECT_TRUE(cover->prepRenderImage(&state, ++key, 0, false));
      U32 cells = 0, shapes = 0;
      for (const GroundCoverCell* cell : cover->getCellGrid())
         if (cell)
         {
            cells++;
            shapes += U32(cell->shapes.size());
         }
      EXPECT_EQ(cells, 49u);
      // Of the 20 elements a cell, the billboard type and the shape type take half each. The cells
      // are filled alike in all three cases; cull radius and noShapes affect drawing only.
      EXPECT_EQ(shapes, 49u * 10u);
      // This count also stays 0 under noShapes, so it covers the cells whose shapes were drawn.
      // Billboard cells are counted apart, as batches.
      EXPECT_EQ(Con::getIntVariable("$GroundCover::renderedCells"), c.counted ? S32(cells) : 0);
      EXPECT_EQ(Con::getIntVariable("$GroundCover::renderedShapes"), c.counted ? S32(shapes) : 0);
   }
}

TEST_F(GroundCoverTest, UpdateCarriesEveryFieldAndRebuildsTheCells)
{
   layeredTerrain(Point3F(-32.0f, -32.0f, 0.0f));
   // Never registered: it only holds field values for packUpdate to write.
   GroundCover server;
   server.mRadius = 33.0f;
   server.mZOffset = -0.5f;
   server.mGridSize = 9;
   server.mRandomSeed = -4;
   server.mMaterialName = StringTable::insert("art/grass.png");
   server.mWindDirection.set(0.25f, -1.0f);
   // Setting entries 6 and 7 shows that the arrays are sent beyond their first element.
   server.mLayer[6] = 2;
   server.mInvertLayer[6] = true;
   server.mMaxClumpCount[6] = 9;
   server.mBillboardRects[6] = RectF(0.125f, 0.25f, 0.5f, 0.75f);
   server.mShapeFilenames[6] = StringTable::insert("art/rock.dts");
   server.mMaxElevation[7] = 12.5f;
   server.mDebugNoShapes = true;
   GroundCover* client = clientCover([](GroundCover* c) { c->mRadius = 10.0f; });
   ASSERT_NE(client, nullptr);
   client->_refreshGrid(lookingDown(Point3F(0.0f, 0.0f, 500.0f)));
   ASSERT_EQ(liveCells(client), 49u);

   std::vector<U8> buffer(4096);
   BitStream out(buffer.data(), S32(buffer.size()));
   // A result of 0 means that no part of the mask is left over for a later update.
   EXPECT_EQ(server.packUpdate(nullptr, GroundCover::InitialUpdateMask, &out), 0u);
   // The reader gets only the bytes written, so it cannot pick up the unused rest of the buffer.
   BitStream in(buffer.data(), S32(out.getPosition()));
   client->unpackUpdate(nullptr, &in);
   // Reading must end where writing ended; a field handled on one side only would shift this.
   EXPECT_EQ(in.getPosition(), out.getPosition());
   for (const char* field : {"radius", "zOffset", "gridSize", "seed", "billboardTexture", "windDirection",
                             "layer6", "invertLayer6", "maxClumpCount6", "billboardUVs6", "shapeFilename6",
                             "maxElevation7", "noShapes", "maxElements", "probability0"})
   {
      std::string name = field;
      const char* array = nullptr;
      char index[2] = {0, 0};
      // A trailing digit is the array index: "layer6" becomes field "layer" with index "6". This
      // works for one digit only, and only while no plain field name ends in a digit.
      if (std::isdigit(U8(name.back())))
      {
         index[0] = name.back();
         array = index;
         name.pop_back();
      }
      EXPECT_STREQ(client->getDataField(StringTable::insert(name.c_str()), array),
                   server.getDataField(StringTable::insert(name.c_str()), array))
         << field;
   }
   // The cells go with the update; the next pass makes them again.
   EXPECT_TRUE(client->getCellGrid().empty());
}

TEST_F(GroundCoverTest, FailuresAreReportedAndMakeNothing)
{
   layeredTerrain(Point3F(-32.0f, -32.0f, 0.0f));
   {
      // A radius of 0 would make cells of no size.
      GroundCover* cover = clientCover([](GroundCover* c) { c->mRadius = 0.0f; });
      ASSERT_NE(cover, nullptr);
      ConsoleCapture capture;
      cover->_refreshGrid(lookingDown(Point3F(0.0f, 0.0f, 500.0f)));
      // The second refresh must stay silent. The exact text expected below would not match if the
      // message were printed twice.
      cover->_refreshGrid(lookingDown(Point3F(0.0f, 0.0f, 500.0f)));
      EXPECT_EQ(liveCells(cover), 0u);
      EXPECT_EQ(capture.text(), "GroundCover::_refreshGrid() - radius 0 makes no cells; it must be above 0.\n");
   }
   {
      // A grid too large to count its cells, and cells too small for their grid coordinates.
      GroundCover* huge = clientCover([](GroundCover* c) { c->mGridSize = 5000; });
      GroundCover* tiny = clientCover([](GroundCover* c) { c->mRadius = 1.0e-30f; });
      ConsoleCapture capture;
      huge->_refreshGrid(lookingDown(Point3F(0.0f, 0.0f, 500.0f)));
      huge->_refreshGrid(lookingDown(Point3F(0.0f, 0.0f, 500.0f)));
      // Cells of about 3.3e-31 m put the camera's coordinate, 10 / 3.3e-31, far beyond a 32-bit
      // integer. This cover makes no cells and prints nothing.
      tiny->_refreshGrid(lookingDown(Point3F(10.0f, 10.0f, 500.0f)));
      EXPECT_TRUE(huge->getCellGrid().empty());
      EXPECT_EQ(liveCells(tiny), 0u);
      EXPECT_EQ(capture.text(), "GroundCover::_refreshGrid() - gridSize 5000 is above 1024; no cells are made.\n");
   }
   {
      // Away from every terrain nothing grows.
      GroundCover* cover = clientCover();
      cover->_refreshGrid(lookingDown(Point3F(5000.0f, 5000.0f, 500.0f)));
      EXPECT_EQ(liveCells(cover), 0u);
      // No cell object is even allocated where there is no terrain to stand on.
      EXPECT_TRUE(cover->getAllocCells().empty());
   }
   {
      // Capture starts before the cover is made, since shapes load during its creation.
      ConsoleCapture capture;
      GroundCover* cover = clientCover([](GroundCover* c) {
         c->mShapeFilenames[1] = StringTable::insert("missing/rock.dts");
         c->mProbability[1] = 1.0f;
      });
      ASSERT_NE(cover, nullptr);
      EXPECT_NE(capture.text().find("GroundCover::_initShapes() unable to load shape: missing/rock.dts"),
                std::string::npos)
         << capture.text();
      cover->_refreshGrid(lookingDown(Point3F(0.0f, 0.0f, 500.0f)));
      // The cover survives a shape that fails to load: type 1 loses its probability and type 0
      // takes all of it.
      EXPECT_FALSE(cover->hasShape(1));
      EXPECT_EQ(cover->getProbability(1), 0.0f);
      EXPECT_EQ(cover->getProbability(0), 1.0f);
   }
   {
      // This block has to stay last in the test, as no cover can be made once the shader data is
      // deleted.
      Sim::findObject("GroundCoverShaderData")->deleteObject();
      ConsoleCapture capture;
      EXPECT_EQ(clientCover(), nullptr);
      EXPECT_NE(capture.text().find("GroundCover - failed to find and load billboard shader GroundCoverShaderData!"),
                std::string::npos)
         << capture.text();
   }
}

TEST(GroundCoverFuzzReplay, SavedInputsKeepTheirPromises)
{
   // Passes the saved inputs to the fuzz target's own function. It is a plain TEST, so it gets no
   // terrain or device from the fixture.
   fuzzReplay::replay("groundcoverupdate", fuzzGroundCoverUpdateTarget, 5);
}
