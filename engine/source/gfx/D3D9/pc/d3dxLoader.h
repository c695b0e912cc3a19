// D3DXLoader: the helper library of the Direct3D 9 device, loaded at run time and bound by name. The
// device cannot work without it, so a missing library ends the process with a message box.
#pragma once

#include "platform/types.h"

namespace D3DXLoader
{
   /// The functions the device binds, in the order they are bound.
   enum Function : U32
   {
      CreateBuffer,
      SaveSurfaceToFileA,
      SaveSurfaceToFileW,
      CompileShader,
      GetShaderConstantTable,
      LoadSurfaceFromSurface,
      CreateVolumeTexture,
      CreateTexture,
      LoadVolumeFromMemory,
      SaveTextureToFileInMemory,
      GetImageInfoFromFileInMemory,
      LoadSurfaceFromFileInMemory,
      SaveSurfaceToFileInMemory,
      FunctionCount
   };

   /// The exported name of a function ("D3DXCreateBuffer" ...).
   const char* getFunctionName(Function function);

   /// Loads the library (replacing any held before) and binds every function; does nothing once all of
   /// them are bound. Without the library the process ends with exit code -1 (in web deployment nothing is
   /// bound and the host's start fails); a missing function is warned about and then fails the fatal check.
   void bind();
   /// Whether every function is bound.
   bool isLoaded();
   /// The address bound for a function, or null.
   void* getFunction(Function function);
   /// Another function of the loaded library by its name (one the device does not need to start), or null.
   void* findFunction(const char* name);

   /// The library name bind loads ("d3dx9_41.dll" unless changed); changing it forgets what was bound.
   void setLibraryName(const char* name);
   /// Releases the library and forgets every binding.
   void unload();
}
