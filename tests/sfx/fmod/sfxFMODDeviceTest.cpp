// The FMOD back end over the host's FMOD library, read through the library's call log: binding and the
// version and driver checks, device start-up with its fall-back and failures, user sounds and their
// formats, files FMOD loads itself with the suffix search, voices replaying their stored values to new
// channels, the voice limit, and failed calls reported as errors.
#include "sfx/fmod/fmodStandInControls.h"

#include "console/console.h"
#include "console/consoleCapture.h"
#include "math/mMatrix.h"
#include "sfx/fmod/sfxFMODBuffer.h"
#include "sfx/fmod/sfxFMODDevice.h"
#include "sfx/fmod/sfxFMODProvider.h"
#include "sfx/fmod/sfxFMODVoice.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

namespace
{
   bool isAvailable(SFXProvider* wanted)
   {
      for (SFXProvider* p = SFXProvider::getFirstProvider(); p; p = p->getNextProvider())
         if (p == wanted)
            return true;
      return false;
   }

   /// The log lines that contain part.
   std::vector<std::string> linesWith(const std::string& log, const std::string& part)
   {
      std::vector<std::string> out;
      std::istringstream in(log);
      for (std::string line; std::getline(in, line);)
         if (line.find(part) != std::string::npos)
            out.push_back(line);
      return out;
   }

   SFXStreamRef memoryStream(size_t bytes, const SFXFormat& format)
   {
      return SFXStreamRef(new MemorySFXStream(MemorySFXStream::countingBytes(bytes), format));
   }

   const std::string InvalidParam = fmodErrorText(FMOD_ERR_INVALID_PARAM);

   class FModDeviceTest : public SoundFileTest
   {
   protected:
      void SetUp() override
      {
         SoundFileTest::SetUp();
         ASSERT_TRUE(fmod.loaded());
         fmod.reset();
         Con::setBoolVariable("$pref::SFX::FMOD::noCustomFileLoading", false);
         Con::setBoolVariable("$_forceAllMainThread", false);
      }
      void TearDown() override
      {
         device.reset();
         SFXDevice::deleteDeadBuffers();
         provider.reset();
         Con::setBoolVariable("$pref::SFX::FMOD::noCustomFileLoading", false);
         EXPECT_EQ(fmod.liveSounds(), 0);
         fmod.reset();
         SoundFileTest::TearDown();
      }

      void makeProvider()
      {
         provider = std::make_unique<SFXFMODProvider>();
         provider->init();
         ASSERT_FALSE(provider->getDeviceInfo().empty());
      }

      void open()
      {
         makeProvider();
         device.reset(static_cast<SFXFMODDevice*>(provider->createDevice("", false, 32)));
         ASSERT_NE(device, nullptr);
      }

      std::unique_ptr<SFXDescription> describe(bool is3D, bool streaming, bool looping = false)
      {
         auto d = std::make_unique<SFXDescription>();
         d->mIs3D = is3D;
         d->mIsStreaming = streaming;
         d->mIsLooping = looping;
         d->mStreamPacketSize = 1; // seconds
         d->validate();
         return d;
      }

      /// Runs the device's updates until the condition holds (false after 5 s).
      bool settle(const std::function<bool()>& done)
      {
         for (int i = 0; i < 5000; ++i)
         {
            SFXInternal::waitForReads();
            device->update(nullptr);
            if (done())
               return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
         }
         return done();
      }

      /// A whole 16-bit mono sound at 1000 Hz, loaded into its FMOD sound.
      StrongRefPtr<SFXBuffer> readyBuffer(SFXDescription* description, size_t bytes = 4000)
      {
         StrongRefPtr<SFXBuffer> buffer = device->createBuffer(memoryStream(bytes, SFXFormat(1, 16, 1000)), description);
         EXPECT_NE(buffer, nullptr);
         if (buffer)
         {
            EXPECT_TRUE(settle([&] { return buffer->getStatus() == SFXBuffer::StatusReady; }));
         }
         return buffer;
      }

      /// Writes a file in the scratch directory with python's wave module (or plain bytes when frames < 0).
      void writeFile(const std::string& name, int channels = 1, int width = 2, int rate = 22050, int frames = 33075)
      {
         if (frames < 0)
         {
            writeWholeFile(hostPath(name), std::vector<U8>{'n', 'o', 't', ' ', 'w', 'a', 'v'});
            return;
         }
         run({"python3", "-c",
              "import wave, sys\n"
              "w = wave.open(sys.argv[1], 'wb')\n"
              "w.setnchannels(" + std::to_string(channels) + "); w.setsampwidth(" + std::to_string(width) +
                 "); w.setframerate(" + std::to_string(rate) + ")\n"
              "w.writeframes(bytes(" + std::to_string(channels * width * frames) + "))\n",
              hostPath(name)});
      }

      FModStandInControls fmod;
      std::unique_ptr<SFXFMODProvider> provider;
      std::unique_ptr<SFXFMODDevice> device;
   };

