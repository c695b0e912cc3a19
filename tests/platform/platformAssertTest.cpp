#include "console/console.h"
#include "platform/platformAlerts.h"
#include "platform/platformAssert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
   // Each case runs in a child process: the handler, the answer queue and the once-a-process debugger
   // question start fresh there, and an assertion that ends the process ends only the child.
   class PlatformAssertDeathTest : public ::testing::Test
   {
   protected:
      // In this style gtest starts the test program anew for the child instead of only forking, so
      // no state from earlier tests is carried over.
      void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
   };

   // Static because a console consumer is a plain function and has nowhere else to put what it
   // gets.
   std::vector<U32> sLevels;
   std::vector<std::string> sTexts;
   void collect(U32 level, const char* line)
   {
      sLevels.push_back(level);
      sTexts.push_back(line);
   }

   // Raises at a fixed file, line and message, which the expected texts repeat. For Fatal, a true
   // result asks the caller to break into the debugger.
   bool raise(PlatformAssert::Type kind)
   {
      return PlatformAssert::processAssert(kind, "game/thing.cpp", 42, "the invariant");
   }
}

TEST(PlatformAssert, KindsHaveTheirPrintedNames)
{
   EXPECT_STREQ(PlatformAssert::kindName(PlatformAssert::Unknown), "Unknown");
   EXPECT_STREQ(PlatformAssert::kindName(PlatformAssert::Fatal_ISV), "Fatal-ISV");
   EXPECT_STREQ(PlatformAssert::kindName(PlatformAssert::Fatal), "Fatal");
   EXPECT_STREQ(PlatformAssert::kindName(PlatformAssert::Warning), "Warning");
}

