// Finding the engine beside the plug-in by the plug-in's own file name, loading and binding it, starting
// it as a child of the plug-in window, and stopping and unloading it, against stub engines.
#include "pluginFixture.h"

#include "engine/engineLibrary.h"

#include <dlfcn.h>

using namespace pluginTest;

namespace
{
   const char* const LoadFailure = "Could not load game library: %s/%s.  Please make sure you have the latest DirectX installed.";

   std::string loadFailure(const std::string& directory, const std::string& name)
   {
      char text[8192];
      std::snprintf(text, sizeof(text), LoadFailure, directory.c_str(), name.c_str());
      return text;
   }

   using EngineLibraryLoading = PluginFixture;
}

TEST(EngineLibraryName, ComesFromThePluginFileName)
{
   const struct
   {
      const char* pluginFile;
      const char* library;
   } cases[] = {
      {"/opt/game/NP libSkelmore Plugin.so", "libSkelmore.so"},
      {"/opt/game/NP libTarnwick Plugin.so", "libTarnwick.so"},          // another product word
      {"/opt/game/NP libSkelmore.so", "libSkelmore.so.so"},              // no " Plugin": after the extension
      {"/opt/game/NP libA Plugin B Plugin.so", "libA.so"},               // cut at the first
      {"/opt/My Plugin Games/NP libA Plugin.so", "libA.so"},             // the directory's does not count
      {"/opt/game/NP libSkelmore plugin.so", "libSkelmore plugin.so.so"}, // the word is case-sensitive
      {"NP libSkelmore Plugin.so", ""},                                  // no directory separator
      {"/opt/game/NP", ""},                                              // fewer than three characters
      {"/opt/game/NPx", ""},                                             // nothing after the three
      {"/opt/game/N Plugin.so", ""},                                     // " Plugin" among the three
      {"/NP libRoot Plugin.so", "libRoot.so"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(EngineLibrary::engineLibraryNameFor(c.pluginFile), c.library) << c.pluginFile;

   const struct
   {
      const char* file;
      const char* directory;
   } directories[] = {{"/opt/game/NP x Plugin.so", "/opt/game"}, {"/NP x Plugin.so", ""}, {"plugin.so", "plugin.so"}};
   for (const auto& c : directories)
      EXPECT_EQ(EngineLibrary::directoryOf(c.file), c.directory) << c.file;
}

TEST_F(EngineLibraryLoading, StartsTheEngineInWebDeploymentWithTheWindowHandle)
{
   ASSERT_TRUE(install());
   // The handle as a plain unsigned decimal: no sign, no leading zeros, bit 31 too.
   const struct
   {
      uintptr_t handle;
      const char* text;
   } handles[] = {{0x400001, "4194305"}, {7, "7"}, {0x7FFFFFFF, "2147483647"}, {0x80000001, "2147483649"}};
   for (const auto& h : handles)
   {
      stubReset();
      ASSERT_EQ(browser.newInstance(), NPERR_NO_ERROR);
      EXPECT_EQ(browser.setWindow(windowHandle(h.handle)), NPERR_NO_ERROR);
      EXPECT_EQ(stubLines(), (std::vector<std::string>{"varnok_setwebdeployment",
                                                        std::string("varnok_engineinit 3 [game.exe][-window][") +
                                                           h.text + "]"}))
         << h.text;
      // The engine runs in the plug-in's directory.
      EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.path()));

      stubReset();
      EXPECT_EQ(browser.destroy(), NPERR_NO_ERROR);
      EXPECT_EQ(stubLines(), (std::vector<std::string>{"varnok_enginesignalshutdown", "varnok_enginetick",
                                                        "varnok_engineshutdown"}));
      EXPECT_FALSE(isLoaded(dir / "libSkelmore.so"));
   }
   EXPECT_TRUE(hostWindows::alerts().empty());
}

TEST_F(EngineLibraryLoading, AMissingLibraryIsNamedWithItsDirectory)
{
   ASSERT_TRUE(install(PluginFileName, ""));
   ASSERT_EQ(browser.newInstance(), NPERR_NO_ERROR);
   // An engine elsewhere on the way (the build's) is not taken: only the one beside the plug-in.
   EXPECT_EQ(browser.setWindow(windowHandle(0x400001)), NPERR_GENERIC_ERROR);
   ASSERT_EQ(hostWindows::alerts().size(), 1u);
   const hostWindows::Alert& alert = hostWindows::alerts()[0];
   EXPECT_EQ(alert.text, loadFailure(dir.path(), "libSkelmore.so"));
   EXPECT_EQ(alert.caption, "Error");
   EXPECT_EQ(alert.icon, HostAlertIcon::Warning);
   EXPECT_EQ(alert.owner, nullptr);
   EXPECT_FALSE(hostWindows::isHookedByPlugin(windowHandle(0x400001)));

   // Once the library is there, the next window call starts it.
   std::filesystem::create_symlink(SKELMORE_TEST_STUB_ENGINE, dir / "libSkelmore.so");
   EXPECT_EQ(browser.setWindow(windowHandle(0x400001)), NPERR_NO_ERROR);
   EXPECT_EQ(stubLines("varnok_engineinit").size(), 1u);
}

