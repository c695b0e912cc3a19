/*
 * Checks how GFXInit collects adapters, picks one and makes a device from it, together with its
 * console functions and the text form of display modes. The fixture feeds a list of specs to
 * GFXInit through the registration signal, and a factory in each adapter makes a logging device,
 * so no real renderer is needed. The spec list, the event log and the failure switch are
 * file-level variables because the callbacks are plain functions. Adapters and device are global
 * too, so the fixture clears them around each test. The last test starts the launcher as a
 * separate process on virtual screens.
 */
#include "console/consoleCapture.h"
#include "gfx/gfxInit.h"
#include "loggingDevice.h"
#include "support/launcherScript.h"
#include "support/xvfbServer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace gfxtest;

namespace
{
   // One adapter to offer; its place in sOffered becomes its index.
   struct AdapterSpec
   {
      const char* name;
      GFXAdapterType type;
      F32 shaderModel;
   };

   // Read when GFXInit enumerates, not when the callback is registered, so it must be filled
   // before enumerateAdapters runs.
   std::vector<AdapterSpec> sOffered;
   std::vector<GFXDeviceEventType> sEvents;
   bool recordEvent(GFXDeviceEventType type)
   {
      sEvents.push_back(type);
      return true;
   }
   // Read at each device creation, so a test can turn it on after the adapters are enumerated.
   bool sFactoryFails = false;

   GFXDevice* makeLoggingDevice(U32 index)
   {
      return sFactoryFails ? nullptr : new LoggingDevice;
   }

   // Gives each adapter two modes: the default one (800x600, windowed), then the same object
   // changed to 1024x768 full screen, whose other fields stay at 32, 60 and 0.
   void offerAdapters(Vector<GFXAdapter*>& list)
   {
      for (U32 i = 0; i < sOffered.size(); ++i)
      {
         GFXAdapter* adapter = new GFXAdapter;
         adapter->setName(sOffered[i].name);
         adapter->mType = sOffered[i].type;
         adapter->mShaderModel = sOffered[i].shaderModel;
         adapter->mIndex = i;
         adapter->mCreateDeviceInstanceDelegate = makeLoggingDevice;
         GFXDisplayMode mode;
         adapter->mAvailableModes.push_back(mode);
         mode.width = 1024;
         mode.height = 768;
         mode.fullScreen = true;
         adapter->mAvailableModes.push_back(mode);
         list.push_back(adapter);
      }
   }

   class AdapterTest : public ::testing::Test
   {
   protected:
      void SetUp() override { GFXInit::cleanup(); }
      void TearDown() override
      {
         // The device goes before the adapters it was made from, then the preference and the
         // switch are reset, since both outlive the test.
         GFXDevice::destroy();
         GFXInit::cleanup();
         Con::setVariable("$pref::Video::displayDevice", "");
         sFactoryFails = false;
      }

      /// Registers exactly these adapters.
      void offer(std::vector<AdapterSpec> adapters)
      {
         // Enumerating is a no-op once done, so without this cleanup the new specs would not be
         // picked up.
         GFXInit::cleanup();
         sOffered = std::move(adapters);
         GFXInit::getRegisterDeviceSignal().notify(offerAdapters);
         GFXInit::enumerateAdapters();
      }
   };

   const char* const NoD3D9 = "The requested renderer, D3D9, doesn't seem to be available. Trying the default, OpenGL.";
   const char* const NoOpenGL = "The OpenGL renderer doesn't seem to be available. Trying the GFXNulDevice.";
}