   TEST_F(FModDeviceTest, VersionsUpToTheOldestRefusedOneLeaveTheProviderOut)
   {
      struct Case
      {
         U32 version;
         bool available;
         std::vector<std::string> lines;
      };
      const Case cases[] = {
         {0x42602, false, {"SFXFMODProvider - FMod version in DLL is too old - FMod  not available."}},
         {0x42603, true, {"SFXFMODProvider - FMOD version: 4.38.3"}},
         {0x1000, false, {"SFXFMODProvider - FMod version in DLL is too old - FMod  not available."}},
      };
      for (const Case& c : cases)
      {
         fmod.reset();
         fmod.setVersion(c.version);
         ConsoleCapture console;
         SFXFMODProvider local;
         local.init();
         EXPECT_EQ(isAvailable(&local), c.available) << std::hex << c.version;
         EXPECT_EQ(console.texts(), c.lines) << std::hex << c.version;
         EXPECT_EQ(local.getDeviceInfo().empty(), !c.available);
      }
   }

   TEST_F(FModDeviceTest, InitBindsAndListsTheDriversAsDevicesOfThirtyTwoSoftwareBuffers)
   {
      const std::string longName(300, 'x');
      fmod.setDrivers(("Speakers\n" + longName).c_str());
      SFXFMODProvider local;
      local.init();
      EXPECT_EQ(fmod.log(), "FMOD_System_Create()\n"
                            "FMOD_System_GetVersion()\n"
                            "FMOD_System_GetNumDrivers()\n"
                            "FMOD_System_GetDriverInfo(0, 256, null)\n"
                            "FMOD_System_GetDriverInfo(1, 256, null)\n");
      ASSERT_TRUE(isAvailable(&local));
      ASSERT_EQ(local.getDeviceInfo().size(), 2u);
      EXPECT_STREQ(local.getDeviceInfo()[0]->name.utf8(), "Speakers");
      EXPECT_EQ(std::string(local.getDeviceInfo()[1]->name.utf8()), longName.substr(0, 255));
      for (SFXDeviceInfo* info : local.getDeviceInfo())
      {
         EXPECT_NE(dynamic_cast<SFXFMODProvider::FModDeviceInfo*>(info), nullptr);
         EXPECT_STREQ(info->driver.utf8(), "");
         EXPECT_FALSE(info->hasHardware);
         EXPECT_EQ(info->maxBuffers, 32);
      }
      EXPECT_TRUE(local.getFunctions().isLoaded);
   }

   TEST_F(FModDeviceTest, AMissingFunctionOrLibraryWarnsAndLeavesTheProviderUnavailable)
   {
      struct Case
      {
         const char* library;
         std::vector<std::string> warnings;
      };
      const Case cases[] = {
         {SKELMORE_TEST_FMOD_INCOMPLETE,
          {"FMod Loader: DLL bind failed for FMOD_Geometry_SetScale",
           std::string("SFXFMODProvider - Could not locate ") + SKELMORE_TEST_FMOD_INCOMPLETE + " - FMod  not available."}},
         {"/nonexistent/fmodex.so", {"SFXFMODProvider - Could not locate /nonexistent/fmodex.so - FMod  not available."}},
      };
      for (const Case& c : cases)
      {
         ConsoleCapture console;
         SFXFMODProvider local(c.library);
         local.init();
         EXPECT_FALSE(isAvailable(&local)) << c.library;
         EXPECT_FALSE(local.getFunctions().isLoaded);
         EXPECT_EQ(local.getFunctions().FMOD_System_Create, nullptr);
         EXPECT_EQ(console.texts(), c.warnings) << c.library;
         EXPECT_EQ(local.createDevice("", false, 8), nullptr);
      }
   }

   TEST_F(FModDeviceTest, EachFailingInitCallLeavesTheProviderUnavailableWithItsLine)
   {
      struct Case
      {
         const char* call;
         std::string line;
      };
      const Case cases[] = {
         {"System_Create", "SFXFMODProvider - Could not create the FMod system - FMod  not available."},
         {"System_GetVersion", "SFXFMODProvider - Failed to get fmod version!: " + InvalidParam},
         {"System_GetNumDrivers", "SFXFMODProvider - Failed to get driver count - FMod  not available.: " + InvalidParam},
         {"System_GetDriverInfo", "SFXFMODProvider - Failed to get driver name - FMod  not available."},
         {"", "SFXFMODProvider - No valid devices found - FMod  not available."},
      };
      for (const Case& c : cases)
      {
         fmod.reset();
         fmod.setVersion(0x42603);
         if (*c.call)
            fmod.fail(c.call, FMOD_ERR_INVALID_PARAM);
         else
            fmod.setDrivers("");
         ConsoleCapture console;
         SFXFMODProvider local;
         local.init();
         EXPECT_FALSE(isAvailable(&local)) << c.call;
         std::vector<std::string> texts = console.texts();
         // The version line comes before the driver steps.
         if (!texts.empty() && texts.front() == "SFXFMODProvider - FMOD version: 4.38.3")
            texts.erase(texts.begin());
         EXPECT_EQ(texts, std::vector<std::string>{c.line}) << c.call;
      }
   }

