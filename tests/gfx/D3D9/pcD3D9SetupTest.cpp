// The PC Direct3D 9 device's start-up on the recording back end: the helper library's binding, adapters,
// presentation parameters, creation fall-backs, capabilities, default states, the lost-device wait, the
// card profiler and format choice.
#include "../../console/consoleCapture.h"
#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/d3d9Names.h"
#include "gfx/D3D9/gfxD3D9CardProfiler.h"
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/D3D9/pc/gfxPCD3D9Setup.h"
#include "gfx/D3D9/recording/recordingDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxTextureProfile.h"
#include "platform/platformInit.h"
#include "platform/platformServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
   // One session serves the whole process, so what a test sets here (settings, scripted failures)
   // is what the back end meets in the call under test, and the calls logged there are read back
   // the same way. It outlives each test, hence the resets in the fixture.
   RecordingSession& session()
   {
      return RecordingSession::get();
   }

   // Console lines go to standard error too, so a test that ends the process can match them.
   void echoToStderr(U32, const char* line)
   {
      std::fprintf(stderr, "%s\n", line);
      // Flushed line by line, so the text has left the process before a fatal path ends it and the
      // parent can match it.
      std::fflush(stderr);
   }

   // Matches the start of a line, so a caller can leave the tail open: "CreateDevice(2, REF,
   // MIXED_VERTEXPROCESSING," accepts whatever arguments follow. A line shorter than the prefix
   // does not match; an empty prefix matches the first line there is.
   bool hasLine(const std::vector<std::string>& lines, const std::string& prefix)
   {
      for (const std::string& line : lines)
         if (line.compare(0, prefix.size(), prefix) == 0)
            return true;
      return false;
   }

   // Counts lines whose level is exactly Warning. Errors are not included, so a test that wants
   // silence on both has to look at console.errors() as well.
   U32 warningCount(const ConsoleCapture& console)
   {
      U32 count = 0;
      for (const ConsoleCapture::Line& line : console.all())
         if (line.level == U32(ConsoleLogEntry::Warning))
            ++count;
      return count;
   }

   // Milliseconds the code under test asked to sleep, summed over calls. It is a file-level
   // variable because the sleep hook is a plain function pointer with no room for a context. Zero
   // it before each measurement, since countSleep only adds.
   U32 sSleptMs = 0;
   void countSleep(U32 ms)
   {
      sSleptMs += ms;
   }

   // Holds up to one Direct3D object and one device for a test. Each pointer is either null or
   // owns one reference that TearDown gives back, so a test that releases one itself must also set
   // it to null.
   class PCD3D9SetupTest : public ::testing::Test
   {
   protected:
      // The session, the performance HUD mode, the sleep hook and the console variables are
      // process-wide. They are put into a known state here, so a test does not depend on which one
      // ran before it.
      void SetUp() override
      {
         session().reset();
         GFXPCD3D9Setup::setPerfHudMode(false);
         GFXPCD3D9Setup::setSleepFunction(&countSleep);
         sSleptMs = 0;
         // An empty value counts as "not set" for these preferences; the case table for the
         // presentation interval relies on that.
         for (const char* name : {"$pref::Video::disableVerticalSync", "$pref::Video::forcePixVersion",
                                  "$pref::Video::forcedPixVersion", "$Video::useNVPerfHud"})
            Con::setVariable(name, "");
      }
      // Releases the device before the Direct3D object it was made from, and resets the session
      // last, when both are gone. The null checks cover tests that make neither and tests that
      // stopped half-way.
      void TearDown() override
      {
         if (device)
            device->Release();
         if (d3d)
            d3d->Release();
         // Takes the counting hook out again, so code run after this fixture does not add to
         // sSleptMs.
         GFXPCD3D9Setup::setSleepFunction(nullptr);
         GFXPCD3D9Setup::setPerfHudMode(false);
         session().reset();
      }

      // Leaves its result in d3d instead of returning it, because the ASSERT_ macros may be used
      // only in functions that return void.
      void makeD3D()
      {
         d3d = Direct3DCreate9(D3D_SDK_VERSION);
         ASSERT_NE(d3d, nullptr);
      }

      // Goes through the same two steps as the engine's start, parameters first and then creation,
      // with a default mode and no window. Any failure to be met during creation must be scripted
      // before this call.
      void makeDevice()
      {
         makeD3D();
         D3DPRESENT_PARAMETERS params = GFXPCD3D9Setup::fillPresentParams(d3d, GFXDisplayMode(), nullptr);
         device = GFXPCD3D9Setup::createDevice(d3d, nullptr, params, "Card");
         ASSERT_NE(device, nullptr);
         // Empties the log of the calls made during creation, so the next takeCalls() returns just
         // what the test itself caused.
         session().takeCalls();
      }

      // The unchecked cast holds because devices in these tests come from the recording back end.
      // Call it after device has been made.
      RecordingDevice9* recorded() { return static_cast<RecordingDevice9*>(device); }

      IDirect3D9* d3d = nullptr;
      IDirect3DDevice9* device = nullptr;
   };
}

// --- the helper library ------------------------------------------------------------------------------------

TEST(D3DXLoader, TheStandInLibraryIsFoundByItsNameAndBindsEveryFunction)
{
   // With no name given, bind() looks for the library under its default name. This also undoes a
   // name set earlier in the process.
   D3DXLoader::setLibraryName(nullptr);
   ConsoleCapture console;
   D3DXLoader::bind();
   ASSERT_TRUE(D3DXLoader::isLoaded());
   // EXPECT rather than ASSERT, with the function's name in the message: one run then lists each
   // function that failed to bind, not just the first.
   for (U32 i = 0; i < D3DXLoader::FunctionCount; ++i)
      EXPECT_NE(D3DXLoader::getFunction(D3DXLoader::Function(i)), nullptr)
         << D3DXLoader::getFunctionName(D3DXLoader::Function(i));
   // Ties two enumerators to their exported names. The names and the enumerators are matched by
   // position, so an entry inserted in one and not in the other would shift these.
   EXPECT_STREQ(D3DXLoader::getFunctionName(D3DXLoader::CreateBuffer), "D3DXCreateBuffer");
   EXPECT_STREQ(D3DXLoader::getFunctionName(D3DXLoader::SaveSurfaceToFileInMemory), "D3DXSaveSurfaceToFileInMemory");
   EXPECT_EQ(warningCount(console), 0u);

   // Bound once: a second bind keeps what it has.
   void* first = D3DXLoader::getFunction(D3DXLoader::CompileShader);
   D3DXLoader::bind();
   EXPECT_EQ(D3DXLoader::getFunction(D3DXLoader::CompileShader), first);
   // Unloading must also clear the function pointers, as they would otherwise point into a library
   // that is no longer mapped. It leaves the loader unbound for the tests that follow, too.
   D3DXLoader::unload();
   EXPECT_FALSE(D3DXLoader::isLoaded());
   EXPECT_EQ(D3DXLoader::getFunction(D3DXLoader::CompileShader), nullptr);
}

