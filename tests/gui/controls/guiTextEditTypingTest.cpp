// The text edit under the real keyboard of the program's Xvfb: typing through xdotool puts each character
// in once (from the character events; the key presses themselves insert nothing), and copy and paste go
// through the clipboard that xclip reads and writes.
#include "textEditTestFixture.h"
#include "platform/platformClipboard.h"

#include "../../windowManager/windowTestSupport.h" // X11 last: its macros clash with the engine's key names

using namespace guitest;

namespace
{
   class TextEditTypingTest : public TextEditTest
   {
   protected:
      /// Gives the canvas's window the X focus.
      bool focusWindow()
      {
         windowTest::xtool("xdotool", {"windowfocus", "--sync", windowTest::idOf(window())});
         return windowTest::pumpUntil([this] { return window()->isFocused(); });
      }
   };
}

TEST_F(TextEditTypingTest, XdotoolsTypingInsertsEveryCharacterOnceAndTheClipboardIsXclips)
{
   GuiTextEditCtrl* edit = makeEdit();
   ASSERT_NE(edit, nullptr);
   ASSERT_TRUE(focusWindow());
   windowTest::xtool("xdotool", {"type", "--delay", "5", "Hi, 42 x!"});
   EXPECT_TRUE(windowTest::pumpUntil([&] { return text(edit) == "Hi, 42 x!"; })) << text(edit);
   windowTest::pumpFor(100);
   EXPECT_EQ(text(edit), "Hi, 42 x!") << "nothing more arrives";

   // Shift+Home and Ctrl+C through the keyboard: xclip reads what was selected.
   windowTest::xtool("xdotool", {"key", "--delay", "5", "Left", "shift+Home", "ctrl+c"});
   // The copy drops the selection; the text stays.
   EXPECT_TRUE(windowTest::pumpUntil([] { return std::string(Platform::getClipboard()) == "Hi, 42 x"; }));
   EXPECT_EQ(selection(edit), "-");
   EXPECT_EQ(text(edit), "Hi, 42 x!");
   windowTest::pumpFor(50);
   const ToolResult copied = windowTest::xtool("xclip", {"-o", "-selection", "clipboard"});
   EXPECT_EQ(copied.exitCode, 0);
   EXPECT_EQ(copied.output, "Hi, 42 x");

   // Text xclip puts on the clipboard is what Ctrl+V inserts (xclip answers two reads: the wait for it below
   // and the paste; it gives up after 20 seconds in any case).
   runTool({"/bin/sh", "-c",
            "printf '%s' \"$1\" | timeout 20 \"$2\" -i -selection clipboard -loops 2 >/dev/null 2>&1 &", "sh",
            "caf\xC3\xA9", XvfbServer::toolPath("xclip")});
   EXPECT_TRUE(windowTest::pumpUntil([] { return std::string(Platform::getClipboard()) == "caf\xC3\xA9"; }, 5000));
   windowTest::xtool("xdotool", {"key", "--delay", "5", "End", "ctrl+v"});
   EXPECT_TRUE(windowTest::pumpUntil([&] { return text(edit) == "Hi, 42 x!caf\xC3\xA9"; })) << text(edit);
}
