// The scriptable object's class: its identifiers, allocation and method dispatch.
#include "bridge/pluginScriptObject.h"

#include "bridge/scriptBridge.h"
#include "bridge/variantText.h"
#include "bridge/webCommon.h"
#include "npapi/browserFuncs.h"
#include "window/pluginWindow.h"

#include <cmath>

// Serves the browser's NPAPI calls on the scriptable object through one static class table.
// Allocation creates the object and its PluginWindow, looks up the identifiers if that is still to
// be done, and resets the script bridge; the later calls compare the name they are given with
// those identifiers. Invoke checks the argument count, turns the arguments into text and passes
// them to ScriptBridge or WebCommon, whose text answers go back as browser strings. The table, the
// identifiers and the live pointer are shared by the whole process.
void pluginNoOp(NPObject*);

namespace
{
   // These values index both sIdentifierNames and sIdentifiers, so a new entry needs its name at
   // the same position and must stand before IdentifierCount.
   enum Identifier
   {
      Version,
      SetVariable,
      GetVariable,
      ExportFunction,
      CallScript,
      Startup,
      IdentifierCount
   };
   const char* sIdentifierNames[IdentifierCount] = {"version",        "setVariable", "getVariable",
                                                    "exportFunction", "callScript",  "startup"};
   NPIdentifier sIdentifiers[IdentifierCount] = {};
   bool sIdentifiersLooked = false;

   PluginScriptObject* sLive = nullptr;

   // The entries are matched by position. The three nulls at the end are the optional hooks for
   // removing a property, enumerating and constructing.
   NPClass sClass = {
      NP_CLASS_STRUCT_VERSION,
      &scriptObjectAllocate,
      &scriptObjectDeallocate,
      &pluginNoOp,
      &scriptObjectHasMethod,
      &scriptObjectInvoke,
      &scriptObjectInvokeDefault,
      &scriptObjectHasProperty,
      &scriptObjectGetProperty,
      &scriptObjectSetProperty,
      nullptr,
      nullptr,
      nullptr,
   };

   // The identifiers are null until the browser has been asked for them, so without the first test
   // a null name would match every one of them.
   bool is(NPIdentifier name, Identifier which)
   {
      return name && name == sIdentifiers[which];
   }

   void setVoid(NPVariant* result)
   {
      if (result)
         result->type = NPVariantType::Void;
   }

   /// A page function's argument count: an int32 or a finite double (truncated) of 0 to 255.
   bool readArgumentCount(const NPVariant& value, int& count)
   {
      double number;
      if (value.type == NPVariantType::Int32)
         number = value.value.intValue;
      else if (value.type == NPVariantType::Double)
         number = std::trunc(value.value.doubleValue);
      else
         return false;
      // The range is tested while the number is still a double, because converting NaN or an
      // out-of-range double to int is undefined. After truncation 2.9 counts as 2, -0.5 as 0 and
      // 255.7 as 255, while 256 is refused.
      if (!std::isfinite(number) || number < 0 || number > PluginScriptObject::MaxPageFunctionArguments)
         return false;
      count = int(number);
      return true;
   }

   // False when there is no result slot or the string cannot be made. The engine call that
   // produced the text has already run by then, so a failed invoke does not mean that nothing
   // happened.
   bool answer(const std::string& text, NPVariant* result)
   {
      return result && VariantText::toBrowserString(text, *result);
   }
}

NPClass* PluginScriptObject::getClass()
{
   return &sClass;
}

PluginScriptObject* PluginScriptObject::getLive()
{
   return sLive;
}

NPObject* scriptObjectAllocate(NPP instance, NPClass*)
{
   PluginScriptObject* object = new PluginScriptObject{};
   sLive = object;
   const NPNetscapeFuncs& browser = BrowserFuncs::get();
   if (!sIdentifiersLooked && browser.getstringidentifiers)
   {
      browser.getstringidentifiers(sIdentifierNames, IdentifierCount, sIdentifiers);
      sIdentifiersLooked = true;
   }
   object->window = new PluginWindow(instance);
   ScriptBridge::reset();
   return &object->header;
}

void scriptObjectDeallocate(NPObject* object)
{
   PluginScriptObject* self = reinterpret_cast<PluginScriptObject*>(object);
   // Only the object that set the mark clears it; an older object going away leaves the mark of a
   // newer one standing.
   if (sLive == self)
      sLive = nullptr;
   delete self;
}

bool scriptObjectHasMethod(NPObject*, NPIdentifier name)
{
   return is(name, SetVariable) || is(name, GetVariable) || is(name, ExportFunction) || is(name, CallScript) ||
          is(name, Startup);
}

bool scriptObjectInvoke(NPObject*, NPIdentifier name, const NPVariant* args, uint32_t argCount, NPVariant* result)
{
   setVoid(result);
   // Refused before any args[i] is read: too many arguments, or a count without an array. Below, a
   // known name with the wrong count falls through to the final false; only startup ignores its
   // count.
   if (argCount > PluginScriptObject::MaxArguments || (argCount > 0 && !args))
      return false;

   if (is(name, Startup))
   {
      ScriptBridge::startScriptBridge();
      return true;
   }
   if (is(name, SetVariable) && argCount == 2)
   {
      WebCommon::SetVariable(VariantText::variantToString(args[0]), VariantText::variantToString(args[1]));
      return true;
   }
   if (is(name, GetVariable) && argCount == 1)
      return answer(WebCommon::GetVariable(VariantText::variantToString(args[0])), result);
   if (is(name, ExportFunction) && argCount == 2)
   {
      int count = 0;
      if (!readArgumentCount(args[1], count))
         return false;
      ScriptBridge::exportPageFunction(VariantText::variantToString(args[0]), count);
      return true;
   }
   if (is(name, CallScript) && argCount == 1)
      return answer(ScriptBridge::callSecureFunctionFromText(VariantText::variantToString(args[0])), result);
   return false;
}

bool scriptObjectInvokeDefault(NPObject*, const NPVariant*, uint32_t, NPVariant* result)
{
   setVoid(result);
   return false;
}

bool scriptObjectHasProperty(NPObject*, NPIdentifier name)
{
   return is(name, Version);
}

bool scriptObjectGetProperty(NPObject*, NPIdentifier name, NPVariant* result)
{
   setVoid(result);
   if (!is(name, Version))
      return false;
   return answer("1.0", result);
}

bool scriptObjectSetProperty(NPObject*, NPIdentifier, const NPVariant*)
{
   return false;
}
