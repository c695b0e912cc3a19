// Terrain cells of client blocks on the recording back end, whose buffers keep their bytes: the tree's
// shape, every cell's vertices, bounds and layer mask and the shared indices against
// terrainRenderReference.py, masks of chosen layer maps, and the partial update after edits against a
// fresh tree.
#include "terrainRenderFixture.h"

#include <fstream>
#include <map>
#include <set>
#include <tuple>

using namespace terrainTest;

namespace
{
   // Appends the object representation of the value, in host byte order and with no padding
   // between calls. T must be trivially copyable, and its width becomes part of the dump layout.
   template <class T>
   void put(std::string& out, const T& value)
   {
      out.append(reinterpret_cast<const char*>(&value), sizeof(T));
   }

   /// Every cell as the reference reads it: place, box, radius, mask and the bytes of its buffer.
   std::string dumpCells(TerrCell* root)
   {
      std::string out;
      for (TerrCell* cell : allCells(root))
      {
         // The order and widths here are the format the reference parses, hence the casts. Four
         // 4-byte integers, seven floats, the 8-byte mask and a 4-byte vertex count make a 56-byte
         // header, followed by the vertex bytes.
         put(out, S32(cell->getGridPoint().x));
         put(out, S32(cell->getGridPoint().y));
         put(out, U32(cell->getSize()));
         put(out, U32(cell->getLevel()));
         const Box3F& box = cell->getBounds();
         for (F32 v : {box.minExtents.x, box.minExtents.y, box.minExtents.z, box.maxExtents.x, box.maxExtents.y,
                       box.maxExtents.z, cell->getRadius()})
            put(out, v);
         put(out, U64(cell->getLayerMask()));
         const std::vector<U8> bytes = bytesOf(cell->getVertexBuffer().getPointer());
         // Written ahead of the vertices so that a reader knows where the next cell's record
         // starts.
         put(out, U32(bytes.size() / sizeof(TerrainVertex)));
         out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      }
      return out;
   }

   /// What a cell holds that a fresh tree must agree on.
   struct CellState
   {
      std::vector<U8> vertices;
      Box3F bounds;
      F32 radius;
      U64 mask;
      // Used for identity only, to tell whether a cell got a new buffer. It owns nothing and must
      // not be dereferenced once the tree has changed or been deleted.
      GFXVertexBuffer* buffer;
   };
   // The corner alone is not unique: in a 256 terrain the root, its first child and the first leaf
   // all start at (0, 0), and only the sizes 256, 128 and 64 separate them.
   typedef std::tuple<S32, S32, U32> CellKey;

   // Copies the vertex bytes out, so a snapshot can still be compared after its tree has been
   // edited or freed.
   std::map<CellKey, CellState> stateOf(TerrCell* root)
   {
      std::map<CellKey, CellState> out;
      for (TerrCell* cell : allCells(root))
         out[{cell->getGridPoint().x, cell->getGridPoint().y, cell->getSize()}] = {
            bytesOf(cell->getVertexBuffer().getPointer()), cell->getBounds(), cell->getRadius(), cell->getLayerMask(),
            cell->getVertexBuffer().getPointer()};
      return out;
   }

   class TerrainCellTest : public TerrainDeviceTest
   {
   protected:
      std::string writeHost(const std::string& name, const std::string& bytes)
      {
         // The temporary stream is destroyed at the end of this statement, which flushes and
         // closes the file before its path is handed to another process. Binary mode keeps bytes
         // that look like newlines unchanged.
         std::ofstream(host(name), std::ios::binary) << bytes;
         return host(name);
      }
   };
}

