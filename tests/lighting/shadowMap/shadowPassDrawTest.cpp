// The shadow pass drawing a caster object of the client scene on the recording back end: its mesh reaches
// the device through the shadow bins with the depth-only version of its material, except into maps that
// draw nothing and for surfaces that cast no shadow.
#include "../../gfx/D3D9/pcD3D9Fixture.h"
#include "../../shaderGen/generatedShaderFixture.h"
#include "console/objects/sim.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexLayout.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapPass.h"
#include "lighting/shadowMap/shadowMaterialHook.h"
#include "lighting/shadowMap/shadowStats.h"
#include "lighting/shadowMap/tapRotationTexture.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mRandom.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "platform/platformTimer.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneState.h"
#include "shaderGen/HLSL/shaderGenHLSLInit.h"
#include "shaderGen/shaderGen.h"
#include "shadowTestLights.h"

#include <cstring>
#include <memory>
#include <vector>

using namespace pcD3D9Test;

namespace
{
   /// Never runs out of time.
   class ZeroTimer : public PlatformTimer
   {
   public:
      U32 getElapsedMs() override { return 0; }
      void reset() override {}
   };

   /// A box ghost that submits one triangle with its material instance to whatever pass draws it.
   class Caster : public SceneObject
   {
   public:
      Caster(BaseMatInstance* mat, GFXVertexBufferHandleBase* vb, GFXPrimitiveBufferHandle* pb)
         : mat(mat), vb(vb), pb(pb)
      {
         mTypeMask = StaticRenderedObjectType;
         mObjBox = Box3F(Point3F(-5, -1, -5), Point3F(5, 1, 5));
         resetWorldBox();
      }
      bool prepRenderImage(SceneState* state, U32, U32, bool) override
      {
         ++preps;
         RenderPassManager* pass = state->getRenderPass();
         MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
         ri->type = RenderPassManager::RIT_Mesh.getHashCaseInsensitive();
         ri->matInst = mat;
         ri->objectToWorld = pass->allocMatrix(MatrixF(true));
         ri->worldToCamera = pass->getMatrix(false);
         ri->projection = pass->getMatrix(true);
         ri->vertexBuffer = vb;
         ri->primitiveBuffer = pb;
         ri->primitiveIndex = 0;
         pass->addInst(ri);
         return false;
      }

      BaseMatInstance* mat;
      GFXVertexBufferHandleBase* vb;
      GFXPrimitiveBufferHandle* pb;
      U32 preps = 0;
   };

   class ShadowPassDrawTest : public PCD3D9DeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9DeviceTest::SetUp();
         if (IsSkipped())
            return;
         static bool registered = false;
         if (!registered)
         {
            ShaderGenHLSL::registerInitializer(ShaderGen::instance());
            registered = true;
         }
         Con::setVariable("$pref::video::shaderGenPath", "");
         SceneGraph::createGameSceneGraphs();
         makeDevice(64, 64);
         if (!ShaderGen::instance().isInitialized())
            GFXDevice::getDeviceEventSignal().triggerUntilFalse(DeviceInitialized);
         ASSERT_TRUE(ShaderGen::instance().isInitialized());
         shadergentest::copyLibrary("varnok.hlsl");
         shadergentest::copyLibrary("foliage.hlsl");
         shadergentest::copyLibrary("lighting.hlsl");

         format.initPNT();
         vertices.set(device, 3, &format, format.getSizeInBytes(), GFXBufferTypeStatic);
         primitives.set(device, 3, 1, GFXBufferTypeStatic);
         GFXPrimitive& prim = primitives->mPrimitiveArray[0];
         prim.type = GFXTriangleList;
         prim.numPrimitives = 1;
         prim.numVertices = 3;

