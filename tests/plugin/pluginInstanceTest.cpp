// Instances: one per process, opened only on a page that may start the engine, with its scriptable object
// made at once (or on request for browsers without scripting), its window calls, and nothing of the
// browser's kept after its end.
#include "pluginFixture.h"

#include "entry/locationCheck.h"

#include <fstream>

using namespace pluginTest;

namespace
{
   using PluginInstance = PluginFixture;

   // The stream is a temporary, so the file is written and closed by the end of the statement,
   // before the caller opens an instance. Binary mode keeps line ends exactly as given, and an
   // existing list is replaced.
   void writeAllowList(const TempDir& dir, const std::string& text)
   {
      std::ofstream(dir / LocationCheck::AllowListFileName, std::ios::binary) << text;
   }
}

// The single slot follows the life of the scriptable object, not the destroy call: the page's own
// reference keeps it taken until that reference is released.
TEST_F(PluginInstance, ASecondInstanceIsRefusedUntilTheFirstObjectIsGone)
{
   ASSERT_TRUE(install());
   ASSERT_EQ(browser.newInstance(), NPERR_NO_ERROR);
   // A copy, so that the pdata of this moment can be compared after the refused attempt.
   NPP_t first = *browser.instance();
   NPObject* pageReference = browser.scriptable();
   ASSERT_NE(pageReference, nullptr);

   // A second NPP_t of the test's own goes straight through the function table, which leaves the
   // browser's instance to the first object.
   NPP_t second = {};
   EXPECT_EQ(browser.plugin().newp("application/x-dunmarrowplugin", &second, 1, 0, nullptr, nullptr, nullptr),
             NPERR_GENERIC_ERROR);
   EXPECT_EQ(second.pdata, nullptr);
   ASSERT_EQ(hostWindows::alerts().size(), 1u);
   EXPECT_EQ(hostWindows::alerts()[0].text, "This plugin allows only one instance");
   EXPECT_EQ(hostWindows::alerts()[0].caption, "Error");
   EXPECT_EQ(hostWindows::alerts()[0].icon, HostAlertIcon::Warning);
   EXPECT_EQ(hostWindows::alerts()[0].owner, nullptr);
   // The first is untouched.
   EXPECT_EQ(browser.instance()->pdata, first.pdata);
   EXPECT_TRUE(browser.invoke(pageReference, "startup", {}).ok);

   // Destroyed, but the page still holds the object: still one instance.
   EXPECT_EQ(browser.destroy(), NPERR_NO_ERROR);
   EXPECT_EQ(browser.instance()->pdata, nullptr);
   EXPECT_EQ(browser.newInstance(), NPERR_GENERIC_ERROR);
   // The page lets go: a new instance opens.
   browser.release(pageReference);
   EXPECT_EQ(browser.newInstance(), NPERR_NO_ERROR);
   EXPECT_NE(browser.instance()->pdata, nullptr);
   // One alert came from the attempt beside the open instance, one from the attempt while the page
   // still held the object. The final, successful open added none.
   EXPECT_EQ(hostWindows::alerts().size(), 2u);
}

TEST_F(PluginInstance, AnUnreadableLocationRefusesSilently)
{
   ASSERT_TRUE(install());
   // Two ways to fail: first the location cannot be read, then it can but its href cannot. The
   // second gets further, so it shows whether what was fetched on the way is given back.
   for (bool locationReadable : {false, true})
   {
      browser.locationReadable = locationReadable;
      browser.hrefReadable = false;
      EXPECT_EQ(browser.newInstance(), NPERR_GENERIC_ERROR) << locationReadable;
      EXPECT_EQ(browser.instance()->pdata, nullptr);
   }
   EXPECT_TRUE(hostWindows::alerts().empty());
   EXPECT_EQ(browser.pageObjectReferences(), 0u);
   EXPECT_EQ(browser.liveBlocks(), 0);
}

