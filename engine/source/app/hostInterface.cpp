// The exported host interface: start, tick and stop through the main loop, and the calls a host makes in
// between. Calls that need the console do nothing (and return "") while it is not running.
#include "app/hostInterface.h"

#include "app/mainLoop.h"
#include "app/secureFunctions.h"
#include "console/console.h"
#include "platform/platformAlerts.h"
#include "platform/platformInit.h"
#include "platform/platformServices.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

namespace
{
   enum class EngineState
   {
      NotStarted,
      Running,
      Stopped,
   };
   EngineState sState = EngineState::NotStarted;

   PlatformWindow* firstWindow()
   {
      return PlatformWindowManager::get()->getFirstWindow();
   }
}

VARNOK_EXPORT bool varnok_engineinit(int argc, const char** argv)
{
   if (sState != EngineState::NotStarted)
      return false;

   Platform::initHostedLibrary();
   StandardMainLoop::initCore();
   sState = EngineState::Running;
   Platform::takeHostedFailure();
   // A failure that would have ended a program (no graphics device) fails the start in a web page.
   const bool started = StandardMainLoop::runStartupScript(argc, argv);
   if (Platform::takeHostedFailure() || !started)
   {
      Platform::AlertOK("Error", "Failed to initialize game, shutting down.");
      return false;
   }
   return true;
}

VARNOK_EXPORT int varnok_enginetick()
{
   if (sState != EngineState::Running)
      return 0;
   return StandardMainLoop::runFrame() ? 1 : 0;
}

VARNOK_EXPORT const char* varnok_enginesignalshutdown()
{
   return varnok_evaluate("quit();");
}

VARNOK_EXPORT bool varnok_engineshutdown()
{
   if (sState != EngineState::Running)
      return true;
   sState = EngineState::Stopped;
   StandardMainLoop::teardown();
   SecureFunctions::clear();
   Platform::shutdownHostedLibrary();
   return true;
}

VARNOK_EXPORT const char* varnok_reset()
{
   return varnok_evaluate("disconnect();");
}

VARNOK_EXPORT void varnok_setwebdeployment()
{
   Platform::setWebDeployment(true);
}

VARNOK_EXPORT const char* varnok_evaluate(const char* script)
{
   if (!Con::isActive() || !script)
      return "";
   return Con::evaluate(script, false, nullptr);
}

VARNOK_EXPORT const char* varnok_getvariable(const char* name)
{
   if (!Con::isActive() || !name)
      return "";
   return Con::getVariable(StringTable::insert(name));
}

VARNOK_EXPORT void varnok_setvariable(const char* name, const char* value)
{
   // The value is copied into the variable; only the name is interned, as every variable name is.
   if (!Con::isActive() || !name)
      return;
   Con::setVariable(StringTable::insert(name), value ? value : "");
}

VARNOK_EXPORT int varnok_exportstringcallback(VarnokStringCallback callback, const char* nameSpace,
                                              const char* functionName, const char* usage, int minArgs,
                                              int maxArgs)
{
   if (!Con::isActive() || !callback || !functionName || !functionName[0])
      return 0;
   // The host frees its texts after the call: the usage text is kept as a copy of our own.
   Con::addCommandStringCallback(nameSpace && nameSpace[0] ? nameSpace : nullptr, functionName,
                                 reinterpret_cast<StringCallback>(callback),
                                 StringTable::insert(usage ? usage : "", true), minArgs + 1, maxArgs + 1);
   return 0;
}

VARNOK_EXPORT void varnok_addsecurefunction(const char* nameSpace, const char* functionName)
{
   // The set may be filled before the start, but nothing is started again after the shutdown.
   if (sState == EngineState::Stopped)
      return;
   SecureFunctions::add(nameSpace, functionName);
}

VARNOK_EXPORT const char* varnok_callsecurefunction(const char* nameSpace, const char* functionName, int argc,
                                                    const char** argv)
{
   if (!Con::isActive())
      return "";
   return SecureFunctions::call(nameSpace, functionName, argc, argv);
}

VARNOK_EXPORT bool varnok_resizewindow(int width, int height)
{
   PlatformWindow* window = firstWindow();
   if (!window)
      return false;
   GFXDisplayMode mode = window->getVideoMode();
   mode.width = width;
   mode.height = height;
   return window->applyModeSize(mode);
}

VARNOK_EXPORT void* varnok_gethwnd()
{
   PlatformWindow* window = firstWindow();
   return window ? window->getPlatformData() : nullptr;
}

VARNOK_EXPORT int varnok_directmessage(unsigned int message, std::uintptr_t wParam, std::intptr_t lParam)
{
   PlatformWindow* window = firstWindow();
   if (!window)
      return 0;
   dispatchWindowMessage(false, window->getPlatformData(), message, wParam, lParam);
   return 1;
}

// --- the page-to-engine bridge test -----------------------------------------------------------------------

ConsoleFunction(testJavaScriptBridge, const char*, 4, 4, "testBridge(arg1, arg2, arg3)")
{
   const S32 status = (!dStrcmp(argv[1], "one") && !dStrcmp(argv[2], "two") && !dStrcmp(argv[3], "three")) ? 0 : 2;
   // The answer lies where the return buffer is handed out: read it before taking the buffer.
   const char* answer = Con::evaluate("JS::bridgeCallback(\"one\",\"two\",\"three\");");
   const bool answered = answer && !dStrcmp(answer, "42");
   char* result = Con::getReturnBuffer(256);
   if (answered)
      dSprintf(result, 256, "%i", status);
   else
      dStrcpy(result, "3", 256);
   return result;
}
