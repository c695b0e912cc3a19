// The mouse over an engine window, moved and clicked from outside (xdotool): the engine events its moves
// become, clamping, the capture while buttons are down, the wheel, and the mouse lock.
#include "inputRecorder.h"
#include "windowTestSupport.h"

using namespace windowTest;

namespace
{
   class Mouse : public WindowTest
   {
   protected:
      void SetUp() override
      {
         WindowTest::SetUp();
         if (IsSkipped())
            return;
         mWindow = makeWindow(400, 300);
         ASSERT_NE(mWindow, nullptr);
         mRecorder = std::make_unique<SignalRecorder>(mWindow);
         mWindow->setInputConsumer(&mConsumer);
         mOrigin = mWindow->clientToScreen(Point2I(0, 0));
      }
      void TearDown() override
      {
         if (mWindow)
         {
            mWindow->setMouseLocked(false);
            mWindow->setInputConsumer(nullptr);
         }
         xtool("xdotool", {"mouseup", "1"});
         xtool("xdotool", {"mouseup", "3"});
         mRecorder.reset();
         WindowTest::TearDown();
      }

      /// Moves the pointer to a place of the client area (which may lie outside it).
      void moveTo(S32 x, S32 y)
      {
         EXPECT_TRUE(movePointer(mOrigin.x + x, mOrigin.y + y)) << x << ", " << y;
      }

      /// Engine events of one kind that reached the consumer, as (code, value) pairs.
      std::vector<std::pair<U32, F32>> axisEvents(U32 action) const
      {
         std::vector<std::pair<U32, F32>> out;
         for (const InputEvent& event : mConsumer.events)
            if (event.deviceType == InputDeviceType::Mouse && event.objectType == InputObjectType::Axis &&
                event.action == action)
               out.emplace_back(event.objectCode, event.value);
         return out;
      }

      bool pointerGrabbedByEngine()
      {
         // A grab by another client makes ours fail: the pointer is held. The engine's own requests reach
         // the server first.
         XSync(X11::getDisplay(), False);
         const int status = XGrabPointer(mObserver, DefaultRootWindow(mObserver), False, ButtonPressMask,
                                         GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
         if (status == GrabSuccess)
            XUngrabPointer(mObserver, CurrentTime);
         XSync(mObserver, False);
         return status == AlreadyGrabbed;
      }

      Win32Window* mWindow = nullptr;
      std::unique_ptr<SignalRecorder> mRecorder;
      RecordingConsumer mConsumer;
      Point2I mOrigin;
   };