   TEST_F(FModDeviceTest, DeviceStartUpSetsTheDriverAndSpeakersAndAnEmulatedDriverGetsLargerBuffers)
   {
      struct Case
      {
         FMOD_CAPS caps;
         const char* log;
      };
      const Case cases[] = {
         {0, "FMOD_System_GetDriverCaps(0)\n"
             "FMOD_System_SetDriver(0)\n"
             "FMOD_System_SetSpeakerMode(5)\n"
             "FMOD_System_Init(100, 0x0, null)\n"},
         {FMOD_CAPS_HARDWARE_EMULATED, "FMOD_System_GetDriverCaps(0)\n"
                                       "FMOD_System_SetDriver(0)\n"
                                       "FMOD_System_SetSpeakerMode(5)\n"
                                       "FMOD_System_SetDSPBufferSize(1024, 10)\n"
                                       "FMOD_System_Init(100, 0x0, null)\n"},
      };
      for (const Case& c : cases)
      {
         fmod.reset();
         fmod.setCaps(c.caps, FMOD_SPEAKERMODE_5POINT1);
         makeProvider();
         fmod.clearLog();
         device.reset(static_cast<SFXFMODDevice*>(provider->createDevice("", true, 8)));
         ASSERT_NE(device, nullptr);
         EXPECT_EQ(fmod.log(), c.log);
         EXPECT_FALSE(device->getUseHardware());
         EXPECT_EQ(device->getMaxBuffers(), 32);
         ThreadSafeRef<AsyncUpdateThread> thread = SFXInternal::gUpdateThread;
         ASSERT_TRUE(thread);
         EXPECT_STREQ(thread->getName().utf8(), "FMOD Update Thread");
         fmod.clearLog();
         device.reset();
         EXPECT_FALSE(SFXInternal::gUpdateThread);
         EXPECT_EQ(fmod.log(), "FMOD_System_Close()\n");
         provider.reset();
      }

      // Everything on the main thread: no update thread.
      Con::setBoolVariable("$_forceAllMainThread", true);
      open();
      EXPECT_FALSE(SFXInternal::gUpdateThread);
   }

   TEST_F(FModDeviceTest, AnOutputThatCannotMakeItsBufferFallsBackToStereoOnce)
   {
      makeProvider();
      fmod.failOnce("System_Init", FMOD_ERR_OUTPUT_CREATEBUFFER);
      fmod.clearLog();
      device.reset(static_cast<SFXFMODDevice*>(provider->createDevice("", false, 32)));
      ASSERT_NE(device, nullptr);
      EXPECT_EQ(fmod.log(), "FMOD_System_GetDriverCaps(0)\n"
                            "FMOD_System_SetDriver(0)\n"
                            "FMOD_System_SetSpeakerMode(5)\n"
                            "FMOD_System_Init(100, 0x0, null)\n"
                            "  System_Init fails 58\n"
                            "FMOD_System_SetSpeakerMode(2)\n"
                            "FMOD_System_Init(100, 0x0, null)\n");
      device.reset();

      // Still failing in stereo: no device.
      fmod.fail("System_Init", FMOD_ERR_OUTPUT_CREATEBUFFER);
      ConsoleCapture console;
      EXPECT_EQ(provider->createDevice("", false, 32), nullptr);
      EXPECT_EQ(console.errors(), std::vector<std::string>{
                                     "SFXFMODDevice::_init() - SFXFMODDevice::SFXFMODDevice - failed to init system (" +
                                     std::string(fmodErrorText(FMOD_ERR_OUTPUT_CREATEBUFFER)) + ")"});
   }

   TEST_F(FModDeviceTest, EachFailingStartUpCallGivesItsErrorAndNoDevice)
   {
      struct Case
      {
         const char* call;
         const char* message;
      };
      const Case cases[] = {
         {"System_GetDriverCaps", "SFXFMODDevice::SFXFMODDevice - Failed to get driver caps"},
         {"System_SetDriver", "SFXFMODDevice::SFXFMODDevice - Failed to set driver"},
         {"System_SetSpeakerMode", "SFXFMODDevice::SFXFMODDevice - Failed to set the user selected speaker mode"},
         {"System_SetDSPBufferSize", "SFXFMODDevice::SFXFMODDevice - Failed to set DSP buffer size"},
         {"System_Init", "SFXFMODDevice::SFXFMODDevice - failed to init system"},
      };
      fmod.setCaps(FMOD_CAPS_HARDWARE_EMULATED, FMOD_SPEAKERMODE_STEREO);
      makeProvider();
      for (const Case& c : cases)
      {
         fmod.fail(c.call, FMOD_ERR_INVALID_PARAM);
         ConsoleCapture console;
         EXPECT_EQ(provider->createDevice("", false, 32), nullptr) << c.call;
         EXPECT_EQ(console.errors(), std::vector<std::string>{"SFXFMODDevice::_init() - " + std::string(c.message) +
                                                             " (" + InvalidParam + ")"});
         EXPECT_FALSE(SFXInternal::gUpdateThread);
         fmod.fail(c.call, 0);
      }

      // Without a system there is nothing to start.
      fmod.fail("System_Create", FMOD_ERR_MEMORY);
      SFXFMODProvider noSystem;
      noSystem.init();
      SFXFMODDevice orphan(&noSystem, const_cast<FModFNTable*>(&noSystem.getFunctions()), nullptr, "orphan");
      ConsoleCapture console;
      EXPECT_FALSE(orphan._init());
      EXPECT_EQ(console.errors(), std::vector<std::string>{
                                     "SFXFMODDevice::_init() - can't init w/o an existing FMOD system handle!"});
   }

