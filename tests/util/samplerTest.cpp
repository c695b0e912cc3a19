// Sampler: key patterns, the frame cadence, the CSV files (read back with python's csv module) and the
// script functions.
#include "console/consoleCapture.h"
#include "core/fsTestSupport.h"
#include "support/runTool.h"
#include "util/sampler.h"

#include "platform/platformVolume.h"

#include <gtest/gtest.h>

namespace
{
   namespace FS = Varnok::FS;

   // Runs the static Sampler from key registration to finished CSV files and compares the files
   // with exact text. Keys are registered and switched on by pattern before sampling begins;
   // beginSampling then opens the file with a heading line, values given between beginFrame and
   // endFrame form a row, and stopSampling closes the file so that it can be read. The fixture
   // mounts a temporary directory as "samples", so what is written to samples:/run.csv can be read
   // back from the host. Sampler state and the frequency variable are global, so both are reset
   // before and after a test.
   class SamplerTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         Sampler::reset();
         Sampler::init();
         Con::setVariable("$Sampler::frequency", "1");
         disk = Platform::FS::createNativeFS(temp.path().c_str());
         FS::Mount("samples", disk);
      }
      void TearDown() override
      {
         // Runs before the unmount, while the volume that an open sample file lies on is still
         // mounted.
         Sampler::reset();
         Con::setVariable("$Sampler::frequency", "1");
         FS::Unmount(disk);
      }

      /// Runs one frame in which every given key gets its value.
      void frame(const std::vector<std::pair<U32, const char*>>& texts = {})
      {
         // Values are given inside this pair of calls; whether endFrame writes a row depends on
         // $Sampler::frequency.
         Sampler::beginFrame();
         for (const auto& [key, value] : texts)
            Sampler::sample(key, value);
         Sampler::endFrame();
      }

      /// The file's rows as python's csv reader sees them, one "|"-joined row per line.
      std::string csvRows(const std::string& hostPath)
      {
         // The empty newline argument hands line ends to the csv module untouched. A row of n
         // fields is printed with n-1 bars, so four empty values give "|||".
         const ToolResult result = runTool({"/usr/bin/python3", "-c",
                                            "import csv,sys\n"
                                            "with open(sys.argv[1], newline='') as f:\n"
                                            "    for row in csv.reader(f):\n"
                                            "        print('|'.join(row))\n",
                                            hostPath});
         EXPECT_EQ(result.exitCode, 0);
         return result.output;
      }

      fstest::TempDir temp;
      FS::FileSystemRef disk;
   };
}

TEST(SamplerPattern, MatchesByPrefixAndStarsUpToTheNextSlash)
{
   struct Case
   {
      const char* name;
      const char* pattern;
      bool matches;
   } cases[] = {
      {"Render/Frame/Time", "render/frame/time", true},
      {"Render/Frame/Time", "Render/", true},   // a used-up pattern matches every longer name
      {"Render/Frame/Time", "", true},
      {"Render/Frame/Time", "Render/*/Time", true},
      {"Render/Frame/Time", "Render/**/Time", true},
      {"Render/Frame/Time", "*/Frame", true},
      {"Render/Frame/Time", "Render/*/Count", false},
      {"Render/Frame/Time", "Sound", false},
      {"Render/Frame", "Render/Frame*", true}, // the name ends where the pattern goes on with "*"
      {"Render/Frame", "Render/Frame/*", false},
      {"Render/Frame", "Render/Frame/Time", false},
      {"Render", "*", true},
      {"", "*", false},                         // a leading "*" left over does not match
      {"Render", "Rend*", true},
      {"Render/Frame", "Rend*", true},
   };
   for (const Case& c : cases)
      EXPECT_EQ(Sampler::matchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST_F(SamplerTest, EnablingPrintsEachKeyAndIsRefusedWhileSampling)
{
   const U32 a = Sampler::registerKey("Net/Packets");
   const U32 b = Sampler::registerKey("Net/Bytes");
   const U32 c = Sampler::registerKey("Render/Time");
   EXPECT_EQ(a, 1u);
   EXPECT_EQ(c, 3u);
   // Keys are numbered from 1 in order of registration. A name that differs in case alone is the
   // same key and gets its old number.
   EXPECT_EQ(Sampler::registerKey("net/packets"), a);

   {
      ConsoleCapture capture;
      Sampler::enableKeys("Net/");
      EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Sampler::enableKeys -- enabling Net/Packets",
                                                            "Sampler::enableKeys -- enabling Net/Bytes"}));
   }
   EXPECT_TRUE(Sampler::isKeyEnabled(a));
   EXPECT_TRUE(Sampler::isKeyEnabled(b));
   EXPECT_FALSE(Sampler::isKeyEnabled(c));

   Sampler::beginSampling("samples:/keys.csv", "CSV");
   ASSERT_TRUE(Sampler::isSampling());
   {
      ConsoleCapture capture;
      Sampler::enableKeys("Render/", true);
      Sampler::enableKeys("Net/", false);
      // One error per refused call, whether it switches on or off; the checks after the block show
      // that neither key changed.
      EXPECT_EQ(capture.all().size(), 2u);
      EXPECT_TRUE(capture.contains("Sampler::enableKeys -- cannot change key states while sampling"));
      EXPECT_EQ(capture.all()[0].level, U32(ConsoleLogEntry::Error));
   }
   EXPECT_FALSE(Sampler::isKeyEnabled(c));
   EXPECT_TRUE(Sampler::isKeyEnabled(a));
}

