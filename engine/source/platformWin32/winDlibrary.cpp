// Libraries loaded through the host loader (dlopen), with their open and close hooks.
#include "platformWin32/winDlibrary.h"

#include "platform/platformDlibrary.h"
#include "platform/platformString.h"

#include <dlfcn.h>
#include <stdlib.h>

namespace
{
   // Windows library names the engine's services load, and the library this host loads for each: a
   // stand-in of our own installed beside the engine library, or a library of the system found through
   // the loader's own search order. A '#' in a name matches any run of digits ("d3dx9_#.dll" is every
   // version).
   //
   // Joysticks and gamepads load no library here: the input layer reads them through its device source.
   struct LibraryName
   {
      const char* windowsName;
      const char* hostName;
      bool besideEngine;
   };
   const LibraryName sLibraryNames[] = {
      {"d3dx9_#.dll", "libSkelmoreD3DX9.so", true},
      {"dsound.dll", "libSkelmoreDSound.so", true},
      {"fmodex.dll", "libSkelmoreFMOD.so", true},
      {"openal32.dll", "libopenal.so.1", false},
      {"X3DAudio1_6.dll", "libSkelmoreX3DAudio.so", true},
      {"xaudio2.dll", "libSkelmoreXAudio2.so", true},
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

   // The directory the engine library itself was loaded from, full, with a trailing '/'. The loader may
   // report the name it was given ("./skelmore"), which a later change of directory would misread.
   String findEngineDirectory()
   {
      Dl_info info;
      if (!dladdr(reinterpret_cast<void*>(&findEngineDirectory), &info) || !info.dli_fname)
         return String();
      char* full = realpath(info.dli_fname, nullptr);
      if (!full)
         return String();
      String directory;
      if (const char* slash = dStrrchr(full, '/'))
         directory = String(full, String::SizeType(slash - full + 1));
      free(full);
      return directory;
   }

   // Found once: the library stays where it was loaded from, and resolving the path asks the system
   // about each of its directories.
   const String& engineDirectory()
   {
      static const String directory = findEngineDirectory();
      return directory;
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
         return entry.besideEngine ? besideEngine(entry.hostName) : String(entry.hostName);
   return String(fileName);
}

String WinDlibrary::besideEngine(const char* fileName)
{
   return engineDirectory() + fileName;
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
