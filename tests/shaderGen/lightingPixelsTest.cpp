// Per-pixel lighting on real pixels: the light manager's four-light constants feed the lighting
// library through a generated shader pair on the OpenGL back end, and every pixel read back equals what
// featureReference.py computes for the same lights at the same positions, within one 8-bit step.
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "math/mMatrix.h"
#include "pixelQuadFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace shadergentest;

namespace
{
   struct TestLight
   {
      LightInfo::Type type;
      ColorF color;
      F32 brightness;
      Point3F position;
      Point3F direction;
      F32 range;
      F32 outerConeAngle;
   };

   using LightingPixels = PixelQuadTest;
}

TEST_F(LightingPixels, APointAndASpotLightWithTheirHighlightsAndTheAmbient)
{
   const TestLight lights[] = {
      {LightInfo::Point, ColorF(0.6f, 0.45f, 0.3f, 1.0f), 1.0f, Point3F(-0.3f, 0.3f, 1.0f), Point3F(0, 0, -1), 1.5f,
       90.0f},
      // Its cone of 100 degrees reaches 0.48 around (0.4, -0.2) on the quad: some pixels lie inside, the
      // nearest outside are 0.09 further.
      {LightInfo::Spot, ColorF(0.1f, 0.25f, 0.5f, 1.0f), 1.5f, Point3F(0.4f, -0.2f, 0.9f), Point3F(0, 0, -1), 2.0f,
       100.0f},
   };
   const ColorF ambient(0.1f, 0.05f, 0.15f, 1.0f);
   const Point3F eye(0.0f, 0.0f, 3.0f);
   const ColorF specularColor(0.5f, 0.4f, 0.3f, 1.0f);
   const F32 specularPower = 8.0f;

   startPixels();
   ASSERT_NE(device, nullptr);
   shadergentest::copyLibrary("lighting.hlsl");
   GFXShaderRef shader =
      request(Row{"rtLighting", Layout::PNTT2, 3.0f, "0", {&MFT_VertTransform, &MFT_RTLighting, &MFT_PixSpecular}});
   ASSERT_TRUE(shader) << generated("_V.hlsl") << generated("_P.hlsl");
   GFXShaderConstBufferRef constants = shader->allocConstBuffer();

   std::ostringstream scene;
   scene.precision(9);
   const Point3F origin = quadPosition(0, 0);
   scene << "size " << Size << " " << Size << "\nrow rtLighting\nquad " << origin.x << ' ' << origin.y << ' '
         << quadPosition(1, 0).x - origin.x << ' ' << origin.z << "\n";
   std::vector<std::unique_ptr<LightInfo>> made;
   LightInfo* slots[4] = {};
   for (const TestLight& l : lights)
   {
      made.emplace_back(LightManager::createLightInfo());
      LightInfo* light = made.back().get();
      light->type = l.type;
      light->color = l.color;
      light->brightness = l.brightness;
      light->setDirection(l.direction);
      light->setPosition(l.position);
      light->range.x = l.range;
      light->outerConeAngle = l.outerConeAngle;
      light->ambient = ambient;
      slots[made.size() - 1] = light;
      scene << "light " << (l.type == LightInfo::Spot ? "spot" : "point") << ' ' << l.color.red << ' '
            << l.color.green << ' ' << l.color.blue << ' ' << l.brightness << ' ' << l.position.x << ' '
            << l.position.y << ' ' << l.position.z << ' ' << l.direction.x << ' ' << l.direction.y << ' '
            << l.direction.z << ' ' << l.range << ' ' << l.outerConeAngle << "\n";
   }
   scene << "const ambient " << ambient.red << ' ' << ambient.green << ' ' << ambient.blue << "\n"
         << "const eyePosWorld " << eye.x << ' ' << eye.y << ' ' << eye.z << "\n"
         << "const specularPower " << specularPower << "\n"
         << "const specularColor " << specularColor.red << ' ' << specularColor.green << ' ' << specularColor.blue
         << "\n";

   // The light manager's own routine fills the light constants, as for every forward-lit draw.
   LightManager::update4LightConsts(slots, shader->getShaderConstHandle("$inLightPos"),
                                    shader->getShaderConstHandle("$inLightColor"),
                                    shader->getShaderConstHandle("$ambient"),
                                    shader->getShaderConstHandle("$inLightInvRadiusSq"),
                                    shader->getShaderConstHandle("$inLightSpotDir"),
                                    shader->getShaderConstHandle("$inLightSpotAngle"), constants);
   constants->set(shader->getShaderConstHandle("$modelview"), MatrixF(true));
   constants->set(shader->getShaderConstHandle("$objTrans"), MatrixF(true));
   constants->set(shader->getShaderConstHandle("$eyePosWorld"), eye);
   constants->set(shader->getShaderConstHandle("$specularColor"), specularColor);
   constants->set(shader->getShaderConstHandle("$specularPower"), specularPower);

   const std::vector<U8> expected = reference(scene.str());
   expectFrame(drawQuad(shader, constants), expected);
   // Not one flat colour: the lights' fall-off and the cone's edge show across the quad.
   std::vector<U8> reds;
   for (size_t i = 2; i < expected.size(); i += 4)
      reds.push_back(expected[i]);
   ASSERT_FALSE(reds.empty());
   EXPECT_GT(*std::max_element(reds.begin(), reds.end()) - *std::min_element(reds.begin(), reds.end()), 40);
}
