// PluginScriptObject: the instance's scriptable object, the page's handle on the plug-in. Page script
// reads its "version" and calls setVariable, getVariable, exportFunction, callScript and startup on it.
// Making one marks the process as holding a plug-in instance until the browser lets the object go.
#pragma once

#include "npapi/npapi.h"

class PluginWindow;

struct PluginScriptObject
{
   NPObject header; ///< kept by the browser; first, so that the object is its own NPObject
   PluginWindow* window;

   /// The class record the browser makes these objects with.
   static NPClass* getClass();
   /// The live object, or null: while one lives, no second instance opens.
   static PluginScriptObject* getLive();

   /// The most arguments any method takes.
   static constexpr uint32_t MaxArguments = 16;
   /// The most arguments a page function may ask for.
   static constexpr int MaxPageFunctionArguments = 255;
};

// The class entries, apart so that tests and the fuzz target can drive them as the browser does.
NPObject* scriptObjectAllocate(NPP instance, NPClass* aClass);
void scriptObjectDeallocate(NPObject* object);
bool scriptObjectHasMethod(NPObject* object, NPIdentifier name);
bool scriptObjectInvoke(NPObject* object, NPIdentifier name, const NPVariant* args, uint32_t argCount,
                        NPVariant* result);
bool scriptObjectInvokeDefault(NPObject* object, const NPVariant* args, uint32_t argCount, NPVariant* result);
bool scriptObjectHasProperty(NPObject* object, NPIdentifier name);
bool scriptObjectGetProperty(NPObject* object, NPIdentifier name, NPVariant* result);
bool scriptObjectSetProperty(NPObject* object, NPIdentifier name, const NPVariant* value);
