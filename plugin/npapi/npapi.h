// The browser plug-in interface as this plug-in and its hosts speak it: error codes, the instance record,
// the window record, script values, scriptable objects and their class record, and the two function tables
// (the browser's and the plug-in's). Only the fields and entries that the plug-in uses exist; the tables
// carry their own size and version, and each side checks the other's before using it.
#pragma once

#include <cstdint>

typedef int16_t NPError;

enum : NPError
{
   NPERR_NO_ERROR = 0,
   NPERR_GENERIC_ERROR = 1,
   NPERR_INVALID_INSTANCE_ERROR = 2,
   NPERR_INVALID_FUNCTABLE_ERROR = 3,
   NPERR_INCOMPATIBLE_VERSION_ERROR = 8,
};

/// The browser's variables that the plug-in asks for (getvalue of the browser table).
enum NPNVariable : int32_t
{
   NPNVWindowNPObject = 15,        ///< the page's window object
   NPNVPluginElementNPObject = 16, ///< the page element that embeds the plug-in
};

/// The plug-in's variables that the browser asks for (getvalue of the plug-in table).
enum NPPVariable : int32_t
{
   NPPVpluginScriptableNPObject = 15, ///< the instance's scriptable object
};

/// One plug-in instance: the plug-in's private data and the browser's.
struct NPP_t
{
   void* pdata; ///< the plug-in's (its scriptable object)
   void* ndata; ///< the browser's
};
typedef NPP_t* NPP;

/// A native window handle as the host's window system knows it (an X11 window id in the low bits).
typedef void* NPNativeWindow;

struct NPWindow
{
   NPNativeWindow window; ///< the plug-in's window; null until the browser has one
   int32_t x, y;
   uint32_t width, height;
};

/// Stream records are opaque here: the plug-in takes no stream data.
struct NPStream;

// --- script values ------------------------------------------------------------------------------------

struct NPObject;
struct NPClass;
typedef void* NPIdentifier;

/// UTF-8 text with its length; not zero-terminated.
struct NPString
{
   const char* UTF8Characters;
   uint32_t UTF8Length;
};

enum class NPVariantType : int32_t
{
   Void,
   Null,
   Bool,
   Int32,
   Double,
   String,
   Object,
};

struct NPVariant
{
   NPVariantType type;
   union
   {
      bool boolValue;
      int32_t intValue;
      double doubleValue;
      NPString stringValue;
      NPObject* objectValue;
   } value;
};

/// The header of every scriptable object; the browser keeps the reference count.
struct NPObject
{
   NPClass* _class;
   uint32_t referenceCount;
};

typedef NPObject* (*NPAllocateFunctionPtr)(NPP npp, NPClass* aClass);
typedef void (*NPDeallocateFunctionPtr)(NPObject* object);
typedef void (*NPInvalidateFunctionPtr)(NPObject* object);
typedef bool (*NPHasMethodFunctionPtr)(NPObject* object, NPIdentifier name);
typedef bool (*NPInvokeFunctionPtr)(NPObject* object, NPIdentifier name, const NPVariant* args, uint32_t argCount,
                                    NPVariant* result);
typedef bool (*NPInvokeDefaultFunctionPtr)(NPObject* object, const NPVariant* args, uint32_t argCount,
                                           NPVariant* result);
typedef bool (*NPHasPropertyFunctionPtr)(NPObject* object, NPIdentifier name);
typedef bool (*NPGetPropertyFunctionPtr)(NPObject* object, NPIdentifier name, NPVariant* result);
typedef bool (*NPSetPropertyFunctionPtr)(NPObject* object, NPIdentifier name, const NPVariant* value);
typedef bool (*NPRemovePropertyFunctionPtr)(NPObject* object, NPIdentifier name);
typedef bool (*NPEnumerationFunctionPtr)(NPObject* object, NPIdentifier** names, uint32_t* count);
typedef bool (*NPConstructFunctionPtr)(NPObject* object, const NPVariant* args, uint32_t argCount,
                                       NPVariant* result);

constexpr uint32_t NP_CLASS_STRUCT_VERSION = 3;

