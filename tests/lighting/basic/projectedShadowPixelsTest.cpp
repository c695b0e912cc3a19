// A projected shadow drawn for real on the OpenGL back end with the game's own shadow pass, material and
// filter: a small L-shaped caster seen from its light through the shadow camera's orthographic view, whose
// texture's coverage must be python's orthographic footprint of the same triangles, and, near the camera,
// that footprint's 3 x 3 mean. The game's decal manager clips the shadow's decal onto a ground.
#include "../shadowMap/shadowPassFixture.h"
#include "../../gfx/D3D9/openglTestSupport.h"
#include "../../sceneGraph/triangleMeshObject.h"
#include "console/objects/sim.h"
#include "core/volume.h"
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/gfxVertexLayout.h"
#include "lighting/basic/basicLightManager.h"
#include "lighting/basic/projectedShadow.h"
#include "materials/baseMatInstance.h"
#include "materials/customMaterialDefinition.h"
#include "materials/materialManager.h"
#include "materials/materialParameters.h"
#include "platform/platformVolume.h"
#include "sceneGraph/postFx/postEffect.h"
#include "sceneGraph/renderInstance/renderMeshMgr.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"
#include "support/runTool.h"
#include "../gameContent.h"
#include "shadowTestObjects.h"
#include "../../V3D/decal/decalTestSurfaces.h"
#include "support/tempDir.h"

#include <memory>
#include <sstream>

using namespace pcD3D9Test;
using namespace shadowTestObjects;

namespace
{
   const char* const Reference = SKELMORE_TEST_SOURCE_DIR "/lighting/basic/projectedShadowPixels.py";

   /// The alpha bytes of an A8R8G8B8 render-target texture, row by row.
   std::vector<S32> readAlpha(GFXPCD3D9Device* device, GFXTextureObject* texture)
   {
      std::vector<S32> alpha;
      IDirect3DSurface9* surface = nullptr;
      if (texture)
         static_cast<GFXD3D9TextureObject*>(texture)->get2DTex()->GetSurfaceLevel(0, &surface);
      if (!surface)
         return alpha;
      const std::vector<U8> pixels = OpenGLTest::readTarget(device->getDevice(), surface);
      surface->Release();
      for (size_t i = 3; i < pixels.size(); i += 4)
         alpha.push_back(pixels[i]);
      return alpha;
   }

   class ProjectedShadowPixelsTest : public shadowPassTest::ShadowPassDeviceTest
   {
   protected:
      ProjectedShadowPixelsTest() { openGL = true; }

      void SetUp() override
      {
         ShadowPassDeviceTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         ASSERT_EQ(dynamic_cast<RecordingDevice9*>(device->getDevice()), nullptr) << "the device is the OpenGL one";
         // The game's own decal manager, its level's decal file in a directory of the test's, and a ground
         // under the caster for the shadow's decal to lie on.
         ASSERT_TRUE(decalDir.made());
         decalVolume = Platform::FS::createNativeFS(decalDir.path().c_str());
         ASSERT_TRUE(Varnok::FS::Mount("shadowdecals", decalVolume));
         Con::setVariable("$Client::MissionFile", "shadowdecals:/shadow.mis");
         decals = std::make_unique<DecalManager>();
         DecalManager::set(decals.get());
         ground = std::make_unique<decalTest::PolygonObject>(
            std::vector<Point3F>{{-20, -20, -0.01f}, {-20, 20, -0.01f}, {20, 20, -0.01f}, {20, -20, -0.01f}},
            std::vector<std::vector<U32>>{{0, 1, 2, 3}}, &gClientContainer);
         // The game's content, run with the game's directory as the current one, as when it runs.
         game = std::make_unique<GameContent>("shadowGame");
         for (const char* script : {"scripts/basicLighting.cs", "materials/projectedShadowMaterial.cs"})
            ASSERT_TRUE(game->run(script)) << script;
      }

      void releaseScene() override
      {
         shadow.reset();
         if (shape && shape->getSceneManager())
            shape->removeFromScene();
         shape.reset();
         mat.reset();
         spot.reset();
         for (const char* name :
              {"BL_ProjectedShadowRPM", "BL_ShadowFilterPostFx", "BL_ShadowFilterShaderData", "BL_ShadowFilterStateBlock",
               "BL_ShadowFilterSampler", "BL_ProjectedShadowMaterial", "BL_ProjectedShadowShaderData",
               "BL_ProjectedShadowStateBlock", "BL_ProjectedShadowSampler"})
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         ground.reset();
         decals.reset();
         DecalManager::set(nullptr);
         Con::setVariable("$Client::MissionFile", "");
         if (decalVolume)
            Varnok::FS::Unmount(decalVolume);
         game.reset();
      }

