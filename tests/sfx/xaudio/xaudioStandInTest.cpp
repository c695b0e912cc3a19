// The COM class table and this host's XAudio2 and X3DAudio libraries on their own: creation through the
// class table, source voices that play their queue only on the stepped clock and report ends from their
// own thread, operation sets held until their commit, the output matrix and volume in the mix (read back
// by python's wave module), flushes, and the X3DAudio model's answers.
#include "sfx/xaudio/xaStandInControls.h"

#include "sfx/xaudio/x3dAudioApi.h"
#include "sfx/xaudio/xaudio2Api.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

using namespace XA;

namespace
{
   /// Records what a voice reports and on which thread.
   struct Recorder final : IXAudio2VoiceCallback
   {
      std::mutex mutex;
      std::vector<std::string> events;
      // Filled in step with events: threads[i] is the thread that reported events[i].
      std::vector<std::thread::id> threads;

      void note(const std::string& what)
      {
         std::lock_guard<std::mutex> lock(mutex);
         events.push_back(what);
         threads.push_back(std::this_thread::get_id());
      }
      std::vector<std::string> seen()
      {
         // The copy is made under the lock, so a test can compare it while the reporting thread
         // adds more.
         std::lock_guard<std::mutex> lock(mutex);
         return events;
      }
      // The empty overrides keep passes and buffer starts out of events, so the exact list
      // comparisons below see only ends, laps and stream ends.
      void OnVoiceProcessingPassStart(uint32_t) override {}
      void OnVoiceProcessingPassEnd() override {}
      void OnStreamEnd() override { note("stream end"); }
      void OnBufferStart(void*) override {}
      // The context is read as a C string, so each buffer submitted with a Recorder needs a
      // non-null, terminated name that is still alive when the report arrives. The tests pass
      // string literals.
      void OnBufferEnd(void* context) override { note(std::string("end ") + static_cast<const char*>(context)); }
      void OnLoopEnd(void* context) override { note(std::string("loop ") + static_cast<const char*>(context)); }
      void OnVoiceError(void*, HRESULT) override {}
   };

   std::vector<uint8_t> pcm16(const std::vector<int16_t>& samples)
   {
      std::vector<uint8_t> bytes(samples.size() * 2);
      for (size_t i = 0; i < samples.size(); ++i)
      {
         // Low byte first, as 16-bit PCM is laid out. Going through uint16_t makes the shift work
         // on the plain bit pattern: -10000 is 0xD8F0 and is stored as F0 D8.
         bytes[i * 2] = uint8_t(uint16_t(samples[i]) & 0xFF);
         bytes[i * 2 + 1] = uint8_t(uint16_t(samples[i]) >> 8);
      }
      return bytes;
   }

   XAUDIO2_BUFFER bufferOf(const std::vector<uint8_t>& bytes, const char* context, uint32_t flags)
   {
      // Zeroing leaves the play and loop fields at 0, which means the whole buffer, played once.
      XAUDIO2_BUFFER b{};
      b.Flags = flags;
      b.AudioBytes = uint32_t(bytes.size());
      // Only the pointer is handed over, so the vector must stay alive and unchanged while the
      // voice can still play from it.
      b.pAudioData = bytes.data();
      b.pContext = const_cast<char*>(context);
      return b;
   }

   /// Submits the bytes as one buffer.
   HRESULT submit(IXAudio2SourceVoice* v, const std::vector<uint8_t>& bytes, const char* context, uint32_t flags = 0)
   {
      XAUDIO2_BUFFER b = bufferOf(bytes, context, flags);
      return v->SubmitSourceBuffer(&b);
   }

   // One frame is 2 bytes, so a second is 44100 * 2 = 88200 bytes. The sample counts below follow
   // from the rate: 50 ms is 2205 samples, 100 ms is 4410.
   const WAVEFORMATEX Mono16 = {WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};

