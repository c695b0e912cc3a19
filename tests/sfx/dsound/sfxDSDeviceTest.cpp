// The DirectSound back end over the host's DirectSound library, read through the library's call log:
// binding and enumeration, device start-up and its failures, voice limits, buffer flags, notification
// offsets, volume and pitch, duplicates, deferred 3D settings, the streamed ring and play positions.
#include "sfx/dsound/dsStandInControls.h"

#include "console/console.h"
#include "console/consoleCapture.h"
#include "math/mMatrix.h"
#include "sfx/dsound/sfxDSBuffer.h"
#include "sfx/dsound/sfxDSDevice.h"
#include "sfx/dsound/sfxDSProvider.h"
#include "sfx/dsound/sfxDSVoice.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestStreams.h"
#include "support/runTool.h"
#include "support/tempDir.h"
#include "windowManager/platformWindowMgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

namespace
{
   // The match is by pointer, so the result depends only on whether init() put this object on the
   // provider chain; a second provider with equal contents would not count.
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
      // getline() drops the newline, so the returned lines carry none. A line that holds the part
      // twice is still returned once, which lets the callers count calls by the size of the
      // result.
      for (std::string line; std::getline(in, line);)
         if (line.find(part) != std::string::npos)
            out.push_back(line);
      return out;
   }

   // Runs the program and returns what it prints, final newline included, so expected strings need
   // the newline too. The exit code is checked with EXPECT because a fatal ASSERT can't be used in
   // a function that returns a value; a failed run therefore still returns its output.
   std::string pythonOutput(const std::string& program)
   {
      const ToolResult result = runTool({"/usr/bin/python3", "-c", program});
      EXPECT_EQ(result.exitCode, 0) << result.output;
      return result.output;
   }

   SFXStreamRef memoryStream(std::shared_ptr<std::vector<U8>> bytes, const SFXFormat& format)
   {
      return SFXStreamRef(new MemorySFXStream(bytes, format));
   }

   // Holds the library's controls, a provider and a device for one test. A test that needs a
   // hardware buffer count or an empty log sets that up around open(); TearDown() then checks that
   // no sound buffer outlived the device.
   class DSDeviceTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
         // library that did not load.
         ASSERT_TRUE(ds.loaded());
         ds.reset();
         // Empty preferences select the defaults that the start-up test expects: 44100 Hz and 32
         // bits. Tests that set them rely on this to keep their values out of the next test.
         Con::setVariable("$pref::SFX::frequency", "");
         Con::setVariable("$pref::SFX::bitrate", "");
         Con::setBoolVariable("$_forceAllMainThread", false);
      }
      void TearDown() override
      {
         // The order matters: the body's own voice and buffer references are already gone, then
         // the device goes, then the buffers waiting for deletion. Only after that can the live
         // count be expected to be 0, and it has to be read before reset().
         device.reset();
         SFXDevice::deleteDeadBuffers();
         Con::setBoolVariable("$_forceAllMainThread", false);
         EXPECT_EQ(ds.liveBuffers(), 0);
         ds.reset();
      }

      // Any setHw3DBuffers() call has to come first, because init() already reads the
      // capabilities. A test that opens a second device drops the first one beforehand, since
      // assigning provider here destroys the old provider while device would still be set.
      void open(bool useHardware, S32 maxBuffers)
      {
         provider = std::make_unique<SFXDSProvider>();
         provider->init();
         ASSERT_FALSE(provider->getDeviceInfo().empty());
         // The empty name gives the primary device, which the start-up test sees as
         // DirectSoundCreate8(null). The unique_ptr owns the result; a null result is caught by
         // the next check.
         device.reset(static_cast<SFXDSDevice*>(provider->createDevice("", useHardware, maxBuffers)));
         ASSERT_NE(device, nullptr);
      }

      std::unique_ptr<SFXDescription> describe(bool is3D, bool streaming, bool looping = false)
      {
         auto d = std::make_unique<SFXDescription>();
         d->mIs3D = is3D;
         d->mIsStreaming = streaming;
         d->mIsLooping = looping;
         // With one-second packets a packet's size equals the byte rate: 8000 Hz, 16-bit mono
         // gives 16,000 bytes, and a ring of three packets 48,000.
         d->mStreamPacketSize = 1; // seconds
         // Runs last so that it sees the fields as the test set them.
         d->validate();
         return d;
      }

      /// Runs the device's updates until the condition holds (false after 5 s).
      bool settle(const std::function<bool()>& done)
      {
         // The limit counts passes, not time: 5000 sleeps of 1 ms, plus whatever the waiting and
         // updating take.
         for (int i = 0; i < 5000; ++i)
         {
            SFXInternal::waitForReads();
            device->update(nullptr);
            if (done())
               return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
         }
         // One more look, as the condition may have come true during the last sleep.
         return done();
      }

      // Members are destroyed in reverse order, so the device would go before the provider that
      // made it, and the controls last.
      DSStandInControls ds;
      std::unique_ptr<SFXDSProvider> provider;
      std::unique_ptr<SFXDSDevice> device;
   };

   TEST_F(DSDeviceTest, InitBindsTheThreeNamesAndListsDevicesThroughTheWideEnumeration)
   {
      // Has to precede init(), which probes each device's capabilities; the 32 comes back below as
      // maxBuffers and makes hasHardware true.
      ds.setHw3DBuffers(32);
      SFXDSProvider local;
      local.init();
      // The whole log is compared, so an extra or reordered call fails too. Each device is
      // created, asked for its capabilities and released before the next is tried, and none stays
      // open after init().
      EXPECT_EQ(ds.log(), "DirectSoundEnumerateW()\n"
                          "DirectSoundCreate8(null)\n"
                          "device.GetCaps(96)\n"
                          "device.Release() frees the device\n"
                          "DirectSoundCreate8(device)\n"
                          "device.GetCaps(96)\n"
                          "device.Release() frees the device\n");
      EXPECT_TRUE(isAvailable(&local));
      ASSERT_EQ(local.getDeviceInfo().size(), 2u);
      auto* primary = dynamic_cast<SFXDSProvider::DSDeviceInfo*>(local.getDeviceInfo()[0]);
      ASSERT_NE(primary, nullptr);
      EXPECT_STREQ(primary->name.utf8(), "Primary Sound Driver");
      EXPECT_FALSE(primary->hasGuid);
      EXPECT_TRUE(primary->hasHardware);
      EXPECT_EQ(primary->maxBuffers, 32);
      auto* second = dynamic_cast<SFXDSProvider::DSDeviceInfo*>(local.getDeviceInfo()[1]);
      EXPECT_STREQ(second->name.utf8(), "Stand-in Speakers");
      EXPECT_STREQ(second->driver.utf8(), "standin.sys");
      EXPECT_TRUE(second->hasGuid);
      // The ANSI enumeration function has to be bound as well, although the log above shows that
      // only the wide one is called.
      const auto& functions = local.getFunctions();
      EXPECT_TRUE(functions.isLoaded && functions.DirectSoundEnumerateA && functions.DirectSoundEnumerateW &&
                  functions.DirectSoundCreate8);
   }

   // The first half lets enumeration succeed but every capability query fail, which leaves an
   // empty list; the second half fails the enumeration itself. The two give different errors, and
   // neither puts the provider on the chain. The inner block ends the first provider and console
   // capture before the second pair starts.
   TEST_F(DSDeviceTest, ADeviceWhoseCapsFailIsSkippedAndAFailedEnumerationLeavesTheProviderOut)
   {
      {
         ds.fail("GetCaps", DS::E_FAIL);
         ConsoleCapture console;
         SFXDSProvider local;
         local.init();
         EXPECT_TRUE(local.getDeviceInfo().empty());
         EXPECT_FALSE(isAvailable(&local));
         EXPECT_EQ(console.errors(), std::vector<std::string>{"SFXDSProvider - No valid devices found!"});
      }
      ds.reset();
      // This failure is never switched off by hand; the reset() in TearDown() clears it for the
      // next test.
      ds.fail("DirectSoundEnumerateW", DS::E_FAIL);
      ConsoleCapture console;
      SFXDSProvider local;
      local.init();
      EXPECT_FALSE(isAvailable(&local));
      EXPECT_EQ(console.errors(), std::vector<std::string>{"SFXDSProvider - Device enumeration failed!"});
   }

   TEST_F(DSDeviceTest, AMissingFunctionOrLibraryWarnsAndLeavesTheProviderUnavailable)
   {
      struct Case
      {
         const char* library;
         std::vector<std::string> warnings;
      };
      // A library that loads but lacks a function gives two warnings, the bind failure and then
      // the general one. A path that can't be opened has no function to bind, so it gives only the
      // general one.
      const Case cases[] = {
         {SKELMORE_TEST_DSOUND_INCOMPLETE,
          {"DSound Loader: DLL bind failed for DirectSoundCreate8", "DirectSound failed to load."}},
         {"/nonexistent/dsound.so", {"DirectSound failed to load."}},
      };
      for (const Case& c : cases)
      {
         ConsoleCapture console;
         SFXDSProvider local(c.library);
         local.init();
         EXPECT_FALSE(isAvailable(&local)) << c.library;
         EXPECT_FALSE(local.getFunctions().isLoaded);
         // texts() is compared as a whole, so the order of the warnings counts and any further
         // console line fails the case.
         EXPECT_EQ(console.texts(), c.warnings) << c.library;
         EXPECT_EQ(local.createDevice("", false, 8), nullptr);
      }
   }

   TEST_F(DSDeviceTest, DeviceStartUpFollowsItsOrderWithTheFormatFromThePreferences)
   {
      struct Case
      {
         const char* frequency;
         const char* bitrate;
         const char* format;
      };
      // The last two numbers follow from the others: align is channels * bits / 8 and the byte
      // rate is Hz * align. So 2 * 32 / 8 = 8 and 44100 * 8 = 352800; in the second case 2 * 16 /
      // 8 = 4 and 22050 * 4 = 88200.
      const Case cases[] = {
         {"", "", "tag 1, 2 channels, 44100 Hz, 32 bits, align 8, 352800 bytes/s"},
         {"22050", "16", "tag 1, 2 channels, 22050 Hz, 16 bits, align 4, 88200 bytes/s"},
      };
      // The handle differs from run to run, so its text is built here and spliced into the
      // expected log.
      char window[32];
      std::snprintf(window, sizeof(window), "%p", getWin32WindowHandle());
      for (const Case& c : cases)
      {
         ds.reset();
         Con::setVariable("$pref::SFX::frequency", c.frequency);
         Con::setVariable("$pref::SFX::bitrate", c.bitrate);
         provider = std::make_unique<SFXDSProvider>();
         provider->init();
         // Drops the calls that enumeration made, so that the log below begins with
         // createDevice().
         ds.clearLog();
         device.reset(static_cast<SFXDSDevice*>(provider->createDevice("", false, 8)));
         ASSERT_NE(device, nullptr);
         // DirectSound wants the cooperative level set before the primary buffer's format may be
         // changed, hence the order. The primary buffer is created with no size and no format of
         // its own, and its flags include the 3D control bit 0x10, without which it has no
         // listener interface.
         EXPECT_EQ(ds.log(), std::string("DirectSoundCreate8(null)\n"
                                         "device.SetCooperativeLevel(") + window + ", 2)\n"
                             "device.CreateSoundBuffer(size 36, flags 0x11, 0 bytes, format 0/0/0/0, 3D none)\n"
                             "  = buffer#1\n"
                             "buffer#1.SetFormat(" + c.format + ")\n"
                             "buffer#1.QueryInterface(IDirectSound3DListener)\n"
                             "device.GetCaps(96)\n");
         // This reference keeps the thread object alive past device.reset(), so the check after it
         // shows that the device clears the global, not merely that the object has died.
         ThreadSafeRef<AsyncUpdateThread> thread = SFXInternal::gUpdateThread;
         ASSERT_TRUE(thread);
         EXPECT_STREQ(thread->getName().utf8(), "DirectSound Update Thread");
         EXPECT_GE(device->getUpdateEvent(), 0);
         device.reset();
         EXPECT_FALSE(SFXInternal::gUpdateThread);
      }

      // Everything on the main thread: no update thread.
      Con::setBoolVariable("$_forceAllMainThread", true);
      device.reset(static_cast<SFXDSDevice*>(provider->createDevice("", false, 8)));
      ASSERT_NE(device, nullptr);
      EXPECT_FALSE(SFXInternal::gUpdateThread);
      // With no update thread there is nothing to wake, and the event is -1 instead of a valid
      // one.
      EXPECT_EQ(device->getUpdateEvent(), -1);
   }

   TEST_F(DSDeviceTest, EachFailingStartUpCallGivesItsErrorAndNoDevice)
   {
      struct Case
      {
         const char* call;
         const char* error;
      };
      const Case cases[] = {
         {"DirectSoundCreate8", "SFXDSDevice::SFXDSDevice() - DirectSoundCreate8 failed"},
         {"SetCooperativeLevel", "SFXDSDevice::SFXDSDevice() - SetCooperativeLevel failed"},
         {"CreateSoundBuffer", "SFXDSDevice::SFXDSDevice - Creating primary sound buffer failed"},
         {"SetFormat", "SFXDSDevice::SFXDSDevice() - Setting format of primary buffer failed"},
      };
      // Enumeration runs once, before any failure is set. DirectSoundCreate8 is also called while
      // probing, so a failure set earlier would empty the device list instead of reaching the
      // device's start-up.
      provider = std::make_unique<SFXDSProvider>();
      provider->init();
      for (const Case& c : cases)
      {
         ds.fail(c.call, DS::E_FAIL);
         ConsoleCapture console;
         EXPECT_EQ(provider->createDevice("", false, 8), nullptr) << c.call;
         EXPECT_EQ(console.errors(), std::vector<std::string>{c.error});
         EXPECT_FALSE(SFXInternal::gUpdateThread);
         // The SetFormat case matters most here: the primary buffer exists by then and has to be
         // released on the way out.
         EXPECT_EQ(ds.liveBuffers(), 0) << c.call;
         // A result of 0 switches the failure off again, so each case fails in one call only.
         ds.fail(c.call, 0);
      }

      // Without a listener the device still opens.
      ds.fail("QueryInterface", DS::E_FAIL);
      ConsoleCapture console;
      device.reset(static_cast<SFXDSDevice*>(provider->createDevice("", false, 8)));
      EXPECT_NE(device, nullptr);
      EXPECT_EQ(console.errors(),
                std::vector<std::string>{"SFXDSDevice::SFXDevice() - Querying the listener interface failed!"});
      ds.fail("QueryInterface", 0);
      ds.clearLog();
      device->setDopplerFactor(2);
      device->update(nullptr);
      // With no listener interface, neither the Doppler change nor the update, with its commit,
      // may reach the library.
      EXPECT_EQ(ds.log(), "");
   }

   TEST_F(DSDeviceTest, AMaximumOfMinusOneTakesTheHardwareCountOrEightInSoftware)
   {
      struct Case
      {
         U32 hardware3D;
         bool useHardware;
         S32 voices;
      };
      // Both cases ask for hardware through open(true, -1). With 32 hardware buffers the device
      // keeps it and takes 32 voices; with 0 it falls back to software and 8, so useHardware is
      // the expected outcome, not the request.
      for (const Case& c : {Case{32, true, 32}, Case{0, false, 8}})
      {
         ds.reset();
         ds.setHw3DBuffers(c.hardware3D);
         open(true, -1);
         EXPECT_EQ(device->getMaxBuffers(), c.voices);
         EXPECT_EQ(device->getUseHardware(), c.useHardware);
         auto description = describe(false, false);
         StrongRefPtr<SFXBuffer> buffer =
            device->createBuffer(memoryStream(MemorySFXStream::countingBytes(400), SFXFormat(1, 16, 1000)),
                                 description.get());
         ASSERT_NE(buffer, nullptr);
         std::vector<StrongRefPtr<SFXVoice>> voices;
         for (S32 i = 0; i < c.voices; ++i)
         {
            voices.emplace_back(device->createVoice(false, buffer));
            ASSERT_NE(voices.back(), nullptr) << i;
         }
         // The limit is reached exactly: the loop above must get every voice up to it, and the
         // next request gives null.
         EXPECT_EQ(device->createVoice(false, buffer), nullptr);
         const std::string log = ds.log();
         // The two values differ only in the location bit, 0x4 for hardware and 0x8 for software.
         // One line is expected however many voices there are, because further voices duplicate
         // the buffer instead of creating another.
         EXPECT_EQ(linesWith(log, c.useHardware ? "flags 0x180e6" : "flags 0x180ea").size(), 1u) << log;
         // Voices go before the buffer they play and the buffer before the device, so that the
         // next pass can reset the library with nothing left in use.
         voices.clear();
         buffer = nullptr;
         device.reset();
      }
   }

   TEST_F(DSDeviceTest, BufferFlagsFollowTheirBitsForEveryKindOfBuffer)
   {
      // The nesting matches the C++ loops below (hardware, 3D, streaming, each off before on),
      // because the outputs are compared as one string. Software, 3D and streamed, for example, is
      // 0x2 | 0x8 | 0x10 | 0x20 | 0x80 | 0x100 | 0x8000 | 0x10000 | 0x20000 = 0x381ba.
      const std::string expected = pythonOutput(
         "STATIC, HW, SW, CTRL3D, FREQ, PAN, VOL, NOTIFY, FOCUS, POS2, MUTE = "
         "0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x8000, 0x10000, 0x20000\n"
         "for hw in (0, 1):\n"
         " for is3d in (0, 1):\n"
         "  for stream in (0, 1):\n"
         "   f = STATIC | FREQ | VOL | FOCUS | POS2 | (HW if hw else SW) | ((CTRL3D | MUTE) if is3d else PAN)"
         " | (NOTIFY if stream else 0)\n"
         "   print(hex(f))\n");
      std::string made;
      for (bool hardware : {false, true})
      {
         ds.reset();
         ds.setHw3DBuffers(hardware ? 16 : 0);
         open(hardware, 8);
         for (bool is3D : {false, true})
            for (bool streaming : {false, true})
            {
               auto description = describe(is3D, streaming);
               ds.clearLog();
               StrongRefPtr<SFXBuffer> buffer = device->createBuffer(
                  memoryStream(MemorySFXStream::countingBytes(8000), SFXFormat(1, 16, 4000)), description.get());
               ASSERT_NE(buffer, nullptr);
               const std::vector<std::string> lines = linesWith(ds.log(), "device.CreateSoundBuffer(");
               ASSERT_EQ(lines.size(), 1u);
               // Skips the six characters of "flags " and reads up to the next comma. The newline
               // added below matches the one that Python's print() writes.
               const size_t at = lines[0].find("flags ") + 6;
               made += lines[0].substr(at, lines[0].find(',', at) - at) + "\n";
               EXPECT_NE(lines[0].find(is3D ? "3D hrtf-full" : "3D none"), std::string::npos) << lines[0];
               buffer = nullptr;
               SFXDevice::deleteDeadBuffers();
            }
         device.reset();
         SFXDevice::deleteDeadBuffers();
      }
      EXPECT_EQ(made, expected);
   }

   TEST_F(DSDeviceTest, AStreamedRingSetsThreeNotificationsFiveThousandBytesPastEachPacket)
   {
      open(false, 8);
      struct Case
      {
         U32 rate;
         U8 channels;
      };
      for (const Case& c : {Case{8000, 1}, Case{1000, 1}, Case{44100, 2}})
      {
         auto description = describe(false, true);
         // The second argument is the bits of a whole frame over all channels, so stereo passes
         // 32, not 16.
         const SFXFormat format(c.channels, U8(16 * c.channels), c.rate);
         const U32 packet = c.rate * 2 * c.channels; // one second
         ds.clearLog();
         StrongRefPtr<SFXBuffer> buffer =
            device->createBuffer(memoryStream(MemorySFXStream::countingBytes(packet * 4), format), description.get());
         ASSERT_NE(buffer, nullptr);
         const U32 size = packet * 3;
         // At 8000 Hz mono a packet is 16,000 bytes and the ring 48,000: the offsets are 21,000,
         // 37,000 and 53,000 % 48,000 = 5,000. At 1000 Hz the packet is only 2,000 bytes, less
         // than the 5,000 added, so the first offset already wraps: 7,000 % 6,000 = 1,000, then
         // 3,000 and 5,000.
         const U32 o0 = (packet + 5000) % size, o1 = (o0 + packet) % size, o2 = (o1 + packet) % size;
         const std::string want = "SetNotificationPositions(3, [" + std::to_string(o0) + ", " + std::to_string(o1) +
                                  ", " + std::to_string(o2) + "])";
         EXPECT_EQ(linesWith(ds.log(), want).size(), 1u) << ds.log();
         buffer = nullptr;
         SFXDevice::deleteDeadBuffers();
      }
   }

   TEST_F(DSDeviceTest, VolumeGoesInMillibelsFromTheTenBaseLogarithmAndPitchIsClampedInHertz)
   {
      open(false, 8);
      auto description = describe(false, false);
      StrongRefPtr<SFXBuffer> buffer = device->createBuffer(
         memoryStream(MemorySFXStream::countingBytes(44100 * 2), SFXFormat(1, 16, 44100)), description.get());
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      ASSERT_NE(voice, nullptr);
      struct VolumeCase
      {
         F32 volume;
         const char* line;
      };
      // The value is 2000 * log10(volume): 0.5 gives -602.06, sent as -602, and 0.1 gives -2000.
      // Zero has no logarithm and goes to the floor of -10000, as does a negative volume; anything
      // above 1 stays at 0, since DirectSound can't amplify.
      for (const VolumeCase& c : {VolumeCase{0, "SetVolume(-10000)"}, VolumeCase{1, "SetVolume(0)"},
                                  VolumeCase{2, "SetVolume(0)"}, VolumeCase{0.5f, "SetVolume(-602)"},
                                  VolumeCase{0.1f, "SetVolume(-2000)"}, VolumeCase{-1, "SetVolume(-10000)"}})
      {
         ds.clearLog();
         voice->setVolume(c.volume);
         EXPECT_EQ(linesWith(ds.log(), c.line).size(), 1u) << c.volume << ": " << ds.log();
      }
      struct PitchCase
      {
         F32 pitch;
         const char* line;
      };
      // The pitch multiplies the sound's 44100 Hz and is then held to 100..200000: 10 would be
      // 441,000 and 0.001 would be 44.1, so both hit a limit, while 0.5 gives 22,050 unchanged.
      for (const PitchCase& c : {PitchCase{10, "SetFrequency(200000)"}, PitchCase{0.001f, "SetFrequency(100)"},
                                 PitchCase{1, "SetFrequency(44100)"}, PitchCase{0.5f, "SetFrequency(22050)"}})
      {
         ds.clearLog();
         voice->setPitch(c.pitch);
         EXPECT_EQ(linesWith(ds.log(), c.line).size(), 1u) << c.pitch << ": " << ds.log();
      }
   }

   TEST_F(DSDeviceTest, TheMixedLevelFollowsTheVoiceVolume)
   {
      open(false, 8);
      // A full-scale square wave, so that the mix's RMS is the gain.
      auto bytes = std::make_shared<std::vector<U8>>(44100 * 2);
      for (size_t i = 0; i < bytes->size() / 2; ++i)
      {
         // Alternating signs of equal size give every sample the same square. The bytes go low
         // first: -16000 is 0xC180, stored as 80 C1.
         const S16 v = i % 2 ? 16000 : -16000;
         (*bytes)[i * 2] = U8(v & 0xFF);
         (*bytes)[i * 2 + 1] = U8((v >> 8) & 0xFF);
      }
      auto description = describe(false, false);
      StrongRefPtr<SFXBuffer> buffer = device->createBuffer(memoryStream(bytes, SFXFormat(1, 16, 44100)),
                                                            description.get());
      // The samples have to be in the buffer before the first step, or that second would not mix
      // at full level.
      ASSERT_TRUE(settle([&] { return buffer->getStatus() == SFXBuffer::StatusReady; }));
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      voice->play(false);
      ds.step(1000);
      voice->setVolume(0.5f);
      // The sound lasts exactly one second and does not loop, so it is started again for each
      // step; each gain then fills its own 44,100 frames.
      voice->play(false);
      ds.step(1000);
      voice->setVolume(0.25f);
      voice->play(false);
      ds.step(1000);
      TempDir dir("dsvolume");
      const std::string path = dir.path() + "/mix.wav";
      ASSERT_EQ(ds.writeMix(path.c_str()), 1);
      // Takes one channel of the interleaved stereo mix and the RMS of each second. Dividing by
      // the first second cancels any constant gain of the mix, leaving 0.5 and 0.25; 3 * 44100 =
      // 132300 frames.
      const std::string out = pythonOutput(
         "import wave, numpy as np\n"
         "w = wave.open('" + path + "')\n"
         "d = np.frombuffer(w.readframes(w.getnframes()), dtype='<i2')[::2].astype(float)\n"
         "r = [np.sqrt(np.mean(d[i * 44100:(i + 1) * 44100] ** 2)) for i in range(3)]\n"
         "print(w.getnframes(), round(r[1] / r[0], 2), round(r[2] / r[0], 2))\n");
      EXPECT_EQ(out, "132300 0.5 0.25\n");
   }

   TEST_F(DSDeviceTest, ASecondVoiceGetsADuplicateAndTheFirstFreesTheBufferItself)
   {
      open(false, 8);
      auto description = describe(false, false);
      StrongRefPtr<SFXBuffer> buffer = device->createBuffer(
         memoryStream(MemorySFXStream::countingBytes(4000), SFXFormat(1, 16, 1000)), description.get());
      // Loaded first: the update thread's copy into the buffer would otherwise land in the logs below.
      ASSERT_TRUE(settle([&] { return buffer->getStatus() == SFXBuffer::StatusReady; }));
      ds.clearLog();
      StrongRefPtr<SFXVoice> first(device->createVoice(false, buffer));
      EXPECT_EQ(linesWith(ds.log(), "DuplicateSoundBuffer").size(), 0u);
      StrongRefPtr<SFXVoice> second(device->createVoice(false, buffer));
      // buffer#1 is the device's primary buffer, so the sound's own buffer is #2 and this
      // duplicate becomes #3.
      EXPECT_EQ(linesWith(ds.log(), "device.DuplicateSoundBuffer(buffer#2)").size(), 1u) << ds.log();
      first->play(false);
      ds.clearLog();
      first = nullptr;
      // Only a Stop(), with no "freed": the sound's own buffer outlives its voice and is kept for
      // the next one.
      EXPECT_EQ(ds.log(), "buffer#2.Stop()\n");
      // The buffer itself is free again: the next voice takes it without a duplicate.
      ds.clearLog();
      StrongRefPtr<SFXVoice> third(device->createVoice(false, buffer));
      EXPECT_EQ(linesWith(ds.log(), "DuplicateSoundBuffer").size(), 0u);
      ds.clearLog();
      second = nullptr;
      // A duplicate belongs to its voice alone, so it is freed with it, while buffer#2 stays in
      // use by the third voice.
      EXPECT_EQ(ds.log(), "buffer#3 freed\n");
   }

   TEST_F(DSDeviceTest, BufferBytesCountEachRingAndFallBackWhenItGoes)
   {
      open(false, 8);
      auto whole = describe(false, false);
      auto streamed = describe(false, true);
      // 8 kHz 16-bit mono: a whole second takes 16,000 bytes, a stream a ring of three one-second packets.
      const SFXFormat format(1, 16, 8000);
      StrongRefPtr<SFXBuffer> once = device->createBuffer(memoryStream(MemorySFXStream::countingBytes(16000), format), whole.get());
      StrongRefPtr<SFXBuffer> ring =
         device->createBuffer(memoryStream(MemorySFXStream::countingBytes(80000), format), streamed.get());
      ASSERT_NE(once, nullptr);
      ASSERT_NE(ring, nullptr);
      auto bytes = [] { return Con::getIntVariable("SFX::Device::numBufferBytes"); };
      auto buffers = [] { return Con::getIntVariable("SFX::Device::numBuffers"); };
      // The streamed sound counts with its ring of 3 * 16,000 bytes, not with the 80,000 of its
      // source.
      EXPECT_EQ(bytes(), 16000 + 48000);

      ring = nullptr;
      // The count need not fall the moment the reference is dropped, so updates run until it does;
      // the byte count is read only after that.
      EXPECT_TRUE(settle([&] { return buffers() == 1; }));
      EXPECT_EQ(bytes(), 16000);
      once = nullptr;
      EXPECT_TRUE(settle([&] { return buffers() == 0; }));
      EXPECT_EQ(bytes(), 0);
   }

   TEST_F(DSDeviceTest, ThreeDValuesGoAsXZYAndApplyAtTheCommitOfEachUpdateAndBeforeA3DPlay)
   {
      open(false, 8);
      auto description = describe(true, false);
      StrongRefPtr<SFXBuffer> buffer = device->createBuffer(
         memoryStream(MemorySFXStream::countingBytes(4000), SFXFormat(1, 16, 1000)), description.get());
      ASSERT_TRUE(settle([&] { return buffer->getStatus() == SFXBuffer::StatusReady; }));
      StrongRefPtr<SFXVoice> voice(device->createVoice(true, buffer));
      MatrixF transform(true);
      transform.setColumn(3, Point3F(1, 2, 3));
      ds.clearLog();
      voice->setTransform(transform);
      voice->setVelocity(Point3F(4, 5, 6));
      voice->play(false);
      // The Y and Z components change places on the way to DirectSound, so (1, 2, 3) goes out as
      // (1, 3, 2), and the identity matrix's forward axis (0, 1, 0) as (0, 0, 1). The settings are
      // deferred, so the commit has to come before Play() or the sound would start at its old
      // position.
      EXPECT_EQ(ds.log(), "buffer#2.SetPosition(1, 3, 2, deferred)\n"
                          "buffer#2.SetConeOrientation(0, 0, 1, deferred)\n"
                          "buffer#2.SetVelocity(4, 6, 5, deferred)\n"
                          "listener.CommitDeferredSettings()\n"
                          "  applies buffer#2 position (1, 3, 2)\n"
                          "  applies buffer#2 velocity (4, 6, 5)\n"
                          "buffer#2.Play(0, 0, 0)\n");

      SFXListener listener;
      MatrixF camera(true);
      camera.setColumn(3, Point3F(7, 8, 9));
      listener.setTransform(camera);
      listener.setVelocity(Point3F(1, 0, 0));
      transform.setColumn(3, Point3F(-1, -2, -3));
      // Set before the log is cleared, so the SetPosition call itself is not in it; the value
      // stays pending until the commit inside update() applies it after the listener's.
      voice->setTransform(transform);
      ds.clearLog();
      device->update(&listener);
      EXPECT_EQ(ds.log(), "listener.SetPosition(7, 9, 8, deferred)\n"
                          "listener.SetOrientation(0, 0, 1, 0, 1, 0, deferred)\n"
                          "listener.SetVelocity(1, 0, 0, deferred)\n"
                          "listener.CommitDeferredSettings()\n"
                          "  applies listener position (7, 9, 8)\n"
                          "  applies buffer#2 position (-1, -3, -2)\n");
   }

   TEST_F(DSDeviceTest, SamplePositionsBeforeAndAfterTheFirstLapMatchTheRingArithmetic)
   {
      struct Case
      {
         U32 cursor, size, written, frame;
      };
      // With 2300 bytes written into a ring of 1000, the write position is 300. A cursor at 100 is
      // behind it, in the newest lap: (2000 + 100) / 4 = 525. One at 500 still plays the lap
      // before: (1000 + 500) / 4 = 375. A cursor exactly at 300 also counts as the older lap,
      // giving 325.
      const std::vector<Case> cases = {
         {100, 0, 0, 2},        // no ring
         {100, 1000, 0, 2},     // nothing written
         {600, 1000, 400, 2},   // first lap, cursor ahead of the writes
         {200, 1000, 400, 2},   // first lap, behind
         {200, 1000, 1000, 2},  // a whole sound
         {100, 1000, 2300, 4},  // third lap, cursor behind the write position
         {500, 1000, 2300, 4},  // cursor one lap behind
         {300, 1000, 2300, 4},  // cursor on the write position
      };
      // The program is built from the same case list, so both sides work through the same inputs
      // in the same order, with one result to a line.
      std::string program = "for c, s, w, b in [";
      for (const Case& c : cases)
         program += "(" + std::to_string(c.cursor) + "," + std::to_string(c.size) + "," + std::to_string(c.written) +
                    "," + std::to_string(c.frame) + "),";
      // The play cursor counts from the start of the sound on the first lap; later laps count back from
      // the bytes written.
      program += "]:\n"
                 " if s == 0: print(c // b)\n"
                 " elif w == 0: print(0)\n"
                 " elif w < s: print(c // b)\n"
                 " else:\n"
                 "  total_laps_start = (w // s) * s if c < w % s else (w // s - 1) * s\n"
                 "  print((total_laps_start + c) // b)\n";
      const std::string expected = pythonOutput(program);
      std::string got;
      for (const Case& c : cases)
         got += std::to_string(SFXDSBuffer::getSamplePos(c.cursor, c.size, c.written, c.frame)) + "\n";
      EXPECT_EQ(got, expected);
   }
}
