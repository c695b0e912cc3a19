// The depth pre-pass on real pixels: meshes of the client scene drawn by the pre-pass bin on the OpenGL
// back end with the generated pre-pass variants of their materials, and a post effect that reads
// "#prepass" through the target's Uncondition method into a float target, against a python ray cast of
// the scene's eye depths over the far distance, for each way the target stores depth.
#include "../../gfx/D3D9/openglTestSupport.h"
#include "../../shaderGen/deviceShaderGenFixture.h"
#include "../triangleMeshObject.h"
#include "console/objects/sim.h"
#include "materials/materialManager.h"
#include "sceneGraph/postFx/postEffect.h"
#include "sceneGraph/postFx/postEffectManager.h"
#include "sceneGraph/renderInstance/renderPrePassMgr.h"
#include "sceneGraph/sceneGraph.h"
#include "support/runTool.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace pcD3D9Test;

namespace
{
   const char* const Reference = SKELMORE_TEST_SOURCE_DIR "/sceneGraph/renderInstance/prePassDepthReference.py";

   constexpr U32 Width = 40;
   constexpr U32 Height = 30;
   constexpr F32 Fov = 80.0f;
   constexpr F32 Far = 100.0f;

   struct Plane
   {
      const char* id;
      Point3F corner, edgeA, edgeB; ///< a parallelogram: corner, corner + edgeA, corner + edgeB
   };

   /// A wall behind everything that the yawed camera sees at a slant, and two nearer panels, the nearest
   /// partly in front of the other.
   const Plane Planes[] = {
      {"wall", Point3F(-200, 36, -200), Point3F(400, 0, 0), Point3F(0, 8, 400)},
      {"panel", Point3F(-4, 20, -3), Point3F(9, 0, 0), Point3F(0, -3, 7)},
      {"near", Point3F(1, 9, -1), Point3F(3, 0, 0.5f), Point3F(0, 0, 2.5f)},
   };

   std::string words(std::initializer_list<F32> values)
   {
      std::ostringstream out;
      out.precision(9);
      for (F32 v : values)
         out << ' ' << v;
      return out.str();
   }

   class RenderPrePassPixelsTest : public shadergentest::DeviceShaderGenTest
   {
   protected:
      RenderPrePassPixelsTest()
      {
         openGL = true;
         deviceSize.set(Width, Height);
      }

      void SetUp() override
      {
         DeviceShaderGenTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         ASSERT_EQ(dynamic_cast<RecordingDevice9*>(device->getDevice()), nullptr) << "the device is the OpenGL one";
         pass = new RenderPassManager;
         ASSERT_TRUE(pass->registerObject());
         gClientSceneGraph->pushRenderPass(pass);
         PostEffectManager::smRenderEffects = true;

         // Every plane in a material of its own, so that the bin hooks and draws several pre-pass variants.
         std::string script =
            "new GFXSamplerStateData(PrePassPixPoint) { addressModeU = \"GFXAddressClamp\";"
            " addressModeV = \"GFXAddressClamp\"; magFilter = \"GFXTextureFilterPoint\";"
            " minFilter = \"GFXTextureFilterPoint\"; mipFilter = \"GFXTextureFilterNone\"; };"
            "new GFXStateBlockData(PrePassPixState) { zDefined = true; zEnable = false; zWriteEnable = false;"
            " samplersDefined = true; samplerStates[0] = PrePassPixPoint; };";
         for (const Plane& plane : Planes)
            script += std::string("new Material(PrePassPix_") + plane.id +
                      ") { diffuseMap[0] = \"" SKELMORE_SOURCE_DIR "/game/materials/warnMat\"; doubleSided = true; };";
         Con::evaluate(script.c_str());
         for (const char* name : {"PrePassPixPoint", "PrePassPixState"})
            declared.push_back(name);
         for (const Plane& plane : Planes)
            declared.push_back(std::string("PrePassPix_") + plane.id);
         format.initPNT();
      }

      void TearDown() override
      {
         if (!IsSkipped())
         {
            clearScene();
            if (pass)
            {
               gClientSceneGraph->popRenderPass();
               pass->deleteObject();
            }
            for (const std::string& name : declared)
               if (SimObject* object = Sim::findObject(name.c_str()))
                  object->deleteObject();
         }
         DeviceShaderGenTest::TearDown();
      }

      /// The planes, each a mesh of its own material's instance, in the client scene.
      void buildScene()
      {
         for (const Plane& plane : Planes)
         {
            const Point3F a = plane.corner, b = a + plane.edgeA, c = a + plane.edgeA + plane.edgeB, d = a + plane.edgeB;
            const std::vector<Point3F> triangles = {a, b, c, a, c, d};
            mats.emplace_back(
               MaterialManager::get()->createMatInstanceDefault(String("PrePassPix_") + plane.id, &format));
            ASSERT_NE(mats.back(), nullptr) << plane.id;
            objects.emplace_back(new TriangleMeshObject(mats.back().get(), triangles, &format));
            objects.back()->markAsGhost(U32(objects.size()));
            ASSERT_TRUE(objects.back()->addToScene());
            for (size_t i = 0; i < triangles.size(); i += 3)
            {
               reference << "triangle " << plane.id;
               for (size_t k = 0; k < 3; ++k)
                  reference << words({triangles[i + k].x, triangles[i + k].y, triangles[i + k].z});
               reference << "\n";
            }
         }
      }