TEST_F(PlatformAssertDeathTest, FatalRetriedAndDebuggerAcceptedBreaksAndIsNotAskedAgain)
{
   // The child's findings are packed into its exit code: 7 if all of them hold, 9 if not. Retry
   // and the debugger question make two boxes, and the second assertion may add only one.
   EXPECT_EXIT(
      {
         PlatformAssert::create();
         Platform::AlertStandIn::queueAnswer(true); // Retry
         Platform::AlertStandIn::queueAnswer(true); // OK to "Use debugger?"
         const bool first = raise(PlatformAssert::Fatal);
         const bool askedDebugger = Platform::AlertStandIn::getLastTitle() == "Use debugger?";
         const U32 shown = Platform::AlertStandIn::getShownCount();
         Platform::AlertStandIn::queueAnswer(true); // Retry again: no second question
         const bool second = raise(PlatformAssert::Fatal);
         const bool oneMoreBox = Platform::AlertStandIn::getShownCount() == shown + 1;
         std::_Exit(first && askedDebugger && shown == 2 && second && oneMoreBox ? 7 : 9);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST_F(PlatformAssertDeathTest, DebuggerDeclinedOnceIsDeclinedForTheRestOfTheProcess)
{
   // Three boxes in all: Retry, the debugger question, and Retry again. The refusal is remembered,
   // so the second assertion returns false without asking.
   EXPECT_EXIT(
      {
         PlatformAssert::create();
         Platform::AlertStandIn::queueAnswer(true);  // Retry
         Platform::AlertStandIn::queueAnswer(false); // Cancel the debugger question
         const bool first = raise(PlatformAssert::Fatal);
         Platform::AlertStandIn::queueAnswer(true);
         const bool second = raise(PlatformAssert::Fatal);
         std::_Exit(!first && !second && Platform::AlertStandIn::getShownCount() == 3 ? 7 : 9);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST_F(PlatformAssertDeathTest, FatalCancelledEndsTheProcessWithCodeOne)
{
   // The _Exit(0) is reached only if raise returns, and then the expected code 1 does not match.
   EXPECT_EXIT(
      {
         PlatformAssert::create();
         Platform::AlertStandIn::queueAnswer(false);
         raise(PlatformAssert::Fatal);
         std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "Fatal.*the invariant");
}

TEST_F(PlatformAssertDeathTest, FatalWithNoAnswerCountsAsCancel)
{
   EXPECT_EXIT(
      {
         PlatformAssert::create();
         raise(PlatformAssert::Fatal);
         std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "\\[Cancel\\]");
}

TEST_F(PlatformAssertDeathTest, FatalIsvAndUnknownEndTheProcessAfterTheirOkBox)
{
   for (PlatformAssert::Type kind : {PlatformAssert::Fatal_ISV, PlatformAssert::Unknown})
   {
      // The queued true would read as Retry if these kinds asked a question. The process ends all
      // the same, and the printed box shows [OK].
      EXPECT_EXIT(
         {
            PlatformAssert::create();
            Platform::AlertStandIn::queueAnswer(true); // an OK box asks nothing: the answer stays queued
            raise(kind);
            std::_Exit(0);
         },
         ::testing::ExitedWithCode(1), "game/thing.cpp\\(42\\) : (Fatal-ISV|Unknown): the invariant \\[OK\\]");
   }
}

TEST_F(PlatformAssertDeathTest, WarningReportsAndContinuesWithoutABox)
{
   EXPECT_EXIT(
      {
         PlatformAssert::create();
         const bool result = raise(PlatformAssert::Warning);
         std::_Exit(result && Platform::AlertStandIn::getShownCount() == 0 ? 7 : 9);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST_F(PlatformAssertDeathTest, WithoutAHandlerFatalKindsReportAndEndTheProcess)
{
   // destroy comes first so that no handler is left. The report then goes to stdout in a different
   // format, with @ before the line number.
   EXPECT_EXIT(
      {
         PlatformAssert::destroy();
         testing::internal::CaptureStdout();
         const bool warned = raise(PlatformAssert::Warning);
         const std::string report = testing::internal::GetCapturedStdout();
         if (!warned || report != "\nWarning: (game/thing.cpp @ 42) the invariant\n")
            std::_Exit(9);
         raise(PlatformAssert::Fatal_ISV);
         std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(PlatformAssertDeathTest, DisableAssertsEndsAtTheFirstFailedCheckWithoutABox)
{
   // The queued Retry would make raise return if a box did open, and the child would then leave
   // with 8 instead of 1. Codes 7 and 9 fail the test as well.
   EXPECT_EXIT(
      {
         PlatformAssert::create();
         Con::setBoolVariable("$FP::DisableAsserts", true);
         Platform::AlertStandIn::queueAnswer(true); // a Retry that is never asked for
         const bool warned = raise(PlatformAssert::Warning); // warnings still only report
         if (!warned)
            std::_Exit(9);
         raise(PlatformAssert::Fatal);
         std::_Exit(Platform::AlertStandIn::getShownCount() == 0 ? 7 : 8);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST(PlatformAssert, ReportsGoToTheConsoleAsWarningOrError)
{
   PlatformAssert::create();
   sLevels.clear();
   sTexts.clear();
   // Connected only around the one assertion, so that no other console line is counted.
   Con::addConsumer(collect);
   EXPECT_TRUE(raise(PlatformAssert::Warning));
   Con::removeConsumer(collect);
   PlatformAssert::destroy();
   ASSERT_EQ(sTexts.size(), 1u);
   EXPECT_EQ(sTexts[0], "game/thing.cpp(42) : Warning - the invariant");
   EXPECT_EQ(sLevels[0], U32(ConsoleLogEntry::Warning));
}

TEST(PlatformAssert, CreateKeepsTheInstalledHandler)
{
   // Starts from a known state, since an earlier test in the same process may have left a handler
   // installed.
   PlatformAssert::destroy();
   EXPECT_FALSE(PlatformAssert::isInstalled());
   PlatformAssert::create();
   ASSERT_TRUE(PlatformAssert::isInstalled());
   // create takes over the object passed in even when it refuses it, so the caller must not delete
   // it.
   PlatformAssert::create(new PlatformAssert); // refused and deleted (the leak check sees it)
   EXPECT_TRUE(PlatformAssert::isInstalled());
   PlatformAssert::destroy();
   EXPECT_FALSE(PlatformAssert::isInstalled());
}
