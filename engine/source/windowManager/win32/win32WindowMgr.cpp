// The window manager's pump and command line. The window list is empty until windows are built.
#include "windowManager/win32/win32WindowMgr.h"

#include "console/console.h"
#include "core/util/journal/process.h"
#include "platformWin32/winThreadMessages.h"

#include <cstdlib>

PlatformWindowManager* PlatformWindowManager::get()
{
   // Lives for the rest of the process, like the process signal it is attached to.
   static PlatformWindowManager* manager = new Win32WindowManager;
   return manager;
}

Win32WindowManager::Win32WindowManager()
{
   Process::notify(this, &Win32WindowManager::process, 0.4f);
}

Win32WindowManager::~Win32WindowManager()
{
   Process::remove(this, &Win32WindowManager::process);
}

PlatformWindow* Win32WindowManager::getFocusedWindow()
{
   return nullptr;
}

PlatformWindow* Win32WindowManager::getFirstWindow()
{
   return nullptr;
}

void Win32WindowManager::setParentWindow(WindowHandle parent)
{
   Con::printf("Setting parent HWND: %d", S32(std::intptr_t(parent)));
   mParentWindow = parent;
}

WindowHandle Win32WindowManager::getParentWindow()
{
   return mParentWindow;
}

void Win32WindowManager::processCmdLineArgs(S32 argc, const char** argv)
{
   for (S32 i = 1; i < argc; ++i)
   {
      if (dStrnicmp(argv[i], "-window", 7) != 0)
         continue;
      if (i + 1 >= argc)
      {
         Con::errorf("Command line error: -window requires an argument");
         return;
      }
      // Read as the 32-bit number a window handle is; out-of-range values read as the largest.
      long long value = std::strtoll(argv[i + 1], nullptr, 10);
      if (value > S32_MAX)
         value = S32_MAX;
      if (value < S32_MIN)
         value = S32_MIN;
      if (value == 0 || value == S32_MAX)
      {
         Con::errorf("Command line error: -window requires a number, found [%s]", argv[i + 1]);
         return;
      }
      mParentWindow = WindowHandle(std::intptr_t(value));
      Con::printf("HWND from command line: %d", S32(value));
      ++i;
   }
}

void Win32WindowManager::process()
{
   // The thread's posted messages: a quit goes to the dispatcher and ends this part; others belong to
   // no window and are simply taken.
   ThreadMessage posted;
   while (WinThreadMessages::take(posted))
   {
      if (posted.message == WinMessage::Quit)
      {
         dispatchWindowMessage(true, nullptr, posted.message, posted.wParam, posted.lParam);
         break;
      }
   }
   while (dispatchNextWindowMessage())
   {
   }
}
