// A shadowed spot light on real pixels: the light's map drawn on the OpenGL back end (a wall, and in one
// frame a box between the light and the wall), then the light bin draws the light onto the wall the
// G-buffer holds. shadowedSpotPixelsReference.py finds the wall's pixels the box hides from the light
// and checks that exactly those lose the light.
#include "../shadowMap/depthBin.h"
#include "../../sceneGraph/triangleMeshObject.h"
#include "lightBinPixelsFixture.h"

#include "lighting/advanced/advancedLightManager.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace lightBinTest;

namespace
{
   const std::string DepthShaderDir = SKELMORE_TEST_SOURCE_DIR "/lighting/shadowMap/shaders/";

   /// The scene graph's light manager during these frames: the advanced manager's light and shadow-map
   /// constants and texture slot, without activating the whole deferred mode.
   class ShadowConstantsLightManager : public TestLightManager
   {
   public:
      explicit ShadowConstantsLightManager(AdvancedLightManager& advanced)
         : TestLightManager("Shadowed Spot Test Lighting", "SSTL"), advanced(advanced)
      {
         attachLightMapParams = false;
      }
      void setLightInfo(ProcessedMaterial* material, const Material* materialDef, const SceneDrawData& drawData,
                        const SceneState* state, U32 pass, GFXShaderConstBuffer* shaderConsts) override
      {
         advanced.setLightInfo(material, materialDef, drawData, state, pass, shaderConsts);
      }
      bool setTextureStage(const SceneDrawData& drawData, U32 stageType, U32 textureUnit,
                           GFXShaderConstBuffer* shaderConsts, ShaderConstHandles* handles) override
      {
         return advanced.setTextureStage(drawData, stageType, textureUnit, shaderConsts, handles);
      }

   private:
      AdvancedLightManager& advanced;
   };

   class ShadowedSpotPixelsTest : public LightBinPixelsTest
   {
   protected:
      void SetUp() override
      {
         LightBinPixelsTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         advanced = std::make_unique<AdvancedLightManager>();
         forwarding = std::make_unique<ShadowConstantsLightManager>(*advanced);
         // Choosing the manager resets the graph's passes: the fixture's goes back on top.
         ASSERT_TRUE(graph->setLightManager(forwarding.get()));
         graph->pushRenderPass(pass);
         cameraAt(Point3F(0, -5, 0));

         // The depth shaders of the shadow-map tests, read by their full paths.
         const pcD3D9Test::HostFileSystem host;
         depthShader = device->createShader();
         ASSERT_TRUE(depthShader->init(Varnok::Path((DepthShaderDir + "eyeDepthV.hlsl").c_str()),
                                       Varnok::Path((DepthShaderDir + "eyeDepthP.hlsl").c_str()), 3.0f,
                                       Vector<GFXShaderMacro>()));
         // The bin draws the light through the real cone volume.
         U32 triangles = 0;
         advanced->getConeMesh(meshes.cone, triangles, meshes.coneIndices);
         ASSERT_EQ(triangles, ConeTriangles);
      }

      void TearDown() override
      {
         ShadowMapManager::get()->setCurrentShadowMap(nullptr);
         for (shadowTest::DepthBin* depth : depthBins)
            depth->deleteObject();
         depthShader = nullptr;
         if (forwarding)
         {
            forwarding->deactivate();
            graph->forgetLightManager(forwarding.get());
         }
         // The lights carry the managers' extensions: they go first.
         lights.clear();
         LightBinPixelsTest::TearDown();
         forwarding.reset();
         advanced.reset();
      }

      /// Renders the light's map of the triangles, through the shadow-map code as a frame does.
      void renderMapOf(LightShadowMap* map, const std::vector<Point3F>& triangles)
      {
         auto* depth = new shadowTest::DepthBin(depthShader, triangles);
         ASSERT_TRUE(depth->registerObject());
         pass->addManager(depth);
         renderMap(map);
         pass->removeManager(depth);
         // The device's buffer pools know the bin's vertex layout until the device goes.
         depthBins.push_back(depth);
         ASSERT_TRUE(map->hasShadowTex());
      }

      /// The light buffer's bytes after the bin draws the light onto the wall.
      std::vector<U8> drawLight(LightInfo* spot)
      {
         fillGBuffer("FLAT_WALL");
         bin->addLight(spot);
         renderBin();
         bin->clear();
         GFXTextureObject* lightBuffer = bin->getTargetTexture(0);
         return lightBuffer ? readBytes(lightBuffer) : std::vector<U8>();
      }

