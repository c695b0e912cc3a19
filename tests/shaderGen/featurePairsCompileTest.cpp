// Every transform, texturing and lighting feature alone, and every pair of them, makes a shader pair that
// compiles and links on the OpenGL back end: generated for a vertex layout that feeds every input the
// features read, then drawn once, which links the two stages into one program.
#include "../console/consoleCapture.h"
#include "pixelQuadFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace shadergentest;

namespace
{
   const MaterialFeatureType* const Features[] = {
      &MFT_VertTransform, &MFT_TexAnim,    &MFT_DiffuseMap,   &MFT_OverlayMap,  &MFT_DetailMap,
      &MFT_DiffuseColor,  &MFT_ColorMultiply, &MFT_SpecularMap, &MFT_NormalMap, &MFT_Parallax,
      &MFT_AlphaTest,     &MFT_GlowMask,   &MFT_Visibility,   &MFT_RTLighting,  &MFT_PixSpecular,
      &MFT_LightMap,      &MFT_ToneMap,    &MFT_VertLit,      &MFT_CubeMap,
   };

   class FeaturePairsCompileTest : public PixelQuadTest
   {
   protected:
      void TearDown() override
      {
         if (mDecl)
            mDecl->Release();
         if (mVB)
            mVB->Release();
         PixelQuadTest::TearDown();
      }

      /// One triangle through the shader; false when the device refused the draw.
      bool drawOnce(GFXShader* shader)
      {
         struct Vertex
         {
            F32 position[3], normal[3], tangent[3], binormal[3], uv[2], uv2[2];
            D3DCOLOR colour;
         };
         static const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                                      {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                                      {0, 24, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
                                                      {0, 36, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0},
                                                      {0, 48, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                                      {0, 56, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
                                                      {0, 64, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                                      D3DDECL_END};
         IDirect3DDevice9* d3d = device->getDevice();
         if (!mDecl && d3d->CreateVertexDeclaration(elements, &mDecl) != D3D_OK)
            return false;
         if (!mVB)
         {
            const Vertex triangle[3] = {{{-1, -1, 0.5f}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0}, {0, 0}, ~0u},
                                        {{1, -1, 0.5f}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 0}, {1, 0}, ~0u},
                                        {{-1, 1, 0.5f}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 1}, {0, 1}, ~0u}};
            void* data = nullptr;
            if (d3d->CreateVertexBuffer(sizeof(triangle), 0, 0, D3DPOOL_MANAGED, &mVB, nullptr) != D3D_OK ||
                mVB->Lock(0, 0, &data, 0) != D3D_OK)
               return false;
            std::memcpy(data, triangle, sizeof(triangle));
            mVB->Unlock();
         }
         device->setShader(shader);
         d3d->SetVertexDeclaration(mDecl);
         d3d->SetStreamSource(0, mVB, 0, sizeof(Vertex));
         d3d->BeginScene();
         const bool drawn = d3d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1) == D3D_OK;
         d3d->EndScene();
         return drawn;
      }

      IDirect3DVertexDeclaration9* mDecl = nullptr;
      IDirect3DVertexBuffer9* mVB = nullptr;
   };
}

TEST_F(FeaturePairsCompileTest, EveryFeatureAloneAndEveryPairCompilesAndLinks)
{
   startPixels();
   copyLibrary("lighting.hlsl");
   if (HasFatalFailure())
      return;
   layout.addElement("POSITION", GFXDeclType_Float3);
   layout.addElement("NORMAL", GFXDeclType_Float3);
   layout.addElement("TANGENT", GFXDeclType_Float3);
   layout.addElement("BINORMAL", GFXDeclType_Float3);
   layout.addElement("TEXCOORD", GFXDeclType_Float2, 0);
   layout.addElement("TEXCOORD", GFXDeclType_Float2, 1);
   layout.addElement("COLOR", GFXDeclType_Color);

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
      const bool drawn = shader && drawOnce(shader);
      if ((!drawn || !console.errors().empty()) && failed++ < 200)
         ADD_FAILURE() << name << ":\n"
                       << console.text() << generated("_V.hlsl") << generated("_P.hlsl");
   }
   EXPECT_EQ(failed, 0u) << "of " << sets.size() << " feature sets";
}
