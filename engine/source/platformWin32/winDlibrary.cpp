// Libraries loaded through the host loader (dlopen), with their open and close hooks.
#include "platformWin32/winDlibrary.h"

#include "platform/platformDlibrary.h"
#include "platform/platformString.h"

#include <dlfcn.h>

namespace
{
   // Windows library names the engine's services load, and the stand-in this host installs beside the
   // engine library for each. A '#' in a name matches any run of digits ("d3dx9_#.dll" is every version).
   struct LibraryName
   {
      const char* windowsName;
      const char* standIn;
   };
   const LibraryName sLibraryNames[] = {
      {"DInput8.dll", "libSkelmoreDInput8.so"},
      {"xinput9_1_0.dll", "libSkelmoreXInput.so"},
      {"d3dx9_#.dll", "libSkelmoreD3DX9.so"},
      {"dsound.dll", "libSkelmoreDSound.so"},
      {"fmod.dll", "libSkelmoreFMOD.so"},
      {"fmodex.dll", "libSkelmoreFMOD.so"},
   };

   bool matchesName(const char* pattern, const char* name)
   {
      while (*pattern)
      {
         if (*pattern == '#')
         {
            if (!dIsdigit(*name))
               return false;
            while (dIsdigit(*name))
               ++name;
            ++pattern;
            continue;
         }
         if (dTolower(*pattern) != dTolower(*name))
            return false;
         ++pattern;
         ++name;
      }
      return *name == 0;
   }

   // The directory the engine library itself was loaded from, with a trailing '/'.
   String engineDirectory()
   {
      Dl_info info;
      if (!dladdr(reinterpret_cast<void*>(&engineDirectory), &info) || !info.dli_fname)
         return String();
      const char* slash = dStrrchr(info.dli_fname, '/');
      if (!slash)
         return String();
      return String(info.dli_fname, String::SizeType(slash - info.dli_fname + 1));
   }

   class Win32DLibrary : public DLibrary
   {
   public:
      explicit Win32DLibrary(void* handle) : mHandle(handle) {}
      ~Win32DLibrary() override
      {
         if (!mHandle)
            return;
         if (auto close = reinterpret_cast<void (*)()>(bind("dllclose")))
            close();
         dlclose(mHandle);
      }

      void* bind(const char* symbolName) override
      {
         if (!mHandle || !symbolName)
            return nullptr;
         return dlsym(mHandle, symbolName);
      }

   private:
      void* mHandle;
   };
}

String WinDlibrary::resolveLibraryName(const char* fileName)
{
   if (!fileName)
      return String();
   for (const LibraryName& entry : sLibraryNames)
      if (matchesName(entry.windowsName, fileName))
         return engineDirectory() + entry.standIn;
   return String(fileName);
}

DLibraryRef Platform::loadLibrary(const char* fileName)
{
   if (!fileName || !*fileName)
      return nullptr;
   const String path = WinDlibrary::resolveLibraryName(fileName);
   void* handle = dlopen(path.utf8(), RTLD_NOW | RTLD_LOCAL);
   if (!handle)
      return nullptr;
   if (auto open = reinterpret_cast<bool (*)()>(dlsym(handle, "dllopen")))
   {
      if (!open())
      {
         dlclose(handle);
         return nullptr;
      }
   }
   return DLibraryRef(new Win32DLibrary(handle));
}
