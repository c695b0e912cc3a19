// The include handler of shader compiles: an #include is looked for beside the shader that includes it,
// then by its own name. One handler serves the process; the buffers it hands out live until the compile
// that asked for them ends.
#pragma once

#include "core/util/path.h"
#include "core/util/tVector.h"
#include "gfx/D3D9/d3dx9.h"

class _gfxD3DXInclude : public ID3DXInclude
{
public:
   /// The process-wide handler.
   static _gfxD3DXInclude* get();

   /// The shader being compiled: includes are resolved against its directory.
   void setPath(const Varnok::Path& path) { mPath = path; }
   const Varnok::Path& getLastPath() const { return mLastPath; }

   HRESULT Open(D3DXINCLUDE_TYPE type, const char* fileName, const void* parentData, const void** data,
                UINT* bytes) override;
   /// The buffer stays until freeBuffers.
   HRESULT Close(const void* data) override { return D3D_OK; }

   /// Frees every buffer handed out so far.
   void freeBuffers();

private:
   _gfxD3DXInclude() = default;
   ~_gfxD3DXInclude() override;

   Varnok::Path mPath;
   Varnok::Path mLastPath;
   Vector<void*> mBuffers;
};
