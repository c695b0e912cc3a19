// Modal windows over a locked engine window: while a message box, a file dialog or a context menu is up
// the mouse is free and the cursor shown, and afterwards the lock holds the pointer again.
#include "windowTestSupport.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simObject.h"
#include "platformWin32/winModalStandIn.h"
#include "windowManager/platformWindowOwner.h"
#include "windowManager/win32/winDispatch.h"

using namespace windowTest;

namespace
{
   class CanvasOfWindow : public SimObject, public PlatformWindowOwner
   {
   public:
      explicit CanvasOfWindow(PlatformWindow* window) : mWindow(window) {}
      PlatformWindow* getPlatformWindow() override { return mWindow; }

   private:
      PlatformWindow* mWindow;
   };

   /// What a user would have found under the modal window.
   struct Seen
   {
      bool shown = false;
      bool locked = true;
      bool cursorVisible = false;
      bool menuActive = false;
      bool pointerFree = false;
   };

   class ModalWindows : public WindowTest
   {
   protected:
      void SetUp() override
      {
         WindowTest::SetUp();
         if (IsSkipped())
            return;
         mWindow = makeWindow(400, 300);
         ASSERT_NE(mWindow, nullptr);
         mCanvas = new CanvasOfWindow(mWindow);
         ASSERT_TRUE(mCanvas->registerObject());
         Con::setVariable("$canvas", mCanvas->getIdString());
         ModalStandIn::reset();
         mOrigin = mWindow->clientToScreen(Point2I(0, 0));
      }
      void TearDown() override
      {
         ModalStandIn::reset();
         if (mWindow)
            mWindow->setMouseLocked(false);
         Con::evaluate("if (isObject(modalMenu)) modalMenu.delete(); if (isObject(modalDialog)) "
                       "modalDialog.delete();");
         if (mCanvas)
            mCanvas->deleteObject();
         WindowTest::TearDown();
      }

      /// Locks the mouse of the focused window, with the pointer inside it.
      void lock()
      {
         ASSERT_TRUE(movePointer(mOrigin.x + 100, mOrigin.y + 100));
         ASSERT_TRUE(focus(mWindow));
         pumpFor(30);
         mWindow->setMouseLocked(true);
         ASSERT_TRUE(mWindow->isMouseLocked());
         ASSERT_FALSE(mWindow->isCursorVisible());
         pump();
      }

      /// Runs the script with an observer that looks at the window while the modal window is up.
      Seen runModal(const std::string& script)
      {
         Seen seen;
         ModalStandIn::setWhileShown([&](const ModalStandIn::Request&) {
            seen.shown = true;
            seen.locked = mWindow->isMouseLocked();
            seen.cursorVisible = mWindow->isCursorVisible();
            seen.menuActive = isMenuActive();
            // From outside: the pointer can leave the window, as it cannot while the lock holds it.
            XSync(X11::getDisplay(), False);
            seen.pointerFree = movePointer(2, 2, 500);
         });
         Con::evaluate(script.c_str());
         ModalStandIn::setWhileShown(nullptr);
         return seen;
      }

      Win32Window* mWindow = nullptr;
      CanvasOfWindow* mCanvas = nullptr;
      Point2I mOrigin;
   };
}

TEST_F(ModalWindows, SuspendTheMouseLockAndCursorAndRestoreThem)
{
   const struct
   {
      const char* what;
      const char* script;
   } modals[] = {
      {"message box", "messageBox(\"Save\", \"Save the mission?\", \"SaveDontSave\", \"Question\");"},
      {"file dialog", "new OpenFileDialog(modalDialog); modalDialog.Execute(); modalDialog.delete();"},
      {"context menu", "new PopupMenu(modalMenu) { isPopup = true; }; modalMenu.insertItem(0, \"Copy\");"
                       "modalMenu.showPopup($canvas); modalMenu.delete();"},
   };
   for (const auto& modal : modals)
   {
      SCOPED_TRACE(modal.what);
      lock();
      const Seen seen = runModal(modal.script);
      ASSERT_TRUE(seen.shown);
      EXPECT_FALSE(seen.locked);
      EXPECT_TRUE(seen.cursorVisible);
      EXPECT_TRUE(seen.menuActive);
      EXPECT_TRUE(seen.pointerFree);

      EXPECT_FALSE(isMenuActive());
      EXPECT_TRUE(mWindow->isMouseLocked());
      EXPECT_FALSE(mWindow->isCursorVisible());
      // The lock holds the pointer again: pushed to the screen's corner it stays inside the window.
      pump();
      EXPECT_FALSE(movePointer(0, 0, 300));
      const Point2I held = pointer();
      EXPECT_GE(held.x, mOrigin.x);
      EXPECT_GE(held.y, mOrigin.y);
      mWindow->setMouseLocked(false);
      pump();
   }
}

TEST_F(ModalWindows, LeaveAnUnlockedWindowAsItWas)
{
   ASSERT_TRUE(focus(mWindow));
   const Seen seen = runModal("messageBox(\"Note\", \"Done.\", \"Ok\");");
   ASSERT_TRUE(seen.shown);
   EXPECT_TRUE(seen.cursorVisible);
   EXPECT_FALSE(mWindow->isMouseLocked());
   EXPECT_TRUE(mWindow->isCursorVisible());
   EXPECT_FALSE(isMenuActive());
}
