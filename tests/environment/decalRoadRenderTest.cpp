// Decal road drawing: the one decal instance spanning every batch, its depth-biased projection against a
// python model, its sort key, the editor's switches, shadow passes, and the debug view's batch boxes.
#include "decalRoadTestSupport.h"

#include "sceneGraph/sceneState.h"

#include <memory>

using namespace decalroadtest;

namespace
{
   /// Keeps every instance offered to it, meshes and objects apart.
   class KeepingBin : public RenderBinManager
   {
   public:
      KeepingBin() : RenderBinManager(RenderPassManager::RIT_Decal, 1.0f, 1.0f) {}
      // Copies each instance by value, so the tests can still read it after prepRenderImage has
      // returned, whatever the pass does with its own. An instance of another kind is dropped
      // silently.
      S32 addElement(RenderInst* inst) override
      {
         if (inst->kind == RenderInstKind::Mesh)
            meshes.push_back(*static_cast<MeshRenderInst*>(inst));
         else if (inst->kind == RenderInstKind::Object)
            objects.push_back(*static_cast<ObjectRenderInst*>(inst));
         return NotTaken;
      }
      std::vector<MeshRenderInst> meshes;
      std::vector<ObjectRenderInst> objects;
   };

   /// A camera at eye looking straight down, 1 wide each way at distance 1.
   Frustum downView(const Point3F& eye)
   {
      // Column 0 stays (1, 0, 0) from the identity. With column 1 as the view direction and column
      // 2 as up, the image has world +x to the right and world +y at the top.
      MatrixF camera(true);
      camera.setColumn(1, Point3F(0, 0, -1));
      camera.setColumn(2, Point3F(0, 1, 0));
      camera.setPosition(eye);
      return Frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100.0f, camera);
   }
}

// Gives each test its own scene graph and pass, with a KeepingBin to read the submitted instances
// from. Tests call prepRenderImage directly, so no scene traversal or drawing takes part.
class DecalRoadRenderTest : public DecalRoadTest
{
protected:
   void SetUp() override
   {
      DecalRoadTest::SetUp();
      pass = new RenderPassManager;
      bin = new KeepingBin;
      pass->addManager(bin);
      graph = std::make_unique<SceneGraph>(true);
      graph->pushRenderPass(pass);
      auto* material = new watertest::KeepingMaterial;
      // The material is registered before a test makes a road, because roads name it in their
      // "material" field and look it up by that name.
      ASSERT_TRUE(material->registerObjectNamed("DecalRoadDrawMat"));
      objects.push_back(material);
   }
   void TearDown() override
   {
      // The pass leaves the graph's stack while both still exist, and only then is it deleted. The
      // base TearDown runs last, since it deletes the roads and the terrain.
      graph->popRenderPass();
      pass->deleteObject();
      graph.reset();
      DecalRoadTest::TearDown();
   }

   /// A client road over flat terrain, 3 segments a batch.
   DecalRoad* drawnRoad(S32 priority = 10)
   {
      planarTerrain({0, 0, 64, 0, 0});
      DecalRoad* server = road("material = \"DecalRoadDrawMat\"; renderPriority = " + std::to_string(priority) + "; " +
                               nodeFields({{10, 10, 0, 4}, {30, 14, 0, 4}, {50, 30, 0, 4}}));
      EXPECT_NE(server, nullptr);
      // Set before ghostOf, so the ghost receives the value with its update. A small batch is what
      // makes this short road need more than one.
      server->mSegmentsPerBatch = 3;
      return ghostOf(server);
   }

   std::unique_ptr<SceneState> state(S32 passType = SceneState::DiffusePass)
   {
      // From 50 above the ground the view reaches 50 each way, x -20 to 80 and y -30 to 70, which
      // takes in the road from (10, 10) to (50, 30).
      auto made = std::make_unique<SceneState>(nullptr, graph.get(), passType, 0, downView(Point3F(30, 20, 50)),
                                               RectI(0, 0, 640, 480), true, false);
      made->setRenderEverything(true);
      return made;
   }

   RenderPassManager* pass = nullptr;
   KeepingBin* bin = nullptr;
   std::unique_ptr<SceneGraph> graph;
};