   TEST_F(FModDeviceTest, UserSoundsTakeTheFormatOfTheirBitsAndTwelveBitsIsRefused)
   {
      open();
      struct Case
      {
         U8 channels, bitsPerFrame;
         bool is3D, streaming;
         const char* line; ///< empty: no buffer
         FMOD_MODE mode;   ///< as the library keeps it
      };
      // Five seconds of sound: whole, or a ring of three one-second packets.
      const Case cases[] = {
         {1, 8, false, false, "FMOD_System_CreateSound(user, 0x448, size 64, 40000 bytes, 1 channels, 8000 Hz, format 1, decode 8000)", 0x449},
         {2, 32, true, false, "FMOD_System_CreateSound(user, 0x450, size 64, 160000 bytes, 2 channels, 8000 Hz, format 2, decode 8000)", 0x451},
         {1, 24, false, true, "FMOD_System_CreateSound(user, 0x2044a, size 64, 72000 bytes, 1 channels, 8000 Hz, format 3, decode 8000)", 0x2044a},
         {2, 64, true, true, "FMOD_System_CreateSound(user, 0x20452, size 64, 192000 bytes, 2 channels, 8000 Hz, format 4, decode 8000)", 0x20452},
         {1, 12, false, false, "", 0},
         {2, 24, false, false, "", 0},
      };
      for (const Case& c : cases)
      {
         auto description = describe(c.is3D, c.streaming);
         const SFXFormat format(c.channels, c.bitsPerFrame, 8000);
         fmod.clearLog();
         ConsoleCapture console;
         StrongRefPtr<SFXBuffer> buffer =
            device->createBuffer(memoryStream(size_t(format.getBytesPerSample()) * 8000 * 5, format), description.get());
         const std::vector<std::string> made = linesWith(fmod.log(), "FMOD_System_CreateSound(");
         if (!*c.line)
         {
            EXPECT_EQ(buffer, nullptr) << int(c.bitsPerFrame);
            EXPECT_TRUE(made.empty());
            EXPECT_EQ(console.errors(), std::vector<std::string>{"SFXFMODBuffer::SFXFMODBuffer() - unsupported "
                                                                "bits-per-sample (what format is it in, 15bit PCM?)"});
            continue;
         }
         ASSERT_NE(buffer, nullptr) << c.line;
         std::string line = c.line;
         line.replace(line.find("size 64"), 7, "size " + std::to_string(sizeof(FMOD_CREATESOUNDEXINFO)));
         EXPECT_EQ(made, std::vector<std::string>{line});
         EXPECT_EQ(static_cast<SFXFMODBuffer*>(buffer.getPointer())->getMode(), c.mode);
         buffer = nullptr;
         SFXDevice::deleteDeadBuffers();
      }
   }

   TEST_F(FModDeviceTest, TheSuffixSearchFindsTheFirstFileInItsOrder)
   {
      open();
      struct Case
      {
         std::vector<std::string> files;
         std::string asked, loaded; ///< loaded empty: nothing loads
      };
      const Case cases[] = {
         {{"only.mp3"}, "only", "only.mp3"},
         {{"both.wav", "both.ogg"}, "both", "both.ogg"},
         {{"named.wav", "named.wav.ogg"}, "named.wav", "named.wav"},
         {{"Mixed.FLAC"}, "mixed", "Mixed.FLAC"},
         {{"nothing.txt"}, "nothing", ""},
      };
      for (const Case& c : cases)
      {
         for (const std::string& file : c.files)
            writeFile(file, 1, 2, 22050, -1);
         auto description = describe(false, false);
         fmod.clearLog();
         ConsoleCapture console;
         StrongRefPtr<SFXBuffer> buffer = device->createBuffer(String(virtualPath(c.asked).c_str()), description.get());
         const std::vector<std::string> made = linesWith(fmod.log(), "FMOD_System_CreateSound(");
         if (c.loaded.empty())
         {
            EXPECT_EQ(buffer, nullptr);
            EXPECT_TRUE(made.empty());
            EXPECT_EQ(console.errors(), std::vector<std::string>{"SFXFMODBuffer::SFXFMODBuffer - failed to load '" +
                                                                virtualPath(c.asked) + "' through FMOD"});
            continue;
         }
         ASSERT_NE(buffer, nullptr) << c.asked;
         EXPECT_EQ(made, std::vector<std::string>{"FMOD_System_CreateSound(" + hostPath(c.loaded) + ", 0x48)"});
         EXPECT_EQ(device->getBufferCount(), 1u);
         buffer = nullptr;
         SFXDevice::deleteDeadBuffers();
      }
   }

