// Water drawing on the recording device: the material of the camera's side, the shader constants each
// body sends, the texture stages, what is submitted per pass, the basic-lighting overlay, and a material
// that is missing until it is made.
#include "waterTestSupport.h"

#include "environment/river.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/sim/cubemapData.h"
#include "environment/waterBlock.h"
#include "environment/waterPlane.h"
#include "sceneGraph/sceneState.h"

#include <cfloat>

using namespace watertest;

class WaterRenderTest : public WaterTest
{
protected:
   void SetUp() override
   {
      WaterTest::SetUp();
      // The water bodies look their materials up by these names, so all four must be registered
      // before a body renders. The objects list deletes them at the end of the test; the map only
      // borrows the pointers.
      for (const char* name : {"Water", "UnderWater", "WaterBasic", "UnderWaterBasic"})
      {
         auto* material = new KeepingMaterial;
         ASSERT_TRUE(material->registerObjectNamed(name));
         materials[name] = material;
         objects.push_back(material);
      }
   }
   /// A diffuse-pass state seen from the camera position.
   std::unique_ptr<SceneState> stateAt(const Point3F& camera, S32 pass = SceneState::DiffusePass)
   {
      MatrixF view(true);
      view.setPosition(-camera); // the device's world matrix is the world-to-camera transform
      device->setWorldMatrix(view);
      // The frustum and the matrix must be on the device before createSceneState, which reads
      // them. The far distance of 1000 comes back in $farPlaneDist.
      device->setFrustum(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 1000.0f);
      std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(pass, false));
      state->setRenderEverything(true);
      return state;
   }
   // Reads what the newest instance of the material was given, and is empty when there is no
   // instance or the constant was never set. Each body makes its own instance, so a body's
   // constants must be read before another body renders with the same material. The name must
   // still be in the map.
   std::vector<F32> constant(const char* material, const char* name)
   {
      KeepingInstance* inst = materials[material]->last;
      if (!inst)
         return {};
      auto found = inst->params.values.find(name);
      return found == inst->params.values.end() ? std::vector<F32>() : found->second;
   }
   std::map<std::string, KeepingMaterial*> materials;
};

TEST_F(WaterRenderTest, TheMaterialIndexFollowsTheCameraAndTheLighting)
{
   WaterBlock* ghost = ghostOf(serverObject<WaterBlock>("WaterBlock", "position = \"0 0 10\";"));
   ASSERT_NE(ghost, nullptr);
   // The surface is at z = 10. Being below it adds 1 to the index and basic lighting adds 2, so a
   // camera at 8 under basic lighting gives 3.
   const struct
   {
      Point3F camera;
      bool basic;
      U32 index;
   } cases[] = {{Point3F(0, 0, 20), false, 0}, {Point3F(0, 0, 8), false, 1}, {Point3F(0, 0, 20), true, 2},
                {Point3F(0, 0, 8), true, 3}};
   for (const auto& c : cases)
   {
      ghost->mBasicLighting = c.basic;
      EXPECT_EQ(ghost->getMaterialIndex(c.camera), c.index);
   }
}

