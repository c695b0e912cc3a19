// Terrain frames on llvmpipe (the OpenGL back end under a private Xvfb): a 2048 x 2048 terrain of rolling
// hills under four layers with detail maps, seen at 640x480 from two cameras (high over one corner looking
// across it, and low among the hills), drawn through the client scene, the terrain bin and the cell
// materials; beside a plain OpenGL program that draws the very cells the block collected for that camera,
// from copies of the same cell vertex buffers and the same shared index buffer, with one trivial shader (a
// matrix and a light direction).
//
// Before timing, one frame of each is read back: both must cover most of the view with terrain, so that
// the figures are those of frames that really draw. It prints its own table. With a path as its argument
// it also writes the engine's frame of each view as a PNG (the path, "-", the view's number, ".png").
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "gfx/D3D9/gfxD3D9Buffers.h"
#include "gfx/D3D9/opengl/glContext.h"
#include "gfx/D3D9/opengl/glHeaders.h"
#include "gfx/D3D9/openglTestSupport.h"
#include "gfx/D3D9/pc/gfxPCD3D9Device.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/frameAllocator.h"
#include "gfx/gfxTarget.h"
#include "lighting/basic/basicLightManager.h"
#include "lighting/iSceneLight.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "platform/platformCPU.h"
#include "platform/platformVolume.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/renderInstance/renderTerrainMgr.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "shaderGen/HLSL/shaderGenHLSLInit.h"
#include "shaderGen/shaderGen.h"
#include "support/xvfbServer.h"
#include "terrain/terrainGhost.h"
#include "terrain/terrCell.h"
#include "terrain/terrData.h"
#include "terrain/terrFile.h"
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
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
   constexpr S32 Width = 640;
   constexpr S32 Height = 480;
   constexpr U32 TerrainSize = 2048;
   constexpr U32 WarmUpFrames = 5;
   constexpr U32 TimedFrames = 30;
   constexpr U32 Runs = 3;
   constexpr F32 NearPlane = 0.5f;
   constexpr F32 FarPlane = 3000.0f;
   const ColorI ClearColour(12, 24, 48, 255);
   const char* const LayerNames[4] = {"benchGrass", "benchRock", "benchSand", "benchMud"};

   using Clock = std::chrono::steady_clock;

   void printErrors(U32 level, const char* line)
   {
      if (level == ConsoleLogEntry::Error)
         std::fprintf(stderr, "terrainRenderBench: %s\n", line);
   }

   /// The frame's B, G, R, A rows as an opaque PNG.
   bool writeFrame(const std::vector<U8>& pixels, const char* path)
   {
      if (pixels.size() != size_t(Width * Height * 4))
         return false;
      GBitmap bitmap(Width, Height, false, GFXFormatR8G8B8A8);
      for (S32 y = 0; y < Height; ++y)
         for (S32 x = 0; x < Width; ++x)
         {
            const U8* p = &pixels[(size_t(y) * Width + x) * 4];
            bitmap.setColor(U32(x), U32(y), ColorI(p[2], p[1], p[0], 255));
         }
      FileStream stream;
      if (!stream.open(path, FileStream::Write))
         return false;
      const bool written = GBitmap::writeBitmap("png", stream, &bitmap);
      stream.close();
      return written;
   }

   F64 median(std::vector<F64> values)
   {
      std::sort(values.begin(), values.end());
      return values.empty() ? 0.0 : values[values.size() / 2];
   }

   /// The share of the pixels (B, G, R, A) that are not the clear colour.
   F64 coverage(const std::vector<U8>& pixels)
   {
      if (pixels.size() != size_t(Width * Height * 4))
         return 0.0;
      U64 covered = 0;
      for (size_t p = 0; p < pixels.size(); p += 4)
         covered +=
            pixels[p] != ClearColour.blue || pixels[p + 1] != ClearColour.green || pixels[p + 2] != ClearColour.red;
      return F64(covered) / F64(Width * Height);
   }

   /// A 64 x 64 texture of two tones in tiles of the tile size, written as a PNG.
   bool writeTexture(const std::string& path, const ColorI& a, const ColorI& b, U32 tile)
   {
      GBitmap bitmap(64, 64, false, GFXFormatR8G8B8A8);
      for (U32 y = 0; y < 64; ++y)
         for (U32 x = 0; x < 64; ++x)
            bitmap.setColor(x, y, ((x / tile) + (y / tile)) % 2 ? a : b);
      FileStream stream;
      if (!stream.open(path.c_str(), FileStream::Write))
         return false;
      const bool written = GBitmap::writeBitmap("png", stream, &bitmap);
      stream.close();
      return written;
   }

   /// Rolling hills between about 20 and 120 units, the four layers in broad diagonal bands.
   bool writeTerrain(const std::string& path)
   {
      TerrainFile file;
      if (!file.resizeTo(TerrainSize, true))
         return false;
      for (U32 y = 0; y < TerrainSize; ++y)
         for (U32 x = 0; x < TerrainSize; ++x)
         {
            const F64 h = 70.0 + 40.0 * std::sin(x / 97.0) * std::cos(y / 131.0) + 8.0 * std::sin((x + 2.0 * y) / 23.0);
            file.setHeight(S32(x), S32(y), TerrainFile::toFixedHeight(h));
            file.setLayerIndex(S32(x), S32(y), U8(((x + y) / 192 + (x / 512)) % 4));
         }
      Vector<String> names;
      for (const char* name : LayerNames)
         names.push_back(name);
      file.bindLayerMaterials(names);
      file.rebuildRangeTree();
      return file.save(path.c_str());
   }

   /// The sun of the scene: a light from above and behind the camera, with some ambient light, given to the
   /// light manager every frame as the sun is.
   class Sun : public SceneObject, public ISceneLight
   {
   public:
      Sun() : mLight(LightManager::createLightInfo())
      {
         mTypeMask = LightObjectType;
         mLight->type = LightInfo::Vector;
         Point3F direction(0.4f, 0.5f, -0.75f);
         direction.normalize();
         Point3F side = mCross(direction, Point3F(0, 0, 1));
         side.normalize();
         mLight->transform.setColumn(0, side);
         mLight->transform.setColumn(1, direction);
         mLight->transform.setColumn(2, mCross(side, direction));
         mLight->color = ColorF(0.85f, 0.82f, 0.75f);
         mLight->ambient = ColorF(0.35f, 0.37f, 0.42f);
         mObjBox = Box3F(Point3F(-1e5f, -1e5f, -1e5f), Point3F(1e5f, 1e5f, 1e5f));
         resetWorldBox();
      }
      void submitLights(LightManager* manager, bool) override { manager->setSpecialLight(0, mLight.get()); }
      LightInfo* getLight() override { return mLight.get(); }

   private:
      std::unique_ptr<LightInfo> mLight;
   };

   /// A camera of the bench: where it stands and what it looks at.
   struct View
   {
      const char* name;
      Point3F eye, target;
   };

   /// High over the terrain's low corner looking across it (a few coarse cells, mostly the base texture),
   /// and low among the hills (many cells down to the leaves, many with their layers in detail).
   const View Views[] = {{"high over a corner", Point3F(260.0f, 180.0f, 170.0f), Point3F(900.0f, 1000.0f, 60.0f)},
                         {"low among the hills", Point3F(1000.0f, 1000.0f, 125.0f), Point3F(1300.0f, 1150.0f, 80.0f)}};

   MatrixF cameraTransform(const View& view)
   {
      Point3F forward = view.target - view.eye;
      forward.normalize();
      Point3F right = mCross(forward, Point3F(0, 0, 1));
      right.normalize();
      const Point3F up = mCross(right, forward);
      MatrixF camera(true);
      camera.setColumn(0, right);
      camera.setColumn(1, forward);
      camera.setColumn(2, up);
      camera.setPosition(view.eye);
      return camera;
   }

   // --- the engine -------------------------------------------------------------------------------------------

   class EngineFrames
   {
   public:
      EngineFrames(GFXPCD3D9Device* device, PlatformWindow* window, const View& view)
         : mDevice(device), mWindow(window), mView(view)
      {
      }

      /// Sets the device's camera and lens as a frame does.
      void setView()
      {
         MatrixF worldToCamera = cameraTransform(mView);
         worldToCamera.affineInverse();
         mDevice->setWorldMatrix(worldToCamera);
         const F32 x = NearPlane * 0.8f;
         const F32 y = x * F32(Height) / F32(Width);
         mDevice->setFrustum(-x, x, -y, y, NearPlane, FarPlane);
         mDevice->setViewport(RectI(0, 0, Width, Height));
      }

      void frame()
      {
         mDevice->setActiveRenderTarget(mWindow->getGFXTarget());
         if (!mDevice->beginScene())
            return;
         mDevice->clear(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ClearColour, 1.0f, 0);
         setView();
         gClientSceneGraph->renderScene(SceneState::DiffusePass, 0xFFFFFFFF);
         mDevice->endScene();
         mWindow->getGFXTarget()->present();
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

      /// Frames per second over the timed frames; a read-back at each end makes the time cover the drawing.
      F64 framesPerSecond()
      {
         for (U32 i = 0; i < WarmUpFrames; ++i)
            frame();
         readBack();
         const auto start = Clock::now();
         for (U32 i = 0; i < TimedFrames; ++i)
            frame();
         readBack();
         return TimedFrames / std::chrono::duration<F64>(Clock::now() - start).count();
      }

      /// The projection times the world-to-camera matrix the frame draws with (row vectors, as D3D).
      MatrixF viewProjection()
      {
         setView();
         MatrixF result = mDevice->getProjectionMatrix();
         result.mul(mDevice->getWorldMatrix());
         return result;
      }

   private:
      GFXPCD3D9Device* mDevice;
      PlatformWindow* mWindow;
      View mView;
   };

   /// The cells the block collects for the frame's camera, as its render path collects them.
   Vector<TerrCell*> collectedCells(TerrainBlock* block, GFXPCD3D9Device* device, const View& view)
   {
      Vector<TerrCell*> cells;
      EngineFrames(device, nullptr, view).setView();
      SceneState* state = gClientSceneGraph->createSceneState(SceneState::DiffusePass, false);
      if (!state || !block->getRootCell())
      {
         delete state;
         return cells;
      }
      // The block stands at the origin unrotated: its object space is the world.
      block->getRootCell()->collectVisible(state->getFrustum(), state, state->getCameraPosition(), cells);
      delete state;
      return cells;
   }

   /// The bytes of a buffer of the OpenGL back end, read through a read-only lock.
   template <class Buffer>
   std::vector<U8> readBuffer(Buffer* buffer, U32 bytes)
   {
      std::vector<U8> out;
      void* data = nullptr;
      if (buffer && buffer->Lock(0, bytes, &data, D3DLOCK_READONLY) == D3D_OK && data)
      {
         out.assign(static_cast<const U8*>(data), static_cast<const U8*>(data) + bytes);
         buffer->Unlock();
      }
      return out;
   }

   // --- the plain program ------------------------------------------------------------------------------------

   GLuint compile(GLenum type, const char* text)
   {
      GLuint shader = glCreateShader(type);
      glShaderSource(shader, 1, &text, nullptr);
      glCompileShader(shader);
      return shader;
   }

   struct PlainResult
   {
      F64 fps = 0.0;
      F64 coverage = 0.0;
   };

   /// The same cells from the same bytes, one shader, one draw a cell.
   PlainResult runPlainOpenGL(const std::vector<std::vector<U8>>& cells, const std::vector<U8>& indices,
                              const MatrixF& viewProjection)
   {
      PlainResult result;
      std::string why;
      std::unique_ptr<GLContext> context = GLContext::create(0, &why);
      if (!context)
      {
         std::fprintf(stderr, "terrainRenderBench: no context for the plain program: %s\n", why.c_str());
         return result;
      }
      context->makeCurrent();
      GLuint colour = 0, depth = 0, framebuffer = 0;
      glCreateRenderbuffers(1, &colour);
      glNamedRenderbufferStorage(colour, GL_RGBA8, Width, Height);
      glCreateRenderbuffers(1, &depth);
      glNamedRenderbufferStorage(depth, GL_DEPTH24_STENCIL8, Width, Height);
      glCreateFramebuffers(1, &framebuffer);
      glNamedFramebufferRenderbuffer(framebuffer, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
      glNamedFramebufferRenderbuffer(framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      glViewport(0, 0, Width, Height);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glDisable(GL_CULL_FACE);

      // Row vectors times the matrix, as the engine's matrices are written; depth from 0..1 to GL's -1..1.
      const char* vs = "#version 450 core\n"
                       "layout(location = 0) in vec3 position;\n"
                       "layout(location = 1) in vec3 normal;\n"
                       "uniform mat4 viewProjection;\n"
                       "out float shade;\n"
                       "void main() {\n"
                       "  vec4 clip = viewProjection * vec4(position, 1.0);\n"
                       "  gl_Position = vec4(clip.x, clip.y, 2.0 * clip.z - clip.w, clip.w);\n"
                       "  shade = 0.3 + 0.7 * max(dot(normal, normalize(vec3(0.3, 0.4, 0.85))), 0.0);\n"
                       "}\n";
      const char* fs = "#version 450 core\nin float shade;\nout vec4 outColour;\n"
                       "void main() { outColour = vec4(vec3(0.55, 0.5, 0.35) * shade, 1.0); }\n";
      GLuint program = glCreateProgram();
      glAttachShader(program, compile(GL_VERTEX_SHADER, vs));
      glAttachShader(program, compile(GL_FRAGMENT_SHADER, fs));
      glLinkProgram(program);
      glUseProgram(program);
      // The engine's MatrixF is row-major with column vectors; GL reads the floats column by column.
      F32 m[16];
      for (U32 r = 0; r < 4; ++r)
         for (U32 c = 0; c < 4; ++c)
            m[c * 4 + r] = viewProjection(r, c);
      glUniformMatrix4fv(glGetUniformLocation(program, "viewProjection"), 1, GL_FALSE, m);

      GLuint indexBuffer = 0;
      glCreateBuffers(1, &indexBuffer);
      glNamedBufferData(indexBuffer, GLsizeiptr(indices.size()), indices.data(), GL_STATIC_DRAW);
      std::vector<GLuint> vertexBuffers(cells.size());
      glCreateBuffers(GLsizei(vertexBuffers.size()), vertexBuffers.data());
      for (size_t i = 0; i < cells.size(); ++i)
         glNamedBufferData(vertexBuffers[i], GLsizeiptr(cells[i].size()), cells[i].data(), GL_STATIC_DRAW);
      GLuint vao = 0;
      glCreateVertexArrays(1, &vao);
      glEnableVertexArrayAttrib(vao, 0);
      glEnableVertexArrayAttrib(vao, 1);
      glVertexArrayAttribFormat(vao, 0, 3, GL_FLOAT, GL_FALSE, 0);
      glVertexArrayAttribFormat(vao, 1, 3, GL_FLOAT, GL_FALSE, 12);
      glVertexArrayAttribBinding(vao, 0, 0);
      glVertexArrayAttribBinding(vao, 1, 0);
      glVertexArrayElementBuffer(vao, indexBuffer);
      glBindVertexArray(vao);

      auto frame = [&]()
      {
         glClearColor(ClearColour.red / 255.0f, ClearColour.green / 255.0f, ClearColour.blue / 255.0f, 1.0f);
         glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
         for (GLuint buffer : vertexBuffers)
         {
            glVertexArrayVertexBuffer(vao, 0, buffer, 0, sizeof(TerrainVertex));
            glDrawElements(GL_TRIANGLES, GLsizei(TerrCell::IndexCount), GL_UNSIGNED_SHORT, nullptr);
         }
         glFlush();
      };
      for (U32 i = 0; i < WarmUpFrames; ++i)
         frame();
      glFinish();
      std::vector<U8> pixels(size_t(Width * Height * 4));
      glReadPixels(0, 0, Width, Height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
      result.coverage = coverage(pixels);
      const auto start = Clock::now();
      for (U32 i = 0; i < TimedFrames; ++i)
         frame();
      glFinish();
      result.fps = TimedFrames / std::chrono::duration<F64>(Clock::now() - start).count();

      glDeleteVertexArrays(1, &vao);
      glDeleteBuffers(GLsizei(vertexBuffers.size()), vertexBuffers.data());
      glDeleteBuffers(1, &indexBuffer);
      glDeleteProgram(program);
      glDeleteFramebuffers(1, &framebuffer);
      glDeleteRenderbuffers(1, &depth);
      glDeleteRenderbuffers(1, &colour);
      return result;
   }
}

int main(int argc, char** argv)
{
   setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
   std::string why;
   if (!XvfbServer::start(&why))
   {
      std::fprintf(stderr, "terrainRenderBench: %s\n", why.c_str());
      return 1;
   }
   FrameAllocator::init();
   Con::init();
   Con::addConsumer(&printErrors);
   Platform::initProcessor();
   Sim::init();
   ShaderGenHLSL::registerInitializer(ShaderGen::instance());
   BasicLightManager::getInstance();
   Varnok::FS::Mount(Platform::FS::HostRootName, Platform::FS::createNativeFS("/"));
   Varnok::FS::SetFullPathRoot(Platform::FS::HostRootName);
   // The game's content (shader libraries, the blend shader, the warning material) from the source tree.
   Varnok::FS::Mount("game", Platform::FS::createNativeFS(SKELMORE_BENCH_GAME_DIR));
   Varnok::FS::SetCwd("game:/");

   const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("skelmore-terrain-bench-" + std::to_string(getpid()));
   std::filesystem::create_directories(dir);
   // A client opens only files of the game's own mounts: the terrain lives in one of the bench's.
   Varnok::FS::Mount("terrainBench", Platform::FS::createNativeFS(dir.string().c_str()));
   int status = 1;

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
      std::fprintf(stderr, "terrainRenderBench: no OpenGL device on this machine\n");
      return 1;
   }
   for (const char* script : {"scripts/shaders.cs", "materials/warningMaterial.cs", "materials/shadowMaterials.cs"})
      if (Varnok::FS::IsFile(String("game:/") + script))
         Con::executefGlobal2("exec", script);
   SceneGraph::createGameSceneGraphs();
   gClientSceneGraph->setLightManagerByName("Basic Lighting");
   RenderPassManager* pass = new RenderPassManager;
   pass->registerObjectNamed("DiffuseRenderPassManager");
   pass->addManager(new RenderTerrainMgr);

   const ColorI tones[4][2] = {{ColorI(70, 120, 40, 255), ColorI(90, 140, 50, 255)},
                               {ColorI(120, 115, 110, 255), ColorI(100, 95, 90, 255)},
                               {ColorI(200, 180, 130, 255), ColorI(210, 190, 140, 255)},
                               {ColorI(90, 70, 50, 255), ColorI(80, 60, 45, 255)}};
   bool made = true;
   for (U32 i = 0; i < 4 && made; ++i)
   {
      const std::string diffuse = (dir / (std::string(LayerNames[i]) + ".png")).string();
      const std::string detail = (dir / (std::string(LayerNames[i]) + "_d.png")).string();
      made = writeTexture(diffuse, tones[i][0], tones[i][1], 16) &&
             writeTexture(detail, ColorI(140, 140, 140, 255), ColorI(116, 116, 116, 255), 4);
      Con::evaluate(("new TerrainMaterial() { internalName = \"" + std::string(LayerNames[i]) + "\"; diffuseMap = \"" +
                     diffuse + "\"; diffuseSize = 200; detailMap = \"" + detail +
                     "\"; detailSize = 4; detailDistance = 120; };")
                       .c_str());
   }
   const std::string terrainPath = (dir / "hills.ter").string();
   made = made && writeTerrain(terrainPath);
   TerrainBlock* server = nullptr;
   TerrainBlock* client = nullptr;
   if (made)
   {
      server = new TerrainBlock;
      server->setDataField(StringTable::insert("terrainFile"), nullptr, "terrainBench:/hills.ter");
      server->setDataField(StringTable::insert("squareSize"), nullptr, "1");
      made = server->registerObject();
      client = made ? terrainTest::addedGhostOf(server, 1) : nullptr;
   }
   std::unique_ptr<Sun> sun;
   if (!client)
      std::fprintf(stderr, "terrainRenderBench: the terrain could not be made\n");
   else
   {
      sun = std::make_unique<Sun>();
      sun->markAsGhost(2);
      sun->addToScene();
      std::printf("\n== A %ux%u terrain on llvmpipe, %dx%d, %u frames after %u of warm-up, medians of %u\n",
                  TerrainSize, TerrainSize, Width, Height, TimedFrames, WarmUpFrames, Runs);
      std::printf("%-22s %6s %9s %12s %12s %7s %9s %9s\n", "view", "cells", "detailed", "engine fps", "plain fps",
                  "ratio", "engine %", "plain %");
      status = 0;
      for (U32 v = 0; v < sizeof(Views) / sizeof(Views[0]); ++v)
      {
         const View& view = Views[v];
         EngineFrames engine(device, window, view);
         engine.frame();
         engine.frame();
         const std::vector<U8> firstFrame = engine.readBack();
         const F64 engineCoverage = coverage(firstFrame);
         if (argc > 1)
         {
            const std::string path = std::string(argv[1]) + "-" + std::to_string(v) + ".png";
            if (!writeFrame(firstFrame, path.c_str()))
               std::fprintf(stderr, "terrainRenderBench: cannot write %s\n", path.c_str());
         }
         const S32 drawnCells = RenderTerrainMgr::smCellsRendered;

         // The cells of that frame and their bytes, for the plain program.
         const Vector<TerrCell*> cells = collectedCells(client, device, view);
         std::vector<std::vector<U8>> cellBytes;
         U32 detailed = 0;
         for (TerrCell* cell : cells)
         {
            auto* d3d = dynamic_cast<GFXD3D9VertexBuffer*>(cell->getVertexBuffer().getPointer());
            cellBytes.push_back(readBuffer(d3d ? d3d->vb : nullptr, TerrCell::VertexCount * sizeof(TerrainVertex)));
            detailed += cell->getMaterial() != nullptr;
         }
         auto* prim = dynamic_cast<GFXD3D9PrimitiveBuffer*>(client->getCellPrimBuffer());
         const std::vector<U8> indexBytes = readBuffer(prim ? prim->ib : nullptr, TerrCell::IndexCount * sizeof(U16));
         const MatrixF viewProjection = engine.viewProjection();
         const bool bytesRead = !indexBytes.empty() && std::none_of(cellBytes.begin(), cellBytes.end(),
                                                                    [](const std::vector<U8>& b) { return b.empty(); });

         std::vector<F64> ours;
         for (U32 run = 0; run < Runs; ++run)
            ours.push_back(engine.framesPerSecond());

         // The plain program runs once the engine's frames are timed, in a context of its own on a thread
         // of its own: the engine's context stays current on this one.
         std::vector<F64> plain;
         F64 plainCoverage = 0.0;
         for (U32 run = 0; run < Runs && bytesRead; ++run)
         {
            PlainResult result;
            std::thread worker([&]() { result = runPlainOpenGL(cellBytes, indexBytes, viewProjection); });
            worker.join();
            plain.push_back(result.fps);
            plainCoverage = result.coverage;
         }
         const F64 oursFps = median(ours), plainFps = median(plain);
         std::printf("%-22s %6d %9u %12.2f %12.2f %7.2f %8.1f%% %8.1f%%\n", view.name, drawnCells, detailed, oursFps,
                     plainFps, plainFps > 0.0 ? oursFps / plainFps : 0.0, engineCoverage * 100.0,
                     plainCoverage * 100.0);
         if (!bytesRead)
         {
            std::fprintf(stderr, "terrainRenderBench: the cell buffers could not be read back\n");
            status = 1;
         }
         if (engineCoverage < 0.5 || plainCoverage < 0.5 || drawnCells != S32(cells.size()))
         {
            std::fprintf(stderr, "terrainRenderBench: a frame did not draw the terrain (or other cells than the "
                                 "block collects): the figures mean nothing\n");
            status = 1;
         }
      }
      std::printf("engine: the scene, the terrain bin and the cell materials (base texture, layers in detail, "
                  "basic lighting); plain: the same cells' buffers, one shader\n");
   }

   if (sun)
      sun->removeFromScene();
   sun.reset();
   if (client)
      client->deleteObject();
   if (server)
      server->deleteObject();
   SceneGraph::destroyGameSceneGraphs();
   pass->deleteObject();
   delete window;
   GFXDevice::destroy();
   Sim::shutdown();
   Con::removeConsumer(&printErrors);
   Con::shutdown();
   FrameAllocator::destroy();
   std::filesystem::remove_all(dir);
   return status;
}
