// The light bin's fixture on real pixels: the OpenGL back end with the game's light materials, a shader
// that fills the G-buffer through its own packing, and readback of the bin's buffers.
#pragma once

#include "../../gfx/D3D9/openglTestSupport.h"
#include "lightMaterialsFixture.h"

#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/primBuilder.h"
#include "materials/shaderData.h"
#include "math/mSceneMatrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace lightBinTest
{
   constexpr U32 N = 64;

   class LightBinPixelsTest : public LightMaterialsTest
   {
   protected:
      LightBinPixelsTest() { openGL = true; }

      void SetUp() override
      {
         LightMaterialsTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         mountTestShaders();
         Con::evaluate("new ShaderData(GBufferFillShader) {"
                       " DXVertexShaderFile = \"lightBinShaders:/gBufferFillV.hlsl\";"
                       " DXPixelShaderFile = \"lightBinShaders:/gBufferFillP.hlsl\"; pixVersion = 3.0; };");
      }

      void TearDown() override
      {
         if (SimObject* fill = Sim::findObject("GBufferFillShader"))
            fill->deleteObject();
         LightMaterialsTest::TearDown();
      }

      /// The bytes of a render-target texture, rows from the top (B, G, R, A for these buffers).
      std::vector<U8> readBytes(GFXTextureObject* texture)
      {
         return OpenGLTest::readTexture(device->getDevice(), texture);
      }

      /// The pre-pass target filled by the fill shader over the whole view, with stencil 1 everywhere (the
      /// mark of surfaces that are not lightmapped). "FLAT_WALL" as the variant fills a wall facing the
      /// camera 10 units ahead instead of the turning normals.
      void fillGBuffer(const char* variant = nullptr)
      {
         device->setActiveRenderTarget(primary());
         ASSERT_TRUE(device->beginScene());
         ASSERT_TRUE(prePass->onPreRender(diffuse.get()));
         GFX->clear(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 0), 1.0f, 0);
         auto* fill = dynamic_cast<ShaderData*>(Sim::findObject("GBufferFillShader"));
         ASSERT_NE(fill, nullptr);
         Vector<GFXShaderMacro> macros;
         prePass->getTargetShaderMacros(&macros);
         if (variant)
            macros.push_back(GFXShaderMacro(variant, ""));
         GFXShader* shader = fill->getShader(macros);
         ASSERT_NE(shader, nullptr);

         GFXStateBlockDesc desc;
         desc.cullDefined = true;
         desc.cullMode = GFXCullNone;
         desc.zDefined = true;
         desc.zEnable = false;
         desc.zWriteEnable = false;
         desc.stencilDefined = true;
         desc.stencilEnable = true;
         desc.stencilFunc = GFXCmpAlways;
         desc.stencilPassOp = GFXStencilOpReplace;
         desc.stencilRef = 1;
         GFXStateBlockRef block = GFX->createStateBlock(desc);
         GFX->setStateBlock(block);
         GFX->setShader(shader);
         PrimBuild::begin(GFXTriangleFan, 4);
         PrimBuild::vertex3f(-1.0f, -1.0f, 0.0f);
         PrimBuild::vertex3f(-1.0f, 1.0f, 0.0f);
         PrimBuild::vertex3f(1.0f, 1.0f, 0.0f);
         PrimBuild::vertex3f(1.0f, -1.0f, 0.0f);
         PrimBuild::end(false);
         prePass->onPostRender();
         device->endScene();
      }

      /// The bin's frame on the window, from the device's camera.
      void renderBin()
      {
         SceneMatrices& matrices = pass->getMatrixSet();
         matrices.setSceneView(GFX->getWorldMatrix());
         matrices.setSceneProjection(GFX->getProjectionMatrix());
         device->setActiveRenderTarget(primary());
         ASSERT_TRUE(device->beginScene());
         bin->render(diffuse.get());
         device->endScene();
      }

      /// Gives the stand-in sphere the octahedron around the unit sphere (vertices at sqrt(3)), so that the
      /// scaled volume covers every pixel the light reaches.
      void octahedronSphere()
      {
         GFXVertexBufferHandleBase vb;
         GFXPrimitiveBufferHandle pb;
         U32 count = 0;
         meshes.getSphereMesh(vb, count, pb);
         ASSERT_EQ(count, 8u);
         struct Vertex
         {
            Point3F point;
            U32 color;
         };
         auto* out = static_cast<Vertex*>(vb->lock(0, 24));
         ASSERT_NE(out, nullptr);
         const F32 r = std::sqrt(3.0f);
         U32 i = 0;
         for (int octant = 0; octant < 8; ++octant)
         {
            const F32 sx = octant & 1 ? -r : r, sy = octant & 2 ? -r : r, sz = octant & 4 ? -r : r;
            Point3F a(sx, 0, 0), b(0, sy, 0), c(0, 0, sz);
            // One winding for every face seen from outside.
            if (sx * sy * sz < 0)
               std::swap(b, c);
            for (const Point3F& p : {a, b, c})
               out[i++] = {p, 0xffffffffu};
         }
         vb->unlock();
      }
   };
}
