// A material drawn through its pass loop on the recording device: the fixed-function pass's textures,
// lights and matrices, and the shader pass's texture bindings by type code and its constants.
#include "materials/processedMaterialFixture.h"

#include "../console/consoleCapture.h"
#include "../lighting/testLightManager.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/lightInfo.h"
#include "materials/matInstance.h"
#include "materials/matTextureTarget.h"
#include "materials/processedFFMaterial.h"
#include "materials/processedShaderMaterial.h"
#include "math/mSceneMatrices.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "sceneGraph/sceneState.h"

#include <algorithm>
#include <cstring>
#include <memory>

using namespace materialtest;

namespace
{
   /// Records which slots it was offered and takes those of one type code.
   class RecordingLightManager : public TestLightManager
   {
   public:
      RecordingLightManager() : TestLightManager("Draw Loop Test Lighting", "DLTLM") {}
      bool setTextureStage(const SceneDrawData&, U32 stageType, U32 textureUnit, GFXShaderConstBuffer*,
                           ShaderConstHandles*) override
      {
         offered.push_back(std::to_string(textureUnit) + ":" + std::to_string(stageType));
         return stageType == takes;
      }
      void setLightInfo(ProcessedMaterial*, const Material*, const SceneDrawData&, const SceneState*, U32 pass,
                        GFXShaderConstBuffer*) override
      {
         lightInfoPasses.push_back(pass);
      }
      std::vector<std::string> offered;
      std::vector<U32> lightInfoPasses;
      U32 takes = ~0u;
   };

   class DrawLoop : public ProcessedMaterialTest
   {
   protected:
      void SetUp() override
      {
         ProcessedMaterialTest::SetUp();
         layout.initPNTT();
      }
      void TearDown() override
      {
         state.reset();
         instances.clear();
         if (gClientSceneGraph)
            gClientSceneGraph->setLightManager(nullptr);
         ProcessedMaterialTest::TearDown();
      }

      /// A diffuse pass state whose camera sits at eye, far plane far, with the recording light manager.
      void makeState(const Point3F& eye, F32 farDist)
      {
         gClientSceneGraph->setLightManager(&lights);
         MatrixF camera(true);
         camera.setPosition(eye);
         Frustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, farDist, camera);
         state.reset(new SceneState(nullptr, gClientSceneGraph, 0, 0, frustum, RectI(0, 0, 64, 64), true, false));
      }

      MatInstance* instance(Material* material, const FeatureSet& features)
      {
         instances.emplace_back(static_cast<MatInstance*>(material->createMatInstance()));
         instances.back()->init(features, &layout);
         return instances.back().get();
      }

      /// The calls the last steps made that contain one of the words.
      static std::vector<std::string> callsWith(std::initializer_list<const char*> words)
      {
         std::vector<std::string> out;
         for (const std::string& call : RecordingSession::get().takeCalls())
            for (const char* word : words)
               if (call.find(word) != std::string::npos)
               {
                  out.push_back(call);
                  break;
               }
         return out;
      }

      RecordingLightManager lights;
      std::unique_ptr<SceneState> state;
      GFXVertexLayout layout;
      std::vector<std::unique_ptr<MatInstance>> instances;
   };
}