   TEST(COMStandIn, CreationNeedsAnInitialisedThreadAKnownClassAndAnInterfaceItServes)
   {
      // COM is initialised per thread, and SetUp() below initialises the test's own thread. A new
      // thread is sure to start uninitialised, whatever ran before.
      std::thread([] {
         void* object = nullptr;
         EXPECT_EQ(COM::CoCreateInstance(CLSID_XAudio2, nullptr, COM::CLSCTX_INPROC_SERVER, IID_IXAudio2, &object),
                   COM::CO_E_NOTINITIALIZED);
         EXPECT_EQ(COM::CoInitialize(nullptr), COM::S_OK);
         EXPECT_EQ(COM::CoInitialize(nullptr), COM::S_FALSE);
         GUID unknown = CLSID_XAudio2;
         // One flipped bit in the last byte makes an unknown class that a partial comparison of
         // the id would still accept.
         unknown.data4[7] ^= 1;
         EXPECT_EQ(COM::CoCreateInstance(unknown, nullptr, COM::CLSCTX_INPROC_SERVER, IID_IXAudio2, &object),
                   COM::REGDB_E_CLASSNOTREG);
         EXPECT_EQ(COM::CoCreateInstance(CLSID_XAudio2, nullptr, 0x4, IID_IXAudio2, &object), COM::REGDB_E_CLASSNOTREG);
         // Here the class is known and the context is right, so only the requested interface can
         // be the reason for the refusal.
         EXPECT_EQ(COM::CoCreateInstance(CLSID_XAudio2, nullptr, COM::CLSCTX_INPROC_SERVER, COM::IID_IClassFactory,
                                         &object),
                   COM::E_NOINTERFACE);
         EXPECT_EQ(object, nullptr);
         ASSERT_EQ(COM::CoCreateInstance(CLSID_XAudio2, nullptr, COM::CLSCTX_INPROC_SERVER, IID_IXAudio2, &object),
                   COM::S_OK);
         ASSERT_NE(object, nullptr);
         // A count of 0 after one Release shows that creation handed out exactly one reference.
         EXPECT_EQ(static_cast<IXAudio2*>(object)->Release(), 0u);
      }).join();
   }

   class XAStandInTest : public ::testing::Test
   {
   protected:
      // A failed ASSERT here skips the test body, but TearDown() still runs, which is why it
      // checks master and engine for null.
      void SetUp() override
      {
         ASSERT_TRUE(xa.loaded());
         xa.resetAll();
         // The result is not checked because it differs between tests: S_OK the first time on this
         // thread, S_FALSE once an earlier test has initialised it.
         COM::CoInitialize(nullptr);
         ASSERT_EQ(COM::CoCreateInstance(CLSID_XAudio2, nullptr, COM::CLSCTX_INPROC_SERVER, IID_IXAudio2,
                                         reinterpret_cast<void**>(&engine)),
                   OK);
         ASSERT_EQ(engine->Initialize(0, XAUDIO2_ANY_PROCESSOR), OK);
         ASSERT_EQ(engine->CreateMasteringVoice(&master, 0, 0, 0, 0, nullptr), OK);
      }
      void TearDown() override
      {
         // The order matters: source voices go before the mastering voice they feed, and both
         // before the engine is released. The live counts are read only after that, so a voice or
         // engine left over fails the test that made it.
         for (IXAudio2SourceVoice* v : voices)
            v->DestroyVoice();
         if (master)
            master->DestroyVoice();
         if (engine)
            engine->Release();
         EXPECT_EQ(xa.liveVoices(), 0);
         EXPECT_EQ(xa.liveEngines(), 0);
         xa.resetAll();
      }

      IXAudio2SourceVoice* source(const WAVEFORMATEX& format, IXAudio2VoiceCallback* callback, float maxRatio = 2.0f)
      {
         IXAudio2SourceVoice* v = nullptr;
         // EXPECT, because ASSERT cannot be used in a function that returns a value. On failure v
         // stays null, so callers check it. A created voice is destroyed by TearDown(), so a test
         // must not destroy it itself.
         EXPECT_EQ(engine->CreateSourceVoice(&v, &format, 0, maxRatio, callback, nullptr, nullptr), OK);
         if (v)
            voices.push_back(v);
         return v;
      }

      XAUDIO2_VOICE_STATE state(IXAudio2SourceVoice* v)
      {
         XAUDIO2_VOICE_STATE s{};
         v->GetState(&s);
         return s;
      }

