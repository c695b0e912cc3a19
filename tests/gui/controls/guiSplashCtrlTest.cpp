// The splash manager and its items on the stepped tick clock (fades) and the virtual clock (flip-books):
// fades read back over a black screen against python's blending, the play order, the hand-over after the
// frame's layers are drawn, flip-books from frame lists, the editing form, and the frame-list fuzz replay.
#include "../../support/fuzzReplay.h"
#include "../../../fuzz/splashFramesTarget.h"
#include "gui/controls/guiSplashAnimBitmapCtrl.h"
#include "gui/controls/guiSplashBitmapCtrl.h"
#include "gui/controls/guiSplashMgrCtrl.h"
#include "gui/editor/guiEditCtrl.h"
#include "pixelButtonFixture.h"

#include <algorithm>
#include <fstream>

using namespace guitest;

namespace
{
   // The tests look controls up by script name (Intro, Logo, Book) and not through pointers kept
   // between steps, since several of them delete or rebuild those controls. Time has to be moved
   // on the matching clock: SteppedClock for fades and holds, advanceVirtual for the frames of a
   // flip-book.
   class SplashTest : public PixelButtonTest
   {
   protected:
      void SetUp() override
      {
         PixelButtonTest::SetUp();
         // A skip or fatal failure in the base SetUp returns from that function alone, so it is
         // tested here; without this the picture tool would run for a fixture that is not ready.
         if (IsSkipped() || HasFatalFailure())
            return;
         // The pair type is spelled out because a nested braced list gives the loop nothing to
         // deduce from. The name title_ar120.png matters: the flip-book tests expect 120 ms for
         // that frame and the animationRate for the others.
         for (const auto& [name, colour] : {std::pair<const char*, const char*>{"white.png", "ffffff"},
                                            {"a.png", "ff0000"},
                                            {"title_ar120.png", "00ff00"},
                                            {"c.png", "0000ff"}})
         {
            const ToolResult made = runTool({pythonPath(), sourcePath("gui/controls/bitmapTiling.py"), "solid",
                                             host(name), "16", "16", colour});
            // This assertion returns from SetUp when a picture cannot be made, and GoogleTest then
            // does not run the test body.
            ASSERT_EQ(made.exitCode, 0) << made.output;
         }
         mWhite = host("white.png");
         // Other tests lean on these fields: the editor test searches for the red fontColor over a
         // height of 16, the fontSize, and the key test needs canKeyFocus to make the manager
         // first responder.
         eval("new GuiControlProfile(Bare) { border = 0; modal = 1; canKeyFocus = 1; fontType = \"Fixed Test\"; fontSize = 16;"
              "   fontColor = \"255 0 0 255\"; };");
      }

      void TearDown() override
      {
         // A fatal assertion can leave a test with this global still set, so it is cleared here
         // for the next test as well as for the base teardown.
         gGuiEditing = false;
         PixelButtonTest::TearDown();
      }

      /// A frame list beside the pictures; its path.
      std::string frameList(const std::string& file, const std::string& lines)
      {
         // The stream is a temporary that dies at the end of this statement, so the list is
         // flushed and closed before a script opens the returned path.
         std::ofstream(host(file)) << lines;
         return host(file);
      }

      /// The colour at the centre of the 640 x 480 screen, where a 16 x 16 picture is fitted.
      std::string centre() { return probe({{320, 240}}); }

      // White at the given alpha over black, worked out by the Python probe as the reference for
      // what the engine drew. Alpha must lie in 0 to 255 to fill exactly two hex digits: 128 gives
      // "ffffff80".
      std::string blendOverBlack(int alpha)
      {
         char fg[16];
         snprintf(fg, sizeof(fg), "ffffff%02x", alpha);
         return python("gui/controls/pixelProbe.py", {"blend", fg, "000000"});
      }

      // Compares two "rrggbb" colours channel by channel. With one level allowed, "808080" matches
      // "7f7f7f" but not "7e7e7e". The size test comes first so that failed or multi-point probe
      // output counts as a mismatch and is not cut into channels.
      static bool within(const std::string& a, const std::string& b, int levels)
      {
         if (a.size() != 6 || b.size() != 6)
            return false;
         for (size_t c = 0; c < 6; c += 2)
            if (std::abs(std::stoi(a.substr(c, 2), nullptr, 16) - std::stoi(b.substr(c, 2), nullptr, 16)) > levels)
               return false;
         return true;
      }