TEST(D3DXLoaderDeathTest, AMissingFunctionIsNamedAndFailsTheFatalCheck)
{
   // The child loads a library: a fresh process, not a fork that may hold the loader's lock.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   // If bind() returned in spite of the missing function, the child would reach exit(0) and the
   // expected code 1 would not match. The consumer is added first so that the console's message
   // reaches the standard error text being matched.
   EXPECT_EXIT(
      {
         Con::addConsumer(&echoToStderr);
         D3DXLoader::setLibraryName(SKELMORE_TEST_D3DX9_INCOMPLETE);
         D3DXLoader::bind();
         std::exit(0);
      },
      ::testing::ExitedWithCode(1), "D3DX Loader: DLL bind failed for D3DXSaveSurfaceToFileInMemory");
}

TEST(D3DXLoaderDeathTest, AMissingLibraryShowsTheBoxAndEndsWithMinusOne)
{
   // The child loads a library: a fresh process, not a fork that may hold the loader's lock.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   // The process ends with -1, but the system keeps just the low eight bits of an exit status, so
   // the parent sees 255. The application name is set because it forms the title in front of the
   // message.
   EXPECT_EXIT(
      {
         Con::addConsumer(&echoToStderr);
         Con::setVariable("$appName", "Skelmore Test");
         D3DXLoader::setLibraryName("/no/such/d3dx9_41.so");
         D3DXLoader::bind();
         std::exit(0);
      },
      ::testing::ExitedWithCode(255),
      "Unsupported DirectX version!(.|\n)*Skelmore Test: DirectX could not be started!\r\nPlease be sure you have "
      "the latest version of DirectX installed\\.");
}

// --- adapters ----------------------------------------------------------------------------------------------

TEST_F(PCD3D9SetupTest, EveryAdapterIsOfferedWithItsFullScreenModesAndShaderModel)
{
   // Both adapters share these settings. The 16-bit format offers one mode without multisampling,
   // the 32-bit format two modes with 3 quality levels, which makes 1 + 2 = 3 modes for each
   // adapter.
   ASSERT_TRUE(session().settings.apply("adapter.count = 2\n"
                                        "adapter.description = Test Card\n"
                                        "caps.pixelShader = 2.0\n"
                                        "modes.R5G6B5 = 640x480@60\n"
                                        "modes.X8R8G8B8 = 800x600@60 1024x768@75\n"
                                        "multisample.X8R8G8B8 = 3\n"
                                        "multisample.R5G6B5 = 0\n"));
   Vector<GFXAdapter*> adapters;
   // An empty delegate is enough here: the adapters are listed, and no device is made from them.
   GFXPCD3D9Setup::enumerateAdapters(adapters, GFXAdapter::CreateDeviceInstanceDelegate());
   ASSERT_EQ(adapters.size(), 2u);
   for (U32 i = 0; i < 2; ++i)
   {
      GFXAdapter* adapter = adapters[i];
      // The suffix is added by the enumeration; the setting holds just "Test Card".
      EXPECT_STREQ(adapter->getName(), "Test Card (D3D9)");
      EXPECT_EQ(adapter->mType, Direct3D9);
      EXPECT_EQ(adapter->mIndex, i);
      EXPECT_FLOAT_EQ(adapter->mShaderModel, 2.0f);
      ASSERT_EQ(adapter->mAvailableModes.size(), 3u);
      // Modes come grouped by format, 16-bit before 32-bit, and in the listed order within a
      // format. The antialias value is the number of quality levels the format offers: 0 for
      // R5G6B5, 3 for X8R8G8B8.
      const struct
      {
         S32 width, height;
         U32 bits, refresh, antialias;
      } expected[] = {{640, 480, 16, 60, 0}, {800, 600, 32, 60, 3}, {1024, 768, 32, 75, 3}};
      for (U32 m = 0; m < 3; ++m)
      {
         const GFXDisplayMode& mode = adapter->mAvailableModes[m];
         EXPECT_EQ(mode.width, expected[m].width);
         EXPECT_EQ(mode.height, expected[m].height);
         EXPECT_EQ(mode.bitDepth, expected[m].bits);
         EXPECT_EQ(mode.refreshRate, expected[m].refresh);
         EXPECT_TRUE(mode.fullScreen);
         EXPECT_EQ(mode.antialiasLevel, expected[m].antialias);
      }
      // The enumeration hands ownership of the adapters to the caller; the vector holds bare
      // pointers and does not delete them.
      delete adapter;
   }
   EXPECT_EQ(session().liveObjects(), 0u) << "the enumeration releases its Direct3D object";
}

TEST_F(PCD3D9SetupTest, AVeryLongDescriptionIsCutToTheNameField)
{
   // 600 characters are more than the name field holds, so the copy has to be cut.
   ASSERT_TRUE(session().settings.apply(("adapter.description = " + std::string(600, 'x') + "\n").c_str()));
   Vector<GFXAdapter*> adapters;
   GFXPCD3D9Setup::enumerateAdapters(adapters, GFXAdapter::CreateDeviceInstanceDelegate());
   ASSERT_EQ(adapters.size(), 1u);
   // One character less than the field's size, because the last byte is the terminating zero.
   EXPECT_EQ(std::strlen(adapters[0]->getName()), size_t(GFXAdapter::MaxAdapterNameLen - 1));
   delete adapters[0];
}

