// The plug-in window's hook, its tick timer and the engine's start and stop around them.
#include "window/pluginWindow.h"

#include "engine/engineLibrary.h"
#include "platform/hostWindow.h"

namespace
{
   PluginWindow* sCurrent = nullptr;
   // Set while a timer tick runs the engine: the engine may dispatch window messages itself, and a timer
   // message met there must not start a frame inside the frame.
   bool sInsideTick = false;
}

PluginWindow::PluginWindow(NPP instance) : mInstance(instance)
{
   sCurrent = this;
}

PluginWindow* PluginWindow::getCurrent()
{
   return sCurrent;
}

bool PluginWindow::attach(const NPWindow* window)
{
   if (mAttached)
      return true;
   if (!window)
      return false;
   mWindow = window->window;
   if (!mWindow || !HostWindow::isAvailable())
      return false;

   mPreviousProcedure = HostWindow::setWindowProcedure(mWindow, &PluginWindow::pluginWindowProc);
   if (!mPreviousProcedure)
      return false;
   HostWindow::addClipChildren(mWindow);
   HostWindow::setUserData(mWindow, this);

   if (!EngineLibrary::loadEngine(mWindow))
   {
      // The browser's procedure comes back, so no message of this window reaches the engine.
      HostWindow::setWindowProcedure(mWindow, mPreviousProcedure);
      mPreviousProcedure = nullptr;
      HostWindow::setUserData(mWindow, nullptr);
      return false;
   }

   mAttached = true;
   HostWindow::setTimer(mWindow, TickTimerId, TickPeriodMs, &PluginWindow::engineTickTimer);
   return true;
}

void PluginWindow::detach()
{
   if (mAttached)
   {
      if (mPreviousProcedure)
      {
         HostWindow::setWindowProcedure(mWindow, mPreviousProcedure);
         mPreviousProcedure = nullptr;
      }
      if (mWindow)
      {
         HostWindow::killTimer(mWindow, TickTimerId);
         // The window outlives this object: its slot must not keep pointing here.
         HostWindow::setUserData(mWindow, nullptr);
      }
      mWindow = nullptr;
      EngineLibrary::unloadEngine();
      mAttached = false;
   }
   if (sCurrent == this)
      sCurrent = nullptr;
}

intptr_t PluginWindow::pluginWindowProc(NPNativeWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
   PluginWindow* self = static_cast<PluginWindow*>(HostWindow::getUserData(window));
   if (!self)
      return HostWindow::defaultWindowProcedure(window, message, wParam, lParam);

   if (message == HOST_WM_SIZE)
   {
      const uintptr_t size = uintptr_t(lParam);
      if (const EngineEntryPoints* engine = EngineLibrary::entryPoints())
         engine->resizewindow(int(size & 0xFFFF), int((size >> 16) & 0xFFFF));
   }
   return self->mPreviousProcedure(window, message, wParam, lParam);
}

void PluginWindow::engineTickTimer(NPNativeWindow, uint32_t, uintptr_t, uint32_t)
{
   if (sInsideTick)
      return;
   const EngineEntryPoints* engine = EngineLibrary::entryPoints();
   if (!engine)
      return;
   sInsideTick = true;
   // Whether the engine wants to go on does not matter: the page decides when it ends.
   engine->enginetick();
   sInsideTick = false;
}