TEST_F(AdapterTest, BestChoiceFollowsThePreferenceThenTheShaderModel)
{
   struct Case
   {
      const char* name;
      std::vector<AdapterSpec> adapters;
      const char* preference;
      const char* chosen; ///< the adapter's name, or null for none
      std::vector<std::string> messages;
   };
   const std::vector<Case> cases = {
      {"a lower-case name finds its renderer",
       {{"Null", NullDevice, 0.0f}, {"Card (D3D9)", Direct3D9, 3.0f}}, "d3d9", "Card (D3D9)", {}},
      {"an unknown name falls back to D3D9",
       {{"Card (D3D9)", Direct3D9, 3.0f}, {"Null", NullDevice, 0.0f}}, "Glide", "Card (D3D9)",
       {"GFXInit::getAdapterTypeFromName - Invalid renderer name, defaulting to D3D9"}},
      {"with only the null adapter D3D9 falls through OpenGL to it",
       {{"Null", NullDevice, 0.0f}}, "D3D9", "Null", {NoD3D9, NoOpenGL}},
      {"the null renderer asked for and missing leaves the choice to shader models",
       {{"Old (D3D9)", Direct3D9, 0.0f}, {"Mid (D3D9)", Direct3D9, 2.0f}, {"Twin (D3D9)", Direct3D9, 2.0f},
        {"GL", OpenGL, 3.0f}},
       "NullDevice", "GL", {"The requested renderer, NullDevice, doesn't seem to be available. Trying the default, OpenGL."}},
      {"shader model 0 never wins and of equals the first does",
       {{"Old (D3D9)", Direct3D9, 0.0f}, {"Mid (D3D9)", Direct3D9, 2.0f}, {"Twin (D3D9)", Direct3D9, 2.0f}},
       "OpenGL", "Mid (D3D9)", {NoOpenGL}},
      {"no shader model at all leaves the first D3D8 adapter",
       {{"Old (D3D9)", Direct3D9, 0.0f}, {"Eight", Direct3D8, 1.4f}},
       "NullDevice", "Eight",
       {"The requested renderer, NullDevice, doesn't seem to be available. Trying the default, OpenGL.", NoOpenGL}},
      {"nothing but the null adapter and no preference match",
       {{"Xen", Xenon, 0.0f}}, "OpenGL", "Xen", {NoOpenGL}},
   };
   for (const Case& c : cases)
   {
      offer(c.adapters);
      Con::setVariable("$pref::Video::displayDevice", c.preference);
      // Made after the offer, so it holds the messages of the choice. With Null alone and D3D9
      // preferred, D3D9 is missing, then OpenGL, which gives two errors in that order before Null
      // is returned.
      ConsoleCapture capture;
      GFXAdapter* chosen = GFXInit::getBestAdapterChoice();
      if (c.chosen)
      {
         ASSERT_NE(chosen, nullptr) << c.name;
         EXPECT_STREQ(chosen->getName(), c.chosen) << c.name;
      }
      else
         EXPECT_EQ(chosen, nullptr) << c.name;
      EXPECT_EQ(capture.errors(), c.messages) << c.name;
   }
}

TEST_F(AdapterTest, TypeNamesAndTheirFallBacks)
{
   offer({{"Null", NullDevice, 0.0f}});
   ConsoleCapture capture;
   EXPECT_STREQ(GFXInit::getAdapterNameFromType(NullDevice), "NullDevice");
   EXPECT_STREQ(GFXInit::getAdapterNameFromType(GFXAdapterType(7)), "OpenGL");
   EXPECT_EQ(GFXInit::getAdapterTypeFromName("nulldevice"), NullDevice);
   EXPECT_EQ(GFXInit::chooseAdapter(GFXAdapterType(9))->mType, NullDevice);
   // Four errors from two calls: type 7 gives the first; type 9 has to be named for the "requested
   // renderer" message, which gives the second and puts OpenGL in the third; OpenGL is then
   // missing, which gives the last, and the null adapter is returned.
   EXPECT_EQ(capture.errors(),
             (std::vector<std::string>{
                "GFXInit::getAdapterNameFromType - Invalid renderer type, defaulting to OpenGL",
                "GFXInit::getAdapterNameFromType - Invalid renderer type, defaulting to OpenGL",
                "The requested renderer, OpenGL, doesn't seem to be available. Trying the default, OpenGL.", NoOpenGL}));
}

TEST_F(AdapterTest, EnumerationRunsOnce)
{
   offer({{"Card (D3D9)", Direct3D9, 3.0f}});
   // Changes what a second run of offerAdapters would add; a count still at 1 shows that the
   // callback was not run again.
   sOffered.push_back({"Another", OpenGL, 1.0f});
   GFXInit::enumerateAdapters();
   EXPECT_EQ(GFXInit::getAdapterCount(), 1u);
}

TEST_F(AdapterTest, CreateDeviceSetsTheAdapterAndSignalsEvenOnFailure)
{
   offer({{"Card (D3D9)", Direct3D9, 3.0f}});
   sEvents.clear();
   GFXDevice::getDeviceEventSignal().notify(recordEvent);

   ConsoleCapture capture;
   GFXDevice* device = GFXInit::createDevice(GFXInit::getAdapterOfType(Direct3D9));
   ASSERT_NE(device, nullptr);
   EXPECT_EQ(GFXDevice::get(), device);
   EXPECT_STREQ(device->getDeviceName(), "Card (D3D9)");
   EXPECT_EQ(device->getAdapter().mAvailableModes.size(), 2u);
   // The cast holds because makeLoggingDevice made the device. Creation asks it to enumerate its
   // modes and makes no other logged call.
   EXPECT_EQ(static_cast<LoggingDevice*>(device)->takeCalls(), std::vector<std::string>{"enumerateVideoModes"});
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Attempting to create GFX device: Card (D3D9)",
                                                        "Device created, setting adapter and enumerating modes"}));
   // Ends the first device before the second attempt and gives the DeviceDestroyed in the list
   // below.
   GFXDevice::destroy();

   // The adapter registered above is used again; its factory now returns null.
   sFactoryFails = true;
   capture.clear();
   EXPECT_EQ(GFXInit::createDevice(GFXInit::getAdapterOfType(Direct3D9)), nullptr);
   EXPECT_EQ(capture.errors(), std::vector<std::string>{"Failed to create GFX device"});
   GFXDevice::getDeviceEventSignal().remove(recordEvent);
   // The second DeviceCreated belongs to the failed attempt: the signal fires although there is no
   // device, so a listener can't take the event as proof of one.
   EXPECT_EQ(sEvents, (std::vector<GFXDeviceEventType>{DeviceCreated, DeviceDestroyed, DeviceCreated}));
}