   TEST_F(FModDeviceTest, AFileFModLoadsGivesItsFormatAndLengthAndStreamsWithAVoiceOfItsOwn)
   {
      open();
      writeFile("voice.wav", 2, 2, 22050, 33075);
      auto description = describe(true, true, true);
      fmod.clearLog();
      StrongRefPtr<SFXBuffer> buffer = device->createBuffer(String(virtualPath("voice").c_str()), description.get());
      ASSERT_NE(buffer, nullptr);
      EXPECT_EQ(linesWith(fmod.log(), "FMOD_System_CreateSound(")[0],
                "FMOD_System_CreateSound(" + hostPath("voice.wav") + ", 0xd2)");
      EXPECT_EQ(buffer->getFormat(), SFXFormat(2, 32, 22050));
      EXPECT_EQ(buffer->getDuration(), 1500u);
      EXPECT_EQ(buffer->getStatus(), SFXBuffer::StatusReady);
      EXPECT_FALSE(buffer->isStreaming()) << "FMOD streams the file, not the sound system";
      EXPECT_TRUE(buffer->isUnique());
      EXPECT_EQ(buffer->getMemoryUsed(), 33075u * 4);
   }

   TEST_F(FModDeviceTest, WithCustomFileLoadingOffTheEnginesDecodersOpenTheFile)
   {
      writeFile("tone.wav", 1, 2, 8000, 4000);
      SFXSystem system;
      makeProvider();
      ASSERT_TRUE(system.createDevice("FMOD", "", false, 32, true));
      SFXDescription description;
      description.validate();
      for (bool custom : {true, false})
      {
         Con::setBoolVariable("$pref::SFX::FMOD::noCustomFileLoading", !custom);
         SFXProfile profile(&description, virtualPath("tone.wav").c_str(), false);
         fmod.clearLog();
         StrongRefPtr<SFXBuffer> buffer(profile.getBuffer());
         ASSERT_NE(buffer, nullptr) << custom;
         const std::vector<std::string> made = linesWith(fmod.log(), "FMOD_System_CreateSound(");
         ASSERT_EQ(made.size(), 1u);
         if (custom)
            EXPECT_EQ(made[0], "FMOD_System_CreateSound(" + hostPath("tone.wav") + ", 0x48)");
         else
            EXPECT_EQ(made[0].rfind("FMOD_System_CreateSound(user, 0x448,", 0), 0u) << made[0];
         EXPECT_EQ(buffer->getDuration(), 500u);
      }
      system.deleteDevice();
   }

   TEST_F(FModDeviceTest, ValuesSetBeforeTheFirstPlayReachTheNewChannelInTheirOrder)
   {
      open();
      auto description = describe(true, false);
      StrongRefPtr<SFXBuffer> buffer = readyBuffer(description.get());
      StrongRefPtr<SFXVoice> voice(device->createVoice(true, buffer));
      ASSERT_NE(voice, nullptr);
      MatrixF transform(true);
      transform.setColumn(3, Point3F(1, 2, 3));
      fmod.clearLog();
      voice->setCone(90, 180, 0.25f);
      voice->setPitch(2);
      voice->setVolume(0.5f);
      voice->setTransform(transform);
      voice->setMinMaxDistance(5, 50);
      voice->setVelocity(Point3F(4, 5, 6));
      EXPECT_EQ(fmod.log(), "") << "no channel yet";
      EXPECT_EQ(static_cast<SFXFMODVoice*>(voice.getPointer())->getDirtyFlags(), 0x3Fu);
      voice->play(false);
      EXPECT_EQ(fmod.log(), "FMOD_System_PlaySound(-1, sound#1, 1)\n"
                            "  = channel#2\n"
                            "FMOD_Channel_Set3DAttributes(channel#2, null, (4, 6, 5))\n"
                            "FMOD_Channel_Set3DMinMaxDistance(channel#2, 5, 50)\n"
                            "FMOD_Channel_Set3DAttributes(channel#2, (1, 3, 2), null)\n"
                            "FMOD_Channel_Set3DConeOrientation(channel#2, (0, 0, 1))\n"
                            "FMOD_Channel_SetVolume(channel#2, 0.5)\n"
                            "FMOD_Channel_SetFrequency(channel#2, 2000)\n"
                            "FMOD_Channel_Set3DConeSettings(channel#2, 90, 180, 0.25)\n"
                            "FMOD_Channel_SetMode(channel#2, 0x100001)\n"
                            "FMOD_Channel_SetLoopCount(channel#2, 0)\n"
                            "FMOD_Channel_SetPaused(channel#2, 0)\n");
      EXPECT_EQ(voice->getStatus(), SFXStatusPlaying);

      // With the channel, each value goes at once; a 2D voice keeps no 3D values at all.
      fmod.clearLog();
      voice->setVolume(0.75f);
      EXPECT_EQ(fmod.log(), "FMOD_Channel_SetVolume(channel#2, 0.75)\n");
      auto flat = describe(false, false);
      StrongRefPtr<SFXBuffer> flatBuffer = readyBuffer(flat.get());
      StrongRefPtr<SFXVoice> flatVoice(device->createVoice(false, flatBuffer));
      flatVoice->setTransform(transform);
      flatVoice->setVelocity(Point3F(1, 1, 1));
      flatVoice->setMinMaxDistance(1, 2);
      EXPECT_EQ(static_cast<SFXFMODVoice*>(flatVoice.getPointer())->getDirtyFlags(), 0u);
   }

