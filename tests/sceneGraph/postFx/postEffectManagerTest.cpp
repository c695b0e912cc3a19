// The post-effect manager on the recording back end: which list an effect lands in and in what order the
// list runs, the points of the frame that run each list (render bins by pass type, the diffuse pass, the
// end of the frame), the switch that turns them all off, and the frame matrices' parity.
#include "postFxFixture.h"
#include "sceneGraph/renderInstance/renderMeshMgr.h"
#include "sceneGraph/renderInstance/renderPassManager.h"

using namespace postFxTest;

namespace
{
   // Fixture with a render pass that holds one mesh bin named "PfxTestBin". The tests declare
   // effects in script, fire a point of the frame by hand and compare the effect events left in
   // the recorded calls with the expected order. No mesh is ever added to the bin, so whatever is
   // drawn comes from the effects.
   class PostEffectManagerTest : public PostFxTest
   {
   protected:
      void SetUp() override
      {
         PostFxTest::SetUp();
         // A skipped base set-up leaves the pass null, which TearDown has to allow for.
         if (IsSkipped())
            return;
         pass = new RenderPassManager;
         pass->registerObject();
         namedBin = new RenderMeshMgr;
         // The registered name is what an effect's renderBin field is matched with.
         namedBin->registerObjectNamed("PfxTestBin");
         pass->addManager(namedBin);
      }
      void TearDown() override
      {
         if (pass)
            pass->deleteObject();
         PostFxTest::TearDown();
      }

      static PostEffect* declare(const char* name, const std::string& fields)
      {
         // The effect gets no target here, so unless the fields name one it draws into the target
         // that is current.
         Con::evaluate((std::string("new PostEffect(") + name +
                        ") { shader = \"PfxTest_copy\"; requirements = \"None\"; " + fields + " };")
                          .c_str());
         return effect(name);
      }

      /// The effects that ran while the pass rendered with a state of the pass type.
      std::vector<std::string> renderPass(S32 passType)
      {
         std::unique_ptr<SceneState> state = sceneState(passType);
         // Empties the log after the state is built, so that only the calls of the pass itself are
         // judged.
         session().takeCalls();
         pass->renderPass(state.get());
         return effectEvents(session().takeCalls());
      }

      RenderPassManager* pass = nullptr;
      RenderMeshMgr* namedBin = nullptr;
   };
}

TEST_F(PostEffectManagerTest, EffectsOfOneBinRunByDescendingPriorityEachFeedingTheNext)
{
   // The lower priority is declared first, so the expected order cannot come from the order of
   // declaration.
   declare("Low", "renderTime = \"PFXAfterBin\"; renderBin = \"PfxTestBin\"; renderPriority = 1;"
                  " texture[0] = \"$inTex\"; target = \"$outTex\"; isEnabled = true;");
   declare("High", "renderTime = \"PFXAfterBin\"; renderBin = \"PfxTestBin\"; renderPriority = 5;"
                   " target = \"$outTex\"; targetSize = \"8 4\"; isEnabled = true;");
   // The same bin but another render time: this one goes into a separate list, which is why the
   // list fetched next holds two effects and not three.
   declare("Before", "renderTime = \"PFXBeforeBin\"; renderBin = \"PfxTestBin\"; isEnabled = true;");
   const PostEffectManager::EffectVector* list = PostEffectManager::get().getBinList(PFXAfterBin, "PfxTestBin");
   ASSERT_NE(list, nullptr);
   ASSERT_EQ(list->size(), 2u);
   EXPECT_EQ((*list)[0], effect("High"));

   beginFrame();
   EXPECT_EQ(renderPass(SceneState::DiffusePass), (std::vector<std::string>{"Before", "High", "Low"}));
   // High's target is 8 x 4, unlike the 320 x 240 window, so these sizes can only belong to High's
   // output.
   GFXTextureObject* input = effect("Low")->getActiveTexture(0);
   ASSERT_NE(input, nullptr) << "Low read High's output as $inTex";
   EXPECT_EQ(input->getWidth(), 8u);
   EXPECT_EQ(input->getHeight(), 4u);
}

