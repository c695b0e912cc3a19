// The render path of client terrain blocks on the recording back end: the render instances of each kind
// of pass, their lights from a recording light manager and their materials by the detail distance, the
// terrain, pre-pass and shadow bins drawing real cells, the debug boxes, and what updates, the light
// managers' activation and a device reset drop or rebuild.
#include "../lighting/testLightManager.h"
#include "terrainRenderFixture.h"

#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/lightInfo.h"
#include "lighting/shadowMap/shadowMaterialHook.h"
#include "sceneGraph/renderInstance/renderPrePassMgr.h"
#include "sceneGraph/renderInstance/renderTerrainMgr.h"
#include "sceneGraph/sceneGraph.h"

#include <filesystem>
#include <memory>

using namespace terrainTest;
using pcD3D9Test::session;

namespace
{
   /// Keeps every instance of its type it is offered.
   class CaptureBin : public RenderBinManager
   {
   public:
      // Both order values are 1, and render() does nothing: what a block submits stops here, and a
      // test that wants it drawn hands it to a real bin itself.
      explicit CaptureBin(const String& type) : RenderBinManager(type, 1.0f, 1.0f) {}
      // Only the pointer is kept. The bin doesn't own the instances, and clear() forgets them
      // without freeing anything.
      void internalAddElement(RenderInst* inst) override { captured.push_back(inst); }
      void clear() override { captured.clear(); }
      void render(SceneState*) override {}
      std::vector<RenderInst*> captured;
   };

   /// Hands out six lights, as many as asked for, and records the spheres it is asked about.
   class RecordingLightManager : public TestLightManager
   {
   public:
      // The lights are made once and freed with the manager. Instances hold bare pointers to them,
      // so the manager has to outlive their use.
      RecordingLightManager() : TestLightManager("Recording Lighting", "RLM")
      {
         for (LightInfo*& light : owned)
            light = LightManager::createLightInfo();
      }
      ~RecordingLightManager() override
      {
         for (LightInfo* light : owned)
            delete light;
      }
      // Spheres and limits are appended in call order, so entry i belongs to the i-th cell that
      // asked for lights.
      void setupLightsForSphere(LightReceiver* receiver, const SphereF& sphere, U32 maxLights) override
      {
         EXPECT_EQ(receiver, nullptr);
         spheres.push_back(sphere);
         limits.push_back(maxLights);
      }
      void getBestLights(LightInfo** out, U32 maxLights) override
      {
         // Slots beyond maxLights, or beyond the six lights, are left as the caller had them. A
         // caller that wants them null must clear them itself.
         for (U32 i = 0; i < maxLights && i < 6; ++i)
            out[i] = owned[i];
      }
      void resetLights() override { ++resets; }

      // Six is more than the four a cell is expected to ask for, so asking for too many would show
      // up as extra lights in the instance.
      LightInfo* owned[6] = {};
      std::vector<SphereF> spheres;
      std::vector<U32> limits;
      U32 resets = 0;
   };

   /// What a shadow map's pass draws the instance's material with: its depth-only version.
   BaseMatInstance* spotShadowMaterial(BaseMatInstance* mat)
   {
      // The signature fits the bins' material override delegate. When there is no hook the result
      // is null.
      ShadowMaterialHook* hook = ShadowMaterialHook::findOrCreate(mat);
      return hook ? hook->getShadowMat(ShadowType_Spot) : nullptr;
   }

   class TerrainRenderTest : public TerrainDeviceTest
   {
   protected:
      void SetUp() override
      {
         TerrainDeviceTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         // With a colour in its first stage, so that its instances have a pass to draw.
         declare("new Material(AL_DefaultShadowMaterial) { diffuseColor[0] = \"1 1 1 1\"; castShadows = true; };",
                 "AL_DefaultShadowMaterial");
         // The pass is filled with capture bins for terrain and for translucent objects before it
         // is pushed, so all that prepRenderImage() submits to those two types can be inspected.
         pass = new RenderPassManager;
         ASSERT_TRUE(pass->registerObject());
         terrainBin = new CaptureBin(RenderPassManager::RIT_Terrain);
         objectBin = new CaptureBin(RenderPassManager::RIT_ObjectTranslucent);
         pass->addManager(terrainBin);
         pass->addManager(objectBin);
         lights = std::make_unique<RecordingLightManager>();
         // The scene graph gets a bare pointer while the fixture keeps ownership, so TearDown()
         // must detach the manager before it is freed.
         ASSERT_TRUE(gClientSceneGraph->setLightManager(lights.get()));
         gClientSceneGraph->pushRenderPass(pass);
      }

