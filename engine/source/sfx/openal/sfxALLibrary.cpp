// Loading the OpenAL library and binding its entry points by name.
#include "sfx/openal/sfxALLibrary.h"

#include "platform/platformServices.h"

namespace
{
   // The one loaded OpenAL library of the process.
   DLibraryRef& librarySlot()
   {
      static DLibraryRef sLibrary;
      return sLibrary;
   }

   template <typename Function>
   bool bindEntry(DLibrary& library, const char* name, Function& slot)
   {
      void* address = library.bind(name);
      if (!address)
      {
         Platform::outputDebugString("Failed to retrieve '%s' function address", name);
         return false;
      }
      slot = reinterpret_cast<Function>(address);
      return true;
   }
}

bool loadOpenALLibrary(OpenALFnTable* table, const char* libraryPath)
{
   if (!table)
      return false;
   DLibraryRef library = Platform::loadLibrary(libraryPath && *libraryPath ? libraryPath : "openal32.dll");
   if (library.isNull())
      return false;

   *table = OpenALFnTable();
   // In table order; the first missing entry point ends the binding.
#define SFX_AL_BIND(name, type) bindEntry(*library, #name, table->name) &&
   const bool bound = SFX_AL_ENTRY_POINTS(SFX_AL_BIND) true;
#undef SFX_AL_BIND
   if (!bound)
   {
      *table = OpenALFnTable();
      return false;
   }
   table->library = library;
   librarySlot() = library;
   return true;
}

void unloadOpenALLibrary()
{
   librarySlot() = nullptr;
}