TEST_F(DecalRoadRenderTest, OneDecalInstanceSpansEveryBatch)
{
   DecalRoad* ghost = drawnRoad();
   ASSERT_NE(ghost, nullptr);
   ASSERT_GT(ghost->mBatches.size(), 1u);
   auto s = state();
   // The result is false even though this call submits an instance, so the bin's contents are the
   // thing to check. The second call repeats both state and key 1 and must add nothing.
   EXPECT_FALSE(ghost->prepRenderImage(s.get(), 1, 0, false));
   EXPECT_FALSE(ghost->prepRenderImage(s.get(), 1, 0, false));
   ASSERT_EQ(bin->meshes.size(), 1u) << "once per state and key";
   EXPECT_TRUE(bin->objects.empty());
   const MeshRenderInst& ri = bin->meshes[0];
   EXPECT_EQ(ri.type, RenderPassManager::RIT_Decal.getHashCaseInsensitive());
   ASSERT_NE(ri.primitive, nullptr);
   EXPECT_EQ(ri.primitive->type, U32(GFXTriangleList));
   EXPECT_EQ(ri.primitive->startVertex, 0u);
   EXPECT_EQ(ri.primitive->numVertices, ghost->mVertCount);
   EXPECT_EQ(ri.primitive->startIndex, 0u);
   EXPECT_EQ(ri.primitive->numPrimitives, ghost->mTriangleCount);
   // The instance points at the ghost's own buffer handles, so addresses are compared here, not
   // contents.
   EXPECT_EQ(ri.vertexBuffer, &ghost->mVB);
   EXPECT_EQ(ri.primitiveBuffer, &ghost->mPB);
   EXPECT_EQ(ri.matInst, ghost->mMatInst);
   EXPECT_TRUE(ri.objectToWorld->isIdentity()) << "the vertices are in world space";
   // A constant in place of a measured distance: the camera's height of 50 does not show up in it.
   EXPECT_EQ(ri.sortDistSq, FLT_MAX);
   // The low 16 bits hold the priority, 10 from drawnRoad's default argument, and the object id
   // sits above them.
   EXPECT_EQ(ri.primaryKey, (U32(ghost->getId()) << 16) | 10u);
   EXPECT_EQ(ri.secondaryKey, 0u);

   // Camera-space points (x right, y forward, z up) through the projection, against the biased frustum.
   std::string request;
   // The first point lies on the biased near plane and must get depth 0, the one at y = 100 lies
   // on the far plane and must get 1. For y = 2 the model gives 100 * 0.9985 / (98.9985 * 2),
   // about 0.5043.
   const Point3F points[] = {{0, 1.0015f, 0}, {0.5f, 2, -0.25f}, {-3, 10, 4}, {0, 100, 0}, {20, 60, -30}};
   for (const Point3F& p : points)
      request += f(p.x) + " " + f(p.y) + " " + f(p.z) + "\n";
   // Only the near distance used for depth carries the 0.0015 bias. Across the view the model is
   // plain x / y and z / y, because the frustum is 1 wide each way at distance 1.
   const std::string code = "import sys\nn, far = 1.0 + 0.0015, 100.0\nfor line in sys.stdin:\n"
                            "    x, y, z = map(float, line.split())\n"
                            "    print('%.6f %.6f %.6f' % (abs(x) / y, abs(z) / y, far * (y - n) / ((far - n) * y)))\n";
   const ToolResult expected = runTool({"/usr/bin/python3", "-c", code}, request);
   ASSERT_EQ(expected.exitCode, 0);
   std::istringstream want(expected.output);
   for (const Point3F& p : points)
   {
      Point4F clip(p.x, p.y, p.z, 1.0f);
      ri.projection->mul(clip);
      F32 wx = 0, wy = 0, wz = 0;
      want >> wx >> wy >> wz;
      // Magnitudes are compared, since the model prints absolute values; the direction of the clip
      // axes is therefore not checked here.
      EXPECT_NEAR(std::fabs(clip.x / clip.w), wx, 1e-4) << p.y;
      EXPECT_NEAR(std::fabs(clip.y / clip.w), wy, 1e-4) << p.y;
      EXPECT_NEAR(clip.z / clip.w, wz, 1e-4) << "depth " << p.y;
   }
}

