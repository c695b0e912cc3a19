/*
 * Tests how a card profiler gathers capabilities from the hardware, from profile scripts and from
 * console calls, and which source wins when they disagree. The fixture attaches a
 * LoggingCardProfiler with a fixed identity to a LoggingDevice, and the scripts reach that
 * profiler through the current device. Scripts must be written to the test directory before init()
 * or loadProfileScripts() runs, since that is when they are looked up.
 */
#include "../console/scriptDirFixture.h"
#include "console/consoleCapture.h"
#include "loggingDevice.h"

#include <gtest/gtest.h>

using namespace gfxtest;

namespace
{
   class CardProfilerTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         device = new LoggingDevice;
         profiler = new LoggingCardProfiler("D3D9", "nv_40", "GeForce 6800 GT", "6.14.10.9371");
         device->setCardProfiler(profiler);
         // The preference is a global console variable, so it is reset before and after each test;
         // otherwise a directory chosen by one test would carry over to the next.
         Con::setVariable("$Pref::Video::ProfilePath", "");
      }
      void TearDown() override
      {
         GFXDevice::destroy();
         Con::setVariable("$Pref::Video::ProfilePath", "");
         ScriptDirTest::TearDown();
      }

      // Neither pointer is deleted by the fixture. GFXDevice::destroy() ends the device, so it
      // must not be used after that call.
      LoggingDevice* device = nullptr;
      LoggingCardProfiler* profiler = nullptr;
   };
}

TEST_F(CardProfilerTest, ProfileScriptsAreNamedFromTheStrippedIdentityAndEachThatExistsRuns)
{
   write("profile/D3D9.cs", "GFXCardProfiler::setCapability(\"fromRenderer\", true);");
   write("profile/D3D9.nv40.GeForce6800GT.cs", "GFXCardProfiler::setCapability(\"fromCard\", 1);\n"
                                               "GFXCardProfiler::setCapability(\"fromRenderer\", false);");
   ConsoleCapture capture;
   profiler->init();

   // The whole log is compared, which fixes the order: hardware scan first, then four scripts from
   // general to specific. Each name adds one more stripped part, so "6.14.10.9371" becomes
   // 614109371. A missing script is reported and the search goes on.
   const std::vector<std::string> expected = {
      "Initializing GFXCardProfiler (D3D9)",
      "   o Chipset : 'nv_40'",
      "   o Card    : 'GeForce 6800 GT'",
      "   o Version : '6.14.10.9371'",
      "   - Scanning card capabilities...",
      "GFXCardProfiler (D3D9) - Setting capability 'autoMipMapLevel' to 1.",
      "   - Loading card profiles...",
      "      - Loaded card profile profile/D3D9.cs",
      "GFXCardProfiler (D3D9) - Setting capability 'fromRenderer' to 1.",
      "      - No card profile profile/D3D9.nv40.cs exists",
      "      - Loaded card profile profile/D3D9.nv40.GeForce6800GT.cs",
      "GFXCardProfiler (D3D9) - Setting capability 'fromCard' to 1.",
      "GFXCardProfiler (D3D9) - Setting capability 'fromRenderer' multiple times.",
      "      - No card profile profile/D3D9.nv40.GeForce6800GT.614109371.cs exists",
   };
   EXPECT_EQ(capture.texts(), expected);
   EXPECT_EQ(profiler->getCapability("fromCard"), 1u);
   EXPECT_EQ(profiler->getCapability("fromRenderer"), 0u) << "the later script wins";
}

TEST_F(CardProfilerTest, TheProfilePathPreferenceChoosesTheDirectory)
{
   write("cards/D3D9.nv40.cs", "GFXCardProfiler::setCapability(\"vendorCap\", 1);");
   Con::setVariable("$Pref::Video::ProfilePath", "cards");
   ConsoleCapture capture;
   // Called without init(), so the parts are passed already stripped.
   profiler->loadProfileScripts("D3D9", "nv40", "x", "1");
   EXPECT_TRUE(capture.contains("      - Loaded card profile cards/D3D9.nv40.cs"));
   EXPECT_TRUE(capture.contains("      - No card profile cards/D3D9.cs exists"));
   EXPECT_EQ(profiler->getCapability("vendorCap"), 1u);
}

TEST_F(CardProfilerTest, CapabilitiesIgnoreCaseAndTheHardwareAnswersFirst)
{
   profiler->setCapability("autoMipMapLevel", 4);
   EXPECT_EQ(profiler->getCapability("AUTOMIPMAPLEVEL"), 4u);
   EXPECT_EQ(profiler->getCapability("missing", 77), 77u);
   // The stored value is still 4, but a hardware answer of 9 takes precedence over it.
   profiler->hardwareCaps.push_back({"autoMipMapLevel", 9});
   EXPECT_EQ(profiler->getCapability("autoMipMapLevel"), 9u);
}

TEST_F(CardProfilerTest, ConsoleSetCapabilityTakesTruthAndWarnsOnRepeats)
{
   struct Case
   {
      const char* value;
      U32 stored;
   };
   // The value is read as a truth value, not a number: "0.5" is not cut down to 0, and "7" is
   // stored as 1.
   const Case cases[] = {{"false", 0}, {"0.5", 1}, {"TRUE", 1}, {"0", 0}, {"7", 1}, {"", 0}};
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      Con::evaluate((std::string("GFXCardProfiler::setCapability(\"lerpDetailBlend\", \"") + c.value + "\");").c_str());
      EXPECT_EQ(profiler->getCapability("lerpDetailBlend"), c.stored) << c.value;
      // The first case sets the capability for the first time and so has no repeat to warn about.
      // Comparing addresses works because c is a reference into the array. Later cases warn but
      // still overwrite the value.
      if (&c != cases)
      {
         ASSERT_EQ(capture.all().size(), 1u);
         EXPECT_EQ(capture.all()[0].text, "GFXCardProfiler (D3D9) - Setting capability 'lerpDetailBlend' multiple times.");
         EXPECT_EQ(capture.all()[0].level, U32(ConsoleLogEntry::Warning));
      }
   }
}

TEST_F(CardProfilerTest, ConsoleReportsTheIdentity)
{
   EXPECT_STREQ(Con::evaluate("return GFXCardProfiler::getVersion();"), "6.14.10.9371");
   EXPECT_STREQ(Con::evaluate("return GFXCardProfiler::getCard();"), "GeForce 6800 GT");
   EXPECT_STREQ(Con::evaluate("return GFXCardProfiler::getVendor();"), "nv_40");
   EXPECT_STREQ(Con::evaluate("return GFXCardProfiler::getRenderer();"), "D3D9");
   EXPECT_STREQ(GFXCardProfiler::strip("a-b_c 1.2!").utf8(), "abc12");
   GFXDevice::destroy();
   EXPECT_STREQ(Con::evaluate("return GFXCardProfiler::getRenderer();"), "");
}
