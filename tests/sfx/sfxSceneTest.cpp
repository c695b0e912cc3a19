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
#include <map>
#include <vector>
#include <thread>

using namespace openALTest;

namespace
{
   constexpr U32 Rate = 44100;
   constexpr int FrameMs = 10;

   /// A row of the table: the device as scripts name it, and for a device over a stand-in library the
   /// library's name and its test controls (reset, step the clock by milliseconds, write the mix). A row
   /// may set preferences for itself, and put them back after.
   struct SceneDevice
   {
      const char* label;
      const char* provider;
      const char* device;
      const char* library = nullptr; ///< null: openal-soft, recorded by its wave writer
      const char* reset = nullptr;
      const char* step = nullptr;
      const char* writeMix = nullptr;
      const char* setUp = "";
      const char* tearDown = "";
   };

   const SceneDevice Devices[] = {
      {"OpenAL", "OpenAL", "OpenAL Soft"},
      {"DirectSound", "DirectSound", "Primary Sound Driver", "dsound.dll", "dsStandInReset", "dsStandInStep",
       "dsStandInWriteMix"},
      {"XAudio2", "XAudio", "Stand-in Speakers", "xaudio2.dll", "xaStandInReset", "xaStandInStep", "xaStandInWriteMix"},
      // FMOD opens the files itself, or with the preference the engine's decoders read them into its ring.
      {"FMOD", "FMOD", "Stand-in Speakers", "fmodex.dll", "fmodStandInReset", "fmodStandInStep",
       "fmodStandInWriteMix"},
      {"FMOD ring", "FMOD", "Stand-in Speakers", "fmodex.dll", "fmodStandInReset", "fmodStandInStep",
       "fmodStandInWriteMix", "$pref::SFX::FMOD::noCustomFileLoading = true;",
       "$pref::SFX::FMOD::noCustomFileLoading = false;"},
   };

   /// The figures of one recording, in seconds (the ratio has none).
   struct Figures
   {
      double toneLoud = 0, toneHalf = 0; ///< the two tones
      double beforePause = 0, afterPause = 0, pause = 0;
      /// How closely each part of the stream matches the source where it lies in it, and the source's
      /// span that the resumed part skipped (or, below 0, played again).
      double scoreBefore = 0, scoreAfter = 0, skipped = 0;
      double ratioLeft = 0, ratioRight = 0; ///< RMS of the volume-0.5 tone over the volume-1 tone
   };

   /// The scene's time, which the sources' play timers read in place of the real clock.
   U32 sSceneMs = 0;
   U32 sceneClock() { return sSceneMs; }

   class SoundScene : public SoundFileTest
   {
   protected:
      /// The test controls of a stand-in library, bound from the library the device loads, and how far
      /// its clock has been stepped (its mix runs from the first row that used it).
      struct StandIn
      {
         DLibraryRef library;
         void (*reset)() = nullptr;
         void (*step)(uint32_t) = nullptr;
         int (*writeMix)(const char*) = nullptr;
         U64 steppedMs = 0;
      };

      /// A device's recording, and the frame of it where the row began.
      struct Recording
      {
         std::string path;
         U32 firstFrame = 0;
      };

