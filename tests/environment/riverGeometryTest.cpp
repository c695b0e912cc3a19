// River geometry: slices and segments against the python reference, slice frames and points, the inward
// planes, detailed-mesh sizes, the simple mesh, near and far batches, the detailed mesh and its limit, the
// far batches' draws, and geometry kept when nodes drop below two.
#include "waterTestSupport.h"

#include "environment/river.h"
#include "environment/waterVertex.h"
#include "sceneGraph/sceneState.h"

using namespace watertest;

// Builds rivers from short script strings and checks the slices, segments, batches and draws that
// come of them. Slices and segments are read from the server object itself, while tests of vertex
// buffers, batches and rendering go through its client ghost. Batches depend on the camera
// position given to makeRenderBatches, and the detailed mesh is made from the batches of the
// latest such call, so the order of those calls matters.
class RiverGeometryTest : public WaterTest
{
protected:
   River* river(const std::string& fields) { return serverObject<River>("River", fields); }
};

TEST_F(RiverGeometryTest, SliceCountsFollowTheMeasuredSpans)
{
   const struct
   {
      const char* nodes;
      const char* reference;
      // Set on the river as SegmentLength. The first number of the reference line repeats it, so
      // the two must be changed together.
      F32 mps;
   } cases[] = {
      {"Node = \"0 0 0 5 2 0 0 1\"; Node = \"25 0 0 5 2 0 0 1\";", "slices 10 0 0 0 25 0 0", 10},
      {"Node = \"0 0 0 5 2 0 0 1\"; Node = \"30 0 0 5 2 0 0 1\"; Node = \"50 20 0 5 2 0 0 1\"; "
       "Node = \"60 60 3 5 2 0 0 1\";",
       "slices 4 0 0 0 30 0 0 50 20 0 60 60 3", 4},
   };
   std::string requests;
   for (const auto& c : cases)
      requests += std::string(c.reference) + "\n";
   const std::vector<std::string> answers = reference(requests);
   // Answers are matched to cases by position, so a missing line must stop the test before the
   // loop indexes them.
   ASSERT_EQ(answers.size(), std::size(cases));
   for (size_t i = 0; i < std::size(cases); ++i)
   {
      River* r = river("SegmentLength = " + std::to_string(cases[i].mps) + "; " + cases[i].nodes);
      ASSERT_NE(r, nullptr);
      const std::vector<double> want = numbers(answers[i]);
      EXPECT_EQ(r->mSlices.size(), U32(want[0])) << i;
      EXPECT_EQ(r->mSegments.size(), U32(want[1])) << i;
   }
   // Pins the reference's own answer, which the loop above only compares with the river. At 10 m a
   // segment, 15.37 m is about one and a half lengths and gives two segments, hence three slices;
   // the full 25 m would be two and a half lengths.
   EXPECT_EQ(numbers(answers[0]), (std::vector<double>{3, 2})) << "the 25 m span measures about 15.37 m";
}

