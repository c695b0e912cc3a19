// A plug-in test's setting: a directory of its own that holds a fresh copy of the plug-in under a chosen
// file name and, beside it, a link to the engine library it should find (a stub engine by default); the
// tests' browser with the copy loaded, and the stub's recorder and the window system emptied.
#pragma once

#include "browserHost.h"
#include "stubEngine/stubEngineRecorder.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace pluginTest
{
   /// The plug-in's file name in the project, which names the engine library libSkelmore.so.
   inline const char* const PluginFileName = "NP libSkelmore Plugin.so";

   /// The lines of the stub engine's log.
   inline std::vector<std::string> stubLines()
   {
      std::vector<std::string> lines;
      std::istringstream in(stubLog());
      for (std::string line; std::getline(in, line);)
         lines.push_back(line);
      return lines;
   }

   /// The log lines that begin with the prefix.
   inline std::vector<std::string> stubLines(const std::string& prefix)
   {
      std::vector<std::string> lines;
      for (const std::string& line : stubLines())
         if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
      return lines;
   }

   /// Whether a library of that path is loaded (without keeping it so).
   inline bool isLoaded(const std::string& path)
   {
      void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
      if (handle)
         dlclose(handle);
      return handle != nullptr;
   }

   /// A window handle of the tests' window system.
   inline NPNativeWindow windowHandle(uintptr_t id)
   {
      return reinterpret_cast<NPNativeWindow>(id);
   }

   class PluginFixture : public ::testing::Test
   {
   protected:
      browserHost::Browser& browser = browserHost::Browser::get();
      TempDir dir{"plugin"};

      /// Puts the plug-in into the directory as fileName and, unless engineLibrary is empty, a link named
      /// engineName to it; then loads the plug-in with a browser table of that version.
      bool install(const std::string& fileName = PluginFileName, const std::string& engineLibrary = SKELMORE_TEST_STUB_ENGINE,
                   const std::string& engineName = "libSkelmore.so", uint16_t version = 27)
      {
         std::error_code error;
         std::filesystem::copy_file(SKELMORE_PLUGIN_PATH, dir / fileName, error);
         if (error)
         {
            ADD_FAILURE() << "copying the plug-in: " << error.message();
            return false;
         }
         if (!engineLibrary.empty())
            std::filesystem::create_symlink(engineLibrary, dir / engineName, error);
         if (error)
         {
            ADD_FAILURE() << "linking the engine: " << error.message();
            return false;
         }
         mPluginPath = dir / fileName;
         return browser.load(mPluginPath, version);
      }

      /// Installs the project's plug-in with the stub engine and opens an instance with its window
      /// attached; false (with a failure) when any step fails.
      bool openAttached(NPNativeWindow window)
      {
         if (!install())
            return false;
         EXPECT_EQ(browser.newInstance(), NPERR_NO_ERROR);
         EXPECT_EQ(browser.setWindow(window), NPERR_NO_ERROR);
         return !::testing::Test::HasFailure();
      }

      void SetUp() override
      {
         stubReset();
         hostWindows::reset();
         browser.resetPage();
         mCwd = std::filesystem::current_path();
      }

      void TearDown() override
      {
         if (browser.instance()->pdata)
            browser.destroy();
         browser.unload();
         // The plug-in enters its own directory, which goes with the test.
         std::filesystem::current_path(mCwd);
         EXPECT_EQ(browser.liveBlocks(), 0) << "memory the plug-in kept of the browser's";
         EXPECT_EQ(browser.pageObjectReferences(), 0u) << "page objects the plug-in kept";
      }

      std::string mPluginPath;
      std::filesystem::path mCwd;
   };
}