TEST_F(PostEffectManagerTest, BinEffectsRunInReflectionsOnlyWhenAllowedAndNeverInShadowPasses)
{
   declare("Plain", "renderTime = \"PFXAfterBin\"; renderBin = \"PfxTestBin\"; isEnabled = true;");
   declare("Reflecting", "renderTime = \"PFXAfterBin\"; renderBin = \"PfxTestBin\"; allowReflectPass = true;"
                         " renderPriority = 0; isEnabled = true;");
   // The names in ran are opened events, not draws. The reflection row lists both effects although
   // only one of them draws, so the draws are counted separately below.
   struct Case
   {
      S32 passType;
      std::vector<std::string> ran;
   } cases[] = {
      {SceneState::DiffusePass, {"Plain", "Reflecting"}},
      {SceneState::ReflectPass, {"Plain", "Reflecting"}}, // Plain's event opens, but it draws nothing
      {SceneState::ShadowPass, {}},
      {3, {}},
   };
   beginFrame();
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.passType);
      // The pass is rendered here and not through renderPass(), because both the events and the
      // draw calls are needed from the same log.
      std::unique_ptr<SceneState> state = sceneState(c.passType);
      session().takeCalls();
      pass->renderPass(state.get());
      const std::vector<std::string> calls = session().takeCalls();
      EXPECT_EQ(effectEvents(calls), c.ran);
      // One triangle fan for each effect that really draws: two in the diffuse pass, one in a
      // reflection (Reflecting's), none for the other pass types.
      const size_t expectedDraws =
         c.passType == SceneState::DiffusePass ? 2 : (c.passType == SceneState::ReflectPass ? 1 : 0);
      EXPECT_EQ(callsWith(calls, "DrawPrimitive(TRIANGLEFAN").size(), expectedDraws);
   }
}

TEST_F(PostEffectManagerTest, ABinWithoutANameAndAStateThatForbidsEffectsTriggerNothing)
{
   declare("Unnamed", "renderTime = \"PFXAfterBin\"; renderBin = \"\"; isEnabled = true;");
   declare("Named", "renderTime = \"PFXBeforeBin\"; renderBin = \"PfxTestBin\"; isEnabled = true;");
   // With the named bin taken out, the pass holds only the anonymous one, so Named has no bin to
   // run with either.
   pass->removeManager(namedBin);
   RenderMeshMgr* anonymous = new RenderMeshMgr;
   pass->addManager(anonymous);
   beginFrame();
   EXPECT_EQ(renderPass(SceneState::DiffusePass), std::vector<std::string>());

   pass->addManager(namedBin);
   // The second argument makes a state that forbids effects, though its pass type would allow
   // them.
   std::unique_ptr<SceneState> forbidding = sceneState(SceneState::DiffusePass, false);
   session().takeCalls();
   pass->renderPass(forbidding.get());
   EXPECT_EQ(effectEvents(session().takeCalls()), std::vector<std::string>());
   // The control: the same pass with a permitting state does run Named, so the empty result above
   // was due to the state. Unnamed still stays out although the anonymous bin is in the pass.
   EXPECT_EQ(renderPass(SceneState::DiffusePass), std::vector<std::string>{"Named"});
}

TEST_F(PostEffectManagerTest, AfterDiffuseEffectsRunAfterTheDiffusePassAndEndOfFrameOnesWithoutAState)
{
   // No render time is given, so the effect lands in the after-diffuse list by default.
   declare("AfterDiffuse", "isEnabled = true;");
   declare("EndOfFrame", "renderTime = \"PFXEndOfFrame\"; isEnabled = true;");
   EXPECT_EQ(PostEffectManager::get().getAfterDiffuseList().size(), 1u);
   EXPECT_EQ(PostEffectManager::get().getEndOfFrameList().size(), 1u);

   beginFrame();
   for (S32 passType : {SceneState::ReflectPass, SceneState::ShadowPass})
   {
      std::unique_ptr<SceneState> state = sceneState(passType);
      session().takeCalls();
      // The signal is triggered directly, without rendering a scene, so its handlers are the only
      // source of calls.
      SceneGraph::getPostRenderSignal().trigger(&mGraph, state.get());
      EXPECT_EQ(effectEvents(session().takeCalls()), std::vector<std::string>()) << passType;
   }
   std::unique_ptr<SceneState> diffuse = sceneState(SceneState::DiffusePass);
   session().takeCalls();
   SceneGraph::getPostRenderSignal().trigger(&mGraph, diffuse.get());
   EXPECT_EQ(effectEvents(session().takeCalls()), std::vector<std::string>{"AfterDiffuse"});

   // Without a state the quad's eye rays reach the corners of the default frustum's far plane, 100 away.
   session().keepDraws(true);
   // The end of the frame runs its list by itself; no scene state is passed in here.
   endFrame();
   const std::vector<std::string> calls = session().takeCalls();
   const std::vector<RecordingSession::Draw> draws = session().takeDraws();
   session().keepDraws(false);
   EXPECT_EQ(effectEvents(calls), std::vector<std::string>{"EndOfFrame"});
   // Direct3D draws belong between BeginScene and EndScene, so the list has to run before the
   // scene is closed.
   EXPECT_LT(findCall(calls, "PostEffect: EndOfFrame"), findCall(calls, "EndScene()"));
   ASSERT_EQ(draws.size(), 1u);
   // Four vertices of eight floats, 128 bytes. The check also guards the copy below, which reads
   // exactly that many.
   ASSERT_EQ(draws[0].vertices.size(), 4u * 32u);
   F32 quad[4][8];
   std::memcpy(quad, draws[0].vertices.data(), sizeof(quad));
   // Each row is a position (3 floats), a texture coordinate (2) and an eye ray (3). The first is
   // the corner (-1, -1, 0) with texture coordinate (0, 1) and the ray (-100, 100, 100).
   const F32 expected[4][8] = {{-1, -1, 0, 0, 1, -100, 100, 100},
                               {-1, 1, 0, 0, 0, -100, 100, -100},
                               {1, 1, 0, 1, 0, 100, 100, -100},
                               {1, -1, 0, 1, 1, 100, 100, 100}};
   for (int v = 0; v < 4; ++v)
      for (int i = 0; i < 8; ++i)
         EXPECT_NEAR(quad[v][i], expected[v][i], 1e-3f) << "vertex " << v << " float " << i;
}

