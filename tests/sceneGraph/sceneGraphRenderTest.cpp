// The scene graph's render half: the steps of renderScene in order, the pass stack, rendering with no
// pass or no light manager, the state built from the device's camera, and switching light managers.
#include "lighting/lightManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "traversalFixture.h"

namespace
{
   /// Logs the light steps of a pass and its activations, with the pass on top of the stack at the time.
   class RecordingLightManager : public LightManager
   {
   public:
      // The one name goes to both base-class strings. Log entries start with it, and tests can
      // look the manager up by it.
      RecordingLightManager(const char* name, bool compatible) : LightManager(name, name), mCompatible(compatible) {}

      bool isCompatible() const override { return mCompatible; }
      void activate(SceneGraph* sceneManager) override
      {
         // The base class activates first, so the pass logged is the one on top of the stack once
         // that work is done. An empty stack and a pass without a name both log as "none".
         LightManager::activate(sceneManager);
         const RenderPassManager* top = sceneManager->getRenderPass();
         traversalLog().push_back(getName().utf8() + std::string(" activate, top ") +
                                  (top && top->getName() ? top->getName() : "none"));
      }
      void deactivate() override
      {
         LightManager::deactivate();
         traversalLog().push_back(getName().utf8() + std::string(" deactivate"));
      }
      // Only logs and does not call the base, so no light is gathered. The suffix matters: an
      // expected entry of plain "register lights" also requires that staticOnly was false.
      void registerGlobalLights(const Frustum*, bool staticOnly) override
      {
         traversalLog().push_back(std::string("register lights") + (staticOnly ? " static" : ""));
      }
      void unregisterAllLights() override { traversalLog().push_back("unregister lights"); }
      void setLightInfo(ProcessedMaterial*, const Material*, const SceneDrawData&, const SceneState*, U32,
                        GFXShaderConstBuffer*) override
      {
      }
      bool setTextureStage(const SceneDrawData&, U32, U32, GFXShaderConstBuffer*, ShaderConstHandles*) override
      {
         return false;
      }
      void initLightExtension(LightInfo*) override {}
      void addLightFields() override {}

   private:
      bool mCompatible;
   };

   // Adds ", current" when the state handed to the signal is also the graph's current one. The
   // expected logs lack the suffix, so they require that the two differ while the signal fires.
   void logPreRender(SceneGraph* graph, const SceneState* state)
   {
      const RenderPassManager* top = graph->getRenderPass();
      traversalLog().push_back(std::string("pre-render, top ") + (top ? top->getName() : "none") +
                               (state == graph->getCurrentSceneState() ? ", current" : ""));
   }

   void logPostRender(SceneGraph*, const SceneState* state)
   {
      // The pass type is logged as its number, so a diffuse frame gives "post-render pass 0".
      traversalLog().push_back("post-render pass " + std::to_string(state->getScenePassType()));
   }