      void TearDown() override
      {
         if (!IsSkipped())
         {
            // Both are statics that the tests change, and a test that stops at a failed ASSERT
            // doesn't reach any later line of its own, so they are put back here.
            TerrainBlock::smDetailScale = 1.0f;
            TerrainBlock::smDebugRender = false;
            gClientSceneGraph->setLightManager(nullptr);
            gClientSceneGraph->popRenderPass();
            if (pass)
               pass->deleteObject();
         }
         TerrainDeviceTest::TearDown();
         // The lights go last, after the base class has deleted the ghosts and the world, so no
         // block is left when they are freed.
         lights.reset();
      }

      /// A client block of a 256 file whose layers have detail textures reaching 40 units, at a place.
      TerrainBlock* detailedBlock(const char* name, const Point3F& at = Point3F(0, 0, 0))
      {
         // A test may call this twice, as the one with a twin block does. The materials are made
         // on the first call and found by name on the second.
         if (!Sim::findObject("renderNear"))
         {
            const std::string detail = solidPng("detail.png", 4, ColorI(128, 128, 128, 255));
            layerMaterial("renderNear", {{"detailMap", detail}, {"detailDistance", "40"}});
            layerMaterial("renderFar", {{"detailMap", detail}, {"detailDistance", "25"}});
         }
         // The two layers reach 40 and 25 units, so the block's largest detail distance is 40, the
         // figure the fade test computes with.
         TerrainBlock* server = makeBlock(writeSeeded(name, 256, 9, 0.0, {"renderNear", "renderFar"}), "1", false, at);
         return ghostOf(server);
      }

      /// A state of the pass type seen from the camera (world space), looking along +y turned by pitch, in
      /// which every object counts as seen. A reflection's view is mirrored, so its planes come out turned
      /// around, as those of a mirror's view do.
      std::unique_ptr<SceneState> stateAt(S32 passType, const Point3F& camera, F32 pitch = 0.6f)
      {
         // A positive pitch looks down, as the cameras above the terrain need; the 0.4 is a fixed
         // yaw.
         MatrixF transform(Point3F(pitch, 0.0f, 0.4f));
         transform.setPosition(camera);
         if (passType == SceneState::ReflectPass)
            transform.scale(Point3F(1, 1, -1));
         Frustum frustum;
         frustum.set(false, 1.2f, 1.3f, 0.5f, 1500.0f, transform);
         auto state = std::make_unique<SceneState>(nullptr, gClientSceneGraph, passType, 1, frustum,
                                                   RectI(0, 0, 640, 480), true, passType == SceneState::ReflectPass);
         // A fixed scale of 400 takes the level of detail out of the hands of the 640 by 480
         // viewport.
         state->setWorldToScreenScale(Point2F(400, 400));
         state->setRenderEverything(true);
         return state;
      }

      std::vector<TerrainRenderInst*> submitted()
      {
         std::vector<TerrainRenderInst*> out;
         // The cast is unchecked and rests on the bin being offered terrain instances only; the
         // first test checks their kind.
         for (RenderInst* inst : terrainBin->captured)
            out.push_back(static_cast<TerrainRenderInst*>(inst));
         return out;
      }

      /// The cells the block's walk collects for the state, its camera taken into block space.
      std::vector<TerrCell*> collect(TerrainBlock* block, const SceneState& state)
      {
         // The copy leaves the state's own frustum alone. Planes and camera must both go into
         // block space: with only one of them moved, a block away from the origin would give other
         // cells than the ones it submits.
         Frustum frustum = state.getFrustum();
         frustum.mulL(block->getRenderWorldTransform());
         Point3F camera = state.getCameraPosition();
         block->getRenderWorldTransform().mulP(camera);
         Vector<TerrCell*> cells;
         // This is the walk the block is expected to make itself, in the same order, so tests can
         // pair cell i with instance i.
         block->getRootCell()->collectVisible(frustum, &state, camera, cells);
         return std::vector<TerrCell*>(cells.begin(), cells.end());
      }

