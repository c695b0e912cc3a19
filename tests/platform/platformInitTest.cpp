#include "console/console.h"
#include "platform/platformInit.h"
#include "platform/platformServices.h"
#include "platformWin32/winInstanceLock.h"
#include "platformWin32/winThreadMessages.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
   // The locks go to a directory of the test's own; the other process is a child that claims the same
   // identifier and reports the answer in its exit code (10 claimed, 11 refused).
   class SingleInstance : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         GTEST_FLAG_SET(death_test_style, "threadsafe");
         ASSERT_TRUE(mTemp.made());
         mDir = mTemp.path();
         const char* previous = std::getenv("XDG_RUNTIME_DIR");
         mHadPrevious = previous != nullptr;
         if (previous)
            mPrevious = previous;
         setenv("XDG_RUNTIME_DIR", mDir.c_str(), 1);
      }
      void TearDown() override
      {
         Platform::shutdown();
         if (mHadPrevious)
            setenv("XDG_RUNTIME_DIR", mPrevious.c_str(), 1);
         else
            unsetenv("XDG_RUNTIME_DIR");
      }

      TempDir mTemp{"instance"};
      std::string mDir, mPrevious;
      bool mHadPrevious = false;
   };

   void claimInChild(const char* identifier)
   {
      const int code = Platform::excludeOtherInstances(identifier) ? 10 : 11;
      // The child ran the fixture afresh and ends without its destructors.
      TempDir::removeLiveDirectories();
      std::_Exit(code);
   }
}

TEST_F(SingleInstance, SecondProcessIsRefusedUntilTheFirstShutsDown)
{
   ASSERT_TRUE(Platform::excludeOtherInstances("Skelmore Demo"));
   EXPECT_EXIT(claimInChild("Skelmore Demo"), ::testing::ExitedWithCode(11), "");
   EXPECT_EXIT(claimInChild("Another Game"), ::testing::ExitedWithCode(10), "");

   Platform::shutdown();
   EXPECT_EXIT(claimInChild("Skelmore Demo"), ::testing::ExitedWithCode(10), "");
}

TEST_F(SingleInstance, ASecondClaimInTheSameProcessIsRefused)
{
   EXPECT_TRUE(Platform::excludeOtherInstances("once"));
   EXPECT_FALSE(Platform::excludeOtherInstances("once"));
}

TEST_F(SingleInstance, IdentifiersCannotLeaveTheLockDirectory)
{
   const char* hostile[] = {"../../etc/passwd", "/tmp/x", "a/b", "..", "name\nwith\nlines", ""};
   for (const char* identifier : hostile)
   {
      const std::string path = WinInstanceLock::getLockFilePath(identifier).utf8();
      ASSERT_EQ(path.rfind(mDir + "/skelmore-", 0), 0u) << path;
      EXPECT_EQ(path.find('/', mDir.size() + 1), std::string::npos) << path;
      EXPECT_EQ(path.find('\n'), std::string::npos) << path;
      EXPECT_TRUE(Platform::excludeOtherInstances(identifier)) << identifier;
      EXPECT_EQ(access(path.c_str(), F_OK), 0) << path;
   }
   // Identifiers that differ only in characters that are replaced keep apart.
   EXPECT_FALSE(WinInstanceLock::getLockFilePath("a/b") == WinInstanceLock::getLockFilePath("a_2Fb"));
   // A very long identifier still gives a short name, and two that differ past the kept start stay
   // apart (the identifier itself holds 511 characters, as the system's name buffer does).
   const std::string longA(3000, 'a'), longB = std::string(300, 'a') + "b" + std::string(2699, 'a');
   const std::string pathA = WinInstanceLock::getLockFilePath(longA.c_str()).utf8();
   EXPECT_LT(pathA.size() - mDir.size(), 200u);
   EXPECT_FALSE(WinInstanceLock::getLockFilePath(longA.c_str()) == WinInstanceLock::getLockFilePath(longB.c_str()));
}

TEST(PlatformQuit, QuitMessageWaitsInTheThreadQueueExceptInWebDeployment)
{
   WinThreadMessages::clear();
   Platform::postQuitMessage(3);
   ThreadMessage message;
   ASSERT_TRUE(WinThreadMessages::take(message));
   EXPECT_EQ(message.message, WinMessage::Quit);
   EXPECT_EQ(message.wParam, 3u);
   EXPECT_FALSE(WinThreadMessages::take(message));
}

TEST(PlatformQuit, ForceShutdownEndsTheProcessWithItsCode)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(Platform::forceShutdown(4), ::testing::ExitedWithCode(4), "");
}

namespace
{
   std::vector<std::string> sInitLines;
   void collectInit(U32, const char* line) { sInitLines.push_back(line); }
}

TEST(PlatformStartUp, InitAnnouncesItselfAndNamesThePlatform)
{
   sInitLines.clear();
   Con::addConsumer(collectInit);
   Platform::init();
   Con::removeConsumer(collectInit);
   ASSERT_GE(sInitLines.size(), 2u);
   EXPECT_EQ(sInitLines.front(), "Initializing platform...");
   EXPECT_EQ(sInitLines.back(), "Done");
   EXPECT_STREQ(Con::getVariable("$platform"), "windows");
   Platform::shutdown();
}
