// The host's window system, kept as a copy of the table it handed over.
#include "platform/hostWindow.h"

#include <cstdio>
#include <cstring>

namespace
{
   HostWindowSystem sSystem = {};

   /// Entries past the size the host gave stay null, so an older or smaller table is read safely.
   void copyTable(const HostWindowSystem* system)
   {
      sSystem = {};
      if (!system)
         return;
      const size_t size = system->size < sizeof(HostWindowSystem) ? system->size : sizeof(HostWindowSystem);
      if (size <= sizeof(system->size))
         return;
      std::memcpy(&sSystem, system, size);
      sSystem.size = uint32_t(sizeof(HostWindowSystem));
   }
}

extern "C" __attribute__((visibility("default"))) void PluginHost_SetWindowSystem(const HostWindowSystem* system)
{
   HostWindow::install(system);
}

void HostWindow::install(const HostWindowSystem* system)
{
   copyTable(system);
}

bool HostWindow::isAvailable()
{
   return sSystem.setWindowProcedure && sSystem.defaultWindowProcedure && sSystem.getUserData &&
          sSystem.setUserData && sSystem.setTimer && sSystem.killTimer;
}

HostWindowProcedure HostWindow::setWindowProcedure(NPNativeWindow window, HostWindowProcedure procedure)
{
   return sSystem.setWindowProcedure ? sSystem.setWindowProcedure(window, procedure) : nullptr;
}

intptr_t HostWindow::defaultWindowProcedure(NPNativeWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
   return sSystem.defaultWindowProcedure ? sSystem.defaultWindowProcedure(window, message, wParam, lParam) : 0;
}

void* HostWindow::getUserData(NPNativeWindow window)
{
   return sSystem.getUserData ? sSystem.getUserData(window) : nullptr;
}

void HostWindow::setUserData(NPNativeWindow window, void* data)
{
   if (sSystem.setUserData)
      sSystem.setUserData(window, data);
}

void HostWindow::addClipChildren(NPNativeWindow window)
{
   if (sSystem.addClipChildren)
      sSystem.addClipChildren(window);
}

bool HostWindow::setTimer(NPNativeWindow window, uintptr_t timerId, uint32_t periodMs, HostTimerProcedure procedure)
{
   return sSystem.setTimer && sSystem.setTimer(window, timerId, periodMs, procedure);
}

void HostWindow::killTimer(NPNativeWindow window, uintptr_t timerId)
{
   if (sSystem.killTimer)
      sSystem.killTimer(window, timerId);
}

void HostWindow::alert(const char* caption, const char* text, HostAlertIcon icon, NPNativeWindow owner)
{
   if (sSystem.alert)
   {
      sSystem.alert(caption, text, icon, owner);
      return;
   }
   std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
   std::fflush(stderr);
}