TEST_F(TerrainCellTest, TheTreeSplitsDownToLeavesOf64AndASmallTerrainIsOneCellThatDraws)
{
   struct Case
   {
      U32 fileSize;
      std::vector<U32> cellsPerLevel;
      // Indexed by level like the counts. For 256 the step is 4 at the root and halves with each
      // split, reaching 1 at the leaves of 64.
      std::vector<U32> stepPerLevel;
      bool rootHasBuffer;
   };
   const Case cases[] = {
      {32, {1}, {1}, true},
      {64, {1}, {1}, true},
      {256, {1, 4, 16}, {4, 2, 1}, false},
      {512, {1, 4, 16, 64}, {8, 4, 2, 1}, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.fileSize);
      const std::string name = "tree" + std::to_string(c.fileSize) + ".ter";
      TerrainBlock* block = clientBlock(writeSeeded(name, c.fileSize, 3, 0.0, {"a"}));
      ASSERT_NE(block, nullptr);
      std::vector<U32> perLevel(c.cellsPerLevel.size(), 0);
      for (TerrCell* cell : allCells(block->getRootCell()))
      {
         // Stops an unexpectedly deep tree before its level is used to index both vectors.
         ASSERT_LT(cell->getLevel(), perLevel.size());
         ++perLevel[cell->getLevel()];
         EXPECT_EQ(cell->getStep(), c.stepPerLevel[cell->getLevel()]);
         const bool buffered = cell->getLevel() > 0 || c.rootHasBuffer;
         EXPECT_EQ(!cell->getVertexBuffer().isNull(), buffered) << "level " << cell->getLevel();
      }
      EXPECT_EQ(perLevel, c.cellsPerLevel);

      // However far the camera, a terrain of one cell draws that cell.
      SceneState state(nullptr, gClientSceneGraph, SceneState::DiffusePass, 1,
                       Frustum(false, -1, 1, 1, -1, 0.1f, 100000.0f, MatrixF(true)), RectI(0, 0, 64, 64), true, false);
      state.setWorldToScreenScale(Point2F(100, 100));
      // The frustum keeps an identity transform while the camera position is passed separately, so
      // the distance grows to 500000 without moving the volume that cells are culled against.
      Frustum everything(false, -1, 1, 1, -1, 0.1f, 1e7f, MatrixF(true));
      Vector<TerrCell*> drawn;
      block->getRootCell()->collectVisible(everything, &state, Point3F(16, -500000, 0), drawn);
      // For a split terrain only the root's absence is checked, since it has no buffer to draw;
      // which descendants were collected is left open.
      if (c.rootHasBuffer)
      {
         ASSERT_EQ(drawn.size(), 1u);
         EXPECT_EQ(drawn[0], block->getRootCell());
      }
      else
         EXPECT_EQ(std::find(drawn.begin(), drawn.end(), block->getRootCell()), drawn.end());
   }
}

TEST_F(TerrainCellTest, VerticesBoundsAndMasksOfEveryCellEqualTheReference)
{
   struct Case
   {
      const char* name;
      U32 size;
      // Kept as text because the same string goes to the block and onto the reference's command
      // line.
      const char* squareSize;
   };
   const Case cases[] = {{"holes256.ter", 256, "2"}, {"small32.ter", 32, "0.5"}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      TerrainBlock* block = clientBlock(writeSeeded(c.name, c.size, 11, 0.15, {"a", "b", "c", "d", "e"}), c.squareSize);
      ASSERT_NE(block, nullptr);
      const std::string dump = writeHost(std::string(c.name) + ".cells", dumpCells(block->getRootCell()));
      // rfind with position 0 can match only at the start, so this is a prefix test; whatever
      // follows "ok " is not compared.
      EXPECT_EQ(renderReference({"cells", host(c.name), c.squareSize, dump}).rfind("ok ", 0), 0u);
   }
}

