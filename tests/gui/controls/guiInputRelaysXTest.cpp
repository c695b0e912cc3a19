// The relays under the real keyboard and mouse of the program's Xvfb: keys pressed through XTEST and the
// pointer moved by xdotool reach the controls through the canvas's window, as a player's would.
#include "buttonTestFixture.h"
#include "relayScripts.h"
#include "gui/controls/guiBubbleTextCtrl.h"
#include "gui/controls/guiButtonBaseCtrl.h"

#include "../../windowManager/windowTestSupport.h" // X11 last: its macros clash with the engine's key names

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace guitest;

namespace
{
   // Input goes out on a second X connection and comes back as ordinary window events, some time
   // later. So each step here waits by pumping (pumpUntil, pointTo, logAfter) before it checks a
   // result.
   class InputRelaysXTest : public ButtonTest
   {
   protected:
      void SetUp() override
      {
         ButtonTest::SetUp();
         // A skip or fatal failure in the base SetUp returns only from that function, so it has to
         // be tested for again here.
         if (IsSkipped() || HasFatalFailure())
            return;
         mObserver = XOpenDisplay(XvfbServer::displayName().c_str());
         ASSERT_NE(mObserver, nullptr);
         mXid = windowTest::idOf(window());
         // XTEST keys go to whichever window has the focus. The tool waits for the X side, the
         // pump below for the window to learn of it.
         windowTest::xtool("xdotool", {"windowfocus", "--sync", mXid});
         ASSERT_TRUE(windowTest::pumpUntil([this] { return window()->isFocused(); }));
      }

      void TearDown() override
      {
         // TearDown runs even when SetUp stopped early, and then the connection is still null.
         if (mObserver)
         {
            // Nothing stays held for the next test.
            XTestFakeButtonEvent(mObserver, 1, False, CurrentTime);
            // Released whether or not the test got that far, since a failed ASSERT can leave a key
            // down. A key newly used by a test belongs in this list too.
            for (KeySym held : {XK_Control_L, XK_Shift_L, XK_a})
               XTestFakeKeyEvent(mObserver, XKeysymToKeycode(mObserver, held), False, CurrentTime);
            XSync(mObserver, False);
            windowTest::pumpFor(20);
            XCloseDisplay(mObserver);
         }
         mObserver = nullptr;
         ButtonTest::TearDown();
      }

      void keyX(KeySym symbol, bool down)
      {
         // XTEST takes keycodes, so the symbol is first mapped through the server's keyboard
         // layout.
         XTestFakeKeyEvent(mObserver, XKeysymToKeycode(mObserver, symbol), down ? True : False, CurrentTime);
         // Xlib buffers requests; without the sync the event could still be unsent while the test
         // pumps for its effect.
         XSync(mObserver, False);
      }
      void buttonX(bool down)
      {
         XTestFakeButtonEvent(mObserver, 1, down ? True : False, CurrentTime);
         XSync(mObserver, False);
      }
      /// The pointer to a point of the window; true once the canvas has it there.
      bool pointTo(S32 x, S32 y)
      {
         windowTest::xtool("xdotool", {"mousemove", "--window", mXid, "--sync", std::to_string(x), std::to_string(y)});
         return windowTest::pumpUntil([&] { return canvas()->getCursorPos() == Point2I(x, y); });
      }
      /// Pumps until the log reads what is expected (or a while, for nothing more to come); the log.
      std::string logAfter(const std::string& expected)
      {
         // A timeout is not reported here: the caller's comparison shows what was logged instead.
         // With "" expected and an empty log this ends at once, and only the pump below gives
         // unwanted events time to arrive.
         windowTest::pumpUntil([&] { return Con::getVariable("$log") == expected; }, 2000);
         windowTest::pumpFor(30);
         return takeLog();
      }

      Display* mObserver = nullptr;
      std::string mXid;
   };
}

TEST_F(InputRelaysXTest, TheInputControlHearsTheKeysMakesAndOnlyShiftsRelease)
{
   eval(relayScripts::inputRelay());
   ASSERT_TRUE(object<GuiControl>("Relay")->isFirstResponder());
   keyX(XK_a, true);
   EXPECT_EQ(logAfter("keyboard:a:1 "), "keyboard:a:1 ");
   keyX(XK_a, false);
   EXPECT_EQ(logAfter(""), "");
   keyX(XK_Shift_L, true);
   keyX(XK_Shift_L, false);
   // One check covers both events: had the press been logged as well, its entry would stand before
   // this one.
   EXPECT_EQ(logAfter("keyboard:lshift:0 "), "keyboard:lshift:0 ");
}

