// The placed-interior tests' world: a temporary directory mounted as a game root of its own, both scene
// graphs, the null device, python-made building files, and server instances and client ghosts made from
// update bits, deleted when the test ends.
#pragma once

#include "interiorTestSupport.h"

#include "core/stream/bitStream.h"
#include "core/volume.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxInit.h"
#include "interior/interior.h"
#include "interior/interiorInstance.h"
#include "platform/platformVolume.h"
#include "sceneGraph/sceneGraph.h"
#include "sim/netConnection.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace interiortest
{
   class PlacedInteriorTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ASSERT_TRUE(dir.made());
         static U32 sCounter = 0;
         root = "interiorGame" + std::to_string(++sCounter);
         disk = Platform::FS::createNativeFS(dir.path().c_str());
         ASSERT_TRUE(Varnok::FS::Mount(root.c_str(), disk));
         NetConnection::clearLastError();
         SceneGraph::createGameSceneGraphs();
         GFXInit::cleanup();
         GFXInit::getRegisterDeviceSignal().notify(&GFXNullDevice::enumerateAdapters);
         GFXInit::createNullDevice();
         ASSERT_NE(GFX, nullptr);
      }
      void TearDown() override
      {
         for (SimObjectPtr<InteriorInstance>& made : instances)
            if (made)
               made->deleteObject();
         instances.clear();
         Interior::setRenderMode(0);
         SceneGraph::destroyGameSceneGraphs();
         GFXDevice::destroy();
         GFXInit::cleanup();
         NetConnection::clearLastError();
         Varnok::FS::Unmount(disk);
      }

      std::string game(const std::string& name) const { return root + ":/" + name; }

      /// The corridor building (record version 14) written as the file name; its mount name.
      std::string writeBuilding(const std::string& name, const std::string& tweaks = "{}")
      {
         const std::string bytes = building(14, "normal", tweaks);
         std::ofstream(dir / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
         return game(name);
      }

      /// A registered server instance of the file (null when the add fails), kept until the test ends.
      InteriorInstance* serverInstance(const std::string& file, const char* name = nullptr)
      {
         auto* made = new InteriorInstance;
         made->setDataField(StringTable::insert("interiorFile"), nullptr, file.c_str());
         if (!(name ? made->registerObjectNamed(name) : made->registerObject()))
         {
            delete made;
            return nullptr;
         }
         instances.push_back(made);
         return made;
      }

      /// A client ghost made from the update bits; null when its add fails.
      InteriorInstance* ghostFrom(const std::string& bits)
      {
         std::string copy = bits;
         BitStream in(reinterpret_cast<U8*>(copy.data()), S32(copy.size()));
         auto* ghost = new InteriorInstance;
         static U32 sGhostIndex = 100;
         ghost->markAsGhost(++sGhostIndex);
         ghost->unpackUpdate(nullptr, &in);
         if (!ghost->registerObject())
         {
            delete ghost;
            return nullptr;
         }
         instances.push_back(ghost);
         return ghost;
      }

      static std::string pack(InteriorInstance* object, U32 mask)
      {
         U8 buffer[1500];
         BitStream out(buffer, sizeof(buffer));
         object->packUpdate(nullptr, mask, &out);
         return std::string(reinterpret_cast<const char*>(buffer), out.getPosition());
      }

      TempDir dir{"interior"};
      std::string root;
      Varnok::FS::FileSystemRef disk;
      std::vector<SimObjectPtr<InteriorInstance>> instances;
   };
}
