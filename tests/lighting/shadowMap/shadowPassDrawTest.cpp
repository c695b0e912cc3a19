// The shadow pass drawing a caster object of the client scene on the recording back end: its mesh reaches
// the device through the shadow bins with the depth-only version of its material, except into maps that
// draw nothing and for surfaces that cast no shadow.
#include "shadowPassFixture.h"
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
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneState.h"

#include <cstring>
#include <memory>
#include <vector>

using namespace pcD3D9Test;

namespace
{
   /// A box ghost that submits one triangle with its material instance to whatever pass draws it.
   class Caster : public SceneObject
   {
   public:
      // Keeps plain pointers to the fixture's instance and buffer handles and owns none of them,
      // so the fixture has to drop the caster before any of the three.
      Caster(BaseMatInstance* mat, GFXVertexBufferHandleBase* vb, GFXPrimitiveBufferHandle* pb)
         : mat(mat), vb(vb), pb(pb)
      {
         // The tests render with the object mask 0xFFFFFFFF, which has every bit set, so this type
         // is not masked out.
         mTypeMask = StaticRenderedObjectType;
         // Two units deep along y and centred on the origin: from a light at y = -10 the near side
         // is 9 units away, well inside the range of 50.
         mObjBox = Box3F(Point3F(-5, -1, -5), Point3F(5, 1, 5));
         // The world box is derived from mObjBox, so this has to follow the assignment.
         resetWorldBox();
      }
      bool prepRenderImage(SceneState* state, U32, U32, bool) override
      {
         // Counted before the mesh can be filtered, so a test can tell a caster that was not asked
         // from one whose mesh was dropped later.
         ++preps;
         RenderPassManager* pass = state->getRenderPass();
         // Comes from the pass's own allocator, so nothing frees it here. It must be filled in
         // before addInst, which looks at its type and material.
         MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
         ri->type = RenderPassManager::RIT_Mesh.getHashCaseInsensitive();
         ri->matInst = mat;
         ri->objectToWorld = pass->allocMatrix(MatrixF(true));
         ri->worldToCamera = pass->getMatrix(false);
         ri->projection = pass->getMatrix(true);
         ri->vertexBuffer = vb;
         ri->primitiveBuffer = pb;
         // Entry 0 is the single triangle that SetUp writes into mPrimitiveArray.
         ri->primitiveIndex = 0;
         pass->addInst(ri);
         return false;
      }

      BaseMatInstance* mat;
      GFXVertexBufferHandleBase* vb;
      GFXPrimitiveBufferHandle* pb;
      U32 preps = 0;
   };

   class ShadowPassDrawTest : public shadowPassTest::ShadowPassDeviceTest
   {
   protected:
      void SetUp() override
      {
         ShadowPassDeviceTest::SetUp();
         // A fatal assertion in the base SetUp returns from that function only. Without this check
         // the buffers would be created although the device may not be there.
         if (IsSkipped() || HasFatalFailure())
            return;
         format.initPNT();
         // The vertex contents are not written, because these tests count draw calls on the
         // recording back end and read no pixels.
         vertices.set(device, 3, &format, format.getSizeInBytes(), GFXBufferTypeStatic);
         primitives.set(device, 3, 1, GFXBufferTypeStatic);
         GFXPrimitive& prim = primitives->mPrimitiveArray[0];
         prim.type = GFXTriangleList;
         prim.numPrimitives = 1;
         prim.numVertices = 3;
      }

      void releaseScene() override
      {
         // Null when the test placed nothing, as in the tap rotation test. The caster leaves the
         // scene before it is freed, and is freed before the instance and buffers it points at.
         if (caster)
            caster->removeFromScene();
         caster.reset();
         made.clear();
         // The base TearDown deletes the Material objects once this function returns, so the
         // instance built on one goes first.
         mat.reset();
         vertices = nullptr;
         primitives = nullptr;
      }

      /// Declares the material and puts a caster drawn with it into the client scene.
      void place(const char* material, const char* fields)
      {
         declareMaterial(material, fields);
         mat.reset(MaterialManager::get()->createMatInstanceDefault(material, &format));
         ASSERT_NE(mat, nullptr);
         caster = std::make_unique<Caster>(mat.get(), &vertices, &primitives);
         // Makes it a client-side object, so that addToScene puts it into the client scene graph,
         // the one shadowPass renders.
         caster->markAsGhost(1);
         ASSERT_TRUE(caster->addToScene());
      }

      /// A registered shadow-casting light 10 units behind the caster, looking at it.
      LightInfo* light(LightInfo::Type type, ShadowType shadowType = ShadowType_Spot)
      {
         // made owns the light. The raw pointer returned stays valid when the vector grows, since
         // only the unique_ptrs move.
         made.push_back(makeShadowLight(type));
         LightInfo* added = made.back().get();
         added->range.set(50.0f, 50.0f, 50.0f);
         added->setPosition(Point3F(0.0f, -10.0f, 0.0f));
         added->getExtended<ShadowMapParams>()->shadowType = shadowType;
         // Runs after the direct write to shadowType, so the validation sees the final value.
         added->getExtended<ShadowMapParams>()->_validate();
         lights.registerGlobalLight(added, nullptr);
         return added;
      }