TEST_F(PluginInstance, OnlyLocalPagesAndAllowedLocationsOpen)
{
   ASSERT_TRUE(install());
   // A pattern must cover the whole location, in any letter case. The slash before the star keeps
   // out a longer host that merely starts with the same name, "http" does not satisfy an "https"
   // pattern, and without a star "play.html" does not cover "play.html?x=1".
   const struct
   {
      // Null and "" differ in the set-up, no file against an empty one, but both leave web pages
      // refused. Pages from "file:" open without a list.
      const char* allowList; // null: no file
      const char* location;
      bool opens;
   } cases[] = {
      {nullptr, "file:///home/player/game.html", true},
      {nullptr, "FILE:///C:/games/index.html", true},
      {nullptr, "http://games.example.com/play.html", false},
      {"", "https://games.example.com/play.html", false},
      {"# the studio's pages\n\n  https://games.example.com/*  \n", "https://games.example.com/play.html", true},
      {"https://games.example.com/*\n", "HTTPS://Games.Example.com/x", true},
      {"https://games.example.com/*\n", "https://games.example.com.evil.net/", false},
      {"https://games.example.com/*\n", "http://games.example.com/play.html", false},
      {"https://*.example.com/play.html\n", "https://a.b.example.com/play.html", true},
      {"https://example.com/play.html\n", "https://example.com/play.html?x=1", false},
      {"#https://games.example.com/*\n", "https://games.example.com/play.html", false},
      {"*\n", "http://anywhere.example/", true},
   };
   for (const auto& c : cases)
   {
      // Takes away the list of the row before, so that a null row really runs without a file.
      // Removing a file that does not exist is no error.
      std::filesystem::remove(dir / LocationCheck::AllowListFileName);
      if (c.allowList)
         writeAllowList(dir, c.allowList);
      browser.href = c.location;
      const NPError opened = browser.newInstance();
      EXPECT_EQ(opened == NPERR_NO_ERROR, c.opens) << c.location << " with " << (c.allowList ? c.allowList : "no list");
      // An opened instance must end before the next row, or the one-per-process rule would refuse
      // that row whatever its location.
      if (opened == NPERR_NO_ERROR)
         EXPECT_EQ(browser.destroy(), NPERR_NO_ERROR);
      else
         EXPECT_EQ(opened, NPERR_GENERIC_ERROR);
   }
   EXPECT_TRUE(hostWindows::alerts().empty());
}

// A star stands for any run of characters, also an empty one, as "a*" on "a" shows. For "*ab" on
// "aab" the star must take one "a": taking nothing, the pattern's "b" meets the second "a" and
// fails, so the matcher has to try a longer run.
TEST(LocationPatterns, MatchTheWholeLocation)
{
   const struct
   {
      const char* pattern;
      const char* location;
      bool matches;
   } cases[] = {
      {"abc", "abc", true},        {"abc", "abcd", false},        {"a*", "a", true},
      {"*c", "abc", true},         {"a*c*e", "abcde", true},      {"a*c*e", "abcdf", false},
      {"**", "", true},            {"", "", true},                {"", "x", false},
      {"a*b*b", "aXbYb", true},    {"*ab", "aab", true},          {"ABC", "abc", true},
   };
   for (const auto& c : cases)
      EXPECT_EQ(LocationCheck::matchesPattern(c.pattern, c.location), c.matches) << c.pattern << " " << c.location;
   // Carriage returns, blank lines, lines starting with "#" and the spaces and tabs around a
   // pattern all drop out.
   EXPECT_EQ(LocationCheck::readPatterns("one\r\n# two\n\t three \n\n"), (std::vector<std::string>{"one", "three"}));
}

