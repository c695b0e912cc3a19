// A web page that runs the real engine: a directory of its own holding a copy of the plug-in, a link to
// the built engine library, the page's start-up script and content packs, opened in the tests' browser.
// Each scenario runs in a child process, with standard output (the engine's console) in a file.
#pragma once

#include "pluginFixture.h"

#include "support/childScenario.h"
#include "support/runTool.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace pluginTest
{
   class EnginePage
   {
   public:
      browserHost::Browser& browser = browserHost::Browser::get();
      TempDir dir{"webpage"};
      NPObject* page = nullptr;
      NPNativeWindow window = windowHandle(1234);
      /// The engine library as a file of the page's own, so that the libraries it loads from beside itself
      /// (the D3DX stand-in among them) are looked for in the page, which holds none; otherwise a link to the
      /// built library, whose stand-ins lie beside it.
      bool engineWithoutItsLibraries = false;

      EnginePage()
      {
         if (!dir.path().empty())
            pageDirectories().push_back(dir.path());
      }

      /// The page's files: main.cs, and a pack "content.sto" of the files given (path, text).
      bool install(const std::string& mainCs, const std::vector<std::pair<std::string, std::string>>& packed = {})
      {
         std::error_code error;
         std::filesystem::copy_file(SKELMORE_PLUGIN_PATH, dir / PluginFileName, error);
         if (!error)
            placeEngine(error);
         if (error)
         {
            ADD_FAILURE() << error.message();
            return false;
         }
         write(dir / "main.cs", mainCs);
         if (!packed.empty())
         {
            TempDir content("pack");
            for (const auto& [path, text] : packed)
            {
               std::filesystem::create_directories(std::filesystem::path(content / path).parent_path());
               write(content / path, text);
            }
            const ToolResult pack = runTool({"/usr/bin/python3", SKELMORE_SOURCE_DIR "/tools/packSto.py",
                                             dir / "content.sto", content.path()});
            if (pack.exitCode != 0)
            {
               ADD_FAILURE() << "packSto.py failed";
               return false;
            }
         }
         // The engine's console goes to standard output.
         std::fflush(stdout);
         const int console = ::open((dir / "console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
         dup2(console, 1);
         ::close(console);
         return browser.load(dir / PluginFileName);
      }

      /// A new instance, its scriptable object and its window.
      NPError open()
      {
         EXPECT_EQ(browser.newInstance(), NPERR_NO_ERROR);
         page = browser.scriptable();
         EXPECT_NE(page, nullptr);
         return browser.setWindow(window);
      }

      /// Ends the instance and lets go of the page's object.
      void close()
      {
         EXPECT_EQ(browser.destroy(), NPERR_NO_ERROR);
         if (page)
            browser.release(page);
         page = nullptr;
      }

      browserHost::Answer call(const char* method, const std::vector<NPVariant>& args = {})
      {
         return browser.invoke(page, method, args);
      }

      std::string callScript(const std::string& text)
      {
         return call("callScript", {browserHost::text(text)}).text;
      }

      /// What the engine's console printed so far.
      std::string console() const
      {
         std::fflush(stdout);
         std::ifstream in(dir / "console.txt", std::ios::binary);
         return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }

      /// Ticks the engine through its timer until the console holds the text (false after 20 s).
      bool tickUntilConsoleShows(const std::string& text)
      {
         const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         while (console().find(text) == std::string::npos)
         {
            if (std::chrono::steady_clock::now() > end)
               return false;
            hostWindows::fireTimer(window, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
         }
         return true;
      }

      bool engineLoaded() const { return isLoaded(dir / "libSkelmore.so"); }

      /// Scans for leaks while the engine is loaded: a scenario ends without the exit-time scan, since
      /// the plug-in unloads the engine (see childScenario.h).
      static void scanForLeaks() { scanForLeaksNow(); }
      /// Ends the scenario's process. No destructor runs after it, so the pages' directories go here.
      [[noreturn]] static void finish()
      {
         for (const std::string& path : pageDirectories())
         {
            std::error_code error;
            std::filesystem::remove_all(path, error);
         }
         finishChildScenario(false);
      }

   private:
      static std::vector<std::string>& pageDirectories()
      {
         static std::vector<std::string> paths;
         return paths;
      }

      void placeEngine(std::error_code& error)
      {
         const std::filesystem::path engine = dir / "libSkelmore.so";
         if (!engineWithoutItsLibraries)
         {
            std::filesystem::create_symlink(SKELMORE_LIBRARY_PATH, engine, error);
            return;
         }
         // A hard link costs nothing; a copy where the two directories lie on different file systems.
         std::filesystem::create_hard_link(SKELMORE_LIBRARY_PATH, engine, error);
         if (error)
            std::filesystem::copy_file(SKELMORE_LIBRARY_PATH, engine, error);
      }

      static void write(const std::string& path, const std::string& text)
      {
         std::ofstream(path, std::ios::binary) << text;
      }
   };
}