TEST_F(DrawLoop, FixedFunctionBindsTheLightmapWithoutABaseTextureAndLightsInObjectSpace)
{
   start(0.0f);
   Material* material = declare<Material>("Material", "DlFixed", "");
   ASSERT_NE(material, nullptr);
   FeatureSet features;
   features.addFeature(MFT_LightMap);
   MatInstance* inst = instance(material, features);
   ASSERT_NE(dynamic_cast<ProcessedFFMaterial*>(inst->getProcessedMaterial()), nullptr);
   RenderPassData* pass = inst->getPass(0);
   ASSERT_NE(pass, nullptr);
   EXPECT_EQ(pass->mNumTex, 2u); // slot 0 empty, the lightmap in slot 1
   EXPECT_EQ(pass->mTexType[1], U32(RenderPassData::Lightmap));

   makeState(Point3F(0.0f, 0.0f, 0.0f), 100.0f);
   GFXTexHandle lightmap(8, 8, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "lightmap", 1);
   std::unique_ptr<LightInfo> sun(LightManager::createLightInfo());
   sun->type = LightInfo::Vector;
   sun->color = ColorF(1.0f, 0.5f, 0.25f, 1.0f);
   sun->setDirection(Point3F(0.0f, 0.0f, -1.0f));
   std::unique_ptr<LightInfo> lamp(LightManager::createLightInfo());
   lamp->type = LightInfo::Point;
   lamp->setPosition(Point3F(10.0f, 0.0f, 0.0f));
   SceneDrawData data;
   data.lightmap = lightmap;
   data.lights[0] = sun.get();
   data.lights[1] = lamp.get();
   data.objTrans = MatrixF(true);
   data.objTrans.setPosition(Point3F(4.0f, 0.0f, 0.0f));

   RecordingSession::get().takeCalls();
   ASSERT_TRUE(inst->setupPass(state.get(), data));
   inst->setSceneInfo(state.get(), data);
   GFX->updateStates();
   EXPECT_EQ(lights.offered, (std::vector<std::string>{"0:0", "1:7"}));
   // Slot 0 has no texture and binds nothing; the lights' positions and directions are in the object's
   // space, the point light 6 units from the object along x.
   const std::vector<std::string> expected = {
      "SetTexture(1, texture1)",
      "SetMaterial(diffuse 1 1 1 1, ambient 1 1 1 1, specular 0 0 0 0, emissive 0 0 0 1, power 128)",
      "SetLight(0, DIRECTIONAL, diffuse 1 0.5 0.25 1, specular 1 0.5 0.25 1, ambient 0 0 0 1, position -4 0 0, "
      "direction 0 0 -1, range 1, falloff 1, attenuation 1 0.1 0, theta 90, phi 90)",
      "LightEnable(0, true)",
      "SetLight(1, POINT, diffuse 0 0 0 1, specular 0 0 0 1, ambient 0 0 0 1, position 6 0 0, direction 0 1 0, range "
      "1, falloff 1, attenuation 1 0.1 0, theta 90, phi 90)",
      "LightEnable(1, true)",
   };
   EXPECT_EQ(callsWith({"SetTexture(", "SetLight(", "LightEnable(", "AMBIENT", "SetMaterial("}), expected);

   // An ambient light only becomes the global ambient colour; a draw with one light skips the second.
   sun->type = LightInfo::Ambient;
   data.lights[1] = nullptr;
   inst->setSceneInfo(state.get(), data);
   GFX->updateStates();
   EXPECT_EQ(callsWith({"SetLight(", "LightEnable(", "AMBIENT", "SetMaterial("}),
             (std::vector<std::string>{"SetRenderState(AMBIENT, 4294934335)"})); // ARGB ff ff 80 3f
   while (inst->setupPass(state.get(), data))
      ;
}

namespace
{
   /// A processed shader material with hand-made passes of the given slot codes, with or without a shader.
   class SlotProbe : public ProcessedShaderMaterial
   {
   public:
      explicit SlotProbe(Material& material) : ProcessedShaderMaterial(material) {}
      ShaderRenderPassData* addSlots(const std::vector<U32>& codes, GFXShader* shader = nullptr)
      {
         ShaderRenderPassData* pass = new ShaderRenderPassData;
         pass->mNumTex = U32(codes.size());
         for (U32 i = 0; i < codes.size(); ++i)
            pass->mTexType[i] = codes[i];
         if (shader)
         {
            pass->shader = shader;
            pass->shaderHandles.init(shader);
         }
         mPasses.push_back(pass);
         return pass;
      }
      /// What initialisation does after the passes are built: state blocks and the current parameters.
      void finish()
      {
         initStateBlocks();
         initMaterialParameters();
         mDefaultParameters = static_cast<ShaderMaterialParameters*>(allocMaterialParameters());
         setMaterialParameters(mDefaultParameters, 0);
      }
   };
}

