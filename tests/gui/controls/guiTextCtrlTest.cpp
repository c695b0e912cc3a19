// Static text: the shown text's limit, the mirrored variable, text by identifier and auto-size.
#include "../guiTestFixture.h"
#include "gui/controls/guiTextCtrl.h"
#include "util/langTable.h"

using namespace guitest;

namespace
{
   // Builds static text controls from script and checks what text they show after each way of
   // changing it: a direct set, a script field, a mirrored console variable or an entry of a
   // language table. The helper creates a control and normally wakes it at once, because waking
   // reads the variable and the identifier again. Tests about waking therefore hold the wake back
   // or put the control to sleep first. The last test checks the control's extent instead of its
   // text.
   class TextCtrlTest : public GuiTest
   {
   protected:
      // The body is a run of script field assignments, each ending in its own semicolon. The new
      // object is found by the id that the script returns, so the control needs no name. A failed
      // creation is recorded here but still returns null, which is why callers assert on the
      // result.
      GuiTextCtrl* made(const std::string& body, bool wake = true)
      {
         auto* text = object<GuiTextCtrl>(eval("return new GuiTextCtrl() {" + body + "};").c_str());
         EXPECT_NE(text, nullptr);
         if (text && wake)
            text->awaken();
         return text;
      }
   };
}

TEST_F(TextCtrlTest, TheShownTextKeepsItsFirst1024BytesOfWholeCharacters)
{
   GuiTextCtrl* text = made("");
   ASSERT_NE(text, nullptr);
   const std::string longText(2000, 'x');
   text->setText(longText.c_str());
   EXPECT_EQ(std::string(text->getText()), longText.substr(0, 1024));
   EXPECT_EQ(eval("return " + std::to_string(text->getId()) + ".text;"), longText.substr(0, 1024));

   // 1023 single bytes and then a two-byte letter: the letter does not fit and goes whole.
   const std::string split = std::string(1023, 'y') + "\xC3\xA9" + "z";
   text->setText(split.c_str());
   // 1023 + 2 bytes is one over 1024, so the cut falls before the letter. The "z" would fit in the
   // byte left over but is not pulled forward.
   EXPECT_EQ(std::string(text->getText()), std::string(1023, 'y'));
}

TEST_F(TextCtrlTest, TheTextFieldShowsAtRegistrationAndIsWhatAnInspectionReapplies)
{
   GuiTextCtrl* text = made("text = \"first\";");
   ASSERT_NE(text, nullptr);
   EXPECT_STREQ(text->getText(), "first");
   const std::string id = std::to_string(text->getId());
   eval(id + ".setText(\"second\");");
   EXPECT_EQ(eval("return " + id + ".text;"), "second");
   // The script field reads back the shown text, "second", yet the value assigned to the field is
   // kept apart from it: applying an inspection brings "first" back.
   text->inspectPostApply();
   EXPECT_STREQ(text->getText(), "first");
   // Case is kept as written.
   eval(id + ".text = \"MiXeD\";");
   EXPECT_STREQ(text->getText(), "MiXeD");
}

TEST_F(TextCtrlTest, AMirroredVariableShowsAtTheNextFrameUnlessEmptyOrTheSameIgnoringCase)
{
   eval("$shown = \"start\";");
   GuiTextCtrl* text = made("variable = \"$shown\";");
   ASSERT_NE(text, nullptr);
   EXPECT_STREQ(text->getText(), "start");

   // The rows run in order on one control, so each expected text depends on the row before: "NEXT"
   // leaves "next" standing because the two differ only in case.
   const struct
   {
      const char* value;
      const char* shown;
   } steps[] = {{"next", "next"}, {"", "next"}, {"NEXT", "next"}, {"Other", "Other"}};
   for (const auto& step : steps)
   {
      SCOPED_TRACE(step.value);
      Con::setVariable("$shown", step.value);
      text->preRender();
      EXPECT_STREQ(text->getText(), step.shown);
   }
   // The control writes what it shows back to the variable.
   text->setText("written");
   EXPECT_STREQ(Con::getVariable("$shown"), "written");
}