TEST(PCD3D9SetupDeathTest, NoDirect3DObjectEndsTheProcessWithMinusOne)
{
   // A fresh child process: a forked copy of this one could wait for ever on a lock another thread held.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   // The create function is replaced inside the child, so the parent's back end keeps its own. An
   // enumeration that returned would end in exit(0) and miss the expected 255, which is -1 cut to
   // eight bits.
   EXPECT_EXIT(
      {
         Con::addConsumer(&echoToStderr);
         D3D9Backend::setCreateFunction([](UINT) -> IDirect3D9* { return nullptr; });
         Vector<GFXAdapter*> adapters;
         GFXPCD3D9Setup::enumerateAdapters(adapters, GFXAdapter::CreateDeviceInstanceDelegate());
         std::exit(0);
      },
      ::testing::ExitedWithCode(255), "Unsupported DirectX version!(.|\n)*DirectX could not be started!");
}

// --- presentation parameters ---------------------------------------------------------------------------------

TEST_F(PCD3D9SetupTest, PresentParametersFollowTheModeAndTheAdapter)
{
   // Four quality levels for the 32-bit format means qualities 0 to 3; the 16-bit format has none.
   ASSERT_TRUE(session().settings.apply("multisample.X8R8G8B8 = 4\nmultisample.R5G6B5 = 0\n"));
   makeD3D();
   // The quality is the smaller of the antialias level and the number offered, less one: level 1
   // gives 0, level 3 gives 2, level 9 gives 4 - 1 = 3. Level 0 turns multisampling off. 24 and 32
   // bits both lead to X8R8G8B8. The interval is ONE just when the preference is "0"; unset or "1"
   // gives IMMEDIATE.
   const struct
   {
      U32 bits, antialias;
      bool fullScreen;
      U32 refresh;
      const char* disableVsync; // "" leaves the preference unset
      D3DFORMAT format;
      D3DMULTISAMPLE_TYPE multiSample;
      DWORD quality;
      UINT refreshOut;
      UINT interval;
   } cases[] = {
      {16, 0, false, 60, "", D3DFMT_R5G6B5, D3DMULTISAMPLE_NONE, 0, 0, D3DPRESENT_INTERVAL_IMMEDIATE},
      {24, 0, false, 60, "", D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, D3DPRESENT_INTERVAL_IMMEDIATE},
      {32, 1, false, 60, "", D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONMASKABLE, 0, 0, D3DPRESENT_INTERVAL_IMMEDIATE},
      {32, 3, false, 60, "", D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONMASKABLE, 2, 0, D3DPRESENT_INTERVAL_IMMEDIATE},
      // Above what the adapter offers: its highest quality.
      {32, 9, false, 60, "", D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONMASKABLE, 3, 0, D3DPRESENT_INTERVAL_IMMEDIATE},
      // An adapter without multisampling for the format gets none.
      {16, 2, false, 60, "", D3DFMT_R5G6B5, D3DMULTISAMPLE_NONE, 0, 0, D3DPRESENT_INTERVAL_IMMEDIATE},
      {32, 0, true, 75, "", D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 75, D3DPRESENT_INTERVAL_IMMEDIATE},
      {32, 0, true, 0, "", D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, D3DPRESENT_INTERVAL_IMMEDIATE},
      {32, 0, false, 60, "0", D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, D3DPRESENT_INTERVAL_ONE},
      {32, 0, false, 60, "1", D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, D3DPRESENT_INTERVAL_IMMEDIATE},
   };
   // Only its address matters: it serves as the window handle, to show that the pointer arrives
   // unchanged in hDeviceWindow.
   int window = 0;
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.bits << " bits, antialias " << c.antialias << ", full screen "
                                      << c.fullScreen << ", vsync pref '" << c.disableVsync << "'");
      // Set in each round, also when it is empty, so that the "0" of one case does not carry over
      // into the next.
      Con::setVariable("$pref::Video::disableVerticalSync", c.disableVsync);
      GFXDisplayMode mode;
      mode.width = 640;
      mode.height = 480;
      mode.bitDepth = c.bits;
      mode.antialiasLevel = c.antialias;
      mode.fullScreen = c.fullScreen;
      mode.refreshRate = c.refresh;
      const D3DPRESENT_PARAMETERS p = GFXPCD3D9Setup::fillPresentParams(d3d, mode, &window);
      EXPECT_EQ(p.BackBufferFormat, c.format);
      EXPECT_EQ(p.BackBufferWidth, 640u);
      EXPECT_EQ(p.BackBufferHeight, 480u);
      EXPECT_EQ(p.BackBufferCount, 1u);
      EXPECT_EQ(p.MultiSampleType, c.multiSample);
      EXPECT_EQ(p.MultiSampleQuality, c.quality);
      EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
      EXPECT_EQ(p.hDeviceWindow, &window);
      EXPECT_EQ(p.Windowed, c.fullScreen ? 0 : 1);
      EXPECT_EQ(p.EnableAutoDepthStencil, 1);
      EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D24S8);
      EXPECT_EQ(p.Flags, 0u);
      // Direct3D 9 demands a refresh rate of zero for a windowed device, so the mode's 60 must be
      // dropped there; a full-screen mode passes its rate on, 75 giving 75.
      EXPECT_EQ(p.FullScreen_RefreshRateInHz, c.refreshOut);
      EXPECT_EQ(p.PresentationInterval, c.interval);
   }
}

// --- device creation ---------------------------------------------------------------------------------------

