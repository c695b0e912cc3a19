// The plug-in library's exports as a browser meets them: the two tables with their size and version
// checks, the instance functions that take nothing, the scriptable object through getvalue, the shutdown,
// and the version resource.
#include "pluginFixture.h"

#include "entry/versionResource.h"

#include <cstring>
#include <dlfcn.h>
#include <map>

using namespace pluginTest;
using browserHost::Browser;

namespace
{
   int sMarkerCalls = 0;
   NPError markerGetValue(NPP, NPNVariable, void*)
   {
      ++sMarkerCalls;
      return NPERR_GENERIC_ERROR;
   }

   class PluginEntry : public PluginFixture
   {
   protected:
      NP_InitializeFunc initialize() { return reinterpret_cast<NP_InitializeFunc>(browser.symbol("NP_Initialize")); }
      NP_GetEntryPointsFunc getEntryPoints()
      {
         return reinterpret_cast<NP_GetEntryPointsFunc>(browser.symbol("NP_GetEntryPoints"));
      }
   };
}

TEST_F(PluginEntry, InitializeChecksTheBrowserTableAndCopiesItOnlyWhenItTakesIt)
{
   ASSERT_TRUE(install());
   const uint16_t full = sizeof(NPNetscapeFuncs);
   struct Case
   {
      uint16_t size, version;
      NPError expected;
      uint16_t sizeAfter;
   } cases[] = {
      {0, 27, NPERR_NO_ERROR, full},                              // a size of 0 is the plug-in's own
      {full, 0xFF, NPERR_NO_ERROR, full},                         // any minor version
      {uint16_t(full + 8), 27, NPERR_NO_ERROR, uint16_t(full + 8)}, // a longer table is fine
      {uint16_t(full - 1), 27, NPERR_INVALID_FUNCTABLE_ERROR, uint16_t(full - 1)},
      {full, 256, NPERR_INCOMPATIBLE_VERSION_ERROR, full},        // a major version
      {0, 0x1A00, NPERR_INCOMPATIBLE_VERSION_ERROR, 0},            // the version is checked first
   };
   for (const Case& c : cases)
   {
      NPNetscapeFuncs table = browser.table();
      table.size = c.size;
      table.version = c.version;
      table.getvalue = &markerGetValue;
      EXPECT_EQ(initialize()(&table), c.expected) << c.size << " " << c.version;
      EXPECT_EQ(table.size, c.sizeAfter) << c.size << " " << c.version;

      // Whose getvalue the plug-in calls shows whether it took the table.
      sMarkerCalls = 0;
      const NPError opened = browser.newInstance();
      EXPECT_EQ(sMarkerCalls > 0, c.expected == NPERR_NO_ERROR) << c.size << " " << c.version;
      if (opened == NPERR_NO_ERROR)
         browser.destroy();
      // Back to the browser's own table.
      ASSERT_EQ(initialize()(&browser.table()), NPERR_NO_ERROR);
   }
   EXPECT_EQ(initialize()(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
}

TEST_F(PluginEntry, GetEntryPointsFillsTheTableOnlyWhenItIsLargeEnough)
{
   ASSERT_TRUE(install());
   NPPluginFuncs zero = {};
   EXPECT_EQ(getEntryPoints()(&zero), NPERR_NO_ERROR);
   EXPECT_EQ(zero.size, sizeof(NPPluginFuncs));
   EXPECT_EQ(zero.version, 19);
   EXPECT_EQ(zero.javaClass, nullptr);
   for (const void* entry : {(void*)zero.newp, (void*)zero.destroy, (void*)zero.setwindow, (void*)zero.newstream,
                             (void*)zero.destroystream, (void*)zero.asfile, (void*)zero.writeready, (void*)zero.write,
                             (void*)zero.print, (void*)zero.event, (void*)zero.urlnotify, (void*)zero.getvalue,
                             (void*)zero.setvalue})
      EXPECT_NE(entry, nullptr);

   // One byte short: nothing is written, not even the version.
   NPPluginFuncs shortTable;
   std::memset(&shortTable, 0xAB, sizeof(shortTable));
   shortTable.size = sizeof(NPPluginFuncs) - 1;
   NPPluginFuncs before = shortTable;
   EXPECT_EQ(getEntryPoints()(&shortTable), NPERR_INVALID_FUNCTABLE_ERROR);
   EXPECT_EQ(std::memcmp(&shortTable, &before, sizeof(before)), 0);
   EXPECT_EQ(getEntryPoints()(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
}

TEST_F(PluginEntry, TheInstanceFunctionsThatTakeNothingAnswerByInstance)
{
   ASSERT_TRUE(install());
   ASSERT_EQ(browser.newInstance(), NPERR_NO_ERROR);
   const NPPluginFuncs& p = browser.plugin();
   NPP real = browser.instance();
   uint16_t type = 0;
   char data[16] = {};
   struct Case
   {
      const char* entry;
      int32_t forReal, forNull;
   } cases[] = {
      {"writeready", p.writeready(real, nullptr), p.writeready(nullptr, nullptr)},
      {"write", p.write(real, nullptr, 0, sizeof(data), data), p.write(nullptr, nullptr, 0, sizeof(data), data)},
      {"newstream", p.newstream(real, "text/plain", nullptr, false, &type), p.newstream(nullptr, "text/plain", nullptr, false, &type)},
      {"destroystream", p.destroystream(real, nullptr, 0), p.destroystream(nullptr, nullptr, 0)},
      {"event", p.event(real, data), p.event(nullptr, data)},
   };
   const int32_t expectedReal[] = {268435455, 0, 0, 0, 0};
   const int32_t expectedNull[] = {2, 2, 2, 2, 0};
   for (size_t i = 0; i < std::size(cases); ++i)
   {
      EXPECT_EQ(cases[i].forReal, expectedReal[i]) << cases[i].entry;
      EXPECT_EQ(cases[i].forNull, expectedNull[i]) << cases[i].entry;
   }
   p.asfile(real, nullptr, "/tmp/x");
   p.print(real, nullptr);
   p.urlnotify(real, "file:///x", 0, nullptr);
   for (int32_t variable : {0, 1, 14, 15, 16, 100})
      EXPECT_EQ(p.setvalue(real, variable, nullptr), NPERR_GENERIC_ERROR) << variable;
}

TEST_F(PluginEntry, GetValueGivesTheSameScriptableObjectRetainedOncePerCall)
{
   ASSERT_TRUE(install());
   ASSERT_EQ(browser.newInstance(), NPERR_NO_ERROR);
   NPObject* first = browser.scriptable();
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(first, browser.instance()->pdata);
   EXPECT_EQ(first->referenceCount, 2u); // the instance's and this call's
   NPObject* second = browser.scriptable();
   EXPECT_EQ(second, first);
   EXPECT_EQ(first->referenceCount, 3u);
   browser.release(second);
   browser.release(first);

   NPObject* out = nullptr;
   for (int32_t variable : {0, 1, 14, 16, 17})
   {
      EXPECT_EQ(browser.plugin().getvalue(browser.instance(), NPPVariable(variable), &out), NPERR_GENERIC_ERROR)
         << variable;
      EXPECT_EQ(out, nullptr) << variable;
   }
}

TEST_F(PluginEntry, ShutdownUnloadsALoadedEngine)
{
   ASSERT_TRUE(openAttached(windowHandle(0x400001)));
   const std::string engine = dir / "libSkelmore.so";
   ASSERT_TRUE(isLoaded(engine));
   stubReset();
   auto shutdown = reinterpret_cast<NP_ShutdownFunc>(browser.symbol("NP_Shutdown"));
   EXPECT_EQ(shutdown(), NPERR_NO_ERROR);
   EXPECT_EQ(stubLines(), (std::vector<std::string>{"varnok_enginesignalshutdown", "varnok_enginetick",
                                                     "varnok_engineshutdown"}));
   EXPECT_FALSE(isLoaded(engine));
   // With the engine gone, the still-running timer and the window's messages reach nothing.
   stubReset();
   EXPECT_TRUE(hostWindows::fireTimer(windowHandle(0x400001), 1));
   hostWindows::resize(windowHandle(0x400001), 640, 480);
   EXPECT_EQ(stubLog(), std::string());
   // A second shutdown has nothing to unload.
   EXPECT_EQ(shutdown(), NPERR_NO_ERROR);
   EXPECT_EQ(stubLog(), std::string());
}

TEST_F(PluginEntry, TheVersionResourceRegistersThePlugin)
{
   ASSERT_TRUE(install());
   const auto* resource = static_cast<const PluginVersionEntry*>(browser.symbol("PluginVersionResource"));
   ASSERT_NE(resource, nullptr);
   std::map<std::string, std::string> values;
   for (const PluginVersionEntry* entry = resource; entry->key; ++entry)
      values[entry->key] = entry->value;
   const std::map<std::string, std::string> expected = {
      {"MIMEType", "application/x-dunmarrowplugin"}, {"FileExtents", "*"},
      {"PluginType", "Mozilla"},                     {"Plugin", "WebDunmarrow"},
      {"FileDescription", "Tarnwick Plugin 1.0"},    {"InternalName", "Tarnwick"},
      {"ProductName", "Tarnwick"},                   {"FileVersion", "1,0"},
      {"ProductVersion", "1,0"},                     {"CompanyName", "Corvale"},
      {"CompanyKey", "corvale"},                     {"OriginalFilename", "NP libSkelmore Plugin.so"}};
   EXPECT_EQ(values, expected);
   // The file name the resource gives is the one the build makes.
   EXPECT_EQ(std::filesystem::path(SKELMORE_PLUGIN_PATH).filename().string(), values["OriginalFilename"]);
}
