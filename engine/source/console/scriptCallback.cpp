// ScriptCallback: argument texts in frame-allocator memory and the call through the console.
#include "console/scriptCallback.h"

#include "console/dynamicTypes.h"
#include "math/mathTypes.h"

// Builds an argument array and hands it to the console: each add turns its value into text,
// addText copies that text into memory taken from mMarker, and call runs the object's method or
// the global function. Arguments have to be added before the call is made.
ScriptCallback::ScriptCallback(const char* name, SimObject* object) : mObject(object), mArgc(object ? 2 : 1)
{
   mArgv[0] = name;
   mArgv[1] = ""; // the object's id, filled in by the method call
}

void ScriptCallback::addText(const char* text)
{
   // The name, and for an object its reserved slot too, count towards MaxArgs of 20, so 18
   // arguments fit a method call and 19 a global one.
   if (mArgc >= MaxArgs)
   {
      Con::errorf("ScriptCallback - too many arguments for %s; the rest are dropped.", mArgv[0]);
      return;
   }
   const U32 size = dStrlen(text) + 1;
   char* copy = static_cast<char*>(mMarker.alloc(size));
   dMemcpy(copy, text, size);
   mArgv[mArgc++] = copy;
}

void ScriptCallback::add(const Point3F& value)
{
   addText(toConsoleString(value));
}

void ScriptCallback::add(S32 value)
{
   addText(ConsoleBaseType::textOfS32(value));
}

void ScriptCallback::add(F32 value)
{
   addText(ConsoleBaseType::textOfF32(value));
}

void ScriptCallback::add(const char* value)
{
   addText(value ? value : "");
}

const char* ScriptCallback::call()
{
   return mObject ? Con::execute(mObject, mArgc, mArgv) : Con::executeGlobal(mArgc, mArgv);
}

Point3F ScriptCallback::callPoint3F()
{
   Point3F result(0.0f, 0.0f, 0.0f);
   fromConsoleString(result, call());
   return result;
}
