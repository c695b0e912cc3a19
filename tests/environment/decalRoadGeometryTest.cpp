// Decal road geometry: edges sampled along the spline and draped on planar terrains, and the terrain cut
// between them, both against decalRoadReference.py's own model of the spline, the planes and the clipper.
#include "decalRoadTestSupport.h"

#include "gfx/gfxVertexTypes.h"

using namespace decalroadtest;

namespace
{
   // One case for checkEdges. An empty terrain list is allowed; each node holds x, y, z and, as w,
   // the road's width there.
   struct Road
   {
      const char* name;
      std::vector<Plane> terrain;
      std::vector<Point4F> nodes;
      F32 breakAngle;
   };

   // Narrows the model's doubles to F32, so that its answers are compared in the precision the
   // road itself uses.
   std::vector<F32> numbersOf(const std::string& text)
   {
      const std::vector<double> values = watertest::numbers(text);
      return std::vector<F32>(values.begin(), values.end());
   }

   // Writes the edges under the keys the model's clip command is sent: left, centre and right
   // points, right vector and width. The parent node is left out.
   std::string edgesJson(const Vector<DecalRoadEdge>& edges)
   {
      std::string out = "[";
      for (U32 i = 0; i < edges.size(); ++i)
         out += std::string(i ? "," : "") + "{\"l\":" + vec(edges[i].leftPoint) + ",\"c\":" + vec(edges[i].centerPoint) +
                ",\"r\":" + vec(edges[i].rightPoint) + ",\"rv\":" + vec(edges[i].rightVec) +
                ",\"w\":" + f(edges[i].width) + "}";
      return out + "]";
   }
}

// The two helpers split the work. checkEdges compares the server road's sampled edges with the
// model's, while checkClip sends the model the ghost's own edges, so a clipping mismatch is not
// just a sampling mismatch passed on.
class DecalRoadGeometryTest : public DecalRoadTest
{
protected:
   /// The server road over the terrain, checked edge by edge against the model; its edge count.
   DecalRoad* checkEdges(const Road& c)
   {
      for (const Plane& plane : c.terrain)
         planarTerrain(plane, false);
      DecalRoad* made = road("breakAngle = " + f(c.breakAngle) + "; " + nodeFields(c.nodes));
      EXPECT_NE(made, nullptr);
      if (!made)
         return nullptr;
      // The list stays open here; the request below supplies its closing bracket.
      std::string nodes = "[";
      for (size_t i = 0; i < c.nodes.size(); ++i)
         nodes += std::string(i ? "," : "") + "[" + f(c.nodes[i].x) + "," + f(c.nodes[i].y) + "," + f(c.nodes[i].z) +
                  "," + f(c.nodes[i].w) + "]";
      // The answer's first line holds the draped height of each node, and each later line
      // describes one edge. Three edges therefore give four lines, and edge k is read from line k
      // + 1.
      const std::vector<std::string> answer = split(ask("{\"cmd\":\"edges\",\"nodes\":" + nodes + "],\"breakAngle\":" +
                                                        f(c.breakAngle) + ",\"terrain\":" + terrainJson(c.terrain) + "}"));
      const std::vector<F32> z = numbersOf(answer[0]);
      for (U32 i = 0; i < made->getNodeCount() && i < z.size(); ++i)
         EXPECT_NEAR(made->getNodePosition(i).z, z[i], 1e-3) << c.name << " node " << i << " draped";
      EXPECT_EQ(made->mEdges.size(), answer.size() - 1) << c.name;
      // The count check above does not stop the test, so the loop is bounded by both lengths.
      for (U32 k = 0; k < made->mEdges.size() && k + 1 < answer.size(); ++k)
      {
         const std::vector<F32> want = numbersOf(answer[k + 1]);
         const DecalRoadEdge& e = made->mEdges[k];
         // The order must match the model's edge line: centre, left, right, width, parent node.
         // The node index goes through F32 to share the loop and its tolerance.
         const F32 got[11] = {e.centerPoint.x, e.centerPoint.y, e.centerPoint.z, e.leftPoint.x, e.leftPoint.y,
                              e.leftPoint.z, e.rightPoint.x, e.rightPoint.y, e.rightPoint.z, e.width, F32(e.parentNode)};
         for (U32 i = 0; i < 11; ++i)
            EXPECT_NEAR(got[i], want[i], 2e-3) << c.name << " edge " << k << " value " << i;
      }
      return made;
   }

