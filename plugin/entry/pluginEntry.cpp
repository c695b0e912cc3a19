// The plug-in library's exports the browser calls: the instance functions' table, the browser's table, and
// the shutdown.
#include "entry/pluginEntry.h"

#include "engine/engineLibrary.h"
#include "entry/pluginInstance.h"
#include "npapi/browserFuncs.h"

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

PLUGIN_EXPORT NPError NP_GetEntryPoints(NPPluginFuncs* pluginFuncs)
{
   if (!pluginFuncs)
      return NPERR_INVALID_FUNCTABLE_ERROR;
   if (pluginFuncs->size == 0)
      pluginFuncs->size = sizeof(NPPluginFuncs);
   if (pluginFuncs->size < sizeof(NPPluginFuncs))
      return NPERR_INVALID_FUNCTABLE_ERROR;

   pluginFuncs->version = NP_PLUGIN_TABLE_VERSION;
   pluginFuncs->newp = &pluginNew;
   pluginFuncs->destroy = &pluginDestroy;
   pluginFuncs->setwindow = &pluginSetWindow;
   pluginFuncs->newstream = &pluginNewStream;
   pluginFuncs->destroystream = &pluginDestroyStream;
   pluginFuncs->asfile = static_cast<NPP_StreamAsFileProcPtr>(&pluginNoOp);
   pluginFuncs->writeready = &pluginWriteReady;
   pluginFuncs->write = &pluginWrite;
   pluginFuncs->print = static_cast<NPP_PrintProcPtr>(&pluginNoOp);
   pluginFuncs->event = &pluginHandleEvent;
   pluginFuncs->urlnotify = static_cast<NPP_URLNotifyProcPtr>(&pluginNoOp);
   pluginFuncs->javaClass = nullptr;
   pluginFuncs->getvalue = &pluginGetValue;
   pluginFuncs->setvalue = &pluginSetValue;
   return NPERR_NO_ERROR;
}

PLUGIN_EXPORT NPError NP_Initialize(NPNetscapeFuncs* browserFuncs)
{
   if (!browserFuncs)
      return NPERR_INVALID_FUNCTABLE_ERROR;
   if ((browserFuncs->version >> 8) != 0)
      return NPERR_INCOMPATIBLE_VERSION_ERROR;
   if (browserFuncs->size == 0)
      browserFuncs->size = sizeof(NPNetscapeFuncs);
   if (browserFuncs->size < sizeof(NPNetscapeFuncs))
      return NPERR_INVALID_FUNCTABLE_ERROR;
   BrowserFuncs::set(*browserFuncs);
   return NPERR_NO_ERROR;
}

PLUGIN_EXPORT NPError NP_Shutdown()
{
   if (EngineLibrary::isLoaded())
      EngineLibrary::unloadEngine();
   return NPERR_NO_ERROR;
}
