// A spot light's map drawn for real on the OpenGL back end: a plane and a box seen from the light, each
// texel the eye-space depth over the range, as numpy casts it through the texel centres.
#include "depthBin.h"
#include "shadowRenderFixture.h"
#include "../../sceneGraph/triangleMeshObject.h"

#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexLayout.h"
#include "gfx/D3D9/gfxD3D9Cubemap.h"
#include "lighting/shadowMap/cubeLightShadowMap.h"
#include "lighting/shadowMap/pssmLightShadowMap.h"
#include "lighting/shadowMap/singleLightShadowMap.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

using namespace shadowTest;
using namespace pcD3D9Test;

namespace
{
   const std::string ShaderDir = SKELMORE_TEST_SOURCE_DIR "/lighting/shadowMap/shaders/";

   // Draws a small fixed scene through a real device and checks each texel it reads back against
   // numbers from a Python script. The triangle list feeds both the drawing bin and the script's
   // input, so a change to the scene reaches both sides at once.
   class ShadowMapPixelsTest : public ShadowRenderTest
   {
   protected:
      // Set in the constructor because googletest builds the fixture before it calls SetUp, so the
      // flag is already in place when ShadowRenderTest::SetUp runs.
      ShadowMapPixelsTest() { openGL = true; }

      void SetUp() override
      {
         ShadowRenderTest::SetUp();
         // A skip or a fatal failure in the base SetUp only returns from that function. Without
         // this test the lines below would go on to use a device that may not be there.
         if (IsSkipped() || HasFatalFailure())
            return;
         // The cast gives null for any device that is not a RecordingDevice9, so null is the
         // wanted result here: the texels have to be really drawn.
         ASSERT_EQ(dynamic_cast<RecordingDevice9*>(device->getDevice()), nullptr) << "the device is the OpenGL one";
         host = std::make_unique<HostFileSystem>();
         shader = device->createShader();
         ASSERT_TRUE(shader->init(Varnok::Path((ShaderDir + "eyeDepthV.hlsl").c_str()),
                                  Varnok::Path((ShaderDir + "eyeDepthP.hlsl").c_str()), 3.0f,
                                  Vector<GFXShaderMacro>()));
         // A plane with two boxes standing on it.
         triangles = {Point3F(-30, -30, 0), Point3F(30, -30, 0), Point3F(30, 30, 0),
                      Point3F(-30, -30, 0), Point3F(30, 30, 0),  Point3F(-30, 30, 0)};
         // Each call adds its triangles behind the plane's six corners at z = 0. The tallest box
         // ends at 6.1, below the spot light's height of 10, and the first ends at 2.3, just under
         // the cube light at 3.
         addBox(triangles, Point3F(-1.3f, -0.9f, 0.0f), Point3F(1.1f, 1.2f, 2.3f));
         addBox(triangles, Point3F(2.2f, 3.1f, 0.0f), Point3F(4.7f, 4.4f, 6.1f));
         addBox(triangles, Point3F(4.6f, -1.7f, 0.0f), Point3F(6.3f, 0.8f, 1.9f));
         bin = new DepthBin(shader, triangles);
         ASSERT_TRUE(bin->registerObject());
         pass->addManager(bin);
         cameraAt(Point3F(0, -30, 5));
      }
      // googletest calls this after a skipped or failed SetUp too, so bin may still be null. The
      // bin leaves the pass before it is deleted, and the shader reference is dropped before the
      // base class tears down.
      void TearDown() override
      {
         if (bin)
         {
            pass->removeManager(bin);
            bin->deleteObject();
         }
         shader = nullptr;
         host.reset();
         ShadowRenderTest::TearDown();
      }