      // Null once the script has deleted Intro, which the hand-over test checks for and current()
      // allows for.
      guiSplashMgrCtrl* manager() { return object<guiSplashMgrCtrl>("Intro"); }
      /// The name of the manager's current item, "" for none.
      std::string current()
      {
         // An unnamed item also reads as "", so items whose turn a test follows must have names.
         guiSplashItemCtrl* item = manager() ? manager()->getCurrent() : nullptr;
         return item && item->getName() ? item->getName() : "";
      }

      /// A manager of quick items (no picture: each draws its outline, holds 10 ms and ends).
      void makeQuickItems(const char* mode, std::initializer_list<const char*> names)
      {
         // Adding Intro to Content is the last step and starts the play, so the first item is
         // current when this returns. With both fades at 0 an item lasts just its waitTime, and
         // one advance of 10 ms plus a frame moves the play on by one.
         std::string script = "new guiSplashMgrCtrl(Intro) { profile = Bare; RenderMode = " + std::string(mode) + ";";
         for (const char* name : names)
            script += std::string("new guiSplashBitmapCtrl(") + name +
                      ") { profile = Bare; extent = \"20 20\"; fadeinTime = 0; waitTime = 10; fadeoutTime = 0; };";
         eval(script + "}; function Intro::onSplashCompleted(%this) { $log = $log @ \"completed \"; }"
                       "Content.add(Intro);");
      }

      std::string mWhite;
   };
}

TEST_F(SplashTest, APictureFadesInHoldsFadesOutAndALoneItemReplays)
{
   eval("new guiSplashMgrCtrl(Intro) { profile = Bare;"
        "   new guiSplashBitmapCtrl(Logo) { profile = Bare; bitmap = \"" + mWhite + "\"; }; };"
        "function Intro::onSplashCompleted(%this) { $log = $log @ \"completed \"; }"
        "Content.add(Intro);");
   // Milliseconds since the start and the picture's alpha then (255 minus the fade).
   const struct
   {
      U32 at;
      // The steps show a fade-in of 1000 ms, a hold of 2000 and a fade-out of 1000 when the script
      // sets no times. Halfway through either fade the alpha is 255 * 500 / 1000 = 127.5, hence
      // 128 here and a tolerance of one level below.
      int alpha;
   } steps[] = {{0, 0}, {500, 128}, {1000, 255}, {2999, 255}, {3500, 128}, {3999, 0}};
   U32 now = 0;
   for (const auto& s : steps)
   {
      // The clock takes a difference, for example 2999 - 1000 = 1999. The steps must stay in
      // ascending order because an unsigned difference would wrap round.
      SteppedClock::advance(s.at - now);
      now = s.at;
      const std::string drawn = centre(), expected = blendOverBlack(s.alpha);
      EXPECT_TRUE(within(drawn, expected, 1)) << s.at << " ms: " << drawn << " vs " << expected;
      EXPECT_TRUE(object<guiSplashBitmapCtrl>("Logo")->isStarted()) << s.at;
   }
   EXPECT_EQ(manager()->getBounds(), RectI(0, 0, 640, 480));
   // The 16 x 16 picture is centred in the screen: (640 - 16) / 2 = 312 and (480 - 16) / 2 = 232.
   // This is what makes the centre pixel a valid sample.
   EXPECT_EQ(object<guiSplashBitmapCtrl>("Logo")->getBounds(), RectI(312, 232, 16, 16));

   // At 4000 ms it ends and, alone, starts again: in from transparent once more, never "completed".
   SteppedClock::advance(1);
   // This frame notices the end and restarts the item. The new fade counts from here, so 500 ms
   // later the alpha is back at its halfway value.
   frame();
   EXPECT_TRUE(object<guiSplashBitmapCtrl>("Logo")->isStarted());
   SteppedClock::advance(500);
   const std::string again = centre();
   EXPECT_TRUE(within(again, blendOverBlack(128), 1)) << again;
   // The handler was defined above, so an empty log proves that no completion was reported and not
   // that nobody was listening.
   EXPECT_EQ(takeLog(), "");
}

