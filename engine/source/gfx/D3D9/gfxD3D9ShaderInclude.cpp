// Shader include lookup.
#include "gfx/D3D9/gfxD3D9ShaderInclude.h"

#include "console/console.h"
#include "core/volume.h"
#include "platform/platformMemory.h"

_gfxD3DXInclude* _gfxD3DXInclude::get()
{
   // Made on the first call and not deleted here; the private constructor and destructor keep
   // other code from making or destroying one.
   static _gfxD3DXInclude* handler = new _gfxD3DXInclude;
   return handler;
}

_gfxD3DXInclude::~_gfxD3DXInclude()
{
   freeBuffers();
}

HRESULT _gfxD3DXInclude::Open(D3DXINCLUDE_TYPE type, const char* fileName, const void* parentData,
                              const void** data, UINT* bytes)
{
   if (!fileName || !data || !bytes)
      return D3DERR_INVALIDCALL;
   const String name = Varnok::Path::cleanSeparators(fileName);
   // Beside the including shader (on its volume), then the name as it stands.
   String beside = Varnok::Path::compressPath(Varnok::Path::join(mPath.getPath(), '/', name));
   // The root is put in front only after compressPath has worked on the bare path.
   if (!mPath.getRoot().isEmpty())
      beside = Varnok::Path::join(mPath.getRoot(), ':', beside);
   const String candidates[] = {beside, Varnok::Path::compressPath(name)};
   for (const String& candidate : candidates)
   {
      void* buffer = nullptr;
      U32 size = 0;
      // A file that exists but cannot be read does not end the search; the next candidate is
      // tried.
      if (!Varnok::FS::IsFile(candidate) || !Varnok::FS::ReadFile(candidate, buffer, size, true))
         continue;
      if (!buffer)
      {
         // An empty file: still a zero-terminated text.
         buffer = dMalloc(1);
         static_cast<char*>(buffer)[0] = 0;
      }
      // Changed only on success, so getLastPath gives the last include that was really opened.
      mLastPath = candidate;
      // The handler keeps ownership: the caller gets the pointer, but only freeBuffers releases
      // it.
      mBuffers.push_back(buffer);
      *data = buffer;
      *bytes = size;
      return D3D_OK;
   }
   Con::errorf("Failed to open include '%s'.", fileName);
   return E_FAIL;
}

// Pointers handed out by Open dangle after this, so it must wait until the compile has finished
// with them.
void _gfxD3DXInclude::freeBuffers()
{
   for (void* buffer : mBuffers)
      dFree(buffer);
   // Emptying the list keeps a later call, or the destructor, from freeing the same buffers twice.
   mBuffers.clear();
}
