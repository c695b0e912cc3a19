// What the drawing tests of terrain blocks share: the Direct3D 9 device with the shader generator and the
// terrain's shader features (the recording back end, or the OpenGL one for pixels), the game root of the
// terrain tests, the blend shader of the game's content, and client blocks made as a client makes them:
// a ghost given the server block's update, added to the client scene.
#pragma once

#include "../shaderGen/deviceShaderGenFixture.h"
#include "terrainFixture.h"
#include "terrainGhost.h"

#include "console/objects/sim.h"
#include "core/stream/fileStream.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/D3D9/pc/gfxPCD3D9Device.h"
#include "core/stream/bitStream.h"
#include "gfx/D3D9/gfxD3D9Buffers.h"
#include "gfx/D3D9/recording/recordingResources.h"
#include "materials/materialManager.h"
#include "math/mFrustum.h"
#include "sceneGraph/sceneState.h"
#include "sim/netConnection.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "terrain/hlsl/terrFeatureHLSL.h"
#include "terrain/terrCell.h"
#include "terrain/terrCellMaterial.h"

#include <cstring>
#include <functional>

namespace terrainTest
{
   inline const char* const GameDir = SKELMORE_SOURCE_DIR "/game";
   inline const std::string RenderReference =
      std::string(SKELMORE_TEST_SOURCE_DIR) + "/terrain/terrainRenderReference.py";

   /// What terrainRenderReference.py prints for the arguments and input; a failure when it does not finish well.
   inline std::string renderReference(std::vector<std::string> args, const std::string& input = std::string())
   {
      args.insert(args.begin(), RenderReference);
      args.insert(args.begin(), Python);
      ToolOptions options;
      options.captureErrors = true;
      const ToolResult result = runTool(args, input, options);
      EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
      return result.output;
   }

   /// The bytes a buffer of the recording back end holds; empty on any other.
   inline std::vector<U8> bytesOf(GFXVertexBuffer* buffer)
   {
      auto* d3d = dynamic_cast<GFXD3D9VertexBuffer*>(buffer);
      auto* recording = d3d ? dynamic_cast<RecordingVertexBuffer*>(d3d->vb) : nullptr;
      return recording ? recording->store.bytes : std::vector<U8>();
   }

   inline std::vector<U8> bytesOf(GFXPrimitiveBuffer* buffer)
   {
      auto* d3d = dynamic_cast<GFXD3D9PrimitiveBuffer*>(buffer);
      auto* recording = d3d ? dynamic_cast<RecordingIndexBuffer*>(d3d->ib) : nullptr;
      return recording ? recording->store.bytes : std::vector<U8>();
   }

   /// Every cell of a tree, parents before their children.
   inline std::vector<TerrCell*> allCells(TerrCell* root)
   {
      std::vector<TerrCell*> out;
      std::function<void(TerrCell*)> walk = [&](TerrCell* cell)
      {
         if (!cell)
            return;
         out.push_back(cell);
         for (U32 i = 0; i < 4; ++i)
            walk(cell->getChild(i));
      };
      walk(root);
      return out;
   }

   class TerrainDeviceTest : public shadergentest::DeviceShaderGenTest, public TerrainWorld
   {
   protected:
      using TerrainWorld::host;

      void SetUp() override
      {
         DeviceShaderGenTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         setUpWorld();
         // Other tests of the process leave the registry as their lighting had it: start from the
         // generator's own features and the terrain's.
         FeatureManager::instance().unregisterAll();
         ShaderGenHLSL::initShaderGen(&ShaderGen::instance());
         TerrainFeatureRegistration::registerFeatures();
         ShaderGen::instance().flushShaders();
         shadergentest::copyLibrary("terrain/terrain.hlsl");
         blendShader("TerrainBlendShader");
         NetConnection::clearLastError();
      }

      void TearDown() override
      {
         if (!IsSkipped())
         {
            for (TerrainBlock* block : ghosts)
               if (block)
                  block->deleteObject();
            ghosts.clear();
            tearDownWorld();
            for (const std::string& name : declared)
               if (SimObject* object = Sim::findObject(name.c_str()))
                  object->deleteObject();
            MaterialManager::get()->setUsingPrePass(false);
         }
         DeviceShaderGenTest::TearDown();
      }