   /// The client ghost's clipped segments (one a batch) against the model: retained segments, areas, and
   /// every vertex's texture frame. The model's segment lines.
   std::vector<std::string> checkClip(DecalRoad* server, const std::vector<Plane>& terrain, const char* name)
   {
      // Set before ghostOf, since the ghost is what gets checked. With one segment a batch, batch
      // b can be matched with the model's segment b.
      server->mSegmentsPerBatch = 1;
      DecalRoad* ghost = ghostOf(server);
      EXPECT_NE(ghost, nullptr);
      if (!ghost)
         return {};
      ghost->generateEdges(); // the edges before the corner fix changes them
      // Kept as text, so the request still carries these edges after captureVerts has worked on
      // the ghost's own.
      const std::string edges = edgesJson(ghost->mEdges);
      ghost->captureVerts();
      const auto verts = watertest::vertices<GFXVertexPNTBT>(ghost->mVB);
      const auto indices = watertest::indices(ghost->mPB);
      EXPECT_EQ(verts.size(), ghost->mVertCount) << name;
      EXPECT_EQ(indices.size(), ghost->mTriangleCount * 3) << name;

      std::string batches = "[";
      std::vector<F32> areas;
      for (U32 b = 0; b < ghost->mBatches.size(); ++b)
      {
         const DecalRoadBatch& batch = ghost->mBatches[b];
         batches += std::string(b ? "," : "") + "[";
         // endVert is exclusive, unlike endIndex below.
         for (U32 v = batch.startVert; v < batch.endVert && v < verts.size(); ++v)
            batches += std::string(v > batch.startVert ? "," : "") + vec(verts[v].point);
         batches += "]";
         F32 area = 0.0f;
         // endIndex is the batch's last index, inclusive. With startIndex 0 and endIndex 5, i
         // takes 0 and 3, which is two triangles.
         for (U32 i = batch.startIndex; i + 2 <= batch.endIndex && i + 2 < indices.size(); i += 3)
         {
            const Point3F& a = verts[indices[i]].point;
            // Half the length of the cross product of two sides is the triangle's area. The sum
            // does not depend on how the polygon was split into triangles.
            area += 0.5f * mCross(verts[indices[i + 1]].point - a, verts[indices[i + 2]].point - a).len();
            // Indices count from the start of the whole vertex buffer, not from the batch, and may
            // not reach into another batch's vertices.
            for (U32 c = 0; c < 3; ++c)
               EXPECT_TRUE(indices[i + c] >= batch.startVert && indices[i + c] < batch.endVert) << name;
         }
         areas.push_back(area);
      }
      // discardAll is read from the same static the road uses, so the model clips under the rule
      // in force for this run.
      const std::string request = "{\"cmd\":\"clip\",\"edges\":" + edges + ",\"terrain\":" + terrainJson(terrain) +
                                  ",\"discardAll\":" + (DecalRoad::smDiscardAll ? "true" : "false") +
                                  ",\"textureLength\":" + f(ghost->mTextureLength) + ",\"batches\":" + batches + "]}";
      const std::vector<std::string> answer = split(ask(request));
      std::vector<std::string> segments;
      size_t at = 1;
      EXPECT_EQ(U32(numbersOf(answer[0])[0]), ghost->mBatches.size()) << name << ": retained segments";
      for (U32 b = 0; b < ghost->mBatches.size() && at < answer.size(); ++b)
      {
         segments.push_back(answer[at]);
         const std::vector<F32> seg = numbersOf(answer[at++]);
         // The area is the third number from the end of the segment line. The tolerance is 0.002
         // up to an area of 1 and grows with it beyond that: an area of 50 allows 0.1.
         EXPECT_NEAR(areas[b], seg[seg.size() - 3], 2e-3 * std::max(1.0f, seg[seg.size() - 3])) << name << " area " << b;
         const DecalRoadBatch& batch = ghost->mBatches[b];
         for (U32 v = batch.startVert; v < batch.endVert && at < answer.size(); ++v, ++at)
         {
            const std::vector<F32> want = numbersOf(answer[at]);
            const GFXVertexPNTBT& got = verts[v];
            Point3F normal = got.normal;
            // Only the normal is normalised before comparing; T and B must match the model at the
            // length they are stored with.
            normal.normalize();
            const F32 values[11] = {got.texCoord.x, got.texCoord.y, normal.x, normal.y, normal.z, got.T.x, got.T.y,
                                    got.T.z, got.B.x, got.B.y, got.B.z};
            for (U32 i = 0; i < 11; ++i)
               EXPECT_NEAR(values[i], want[i], 2e-3) << name << " batch " << b << " vertex " << v << " value " << i;
         }
         EXPECT_LT(numbersOf(answer[at++])[0], 1e-3) << name << ": every vertex lies within its segment's planes";
      }
      return segments;
   }
};