// The limit counts bytes, not letters: of two 2-byte letters, limits of 2 and 3 both keep one,
// since 3 would split the second. A negative limit acts like 0.
TEST_F(TextCtrlTest, OnWakeTheVariableIsCutToMaxLengthAndAnUnsetOneEmptiesTheText)
{
   const struct
   {
      const char* fields;
      const char* value; ///< null: the variable is unset
      const char* shown;
   } cases[] = {
      {"maxLength = 4;", "abcdefgh", "abcd"},
      {"maxLength = 0;", "abcdefgh", ""},
      {"maxLength = -3;", "abcdefgh", ""},
      {"maxLength = 2;", "\xC3\xA9\xC3\xA9", "\xC3\xA9"},
      {"maxLength = 3;", "\xC3\xA9\xC3\xA9", "\xC3\xA9"},
      {"maxLength = 100000;", "short", "short"},
      {"", nullptr, ""},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.fields);
      // Clears the value left by the previous row, so the row with a null value wakes on an empty
      // variable. Waking then empties the text, whereas the per-frame update ignores an empty
      // value.
      eval("$wakeValue = \"\";");
      if (c.value)
         Con::setVariable("$wakeValue", c.value);
      // Left asleep so that "before" can be seen first, which shows that the variable takes over
      // only on waking.
      GuiTextCtrl* text = made(std::string("text = \"before\"; variable = \"$wakeValue\";") + c.fields, false);
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(text->getText(), "before");
      text->awaken();
      EXPECT_STREQ(text->getText(), c.shown);
   }

   // Past the buffer's size the limit is the buffer.
   const std::string huge(3000, 'q');
   Con::setVariable("$wakeValue", huge.c_str());
   GuiTextCtrl* text = made("variable = \"$wakeValue\"; maxLength = 5000;");
   ASSERT_NE(text, nullptr);
   EXPECT_EQ(std::string(text->getText()), huge.substr(0, 1024));
}

TEST_F(TextCtrlTest, TextByIdentifierFollowsTheLanguageTable)
{
   LangTable* table = makeLangTable("Labels", {"zero", "one"});
   ASSERT_NE(table, nullptr);

   GuiTextCtrl* text = made("langTableMod = \"Labels\"; text = \"plain\";");
   ASSERT_NE(text, nullptr);
   const std::string id = std::to_string(text->getId());

   // An unset or empty variable changes nothing.
   eval("$emptyID = \"\";");
   for (const char* name : {"$neverSet", "$emptyID"})
   {
      // The method takes the name of a variable holding the number, not the number itself.
      eval(id + ".setTextID(\"" + name + "\");");
      EXPECT_STREQ(text->getText(), "plain");
      EXPECT_STREQ(text->getTextID(), "");
   }
   // A number the table lacks records the name and keeps the text.
   eval("$missingID = 7;" + id + ".setTextID(\"$missingID\");");
   EXPECT_STREQ(text->getText(), "plain");
   EXPECT_STREQ(text->getTextID(), "$missingID");

   eval("$oneID = 1;" + id + ".setTextID(\"$oneID\");");
   EXPECT_STREQ(text->getText(), "one");
   // Waking again applies the identifier again.
   eval("$oneID = 0;");
   // The variable is read again on waking, so its new value 0 now picks "zero".
   text->sleep();
   text->awaken();
   EXPECT_STREQ(text->getText(), "zero");

   // The test deletes the table itself, and puts the control that refers to it to sleep first.
   text->sleep();
   table->deleteObject();
}

TEST_F(TextCtrlTest, AutoSizeTakesTheTextWidthAndTheFontHeightPlusFour)
{
   eval("new GuiControlProfile(WideText) { fontType = \"Fixed Test\"; fontSize = 16; autoSizeWidth = true; };"
        "new GuiControlProfile(TallText) { fontType = \"Fixed Test\"; fontSize = 24; autoSizeHeight = true; };");
   GuiTextCtrl* wide = made("profile = WideText; extent = \"200 30\"; minExtent = \"20 2\";");
   ASSERT_NE(wide, nullptr);
   // Characters are 8 pixels wide, so 6 give 48 and 10 give 80. One character or none would fall
   // below the minimum extent and is raised to 20. The height stays 30, as this profile sizes only
   // the width.
   const struct
   {
      const char* text;
      S32 width;
   } widths[] = {{"abcdef", 48}, {"abcdefghij", 80}, {"a", 20}, {"", 20}};
   for (const auto& w : widths)
   {
      SCOPED_TRACE(w.text);
      wide->setText(w.text);
      EXPECT_EQ(wide->getExtent(), Point2I(w.width, 30));
   }

   GuiTextCtrl* tall = made("profile = TallText; extent = \"200 3\"; text = \"abc\";");
   ASSERT_NE(tall, nullptr);
   GuiControlProfile* profile = object<GuiControlProfile>("TallText");
   ASSERT_FALSE(profile->mFont.isNull());
   // Only the height follows the font here: the 3 given is replaced and the width of 200 stays.
   EXPECT_EQ(tall->getExtent(), Point2I(200, S32(profile->mFont->getHeight()) + 4));
}