      // Writes the mix to a temporary WAV file and runs the program on it, returning what it
      // prints, newline included. The program finds the samples in d, one row per frame with left
      // and right columns. They are widened to int64 so that differences and squares cannot
      // overflow 16 bits.
      std::string pythonOnMix(const std::string& program)
      {
         TempDir dir("xamix");
         const std::string path = dir.path() + "/mix.wav";
         EXPECT_EQ(xa.writeMix(path.c_str()), 1);
         const ToolResult result = runTool({"/usr/bin/python3", "-c",
                                            "import sys, wave, numpy as np\n"
                                            "w = wave.open(sys.argv[1])\n"
                                            "d = np.frombuffer(w.readframes(w.getnframes()), dtype='<i2')"
                                            ".reshape(-1, 2).astype(np.int64)\n" +
                                               program,
                                            path});
         EXPECT_EQ(result.exitCode, 0) << result.output;
         return result.output;
      }

      XAStandInControls xa;
      IXAudio2* engine = nullptr;
      IXAudio2MasteringVoice* master = nullptr;
      std::vector<IXAudio2SourceVoice*> voices;
   };

   TEST_F(XAStandInTest, ASourceVoicePlaysItsQueueOnTheSteppedClockAndReportsEndsFromItsOwnThread)
   {
      std::vector<int16_t> a(4410), b(4410);
      for (size_t i = 0; i < a.size(); ++i)
      {
         // i is unsigned, so the subtraction can wrap, and the narrowing brings the negative value
         // back: i = 0 gives -10000. The two ramps have different slopes, so swapped, repeated or
         // missing samples would show in the mix.
         a[i] = int16_t(i * 7 % 20000 - 10000);
         b[i] = int16_t(10000 - i * 3 % 20000);
      }
      const std::vector<uint8_t> bytesA = pcm16(a), bytesB = pcm16(b);
      Recorder recorder;
      IXAudio2SourceVoice* v = source(Mono16, &recorder);
      ASSERT_NE(v, nullptr);
      ASSERT_EQ(submit(v, bytesA, "a"), OK);
      // Only the last buffer carries the flag, so "stream end" is expected once, after "end b".
      ASSERT_EQ(submit(v, bytesB, "b", XAUDIO2_END_OF_STREAM), OK);

      xa.step(50);
      EXPECT_EQ(state(v).SamplesPlayed, 0u) << "nothing plays before Start";
      ASSERT_EQ(v->Start(0, XAUDIO2_COMMIT_NOW), OK);
      // 2205 of the 4410 samples in "a" are played. A partly played buffer still counts as queued,
      // and nothing has ended yet.
      xa.step(50);
      EXPECT_EQ(state(v).BuffersQueued, 2u);
      EXPECT_EQ(state(v).SamplesPlayed, 2205u);
      EXPECT_TRUE(recorder.seen().empty());
      // This step lands exactly on the end of "a". The report is read straight after step() with
      // no waiting, so the test relies on step() returning only once the reports have been
      // delivered.
      xa.step(50);
      EXPECT_EQ(state(v).BuffersQueued, 1u);
      EXPECT_EQ(recorder.seen(), std::vector<std::string>{"end a"});
      // 150 ms is 6615 frames but only 4410 samples are left, so the count stops at 8820 and the
      // last 2205 frames are silent. All steps together make 300 ms, the 13230 frames expected
      // below.
      xa.step(150);
      EXPECT_EQ(state(v).BuffersQueued, 0u);
      EXPECT_EQ(state(v).SamplesPlayed, 8820u);
      EXPECT_EQ(recorder.seen(), (std::vector<std::string>{"end a", "end b", "stream end"}));
      for (const std::thread::id& id : recorder.threads)
         EXPECT_NE(id, std::this_thread::get_id());

      // 50 ms of silence before the start, then both buffers on both sides, then silence.
      EXPECT_EQ(pythonOnMix("i = np.arange(4410)\n"
                            "src = np.concatenate([(i * 7) % 20000 - 10000, 10000 - (i * 3) % 20000])\n"
                            "want = np.trunc(src / 32768.0 * 32767.0)\n"
                            "m = d[2205:2205 + 8820]\n"
                            "print(len(d), int(np.abs(d[:2205]).max()), int(np.abs(m[:, 0] - want).max()),"
                            " int(np.abs(m[:, 1] - want).max()), int(np.abs(d[2205 + 8820:]).max()))\n"),
                "13230 0 0 0 0\n");
   }