TEST_F(PluginInstance, ABrowserWithoutScriptingGetsTheObjectOnRequest)
{
   ASSERT_TRUE(install(PluginFileName, SKELMORE_TEST_STUB_ENGINE, "libSkelmore.so", 13));
   ASSERT_EQ(browser.newInstance(), NPERR_NO_ERROR);
   // The open succeeds although no object exists yet, so a null pdata here is not a failure.
   EXPECT_EQ(browser.instance()->pdata, nullptr);
   // No object, no window to attach.
   EXPECT_EQ(browser.setWindow(windowHandle(0x500001)), NPERR_GENERIC_ERROR);
   EXPECT_EQ(stubLog(), std::string());

   NPObject* object = browser.scriptable();
   ASSERT_NE(object, nullptr);
   // The request itself made the object and stored it in pdata, which is what lets the same window
   // call succeed now.
   EXPECT_EQ(browser.instance()->pdata, object);
   EXPECT_EQ(browser.setWindow(windowHandle(0x500001)), NPERR_NO_ERROR);
   EXPECT_EQ(stubLines("varnok_engineinit").size(), 1u);
   browser.release(object);
}

TEST_F(PluginInstance, WindowAndDestroyCallsCheckTheirArguments)
{
   ASSERT_TRUE(install());
   ASSERT_EQ(browser.newInstance(), NPERR_NO_ERROR);
   // Going through the function table hands the null arguments to the plug-in as they are.
   const NPPluginFuncs& p = browser.plugin();
   NPWindow noHandle = {nullptr, 0, 0, 800, 600};
   NPWindow real = {windowHandle(0x500002), 0, 0, 800, 600};
   EXPECT_EQ(p.setwindow(browser.instance(), nullptr), NPERR_GENERIC_ERROR);
   EXPECT_EQ(p.setwindow(browser.instance(), &noHandle), NPERR_GENERIC_ERROR);
   // A null instance has an error code of its own; a good instance with a bad window gets the
   // generic one.
   EXPECT_EQ(p.setwindow(nullptr, &real), NPERR_INVALID_INSTANCE_ERROR);
   EXPECT_EQ(stubLog(), std::string());
   EXPECT_FALSE(hostWindows::isHookedByPlugin(windowHandle(0x500002)));

   // An instance without an object cannot take a window, but destroying it succeeds because there
   // is nothing to end.
   NPP_t empty = {};
   EXPECT_EQ(p.setwindow(&empty, &real), NPERR_GENERIC_ERROR);
   EXPECT_EQ(p.destroy(nullptr, nullptr), NPERR_INVALID_INSTANCE_ERROR);
   EXPECT_EQ(p.destroy(&empty, nullptr), NPERR_NO_ERROR);
}

TEST_F(PluginInstance, AfterDestroyNothingOfTheBrowsersIsHeld)
{
   ASSERT_TRUE(openAttached(windowHandle(0x500003)));
   NPObject* object = browser.scriptable();
   ASSERT_NE(object, nullptr);
   // Everything that takes objects and texts from the browser: the page function call, a callScript.
   EXPECT_TRUE(browser.invoke(object, "exportFunction", {browserHost::text("notify"), browserHost::int32(1)}).ok);
   EXPECT_TRUE(browser.invoke(object, "startup", {}).ok);
   ASSERT_EQ(stubCallbackCount(), 1);
   // The answer is queued first, since the callback below evaluates a page call and returns its
   // result within the same call.
   browser.answers.push_back("page answer");
   const char* argv[] = {"notify", "hello"};
   EXPECT_STREQ(stubCallback(0)(nullptr, 2, argv), "page answer");
   EXPECT_TRUE(browser.invoke(object, "callScript", {browserHost::text("echo(x)")}).ok);
   // With the page's reference gone, the instance holds the last one, so destroy() must free the
   // object for the counts below to reach zero.
   browser.release(object);

   EXPECT_EQ(browser.destroy(), NPERR_NO_ERROR);
   EXPECT_EQ(browser.pageObjectReferences(), 0u);
   EXPECT_EQ(browser.liveBlocks(), 0);
   // The scriptable object went with the instance's reference: a new instance opens.
   EXPECT_EQ(browser.newInstance(), NPERR_NO_ERROR);
}