      /// The R32F texels of a surface, row after row.
      std::vector<F32> read(IDirect3DSurface9* surface, U32 n, U32 height = 0)
      {
         IDirect3DDevice9* d3d = device->getDevice();
         IDirect3DTexture9* copy = nullptr;
         std::vector<F32> texels;
         const U32 width = n;
         if (height == 0)
            height = n;
         // Direct3D 9 copies a render target only into a system-memory surface of the same size
         // and format, so width, height and R32F must match the surface passed in.
         if (d3d->CreateTexture(width, height, 1, 0, D3DFMT_R32F, D3DPOOL_SYSTEMMEM, &copy, nullptr) != D3D_OK)
            return texels;
         IDirect3DSurface9* copySurface = nullptr;
         copy->GetSurfaceLevel(0, &copySurface);
         D3DLOCKED_RECT locked = {};
         if (d3d->GetRenderTargetData(surface, copySurface) == D3D_OK &&
             copySurface->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK)
         {
            for (U32 y = 0; y < height; ++y)
            {
               // Pitch counts bytes and may be larger than width * 4, so the row is found with a
               // byte pointer and only then read as floats.
               const auto* row =
                  reinterpret_cast<const F32*>(static_cast<const U8*>(locked.pBits) + size_t(y) * size_t(locked.Pitch));
               texels.insert(texels.end(), row, row + width);
            }
            copySurface->UnlockRect();
         }
         // GetSurfaceLevel took a reference of its own, so the level and the texture are each
         // released.
         copySurface->Release();
         copy->Release();
         return texels;
      }

      /// Renders a split map of fewer than four splits and reads its atlas, the splits side by side; empty
      /// when the map has no texture.
      std::vector<F32> renderAtlas(PSSMLightShadowMap* map, U32 size, S32 splits)
      {
         renderMap(map);
         IDirect3DSurface9* surface = nullptr;
         if (map->getTexture())
            static_cast<GFXD3D9TextureObject*>(map->getTexture())->get2DTex()->GetSurfaceLevel(0, &surface);
         if (!surface)
            return {};
         std::vector<F32> atlas = read(surface, size * U32(splits), size);
         surface->Release();
         return atlas;
      }

      /// Compares texels with the reference's depths for the scene.
      void expectDepths(const std::vector<F32>& texels, U32 n, std::vector<std::string> args)
      {
         std::string input;
         for (size_t i = 0; i < triangles.size(); i += 3)
         {
            std::ostringstream line;
            // Nine significant digits are enough to bring a 32-bit float back unchanged, so the
            // script works on the same corners as the bin.
            line.precision(9);
            for (size_t k = 0; k < 3; ++k)
               line << triangles[i + k].x << " " << triangles[i + k].y << " " << triangles[i + k].z << " ";
            input += line.str() + "\n";
         }
         // Put in front of the caller's arguments, so the mode word such as spotdepth becomes the
         // script's first argument.
         args.insert(args.begin(), {"/usr/bin/python3",
                                    SKELMORE_TEST_SOURCE_DIR "/lighting/shadowMap/shadowMapReference.py"});
         const ToolResult want = runTool(args, input);
         EXPECT_EQ(want.exitCode, 0);
         std::istringstream expected(want.output);
         U32 differ = 0;
         for (size_t i = 0; i < texels.size(); ++i)
         {
            double value = 0;
            if (!(expected >> value))
            {
               ADD_FAILURE() << "the reference printed too few texels";
               break;
            }
            // Float precision: surfaces seen at a grazing angle change depth steeply between texels.
            if (std::fabs(texels[i] - value) > 2e-3 * (1.0 + value))
            {
               // Only the first eight differences are printed one by one. The rest are just
               // counted, and the total is reported after the loop, so a wholly wrong map does not
               // flood the log.
               if (differ < 8)
                  ADD_FAILURE() << "texel " << i % n << ", " << i / n << ": " << texels[i] << " against " << value;
               ++differ;
            }
         }
         EXPECT_EQ(differ, 0u);
      }

      // Used in place of std::to_string, which prints six decimals and would round the float; nine
      // significant digits keep its exact value. The longest such text is well under 32
      // characters.
      static std::string text(F32 v)
      {
         char out[32];
         std::snprintf(out, sizeof(out), "%.9g", v);
         return out;
      }

      std::unique_ptr<HostFileSystem> host;
      GFXShaderRef shader;
      std::vector<Point3F> triangles;
      // Null until SetUp creates it, which is how TearDown knows whether there is anything to
      // remove. It is freed with deleteObject.
      DepthBin* bin = nullptr;
   };
}

