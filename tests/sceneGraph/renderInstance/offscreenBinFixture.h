// What the off-screen bin tests share: the PC Direct3D 9 device on the recording back end with a 320 x 240
// window, a render pass, the test shaders in the "binShaders" mount declared under the names the bins look
// up, active targets of any size (standing for windows of that size), scene states of each pass type, and
// readers of the recording back end's log.
#pragma once

#include "../../gfx/D3D9/pcD3D9Fixture.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexLayout.h"
#include "math/mFrustum.h"
#include "platform/platformVolume.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <memory>
#include <string>
#include <vector>

namespace offscreenTest
{
   using namespace pcD3D9Test;

   class OffscreenBinTest : public PCD3D9DeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9DeviceTest::SetUp();
         if (IsSkipped())
            return;
         mShaders = Platform::FS::createNativeFS(SKELMORE_TEST_SOURCE_DIR "/sceneGraph/renderInstance/shaders");
         Varnok::FS::Mount("binShaders", mShaders);
         makeDevice(320, 240);
         device->setActiveRenderTarget(primary());
         pass = new RenderPassManager;
         pass->registerObject();
         session().takeCalls();
      }

      void TearDown() override
      {
         states.clear();
         graph.reset();
         activeTargets.clear();
         activeTextures.clear();
         if (pass)
            pass->deleteObject();
         pass = nullptr;
         for (const std::string& name : declared)
            if (SimObject* object = Sim::findObject(name.c_str()))
               object->deleteObject();
         declared.clear();
         if (mShaders)
         {
            if (mShaders->getChangeNotifier())
               mShaders->getChangeNotifier()->stopNotifier();
            Varnok::FS::Unmount(mShaders);
         }
         PCD3D9DeviceTest::TearDown();
      }

      /// A ShaderData of the name over two files of the shader folder.
      void declareShader(const std::string& name, const std::string& vertexFile, const std::string& pixelFile)
      {
         Con::evaluate(("new ShaderData(" + name + ") { DXVertexShaderFile = \"binShaders:/" + vertexFile +
                        "\"; DXPixelShaderFile = \"binShaders:/" + pixelFile + "\"; pixVersion = 2.0; };")
                          .c_str());
         declared.push_back(name);
         ASSERT_NE(Sim::findObject(name.c_str()), nullptr) << name;
      }

      /// Makes a render target of the size the active one, as a window of that size would be.
      void activeOfSize(S32 width, S32 height)
      {
         activeTextures.emplace_back(width, height, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "window");
         GFXTextureTargetRef target = device->allocRenderToTextureTarget();
         target->attachTexture(GFXTextureTarget::Color0, activeTextures.back());
         activeTargets.push_back(target);
         device->setActiveRenderTarget(target);
      }

      /// A state of the pass type whose far plane is at farDist.
      SceneState* state(S32 passType, F32 farDist = 100.0f)
      {
         if (!graph)
            graph.reset(new SceneGraph(true));
         Frustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, farDist, MatrixF(true));
         states.emplace_back(new SceneState(nullptr, graph.get(), passType, 0, frustum, RectI(0, 0, 320, 240), true, false));
         return states.back().get();
      }

      /// The sizes and formats of the textures made since the last take, "<w>x<h> <format>".
      static std::vector<std::string> texturesMade(const std::vector<std::string>& calls)
      {
         std::vector<std::string> out;
         for (const std::string& call : callsWith(calls, "CreateTexture("))
         {
            // CreateTexture(<w>x<h>, <levels>, <usage>, <format>, <pool>) -> <name>
            const size_t open = call.find('(') + 1;
            std::vector<std::string> parts;
            size_t at = open;
            while (true)
            {
               const size_t comma = call.find(", ", at);
               const size_t close = call.find(')', at);
               const size_t end = comma < close ? comma : close;
               parts.push_back(call.substr(at, end - at));
               if (end == close)
                  break;
               at = end + 2;
            }
            out.push_back(parts[0] + " " + parts[3]);
         }
         return out;
      }

      RenderPassManager* pass = nullptr;
      std::unique_ptr<SceneGraph> graph;
      std::vector<std::unique_ptr<SceneState>> states;
      std::vector<GFXTexHandle> activeTextures;
      std::vector<GFXTextureTargetRef> activeTargets;
      std::vector<std::string> declared;
      Varnok::FS::FileSystemRef mShaders;
   };
}
