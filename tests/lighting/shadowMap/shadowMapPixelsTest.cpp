// A spot light's map drawn for real on the OpenGL back end: a plane and a box seen from the light, each
// texel the eye-space depth over the range, as numpy casts it through the texel centres.
#include "shadowRenderFixture.h"

#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexLayout.h"
#include "lighting/shadowMap/singleLightShadowMap.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using namespace shadowTest;
using namespace pcD3D9Test;

namespace
{
   const std::string ShaderDir = SKELMORE_TEST_SOURCE_DIR "/lighting/shadowMap/shaders/";

   struct Vertex
   {
      F32 x, y, z, u, v;
   };

   /// Draws its triangles in every state with a shader that writes eye-space depth over the far distance
   /// of the view it is given, as the shadow materials do.
   class DepthBin : public RenderBinManager
   {
   public:
      DepthBin(GFXShader* shader, const std::vector<Point3F>& triangles)
         : RenderBinManager("Mesh", 0.5f, 0.5f), mShader(shader), mTriangles(triangles)
      {
         mConsts = shader->allocConstBuffer();
         GFXStateBlockDesc desc;
         desc.setCullMode(GFXCullNone);
         desc.setZReadWrite(true, true);
         mState = GFX->createStateBlock(desc);
         mLayout.initPT();
      }
      void render(SceneState*) override
      {
         GFXDevice* device = GFX;
         GFXVertexBufferHandleBase vertices;
         vertices.set(device, U32(mTriangles.size()), &mLayout, sizeof(Vertex), GFXBufferTypeVolatile);
         auto* out = static_cast<Vertex*>(vertices->lock(0, U32(mTriangles.size())));
         for (const Point3F& p : mTriangles)
            *out++ = {p.x, p.y, p.z, 0.0f, 0.0f};
         vertices->unlock();
         mConsts->set(mShader->getShaderConstHandle("$worldViewProj"),
                      device->getProjectionMatrix() * device->getWorldMatrix());
         mConsts->set(mShader->getShaderConstHandle("$eyePos"), eye);
         mConsts->set(mShader->getShaderConstHandle("$vEye"), forward / far);
         device->setShader(mShader);
         device->setShaderConstBuffer(mConsts);
         device->setStateBlock(mState);
         device->setVertexBuffer(vertices);
         device->drawPrimitive(GFXTriangleList, 0, U32(mTriangles.size() / 3));
         device->setShaderConstBuffer(nullptr);
      }

      Point3F eye, forward;
      F32 far = 1.0f;

   private:
      GFXShaderRef mShader;
      GFXShaderConstBufferRef mConsts;
      GFXStateBlockRef mState;
      GFXVertexLayout mLayout;
      std::vector<Point3F> mTriangles;
   };