TEST_F(PCD3D9SetupTest, CreationFallsBackFromPureToMixedToSoftware)
{
   // The number of scripted failures decides how far the chain runs: with none the pure hardware
   // device is made, with one the mixed device, with two the software device. Each step down
   // prints one error line, and the lines add up in order.
   const struct
   {
      U32 failures;
      DWORD flags;
      std::vector<std::string> errors;
   } cases[] = {
      {0, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, {}},
      {1, D3DCREATE_MIXED_VERTEXPROCESSING, {"   Failed to create hardware device, trying mixed device"}},
      {2,
       D3DCREATE_SOFTWARE_VERTEXPROCESSING,
       {"   Failed to create hardware device, trying mixed device",
        "   Failed to create mixed mode device, trying software device"}},
   };
   makeD3D();
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.failures);
      // The failures wait in the session until the next CreateDevice calls use them up. Each case
      // consumes exactly what it scripts, so nothing is left for the following one.
      session().failNext("CreateDevice", D3DERR_NOTAVAILABLE, c.failures);
      D3DPRESENT_PARAMETERS params = GFXPCD3D9Setup::fillPresentParams(d3d, GFXDisplayMode(), nullptr);
      ConsoleCapture console;
      IDirect3DDevice9* made = GFXPCD3D9Setup::createDevice(d3d, nullptr, params, "Card");
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(static_cast<RecordingDevice9*>(made)->getBehaviorFlags(), c.flags);
      EXPECT_EQ(console.errors(), c.errors);
      // This device is kept out of the fixture's field, so it has to be released here, before the
      // next round makes another.
      made->Release();
   }
}

TEST_F(PCD3D9SetupTest, ThePerformanceHudSwitchPicksTheLastAdapterAsAReferenceDevice)
{
   // Three adapters put the last one at index 2, which is the number expected at the start of the
   // CreateDevice call below.
   ASSERT_TRUE(session().settings.apply("adapter.count = 3\n"));
   const char* argv[] = {"skelmore", "main.cs", "-NvPerfHud"};
   GFXPCD3D9Setup::processCommandLine(3, argv);
   ASSERT_TRUE(GFXPCD3D9Setup::isPerfHudMode());
   makeD3D();
   session().takeCalls();
   D3DPRESENT_PARAMETERS params = GFXPCD3D9Setup::fillPresentParams(d3d, GFXDisplayMode(), nullptr);
   // Working out the parameters asks the adapter questions that are logged as well. They are
   // dropped, so the log read below starts with the creation.
   session().takeCalls();
   device = GFXPCD3D9Setup::createDevice(d3d, nullptr, params, "Card");
   ASSERT_NE(device, nullptr);
   // A single attempt is made with mixed vertex processing, not the pure hardware device that
   // normal creation tries first.
   EXPECT_EQ(recorded()->getBehaviorFlags(), DWORD(D3DCREATE_MIXED_VERTEXPROCESSING));
   EXPECT_TRUE(hasLine(session().takeCalls(), "CreateDevice(2, REF, MIXED_VERTEXPROCESSING,"));

   // Only the exact switch counts, and the program name is not an argument.
   GFXPCD3D9Setup::setPerfHudMode(false);
   // The first entry is the switch itself but stands where the program name does, so it is
   // skipped; the second has a letter too many; the third lacks the dash.
   const char* others[] = {"-nvperfhud", "-nvperfhudx", "nvperfhud"};
   GFXPCD3D9Setup::processCommandLine(3, others);
   EXPECT_FALSE(GFXPCD3D9Setup::isPerfHudMode());
}

TEST(PCD3D9SetupDeathTest, WhenEveryAttemptFailsTheAlertSaysWhyAndTheProcessEnds)
{
   // A fresh child process: a forked copy of this one could wait for ever on a lock another thread held.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   // Runs in the child. createDevice() is expected not to return, so reaching exit(0) fails the
   // test. With out of memory just one failure is scripted: a second attempt would succeed and end
   // in exit(0), which is how a wrong fall-back would show.
   const auto attempt = [](HRESULT failure, U32 times) {
      RecordingSession::get().reset();
      Con::addConsumer(&echoToStderr);
      IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
      RecordingSession::get().failNext("CreateDevice", failure, times);
      D3DPRESENT_PARAMETERS params = GFXPCD3D9Setup::fillPresentParams(d3d, GFXDisplayMode(), nullptr);
      GFXPCD3D9Setup::createDevice(d3d, nullptr, params, "Test Card (D3D9)");
      std::exit(0);
   };
   // Three failures cover the hardware, mixed and software attempts, so the chain has nothing left
   // to try. The pattern also fixes the order of the messages.
   EXPECT_EXIT(attempt(D3DERR_NOTAVAILABLE, 3), ::testing::ExitedWithCode(1),
               "trying mixed device(.|\n)*trying software device(.|\n)*   Failed to create software device, giving "
               "up(.|\n)*DirectX Error!: Failed to initialize Direct3D! Make sure you have DirectX 9 installed, and are "
               "running a graphics card that supports Pixel Shader 1\\.1\\.");
   // Out of video memory stops the fall-backs at once.
   EXPECT_EXIT(attempt(D3DERR_OUTOFVIDEOMEMORY, 1), ::testing::ExitedWithCode(1),
               "^DirectX Error: Out of video memory\\. Close other windows, reboot, and/or upgrade your video card "
               "drivers\\. Your video card is: Test Card \\(D3D9\\)");
}

TEST(PCD3D9SetupDeathTest, InsideAWebPageTheFloatingPointStateIsPreserved)
{
   // A fresh child process: a forked copy of this one could wait for ever on a lock another thread held.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   // Direct3D 9 normally switches the calling thread's floating-point unit to single precision,
   // which would change arithmetic in the host process; FPU_PRESERVE prevents it. One failure is
   // scripted to show that the flag is kept on the fall-back device too, not just on the first
   // attempt.
   EXPECT_EXIT(
      {
         RecordingSession::get().reset();
         Platform::setWebDeployment(true);
         IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
         RecordingSession::get().failNext("CreateDevice", D3DERR_NOTAVAILABLE, 1);
         D3DPRESENT_PARAMETERS params = GFXPCD3D9Setup::fillPresentParams(d3d, GFXDisplayMode(), nullptr);
         IDirect3DDevice9* device = GFXPCD3D9Setup::createDevice(d3d, nullptr, params, "Card");
         std::fprintf(stderr, "flags %s\n",
                      D3D9Names::createFlags(static_cast<RecordingDevice9*>(device)->getBehaviorFlags()).utf8());
         device->Release();
         d3d->Release();
         std::exit(0);
      },
      ::testing::ExitedWithCode(0), "flags FPU_PRESERVE\\|MIXED_VERTEXPROCESSING");
}