   size_t threadsOfThisProcess()
   {
      size_t count = 0;
      // On Linux this directory holds one subdirectory for each thread of the process.
      for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
         count += entry.is_directory();
      return count;
   }

   // A device survey makes an engine and releases it without playing: that must not cost a thread.
   TEST_F(XAStandInTest, TheCallbackThreadStartsWithTheFirstReportNotWithTheEngine)
   {
      // Taken after SetUp(), so threads that already exist with the engine are part of the
      // baseline and only the difference counts.
      const size_t withEngine = threadsOfThisProcess();
      Recorder recorder;
      IXAudio2SourceVoice* v = source(Mono16, &recorder);
      ASSERT_NE(v, nullptr);
      // 441 samples last 10 ms, so the 50 ms step plays the buffer out and causes the first
      // report.
      const std::vector<uint8_t> bytes = pcm16(std::vector<int16_t>(441, 1000));
      ASSERT_EQ(submit(v, bytes, "a"), OK);
      ASSERT_EQ(v->Start(0, XAUDIO2_COMMIT_NOW), OK);
      EXPECT_EQ(threadsOfThisProcess(), withEngine);
      xa.step(50);
      EXPECT_EQ(recorder.seen(), std::vector<std::string>{"end a"});
      EXPECT_EQ(threadsOfThisProcess(), withEngine + 1);
   }

   TEST_F(XAStandInTest, OperationSetsWaitForTheirCommitAndTheMatrixAndVolumeShapeTheMix)
   {
      std::vector<int16_t> square(44100);
      for (size_t i = 0; i < square.size(); ++i)
         square[i] = i % 2 ? 16000 : -16000;
      const std::vector<uint8_t> bytes = pcm16(square);
      IXAudio2SourceVoice* v = source(Mono16, nullptr);
      ASSERT_NE(v, nullptr);
      ASSERT_EQ(submit(v, bytes, "square"), OK);
      const float leftOnly[2] = {1.0f, 0.0f};
      // One source channel to two outputs: all of it to the left, none to the right. The refused
      // call below must leave this in place, as the right side is expected silent throughout.
      ASSERT_EQ(v->SetOutputMatrix(master, 1, 2, leftOnly, XAUDIO2_COMMIT_NOW), OK);
      const float wrongSize[6] = {};
      EXPECT_EQ(v->SetOutputMatrix(master, 1, 6, wrongSize, XAUDIO2_COMMIT_NOW), XAUDIO2_E_INVALID_CALL);
      // Volume and start wait in different sets, so committing 9 must start the voice and leave
      // the volume untouched until 7 is committed.
      ASSERT_EQ(v->SetVolume(0.5f, 7), OK);
      ASSERT_EQ(v->Start(0, 9), OK);
      xa.step(100);
      EXPECT_EQ(state(v).SamplesPlayed, 0u) << "the start waits for its set";
      xa.clearLog();
      ASSERT_EQ(engine->CommitChanges(9), OK);
      EXPECT_EQ(xa.log(), "engine#1.CommitChanges(9) applies 1\n");
      xa.step(100);
      ASSERT_EQ(engine->CommitChanges(7), OK);
      xa.step(100);
      // A ratio beyond the voice's maximum plays at the maximum: 100 ms consume 200 ms of sound.
      ASSERT_EQ(v->SetFrequencyRatio(3.0f, XAUDIO2_COMMIT_NOW), OK);
      // SamplesPlayed counts source samples, not output frames. The voice was made with source()'s
      // default maximum of 2, so 4410 output frames use 4410 * 2 = 8820 samples.
      const uint64_t before = state(v).SamplesPlayed;
      xa.step(100);
      EXPECT_EQ(state(v).SamplesPlayed - before, 8820u);

      // Each of the four windows is one 100 ms step: waiting, full volume, half volume, raised
      // ratio. A square wave's RMS equals its amplitude, so 16000 reads as 16000 / 32768 * 32767,
      // cut to 15999, and the third window is half the second.
      EXPECT_EQ(pythonOnMix("r = lambda x: np.sqrt(np.mean(x.astype(float) ** 2))\n"
                            "s = [d[k * 4410:(k + 1) * 4410] for k in range(4)]\n"
                            "print(round(r(s[0][:, 0])), round(r(s[1][:, 0])), round(r(s[2][:, 0]) / r(s[1][:, 0]), 3),"
                            " round(r(d[:, 1])))\n"),
                "0 15999 0.5 0\n");
   }

