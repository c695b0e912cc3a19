// The tests' window system.
#include "hostWindows.h"

namespace
{
   std::map<NPNativeWindow, hostWindows::Window> sWindows;
   std::vector<hostWindows::Message> sBrowserReceived;
   std::vector<hostWindows::Message> sDefaultReceived;
   std::vector<hostWindows::Alert> sAlerts;
   uint32_t sClock = 0;

   intptr_t browserProcedure(NPNativeWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam)
   {
      sBrowserReceived.push_back({window, message, wParam, lParam});
      return 0;
   }

   HostWindowProcedure setWindowProcedure(NPNativeWindow window, HostWindowProcedure procedure)
   {
      hostWindows::Window& record = hostWindows::window(window);
      HostWindowProcedure previous = record.procedure;
      record.procedure = procedure;
      if (procedure != &browserProcedure)
         ++record.hooksInstalled;
      return previous;
   }

   intptr_t defaultWindowProcedure(NPNativeWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam)
   {
      sDefaultReceived.push_back({window, message, wParam, lParam});
      return 0;
   }

   void* getUserData(NPNativeWindow window)
   {
      return hostWindows::window(window).userData;
   }

   void setUserData(NPNativeWindow window, void* data)
   {
      hostWindows::window(window).userData = data;
   }

   void addClipChildren(NPNativeWindow window)
   {
      hostWindows::window(window).clipChildren = true;
   }

   bool setTimer(NPNativeWindow window, uintptr_t timerId, uint32_t periodMs, HostTimerProcedure procedure)
   {
      hostWindows::Window& record = hostWindows::window(window);
      record.timers[timerId] = {periodMs, procedure};
      ++record.timersStarted;
      return true;
   }

   void killTimer(NPNativeWindow window, uintptr_t timerId)
   {
      hostWindows::window(window).timers.erase(timerId);
   }

   void alert(const char* caption, const char* text, HostAlertIcon icon, NPNativeWindow owner)
   {
      sAlerts.push_back({caption ? caption : "", text ? text : "", icon, owner});
   }

   const HostWindowSystem sTable = {
      sizeof(HostWindowSystem), &setWindowProcedure, &defaultWindowProcedure, &getUserData, &setUserData,
      &addClipChildren,         &setTimer,           &killTimer,              &alert,
   };
}

const HostWindowSystem& hostWindows::table()
{
   return sTable;
}

void hostWindows::reset()
{
   sWindows.clear();
   sBrowserReceived.clear();
   sDefaultReceived.clear();
   sAlerts.clear();
}

hostWindows::Window& hostWindows::window(NPNativeWindow handle)
{
   auto found = sWindows.find(handle);
   if (found == sWindows.end())
   {
      found = sWindows.emplace(handle, Window()).first;
      found->second.procedure = &browserProcedure;
   }
   return found->second;
}

bool hostWindows::isHookedByPlugin(NPNativeWindow handle)
{
   return window(handle).procedure != &browserProcedure;
}

intptr_t hostWindows::send(NPNativeWindow handle, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
   return window(handle).procedure(handle, message, wParam, lParam);
}

intptr_t hostWindows::resize(NPNativeWindow handle, uint32_t width, uint32_t height)
{
   return send(handle, HOST_WM_SIZE, 0, intptr_t((uintptr_t(height & 0xFFFF) << 16) | uintptr_t(width & 0xFFFF)));
}

bool hostWindows::fireTimer(NPNativeWindow handle, uintptr_t timerId)
{
   Window& record = window(handle);
   const auto found = record.timers.find(timerId);
   if (found == record.timers.end())
      return false;
   found->second.procedure(handle, HOST_WM_TIMER, timerId, ++sClock);
   return true;
}

const std::vector<hostWindows::Message>& hostWindows::browserReceived()
{
   return sBrowserReceived;
}

const std::vector<hostWindows::Message>& hostWindows::defaultReceived()
{
   return sDefaultReceived;
}

const std::vector<hostWindows::Alert>& hostWindows::alerts()
{
   return sAlerts;
}

std::vector<std::string> hostWindows::alertTexts()
{
   std::vector<std::string> texts;
   for (const Alert& a : sAlerts)
      texts.push_back(a.text);
   return texts;
}