TEST_F(RiverGeometryTest, SlicesAreFramedAcrossTheirDirection)
{
   // A straight, level river along +y makes the frame easy to state: forward is y, up is z, right
   // is x. Width 6 puts the edges 3 m either side of the centre, and depth 2 puts the bed 2 m
   // below.
   River* r = river("Node = \"0 0 0 6 2 0 0 1\"; Node = \"0 30 0 6 2 0 0 1\";");
   ASSERT_NE(r, nullptr);
   ASSERT_GE(r->mSlices.size(), 3u);
   for (U32 i = 0; i < r->mSlices.size(); ++i)
   {
      const RiverSlice& s = r->mSlices[i];
      EXPECT_NEAR((s.fvec - Point3F(0, 1, 0)).len(), 0.0f, 1e-5f) << i;
      EXPECT_NEAR((s.uvec - Point3F(0, 0, 1)).len(), 0.0f, 1e-5f) << i;
      EXPECT_NEAR((s.rvec - Point3F(1, 0, 0)).len(), 0.0f, 1e-5f) << i;
      EXPECT_NEAR((s.p0 - (s.p1 - Point3F(3, 0, 0))).len(), 0.0f, 1e-5f) << i;
      EXPECT_NEAR((s.p2 - (s.p1 + Point3F(3, 0, 0))).len(), 0.0f, 1e-5f) << i;
      EXPECT_NEAR((s.pb0 - (s.p0 - Point3F(0, 0, 2))).len(), 0.0f, 1e-5f) << i;
      EXPECT_NEAR((s.pb2 - (s.p2 - Point3F(0, 0, 2))).len(), 0.0f, 1e-5f) << i;
      // Two nodes make a single span, so every slice, the last included, belongs to node 0.
      EXPECT_EQ(s.parentNode, 0);
   }
   // Compared exactly, without a tolerance: the end must be the node's own position and not a
   // nearly equal interpolated one.
   EXPECT_EQ(r->mSlices.back().p1, Point3F(0, 30, 0)) << "the last sample is the end";
   EXPECT_NEAR(r->getWorldBox().minExtents.x, -3.0f, 1e-5f);
   EXPECT_NEAR(r->getWorldBox().maxExtents.z, 0.0f, 1e-5f);
   EXPECT_NEAR(r->getWorldBox().minExtents.z, -2.0f, 1e-5f);

   for (const RiverSegment& segment : r->mSegments)
   {
      // The mean of the eight corners lies inside the segment, so its distance to each plane must
      // be positive if the normals point inwards.
      Point3F centre(0, 0, 0);
      for (U32 c = 0; c < 8; ++c)
         centre += segment.corner(c);
      centre *= 0.125f;
      ASSERT_EQ(segment.planeCount, 6u);
      for (U32 p = 0; p < 6; ++p)
         EXPECT_GT(segment.planes[p].distToPlane(centre), 0.0f) << "plane " << p << " faces inwards";
      // Every corner lies on or inside every plane.
      for (U32 c = 0; c < 8; ++c)
         for (U32 p = 0; p < 6; ++p)
            EXPECT_GT(segment.planes[p].distToPlane(segment.corner(c)), -1e-4f);
      EXPECT_NEAR((segment.getSurfaceNormal() - Point3F(0, 0, 1)).len(), 0.0f, 1e-5f);
   }
}

TEST_F(RiverGeometryTest, DetailedSizesAndTheSimpleMesh)
{
   // 6 m apart: one span measured at about 3.7 m, so two slices and one 6 m segment.
   River* r = river("SubdivideLength = 2.5; Node = \"0 0 0 5 2 0 0 1\"; Node = \"6 0 0 5 2 0 0 1\";");
   ASSERT_NE(r, nullptr);
   River* ghost = ghostOf(r);
   ASSERT_NE(ghost, nullptr);
   ASSERT_EQ(ghost->mSegments.size(), 1u);
   // Counts follow from a 2.5 m division: 5 m across gives 2 columns, and 6 m along is 2.4
   // divisions, rounded up to 3 rows. That makes (2 + 1) * (3 + 1) = 12 vertices and 2 * 3 * 2 =
   // 12 triangles.
   EXPECT_EQ(ghost->mColumnCount, 2u);
   EXPECT_EQ(ghost->mSegments[0].rows, 3u);
   EXPECT_EQ(ghost->mSegments[0].vertCount, 12u);
   EXPECT_EQ(ghost->mSegments[0].triangleCount, 12u);

   const std::vector<GFXWaterVertex> v = vertices<GFXWaterVertex>(ghost->mVB[River::Low]);
   // The simple mesh has two vertices per slice, p0 then p2, so slice i owns vertices 2i and 2i +
   // 1.
   ASSERT_EQ(v.size(), 4u);
   EXPECT_EQ(v[0].point, ghost->mSlices[0].p0);
   EXPECT_EQ(v[1].point, ghost->mSlices[0].p2);
   // The first component is the signed offset from the centre line, half of the 5 m width on
   // either side.
   EXPECT_EQ(v[2].undulateData, Point2F(-2.5f, 6.0f)) << "v is the distance along the centres";
   EXPECT_EQ(v[3].undulateData, Point2F(2.5f, 6.0f));
   for (const GFXWaterVertex& vert : v)
   {
      EXPECT_EQ(vert.color, 0xFFFFFFFFu) << "the vertex's white";
      EXPECT_EQ(vert.horizonFactor, Point4F(0, 0, 0, 0));
   }
   const std::vector<U16> idx = indices(ghost->mPB[River::Low]);
   // Both triangles share the diagonal from vertex 0 to vertex 3. The order is checked too, since
   // it fixes the winding.
   EXPECT_EQ(idx, (std::vector<U16>{0, 2, 3, 0, 3, 1}));
}

