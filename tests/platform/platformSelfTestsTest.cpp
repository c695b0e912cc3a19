// The platform's built-in checks run through unitTest_runTests: every registration with its path and
// interactive flag, a full run of "Platform" and "File" against a python http.server on loopback with
// the alert boxes answered from the scripted queue, a forced failure, and the packet-queue scenario.
#include "console/consoleCapture.h"
#include "platform/platformAlerts.h"
#include "support/loopbackPeer.h"
#include "util/unitTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// Passed to posix_spawn below so that the server process gets this process's environment.
extern char** environ;

namespace
{
   // The command name is argv[0], which selects the console function, and the caller's arguments
   // follow it. The capture exists only for the duration of the call, so each result holds the
   // lines of one run. Callers that use back() rely on the run printing at least one line.
   std::vector<std::string> runTests(const std::vector<const char*>& args)
   {
      std::vector<const char*> argv = {"unitTest_runTests"};
      argv.insert(argv.end(), args.begin(), args.end());
      ConsoleCapture capture;
      Con::executeGlobal(S32(argv.size()), argv.data());
      return capture.texts();
   }

   // Matches a whole line, so a line with extra text before or after does not count.
   bool contains(const std::vector<std::string>& lines, const std::string& line)
   {
      return std::find(lines.begin(), lines.end(), line) != lines.end();
   }

   // Used for failure messages; gtest evaluates the streamed text only when a check fails.
   std::string joined(const std::vector<std::string>& lines)
   {
      std::string out;
      for (const std::string& line : lines)
         out += line + "\n";
      return out;
   }

   /// A python http.server on loopback for the TCP checks, stopped when the test ends.
   class WebServer
   {
   public:
      // Does not report a failed start itself. A test has to ask isUp() before it relies on the
      // server.
      WebServer()
      {
         // The port text is kept in a named string because argv holds a pointer into it until the
         // spawn is done.
         mPort = loopback::freePort();
         const std::string port = std::to_string(mPort);
         const char* argv[] = {"/usr/bin/python3", "-m", "http.server", "--bind", "127.0.0.1", port.c_str(), nullptr};
         posix_spawn_file_actions_t actions;
         posix_spawn_file_actions_init(&actions);
         // Both output streams of the child go to /dev/null, so request logs do not mix with the
         // test output.
         posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
         posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
         // http.server serves its current directory. Changing it through the file actions affects
         // the child alone; the test process keeps its own.
         posix_spawn_file_actions_addchdir_np(&actions, SKELMORE_TEST_SOURCE_DIR "/platform");
         // posix_spawn returns an error number and leaves the pid unspecified on failure, so it is
         // put back to -1 for the checks in isUp() and the destructor.
         if (posix_spawn(&mPid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            mPid = -1;
         posix_spawn_file_actions_destroy(&actions);
         // A successful spawn only means the process exists; Python still has to open its socket.
         // Without this wait the first request could be refused.
         loopback::pumpUntil([] {}, [this] { return loopback::isListening(mPort); }, 20);
      }
      ~WebServer()
      {
         // The guard matters: kill with a pid of -1 would signal every process this user may
         // signal. After SIGTERM, waitpid collects the child so that no zombie stays behind.
         if (mPid > 0)
         {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
         }
      }
      std::string address() const { return "ip:127.0.0.1:" + std::to_string(mPort); }
      // A listening port alone could belong to some other process, and a pid alone says nothing
      // about the socket, so both are asked for.
      bool isUp() const { return mPid > 0 && loopback::isListening(mPort); }

   private:
      pid_t mPid = -1;
      U16 mPort = 0;
   };

   // The answer queue and the console variables outlive a single test, so they are reset on both
   // sides of it. Otherwise an answer left over from one test would be given to the first alert of
   // the next.
   class PlatformSelfTests : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         Platform::AlertStandIn::clearAnswers();
         // Smaller loads than the defaults: the checks are the same, the sanitizer build runs them slower.
         Con::setVariable("$testThreadSafeDeque::numValues", "20000");
         Con::setVariable("$testThreadSafePriorityQueue::numValues", "20000");
      }
      void TearDown() override
      {
         Platform::AlertStandIn::clearAnswers();
         Con::setVariable("$testThreadSafeDeque::numValues", "");
         Con::setVariable("$testThreadSafePriorityQueue::numValues", "");
         Con::setVariable("$testTCPRequest::serverAddress", "");
         Con::setVariable("$testAsyncPacketQueue::timeFactor", "");
      }

