/* The recorder's store: a growing log text, a small variable table and the registered callbacks. */
#include "stubEngineRecorder.h"

#include <stdlib.h>
#include <string.h>

/* Holds all state in plain static variables, without locking. Log lines, variables and callbacks
   stay until stubReset, which also restores the default answers. The texts that stubLog and
   stubGetVariable return lie in this store, so a later change to it can end their life. */
#define MAX_VARIABLES 64
#define MAX_CALLBACKS 64

static StubEngineControl sControl = {1, "", 0, 1};
static char* sLog = 0;
static size_t sLogLength = 0;

static char* sNames[MAX_VARIABLES];
static char* sValues[MAX_VARIABLES];
static int sVariableCount = 0;

static StubStringCallback sCallbacks[MAX_CALLBACKS];
static int sCallbackCount = 0;

static char* copyText(const char* text)
{
   const size_t length = strlen(text ? text : "");
   char* copy = malloc(length + 1);
   memcpy(copy, text ? text : "", length + 1);
   return copy;
}

StubEngineControl* stubControl(void)
{
   return &sControl;
}

void stubReset(void)
{
   /* The same values as sControl starts with; the two lists must be changed together. */
   StubEngineControl defaults = {1, "", 0, 1};
   sControl = defaults;
   free(sLog);
   sLog = 0;
   sLogLength = 0;
   for (int i = 0; i < sVariableCount; ++i)
   {
      free(sNames[i]);
      free(sValues[i]);
   }
   sVariableCount = 0;
   sCallbackCount = 0;
}

void stubRecord(const char* line)
{
   const size_t length = strlen(line);
   /* Two bytes more than the line, for newline and terminator: ab as the first line takes 4 bytes
      and leaves sLogLength at 3. On failure the old log stays whole. */
   char* grown = realloc(sLog, sLogLength + length + 2);
   if (!grown)
      return;
   sLog = grown;
   memcpy(sLog + sLogLength, line, length);
   sLogLength += length;
   sLog[sLogLength++] = '\n';
   sLog[sLogLength] = 0;
}

const char* stubLog(void)
{
   return sLog ? sLog : "";
}

void stubSetVariable(const char* name, const char* value)
{
   for (int i = 0; i < sVariableCount; ++i)
      if (strcmp(sNames[i], name) == 0)
      {
         free(sValues[i]);
         sValues[i] = copyText(value);
         return;
      }
   /* Checked after the search, so a full table still updates known names and drops only new ones. */
   if (sVariableCount == MAX_VARIABLES)
      return;
   sNames[sVariableCount] = copyText(name);
   sValues[sVariableCount] = copyText(value);
   ++sVariableCount;
}

const char* stubGetVariable(const char* name)
{
   for (int i = 0; i < sVariableCount; ++i)
      if (strcmp(sNames[i], name) == 0)
         return sValues[i];
   return "";
}

void stubAddCallback(StubStringCallback callback, const char* nameSpace, const char* name)
{
   (void)nameSpace;
   (void)name;
   if (sCallbackCount < MAX_CALLBACKS)
      sCallbacks[sCallbackCount++] = callback;
}

int stubCallbackCount(void)
{
   return sCallbackCount;
}

StubStringCallback stubCallback(int index)
{
   /* An index past the count gives null even if its slot still holds a callback from before
      stubReset. */
   return index >= 0 && index < sCallbackCount ? sCallbacks[index] : 0;
}