TEST_F(RiverGeometryTest, BatchesSplitByDistanceAndTheDetailedMeshHasALimit)
{
   River* r = river("LowLODDistance = 50; SegmentLength = 10; Node = \"0 0 0 10 3 0 0 1\"; "
                    "Node = \"400 0 0 10 3 0 0 1\";");
   ASSERT_NE(r, nullptr);
   River* ghost = ghostOf(r);
   ASSERT_NE(ghost, nullptr);
   const U32 segments = ghost->mSegments.size();
   ASSERT_GT(segments, 10u);

   ghost->makeRenderBatches(Point3F(0, 0, 5));
   ASSERT_EQ(ghost->mHighVertBatches.size(), 1u);
   ASSERT_EQ(ghost->mLowVertBatches.size(), 1u);
   // Copied, because later makeRenderBatches calls rebuild the list, and the range is needed again
   // for the detailed mesh.
   const RiverRenderBatch nearBatch = ghost->mHighVertBatches[0];
   EXPECT_EQ(nearBatch.startSegmentIdx, 0u);
   // endSegmentIdx is inclusive, so the far batch starts one past it and no segment is skipped or
   // drawn twice.
   EXPECT_EQ(ghost->mLowVertBatches[0].startSegmentIdx, nearBatch.endSegmentIdx + 1);
   EXPECT_EQ(ghost->mLowVertBatches[0].endSegmentIdx, segments - 1);
   // The last near segment is within 50 m of the camera, the first far one is not.
   EXPECT_LT(ghost->mSegments[nearBatch.endSegmentIdx].slice0->p1.x, 50.0f);
   // Looser than 50 because the camera is 5 m up: on the centre line, x = 49.75 is already 50 m
   // away.
   EXPECT_GT(ghost->mSegments[nearBatch.endSegmentIdx + 1].slice0->p1.x, 45.0f);

   ghost->makeRenderBatches(Point3F(200, 0, 5));
   EXPECT_EQ(ghost->mHighVertBatches.size(), 1u);
   EXPECT_EQ(ghost->mLowVertBatches.size(), 2u) << "far on both sides";

   // From 5 km to the side nothing is near, so one far batch covers the whole river.
   ghost->makeRenderBatches(Point3F(200, 5000, 5));
   EXPECT_TRUE(ghost->mHighVertBatches.empty());
   ASSERT_EQ(ghost->mLowVertBatches.size(), 1u);
   EXPECT_EQ(ghost->mLowVertBatches[0].endSegmentIdx, segments - 1);

   // The previous call left no near batches, so the first camera position is batched again. This
   // also makes nearBatch's range valid for the sums below.
   ghost->makeRenderBatches(Point3F(0, 0, 5));
   ghost->makeDetailedMesh();
   ASSERT_FALSE(ghost->mVB[River::High].isNull());
   // The batch totals must equal the plain sums over its segments, which means neighbouring
   // segments do not share vertices in the detailed mesh.
   U32 verts = 0, tris = 0;
   for (U32 i = nearBatch.startSegmentIdx; i <= nearBatch.endSegmentIdx; ++i)
   {
      verts += ghost->mSegments[i].vertCount;
      tris += ghost->mSegments[i].triangleCount;
   }
   EXPECT_EQ(ghost->mHighVertBatches[0].totalVerts, verts);
   EXPECT_EQ(ghost->mHighVertBatches[0].totalTriangles, tris);
   EXPECT_EQ(ghost->mHighVertBatches[0].totalIndices, tris * 3);
   EXPECT_EQ(ghost->mVB[River::High]->mNumVerts, verts);

   // Everything near, finely divided: beyond 16,384 vertices only the simple mesh draws.
   ghost->mLowLODDistance = 10000.0f;
   ghost->setMaxDivisionSize(0.25f);
   ghost->makeRenderBatches(Point3F(0, 0, 5));
   ASSERT_EQ(ghost->mHighVertBatches.size(), 1u);
   // The vertex count is already known after batching, before any buffer is built.
   EXPECT_GT(ghost->mHighVertCount, River::MaxDetailedVerts);
   ghost->makeDetailedMesh();
   // The buffers built earlier in this test must be gone as well, or a stale detailed mesh would
   // remain.
   EXPECT_TRUE(ghost->mVB[River::High].isNull());
   EXPECT_TRUE(ghost->mPB[River::High].isNull());
}

