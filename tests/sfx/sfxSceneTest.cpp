// One scene played through every sound device the same way, from script, and measured from what each
// device put out: a tone at volume 1, the same tone at volume 0.5, then a 4 s stream in 1 s packets that is
// paused once and resumed. openal-soft's wave writer is the reference. The other devices run over stand-in
// libraries that mix what they play into a WAV on a clock the test steps, one step with each frame of the
// sound system; openal-soft plays in real time, so its frames are paced by the real clock.
#include "openal/openALTestSupport.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "platform/platformDlibrary.h"
#include "platform/platformTime.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestStreams.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <vector>
#include <thread>

using namespace openALTest;

namespace
{
   constexpr U32 Rate = 44100;
   constexpr int FrameMs = 10;

   /// A row of the table: the device as scripts name it, and for a device over a stand-in library the
   /// library's name and its test controls (reset, step the clock by milliseconds, write the mix).
   struct SceneDevice
   {
      const char* provider;
      const char* device;
      const char* library = nullptr; ///< null: openal-soft, recorded by its wave writer
      const char* reset = nullptr;
      const char* step = nullptr;
      const char* writeMix = nullptr;
   };

   const SceneDevice Devices[] = {
      {"OpenAL", "OpenAL Soft"},
      {"DirectSound", "Primary Sound Driver", "dsound.dll", "dsStandInReset", "dsStandInStep", "dsStandInWriteMix"},
   };

   /// The figures of one recording, in seconds (the ratio has none).
   struct Figures
   {
      double toneLoud = 0, toneHalf = 0; ///< the two tones
      double beforePause = 0, afterPause = 0, pause = 0;
      double ratioLeft = 0, ratioRight = 0; ///< RMS of the volume-0.5 tone over the volume-1 tone
   };

   /// The scene's time, which the sources' play timers read in place of the real clock.
   U32 sSceneMs = 0;
   U32 sceneClock() { return sSceneMs; }

   class SoundScene : public SoundFileTest
   {
   protected:
      /// The test controls of a row's stand-in, bound from the library the device loads.
      struct StandIn
      {
         DLibraryRef library;
         void (*reset)() = nullptr;
         void (*step)(uint32_t) = nullptr;
         int (*writeMix)(const char*) = nullptr;
      };

