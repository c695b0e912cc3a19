// Text a control shows: text cut to a width with "...", strings from the language table an ancestor
// names, and the console variable a control mirrors.
#include "../guiTestFixture.h"
#include "util/langTable.h"

using namespace guitest;

namespace
{
   class TextTest : public GuiTest
   {
   protected:
      GuiControl* woken(const char* script)
      {
         GuiControl* control = object(eval(std::string("return ") + script).c_str());
         if (control)
            control->awaken();
         return control;
      }
   };
}

TEST_F(TextTest, ClipTextCutsWholeCharactersUntilTheTextAndTheDotsFit)
{
   GuiControl* control = woken("new GuiControl();");
   ASSERT_NE(control, nullptr);
   // Every character of the fixed font is 8 wide, so "..." is 24.
   const struct
   {
      // UTF-8 bytes. The accented literals below are split in two because a hex escape would
      // otherwise swallow the b, c and d that follow as further digits.
      const char* text;
      U32 width;
      const char* clipped;
      // The width of the text that is left, not the width allowed. In 47, "abcdef" needs 48 and is
      // cut: the dots take 24, the other 23 hold two characters, and 16 + 24 is 40. Below 24 not
      // even the dots fit, so the text becomes empty and the width 0.
      U32 result;
   } cases[] = {
      {"abcdef", 48, "abcdef", 48},
      {"abcdef", 100, "abcdef", 48},
      {"abcdef", 47, "ab...", 40},
      {"abcdef", 40, "ab...", 40},
      {"abcdef", 39, "a...", 32},
      {"abcdef", 24, "...", 24},
      {"abcdef", 23, "", 0},
      {"abcdef", 0, "", 0},
      {"", 0, "", 0},
      {"a\xC3\xA9" "bcd", 32, "a\xC3\xA9" "bcd", 32}, // the font has no glyph for the accented letter
      {"a\xC3\xA9" "bcd", 40, "a\xC3\xA9" "bcd", 32},
      {"a\xC3\xA9" "bcd", 31, "...", 24},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
      // A fresh copy for each case, since clipText cuts the string in place.
      String text(c.text);
      EXPECT_EQ(control->clipText(text, c.width), c.result);
      EXPECT_STREQ(text.utf8(), c.clipped);
   }
}

TEST_F(TextTest, StringsComeFromTheTableTheNearestAncestorNames)
{
   LangTable* table = makeLangTable("Menus Module", {"zero", "one"});
   ASSERT_NE(table, nullptr);
   char variable[64];

   // Only LangTop names the module, so LangLeaf has to look two levels up, while LangAlone neither
   // names one nor sits below LangTop.
   eval("new GuiControl(LangTop) { langTableMod = \"Menus Module\";"
        "   new GuiControl(LangMiddle) { new GuiControl(LangLeaf); }; };"
        "new GuiControl(LangAlone);");
   EXPECT_STREQ(object("LangLeaf")->getGuiString(1), "one");
   EXPECT_STREQ(object("LangMiddle")->getGuiString(0), "zero");
   EXPECT_EQ(object("LangLeaf")->getGuiString(2), nullptr);
   EXPECT_EQ(object("LangAlone")->getGuiString(0), nullptr);
   EXPECT_EQ(object("LangLeaf")->getGuiLangTable(), table);

   // A nearer control that names another module wins.
   auto* other = new LangTable;
   ASSERT_TRUE(other->registerObject());
   auto* german = new LangFile("german");
   // This is the German word for zero, the text of string 0, and not a mark for a missing value.
   german->addString("null");
   other->addLanguage(german);
   ASSERT_NE(makeLangTableVarName("Other", variable, sizeof(variable)), nullptr);
   // Controls find a table through this variable: its name is derived from the module's and its
   // value is the table's id, so the table had to be registered first.
   Con::setIntVariable(variable, S32(other->getId()));
   eval("LangMiddle.langTableMod = \"Other\";");
   EXPECT_STREQ(object("LangLeaf")->getGuiString(0), "null");

   table->deleteObject();
   other->deleteObject();
}

TEST_F(TextTest, AMirroredVariableIsReadAndWrittenOnlyWhenNamed)
{
   eval("new GuiControl(Mirror) { variable = \"$mirrored\"; }; new GuiControl(NoMirror);"
        "$mirrored = \"2.5\";");
   GuiControl* mirror = object("Mirror");
   GuiControl* none = object("NoMirror");
   EXPECT_STREQ(mirror->getVariable(), "2.5");
   EXPECT_FLOAT_EQ(mirror->getFloatVariable(), 2.5f);
   mirror->setIntVariable(7);
   EXPECT_STREQ(Con::getVariable("$mirrored"), "7");
   mirror->setFloatVariable(0.25f);
   EXPECT_STREQ(Con::getVariable("$mirrored"), "0.25");
   mirror->setVariable("text");
   EXPECT_STREQ(Con::getVariable("$mirrored"), "text");

   // Without a variable the text reads as null but the number as 0, and a write is dropped.
   EXPECT_EQ(none->getVariable(), nullptr);
   EXPECT_EQ(none->getFloatVariable(), 0.0f);
   none->setVariable("ignored");
   EXPECT_STREQ(Con::getVariable("$mirrored"), "text");

   // Commands see the control in $ThisControl and give their result back.
   eval("NoMirror.command = \"return $ThisControl + 1;\"; NoMirror.altCommand = \"return \\\"alt\\\";\";");
   // $ThisControl holds the control's id, so a result of id + 1 proves both halves at once.
   EXPECT_EQ(std::string(none->runCommand()), std::to_string(none->getId() + 1));
   EXPECT_STREQ(none->runAltCommand(), "alt");
   EXPECT_STREQ(mirror->runCommand(), "");
}
