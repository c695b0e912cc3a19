// Shared libraries loaded by name at run time. A library may export "dllopen" (called once loaded; false
// refuses the load) and "dllclose" (called before it is unloaded, at the last release).
#pragma once

#include "core/util/refBase.h"

class DLibrary : public StrongRefBase
{
public:
   /// The address of an exported symbol, or null when it is missing or nothing is loaded.
   virtual void* bind(const char* symbolName) = 0;
};

typedef StrongRefPtr<DLibrary> DLibraryRef;

namespace Platform
{
   /// Loads a library: the Windows names the engine's services ask for ("DInput8.dll", "d3dx9_42.dll" …)
   /// stand for this host's own stand-in libraries; any other name goes to the host loader as it is.
   DLibraryRef loadLibrary(const char* fileName);
}