   TEST_F(FModDeviceTest, AChangedDistanceModelReachesAVoiceAtItsNextPlay)
   {
      open();
      auto description = describe(true, false);
      StrongRefPtr<SFXBuffer> buffer = readyBuffer(description.get());
      StrongRefPtr<SFXVoice> voice(device->createVoice(true, buffer));
      voice->play(true);
      EXPECT_EQ(linesWith(fmod.log(), "FMOD_Channel_SetMode(channel#2, 0x100002)").size(), 1u) << fmod.log();
      EXPECT_EQ(linesWith(fmod.log(), "FMOD_Channel_SetLoopCount(channel#2, -1)").size(), 1u);
      fmod.clearLog();
      device->setDistanceModel(SFXDistanceModelLinear);
      EXPECT_EQ(fmod.log(), "");
      voice->play(false);
      EXPECT_EQ(linesWith(fmod.log(), "FMOD_Channel_SetMode(channel#2, 0x200001)").size(), 1u) << fmod.log();
      fmod.clearLog();
      device->setDistanceModel(SFXDistanceModelLogarithmic);
      voice->stop();
      voice->play(false);
      EXPECT_EQ(linesWith(fmod.log(), "FMOD_Channel_SetMode(channel#3, 0x100001)").size(), 1u) << fmod.log();
   }

   TEST_F(FModDeviceTest, TheChannelAStreamGetsBackAfterASeekOrARestartKeepsTheModeOfItsPlay)
   {
      // The buffer updates run on this thread, so that each new channel shows in the log in its turn.
      Con::setBoolVariable("$_forceAllMainThread", true);
      open();
      device->setDistanceModel(SFXDistanceModelLinear);
      auto description = describe(true, true);
      // Five seconds of 8 kHz 16-bit mono through a ring of three one-second packets.
      StrongRefPtr<SFXBuffer> buffer = device->createBuffer(memoryStream(80000, SFXFormat(1, 16, 8000)), description.get());
      ASSERT_NE(buffer, nullptr);
      StrongRefPtr<SFXVoice> voice(device->createVoice(true, buffer));
      ASSERT_NE(voice, nullptr);
      auto* fmodVoice = static_cast<SFXFMODVoice*>(voice.getPointer());
      voice->setVolume(0.5f);

      struct Case
      {
         const char* what;
         std::function<void()> action;
      };
      const Case cases[] = {
         {"first play", [&] { voice->play(false); }},
         {"seek", [&] { voice->setPosition(16000); }},
         {"restart", [&] {
             voice->stop();
             voice->play(false);
          }},
      };
      FMOD_CHANNEL* previous = nullptr;
      for (const Case& c : cases)
      {
         fmod.clearLog();
         c.action();
         ASSERT_TRUE(settle([&] {
            return voice->getStatus() == SFXStatusPlaying && fmodVoice->getChannel() &&
                   fmodVoice->getChannel() != previous;
         })) << c.what;
         previous = fmodVoice->getChannel();
         // The settings the channel that ended up playing received, from its making on (its positions
         // aside).
         const std::string channel = "channel#" + std::to_string(uintptr_t(previous));
         std::vector<std::string> calls;
         for (const std::string& line : linesWith(fmod.log(), channel))
            if ((line.find(channel + ",") != std::string::npos && line.find("Position(") == std::string::npos) ||
                line == "  = " + channel)
               calls.push_back(line);
         const std::vector<std::string> expected = {
            "  = " + channel,
            "FMOD_Channel_SetVolume(" + channel + ", 0.5)",
            "FMOD_Channel_SetMode(" + channel + ", 0x200002)",
            "FMOD_Channel_SetLoopCount(" + channel + ", -1)",
            "FMOD_Channel_SetPaused(" + channel + ", 0)",
         };
         calls.resize(std::min(calls.size(), expected.size()));
         EXPECT_EQ(calls, expected) << c.what << "\n" << fmod.log();
      }
   }