      RenderPassManager* pass = nullptr;
      CaptureBin* terrainBin = nullptr;
      CaptureBin* objectBin = nullptr;
      std::unique_ptr<RecordingLightManager> lights;
   };
}

TEST_F(TerrainRenderTest, EachSeenCellBecomesOneTerrainInstanceWithTheBlocksBuffersAndOneMatrix)
{
   // An offset far larger than the block makes any mix-up of world and block space change the
   // cells or the spheres.
   const Point3F offset(1000, -500, 20);
   TerrainBlock* block = detailedBlock("instances.ter", offset);
   ASSERT_NE(block, nullptr);
   // Layer 40 lies beyond the low 32 bits that key the instances.
   block->getFile()->setLayerIndex(10, 10, 40);
   // The sample was changed in the file directly, so the cells that cover it have to be told
   // before their layer masks show bit 40.
   block->refreshLayers(Point2I(10, 10), Point2I(10, 10));

   auto state = stateAt(SceneState::DiffusePass, offset + Point3F(60, -30, 90));
   block->prepRenderImage(state.get(), 1, 0, false);
   const std::vector<TerrainRenderInst*> instances = submitted();
   const std::vector<TerrCell*> cells = collect(block, *state);
   // This must be an ASSERT, as the loop below indexes both lists with one counter.
   ASSERT_EQ(instances.size(), cells.size());
   ASSERT_GT(instances.size(), 3u);
   // This is set once a cell with a bit above 31 is met. Without such a cell the key check below
   // would never see a mask cut short.
   bool keyedPastBit32 = false;
   for (size_t i = 0; i < cells.size(); ++i)
   {
      const TerrainRenderInst* inst = instances[i];
      TerrCell* cell = cells[i];
      EXPECT_EQ(inst->kind, RenderInstKind::Terrain);
      EXPECT_EQ(inst->type, RenderPassManager::RIT_Terrain.getHashCaseInsensitive());
      // The cast keeps the low 32 bits: a cell with layers 0, 1 and 40 has the mask 0x10000000003
      // and the key 3.
      EXPECT_EQ(inst->primaryKey, U32(cell->getLayerMask()));
      EXPECT_EQ(inst->secondaryKey, 0u);
      keyedPastBit32 |= (cell->getLayerMask() >> 32) != 0;
      EXPECT_EQ(inst->vertexBuffer, cell->getVertexBuffer().getPointer());
      // One index buffer serves the cells of the whole block, which is why the primitive and
      // vertex counts below are the same for each of them, whatever its size.
      EXPECT_EQ(inst->primitiveBuffer, block->getCellPrimBuffer());
      EXPECT_EQ(inst->prim.numPrimitives, 8704u);
      EXPECT_EQ(inst->prim.numVertices, 4485u);
      EXPECT_EQ(inst->mat, block->getDefaultShadowMatInst());
      // The pointers are compared, not the matrices, so a copy for each cell would fail.
      EXPECT_EQ(inst->objectToWorld, instances[0]->objectToWorld) << "one matrix for the block in the pass";
      // The lights of the cell's sphere in world space, at most four.
      ASSERT_LT(i, lights->spheres.size());
      EXPECT_EQ(lights->limits[i], 4u);
      const SphereF sphere = cell->getBoundingSphere();
      // Adding the offset is enough to take the centre to world space because the block is only
      // moved, not turned or scaled; the radius stays as it is for the same reason.
      EXPECT_EQ(lights->spheres[i].center, sphere.center + offset);
      EXPECT_EQ(lights->spheres[i].radius, sphere.radius);
      // The manager writes only the four slots it was asked for, so null in the others shows that
      // the block cleared them.
      for (U32 k = 0; k < RenderInstMaxLights; ++k)
         EXPECT_EQ(inst->lights[k], k < 4 ? lights->owned[k] : nullptr);
   }
   EXPECT_TRUE(keyedPastBit32);
   // The manager is reset once for each cell, so no cell inherits the lights gathered for another.
   EXPECT_EQ(lights->resets, cells.size());
   ASSERT_NE(instances[0]->objectToWorld, nullptr);
   EXPECT_EQ(*instances[0]->objectToWorld, block->getRenderTransform());
   EXPECT_NE(block->getDefaultShadowMatInst(), nullptr);

   // The same prepared state again submits nothing more.
   block->prepRenderImage(state.get(), 1, 0, false);
   // The second argument was 1 both times. This is why tests that prepare a block repeatedly pass
   // a new number each time.
   EXPECT_EQ(submitted().size(), cells.size());

   // A block at the origin seen from the camera less the offset sees the same cells.
   TerrainBlock* twin = detailedBlock("instances.ter");
   ASSERT_NE(twin, nullptr);
   auto twinState = stateAt(SceneState::DiffusePass, Point3F(60, -30, 90));
   // Grid points are compared and not cells, since the two blocks have trees of their own.
   std::vector<Point2I> seen, twinSeen;
   for (TerrCell* cell : cells)
      seen.push_back(cell->getGridPoint());
   for (TerrCell* cell : collect(twin, *twinState))
      twinSeen.push_back(cell->getGridPoint());
   EXPECT_EQ(seen, twinSeen);
}

