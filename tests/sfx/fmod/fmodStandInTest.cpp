// The FMOD library of this host on its own: its exports, locks over the ring, the channel pool that steals
// the oldest channel, sounds read from files (written by python's wave module), the mix, and the counter
// of calls that overlap.
#include "sfx/fmod/fmodStandInControls.h"

#include "platformWin32/winDlibrary.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace
{
   /// The FMOD names a library exports, from nm.
   std::set<std::string> exportedFModNames(const std::string& path)
   {
      const ToolResult result = runTool({"/usr/bin/nm", "-D", "--defined-only", path});
      EXPECT_EQ(result.exitCode, 0);
      std::set<std::string> names;
      std::istringstream in(result.output);
      for (std::string line; std::getline(in, line);)
      {
         const std::string name = line.substr(line.rfind(' ') + 1);
         if (name.rfind("FMOD_", 0) == 0)
            names.insert(name);
      }
      return names;
   }

   std::string python(const std::string& program, const std::string& argument = "")
   {
      const ToolResult result = runTool({"/usr/bin/python3", "-c", program, argument});
      EXPECT_EQ(result.exitCode, 0) << result.output;
      return result.output;
   }

   class FModStandInTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ASSERT_TRUE(fmod.loaded());
         fmod.reset();
         ASSERT_EQ(fmod.FMOD_System_Create(&system), FMOD_OK);
         ASSERT_EQ(fmod.FMOD_System_Init(system, 3, 0, nullptr), FMOD_OK);
      }
      void TearDown() override
      {
         fmod.FMOD_System_Release(system);
         EXPECT_EQ(fmod.liveSounds(), 0);
         fmod.reset();
      }

      /// A user sound of 16-bit mono at 44100 Hz, so that one mix frame moves a channel one frame.
      FMOD_SOUND* userSound(uint32_t bytes, FMOD_MODE mode = FMOD_OPENUSER | FMOD_2D)
      {
         FMOD_CREATESOUNDEXINFO info{};
         info.cbsize = sizeof(info);
         info.length = bytes;
         info.numchannels = 1;
         info.defaultfrequency = 44100;
         info.format = FMOD_SOUND_FORMAT_PCM16;
         FMOD_SOUND* sound = nullptr;
         EXPECT_EQ(fmod.FMOD_System_CreateSound(system, nullptr, mode, &info, &sound), FMOD_OK);
         return sound;
      }

      FModStandInControls fmod;
      FMOD_SYSTEM* system = nullptr;
   };

   TEST_F(FModStandInTest, ExportsExactlyTheFiftyFiveFunctionsAndTheVariantLacksOne)
   {
      const std::set<std::string> expected = {
         "FMOD_Channel_GetPaused", "FMOD_Channel_SetPaused", "FMOD_Channel_IsPlaying",
         "FMOD_Channel_Set3DAttributes", "FMOD_Channel_SetFrequency", "FMOD_Channel_SetLoopCount",
         "FMOD_Channel_SetPosition", "FMOD_Channel_GetPosition", "FMOD_Channel_SetVolume", "FMOD_Channel_GetVolume",
         "FMOD_Channel_Stop", "FMOD_Channel_SetMode", "FMOD_Channel_Set3DMinMaxDistance",
         "FMOD_Channel_Set3DConeSettings", "FMOD_Channel_Set3DConeOrientation", "FMOD_Channel_SetReverbProperties",
         "FMOD_Sound_Lock", "FMOD_Sound_Unlock", "FMOD_Sound_Release", "FMOD_Sound_Set3DMinMaxDistance",
         "FMOD_Sound_SetMode", "FMOD_Sound_GetMode", "FMOD_Sound_SetLoopCount", "FMOD_Sound_GetFormat",
         "FMOD_Sound_GetLength", "FMOD_Sound_GetDefaults", "FMOD_Sound_GetMemoryInfo", "FMOD_Geometry_AddPolygon",
         "FMOD_Geometry_SetPosition", "FMOD_Geometry_SetRotation", "FMOD_Geometry_SetScale", "FMOD_Geometry_Release",
         "FMOD_System_Close", "FMOD_System_Create", "FMOD_System_Release", "FMOD_System_CreateSound",
         "FMOD_System_CreateGeometry", "FMOD_System_SetDriver", "FMOD_System_GetDriverCaps",
         "FMOD_System_GetDriverInfo", "FMOD_System_GetNumDrivers", "FMOD_System_GetVersion", "FMOD_System_Init",
         "FMOD_System_PlaySound", "FMOD_System_Set3DListenerAttributes", "FMOD_System_Set3DNumListeners",
         "FMOD_System_SetGeometrySettings", "FMOD_System_Get3DSettings", "FMOD_System_Set3DSettings",
         "FMOD_System_SetDSPBufferSize", "FMOD_System_SetSpeakerMode", "FMOD_System_SetReverbProperties",
         "FMOD_System_Update", "FMOD_Memory_GetStats", "FMOD_Memory_Initialize"};
      ASSERT_EQ(expected.size(), 55u);
      EXPECT_EQ(exportedFModNames(WinDlibrary::resolveLibraryName("fmodex.dll").utf8()), expected);
      std::set<std::string> lacking = expected;
      lacking.erase("FMOD_Geometry_SetScale");
      EXPECT_EQ(exportedFModNames(SKELMORE_TEST_FMOD_INCOMPLETE), lacking);
   }

   TEST_F(FModStandInTest, LockSplitsAtTheEndOfTheRingAndRefusesASecondLock)
   {
      FMOD_SOUND* sound = userSound(1000);
      void *r1 = nullptr, *r2 = nullptr;
      uint32_t n1 = 0, n2 = 0;
      ASSERT_EQ(fmod.FMOD_Sound_Lock(sound, 900, 200, &r1, &r2, &n1, &n2), FMOD_OK);
      EXPECT_EQ(n1, 100u);
      EXPECT_EQ(n2, 100u);
      EXPECT_EQ(static_cast<uint8_t*>(r1) - static_cast<uint8_t*>(r2), 900);
      void *o1, *o2;
      uint32_t m1, m2;
      EXPECT_EQ(fmod.FMOD_Sound_Lock(sound, 0, 10, &o1, &o2, &m1, &m2), FMOD_ERR_INVALID_PARAM);
      EXPECT_EQ(fmod.FMOD_Sound_Unlock(sound, r1, r2, n1, n2), FMOD_OK);
      EXPECT_EQ(fmod.FMOD_Sound_Unlock(sound, r1, r2, n1, n2), FMOD_ERR_INVALID_PARAM);
      ASSERT_EQ(fmod.FMOD_Sound_Lock(sound, 0, 1000, &r1, &r2, &n1, &n2), FMOD_OK);
      EXPECT_EQ(n1, 1000u);
      EXPECT_EQ(n2, 0u);
      EXPECT_EQ(r2, nullptr);
      fmod.FMOD_Sound_Unlock(sound, r1, r2, n1, n2);
      for (uint32_t offset : {1000u, 5000u})
         EXPECT_EQ(fmod.FMOD_Sound_Lock(sound, offset, 10, &r1, &r2, &n1, &n2), FMOD_ERR_INVALID_PARAM) << offset;
      EXPECT_EQ(fmod.FMOD_Sound_Lock(sound, 0, 1001, &r1, &r2, &n1, &n2), FMOD_ERR_INVALID_PARAM);
      fmod.FMOD_Sound_Release(sound);
   }

   TEST_F(FModStandInTest, TheChannelPoolStealsTheOldestAndItsHandleDies)
   {
      FMOD_SOUND* sound = userSound(44100 * 2);
      FMOD_CHANNEL* channels[3] = {};
      for (FMOD_CHANNEL*& c : channels)
         ASSERT_EQ(fmod.FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, 1, &c), FMOD_OK);
      // A stopped channel is free again: the next play takes it and steals nothing.
      ASSERT_EQ(fmod.FMOD_Channel_Stop(channels[1]), FMOD_OK);
      ASSERT_EQ(fmod.FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, 1, &channels[1]), FMOD_OK);
      EXPECT_EQ(fmod.liveChannels(), 3);
      fmod.clearLog();
      FMOD_CHANNEL* fourth = nullptr;
      ASSERT_EQ(fmod.FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, 0, &fourth), FMOD_OK);
      EXPECT_NE(fmod.log().find("steals channel#"), std::string::npos) << fmod.log();
      EXPECT_EQ(fmod.liveChannels(), 3);
      // The oldest was the first one played.
      EXPECT_EQ(fmod.FMOD_Channel_SetVolume(channels[0], 0.5f), FMOD_ERR_INVALID_HANDLE);
      FMOD_BOOL paused = 0;
      EXPECT_EQ(fmod.FMOD_Channel_GetPaused(channels[0], &paused), FMOD_ERR_INVALID_HANDLE);
      EXPECT_EQ(fmod.FMOD_Channel_SetVolume(channels[1], 0.5f), FMOD_OK);
      EXPECT_EQ(fmod.FMOD_Channel_SetVolume(channels[2], 0.5f), FMOD_OK);
      EXPECT_EQ(fmod.FMOD_Channel_GetPaused(fourth, &paused), FMOD_OK);
      EXPECT_EQ(paused, 0);

      // A channel that plays out is freed, and its handle dies with it.
      fmod.step(1100);
      EXPECT_EQ(fmod.FMOD_Channel_GetPaused(fourth, &paused), FMOD_ERR_INVALID_HANDLE);
      EXPECT_EQ(fmod.liveChannels(), 2);
      fmod.FMOD_Sound_Release(sound);
      EXPECT_EQ(fmod.liveChannels(), 0) << "releasing a sound stops its channels";
   }

   TEST_F(FModStandInTest, FilesAreReadAsWavOrPlayAsSilenceOfTheSetFormat)
   {
      TempDir dir("fmodfiles");
      const std::string wav = dir.path() + "/tone.wav";
      // 0.75 s of 24-bit stereo at 22050 Hz.
      python("import wave, sys\n"
             "w = wave.open(sys.argv[1], 'wb')\n"
             "w.setnchannels(2); w.setsampwidth(3); w.setframerate(22050)\n"
             "w.writeframes(bytes(range(6)) * 16537 + bytes(6) * 1)\n"
             "w.close()\n",
             wav);
      const std::string frames = python("import wave, sys\nprint(wave.open(sys.argv[1]).getnframes())\n", wav);
      struct Case
      {
         std::string path;
         FMOD_RESULT result;
         int channels, bits;
         float frequency;
         uint32_t pcm;
      };
      const std::string other = dir.path() + "/music.mp3";
      const std::string broken = dir.path() + "/broken.wav";
      {
         FILE* f = std::fopen(other.c_str(), "wb");
         std::fputs("ID3 not really", f);
         std::fclose(f);
         // A data chunk before its format.
         const unsigned char bytes[] = {'R', 'I', 'F', 'F', 28, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a',
                                        4,   0,   0,   0,   1,  2, 3, 4, 'f', 'm', 't', ' ', 0,   0,   0,   0};
         f = std::fopen(broken.c_str(), "wb");
         std::fwrite(bytes, 1, sizeof(bytes), f);
         std::fclose(f);
      }
      fmod.setFileFormat(1, 8, 8000, 500);
      const Case cases[] = {
         {wav, FMOD_OK, 2, 24, 22050, uint32_t(std::stoul(frames))},
         {other, FMOD_OK, 1, 8, 8000, 4000},
         {broken, FMOD_ERR_FORMAT, 0, 0, 0, 0},
         {dir.path() + "/missing.ogg", FMOD_ERR_FILE_NOTFOUND, 0, 0, 0, 0},
      };
      for (const Case& c : cases)
      {
         FMOD_SOUND* sound = nullptr;
         ASSERT_EQ(fmod.FMOD_System_CreateSound(system, c.path.c_str(), FMOD_SOFTWARE, nullptr, &sound), c.result)
            << c.path;
         if (c.result != FMOD_OK)
            continue;
         int32_t channels = 0, bits = 0;
         FMOD_SOUND_FORMAT format = 0;
         ASSERT_EQ(fmod.FMOD_Sound_GetFormat(sound, nullptr, &format, &channels, &bits), FMOD_OK);
         uint32_t pcm = 0, ms = 0;
         fmod.FMOD_Sound_GetLength(sound, &pcm, FMOD_TIMEUNIT_PCM);
         fmod.FMOD_Sound_GetLength(sound, &ms, FMOD_TIMEUNIT_MS);
         float frequency = 0;
         fmod.FMOD_Sound_GetDefaults(sound, &frequency, nullptr, nullptr, nullptr);
         EXPECT_EQ(channels, c.channels) << c.path;
         EXPECT_EQ(bits, c.bits) << c.path;
         EXPECT_EQ(format, c.bits == 24 ? FMOD_SOUND_FORMAT_PCM24 : FMOD_SOUND_FORMAT_PCM8) << c.path;
         EXPECT_EQ(frequency, c.frequency) << c.path;
         EXPECT_EQ(pcm, c.pcm) << c.path;
         EXPECT_EQ(ms, uint32_t(uint64_t(c.pcm) * 1000 / uint32_t(c.frequency))) << c.path;
         FMOD_MODE mode = 0;
         fmod.FMOD_Sound_GetMode(sound, &mode);
         EXPECT_EQ(mode, FMOD_SOFTWARE | FMOD_2D | FMOD_LOOP_OFF);
         fmod.FMOD_Sound_Release(sound);
      }
   }

   TEST_F(FModStandInTest, TheMixFollowsEachChannelsVolume)
   {
      // A full-scale square wave looping, so that the mix's RMS is the gain.
      FMOD_SOUND* sound = userSound(44100 * 2, FMOD_OPENUSER | FMOD_2D | FMOD_LOOP_NORMAL);
      void *r1, *r2;
      uint32_t n1, n2;
      ASSERT_EQ(fmod.FMOD_Sound_Lock(sound, 0, 44100 * 2, &r1, &r2, &n1, &n2), FMOD_OK);
      int16_t* samples = static_cast<int16_t*>(r1);
      for (uint32_t i = 0; i < n1 / 2; ++i)
         samples[i] = i % 2 ? 16000 : -16000;
      fmod.FMOD_Sound_Unlock(sound, r1, r2, n1, n2);
      FMOD_CHANNEL* channel = nullptr;
      ASSERT_EQ(fmod.FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, 0, &channel), FMOD_OK);
      fmod.step(1000);
      fmod.FMOD_Channel_SetVolume(channel, 0.5f);
      fmod.step(1000);
      fmod.FMOD_Channel_SetPaused(channel, 1);
      fmod.step(500);
      TempDir dir("fmodmix");
      const std::string path = dir.path() + "/mix.wav";
      ASSERT_EQ(fmod.writeMix(path.c_str()), 1);
      EXPECT_EQ(python("import wave, sys, numpy as np\n"
                       "w = wave.open(sys.argv[1])\n"
                       "d = np.frombuffer(w.readframes(w.getnframes()), dtype='<i2')[::2].astype(float)\n"
                       "r = [np.sqrt(np.mean(d[int(i * 44100):int((i + 0.5) * 44100)] ** 2)) for i in (0, 1, 2)]\n"
                       "print(w.getnchannels(), w.getnframes(), round(r[1] / r[0], 3), r[2])\n",
                       path),
                "2 110250 0.5 0.0\n");
   }

   TEST_F(FModStandInTest, CallsThatOverlapAreCountedAndCallsOneAtATimeAreNot)
   {
      fmod.setCallDelay(2000);
      auto run = [&](std::mutex* serialise) {
         auto worker = [&] {
            for (int i = 0; i < 10; ++i)
            {
               uint32_t version = 0;
               std::unique_lock<std::mutex> lock;
               if (serialise)
                  lock = std::unique_lock<std::mutex>(*serialise);
               fmod.FMOD_System_GetVersion(system, &version);
            }
         };
         std::thread a(worker), b(worker);
         a.join();
         b.join();
      };
      std::mutex one;
      run(&one);
      EXPECT_EQ(fmod.overlaps(), 0);
      run(nullptr);
      EXPECT_GT(fmod.overlaps(), 0);
   }
}