   TEST_F(FModDeviceTest, PositionsStatusAndSeeksGoThroughTheChannel)
   {
      open();
      auto description = describe(false, false);
      // Two seconds at 1000 Hz: the stepped clock moves the channel 1000 samples a second.
      StrongRefPtr<SFXBuffer> buffer = readyBuffer(description.get());
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      EXPECT_EQ(voice->getPosition(), 0u) << "no channel yet";
      voice->play(false);
      fmod.step(500);
      EXPECT_EQ(voice->getPosition(), 500u);
      fmod.clearLog();
      voice->setPosition(1500);
      EXPECT_EQ(linesWith(fmod.log(), "FMOD_Channel_SetPosition(channel#2, 1500, 2)").size(), 1u) << fmod.log();
      fmod.step(250);
      EXPECT_EQ(voice->getPosition(), 1750u);
      voice->pause();
      EXPECT_EQ(voice->_status(), SFXStatusPaused);
      fmod.step(1000);
      EXPECT_EQ(voice->getPosition(), 1750u);
      voice->play(false);
      EXPECT_EQ(voice->getStatus(), SFXStatusPlaying);
      // Played out: FMOD frees the channel, and the voice reads as stopped.
      fmod.step(300);
      EXPECT_EQ(voice->getStatus(), SFXStatusStopped);
      voice->stop();
      EXPECT_EQ(static_cast<SFXFMODVoice*>(voice.getPointer())->getChannel(), nullptr);
   }

   TEST_F(FModDeviceTest, DopplerAndRolloffReplaceTheirOwnScaleOnly)
   {
      open();
      fmod.clearLog();
      device->setDopplerFactor(2);
      device->setRolloffFactor(0.5f);
      EXPECT_EQ(fmod.log(), "FMOD_System_Get3DSettings()\n"
                            "FMOD_System_Set3DSettings(2, 1, 1)\n"
                            "FMOD_System_Get3DSettings()\n"
                            "FMOD_System_Set3DSettings(2, 1, 0.5)\n");
   }

   TEST_F(FModDeviceTest, TheListenerGoesAsXZYBeforeEachSystemUpdate)
   {
      open();
      SFXListener listener;
      MatrixF camera(true);
      camera.setColumn(3, Point3F(7, 8, 9));
      listener.setTransform(camera);
      listener.setVelocity(Point3F(1, 2, 3));
      fmod.clearLog();
      device->update(&listener);
      EXPECT_EQ(fmod.log(), "FMOD_System_Set3DListenerAttributes(0, (7, 9, 8), (1, 3, 2), (0, 0, 1), (0, 1, 0))\n"
                            "FMOD_System_Update()\n");
   }

   TEST_F(FModDeviceTest, MemoryStatisticsPrintTheLibrarysCounts)
   {
      open();
      auto description = describe(false, false);
      StrongRefPtr<SFXBuffer> buffer = readyBuffer(description.get(), 6000);
      buffer = nullptr;
      SFXDevice::deleteDeadBuffers();
      StrongRefPtr<SFXBuffer> smaller = readyBuffer(description.get(), 2000);
      ConsoleCapture console;
      Con::evaluate("fmodDumpMemoryStats();");
      EXPECT_EQ(console.texts(), std::vector<std::string>{"Fmod current: 2000, max: 6000"});
   }

   TEST_F(FModDeviceTest, BufferBytesFollowTheLibrarysCountAndFallBackWhenABufferGoes)
   {
      open();
      writeFile("loaded.wav", 1, 2, 8000, 1000);
      auto description = describe(false, false);
      StrongRefPtr<SFXBuffer> user = readyBuffer(description.get(), 6000);
      StrongRefPtr<SFXBuffer> file = device->createBuffer(String(virtualPath("loaded").c_str()), description.get());
      ASSERT_NE(file, nullptr);
      auto bytes = [] { return Con::getIntVariable("SFX::Device::numBufferBytes"); };
      EXPECT_EQ(bytes(), 6000 + 2000);

      user = nullptr;
      SFXDevice::deleteDeadBuffers();
      EXPECT_EQ(bytes(), 2000);
      file = nullptr;
      SFXDevice::deleteDeadBuffers();
      EXPECT_EQ(bytes(), 0);
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numBuffers"), 0);
   }

   TEST_F(FModDeviceTest, AVoiceBeyondTheHundredChannelsIsRefused)
   {
      open();
      auto description = describe(false, false);
      StrongRefPtr<SFXBuffer> buffer = readyBuffer(description.get());
      std::vector<StrongRefPtr<SFXVoice>> voices;
      for (S32 i = 0; i < SFXFMODDevice::MaxChannels; ++i)
      {
         voices.emplace_back(device->createVoice(false, buffer));
         ASSERT_NE(voices.back(), nullptr) << i;
         voices.back()->play(true);
      }
      EXPECT_EQ(device->createVoice(false, buffer), nullptr);
      EXPECT_EQ(linesWith(fmod.log(), "steals").size(), 0u);
      EXPECT_EQ(fmod.liveChannels(), 100);
      // One gone: room for one more.
      voices.pop_back();
      EXPECT_NE(device->createVoice(false, buffer), nullptr);
   }