   using Pairs = std::vector<std::pair<U32, F32>>;
}

TEST_F(Mouse, MovesReportDeltasAndAfterTheFocusThePositionOnce)
{
   moveTo(10, 10);
   ASSERT_TRUE(focus(mWindow));
   pumpFor(30);
   mConsumer.events.clear();

   moveTo(110, 60);
   ASSERT_TRUE(pumpUntil([&] { return axisEvents(InputAction::Make).size() == 2; }));
   // The first move after the focus: deltas from where the generator last saw the pointer, then the
   // position as two makes.
   const Pairs makes = axisEvents(InputAction::Make);
   EXPECT_EQ(makes, (Pairs{{InputObjectCode::XAxis, 110.0f}, {InputObjectCode::YAxis, 60.0f}}));

   mConsumer.events.clear();
   moveTo(113, 60);
   ASSERT_TRUE(pumpUntil([&] { return !axisEvents(InputAction::Move).empty(); }));
   pumpFor(20);
   // Only X moved; no position now, and no Y delta of 0.
   EXPECT_EQ(axisEvents(InputAction::Move), (Pairs{{InputObjectCode::XAxis, 3.0f}}));
   EXPECT_TRUE(axisEvents(InputAction::Make).empty());
   EXPECT_FALSE(mRecorder->moves.empty());
   EXPECT_FALSE(mRecorder->moves.back().relative);
   EXPECT_EQ(mRecorder->moves.back().x, 113);
}

TEST_F(Mouse, NothingIsRoutedBeforeTheFocus)
{
   moveTo(50, 50);
   moveTo(60, 70);
   pumpFor(50);
   EXPECT_TRUE(mConsumer.events.empty());
}

TEST_F(Mouse, ButtonsHoldThePointerUntilTheLastIsReleasedAndClampingKeepsTrueDeltas)
{
   moveTo(390, 150);
   ASSERT_TRUE(focus(mWindow));
   pumpFor(30);
   moveTo(391, 150);
   ASSERT_TRUE(pumpUntil([&] { return !axisEvents(InputAction::Make).empty(); }));
   mConsumer.events.clear();

   xtool("xdotool", {"mousedown", "1"});
   ASSERT_TRUE(pumpUntil([&] { return mRecorder->buttons.size() == 1; }));
   EXPECT_TRUE(mWindow->hasCapture());
   EXPECT_TRUE(pointerGrabbedByEngine());
   xtool("xdotool", {"mousedown", "3"});
   ASSERT_TRUE(pumpUntil([&] { return mRecorder->buttons.size() == 2; }));

   // Outside the client area, held by the capture: the delta is the true one, the stored position the
   // clamped one, so the next delta counts from the edge.
   moveTo(451, 150);
   ASSERT_TRUE(pumpUntil([&] { return !axisEvents(InputAction::Move).empty(); }));
   moveTo(461, 150);
   ASSERT_TRUE(pumpUntil([&] { return axisEvents(InputAction::Move).size() == 2; }));
   EXPECT_EQ(axisEvents(InputAction::Move), (Pairs{{InputObjectCode::XAxis, 60.0f}, {InputObjectCode::XAxis, 62.0f}}));

   xtool("xdotool", {"mouseup", "1"});
   ASSERT_TRUE(pumpUntil([&] { return mRecorder->buttons.size() == 3; }));
   EXPECT_TRUE(mWindow->hasCapture());  // the right button is still down
   EXPECT_TRUE(pointerGrabbedByEngine());
   xtool("xdotool", {"mouseup", "3"});
   ASSERT_TRUE(pumpUntil([&] { return mRecorder->buttons.size() == 4; }));
   EXPECT_FALSE(mWindow->hasCapture());
   EXPECT_FALSE(pointerGrabbedByEngine());

   EXPECT_EQ(mRecorder->buttons, (std::vector<ButtonRecord>{{WindowAction::Make, 0}, {WindowAction::Make, 1},
                                                            {WindowAction::Break, 0}, {WindowAction::Break, 1}}));
   std::vector<std::pair<U32, U32>> buttons;  // (code, action) of the engine's button events
   for (const InputEvent& event : mConsumer.events)
      if (event.objectType == InputObjectType::Button)
         buttons.emplace_back(event.objectCode, event.action);
   EXPECT_EQ(buttons, (std::vector<std::pair<U32, U32>>{{256, InputAction::Make}, {257, InputAction::Make},
                                                        {256, InputAction::Break}, {257, InputAction::Break}}));
}

TEST_F(Mouse, TheWheelIsAZAxisMove)
{
   moveTo(100, 100);
   ASSERT_TRUE(focus(mWindow));
   pumpFor(30);
   mConsumer.events.clear();
   xtool("xdotool", {"click", "4"});
   xtool("xdotool", {"click", "5"});
   ASSERT_TRUE(pumpUntil([&] { return mRecorder->wheels.size() == 2; }));
   EXPECT_EQ(mRecorder->wheels, (std::vector<S32>{120, -120}));
   EXPECT_EQ(axisEvents(InputAction::Move), (Pairs{{InputObjectCode::ZAxis, 120.0f}, {InputObjectCode::ZAxis, -120.0f}}));
   EXPECT_TRUE(mRecorder->buttons.empty());  // the wheel's buttons are no buttons
}

TEST_F(Mouse, TheLockHidesAndHoldsTheCursorAndReportsRelativeMotion)
{
   moveTo(100, 100);
   ASSERT_TRUE(focus(mWindow));
   pumpFor(30);
   mWindow->setMouseLocked(true);
   EXPECT_TRUE(mWindow->isMouseLocked());
   EXPECT_FALSE(mWindow->isCursorVisible());
   const Point2I centre = mWindow->getWindowCenter();
   pump();
   EXPECT_EQ(pointer(), centre);

   // Pushed far outside, the pointer stays inside the window shrunk by 32 and 64. (No grab of the
   // test's own is tried here: the server lets a refused grab undo the confinement of the one it refused.)
   EXPECT_FALSE(movePointer(0, 0, 300));
   const Point2I corner = pointer();
   EXPECT_EQ(corner, Point2I(mOrigin.x + 32, mOrigin.y + 32));
   pumpFor(30);
   EXPECT_FALSE(movePointer(1000, 760, 300));
   const Point2I held = pointer();
   EXPECT_GE(held.x, mOrigin.x + 32);
   EXPECT_LT(held.x, mOrigin.x + 400 - 64 + 1);
   EXPECT_GE(held.y, mOrigin.y + 32);
   EXPECT_LT(held.y, mOrigin.y + 300 - 64 + 1);

   // Motion is reported against the centre, and the pointer goes back there.
   pumpFor(50);
   mRecorder->moves.clear();
   EXPECT_TRUE(movePointer(centre.x + 7, centre.y - 5));
   ASSERT_TRUE(pumpUntil([&] {
      for (const MouseRecord& move : mRecorder->moves)
         if (move.relative && move.x == 7 && move.y == -5)
            return true;
      return false;
   }));
   pumpFor(30);
   EXPECT_EQ(pointer(), centre);

   mWindow->setMouseLocked(false);
   EXPECT_FALSE(mWindow->isMouseLocked());
   EXPECT_TRUE(mWindow->isCursorVisible());
   EXPECT_FALSE(pointerGrabbedByEngine());
}

TEST_F(Mouse, LockingAnUnfocusedWindowWaitsForTheFirstFocusedMove)
{
   moveTo(100, 100);
   pumpFor(30);
   mWindow->setMouseLocked(true);
   EXPECT_FALSE(mWindow->isMouseLocked());
   EXPECT_TRUE(mWindow->shouldLockMouse());
   EXPECT_TRUE(mWindow->isCursorVisible());

   // Moves while the lock is only wanted and the window lacks the focus give no signal.
   mRecorder->moves.clear();
   moveTo(120, 110);
   pumpFor(60);
   EXPECT_TRUE(mRecorder->moves.empty());
   EXPECT_FALSE(mWindow->isMouseLocked());

   ASSERT_TRUE(focus(mWindow));
   EXPECT_FALSE(mWindow->isMouseLocked());
   moveTo(130, 120);
   ASSERT_TRUE(pumpUntil([&] { return mWindow->isMouseLocked(); }));
   EXPECT_FALSE(mWindow->isCursorVisible());
}