   /// A box's twelve triangles.
   void addBox(std::vector<Point3F>& out, const Point3F& lo, const Point3F& hi)
   {
      const auto corner = [&](int i) {
         return Point3F(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
      };
      const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
      for (const auto& f : faces)
         for (int t : {0, 1, 2, 0, 2, 3})
            out.push_back(corner(f[t]));
   }

   class ShadowMapPixelsTest : public ShadowRenderTest
   {
   protected:
      ShadowMapPixelsTest() { openGL = true; }
   };
}

TEST_F(ShadowMapPixelsTest, ASpotMapHoldsEachTexelsDepthOverTheRange)
{
   ASSERT_EQ(dynamic_cast<RecordingDevice9*>(device->getDevice()), nullptr) << "the device is the OpenGL one";
   HostFileSystem host;
   GFXShaderRef shader = device->createShader();
   ASSERT_TRUE(shader->init(Varnok::Path((ShaderDir + "eyeDepthV.hlsl").c_str()),
                            Varnok::Path((ShaderDir + "eyeDepthP.hlsl").c_str()), 3.0f, Vector<GFXShaderMacro>()));

   std::vector<Point3F> triangles = {Point3F(-30, -30, 0), Point3F(30, -30, 0), Point3F(30, 30, 0),
                                     Point3F(-30, -30, 0), Point3F(30, 30, 0),  Point3F(-30, 30, 0)};
   addBox(triangles, Point3F(-1.3f, -0.9f, 0.0f), Point3F(1.1f, 1.2f, 2.3f));
   addBox(triangles, Point3F(2.2f, 3.1f, 0.0f), Point3F(4.7f, 4.4f, 6.1f));
   auto* bin = new DepthBin(shader, triangles);
   ASSERT_TRUE(bin->registerObject());
   pass->addManager(bin);

   cameraAt(Point3F(0, -30, 5));
   LightInfo* spot = light(LightInfo::Spot);
   const Point3F position(0.4f, -0.3f, 10.0f), direction(0.1f, 0.05f, -1.0f);
   spot->setPosition(position);
   spot->setDirection(direction);
   spot->outerConeAngle = 90.0f;
   spot->range.set(20, 20, 20);
   constexpr U32 N = 32;
   paramsOf(lights.back())->texSize = N;
   LightShadowMap* map = paramsOf(lights.back())->getOrCreateShadowMap();
   bin->eye = position;
   bin->forward = spot->getDirection();
   bin->far = 20.0f;
   renderMap(map);
   pass->removeManager(bin);
   bin->deleteObject();

   // The map as its memory holds it.
   IDirect3DDevice9* d3d = device->getDevice();
   IDirect3DSurface9* surface = nullptr;
   static_cast<GFXD3D9TextureObject*>(map->getTexture())->get2DTex()->GetSurfaceLevel(0, &surface);
   ASSERT_NE(surface, nullptr);
   IDirect3DTexture9* copy = nullptr;
   ASSERT_EQ(d3d->CreateTexture(N, N, 1, 0, D3DFMT_R32F, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
   IDirect3DSurface9* copySurface = nullptr;
   copy->GetSurfaceLevel(0, &copySurface);
   std::vector<F32> texels;
   D3DLOCKED_RECT locked = {};
   if (d3d->GetRenderTargetData(surface, copySurface) == D3D_OK &&
       copySurface->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK)
   {
      for (U32 y = 0; y < N; ++y)
      {
         const auto* row = reinterpret_cast<const F32*>(static_cast<const U8*>(locked.pBits) + size_t(y) * size_t(locked.Pitch));
         texels.insert(texels.end(), row, row + N);
      }
      copySurface->UnlockRect();
   }
   copySurface->Release();
   copy->Release();
   surface->Release();
   ASSERT_EQ(texels.size(), size_t(N * N));

   std::string input;
   for (size_t i = 0; i < triangles.size(); i += 3)
   {
      std::ostringstream line;
      line.precision(9);
      for (size_t k = 0; k < 3; ++k)
         line << triangles[i + k].x << " " << triangles[i + k].y << " " << triangles[i + k].z << " ";
      input += line.str() + "\n";
   }
   const Point3F d = spot->getDirection();
   std::vector<std::string> args = {"/usr/bin/python3", SKELMORE_TEST_SOURCE_DIR "/lighting/shadowMap/shadowMapReference.py",
                                    "spotdepth", std::to_string(N)};
   for (F32 v : {position.x, position.y, position.z, d.x, d.y, d.z, 90.0f, 20.0f})
   {
      char text[32];
      std::snprintf(text, sizeof(text), "%.9g", v);
      args.push_back(text);
   }
   const ToolResult want = runTool(args, input);
   ASSERT_EQ(want.exitCode, 0);
   std::istringstream expected(want.output);
   U32 differ = 0, onBox = 0;
   for (U32 i = 0; i < N * N; ++i)
   {
      double value = 0;
      ASSERT_TRUE(expected >> value);
      if (std::fabs(texels[i] - value) > 1e-3)
      {
         if (differ < 12)
            ADD_FAILURE() << "texel " << i % N << ", " << i / N << ": " << texels[i] << " against " << value;
         ++differ;
      }
      if (value < 0.45)
         ++onBox;
   }
   EXPECT_GT(onBox, 20u) << "the boxes stand out of the plane in the map";
   EXPECT_LE(differ, N / 4) << "at most a few texels whose centre lies on an edge may differ";
}
