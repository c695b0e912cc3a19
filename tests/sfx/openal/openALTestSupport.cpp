// Running an OpenAL test in a process of its own, reading the stand-in library's log, and measuring
// recordings.
#include "openALTestSupport.h"

#include "support/runTool.h"
#include "support/tempDir.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace
{
   // inOwnProcess sets this variable just before it starts the child and puts the old state back
   // afterwards, so the next test in the parent is not taken for a child.
   const char* const ChildMarker = "SKELMORE_OPENAL_TEST_CHILD";

   std::string selfPath()
   {
      // readlink writes no terminating zero, so the string is built from the length it returns. A
      // failed call returns -1 and gives an empty path.
      char path[4096];
      const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
      return length > 0 ? std::string(path, size_t(length)) : std::string();
   }
}

bool openALTest::inOwnProcess(const Config& config)
{
   // The child runs the same test body and so arrives here again. The marker stops it from
   // starting a further child.
   if (getenv(ChildMarker))
      return true;

   TempDir dir("openal");
   EXPECT_TRUE(dir.made());
   const std::string confPath = dir / "alsoft.conf";
   {
      // The inner scope closes the stream, so the whole configuration is on disk before the child
      // starts.
      std::ofstream conf(confPath);
      // A fixed output: the wave writer's file is then 16-bit stereo at 44.1 kHz, without HRTF.
      conf << "[general]\nfrequency = 44100\nchannels = stereo\nsample-type = int16\nhrtf = false\n"
           << "dither = false\noutput-limiter = false\n"
           << config.general << "\n";
      if (config.driver == "wave")
         conf << "[wave]\nfile = " << (dir / "out.wav") << "\n";
   }
   // The filter is the full name of the running test, so the child repeats this test alone.
   const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
   const std::string filter = std::string(test->test_suite_name()) + "." + test->name();

   // The child's variables; the test process gets its own values back afterwards.
   std::vector<std::pair<std::string, std::string>> assignments = {
      {ChildMarker, "1"},
      {"ALSOFT_DRIVERS", config.driver},
      {"ALSOFT_CONF", confPath},
      {"SKELMORE_AL_LOG", dir / "calls.log"},
      {"SKELMORE_AL_WAVE", dir / "out.wav"},
   };
   for (const std::string& assignment : config.environment)
   {
      // The split is at the first equals sign, so a value may hold more of them: "A=b=c" sets A to
      // "b=c".
      const size_t equals = assignment.find('=');
      assignments.emplace_back(assignment.substr(0, equals), assignment.substr(equals + 1));
   }
   // A null pointer records that the variable was not set, which is different from set but empty.
   // The loop after the run unsets the one and restores the other.
   std::vector<std::pair<std::string, std::unique_ptr<std::string>>> previous;
   for (const auto& [name, value] : assignments)
   {
      const char* old = getenv(name.c_str());
      previous.emplace_back(name, old ? std::make_unique<std::string>(old) : nullptr);
      setenv(name.c_str(), value.c_str(), 1);
   }
   ToolOptions options;
   options.captureErrors = true;
   const ToolResult result = runTool({selfPath(), "--gtest_filter=" + filter}, std::string(), options);
   for (const auto& [name, old] : previous)
   {
      if (old)
         setenv(name.c_str(), old->c_str(), 1);
      else
         unsetenv(name.c_str());
   }

   EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
   // An exit code of 0 is not enough: a run whose filter matched nothing, or whose test was
   // skipped, can also end with 0. The summary has to report one passed test.
   EXPECT_NE(result.output.find("[  PASSED  ] 1 test"), std::string::npos) << result.output << result.errors;
   return false;
}

std::string openALTest::waveFile()
{
   const char* path = getenv("SKELMORE_AL_WAVE");
   return path ? path : "";
}

std::vector<std::string> openALTest::loggedCalls()
{
   std::vector<std::string> lines;
   const char* path = getenv("SKELMORE_AL_LOG");
   // Without the variable, or with a log file that cannot be opened, the result is an empty list
   // and not a failure.
   if (!path)
      return lines;
   std::ifstream file(path);
   for (std::string line; std::getline(file, line);)
      lines.push_back(line);
   return lines;
}

std::string openALTest::measureScript()
{
   return std::string(SKELMORE_TEST_SOURCE_DIR) + "/sfx/openal/waveMeasure.py";
}

std::vector<openALTest::Stretch> openALTest::stretchesOf(const std::string& wave, bool toTheFrame)
{
   const ToolResult result = runTool({"/usr/bin/python3", measureScript(), toTheFrame ? "edges" : "runs", wave});
   // A failed script fails the test but does not end this function, so the caller still gets the
   // stretches that were printed.
   EXPECT_EQ(result.exitCode, 0) << result.errors;
   std::vector<Stretch> out;
   std::istringstream lines(result.output);
   // Each stretch is five numbers separated by white space. Reading ends at the first record that
   // is incomplete or not numeric, and that one is dropped.
   for (Stretch s; lines >> s.first >> s.frames >> s.left >> s.right >> s.frequency;)
      out.push_back(s);
   return out;
}

std::vector<openALTest::Match> openALTest::matchesOf(const std::string& wave, const std::string& reference, U32 first,
                                                     U32 last)
{
   const ToolResult result = runTool({"/usr/bin/python3", measureScript(), "match", wave, reference,
                                      std::to_string(first), std::to_string(last)});
   EXPECT_EQ(result.exitCode, 0) << result.errors;
   std::vector<Match> out;
   std::istringstream lines(result.output);
   // Three numbers make one match, read the same way as in stretchesOf.
   for (Match m; lines >> m.referenceStart >> m.frames >> m.score;)
      out.push_back(m);
   return out;
}