      /// The answers the interactive alert check asks for: Cancel, OK, Retry, Cancel.
      void queueRightAnswers()
      {
         // Answers are taken in the order they are queued: false stands for Cancel, true for OK or
         // Retry.
         for (bool answer : {false, true, true, false})
            Platform::AlertStandIn::queueAnswer(answer);
      }
   };
}

TEST_F(PlatformSelfTests, EveryCheckIsRegisteredWithItsPathAndFlag)
{
   // Maps a registration path to its class name and interactive flag. Whole maps are compared
   // below, so a missing entry, an additional one or a changed flag each fail the test.
   const std::map<std::string, std::pair<std::string, bool>> expected = {
      {"Platform/Alerts", {"CheckPlatformAlerts", true}},
      {"Platform/AsyncPacketQueue", {"TestAsyncPacketQueue", false}},
      {"Platform/Types/Sizes", {"CheckTypeSizes", false}},
      {"Platform/Types/EndianRoundTrip", {"CheckEndianConversion", false}},
      {"Platform/Types/EndianSwap", {"CheckEndianSwap", false}},
      {"File/ListDirectoryAndExclusions", {"CheckFileListingAndExclusion", false}},
      {"File/TouchAndTime", {"CheckFileTouchAndTime", false}},
      {"File/ReadAndWrite", {"CheckFileWriteAndRead", false}},
      {"Platform/Net/TCPRequest", {"TestTCPRequest", false}},
      {"Platform/Net/JournalTCPRequest", {"TestTCPRequestJournal", false}},
      {"Platform/Threads/BasicSanity", {"ThreadSanityCheck", false}},
      {"Platform/Threads/MutexStress", {"MutexStressTest", false}},
      {"Platform/Threads/MemoryStress", {"MemoryStressTest", false}},
      {"Platform/Threads/BasicSynchronization", {"ThreadGymnastics", false}},
      {"Platform/Threads/SemaphoreWaitTest", {"SemaphoreWaitTest", false}},
      {"Platform/Threads/MutexWaitTest", {"MutexWaitTest", false}},
      {"Platform/ThreadPool/Simple", {"TestThreadPool", false}},
      {"Platform/ThreadSafeDeque/Serial", {"TestThreadSafeDequeSerial", false}},
      {"Platform/ThreadSafeDeque/ConcurrentSimple", {"TestThreadSafeDequeConcurrentSimple", false}},
      {"Platform/ThreadSafeDeque/Concurrent", {"TestThreadSafeDequeConcurrent", false}},
      {"Platform/ThreadSafePriorityQueue/Serial", {"TestThreadSafePriorityQueueSerial", false}},
      {"Platform/ThreadSafePriorityQueue/Concurrent", {"TestThreadSafePriorityQueueConcurrent", false}},
      {"Platform/ThreadSafeRefCount/Serial", {"TestThreadSafeRefCountSerial", false}},
      {"Platform/ThreadSafeRefCount/Concurrent", {"TestThreadSafeRefCountConcurrent", false}},
      {"Platform/ThreadSafeRefCount/Tagging", {"TestThreadSafeRefCountTagging", false}},
      {"Platform/Time/advanceTime", {"Check_advanceTime", false}},
      {"Platform/Time/Sleep", {"Check_platformSleep", false}},
      {"Platform/Time/Manager", {"Check_timeManager", false}},
   };
   std::map<std::string, std::pair<std::string, bool>> found;
   // The registry is a linked list, walked from its first entry until getNext() gives null.
   for (UnitTesting::TestRegistry* r = UnitTesting::TestRegistry::getFirst(); r; r = r->getNext())
   {
      const std::string name = r->getName();
      // rfind with start position 0 can only match at the beginning, which makes it a prefix test.
      // Registrations outside the two groups are ignored.
      if (name.rfind("Platform/", 0) == 0 || name.rfind("File/", 0) == 0)
         found[name] = {r->getClassName(), r->isInteractive()};
   }
   EXPECT_EQ(found, expected);
}

