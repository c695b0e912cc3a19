// MeshRoad geometry and drawing: slices against the python reference, inward segment planes and boxes,
// the three meshes read back from the recording device, the 16-bit vertex limit, geometry kept when the
// nodes drop below two, and the render instances of a pass.
#include "meshRoadTestSupport.h"

#include "environment/meshRoadVertex.h"
#include "sceneGraph/sceneState.h"

using namespace meshroadtest;

namespace
{
   /// Roads the reference and the engine both build: straight, curved with a break angle, climbing steeply
   /// with vertical normals, and tilted with varying widths.
   const char* const Roads[] = {
      "",
      "breakAngle = 3; textureLength = 4; ",
      "breakAngle = 1; ",
      "breakAngle = 0.5; widthSubdivisions = 2; ",
   };

   // Gives the node lines that go with the Roads entry of the same index; built() joins the two
   // texts. Index 3 and anything above it take the default branch.
   std::string roadNodes(U32 i)
   {
      // The normals are left out where the node helper's own will do; only the last road spells
      // them out, because its tilt is the point.
      switch (i)
      {
      case 0: return node(0, 0, 0, 10, 2) + node(10, 0, 0, 10, 2);
      // The second node lies 30 m down a straight run, and the road then turns through two bends
      // while it climbs from 0 to 4. Deleting nodes 3 and 2 therefore leaves a plain straight road
      // from (0, 0, 0) to (30, 0, 0).
      case 1: return node(0, 0, 0, 8, 1) + node(30, 0, 0, 8, 1) + node(50, 20, 2, 6, 1.5f) + node(50, 50, 4, 6, 1.5f);
      // The first span rises 8 over a run of 1, so the road there is close to parallel with its
      // normals.
      case 2: return node(0, 0, 0, 4, 1) + node(0, 1, 8, 4, 1) + node(0, 12, 10, 4, 1);
      default:
         // The normals are not of unit length, for example (0.2, 0, 1), and the widths go from 6
         // to 12 to 7.
         return node(5, 5, 1, 6, 2, 0.2f, 0, 1) + node(25, 10, 3, 12, 3, 0, -0.3f, 1) +
                node(40, 30, 3, 7, 2, 0, 0, 1);
      }
   }
}

class MeshRoadGeometryTest : public MeshRoadTest
{
protected:
   // The fields come before the node lines. The index must be below the length of Roads, since the
   // array is read without a check.
   MeshRoad* built(U32 i) { return road(std::string(Roads[i]) + roadNodes(i)); }
};

TEST_F(MeshRoadGeometryTest, SlicesMatchTheReference)
{
   std::vector<MeshRoad*> roads;
   std::string requests;
   // The requests of all roads are gathered first, so that one run of the reference answers them,
   // one line per road in the same order.
   for (U32 i = 0; i < std::size(Roads); ++i)
   {
      roads.push_back(built(i));
      // roadWords reads the road on the next line, so a road that failed to build has to stop the
      // test here.
      ASSERT_NE(roads.back(), nullptr);
      requests += "slices " + roadWords(roads.back()) + "\n";
   }
   const std::vector<std::string> answers = reference(requests);
   ASSERT_EQ(answers.size(), roads.size());
   for (U32 i = 0; i < roads.size(); ++i)
   {
      const MeshRoad* r = roads[i];
      const std::vector<double> want = numbers(answers[i]);
      ASSERT_EQ(r->mSlices.size(), U32(want[0])) << i;
      // The first number is the slice count and 27 numbers follow for each slice. With two slices
      // that makes 1 + 54 = 55. The check must come before the loop, which takes raw pointers into
      // the list.
      ASSERT_EQ(want.size(), 1 + 27 * r->mSlices.size());
      for (U32 k = 0; k < r->mSlices.size(); ++k)
      {
         const MeshRoadSlice& s = r->mSlices[k];
         const double* w = &want[1 + 27 * k];
         const std::string what = "road " + std::to_string(i) + " slice " + std::to_string(k);
         // The order follows the reference's line: these eight vectors fill numbers 0 to 23 of a
         // slice, t is number 24 and the parent node number 25. A reordered entry would be
         // compared with the wrong vector.
         const Point3F* points[] = {&s.leftTop, &s.centerTop, &s.rightTop, &s.leftBottom, &s.rightBottom,
                                    &s.upVec, &s.forwardVec, &s.rightVec};
         for (U32 p = 0; p < 8; ++p)
            expectNear(*points[p], w + 3 * p, 2e-4f, what + " vector " + std::to_string(p));
         EXPECT_NEAR(s.t, w[24], 1e-6f) << what;
         EXPECT_EQ(s.parentNode, S32(w[25])) << what;
      }
      // A segment spans two neighbouring slices, so n slices make n - 1 segments.
      EXPECT_EQ(r->mSegments.size(), r->mSlices.size() - 1);
   }
   EXPECT_EQ(roads[0]->mSlices.size(), 2u) << "a straight 10 m road: its ends only";
   EXPECT_GT(roads[1]->mSlices.size(), 4u) << "the bends add slices";
}