TEST_F(ShadowMapPixelsTest, ASpotMapHoldsEachTexelsDepthOverTheRange)
{
   LightInfo* spot = light(LightInfo::Spot);
   const Point3F position(0.4f, -0.3f, 10.0f);
   spot->setPosition(position);
   spot->setDirection(Point3F(0.1f, 0.05f, -1.0f));
   spot->outerConeAngle = 90.0f;
   spot->range.set(20, 20, 20);
   constexpr U32 N = 32;
   // The size must be in the parameters before the map is drawn; lights.back() is the light just
   // made.
   paramsOf(lights.back())->texSize = N;
   LightShadowMap* map = paramsOf(lights.back())->getOrCreateShadowMap();
   renderMap(map);

   IDirect3DSurface9* surface = nullptr;
   static_cast<GFXD3D9TextureObject*>(map->getTexture())->get2DTex()->GetSurfaceLevel(0, &surface);
   ASSERT_NE(surface, nullptr);
   const std::vector<F32> texels = read(surface, N);
   surface->Release();
   // Read back from the light, so the script is given the direction the light holds and not the
   // literal passed to setDirection.
   const Point3F d = spot->getDirection();
   // The closing 90 and 20 repeat the cone angle and the range set above and have to change
   // together with them.
   expectDepths(texels, N, {"spotdepth", std::to_string(N), text(position.x), text(position.y), text(position.z),
                            text(d.x), text(d.y), text(d.z), "90", "20"});
   // Along the light's axis the plane is about 10.06 away, a depth of 0.503 over the range of 20.
   // A texel below 0.45 is nearer than 9 units, so more than 20 of them show that the map holds
   // more than a flat floor.
   U32 nearer = 0;
   for (F32 t : texels)
      nearer += t < 0.45f ? 1 : 0;
   EXPECT_GT(nearer, 20u) << "the boxes stand out of the plane in the map";
}

TEST_F(ShadowMapPixelsTest, EachCubeFaceHoldsTheDepthsAlongItsOwnView)
{
   LightInfo* point = light(LightInfo::Point);
   // Placed so that no texel's sample falls exactly on a box edge.
   const Point3F position(0.43f, -0.27f, 3.0f);
   point->setPosition(position);
   point->range.set(20, 20, 20);
   constexpr U32 N = 32;
   ShadowMapParams* params = paramsOf(lights.back());
   // The type is chosen before the map is created, since the static_cast below relies on getting a
   // cube map.
   params->shadowType = ShadowType_CubeMap;
   params->texSize = N;
   auto* map = static_cast<CubeLightShadowMap*>(params->getOrCreateShadowMap());
   renderMap(map);
   IDirect3DCubeTexture9* cube = static_cast<GFXD3D9Cubemap*>(map->getCubemap())->getTex();
   ASSERT_NE(cube, nullptr);

   // Each face is paired with the view expected of it. The up vector can't be parallel to the
   // forward one, so the y face takes its up from the z axis.
   const struct
   {
      D3DCUBEMAP_FACES face;
      Point3F forward, up;
   } faces[] = {{D3DCUBEMAP_FACE_POSITIVE_X, Point3F(1, 0, 0), Point3F(0, 1, 0)},
                {D3DCUBEMAP_FACE_POSITIVE_Y, Point3F(0, 1, 0), Point3F(0, 0, -1)},
                {D3DCUBEMAP_FACE_NEGATIVE_Z, Point3F(0, 0, -1), Point3F(0, 1, 0)}};
   for (const auto& f : faces)
   {
      SCOPED_TRACE(testing::Message() << "face " << f.face);
      IDirect3DSurface9* surface = nullptr;
      ASSERT_EQ(cube->GetCubeMapSurface(f.face, 0, &surface), D3D_OK);
      const std::vector<F32> texels = read(surface, N);
      surface->Release();
      expectDepths(texels, N, {"facedepth", std::to_string(N), text(position.x), text(position.y), text(position.z),
                               text(f.forward.x), text(f.forward.y), text(f.forward.z), text(f.up.x), text(f.up.y),
                               text(f.up.z), "20"});
      // The first box's top is 0.7 below the light, about 0.035 of the range on the downward face.
      // Depths under 1 count as scene, and more than 32 of a face's 1024 texels must have one, so
      // a blank face fails even if the script agrees with it.
      U32 seen = 0;
      for (F32 t : texels)
         seen += t < 1.0f ? 1 : 0;
      EXPECT_GT(seen, N) << "the face sees part of the scene";
   }
}

