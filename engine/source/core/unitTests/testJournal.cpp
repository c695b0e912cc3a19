// Built-in tests of the journal and the process signal ("Journal/Basic", "Journal/DynamicSignals",
// "Journal/Process"). Journals are written to temporary files.
#include "core/util/journal/journaledSignal.h"
#include "core/util/journal/process.h"
#include "core/volume.h"
#include "platform/platformTempFile.h"
#include "util/unitTest.h"

#include <memory>
#include <vector>

namespace
{
   /// A temporary journal file, removed at the end of the test.
   struct JournalFile
   {
      String path = Platform::FS::createTemporaryFile("journalTest");
      ~JournalFile()
      {
         // The journal is stopped before its file is removed. Tests declare this object first, so
         // it is destroyed last and also cleans up after an early return.
         Journal::stop();
         if (!path.isEmpty())
            Varnok::FS::Remove(path);
      }
   };
}

// Records three calls of one signal, then plays them back into the same delegate.
CreateUnitTest(TestsJournalRecordAndPlayback, "Journal/Basic")
{
   U32 mValue = 0;
   void store(U32 value) { mValue = value; }

   void run() override
   {
      JournalFile file;
      if (!test(!file.path.isEmpty(), "Could not make a journal file"))
         return;

      JournaledSignal<void(U32)> signal;
      signal.notify(this, &TestsJournalRecordAndPlayback::store);

      Journal::record(file.path.utf8());
      test(Journal::isRecording(), "Journal did not start recording");
      signal.trigger(16);
      signal.trigger(17);
      signal.trigger(18);
      Journal::stop();
      test(mValue == 18, "Recording did not deliver the calls");

      // Cleared so that the values seen below can only come from playback.
      mValue = 0;
      Journal::play(file.path.utf8());
      test(Journal::isPlaying(), "Journal did not start playing");
      test(Journal::playNext(), "First playNext ended the journal");
      test(mValue == 16, "First played call delivered the wrong value");
      test(Journal::playNext(), "Second playNext ended the journal");
      // The call that delivers the last entry already returns false, so 18 arrives together with
      // the end of the journal.
      test(!Journal::playNext(), "Third playNext did not end the journal");
      test(mValue == 18, "Playback did not end with the last value");
   }
};

// Checks that signals created and destroyed during a recording are matched up again in playback,
// where the creating calls are themselves journalled.
CreateUnitTest(TestsJournalDynamicSignals, "Journal/DynamicSignals")
{
   /// A journalled signal whose delegate sums its arguments.
   struct Summer
   {
      U32 sum = 0;
      JournaledSignal<void(U8, S8)> signal;
      Summer() { signal.notify(this, &Summer::add); }
      // A negative b wraps as unsigned and the sum wraps back: 2 + 3 - 3 gives 2.
      void add(U8 a, S8 b) { sum += U32(a) + U32(S32(b)); }
   };

   /// Creates summers; kind 0 destroys the oldest first, freeing its journal id.
   struct Factory
   {
      JournaledSignal<void(U8)> create;
      // Held by pointer because each Summer registers its own address with its signal and must not
      // move when the vector grows.
      std::vector<std::unique_ptr<Summer>> made;
      Factory() { create.notify(this, &Factory::onCreate); }
      void onCreate(U8 kind)
      {
         // The oldest goes before the new one is made, so the destroyed signal is gone when its
         // successor is set up.
         if (kind == 0 && !made.empty())
            made.erase(made.begin());
         made.push_back(std::make_unique<Summer>());
      }
   };

   void run() override
   {
      JournalFile file;
      if (!test(!file.path.isEmpty(), "Could not make a journal file"))
         return;

      std::vector<U32> recorded;
      {
         // The block destroys the recording factory and its signals before playback builds its
         // own.
         Factory factory;
         Journal::record(file.path.utf8());
         factory.create.trigger(1);
         factory.create.trigger(1);
         factory.made[0]->signal.trigger(100, 8);
         // Drops the summer that held 108, so made[0] is now the second one and made[1] is new.
         // They end at 90 + 7 + 0 = 97 and 1 + 1 + 3 - 3 = 2.
         factory.create.trigger(0);
         factory.made[0]->signal.trigger(90, 7);
         factory.made[1]->signal.trigger(1, 1);
         factory.made[1]->signal.trigger(3, -3);
         factory.made[0]->signal.trigger(0, 0);
         Journal::stop();
         for (auto& summer : factory.made)
            recorded.push_back(summer->sum);
      }
      test(recorded == std::vector<U32>({97, 2}), "Recorded sums are wrong");

      Factory factory;
      Journal::play(file.path.utf8());
      // Starts at 1 because the last entry is delivered by the playNext that returns false. The
      // eight entries are three creations and five sums.
      U32 played = 1;
      while (Journal::playNext())
         ++played;
      test(played == 8, "Playback did not go through 8 entries");
      test(factory.made.size() == 2, "Playback did not make the same signals");
      // The size is tested again because a failed test does not stop the run, and the indexing
      // needs both elements.
      if (factory.made.size() == 2)
         test(factory.made[0]->sum == 97 && factory.made[1]->sum == 2, "Played back sums are wrong");
   }
};

CreateUnitTest(TestingProcess, "Journal/Process")
{
   S32 mCountdown = 30;
   void tick()
   {
      // Calls 1 to 30 count down to 0 and call 31 asks for the shutdown, so processEvents should
      // return true 30 times.
      if (mCountdown == 0)
         Process::requestShutdown();
      else
         --mCountdown;
   }

   void run() override
   {
      Process::notify(this, &TestingProcess::tick);
      U32 trueCalls = 0;
      // The limit of 100 ends the loop even if the shutdown request has no effect.
      while (trueCalls < 100 && Process::processEvents())
         ++trueCalls;
      Process::remove(this, &TestingProcess::tick);
      test(trueCalls == 30, "processEvents did not return true exactly 30 times");
      test(mCountdown == 0, "The delegate ran a wrong number of times");
   }
};