TEST_F(MeshRoadGeometryTest, SegmentsAreBoundedByInwardPlanes)
{
   // The tilted road with varying widths is used because its segments are not plain boxes, so a
   // plane with a wrong side or slope shows up.
   MeshRoad* r = built(3);
   ASSERT_NE(r, nullptr);
   ASSERT_GE(r->mSegments.size(), 2u);
   // The box starts as a single point of the road and grows by each corner. Starting from a point
   // elsewhere would stretch it beyond the road and spoil the comparison at the end.
   Box3F all(r->mSlices[0].leftTop, r->mSlices[0].leftTop);
   const Point3F origin = r->getNodePosition(0);
   for (const MeshRoadSegment& segment : r->mSegments)
   {
      // The loop below reads planes 0 to 5, so the count is settled first.
      ASSERT_EQ(segment.planeCount, 6u);
      Point3F centre(0, 0, 0);
      for (U32 c = 0; c < 8; ++c)
      {
         centre += segment.corner(c);
         all.extend(segment.corner(c));
         EXPECT_TRUE(segment.worldBox.isContained(segment.corner(c)));
      }
      // The mean of the eight corners (1/8 = 0.125) lies inside a convex segment, so each inward
      // plane must have it at a positive distance.
      centre *= 0.125f;
      for (U32 p = 0; p < 6; ++p)
         EXPECT_GT(segment.planes[p].distToPlane(centre), 0.0f) << "plane " << p << " faces inwards";
      // The object box is the world box in the road's own space, which sits at node 0 without rotation.
      EXPECT_NEAR((segment.objectBox.minExtents - (segment.worldBox.minExtents - origin)).len(), 0.0f, 1e-4f);
      // The road has no rotation, so world and object boxes differ by node 0's position alone and
      // their corners can be compared directly.
      EXPECT_NEAR((segment.objectBox.maxExtents - (segment.worldBox.maxExtents - origin)).len(), 0.0f, 1e-4f);
   }
   // Containment alone would also accept a box that is too large. Equality with the box grown from
   // the corners shows that the road's world box is tight.
   EXPECT_NEAR((r->getWorldBox().minExtents - all.minExtents).len(), 0.0f, 1e-5f);
   EXPECT_NEAR((r->getWorldBox().maxExtents - all.maxExtents).len(), 0.0f, 1e-5f);
}