      /// The material instances go before the bin whose variants hang on them.
      void clearScene()
      {
         for (auto& object : objects)
            object->removeFromScene();
         objects.clear();
         mats.clear();
         if (prePass)
         {
            pass->removeManager(prePass);
            prePass->deleteObject();
         }
         prePass = nullptr;
         // Generated shaders are cached by their features alone, and the next format packs differently.
         ShaderGen::instance().flushShaders();
         for (const char* name : {"PrePassPixRead", "PrePassPixDecode"})
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
      }

      /// Draws the client scene from a camera at the position yawed about the up axis, with the decoding
      /// effect after the diffuse pass; returns its float target's bytes and records the camera.
      std::vector<U8> drawFrame(const Point3F& position, F32 yawDegrees)
      {
         MatrixF camera(Point3F(0.0f, 0.0f, F32(yawDegrees * M_PI / 180.0)));
         camera.setPosition(position);
         MatrixF world = camera;
         world.inverse();
         device->setWorldMatrix(world);
         device->setFrustum(Fov, F32(Width) / F32(Height), 0.1f, Far);
         device->setViewport(RectI(0, 0, Width, Height));
         device->setActiveRenderTarget(primary());
         EXPECT_TRUE(device->beginScene());
         gClientSceneGraph->renderScene(SceneState::DiffusePass);
         device->endScene();

         const F32 tanX = F32(std::tan(Fov * M_PI / 360.0));
         reference << "camera" << words({position.x, position.y, position.z});
         for (U32 column = 0; column < 3; ++column)
         {
            const Point3F axis = camera.getColumn3F(column);
            reference << words({axis.x, axis.y, axis.z});
         }
         reference << "\nlens" << words({tanX, tanX * Height / Width, Far}) << "\n";

         PostEffect* read = nullptr;
         Sim::findObject("PrePassPixRead", read);
         if (!read || !read->getTargetTex())
            return {};
         IDirect3DSurface9* surface = nullptr;
         static_cast<GFXD3D9TextureObject*>(read->getTargetTex())->get2DTex()->GetSurfaceLevel(0, &surface);
         if (!surface)
            return {};
         std::vector<U8> bytes = OpenGLTest::readTarget(device->getDevice(), surface);
         surface->Release();
         return bytes;
      }

      RenderPassManager* pass = nullptr;
      RenderPrePassMgr* prePass = nullptr;
      GFXVertexLayout format;
      std::vector<std::unique_ptr<BaseMatInstance>> mats;
      std::vector<std::unique_ptr<TriangleMeshObject>> objects;
      std::vector<std::string> declared;
      std::ostringstream reference;
   };
}

TEST_F(RenderPrePassPixelsTest, DecodedDepthIsEyeDepthOverFarForEachTargetFormat)
{
   struct Case
   {
      GFXFormat format;
      const char* kind; ///< how the reference reads the target's depth
   };
   const Case cases[] = {
      {GFXFormatR16G16B16A16, "unorm16"},
      {GFXFormatR8G8B8A8, "rgba"},
      {GFXFormatR32F, "float"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.kind);
      reference.str("");
      reference << "size " << Width << ' ' << Height << "\nformat " << c.kind << "\n";
      prePass = new RenderPrePassMgr(true, c.format, "PrePass");
      pass->addManager(prePass);
      // Shader data of its own: the conditioner's methods keep their names from one format to the next.
      Con::evaluate("new ShaderData(PrePassPixDecode) { DXVertexShaderFile = \"" SKELMORE_TEST_SOURCE_DIR
                    "/sceneGraph/postFx/shaders/fullScreenV.hlsl\"; DXPixelShaderFile = \"" SKELMORE_TEST_SOURCE_DIR
                    "/sceneGraph/renderInstance/shaders/prePassDecodeP.hlsl\"; pixVersion = 2.0; };"
                    "new PostEffect(PrePassPixRead) { stateBlock = PrePassPixState; requirements = \"PrePassDepth\";"
                    " shader = \"PrePassPixDecode\"; texture[0] = \"#prepass\"; target = \"#prePassPixRead\";"
                    " targetFormat = \"GFXFormatR32G32B32A32F\"; isEnabled = true; };");
      ASSERT_NE(Sim::findObject("PrePassPixRead"), nullptr);
      buildScene();
      ASSERT_FALSE(HasFatalFailure());

      const std::vector<U8> decoded = drawFrame(Point3F(0.5f, -2.0f, 0.8f), 20.0f);
      ASSERT_EQ(decoded.size(), size_t(Width * Height * 16));
      EXPECT_EQ(prePass->getTargetFormat(), c.format);
      for (const auto& mat : mats)
      {
         const auto* hook = static_cast<PrePassMatInstanceHook*>(mat->getHook(PrePassMatInstanceHook::Type()));
         ASSERT_NE(hook, nullptr) << "every mesh's material drew through a pre-pass variant";
         ASSERT_NE(hook->getPrePassMatInstance(), nullptr);
      }

      reference << "decoded " << OpenGLTest::hex(decoded) << "\n";
      const ToolResult result = runTool({"/usr/bin/python3", Reference}, reference.str());
      ASSERT_EQ(result.exitCode, 0) << result.output;
      EXPECT_EQ(result.output.rfind("ok ", 0), 0u) << result.output;
      // Most of the frame is away from an outline.
      EXPECT_GT(std::atoi(result.output.c_str() + 3), int(Width * Height * 3 / 4)) << result.output;
      clearScene();
   }
}
