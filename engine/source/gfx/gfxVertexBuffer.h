// GFXVertexBuffer: a block of vertices of one format on the device, and the handle that makes one.
#pragma once

#include "core/util/refBase.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxResource.h"

class GFXVertexLayout;

class GFXVertexBuffer : public StrongRefBase, public GFXResource
{
public:
   GFXVertexBuffer(GFXDevice* device, U32 numVerts, const GFXVertexLayout* layout, U32 vertexSize,
                   GFXBufferType bufferType)
      : mNumVerts(numVerts), mVertexLayout(layout), mVertexSize(vertexSize), mBufferType(bufferType),
        mDevice(device)
   {
   }

   /// The vertices [start, end) for writing; null when they cannot be had.
   virtual void* lock(U32 vertexStart, U32 vertexEnd) = 0;
   virtual void unlock() = 0;
   /// Makes this the buffer the hardware reads (the flush calls it when the buffer became current).
   virtual void prepare() = 0;

   /// "numVerts: %i vertSize: %i bufferType: %s".
   String describeSelf() const override;

   U32 mNumVerts;
   const GFXVertexLayout* mVertexLayout; ///< not owned
   U32 mVertexSize;
   GFXBufferType mBufferType;
   GFXDevice* mDevice;
   /// Where a volatile buffer's vertices begin in the shared storage (set by the back end at lock).
   U32 mVolatileStart = 0;
};

/// A strong reference whose set makes a new buffer through the device.
class GFXVertexBufferHandleBase : public StrongRefPtr<GFXVertexBuffer>
{
public:
   void set(GFXDevice* device, U32 numVerts, const GFXVertexLayout* layout, U32 vertexSize, GFXBufferType type);
   using StrongRefPtr<GFXVertexBuffer>::operator=;
};
