// The pre-pass bin's frame on the recording back end: the target bound and cleared to white with depth and
// stencil, the pre-pass signal around the draws, self-drawing objects handed the default pre-pass
// material, and a disabled bin that clears only depth and stencil of the active target.
#include "offscreenBinFixture.h"
#include "materials/materialDefinition.h"
#include "sceneGraph/renderInstance/renderPrePassMgr.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureType.h"

using namespace offscreenTest;

namespace
{
   // Signal and draw callbacks both append to `events`, so one list shows their order as well as
   // their number. `objectMats` keeps the material handed to each object draw, and `frame` returns
   // the device calls that go with them.
   class RenderPrePassFrameTest : public OffscreenBinTest
   {
   protected:
      void SetUp() override
      {
         OffscreenBinTest::SetUp();
         if (IsSkipped())
            return;
         // The signal is static and outlives the test, while the registration holds a pointer to
         // this fixture, so `TearDown` has to remove the same pair.
         RenderPrePassMgr::getRenderSignal().notify(this, &RenderPrePassFrameTest::onSignal);
         Con::evaluate("new Material(AL_DefaultPrePassMaterial) { diffuseColor[0] = \"1 1 1 1\"; };");
         declared.push_back("AL_DefaultPrePassMaterial");
      }

      void TearDown() override
      {
         RenderPrePassMgr::getRenderSignal().remove(this, &RenderPrePassFrameTest::onSignal);
         OffscreenBinTest::TearDown();
         FeatureManager::instance().unregisterFeature(MFT_PrePassConditioner);
      }

      void onSignal(const SceneState*, RenderPrePassMgr* bin, bool beginning)
      {
         // `prePass` has to be set before a frame is drawn: a signal from a different bin is
         // logged as "begin (other bin)" and fails the comparison with the plain names.
         events.push_back(std::string(beginning ? "begin" : "end") + (bin == prePass ? "" : " (other bin)"));
      }

      void drawObject(ObjectRenderInst*, SceneState*, BaseMatInstance* mat)
      {
         events.push_back("object");
         objectMats.push_back(mat);
      }

      RenderPrePassMgr* prePassBin(bool enabled)
      {
         prePass = new RenderPrePassMgr(enabled, GFXFormatR16G16B16A16, "PrePass");
         pass->addManager(prePass);
         return prePass;
      }

      // The type hash is what makes the bin take or refuse the instance, so a test passes another
      // type to get an object that must not be drawn. The delegate leads the draw back into
      // `drawObject`.
      ObjectRenderInst* object(const String& type = RenderPassManager::RIT_Object)
      {
         ObjectRenderInst* ri = pass->allocInst<ObjectRenderInst>();
         ri->type = type.getHashCaseInsensitive();
         ri->renderDelegate.bind(this, &RenderPrePassFrameTest::drawObject);
         return ri;
      }

      // Draws one diffuse frame of the instances and returns only its clears and its bindings of
      // target 0. Each call is cut before " ->", so tests compare the arguments without the
      // recorded result.
      std::vector<std::string> frame(const std::vector<RenderInst*>& insts)
      {
         EXPECT_TRUE(device->beginScene());
         // Taking the calls empties the log, so nothing from setting up or from beginning the
         // scene is counted as the frame's.
         session().takeCalls();
         for (RenderInst* inst : insts)
            pass->addInst(inst);
         pass->renderPass(state(SceneState::DiffusePass));
         std::vector<std::string> out;
         for (const std::string& call : session().takeCalls())
            if (call.rfind("Clear(", 0) == 0 || call.rfind("SetRenderTarget(0", 0) == 0)
               out.push_back(call.substr(0, call.find(" ->")));
         device->endScene();
         return out;
      }

      RenderPrePassMgr* prePass = nullptr;
      std::vector<std::string> events;
      std::vector<BaseMatInstance*> objectMats;
   };
}