TEST_F(AdapterTest, ADeviceLifeSignalsCreatedInitialisedFramesAndDestroyedInOrder)
{
   offer({{"Card (D3D9)", Direct3D9, 3.0f}});
   sEvents.clear();
   GFXDevice::getDeviceEventSignal().notify(recordEvent);
   GFXDevice* device = GFXInit::createDevice(GFXInit::getAdapterOfType(Direct3D9));
   ASSERT_NE(device, nullptr);
   // Uses the default windowed mode and no window. DeviceInitialized comes from this call, apart
   // from the DeviceCreated of createDevice.
   device->init(device->getAdapter().mAvailableModes[0], nullptr);
   ASSERT_TRUE(device->beginScene());
   device->endScene();
   // Destroyed while recordEvent is still registered; otherwise the last event would be lost.
   GFXDevice::destroy();
   GFXDevice::getDeviceEventSignal().remove(recordEvent);
   EXPECT_EQ(sEvents, (std::vector<GFXDeviceEventType>{DeviceCreated, DeviceInitialized, StartOfFrame, EndOfFrame,
                                                       DeviceDestroyed}));
}

TEST_F(AdapterTest, CreateNullDeviceKeepsAnExistingDeviceButStopsItsRendering)
{
   // No null adapter is offered, so the search for one runs through NullDevice and OpenGL and
   // reports both as missing. The device made earlier stays current, but its allowRender turns
   // false.
   offer({{"Card (D3D9)", Direct3D9, 3.0f}});
   GFXDevice* device = GFXInit::createDevice(GFXInit::getAdapterOfType(Direct3D9));
   ASSERT_TRUE(device->allowRender());
   ConsoleCapture capture;
   Con::evaluate("GFXInit::createNullDevice();");
   EXPECT_EQ(GFXDevice::get(), device);
   EXPECT_FALSE(device->allowRender());
   EXPECT_EQ(capture.errors(),
             (std::vector<std::string>{
                "The requested renderer, NullDevice, doesn't seem to be available. Trying the default, OpenGL.",
                NoOpenGL}));
}

TEST_F(AdapterTest, ConsoleFunctionsReportRangeErrorsWithTheirNumbers)
{
   // Two adapters make 0 and 1 the valid indexes, so 2 and -1 test both sides of the range.
   offer({{"Card (D3D9)", Direct3D9, 3.0f}, {"Null", NullDevice, 0.0f}});
   struct Case
   {
      const char* script;
      const char* result;
      const char* error; ///< null for none
   };
   const Case cases[] = {
      {"return GFXInit::getAdapterCount();", "2", nullptr},
      {"return GFXInit::getAdapterName(1);", "Null", nullptr},
      {"return GFXInit::getAdapterName(2);", "", "GFXInit::getAdapterName - out of range adapter index."},
      {"return GFXInit::getAdapterName(-1);", "", "GFXInit::getAdapterName - out of range adapter index."},
      {"return GFXInit::getAdapterType(0);", "D3D9", nullptr},
      {"return GFXInit::getAdapterType(1);", "NullDevice", nullptr},
      {"return GFXInit::getAdapterType(5);", "", "GFXInit::getAdapterType - out of range adapter index."},
      {"return GFXInit::getAdapterShaderModel(0);", "3", nullptr},
      {"return GFXInit::getAdapterShaderModel(9);", "-1",
       "GFXInit::getAdapterShaderModel - out of range adapter index."},
      {"return GFXInit::getAdapterModeCount(0);", "2", nullptr},
      {"return GFXInit::getAdapterModeCount(5);", "-1",
       "GFXInit::getAdapterModeCount - You specified an out of range adapter index of 5. Please specify an index "
       "in the range [0, 2)."},
      {"return GFXInit::getAdapterMode(0, 1);", "1024 768 true 32 60 0", nullptr},
      {"return GFXInit::getAdapterMode(3, 0);", "",
       "GFXInit::getAdapterMode - You specified an out of range adapter index of 3. Please specify an index in "
       "the range [0, 2)."},
      {"return GFXInit::getAdapterMode(0, 2);", "",
       "GFXInit::getAdapterMode - You requested an out of range mode index of 2. Please specify an index in the "
       "range [0, 2)."},
      {"return getDisplayDeviceList();", "Card (D3D9)\tNull", nullptr},
   };
   for (const Case& c : cases)
   {
      // A fresh capture per script, so that one script's error can't be counted for the next.
      // Calls with text results give an empty string on a bad index, those with number results
      // give -1.
      ConsoleCapture capture;
      EXPECT_STREQ(Con::evaluate(c.script), c.result) << c.script;
      if (c.error)
         EXPECT_EQ(capture.errors(), std::vector<std::string>{c.error}) << c.script;
      else
         EXPECT_TRUE(capture.errors().empty()) << c.script;
   }

   Con::setVariable("$pref::Video::displayDevice", "D3D9");
   EXPECT_STREQ(Con::evaluate("return GFXInit::getDefaultAdapterIndex();"), "0");
}