TEST_F(WaterRenderTest, ConstantsOfABlock)
{
   WaterBlock* ghost = ghostOf(serverObject<WaterBlock>(
      "WaterBlock", "position = \"0 0 10\"; rippleTexScale[0] = \"2 0\"; rippleTexScale[1] = \"-4 0.25\"; "
                    "waveSpeed[1] = 3; waveMagnitude[1] = 0.5; overallWaveMagnitude = 2; rippleMagnitude[2] = 0.5; "
                    "overallRippleMagnitude = 4; fresnelBias = 0.25; fresnelPower = 5; clarity = 0.125; "
                    "baseColor = \"255 0 51 255\"; gridElementSize = 4; wetDepth = 3; wetDarkening = 0.5;"));
   ASSERT_NE(ghost, nullptr);
   std::unique_ptr<SceneState> state = stateAt(Point3F(0, 0, 30));
   ASSERT_TRUE(device->beginScene());
   // innerRender is called without prepRenderImage, so values which that call fills in are still
   // at their defaults.
   ghost->innerRender(state.get());
   device->endScene();

   // Two floats per ripple layer. The positive scales arrive as reciprocals, 2 as 0.5 and 0.25 as
   // 4, while 0 and -4 arrive unchanged.
   EXPECT_EQ(constant("Water", "$rippleTexScale"), (std::vector<F32>{0.5f, 0.0f, -4.0f, 4.0f, 0.0f, 0.0f}));
   // Speed and magnitude for each wave, with the magnitude multiplied by the overall one: 0.5 * 2
   // = 1 for wave 1. The waves left unset send zeros.
   EXPECT_EQ(constant("Water", "$waveData"), (std::vector<F32>{0, 0, 3, 1, 0, 0}));
   // Each layer is multiplied by the overall magnitude of 4. Layer 2 gives 0.5 * 4 = 2, and the
   // others, left at their default of 1, give 4.
   EXPECT_EQ(constant("Water", "$rippleMagnitude"), (std::vector<F32>{4, 4, 2}));
   // Fresnel bias, fresnel power and clarity, then a fourth value that is 0 for a block and a
   // plane but 1 for a river.
   EXPECT_EQ(constant("Water", "$miscParams"), (std::vector<F32>{0.25f, 5, 0.125f, 0}));
   // A block puts no limit on the undulation distance, unlike the plane and the river in the next
   // test.
   EXPECT_EQ(constant("Water", "$undulateMaxDist"), (std::vector<F32>{FLT_MAX}));
   EXPECT_EQ(constant("Water", "$gridElementSize"), (std::vector<F32>{4}));
   // Colour bytes are sent as fractions of 255, so 51 becomes 0.2.
   EXPECT_EQ(constant("Water", "$baseColor"), (std::vector<F32>{1, 0, 0.2f, 1}));
   EXPECT_EQ(constant("Water", "$wetnessParams"), (std::vector<F32>{3, 0.5f}));
   EXPECT_EQ(constant("Water", "$reflectParams"), (std::vector<F32>{0, 0, 1000, 1})) << "waterPos is set by prepRenderImage";
   EXPECT_EQ(constant("Water", "$reflectTexSize"), (std::vector<F32>{0, 0}));
   EXPECT_EQ(constant("Water", "$farPlaneDist"), (std::vector<F32>{1000}));
   EXPECT_TRUE(constant("Water", "$horizonPos").empty()) << "a constant the shader lacks is not set";
   EXPECT_EQ(materials["Water"]->last->passes, 1u);
}