// Inside a web page the process is the browser: a device that cannot be made leaves the engine without one
// and fails the host's start of the engine, instead of ending the browser.
TEST(PCD3D9SetupDeathTest, InsideAWebPageAFailedStartIsNotedAndTheProcessGoesOn)
{
   // A fresh child process: a forked copy of this one could wait for ever on a lock another thread held.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   // Runs one failed start in the child, chosen by number: 0 the helper library, 1 the Direct3D
   // object, 2 the device. In each case the call must return, leave nothing usable behind and note
   // the failure for the host.
   const auto inWebPage = [](int failure) {
      Con::addConsumer(&echoToStderr);
      Platform::setWebDeployment(true);
      RecordingSession::get().reset();
      // Nothing may be noted before the start, or the check after it would prove nothing.
      EXPECT_FALSE(Platform::takeHostedFailure());
      if (failure == 0)
      {
         D3DXLoader::setLibraryName("/no/such/d3dx9_41.so");
         D3DXLoader::bind();
         EXPECT_FALSE(D3DXLoader::isLoaded());
         EXPECT_EQ(D3DXLoader::getFunction(D3DXLoader::CompileShader), nullptr);
      }
      else if (failure == 1)
      {
         D3D9Backend::setCreateFunction([](UINT) -> IDirect3D9* { return nullptr; });
         Vector<GFXAdapter*> adapters;
         GFXPCD3D9Setup::enumerateAdapters(adapters, GFXAdapter::CreateDeviceInstanceDelegate());
         EXPECT_TRUE(adapters.empty());
      }
      else
      {
         IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
         // Three failures, one for each step of the fall-back chain; with fewer, a lower step
         // would succeed and return a device.
         RecordingSession::get().failNext("CreateDevice", D3DERR_NOTAVAILABLE, 3);
         D3DPRESENT_PARAMETERS params = GFXPCD3D9Setup::fillPresentParams(d3d, GFXDisplayMode(), nullptr);
         EXPECT_EQ(GFXPCD3D9Setup::createDevice(d3d, nullptr, params, "Card"), nullptr);
         d3d->Release();
      }
      // Taking the note also clears it: the first call reports the failure, the second finds none.
      // One failed start is therefore reported to the host once.
      EXPECT_TRUE(Platform::takeHostedFailure());
      EXPECT_FALSE(Platform::takeHostedFailure());
      std::fprintf(stderr, "still running\n");
      // Failed expectations in the child are not seen by the parent, which looks only at the exit
      // code and the text. They are turned into code 1 here, so that they fail the test.
      std::exit(::testing::Test::HasFailure() ? 1 : 0);
   };
   EXPECT_EXIT(inWebPage(0), ::testing::ExitedWithCode(0), "DirectX could not be started!(.|\n)*still running");
   EXPECT_EXIT(inWebPage(1), ::testing::ExitedWithCode(0), "DirectX could not be started!(.|\n)*still running");
   EXPECT_EXIT(inWebPage(2), ::testing::ExitedWithCode(0), "Failed to initialize Direct3D!(.|\n)*still running");
}

// --- capabilities ------------------------------------------------------------------------------------------

TEST_F(PCD3D9SetupTest, SamplerCountFollowsThePixelShaderVersion)
{
   // Versions 2.0 and up give 16 samplers, 1.4 gives 6 and 1.1 gives 4. Without pixel shaders the
   // count comes from the device's simultaneous textures, set to 5 below because no other row
   // yields that number.
   const struct
   {
      const char* pixelShader;
      F32 version;
      U32 samplers;
   } cases[] = {{"3.0", 3.0f, 16}, {"2.0", 2.0f, 16}, {"1.4", 1.4f, 6}, {"1.1", 1.1f, 4}, {"0.0", 0.0f, 5}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.pixelShader);
      // Drops the settings of the previous round. The objects made under them have been released
      // by then, at the end of the loop body.
      session().reset();
      ASSERT_TRUE(session().settings.apply(
         (std::string("caps.pixelShader = ") + c.pixelShader + "\ncaps.maxSimultaneousTextures = 5\n").c_str()));
      makeDevice();
      ConsoleCapture console;
      const GFXPCD3D9Setup::Capabilities caps = GFXPCD3D9Setup::readCapabilities(device);
      EXPECT_FLOAT_EQ(caps.pixelShaderVersion, c.version);
      EXPECT_EQ(caps.samplerCount, c.samplers);
      EXPECT_TRUE(console.contains("   Maximum number of simultaneous samplers: " + std::to_string(c.samplers)));
      device->Release();
      // Set to null because TearDown releases any pointer that is not null; without this the last
      // round's objects would be released twice.
      device = nullptr;
      d3d->Release();
      d3d = nullptr;
   }
}

TEST_F(PCD3D9SetupTest, TheCapabilityReadOutPrintsEachValue)
{
   ASSERT_TRUE(session().settings.apply("caps.vertexShader = 2.0\ncaps.numSimultaneousRTs = 2\n"));
   makeDevice();
   ConsoleCapture console;
   const GFXPCD3D9Setup::Capabilities caps = GFXPCD3D9Setup::readCapabilities(device);
   EXPECT_EQ(caps.renderTargetCount, 2u);
   EXPECT_TRUE(caps.occlusionQueries);
   // Compares the whole output, so an extra line, a missing one or a changed order fails. The
   // pixel version was not set above and shows the recording device's default, 3.0.
   EXPECT_EQ(console.texts(), (std::vector<std::string>{"   Pix version detected: 3.000000",
                                                         "   Vert version detected: 2.000000",
                                                         "   Maximum number of simultaneous samplers: 16",
                                                         "   Number of simultaneous render targets: 2",
                                                         "   Hardware occlusion query detected: Yes"}));

   // Changed while the device is alive: the query support is asked for at each read-out, not
   // remembered from creation.
   session().settings.occlusionQueries = false;
   ConsoleCapture again;
   EXPECT_FALSE(GFXPCD3D9Setup::readCapabilities(device).occlusionQueries);
   EXPECT_TRUE(again.contains("   Hardware occlusion query detected: No"));
}