TEST_F(InputRelaysXTest, TheMouseRelayKeepsDraggingOutsideItselfWithModifiersAndClickCounts)
{
   eval(relayScripts::mouseRelay());
   ASSERT_TRUE(pointTo(110, 110));
   takeLog();
   keyX(XK_Control_L, true);
   buttonX(true);
   EXPECT_EQ(logAfter("down:4:110 110:1 "), "down:4:110 110:1 ");
   ASSERT_TRUE(pointTo(310, 120)); // far outside the control
   // The move may be logged as several drags, hence the search below. If so, the log never equals
   // this text and the wait runs to its limit before returning them all.
   const std::string dragged = logAfter("drag:4:310 120 ");
   EXPECT_NE(dragged.find("drag:4:310 120 "), std::string::npos) << dragged;
   buttonX(false);
   keyX(XK_Control_L, false);
   EXPECT_EQ(logAfter("up:310 120 "), "up:310 120 ");

   // Two quick clicks back inside: the second counts two.
   ASSERT_TRUE(pointTo(110, 110));
   takeLog();
   // Sent back to back with no pumping between, so that the presses are close enough to count as a
   // double click.
   for (int i = 0; i < 2; ++i)
   {
      buttonX(true);
      buttonX(false);
   }
   const std::string clicks = logAfter("down:0:110 110:1 up:110 110 down:0:110 110:2 up:110 110 ");
   EXPECT_EQ(clicks, "down:0:110 110:1 up:110 110 down:0:110 110:2 up:110 110 ");
}

TEST_F(InputRelaysXTest, ADecoyPressesTheButtonBeneathAndLeavingBeforeTheReleaseClearsIt)
{
   eval(relayScripts::decoyOverButton());
   auto* button = object<GuiButtonBaseCtrl>("Beneath");
   ASSERT_NE(button, nullptr);
   ASSERT_TRUE(pointTo(120, 110));
   // pointTo waits for the canvas each time, so the two moves cannot merge into one.
   ASSERT_TRUE(pointTo(121, 110));
   takeLog();
   buttonX(true);
   // The release is held back until the pressed state has been seen; sent together, both could be
   // handled in one pump.
   EXPECT_TRUE(windowTest::pumpUntil([&] { return button->isDepressed(); }));
   buttonX(false);
   EXPECT_EQ(logAfter("decoy clicked "), "decoy clicked ");
   EXPECT_FALSE(button->isDepressed());

   buttonX(true);
   EXPECT_TRUE(windowTest::pumpUntil([&] { return button->isDepressed(); }));
   ASSERT_TRUE(pointTo(300, 300));
   buttonX(false);
   // No "clicked " follows: the button beneath did not fire.
   EXPECT_EQ(logAfter("decoy "), "decoy ");
   EXPECT_FALSE(button->isDepressed());
}

TEST_F(InputRelaysXTest, ABubbleOpensOnTheFirstClickAndClosesDeletingItsControlsOnTheSecond)
{
   eval(relayScripts::bubble());
   const S32 before = Sim::getRootGroup()->size();
   const U32 layers = canvas()->size();
   auto* bubble = object<GuiBubbleTextCtrl>("Bubble");
   ASSERT_TRUE(pointTo(110, 105));
   buttonX(true);
   buttonX(false);
   ASSERT_TRUE(windowTest::pumpUntil([&] { return bubble->isBubbleOpen(); }));
   EXPECT_EQ(canvas()->size(), layers + 1);
   auto* dialog = dynamic_cast<GuiControl*>((*canvas())[canvas()->size() - 1]);
   ASSERT_NE(dialog, nullptr);
   ASSERT_EQ(dialog->size(), 1u);
   auto* popup = dynamic_cast<GuiControl*>((*dialog)[0]);
   ASSERT_TRUE(popup && popup->size() == 1u);
   // Ids, not pointers, because the second click deletes these objects and a pointer would dangle.
   const SimObjectId ids[] = {dialog->getId(), popup->getId(), (*popup)[0]->getId()};

   // Well below the popup, which opens at 110 105 and is 55 high.
   ASSERT_TRUE(pointTo(400, 400));
   buttonX(true);
   buttonX(false);
   EXPECT_TRUE(windowTest::pumpUntil([&] { return !bubble->isBubbleOpen(); }));
   EXPECT_EQ(canvas()->size(), layers);
   for (SimObjectId id : ids)
      EXPECT_EQ(Sim::findObject(id), nullptr) << id;
   EXPECT_EQ(Sim::getRootGroup()->size(), before);
}