TEST_F(TerrainCellTest, TheSharedIndicesAreTheFiveGroupsAndCoverEveryQuadTwice)
{
   TerrainBlock* block = clientBlock(writeSeeded("indices.ter", 128, 1, 0.0, {"a"}));
   ASSERT_NE(block, nullptr);
   GFXPrimitiveBuffer* indices = block->getCellPrimBuffer();
   ASSERT_NE(indices, nullptr);
   EXPECT_EQ(indices->mIndexCount, 26112u);
   // Must hold before element 0 is read below.
   ASSERT_EQ(indices->mPrimitiveCount, 1u);
   const GFXPrimitive& prim = indices->mPrimitiveArray[0];
   EXPECT_EQ(prim.type, U32(GFXTriangleList));
   // Three indices per triangle: 8704 * 3 = 26112, the index count above. The 4485 vertices fit
   // 16-bit indices, hence two bytes each in the size check.
   EXPECT_EQ(prim.numPrimitives, 8704u);
   EXPECT_EQ(prim.numVertices, 4485u);
   EXPECT_EQ(prim.startIndex + prim.startVertex + prim.minIndex, 0u);
   const std::vector<U8> bytes = bytesOf(indices);
   ASSERT_EQ(bytes.size(), 26112u * 2);
   const std::string dump = writeHost("indices.bin", std::string(bytes.begin(), bytes.end()));
   EXPECT_EQ(renderReference({"indices", dump}), "ok 8704\n");
}

TEST_F(TerrainCellTest, LayerMasksSetTheBitOfEveryLayerThatOccursAndNothingForHoles)
{
   struct Case
   {
      const char* what;
      std::function<U32(U32 x, U32 y)> layer;
      U64 leafMask; ///< the leaf at (64, 64)
      U64 rootMask;
   };
   // The expected bits are shifted as U64 because 1 << 31 in a signed int would spread into the
   // upper half when widened, and 40 exceeds 32 bits. Values of 64 and more need their own case: a
   // shift count reduced modulo 64 would turn 64 into bit 0 and 200 into bit 8.
   const Case cases[] = {
      {"layer 40 everywhere", [](U32, U32) { return 40u; }, U64(1) << 40, U64(1) << 40},
      {"layer 31 everywhere", [](U32, U32) { return 31u; }, U64(1) << 31, U64(1) << 31},
      {"holes everywhere", [](U32, U32) { return 255u; }, 0, 0},
      {"values past 63 name no bit", [](U32 x, U32) { return x < 128 ? 64u : 200u; }, 0, 0},
      {"one sample of layer 5 in a field of 0", [](U32 x, U32 y) { return x == 70 && y == 100 ? 5u : 0u; },
       (U64(1) << 5) | 1, (U64(1) << 5) | 1},
      {"layer 63 in the far leaf only", [](U32 x, U32 y) { return x >= 192 && y >= 192 ? 63u : 2u; }, U64(1) << 2,
       (U64(1) << 63) | (U64(1) << 2)},
   };
   U32 n = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // Heights are flat, so only the layers differ between cases. Samples are stored row by row,
      // x running fastest.
      std::vector<U32> heights(256 * 256, 100), layers(256 * 256);
      for (U32 y = 0; y < 256; ++y)
         for (U32 x = 0; x < 256; ++x)
            layers[y * 256 + x] = c.layer(x, y);
      TerrainBlock* block = clientBlock(writeRaw("mask" + std::to_string(n++) + ".ter", 256, heights, layers, {"a"}));
      ASSERT_NE(block, nullptr);
      TerrCell* root = block->getRootCell();
      EXPECT_EQ(root->getLayerMask(), c.rootMask);
      // The leaf at (64, 64) is the fourth child of the first level-1 cell.
      TerrCell* leaf = root->getChild(0)->getChild(3);
      // Confirms the child order that the lookup above relies on, so a changed order fails here
      // and not as a puzzling mask.
      ASSERT_EQ(leaf->getGridPoint(), Point2I(64, 64));
      EXPECT_EQ(leaf->getLayerMask(), c.leafMask);
   }
}

