// Message vectors and the message vector control: lines and their spectators, the console methods and the
// dump file, highlighted words, wrapping against a python table of the rule, text elements, following the
// bottom of a scroll control, and clicks on highlighted words.
#include "../controls/mlTextCanvasFixture.h"
#include "../controls/pixelButtonFixture.h"
#include "../../support/fuzzReplay.h"
#include "../../support/smallDisk.h"
#include "../../../fuzz/messageVectorTarget.h"
#include "gfx/gFont.h"
#include "gui/controls/guiScrollCtrl.h"
#include "gui/utility/guiMessageVectorCtrl.h"

#include <fstream>
#include <iterator>

using namespace guitest;

namespace
{
   /// A spectator that writes what it is told as "i0 d2 v" words.
   struct Recorder
   {
      std::string heard;
      // A spectator is a plain function with a key, so this method is static and finds its
      // recorder through the key. A recorder must therefore stay alive for as long as it is
      // subscribed.
      static void callback(void* key, MessageVector::MessageCode message, U32 argument)
      {
         auto* self = static_cast<Recorder*>(key);
         const char* code = message == MessageVector::LineInserted ? "i" : message == MessageVector::LineDeleted ? "d" : "v";
         self->heard += std::string(self->heard.empty() ? "" : " ") + code +
                        (message == MessageVector::VectorDeleted ? "" : std::to_string(argument));
      }
   };