TEST_F(RenderPrePassFrameTest, ObjectsDrawWithTheDefaultMaterialBetweenTheSignals)
{
   prePassBin(true);
   const std::vector<std::string> log = frame({object(), object(RenderPassManager::RIT_ObjectTranslucent)});
   // Exactly one binding and one clear may pass the filter; a further clear or another binding of
   // target 0 inside the pass would make this 3 or more.
   ASSERT_EQ(log.size(), 2u) << ::testing::PrintToString(log);
   EXPECT_EQ(log[0].rfind("SetRenderTarget(0, ", 0), 0u);
   EXPECT_EQ(log[1], "Clear(0, TARGET|ZBUFFER|STENCIL, 0xffffffff, 1, 0)");
   EXPECT_EQ(device->getActiveRenderTarget(), primary());
   EXPECT_EQ(events, (std::vector<std::string>{"begin", "object", "end"})) << "the translucent object is not taken";
   ASSERT_EQ(objectMats.size(), 1u);
   ASSERT_NE(prePass->getDefaultPrePassMaterial(), nullptr);
   EXPECT_EQ(objectMats[0], prePass->getDefaultPrePassMaterial());
   EXPECT_EQ(prePass->getDefaultPrePassMaterial()->getMaterial(),
             dynamic_cast<Material*>(Sim::findObject("AL_DefaultPrePassMaterial")));
   EXPECT_EQ(prePass->getTargetSize(), Point2I(320, 240));

   // The default material is made once.
   PrePassMatInstance* made = prePass->getDefaultPrePassMaterial();
   // A second frame goes through the same bin, so a material built per frame would show up as a
   // different pointer below.
   frame({object()});
   EXPECT_EQ(prePass->getDefaultPrePassMaterial(), made);
}

TEST_F(RenderPrePassFrameTest, ADisabledBinKeepsTheFramesColour)
{
   prePassBin(false);
   const std::vector<std::string> log = frame({object()});
   const std::vector<std::string> clears = callsWith(log, "Clear(");
   ASSERT_EQ(clears.size(), 1u) << ::testing::PrintToString(log);
   // The white colour argument is still passed to the clear, but without the TARGET flag it has no
   // effect on the colour buffer.
   EXPECT_EQ(clears[0].find("TARGET"), std::string::npos) << clears[0];
   EXPECT_NE(clears[0].find("ZBUFFER|STENCIL, 0xffffffff, 1, 0"), std::string::npos) << clears[0];
   EXPECT_EQ(device->getActiveRenderTarget(), primary());
   EXPECT_EQ(MatTextureTarget::findTargetByName("prepass"), nullptr);
   // Being disabled changes the target and the clear only: both signals and the object draw still
   // take place.
   EXPECT_EQ(events, (std::vector<std::string>{"begin", "object", "end"}));
}

namespace
{
   /// A light buffer standing in for the deferred light bin, registered under "lightinfo".
   class LightBufferBin : public RenderTexTargetBinManager
   {
   public:
      // The fixed 64 by 64 size differs from the frame's 320 by 240, so growth to the pre-pass
      // size can be told from a buffer left alone.
      explicit LightBufferBin(bool lightmaps)
         : RenderTexTargetBinManager(RenderPassManager::RIT_Custom, 1.0f, 1.0f, GFXFormatR8G8B8A8, Point2I(64, 64), 1),
           lightmaps(lightmaps)
      {
         MatTextureTarget::registerTarget(RenderPrePassMgr::LightBufferName, this);
      }
      ~LightBufferBin() override { MatTextureTarget::unregisterTarget(RenderPrePassMgr::LightBufferName, this); }
      bool getAdvancedLightmapSupport() const override { return lightmaps; }
      bool lightmaps;
   };
}

TEST_F(RenderPrePassFrameTest, TheLightBufferBecomesTheSecondTargetWhenItTakesLightmaps)
{
   for (bool lightmaps : {false, true})
   {
      SCOPED_TRACE(lightmaps);
      LightBufferBin* lights = new LightBufferBin(lightmaps);
      ASSERT_TRUE(lights->registerObject());
      prePassBin(true);
      // The frame is written out here because `frame` drops calls for target 1, the ones this test
      // counts.
      EXPECT_TRUE(device->beginScene());
      session().takeCalls();
      pass->addInst(object());
      pass->renderPass(state(SceneState::DiffusePass));
      // The text includes "surface", so a call that puts something other than a surface on target
      // 1 is not counted.
      const std::vector<std::string> second = callsWith(session().takeCalls(), "SetRenderTarget(1, surface");
      device->endScene();
      EXPECT_EQ(second.size(), lightmaps ? 1u : 0u) << ::testing::PrintToString(second);
      EXPECT_EQ(lights->getTargetSize(), lightmaps ? Point2I(320, 240) : Point2I(64, 64)) << "grown to the pre-pass";
      // The bin leaves the pass before it is deleted, and both bins go before the next round so
      // that "lightinfo" is free to be registered again.
      pass->removeManager(prePass);
      prePass->deleteObject();
      prePass = nullptr;
      lights->deleteObject();
   }
}