TEST_F(TerrainRenderTest, TheDetailedMaterialIsDrawnOnlyWithinTheFadeAndNeverInReflectionsOrShadows)
{
   TerrainBlock* block = detailedBlock("fade.ter");
   ASSERT_NE(block, nullptr);
   // The larger of the layers' 40 and 25.
   EXPECT_EQ(block->getLargestDetailDistance(), 40.0f);
   const Point3F camera(40, 40, 70);
   struct Case
   {
      const char* what;
      S32 passType;
      F32 detailScale;
   };
   const Case cases[] = {
      {"a diffuse pass", SceneState::DiffusePass, 1.0f},
      {"a diffuse pass with twice the distance", SceneState::DiffusePass, 2.0f},
      {"a detail scale of 0", SceneState::DiffusePass, 0.0f},
      {"a reflection", SceneState::ReflectPass, 1.0f},
      {"a shadow map", SceneState::ShadowPass, 1.0f},
   };
   // The key goes up with each case; a repeated one would submit nothing and leave the instances
   // empty.
   U32 key = 10;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      TerrainBlock::smDetailScale = c.detailScale;
      // The last case's instances must go first, or they would be checked against this case's pass
      // type and scale.
      pass->clear();
      lights->spheres.clear();
      auto state = stateAt(c.passType, camera);
      block->prepRenderImage(state.get(), key++, 0, false);
      const std::vector<TerrainRenderInst*> instances = submitted();
      ASSERT_FALSE(instances.empty());
      // If this were null, a missing cell material would compare equal to it below and pass.
      ASSERT_NE(block->getBaseOnlyMaterial(), nullptr);
      U32 detailed = 0;
      for (const TerrainRenderInst* inst : instances)
      {
         TerrCell* cell = nullptr;
         // An instance doesn't name its cell, so the cell is found by its vertex buffer, searching
         // the whole tree and not just the cells the walk would give.
         for (TerrCell* candidate : allCells(block->getRootCell()))
            if (candidate->getVertexBuffer().getPointer() == inst->vertexBuffer)
               cell = candidate;
         ASSERT_NE(cell, nullptr);
         const SphereF sphere = cell->getBoundingSphere();
         // The scale applies to the radius too: for a radius of 50, a scale of 1 reaches 90 units
         // and a scale of 2 reaches 180. At 0 the reach is 0, so no cell counts as near.
         const F32 reach = (40.0f + sphere.radius) * c.detailScale;
         // Squares are compared, which saves a root. The camera can be used as it is because this
         // block stands at the origin.
         const bool near = reach * reach > (camera - sphere.center).lenSquared();
         if (c.passType == SceneState::ShadowPass)
         {
            // A shadow pass needs neither: the depth-only material stands in for the cell's, and
            // no light is looked up.
            EXPECT_EQ(inst->cellMat, nullptr);
            EXPECT_EQ(inst->lights[0], nullptr);
         }
         else if (c.passType == SceneState::ReflectPass || !near)
            EXPECT_EQ(inst->cellMat, block->getBaseOnlyMaterial());
         else
         {
            EXPECT_EQ(inst->cellMat, cell->getMaterial());
            ++detailed;
         }
      }
      // At the plain scale both kinds must occur, or one branch of the loop above would have gone
      // untested.
      if (c.passType == SceneState::DiffusePass && c.detailScale == 1.0f)
      {
         EXPECT_GT(detailed, 0u);
         EXPECT_LT(detailed, instances.size()) << "the farthest cells draw with the base texture";
      }
      EXPECT_EQ(lights->spheres.size(), c.passType == SceneState::ShadowPass ? 0u : instances.size());
   }
}

