// A deferred frame on the OpenGL back end under the advanced light manager: a floor, a box and a wall of
// the client scene written into the G-buffer by the pre-pass bin, then the sun, a point light and a spot
// light drawn by the manager's light bin with its sphere and cone; lightBinPixelsReference.py checks the
// light buffer against its own decoding of the G-buffer and the stated light term.
#include "../../gfx/D3D9/openglTestSupport.h"
#include "lightMaterialsFixture.h"

#include "../../sceneGraph/triangleMeshObject.h"

#include "lighting/advanced/advancedLightManager.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "materials/materialManager.h"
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
   constexpr U32 N = 64;

   class DeferredFramePixelsTest : public LightMaterialsTest
   {
   protected:
      DeferredFramePixelsTest() { openGL = true; }

      void SetUp() override
      {
         LightMaterialsTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         // The scene graph puts this pass back on its stack when it changes managers.
         pass->assignName("DiffuseRenderPassManager");
         Con::evaluate(
            "new Material(DeferredFrameSurface) { diffuseMap[0] = \"materials/warnMat\"; doubleSided = true; };");
         format.initPNT();
         manager = std::make_unique<AdvancedLightManager>();
         ASSERT_TRUE(gClientSceneGraph->setLightManager(manager.get()));
         ASSERT_EQ(gClientSceneGraph->getRenderPass(), pass);
         ASSERT_EQ(manager->getPrePassRenderBin(), prePass) << "the fixture's pre-pass bin is reused";
         ASSERT_NE(manager->getLightBinManager(), nullptr);
      }

      void TearDown() override
      {
         for (auto& object : objects)
            object->removeFromScene();
         objects.clear();
         mat.reset();
         // The pre-pass bin it reused stays the fixture's.
         if (manager)
            manager->deactivate();
         if (SimObject* surface = Sim::findObject("DeferredFrameSurface"))
            surface->deleteObject();
         LightMaterialsTest::TearDown();
         manager.reset();
      }

      /// Triangles of the scene with their face normals, in one mesh object.
      void addSurfaces(const std::vector<Point3F>& triangles)
      {
         std::vector<Point3F> normals;
         for (size_t i = 0; i < triangles.size(); i += 3)
         {
            Point3F n = mCross(triangles[i + 1] - triangles[i], triangles[i + 2] - triangles[i]);
            n.normalize();
            normals.insert(normals.end(), 3, n);
         }
         if (!mat)
            mat.reset(MaterialManager::get()->createMatInstanceDefault("DeferredFrameSurface", &format));
         ASSERT_NE(mat, nullptr);
         objects.emplace_back(new TriangleMeshObject(mat.get(), triangles, &format, &normals));
         objects.back()->markAsGhost(U32(objects.size()));
         ASSERT_TRUE(objects.back()->addToScene());
      }

      std::unique_ptr<AdvancedLightManager> manager;
      GFXVertexLayout format;
      std::unique_ptr<BaseMatInstance> mat;
      std::vector<std::unique_ptr<TriangleMeshObject>> objects;
   };

   std::string words(std::initializer_list<F32> values)
   {
      std::string text;
      char number[32];
      for (F32 v : values)
      {
         std::snprintf(number, sizeof(number), " %.9g", v);
         text += number;
      }
      return text;
   }
}

