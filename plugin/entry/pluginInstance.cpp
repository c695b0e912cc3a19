// The instance functions.
#include "entry/pluginInstance.h"

#include "bridge/pluginScriptObject.h"
#include "bridge/variantText.h"
#include "entry/locationCheck.h"
#include "npapi/browserFuncs.h"
#include "platform/hostWindow.h"
#include "window/pluginWindow.h"

#include <cstdio>

namespace
{
   /// The page's location (window.location.href) as text; false when the browser cannot give it.
   bool readPageLocation(NPP instance, std::string& location)
   {
      const NPNetscapeFuncs& browser = BrowserFuncs::get();
      if (!browser.getvalue || !browser.getproperty || !browser.getstringidentifier)
         return false;
      NPObject* window = nullptr;
      if (browser.getvalue(instance, NPNVWindowNPObject, &window) != NPERR_NO_ERROR || !window)
         return false;

      bool read = false;
      NPVariant locationValue = {};
      locationValue.type = NPVariantType::Void;
      if (browser.getproperty(instance, window, browser.getstringidentifier("location"), &locationValue))
      {
         NPVariant href = {};
         href.type = NPVariantType::Void;
         if (locationValue.type == NPVariantType::Object && locationValue.value.objectValue &&
             browser.getproperty(instance, locationValue.value.objectValue, browser.getstringidentifier("href"),
                                 &href))
         {
            location = VariantText::variantToString(href);
            read = true;
            BrowserFuncs::releaseVariant(href);
         }
         BrowserFuncs::releaseVariant(locationValue);
      }
      BrowserFuncs::releaseObject(window);
      return read;
   }

   NPObject* createScriptObject(NPP instance)
   {
      const NPNetscapeFuncs& browser = BrowserFuncs::get();
      return browser.createobject ? browser.createobject(instance, PluginScriptObject::getClass()) : nullptr;
   }
}

NPError pluginNew(const char*, NPP instance, uint16_t, int16_t, char*[], char*[], void*)
{
   if (PluginScriptObject::getLive())
   {
      HostWindow::alert("Error", "This plugin allows only one instance", HostAlertIcon::Warning, nullptr);
      return NPERR_GENERIC_ERROR;
   }
   if (!instance)
      return NPERR_INVALID_INSTANCE_ERROR;

   std::string location;
   if (!readPageLocation(instance, location))
      return NPERR_GENERIC_ERROR;
   // Any site could otherwise start the engine and script it.
   if (!LocationCheck::isLocationAllowed(location))
   {
      std::fprintf(stderr, "NP Skelmore Plugin: the page %s is not on the allow-list \"%s\" beside the plug-in\n",
                   location.c_str(), LocationCheck::AllowListFileName);
      return NPERR_GENERIC_ERROR;
   }

   // Older browsers ask for the object through getvalue when their page first scripts it.
   if (BrowserFuncs::get().version >= NP_VERSION_WITH_SCRIPTING)
      instance->pdata = createScriptObject(instance);
   return NPERR_NO_ERROR;
}

NPError pluginDestroy(NPP instance, void**)
{
   if (!instance)
      return NPERR_INVALID_INSTANCE_ERROR;
   PluginScriptObject* object = static_cast<PluginScriptObject*>(instance->pdata);
   if (!object)
      return NPERR_NO_ERROR;
   if (object->window)
   {
      object->window->detach();
      delete object->window;
      object->window = nullptr;
   }
   BrowserFuncs::releaseObject(&object->header);
   instance->pdata = nullptr;
   return NPERR_NO_ERROR;
}

NPError pluginSetWindow(NPP instance, NPWindow* window)
{
   if (!window || !window->window)
      return NPERR_GENERIC_ERROR;
   if (!instance)
      return NPERR_INVALID_INSTANCE_ERROR;
   PluginScriptObject* object = static_cast<PluginScriptObject*>(instance->pdata);
   if (!object || !object->window)
      return NPERR_GENERIC_ERROR;
   // A failed attach is an error; the next call tries again.
   return object->window->attach(window) ? NPERR_NO_ERROR : NPERR_GENERIC_ERROR;
}

NPError pluginNewStream(NPP instance, const char*, NPStream*, bool, uint16_t*)
{
   return instance ? NPERR_NO_ERROR : NPERR_INVALID_INSTANCE_ERROR;
}

NPError pluginDestroyStream(NPP instance, NPStream*, NPError)
{
   return instance ? NPERR_NO_ERROR : NPERR_INVALID_INSTANCE_ERROR;
}

int32_t pluginWrite(NPP instance, NPStream*, int32_t, int32_t, void*)
{
   // No stream data is taken.
   return instance ? 0 : NPERR_INVALID_INSTANCE_ERROR;
}

int32_t pluginWriteReady(NPP instance, NPStream*)
{
   return instance ? PluginWriteReadyBytes : NPERR_INVALID_INSTANCE_ERROR;
}

void pluginNoOp(NPP, NPStream*, const char*)
{
}

void pluginNoOp(NPP, void*)
{
}

void pluginNoOp(NPP, const char*, NPError, void*)
{
}

void pluginNoOp(NPObject*)
{
}

int16_t pluginHandleEvent(NPP, void*)
{
   return 0;
}

NPError pluginGetValue(NPP instance, NPPVariable variable, void* value)
{
   if (variable != NPPVpluginScriptableNPObject)
      return NPERR_GENERIC_ERROR;
   if (!instance)
      return NPERR_INVALID_INSTANCE_ERROR;
   if (!value)
      return NPERR_GENERIC_ERROR;
   if (!instance->pdata)
      instance->pdata = createScriptObject(instance);
   NPObject* object = static_cast<NPObject*>(instance->pdata);
   const NPNetscapeFuncs& browser = BrowserFuncs::get();
   if (!object || !browser.retainobject)
      return NPERR_GENERIC_ERROR;
   browser.retainobject(object);
   *static_cast<NPObject**>(value) = object;
   return NPERR_NO_ERROR;
}

NPError pluginSetValue(NPP, int32_t, void*)
{
   return NPERR_GENERIC_ERROR;
}
