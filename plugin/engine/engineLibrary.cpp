// Finding, loading, binding, starting, stopping and unloading the engine library.
#include "engine/engineLibrary.h"

#include "platform/hostWindow.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace
{
   const char* const PluginSuffix = " Plugin";
   // The plug-in's file name starts with three characters of its own ("NP ") before the engine's name.
   constexpr size_t DroppedCharacters = 3;

   const char* const OnlyOneInstance = "This plugin allows only one instance";
   const char* const MissingExports = "The plugin could not be initialized (missing function exports)";
   const char* const InternalError = "The plugin could not be initialized (internal initialization error)";

   void* sModule = nullptr;
   EngineEntryPoints sEntries = {};
   const EngineEntryPoints* sBound = nullptr;

   std::string sPluginDirectory;
   std::string sEngineLibraryName;

   /// The plug-in's file name as it was loaded, made absolute against the directory current at load
   /// time (the host may load it by a relative name; the plug-in changes directory later). Links are kept:
   /// the engine is looked for beside the name the host used.
   std::string ownFileName()
   {
      Dl_info info = {};
      if (!dladdr(reinterpret_cast<void*>(&EngineLibrary::getPluginFileName), &info) || !info.dli_fname)
         return std::string();
      std::string name = info.dli_fname;
      if (!name.empty() && name[0] != '/')
      {
         char cwd[4096];
         if (getcwd(cwd, sizeof(cwd)))
            name = std::string(cwd) + "/" + name;
      }
      return name;
   }
   const std::string sOwnFileName = ownFileName();

   template <class Function>
   bool bind(void* module, const char* name, Function& slot)
   {
      slot = reinterpret_cast<Function>(dlsym(module, name));
      return slot != nullptr;
   }

   /// Binds the table in its order; false at the first export that is missing.
   bool bindEntryPoints(void* module, EngineEntryPoints& e)
   {
      e = {};
      return bind(module, "varnok_engineinit", e.engineinit) && bind(module, "varnok_enginetick", e.enginetick) &&
             bind(module, "varnok_setwebdeployment", e.setwebdeployment) &&
             bind(module, "varnok_engineshutdown", e.engineshutdown) &&
             bind(module, "varnok_enginesignalshutdown", e.enginesignalshutdown) &&
             bind(module, "varnok_reset", e.reset) && bind(module, "varnok_evaluate", e.evaluate) &&
             bind(module, "varnok_getvariable", e.getvariable) && bind(module, "varnok_setvariable", e.setvariable) &&
             bind(module, "varnok_exportstringcallback", e.exportstringcallback) &&
             bind(module, "varnok_addsecurefunction", e.addsecurefunction) &&
             bind(module, "varnok_callsecurefunction", e.callsecurefunction) &&
             bind(module, "varnok_resizewindow", e.resizewindow) &&
             // Never called, but an engine without them is not the engine this plug-in was made for.
             bind(module, "varnok_gethwnd", e.gethwnd) && bind(module, "varnok_directmessage", e.directmessage);
   }

   void showError(const char* text, NPNativeWindow owner)
   {
      HostWindow::alert("Error", text, HostAlertIcon::Warning, owner);
   }

   /// The engine finds its content relative to the current directory, which is the plug-in's.
   void enterPluginDirectory()
   {
      const std::string& dir = EngineLibrary::getPluginDirectory();
      const bool atRoot = dir.empty() && !sOwnFileName.empty() && sOwnFileName[0] == '/';
      if (chdir(atRoot ? "/" : dir.c_str()) != 0)
         std::fprintf(stderr, "NP Skelmore Plugin: cannot enter the directory \"%s\"\n", dir.c_str());
   }

   void freeLibrary()
   {
      if (sModule)
         dlclose(sModule);
      sModule = nullptr;
      sEntries = {};
      sBound = nullptr;
   }
}

std::string EngineLibrary::directoryOf(const std::string& fileName)
{
   const size_t slash = fileName.rfind('/');
   return slash == std::string::npos ? fileName : fileName.substr(0, slash);
}

std::string EngineLibrary::engineLibraryNameFor(const std::string& pluginFileName)
{
   const size_t slash = pluginFileName.rfind('/');
   if (slash == std::string::npos)
      return std::string();
   const size_t start = slash + 1 + DroppedCharacters;
   if (start > pluginFileName.size())
      return std::string();
   // The first " Plugin" after the directory ends the name.
   size_t end = pluginFileName.find(PluginSuffix, slash + 1);
   if (end == std::string::npos)
      end = pluginFileName.size();
   if (end <= start)
      return std::string();
   return pluginFileName.substr(start, end - start) + ".so";
}

const std::string& EngineLibrary::getPluginFileName()
{
   return sOwnFileName;
}

const std::string& EngineLibrary::getPluginDirectory()
{
   sPluginDirectory = directoryOf(sOwnFileName);
   return sPluginDirectory;
}

const std::string& EngineLibrary::getEngineLibraryName()
{
   sEngineLibraryName = engineLibraryNameFor(sOwnFileName);
   return sEngineLibraryName;
}

bool EngineLibrary::loadEngine(NPNativeWindow window)
{
   const std::string directory = getPluginDirectory();
   const std::string name = getEngineLibraryName();
   if (isLoaded())
   {
      showError(OnlyOneInstance, nullptr);
      return false;
   }

   enterPluginDirectory();
   // By its full name: a bare name would be looked for along the library search path, where a planted
   // library of that name could be found first.
   if (!name.empty())
      sModule = dlopen((directory + "/" + name).c_str(), RTLD_NOW | RTLD_LOCAL);
   if (!sModule)
   {
      if (!name.empty())
         std::fprintf(stderr, "NP Skelmore Plugin: %s\n", dlerror());
      char text[8400];
      std::snprintf(text, sizeof(text),
                    "Could not load game library: %s/%s.  Please make sure you have the latest DirectX installed.",
                    directory.c_str(), name.c_str());
      showError(text, nullptr);
      return false;
   }

   if (!bindEntryPoints(sModule, sEntries))
   {
      showError(MissingExports, window);
      freeLibrary();
      return false;
   }
   sBound = &sEntries;

   sEntries.setwebdeployment();
   // The handle's own unsigned value: widened with its sign, a handle with its top bit set would turn
   // into a number no window has.
   char handle[24];
   std::snprintf(handle, sizeof(handle), "%ju", uintmax_t(reinterpret_cast<uintptr_t>(window)));
   const char* argv[] = {"game.exe", "-window", handle};
   if (!sEntries.engineinit(3, argv))
   {
      showError(InternalError, window);
      return false;
   }
   return true;
}

void EngineLibrary::unloadEngine()
{
   if (!sModule)
      return;
   enterPluginDirectory();
   sEntries.enginesignalshutdown();
   sEntries.enginetick();
   sEntries.engineshutdown();
   freeLibrary();
}

bool EngineLibrary::isLoaded()
{
   return sBound != nullptr;
}

const EngineEntryPoints* EngineLibrary::entryPoints()
{
   return sBound;
}

void EngineLibrary::bindInProcess(const EngineEntryPoints* entries)
{
   if (sModule)
      return;
   sBound = entries;
}
