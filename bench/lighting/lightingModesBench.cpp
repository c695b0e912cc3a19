// Lighting modes: frames per second of one scene on llvmpipe (the OpenGL back end under a private Xvfb) lit
// by 1, 16 and 64 point lights, under advanced (deferred) lighting beside basic (forward) lighting. The
// scene is a ground plane and five boxes sharing one material with a base texture and real-time lighting,
// seen from a fixed camera at 640x480; the lights stand on a spiral above the ground, the same ones for
// both modes. The mode is switched on the client scene graph as "setLightManager" switches it, so both
// draw the very same objects, materials and lights through renderScene, one present a frame.
//
// Basic lighting shades each object with the four lights that score best for it; advanced lighting draws
// every light into the light buffer. Before timing, one frame of each run is read back: it must cover most
// of the view with something other than the clear colour, more lights must brighten it, and with one light
// both modes must light the same pixels, so that the figures are those of frames that really draw and
// really light.
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "gfx/D3D9/openglTestSupport.h"
#include "gfx/D3D9/pc/gfxPCD3D9Device.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/frameAllocator.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexLayout.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/basic/basicLightManager.h"
#include "lighting/iSceneLight.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "materials/baseMatInstance.h"
#include "materials/materialManager.h"
#include "platform/platformCPU.h"
#include "platform/platformVolume.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/renderInstance/renderMeshMgr.h"
#include "sceneGraph/renderInstance/renderObjectMgr.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneState.h"
#include "shaderGen/HLSL/shaderGenHLSLInit.h"
#include "shaderGen/shaderGen.h"
#include "support/xvfbServer.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
   constexpr S32 Width = 640;
   constexpr S32 Height = 480;
   constexpr U32 WarmUpFrames = 10;
   constexpr U32 TimedFrames = 60;
   constexpr U32 Runs = 3;
   constexpr U32 LightCounts[] = {1, 16, 64};
   constexpr U32 MostLights = 64;
   const ColorI ClearColour(12, 24, 48, 255);
   const char* const MaterialName = "BenchLitMaterial";

   void printErrors(U32 level, const char* line)
   {
      if (level == ConsoleLogEntry::Error)
         std::fprintf(stderr, "lightingModesBench: %s\n", line);
   }

   // --- the scene ------------------------------------------------------------------------------------------

   struct Vertex
   {
      F32 x, y, z, nx, ny, nz, u, v;
   };

   /// A static mesh drawn by the mesh bin with the shared material, lit by the lights the active manager
   /// finds best for its sphere.
   class LitMesh : public SceneObject
   {
   public:
      LitMesh(const std::vector<Vertex>& vertices, const std::vector<U16>& indices, BaseMatInstance* material)
         : mMaterial(material)
      {
         mTypeMask = StaticObjectType | StaticRenderedObjectType;
         const Point3F first(vertices[0].x, vertices[0].y, vertices[0].z);
         Box3F box(first, first);
         for (const Vertex& v : vertices)
            box.extend(Point3F(v.x, v.y, v.z));
         mObjBox = box;
         resetWorldBox();

         GFXVertexLayout layout;
         layout.initPNT();
         mVertices.set(GFX, U32(vertices.size()), &layout, sizeof(Vertex), GFXBufferTypeStatic);
         if (void* dst = mVertices->lock(0, U32(vertices.size())))
         {
            std::memcpy(dst, vertices.data(), vertices.size() * sizeof(Vertex));
            mVertices->unlock();
         }
         mIndices.set(GFX, U32(indices.size()), 1, GFXBufferTypeStatic);
         if (U16* dst = mIndices->lock(0, U32(indices.size())))
         {
            std::memcpy(dst, indices.data(), indices.size() * sizeof(U16));
            mIndices->unlock();
         }
         GFXPrimitive& p = mIndices->mPrimitiveArray[0];
         p.type = GFXTriangleList;
         p.numPrimitives = U32(indices.size() / 3);
         p.numVertices = U32(vertices.size());
      }

      bool prepRenderImage(SceneState* state, U32, U32, bool) override
      {
         RenderPassManager* pass = state->getRenderPass();
         if (!pass || !state->isObjectRendered(this))
            return false;
         MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
         ri->type = RenderPassManager::RIT_Mesh.getHashCaseInsensitive();
         ri->vertexBuffer = &mVertices;
         ri->primitiveBuffer = &mIndices;
         ri->primitiveIndex = 0;
         ri->matInst = mMaterial;
         ri->objectToWorld = pass->allocMatrix(getRenderTransform());
         ri->worldToCamera = pass->getMatrix(false);
         ri->projection = pass->getMatrix(true);
         ri->sortDistSq = (getWorldBox().getCenter() - state->getCameraPosition()).lenSquared();
         if (LightManager* lights = gClientSceneGraph->getLightManager())
         {
            const SphereF& sphere = getWorldSphere();
            lights->setupLights(this, sphere.center, Point3F(0, 0, 0), sphere.radius, RenderInstMaxLights);
            lights->getBestLights(ri->lights, RenderInstMaxLights);
         }
         pass->addInst(ri);
         return false;
      }

   private:
      BaseMatInstance* mMaterial;
      GFXVertexBufferHandleBase mVertices;
      GFXPrimitiveBufferHandle mIndices;
   };

   /// The ground: a square of side 2 * half at z = 0 facing up, its texture repeated every 4 units.
   void groundMesh(F32 half, std::vector<Vertex>& vertices, std::vector<U16>& indices)
   {
      const F32 t = half / 2.0f;
      vertices = {{-half, -half, 0, 0, 0, 1, 0, 0},
                  {half, -half, 0, 0, 0, 1, t, 0},
                  {half, half, 0, 0, 0, 1, t, t},
                  {-half, half, 0, 0, 0, 1, 0, t}};
      // Clockwise seen from above, as the mesh bin's front faces are.
      indices = {0, 2, 1, 0, 3, 2};
   }

   /// A box standing on the ground: four vertices a face with the face's normal, two triangles a face.
   void boxMesh(const Point3F& lo, const Point3F& hi, std::vector<Vertex>& vertices, std::vector<U16>& indices)
   {
      const Point3F normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
      vertices.clear();
      indices.clear();
      for (const Point3F& n : normals)
      {
         // Two axes across the face, chosen so that (a, b, n) is right-handed.
         Point3F a = std::fabs(n.z) > 0.5f ? Point3F(1, 0, 0) : Point3F(0, 0, 1);
         Point3F b = mCross(n, a);
         const Point3F centre = (lo + hi) * 0.5f;
         const Point3F half = (hi - lo) * 0.5f;
         const auto along = [&](const Point3F& axis)
         { return Point3F(axis.x * half.x, axis.y * half.y, axis.z * half.z); };
         const Point3F middle = centre + along(n);
         const U16 first = U16(vertices.size());
         const F32 corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
         for (const auto& c : corner)
         {
            const Point3F p = middle + along(a) * c[0] + along(b) * c[1];
            vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, (c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
         }
         for (U16 k : {0, 2, 1, 0, 3, 2})
            indices.push_back(U16(first + k));
      }
   }

   /// The lights of the scene: every one a point light, the i-th on a spiral over the ground so that any
   /// first n of them spread over the whole view.
   class LightRig : public SceneObject, public ISceneLight
   {
   public:
      LightRig()
      {
         mTypeMask = LightObjectType;
         const F32 golden = 2.39996323f;
         for (U32 i = 0; i < MostLights; ++i)
         {
            LightInfo* light = LightManager::createLightInfo();
            light->type = LightInfo::Point;
            const F32 radius = 14.0f * std::sqrt((i + 0.5f) / MostLights);
            const F32 angle = golden * F32(i);
            light->setPosition(
               Point3F(radius * std::cos(angle), 4.0f + radius * std::sin(angle), 1.5f + 0.5f * F32(i % 3)));
            const F32 range = 7.0f;
            light->range.set(range, range, range);
            static const ColorF palette[4] = {ColorF(1.0f, 0.85f, 0.7f), ColorF(0.6f, 0.8f, 1.0f),
                                              ColorF(0.9f, 1.0f, 0.6f), ColorF(1.0f, 0.6f, 0.8f)};
            light->color = palette[i % 4];
            light->brightness = 1.0f;
            mLights.emplace_back(light);
         }
         mObjBox = Box3F(Point3F(-30, -30, -10), Point3F(30, 30, 20));
         resetWorldBox();
      }

      void submitLights(LightManager* manager, bool) override
      {
         for (U32 i = 0; i < mActive; ++i)
            manager->registerGlobalLight(mLights[i].get(), this);
      }
      LightInfo* getLight() override { return mLights.front().get(); }

      void setActiveCount(U32 count) { mActive = std::min<U32>(count, U32(mLights.size())); }

   private:
      std::vector<std::unique_ptr<LightInfo>> mLights;
      U32 mActive = 0;
   };

   // --- frames ---------------------------------------------------------------------------------------------

   struct FrameCheck
   {
      F64 coverage = 0.0;    ///< share of the pixels that are not the clear colour
      F64 brightness = 0.0;  ///< mean of the red, green and blue bytes over the whole frame
      std::vector<bool> lit; ///< by pixel: drawn, and some channel at least LitLevel
   };

   /// The least channel value of a lit pixel: what no light leaves black.
   constexpr U8 LitLevel = 4;

   /// The share of the pixels lit in either frame that both frames light (intersection over union).
   F64 litAgreement(const FrameCheck& a, const FrameCheck& b)
   {
      U64 both = 0, either = 0;
      for (size_t i = 0; i < a.lit.size() && i < b.lit.size(); ++i)
      {
         both += a.lit[i] && b.lit[i];
         either += a.lit[i] || b.lit[i];
      }
      return either ? F64(both) / F64(either) : 0.0;
   }

   class Bench
   {
   public:
      Bench(GFXPCD3D9Device* device, PlatformWindow* window) : mDevice(device), mWindow(window)
      {
         // A camera behind the near edge of the boxes, 9 up, looking down at the middle of the ground.
         const Point3F eye(0.0f, -14.0f, 9.0f);
         const Point3F target(0.0f, 6.0f, 0.0f);
         Point3F forward = target - eye;
         forward.normalize();
         Point3F right(1, 0, 0);
         Point3F up = mCross(right, forward);
         mCamera.identity();
         mCamera.setColumn(0, right);
         mCamera.setColumn(1, forward);
         mCamera.setColumn(2, up);
         mCamera.setPosition(eye);
      }

      void frame()
      {
         mDevice->setActiveRenderTarget(mWindow->getGFXTarget());
         if (!mDevice->beginScene())
            return;
         mDevice->clear(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ClearColour, 1.0f, 0);
         MatrixF worldToCamera = mCamera;
         worldToCamera.affineInverse();
         mDevice->setWorldMatrix(worldToCamera);
         const F32 nearPlane = 0.1f;
         const F32 x = nearPlane * 0.8f;
         const F32 y = x * F32(Height) / F32(Width);
         mDevice->setFrustum(-x, x, -y, y, nearPlane, 200.0f);
         gClientSceneGraph->renderScene(SceneState::DiffusePass, 0xFFFFFFFF);
         mDevice->endScene();
         mWindow->getGFXTarget()->present();
      }

      /// Frames per second over the timed frames; the last frame is read back so that the time covers
      /// the drawing itself and not only its submission.
      F64 framesPerSecond()
      {
         for (U32 i = 0; i < WarmUpFrames; ++i)
            frame();
         readBack();
         const auto start = std::chrono::steady_clock::now();
         for (U32 i = 0; i < TimedFrames; ++i)
            frame();
         readBack();
         const std::chrono::duration<F64> spent = std::chrono::steady_clock::now() - start;
         return TimedFrames / spent.count();
      }

      std::vector<U8> readBack()
      {
         IDirect3DDevice9* d3d = mDevice->getDevice();
         IDirect3DSurface9* back = nullptr;
         if (d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK)
            return {};
         std::vector<U8> pixels = OpenGLTest::readTarget(d3d, back);
         back->Release();
         return pixels;
      }

      /// One frame drawn and read back: how much of it is not the clear colour, how bright it is, and
      /// which pixels are lit.
      FrameCheck check()
      {
         frame();
         frame();
         const std::vector<U8> pixels = readBack();
         FrameCheck result;
         if (pixels.size() != size_t(Width * Height * 4))
            return result;
         U64 covered = 0, sum = 0;
         result.lit.resize(pixels.size() / 4);
         for (size_t p = 0; p < pixels.size(); p += 4)
         {
            // B, G, R, A in memory.
            const bool drawn =
               pixels[p] != ClearColour.blue || pixels[p + 1] != ClearColour.green || pixels[p + 2] != ClearColour.red;
            covered += drawn;
            result.lit[p / 4] = drawn && std::max({pixels[p], pixels[p + 1], pixels[p + 2]}) >= LitLevel;
            sum += U64(pixels[p]) + pixels[p + 1] + pixels[p + 2];
         }
         result.coverage = F64(covered) / F64(Width * Height);
         result.brightness = F64(sum) / F64(Width * Height * 3);
         return result;
      }

   private:
      GFXPCD3D9Device* mDevice;
      PlatformWindow* mWindow;
      MatrixF mCamera;
   };

   /// A 64 x 64 base texture of two-tone tiles with a fine stripe, written as a PNG the material loads.
   bool writeBaseTexture(const std::string& path)
   {
      GBitmap bitmap(64, 64, false, GFXFormatR8G8B8A8);
      for (U32 y = 0; y < 64; ++y)
         for (U32 x = 0; x < 64; ++x)
         {
            const bool tile = ((x / 16) + (y / 16)) % 2 == 0;
            const U8 stripe = U8((x + y) % 8 == 0 ? 30 : 0);
            bitmap.setColor(x, y,
                            tile ? ColorI(200 - stripe, 190 - stripe, 170, 255)
                                 : ColorI(140, 150 - stripe, 160 - stripe, 255));
         }
      FileStream stream;
      if (!stream.open(path.c_str(), FileStream::Write))
         return false;
      const bool written = GBitmap::writeBitmap("png", stream, &bitmap);
      stream.close();
      return written;
   }

   F64 median(std::vector<F64> values)
   {
      std::sort(values.begin(), values.end());
      return values[values.size() / 2];
   }

   struct Mode
   {
      const char* label;
      const char* managerName;
      bool deferred; ///< draws through the light bin, which must exist once the mode is active
   };

   /// Makes the mode the client scene graph's, as "setLightManager" does; false when it cannot run here.
   /// A deferred mode also needs its light bin.
   bool switchTo(const Mode& mode)
   {
      if (!gClientSceneGraph->setLightManagerByName(mode.managerName))
         return false;
      if (!mode.deferred)
         return true;
      return dynamic_cast<AdvancedLightBinManager*>(Sim::findObject(AdvancedLightBinManager::BinObjectName)) !=
             nullptr;
   }
}