      std::unique_ptr<AdvancedLightManager> advanced;
      std::unique_ptr<ShadowConstantsLightManager> forwarding;
      GFXShaderRef depthShader;
      std::vector<shadowTest::DepthBin*> depthBins;
   };
}

TEST_F(ShadowedSpotPixelsTest, OnlyThePixelsInTheCastersShadowLoseTheLight)
{
   ASSERT_GE(GFX->getPixelShaderVersion(), 3.0f);
   makeBin(GFXFormatR8G8B8A8, RenderTexTargetBinManager::WindowSize);

   // The camera stands at (0, -5, 0) looking along +y; the wall is the plane y = 5, facing it. The light
   // stands just ahead of the camera, turned a little off the wall's normal, its cone wide enough to
   // light most of the view; the box floats halfway between the light and the wall. The box only casts:
   // it is drawn into the map but not into the G-buffer, so every pixel that changes is the shadow's.
   const Point3F camera(0, -5, 0);
   const Point3F position(0.6f, -4.0f, 0.4f);
   const Point3F direction = Point3F(0.05f, 1.0f, -0.03f) / Point3F(0.05f, 1.0f, -0.03f).len();
   const Point3F boxLo(-0.5f, 0.0f, -0.8f), boxHi(1.2f, 1.0f, 0.7f);
   LightInfo* spot = placedLight(LightInfo::Spot, position, 20, true);
   spot->setDirection(direction);
   spot->color.set(0.8f, 0.7f, 0.6f, 1.0f);
   spot->innerConeAngle = 60.0f;
   spot->outerConeAngle = 90.0f;
   ShadowMapParams* params = paramsOf(lights.back());
   ASSERT_NE(params, nullptr);
   params->texSize = 64;
   LightShadowMap* map = params->getOrCreateShadowMap();
   ASSERT_NE(map, nullptr);

   std::vector<Point3F> wall = {Point3F(-40, 5, -40), Point3F(40, 5, -40), Point3F(40, 5, 40),
                                Point3F(-40, 5, -40), Point3F(40, 5, 40),  Point3F(-40, 5, 40)};
   std::vector<Point3F> wallAndBox = wall;
   addBox(wallAndBox, boxLo, boxHi);

   renderMapOf(map, wall);
   if (HasFatalFailure())
      return;
   const std::vector<U8> open = drawLight(spot);
   renderMapOf(map, wallAndBox);
   if (HasFatalFailure())
      return;
   const std::vector<U8> shadowed = drawLight(spot);
   // A light that casts no shadow takes the "NO_SHADOW" material: the same pixels as the map that hides
   // nothing (the wall does not shadow itself).
   spot->castShadows = false;
   const std::vector<U8> unshadowed = drawLight(spot);
   ASSERT_EQ(open.size(), N * N * 4);
   ASSERT_EQ(shadowed.size(), open.size());
   EXPECT_EQ(unshadowed, open);

   const std::vector<U8> gBytes = readBytes(prePass->getTargetTexture(0));
   ASSERT_EQ(gBytes.size(), N * N * 4);
   // The attenuation ratio (0, 1, 1) over the range of 20.
   const Point3F p = position - camera, lo = boxLo - camera, hi = boxHi - camera;
   // $lightSpotParams x and y for the inner cone of 60 and the outer one of 90 degrees.
   const F64 cosOuter = std::cos(M_PI / 4.0), cosInner = std::cos(M_PI / 6.0);
   char input[512];
   std::snprintf(input, sizeof(input),
                 "size %u\nfrustum 1 1 500\nspot 0.8 0.7 0.6 %.9g %.9g %.9g %.9g %.9g 20 %.9g %.9g %.9g %.9g %.9g\n"
                 "box %.9g %.9g %.9g %.9g %.9g %.9g\n",
                 N, p.x, p.y, p.z, 0.5 / 20.0, 0.5 / 400.0, direction.x, direction.y, direction.z, cosOuter,
                 cosInner - cosOuter, lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
   const std::string text = std::string(input) + "gbuffer " + OpenGLTest::hex(gBytes) + "\nopen " +
                            OpenGLTest::hex(open) + "\nshadowed " + OpenGLTest::hex(shadowed) + "\n";
   const ToolResult result = runTool(
      {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/lighting/advanced/shadowedSpotPixelsReference.py"},
      text);
   EXPECT_EQ(result.exitCode, 0) << result.output;
   EXPECT_EQ(result.output.rfind("ok", 0), 0u) << result.output;
}