   TEST_F(XAStandInTest, AFlushDropsWhatIsNotPlayingAndReportsEachDroppedBuffer)
   {
      const std::vector<uint8_t> bytes = pcm16(std::vector<int16_t>(441, 1000));
      Recorder recorder;
      IXAudio2SourceVoice* v = source(Mono16, &recorder);
      ASSERT_NE(v, nullptr);
      for (const char* name : {"1", "2", "3"})
         ASSERT_EQ(submit(v, bytes, name), OK);
      v->Start(0, XAUDIO2_COMMIT_NOW);
      // Each buffer lasts 10 ms, so this stops halfway through "1" with "2" and "3" untouched.
      xa.step(5);
      // A started voice keeps the buffer it is playing.
      ASSERT_EQ(v->FlushSourceBuffers(), OK);
      // Moves the clock by nothing; the reports caused by the flush are read after it. They come
      // newest first, "3" before "2".
      xa.step(0);
      EXPECT_EQ(state(v).BuffersQueued, 1u);
      EXPECT_EQ(recorder.seen(), (std::vector<std::string>{"end 3", "end 2"}));
      v->Stop(0, XAUDIO2_COMMIT_NOW);
      // Once the voice is stopped, the flush drops even the partly played buffer.
      ASSERT_EQ(v->FlushSourceBuffers(), OK);
      xa.step(0);
      EXPECT_EQ(state(v).BuffersQueued, 0u);
      EXPECT_EQ(recorder.seen().back(), "end 1");

      // A looping buffer plays on, reporting each lap.
      XAUDIO2_BUFFER looping = bufferOf(bytes, "loop", 0);
      // submit() has no way to set a loop count, so the buffer is filled in here. Its loop range
      // stays zero, which loops the whole buffer.
      looping.LoopCount = XAUDIO2_LOOP_INFINITE;
      ASSERT_EQ(v->SubmitSourceBuffer(&looping), OK);
      v->Start(0, XAUDIO2_COMMIT_NOW);
      xa.step(100);
      EXPECT_EQ(state(v).BuffersQueued, 1u);
      EXPECT_EQ(recorder.seen().back(), "loop loop");
      // Three ends from the flushes, then 100 ms / 10 ms = 10 laps. The endless buffer never
      // reports an end and stays queued.
      EXPECT_EQ(recorder.seen().size(), 3u + 10u);
   }