TEST_F(MeshRoadGeometryTest, MeshesMatchTheReference)
{
   struct Case
   {
      std::string fields;
      // Pairs of vertex and triangle counts, one pair for each part index. A zero vertex count
      // means that the pair is not known by hand and only the reference is asked.
      U32 counts[6];
   };
   // Two nodes 10 m apart make one segment whatever the subdivisions below zero.
   const Case cases[] = {
      {"widthSubdivisions = -3; " + roadNodes(0), {4, 2, 4, 2, 8, 8}},
      {std::string(Roads[3]) + roadNodes(3), {0, 0, 0, 0, 0, 0}},
      {std::string(Roads[1]) + roadNodes(1), {0, 0, 0, 0, 0, 0}},
   };
   // The reference is asked with the ghost's own fields and nodes, because the buffers compared
   // below are the ghost's.
   std::vector<MeshRoad*> ghosts;
   std::string requests;
   for (const Case& c : cases)
   {
      MeshRoad* server = road(c.fields);
      ASSERT_NE(server, nullptr);
      EXPECT_TRUE(server->mVertexBuffers[MeshRoad::Top].isNull()) << "servers build no buffers";
      ghosts.push_back(ghostOf(server));
      ASSERT_NE(ghosts.back(), nullptr);
      requests += "verts " + roadWords(ghosts.back()) + "\n";
   }
   const std::vector<std::string> answers = reference(requests);
   ASSERT_EQ(answers.size(), ghosts.size());
   for (U32 i = 0; i < ghosts.size(); ++i)
   {
      const MeshRoad* g = ghosts[i];
      const std::vector<std::string> groups = split(answers[i], " | ");
      // One group of counts, then a vertex group and an index group for each of the three parts: 1
      // + 3 * 2 = 7. Part k has its vertices in group 1 + 2k and its indices in group 2 + 2k.
      ASSERT_EQ(groups.size(), 7u) << answers[i];
      const std::vector<double> counts = numbers(groups[0]);
      ASSERT_EQ(counts.size(), 6u);
      for (U32 k = 0; k < MeshRoad::PartCount; ++k)
      {
         EXPECT_EQ(g->mVertexCounts[k], U32(counts[2 * k])) << i << " part " << k;
         EXPECT_EQ(g->mTriangleCounts[k], U32(counts[2 * k + 1])) << i << " part " << k;
         // These hand-made counts do not depend on the reference. Negative subdivisions act as
         // none, leaving two vertices across a slice, so two slices give the 4 vertices and 2
         // triangles of a single quad.
         if (cases[i].counts[2 * k] != 0)
         {
            EXPECT_EQ(g->mVertexCounts[k], cases[i].counts[2 * k]);
            EXPECT_EQ(g->mTriangleCounts[k], cases[i].counts[2 * k + 1]);
         }
         const std::vector<MeshRoadVertex> got = watertest::vertices<MeshRoadVertex>(g->mVertexBuffers[k]);
         const std::vector<double> want = numbers(groups[1 + 2 * k]);
         ASSERT_EQ(got.size(), g->mVertexCounts[k]);
         // A vertex is 11 numbers: position 0 to 2, normal 3 to 5, tangent 6 to 8, and the texture
         // coordinates 9 and 10.
         ASSERT_EQ(want.size(), got.size() * 11);
         for (U32 v = 0; v < got.size(); ++v)
         {
            const double* w = &want[11 * v];
            const std::string what = std::to_string(i) + " part " + std::to_string(k) + " vertex " + std::to_string(v);
            expectNear(got[v].point, w, 2e-4f, what + " position");
            expectNear(got[v].normal, w + 3, 1e-4f, what + " normal");
            expectNear(got[v].tangent, w + 6, 1e-4f, what + " tangent");
            EXPECT_NEAR(got[v].texCoord.x, w[9], 1e-5f) << what;
            EXPECT_NEAR(got[v].texCoord.y, w[10], 1e-4f) << what;
         }
         const std::vector<U16> indices = watertest::indices(g->mPrimitiveBuffers[k]);
         const std::vector<double> wantIndices = numbers(groups[2 + 2 * k]);
         // Sizes must agree before the loop, which indexes both lists with the same n.
         ASSERT_EQ(indices.size(), wantIndices.size()) << i << " part " << k;
         for (U32 n = 0; n < indices.size(); ++n)
            EXPECT_EQ(indices[n], U16(wantIndices[n])) << i << " part " << k << " index " << n;
      }
   }
   // The nodes lie about 30 + 28.4 + 30.1 = 88 m apart in total, and with a texture length of 4
   // that is about 22 repeats, hence a bound of 20.
   EXPECT_GT(ghosts[2]->mSlices.back().texCoordV, 20.0f) << "v runs one per texture length along the road";
}

TEST_F(MeshRoadGeometryTest, APartNeverOutgrowsSixteenBitIndices)
{
   // 20000 subdivisions give 20002 top vertices a slice: three slices fit below 65536, while the bend would
   // slice at every sample.
   ConsoleCapture console;
   // The capture is already open here because the server road prints while it is being built. A
   // fourth slice would bring the top to 4 * 20002 = 80008 vertices, more than a 16-bit index can
   // reach.
   MeshRoad* server = road("widthSubdivisions = 20000; breakAngle = 0; " + node(0, 0, 0, 10, 2) + node(40, 0, 0, 10, 2) +
                            node(40, 40, 0, 10, 2));
   ASSERT_NE(server, nullptr);
   MeshRoad* ghost = ghostOf(server);
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->mSlices.size(), 3u);
   EXPECT_EQ(server->mSlices.size(), 3u) << "server and client stop at the same slice";
   // Three slices hold 60006 vertices, which is the most whole slices that stay below 65536.
   EXPECT_EQ(ghost->mVertexCounts[MeshRoad::Top], 3u * 20002u);
   const std::vector<U16> indices = watertest::indices(ghost->mPrimitiveBuffers[MeshRoad::Top]);
   // max_element on an empty range returns its end, which must not be dereferenced, so an empty
   // list stops the test here.
   ASSERT_FALSE(indices.empty());
   // An index that had wrapped at 16 bits could still pass this check; the slice and vertex counts
   // above are what rule wrapping out.
   EXPECT_LT(*std::max_element(indices.begin(), indices.end()), ghost->mVertexCounts[MeshRoad::Top]);
   bool warned = false;
   for (const std::string& line : console.texts())
      warned |= line.find("MeshRoad::generateSlices") != std::string::npos;
   EXPECT_TRUE(warned);
}

