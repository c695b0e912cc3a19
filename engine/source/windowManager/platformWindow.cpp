// PlatformWindow: the parts every window shares (its input generator, its cursor controller, its signals).
#include "windowManager/platformWindow.h"

#include "windowManager/platformCursorController.h"
#include "windowManager/windowInputGenerator.h"

// Builds the input generator with the window and deletes both helpers with it, while the cursor
// controller starts null and is left for a derived class to create. The cursor calls forward to
// that controller and do nothing without one.
PlatformWindow::PlatformWindow()
{
   mWindowInputGenerator = new WindowInputGenerator(this);
}

PlatformWindow::~PlatformWindow()
{
   // Derived destructors have already run, so the controller's own destructor must not use its
   // owner as a window of the derived class.
   delete mCursorController;
   mCursorController = nullptr;
   delete mWindowInputGenerator;
   mWindowInputGenerator = nullptr;

   appSignal.removeAll();
   mouseMoveSignal.removeAll();
   wheelSignal.removeAll();
   buttonSignal.removeAll();
   linearSignal.removeAll();
   keySignal.removeAll();
   charSignal.removeAll();
   displaySignal.removeAll();
   resizeSignal.removeAll();
   idleSignal.removeAll();
}

void PlatformWindow::setInputConsumer(IProcessInput* consumer)
{
   if (mWindowInputGenerator)
      mWindowInputGenerator->setInputConsumer(consumer);
}

void PlatformWindow::setCursorPosition(S32 x, S32 y)
{
   if (mCursorController)
      mCursorController->setCursorPosition(x, y);
}

void PlatformWindow::getCursorPosition(Point2I& point)
{
   // Without a controller the point keeps the caller's value.
   if (mCursorController)
      mCursorController->getCursorPosition(point);
}

void PlatformWindow::setCursorVisible(bool visible)
{
   if (mCursorController)
      mCursorController->setCursorVisible(visible);
}

bool PlatformWindow::isCursorVisible()
{
   return mCursorController ? mCursorController->isCursorVisible() : false;
}