         ASSERT_TRUE(gClientSceneGraph->setLightManager(&lights));
         shadows = ShadowMapManager::get();
         shadows->activate();
         shadows->getShadowMapPass()->setTimer(new ZeroTimer);
      }

      void TearDown() override
      {
         if (!IsSkipped())
         {
            if (caster)
               caster->removeFromScene();
            caster.reset();
            made.clear();
            mat.reset();
            shadows->deactivate();
            lights.deactivate();
            gClientSceneGraph->forgetLightManager(&lights);
            for (const char* name : {"ShadowCaster", "ShadowGlass"})
               if (SimObject* object = Sim::findObject(name))
                  object->deleteObject();
            vertices = nullptr;
            primitives = nullptr;
            SceneGraph::destroyGameSceneGraphs();
         }
         PCD3D9DeviceTest::TearDown();
      }

      /// Declares the material and puts a caster drawn with it into the client scene.
      void place(const char* material, const char* fields)
      {
         // A stage needs a map to be drawn at all: the game's warning texture.
         Con::evaluate((std::string("new Material(") + material + ") { diffuseMap[0] = \"" SKELMORE_SOURCE_DIR
                        "/game/materials/warnMat\"; " + fields + " };")
                          .c_str());
         mat.reset(MaterialManager::get()->createMatInstanceDefault(material, &format));
         ASSERT_NE(mat, nullptr);
         caster = std::make_unique<Caster>(mat.get(), &vertices, &primitives);
         caster->markAsGhost(1);
         ASSERT_TRUE(caster->addToScene());
      }

      /// A registered shadow-casting light 10 units behind the caster, looking at it.
      LightInfo* light(LightInfo::Type type, ShadowType shadowType = ShadowType_Spot)
      {
         made.push_back(makeShadowLight(type));
         LightInfo* made_ = made.back().get();
         made_->range.set(50.0f, 50.0f, 50.0f);
         made_->setPosition(Point3F(0.0f, -10.0f, 0.0f));
         made_->getExtended<ShadowMapParams>()->shadowType = shadowType;
         made_->getExtended<ShadowMapParams>()->_validate();
         lights.registerGlobalLight(made_, nullptr);
         return made_;
      }

      /// One shadow pass inside a frame; the device's indexed draws it made.
      size_t shadowPass()
      {
         device->setActiveRenderTarget(primary());
         EXPECT_TRUE(device->beginScene());
         std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
         state->setWorldToScreenScale(Point2F(600.0f, 600.0f));
         session().takeCalls();
         shadows->getShadowMapPass()->render(gClientSceneGraph, state.get(), 0xFFFFFFFF);
         const size_t draws = callsWith(session().takeCalls(), "DrawIndexedPrimitive(").size();
         device->endScene();
         return draws;
      }

      std::unique_ptr<HostFileSystem> host = std::make_unique<HostFileSystem>();
      ShadowTestLightManager lights;
      ShadowMapManager* shadows = nullptr;
      GFXVertexLayout format;
      GFXVertexBufferHandleBase vertices;
      GFXPrimitiveBufferHandle primitives;
      std::unique_ptr<BaseMatInstance> mat;
      std::unique_ptr<Caster> caster;
      std::vector<std::unique_ptr<LightInfo>> made;
   };
}

TEST_F(ShadowPassDrawTest, CastersDrawIntoTheMapWithTheirShadowMaterial)
{
   place("ShadowCaster", "");
   light(LightInfo::Spot);
   const size_t draws = shadowPass();
   EXPECT_GT(caster->preps, 0u);
   EXPECT_EQ(draws, size_t(caster->preps));
   EXPECT_EQ(Con::getIntVariable("$ShadowStats::drawCalls"), S32(draws));
   EXPECT_EQ(Con::getIntVariable("$ShadowStats::polyCount"), S32(draws));
   EXPECT_EQ(Con::getIntVariable("$ShadowStats::updatedMaps"), 1);
   EXPECT_NE(mat->getHook(ShadowMaterialHook::Type), nullptr) << "the shadow version hangs on the instance";
}

TEST_F(ShadowPassDrawTest, ASingleParaboloidMapDrawsNoMesh)
{
   place("ShadowCaster", "");
   light(LightInfo::Point, ShadowType_Paraboloid);
   EXPECT_EQ(shadowPass(), 0u);
   EXPECT_GT(caster->preps, 0u) << "the caster was asked, its mesh skipped";
   EXPECT_EQ(Con::getIntVariable("$ShadowStats::updatedMaps"), 1);
}

