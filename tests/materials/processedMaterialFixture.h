// The fixture of the processed-material tests: the Direct3D 9 device of the recording back end at a chosen
// pixel-shader version (texture binds logged), the process's shader generator with the HLSL features, the
// shader libraries in the "shadergen:" mount, test images written by python, and materials declared in
// script.
#pragma once

#include "materials/textureTestDevice.h"
#include "../shaderGen/generatedShaderFixture.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/D3D9/gfxD3D9Device.h"
#include "gfx/D3D9/gfxD3D9ShaderConstBuffer.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/genericConstBuffer.h"
#include "materials/customMaterialDefinition.h"
#include "materials/matTextureTarget.h"
#include "materials/materialManager.h"
#include "platform/platformVolume.h"
#include "sceneGraph/sceneGraph.h"
#include "shaderGen/HLSL/shaderGenHLSLInit.h"
#include "shaderGen/shaderGen.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace materialtest
{
   /// A named target with one texture and a viewport inside it.
   class TestTarget : public MatTextureTarget
   {
   public:
      GFXTexHandle texture;
      RectI viewport = RectI(0, 0, 8, 8);
      GFXTextureObject* getTargetTexture(U32) override { return texture; }
      RectI getTargetViewport() override { return viewport; }
      void setupSamplerState(GFXSamplerStateDesc*) override {}
      ConditionerFeature* getTargetConditioner() override { return nullptr; }
   };

   /// The first `count` values a constant buffer holds for a constant, as doubles; empty when no stage
   /// declares it.
   inline std::vector<double> constant(GFXShaderConstBuffer* buffer, const char* name, U32 count)
   {
      auto* d3d = dynamic_cast<GFXD3D9ShaderConstBuffer*>(buffer);
      if (!d3d)
         return {};
      for (GenericConstBuffer* generic :
           {d3d->getVertexBufferF(), d3d->getPixelBufferF(), d3d->getVertexBufferI(), d3d->getPixelBufferI()})
      {
         if (!generic)
            continue;
         const GenericConstBufferLayout* layout = generic->getLayout();
         for (U32 i = 0; i < layout->getParameterCount(); ++i)
         {
            GenericConstBufferLayout::ParamDesc desc;
            layout->getDesc(i, desc);
            if (desc.name != String(name))
               continue;
            std::vector<double> out;
            const U8* bytes = generic->getBuffer() + desc.offset;
            const bool ints = desc.constType >= GFXSCT_Int && desc.constType <= GFXSCT_Int4;
            for (U32 at = 0; at + 4 <= desc.size && out.size() < count; at += 4)
            {
               if (ints)
               {
                  S32 v;
                  std::memcpy(&v, bytes + at, 4);
                  out.push_back(v);
               }
               else
               {
                  F32 v;
                  std::memcpy(&v, bytes + at, 4);
                  out.push_back(v);
               }
            }
            return out;
         }
      }
      return {};
   }

   class ProcessedMaterialTest : public ::testing::Test
   {
   protected:
      static void SetUpTestSuite()
      {
         // The generator of the process learns the HLSL features on the first device it sees.
         static bool registered = false;
         if (!registered)
         {
            ShaderGenHLSL::registerInitializer(ShaderGen::instance());
            registered = true;
         }
      }

      void SetUp() override
      {
         RecordingSession::get().reset();
         D3DXLoader::setLibraryName(nullptr);
         D3DXLoader::bind();
         ASSERT_TRUE(D3DXLoader::isLoaded());
         Con::setVariable("$pref::video::shaderGenPath", "");
         ASSERT_TRUE(images.made());
         imageFS = Platform::FS::createNativeFS(images.path().c_str());
         Varnok::FS::Mount("mattest", imageFS);
         if (!gClientSceneGraph)
         {
            SceneGraph::createGameSceneGraphs();
            madeSceneGraphs = true;
         }
      }

      void TearDown() override
      {
         for (const std::string& name : objects)
            if (SimObject* object = Sim::findObject(name.c_str()))
               object->deleteObject();
         if (device)
            GFXDevice::destroy();
         device = nullptr;
         if (imageFS->getChangeNotifier())
            imageFS->getChangeNotifier()->stopNotifier();
         Varnok::FS::Unmount(imageFS);
         if (madeSceneGraphs)
            SceneGraph::destroyGameSceneGraphs();
         RecordingSession::get().reset();
      }

      /// A device of the pixel shader version, initialised.
      void start(F32 pixVersion)
      {
         device = D3D9TestDevice::createRecording<TextureTestDevice>();
         ASSERT_NE(device, nullptr);
         device->setPixelShaderVersion(pixVersion);
         GFXDevice::getDeviceEventSignal().triggerUntilFalse(DeviceInitialized);
         ASSERT_TRUE(ShaderGen::instance().isInitialized());
         shadergentest::copyLibrary("varnok.hlsl");
         shadergentest::copyLibrary("foliage.hlsl");
         shadergentest::copyLibrary("lighting.hlsl");
      }

      /// Writes a reference image with the image tests' python tool ("png-rgb", "png-rgba" with alpha
      /// below 255, "dds-dxt5"); its name in the engine's volumes.
      std::string image(const std::string& name, const char* kind)
      {
         const std::string path = images / name;
         const ToolResult made = runTool(
            {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/gfx/bitmap/imageTool.py", "make", kind, path});
         EXPECT_EQ(made.exitCode, 0) << made.output;
         return "mattest:/" + name;
      }

      /// Declares an object in script and remembers it for deletion.
      template <class T>
      T* declare(const std::string& className, const std::string& name, const std::string& fields)
      {
         Con::evaluate(("new " + className + "(" + name + ") { " + fields + " };").c_str());
         objects.push_back(name);
         return dynamic_cast<T*>(Sim::findObject(name.c_str()));
      }

      static FeatureSet defaultFeatures()
      {
         FeatureSet set;
         MaterialFeatureType::addDefaultTypes(set);
         return set;
      }

      /// The feature names of a set in its order, one line each.
      static std::string names(const FeatureSet& set)
      {
         std::string out;
         for (U32 i = 0; i < set.getCount(); ++i)
            out += std::string(set.getAt(i)->getName().utf8()) + "\n";
         return out;
      }

      TempDir images{"materials"};
      Varnok::FS::FileSystemRef imageFS;
      D3D9TestDevice* device = nullptr;
      std::vector<std::string> objects;
      bool madeSceneGraphs = false;
   };
}