TEST_F(MeshRoadGeometryTest, ARoadReducedToOneNodeKeepsItsGeometry)
{
   MeshRoad* r = built(1);
   ASSERT_NE(r, nullptr);
   // Nodes go from the back so that the remaining indices keep their meaning. After both calls
   // nodes 0 and 1 are left, and the last slice ends at node 1, (30, 0, 0).
   r->deleteNode(3);
   r->deleteNode(2);
   // Taken while two nodes are left, so it is the count that the last possible build produced.
   const U32 slices = r->mSlices.size();
   ASSERT_GE(slices, 2u);
   EXPECT_NEAR((r->mSlices.back().centerTop - Point3F(30, 0, 0)).len(), 0.0f, 1e-4f);
   r->deleteNode(1);
   EXPECT_EQ(r->getNodeCount(), 1u);
   EXPECT_EQ(r->mSlices.size(), slices) << "the last build of two nodes stands";
   EXPECT_EQ(r->mSegments.size(), slices - 1);
   // Segments point into the slice array. If the slices had been replaced without rebuilding the
   // segments, this pointer would refer to old memory.
   EXPECT_EQ(r->mSegments[0].slice0, &r->mSlices[0]);
}

//-----------------------------------------------------------------------------
// Drawing

class MeshRoadRenderTest : public MeshRoadTest
{
protected:
   // Sets the device's view and frustum, then makes a scene state for the given pass. The caller
   // owns the state. Rendering everything keeps culling from deciding what the tests see.
   std::unique_ptr<SceneState> stateAt(const Point3F& camera, S32 pass = SceneState::DiffusePass)
   {
      MatrixF view(true);
      // The view has no rotation, so its inverse is simply the negated camera position.
      view.setPosition(-camera);
      device->setWorldMatrix(view);
      device->setFrustum(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 1000.0f);
      std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(pass, false));
      state->setRenderEverything(true);
      return state;
   }
   void TearDown() override
   {
      // These switches are static and the test below changes them through console variables, so
      // they must be put back or later tests in the same process would inherit them.
      MeshRoad::smEditorOpen = false;
      MeshRoad::smShowRoad = true;
      MeshRoadTest::TearDown();
   }
};

