// The fixture of the feature tests that generate whole shader pairs: the generator with the HLSL
// initialiser on a Direct3D 9 device (the recording back end's unless a test brings its own), the
// shader libraries of game/shaders/common copied into the "shadergen:" mount, and a row type naming a
// feature set, a vertex layout, a pixel shader version and "$useVertexFog", whose two generated files
// must equal the golden copies in tests/shaderGen/golden byte for byte and compile.
#pragma once

#include "../core/fsTestSupport.h"
#include "../gfx/D3D9/d3d9TestDevice.h"
#include "console/console.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxVertexLayout.h"
#include "shaderGen/HLSL/shaderGenHLSLInit.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "shaderGen/langElement.h"
#include "shaderGen/shaderGen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace shadergentest
{
   inline const char* const VertexFogVariable = "$useVertexFog";

   enum class Layout
   {
      PNT,
      PNTT,      ///< a three-component tangent, no binormal
      PNTBT,     ///< tangent and binormal
      PNT4T,     ///< a four-component tangent (handedness in w), no binormal
      PNTT2,     ///< two texture-coordinate sets
      PCT,       ///< vertex colour
   };

   inline void initLayout(GFXVertexLayout& layout, Layout kind)
   {
      switch (kind)
      {
         case Layout::PNT: layout.initPNT(); break;
         case Layout::PNTT: layout.initPNTT(); break;
         case Layout::PNTBT: layout.initPNTBT(); break;
         case Layout::PCT: layout.initPCT(); break;
         case Layout::PNT4T:
            layout.addElement("POSITION", GFXDeclType_Float3);
            layout.addElement("NORMAL", GFXDeclType_Float3);
            layout.addElement("TANGENT", GFXDeclType_Float4);
            layout.addElement("TEXCOORD", GFXDeclType_Float2);
            break;
         case Layout::PNTT2:
            layout.initPNT();
            layout.addElement("TEXCOORD", GFXDeclType_Float2, 1);
            break;
      }
   }

   struct Row
   {
      const char* golden; ///< the prefix of the two golden files
      Layout layout;
      F32 pixVersion;
      const char* vertexFog;
      std::vector<const MaterialFeatureType*> features;
      /// Types whose registered feature is taken out first, so the row shows what the others do.
      std::vector<const MaterialFeatureType*> unregistered = {};
   };

   /// Rows print as their golden prefix in test messages.
   inline void PrintTo(const Row& row, std::ostream* os)
   {
      *os << row.golden;
   }

   /// A file of a mount's volume as text, or a marker naming it when it cannot be read.
   inline std::string slurp(const std::string& path)
   {
      void* buffer = nullptr;
      U32 size = 0;
      if (!Varnok::FS::ReadFile(Varnok::Path(path.c_str()), buffer, size))
         return std::string("<missing ") + path + ">";
      std::string text(static_cast<const char*>(buffer), size);
      dFree(buffer);
      return text;
   }

   /// dir: the golden folder under tests/.
   inline std::string goldenPath(const std::string& name, const char* dir = "shaderGen/golden")
   {
      return std::string(SKELMORE_TEST_SOURCE_DIR) + "/" + dir + "/" + name;
   }

   /// The golden copy; with SKELMORE_UPDATE_GOLDEN set in the environment it is first rewritten from
   /// actual, for a reviewed update after a deliberate change.
   inline std::string golden(const std::string& name, const std::string& actual, const char* dir = "shaderGen/golden")
   {
      if (std::getenv("SKELMORE_UPDATE_GOLDEN"))
         std::ofstream(goldenPath(name, dir), std::ios::binary) << actual;
      return fstest::readHostFile(goldenPath(name, dir));
   }

   inline void copyLibrary(const char* name)
   {
      const std::string text =
         fstest::readHostFile(std::string(SKELMORE_TEST_SOURCE_DIR) + "/../game/shaders/common/" + name);
      ASSERT_FALSE(text.empty()) << name;
      const std::string target = std::string("shadergen:/shaders/common/") + name;
      FileStream stream;
      ASSERT_TRUE(stream.open(target.c_str(), FileStream::Write)) << target;
      stream.writeBytes(U32(text.size()), text.data());
      stream.close();
   }

   class GeneratedShaderTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         RecordingSession::get().reset();
         D3DXLoader::setLibraryName(nullptr);
         D3DXLoader::bind();
         ASSERT_TRUE(D3DXLoader::isLoaded());
         FeatureManager::instance().unregisterAll();
         LangElement::deleteElements();
         Con::setVariable("$pref::video::shaderGenPath", "");
         Con::setVariable(VertexFogVariable, "");
         generator = std::make_unique<ShaderGen>();
         ShaderGenHLSL::registerInitializer(*generator);
      }

      void TearDown() override
      {
         generator.reset();
         FeatureManager::instance().unregisterAll();
         LangElement::deleteElements();
         if (device)
            GFXDevice::destroy();
         Con::setVariable(VertexFogVariable, "");
         EXPECT_EQ(RecordingSession::get().liveObjects(), 0u);
         RecordingSession::get().reset();
      }

      /// The device of a pixel shader version, initialised, so the generator registers its features.
      void start(F32 pixVersion) { startOn(D3D9TestDevice::createRecording(), pixVersion); }

      /// The same on a device of the caller's making.
      void startOn(D3D9TestDevice* made, F32 pixVersion)
      {
         device = made;
         ASSERT_NE(device, nullptr);
         device->setPixelShaderVersion(pixVersion);
         GFXDevice::getDeviceEventSignal().triggerUntilFalse(DeviceInitialized);
         copyLibrary("varnok.hlsl");
         copyLibrary("foliage.hlsl");
      }

      GFXShaderRef request(const Row& row)
      {
         initLayout(layout, row.layout);
         for (const MaterialFeatureType* type : row.unregistered)
            FeatureManager::instance().unregisterFeature(*type);
         for (const MaterialFeatureType* type : row.features)
            features.features.addFeature(*type);
         Con::setVariable(VertexFogVariable, row.vertexFog);
         return generator->getShader(features, &layout, nullptr);
      }

      /// The generated file of the last request ("_V.hlsl" or "_P.hlsl").
      std::string generated(const char* suffix)
      {
         const String key = ShaderGen::getCacheKey(features, layout, nullptr);
         return slurp("shadergen:/" + std::string(ShaderGen::getCacheName(key).utf8()) + suffix);
      }

      /// Both files of the row equal their golden copies, and the pair compiled.
      void expectGoldenRow(const Row& row)
      {
         GFXShaderRef shader = request(row);
         EXPECT_TRUE(shader) << generated("_V.hlsl") << generated("_P.hlsl");
         EXPECT_EQ(generated("_V.hlsl"), golden(std::string(row.golden) + "V.hlsl", generated("_V.hlsl")));
         EXPECT_EQ(generated("_P.hlsl"), golden(std::string(row.golden) + "P.hlsl", generated("_P.hlsl")));
      }

      std::unique_ptr<ShaderGen> generator;
      D3D9TestDevice* device = nullptr;
      GFXVertexLayout layout;
      FeatureData features;
   };

   /// The name of a row's test: its golden prefix and its place in the table.
   inline std::string rowName(const ::testing::TestParamInfo<Row>& info)
   {
      return std::string(info.param.golden) + "_" + std::to_string(info.index);
   }
}
