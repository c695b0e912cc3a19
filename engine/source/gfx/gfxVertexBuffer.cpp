// Vertex-buffer descriptions and the handle's set.
#include "gfx/gfxVertexBuffer.h"

#include "gfx/gfxDevice.h"

namespace
{
   const char* bufferTypeName(GFXBufferType type)
   {
      switch (type)
      {
         case GFXBufferTypeStatic: return "Static";
         case GFXBufferTypeDynamic: return "Dynamic";
         case GFXBufferTypeVolatile: return "Volatile";
         default: return "Unknown";
      }
   }
}

// The casts to S32 match the %i conversions, since the arguments pass through a variable argument
// list.
String GFXVertexBuffer::describeSelf() const
{
   return String::ToString("numVerts: %i vertSize: %i bufferType: %s", S32(mNumVerts), S32(mVertexSize),
                           bufferTypeName(mBufferType));
}

// A null device leaves the handle empty. The new buffer is allocated before the old reference is
// replaced, and the qualified call is needed because this set hides the base's.
void GFXVertexBufferHandleBase::set(GFXDevice* device, U32 numVerts, const GFXVertexLayout* layout, U32 vertexSize,
                                    GFXBufferType type)
{
   StrongRefPtr<GFXVertexBuffer>::set(device ? device->allocVertexBuffer(numVerts, layout, vertexSize, type) : nullptr);
}