TEST_F(TerrainRenderTest, TheBinsDrawTheCellsThroughTheirMaterials)
{
   TerrainBlock* block = detailedBlock("bins.ter");
   ASSERT_NE(block, nullptr);
   // The instances are prepared with no light manager in the scene, so the recording one's lights
   // don't reach the draws.
   gClientSceneGraph->setLightManager(nullptr);
   auto state = stateAt(SceneState::DiffusePass, Point3F(40, 40, 70));
   block->prepRenderImage(state.get(), 1, 0, false);
   const std::vector<TerrainRenderInst*> instances = submitted();
   ASSERT_FALSE(instances.empty());

   // The counts are part of the text searched for, so only a draw of one whole cell matches.
   auto draws = [](const std::vector<std::string>& calls)
   { return pcD3D9Test::callsWith(calls, "DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 4485, 0, 8704)").size(); };
   // A cell whose material needs several passes is drawn once for each, so the expected number is
   // a sum over the instances and not their count.
   U32 passes = 0;
   for (const TerrainRenderInst* inst : instances)
      passes += inst->cellMat->getPasses().size();

   device->setActiveRenderTarget(primary());
   ASSERT_TRUE(device->beginScene());
   RenderTerrainMgr terrain;
   RenderPrePassMgr prePass(false, GFXFormatR16G16B16A16F, "PrePass");
   RenderTerrainMgr shadows(RenderPassManager::RIT_Terrain, 0.5f, 0.5f);
   // The delegate swaps each instance's material for its spot shadow version as the bin draws,
   // which stands in for what a shadow map's pass does.
   shadows.getMatOverrideDelegate() = RenderBinManager::MaterialOverrideDelegate(&spotShadowMaterial);
   for (RenderBinManager* bin : {static_cast<RenderBinManager*>(&terrain), static_cast<RenderBinManager*>(&prePass),
                                 static_cast<RenderBinManager*>(&shadows)})
   {
      // These bins join after the block has submitted, so the instances are handed to them one by
      // one and then sorted before rendering.
      pass->addManager(bin);
      for (TerrainRenderInst* inst : instances)
         bin->addElement(inst);
      bin->sort();
   }
   session().takeCalls();
   terrain.render(state.get());
   // Taking the calls also empties the record, so each count from here on covers just the bin
   // rendered before it.
   EXPECT_EQ(draws(session().takeCalls()), passes) << "every pass of every cell";
   EXPECT_EQ(RenderTerrainMgr::smCellsRendered, S32(instances.size()));

   prePass.render(state.get());
   U32 prePasses = 0;
   for (const TerrainRenderInst* inst : instances)
      prePasses += inst->cellMat->getPrePassVariant()->getPasses().size();
   // Without this, pre-pass variants with no passes and a bin that draws nothing would agree at 0.
   EXPECT_GT(prePasses, 0u);
   EXPECT_EQ(draws(session().takeCalls()), prePasses);

   shadows.render(state.get());
   EXPECT_EQ(draws(session().takeCalls()), instances.size()) << "one draw a cell with the shadow material";
   device->endScene();
   // The bins live on the stack and must leave the pass before they go out of scope. No ASSERT
   // stands between adding and removing them, since its early return would skip this.
   for (RenderBinManager* bin : {static_cast<RenderBinManager*>(&terrain), static_cast<RenderBinManager*>(&prePass),
                                 static_cast<RenderBinManager*>(&shadows)})
      pass->removeManager(bin);
}

