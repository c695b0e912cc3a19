// The terrain tests' world: a temporary directory mounted as a game root of its own (and made the current
// directory, so relative names land in it), the python reference beside these tests, and loading files as
// blocks and resources do. Terrain materials made during a test are deleted after it.
#pragma once

#include "console/consoleCapture.h"
#include "console/objects/simSet.h"
#include "core/resourceManager.h"
#include "core/volume.h"
#include "platform/platformVolume.h"
#include "support/numpyReference.h"
#include "support/runTool.h"
#include "support/tempDir.h"
#include "terrain/terrData.h"
#include "terrain/terrFile.h"
#include "terrain/terrMaterial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace terrainTest
{
   inline const char* const Python = "/usr/bin/python3";

   inline std::string referenceScript()
   {
      return std::string(SKELMORE_TEST_SOURCE_DIR) + "/terrain/terrainReference.py";
   }

   /// Runs a command of the reference script; its standard output, with a failure when it fails.
   inline std::string reference(std::vector<std::string> args, const std::string& input = std::string())
   {
      args.insert(args.begin(), referenceScript());
      args.insert(args.begin(), Python);
      ToolOptions options;
      options.captureErrors = true;
      const ToolResult result = runTool(args, input, options);
      EXPECT_EQ(result.exitCode, 0) << result.errors;
      return result.output;
   }

   /// The "kind | inputs | outputs" cases of a command's output, of one kind.
   inline std::vector<ReferenceCase> cases(const std::string& output, const std::string& kind)
   {
      auto all = parseReferenceCases(output);
      return all[kind];
   }

   inline std::string readHostFile(const std::string& path)
   {
      std::ifstream in(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   inline std::string join(const std::vector<std::string>& parts, const char* separator = " ")
   {
      std::string out;
      for (size_t i = 0; i < parts.size(); ++i)
         out += (i ? separator : "") + parts[i];
      return out;
   }

   /// The temporary game root and the helpers over it, for any fixture: set up and torn down by the owner.
   class TerrainWorld
   {
   public:
      void setUpWorld()
      {
         ASSERT_TRUE(dir.made());
         static U32 sCounter = 0;
         root = "terrainGame" + std::to_string(++sCounter);
         disk = Platform::FS::createNativeFS(dir.path().c_str());
         ASSERT_TRUE(Varnok::FS::Mount(root.c_str(), disk));
         oldCwd = Varnok::FS::GetCwd();
         Varnok::FS::SetCwd((root + ":/").c_str());
      }
      void tearDownWorld()
      {
         deleteBlocks();
         if (SimSet* materials = Sim::getTerrainMaterialSet())
            materials->deleteAllObjects();
         Varnok::FS::SetCwd(oldCwd);
         Varnok::FS::Unmount(disk);
      }

      /// The mount's name of a file in the directory.
      std::string game(const std::string& name) const { return root + ":/" + name; }
      std::string host(const std::string& name) const { return dir / name; }

      /// Registers a terrain material of that internal name.
      TerrainMaterial* material(const char* name)
      {
         TerrainMaterial* made = new TerrainMaterial;
         made->setInternalName(name);
         EXPECT_TRUE(made->registerObject());
         return made;
      }

      /// A registered server block over the file, kept until the test ends; fields are set as script sets
      /// them.
      TerrainBlock* makeBlock(const std::string& file, const char* squareSize = "1", bool tile = false,
                              const Point3F& position = Point3F(0, 0, 0), const char* name = nullptr)
      {
         TerrainBlock* made = new TerrainBlock;
         made->setDataField(StringTable::insert("terrainFile"), nullptr, file.c_str());
         made->setDataField(StringTable::insert("squareSize"), nullptr, squareSize);
         made->setDataField(StringTable::insert("tile"), nullptr, tile ? "1" : "0");
         MatrixF at(true);
         at.setPosition(position);
         made->setTransform(at);
         EXPECT_TRUE(name ? made->registerObjectNamed(name) : made->registerObject());
         madeBlocks.push_back(made);
         return made;
      }

      /// Deletes the blocks makeBlock made (before the scene graphs of a fixture go).
      void deleteBlocks()
      {
         for (TerrainBlock* block : madeBlocks)
            if (block)
               block->deleteObject();
         madeBlocks.clear();
      }

      /// A seeded version-7 file written by the reference; its mount name.
      std::string writeSeeded(const std::string& name, U32 size, U32 seed, double holes,
                              const std::vector<std::string>& materials)
      {
         std::vector<std::string> args = {"write7", host(name), std::to_string(size), std::to_string(seed),
                                          std::to_string(holes)};
         args.insert(args.end(), materials.begin(), materials.end());
         reference(args);
         return game(name);
      }

      /// A file from explicit samples (rows are y), without materials; its mount name.
      std::string writeRaw(const std::string& name, U32 size, const std::vector<U32>& heights,
                           const std::vector<U32>& layers, const std::vector<std::string>& names = {})
      {
         std::string json = "{\"size\": " + std::to_string(size) + ", \"names\": [";
         for (size_t i = 0; i < names.size(); ++i)
            json += (i ? ",\"" : "\"") + names[i] + "\"";
         json += "], \"heights\": [";
         for (size_t i = 0; i < heights.size(); ++i)
            json += (i ? "," : "") + std::to_string(heights[i]);
         json += "], \"layers\": [";
         for (size_t i = 0; i < layers.size(); ++i)
            json += (i ? "," : "") + std::to_string(layers[i]);
         json += "]}";
         reference({"write7raw", host(name)}, json);
         return game(name);
      }

      Resource<TerrainFile> load(const std::string& name)
      {
         return ResourceManager::get().load(Varnok::Path(name.c_str()));
      }

      TempDir dir{"terrain"};
      std::vector<SimObjectPtr<TerrainBlock>> madeBlocks;
      std::string root;
      Varnok::FS::FileSystemRef disk;
      Varnok::Path oldCwd;
   };

   class TerrainTest : public ::testing::Test, public TerrainWorld
   {
   protected:
      void SetUp() override { setUpWorld(); }
      void TearDown() override { tearDownWorld(); }
   };
}