TEST_F(WaterRenderTest, ConstantsOfAPlaneAndARiver)
{
   WaterPlane* sea = ghostOf(serverObject<WaterPlane>("WaterPlane", "position = \"0 0 2\"; gridSize = 9; gridElementSize = 3;"));
   ASSERT_NE(sea, nullptr);
   std::unique_ptr<SceneState> state = stateAt(Point3F(0, 0, 30));
   ASSERT_TRUE(device->beginScene());
   sea->innerRender(state.get());
   // Half the width of the grid: (9 - 1) * 3 / 2 = 12.
   EXPECT_EQ(constant("Water", "$undulateMaxDist"), (std::vector<F32>{12}));
   // The plane sends its height of 2 even though prepRenderImage has not run; the block above
   // sends 0 in the same situation.
   EXPECT_EQ(constant("Water", "$reflectParams"), (std::vector<F32>{2, 0, 0, 1}));
   EXPECT_EQ(constant("Water", "$miscParams")[3], 0.0f);

   River* river = ghostOf(serverObject<River>("River", "LowLODDistance = 60; Node = \"0 0 0 10 5 0 0 1\"; "
                                                        "Node = \"40 0 0 10 5 0 0 1\";"));
   ASSERT_NE(river, nullptr);
   // This makes a new instance of the same material, which replaces the plane's as the one that
   // constant() reads. The plane's constants therefore had to be checked first.
   river->innerRender(state.get());
   device->endScene();
   EXPECT_EQ(constant("Water", "$miscParams")[3], 1.0f) << "the river's fourth misc value";
   // For a river the limit is its LowLODDistance field.
   EXPECT_EQ(constant("Water", "$undulateMaxDist"), (std::vector<F32>{60}));
   EXPECT_EQ(constant("Water", "$gridElementSize"), (std::vector<F32>{1}));
   EXPECT_EQ(constant("Water", "$modelMat"), (std::vector<F32>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(WaterRenderTest, TextureStagesByMaterialAndReflection)
{
   auto* cube = new CubemapData;
   // The cube map is registered under the name used in the cubemap field before the body that
   // refers to it is made.
   ASSERT_TRUE(cube->registerObjectNamed("WaterTestCube"));
   objects.push_back(cube);
   WaterBlock* ghost = ghostOf(serverObject<WaterBlock>("WaterBlock", "cubemap = \"WaterTestCube\";"));
   ASSERT_NE(ghost, nullptr);
   ASSERT_EQ(ghost->mCubemap, cube);

   // Called directly, with nothing drawn, so the textures can be read while still pending on the
   // device: ripples on stage 0, the cube map on stage 4 and foam on stage 5.
   ghost->setCustomTextures(WaterObject::WaterMat, 0, ghost->mMatParamHandles[0]);
   EXPECT_EQ(device->pendingTexture(0), ghost->mRippleTex.getPointer());
   EXPECT_EQ(device->pendingTexture(5), ghost->mFoamTex.getPointer());
   EXPECT_EQ(device->pendingCubemap(4), cube->getCubemap());

   // Clear the foam left by the call above; otherwise it would still be pending and hide whether
   // the underwater material sets it.
   device->setTexture(5, nullptr);
   ghost->setCustomTextures(WaterObject::UnderWaterMat, 0, ghost->mMatParamHandles[1]);
   EXPECT_EQ(device->pendingTexture(5), nullptr) << "foam only for index 0";

   ghost->setDataField(StringTable::insert("fullReflect"), nullptr, "1");
   ASSERT_TRUE(ghost->mPlaneReflector.isEnabled());
   ghost->setCustomTextures(WaterObject::WaterMat, 0, ghost->mMatParamHandles[0]);
   EXPECT_EQ(device->pendingCubemap(4), nullptr) << "the reflection replaces the cube map";
}

TEST_F(WaterRenderTest, OnlyTheDiffusePassGetsTheWater)
{
   WaterBlock* block = ghostOf(serverObject<WaterBlock>("WaterBlock", ""));
   WaterPlane* sea = ghostOf(serverObject<WaterPlane>("WaterPlane", ""));
   ASSERT_TRUE(block && sea);
   U32 key = 0;
   for (S32 pass : {S32(SceneState::ShadowPass), S32(SceneState::ReflectPass), S32(SceneState::DiffusePass)})
   {
      // A new capture for each pass starts its count at zero. It must exist before the bodies are
      // prepared, since it keeps only what is offered while it lives.
      CapturingPass capture;
      std::unique_ptr<SceneState> state = stateAt(Point3F(0, 0, 30), pass);
      // The key goes up once per pass and both bodies share it, as they are prepared for the same
      // state.
      block->prepRenderImage(state.get(), ++key, 0, false);
      sea->prepRenderImage(state.get(), key, 0, false);
      EXPECT_EQ(capture.taken().size(), pass == SceneState::DiffusePass ? 2u : 0u) << "pass " << pass;
      for (const ObjectRenderInst& inst : capture.taken())
         EXPECT_EQ(inst.type, RenderPassManager::RIT_Water.getHashCaseInsensitive());
   }
}

TEST_F(WaterRenderTest, UnderBasicLightingTheOverlayFollowsTheSurface)
{
   WaterBlock* ghost = ghostOf(serverObject<WaterBlock>("WaterBlock", "position = \"0 0 10\"; underwaterColor = \"10 20 30 128\";"));
   ASSERT_NE(ghost, nullptr);
   std::unique_ptr<SceneState> state = stateAt(Point3F(0, 0, 8));
   // renderObject is called without prepRenderImage, so the camera's side and the lighting mode
   // are set by hand.
   ghost->mUnderwater = true;
   ghost->mBasicLighting = true;
   ASSERT_TRUE(device->beginScene());
   // Taking the calls empties the record, so that the search below sees only what renderObject
   // issues.
   RecordingSession::get().takeCalls();
   ghost->renderObject(nullptr, state.get(), nullptr);
   device->endScene();
   const std::vector<std::string> calls = RecordingSession::get().takeCalls();
   S32 surface = -1, overlay = -1;
   for (size_t i = 0; i < calls.size(); ++i)
   {
      // rfind with position 0 tests for a prefix. The first indexed draw is kept as the surface,
      // and the last triangle fan as the overlay. Both stay at -1 when nothing matches, so a lost
      // overlay fails the order check.
      if (calls[i].rfind("DrawIndexedPrimitive", 0) == 0 && surface < 0)
         surface = S32(i);
      if (calls[i].rfind("DrawPrimitive(", 0) == 0 && calls[i].find("FAN") != std::string::npos)
         overlay = S32(i);
   }
   EXPECT_GE(surface, 0);
   EXPECT_GT(overlay, surface) << "the overlay after the surface";
   // A camera below the surface under basic lighting selects the fourth material, and one render
   // makes one instance of it.
   EXPECT_EQ(materials["UnderWaterBasic"]->instances, 1u);

   // An override material (a shadow or other special draw) draws nothing of the water.
   ASSERT_TRUE(device->beginScene());
   RecordingSession::get().takeCalls();
   // The instance belongs to the test, which frees it through the unique_ptr.
   std::unique_ptr<BaseMatInstance> overrideMat(materials["Water"]->createMatInstance());
   ghost->renderObject(nullptr, state.get(), overrideMat.get());
   device->endScene();
   // Searching for "Draw" anywhere in the call catches indexed and plain draws alike.
   for (const std::string& call : RecordingSession::get().takeCalls())
      EXPECT_EQ(call.find("Draw"), std::string::npos) << call;
}

TEST_F(WaterRenderTest, AMissingMaterialDrawsNothingAndIsTriedAgain)
{
   // The map holds a plain pointer, so its entry must go along with the object. The entry in the
   // objects list is a SimObjectPtr, which becomes null by itself, and TearDown skips it.
   materials["Water"]->deleteObject();
   materials.erase("Water");
   WaterBlock* ghost = ghostOf(serverObject<WaterBlock>("WaterBlock", ""));
   ASSERT_NE(ghost, nullptr);
   std::unique_ptr<SceneState> state = stateAt(Point3F(0, 0, 30));
   ASSERT_TRUE(device->beginScene());
   RecordingSession::get().takeCalls();
   ghost->innerRender(state.get());
   // This also empties the record, so the search after the second render cannot pick up calls from
   // the first.
   for (const std::string& call : RecordingSession::get().takeCalls())
      EXPECT_EQ(call.find("Draw"), std::string::npos) << call;

   // The ghost already exists and has rendered once without a material. Finding the new one now
   // means that the failed lookup was not remembered as final.
   auto* material = new KeepingMaterial;
   ASSERT_TRUE(material->registerObjectNamed("Water"));
   objects.push_back(material);
   ghost->innerRender(state.get());
   device->endScene();
   // The second render made the instance it needed, and only one.
   EXPECT_EQ(material->instances, 1u);
   bool drew = false;
   for (const std::string& call : RecordingSession::get().takeCalls())
      drew |= call.rfind("DrawIndexedPrimitive", 0) == 0;
   EXPECT_TRUE(drew);
}

TEST_F(WaterRenderTest, TheReflectorFollowsTheSurfaceAndItsTextureSize)
{
   WaterBlock* ghost = ghostOf(serverObject<WaterBlock>("WaterBlock", "position = \"0 0 10\"; fullReflect = 1;"));
   ASSERT_NE(ghost, nullptr);
   ASSERT_TRUE(ghost->mPlaneReflector.isEnabled());
   {
      // The capture is limited to this block, so it has ended before the direct render below.
      CapturingPass capture;
      std::unique_ptr<SceneState> state = stateAt(Point3F(3, 4, 30));
      ghost->prepRenderImage(state.get(), 1, 0, false);
      ASSERT_EQ(capture.taken().size(), 1u);
   }
   // The plane z = 10, written as an upward normal with d = -10. The camera at (3, 4, 30) has no
   // effect on the plane or on the water position.
   EXPECT_EQ(ghost->mPlaneReflector.refplane, PlaneF(0, 0, 1, -10));
   EXPECT_EQ(ghost->mFogPlane, PlaneF(0, 0, 1, -10));
   EXPECT_EQ(ghost->mWaterPos, Point3F(0, 0, 10));

   // No reflection has been rendered here, so the texture is created by hand. Width and height
   // differ so that swapping them would be noticed.
   ghost->mPlaneReflector.reflectTex.set(64, 32, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "reflection", 1);
   ASSERT_FALSE(ghost->mPlaneReflector.reflectTex.isNull());
   std::unique_ptr<SceneState> state = stateAt(Point3F(0, 0, 30));
   ASSERT_TRUE(device->beginScene());
   ghost->innerRender(state.get());
   device->endScene();
   EXPECT_EQ(constant("Water", "$reflectTexSize"), (std::vector<F32>{64, 32}));
   // The first value is now the height of 10, because prepRenderImage has filled in the water
   // position. The last drops from 1 to 0 because the planar reflector is enabled.
   EXPECT_EQ(constant("Water", "$reflectParams"), (std::vector<F32>{10, 0, 1000, 0})) << "the reflection, not the cube";
}