TEST_F(RiverGeometryTest, FarBatchesDrawTheirSlicesOfTheSimpleMesh)
{
   auto* material = new KeepingMaterial;
   ASSERT_TRUE(material->registerObjectNamed("Water"));
   objects.push_back(material);
   River* ghost = ghostOf(river("LowLODDistance = 50; Node = \"0 0 0 10 3 0 0 1\"; Node = \"400 0 0 10 3 0 0 1\";"));
   ASSERT_NE(ghost, nullptr);
   // The matrix takes world to view space, so its translation is the camera position negated: the
   // camera is at (200, 0, 5), mid-river, with far water on both sides.
   MatrixF view(true);
   view.setPosition(Point3F(-200, 0, -5));
   device->setWorldMatrix(view);
   device->setFrustum(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 1000.0f);
   std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
   ASSERT_TRUE(device->beginScene());
   // Discards the calls logged so far, leaving only those made by innerRender for the comparison.
   RecordingSession::get().takeCalls();
   ghost->innerRender(state.get());
   device->endScene();

   std::vector<std::string> expected;
   for (const RiverRenderBatch& batch : ghost->mLowVertBatches)
   {
      // Segment i uses vertices 2i to 2i + 3 and six indices. For segments 3 to 5 the draw has
      // first vertex 6, 2 * 2 + 4 = 8 vertices, start index 18 and 6 triangles.
      const U32 d = batch.startSegmentIdx, c = batch.endSegmentIdx;
      expected.push_back(", 0, " + std::to_string(2 * d) + ", " + std::to_string(2 * (c - d) + 4) + ", " +
                         std::to_string(6 * d) + ", " + std::to_string(2 * (c - d + 1)) + ")");
   }
   // Near batches are listed after the far ones because the comparison also checks draw order.
   for (const RiverRenderBatch& batch : ghost->mHighVertBatches)
      expected.push_back(", 0, " + std::to_string(batch.startVert) + ", " + std::to_string(batch.totalVerts) + ", " +
                         std::to_string(batch.startIndex) + ", " + std::to_string(batch.totalTriangles) + ")");
   // Two far batches and one near; without this, two empty lists would compare equal.
   ASSERT_EQ(expected.size(), 3u);
   std::vector<std::string> draws;
   // Cutting at the first comma drops the primitive type and keeps the numeric arguments.
   for (const std::string& call : RecordingSession::get().takeCalls())
      if (call.rfind("DrawIndexedPrimitive(", 0) == 0)
         draws.push_back(call.substr(call.find(',')));
   EXPECT_EQ(draws, expected);
}

TEST_F(RiverGeometryTest, OneNodeLeftKeepsTheGeometry)
{
   River* r = river("Node = \"0 0 0 5 2 0 0 1\"; Node = \"25 0 0 5 2 0 0 1\";");
   ASSERT_NE(r, nullptr);
   // Taken before the node is deleted, so the checks below compare against the two-node river.
   const U32 slices = r->mSlices.size();
   r->deleteNode(1);
   EXPECT_EQ(r->getNodeCount(), 1u);
   EXPECT_EQ(r->mSlices.size(), slices);
   EXPECT_EQ(r->mSegments.size(), slices - 1);
   // The point is 1 m below the surface and between the old nodes, so the kept segments must still
   // answer queries.
   EXPECT_TRUE(r->isUnderwater(Point3F(10, 0, -1)));
}
