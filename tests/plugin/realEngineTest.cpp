// The plug-in with the real engine library, each scenario in a child process of its own: the engine runs
// the page's main.cs with the null graphics device, reads a content pack beside the plug-in, and talks
// with the page both ways; a second instance starts a fresh engine; an engine that finds no graphics
// device fails its start without ending the browser.
#include "enginePage.h"

#include <cstdlib>

using namespace pluginTest;
using browserHost::int32;
using browserHost::text;

namespace
{
   const char* const GameScript = R"(enableWinConsole(true);
GFXInit::createNullDevice();
exec("packed/fromPack.cs");
echo("main.cs ran, web deployment " @ getWebDeployment());
function watchPageVariable()
{
   if ($Javascript::x !$= "")
      echo("script reads " @ $Javascript::x);
   else
      schedule(1, 0, "watchPageVariable");
}
watchPageVariable();
)";

   void runsTheGameInThePage()
   {
      EnginePage page;
      if (!page.install(GameScript, {{"packed/fromPack.cs", "$Javascript::fromPack = \"read from the pack\";\n"}}))
         EnginePage::finish();
      EXPECT_EQ(page.open(), NPERR_NO_ERROR);
      EXPECT_TRUE(hostWindows::alerts().empty());
      EXPECT_TRUE(page.engineLoaded());
      EXPECT_NE(page.console().find("main.cs ran, web deployment 1"), std::string::npos) << page.console();
      EXPECT_EQ(page.call("getVariable", {text("fromPack")}).text, "read from the pack");

      // The page offers its callback, starts the bridge and runs the engine's self-test of it.
      EXPECT_TRUE(page.call("exportFunction", {text("bridgeCallback"), int32(3)}).ok);
      EXPECT_TRUE(page.call("startup").ok);
      page.browser.answers.push_back("42");
      EXPECT_EQ(page.callScript("testJavaScriptBridge(one,two,three)"), "0");
      ASSERT_FALSE(page.browser.evaluated().empty());
      EXPECT_EQ(page.browser.evaluated().back(), "bridgeCallback(\"one\", \"two\", \"three\");");
      page.browser.answers.push_back("41");
      EXPECT_EQ(page.callScript("testJavaScriptBridge(one,two,three)"), "3");

      EXPECT_EQ(page.callScript("echo(hi)"), "");
      EXPECT_NE(page.console().find("\nhi\n"), std::string::npos) << page.console();
      // Only the two declared functions, and only harmless arguments.
      EXPECT_EQ(page.callScript("quit()"), "");
      EXPECT_NE(page.console().find("Attempt to call insecure script"), std::string::npos);
      EXPECT_EQ(page.callScript("echo(a=b)"), "");
      EXPECT_NE(page.console().find("Invalid parameter passed to secure script: ::ECHO, a=b"), std::string::npos)
         << page.console();

      // A page variable, read by engine script in its frames.
      EXPECT_TRUE(page.call("setVariable", {text("x"), text("page value")}).ok);
      EXPECT_TRUE(page.tickUntilConsoleShows("script reads page value")) << page.console();
      EXPECT_EQ(page.call("getVariable", {text("$x")}).text, "page value");
      // The browser resizing the window reaches an engine that has no window of its own yet.
      hostWindows::resize(page.window, 640, 480);
      hostWindows::fireTimer(page.window, 1);

      EnginePage::scanForLeaks();
      page.close();
      EXPECT_FALSE(page.engineLoaded());
      EXPECT_TRUE(hostWindows::alerts().empty());
      EXPECT_EQ(page.browser.pageObjectReferences(), 0u);
      EXPECT_EQ(page.browser.liveBlocks(), 0);
      EnginePage::finish();
   }

   void aSecondInstanceStartsAFreshEngine()
   {
      EnginePage page;
      if (!page.install("enableWinConsole(true);\n$Javascript::starts = $Javascript::starts + 1;\necho(\"main.cs ran\");\n"))
         EnginePage::finish();
      EXPECT_EQ(page.open(), NPERR_NO_ERROR);
      EXPECT_EQ(page.call("getVariable", {text("starts")}).text, "1");
      EXPECT_TRUE(page.call("setVariable", {text("leftover"), text("from the first page")}).ok);
      EnginePage::scanForLeaks();
      page.close();
      EXPECT_FALSE(page.engineLoaded());

      EXPECT_EQ(page.open(), NPERR_NO_ERROR);
      EXPECT_TRUE(page.engineLoaded());
      EXPECT_EQ(page.call("getVariable", {text("starts")}).text, "1");
      EXPECT_EQ(page.call("getVariable", {text("leftover")}).text, "");
      const std::string console = page.console();
      EXPECT_NE(console.find("main.cs ran"), console.rfind("main.cs ran")) << console;
      EXPECT_TRUE(hostWindows::alerts().empty());
      page.close();
      EnginePage::finish();
   }

   void noGraphicsDeviceFailsTheStartOnly()
   {
      // No display and no OpenGL vendor: no Direct3D object can be made.
      unsetenv("DISPLAY");
      setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/vendor.json", 1);
      EnginePage page;
      if (!page.install("enableWinConsole(true);\nGFXInit::createNullDevice();\necho(\"past the device\");\n"))
         EnginePage::finish();
      EXPECT_EQ(page.open(), NPERR_GENERIC_ERROR);
      ASSERT_EQ(hostWindows::alerts().size(), 1u);
      EXPECT_EQ(hostWindows::alerts()[0].text, "The plugin could not be initialized (internal initialization error)");
      EXPECT_EQ(hostWindows::alerts()[0].owner, page.window);
      // The engine's own message boxes went to standard error (see the test's pattern).
      EXPECT_NE(page.console().find("Unsupported DirectX version!"), std::string::npos) << page.console();
      // The failed engine stays loaded until the plug-in's shutdown, which stops it.
      EXPECT_TRUE(page.engineLoaded());
      page.close();
      page.browser.unload();
      EXPECT_FALSE(page.engineLoaded());
      EnginePage::finish();
   }

   class RealEngine : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // The child loads libraries: a fresh process, not a fork that may hold the loader's lock.
         GTEST_FLAG_SET(death_test_style, "threadsafe");
         // No test here draws or opens a window.
         unsetenv("DISPLAY");
      }
   };
}

TEST_F(RealEngine, RunsTheGameInThePageAndLinksTheTwoScripts)
{
   EXPECT_EXIT(runsTheGameInThePage(), ::testing::ExitedWithCode(0), "");
}

TEST_F(RealEngine, ASecondInstanceStartsAFreshEngine)
{
   EXPECT_EXIT(aSecondInstanceStartsAFreshEngine(), ::testing::ExitedWithCode(0), "");
}

TEST_F(RealEngine, NoGraphicsDeviceFailsTheStartButNotTheBrowser)
{
   EXPECT_EXIT(noGraphicsDeviceFailsTheStartOnly(), ::testing::ExitedWithCode(0),
               "DirectX could not be started!(.|\n)*Failed to initialize game, shutting down\\.");
}