TEST_F(TerrainCellTest, AfterEditsTheTreeEqualsAFreshOneRefillingOnlyTheCellsNearTheEdit)
{
   struct Case
   {
      const char* what;
      // Both corners are inclusive, so equal corners edit a single sample.
      Point2I min, max;
      bool layersOnly;
      std::set<CellKey> refilled; ///< (gx, gy, size) of the cells whose buffers are made again
   };
   // The root never appears in these sets: at size 256 it has no buffer, so its pointer is null
   // before and after. Sample (100, 100) lies in one leaf and its parent, while (128, 128) is on
   // the shared edge of four leaves and of all four level-1 cells.
   const Case cases[] = {
      {"inside one leaf", {100, 100}, {101, 101}, false, {{0, 0, 128}, {64, 64, 64}}},
      {"on the corner of four leaves",
       {128, 128},
       {128, 128},
       false,
       {{0, 0, 128},
        {128, 0, 128},
        {0, 128, 128},
        {128, 128, 128},
        {64, 64, 64},
        {128, 64, 64},
        {64, 128, 64},
        {128, 128, 64}}},
      // The far column's slopes and the far leaves' bounds read the first column.
      {"the first column", {0, 10}, {0, 12}, false, {{0, 0, 128}, {128, 0, 128}, {0, 0, 64}, {192, 0, 64}}},
      {"layers only", {20, 20}, {200, 40}, true, {}},
   };
   TerrainBlock* server = makeBlock(writeSeeded("edit.ter", 256, 5, 0.05, {"a", "b", "c"}), "2");
   TerrainBlock* block = ghostOf(server);
   ASSERT_NE(block, nullptr);
   TerrainFile* file = block->getFile();
   // Varies the written values per case. Edits accumulate in the same file, which is why the
   // snapshot is retaken at the start of each case.
   U32 round = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      const std::map<CellKey, CellState> before = stateOf(block->getRootCell());
      for (S32 y = c.min.y; y <= c.max.y; ++y)
         for (S32 x = c.min.x; x <= c.max.x; ++x)
         {
            // In the layer case round is 3, so (20, 20) gets 40 + 23 % 3 = 42, while (20, 26) sums
            // to 49, a multiple of 7, and becomes a hole.
            if (c.layersOnly)
               file->setLayerIndex(x, y, U8((x + y + round) % 7 == 0 ? 255 : 40 + (x + round) % 3));
            else
               file->setHeight(x, y, U16(file->getHeight(x, y) + 700 + 31 * round));
         }
      ++round;
      if (c.layersOnly)
         block->refreshLayers(c.min, c.max);
      else
      {
         // The samples were written once, through the client's file; both blocks are then told of
         // the same rectangle.
         server->updateGrid(c.min, c.max, false);
         block->updateGrid(c.min, c.max, false);
      }

      const std::map<CellKey, CellState> after = stateOf(block->getRootCell());
      // Built from the same block after the edit, so it reads the edited samples. Its state is
      // copied before the delete, and the buffer pointers in that copy are not used afterwards.
      TerrCell* fresh = TerrCell::createRoot(block);
      const std::map<CellKey, CellState> expected = stateOf(fresh);
      delete fresh;
      ASSERT_EQ(after.size(), expected.size());
      std::set<CellKey> refilled;
      for (const auto& [key, state] : after)
      {
         const CellState& want = expected.at(key);
         SCOPED_TRACE(testing::Message() << "cell " << std::get<0>(key) << " " << std::get<1>(key) << " "
                                         << std::get<2>(key));
         // A layer edit is expected to keep the old buffers, so their bytes are left out; bounds,
         // radius and mask must still match the fresh tree.
         if (!c.layersOnly)
            EXPECT_TRUE(state.vertices == want.vertices);
         EXPECT_EQ(state.bounds, want.bounds);
         EXPECT_EQ(state.radius, want.radius);
         EXPECT_EQ(state.mask, want.mask);
         if (state.buffer != before.at(key).buffer)
            refilled.insert(key);
      }
      // Set equality fails both for a cell that was missed and for one refilled needlessly.
      EXPECT_EQ(refilled, c.refilled);
   }
}
