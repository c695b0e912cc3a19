// The whole shadow path drawing real pixels on the OpenGL back end: a plane and two boxes of the client
// scene, drawn by the shadow pass with the generated depth-only version of their material into a spot
// light's R32F map, whose texels must be each point's eye-space depth over the light's range as the python
// reference casts it through the texel centres.
#include "shadowPassFixture.h"
#include "../../gfx/D3D9/openglTestSupport.h"
#include "../../sceneGraph/triangleMeshObject.h"
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/gfxVertexLayout.h"
#include "materials/baseMatInstance.h"
#include "materials/materialManager.h"
#include "sceneGraph/sceneGraph.h"
#include "support/runTool.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

using namespace pcD3D9Test;

namespace
{
   /// The R32F texels of a render-target texture, row by row.
   std::vector<F32> readTexels(GFXPCD3D9Device* device, GFXTextureObject* texture)
   {
      // Starts as null, so a failed GetSurfaceLevel shows up as an empty result, which the
      // caller's size check then rejects.
      IDirect3DSurface9* surface = nullptr;
      static_cast<GFXD3D9TextureObject*>(texture)->get2DTex()->GetSurfaceLevel(0, &surface);
      if (!surface)
         return {};
      const std::vector<U8> bytes = OpenGLTest::readTarget(device->getDevice(), surface);
      // GetSurfaceLevel added a reference, which is given back once the bytes have been copied
      // out.
      surface->Release();
      // Four bytes make one texel, so a 32 x 32 map gives 4096 bytes and 1024 values.
      std::vector<F32> texels(bytes.size() / sizeof(F32));
      std::memcpy(texels.data(), bytes.data(), texels.size() * sizeof(F32));
      return texels;
   }

   class ShadowPassPixelsTest : public shadowPassTest::ShadowPassDeviceTest
   {
   protected:
      // Set in the constructor because it runs before SetUp, where the base fixture creates the
      // device.
      ShadowPassPixelsTest() { openGL = true; }

      void releaseScene() override
      {
         // Still null if the test stopped before building the mesh. The caster goes before the
         // material instance it draws with.
         if (caster)
            caster->removeFromScene();
         caster.reset();
         spot.reset();
         mat.reset();
      }

      GFXVertexLayout format;
      std::unique_ptr<BaseMatInstance> mat;
      std::unique_ptr<TriangleMeshObject> caster;
      std::unique_ptr<LightInfo> spot;
   };
}

TEST_F(ShadowPassPixelsTest, ASpotMapHoldsEachTexelsEyeSpaceDepthOverTheRange)
{
   // The recording back end renders nothing, so there would be no pixels to compare.
   ASSERT_EQ(dynamic_cast<RecordingDevice9*>(device->getDevice()), nullptr) << "the device is the OpenGL one";
   // Drawn from both sides: the test's triangles are wound every which way.
   format.initPNT();
   declareMaterial("ShadowPixelCaster", "doubleSided = true;");
   mat.reset(MaterialManager::get()->createMatInstanceDefault("ShadowPixelCaster", &format));
   ASSERT_NE(mat, nullptr);

   // Two triangles form a 60 x 60 plane at z = 0; the boxes appended below stand on it.
   std::vector<Point3F> triangles = {Point3F(-30, -30, 0), Point3F(30, -30, 0), Point3F(30, 30, 0),
                                     Point3F(-30, -30, 0), Point3F(30, 30, 0),  Point3F(-30, 30, 0)};
   addBox(triangles, Point3F(-1.3f, -0.9f, 0.0f), Point3F(1.1f, 1.2f, 2.3f));
   addBox(triangles, Point3F(2.2f, 3.1f, 0.0f), Point3F(4.7f, 4.4f, 6.1f));
   caster = std::make_unique<TriangleMeshObject>(mat.get(), triangles, &format);
   caster->markAsGhost(1);
   ASSERT_TRUE(caster->addToScene());

   constexpr U32 N = 32;
   // The direction is not of unit length, about 1.006, so the reference is later given what the
   // light reports, not this value.
   const Point3F position(0.4f, -0.3f, 10.0f), direction(0.1f, 0.05f, -1.0f);
   spot = makeShadowLight(LightInfo::Spot);
   spot->setPosition(position);
   spot->setDirection(direction);
   // This angle and the range of 20 are repeated as literals in the reference's arguments; change
   // them together.
   spot->outerConeAngle = 90.0f;
   spot->range.set(20, 20, 20);
   paramsOf(spot)->texSize = N;
   lights.registerGlobalLight(spot.get(), nullptr);

   // The camera of the frame, at a distance from which the light's map is well worth rendering.
   MatrixF world(true);
   world.setPosition(Point3F(0, 30, -5));
   device->setWorldMatrix(world);
   device->setFrustum(90.0f, 1.0f, 0.1f, 500.0f);
   device->setViewport(RectI(0, 0, 64, 64));
   device->setActiveRenderTarget(primary());
   ASSERT_TRUE(device->beginScene());
   std::unique_ptr<SceneState> diffuse(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
   diffuse->setWorldToScreenScale(Point2F(600.0f, 600.0f));
   shadows->getShadowMapPass()->render(gClientSceneGraph, diffuse.get(), 0xFFFFFFFF);
   device->endScene();
   ASSERT_EQ(Con::getIntVariable("$ShadowStats::updatedMaps"), 1);
   // An updated map could still be empty, so this makes sure that something was drawn into it.
   ASSERT_GT(Con::getIntVariable("$ShadowStats::drawCalls"), 0);

   // Fetched after the pass, because the light's map is created while rendering.
   LightShadowMap* map = paramsOf(spot)->getShadowMap();
   ASSERT_NE(map, nullptr);
   const std::vector<F32> texels = readTexels(device, map->getTexture());
   ASSERT_EQ(texels.size(), size_t(N * N));

   std::string input;
   for (size_t i = 0; i < triangles.size(); i += 3)
   {
      std::ostringstream line;
      // Nine significant digits are enough to restore a 32-bit float exactly, so the reference
      // works on the same coordinates.
      line.precision(9);
      for (size_t k = 0; k < 3; ++k)
         line << triangles[i + k].x << " " << triangles[i + k].y << " " << triangles[i + k].z << " ";
      input += line.str() + "\n";
   }
   // Read back from the light, so both sides use the same vector.
   const Point3F d = spot->getDirection();
   std::vector<std::string> args = {"/usr/bin/python3",
                                    SKELMORE_TEST_SOURCE_DIR "/lighting/shadowMap/shadowMapReference.py", "spotdepth",
                                    std::to_string(N)};
   // The order is position, direction, cone angle, range; the script receives them by position,
   // not by name.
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
      // The output is read in the order of the texels, row by row, and the test stops if the
      // script printed too few numbers.
      ASSERT_TRUE(expected >> value);
      // Depths are divided by the range of 20, so a tolerance of 0.001 allows 0.02 units.
      if (std::fabs(texels[i] - value) > 1e-3)
      {
         if (differ < 12)
            ADD_FAILURE() << "texel " << i % N << ", " << i / N << ": " << texels[i] << " against " << value;
         ++differ;
      }
      // 0.45 stands for a depth of 9 units. On the light's axis the plane is about 10.06 units
      // away, or 0.50, while the taller box's top corner at (2.2, 3.1, 6.1) has a depth of about
      // 4.22, or 0.21.
      if (value < 0.45)
         ++onBox;
   }
   EXPECT_GT(onBox, 20u) << "the boxes stand out of the plane in the map";
   EXPECT_LE(differ, N / 4) << "at most a few texels whose centre lies on an edge may differ";
}
