/* A stand-in for the engine library with the sixteen exports of its host interface: each records its call
   and answers as the recorder's control block says. OMIT_DIRECTMESSAGE builds it without
   varnok_directmessage. */
#include "stubEngineRecorder.h"

#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* The exports turn a call into one text line, built in a local buffer where there are arguments,
   and pass it to stubRecord before they answer with a constant or with what the recorder holds.
   Nothing is kept here: control block, log, variables and callbacks live in the recorder. Texts go
   in brackets, numbers bare. */
#define EXPORT __attribute__((visibility("default")))

/* "[a]" for a text, "[null]" for none. */
static void appendText(char* line, size_t size, const char* text)
{
   /* The line must already be terminated, since the new text starts at its end. The size left
      counts the terminator, and snprintf cuts off what does not fit. */
   const size_t used = strlen(line);
   snprintf(line + used, size - used, "[%s]", text ? text : "null");
}

static void appendArguments(char* line, size_t size, int argc, const char** argv)
{
   /* A null argv still gives one entry per counted argument: argc 2 records [null][null]. An argc
      of zero or less adds none. */
   for (int i = 0; i < argc; ++i)
      appendText(line, size, argv ? argv[i] : 0);
}

EXPORT bool varnok_engineinit(int argc, const char** argv)
{
   char line[2048];
   /* The count comes first and each argument keeps its own brackets, so -window and 12 give:
      varnok_engineinit 2 [-window][12] */
   snprintf(line, sizeof(line), "varnok_engineinit %d ", argc);
   appendArguments(line, sizeof(line), argc, argv);
   stubRecord(line);
   return stubControl()->initResult != 0;
}

EXPORT int varnok_enginetick(void)
{
   stubRecord("varnok_enginetick");
   /* The tick is already in the log here, so whatever the hook records comes after it. */
   if (stubControl()->onTick)
      stubControl()->onTick();
   return 1;
}

EXPORT const char* varnok_enginesignalshutdown(void)
{
   stubRecord("varnok_enginesignalshutdown");
   return "";
}

EXPORT bool varnok_engineshutdown(void)
{
   stubRecord("varnok_engineshutdown");
   return true;
}

EXPORT const char* varnok_reset(void)
{
   stubRecord("varnok_reset");
   return "";
}

EXPORT void varnok_setwebdeployment(void)
{
   stubRecord("varnok_setwebdeployment");
}

EXPORT const char* varnok_evaluate(const char* script)
{
   char line[2048] = "varnok_evaluate ";
   appendText(line, sizeof(line), script);
   stubRecord(line);
   return "";
}

EXPORT const char* varnok_getvariable(const char* name)
{
   char line[4096] = "varnok_getvariable ";
   appendText(line, sizeof(line), name);
   stubRecord(line);
   /* The text belongs to the recorder and holds until that variable is set again or stubReset
      runs. A null name is looked up as the empty one, though the log shows [null]. */
   return stubGetVariable(name ? name : "");
}

EXPORT void varnok_setvariable(const char* name, const char* value)
{
   char line[8192] = "varnok_setvariable ";
   appendText(line, sizeof(line), name);
   appendText(line, sizeof(line), value);
   stubRecord(line);
   stubSetVariable(name ? name : "", value ? value : "");
}

EXPORT int varnok_exportstringcallback(StubStringCallback callback, const char* nameSpace, const char* functionName,
                                       const char* usage, int minArgs, int maxArgs)
{
   char line[2048] = "varnok_exportstringcallback ";
   appendText(line, sizeof(line), nameSpace);
   appendText(line, sizeof(line), functionName);
   appendText(line, sizeof(line), usage);
   const size_t used = strlen(line);
   snprintf(line + used, sizeof(line) - used, " %d %d", minArgs, maxArgs);
   stubRecord(line);
   stubAddCallback(callback, nameSpace, functionName);
   return 0;
}

EXPORT void varnok_addsecurefunction(const char* nameSpace, const char* functionName)
{
   char line[2048] = "varnok_addsecurefunction ";
   appendText(line, sizeof(line), nameSpace);
   appendText(line, sizeof(line), functionName);
   stubRecord(line);
}

EXPORT const char* varnok_callsecurefunction(const char* nameSpace, const char* functionName, int argc,
                                             const char** argv)
{
   char line[80000] = "varnok_callsecurefunction ";
   appendText(line, sizeof(line), nameSpace);
   appendText(line, sizeof(line), functionName);
   const size_t used = strlen(line);
   snprintf(line + used, sizeof(line) - used, " %d ", argc);
   appendArguments(line, sizeof(line), argc, argv);
   stubRecord(line);
   /* Handed out as it stands, not copied, so the text set in the control block must outlive its
      use by the caller. */
   return stubControl()->secureAnswer;
}

EXPORT bool varnok_resizewindow(int width, int height)
{
   char line[128];
   snprintf(line, sizeof(line), "varnok_resizewindow %d %d", width, height);
   stubRecord(line);
   return stubControl()->resizeResult != 0;
}

EXPORT void* varnok_gethwnd(void)
{
   stubRecord("varnok_gethwnd");
   return 0;
}

#ifndef OMIT_DIRECTMESSAGE
EXPORT int varnok_directmessage(unsigned int message, uintptr_t wParam, intptr_t lParam)
{
   char line[128];
   /* The casts make the arguments match %lu and %ld; lParam stays signed, so -1 is recorded as -1. */
   snprintf(line, sizeof(line), "varnok_directmessage %u %lu %ld", message, (unsigned long)wParam, (long)lParam);
   stubRecord(line);
   return 0;
}
#endif

EXPORT int varnok_winmain(void* instance, void* previousInstance, const char* commandLine)
{
   (void)instance;
   (void)previousInstance;
   char line[2048] = "varnok_winmain ";
   appendText(line, sizeof(line), commandLine);
   stubRecord(line);
   return 0;
}