int main()
{
   setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
   std::string why;
   if (!XvfbServer::start(&why))
   {
      std::fprintf(stderr, "lightingModesBench: %s\n", why.c_str());
      return 1;
   }
   FrameAllocator::init();
   Con::init();
   Con::addConsumer(&printErrors);
   Platform::initProcessor();
   Sim::init();
   ShaderGenHLSL::registerInitializer(ShaderGen::instance());
   // Both modes exist before the first light is made, so that every light gets the extensions of each.
   BasicLightManager::getInstance();
   AdvancedLightManager::createInstance();
   Varnok::FS::Mount(Platform::FS::HostRootName, Platform::FS::createNativeFS("/"));
   Varnok::FS::SetFullPathRoot(Platform::FS::HostRootName);
   // The game's content (shader libraries, light materials) is read from the source tree.
   Varnok::FS::Mount("game", Platform::FS::createNativeFS(SKELMORE_BENCH_GAME_DIR));
   Varnok::FS::SetCwd("game:/");

   const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("skelmore-lighting-bench-" + std::to_string(getpid()));
   std::filesystem::create_directories(dir);
   const std::string texture = (dir / "base.png").string();

   Con::setVariable("$pref::Video::D3D9Backend", "opengl");
   Con::setVariable("$pref::Video::disableVerticalSync", "1");
   Con::setVariable("$pref::video::shaderGenPath", "");
   GFXPCD3D9Device* device = static_cast<GFXPCD3D9Device*>(GFXPCD3D9Device::createInstance(0));
   GFXDisplayMode mode;
   mode.width = Width;
   mode.height = Height;
   PlatformWindow* window = device ? PlatformWindowManager::get()->createWindow(device, mode) : nullptr;
   if (!window || !device->getDevice())
   {
      std::fprintf(stderr, "lightingModesBench: no OpenGL device on this machine\n");
      return 1;
   }
   if (!writeBaseTexture(texture))
   {
      std::fprintf(stderr, "lightingModesBench: cannot write %s\n", texture.c_str());
      return 1;
   }

   // The engine's shaders and the materials its renderers name, the light bin's among them.
   for (const char* script : {"scripts/shaders.cs", "materials/warningMaterial.cs", "materials/shadowMaterials.cs",
                              "materials/lightMaterials.cs"})
      if (Varnok::FS::IsFile(String("game:/") + script))
         Con::executefGlobal2("exec", script);

   SceneGraph::createGameSceneGraphs();
   RenderPassManager* pass = new RenderPassManager;
   pass->registerObjectNamed("DiffuseRenderPassManager");
   pass->addManager(new RenderObjectMgr);
   pass->addManager(new RenderMeshMgr);

   Con::evaluate(("new Material(" + std::string(MaterialName) + ") { diffuseMap[0] = \"" + texture + "\"; };").c_str());
   GFXVertexLayout layout;
   layout.initPNT();
   std::unique_ptr<BaseMatInstance> material(
      MaterialManager::get()->createMatInstance(MaterialName, MaterialManager::get()->getDefaultFeatures(), &layout));
   if (!material)
   {
      std::fprintf(stderr, "lightingModesBench: the material cannot be made\n");
      return 1;
   }

   std::vector<std::unique_ptr<SceneObject>> objects;
   U32 ghostIndex = 0;
   const auto place = [&](SceneObject* object)
   {
      objects.emplace_back(object);
      object->markAsGhost(++ghostIndex);
      object->addToScene();
   };
   std::vector<Vertex> vertices;
   std::vector<U16> indices;
   groundMesh(24.0f, vertices, indices);
   place(new LitMesh(vertices, indices, material.get()));
   const Box3F boxes[] = {Box3F(Point3F(-7, 2, 0), Point3F(-4, 5, 3)), Box3F(Point3F(3, 0, 0), Point3F(5, 2, 4)),
                          Box3F(Point3F(-2, 9, 0), Point3F(2, 12, 2)), Box3F(Point3F(7, 10, 0), Point3F(10, 13, 5)),
                          Box3F(Point3F(-11, 12, 0), Point3F(-8, 14, 2.5f))};
   for (const Box3F& box : boxes)
   {
      boxMesh(box.minExtents, box.maxExtents, vertices, indices);
      place(new LitMesh(vertices, indices, material.get()));
   }
   LightRig* rig = new LightRig;
   place(rig);

   Bench bench(device, window);
   const Mode modes[] = {{"advanced", "Advanced Lighting", true}, {"basic", "Basic Lighting", false}};
   FrameCheck checks[2][3];
   bool available[2] = {false, false};
   for (U32 m = 0; m < 2; ++m)
   {
      available[m] = switchTo(modes[m]);
      if (!available[m])
         continue;
      for (U32 c = 0; c < 3; ++c)
      {
         rig->setActiveCount(LightCounts[c]);
         checks[m][c] = bench.check();
      }
   }
   // Timed runs take turns between the modes, so that a slow spell of the machine touches both.
   std::vector<F64> samples[2][3];
   for (U32 run = 0; run < Runs; ++run)
      for (U32 m = 0; m < 2; ++m)
      {
         if (!available[m] || !switchTo(modes[m]))
            continue;
         for (U32 c = 0; c < 3; ++c)
         {
            rig->setActiveCount(LightCounts[c]);
            samples[m][c].push_back(bench.framesPerSecond());
         }
      }
   F64 fps[2][3] = {};
   for (U32 m = 0; m < 2; ++m)
      for (U32 c = 0; c < 3; ++c)
         if (!samples[m][c].empty())
            fps[m][c] = median(samples[m][c]);

   std::printf("\n== Lighting modes on llvmpipe: a ground plane and 5 boxes, one textured lit material, %dx%d, "
               "%u frames after %u of warm-up, medians of %u\n",
               Width, Height, TimedFrames, WarmUpFrames, Runs);
   std::printf("%-8s %14s %14s %9s   %s\n", "lights", "advanced fps", "basic fps", "adv/basic",
               "frames read back (drawn, mean brightness): advanced | basic");
   bool drew = true;
   for (U32 c = 0; c < 3; ++c)
   {
      char advanced[32] = "-", basic[32] = "-", ratio[32] = "-";
      if (available[0])
         std::snprintf(advanced, sizeof(advanced), "%.1f", fps[0][c]);
      if (available[1])
         std::snprintf(basic, sizeof(basic), "%.1f", fps[1][c]);
      if (available[0] && available[1])
         std::snprintf(ratio, sizeof(ratio), "%.2f", fps[0][c] / fps[1][c]);
      std::printf("%-8u %14s %14s %9s   %5.1f%% %6.1f | %5.1f%% %6.1f\n", LightCounts[c], advanced, basic, ratio,
                  checks[0][c].coverage * 100.0, checks[0][c].brightness, checks[1][c].coverage * 100.0,
                  checks[1][c].brightness);
      for (U32 m = 0; m < 2; ++m)
         if (available[m] && checks[m][c].coverage < 0.5)
         {
            std::printf("%s lighting, %u lights: the frame left most of the view at the clear colour\n", modes[m].label,
                        LightCounts[c]);
            drew = false;
         }
   }
   std::printf("basic lighting shades each object with the four lights best for it; advanced lighting "
               "draws every light\n");
   for (U32 m = 0; m < 2; ++m)
   {
      if (!available[m])
         std::printf("%s lighting cannot run here (not compatible with the device, or no light bin)\n", modes[m].label);
      else if (!(checks[m][2].brightness > checks[m][0].brightness))
      {
         std::printf("%s lighting: 64 lights do not brighten the frame beyond 1 light\n", modes[m].label);
         drew = false;
      }
   }
   if (available[0] && available[1])
   {
      // With one light both modes light the same surfaces by the same light.
      const F64 agreement = litAgreement(checks[0][0], checks[1][0]);
      std::printf("one light: %.1f%% of the pixels either mode lights are lit by both\n", agreement * 100.0);
      if (agreement < 0.75)
         drew = false;
   }

   if (LightManager* active = gClientSceneGraph->getLightManager())
      active->deactivate();
   for (auto it = objects.rbegin(); it != objects.rend(); ++it)
      (*it)->removeFromScene();
   objects.clear();
   material.reset();
   SceneGraph::destroyGameSceneGraphs();
   pass->deleteObject();
   delete window;
   GFXDevice::destroy();
   AdvancedLightManager::destroyInstance();
   Sim::shutdown();
   Con::removeConsumer(&printErrors);
   Con::shutdown();
   FrameAllocator::destroy();
   std::filesystem::remove_all(dir);
   if (!drew)
   {
      std::fprintf(stderr, "lightingModesBench: a frame did not draw or did not light: the figures mean nothing\n");
      return 1;
   }
   return 0;
}