TEST_F(ShadowMapPixelsTest, EachSplitOfADirectionalLightsMapFillsItsCellWithItsOwnCrop)
{
   cameraAt(Point3F(1.5f, -12.0f, 4.0f));
   // The matrix and the frustum are taken after cameraAt and before the render, so the script
   // starts from the same camera as the splits.
   const MatrixF world = device->getWorldMatrix();
   F32 l, r, b, t, n, f;
   device->getFrustum(&l, &r, &b, &t, &n, &f);
   LightInfo* sun = light(LightInfo::Vector);
   sun->setDirection(Point3F(0.35f, 0.45f, -0.82f));
   constexpr U32 Size = 32;
   constexpr S32 Splits = 2;
   ShadowMapParams* params = paramsOf(lights.back());
   params->numSplits = Splits;
   params->texSize = Size;
   // This weight and the shadow distance of 40 appear again as literals in the script's arguments;
   // both places must agree.
   params->logWeight = 0.7f;
   params->shadowDistance = 40.0f;
   auto* map = static_cast<PSSMLightShadowMap*>(params->getOrCreateShadowMap());
   const Point3F d = sun->getDirection();
   const std::vector<F32> atlas = renderAtlas(map, Size, Splits);
   ASSERT_EQ(atlas.size(), size_t(Size * Splits * Size));
   // The reference prints the cells one after the other.
   std::vector<F32> cells;
   // Undoes the side-by-side layout. For split 1, row 2, column 3 the atlas index is 2 * 64 + 32 +
   // 3 = 163, and the value lands at 1024 + 2 * 32 + 3 = 1091 in cells.
   for (S32 split = 0; split < Splits; ++split)
      for (U32 row = 0; row < Size; ++row)
         for (U32 col = 0; col < Size; ++col)
            cells.push_back(atlas[size_t(row) * Size * Splits + size_t(split) * Size + col]);

   std::vector<std::string> args = {"pssmdepth"};
   for (U32 i = 0; i < 16; ++i)
      args.push_back(text(world[i]));
   for (F32 v : {l, r, b, t, n, f, 40.0f})
      args.push_back(text(v));
   for (const std::string& v : {std::to_string(Splits), std::to_string(Size), text(0.7f), text(d.x), text(d.y), text(d.z)})
      args.push_back(v);
   // With Size as the row width, a reported row of 32 or more belongs to the second split.
   expectDepths(cells, Size, args);
   U32 drawn = 0;
   for (F32 v : cells)
      drawn += v < 1.0f ? 1 : 0;
   // The two cells hold 2048 texels together. One full cell gives exactly 1024, which is not
   // enough, so both splits must have drawn something.
   EXPECT_GT(drawn, Size * Size) << "the splits cover the ground";
}

namespace
{
   /// The bytes of the floats as hexadecimal text, little-endian as the machine holds them.
   std::string floatsHex(const std::vector<F32>& values)
   {
      static const char digits[] = "0123456789abcdef";
      std::string out;
      const auto* bytes = reinterpret_cast<const U8*>(values.data());
      for (size_t i = 0; i < values.size() * sizeof(F32); ++i)
      {
         out += digits[bytes[i] >> 4];
         out += digits[bytes[i] & 15];
      }
      return out;
   }
}