      /// The frame's camera: at (0, -30, 5) looking along +y, and the diffuse state made from it.
      void frameCamera()
      {
         MatrixF world(true);
         world.setPosition(Point3F(0, 30, -5));
         device->setWorldMatrix(world);
         device->setFrustum(90.0f, 1.0f, 0.1f, 500.0f);
         device->setViewport(RectI(0, 0, 64, 64));
         diffuse.reset(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
      }

      void renderShadow(F32 distance)
      {
         device->setActiveRenderTarget(primary());
         ASSERT_TRUE(device->beginScene());
         shadow->render(distance, diffuse.get());
         device->endScene();
      }

      /// Compares a texture's alpha with the reference's for the caster.
      void expectAlpha(const std::vector<S32>& alpha, U32 n, bool filtered, S32 tolerance)
      {
         std::ostringstream input;
         input.precision(9);
         for (size_t i = 0; i < triangles.size(); ++i)
            input << triangles[i].x << " " << triangles[i].y << " " << triangles[i].z << (i % 3 == 2 ? "\n" : " ");
         std::vector<std::string> args = {"/usr/bin/python3", Reference, std::to_string(n), filtered ? "1" : "0"};
         // The ghost stands at the origin, its box the bounds of its world-space triangles.
         const Box3F& box = shape->getObjBox();
         for (F32 v : {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, box.minExtents.x, box.minExtents.y, box.minExtents.z,
                       box.maxExtents.x, box.maxExtents.y, box.maxExtents.z, lightAt.x, lightAt.y,
                       lightAt.z, range})
         {
            std::ostringstream text;
            text.precision(9);
            text << v;
            args.push_back(text.str());
         }
         const ToolResult want = runTool(args, input.str());
         ASSERT_EQ(want.exitCode, 0) << want.output;
         std::istringstream expected(want.output);
         U32 differ = 0, covered = 0;
         ASSERT_EQ(alpha.size(), size_t(n * n));
         for (size_t i = 0; i < alpha.size(); ++i)
         {
            double value = 0;
            ASSERT_TRUE(expected >> value) << "the reference printed too few texels";
            if (value < 0)
               continue; // a texel centre on an edge
            covered += alpha[i] > 0;
            if (std::abs(alpha[i] - value) > tolerance)
            {
               if (differ < 8)
                  ADD_FAILURE() << "texel " << i % n << ", " << i / n << ": " << alpha[i] << " against " << value;
               ++differ;
            }
         }
         EXPECT_EQ(differ, 0u);
         if (differ)
         {
            // The drawn coverage beside the expected one: '#' covered, '+' partly, '.' empty.
            std::istringstream again(want.output);
            std::string picture;
            for (U32 y = 0; y < n; ++y)
            {
               std::string got, wanted;
               for (U32 x = 0; x < n; ++x)
               {
                  double value = 0;
                  again >> value;
                  const auto mark = [](double v) { return v >= 254.5 ? '#' : v > 0.5 ? '+' : v < 0 ? '?' : '.'; };
                  got += mark(alpha[y * n + x]);
                  wanted += mark(value);
               }
               picture += got + "   " + wanted + "\n";
            }
            ADD_FAILURE() << "drawn, then expected:\n" << picture;
         }
         EXPECT_GT(covered, n * n / 20) << "the caster covers a good part of the texture";
         EXPECT_LT(covered, n * n / 2) << "and leaves a margin around it";
      }

      TempDir decalDir{"shadowdecals"};
      Varnok::FS::FileSystemRef decalVolume;
      std::unique_ptr<DecalManager> decals;
      std::unique_ptr<decalTest::PolygonObject> ground;
      GFXVertexLayout format;
      std::unique_ptr<BaseMatInstance> mat;
      std::unique_ptr<TriangleMeshObject> shape;
      std::unique_ptr<ProjectedShadow> shadow;
      std::unique_ptr<LightInfo> spot;
      std::unique_ptr<SceneState> diffuse;
      std::vector<Point3F> triangles;
      const Point3F lightAt = Point3F(2.6f, -1.5f, 9.0f);
      const F32 range = 40.0f;
      std::unique_ptr<GameContent> game;
   };
}

TEST_F(ProjectedShadowPixelsTest, TheGameDefinesTheShadowsPassMaterialAndFilter)
{
   RenderPassManager* pass = ProjectedShadow::init();
   ASSERT_NE(pass, nullptr);
   ASSERT_EQ(pass->getManagerCount(), 1);
   EXPECT_NE(dynamic_cast<RenderMeshMgr*>(pass->getManager(0)), nullptr);
   PostEffect* filter = nullptr;
   EXPECT_TRUE(Sim::findObject("BL_ShadowFilterPostFx", filter));

   // The decal's material is the game's custom one, and its shader takes the two shadow parameters.
   const ShapeBaseData data;
   TestShape plain(Box3F(Point3F(-0.5f, -0.5f, 0.0f), Point3F(0.5f, 0.5f, 1.0f)), &data);
   ProjectedShadow made(&plain);
   BaseMatInstance* decalMat = made.getDecalData()->matInst;
   ASSERT_NE(decalMat, nullptr);
   EXPECT_NE(dynamic_cast<CustomMaterial*>(decalMat->getMaterial()), nullptr);
   EXPECT_STREQ(decalMat->getMaterial()->getName(), "BL_ProjectedShadowMaterial");
   for (const char* name : {"$shadowCasterPosition", "$shadowLength"})
      EXPECT_TRUE(decalMat->getMaterialParameterHandle(name)->isValid()) << name;
}

TEST_F(ProjectedShadowPixelsTest, ACastersTextureIsItsOrthographicFootprintAndNearTheCameraItsMean)
{
   // An L, standing off the origin: a low block with a post on one corner.
   const Point3F at(0.3f, 0.2f, 0.0f);
   addBox(triangles, at + Point3F(-0.6f, -0.4f, 0.0f), at + Point3F(0.5f, 0.7f, 1.0f));
   addBox(triangles, at + Point3F(-0.6f, -0.4f, 1.0f), at + Point3F(-0.1f, 0.1f, 1.7f));
   format.initPNT();
   declareMaterial("ProjectedShadowCaster", "doubleSided = true;");
   mat.reset(MaterialManager::get()->createMatInstanceDefault("ProjectedShadowCaster", &format));
   ASSERT_NE(mat, nullptr);
   RenderPassManager* pass = ProjectedShadow::init();
   ASSERT_NE(pass, nullptr);
   // The basic light manager draws the pass's meshes with the shadow version of their materials.
   pass->getManager(0)->getMatOverrideDelegate() = RenderBinManager::MaterialOverrideDelegate(
      BasicLightManager::getInstance(), &BasicLightManager::getShadowMatInstance);

   // Without a datablock the texture is 256 on a side.
   constexpr U32 N = 256;
   shape = std::make_unique<TriangleMeshObject>(mat.get(), triangles, &format);
   shape->markAsGhost(1);
   ASSERT_TRUE(shape->addToScene());

   spot.reset(LightManager::createLightInfo());
   spot->type = LightInfo::Point;
   spot->color.set(1.0f, 1.0f, 1.0f, 1.0f);
   spot->castShadows = true;
   spot->range.set(range, range, range);
   spot->setPosition(lightAt);
   lights.registerGlobalLight(spot.get(), nullptr);

   frameCamera();
   shadow = std::make_unique<ProjectedShadow>(shape.get());
   // The shadow camera stands back by the previous update's radius: the second update has it.
   ASSERT_TRUE(shadow->update(diffuse.get()));
   ASSERT_TRUE(shadow->update(diffuse.get()));
   // The manager clipped the shadow's decal onto the ground under the caster.
   ASSERT_NE(shadow->getDecalInstance(), nullptr);
   EXPECT_GT(shadow->getDecalInstance()->vertCount, 0u);
   EXPECT_EQ(shadow->getDecalInstance()->flags & DecalInstance::CustomDecal, DecalInstance::CustomDecal);

   // Far from the camera: the footprint as drawn.
   renderShadow(100.0f);
   ASSERT_FALSE(shadow->getShadowTexture().isNull());
   ASSERT_EQ(shadow->getShadowTexture().getWidth(), N);
   expectAlpha(readAlpha(device, shadow->getShadowTexture()), N, false, 0);

   // Near it: the game's filter softens the footprint.
   renderShadow(10.0f);
   ASSERT_FALSE(shadow->getShadowTexture().isNull());
   ASSERT_EQ(shadow->getShadowTexture().getWidth(), N);
   expectAlpha(readAlpha(device, shadow->getShadowTexture()), N, true, 2);
}
