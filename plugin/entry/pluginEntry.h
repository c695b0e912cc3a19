// The plug-in library's three entry points, as the browser finds them by name.
#pragma once

#include "npapi/npapi.h"

extern "C"
{
   /// Fills the plug-in's function table: 3 for a missing or too small table.
   NPError NP_GetEntryPoints(NPPluginFuncs* pluginFuncs);
   /// Takes a copy of the browser's function table: 3 for a missing or too small table, 8 for another
   /// major version.
   NPError NP_Initialize(NPNetscapeFuncs* browserFuncs);
   /// Stops and unloads the engine if one is loaded.
   NPError NP_Shutdown();
}
