// What the sky tests share: a temporary directory for python-made material lists and PIL-made PNGs, the
// recording device with file textures, both scene graphs, skies made as server objects or as client ghosts
// from update bits (deleted when the test ends), a render pass that keeps what the sky objects submit, and
// the python reference's answers.
#pragma once

#include "../console/consoleCapture.h"
#include "environmentTestSupport.h"
#include "../materials/textureTestDevice.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include "core/volume.h"
#include "platform/platformVolume.h"

#include "V3D/effects/particleEmitter.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "environment/sky.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxDevice.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace skytest
{
   /// The recording device with file textures that also keeps the world matrix of every draw and passes
   /// the matrices on to the back end.
   class SkyTestDevice : public TextureTestDevice
   {
   public:
      explicit SkyTestDevice(IDirect3D9* d3d) : TextureTestDevice(d3d) {}
      void drawPrimitive(GFXPrimitiveType type, U32 start, U32 count) override
      {
         drawWorlds.push_back(getWorldMatrix());
         TextureTestDevice::drawPrimitive(type, start, count);
      }
      /// The matrices reach the back end, so that fixed-function draws are placed as they are on a card.
      void setMatrix(GFXMatrixType type, const MatrixF& matrix) override
      {
         if (!mD3DDevice)
            return;
         D3DMATRIX transposed;
         for (U32 row = 0; row < 4; ++row)
            for (U32 column = 0; column < 4; ++column)
               transposed.m[row][column] = matrix[column * 4 + row];
         mD3DDevice->SetTransform(D3DTRANSFORMSTATETYPE(type), &transposed);
      }
      std::vector<MatrixF> drawWorlds;
   };

   /// A render pass that keeps the object instances offered to it while it lives.
   class CapturingPass : public envtest::CapturingPass
   {
   public:
      CapturingPass() : envtest::CapturingPass(RenderPassManager::RIT_Sky) {}
   };

   using envtest::hex;
   using envtest::script;

   /// The reference's answer lines to the request lines, each as numbers (or, for "sky", as text).
   inline std::vector<std::string> referenceLines(const std::string& requests)
   {
      return envtest::referenceLines("skyReference.py", requests);
   }

   inline std::vector<double> referenceNumbers(const std::string& request)
   {
      const std::vector<std::string> lines = referenceLines(request + "\n");
      std::vector<double> out;
      if (lines.empty())
         return out;
      std::istringstream in(lines[0]);
      for (double v; in >> v;)
         out.push_back(v);
      return out;
   }

   /// "name=value" tokens of one answer line.
   inline std::string field(const std::string& line, const std::string& name)
   {
      std::istringstream in(line);
      for (std::string token; in >> token;)
         if (token.compare(0, name.size() + 1, name + "=") == 0)
            return token.substr(name.size() + 1);
      ADD_FAILURE() << "no " << name << " in " << line;
      return "";
   }

   class SkyTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ASSERT_TRUE(dir.made());
         static U32 sCounter = 0;
         root = "skyGame" + std::to_string(++sCounter);
         disk = Platform::FS::createNativeFS(dir.path().c_str());
         ASSERT_TRUE(Varnok::FS::Mount(root.c_str(), disk));
         RecordingSession::get().reset();
         device = D3D9TestDevice::createRecording<SkyTestDevice>();
         ASSERT_NE(device, nullptr);
         SceneGraph::createGameSceneGraphs();
         ParticleEmitter::windVelocity.set(0.0f, 0.0f, 0.0f);
         Sky::smCloudsOn = true;
         Sky::smNumCloudLayers = 3;
         Sky::smSkyOn = true;
      }
      void TearDown() override
      {
         for (SimObjectPtr<Sky>& made : skies)
            if (made)
               made->deleteObject();
         skies.clear();
         SceneGraph::destroyGameSceneGraphs();
         if (device)
            GFXDevice::destroy();
         ParticleEmitter::windVelocity.set(0.0f, 0.0f, 0.0f);
         Sky::smCloudsOn = true;
         Sky::smNumCloudLayers = 3;
         Sky::smSkyOn = true;
         Varnok::FS::Unmount(disk);
      }

      /// The engine's path of a file in the test's directory.
      std::string game(const std::string& name) const { return root + ":/" + name; }

      /// One PNG of a colour and size, made by PIL.
      void writePng(const std::string& name, int r, int g, int b, int width = 8, int height = 8)
      {
         const std::string code = "import sys\nfrom PIL import Image\nImage.new('RGBA', (" + std::to_string(width) + ", " +
                                  std::to_string(height) + "), (" + std::to_string(r) + ", " + std::to_string(g) +
                                  ", " + std::to_string(b) + ", 255)).save(sys.argv[1])\n";
         ASSERT_EQ(runTool({"/usr/bin/python3", "-c", code, dir / name}).exitCode, 0) << name;
      }

      /// A version-1 material list of the names, written by the materials tests' python writer.
      std::string writeList(const std::string& name, const std::vector<std::string>& names)
      {
         std::string json = "[";
         for (size_t i = 0; i < names.size(); ++i)
            json += (i ? ", \"" : "\"") + names[i] + "\"";
         json += "]";
         const ToolResult result =
            runTool({"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/materials/materialListBytes.py",
                     "binary", json});
         EXPECT_EQ(result.exitCode, 0);
         std::ofstream(dir / name, std::ios::binary) << result.output;
         return game(name);
      }

      /// A list of the six faces (face0.png ... face5.png, each its own colour), entry 6 unused, then the
      /// cloud layers cloud0.png ... .
      std::string writeSky(const std::string& name, U32 cloudLayers)
      {
         std::vector<std::string> names;
         for (int face = 0; face < 6; ++face)
         {
            const std::string png = "face" + std::to_string(face) + ".png";
            writePng(png, 40 * face, 255 - 40 * face, 100);
            names.push_back(png);
         }
         names.push_back("unused.png");
         writePng("unused.png", 1, 2, 3);
         for (U32 layer = 0; layer < cloudLayers; ++layer)
         {
            const std::string png = "cloud" + std::to_string(layer) + ".png";
            writePng(png, 255, 255, 255);
            names.push_back(png);
         }
         return writeList(name, names);
      }

      /// A registered server sky of the fields (null when its add fails), kept until the test ends.
      Sky* serverSky(const std::string& fields)
      {
         static U32 sCounter = 0;
         const std::string name = "TestSky" + std::to_string(++sCounter);
         Con::evaluate(("new Sky(" + name + ") { " + fields + " };").c_str());
         Sky* sky = nullptr;
         Sim::findObject(name.c_str(), sky);
         if (sky)
            skies.push_back(sky);
         return sky;
      }

      static std::vector<U8> pack(Sky* sky, U32 mask) { return envtest::packUpdate(sky, mask); }
      static void unpack(Sky* ghost, std::vector<U8> bits) { envtest::unpackUpdate(ghost, std::move(bits)); }

      /// A client ghost made from the update bits; null when its add fails.
      Sky* ghostFrom(const std::vector<U8>& bits)
      {
         auto* ghost = new Sky;
         static U32 sGhostIndex = 200;
         ghost->markAsGhost(++sGhostIndex);
         unpack(ghost, bits);
         if (!ghost->registerObject())
         {
            delete ghost;
            return nullptr;
         }
         skies.push_back(ghost);
         return ghost;
      }

      TempDir dir{"sky"};
      std::string root;
      Varnok::FS::FileSystemRef disk;
      SkyTestDevice* device = nullptr;
      std::vector<SimObjectPtr<Sky>> skies;
   };
}