TEST_F(TerrainRenderTest, DebugRenderingAddsOneTranslucentObjectThatDrawsTheCellsBoxes)
{
   TerrainBlock* block = detailedBlock("debug.ter");
   ASSERT_NE(block, nullptr);
   U32 key = 1;
   // Of the four combinations only debug rendering in a diffuse pass may add the object.
   for (bool debug : {false, true})
      for (S32 type : {S32(SceneState::DiffusePass), S32(SceneState::ReflectPass)})
      {
         SCOPED_TRACE(std::string(debug ? "debug " : "") +
                      (type == SceneState::DiffusePass ? "diffuse" : "reflection"));
         TerrainBlock::smDebugRender = debug;
         pass->clear();
         auto state = stateAt(type, Point3F(40, 40, 70));
         block->prepRenderImage(state.get(), key++, 0, false);
         const bool expected = debug && type == SceneState::DiffusePass;
         ASSERT_EQ(objectBin->captured.size(), expected ? 1u : 0u);
         if (!expected)
            continue;
         auto* object = static_cast<ObjectRenderInst*>(objectBin->captured[0]);
         EXPECT_EQ(object->kind, RenderInstKind::Object);
         // The block keeps the cells it submitted in a list of its own, which the object's
         // delegate reads when it is drawn.
         EXPECT_EQ(block->getCellsForDebug().size(), submitted().size());
         device->setActiveRenderTarget(primary());
         ASSERT_TRUE(device->beginScene());
         session().takeCalls();
         // The capture bin draws nothing, so the delegate is called by hand, inside a scene as a
         // real bin would do.
         object->renderDelegate(object, state.get(), nullptr);
         // The text stops before the arguments, so strips of any length and start are counted.
         const size_t strips = pcD3D9Test::callsWith(session().takeCalls(), "DrawPrimitive(LINESTRIP").size();
         device->endScene();
         EXPECT_EQ(strips, 6 * submitted().size()) << "six faces a box";
         // Drawing uses the list up; cells left in it would be drawn again with the next frame's.
         EXPECT_TRUE(block->getCellsForDebug().empty());
      }
}

TEST_F(TerrainRenderTest, UpdatesRecomposeTheBaseTextureOrRebuildTheTree)
{
   TerrainBlock* block = detailedBlock("updates.ter");
   ASSERT_NE(block, nullptr);
   const std::string cache = std::string(block->_baseTexCachePath().utf8());
   ASSERT_NE(block->getBaseTexture(), nullptr);
   EXPECT_FALSE(block->getBaseTexture()->mProfile->isRenderTarget()) << "loaded from the cache";
   // Read before any update, so that a later write to the cache file would show as a changed time.
   const auto cacheTime = std::filesystem::last_write_time(Platform::FS::getHostPath(cache.c_str()).utf8());

   // This plays the server's part: one flag for each bit, each set flag followed at once by its
   // data. The order must be the one unpackUpdate() reads. For BaseTexResBit the stream holds
   // three clear flags, a set one, the 32-bit 300 and two clear ones.
   auto update = [&](U32 bits, std::function<void(BitStream&)> body)
   {
      U8 buffer[256];
      BitStream out(buffer, sizeof(buffer));
      for (U32 bit : {TerrainBlock::PlacementBit, TerrainBlock::DataFileBit, TerrainBlock::SpacingBit,
                      TerrainBlock::BaseTexResBit, TerrainBlock::ReshapeBit, TerrainBlock::ScreenErrorBit})
         if (out.writeFlag(bits & bit) && body)
            body(out);
      BitStream in(buffer, S32(out.getPosition()));
      block->unpackUpdate(nullptr, &in);
   };
   // A new size is composed at once, into a texture of its own, and not written to the cache.
   update(TerrainBlock::BaseTexResBit, [](BitStream& out) { out.write(U32(300)); });
   ASSERT_NE(block->getBaseTexture(), nullptr);
   EXPECT_TRUE(block->getBaseTexture()->mProfile->isRenderTarget());
   // 300 lies between 256 and 512 and is rounded up to the next power of two.
   EXPECT_EQ(block->getBaseTexture()->getWidth(), 512u);
   EXPECT_EQ(std::filesystem::last_write_time(Platform::FS::getHostPath(cache.c_str()).utf8()), cacheTime);

   TerrCell* before = block->getRootCell();
   // A reshape carries no data beyond its flag, hence the null body, which the lambda skips.
   update(TerrainBlock::ReshapeBit, nullptr);
   EXPECT_NE(block->getRootCell(), before);
   // The update only marks the materials and the layer texture; the work waits until the block is
   // next prepared for rendering, as the checks after prepRenderImage() show.
   EXPECT_TRUE(block->areMaterialsDirty());
   EXPECT_TRUE(block->isLayerIndexTexDirty());
   auto state = stateAt(SceneState::DiffusePass, Point3F(40, 40, 70));
   block->prepRenderImage(state.get(), 1, 0, false);
   EXPECT_FALSE(block->areMaterialsDirty());
   EXPECT_FALSE(block->isLayerIndexTexDirty());
   EXPECT_FALSE(submitted().empty());
}