TEST_F(PostEffectManagerTest, SwitchedOffNothingRunsButTheFrameParityStillFlips)
{
   // One effect for each kind of run point, so that a point that ignores the switch shows up by
   // name.
   declare("AfterDiffuse", "isEnabled = true;");
   declare("EndOfFrame", "renderTime = \"PFXEndOfFrame\"; isEnabled = true;");
   declare("Bin", "renderTime = \"PFXBeforeBin\"; renderBin = \"PfxTestBin\"; isEnabled = true;");
   Con::evaluate("$pref::enablePostEffects = false;");
   EXPECT_FALSE(PostEffectManager::smRenderEffects);
   PostEffectManager& manager = PostEffectManager::get();
   // Two frames, so that the parity is seen to flip in both directions.
   for (int frame = 0; frame < 2; ++frame)
   {
      // Read before the frame starts and compared after it ends, so the flip may fall anywhere in
      // the frame.
      const bool parity = manager.getFrameParity();
      beginFrame();
      std::unique_ptr<SceneState> diffuse = sceneState(SceneState::DiffusePass);
      session().takeCalls();
      pass->renderPass(diffuse.get());
      SceneGraph::getPostRenderSignal().trigger(&mGraph, diffuse.get());
      endFrame();
      EXPECT_EQ(effectEvents(session().takeCalls()), std::vector<std::string>());
      EXPECT_NE(manager.getFrameParity(), parity);
   }
   // Nothing is declared again: the effect kept its place in the list while the switch was off.
   Con::evaluate("$pref::enablePostEffects = true;");
   beginFrame();
   EXPECT_EQ(renderPass(SceneState::DiffusePass), std::vector<std::string>{"Bin"});
}

TEST_F(PostEffectManagerTest, AChangedRenderTimeKeepsTheEffectInItsListAndDisableStillFindsIt)
{
   PostEffect* fx = declare("Mover", "isEnabled = true;");
   PostEffectManager& manager = PostEffectManager::get();
   // Only the field changes. The effect stays in the list it was put in when it was enabled.
   Con::evaluate("Mover.renderTime = \"PFXEndOfFrame\";");
   EXPECT_EQ(manager.getAfterDiffuseList().size(), 1u);
   EXPECT_TRUE(manager.getEndOfFrameList().empty());
   // Removal must not rely on the current render time, which now names the end-of-frame list; the
   // effect would stay behind in the after-diffuse one.
   fx->disable();
   EXPECT_TRUE(manager.getAfterDiffuseList().empty());
   fx->enable();
   EXPECT_EQ(manager.getEndOfFrameList().size(), 1u) << "enabled again it goes where it now belongs";
   fx->deleteObject();
   EXPECT_TRUE(manager.getEndOfFrameList().empty()) << "deleting takes it out";
}

TEST_F(PostEffectManagerTest, TheFrameMatricesOfTheLastFrameAreThePreviousPairAfterTheFlip)
{
   PostEffectManager& manager = PostEffectManager::get();
   // Different positions keep the two matrices apart from each other and from the identity.
   MatrixF world(true), projection(true);
   world.setPosition(Point3F(1, 2, 3));
   projection.setPosition(Point3F(4, 5, 6));
   beginFrame();
   manager.setFrameMatrices(world, projection);
   // True asks for the pair of the current frame, false for that of the frame before.
   EXPECT_EQ(manager.getFrameMatrices(true).worldToCamera, world);
   endFrame();
   EXPECT_EQ(manager.getFrameMatrices(false).worldToCamera, world);
   EXPECT_EQ(manager.getFrameMatrices(false).cameraToScreen, projection);
   // The current pair no longer holds the old matrix after the flip, so a reader of the new frame
   // needs setFrameMatrices() called again first.
   EXPECT_NE(manager.getFrameMatrices(true).worldToCamera, world);
}
