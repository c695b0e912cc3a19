// Suspending and restoring the engine window's mouse lock and cursor around a modal window.
#include "platformWin32/winModalWindowState.h"

#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"
#include "windowManager/win32/winDispatch.h"

namespace
{
   // Modal windows opened from inside another (a save dialog's overwrite question) leave the state to the
   // outermost one.
   U32 sDepth = 0;
}

ModalWindowState::ModalWindowState()
{
   mWindow = PlatformWindowManager::get()->getFirstWindow();
   if (sDepth++ > 0)
      return;
   setMenuActive(true);
   if (!mWindow)
      return;
   mWasLocked = mWindow->isMouseLocked();
   if (mWasLocked)
      mWindow->setMouseLocked(false);
   mWasHidden = !mWindow->isCursorVisible();
   if (mWasHidden)
      mWindow->setCursorVisible(true);
}

ModalWindowState::~ModalWindowState()
{
   if (--sDepth > 0)
      return;
   setMenuActive(false);
   if (!mWindow)
      return;
   if (mWasHidden)
      mWindow->setCursorVisible(false);
   if (mWasLocked)
      mWindow->setMouseLocked(true);
}
