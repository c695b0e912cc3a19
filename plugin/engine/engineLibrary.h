// The engine library: found beside the plug-in by a name made from the plug-in's own file name, loaded,
// bound by name to the engine's exported host interface, switched to web deployment and started as a
// child of the plug-in window; at the end stopped and unloaded. One engine at a time per process.
#pragma once

#include "npapi/npapi.h"

#include <cstdint>
#include <string>

/// A plug-in function that engine script calls: (object, argument count, argument vector whose first
/// entry is the function's name) -> text that the engine copies at once.
typedef const char* (*EngineStringCallback)(void* object, int argc, const char** argv);

/// The engine's exports the plug-in binds, in the order they are bound.
struct EngineEntryPoints
{
   bool (*engineinit)(int argc, const char** argv);
   int (*enginetick)();
   void (*setwebdeployment)();
   bool (*engineshutdown)();
   const char* (*enginesignalshutdown)();
   const char* (*reset)();
   const char* (*evaluate)(const char* script);
   const char* (*getvariable)(const char* name);
   void (*setvariable)(const char* name, const char* value);
   int (*exportstringcallback)(EngineStringCallback callback, const char* nameSpace, const char* functionName,
                               const char* usage, int minArgs, int maxArgs);
   void (*addsecurefunction)(const char* nameSpace, const char* functionName);
   const char* (*callsecurefunction)(const char* nameSpace, const char* functionName, int argc, const char** argv);
   bool (*resizewindow)(int width, int height);
   void* (*gethwnd)();
   int (*directmessage)(unsigned int message, uintptr_t wParam, intptr_t lParam);
};

namespace EngineLibrary
{
   /// The directory of a file name: everything before its last '/', or the whole name without one.
   std::string directoryOf(const std::string& fileName);
   /// The engine library named by a plug-in file name: the text from the fourth character after the
   /// last '/' up to the first " Plugin" after it (else to the end), with ".so". Empty without a '/' or
   /// when that leaves no name.
   std::string engineLibraryNameFor(const std::string& pluginFileName);

   /// The plug-in library's own full file name, as it was loaded.
   const std::string& getPluginFileName();
   /// The directory of the plug-in library.
   const std::string& getPluginDirectory();
   /// The file name of the engine library beside it (empty when it names none).
   const std::string& getEngineLibraryName();

   /// Loads, binds and starts the engine with the window as its parent. False after a message box when
   /// an engine is loaded already, the library does not load, an export is missing, or the engine does
   /// not start; in the last case the library stays loaded until unloadEngine.
   bool loadEngine(NPNativeWindow window);
   /// Asks the engine to stop, lets it take one frame to do so, shuts it down and unloads it; nothing
   /// when no engine is loaded.
   void unloadEngine();
   bool isLoaded();

   /// The bound entry points while an engine is loaded, else null.
   const EngineEntryPoints* entryPoints();

   /// For a program that has an engine of its own linked in (the fuzz target): calls go to these
   /// entries as if a library were loaded. Null unbinds them.
   void bindInProcess(const EngineEntryPoints* entries);
}