TEST_F(DrawLoop, ShaderSlotsBindByTheirCodesAfterTheLightManagerDeclines)
{
   start(3.0f);
   Material* material = declare<Material>("Material", "DlSlots", "mapTo = \"anim.ifl\";");
   ASSERT_NE(material, nullptr);
   ASSERT_TRUE(material->isIFL());
   SlotProbe probe(*material);
   GFXTexHandle own(8, 8, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "own", 1);
   GFXTexHandle misc(8, 8, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "misc", 1);
   GFXTexHandle lightmap(8, 8, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "lightmap", 1);
   GFXTexHandle back(8, 8, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "back", 1);
   TestTarget target;
   target.viewport = RectI(16, 8, 32, 16);
   ASSERT_TRUE(target.texture.set(64, 32, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "target", 1));
   ShaderRenderPassData* pass = probe.addSlots({0, 7, 8, 10, 20, 13, 20});
   pass->mTexSlot[0] = own;
   pass->mTexSlot[2] = own;
   pass->mTexTarget[4] = &target;
   // Slot 6 names a target that is gone.

   makeState(Point3F(0.0f, 0.0f, 0.0f), 100.0f);
   lights.takes = RenderPassData::DynamicLight;
   SceneDrawData data;
   data.miscTex = misc;
   data.lightmap = lightmap;
   data.backBuffTex = back;
   RecordingSession::get().takeCalls();
   probe.setTextureStages(state.get(), data, 0);
   GFX->updateStates();
   EXPECT_EQ(lights.offered, (std::vector<std::string>{"0:0", "1:7", "2:8", "3:10", "4:20", "5:13", "6:20"}));
   // The IFL material's slot 0 binds the draw's misc texture; the tone map its own texture; the light
   // manager takes the dynamic light (slot 5); the target that is gone (slot 6) binds nothing.
   EXPECT_EQ(callsWith({"SetTexture("}),
             (std::vector<std::string>{"SetTexture(0, texture2)", "SetTexture(1, texture3)", "SetTexture(2, texture1)",
                                       "SetTexture(3, texture4)", "SetTexture(4, texture5)"}));

}

TEST_F(DrawLoop, AShaderPassSetsItsConstantsFromTheMaterialTheDrawAndTheCamera)
{
   start(3.0f);
   Material* material = declare<Material>(
      "Material", "DlConsts",
      "diffuseMap[0] = \"" + image("consts.png", "png-rgba") +
         "\"; alphaTest = true; alphaRef = 300; pixelSpecular[0] = true; specular[0] = \"0.5 0.25 1 1\";"
         " specularPower[0] = 6;");
   ASSERT_NE(material, nullptr);
   MatInstance* inst = instance(material, defaultFeatures());
   // Activating the light manager rebuilds every live instance: the processed material is taken after.
   makeState(Point3F(1.0f, 2.0f, 3.0f), 100.0f);
   ASSERT_TRUE(inst->isValid());
   auto* processed = static_cast<ProcessedShaderMaterial*>(inst->getProcessedMaterial());
   SceneDrawData data;
   data.visibility = 0.5f;
   data.objTrans = MatrixF(true);
   data.objTrans.setPosition(Point3F(4.0f, 0.0f, 0.0f));
   SceneMatrices matrices;
   matrices.setWorld(data.objTrans);

   ASSERT_TRUE(inst->setupPass(state.get(), data));
   inst->setTransforms(matrices, state.get());
   inst->setSceneInfo(state.get(), data);
   GFXShaderConstBuffer* buffer = processed->getShaderConstBuffer(0);
   ASSERT_NE(buffer, nullptr);
   EXPECT_EQ(constant(buffer, "$alphaTestValue", 1), (std::vector<double>{1.0})); // 300 / 255, clamped
   EXPECT_EQ(constant(buffer, "$specularColor", 4), (std::vector<double>{0.5, 0.25, 1.0, 1.0}));
   EXPECT_EQ(constant(buffer, "$specularPower", 1), (std::vector<double>{6.0}));
   EXPECT_EQ(constant(buffer, "$visibility", 1), (std::vector<double>{0.5}));
   EXPECT_EQ(constant(buffer, "$eyePosWorld", 3), (std::vector<double>{1.0, 2.0, 3.0}));
   const std::vector<double> objTrans = constant(buffer, "$objTrans", 16);
   ASSERT_EQ(objTrans.size(), 16u);
   EXPECT_TRUE(objTrans[3] == 4.0 || objTrans[12] == 4.0); // the translation, in whichever order the shader reads
   EXPECT_EQ(lights.lightInfoPasses, (std::vector<U32>{0}));
   EXPECT_FALSE(inst->setupPass(state.get(), data));
}

