// The clipboard is the server's CLIPBOARD selection: text the engine sets is what another program (xclip)
// reads, text another program sets is what the engine reads, and an owner that is gone or never answers
// costs a bounded wait and gives no text.
#include "windowTestSupport.h"

#include "console/console.h"
#include "platform/platformClipboard.h"
#include "support/launcherScript.h"

#include <X11/Xatom.h>

using namespace windowTest;

namespace
{
   class Clipboard : public WindowTest
   {
   protected:
      /// Makes xclip own the clipboard with text until one program has read it.
      void xclipOwns(const std::string& text)
      {
         const std::string xclip = XvfbServer::toolPath("xclip");
         runTool({"/bin/sh", "-c",
                  "printf '%s' \"$1\" | \"$2\" -i -selection clipboard -loops 1 >/dev/null 2>&1 &", "sh", text, xclip});
         // Until the selection changes hands, the old owner would answer.
         const Atom clipboard = XInternAtom(mObserver, "CLIPBOARD", False);
         const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         Window owner = 0;
         while (std::chrono::steady_clock::now() < end)
         {
            owner = XGetSelectionOwner(mObserver, clipboard);
            if (owner != None && owner != mEngineOwner)
               break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
         }
         ASSERT_NE(owner, Window(None));
      }

      Window engineOwner()
      {
         return XGetSelectionOwner(mObserver, XInternAtom(mObserver, "CLIPBOARD", False));
      }

      Window mEngineOwner = None;
   };
}

TEST_F(Clipboard, TextTheEngineSetsIsWhatXclipPrints)
{
   for (const char* text : {"plain words", "two\nlines\tand a tab", "caf\xC3\xA9 \"quoted\" $x;"})
   {
      ASSERT_TRUE(Platform::setClipboard(text));
      const ToolResult out = xtool("xclip", {"-o", "-selection", "clipboard"});
      EXPECT_EQ(out.exitCode, 0);
      EXPECT_EQ(out.output, text);
      EXPECT_STREQ(Platform::getClipboard(), text);  // its own text, without asking the server
   }
   EXPECT_FALSE(Platform::setClipboard(nullptr));
   // The script functions are the same clipboard.
   Con::evaluate("setClipboard(\"from script\");");
   EXPECT_EQ(xtool("xclip", {"-o", "-selection", "clipboard"}).output, "from script");
   EXPECT_STREQ(Con::evaluate("getClipboard();"), "from script");
}

TEST_F(Clipboard, TextXclipSetsIsWhatTheEngineReads)
{
   ASSERT_TRUE(Platform::setClipboard("the engine's own"));
   mEngineOwner = engineOwner();
   xclipOwns("from xclip \xC3\xA9");
   // The engine's own connection hears that it lost the selection a moment after the server changed
   // owners; until then it still answers with its own text.
   std::string text = Platform::getClipboard();
   const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
   while (text == "the engine's own" && std::chrono::steady_clock::now() < end)
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      text = Platform::getClipboard();
   }
   EXPECT_EQ(text, "from xclip \xC3\xA9");
}

TEST_F(Clipboard, NoOwnerOrASilentOneGivesNothingInBoundedTime)
{
   ASSERT_TRUE(Platform::setClipboard("to be dropped"));
   const Atom clipboard = XInternAtom(mObserver, "CLIPBOARD", False);
   XSetSelectionOwner(mObserver, clipboard, None, CurrentTime);
   XSync(mObserver, False);
   // Once the engine has heard that it lost the selection, it asks the server, which has no owner.
   auto start = std::chrono::steady_clock::now();
   std::string text = "unset";
   for (int tries = 0; tries < 100 && !text.empty(); ++tries)
   {
      text = Platform::getClipboard();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
   }
   EXPECT_EQ(text, "");
   EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

   // An owner that never answers: the read gives up.
   const Window silent = XCreateSimpleWindow(mObserver, DefaultRootWindow(mObserver), 0, 0, 1, 1, 0, 0, 0);
   XSetSelectionOwner(mObserver, clipboard, silent, CurrentTime);
   XSync(mObserver, False);
   start = std::chrono::steady_clock::now();
   EXPECT_STREQ(Platform::getClipboard(), "");
   const auto waited = std::chrono::steady_clock::now() - start;
   EXPECT_LT(waited, std::chrono::seconds(3));
   XDestroyWindow(mObserver, silent);
   XSync(mObserver, False);
}

TEST(ClipboardWithoutDisplay, NothingCanBeSetOrRead)
{
   // No window system at all, and one that cannot be reached: no clipboard, not one of the process's own.
   for (const std::vector<std::string>& display : {std::vector<std::string>{"-u", "DISPLAY"},
                                                   std::vector<std::string>{"DISPLAY=:65000"}})
   {
      SCOPED_TRACE(display.back());
      fstest::TempDir dir;
      const std::string script = dir / "run.cs";
      fstest::writeHostFile(script, "enableWinConsole(true); echo(setClipboard(\"copied\")); "
                                    "echo(\"[\" @ getClipboard() @ \"]\"); quit();\n");
      std::vector<std::string> argv = {"/usr/bin/env"};
      argv.insert(argv.end(), display.begin(), display.end());
      argv.insert(argv.end(), {"/usr/bin/timeout", "60", launchertest::launcherPath(), script});
      const ToolResult result = runTool(argv);
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_EQ(result.output, "0\n[]\n");
   }
}