      /// Runs the frames of the given span: the device plays a frame's worth, then the sound system
      /// updates for it.
      void frames(int milliseconds)
      {
         for (int elapsed = 0; elapsed < milliseconds; elapsed += FrameMs)
         {
            if (standIn.step)
            {
               standIn.step(FrameMs);
               // The refills run on the device's threads, woken by what the step played: they get the
               // reads they wait for and a moment of real time before the next step.
               SFXInternal::waitForReads();
               std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            else
               std::this_thread::sleep_until(realStart + std::chrono::milliseconds(sSceneMs + FrameMs));
            sSceneMs += FrameMs;
            Platform::advanceTime(FrameMs);
            system->update();
         }
      }

      /// Runs frames until the condition holds, at most for the given span.
      bool framesUntil(const std::function<bool()>& done, int milliseconds)
      {
         for (int elapsed = 0; elapsed < milliseconds; elapsed += FrameMs)
         {
            if (done())
               return true;
            frames(FrameMs);
         }
         return done();
      }

      static bool scriptSays(const char* expression)
      {
         return Con::evaluate((std::string("return ") + expression + ";").c_str()) == std::string("1");
      }

      /// True once the stream's voice plays, no longer waiting for its first packets.
      static bool streamIsHeard()
      {
         SFXSource* source = nullptr;
         if (!Sim::findObject(Con::getVariable("$sceneStream"), source) || !source->getVoice())
            return false;
         return source->getVoice()->getStatus() == SFXStatusPlaying;
      }

      /// Binds the test controls of every row's stand-in and resets each, before the providers start:
      /// a reset frees everything the library made, the provider's own objects among them.
      void prepareStandIns()
      {
         for (const SceneDevice& row : Devices)
         {
            StandIn controls;
            if (row.library && (controls.library = Platform::loadLibrary(row.library)))
            {
               controls.reset = reinterpret_cast<void (*)()>(controls.library->bind(row.reset));
               controls.step = reinterpret_cast<void (*)(uint32_t)>(controls.library->bind(row.step));
               controls.writeMix = reinterpret_cast<int (*)(const char*)>(controls.library->bind(row.writeMix));
               if (controls.reset)
                  controls.reset();
            }
            standIns.push_back(controls);
         }
      }

      /// Plays the scene through the row's device and gives the recording's path.
      std::string record(const SceneDevice& row, const StandIn& controls)
      {
         standIn = controls;
         if (row.library && !standIn.library)
            return failed(std::string(row.library) + " does not load");
         if (row.library && (!standIn.reset || !standIn.step || !standIn.writeMix))
            return failed(std::string(row.library) + " lacks its test controls");
         sSceneMs = 0;
         realStart = std::chrono::steady_clock::now();
         const std::string create = std::string("return sfxCreateDevice(\"") + row.provider + "\", \"" + row.device +
                                    "\", false, 16);";
         if (Con::evaluate(create.c_str()) != std::string("1"))
            return failed("no device");

         const std::string tone = virtualPath("tone.wav");
         frames(200);
         EXPECT_NE(Con::evaluate(("return sfxPlayOnce(SceneTone, \"" + tone + "\");").c_str()), std::string("0"));
         frames(800);
         EXPECT_NE(Con::evaluate(("return sfxPlayOnce(SceneHalfTone, \"" + tone + "\");").c_str()), std::string("0"));
         frames(800);
         Con::evaluate(("$sceneStream = sfxPlay(sfxCreateSource(SceneStream, \"" + virtualPath("stream.wav") +
                        "\"));").c_str());
         // The span before the pause counts from when the first packets are in and the voice is heard.
         EXPECT_TRUE(framesUntil(streamIsHeard, 3000)) << row.provider;
         frames(1500);
         Con::evaluate("$sceneStream.pause();");
         frames(500);
         Con::evaluate("$sceneStream.play();");
         EXPECT_TRUE(framesUntil([] { return scriptSays("$sceneStream.isStopped()"); }, 4000)) << row.provider;
         frames(300);
         Con::evaluate("$sceneStream.delete(); sfxDeleteDevice();");

         if (!row.library)
            return waveFile(); // complete now that the device is closed
         const std::string path = hostPath(std::string(row.provider) + ".wav");
         const bool written = standIn.writeMix(path.c_str()) == 1;
         standIn = StandIn();
         return written ? path : failed("the mix cannot be written to " + path);
      }

      static std::string failed(const std::string& why)
      {
         ADD_FAILURE() << why;
         return "";
      }

      static bool measure(const std::string& recording, Figures& out, std::string& why)
      {
         const std::vector<Stretch> heard = stretchesOf(recording, true);
         std::string list;
         for (const Stretch& s : heard)
            list += " " + std::to_string(s.first) + "+" + std::to_string(s.frames);
         why = "stretches:" + list;
         if (heard.size() != 4)
            return false;
         auto seconds = [](double frames) { return frames / Rate; };
         out.toneLoud = seconds(heard[0].frames);
         out.toneHalf = seconds(heard[1].frames);
         out.beforePause = seconds(heard[2].frames);
         out.afterPause = seconds(heard[3].frames);
         out.pause = seconds(double(heard[3].first) - double(heard[2].first + heard[2].frames));
         out.ratioLeft = heard[1].left / heard[0].left;
         out.ratioRight = heard[1].right / heard[0].right;
         return true;
      }

      SFXSystem* system = nullptr;
      std::vector<StandIn> standIns; ///< by row
      StandIn standIn;               ///< the row playing
      std::chrono::steady_clock::time_point realStart;
   };