TEST_F(SplashTest, ItemsPlayInTurnThenTheManagerIsToldAfterTheFrameIsDrawn)
{
   makeQuickItems("Sequential", {"First", "Second"});
   // No frame has been drawn yet: adding the manager is enough to make the first item current.
   EXPECT_EQ(current(), "First");
   EXPECT_FALSE(object<guiSplashBitmapCtrl>("Second")->isVisible());
   SteppedClock::advance(10);
   frame();
   EXPECT_EQ(current(), "Second");
   EXPECT_FALSE(object<guiSplashBitmapCtrl>("First")->isVisible());
   EXPECT_TRUE(object<guiSplashBitmapCtrl>("Second")->isStarted());
   // Passing from one item to the next is not a completion; the callback waits for the end of the
   // last item.
   EXPECT_EQ(takeLog(), "");
   SteppedClock::advance(10);
   frame();
   EXPECT_EQ(current(), "");
   EXPECT_EQ(takeLog(), "completed ");

   // A script that ends the splash by deleting it and what is drawn after it does so once the frame's
   // layers are drawn, not under the controls being drawn.
   eval("Content.add(new GuiControl(Overlay) { profile = Bare; extent = \"10 10\"; });"
        "function Intro::onSplashCompleted(%this) { $log = $log @ \"gone \"; %this.delete(); Overlay.delete(); }"
        "Intro.startSplash();");
   // startSplash began again at First, so two rounds of 10 ms are needed to reach the callback.
   // Overlay was added after Intro and is therefore drawn after it, which makes its deletion part
   // of the check.
   SteppedClock::advance(10);
   frame();
   SteppedClock::advance(10);
   frame();
   // The second definition of the function replaced the first, so "completed " no longer appears.
   EXPECT_EQ(takeLog(), "gone ");
   EXPECT_EQ(manager(), nullptr);
   // One more frame draws Content after both controls have gone, so a reference left behind to
   // either would show here.
   frame();
}

TEST_F(SplashTest, RandomOrderShowsEachItemOncePerArrangement)
{
   makeQuickItems("Random", {"One", "Two", "Three"});
   // Two rounds, to cover the arrangement made on waking and the one made by startSplash. Nothing
   // compares the two orders, since a shuffle may give the same one twice.
   for (int round = 0; round < 2; ++round)
   {
      std::vector<std::string> shown;
      for (int i = 0; i < 3; ++i)
      {
         // The name is read before the advance: after the third frame the play is over and
         // current() returns "".
         shown.push_back(current());
         SteppedClock::advance(10);
         frame();
      }
      EXPECT_EQ(takeLog(), "completed ") << round;
      std::vector<std::string> inOrder;
      // In Random mode getItems() gives the items in playing order, so it must match the names
      // noted as they were shown.
      for (guiSplashItemCtrl* item : manager()->getItems())
         inOrder.push_back(item->getName());
      EXPECT_EQ(shown, inOrder) << round;
      // Sorting takes the chance out of the comparison. The three names in alphabetical order
      // prove that none was repeated or left out.
      std::sort(shown.begin(), shown.end());
      EXPECT_EQ(shown, (std::vector<std::string>{"One", "Three", "Two"})) << round;
      eval("Intro.startSplash();");
   }
   // Back to child order.
   eval("Intro.RenderMode = Sequential; Intro.startSplash();");
   EXPECT_EQ(current(), "One");
   EXPECT_EQ(manager()->getItems()[1]->getName(), std::string("Two"));
}

TEST_F(SplashTest, ShowSplashAtIndexTakesATruncatedIndexInsideTheItems)
{
   makeQuickItems("Sequential", {"One", "Two", "Three"});
   // Adding the manager started One, so the play is stopped before any index is tried.
   eval("Intro.stopSplash();");
   const struct
   {
      const char* index;
      const char* started;
   } cases[] = {{"3", ""}, {"1.9", "Two"}, {"-1", ""}, {"1e30", ""}, {"nan", ""}, {"0", "One"}};
   // Valid indices are 0 to 2. "3" is one past the end, "1.9" is cut to 1 and starts Two, and
   // "-1", "1e30" and "nan" start nothing; the last two have no integer value that a plain cast
   // could give.
   for (const auto& c : cases)
   {
      // Without this stop the item started by "1.9" would still be current for "-1", where none is
      // expected.
      eval("Intro.stopSplash();");
      eval(std::string("Intro.showSplashAtIndex(\"") + c.index + "\");");
      EXPECT_EQ(current(), c.started) << c.index;
      // The flag of each item is checked as well as the current one, so an item started by mistake
      // beside the right one is caught. For an expected "" all three must be idle.
      for (const char* name : {"One", "Two", "Three"})
         EXPECT_EQ(object<guiSplashBitmapCtrl>(name)->isStarted(), std::string(name) == c.started)
            << c.index << " " << name;
   }
}