TEST(GFXDisplayMode, TextFormRoundTripsAndKeepsWhatATextLeavesOut)
{
   struct Case
   {
      const char* text;
      const char* result;
   };
   const Case cases[] = {
      {"1024x768 true 32 60 4", "1024 768 true 32 60 4"},
      {"1024 768 true 32 60 4", "1024 768 true 32 60 4"},
      {"1280 1024 false 0 0 0", "1280 1024 false 32 60 0"},
      {"0 0 true", "800 600 true 32 60 0"},
      {"640x480 1 16", "640 480 true 16 60 0"},
      {"-5 -5 TRUE -1", "800 600 true 32 60 0"},
      {"", "800 600 false 32 60 0"},
      {nullptr, "800 600 false 32 60 0"},
   };
   for (const Case& c : cases)
   {
      // A new mode for each row, so fields that the text omits or gives as zero or less show their
      // defaults: "640x480 1 16" sets size, flag and depth and leaves 60 and 0.
      GFXDisplayMode mode;
      mode.parseFromString(c.text);
      EXPECT_STREQ(mode.toString().utf8(), c.result) << (c.text ? c.text : "(null)");
   }
   // A false flag never clears a full-screen mode.
   GFXDisplayMode full;
   full.fullScreen = true;
   full.parseFromString("800 600 false");
   EXPECT_TRUE(full.fullScreen);
}

TEST(GFXInit, InitialVideoModeComesFromThePreference)
{
   // Zero depth and refresh rate are not taken over, so 32 and 60 come from the default mode.
   Con::setVariable("$pref::Video::mode", "1280 1024 false 0 0 0");
   const GFXDisplayMode mode = GFXInit::getInitialVideoMode();
   EXPECT_EQ(mode.width, 1280);
   EXPECT_EQ(mode.height, 1024);
   EXPECT_EQ(mode.bitDepth, 32u);
   EXPECT_EQ(mode.refreshRate, 60u);
   EXPECT_FALSE(mode.fullScreen);
   Con::setVariable("$pref::Video::mode", "");
   EXPECT_EQ(GFXInit::getInitialVideoMode(), GFXDisplayMode());
}

TEST(GFXInit, TheDesktopModeIsTheWindowSystemsScreen)
{
   // A launcher on a screen of each size and depth (16-bit pixels take 16 bits, 24-bit ones 32), and one
   // without a window system.
   struct Case
   {
      const char* screen; ///< Xvfb's geometry; null for no display
      const char* expected;
   };
   const Case cases[] = {{"1280x1024x16", "1280 1024 16"}, {"800x600x24", "800 600 32"}, {nullptr, "-1 -1 -1"}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.screen ? c.screen : "no display");
      // Lives until the end of the loop pass, so the X server is up while the launcher runs.
      std::unique_ptr<XvfbServer::Screen> screen;
      if (c.screen)
      {
         screen = std::make_unique<XvfbServer::Screen>(c.screen);
         // The skip leaves the whole test, so the rows after this one are not run either.
         if (!screen->started())
            GTEST_SKIP() << "Xvfb cannot start: " << screen->why();
      }
      fstest::TempDir dir;
      const std::string script = dir / "run.cs";
      fstest::writeHostFile(script, "enableWinConsole(true); echo(getDesktopResolution()); quit();\n");
      // env sets DISPLAY for the child alone, or removes an inherited one with -u; the test's own
      // environment stays as it is.
      std::vector<std::string> argv = {"/usr/bin/env"};
      if (screen)
         argv.push_back("DISPLAY=" + screen->displayName());
      else
         argv.insert(argv.end(), {"-u", "DISPLAY"});
      // timeout ends a launcher that hangs for 60 seconds and then exits with 124, which fails the
      // exit-code check.
      argv.insert(argv.end(), {"/usr/bin/timeout", "60", launchertest::launcherPath(), script});
      const ToolResult result = runTool(argv);
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_EQ(result.output, std::string(c.expected) + "\n");
   }
}