// The sun's shadow where a ray cast puts it: a box on the ground, the camera near the world's origin and
// far from it, and the map's own constants (those a light shader gets) used to look the ground up.
TEST_F(ShadowMapPixelsTest, ADirectionalLightsMapShadowsTheGroundWhereARayCastDoes)
{
   // Only the caster of each case draws into the map. The bins are deleted last: the device's buffer
   // pools may still know their vertex layouts until then.
   pass->removeManager(bin);
   std::vector<DepthBin*> used;

   // The box is placed relative to the eye, so both cases show the same picture and differ only in
   // the size of the world coordinates.
   const struct
   {
      const char* what;
      Point3F eye;
   } cases[] = {{"near the origin", Point3F(2, -20, 6)}, {"far from the origin", Point3F(700, -450, 6)}};
   constexpr U32 Size = 256;
   constexpr S32 Splits = 2;
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      // A box 16 ahead of the camera and a little to its right; the sun from behind and the left.
      const Point3F lo = c.eye + Point3F(1, 14, -6), hi = c.eye + Point3F(5, 18, -1);
      std::vector<Point3F> box;
      addBox(box, lo, hi);
      auto* caster = new DepthBin(shader, box);
      ASSERT_TRUE(caster->registerObject());
      pass->addManager(caster);

      cameraAt(c.eye);
      LightInfo* sun = light(LightInfo::Vector);
      // Normalised here because the same vector goes to the light and, further down, into the
      // script's text.
      const Point3F direction = Point3F(0.35f, 0.45f, -0.82f) / Point3F(0.35f, 0.45f, -0.82f).len();
      sun->setDirection(direction);
      ShadowMapParams* params = paramsOf(lights.back());
      params->numSplits = Splits;
      params->texSize = Size;
      params->logWeight = 0.5f;
      params->shadowDistance = 40.0f;
      auto* map = static_cast<PSSMLightShadowMap*>(params->getOrCreateShadowMap());
      const std::vector<F32> atlas = renderAtlas(map, Size, Splits);
      ASSERT_EQ(atlas.size(), size_t(Size * Splits * Size));

      // The script's input is one record per line, each opened by a keyword. The camera, sun and
      // box describe the scene; the remaining records carry the map's constants and its texels.
      std::ostringstream in;
      in.precision(9);
      in << "camera " << c.eye.x << ' ' << c.eye.y << ' ' << c.eye.z << " 0 1 0 1\n";
      in << "sun " << direction.x << ' ' << direction.y << ' ' << direction.z << "\n";
      in << "box " << lo.x << ' ' << lo.y << ' ' << lo.z << ' ' << hi.x << ' ' << hi.y << ' ' << hi.z << "\n";
      in << "worldToLightProj";
      for (U32 i = 0; i < 16; ++i)
         in << ' ' << map->getWorldToLightProj()[i];
      in << "\nrange " << sun->range.x << "\n";
      in << "atlas " << Size * Splits << ' ' << Size << ' ' << 1.0f / Splits << " 1\n";
      // Split i runs from distance i to i + 1, so one more distance is read than there are splits.
      // The cast to F32 keeps the atlas offset fractional: 0 for the first split and 0.5 for the
      // second.
      for (S32 i = 0; i < Splits; ++i)
         in << "split " << i << ' ' << map->getSplitDist(U32(i)) << ' ' << map->getSplitDist(U32(i) + 1) << ' '
            << map->getScaleProj(U32(i)).x << ' ' << map->getScaleProj(U32(i)).y << ' ' << map->getOffsetProj(U32(i)).x
            << ' ' << map->getOffsetProj(U32(i)).y << ' ' << map->getFarPlaneScale(U32(i)) << ' '
            << F32(i) / Splits << " 0\n";
      in << "texels " << floatsHex(atlas) << "\n";
      const ToolResult verdict =
         runTool({"/usr/bin/python3", SKELMORE_TEST_SOURCE_DIR "/lighting/shadowMap/sunShadowReference.py"}, in.str());
      EXPECT_EQ(verdict.exitCode, 0);
      // rfind with position 0 can match only at the start, so this asks whether the output begins
      // with "ok "; if not, the output itself is the message.
      EXPECT_EQ(verdict.output.rfind("ok ", 0), 0u) << verdict.output;
      // Both counts stay 0 when the output has another form, so the two checks below fail as well.
      // They also stop a run with no shadow, or with nothing lit, from passing.
      U32 shadowed = 0, lit = 0;
      std::sscanf(verdict.output.c_str(), "ok %u %u", &shadowed, &lit);
      EXPECT_GT(shadowed, 100u) << "the box shadows some of the ground in view";
      EXPECT_GT(lit, 1000u);

      // Taken out of the pass so that the next case's map holds its own box alone; the object
      // itself lives on in used.
      pass->removeManager(caster);
      used.push_back(caster);
      lights.clear();
   }
   // Put back because TearDown removes it from the pass.
   pass->addManager(bin);
   for (DepthBin* caster : used)
      caster->deleteObject();
}