TEST_F(DecalRoadGeometryTest, EdgesFollowTheModelOverPlanarTerrain)
{
   const Road cases[] = {
      {"straight over flat ground at 0", {{0, 0, 64, 0, 0}}, {{20, 20, 5, 10}, {30, 20, 5, 10}}, 3.0f},
      {"ground at the start's width", {{0, 0, 64, 10, 0}}, {{20, 20, 0, 10}, {30, 20, 0, 10}}, 3.0f},
      {"curve with break angle 0", {{0, 0, 64, 2, 0}}, {{10, 10, 0, 4}, {20, 14, 0, 6}, {26, 24, 0, 4}}, 0.0f},
      {"curve on a slope", {{0, 0, 64, 1, 0.25f}}, {{10, 30, 0, 6}, {25, 34, 0, 6}, {40, 28, 0, 8}, {50, 40, 0, 6}}, 3.0f},
      {"no terrain", {}, {{10, 10, 2, 4}, {20, 10, 2, 4}}, 3.0f},
   };
   std::vector<U32> counts;
   for (const Road& c : cases)
   {
      DecalRoad* made = checkEdges(c);
      counts.push_back(made ? made->mEdges.size() : 0);
      deleteBlocks();
   }
   // Fixed counts, so these cases do not rest on the model alone. The first two differ in node
   // height and ground height, and only the first gains an extra edge.
   EXPECT_EQ(counts[0], 3u) << "the first sample, the 90 degree turn from the undraped start, the end";
   EXPECT_EQ(counts[1], 2u);
   EXPECT_GT(counts[2], 10u) << "every sample of a curve";
}

TEST_F(DecalRoadGeometryTest, EdgesStayUnderTwoNodes)
{
   planarTerrain({0, 0, 64, 0, 0}, false);
   DecalRoad* made = road(nodeFields({{20, 20, 0, 10}, {30, 20, 0, 10}, {40, 25, 0, 10}}));
   ASSERT_NE(made, nullptr);
   const U32 three = made->mEdges.size();
   made->deleteNode(2);
   const U32 before = made->mEdges.size();
   // Going from three nodes to two must shorten the edge list; otherwise the equality below could
   // not tell a rebuild from none.
   ASSERT_LT(before, three);
   made->deleteNode(1);
   EXPECT_EQ(made->mEdges.size(), before) << "one node rebuilds nothing";
   EXPECT_EQ(made->getPosition(), Point3F(20, 20, 0)) << "the road sits at its first node";
}

