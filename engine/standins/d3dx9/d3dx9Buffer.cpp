// The library's buffers.
#include "d3dx9Objects.h"

#include <cstring>

#define D3DX9_EXPORT extern "C" __attribute__((visibility("default")))

ID3DXBuffer* makeTextBuffer(const std::string& text)
{
   D3DXBuffer* buffer = new D3DXBuffer(text.size() + 1);
   // The extra byte takes the terminating zero of c_str(), so "abc" fills 4 bytes.
   std::memcpy(buffer->GetBufferPointer(), text.c_str(), text.size() + 1);
   return buffer;
}

D3DX9_EXPORT HRESULT D3DXCreateBuffer(DWORD numBytes, ID3DXBuffer** buffer)
{
   // The new buffer starts with one reference, which the caller gives up through Release.
   if (!buffer)
      return D3DERR_INVALIDCALL;
   *buffer = new D3DXBuffer(numBytes);
   return D3D_OK;
}
