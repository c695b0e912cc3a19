// The depth pre-pass on real pixels: meshes of the client scene drawn by the pre-pass bin on the OpenGL
// back end with the generated pre-pass variants of their materials, and a post effect that reads
// "#prepass" through the target's Uncondition method into a float target, against a python ray cast of
// the scene's eye depths over the far distance, for each way the target stores depth; and the stencil
// marks the pass leaves, 2 where a lightmapped surface won the depth test and 1 elsewhere.
#include "../../gfx/D3D9/openglTestSupport.h"
#include "../../shaderGen/deviceShaderGenFixture.h"
#include "../triangleMeshObject.h"
#include "console/objects/sim.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureProfile.h"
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
      bool lightmapped;             ///< vertex lit: the pre-pass marks its stencil 2
   };

   /// A wall behind everything that the yawed camera sees at a slant, and two nearer panels, the nearest
   /// partly in front of the other.
   const Plane Wall = {"wall", Point3F(-200, 36, -200), Point3F(400, 0, 0), Point3F(0, 8, 400), false};
   const Plane Panel = {"panel", Point3F(-4, 20, -3), Point3F(9, 0, 0), Point3F(0, -3, 7), true};
   const Plane Near = {"near", Point3F(1, 9, -1), Point3F(3, 0, 0.5f), Point3F(0, 0, 2.5f), false};
   const Plane* const Planes[] = {&Wall, &Panel, &Near};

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
         for (const Plane* plane : Planes)
            script += std::string("new Material(PrePassPix_") + plane->id +
                      ") { diffuseMap[0] = \"" SKELMORE_SOURCE_DIR "/game/materials/warnMat\"; doubleSided = true;" +
                      (plane->lightmapped ? " vertLit[0] = true;" : "") + " };";
         Con::evaluate(script.c_str());
         for (const char* name : {"PrePassPixPoint", "PrePassPixState"})
            declared.push_back(name);
         for (const Plane* plane : Planes)
            declared.push_back(std::string("PrePassPix_") + plane->id);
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
      void addPlanes(std::initializer_list<const Plane*> planes)
      {
         for (const Plane* plane : planes)
         {
            const Point3F a = plane->corner, b = a + plane->edgeA, c = b + plane->edgeB, d = a + plane->edgeB;
            const std::vector<Point3F> triangles = {a, b, c, a, c, d};
            mats.emplace_back(
               MaterialManager::get()->createMatInstanceDefault(String("PrePassPix_") + plane->id, &format));
            ASSERT_NE(mats.back(), nullptr) << plane->id;
            objects.emplace_back(new TriangleMeshObject(mats.back().get(), triangles, &format));
            objects.back()->markAsGhost(U32(objects.size()));
            ASSERT_TRUE(objects.back()->addToScene());
            for (size_t i = 0; i < triangles.size(); i += 3)
            {
               reference << "triangle " << plane->id;
               for (size_t k = 0; k < 3; ++k)
                  reference << words({triangles[i + k].x, triangles[i + k].y, triangles[i + k].z});
               reference << "\n";
            }
            if (plane->lightmapped)
               reference << "lightmapped " << plane->id << "\n";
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

      /// Draws the client scene from a camera at the position yawed about the up axis (the decoding effect,
      /// when there is one, runs after the diffuse pass) and records the camera for the reference. With a
      /// probe, the stencil the pass left is read before the frame ends.
      void drawFrame(const Point3F& position, F32 yawDegrees, std::vector<U8>* stencil = nullptr)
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
         if (stencil)
            *stencil = probeStencil();
         device->endScene();

         const F32 tanX = F32(std::tan(Fov * M_PI / 360.0));
         reference << "camera" << words({position.x, position.y, position.z});
         for (U32 column = 0; column < 3; ++column)
         {
            const Point3F axis = camera.getColumn3F(column);
            reference << words({axis.x, axis.y, axis.z});
         }
         reference << "\nlens" << words({tanX, tanX * Height / Width, Far}) << "\n";
      }

      /// A colour target over the pass's depth-stencil buffer, black where the stencil holds 0, red where
      /// it holds 1 and green where it holds 2; its B, G, R, A bytes.
      std::vector<U8> probeStencil()
      {
         GFXTexHandle colour(Width, Height, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "stencil probe");
         GFXTextureTargetRef target = device->allocRenderToTextureTarget();
         target->attachTexture(GFXTextureTarget::Color0, colour);
         target->attachTexture(GFXTextureTarget::DepthStencil, pass->getDepthTargetTexture());
         device->pushActiveRenderTarget();
         device->setActiveRenderTarget(target);
         device->setViewport(RectI(0, 0, Width, Height));
         device->clear(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
         device->setWorldMatrix(MatrixF(true));
         device->setViewMatrix(MatrixF(true));
         device->setProjectionMatrix(MatrixF(true));
         for (S32 value : {1, 2})
         {
            GFXStateBlockDesc desc;
            desc.setCullMode(GFXCullNone);
            desc.setZReadWrite(false, false);
            desc.stencilDefined = true;
            desc.stencilEnable = true;
            desc.stencilFunc = GFXCmpEqual;
            desc.stencilRef = value;
            desc.stencilMask = 3;
            desc.stencilWriteMask = 0;
            desc.stencilFailOp = desc.stencilZFailOp = desc.stencilPassOp = GFXStencilOpKeep;
            // Clip space, past every edge.
            device->getDrawer()->drawQuadXY(desc, Point3F(0, 0, 0.5f), Point2F(4, 4),
                                            value == 1 ? ColorI(255, 0, 0, 255) : ColorI(0, 255, 0, 255));
         }
         device->popActiveRenderTarget();
         return readTexture(colour);
      }

      /// The bytes of a render-target texture, row after row.
      std::vector<U8> readTexture(GFXTextureObject* texture)
      {
         IDirect3DSurface9* surface = nullptr;
         static_cast<GFXD3D9TextureObject*>(texture)->get2DTex()->GetSurfaceLevel(0, &surface);
         if (!surface)
            return {};
         std::vector<U8> bytes = OpenGLTest::readTarget(device->getDevice(), surface);
         surface->Release();
         return bytes;
      }

      /// What the python reference says of the reference text: "ok <pixels checked>" or the mismatches.
      std::string checked()
      {
         const ToolResult result = runTool({"/usr/bin/python3", Reference}, reference.str());
         EXPECT_EQ(result.exitCode, 0) << result.output;
         EXPECT_EQ(result.output.rfind("ok ", 0), 0u) << result.output;
         // Most of the frame is away from an outline.
         EXPECT_GT(std::atoi(result.output.c_str() + 3), int(Width * Height * 3 / 4)) << result.output;
         return result.output;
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
      addPlanes({&Wall, &Panel, &Near});
      ASSERT_FALSE(HasFatalFailure());

      drawFrame(Point3F(0.5f, -2.0f, 0.8f), 20.0f);
      PostEffect* read = nullptr;
      ASSERT_TRUE(Sim::findObject("PrePassPixRead", read));
      ASSERT_NE(read->getTargetTex(), nullptr);
      const std::vector<U8> decoded = readTexture(read->getTargetTex());
      ASSERT_EQ(decoded.size(), size_t(Width * Height * 16));
      EXPECT_EQ(prePass->getTargetFormat(), c.format);
      for (const auto& mat : mats)
      {
         const auto* hook = static_cast<PrePassMatInstanceHook*>(mat->getHook(PrePassMatInstanceHook::Type()));
         ASSERT_NE(hook, nullptr) << "every mesh's material drew through a pre-pass variant";
         ASSERT_NE(hook->getPrePassMatInstance(), nullptr);
      }
      reference << "decoded " << OpenGLTest::hex(decoded) << "\n";
      checked();
      clearScene();
   }
}

TEST_F(RenderPrePassPixelsTest, TheStencilIsTwoWhereALightmappedSurfaceWinsTheDepthTestAndOneElsewhere)
{
   reference.str("");
   reference << "size " << Width << ' ' << Height << "\n";
   prePass = new RenderPrePassMgr(true, GFXFormatR16G16B16A16, "PrePass");
   pass->addManager(prePass);
   // Once hooked, the pre-pass draws by material in the order their variants were made: the lightmapped
   // panel, hooked last, is drawn after the surface in front of it in the third frame, and must fail the
   // depth test there.
   addPlanes({&Wall, &Near});
   drawFrame(Point3F(0.5f, -2.0f, 0.8f), 20.0f);
   addPlanes({&Panel});
   ASSERT_FALSE(HasFatalFailure());
   drawFrame(Point3F(0.5f, -2.0f, 0.8f), 20.0f);
   std::vector<U8> stencil;
   drawFrame(Point3F(0.5f, -2.0f, 0.8f), 20.0f, &stencil);
   ASSERT_EQ(stencil.size(), size_t(Width * Height * 4));
   reference << "stencil " << OpenGLTest::hex(stencil) << "\n";
   checked();
}
