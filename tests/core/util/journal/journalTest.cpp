#include "core/util/journal/journaledSignal.h"
#include "core/util/journal/process.h"
#include "math/mRandom.h"
#include "platform/platformVolume.h"

#include "../../fsTestSupport.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Varnok;

namespace
{
   class Journals : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         fs = Platform::FS::createNativeFS(temp.path().c_str());
         FS::Mount("jnl", fs);
      }
      void TearDown() override
      {
         Journal::stop();
         FS::Unmount(fs);
      }
      /// The file decoded by Python: the entry count, then each entry's bytes in hex.
      std::string decode(const std::string& file, const std::string& entryFormat)
      {
         const std::string script = "import struct, sys\n"
                                    "data = open(sys.argv[1], 'rb').read()\n"
                                    "count, = struct.unpack_from('<I', data, 0)\n"
                                    "fmt = '<' + sys.argv[2]\n"
                                    "size = struct.calcsize(fmt)\n"
                                    "print(count, [struct.unpack_from(fmt, data, 4 + i * size) for i in range(count)])\n";
         return runTool({"/usr/bin/python3", "-c", script, temp / file, entryFormat}).output;
      }

      fstest::TempDir temp;
      FS::FileSystemRef fs;
   };

   struct Store
   {
      U16 value = 0;
      void set(U16 v) { value = v; }
   };

   // A signal whose delegate makes (or, with kind 0, destroys) further journalled signals.
   struct Summer
   {
      U32 sum = 0;
      JournaledSignal<void(U8, S8)> signal;
      Summer() { signal.notify(this, &Summer::add); }
      void add(U8 a, S8 b) { sum += U32(a) + U32(S32(b)); }
   };
   struct Factory
   {
      JournaledSignal<void(U8)> create;
      std::vector<std::unique_ptr<Summer>> made;
      Factory() { create.notify(this, &Factory::onCreate); }
      void onCreate(U8 kind)
      {
         if (kind == 0 && !made.empty())
            made.erase(made.begin());
         made.push_back(std::make_unique<Summer>());
      }
   };
}

TEST_F(Journals, RecordsAndPlaysBackOneArgument)
{
   Store store;
   JournaledSignal<void(U16)> signal;
   signal.notify(&store, &Store::set);

   Journal::record("jnl:/one.jnl");
   ASSERT_TRUE(Journal::isRecording());
   signal.trigger(16);
   signal.trigger(17);
   signal.trigger(18);
   Journal::stop();
   EXPECT_EQ(store.value, 18);
   EXPECT_NE(decode("one.jnl", "IH").find("3 [("), std::string::npos);
   EXPECT_NE(decode("one.jnl", "IH").find(", 16), ("), std::string::npos);

   store.value = 0;
   Journal::play("jnl:/one.jnl");
   ASSERT_TRUE(Journal::isPlaying());
   signal.trigger(99); // while playing, calls come only from the file
   EXPECT_EQ(store.value, 0);
   EXPECT_TRUE(Journal::playNext());
   EXPECT_EQ(store.value, 16);
   EXPECT_TRUE(Journal::playNext());
   EXPECT_FALSE(Journal::playNext());
   EXPECT_EQ(store.value, 18);
   EXPECT_FALSE(Journal::isPlaying());
}

TEST_F(Journals, SignalsCreatedDuringPlaybackGetTheSameIds)
{
   std::vector<U32> recordedSums;
   {
      Factory factory;
      Journal::record("jnl:/nested.jnl");
      factory.create.trigger(1);
      factory.create.trigger(1);
      factory.made[0]->signal.trigger(100, 8);
      factory.create.trigger(0); // destroys the first one, whose id is then free again
      factory.made[0]->signal.trigger(90, 7);
      factory.made[1]->signal.trigger(1, 1);
      factory.made[1]->signal.trigger(3, -3);
      factory.made[0]->signal.trigger(0, 0);
      Journal::stop();
      for (auto& summer : factory.made)
         recordedSums.push_back(summer->sum);
   }
   EXPECT_EQ(recordedSums, (std::vector<U32>{97, 2}));
   EXPECT_NE(decode("nested.jnl", "I").find("8 ["), std::string::npos);

   Factory factory;
   Journal::play("jnl:/nested.jnl");
   int played = 1;
   while (Journal::playNext())
      ++played;
   EXPECT_EQ(played, 8);
   ASSERT_EQ(factory.made.size(), 2u);
   EXPECT_EQ(factory.made[0]->sum, 97u);
   EXPECT_EQ(factory.made[1]->sum, 2u);
}

TEST_F(Journals, CallsFromAJournalledFunctionRunButAreNotRecorded)
{
   struct Chain
   {
      JournaledSignal<void(U32)> outer;
      JournaledSignal<void(U32)> inner;
      U32 innerCalls = 0;
      void onOuter(U32 v) { inner.trigger(v + 1); }
      void onInner(U32) { ++innerCalls; }
   } chain;
   chain.outer.notify(&chain, &Chain::onOuter);
   chain.inner.notify(&chain, &Chain::onInner);

   chain.outer.trigger(1);
   EXPECT_EQ(chain.innerCalls, 1u);

   Journal::record("jnl:/chain.jnl");
   chain.outer.trigger(1);
   Journal::stop();
   EXPECT_EQ(chain.innerCalls, 2u);
   EXPECT_NE(decode("chain.jnl", "II").find("1 ["), std::string::npos);

   Journal::play("jnl:/chain.jnl");
   EXPECT_FALSE(Journal::playNext());
   EXPECT_EQ(chain.innerCalls, 3u);
}