TEST_F(DecalRoadRenderTest, TheKeyHoldsTheIdAboveThePriority)
{
   planarTerrain({0, 0, 64, 0, 0});
   DecalRoad* server = road("material = \"DecalRoadDrawMat\"; " + nodeFields({{10, 10, 0, 4}, {20, 10, 0, 4}}));
   ASSERT_NE(server, nullptr);
   auto* ghost = new DecalRoad;
   // The ghost index 4321 differs from the object id 5 given below, so a key built from the wrong
   // one of the two would not match.
   ghost->markAsGhost(4321);
   // The update is read before registration, so the nodes and the material name are already there
   // when the ghost is added.
   envtest::unpackUpdate(ghost, envtest::packUpdate(server, 0xFFFFFFFF));
   ASSERT_TRUE(ghost->registerObjectId(5));
   objects.push_back(ghost);
   auto s = state();
   ghost->prepRenderImage(s.get(), 1, 0, false);
   ASSERT_EQ(bin->meshes.size(), 1u);
   // 5 * 65536 + 10 = 327690: id 5 above priority 10, which is the default here because the road
   // sets no renderPriority.
   EXPECT_EQ(bin->meshes[0].primaryKey, 327690u);
}

TEST_F(DecalRoadRenderTest, EditorSwitchesShadowPassesAndBareRoads)
{
   DecalRoad* ghost = drawnRoad();
   ASSERT_NE(ghost, nullptr);
   struct Case
   {
      const char* name;
      bool editor, showRoad;
      S32 passType;
      // How many mesh and object instances the call must submit. Hiding the road counts only while
      // the editor is open, and a shadow pass submits neither kind even with both switches on.
      size_t meshes, debug;
   } cases[] = {
      {"editor open", true, true, SceneState::DiffusePass, 1, 1},
      {"editor open, road hidden", true, false, SceneState::DiffusePass, 0, 1},
      {"road hidden, editor closed", false, false, SceneState::DiffusePass, 1, 0},
      {"shadow pass", true, true, SceneState::ShadowPass, 0, 0},
   };
   // Raised before every call, because a repeated state and key submits nothing. The last two
   // calls below share one state, so without a new key the single-node check would pass for the
   // wrong reason.
   U32 key = 10;
   for (const Case& c : cases)
   {
      bin->meshes.clear();
      bin->objects.clear();
      DecalRoad::smEditorOpen = c.editor;
      DecalRoad::smShowRoad = c.showRoad;
      auto s = state(c.passType);
      ghost->prepRenderImage(s.get(), ++key, 0, false);
      EXPECT_EQ(bin->meshes.size(), c.meshes) << c.name;
      EXPECT_EQ(bin->objects.size(), c.debug) << c.name;
   }

   // A road with its material instance gone, or with a single node, submits nothing.
   DecalRoad::smEditorOpen = false;
   DecalRoad::smShowRoad = true;
   bin->meshes.clear();
   BaseMatInstance* kept = ghost->mMatInst;
   ghost->mMatInst = nullptr;
   auto s = state();
   ghost->prepRenderImage(s.get(), ++key, 0, false);
   EXPECT_TRUE(bin->meshes.empty());
   // Put back before the nodes are deleted, so that the next empty result comes from the node
   // count and not from the missing material.
   ghost->mMatInst = kept;
   // Deleting from the end keeps the remaining index valid: node 2 goes, then node 1, and node 0
   // stays.
   ghost->deleteNode(2);
   ghost->deleteNode(1);
   ghost->prepRenderImage(s.get(), ++key, 0, false);
   EXPECT_TRUE(bin->meshes.empty()) << "one node";
}

TEST_F(DecalRoadRenderTest, TheDebugViewDrawsTheBatchBoxesWhenAsked)
{
   DecalRoad* ghost = drawnRoad();
   ASSERT_NE(ghost, nullptr);
   // Counts the draws of one debugRender call. The first takeCalls discards what was recorded
   // earlier, such as the making of the road, and the second collects this call's own.
   auto draws = [&](bool showBatches) {
      DecalRoad::smShowBatches = showBatches;
      RecordingSession::get().takeCalls();
      ghost->debugRender(nullptr, nullptr, nullptr);
      U32 count = 0;
      // rfind with position 0 tests for a prefix, and each match adds 1, so indexed and plain
      // draws both count.
      for (const std::string& call : RecordingSession::get().takeCalls())
         count += call.rfind("DrawPrimitive", 0) == 0 || call.rfind("DrawIndexedPrimitive", 0) == 0;
      return count;
   };
   EXPECT_EQ(draws(false), 0u);
   // A lower bound, because one box may take several draw calls.
   EXPECT_GE(draws(true), ghost->mBatches.size()) << "a box a batch";
}
