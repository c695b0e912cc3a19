// Test fixture: the script directory of ScriptDirTest with a null graphics device and its texture manager,
// for tests that load textures from files they write there.
#pragma once

#include "../console/scriptDirFixture.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxInit.h"
#include "gfx/gfxTextureManager.h"
#include "support/runTool.h"

#include <filesystem>
#include <initializer_list>
#include <string>

namespace nulldevice
{
   /// Makes the null graphics device (and its texture manager) the one in use.
   inline void start()
   {
      GFXDevice::destroy();
      GFXInit::cleanup();
      GFXInit::getRegisterDeviceSignal().notify(&GFXNullDevice::enumerateAdapters);
      GFXInit::createNullDevice();
      GFXTextureManager::init();
      ASSERT_NE(GFX, nullptr);
   }

   inline void stop()
   {
      GFXDevice::destroy();
      GFXInit::cleanup();
   }
} // namespace nulldevice

class NullDeviceDirTest : public ScriptDirTest
{
protected:
   void SetUp() override
   {
      ScriptDirTest::SetUp();
      nulldevice::start();
   }

   void TearDown() override
   {
      nulldevice::stop();
      ScriptDirTest::TearDown();
   }

   /// Writes a 4x4 image of one colour (an ImageMagick colour such as "red" or "rgba(0,0,255,0.5)").
   void writeImage(const std::string& file, const char* colour)
   {
      std::filesystem::create_directories(std::filesystem::path(host(file)).parent_path());
      ASSERT_EQ(runTool({"/usr/bin/convert", "-size", "4x4", std::string("xc:") + colour, host(file)}).exitCode,
                0)
         << file;
   }
};