TEST_F(SamplerTest, WritesTheEnabledKeysAsCsvThatPythonReadsBack)
{
   const U32 count = Sampler::registerKey("Count");
   const U32 hidden = Sampler::registerKey("Hidden");
   const U32 ratio = Sampler::registerKey("Ratio");
   const U32 flag = Sampler::registerKey("Flag");
   const U32 label = Sampler::registerKey("Label");
   Sampler::enableKeys("*");
   // Later calls override earlier ones, so this takes one key out of what "*" enabled; it gets no
   // column at all.
   Sampler::enableKeys("Hidden", false);

   {
      ConsoleCapture capture;
      Sampler::beginSampling("samples:/run.csv", "csv"); // any letter case
      EXPECT_TRUE(capture.contains("CSVSamplerBackend::init -- writing samples to 'samples:/run.csv'"));
   }
   ASSERT_TRUE(Sampler::isSampling());

   Sampler::beginFrame();
   Sampler::sample(count, S32(-7));
   Sampler::sample(hidden, S32(99)); // disabled: never reaches the file
   Sampler::sample(ratio, 0.5f);
   Sampler::sample(flag, true);
   Sampler::sample(label, "a, \"quoted\" text");
   Sampler::endFrame();

   Sampler::beginFrame(); // a line where only some keys have a value
   Sampler::sample(flag, false);
   Sampler::endFrame();

   Sampler::beginFrame(); // values do not carry over into the next line
   Sampler::endFrame();
   Sampler::stopSampling();
   EXPECT_FALSE(Sampler::isSampling());

   const std::string raw = fstest::readHostFile(temp / "run.csv");
   // The text value is quoted and its inner quotes are doubled. Numbers and booleans stay bare,
   // and a key without a value leaves an empty field, so a row keeps its three commas for four
   // columns.
   EXPECT_EQ(raw, "Count,Ratio,Flag,Label\n"
                  "-7,0.500000,true,\"a, \"\"quoted\"\" text\"\n"
                  ",,false,\n"
                  ",,,\n");
   EXPECT_EQ(csvRows(temp / "run.csv"), "Count|Ratio|Flag|Label\n"
                                        "-7|0.500000|true|a, \"quoted\" text\n"
                                        "||false|\n"
                                        "|||\n");
}

TEST_F(SamplerTest, WritesALineEveryFrequencyFramesAndNoneBelowOne)
{
   const U32 key = Sampler::registerKey("Frame");
   Sampler::enableKeys("Frame");

   Con::setVariable("$Sampler::frequency", "3");
   Sampler::beginSampling("samples:/every3.csv");
   for (int i = 1; i <= 7; ++i)
   {
      const std::string text = std::to_string(i);
      frame({{key, text.c_str()}});
   }
   Sampler::stopSampling();
   // Rows come from frames 3 and 6 and hold the values of those frames alone; frame 7 starts a new
   // count that is not finished.
   EXPECT_EQ(fstest::readHostFile(temp / "every3.csv"), "Frame\n\"3\"\n\"6\"\n");

   for (const char* frequency : {"0", "-2"})
   {
      Con::setVariable("$Sampler::frequency", frequency);
      Sampler::beginSampling("samples:/never.csv");
      for (int i = 0; i < 5; ++i)
         frame({{key, "x"}});
      Sampler::stopSampling();
      // The heading is written whatever the frequency. never.csv is opened twice and still holds
      // one heading, so opening replaces the old content.
      EXPECT_EQ(fstest::readHostFile(temp / "never.csv"), "Frame\n") << frequency;
   }
}