TEST_F(DecalRoadGeometryTest, ClippedSegmentsMatchTheModel)
{
   struct Case
   {
      const char* name;
      std::vector<Plane> terrain;
      std::vector<Point4F> nodes;
      F32 textureLength;
   };
   // A plane starts with its corner and size, so in the gap case the blocks cover x from 0 to 32
   // and from 40 on, and the road crosses the 8 units between them. In the last case the road runs
   // on to x = 40 past a block ending at 32.
   const Case cases[] = {
      {"straight, flat", {{0, 0, 64, 0, 0}}, {{20, 20, 0, 10}, {30, 20, 0, 10}}, 5.0f},
      {"curve on a slope", {{0, 0, 64, 1, 0.25f}}, {{10, 30, 0, 6}, {25, 34, 0, 6}, {40, 28, 0, 8}}, 2.5f},
      {"across a gap between two blocks", {{0, 0, 32, 0, 0}, {40, 0, 32, 0, 0}}, {{20, 10, 0, 4}, {34, 10, 0, 4}, {50, 14, 0, 4}}, 5.0f},
      {"off the end of the terrain", {{0, 0, 32, 0, 0}}, {{20, 10, 0, 4}, {40, 10, 0, 4}}, 5.0f},
   };
   for (const Case& c : cases)
   {
      for (const Plane& plane : c.terrain)
         planarTerrain(plane);
      DecalRoad* made = road("textureLength = " + f(c.textureLength) + "; " + nodeFields(c.nodes));
      ASSERT_NE(made, nullptr);
      const std::vector<std::string> segments = checkClip(made, c.terrain, c.name);
      EXPECT_FALSE(segments.empty()) << c.name;
      if (std::string(c.name) == "across a gap between two blocks")
      {
         // A retained segment after the dropped ones keeps the frame of the pair it was cut from.
         U32 expectedEdge = 0;
         // Each segment line starts with the index of its edge. Indices 0, 1, 2, 5 set the flag at
         // 5, where 3 was expected. Segments dropped only at the end would leave no jump.
         bool skipped = false;
         for (const std::string& line : segments)
         {
            const U32 edge = U32(numbersOf(line)[0]);
            skipped |= edge != expectedEdge;
            expectedEdge = edge + 1;
         }
         EXPECT_TRUE(skipped) << "the gap drops segments";
      }
      deleteBlocks();
   }
}

TEST_F(DecalRoadGeometryTest, ASharpTurnCollapsesItsInnerSide)
{
   const std::vector<Plane> terrain = {{0, 0, 64, 0, 0}};
   // The path doubles back by about 162 degrees at the middle node, and at width 10 the inner
   // sides of the two legs overlap there.
   const std::vector<Point4F> nodes = {{10, 30, 0, 10}, {30, 30, 0, 10}, {12, 36, 0, 10}};
   for (bool discard : {false, true})
   {
      planarTerrain(terrain[0]);
      // A static shared by all roads, so it is set before this road and its ghost are built.
      DecalRoad::smDiscardAll = discard;
      DecalRoad* made = road("breakAngle = 20; " + nodeFields(nodes));
      ASSERT_NE(made, nullptr);
      const std::vector<std::string> segments = checkClip(made, terrain, discard ? "discardAll" : "corner fix");
      U32 collapsed = 0;
      // The segment line gives a plane count after L and after R; a count of 3 on either side
      // marks a collapsed segment.
      for (const std::string& line : segments)
         collapsed += line.find(" L 3 ") != std::string::npos || line.find(" R 3 ") != std::string::npos;
      if (discard)
         EXPECT_EQ(collapsed, 0u) << "with $DecalRoad::discardAll the folded segments are dropped";
      else
         EXPECT_GT(collapsed, 0u) << "the turn folds: three planes";
      deleteBlocks();
   }
}