namespace
{
   /// The draw loop with a hand-written shader that declares the constants the transforms and targets set.
   class ShaderDrawLoop : public DrawLoop
   {
   protected:
      void SetUp() override
      {
         DrawLoop::SetUp();
         shaderFS = Platform::FS::createNativeFS(SKELMORE_TEST_SOURCE_DIR "/materials/shaders");
         Varnok::FS::Mount("dlShaders", shaderFS);
      }
      void TearDown() override
      {
         shader = nullptr;
         DrawLoop::TearDown();
         if (shaderFS->getChangeNotifier())
            shaderFS->getChangeNotifier()->stopNotifier();
         Varnok::FS::Unmount(shaderFS);
      }
      GFXShader* compile()
      {
         shader = GFX->createShader();
         if (!shader->init(Varnok::Path("dlShaders:/drawLoopV.hlsl"), Varnok::Path("dlShaders:/drawLoopP.hlsl"), 3.0f,
                           {}))
            return nullptr;
         return shader;
      }

      Varnok::FS::FileSystemRef shaderFS;
      GFXShaderRef shader;
   };

   /// The 3 x 3 part of a constant read back as 12 floats (three registers), in the buffer's layout of a
   /// 4 x 4 matrix read back as 16 floats.
   std::vector<double> upperThree(const std::vector<double>& four)
   {
      std::vector<double> out;
      for (U32 r = 0; r < 3; ++r)
         for (U32 c = 0; c < 4; ++c)
            out.push_back(c < 3 ? four[r * 4 + c] : 0.0);
      return out;
   }
}

TEST_F(ShaderDrawLoop, CubeTexturesTargetsAndTheirParametersBindByCode)
{
   start(3.0f);
   Material* material = declare<Material>("Material", "DlCubes", "");
   ASSERT_NE(material, nullptr);
   ASSERT_NE(compile(), nullptr);
   SlotProbe probe(*material);
   // A device's start-up makes the 2 x 2 zero texture; the test device leaves that to its tests.
   GBitmap* black = new GBitmap(2, 2, false, GFXFormatR8G8B8A8);
   black->fill(ColorI(0, 0, 0, 0));
   GFXTexHandle::ZERO.set(black, &GFXDefaultStaticDiffuseProfile, true, "GFXTexHandle::ZERO");

   GFXCubemapHandle passCube = GFX->createCubemap();
   ASSERT_NE(passCube.getPointer(), nullptr);
   passCube->initDynamic(8);
   GFXCubemapHandle sceneCube = GFX->createCubemap();
   sceneCube->initDynamic(8);
   GFXCubemap* normalize = Material::getNormalizeCubemap();
   ASSERT_NE(normalize, nullptr);
   TestTarget target, empty;
   target.viewport = RectI(16, 8, 32, 16);
   ASSERT_TRUE(target.texture.set(64, 32, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "target", 1));
   empty.viewport = RectI(0, 0, 64, 64);

   ShaderRenderPassData* pass = probe.addSlots({5, 6, 19, 20, 20}, shader);
   pass->mCubeMap = passCube;
   pass->mTexTarget[3] = &target;
   pass->mTexTarget[4] = &empty;
   probe.finish();

   makeState(Point3F(0.0f, 0.0f, 0.0f), 100.0f);
   SceneDrawData data;
   data.cubemap = sceneCube;
   RecordingSession::get().takeCalls();
   ASSERT_TRUE(probe.setupPass(state.get(), data, 0));
   GFX->updateStates();
   EXPECT_EQ(lights.offered, (std::vector<std::string>{"0:5", "1:6", "2:19", "3:20", "4:20"}));
   // The pass's cube map, the draw's, the shared normalisation map, the target's texture and, for the target
   // without one, the device's zero texture.
   // The pass's cube map, the draw's, the shared normalisation map, the target's texture and, for the target
   // without one, the device's zero texture (made first).
   EXPECT_EQ(callsWith({"SetTexture("}),
             (std::vector<std::string>{"SetTexture(0, cube1)", "SetTexture(1, cube2)", "SetTexture(2, cube3)",
                                       "SetTexture(3, texture8)", "SetTexture(4, texture1)"}));

   // Where each target's viewport lies inside the texture bound for it: half a texel in, then the
   // viewport's corner, and its size, all as fractions of the texture.
   GFXShaderConstBuffer* buffer = probe.getShaderConstBuffer(0);
   EXPECT_EQ(constant(buffer, "$rtParams3", 4),
             (std::vector<double>{0.5 / 64 + 16.0 / 64, 0.5 / 32 + 8.0 / 32, 32.0 / 64, 16.0 / 32}));
   EXPECT_EQ(constant(buffer, "$rtParams4", 4), (std::vector<double>{0.25, 0.25, 32.0, 32.0})); // of the 2 x 2 zero
}