TEST_F(SplashTest, OnlySplashItemsStayAndClicksAndKeysReachTheScript)
{
   makeQuickItems("Sequential", {"One"});
   // The capture has to exist before the script runs, or the warning would be missed.
   ConsoleCapture console;
   eval("Intro.add(new GuiControl(Stray) { extent = \"10 10\"; });");
   EXPECT_TRUE(console.contains("guiSplashMgrCtrl::onChildAdded - attempting to add NON guiSplashItemCtrl as child"))
      << console.text();
   // The refused control is not deleted: it ends up in Content, the manager's own parent.
   EXPECT_EQ(eval("return Stray.getGroup().getName();"), "Content");
   EXPECT_EQ(manager()->getItems().size(), 1u);

   eval("function Intro::click(%this) { $log = $log @ \"click \"; }");
   frame();
   moveTo(320, 240); // on the item
   click();
   moveTo(5, 5); // on the manager only
   click();
   eval("Intro.setFirstResponder();");
   // Space counts as a click, which gives the third entry in the log after the two made with the
   // mouse.
   EXPECT_TRUE(key(EngineKey::Space));
   EXPECT_EQ(takeLog(), "click click click ");

   // Removing the current item leaves none to play, and the manager stays sound.
   eval("One.delete();");
   EXPECT_EQ(current(), "");
   // The clock passes the time at which the deleted item would have ended, so the frame would
   // expose a manager still holding on to it.
   SteppedClock::advance(10);
   frame();
}

TEST_F(SplashTest, AFlipBookTakesItsFramesAndDelaysFromAFrameList)
{
   const std::string list = frameList("frames.lst", "a.png\ntitle_ar120.png\nc.png\n");
   // Fade-in 0 and a long hold: the colours are the frames' own. Virtual milliseconds passed before each
   // frame and the colour it shows.
   const struct
   {
      bool loop, reverse;
      // In the first case red lasts 50 ms, so 51 shows green. Another 119 falls short of green's
      // 120 and 2 more pass it, giving blue, which then stays because the book does not loop.
      // Reversed books start from blue, and looping ones return to their first colour after the
      // third.
      std::vector<std::pair<U32, const char*>> steps;
   } cases[] = {
      {false, false, {{0, "ff0000"}, {51, "00ff00"}, {119, "00ff00"}, {2, "0000ff"}, {51, "0000ff"}, {51, "0000ff"}}},
      {true, false, {{0, "ff0000"}, {51, "00ff00"}, {121, "0000ff"}, {51, "ff0000"}}},
      {false, true, {{0, "0000ff"}, {51, "00ff00"}, {121, "ff0000"}, {51, "ff0000"}}},
      {true, true, {{0, "0000ff"}, {51, "00ff00"}, {121, "ff0000"}, {51, "0000ff"}}},
   };
   for (const auto& c : cases)
   {
      // The cases share the names Intro and Book, so the previous manager goes first and takes its
      // item with it.
      eval("if (isObject(Intro)) Intro.delete();"
           "new guiSplashMgrCtrl(Intro) { profile = Bare;"
           "   new guiSplashAnimBitmapCtrl(Book) { profile = Bare; fadeinTime = 0; waitTime = 100000;"
           "      animationRate = 50; loop = " + std::to_string(c.loop) + "; reverse = " + std::to_string(c.reverse) +
           "; bitmap = \"" + list + "\"; }; }; Content.add(Intro);");
      auto* book = object<guiSplashAnimBitmapCtrl>("Book");
      ASSERT_NE(book, nullptr);
      // Fatal, because the delays below are read by index.
      ASSERT_EQ(book->getFrameCount(), 3);
      EXPECT_EQ(book->getFrameDelay(0), 50);
      EXPECT_EQ(book->getFrameDelay(1), 120);
      EXPECT_EQ(book->getFrameDelay(2), 50);
      U32 passed = 0;
      for (const auto& [ms, colour] : c.steps)
      {
         // SteppedClock stands still during the whole case, so the item's fade and hold do not
         // interfere with the frames.
         advanceVirtual(ms);
         passed += ms;
         EXPECT_EQ(centre(), colour) << "loop " << c.loop << " reverse " << c.reverse << " after " << passed;
      }
   }
}