      /// The game's blend shader under a name of the test's choosing.
      void blendShader(const char* name)
      {
         const std::string script = std::string("new ShaderData(") + name + ") { DXVertexShaderFile = \"" + GameDir +
                                    "/shaders/common/terrain/blendTerrainV.hlsl\"; DXPixelShaderFile = \"" + GameDir +
                                    "/shaders/common/terrain/blendTerrainP.hlsl\"; pixVersion = 2.0; };";
         Con::evaluate(script.c_str());
         declared.push_back(name);
      }

      /// A script object the test declares, deleted after it.
      void declare(const std::string& script, const char* name)
      {
         Con::evaluate(script.c_str());
         declared.push_back(name);
      }

      /// The client copy of a server block: a ghost given the block's whole update, then added.
      TerrainBlock* ghostOf(TerrainBlock* server)
      {
         TerrainBlock* ghost = addedGhostOf(server, 700 + U32(ghosts.size()));
         if (!ghost)
         {
            ADD_FAILURE() << "the ghost was not added: " << NetConnection::getLastError();
            return nullptr;
         }
         ghosts.push_back(ghost);
         return ghost;
      }

      /// A server block over the file with its ghost; the ghost.
      TerrainBlock* clientBlock(const std::string& file, const char* squareSize = "1",
                                const char* baseTexSize = nullptr)
      {
         TerrainBlock* server = makeBlock(file, squareSize);
         if (baseTexSize)
            server->setDataField(StringTable::insert("baseTexSize"), nullptr, baseTexSize);
         return ghostOf(server);
      }

      /// A png of one colour in the test's directory; its host path.
      std::string solidPng(const std::string& name, U32 size, const ColorI& colour)
      {
         GBitmap bitmap(size, size, false, GFXFormatR8G8B8A8);
         for (U32 y = 0; y < size; ++y)
            for (U32 x = 0; x < size; ++x)
            {
               U8* p = bitmap.getAddress(S32(x), S32(y));
               p[0] = colour.red;
               p[1] = colour.green;
               p[2] = colour.blue;
               p[3] = colour.alpha;
            }
         FileStream stream;
         EXPECT_TRUE(stream.open(host(name).c_str(), FileStream::Write));
         EXPECT_TRUE(GBitmap::writeBitmap("png", stream, &bitmap));
         return host(name);
      }

      /// A DXT5 dds in the test's directory, as normal maps packed for DXT5 come; its host path.
      std::string dxt5Dds(const std::string& name, U32 size)
      {
         GBitmap bitmap(size, size, false, GFXFormatR8G8B8A8);
         for (U32 y = 0; y < size; ++y)
            for (U32 x = 0; x < size; ++x)
            {
               U8* p = bitmap.getAddress(S32(x), S32(y));
               p[0] = 0;
               p[1] = 128;
               p[2] = 0;
               p[3] = 128;
            }
         DDSFile* dds = DDSFile::createFromBitmap(&bitmap);
         EXPECT_TRUE(dds && dds->compressDXT(GFXFormatDXT5));
         FileStream stream;
         EXPECT_TRUE(stream.open(host(name).c_str(), FileStream::Write));
         EXPECT_TRUE(dds && dds->write(stream));
         delete dds;
         return host(name);
      }

      /// A registered terrain material with its fields set as script sets them.
      TerrainMaterial* layerMaterial(const char* name, const std::vector<std::pair<const char*, std::string>>& fields)
      {
         TerrainMaterial* made = material(name);
         for (const auto& [field, value] : fields)
            made->setDataField(StringTable::insert(field), nullptr, value.c_str());
         return made;
      }

      std::vector<SimObjectPtr<TerrainBlock>> ghosts;
      std::vector<std::string> declared;
   };

   /// The PC Direct3D 9 device that may say it is an OpenGL adapter, for the paths that differ there, and
   /// may offer fewer samplers than its pixel shaders allow, as older cards do.
   class TerrainTestDevice : public GFXPCD3D9Device
   {
   public:
      using GFXPCD3D9Device::GFXPCD3D9Device;
      GFXAdapterType getAdapterType() override { return reportOpenGL ? OpenGL : Direct3D9; }
      U32 getNumSamplers() const override { return samplers ? samplers : GFXPCD3D9Device::getNumSamplers(); }
      bool reportOpenGL = false;
      U32 samplers = 0; ///< 0: the device's own count
   };
}