TEST_F(ShaderDrawLoop, TheCubeTransformOnlyWithACubeMapAndTheEyeVectorOverTheFarDistance)
{
   start(3.0f);
   Material* material = declare<Material>("Material", "DlTransforms", "");
   ASSERT_NE(material, nullptr);
   ASSERT_NE(compile(), nullptr);
   GFXCubemapHandle cube = GFX->createCubemap();
   cube->initDynamic(8);

   // The camera at (1, 2, 3) looks along +z: its forward axis (the second column) is (0, 0, 1), while the
   // view matrix's own second column is (1, 0, 0).
   MatrixF camera(true);
   camera.setColumn(0, Point3F(0.0f, 1.0f, 0.0f));
   camera.setColumn(1, Point3F(0.0f, 0.0f, 1.0f));
   camera.setColumn(2, Point3F(1.0f, 0.0f, 0.0f));
   camera.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   gClientSceneGraph->setLightManager(&lights);
   Frustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 200.0f, camera);
   state.reset(new SceneState(nullptr, gClientSceneGraph, 0, 0, frustum, RectI(0, 0, 64, 64), true, false));
   MatrixF view = camera;
   view.inverse();

   // The object is turned a quarter about z and stands at (4, 5, 6).
   SceneDrawData data;
   data.objTrans.identity();
   data.objTrans.setColumn(0, Point3F(0.0f, 1.0f, 0.0f));
   data.objTrans.setColumn(1, Point3F(-1.0f, 0.0f, 0.0f));
   data.objTrans.setPosition(Point3F(4.0f, 5.0f, 6.0f));
   SceneMatrices matrices;
   matrices.setWorld(data.objTrans);
   matrices.setView(&view);

   struct Case
   {
      const char* name;
      U32 stage;
      bool passCube;
      bool dynamicCubemap;
      bool cubeConstants;
   };
   const Case cases[] = {
      {"no cube map", 0, false, false, false},
      {"the pass's cube map", 0, true, false, true},
      {"a dynamic cube map", 0, false, true, true},
      {"a cube map on a later stage", 1, true, false, false},
      {"a dynamic cube map on a later stage", 1, false, true, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      material->mDynamicCubemap = c.dynamicCubemap;
      SlotProbe probe(*material);
      ShaderRenderPassData* pass = probe.addSlots({}, shader);
      pass->mStageNum = c.stage;
      pass->mCubeMap = c.passCube ? cube.getPointer() : nullptr;
      probe.finish();
      ASSERT_TRUE(probe.setupPass(state.get(), data, 0));
      probe.setTransforms(matrices, state.get(), 0);
      probe.setSceneInfo(state.get(), data, 0);
      GFXShaderConstBuffer* buffer = probe.getShaderConstBuffer(0);

      EXPECT_EQ(constant(buffer, "$vEye", 3), (std::vector<double>{0.0, 0.0, F32(1.0f / 200.0f)}));
      const std::vector<double> objTrans = constant(buffer, "$objTrans", 16);
      ASSERT_EQ(objTrans.size(), 16u);
      const std::vector<double> cubeTrans = constant(buffer, "$cubeTrans", 12);
      const std::vector<double> cubeEye = constant(buffer, "$cubeEyePos", 3);
      if (c.cubeConstants)
      {
         // The object's rotation without its translation, laid out as the 4 x 4 transform is; the eye
         // relative to the object in world axes.
         EXPECT_EQ(cubeTrans, upperThree(objTrans));
         EXPECT_EQ(cubeTrans, (std::vector<double>{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0}));
         EXPECT_EQ(std::count(cubeTrans.begin(), cubeTrans.end(), 4.0), 0);
         EXPECT_EQ(cubeEye, (std::vector<double>{-3.0, -3.0, -3.0}));
      }
      else
      {
         // Never set: the buffer holds what it was made with, not a transform.
         EXPECT_NE(cubeTrans, upperThree(objTrans));
         EXPECT_NE(cubeEye, (std::vector<double>{-3.0, -3.0, -3.0}));
      }
   }
}