TEST_F(DeferredFramePixelsTest, SunPointAndSpotLightTheGBufferAsPythonComputes)
{
   ASSERT_GE(GFX->getPixelShaderVersion(), 3.0f);
   // The camera of the fixture stands at (0, -5, 0) looking along +y, 90 degrees, far 500; camera space
   // is world space moved by (0, 5, 0).
   std::vector<Point3F> scene;
   // The floor, 1 below the eye from 1 ahead of it, and a wall at y = 25, both facing the camera.
   for (const Point3F& p : {Point3F(-40, -4, -1), Point3F(40, -4, -1), Point3F(40, 25, -1), Point3F(-40, -4, -1),
                            Point3F(40, 25, -1), Point3F(-40, 25, -1), Point3F(-40, 25, -1), Point3F(40, 25, -1),
                            Point3F(40, 25, 40), Point3F(-40, 25, -1), Point3F(40, 25, 40), Point3F(-40, 25, 40)})
      scene.push_back(p);
   addBox(scene, Point3F(-1.5f, 8, -1), Point3F(0.5f, 10, 1));
   addSurfaces(scene);
   if (HasFatalFailure())
      return;

   const Point3F sunDirection = Point3F(0.3f, 0.8f, -0.5f) / Point3F(0.3f, 0.8f, -0.5f).len();
   LightInfo* sun = light(LightInfo::Vector);
   sun->color.set(0.2f, 0.15f, 0.1f, 1.0f);
   sun->setDirection(sunDirection);
   LightInfo* point = placedLight(LightInfo::Point, Point3F(2.5f, 6, 0), 6);
   point->color.set(0.5f, 0.4f, 0.3f, 1.0f);
   point->brightness = 0.9f;
   LightInfo* spot = placedLight(LightInfo::Spot, Point3F(1.5f, 2, 1), 5);
   spot->color.set(0.3f, 0.45f, 0.6f, 1.0f);
   spot->setDirection(Point3F(-0.2f, 0.3f, -1.0f));
   spot->innerConeAngle = 60.0f;
   spot->outerConeAngle = 100.0f;
   // Constant, linear and quadratic in the proportions 0 : 1 : 3 for the spot; the point keeps 0 : 1 : 1.
   spot->getExtended<ShadowMapParams>()->attenuationRatio.set(0.0f, 1.0f, 3.0f);

   manager->setSpecialLight(0, sun);
   manager->registerGlobalLight(point, nullptr);
   manager->registerGlobalLight(spot, nullptr);
   device->setActiveRenderTarget(primary());
   ASSERT_TRUE(device->beginScene());
   gClientSceneGraph->renderScene(SceneState::DiffusePass);
   device->endScene();

   AdvancedLightBinManager* lightBin = manager->getLightBinManager();
   GFXTextureObject* gBuffer = prePass->getTargetTexture(0);
   GFXTextureObject* lightBuffer = lightBin->getTargetTexture(0);
   ASSERT_NE(gBuffer, nullptr);
   ASSERT_NE(lightBuffer, nullptr);
   ASSERT_EQ(lightBuffer->getWidth(), N);
   ASSERT_EQ(gBuffer->getWidth(), N);
   const std::vector<U8> gBytes = OpenGLTest::readTexture(device->getDevice(), gBuffer),
                         lightBytes = OpenGLTest::readTexture(device->getDevice(), lightBuffer);
   const GFXFormat lightFormat = lightBin->getTargetFormat();
   ASSERT_TRUE(lightFormat == GFXFormatR8G8B8A8 || lightFormat == GFXFormatR16G16B16A16F) << lightFormat;
   ASSERT_EQ(gBytes.size(), N * N * 4);
   ASSERT_EQ(lightBytes.size(), N * N * (lightFormat == GFXFormatR8G8B8A8 ? 4 : 8));

   // Camera-space positions and directions (the camera is not turned); "$lightAttenuation" from the
   // normalised proportions over the range and its square; "$lightSpotParams" from the cone angles.
   const Point3F eye(0, -5, 0);
   const Point3F spotDirection = spot->getDirection();
   const F32 outer = F32(100.0 * M_PI / 180.0), inner = F32(60.0 * M_PI / 180.0);
   const F32 cosOuter = std::cos(outer / 2), cosInner = std::cos(inner / 2);
   std::string input =
      "size " + std::to_string(N) + "\nfrustum 1 1 500\nsun" + words({0.2f, 0.15f, 0.1f}) +
      words({sunDirection.x, sunDirection.y, sunDirection.z}) + "\npoint" + words({0.45f, 0.36f, 0.27f}) +
      words({2.5f - eye.x, 6 - eye.y, 0 - eye.z}) + words({0.5f / 6, 0.5f / 36, 6}) + "\nspot" +
      words({0.3f, 0.45f, 0.6f}) + words({1.5f - eye.x, 2 - eye.y, 1 - eye.z}) + words({0.25f / 5, 0.75f / 25, 5}) +
      words({spotDirection.x, spotDirection.y, spotDirection.z}) + words({cosOuter, cosInner - cosOuter}) + "\n";
   input += std::string("lightformat ") + (lightFormat == GFXFormatR8G8B8A8 ? "r8" : "f16") + "\n";
   input += "gbuffer " + OpenGLTest::hex(gBytes) + "\nlight " + OpenGLTest::hex(lightBytes) + "\n";
   const ToolResult result = runTool(
      {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/lighting/advanced/lightBinPixelsReference.py"},
      input);
   EXPECT_EQ(result.exitCode, 0) << result.output;
   EXPECT_EQ(result.output.rfind("ok", 0), 0u) << result.output;
   // Each light reaches pixels of its own, so none of the three terms passes unchecked.
   unsigned sunPixels = 0, pointPixels = 0, spotPixels = 0;
   ASSERT_EQ(std::sscanf(result.output.c_str(),
                         "ok: %u pixels lit by the sun, %u by the point light, %u by the spot light", &sunPixels,
                         &pointPixels, &spotPixels),
             3)
      << result.output;
   EXPECT_GT(sunPixels, N * N / 2);
   EXPECT_GT(pointPixels, 50u);
   EXPECT_GT(spotPixels, 20u);
}