TEST_F(TerrainRenderTest, ActivatingLightingDropsTheCellMaterialsAndAResetDropsTheComposedTexture)
{
   TerrainBlock* block = detailedBlock("drops.ter");
   ASSERT_NE(block, nullptr);
   auto state = stateAt(SceneState::DiffusePass, Point3F(40, 40, 70));
   // Cell materials are made when a block is prepared, so without this there would be nothing for
   // the signals to drop.
   block->prepRenderImage(state.get(), 1, 0, false);
   auto withMaterial = [&]
   {
      U32 n = 0;
      for (TerrCell* cell : allCells(block->getRootCell()))
         n += cell->getMaterial() != nullptr;
      return n;
   };
   ASSERT_GT(withMaterial(), 0u);
   ASSERT_NE(block->getBaseOnlyMaterial(), nullptr);

   // The flag says whether the lighting is being switched on. Switching off comes first, while
   // there are still materials that it could wrongly drop.
   LightManager::activateSignal().trigger("BLM", false);
   EXPECT_GT(withMaterial(), 0u) << "a deactivation keeps them";
   EXPECT_NE(block->getBaseOnlyMaterial(), nullptr);
   LightManager::activateSignal().trigger("BLM", true);
   EXPECT_EQ(withMaterial(), 0u);
   EXPECT_EQ(block->getBaseOnlyMaterial(), nullptr);

   // The cached base texture is a plain texture: a reset keeps it, and drops the lightmap's.
   const GFXTexHandle lightMap = block->getLightMapTex();
   // The handle holds a reference to the old texture, so its address can't be given to the new one
   // and the comparison after the zombify means what it says.
   ASSERT_NE(lightMap.getPointer(), nullptr);
   GFXTextureObject* cached = block->getBaseTexture();
   ASSERT_NE(cached, nullptr);
   // Only the signal is sent; the device itself is not reset. Resurrect goes first, to show that
   // it drops nothing by itself.
   GFXTextureManager::getEventSignal().trigger(GFXTextureManager::ResurrectEvent);
   EXPECT_EQ(block->getBaseTexture(), cached);
   EXPECT_EQ(block->getLightMapTex().getPointer(), lightMap.getPointer());
   GFXTextureManager::getEventSignal().trigger(GFXTextureManager::ZombifyEvent);
   EXPECT_EQ(block->getBaseTexture(), cached);
   EXPECT_NE(block->getLightMapTex().getPointer(), lightMap.getPointer()) << "made again from the lightmap";

   // A composed one lives in a render target, which a reset loses; the next frame composes it again.
   block->_updateBaseTexture(false);
   // The rest depends on the texture now being a composed one, since a plain one has just been
   // shown to survive the same events.
   ASSERT_TRUE(block->getBaseTexture()->mProfile->isRenderTarget());
   GFXTextureManager::getEventSignal().trigger(GFXTextureManager::ResurrectEvent);
   EXPECT_NE(block->getBaseTexture(), nullptr) << "only a zombify drops it";
   GFXTextureManager::getEventSignal().trigger(GFXTextureManager::ZombifyEvent);
   EXPECT_EQ(block->getBaseTexture(), nullptr);
   // The old instances are cleared and the key goes to 2, so the block prepares itself afresh and
   // finds its base texture missing.
   pass->clear();
   auto next = stateAt(SceneState::DiffusePass, Point3F(40, 40, 70));
   block->prepRenderImage(next.get(), 2, 0, false);
   EXPECT_NE(block->getBaseTexture(), nullptr);
}
