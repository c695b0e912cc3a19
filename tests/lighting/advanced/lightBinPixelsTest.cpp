// The light bin drawing real pixels on the OpenGL back end with the game's light materials: a G-buffer
// written through its own packing (normals turning across the view, depth from 10 to 20 units), then the
// sun and a point light accumulated into the light buffer, which lightBinPixelsReference.py checks
// against its own decoding of the G-buffer and the light term.
#include "lightBinPixelsFixture.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace lightBinTest;

TEST_F(LightBinPixelsTest, TheSunAndAPointLightAddUpInTheLightBufferAsPythonComputes)
{
   ASSERT_GE(GFX->getPixelShaderVersion(), 3.0f);
   makeBin(GFXFormatR8G8B8A8, RenderTexTargetBinManager::WindowSize);
   octahedronSphere();

   // The camera of the fixture: at (0, -5, 0) looking along +y, 90 degrees, far 500.
   const Point3F sunDirection = Point3F(0.3f, 0.8f, -0.5f) / Point3F(0.3f, 0.8f, -0.5f).len();
   LightInfo* sun = light(LightInfo::Vector);
   sun->color.set(0.3f, 0.2f, 0.1f, 1.0f);
   sun->setDirection(sunDirection);
   meshes.setSpecialLight(0, sun);
   LightInfo* point = placedLight(LightInfo::Point, Point3F(1, 7, 1), 6);
   point->color.set(0.6f, 0.5f, 0.4f, 1.0f);
   point->brightness = 0.9f;
   bin->addLight(point);

   fillGBuffer();
   if (HasFatalFailure())
      return;

   renderBin();
   if (HasFatalFailure())
      return;

   GFXTextureObject* gBuffer = prePass->getTargetTexture(0);
   GFXTextureObject* lightBuffer = bin->getTargetTexture(0);
   ASSERT_TRUE(gBuffer && lightBuffer);
   ASSERT_EQ(lightBuffer->getWidth(), N);
   const std::vector<U8> gBytes = readBytes(gBuffer), lightBytes = readBytes(lightBuffer);
   ASSERT_EQ(gBytes.size(), N * N * 4);
   ASSERT_EQ(lightBytes.size(), N * N * 4);

   // The attenuation ratio (0, 1, 1) of the light's shadow settings, over its range of 6; the light lies
   // between the camera and the surfaces, outside its own volume.
   char input[512];
   std::snprintf(input, sizeof(input),
                 "size %u\nfrustum 1 1 500\nsun 0.3 0.2 0.1 %.9g %.9g %.9g\n"
                 "point 0.54 0.45 0.36 1 12 1 %.9g %.9g 6\n",
                 N, sunDirection.x, sunDirection.y, sunDirection.z, 0.5 / 6.0, 0.5 / 36.0);
   const std::string text =
      std::string(input) + "gbuffer " + OpenGLTest::hex(gBytes) + "\nlight " + OpenGLTest::hex(lightBytes) + "\n";
   const ToolResult result = runTool(
      {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/lighting/advanced/lightBinPixelsReference.py"},
      text);
   EXPECT_EQ(result.exitCode, 0) << result.output;
   EXPECT_EQ(result.output.rfind("ok", 0), 0u) << result.output;
}