      /// One shadow pass inside a frame; the device's indexed draws it made.
      size_t shadowPass()
      {
         device->setActiveRenderTarget(primary());
         // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void.
         EXPECT_TRUE(device->beginScene());
         std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
         state->setWorldToScreenScale(Point2F(600.0f, 600.0f));
         // Discards the calls recorded so far, so that the count below covers the shadow pass
         // alone.
         session().takeCalls();
         shadows->getShadowMapPass()->render(gClientSceneGraph, state.get(), 0xFFFFFFFF);
         const size_t draws = callsWith(session().takeCalls(), "DrawIndexedPrimitive(").size();
         device->endScene();
         return draws;
      }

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
   // Without this the next check would also hold for a caster that was never asked, with 0 draws
   // against 0 preps.
   EXPECT_GT(caster->preps, 0u);
   EXPECT_EQ(draws, size_t(caster->preps));
   EXPECT_EQ(Con::getIntVariable("$ShadowStats::drawCalls"), S32(draws));
   // Each draw is one triangle, so the polygon count equals the number of draws.
   EXPECT_EQ(Con::getIntVariable("$ShadowStats::polyCount"), S32(draws));
   EXPECT_EQ(Con::getIntVariable("$ShadowStats::updatedMaps"), 1);
   EXPECT_NE(mat->getHook(ShadowMaterialHook::Type), nullptr) << "the shadow version hangs on the instance";
}

TEST_F(ShadowPassDrawTest, ASingleParaboloidMapDrawsNoMesh)
{
   place("ShadowCaster", "");
   light(LightInfo::Point, ShadowType_Paraboloid);
   // The material hook has no instance for this type, so there is nothing to draw the mesh with.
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
      // The mesh is turned away before a shadow version is requested, so no hook gets attached to
      // the instance.
      EXPECT_EQ(mat->getHook(ShadowMaterialHook::Type), nullptr);
      // Both rounds declare the same material name, so the first must be undone completely. The
      // caster goes before its instance, and the instance before the Material it was built on.
      caster->removeFromScene();
      caster.reset();
      mat.reset();
      Sim::findObject("ShadowGlass")->deleteObject();
      materials.clear();
      // The manager refers to the lights by pointer, so they are unregistered before made frees
      // them.
      lights.unregisterAllLights();
      made.clear();
   }
}

TEST_F(ShadowPassDrawTest, ThePoolCountsTheMapsTexturesInMegabytes)
{
   // The profile's counters are global and may already include other textures, so the statistics
   // are checked as growth over these starting values.
   const S32 count = ShadowMapProfile.activeCount;
   // Two divisions by 1024 turn bytes into megabytes. The two maps should add 349525 + 1398101 =
   // 1747626 texels of 4 bytes, which is 6990504 bytes or about 6.67 MB.
   const F32 megabytes = F32(ShadowMapProfile.activeBytes) / 1024.0f / 1024.0f;
   place("ShadowCaster", "");
   light(LightInfo::Spot);
   LightInfo* big = light(LightInfo::Spot);
   // Set before the pass, which creates the map at this size. The other light keeps its default
   // size.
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
   // Must precede the first request for the texture, which is filled from the global generator.
   // The local generator below starts from the same seed and so reproduces the sequence.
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
   // Compared row by row because the locked pitch may exceed the 256 bytes of 64 texels, while the
   // expected rows are packed tightly.
   for (U32 y = 0; y < 64; ++y)
      EXPECT_EQ(std::memcmp(locked->bits + ptrdiff_t(y) * locked->pitch, &expected[y * 64 * 4], 64 * 4), 0) << y;
   tap->unlock();

   // A new one after the manager lets go of it, from where the generator has got to.
   shadows->deactivate();
   shadows->activate();
   shadows->getShadowMapPass()->setTimer(new shadowPassTest::ZeroTimer);
   // Held by a handle, which keeps a reference. tap is a plain pointer to the texture the manager
   // has let go of, and is not used again.
   GFXTexHandle again = shadows->getTapRotationTex();
   locked = again->lock();
   ASSERT_NE(locked, nullptr);
   std::vector<U8> next(64 * 64 * 4);
   // random is not seeded again: it stands where the first fill left it, as the global generator
   // does, so these texels continue the sequence.
   TapRotation::fillTexels(next.data(), 64 * 4, random);
   EXPECT_EQ(std::memcmp(locked->bits, next.data(), 64 * 4), 0);
   again->unlock();
}