      /// Runs the frames of the given span: the device plays a frame's worth, then the sound system
      /// updates for it.
      void frames(int milliseconds)
      {
         for (int elapsed = 0; elapsed < milliseconds; elapsed += FrameMs)
         {
            if (standIn)
            {
               standIn->step(FrameMs);
               standIn->steppedMs += FrameMs;
               // Refills run on the device's update thread, woken by what the step played or by its own
               // timer: they get the reads they wait for and a moment of real time before the next step.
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

      /// Binds the test controls of every stand-in and resets each, before the providers start: a reset
      /// frees everything the library made, the provider's own objects among them.
      void prepareStandIns()
      {
         for (const SceneDevice& row : Devices)
         {
            if (!row.library || standIns.count(row.library))
               continue;
            StandIn& controls = standIns[row.library];
            if (!(controls.library = Platform::loadLibrary(row.library)))
               continue;
            controls.reset = reinterpret_cast<void (*)()>(controls.library->bind(row.reset));
            controls.step = reinterpret_cast<void (*)(uint32_t)>(controls.library->bind(row.step));
            controls.writeMix = reinterpret_cast<int (*)(const char*)>(controls.library->bind(row.writeMix));
            if (controls.reset)
               controls.reset();
         }
      }

      /// Plays the scene through the row's device; an empty path when there is no recording.
      Recording record(const SceneDevice& row, const std::string& mixPath)
      {
         standIn = row.library ? &standIns[row.library] : nullptr;
         if (standIn && !standIn->library)
            return failed(std::string(row.library) + " does not load");
         if (standIn && (!standIn->reset || !standIn->step || !standIn->writeMix))
            return failed(std::string(row.library) + " lacks its test controls");
         Recording recording;
         recording.firstFrame = standIn ? U32(standIn->steppedMs * Rate / 1000) : 0;
         Con::evaluate(row.setUp);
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
         EXPECT_TRUE(framesUntil(streamIsHeard, 3000));
         frames(1500);
         Con::evaluate("$sceneStream.pause();");
         frames(500);
         Con::evaluate("$sceneStream.play();");
         EXPECT_TRUE(framesUntil([] { return scriptSays("$sceneStream.isStopped()"); }, 4000));
         frames(300);
         Con::evaluate("$sceneStream.delete(); sfxDeleteDevice();");
         Con::evaluate(row.tearDown);

         if (!standIn)
            recording.path = waveFile(); // complete now that the device is closed
         else if (standIn->writeMix(mixPath.c_str()) == 1)
            recording.path = mixPath;
         else
            ADD_FAILURE() << "the mix cannot be written to " << mixPath;
         standIn = nullptr;
         return recording;
      }

      static Recording failed(const std::string& why)
      {
         ADD_FAILURE() << why;
         return Recording();
      }

      /// The figures of the stretches from the recording's first frame on.
      bool measure(const Recording& recording, Figures& out, std::string& why)
      {
         std::vector<Stretch> heard = stretchesOf(recording.path, true);
         U32 earlier = 0;
         while (earlier < heard.size() && heard[earlier].first < recording.firstFrame)
            ++earlier;
         heard.erase(heard.begin(), heard.begin() + earlier);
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
         const std::vector<Match> parts = matchesOf(recording.path, hostPath("stream.raw"), earlier + 2, earlier + 3);
         if (parts.size() != 2)
            return false;
         out.scoreBefore = parts[0].score;
         out.scoreAfter = parts[1].score;
         out.skipped = seconds(double(parts[1].referenceStart - (parts[0].referenceStart + parts[0].frames)));
         return true;
      }

      SFXSystem* system = nullptr;
      std::map<std::string, StandIn> standIns; ///< by library
      StandIn* standIn = nullptr;              ///< the playing row's
      std::chrono::steady_clock::time_point realStart;
   };

   void print(const char* name, const Figures& f)
   {
      std::printf("%-12s tones %.3f %.3f s  stream %.3f + %.3f s (match %.3f %.3f, skipped %.3f s)  pause %.3f s  "
                  "ratio %.4f %.4f\n",
                  name, f.toneLoud, f.toneHalf, f.beforePause, f.afterPause, f.scoreBefore, f.scoreAfter, f.skipped,
                  f.pause, f.ratioLeft, f.ratioRight);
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
   // The stream is a sweep, so that every moment of it sounds different: a lap of the ring played twice,
   // or a packet missed, does not match the source.
   run({"sox", "-n", "-r", "44100", "-b", "16", "-c", "1", "stream.wav", "synth", "4", "sine", "200-1200", "vol",
        "0.5"});
   run({"sox", "stream.wav", "-t", "raw", "stream.raw"});
   prepareStandIns();
   // Update threads that wake on a timer (OpenAL's, FMOD's) keep the real clock, which the stand-ins'
   // stepped clock outruns several times: a period of one frame keeps their refills and their finding
   // a stream's end within a few frames of the sound, as the default of 512 ms does in real time.
   Con::evaluate("$pref::SFX::updateInterval = 10;");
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
      SCOPED_TRACE(row.label);
      const Recording recording = record(row, hostPath("mix" + std::to_string(i) + ".wav"));
      ASSERT_FALSE(recording.path.empty());
      Figures f;
      std::string why;
      ASSERT_TRUE(measure(recording, f, why)) << why;
      print(row.label, f);
      figures.push_back(f);
   }
   SFXSystem::destroy();
   SFXSource::setRealTimeHook(nullptr);
   standIns.clear();

   // Every device plays the stream as its source, resuming where it paused: a lap or a packet out of
   // place would bring a part's match well below 0.98. What the resumed part skipped is found through
   // the stretches' 10 ms windows, so it may be a window either way.
   for (size_t i = 0; i < figures.size(); ++i)
   {
      SCOPED_TRACE(Devices[i].label);
      EXPECT_GT(figures[i].scoreBefore, 0.98);
      EXPECT_GT(figures[i].scoreAfter, 0.98);
      EXPECT_NEAR(figures[i].skipped, 0.0, 0.02);
   }

   // The reference plays the scene's spans: each tone whole, the stream whole across its pause.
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
      SCOPED_TRACE(Devices[i].label);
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