TEST_F(SamplerTest, LoweringTheFrequencyWhileSamplingTakesEffectAtTheNextFrame)
{
   const U32 key = Sampler::registerKey("Frame");
   Sampler::enableKeys("Frame");

   Con::setVariable("$Sampler::frequency", "10");
   Sampler::beginSampling("samples:/lowered.csv");
   // The temporary string lives until the call to frame has ended, so the pointer is valid both
   // when the value is sampled and when endFrame runs.
   for (int i = 1; i <= 5; ++i)
      frame({{key, std::to_string(i).c_str()}});
   // The frame count is already past the new frequency: the next frame writes its line.
   Con::setVariable("$Sampler::frequency", "2");
   for (int i = 6; i <= 9; ++i)
      frame({{key, std::to_string(i).c_str()}});
   Sampler::stopSampling();
   // After five frames the count is 5. Frame 6 makes it 6, which is at least 2, so a row is
   // written and the count restarts; frame 7 gives 1, frame 8 gives 2 and writes, frame 9 gives 1.
   // Comparing for equality would miss the 6.
   EXPECT_EQ(fstest::readHostFile(temp / "lowered.csv"), "Frame\n\"6\"\n\"8\"\n");
}

TEST_F(SamplerTest, WithoutKeysAFileHoldsEmptyLines)
{
   Sampler::beginSampling("samples:/empty.csv");
   frame();
   frame();
   Sampler::stopSampling();
   // One empty heading and two empty rows make three line ends.
   EXPECT_EQ(fstest::readHostFile(temp / "empty.csv"), "\n\n\n");
}

TEST_F(SamplerTest, BeginningAgainClosesTheFirstFileAndFailuresStopSampling)
{
   const U32 key = Sampler::registerKey("Value");
   Sampler::enableKeys("Value");

   Sampler::beginSampling("samples:/first.csv");
   frame({{key, "one"}});
   Sampler::beginSampling("samples:/second.csv");
   // Read while the second file is still being sampled, which shows that starting anew finishes
   // the first file.
   EXPECT_EQ(fstest::readHostFile(temp / "first.csv"), "Value\n\"one\"\n"); // closed and complete
   frame({{key, "two"}});

   {
      ConsoleCapture capture;
      Sampler::beginSampling("samples:/third.csv", "XML");
      EXPECT_TRUE(capture.contains("beginSampling -- No backend called 'XML'"));
   }
   EXPECT_FALSE(Sampler::isSampling()); // the running backend was stopped first
   EXPECT_EQ(fstest::readHostFile(temp / "second.csv"), "Value\n\"two\"\n");
   EXPECT_FALSE(fstest::hostExists(temp / "third.csv"));

   {
      ConsoleCapture capture;
      Sampler::beginSampling("nosuchmount:/x.csv");
      EXPECT_TRUE(capture.contains("CSVSamplerBackend::init -- could not open 'nosuchmount:/x.csv' for writing"));
   }
   EXPECT_FALSE(Sampler::isSampling());
   frame({{key, "ignored"}}); // no backend: nothing happens
}

TEST_F(SamplerTest, ScriptFunctionsDriveTheSampler)
{
   const U32 key = Sampler::registerKey("Script/Value");
   const char* enable[] = {"enableSamples", "script/*"};
   Con::executeGlobal(2, enable);
   EXPECT_TRUE(Sampler::isKeyEnabled(key));
   const char* disable[] = {"enableSamples", "script/*", "0"};
   // The count includes the function name. The third argument switches the keys off; left out, as
   // above, they are switched on.
   Con::executeGlobal(3, disable);
   EXPECT_FALSE(Sampler::isKeyEnabled(key));
   const char* enableTrue[] = {"enableSamples", "script/*", "TRUE"};
   Con::executeGlobal(3, enableTrue);
   EXPECT_TRUE(Sampler::isKeyEnabled(key));

   const std::string location = "samples:/script.csv";
   const char* begin[] = {"beginSampling", location.c_str()};
   // No backend is named here, and the file comes out as CSV by default.
   Con::executeGlobal(2, begin);
   EXPECT_TRUE(Sampler::isSampling());
   frame({{key, "v"}});
   const char* stop[] = {"stopSampling"};
   Con::executeGlobal(1, stop);
   EXPECT_FALSE(Sampler::isSampling());
   EXPECT_EQ(fstest::readHostFile(temp / "script.csv"), "Script/Value\n\"v\"\n");

   const char* badBackend[] = {"beginSampling", location.c_str(), "nope"};
   ConsoleCapture capture;
   Con::executeGlobal(3, badBackend);
   EXPECT_TRUE(capture.contains("beginSampling -- No backend called 'nope'"));
}
