// The instance functions the browser calls through the plug-in's function table: a new instance (one per
// process, on an allowed page), its destruction, its window, its scriptable object, and the stream and
// event entries that take nothing.
#pragma once

#include "npapi/npapi.h"

NPError pluginNew(const char* mimeType, NPP instance, uint16_t mode, int16_t argc, char* argn[], char* argv[],
                  void* saved);
NPError pluginDestroy(NPP instance, void** save);
NPError pluginSetWindow(NPP instance, NPWindow* window);
NPError pluginNewStream(NPP instance, const char* type, NPStream* stream, bool seekable, uint16_t* stype);
NPError pluginDestroyStream(NPP instance, NPStream* stream, NPError reason);
int32_t pluginWrite(NPP instance, NPStream* stream, int32_t offset, int32_t length, void* buffer);
int32_t pluginWriteReady(NPP instance, NPStream* stream);
void pluginNoOp(NPP instance, NPStream* stream, const char* fileName);
void pluginNoOp(NPP instance, void* platformPrint);
void pluginNoOp(NPP instance, const char* url, NPError reason, void* notifyData);
void pluginNoOp(NPObject* object);
int16_t pluginHandleEvent(NPP instance, void* event);
NPError pluginGetValue(NPP instance, NPPVariable variable, void* value);
NPError pluginSetValue(NPP instance, int32_t variable, void* value);

/// What writeready answers: the plug-in takes any amount (and then takes none of it).
constexpr int32_t PluginWriteReadyBytes = 268435455;
