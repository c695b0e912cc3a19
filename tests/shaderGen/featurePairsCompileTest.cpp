// Every transform, texturing and lighting feature alone, and every pair of them, makes a shader pair that
// compiles and links on the OpenGL back end: generated for the layout of the pixel tests' quad, which
// feeds every input the features read, then drawn once, which links the two stages into one program.
#include "../console/consoleCapture.h"
#include "pixelQuadFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace shadergentest;

namespace
{
   const MaterialFeatureType* const Features[] = {
      &MFT_VertTransform, &MFT_TexAnim,    &MFT_DiffuseMap,  &MFT_OverlayMap,  &MFT_DetailMap,
      &MFT_DiffuseColor,  &MFT_ColorMultiply, &MFT_SpecularMap, &MFT_NormalMap, &MFT_Parallax,
      &MFT_AlphaTest,     &MFT_GlowMask,   &MFT_Visibility,  &MFT_RTLighting,  &MFT_PixSpecular,
      &MFT_LightMap,      &MFT_ToneMap,    &MFT_VertLit,     &MFT_CubeMap,
   };

   using FeaturePairsCompileTest = PixelQuadTest;
}

TEST_F(FeaturePairsCompileTest, EveryFeatureAloneAndEveryPairCompilesAndLinks)
{
   startPixels();
   copyLibrary("lighting.hlsl");
   if (HasFatalFailure())
      return;
   layout.addElement("POSITION", GFXDeclType_Float3);
   layout.addElement("NORMAL", GFXDeclType_Float3);
   layout.addElement("TEXCOORD", GFXDeclType_Float2, 0);
   layout.addElement("TEXCOORD", GFXDeclType_Float2, 1);
   layout.addElement("COLOR", GFXDeclType_Color);
   layout.addElement("TANGENT", GFXDeclType_Float3);
   layout.addElement("BINORMAL", GFXDeclType_Float3);

   std::vector<std::vector<const MaterialFeatureType*>> sets;
   const size_t count = std::size(Features);
   for (size_t i = 0; i < count; ++i)
   {
      sets.push_back({Features[i]});
      for (size_t j = i + 1; j < count; ++j)
         sets.push_back({Features[i], Features[j]});
   }

   U32 failed = 0;
   for (const auto& set : sets)
   {
      features.features.clear();
      std::string name;
      for (const MaterialFeatureType* type : set)
      {
         features.features.addFeature(*type);
         name += std::string(name.empty() ? "" : " + ") + type->getName().utf8();
      }
      ConsoleCapture console;
      GFXShaderRef shader = generator->getShader(features, &layout, nullptr);
      GFXShaderConstBufferRef constants = shader ? shader->allocConstBuffer() : nullptr;
      const bool drawn = shader && !drawQuad(shader, constants).empty();
      if ((!drawn || !console.errors().empty()) && failed++ < 12)
         ADD_FAILURE() << name << ":\n"
                       << console.text() << generated("_V.hlsl") << generated("_P.hlsl");
   }
   EXPECT_EQ(failed, 0u) << "of " << sets.size() << " feature sets";
}
