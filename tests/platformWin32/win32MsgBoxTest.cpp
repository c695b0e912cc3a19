// Message boxes: the button sets and icons by name, the button pressed as a result code, and the record
// of what each box showed.
#include "console/console.h"
#include "platform/nativeDialogs/msgBox.h"
#include "platformWin32/winModalStandIn.h"
#include "windowManager/win32/winDispatch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Pressed = ModalStandIn::Answer::Pressed;

namespace
{
   class MessageBoxTest : public ::testing::Test
   {
   protected:
      void SetUp() override { ModalStandIn::reset(); }
      void TearDown() override
      {
         ModalStandIn::reset();
         Con::setVariable("$pref::Platform::modalAnswer", "");
      }
   };

   // Calls the console function by name, as a script would. The argument list is taken by value,
   // so the name can be put at index 0 without changing the caller's vector, and the text result
   // is turned back into a number.
   S32 messageBox(std::vector<const char*> argv)
   {
      argv.insert(argv.begin(), "messageBox");
      return dAtoi(Con::executeGlobal(S32(argv.size()), argv.data()));
   }
}

TEST_F(MessageBoxTest, ButtonSetsIconsAndPressesGiveTheResultCodes)
{
   // Each row gives the arguments, the press and the expected button set, icon and result. Names
   // match in any letter case, and unknown ones fall back to the same OK/Cancel and information
   // values as names left out.
   const struct
   {
      const char* buttons; // nullptr: left out
      const char* icon;
      // With no press queued the box is dismissed, and the result depends on its buttons: MRCancel
      // for OK/Cancel, MROk for OK alone, and MRNone for SaveDontSave, which has no button that
      // stands for closing.
      std::optional<Pressed> press; // none: dismissed
      S32 buttonSet, iconId, result;
   } cases[] = {
      {nullptr, nullptr, Pressed::Ok, MBOkCancel, MIInformation, MROk},
      {nullptr, nullptr, std::nullopt, MBOkCancel, MIInformation, MRCancel},
      {"Ok", "Warning", Pressed::Ok, MBOk, MIWarning, MROk},
      {"ok", "stop", std::nullopt, MBOk, MIStop, MROk}, // a box with OK alone closes with OK
      {"OkCancel", "Question", Pressed::CancelButton, MBOkCancel, MIQuestion, MRCancel},
      {"RetryCancel", "Stop", Pressed::Retry, MBRetryCancel, MIStop, MRRetry},
      {"RETRYCANCEL", "information", Pressed::CancelButton, MBRetryCancel, MIInformation, MRCancel},
      {"SaveDontSave", "Question", Pressed::Yes, MBSaveDontSave, MIQuestion, MROk},
      {"SaveDontSave", "Question", Pressed::No, MBSaveDontSave, MIQuestion, MRDontSave},
      {"SaveDontSave", "Question", std::nullopt, MBSaveDontSave, MIQuestion, MRNone},
      {"SaveDontSaveCancel", "Warning", Pressed::CancelButton, MBSaveDontSaveCancel, MIWarning, MRCancel},
      {"SaveDontSaveCancel", "Warning", Pressed::No, MBSaveDontSaveCancel, MIWarning, MRDontSave},
      {"Ok", "Warning", Pressed::Retry, MBOk, MIWarning, MRNone}, // a button the box does not have
      {"YesNoMaybe", "Smiley", Pressed::Ok, MBOkCancel, MIInformation, MROk}, // unknown names
   };
   for (const auto& c : cases)
   {
      // Clears the record for each row, so that exactly one request is expected below.
      ModalStandIn::reset();
      if (c.press)
         ModalStandIn::queueButton(*c.press);
      std::vector<const char*> argv = {"The title", "The message"};
      if (c.buttons)
         argv.push_back(c.buttons);
      // Arguments count by position: an icon given without a button set would be taken for the
      // button set, so a row leaves out both or neither.
      if (c.icon)
         argv.push_back(c.icon);
      const std::string label = std::string(c.buttons ? c.buttons : "-") + " " + (c.icon ? c.icon : "-");
      EXPECT_EQ(messageBox(argv), c.result) << label;
      const auto requests = ModalStandIn::getRequests();
      ASSERT_EQ(requests.size(), 1u) << label;
      EXPECT_EQ(requests[0].kind, ModalStandIn::Kind::MessageBox);
      EXPECT_EQ(requests[0].title, "The title");
      EXPECT_EQ(requests[0].message, "The message");
      EXPECT_EQ(requests[0].buttons, c.buttonSet) << label;
      EXPECT_EQ(requests[0].icon, c.iconId) << label;
   }
   // The menu state must not stay active once the boxes have closed.
   EXPECT_FALSE(isMenuActive());
}

TEST_F(MessageBoxTest, TheSettingAnswersWhenNothingIsQueued)
{
   // Neither a queued press nor a setting is present, so the box is dismissed, which for this set
   // means Cancel.
   EXPECT_EQ(Platform::messageBox("t", "m", MBRetryCancel, MIStop), MRCancel);
   Con::setVariable("$pref::Platform::modalAnswer", "ok");
   // "ok" stands for the accepting button of whichever set is shown, so it gives MRRetry here and
   // MROk for the save set below.
   EXPECT_EQ(Platform::messageBox("t", "m", MBRetryCancel, MIStop), MRRetry);
   EXPECT_EQ(Platform::messageBox("t", "m", MBSaveDontSaveCancel, MIStop), MROk);
   ModalStandIn::queueButton(Pressed::CancelButton); // the queue comes first
   EXPECT_EQ(Platform::messageBox("t", "m", MBOkCancel, MIStop), MRCancel);
   // Each of the four calls is recorded, whether the queue, the setting or a dismissal answered
   // it.
   EXPECT_EQ(ModalStandIn::getRequests().size(), 4u);
}

TEST_F(MessageBoxTest, LongTextsAreKeptWhole)
{
   const std::string title(3000, 't');
   // The "end" after 20000 equal characters makes a cut tail visible, and the full comparison
   // below also catches a wrong length.
   const std::string message = std::string(20000, 'm') + "end";
   Platform::messageBox(title.c_str(), message.c_str(), MBOk, MIWarning);
   const auto requests = ModalStandIn::getRequests();
   ASSERT_EQ(requests.size(), 1u);
   EXPECT_EQ(requests[0].title, title);
   EXPECT_EQ(requests[0].message, message);
}