   TEST_F(XAStandInTest, X3DAudioAnswersFromItsModel)
   {
      DLibraryRef library = Platform::loadLibrary("X3DAudio1_6.dll");
      ASSERT_TRUE(library);
      auto initialize = reinterpret_cast<X3D::X3DAudioInitializeFn>(library->bind("X3DAudioInitialize"));
      auto calculate = reinterpret_cast<X3D::X3DAudioCalculateFn>(library->bind("X3DAudioCalculate"));
      ASSERT_TRUE(initialize && calculate);
      X3D::X3DAUDIO_HANDLE instance;
      initialize(0x3, X3D::X3DAUDIO_SPEED_OF_SOUND, instance);

      X3D::X3DAUDIO_LISTENER listener{};
      // The listener sits at the origin facing +z with +y up, which puts +x on its right.
      listener.OrientFront = {0, 0, 1};
      listener.OrientTop = {0, 1, 0};
      // Volume falls in a straight line from 1 to 0 over the scaled distance. With the scaler of
      // 10 below, distance 5 gives 0.5 and distance 8 gives 0.2.
      X3D::X3DAUDIO_DISTANCE_CURVE_POINT points[2] = {{0, 1}, {1, 0}};
      X3D::X3DAUDIO_DISTANCE_CURVE curve{points, 2};
      // Full volume within the inner angle and 0.25 beyond the outer one. An emitter facing
      // directly away is outside both, hence h * 0.25 in the last case.
      X3D::X3DAUDIO_CONE cone{float(M_PI / 2), float(M_PI), 1.0f, 0.25f, 0, 0, 0, 0};
      struct Case
      {
         const char* what;
         X3D::X3DAUDIO_VECTOR position, velocity, front;
         bool withCone;
         float left, right, doppler;
      };
      // Straight ahead, the distance volume 0.5 is split with equal power: about 0.354 on each
      // side, whose squares add up to 0.5 squared.
      const float h = 0.5f * std::sqrt(0.5f);
      // The moving cases use a tenth of the speed of sound, so approaching gives 343.5 / 309.15,
      // about 1.11, and leaving gives 343.5 / 377.85, about 0.91.
      const Case cases[] = {
         {"right", {5, 0, 0}, {0, 0, 0}, {0, 0, 1}, false, 0.0f, 0.5f, 1.0f},
         {"left", {-5, 0, 0}, {0, 0, 0}, {0, 0, 1}, false, 0.5f, 0.0f, 1.0f},
         {"ahead", {0, 0, 5}, {0, 0, 0}, {0, 0, 1}, false, h, h, 1.0f},
         {"further", {0, 0, 8}, {0, 0, 0}, {0, 0, 1}, false, 0.2f * std::sqrt(0.5f), 0.2f * std::sqrt(0.5f), 1.0f},
         {"approaching", {0, 0, 5}, {0, 0, -34.35f}, {0, 0, 1}, false, h, h, 343.5f / (343.5f - 34.35f)},
         {"leaving", {0, 0, 5}, {0, 0, 34.35f}, {0, 0, 1}, false, h, h, 343.5f / (343.5f + 34.35f)},
         {"facing the listener", {0, 0, 5}, {0, 0, 0}, {0, 0, -1}, true, h, h, 1.0f},
         {"facing away", {0, 0, 5}, {0, 0, 0}, {0, 0, 1}, true, h * 0.25f, h * 0.25f, 1.0f},
      };
      for (const Case& c : cases)
      {
         X3D::X3DAUDIO_EMITTER emitter{};
         emitter.Position = c.position;
         emitter.Velocity = c.velocity;
         emitter.OrientFront = c.front;
         emitter.OrientTop = {0, 1, 0};
         emitter.ChannelCount = 1;
         emitter.pVolumeCurve = &curve;
         emitter.CurveDistanceScaler = 10.0f;
         emitter.DopplerScaler = 1.0f;
         emitter.pCone = c.withCone ? &cone : nullptr;
         // Starts at a value no case expects, so a coefficient that is never written fails even
         // where the answer is 0.
         float matrix[2] = {-1, -1};
         X3D::X3DAUDIO_DSP_SETTINGS settings{};
         settings.pMatrixCoefficients = matrix;
         settings.SrcChannelCount = 1;
         settings.DstChannelCount = 2;
         calculate(instance, &listener, &emitter, X3D::X3DAUDIO_CALCULATE_MATRIX | X3D::X3DAUDIO_CALCULATE_DOPPLER,
                   &settings);
         EXPECT_NEAR(matrix[0], c.left, 1e-5) << c.what;
         EXPECT_NEAR(matrix[1], c.right, 1e-5) << c.what;
         EXPECT_NEAR(settings.DopplerFactor, c.doppler, 1e-5) << c.what;
      }
      const std::string log = xa.x3dLog();
      EXPECT_NE(log.find("X3DAudioInitialize(0x3, 343.5)\n"), std::string::npos) << log;
      EXPECT_NE(log.find("  volume curve [(0, 1) (1, 0)]\n"), std::string::npos) << log;
   }
}