   std::string readFile(const std::string& path)
   {
      // Binary mode keeps the carriage returns that the dump tests look for. A file that cannot be
      // opened reads as an empty string.
      std::ifstream in(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   class MessageVectorTest : public MLCanvasTest
   {
   protected:
      void SetUp() override
      {
         MLCanvasTest::SetUp();
         // A skip or a fatal failure in the base SetUp() only returns from that function, so it
         // has to be checked here before any script runs.
         if (IsSkipped() || HasFatalFailure())
            return;
         eval("new GuiControlProfile(MVProfile) { fontType = \"Fixed Test\"; fontSize = 16; modal = 1;"
              "   fontColor = \"255 255 255 255\"; };"
              "new MessageVector(Chat);");
         mChat = object<MessageVector>("Chat");
         ASSERT_NE(mChat, nullptr);
      }
      void TearDown() override
      {
         // Some tests delete the vector themselves, after which mChat must not be used, so the
         // vector is looked up by name. It goes before the base fixture takes down the rest.
         if (SimObject* chat = Sim::findObject("Chat"))
            chat->deleteObject();
         MLCanvasTest::TearDown();
      }

      /// A message vector control "MV" 200 wide inside a scroll control "Scroll" 64 high at (100, 100),
      /// attached to Chat.
      GuiMessageVectorCtrl* makeControl(const std::string& fields = "")
      {
         // The extra fields are placed inside the creation block, so they are set before the
         // control is attached to the vector.
         eval("new GuiScrollCtrl(Scroll) { profile = MVProfile; position = \"100 100\"; extent = \"220 64\";"
              "   hScrollBar = \"alwaysOff\"; vScrollBar = \"alwaysOn\"; }; Content.add(Scroll);"
              "new GuiMessageVectorCtrl(MV) { profile = MVProfile; extent = \"200 16\"; " + fields + " };"
              "Scroll.add(MV);");
         auto* control = object<GuiMessageVectorCtrl>("MV");
         // ASSERT cannot be used in a function that returns a value, so a failure is reported with
         // EXPECT and the null is passed on for the caller to assert.
         EXPECT_NE(control, nullptr);
         if (control)
            EXPECT_EQ(eval("return MV.attach(Chat);"), "1");
         return control;
      }

      MessageVector* mChat = nullptr;
   };

   typedef PixelTestOf<MessageVectorTest> MessageVectorDrawTest;
}

TEST_F(MessageVectorTest, LinesGoInAndOutByPositionAndOutOfRangePositionsAreRefused)
{
   // The steps run in order on one vector, so each expected list builds on the one before.
   // Inserting is allowed from 0 up to the count: position 2 of two lines appends, 4 of three is
   // refused. Deleting stops one earlier, so 4 of four is refused. A tag left out is 0, and where
   // "ab" and "b" share tag 2 the lower index is found.
   const struct
   {
      const char* script;
      const char* result;
      const char* lines; // "text/tag" of every line after the call
   } steps[] = {
      {"Chat.pushBackLine(\"b\", 2);", "", "b/2"},
      {"Chat.pushFrontLine(\"a\");", "", "a/0 b/2"},
      {"return Chat.insertLine(2, \"c\", 3);", "1", "a/0 b/2 c/3"},
      {"return Chat.insertLine(4, \"x\");", "0", "a/0 b/2 c/3"},
      {"return Chat.insertLine(-1, \"x\");", "0", "a/0 b/2 c/3"},
      {"return Chat.insertLine(1, \"ab\", 2);", "1", "a/0 ab/2 b/2 c/3"},
      {"return Chat.getLineIndexByTag(2);", "1", "a/0 ab/2 b/2 c/3"},
      {"return Chat.getLineTextByTag(3);", "c", "a/0 ab/2 b/2 c/3"},
      {"return Chat.getLineIndexByTag(9) @ \"|\" @ Chat.getLineTextByTag(9);", "-1|", "a/0 ab/2 b/2 c/3"},
      {"return Chat.deleteLine(4);", "0", "a/0 ab/2 b/2 c/3"},
      {"return Chat.deleteLine(-1);", "0", "a/0 ab/2 b/2 c/3"},
      {"return Chat.deleteLine(1);", "1", "a/0 b/2 c/3"},
      {"return Chat.popFrontLine();", "1", "b/2 c/3"},
      {"return Chat.popBackLine();", "1", "b/2"},
      {"Chat.clear(); return Chat.getNumLines();", "0", ""},
   };
   for (const auto& s : steps)
   {
      EXPECT_EQ(eval(s.script), s.result) << s.script;
      std::string lines;
      for (U32 i = 0; i < mChat->getNumLines(); ++i)
         lines += (i ? " " : "") + mChat->getLine(i).text + "/" + std::to_string(mChat->getLine(i).tag);
      EXPECT_EQ(lines, s.lines) << s.script;
   }

   // These calls rely on the clear() that ended the steps above: with no lines left, both pops
   // underflow and even index 0 is out of bounds.
   const struct
   {
      const char* script;
      const char* result;
      const char* error;
   } errors[] = {
      {"return Chat.popBackLine();", "0", "MessageVector::popBackLine(): underflow"},
      {"return Chat.popFrontLine();", "0", "MessageVector::popFrontLine(): underflow"},
      {"return Chat.getLineText(0);", "", "MessageVector::getLineText(con): out of bounds line"},
      {"return Chat.getLineTag(-1);", "0", "MessageVector::getLineTag(con): out of bounds line"},
   };
   for (const auto& e : errors)
   {
      ConsoleCapture capture;
      EXPECT_EQ(eval(e.script), e.result) << e.script;
      EXPECT_TRUE(capture.contains(e.error)) << e.script;
   }
}

TEST_F(MessageVectorTest, SpectatorsHearEveryLineInOrderAndTheVectorGoing)
{
   eval("Chat.pushBackLine(\"a\"); Chat.pushBackLine(\"b\"); Chat.pushBackLine(\"c\");");
   Recorder first, second;
   // Registering replays the lines already there as insertions, so a late spectator starts with
   // the full state. The second call with the same key adds nothing.
   mChat->registerSpectator(&Recorder::callback, &first);
   mChat->registerSpectator(&Recorder::callback, &first);
   EXPECT_EQ(first.heard, "i0 i1 i2") << "a key subscribes once";
   // Leaving mirrors this: a deletion is sent for each line from the last to the first, so an
   // index still fits what the spectator holds when it hears it.
   mChat->unregisterSpectator(&first);
   EXPECT_EQ(first.heard, "i0 i1 i2 d2 d1 d0");
   {
      ConsoleCapture capture;
      mChat->unregisterSpectator(&first);
      EXPECT_TRUE(capture.contains(
         "MessageVector::unregisterSpectator: tried to unregister a spectator that isn't subscribed!"));
   }

   first.heard.clear();
   mChat->registerSpectator(&Recorder::callback, &first);
   mChat->registerSpectator(&Recorder::callback, &second);
   eval("Chat.insertLine(1, \"x\"); Chat.deleteLine(0);");
   EXPECT_EQ(first.heard, "i0 i1 i2 i1 d0");
   EXPECT_EQ(second.heard, "i0 i1 i2 i1 d0");
   first.heard.clear();
   second.heard.clear();
   // After the insertion and the deletion three lines are left (x, b, c), so both spectators hear
   // d2 d1 d0 before the final v, which is written without a number.
   mChat->deleteObject();
   EXPECT_EQ(first.heard, "d2 d1 d0 v");
   EXPECT_EQ(second.heard, "d2 d1 d0 v");
}

TEST_F(MessageVectorTest, DeletingAVectorLeavesItsControlsWithoutIt)
{
   GuiMessageVectorCtrl* control = makeControl();
   ASSERT_NE(control, nullptr);
   eval("Chat.pushBackLine(\"one\"); Chat.pushBackLine(\"two\");");
   // Two lines of the 16 pixel font. Once the vector is gone the height falls back to 16, not to
   // 0.
   EXPECT_EQ(control->getHeight(), 32);
   mChat->deleteObject();
   EXPECT_EQ(control->getAttached(), nullptr);
   EXPECT_EQ(control->getHeight(), 16);
   ConsoleCapture capture;
   // Deleting the vector has already detached the control, so this detach is the second one.
   eval("MV.detach();");
   EXPECT_TRUE(capture.contains("GuiMessageVectorCtrl: double detach"));
   EXPECT_EQ(eval("return MV.attach(NoSuchVector);"), "0");
   EXPECT_TRUE(capture.contains("Could not find MessageVector: NoSuchVector"));
}

TEST_F(MessageVectorTest, DumpWritesTheHeaderCountAndLinesWithCRLFAndEscapes)
{
   eval("Chat.pushBackLine(\"first\", 0); Chat.pushBackLine(\"second\", 5);");
   const std::string path = host("dump.txt");
   eval("Chat.dump(\"" + path + "\", \"LOG\");");
   // The header comes first, then the number of lines, then each line's tag and text with a blank
   // between them.
   EXPECT_EQ(readFile(path), "LOG\r\n2\r\n0 first\r\n5 second\r\n");
   // Without a header there is none; control characters are written as escapes.
   eval("Chat.pushBackLine(\"a\\tb\\nc\", -3); Chat.dump(\"" + path + "\");");
   // repr() shows each backslash in the file as two, and the C++ literal doubles them again, so
   // the four before the t stand for a single one in the file.
   const ToolResult read = runTool({pythonPath(), "-c", "import sys; print(repr(open(sys.argv[1], 'rb').read()))", path});
   EXPECT_EQ(read.output, "b'3\\r\\n0 first\\r\\n5 second\\r\\n-3 a\\\\tb\\\\nc\\r\\n'\n");
}

TEST_F(MessageVectorTest, ADumpThatCannotBeWrittenKeepsTheOldFile)
{
   SmallDisk disk(64 * 1024);
   if (!disk.mounted())
      GTEST_SKIP() << disk.reason();
   const std::string path = disk.disk() + "/dump.txt";
   eval("Chat.pushBackLine(\"kept\", 1); Chat.dump(\"" + path + "\");");
   ASSERT_EQ(readFile(path), "1\r\n1 kept\r\n");
   disk.fill();
   // Forty lines of 4000 characters make 160000 bytes, more than the whole 64 KiB disk, so this
   // dump cannot fit even if the old file's room were given up.
   std::string big(4000, 'x');
   for (S32 i = 0; i < 40; ++i)
      mChat->insertLine(mChat->getNumLines(), big.c_str(), i);
   ConsoleCapture capture;
   eval("Chat.dump(\"" + path + "\");");
   EXPECT_FALSE(capture.errors().empty());
   EXPECT_EQ(readFile(path), "1\r\n1 kept\r\n");
}

TEST_F(MessageVectorTest, HighlightedWordsStartWithAnAllowedSchemeInTheLowerCasedText)
{
   const struct
   {
      std::vector<const char*> matches;
      const char* text;
      const char* specials; // "entry:start-end" words
   } cases[] = {
      {{"abc"}, "See ABC://x.y now", "0:4-12"},
      {{"", "http"}, "http://a b http://c\td", "1:0-7 1:11-18"},
      // The earliest occurrence wins; on the same spot the lower entry.
      {{"ftp", "http", "http"}, "x http://a ftp://b", "1:2-9 0:11-17"},
      // Entries are not lower-cased, so a capital one never matches.
      {{"Qrs"}, "qrs://x QRS://y", ""},
      {{"abc"}, "abc:/x abc//y", ""},
      {{"abc"}, "end abc://", "0:4-9"},
      {{}, "http://x", ""},
   };
   for (const auto& c : cases)
   {
      StringTableEntry matches[GuiMessageVectorCtrl::MaxAllowedMatches];
      for (U32 i = 0; i < GuiMessageVectorCtrl::MaxAllowedMatches; ++i)
         matches[i] = StringTable::insert(i < c.matches.size() ? c.matches[i] : "");
      std::string found;
      for (const auto& s : GuiMessageVectorCtrl::findSpecials(c.text, matches, GuiMessageVectorCtrl::MaxAllowedMatches))
         found += (found.empty() ? "" : " ") + std::to_string(s.matchIndex) + ":" + std::to_string(s.start) + "-" +
                  std::to_string(s.end);
      EXPECT_EQ(found, c.specials) << c.text;
   }
}

TEST_F(MessageVectorTest, WrappingFollowsTheReferenceRule)
{
   Resource<GFont> font = GFont::create("Fixed Test", 16, mFontDir.c_str());
   ASSERT_FALSE(font.isNull());
   // The test font advances 8 pixels per character, so a width of 80 holds ten. The extremes are a
   // width of 0, too narrow for one character, and an indent of 30 that is wider than the 24 of
   // its line.
   const struct
   {
      S32 width;
      S32 indent;
      const char* text;
   } cases[] = {
      {0, 10, "x"},
      {0, 10, "xy"},
      {40, 10, "abcdefghijkl mno"},
      {80, 10, "hello world again and again"},
      {80, 0, "hello world again and again"},
      {64, 10, "first line\nsecond one here\n"},
      {64, 10, ""},
      {64, 10, "\n\nab"},
      {56, 8, "tab\tseparated\twords"},
      {48, 10, "     spaces    "},
      {24, 30, "indent wider than the width"},
      {200, 10, "fits whole"},
   };
   for (const auto& c : cases)
   {
      std::string got;
      for (const auto& w : GuiMessageVectorCtrl::wrapText(font, c.text, c.width, c.indent))
         got += (got.empty() ? "" : " ") + std::to_string(w.start) + "-" + std::to_string(w.end);
      EXPECT_EQ(got, runTestPython("gui/utility/messageWrap.py", {std::to_string(c.width), std::to_string(c.indent), c.text}))
         << c.width << " " << c.indent << " '" << c.text << "'";
   }
}

TEST_F(MessageVectorTest, TextElementsCutWrappedLinesWhereHighlightedWordsBeginAndEnd)
{
   using W = GuiMessageVectorCtrl::Wrap;
   using S = GuiMessageVectorCtrl::Special;
   const struct
   {
      std::vector<W> wraps;
      std::vector<S> specials;
      const char* elements; // physical lines separated by "|", elements "start-end" with "*n" for special n
   } cases[] = {
      {{{0, 9}}, {}, "0-9"},
      {{{0, 9}}, {{0, 3, 5}}, "0-2 3-5*0 6-9"},
      {{{0, 9}}, {{0, 3, 12}}, "0-2 3-9*0"},
      {{{0, 9}}, {{0, 0, 4}}, "0-4*0 5-9"},
      {{{0, 9}}, {{0, 0, 9}}, "0-9*0"},
      {{{0, 4}, {5, 9}}, {{0, 3, 7}}, "0-2 3-4*0|5-7*0 8-9"},
      {{{0, 9}}, {{0, 1, 2}, {1, 5, 6}}, "0-0 1-2*0 3-4 5-6*1 7-9"},
      {{{0, -1}}, {{0, 0, 3}}, "0--1"},
   };
   for (const auto& c : cases)
   {
      std::string got;
      for (const auto& line : GuiMessageVectorCtrl::buildElements(c.wraps, c.specials))
      {
         if (!got.empty())
            got += "|";
         std::string pieces;
         for (const auto& e : line)
            pieces += (pieces.empty() ? "" : " ") + std::to_string(e.start) + "-" + std::to_string(e.end) +
                      (e.specialRef >= 0 ? "*" + std::to_string(e.specialRef) : "");
         got += pieces;
      }
      EXPECT_EQ(got, c.elements);
   }
}

TEST_F(MessageVectorTest, NewLinesAreFollowedOnlyFromTheBottom)
{
   GuiMessageVectorCtrl* control = makeControl();
   ASSERT_NE(control, nullptr);
   auto* scroll = object<GuiScrollCtrl>("Scroll");
   ASSERT_NE(scroll, nullptr);
   for (S32 i = 0; i < 10; ++i)
      eval("Chat.pushBackLine(\"line " + std::to_string(i) + "\");");
   frame();
   EXPECT_EQ(control->getHeight(), 160);
   // Ten lines of 16 pixels are taller than the 64 pixel scroll control, so the bottom position is
   // above 0. One more line added there must move the view by exactly one line height.
   const S32 bottom = std::stoi(eval("return Scroll.getScrollPositionY();"));
   EXPECT_GT(bottom, 0);
   eval("Chat.pushBackLine(\"more\");");
   EXPECT_EQ(std::stoi(eval("return Scroll.getScrollPositionY();")), bottom + 16);

   // Scrolled up, new lines leave the view where it is.
   eval("Scroll.setScrollPosition(0, 20);");
   eval("Chat.pushBackLine(\"and more\");");
   EXPECT_EQ(eval("return Scroll.getScrollPositionY();"), "20");
   // A long message wraps to the width, later lines indented.
   eval("Chat.pushBackLine(\"" + std::string(30, 'w') + "\");");
   // Thirty characters need 240 pixels and the control is 200 wide, so 25 fit and 5 go to a second
   // line. With the twelve one-line messages before it that makes 14 lines.
   EXPECT_EQ(control->getWraps().back().size(), 2u);
   EXPECT_EQ(control->getHeight(), 14 * 16);
}

TEST_F(MessageVectorTest, AClickOnAHighlightedWordCallsBackWithTheWord)
{
   GuiMessageVectorCtrl* control = makeControl("allowedMatches[0] = \"http\"; allowedMatches[1] = \"game\";");
   ASSERT_NE(control, nullptr);
   // The callback is defined in the namespace of the control's name and writes the word to $log,
   // so a press and release that call nothing leave no entry.
   eval("function MV::urlClickCallback(%this, %word) { $log = $log @ \"click[\" @ %word @ \"] \"; }"
        "Chat.pushBackLine(\"go http://a.b or game://x\");");
   // "go " 0-23, the address 24-103, " or " 104-135, the second word 136-199: one line of the width.
   ASSERT_EQ(control->getHeight(), 16);
   // Press and release have to be on the same word: 102 to 26 stays within the address and counts,
   // 30 to 140 goes from one word to the other, and 110 to 30 starts between the words.
   const struct
   {
      S32 pressX, releaseX;
      const char* log;
   } cases[] = {
      {30, 30, "click[http://a.b] "}, {102, 26, "click[http://a.b] "}, {30, 140, ""},
      {5, 5, ""},                     {110, 30, ""},                      {140, 199, "click[game://x] "},
   };
   for (const auto& c : cases)
   {
      const Point2I press = control->localToGlobalCoord(Point2I(c.pressX, 5));
      const Point2I release = control->localToGlobalCoord(Point2I(c.releaseX, 5));
      dragFromTo(press, release);
      EXPECT_EQ(takeLog(), c.log) << c.pressX << " to " << c.releaseX;
   }
   EXPECT_EQ(control->findSpecial(Point2I(30, 20)), std::make_pair(-1, -1)) << "below the only line";
}

TEST_F(MessageVectorDrawTest, HighlightedWordsAreDrawnUnderlinedInTheMatchColourAndLaterLinesIndented)
{
   GuiMessageVectorCtrl* control = makeControl("allowedMatches[0] = \"http\"; matchColor = \"0 255 0 255\";");
   ASSERT_NE(control, nullptr);
   eval("Chat.pushBackLine(\"go http://a.b\"); Chat.pushBackLine(\"" + std::string(30, 'w') + "\");"
        "Scroll.setScrollPosition(0, 0);");
   // The address has ten characters of 8 pixels, so its underline is still there at x 103 and gone
   // at 105. The continued line is the third one, y 32 to 47, so at y 38 there is text at x 12 and
   // only indent at x 5.
   const Point2I at = control->localToGlobalCoord(Point2I(0, 0));
   // "go " plain, the address from 24 with its underline one below the baseline (12); the second message's
   // continued line starts 10 in.
   EXPECT_EQ(probe({at + Point2I(4, 6), at + Point2I(28, 6), at + Point2I(30, 13), at + Point2I(10, 13),
                    at + Point2I(103, 13), at + Point2I(105, 13), at + Point2I(12, 38), at + Point2I(5, 38)}),
             "ffffff 00ff00 00ff00 000000 00ff00 000000 ffffff 000000");
}

TEST_F(MessageVectorTest, FuzzReplayMessageLayout)
{
   // The fuzz target is given this test's font directory through a script variable, so it has to
   // be set before the replay starts.
   Con::setVariable("$fuzzMV::fontDirectory", mFontDir.c_str());
   fuzzReplay::replay("messagevector", fuzzMessageVectorTarget, 3);
}