TEST_F(EngineLibraryLoading, APluginNameTooShortToNameALibraryFailsTheLoad)
{
   ASSERT_TRUE(install("NP"));
   ASSERT_EQ(browser.newInstance(), NPERR_NO_ERROR);
   EXPECT_EQ(browser.setWindow(windowHandle(0x400001)), NPERR_GENERIC_ERROR);
   EXPECT_EQ(hostWindows::alertTexts(), (std::vector<std::string>{loadFailure(dir.path(), "")}));
   EXPECT_EQ(stubLog(), std::string());
}

TEST_F(EngineLibraryLoading, AnotherProductWordLoadsThatLibrary)
{
   ASSERT_TRUE(install("NP libTarnwick Plugin.so", SKELMORE_TEST_STUB_ENGINE, "libTarnwick.so"));
   ASSERT_EQ(browser.newInstance(), NPERR_NO_ERROR);
   EXPECT_EQ(browser.setWindow(windowHandle(0x400001)), NPERR_NO_ERROR);
   EXPECT_TRUE(isLoaded(dir / "libTarnwick.so"));
}

TEST_F(EngineLibraryLoading, AnEngineWithoutEveryExportIsRefusedAndUnloaded)
{
   ASSERT_TRUE(install(PluginFileName, SKELMORE_TEST_STUB_ENGINE_INCOMPLETE));
   ASSERT_EQ(browser.newInstance(), NPERR_NO_ERROR);
   EXPECT_EQ(browser.setWindow(windowHandle(0x400001)), NPERR_GENERIC_ERROR);
   ASSERT_EQ(hostWindows::alerts().size(), 1u);
   EXPECT_EQ(hostWindows::alerts()[0].text, "The plugin could not be initialized (missing function exports)");
   EXPECT_EQ(hostWindows::alerts()[0].owner, windowHandle(0x400001));
   EXPECT_FALSE(isLoaded(dir / "libSkelmore.so"));
   // Nothing of it was called, and the next attempt loads it again.
   EXPECT_EQ(stubLog(), std::string());
   EXPECT_EQ(browser.setWindow(windowHandle(0x400001)), NPERR_GENERIC_ERROR);
   EXPECT_EQ(hostWindows::alertTexts().back(), "The plugin could not be initialized (missing function exports)");
}

TEST_F(EngineLibraryLoading, AnEngineThatDoesNotStartStaysLoadedUntilShutdown)
{
   ASSERT_TRUE(install());
   stubControl()->initResult = 0;
   ASSERT_EQ(browser.newInstance(), NPERR_NO_ERROR);
   EXPECT_EQ(browser.setWindow(windowHandle(0x400001)), NPERR_GENERIC_ERROR);
   ASSERT_EQ(hostWindows::alerts().size(), 1u);
   EXPECT_EQ(hostWindows::alerts()[0].text, "The plugin could not be initialized (internal initialization error)");
   EXPECT_EQ(hostWindows::alerts()[0].owner, windowHandle(0x400001));
   EXPECT_TRUE(isLoaded(dir / "libSkelmore.so"));

   // Every later attempt finds an engine loaded already.
   stubControl()->initResult = 1;
   EXPECT_EQ(browser.setWindow(windowHandle(0x400001)), NPERR_GENERIC_ERROR);
   EXPECT_EQ(hostWindows::alertTexts().back(), "This plugin allows only one instance");
   EXPECT_EQ(hostWindows::alerts().back().owner, nullptr);
   EXPECT_EQ(stubLines("varnok_engineinit").size(), 1u);

   // The instance never attached, so its end leaves the engine; the plug-in's shutdown stops it.
   stubReset();
   EXPECT_EQ(browser.destroy(), NPERR_NO_ERROR);
   EXPECT_EQ(stubLog(), std::string());
   browser.unload();
   EXPECT_EQ(stubLines(), (std::vector<std::string>{"varnok_enginesignalshutdown", "varnok_enginetick",
                                                     "varnok_engineshutdown"}));
   EXPECT_FALSE(isLoaded(dir / "libSkelmore.so"));
}

TEST_F(EngineLibraryLoading, NothingLoadedMeansNothingToStop)
{
   ASSERT_TRUE(install());
   ASSERT_EQ(browser.newInstance(), NPERR_NO_ERROR);
   EXPECT_EQ(browser.destroy(), NPERR_NO_ERROR);
   browser.unload();
   EXPECT_EQ(stubLog(), std::string());
}