   class SceneGraphRender : public TraversalFixture
   {
   protected:
      void SetUp() override
      {
         TraversalFixture::SetUp();
         // The signals are static and outlive the fixture. TearDown must remove the same two
         // functions, or they would keep logging in later tests.
         SceneGraph::getPreRenderSignal().notify(logPreRender);
         SceneGraph::getPostRenderSignal().notify(logPostRender);
         // The device's camera: at (0, 0, 5) looking along +y.
         MatrixF camera(true);
         camera.setPosition(Point3F(0, 0, 5));
         MatrixF world = camera;
         // The device takes the world-to-camera matrix, hence the inverse: the world point (0, 20,
         // 5) becomes (0, 20, 0) in camera space.
         world.affineInverse();
         GFX->setWorldMatrix(world);
         // Extents equal to the near distance open the view 45 degrees to each side. At y = 20 it
         // spans x from -20 to 20 and z from -15 to 25, which takes in the point (0, 20, 2).
         GFX->setFrustum(-0.1f, 0.1f, -0.1f, 0.1f, 0.1f, 500.0f);
      }
      void TearDown() override
      {
         SceneGraph::getPreRenderSignal().remove(logPreRender);
         SceneGraph::getPostRenderSignal().remove(logPostRender);
         // Null when a test made no pass or has already deleted it.
         if (diffuse)
            diffuse->deleteObject();
         TraversalFixture::TearDown();
      }
      // The name is what ties the pass to the graph, which is never given the pointer. Making the
      // pass does not put it on the stack; a reset does. A failed assertion returns from this
      // helper only, not from the calling test.
      void makeDiffusePass()
      {
         diffuse = new RenderPassManager;
         ASSERT_TRUE(diffuse->registerObjectNamed("DiffuseRenderPassManager"));
      }
      /// Made here so that they outlive the scene graphs, which deactivate their manager when they go.
      RecordingLightManager* lightManager(const char* name, bool compatible = true)
      {
         // The vector holds pointers, so references to earlier managers stay valid while it grows.
         managers.emplace_back(new RecordingLightManager(name, compatible));
         return managers.back().get();
      }
      RenderPassManager* diffuse = nullptr;
      // Freed with the fixture object, after TearDown has run.
      std::vector<std::unique_ptr<RecordingLightManager>> managers;
   };
}

TEST_F(SceneGraphRender, RenderSceneRunsItsStepsInOrder)
{
   makeDiffusePass();
   ASSERT_TRUE(graph->setLightManager(lightManager("Recording Lighting")));
   box("ahead", Point3F(0, 20, 2));
   box("behind", Point3F(0, -20, 2));
   // Drops what the setup logged, such as the manager's activation, so that the log holds this
   // frame alone.
   traversalLog().clear();

   graph->renderScene(SceneState::DiffusePass);
   EXPECT_EQ(graph->getRenderPass(), diffuse) << "an empty stack gets the diffuse pass";
   const std::vector<std::string> expected = {"register lights",
                                              "pre-render, top DiffuseRenderPassManager",
                                              "ahead prep",
                                              "ahead seen",
                                              "post-render pass 0",
                                              "unregister lights"};
   // "behind" is among the names asked for although no entry is expected from it: if the box at y
   // = -20 were prepared, the comparison would fail.
   EXPECT_EQ(logOf({"register", "pre-render", "ahead", "behind", "post-render", "unregister"}), expected);
   EXPECT_EQ(graph->getCurrentSceneState(), nullptr);
}

TEST_F(SceneGraphRender, WithoutALightManagerTheLightStepsAreSkipped)
{
   makeDiffusePass();
   ASSERT_EQ(graph->getLightManager(), nullptr);
   box("ahead", Point3F(0, 20, 2));
   graph->renderScene(SceneState::DiffusePass);
   const std::vector<std::string> expected = {"pre-render, top DiffuseRenderPassManager", "ahead prep", "ahead seen",
                                              "post-render pass 0"};
   // The register and unregister entries are asked for so that a stray light step would show up
   // here.
   EXPECT_EQ(logOf({"register", "pre-render", "ahead", "post-render", "unregister"}), expected);
}

TEST_F(SceneGraphRender, WithNoPassToDrawWithNothingIsRendered)
{
   ConsoleCapture capture;
   VisitedObject* ahead = box("ahead", Point3F(0, 20, 2));
   graph->renderScene(SceneState::DiffusePass);
   EXPECT_TRUE(capture.contains("SceneGraph::renderScene - there is no render pass to draw with: create the "
                                "\"DiffuseRenderPassManager\" before the first frame"));
   EXPECT_EQ(ahead->prepCalls, 0u);
   EXPECT_TRUE(traversalLog().empty()) << "no signal fired";

   // A pass deleted while on the stack reads as no pass.
   makeDiffusePass();
   // Puts the pass on the stack, so the deletion below happens while the stack still refers to it.
   graph->resetRenderPassStack();
   ASSERT_EQ(graph->getRenderPass(), diffuse);
   diffuse->deleteObject();
   // Keeps TearDown from deleting the pass a second time.
   diffuse = nullptr;
   EXPECT_EQ(graph->getRenderPass(), nullptr);
   graph->renderScene(SceneState::DiffusePass);
   EXPECT_EQ(ahead->prepCalls, 0u);
}