TEST_F(PCD3D9SetupTest, AForcedPixelVersionOnlyLowersTheDetectedOne)
{
   makeDevice();
   Con::setVariable("$pref::Video::forcePixVersion", "1");
   // Higher than the detected 3.0, so it must be ignored, and without an error line. The forced
   // version acts as an upper limit and cannot claim more than the card has.
   Con::setVariable("$pref::Video::forcedPixVersion", "3.5");
   {
      ConsoleCapture console;
      EXPECT_FLOAT_EQ(GFXPCD3D9Setup::readCapabilities(device).pixelShaderVersion, 3.0f);
      EXPECT_TRUE(console.errors().empty());
   }
   // Lower than the detected version, so it takes effect. The sampler count is derived after the
   // limit is applied: 1.4 gives 6, where the card's own 3.0 would give 16.
   Con::setVariable("$pref::Video::forcedPixVersion", "1.4");
   {
      ConsoleCapture console;
      const GFXPCD3D9Setup::Capabilities caps = GFXPCD3D9Setup::readCapabilities(device);
      EXPECT_FLOAT_EQ(caps.pixelShaderVersion, 1.4f);
      EXPECT_EQ(caps.samplerCount, 6u);
      EXPECT_EQ(console.errors(), std::vector<std::string>{"   Forced pix version: 1.400000"});
   }
   // Without the switch the preferred version is not looked at.
   Con::setVariable("$pref::Video::forcePixVersion", "0");
   EXPECT_FLOAT_EQ(GFXPCD3D9Setup::readCapabilities(device).pixelShaderVersion, 3.0f);
}

// --- default states ----------------------------------------------------------------------------------------

