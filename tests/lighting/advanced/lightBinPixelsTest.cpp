// The light bin drawing real pixels on the OpenGL back end with the game's light materials: a G-buffer
// written through its own packing (normals turning across the view, depth from 10 to 20 units), then the
// sun and a point light accumulated into the light buffer, which lightBinPixelsReference.py checks
// against its own decoding of the G-buffer and the light term.
#include "../../gfx/D3D9/openglTestSupport.h"
#include "lightMaterialsFixture.h"

#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/primBuilder.h"
#include "materials/shaderData.h"
#include "math/mSceneMatrices.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace lightBinTest;

namespace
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
         IDirect3DSurface9* surface = nullptr;
         static_cast<GFXD3D9TextureObject*>(texture)->get2DTex()->GetSurfaceLevel(0, &surface);
         if (!surface)
            return {};
         std::vector<U8> bytes = OpenGLTest::readTarget(device->getDevice(), surface);
         surface->Release();
         return bytes;
      }

      /// The pre-pass target filled by the fill shader over the whole view, with stencil 1 everywhere (the
      /// mark of surfaces that are not lightmapped).
      void fillGBuffer()
      {
         device->setActiveRenderTarget(primary());
         ASSERT_TRUE(device->beginScene());
         ASSERT_TRUE(prePass->onPreRender(diffuse.get()));
         GFX->clear(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 0), 1.0f, 0);
         auto* fill = dynamic_cast<ShaderData*>(Sim::findObject("GBufferFillShader"));
         ASSERT_NE(fill, nullptr);
         Vector<GFXShaderMacro> macros;
         prePass->getTargetShaderMacros(&macros);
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

   SceneMatrices& matrices = pass->getMatrixSet();
   matrices.setSceneView(GFX->getWorldMatrix());
   matrices.setSceneProjection(GFX->getProjectionMatrix());
   device->setActiveRenderTarget(primary());
   ASSERT_TRUE(device->beginScene());
   bin->render(diffuse.get());
   device->endScene();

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
