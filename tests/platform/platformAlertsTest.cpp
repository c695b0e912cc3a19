#include "platform/platformAlerts.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
   class PlatformAlerts : public ::testing::Test
   {
   protected:
      void SetUp() override { Platform::AlertStandIn::clearAnswers(); }
      void TearDown() override { Platform::AlertStandIn::clearAnswers(); }
   };
}

TEST_F(PlatformAlerts, QuestionsTakeQueuedAnswersInOrderAndCancelWhenNoneIsLeft)
{
   Platform::AlertStandIn::queueAnswer(true);
   Platform::AlertStandIn::queueAnswer(false);
   Platform::AlertStandIn::queueAnswer(true);
   testing::internal::CaptureStderr();
   EXPECT_TRUE(Platform::alertOKCancel("Save", "Save the mission?"));
   EXPECT_FALSE(Platform::AlertRetry("Disk", "Retry the write?"));
   EXPECT_TRUE(Platform::AlertRetry("Disk", "Retry the write?"));
   // The three answers are used up by now, so this fourth question counts as cancelled.
   EXPECT_FALSE(Platform::alertOKCancel("Save", "Nothing queued"));
   const std::string shown = testing::internal::GetCapturedStderr();
   EXPECT_NE(shown.find("Save: Save the mission? [OK]"), std::string::npos);
   EXPECT_NE(shown.find("Disk: Retry the write? [Cancel]"), std::string::npos);
   EXPECT_NE(shown.find("Disk: Retry the write? [Retry]"), std::string::npos);
   EXPECT_NE(shown.find("Save: Nothing queued [Cancel]"), std::string::npos);
}

TEST_F(PlatformAlerts, OkBoxesLeaveTheQueueAloneAndRecordWhatTheyShowed)
{
   Platform::AlertStandIn::queueAnswer(false);
   // The test checks the difference, so boxes shown earlier in the process do not matter.
   const U32 before = Platform::AlertStandIn::getShownCount();
   testing::internal::CaptureStderr();
   Platform::AlertOK("Error", "Failed to open \"main.cs\".");
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(Platform::AlertStandIn::getShownCount(), before + 1);
   EXPECT_EQ(Platform::AlertStandIn::getQueuedAnswerCount(), 1u);
   EXPECT_EQ(Platform::AlertStandIn::getLastKind(), Platform::AlertStandIn::OK);
   EXPECT_TRUE(Platform::AlertStandIn::getLastTitle() == "Error");
   EXPECT_TRUE(Platform::AlertStandIn::getLastMessage() == "Failed to open \"main.cs\".");
}

TEST_F(PlatformAlerts, LongTextsAreCutToTheBoxBuffersAtCharacterBoundaries)
{
   // 600 two-byte characters: the title holds 511 of them, the message all 600.
   std::string text;
   for (int i = 0; i < 600; ++i)
      text += "\xC3\xA9";
   testing::internal::CaptureStderr();
   Platform::AlertOK(text.c_str(), text.c_str());
   testing::internal::GetCapturedStderr();
   // length() counts bytes, two for each character here. The title is cut by characters, not
   // bytes, so 511 of them give 1022 bytes.
   EXPECT_EQ(Platform::AlertStandIn::getLastTitle().length(), 511u * 2);
   EXPECT_EQ(Platform::AlertStandIn::getLastMessage().length(), 600u * 2);

   std::string longMessage(1500, 'm');
   testing::internal::CaptureStderr();
   Platform::AlertOK("t", longMessage.c_str());
   testing::internal::GetCapturedStderr();
   // The message has its own limit of 1023 characters, which is why the 600 above, 1200 bytes
   // long, came through whole.
   EXPECT_EQ(Platform::AlertStandIn::getLastMessage().length(), 1023u);
}
