// What the post-effect tests share: the PC device on a window of the private X server (the recording back
// end, or the OpenGL one for pixels), the shader data of the HLSL fixtures under shaders/, scene states for
// the manager's signals, and readers of the call log.
#pragma once

#include "../../console/consoleCapture.h"
#include "../../gfx/D3D9/pcD3D9Fixture.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "gfx/D3D9/gfxD3D9Shader.h"
#include "gfx/sim/gfxStateBlockData.h"
#include "materials/shaderData.h"
#include "sceneGraph/postFx/postEffect.h"
#include "sceneGraph/postFx/postEffectManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace postFxTest
{
   using namespace pcD3D9Test;

   inline std::string shaderPath(const char* name)
   {
      return std::string(SKELMORE_TEST_SOURCE_DIR) + "/sceneGraph/postFx/shaders/" + name;
   }

   /// The debug events of the effects in the order they ran ("PostEffect: <name>").
   inline std::vector<std::string> effectEvents(const std::vector<std::string>& calls)
   {
      std::vector<std::string> out;
      const std::string marker = "PostEffect: ";
      for (const std::string& call : calls)
      {
         if (call.rfind("D3DPERF_BeginEvent(", 0) != 0)
            continue;
         const size_t at = call.find(marker);
         if (at != std::string::npos)
            out.push_back(call.substr(at + marker.size(), call.size() - at - marker.size() - 1));
      }
      return out;
   }

   class PostFxTest : public PCD3D9DeviceTest
   {
   protected:
      static constexpr S32 Width = 320;
      static constexpr S32 Height = 240;

      virtual bool useOpenGL() const { return false; }
      virtual Point2I windowSize() const { return Point2I(Width, Height); }

      void SetUp() override
      {
         PCD3D9DeviceTest::SetUp();
         if (IsSkipped())
            return;
         mHost = std::make_unique<HostFileSystem>();
         if (useOpenGL())
            Con::setVariable("$pref::Video::D3D9Backend", "opengl");
         makeDevice(windowSize().x, windowSize().y);
         Con::setVariable("$pref::Video::D3D9Backend", "");
         ASSERT_NE(device, nullptr);
         device->setActiveRenderTarget(primary());
         PostEffectManager::smRenderEffects = true;

         std::string script = "new GFXSamplerStateData(PfxTestPointClamp) { addressModeU = \"GFXAddressClamp\";"
                              " addressModeV = \"GFXAddressClamp\"; magFilter = \"GFXTextureFilterPoint\";"
                              " minFilter = \"GFXTextureFilterPoint\"; mipFilter = \"GFXTextureFilterNone\"; };"
                              "new GFXStateBlockData(PfxTestState) { zDefined = true; zEnable = false;"
                              " zWriteEnable = false; samplersDefined = true;"
                              " samplerStates[0] = PfxTestPointClamp; samplerStates[1] = PfxTestPointClamp; };";
         for (const char* pixel : {"copy", "invert", "scale", "twoInputs", "constants"})
            script += std::string("new ShaderData(PfxTest_") + pixel + ") { DXVertexShaderFile = \"" +
                      shaderPath("fullScreenV.hlsl") + "\"; DXPixelShaderFile = \"" + shaderPath(pixel) +
                      "P.hlsl\"; pixVersion = 2.0; };";
         Con::evaluate(script.c_str());
         ASSERT_NE(Sim::findObject("PfxTest_copy"), nullptr);
      }

      void TearDown() override
      {
         if (mInScene && device)
            device->endScene();
         mInScene = false;
         deleteTestObjects();
         PostEffectManager::smRenderEffects = true;
         mHost.reset();
         PCD3D9DeviceTest::TearDown();
      }

      /// Deletes every post effect, shader data and state object the test made (children go with
      /// their parents).
      static void deleteTestObjects()
      {
         SimGroup* root = Sim::getRootGroup();
         for (bool found = true; found;)
         {
            found = false;
            for (SimObject* object : *root)
               if (dynamic_cast<PostEffect*>(object) || dynamic_cast<ShaderData*>(object) ||
                   dynamic_cast<GFXStateBlockData*>(object) || dynamic_cast<GFXSamplerStateData*>(object))
               {
                  object->deleteObject();
                  found = true;
                  break;
               }
         }
      }

      static PostEffect* effect(const char* name)
      {
         PostEffect* found = nullptr;
         Sim::findObject(name, found);
         return found;
      }

      void beginFrame()
      {
         device->setActiveRenderTarget(primary());
         ASSERT_TRUE(device->beginScene());
         mInScene = true;
      }
      void endFrame()
      {
         device->endScene();
         mInScene = false;
      }

      /// A scene state of the pass type over the whole window; post effects are allowed in it unless told.
      std::unique_ptr<SceneState> sceneState(S32 passType, bool inherited = true)
      {
         Frustum frustum;
         frustum.set(false, -0.1f, 0.1f, 0.075f, -0.075f, 0.1f, 100.0f, MatrixF(true));
         return std::make_unique<SceneState>(nullptr, &mGraph, passType, 0, frustum, RectI(0, 0, Width, Height),
                                             inherited, false);
      }

      /// The pixel-shader registers of a constant of the current shader of an effect.
      static U32 registerOf(PostEffect* fx, const char* name)
      {
         auto* handle = static_cast<GFXD3D9ShaderConstHandle*>(fx->getShader()->getShaderConstHandle(name));
         return handle->mPixelHandle.offset / 16;
      }

      /// The four floats of a pixel-shader register as the last upload in the calls set them; empty when
      /// none did.
      static std::vector<F32> uploaded(const std::vector<std::string>& calls, U32 reg)
      {
         std::vector<F32> values;
         for (const std::string& call : calls)
         {
            unsigned start = 0, count = 0;
            if (std::sscanf(call.c_str(), "SetPixelShaderConstantF(%u, %u, ", &start, &count) != 2 || reg < start ||
                reg >= start + count)
               continue;
            const size_t third = call.find(", ", call.find(", ") + 2) + 2;
            std::string all = call.substr(third, call.size() - third - 1);
            std::stringstream split(all);
            std::string text;
            for (U32 r = start; std::getline(split, text, '|'); ++r)
               if (r == reg)
               {
                  values.clear();
                  std::stringstream numbers(text);
                  F32 v;
                  while (numbers >> v)
                     values.push_back(v);
               }
         }
         return values;
      }

      std::unique_ptr<HostFileSystem> mHost;
      SceneGraph mGraph{true};
      bool mInScene = false;
   };
}