TEST_F(PlatformSelfTests, PlatformAndFileChecksAllPass)
{
   // Declared first so that it stays up until both runs are over. If it did not start, the test
   // ends here instead of failing later inside the TCP checks.
   WebServer server;
   ASSERT_TRUE(server.isUp());
   Con::setVariable("$testTCPRequest::serverAddress", server.address().c_str());
   queueRightAnswers();

   const std::vector<std::string> platform = runTests({"Platform"});
   EXPECT_EQ(platform.back(), "-- No reported failures") << joined(platform);
   EXPECT_TRUE(contains(platform, "-- Testing: Platform/Alerts (interactive)")) << joined(platform);
   // An empty queue shows that all four answers were asked for; one left over would mean an alert
   // was not shown.
   EXPECT_EQ(Platform::AlertStandIn::getQueuedAnswerCount(), 0u);
   size_t tested = 0;
   // The comparison adds 0 or 1 per line. The expected 25 are the 28 registrations listed in the
   // test above minus the three under "File".
   for (const std::string& line : platform)
      tested += line.rfind("-- Testing: ", 0) == 0;
   EXPECT_EQ(tested, 25u);
   EXPECT_TRUE(std::any_of(platform.begin(), platform.end(), [](const std::string& line) {
      return line.rfind("   Took approximately ", 0) == 0;
   }));

   const std::vector<std::string> file = runTests({"File"});
   EXPECT_EQ(file.back(), "-- No reported failures") << joined(file);
   // Only the start of the line is compared, which leaves the number of sub-tests open.
   EXPECT_TRUE(std::any_of(file.begin(), file.end(),
                           [](const std::string& line) { return line.rfind("-- 3 tests run (with ", 0) == 0; }))
      << joined(file);
}

TEST_F(PlatformSelfTests, AWrongAnswerIsReportedAsAFailure)
{
   // Only the first answer differs from queueRightAnswers(), so exactly one failure is expected.
   for (bool answer : {true, true, true, false}) // OK where Cancel was asked for
      Platform::AlertStandIn::queueAnswer(answer);
   const std::vector<std::string> lines = runTests({"Platform/Alerts"});
   EXPECT_TRUE(contains(lines, "** Failed: AlertOKCancel - Didn't get cancel. User error, or just bad code?"))
      << joined(lines);
   EXPECT_EQ(lines.back(), "** 1 reported failure");

   // With "true" as second argument interactive tests are left out. The only match is interactive,
   // so nothing runs and no answers need to be queued.
   const std::vector<std::string> skipped = runTests({"Platform/Alerts", "true"});
   EXPECT_EQ(skipped.back(), "-- 0 tests run (with 0 sub-tests)"); // skipped: nothing asked
}

TEST_F(PlatformSelfTests, ThePacketQueuePacesInEveryConfiguration)
{
   // This run uses the default time factor; the second one below sets the factor to 0 and has to
   // finish without failures as well.
   const std::vector<std::string> lines = runTests({"Platform/AsyncPacketQueue"});
   EXPECT_EQ(lines.back(), "-- No reported failures") << joined(lines);
   // Without dropping every character is written, once per configuration without drops.
   EXPECT_GE(std::count(lines.begin(), lines.end(), "T"), 2);

   Con::setVariable("$testAsyncPacketQueue::timeFactor", "0"); // every duration 0: ends at once
   EXPECT_EQ(runTests({"Platform/AsyncPacketQueue"}).back(), "-- No reported failures");
}
