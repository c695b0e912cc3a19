// Test helper: makes the console believe that a script of a given file name runs, and whether it is a
// tools script, for as long as the helper lives.
#pragma once

#include "console/console.h"

/// Makes the console believe a script of the given name runs (and whether it is a tools script).
class RunningScript
{
public:
   RunningScript(const char* fileName, bool tools = false) : mSaved(Con::getScriptHooks())
   {
      sFileName = fileName;
      sTools = tools;
      Con::ScriptHooks hooks = mSaved;
      hooks.currentScriptFileName = []() -> const char* { return sFileName; };
      hooks.isCurrentScriptToolScript = []() { return sTools; };
      Con::setScriptHooks(hooks);
   }
   ~RunningScript() { Con::setScriptHooks(mSaved); }
   RunningScript(const RunningScript&) = delete;
   RunningScript& operator=(const RunningScript&) = delete;

private:
   Con::ScriptHooks mSaved;
   static inline const char* sFileName = nullptr;
   static inline bool sTools = false;
};