TEST_F(DecalRoadGeometryTest, BatchesBoundTheirSegmentsAndTheObjectBoxTheirUnion)
{
   planarTerrain({0, 0, 64, 0, 0});
   DecalRoad* made = road(nodeFields({{10, 10, 0, 4}, {30, 14, 0, 4}, {50, 30, 0, 4}}));
   ASSERT_NE(made, nullptr);
   // Several segments a batch, so that each box has to cover more than one segment's vertices.
   made->mSegmentsPerBatch = 3;
   DecalRoad* ghost = ghostOf(made);
   ASSERT_NE(ghost, nullptr);
   const auto verts = watertest::vertices<GFXVertexPNTBT>(ghost->mVB);
   ASSERT_GT(ghost->mBatches.size(), 2u);
   // Starts inside out, so the first batch's box replaces it entirely. Box3F's intersect with
   // another box grows this one to hold both, which makes the result a union.
   Box3F all(F32_MAX, F32_MAX, F32_MAX, -F32_MAX, -F32_MAX, -F32_MAX);
   U32 nextVert = 0, nextIndex = 0;
   for (const DecalRoadBatch& batch : ghost->mBatches)
   {
      EXPECT_EQ(batch.startVert, nextVert);
      EXPECT_EQ(batch.startIndex, nextIndex);
      // Starts at the batch's first vertex rather than a default box, which could pull in a point
      // the batch does not have.
      Box3F box(verts[batch.startVert].point, verts[batch.startVert].point);
      for (U32 v = batch.startVert; v < batch.endVert; ++v)
         box.extend(verts[v].point);
      // Exact equality is meant: both boxes take their extents from the same stored vertex values,
      // with no arithmetic in between.
      EXPECT_EQ(batch.bounds.minExtents, box.minExtents);
      EXPECT_EQ(batch.bounds.maxExtents, box.maxExtents);
      all.intersect(box);
      nextVert = batch.endVert;
      // The inclusive endIndex needs the + 1: a batch with indices 0 to 5 is followed by one
      // starting at 6. Together with the checks above, this shows that batches leave no gap or
      // overlap.
      nextIndex = batch.endIndex + 1;
   }
   EXPECT_EQ(nextVert, ghost->mVertCount);
   EXPECT_EQ(nextIndex, ghost->mTriangleCount * 3);
   EXPECT_EQ(ghost->getWorldBox().minExtents, all.minExtents);
   EXPECT_EQ(ghost->getWorldBox().maxExtents, all.maxExtents);
   // The object box is relative to the road's position, which is its first node, (10, 10, 0).
   EXPECT_EQ(ghost->getObjBox().minExtents, all.minExtents - Point3F(10, 10, 0));
}

TEST_F(DecalRoadGeometryTest, WithoutTerrainNothingNewIsBuilt)
{
   DecalRoad* bare = road(nodeFields({{10, 10, 0, 4}, {20, 10, 0, 4}}));
   ASSERT_NE(bare, nullptr);
   DecalRoad* ghost = ghostOf(bare);
   ASSERT_NE(ghost, nullptr);
   EXPECT_TRUE(ghost->mBatches.empty());
   EXPECT_TRUE(ghost->mVB.isNull());

   // A road that was built keeps its geometry when a rebuild finds nothing under it.
   planarTerrain({0, 0, 32, 0, 0});
   DecalRoad* built = road(nodeFields({{10, 10, 0, 4}, {20, 10, 0, 4}}));
   DecalRoad* builtGhost = ghostOf(built);
   ASSERT_NE(builtGhost, nullptr);
   const U32 batches = builtGhost->mBatches.size();
   // Without this, the count comparison at the end would also hold for a road that never had any
   // geometry.
   ASSERT_GT(batches, 0u);
   // Both nodes move well past the block, which ends at 32, so the rebuild has no ground to clip
   // against.
   builtGhost->setNodePosition(0, Point3F(100, 100, 0));
   builtGhost->setNodePosition(1, Point3F(110, 100, 0));
   builtGhost->captureVerts();
   EXPECT_EQ(builtGhost->mBatches.size(), batches);
   EXPECT_FALSE(builtGhost->mVB.isNull());
}