// An item ends when both its times have run out: the hold on the stepped clock and the frames on
// the virtual one. Each is moved on separately to show that the first alone is not enough.
TEST_F(SplashTest, AFlipBookWithoutFadeOutEndsOnItsLastFrame)
{
   const std::string list = frameList("frames.lst", "a.png\ntitle_ar120.png\nc.png\n");
   eval("new guiSplashMgrCtrl(Intro) { profile = Bare;"
        "   new guiSplashAnimBitmapCtrl(Book) { profile = Bare; fadeinTime = 0; waitTime = 10; fadeoutTime = 0;"
        "      animationRate = 50; bitmap = \"" + list + "\"; };"
        "   new guiSplashBitmapCtrl(Next) { profile = Bare; bitmap = \"" + mWhite + "\"; }; };"
        "Content.add(Intro);");
   // The first frame has to be drawn before time passes, so that the book and its hold have begun.
   frame();
   SteppedClock::advance(1000); // the hold is long over, the flip-book is not
   frame();
   EXPECT_EQ(current(), "Book");
   advanceVirtual(51);
   frame();
   EXPECT_EQ(current(), "Book");
   advanceVirtual(121);
   frame(); // the last frame is shown: the item ends
   EXPECT_EQ(current(), "Next");
   EXPECT_TRUE(object<guiSplashAnimBitmapCtrl>("Book")->isDone());
}

TEST_F(SplashTest, AListOfMoreThanThirtyFramesIsCutWithAWarning)
{
   std::string lines;
   for (int i = 0; i < 40; ++i)
      lines += i % 2 ? "a.png\n" : "c.png\n";
   const std::string list = frameList("long.lst", lines);
   ConsoleCapture console;
   // Book goes straight into Content without a manager; loading the list needs none.
   eval("new guiSplashAnimBitmapCtrl(Book) { profile = Bare; bitmap = \"" + list + "\"; }; Content.add(Book);");
   auto* book = object<guiSplashAnimBitmapCtrl>("Book");
   ASSERT_NE(book, nullptr);
   EXPECT_EQ(book->getFrameCount(), 30);
   // Index 29 is the last of the 30 kept frames, so the cut leaves a loaded picture in the final
   // place.
   EXPECT_NE(book->getFrameTexture(29), nullptr);
   // Fatal, since the next line reads the first warning. The exact count shows one warning for the
   // list and not one for each of the ten dropped lines.
   ASSERT_EQ(console.warnings().size(), 1u) << console.text();
   EXPECT_NE(console.warnings()[0].find("more than 30 frames"), std::string::npos);

   // A name that is no list is one picture; an empty one none.
   eval("Book.setBitmap(\"" + mWhite + "\");");
   EXPECT_EQ(book->getFrameCount(), 1);
   eval("Book.setBitmap();");
   EXPECT_EQ(book->getFrameCount(), 0);
}

TEST_F(SplashTest, UnderTheEditorTheControlsTakeBackTheirBoundsAndDrawLabels)
{
   eval("new guiSplashMgrCtrl(Intro) { profile = Bare; position = \"5 5\"; extent = \"300 300\";"
        "   new guiSplashBitmapCtrl(Logo) { profile = Bare; position = \"10 10\"; extent = \"200 20\";"
        "      bitmap = \"" + mWhite + "\"; }; };"
        "Content.add(Intro);");
   frame();
   EXPECT_EQ(manager()->getBounds(), RectI(0, 0, 640, 480));
   EXPECT_EQ(object<guiSplashBitmapCtrl>("Logo")->getBounds(), RectI(312, 232, 16, 16));

   gGuiEditing = true;
   std::vector<Point2I> label;
   // Logo's corner is at 5 + 10 = 15 on both axes. Sampling every second pixel over 144 x 16 gives
   // 72 * 8 = 576 points, enough to meet glyph strokes without knowing the text.
   for (S32 x = 15; x < 15 + 18 * 8; x += 2)
      for (S32 y = 15; y < 31; y += 2)
         label.push_back(Point2I(x, y));
   const std::string drawn = probe(label);
   // Read after the probe on purpose: setting the flag does not move the controls by itself, and
   // the bounds are those the script gave.
   EXPECT_EQ(manager()->getBounds(), RectI(5, 5, 300, 300));
   EXPECT_EQ(object<guiSplashBitmapCtrl>("Logo")->getBounds(), RectI(10, 10, 200, 20));
   EXPECT_NE(drawn.find("ff0000"), std::string::npos) << "no label text at 15 15";
   EXPECT_EQ(centre(), "000000"); // the picture is not drawn in the editing form

   gGuiEditing = false;
   // Leaving the editor works the same way in the other direction: the next frame fits the manager
   // to the screen again.
   frame();
   EXPECT_EQ(manager()->getBounds(), RectI(0, 0, 640, 480));
}

TEST_F(SplashTest, FuzzReplayFrameLists)
{
   fuzzReplay::replay("splashframes", fuzzSplashFramesTarget, 5);
}