TEST_F(MeshRoadRenderTest, EachPassGetsOneMeshInstancePerPart)
{
   auto* warning = new watertest::KeepingMaterial;
   // The road names no materials, so its parts fall back to this one. It has to exist before the
   // ghost is added, which is when the material instances are made.
   ASSERT_TRUE(warning->registerObjectNamed("WarningMaterial"));
   objects.push_back(warning);
   MeshRoad* ghost = ghostOf(road(std::string(Roads[1]) + roadNodes(1)));
   ASSERT_NE(ghost, nullptr);
   KeepingPass keep;
   std::unique_ptr<SceneState> state = stateAt(Point3F(20, -40, 30));
   ASSERT_EQ(state->getRenderPass(), keep.pass);

   EXPECT_FALSE(ghost->prepRenderImage(state.get(), 1, 0, false));
   // The loop below indexes the kept meshes by part, so a wrong count must stop the test.
   ASSERT_EQ(keep.bin->meshes.size(), 3u);
   EXPECT_TRUE(keep.bin->others.empty());
   for (U32 k = 0; k < MeshRoad::PartCount; ++k)
   {
      const MeshRenderInst& ri = keep.bin->meshes[k];
      EXPECT_EQ(ri.type, RenderPassManager::RIT_Mesh.getHashCaseInsensitive());
      // The instance holds the address of the ghost's buffer handle, not a copy, so the ghost has
      // to outlive the pass.
      EXPECT_EQ(ri.vertexBuffer, &ghost->mVertexBuffers[k]);
      EXPECT_EQ(ri.primitiveBuffer, &ghost->mPrimitiveBuffers[k]);
      EXPECT_EQ(ri.matInst, ghost->mMatInsts[k]);
      ASSERT_NE(ri.primitive, nullptr);
      EXPECT_EQ(ri.primitive->type, U32(GFXTriangleList));
      EXPECT_EQ(ri.primitive->numVertices, ghost->mVertexCounts[k]);
      EXPECT_EQ(ri.primitive->numPrimitives, ghost->mTriangleCounts[k]);
      // The three values are unsigned, so one sum of zero stands for all of them being zero.
      EXPECT_EQ(ri.primitive->startIndex + ri.primitive->startVertex + ri.primitive->minIndex, 0u);
      ASSERT_NE(ri.objectToWorld, nullptr);
      EXPECT_TRUE(ri.objectToWorld->isIdentity()) << "the vertices are in world space";
      EXPECT_EQ(ri.worldToCamera, keep.pass->getMatrix(false));
      EXPECT_EQ(ri.projection, keep.pass->getMatrix(true));
      // The sort key is the low 32 bits of the buffer's address, so instances that share a buffer
      // sort together.
      EXPECT_EQ(ri.primaryKey, U32(reinterpret_cast<uintptr_t>(ghost->mVertexBuffers[k].getPointer())));
   }

   // Asked again in the same pass: nothing more.
   ghost->prepRenderImage(state.get(), 1, 0, false);
   // The second argument, 1 in both calls, identifies the request. Repeating it adds nothing,
   // while the later calls pass 2, 3 and 4 and are served again.
   EXPECT_EQ(keep.bin->meshes.size(), 3u);

   // The switches as scripts see them.
   EXPECT_FALSE(Con::getBoolVariable("$MeshRoad::EditorOpen", true));
   // The second argument is the value for a variable that does not exist. Switches expected to be
   // false pass true there, so a missing variable fails either way.
   EXPECT_TRUE(Con::getBoolVariable("$MeshRoad::wireframe"));
   EXPECT_FALSE(Con::getBoolVariable("$MeshRoad::showBatches", true));
   EXPECT_TRUE(Con::getBoolVariable("$MeshRoad::showSpline"));
   EXPECT_TRUE(Con::getBoolVariable("$MeshRoad::showRoad"));

   // With the editor open the road also sends the editor's instance; hidden, only that.
   Con::setBoolVariable("$MeshRoad::EditorOpen", true);
   ghost->prepRenderImage(state.get(), 2, 0, false);
   EXPECT_EQ(keep.bin->meshes.size(), 6u);
   ASSERT_EQ(keep.bin->others.size(), 1u);
   EXPECT_EQ(keep.bin->others[0].type, RenderPassManager::RIT_ObjectTranslucent.getHashCaseInsensitive());
   // The delegate is called by hand, since the keeping bin only stores instances. This runs the
   // editor's drawing once with no override material.
   keep.bin->others[0].renderDelegate(&keep.bin->others[0], state.get(), nullptr);
   Con::setBoolVariable("$MeshRoad::showRoad", false);
   ghost->prepRenderImage(state.get(), 3, 0, false);
   // Still six meshes, as the hidden road adds none, while the editor's own instance is sent a
   // second time.
   EXPECT_EQ(keep.bin->meshes.size(), 6u);
   EXPECT_EQ(keep.bin->others.size(), 2u);

   // Shadow passes draw it like any other.
   MeshRoad::smEditorOpen = false;
   std::unique_ptr<SceneState> shadow = stateAt(Point3F(20, -40, 30), SceneState::ShadowPass);
   ghost->prepRenderImage(shadow.get(), 4, 0, false);
   // Six meshes plus three. showRoad is still false at this point, so the switch hides the road
   // only while the editor is open.
   EXPECT_EQ(keep.bin->meshes.size(), 9u);
}

TEST_F(MeshRoadRenderTest, ARoadOfOneNodeDrawsNothing)
{
   MeshRoad* ghost = ghostOf(road(node(0, 0, 0, 10, 2)));
   ASSERT_NE(ghost, nullptr);
   KeepingPass keep;
   std::unique_ptr<SceneState> state = stateAt(Point3F(0, -40, 30));
   // A single node gives no slices and so no buffers; the call has to return without reading them.
   ghost->prepRenderImage(state.get(), 1, 0, false);
   EXPECT_TRUE(keep.bin->meshes.empty());
   EXPECT_TRUE(ghost->mVertexBuffers[MeshRoad::Top].isNull());
}