TEST_F(Journals, ProcessAdvancesPlaybackOneEntryPerFrame)
{
   Store store;
   JournaledSignal<void(U16)> signal;
   signal.notify(&store, &Store::set);
   Journal::record("jnl:/frames.jnl");
   for (U16 v : {1, 2, 3})
      signal.trigger(v);
   Journal::stop();

   Journal::play("jnl:/frames.jnl");
   EXPECT_TRUE(Process::processEvents());
   EXPECT_EQ(store.value, 1);
   EXPECT_TRUE(Process::processEvents());
   EXPECT_FALSE(Process::processEvents()); // the journal is exhausted: the main loop ends
   EXPECT_EQ(store.value, 3);
   EXPECT_TRUE(Process::processEvents());
}

TEST_F(Journals, RawDataArguments)
{
   struct Sink
   {
      std::string got;
      void take(RawData data) { got.assign(reinterpret_cast<const char*>(data.data), data.size); }
   } sink;
   JournaledSignal<void(RawData)> signal;
   signal.notify(&sink, &Sink::take);

   Journal::record("jnl:/raw.jnl");
   char bytes[] = "raw input";
   signal.trigger(RawData(reinterpret_cast<S8*>(bytes), 9));
   Journal::stop();
   EXPECT_EQ(sink.got, "raw input");

   sink.got.clear();
   Journal::play("jnl:/raw.jnl");
   EXPECT_FALSE(Journal::playNext());
   EXPECT_EQ(sink.got, "raw input");
}

TEST_F(Journals, DamagedFilesStopPlayback)
{
   Store store;
   JournaledSignal<void(U16)> signal;
   signal.notify(&store, &Store::set);

   struct Case
   {
      const char* name;
      std::string bytes;
      int entriesPlayed;
   };
   auto u32 = [](U32 v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
   // The id this build gave the signal, taken from a recording of it.
   auto u16 = [](U16 v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
   Journal::record("jnl:/probe.jnl");
   signal.trigger(5);
   Journal::stop();
   const std::string probe = fstest::readHostFile(temp / "probe.jnl");
   const std::string ownId = probe.substr(4, 4);

   const Case cases[] = {
      {"unknown.jnl", u32(2) + u32(60000) + u16(1) + ownId + u16(2), 0},    // no function has id 60000
      {"short.jnl", u32(5) + ownId + u16(7) + ownId + u16(8), 2},           // claims 5, holds 2
      {"cut.jnl", u32(2) + ownId + u16(7) + ownId + std::string("\x01"), 1}, // ends inside an argument
      {"empty.jnl", u32(0), 0},
      {"noargs.jnl", u32(1) + ownId, 0},
   };
   for (const Case& c : cases)
   {
      fstest::writeHostFile(temp / c.name, c.bytes);
      Journal::play((std::string("jnl:/") + c.name).c_str());
      ASSERT_TRUE(Journal::isPlaying()) << c.name;
      int played = 0;
      while (Journal::playNext())
         ++played;
      EXPECT_EQ(played, c.entriesPlayed) << c.name;
      EXPECT_FALSE(Journal::isPlaying()) << c.name;
   }

   // A file that cannot be made or opened leaves the journal stopped.
   Journal::record("nowhere:/x.jnl");
   EXPECT_FALSE(Journal::isRecording());
   Journal::play("jnl:/missing.jnl");
   EXPECT_FALSE(Journal::isPlaying());
}

TEST_F(Journals, DeclaringTwiceKeepsOneId)
{
   struct Target
   {
      void f(U8) {}
      void g(U8) {}
   } target;
   Journal::DeclareFunction(&target, &Target::f);
   const U32 id = Journal::findFunctorId(&target, &Target::f);
   EXPECT_NE(id, 0u);
   Journal::DeclareFunction(&target, &Target::f);
   EXPECT_EQ(Journal::findFunctorId(&target, &Target::f), id);
   EXPECT_EQ(Journal::findFunctorId(&target, &Target::g), 0u);
   Journal::removeFunction(&target, &Target::f);
   EXPECT_EQ(Journal::findFunctorId(&target, &Target::f), 0u);
}

// The global seed is written while recording and read back in place of the argument while playing.
TEST_F(Journals, GlobalRandomSeedPassesThroughTheJournal)
{
   Journal::record("jnl:/seed.jnl");
   setGlobalRandomSeed(12345);
   const U32 recordedDraw = globalRandom.randI();
   Journal::stop();

   Journal::play("jnl:/seed.jnl");
   setGlobalRandomSeed(999);
   EXPECT_EQ(lastRandomSeed, 12345);
   EXPECT_EQ(globalRandom.randI(), recordedDraw);
   Journal::stop();

   setGlobalRandomSeed(999);
   EXPECT_EQ(lastRandomSeed, 999);
}