TEST_F(SceneGraphRender, TheStackPushesPopsAndResetsToTheDiffusePass)
{
   // Lives on the test's own stack and is never registered, so it must be popped before the test
   // ends.
   RenderPassManager shadow;
   graph->resetRenderPassStack();
   EXPECT_EQ(graph->getRenderPass(), nullptr) << "no diffuse pass exists yet";
   makeDiffusePass();
   graph->resetRenderPassStack();
   EXPECT_EQ(graph->getRenderPass(), diffuse);
   graph->pushRenderPass(&shadow);
   EXPECT_EQ(graph->getRenderPass(), &shadow);
   graph->popRenderPass();
   EXPECT_EQ(graph->getRenderPass(), diffuse);
   // The first pop takes the diffuse pass and leaves the stack empty for the second.
   graph->popRenderPass();
   graph->popRenderPass(); // popping an empty stack does nothing
   EXPECT_EQ(graph->getRenderPass(), nullptr);
}

TEST_F(SceneGraphRender, AStateComesFromTheDevicesCameraAndHandsThePassItsMatrices)
{
   makeDiffusePass();
   // The new state writes its matrices into the pass on top of the stack, so the diffuse pass has
   // to be there first.
   graph->resetRenderPassStack();
   std::unique_ptr<SceneState> made(graph->createSceneState(SceneState::ReflectPass, false));
   ASSERT_NE(made, nullptr);
   EXPECT_EQ(made->getCameraPosition(), Point3F(0, 0, 5));
   EXPECT_EQ(made->getScenePassType(), SceneState::ReflectPass);
   // The second argument was false, so the flip comes from the reflection pass itself. The diffuse
   // state made below gets its flip from the argument instead.
   EXPECT_TRUE(made->isFlipped());
   EXPECT_TRUE(made->isInherited());
   EXPECT_EQ(made->getParentState(), nullptr);
   EXPECT_EQ(made->getNumZoneStates(), graph->getNumZones());
   // Exact comparison works because the extents are read back as they were set, with no arithmetic
   // between.
   EXPECT_EQ(made->getFrustum().getNearLeft(), -0.1f);
   EXPECT_EQ(made->getFrustum().getNearTop(), 0.1f);
   EXPECT_EQ(made->getFrustum().getFarDist(), 500.0f);
   EXPECT_EQ(made->getViewport(), GFX->getViewport());
   EXPECT_EQ(*diffuse->getMatrix(false), GFX->getWorldMatrix());
   EXPECT_EQ(*diffuse->getMatrix(true), GFX->getProjectionMatrix());

   std::unique_ptr<SceneState> mirrored(graph->createSceneState(SceneState::DiffusePass, true));
   EXPECT_TRUE(mirrored->isFlipped());
}