   TEST_F(FModDeviceTest, FailedCallsAreReportedAsErrorsWithFModsText)
   {
      open();
      auto description = describe(false, false);
      SFXListener listener;
      struct Case
      {
         const char* call;
         std::function<void()> action;
         std::string error;
      };
      StrongRefPtr<SFXBuffer> buffer = readyBuffer(description.get());
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      const std::vector<Case> cases = {
         {"Channel_SetPaused", [&] { voice->play(false); }, "SFXFMODBuffer::play - Failed to unpause sound!: " + InvalidParam},
         {"Channel_SetMode", [&] { voice->play(false); }, "SFXFMODBuffer::play - failed to set mode on sound.: " + InvalidParam},
         {"Channel_SetLoopCount", [&] { voice->play(false); }, "SFXFMODBuffer::play - Failed to set looping!: " + InvalidParam},
         {"System_Set3DListenerAttributes", [&] { device->update(&listener); },
          "Failed to set 3d listener attribs!: " + InvalidParam},
         {"System_Update", [&] { device->update(nullptr); }, "Failed to update system!: " + InvalidParam},
         {"Sound_Lock", [&] { readyBuffer(description.get()); }, "SFXFMODBuffer::_copyData - failed to lock a sound buffer! (37)"},
         {"Sound_Unlock", [&] { readyBuffer(description.get()); }, "Failed to unlock sound buffer!: " + InvalidParam},
         {"System_CreateSound", [&] { EXPECT_EQ(device->createBuffer(memoryStream(100, SFXFormat(1, 16, 1000)), description.get()), nullptr); },
          "SFXFMODBuffer::SFXFMODBuffer - failed to create buffer (37)"},
         {"Sound_Release",
          [&] {
             readyBuffer(description.get());
             SFXDevice::deleteDeadBuffers();
          },
          "SFXFMODBuffer::~SFXFMODBuffer - Failed to release a sound!: " + InvalidParam},
      };
      for (const Case& c : cases)
      {
         fmod.fail(c.call, FMOD_ERR_INVALID_PARAM);
         ConsoleCapture console;
         c.action();
         fmod.fail(c.call, 0);
         EXPECT_EQ(console.errors(), std::vector<std::string>{c.error}) << c.call;
         SFXDevice::deleteDeadBuffers();
      }
      voice = nullptr;
      buffer = nullptr;
      device.reset();
      // The sound whose release failed is still the library's.
      EXPECT_EQ(fmod.liveSounds(), 1);
      fmod.reset();
   }

   TEST_F(FModDeviceTest, AStolenChannelIsDroppedAndTheNextPlayMakesANewOneWithTheStoredValues)
   {
      open();
      auto description = describe(false, false);
      StrongRefPtr<SFXBuffer> buffer = readyBuffer(description.get());
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      auto* fmodVoice = static_cast<SFXFMODVoice*>(voice.getPointer());
      voice->setVolume(0.5f);
      voice->play(true);
      FMOD_CHANNEL* first = fmodVoice->getChannel();
      ASSERT_NE(first, nullptr);

      // Another user of the library plays on every channel: the voice's, the oldest, is stolen.
      auto steal = [&] {
         FMOD_SOUND* sound = static_cast<SFXFMODBuffer*>(buffer.getPointer())->getSound();
         for (int i = 0; i < SFXFMODDevice::MaxChannels; ++i)
         {
            FMOD_CHANNEL* other = nullptr;
            ASSERT_EQ(fmod.FMOD_System_PlaySound(device->getSystem(), FMOD_CHANNEL_FREE, sound, 1, &other), FMOD_OK);
         }
      };
      steal();
      ConsoleCapture console;
      fmod.clearLog();
      voice->setVolume(0.25f);
      EXPECT_EQ(fmodVoice->getChannel(), nullptr);
      EXPECT_EQ(voice->getStatus(), SFXStatusStopped);
      voice->play(true);
      FMOD_CHANNEL* second = fmodVoice->getChannel();
      ASSERT_NE(second, nullptr);
      EXPECT_NE(second, first);
      const std::string log = fmod.log();
      EXPECT_LT(log.find("FMOD_System_PlaySound"), log.find("SetVolume(channel#" + std::to_string(uintptr_t(second)) + ", 0.25)"))
         << log;

      // Stolen again, and played straight away: the play itself makes the new channel.
      steal();
      fmod.clearLog();
      voice->play(true);
      FMOD_CHANNEL* third = fmodVoice->getChannel();
      ASSERT_NE(third, nullptr);
      EXPECT_NE(third, second);
      EXPECT_EQ(linesWith(fmod.log(), "FMOD_Channel_SetPaused(channel#" + std::to_string(uintptr_t(third)) + ", 0)").size(), 1u)
         << fmod.log();
      EXPECT_EQ(voice->getStatus(), SFXStatusPlaying);
      EXPECT_TRUE(console.errors().empty());
   }
}