TEST_F(PCD3D9SetupTest, InitStatesSendsTheDocumentedDefaultsInOrder)
{
   makeDevice();
   GFXPCD3D9Setup::initStates(device);
   // Taken before the states are read back below, so the log holds just what initStates() sent.
   const std::vector<std::string> calls = session().takeCalls();

   // The golden file holds one recorded call per line, and both content and order must agree. A
   // change to the defaults in initStates() therefore needs the same change in this file.
   std::ifstream golden(SKELMORE_TEST_SOURCE_DIR "/gfx/D3D9/initStates.golden");
   // Stops here when the file cannot be opened, rather than reporting each recorded call as
   // unexpected against an empty list.
   ASSERT_TRUE(golden.good());
   std::vector<std::string> expected;
   for (std::string line; std::getline(golden, line);)
      expected.push_back(line);
   EXPECT_EQ(calls, expected);

   // The values that matter most, read back from the device.
   const auto rs = [&](D3DRENDERSTATETYPE state) {
      DWORD value = 0;
      device->GetRenderState(state, &value);
      return value;
   };
   // Direct3D 9 passes float states as the bit pattern of the float inside a DWORD, not as a
   // converted number: 1.0f is sent as 0x3F800000, not as 1. The copy by memcpy keeps the bits
   // without breaking the aliasing rules.
   const auto bits = [](F32 f) {
      DWORD b;
      std::memcpy(&b, &f, sizeof(b));
      return b;
   };
   EXPECT_EQ(rs(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
   EXPECT_EQ(rs(D3DRS_ZFUNC), DWORD(D3DCMP_LESSEQUAL));
   EXPECT_EQ(rs(D3DRS_SRCBLEND), DWORD(D3DBLEND_ONE));
   EXPECT_EQ(rs(D3DRS_DESTBLEND), DWORD(D3DBLEND_ZERO));
   EXPECT_EQ(rs(D3DRS_TEXTUREFACTOR), 0xFFFFFFFFu);
   EXPECT_EQ(rs(D3DRS_FOGDENSITY), bits(1.0f));
   EXPECT_EQ(rs(D3DRS_POINTSIZE_MAX), bits(64.0f));
   // The low four bits enable red, green, blue and alpha, here for the fourth render target.
   EXPECT_EQ(rs(D3DRS_COLORWRITEENABLE3), 0x0Fu);
   EXPECT_EQ(rs(D3DRS_ALPHABLENDENABLE), 0u);
   EXPECT_EQ(rs(D3DRS_AMBIENTMATERIALSOURCE), DWORD(D3DMCS_MATERIAL));

   const auto ts = [&](DWORD stage, D3DTEXTURESTAGESTATETYPE state) {
      DWORD value = 0;
      device->GetTextureStageState(stage, state, &value);
      return value;
   };
   // Stage 0 is the one that draws by default: it modulates the colour and takes alpha from its
   // first argument. A disabled colour operation, as on stage 7, ends the chain of stages.
   EXPECT_EQ(ts(0, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));
   EXPECT_EQ(ts(0, D3DTSS_ALPHAOP), DWORD(D3DTOP_SELECTARG1));
   EXPECT_EQ(ts(7, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
   // Each stage reads the texture coordinate set of its own number, so stage 3 uses set 3.
   EXPECT_EQ(ts(3, D3DTSS_TEXCOORDINDEX), 3u);
   EXPECT_EQ(ts(5, D3DTSS_COLORARG1), DWORD(D3DTA_TEXTURE));
   EXPECT_EQ(ts(5, D3DTSS_RESULTARG), DWORD(D3DTA_CURRENT));

   // None of the values expected below is zero, so a query that left its variable untouched would
   // show.
   DWORD anisotropy = 0, minFilter = 0, address = 0;
   device->GetSamplerState(7, D3DSAMP_MAXANISOTROPY, &anisotropy);
   device->GetSamplerState(7, D3DSAMP_MINFILTER, &minFilter);
   device->GetSamplerState(7, D3DSAMP_ADDRESSW, &address);
   EXPECT_EQ(anisotropy, 1u);
   EXPECT_EQ(minFilter, DWORD(D3DTEXF_POINT));
   EXPECT_EQ(address, DWORD(D3DTADDRESS_WRAP));
}

TEST(GFXD3D9EnumTranslate, EveryTableIsFilledWithoutWarnings)
{
   // Starts before init(), as warnings about table entries are printed while the tables are being
   // filled.
   ConsoleCapture console;
   GFXD3D9EnumTranslate::init();
   EXPECT_EQ(GFXD3D9RenderState[GFXRSZEnable], D3DRS_ZENABLE);
   EXPECT_EQ(GFXD3D9RenderState[GFXRSBlendOpAlpha], D3DRS_BLENDOPALPHA);
   EXPECT_EQ(GFXD3D9RenderState[GFXRSdaptiveTess_Z], D3DRS_ADAPTIVETESS_Z);
   EXPECT_EQ(GFXD3D9TextureOp[GFXTOPDotProduct3], D3DTOP_DOTPRODUCT3);
   EXPECT_EQ(GFXD3D9TextureOp[GFXTOPLERP], D3DTOP_LERP);
   EXPECT_EQ(GFXD3D9TextureStageState[GFXTSSTexCoordIndex], D3DTSS_TEXCOORDINDEX);
   EXPECT_EQ(GFXD3D9TextureStageState[GFXTSSBumpEnvlScale], D3DTSS_BUMPENVLSCALE);
   EXPECT_EQ(GFXD3D9TextureStageState[GFXTSSConstant], D3DTSS_CONSTANT);
   // The engine's name and Direct3D's list the channels in a different order; this is the intended
   // pair, not a swap of red and blue.
   EXPECT_EQ(GFXD3D9TextureFormat[GFXFormatR8G8B8A8], D3DFMT_A8R8G8B8);
   EXPECT_EQ(GFXD3D9TextureFormat[GFXFormatR5G5B5A1], D3DFMT_A1R5G5B5);
   EXPECT_EQ(GFXD3D9TextureFormat[GFXFormatDXT5], D3DFMT_DXT5);
   EXPECT_EQ(GFXD3D9Blend[GFXBlendSrcAlphaSat], D3DBLEND_SRCALPHASAT);
   EXPECT_EQ(GFXD3D9FillMode[GFXFillSolid], D3DFILL_SOLID);
   EXPECT_EQ(GFXD3D9DeclType[GFXDeclType_Color], D3DDECLTYPE_D3DCOLOR);
   EXPECT_EQ(GFXD3D9EnumTranslate::toEngineFormat(D3DFMT_X8R8G8B8), GFXFormatR8G8B8X8);
   // A format without an engine counterpart comes back as its own number. The casts are there
   // because the two sides are different enumerations.
   EXPECT_EQ(U32(GFXD3D9EnumTranslate::toEngineFormat(D3DFMT_INDEX16)), U32(D3DFMT_INDEX16));
   EXPECT_EQ(warningCount(console), 0u);
}

// --- the lost device ---------------------------------------------------------------------------------------

TEST_F(PCD3D9SetupTest, ALostDeviceIsWaitedForUpToTwoSecondsThenTheFrameIsSkipped)
{
   makeDevice();
   // The first "lost" answer costs no sleep and each further one costs 50 ms: 31 answers give 30 x
   // 50 = 1500, 5 give 4 x 50 = 200, and 41 give 40 x 50 = 2000, where the wait is given up. The
   // sleeps are counted by the hook, so the test takes no real time.
   const struct
   {
      U32 lostAnswers; ///< TestCooperativeLevel answers "lost" this many times
      HRESULT then;
      GFXPCD3D9Setup::DeviceWait result;
      U32 sleptMs;
   } cases[] = {
      {0, D3D_OK, GFXPCD3D9Setup::DeviceReady, 0},
      {31, D3D_OK, GFXPCD3D9Setup::DeviceReady, 1500}, // back after 1.5 s
      {5, D3DERR_DEVICENOTRESET, GFXPCD3D9Setup::DeviceNeedsReset, 200},
      {41, D3D_OK, GFXPCD3D9Setup::DeviceStillLost, 2000}, // still lost after 40 x 50 ms
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.lostAnswers);
      sSleptMs = 0;
      // Scripted answers are used in the order they were added: first the "lost" ones, then the
      // different one if the case has it. Once they run out the device answers D3D_OK, so that
      // outcome needs no script.
      session().failNext("TestCooperativeLevel", D3DERR_DEVICELOST, c.lostAnswers);
      if (c.then != D3D_OK)
         session().failNext("TestCooperativeLevel", c.then, 1);
      ConsoleCapture console;
      EXPECT_EQ(GFXPCD3D9Setup::waitForLostDevice(device), c.result);
      EXPECT_EQ(sSleptMs, c.sleptMs);
      // Each message is compared with a condition, not just looked for, so the test also fails
      // when a message is printed in a case that should not have it.
      const bool skipped = c.result == GFXPCD3D9Setup::DeviceStillLost;
      EXPECT_EQ(console.contains("GFXPCD3D9Device::beginScene - Device lost and reset wait time exceeded, skipping "
                                 "reset (will retry later)"),
                skipped);
      EXPECT_EQ(console.contains("GFXPCD3D9Device::beginScene - Device needs to be reset, resetting device..."),
                c.result == GFXPCD3D9Setup::DeviceNeedsReset);
      EXPECT_EQ(console.contains("GFXPCD3D9Device::beginScene - Device needs to be reset, waiting on device..."),
                c.sleptMs > 0);
      session().takeScripted("TestCooperativeLevel"); // nothing scripted is left over
   }
   // The frame after a skipped one asks again and finds the device back.
   EXPECT_EQ(GFXPCD3D9Setup::waitForLostDevice(device), GFXPCD3D9Setup::DeviceReady);
}

// --- the card profiler and formats -------------------------------------------------------------------------

TEST_F(PCD3D9SetupTest, TheCardProfilerReadsItsCapabilitiesFromTheDevice)
{
   // The texture size is the smaller of width and height: 2048 by 1024 gives 1024. The lerp blend
   // is lost without the LERP operation or with a single blend stage. The four-stage blend is lost
   // without the temporary register or with three stages, but does not need LERP, as the second
   // row shows.
   const struct
   {
      const char* settings;
      U32 autoMip, maxSize, lerp, fourStage;
   } cases[] = {
      {"caps.maxTextureWidth = 2048\ncaps.maxTextureHeight = 1024\n", 1, 1024, 1, 1},
      {"caps.autoGenMipmaps = 0\ncaps.textureOps = DISABLE MODULATE SUBTRACT\n", 0, 4096, 0, 1},
      {"caps.textureOps = LERP SUBTRACT\ncaps.tempRegisterArg = 0\n", 1, 4096, 1, 0},
      {"caps.maxTextureBlendStages = 3\n", 1, 4096, 1, 0},
      {"caps.maxTextureBlendStages = 1\n", 1, 4096, 0, 0},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.settings);
      session().reset();
      ASSERT_TRUE(session().settings.apply(c.settings));
      makeDevice();
      GFXD3D9CardProfiler profiler(d3d, device);
      // Reads the capabilities into the profiler, so it has to run before the queries below.
      profiler.init();
      EXPECT_EQ(profiler.getRendererString(), String("D3D9"));
      // 99 is the answer for a capability that was not recorded. As no row expects it, a name
      // missing from the profiler shows up as a failure.
      EXPECT_EQ(profiler.getCapability("autoMipMapLevel", 99), c.autoMip);
      EXPECT_EQ(profiler.getCapability("maxTextureSize", 99), c.maxSize);
      EXPECT_EQ(profiler.getCapability("lerpDetailBlend", 99), c.lerp);
      EXPECT_EQ(profiler.getCapability("fourStageDetailBlend", 99), c.fourStage);
      device->Release();
      device = nullptr;
      d3d->Release();
      d3d = nullptr;
   }
}

TEST_F(PCD3D9SetupTest, QueryFormatAsksForTheProfilesUseAndMayDropAutomaticMipmaps)
{
   // Each line replaces the list of formats for one use. Uses not named here, such as plain
   // textures or depth buffers, keep the device's own lists.
   ASSERT_TRUE(session().settings.apply("formats.autogenmipmap = A8R8G8B8\n"
                                        "formats.rendertarget = A8R8G8B8 R16F\n"));
   makeDevice();
   GFXD3D9CardProfiler profiler(d3d, device);
   // Profiles live for the whole process (they are listed in one chain), so the engine's own ones serve.
   const GFXTextureUsage& plain = GFXDefaultStaticDiffuseProfile;
   const GFXTextureUsage& target = GFXDefaultRenderTargetProfile;
   const GFXTextureUsage& depth = GFXDefaultZTargetProfile;
   // The flag goes in as a wish and comes out as the answer. When a format is taken but cannot
   // generate mipmaps, as DXT1 here, the flag is cleared and the result is still true. When the
   // format is refused the flag stays as it was: R5G6B5 as a target keeps true. The last row lies
   // outside the format table and must be refused, not looked up.
   const struct
   {
      GFXFormat format;
      const GFXTextureUsage* profile;
      bool autoMipIn;
      bool result;
      bool autoMipOut;
   } cases[] = {
      {GFXFormatR8G8B8A8, &plain, true, true, true},
      {GFXFormatDXT1, &plain, true, true, false}, // taken, but without automatic mipmaps
      {GFXFormatDXT1, &plain, false, true, false},
      {GFXFormatR16F, &target, false, true, false},
      {GFXFormatR5G6B5, &target, false, false, false},
      {GFXFormatR5G6B5, &target, true, false, true},
      {GFXFormatD24S8, &depth, false, true, false},
      {GFXFormatR8G8B8A8, &depth, false, false, false},
      {GFXFormat(GFXFormat_COUNT), &plain, false, false, false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << U32(c.format) << " for " << c.profile->getName().utf8());
      // queryFormat() writes to its last argument, so it gets a copy and the table stays
      // unchanged.
      bool autoMip = c.autoMipIn;
      EXPECT_EQ(profiler.queryFormat(c.format, c.profile, autoMip), c.result);
      EXPECT_EQ(autoMip, c.autoMipOut);
   }
}

TEST_F(PCD3D9SetupTest, TheFirstSupportedFormatIsChosenElseR8G8B8A8)
{
   // R16F can be a render target but is left out of the blending list; A8R8G8B8 is on both. The
   // two calls on the same candidates below differ because of this.
   ASSERT_TRUE(session().settings.apply("formats.blend = A8R8G8B8\nformats.rendertarget = R16F A8R8G8B8\n"));
   // The choice is made by asking the Direct3D object, so no device is needed.
   makeD3D();
   const GFXTextureUsage* target = &GFXDefaultRenderTargetProfile;
   Vector<GFXFormat> candidates;
   candidates.push_back(GFXFormatR5G6B5);
   candidates.push_back(GFXFormatR16F);
   candidates.push_back(GFXFormatR8G8B8A8);
   // The candidates are tried in order: R5G6B5 is no render target here, so R16F, the second, is
   // taken although R8G8B8A8 would do as well.
   EXPECT_EQ(GFXPCD3D9Setup::selectSupportedFormat(d3d, target, candidates, true, false, false), GFXFormatR16F);
   // With blending asked for, R16F drops out too and the third candidate is reached.
   EXPECT_EQ(GFXPCD3D9Setup::selectSupportedFormat(d3d, target, candidates, true, true, false),
             GFXFormatR8G8B8A8);
   Vector<GFXFormat> none;
   none.push_back(GFXFormatR5G6B5);
   // The fall-back is returned although it is not among the candidates, so a caller gets a usable
   // format name and no sign that its list failed. An empty list, below, ends the same way.
   EXPECT_EQ(GFXPCD3D9Setup::selectSupportedFormat(d3d, target, none, true, false, false), GFXFormatR8G8B8A8);
   EXPECT_EQ(GFXPCD3D9Setup::selectSupportedFormat(d3d, target, Vector<GFXFormat>(), true, false, false),
             GFXFormatR8G8B8A8);
}
