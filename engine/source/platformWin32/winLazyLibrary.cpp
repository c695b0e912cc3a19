// Libraries loaded at their first use through the host loader, with its words for what went wrong.
#include "platform/platformLazyLibrary.h"

#include "console/console.h"

#include <dlfcn.h>

LazyLibrary::LazyLibrary(const char* fileName)
{
   mHandle = fileName ? dlopen(fileName, RTLD_NOW | RTLD_LOCAL) : nullptr;
   mUsable = mHandle != nullptr;
   if (!mUsable)
   {
      const char* why = fileName ? dlerror() : nullptr;
      Con::errorf("%s", why ? why : "no library named");
   }
}

void* LazyLibrary::bindAddress(const char* symbolName)
{
   if (!mHandle || !symbolName)
      return nullptr;
   dlerror();
   void* address = dlsym(mHandle, symbolName);
   if (!address && mUsable)
   {
      // Reported once: the first missing entry makes the library unusable for every caller.
      const char* why = dlerror();
      Con::errorf("%s", why ? why : symbolName);
      mUsable = false;
   }
   return address;
}