   void print(const char* name, const Figures& f)
   {
      std::printf("%-12s tones %.3f %.3f s  stream %.3f + %.3f s  pause %.3f s  ratio %.4f %.4f\n", name, f.toneLoud,
                  f.toneHalf, f.beforePause, f.afterPause, f.pause, f.ratioLeft, f.ratioRight);
   }
}

TEST_F(SoundScene, EveryDevicePlaysTheSceneAsOpenALSoftDoes)
{
   Config config;
   config.driver = "wave";
   // openal-soft starts and pauses a source at its next mix period: 256 frames (6 ms) keeps that close.
   config.general = "period_size = 256";
   if (!inOwnProcess(config))
      return;
   run({"sox", "-n", "-r", "44100", "-b", "16", "-c", "1", "tone.wav", "synth", "0.5", "sine", "440", "vol", "0.5"});
   run({"sox", "-n", "-r", "44100", "-b", "16", "-c", "1", "stream.wav", "synth", "4", "sine", "330", "vol", "0.5"});
   prepareStandIns();
   SFXSource::setRealTimeHook(sceneClock);
   SFXSystem::init();
   system = SFXSystem::getSingleton();
   ASSERT_NE(system, nullptr);
   Con::evaluate("new SFXDescription(SceneTone) { volume = 1; };"
                 "new SFXDescription(SceneHalfTone) { volume = 0.5; };"
                 "new SFXDescription(SceneStream) { isStreaming = true; streamPacketSize = 1; streamReadAhead = 3; };");

   std::vector<Figures> figures;
   for (size_t i = 0; i < std::size(Devices); ++i)
   {
      const SceneDevice& row = Devices[i];
      SCOPED_TRACE(row.provider);
      const std::string recording = record(row, standIns[i]);
      ASSERT_FALSE(recording.empty());
      Figures f;
      std::string why;
      ASSERT_TRUE(measure(recording, f, why)) << row.provider << " " << why;
      print(row.provider, f);
      figures.push_back(f);
   }
   SFXSystem::destroy();
   SFXSource::setRealTimeHook(nullptr);
   standIns.clear();

   // The reference itself plays the scene: each tone whole, the stream whole across its pause.
   const Figures& reference = figures[0];
   EXPECT_NEAR(reference.toneLoud, 0.5, 0.03);
   EXPECT_NEAR(reference.toneHalf, 0.5, 0.03);
   EXPECT_NEAR(reference.beforePause, 1.5, 0.05);
   EXPECT_NEAR(reference.beforePause + reference.afterPause, 4.0, 0.05);
   EXPECT_NEAR(reference.pause, 0.5, 0.05);
   EXPECT_NEAR(reference.ratioLeft, 0.5, 0.01);

   // Edges are measured to the frame. The stand-ins start, pause and resume at the step of the frame that
   // asks; openal-soft does so at its next mix period (6 ms), and its frames follow the real clock, so a
   // late wake-up on a loaded machine moves a pause by that much. The stream's voice starts on the update
   // thread between two frames and the scene sees it at the next one, up to 10 ms after openal-soft began
   // to play it. Hence 30 ms. The RMS ratio is taken over the tones' steady middles, where no edge
   // counts: 0.005 allows for DirectSound's whole millibels (−602 mB is 0.49997) and 16-bit rounding.
   const double Seconds = 0.03, Ratio = 0.005;
   for (size_t i = 1; i < figures.size(); ++i)
   {
      SCOPED_TRACE(Devices[i].provider);
      const Figures& f = figures[i];
      EXPECT_NEAR(f.toneLoud, reference.toneLoud, Seconds);
      EXPECT_NEAR(f.toneHalf, reference.toneHalf, Seconds);
      EXPECT_NEAR(f.beforePause, reference.beforePause, Seconds);
      EXPECT_NEAR(f.afterPause, reference.afterPause, Seconds);
      EXPECT_NEAR(f.pause, reference.pause, Seconds);
      EXPECT_NEAR(f.ratioLeft, reference.ratioLeft, Ratio);
      EXPECT_NEAR(f.ratioRight, reference.ratioRight, Ratio);
   }
}