TEST_F(ShadowPassDrawTest, SurfacesThatCastNoShadowStayOutOfTheMap)
{
   for (const char* fields : {"castShadows = false;", "translucent = true; translucentBlendOp = LerpAlpha;"})
   {
      SCOPED_TRACE(fields);
      place("ShadowGlass", fields);
      light(LightInfo::Spot);
      EXPECT_EQ(shadowPass(), 0u);
      EXPECT_GT(caster->preps, 0u);
      EXPECT_EQ(mat->getHook(ShadowMaterialHook::Type), nullptr);
      caster->removeFromScene();
      caster.reset();
      mat.reset();
      Sim::findObject("ShadowGlass")->deleteObject();
      lights.unregisterAllLights();
      made.clear();
   }
}

TEST_F(ShadowPassDrawTest, ThePoolCountsTheMapsTexturesInMegabytes)
{
   const S32 count = ShadowMapProfile.activeCount;
   const F32 megabytes = F32(ShadowMapProfile.activeBytes) / 1024.0f / 1024.0f;
   place("ShadowCaster", "");
   light(LightInfo::Spot);
   LightInfo* big = light(LightInfo::Spot);
   big->getExtended<ShadowMapParams>()->texSize = 1024;
   shadowPass();
   ASSERT_EQ(Con::getIntVariable("$ShadowStats::updatedMaps"), 2);
   EXPECT_EQ(big->getExtended<ShadowMapParams>()->getShadowMap()->getTexture()->getWidth(), 1024u);
   EXPECT_EQ(Con::getIntVariable("$ShadowStats::poolTexCount"), count + 2);
   // R32F, as the texture manager estimates a texture of a profile that may have mips: 512 x 512 is 349525
   // texels with its chain, 1024 x 1024 1398101.
   EXPECT_NEAR(Con::getFloatVariable("$ShadowStats::poolTexMemory"),
               megabytes + F32((349525 + 1398101) * 4) / 1048576.0f, 1e-4);
}

TEST_F(ShadowPassDrawTest, TheTapRotationTextureComesFromTheEnginesGenerator)
{
   setGlobalRandomSeed(4242);
   GFXTextureObject* tap = shadows->getTapRotationTex();
   ASSERT_NE(tap, nullptr);
   EXPECT_EQ(shadows->getTapRotationTex(), tap);
   EXPECT_EQ(tap->getWidth(), 64u);
   EXPECT_EQ(tap->getHeight(), 64u);
   EXPECT_EQ(tap->getMipLevels(), 1u);
   EXPECT_EQ(tap->getFormat(), GFXFormatR8G8B8A8);
   EXPECT_EQ(tap->getProfile(), &GFXDefaultPersistentProfile);

   std::vector<U8> expected(64 * 64 * 4);
   MRandomLCG random(4242);
   TapRotation::fillTexels(expected.data(), 64 * 4, random);
   GFXLockedRect* locked = tap->lock();
   ASSERT_NE(locked, nullptr);
   ASSERT_NE(locked->bits, nullptr);
   for (U32 y = 0; y < 64; ++y)
      EXPECT_EQ(std::memcmp(locked->bits + ptrdiff_t(y) * locked->pitch, &expected[y * 64 * 4], 64 * 4), 0) << y;
   tap->unlock();

   // A new one after the manager lets go of it, from where the generator has got to.
   shadows->deactivate();
   shadows->activate();
   shadows->getShadowMapPass()->setTimer(new ZeroTimer);
   GFXTexHandle again = shadows->getTapRotationTex();
   locked = again->lock();
   ASSERT_NE(locked, nullptr);
   std::vector<U8> next(64 * 64 * 4);
   TapRotation::fillTexels(next.data(), 64 * 4, random);
   EXPECT_EQ(std::memcmp(locked->bits, next.data(), 64 * 4), 0);
   again->unlock();
}