/// The operations of a class of scriptable objects; absent ones are null.
struct NPClass
{
   uint32_t structVersion;
   NPAllocateFunctionPtr allocate;
   NPDeallocateFunctionPtr deallocate;
   NPInvalidateFunctionPtr invalidate;
   NPHasMethodFunctionPtr hasMethod;
   NPInvokeFunctionPtr invoke;
   NPInvokeDefaultFunctionPtr invokeDefault;
   NPHasPropertyFunctionPtr hasProperty;
   NPGetPropertyFunctionPtr getProperty;
   NPSetPropertyFunctionPtr setProperty;
   NPRemovePropertyFunctionPtr removeProperty;
   NPEnumerationFunctionPtr enumerate;
   NPConstructFunctionPtr construct;
};

// --- the browser's function table ---------------------------------------------------------------------

/// The browser version from which scripting is present.
constexpr uint16_t NP_VERSION_WITH_SCRIPTING = 14;

struct NPNetscapeFuncs
{
   uint16_t size;    ///< bytes of the table as the browser filled it
   uint16_t version; ///< major version in the high byte, minor in the low byte
   NPError (*getvalue)(NPP instance, NPNVariable variable, void* value);
   NPIdentifier (*getstringidentifier)(const char* name);
   void (*getstringidentifiers)(const char** names, int32_t count, NPIdentifier* identifiers);
   NPObject* (*createobject)(NPP instance, NPClass* aClass);
   NPObject* (*retainobject)(NPObject* object);
   void (*releaseobject)(NPObject* object);
   bool (*evaluate)(NPP instance, NPObject* object, NPString* script, NPVariant* result);
   bool (*getproperty)(NPP instance, NPObject* object, NPIdentifier name, NPVariant* result);
   /// Frees what a value the browser gave holds (its text, or its reference to an object).
   void (*releasevariantvalue)(NPVariant* variant);
   /// Memory the browser frees: texts handed to it.
   void* (*memalloc)(uint32_t size);
};

// --- the plug-in's function table ---------------------------------------------------------------------

typedef NPError (*NPP_NewProcPtr)(const char* mimeType, NPP instance, uint16_t mode, int16_t argc, char* argn[],
                                  char* argv[], void* saved);
typedef NPError (*NPP_DestroyProcPtr)(NPP instance, void** save);
typedef NPError (*NPP_SetWindowProcPtr)(NPP instance, NPWindow* window);
typedef NPError (*NPP_NewStreamProcPtr)(NPP instance, const char* type, NPStream* stream, bool seekable,
                                        uint16_t* stype);
typedef NPError (*NPP_DestroyStreamProcPtr)(NPP instance, NPStream* stream, NPError reason);
typedef void (*NPP_StreamAsFileProcPtr)(NPP instance, NPStream* stream, const char* fileName);
typedef int32_t (*NPP_WriteReadyProcPtr)(NPP instance, NPStream* stream);
typedef int32_t (*NPP_WriteProcPtr)(NPP instance, NPStream* stream, int32_t offset, int32_t length, void* buffer);
typedef void (*NPP_PrintProcPtr)(NPP instance, void* platformPrint);
typedef int16_t (*NPP_HandleEventProcPtr)(NPP instance, void* event);
typedef void (*NPP_URLNotifyProcPtr)(NPP instance, const char* url, NPError reason, void* notifyData);
typedef NPError (*NPP_GetValueProcPtr)(NPP instance, NPPVariable variable, void* value);
typedef NPError (*NPP_SetValueProcPtr)(NPP instance, int32_t variable, void* value);

/// The version the plug-in writes into its table.
constexpr uint16_t NP_PLUGIN_TABLE_VERSION = 19;

struct NPPluginFuncs
{
   uint16_t size;
   uint16_t version;
   NPP_NewProcPtr newp;
   NPP_DestroyProcPtr destroy;
   NPP_SetWindowProcPtr setwindow;
   NPP_NewStreamProcPtr newstream;
   NPP_DestroyStreamProcPtr destroystream;
   NPP_StreamAsFileProcPtr asfile;
   NPP_WriteReadyProcPtr writeready;
   NPP_WriteProcPtr write;
   NPP_PrintProcPtr print;
   NPP_HandleEventProcPtr event;
   NPP_URLNotifyProcPtr urlnotify;
   void* javaClass;
   NPP_GetValueProcPtr getvalue;
   NPP_SetValueProcPtr setvalue;
};

// --- the plug-in library's exports --------------------------------------------------------------------

extern "C"
{
   typedef NPError (*NP_GetEntryPointsFunc)(NPPluginFuncs* pluginFuncs);
   typedef NPError (*NP_InitializeFunc)(NPNetscapeFuncs* browserFuncs);
   typedef NPError (*NP_ShutdownFunc)();
}
