// The texturing and baked-light features' arithmetic on real pixels: shader pairs generated for a
// feature set and compiled on the OpenGL back end draw one quad with textures and constants set through
// the shader's own handles; every pixel read back must equal what featureReference.py computes from the
// same statements on the same texels, within one 8-bit step.
#include "pixelQuadFixture.h"
#include "math/mMatrix.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace shadergentest;

namespace
{
   struct Constant
   {
      const char* name;
      std::vector<F32> value; ///< one to four floats
   };

   struct PixelRow
   {
      const char* name; ///< the statements of the reference script's row
      std::vector<const MaterialFeatureType*> features;
      std::vector<const char*> samplers;
      std::vector<Constant> constants;
      Layout layout = Layout::PNTT2;
   };

   void PrintTo(const PixelRow& row, std::ostream* os)
   {
      *os << row.name;
   }

   class TexturingPixels : public PixelQuadTest, public ::testing::WithParamInterface<PixelRow>
   {
   };

   const PixelRow Rows[] = {
      {"overlay", {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_OverlayMap}, {"diffuseMap", "overlayMap"}, {}},
      {"detail",
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_DetailMap},
       {"diffuseMap", "detailMap"},
       {{"detailScale", {1.0f, 1.0f}}}},
      {"diffuseColor",
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_DiffuseColor},
       {"diffuseMap"},
       {{"diffuseMaterialColor", {0.25f, -0.125f, 0.5f, -0.25f}}}},
      {"diffuseColorAlone",
       {&MFT_VertTransform, &MFT_DiffuseColor},
       {},
       {{"diffuseMaterialColor", {0.25f, 0.5f, 0.75f, 1.0f}}}},
      {"colorMultiply",
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_ColorMultiply},
       {"diffuseMap"},
       {{"colorMultiply", {0.9f, 0.1f, 0.4f, 0.6f}}}},
      {"visibility", {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_Visibility}, {"diffuseMap"}, {{"visibility", {0.5f}}}},
      {"alphaTest", {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_AlphaTest}, {"diffuseMap"}, {{"alphaTestValue", {0.5f}}}},
      {"chain",
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_OverlayMap, &MFT_DetailMap, &MFT_DiffuseColor, &MFT_ColorMultiply,
        &MFT_AlphaTest, &MFT_Visibility},
       {"diffuseMap", "overlayMap", "detailMap"},
       {{"detailScale", {1.0f, 1.0f}},
        {"diffuseMaterialColor", {0.1f, 0.2f, -0.3f, 0.4f}},
        {"colorMultiply", {0.2f, 0.7f, 0.5f, 0.3f}},
        {"alphaTestValue", {0.6f}},
        {"visibility", {0.75f}}}},
      // Baked light over the base texture: the lightmap multiplies it, the tone map is taken out of its
      // exponential curve and blended back with it.
      {"lightmap", {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_LightMap}, {"diffuseMap", "lightMap"}, {}},
      {"toneMap", {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_ToneMap}, {"diffuseMap", "toneMap"}, {}},
      // The vertex colour as the lit colour, its alpha scaled by visibility.
      {"vertexColor", {&MFT_VertTransform, &MFT_VertLit, &MFT_Visibility}, {}, {{"visibility", {0.5f}}}, Layout::PCT},
   };
}

TEST_P(TexturingPixels, EveryPixelEqualsTheStatementsEvaluatedOnTheSameTexels)
{
   const PixelRow& row = GetParam();
   const std::string python = "/usr/bin/python3";
   if (!toolAvailable(python))
      GTEST_SKIP() << "python3 is not installed";
   startPixels();
   ASSERT_NE(device, nullptr);

   GFXShaderRef shader = request(Row{row.name, row.layout, 3.0f, "0", row.features});
   ASSERT_TRUE(shader) << generated("_V.hlsl") << generated("_P.hlsl");
   GFXShaderConstBufferRef constants = shader->allocConstBuffer();
   constants->set(shader->getShaderConstHandle("$modelview"), MatrixF(true));

   std::ostringstream scene;
   scene << "size " << Size << " " << Size << "\nclear";
   for (U8 c : FrameColour)
      scene << " " << int(c);
   scene << "\nrow " << row.name << "\nconst vertColor";
   for (int c : {2, 1, 0, 3})
      scene << " " << VertexColour[c] / 255.0;
   scene << "\n";
   U32 seed = 1;
   for (const char* sampler : row.samplers)
   {
      const std::vector<U8> bytes = texels(seed++);
      const S32 unit = shader->getShaderConstHandle(String("$") + sampler)->getSamplerRegister();
      ASSERT_GE(unit, 0) << sampler;
      bindTexture(U32(unit), bytes);
      scene << "texture " << sampler << " " << hex(bytes) << "\n";
   }
   for (const Constant& c : row.constants)
   {
      GFXShaderConstHandle* handle = shader->getShaderConstHandle(String("$") + c.name);
      ASSERT_TRUE(handle->isValid()) << c.name;
      Point4F value(0, 0, 0, 0);
      for (size_t i = 0; i < c.value.size(); ++i)
         value[i] = c.value[i];
      switch (c.value.size())
      {
         case 1: constants->set(handle, value.x); break;
         case 2: constants->set(handle, Point2F(value.x, value.y)); break;
         default: constants->set(handle, value); break;
      }
      scene << "const " << c.name;
      for (F32 v : c.value)
         scene << " " << v;
      scene << "\n";
   }

   expectFrame(drawQuad(shader, constants), reference(scene.str()));
}

INSTANTIATE_TEST_SUITE_P(Features, TexturingPixels, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<PixelRow>& info) { return std::string(info.param.name); });