TEST_F(SceneGraphRender, SetLightManagerSwitchesModesInOrder)
{
   makeDiffusePass();
   RenderPassManager other;
   RecordingLightManager& first = *lightManager("First Lighting");
   RecordingLightManager& second = *lightManager("Second Lighting");
   RecordingLightManager& incompatible = *lightManager("Incompatible Lighting", false);

   // A refusal with no manager active must leave the graph without one; the same refusal at the
   // end must keep the second manager.
   EXPECT_FALSE(graph->setLightManager(&incompatible));
   EXPECT_EQ(graph->getLightManager(), nullptr);
   // The lookup ignores case: the manager was made as "First Lighting".
   EXPECT_TRUE(graph->setLightManagerByName("first lighting"));
   EXPECT_FALSE(graph->setLightManagerByName("No Such Lighting"));
   EXPECT_EQ(graph->getLightManager(), &first);

   traversalLog().clear();
   EXPECT_TRUE(graph->setLightManager(&first));
   EXPECT_TRUE(traversalLog().empty()) << "the active manager answers at once";

   // The old mode goes, the stack is reset (the other pass leaves it), then the new mode starts.
   graph->pushRenderPass(&other);
   EXPECT_TRUE(graph->setLightManager(&second));
   const std::vector<std::string> expected = {"First Lighting deactivate",
                                              "Second Lighting activate, top DiffuseRenderPassManager"};
   EXPECT_EQ(logOf({"First", "Second"}), expected);
   EXPECT_EQ(graph->getLightManager(), &second);

   EXPECT_FALSE(graph->setLightManager(&incompatible));
   EXPECT_EQ(graph->getLightManager(), &second) << "an incompatible manager changes nothing";
}

TEST_F(SceneGraphRender, AManagerDestroyedWhileActiveIsNoLongerHeldByTheGraph)
{
   makeDiffusePass();
   // Owned here rather than by the fixture's list, so that it can be destroyed in the middle of
   // the test.
   auto doomed = std::make_unique<RecordingLightManager>("Doomed Lighting", true);
   ASSERT_TRUE(graph->setLightManager(doomed.get()));
   doomed.reset();
   EXPECT_EQ(graph->getLightManager(), nullptr);
   traversalLog().clear();
   graph->renderScene(SceneState::DiffusePass); // with no manager the light steps are skipped, nothing reads the freed one
   EXPECT_EQ(logOf({"register", "unregister"}), std::vector<std::string>{});
   // A later manager is taken as from a fresh graph, and the graph's own end deactivates it as usual.
   RecordingLightManager& next = *lightManager("Next Lighting");
   EXPECT_TRUE(graph->setLightManager(&next));
   EXPECT_EQ(graph->getLightManager(), &next);
}

TEST_F(SceneGraphRender, AReflectionPassThroughAMirroredCameraSeesWhatTheMirrorShows)
{
   // The view reflected in the ground plane z = 0, as a reflector sets it: world points are mirrored,
   // then seen by the camera. The mirrored transform turns the frustum's planes out; the reflection pass
   // turns them back, so the traversal sees through them.
   makeDiffusePass();
   graph->resetRenderPassStack();
   MatrixF reflect(true);
   // Element 10 is the z scale, so (x, y, z) becomes (x, y, -z).
   reflect.m[10] = -1.0f;
   // The reflection applies first, then the camera: (0, 20, 2) is mirrored to (0, 20, -2) and
   // lands at (0, 20, -7) in camera space. In the other order the mirror plane would pass through
   // the camera.
   GFX->setWorldMatrix(GFX->getWorldMatrix() * reflect);
   VisitedObject* ahead = box("ahead", Point3F(0, 20, 2));
   VisitedObject* behind = box("behind", Point3F(0, -20, 2));

   std::unique_ptr<SceneState> reflection(graph->createSceneState(SceneState::ReflectPass, false));
   // The camera's own point (0, 0, 5) mirrored in z = 0.
   EXPECT_EQ(reflection->getCameraPosition(), Point3F(0, 0, -5));
   for (const PlaneF& plane : std::vector<PlaneF>(reflection->getFrustum().getPlanes(),
                                                  reflection->getFrustum().getPlanes() + Frustum::PlaneCount))
      EXPECT_GT(plane.distToPlane(Point3F(0, 20, 2.5f)), 0.0f) << "planes face into the mirrored view";

   // Traverses with the reflection state directly, without the steps renderScene puts around it.
   graph->buildSceneTree(reflection.get(), 0xFFFFFFFF, nullptr, 0, 0);
   EXPECT_TRUE(ahead->seen);
   EXPECT_EQ(behind->prepCalls, 0u);
}
