// The helper library's run-time binding.
#include "gfx/D3D9/pc/d3dxLoader.h"

#include "gfx/D3D9/pc/gfxPCD3D9Setup.h"
#include "console/console.h"
#include "core/util/str.h"
#include "platform/platformAssert.h"
#include "platform/platformDlibrary.h"

namespace
{
   // Indexed by the Function enum and read with the same index as the bound addresses, so a new
   // function needs its name at the same position here as in the enum.
   const char* const sFunctionNames[D3DXLoader::FunctionCount] = {
      "D3DXCreateBuffer",
      "D3DXSaveSurfaceToFileA",
      "D3DXSaveSurfaceToFileW",
      "D3DXCompileShader",
      "D3DXGetShaderConstantTable",
      "D3DXLoadSurfaceFromSurface",
      "D3DXCreateVolumeTexture",
      "D3DXCreateTexture",
      "D3DXLoadVolumeFromMemory",
      "D3DXSaveTextureToFileInMemory",
      "D3DXGetImageInfoFromFileInMemory",
      "D3DXLoadSurfaceFromFileInMemory",
      "D3DXSaveSurfaceToFileInMemory",
   };

   // The version of the helper library the device was built against.
   const S32 sLibraryVersion = 41;

   struct LoaderState
   {
      DLibraryRef library;
      void* functions[D3DXLoader::FunctionCount] = {};
      bool loaded = false;
      String libraryName;
   };

   // The state is a function-local static, built at the first call, so it exists even when
   // something asks for it during static initialisation.
   LoaderState& state()
   {
      static LoaderState s;
      return s;
   }

   String libraryName()
   {
      if (!state().libraryName.isEmpty())
         return state().libraryName;
      // With no name set, version 41 gives "d3dx9_41.dll".
      return String::ToString("d3dx9_%d.dll", sLibraryVersion);
   }
}

const char* D3DXLoader::getFunctionName(Function function)
{
   return function < FunctionCount ? sFunctionNames[function] : "";
}

void D3DXLoader::bind()
{
   LoaderState& s = state();
   if (s.loaded)
      return;

   s.library = Platform::loadLibrary(libraryName().utf8());
   if (s.library.isNull())
   {
      // startFailure can come back in a hosted run, so bind returns with loaded still false, which
      // is what the device's init tests.
      GFXPCD3D9Setup::startFailure();
      return;
   }

   // Assumed true and cleared by any failed lookup; the loop carries on after a failure so that
   // one run warns about every missing function.
   s.loaded = true;
   for (U32 i = 0; i < FunctionCount; ++i)
   {
      s.functions[i] = s.library->bind(sFunctionNames[i]);
      if (!s.functions[i])
      {
         Con::warnf("D3DX Loader: DLL bind failed for %s", sFunctionNames[i]);
         s.loaded = false;
      }
   }
   AssertISV(s.loaded, "D3DX Failed to load all functions.");
}

bool D3DXLoader::isLoaded()
{
   return state().loaded;
}

void* D3DXLoader::getFunction(Function function)
{
   return function < FunctionCount ? state().functions[function] : nullptr;
}

void* D3DXLoader::findFunction(const char* name)
{
   LoaderState& s = state();
   return s.library.isNull() || !name ? nullptr : s.library->bind(name);
}

void D3DXLoader::setLibraryName(const char* name)
{
   // Unloading first clears the loaded flag; otherwise the next bind would return early and keep
   // the old library.
   unload();
   state().libraryName = name ? name : "";
}

void D3DXLoader::unload()
{
   LoaderState& s = state();
   // The addresses point into the library, so they are cleared along with the reference that keeps
   // it loaded.
   for (void*& function : s.functions)
      function = nullptr;
   s.loaded = false;
   s.library = nullptr;
}
