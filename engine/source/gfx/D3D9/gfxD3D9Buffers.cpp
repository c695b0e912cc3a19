// Vertex and index buffers of the Direct3D 9 device, and the volatile stretches they lock.
#include "gfx/D3D9/gfxD3D9Buffers.h"

#include "console/console.h"
#include "gfx/D3D9/gfxD3D9Device.h"

namespace
{
   // Hands out writable stretches of vertex and index storage and lets dynamic buffers give up and
   // remake theirs. A lock works by buffer type: a dynamic buffer discards its own storage, a
   // volatile one borrows the device's shared buffer and takes the next free stretch, and the rest
   // lock the given range without flags. The volatile start is recorded, because the data then
   // lies at an offset in storage that other buffers share. Resurrected buffers come back without
   // their old contents.
   const DWORD sDynamicUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
}

// --- vertex buffers ---------------------------------------------------------------------------------------

GFXD3D9VertexBuffer::GFXD3D9VertexBuffer(GFXD3D9Device* device, U32 numVerts, const GFXVertexLayout* layout,
                                         U32 vertexSize, GFXBufferType bufferType)
   : GFXVertexBuffer(device, numVerts, layout, vertexSize, bufferType)
{
   // The layout is used again at each volatile lock to find the pool, so the buffer points at its
   // own copy and does not depend on how long the caller's object lives.
   if (bufferType == GFXBufferTypeVolatile && layout)
   {
      mLayoutCopy = *layout;
      mVertexLayout = &mLayoutCopy;
   }
}

GFXD3D9VertexBuffer::~GFXD3D9VertexBuffer()
{
   // Released directly: a buffer may outlive its device. A volatile buffer only borrowed its pool's storage.
   if (vb && (mBufferType != GFXBufferTypeVolatile || mIsPool))
      vb->Release();
   vb = nullptr;
   mVolatileBuffer = nullptr;
}

GFXD3D9Device* GFXD3D9VertexBuffer::getD3D9Device() const
{
   return static_cast<GFXD3D9Device*>(mDevice);
}

void* GFXD3D9VertexBuffer::lock(U32 vertexStart, U32 vertexEnd)
{
   GFXD3D9Device* device = getD3D9Device();
   DWORD flags = 0;
   if (mBufferType == GFXBufferTypeDynamic)
      flags = D3DLOCK_DISCARD;
   else if (mBufferType == GFXBufferTypeVolatile)
   {
      // For volatile buffers vertexEnd acts as the vertex count, since the start passed in is
      // replaced below.
      if (vertexEnd > GFXD3D9Device::MaxDynamicVerts)
      {
         Con::errorf("GFXD3D9VertexBuffer::lock - %u volatile vertices do not fit a pool of %u", vertexEnd,
                     U32(GFXD3D9Device::MaxDynamicVerts));
         return nullptr;
      }
      GFXD3D9VertexBuffer* pool = device->findVBPool(mVertexLayout);
      if (!pool)
         pool = device->createVBPool(mVertexLayout, mVertexSize);
      mVolatileBuffer = pool;
      vb = pool->vb;
      decl = pool->decl;

      // Fill the pool front to back without waiting on what the hardware still reads; restart it with a
      // discard when the stretch would run past its end.
      if (pool->mFill + vertexEnd <= GFXD3D9Device::MaxDynamicVerts)
      {
         // The end is moved by the new start, keeping the length. With mFill at 101, a request for
         // 0 to 50 locks 101 to 151 and leaves mFill at 152.
         vertexStart = pool->mFill;
         vertexEnd += vertexStart;
         flags = D3DLOCK_NOOVERWRITE;
      }
      else
      {
         // vertexEnd stays as passed, so the stretch runs from 0 to the requested count.
         vertexStart = 0;
         flags = D3DLOCK_DISCARD;
      }
      mVolatileStart = vertexStart;
      pool->mFill = vertexEnd + 1;
      pool->mLockedStart = vertexStart;
      pool->mLockedEnd = vertexEnd;
   }

   if (!vb || vertexEnd < vertexStart)
      return nullptr;
   void* data = nullptr;
   // Lock takes bytes: vertices 101 to 151 of 32 bytes give offset 3232 and length 1600.
   if (FAILED(vb->Lock(vertexStart * mVertexSize, (vertexEnd - vertexStart) * mVertexSize, &data, flags)))
   {
      Con::errorf("GFXD3D9VertexBuffer::lock - the vertex buffer could not be locked");
      return nullptr;
   }
   mLockedStart = vertexStart;
   mLockedEnd = vertexEnd;
   return data;
}

void GFXD3D9VertexBuffer::unlock()
{
   if (vb)
      vb->Unlock();
   mLockedStart = mLockedEnd = 0;
   if (mBufferType == GFXBufferTypeVolatile && !mVolatileBuffer.isNull())
   {
      // Only the pool's lock range and the reference are dropped. vb, decl and mVolatileStart
      // stay, so the written stretch can still be found for drawing.
      mVolatileBuffer->mLockedStart = mVolatileBuffer->mLockedEnd = 0;
      mVolatileBuffer = nullptr;
   }
}

void GFXD3D9VertexBuffer::prepare()
{
   getD3D9Device()->setVertexBuffer(this);
}

void GFXD3D9VertexBuffer::zombify()
{
   if (mBufferType != GFXBufferTypeDynamic)
      return;
   getD3D9Device()->deallocVertexBuffer(this);
}

void GFXD3D9VertexBuffer::resurrect()
{
   // The test on vb keeps a repeated call from creating a second buffer over a live one.
   if (mBufferType != GFXBufferTypeDynamic || vb)
      return;
   IDirect3DDevice9* d3d = getD3D9Device()->getDevice();
   if (!d3d || FAILED(d3d->CreateVertexBuffer(mNumVerts * mVertexSize, sDynamicUsage, 0, D3DPOOL_DEFAULT, &vb,
                                              nullptr)))
   {
      vb = nullptr;
      Con::errorf("GFXD3D9VertexBuffer::resurrect - the dynamic vertex buffer could not be made again");
   }
}

// --- primitive buffers ------------------------------------------------------------------------------------

GFXD3D9PrimitiveBuffer::GFXD3D9PrimitiveBuffer(GFXD3D9Device* device, U32 indexCount, U32 primitiveCount,
                                               GFXBufferType bufferType)
   : GFXPrimitiveBuffer(device, indexCount, primitiveCount, bufferType)
{
}

GFXD3D9PrimitiveBuffer::~GFXD3D9PrimitiveBuffer()
{
   // A volatile buffer's ib was copied from the shared buffer in lock, so releasing it here would
   // drop a reference this object never took.
   if (ib && mBufferType != GFXBufferTypeVolatile)
      ib->Release();
   ib = nullptr;
   mVolatileBuffer = nullptr;
}

GFXD3D9Device* GFXD3D9PrimitiveBuffer::getD3D9Device() const
{
   return static_cast<GFXD3D9Device*>(mDevice);
}

U16* GFXD3D9PrimitiveBuffer::lock(U32 indexStart, U32 indexEnd)
{
   DWORD flags = 0;
   if (mBufferType == GFXBufferTypeDynamic)
      flags = D3DLOCK_DISCARD;
   else if (mBufferType == GFXBufferTypeVolatile)
   {
      GFXD3D9PrimitiveBuffer* shared = getD3D9Device()->getDynamicPrimitiveBuffer();
      if (!shared || indexEnd > GFXD3D9Device::MaxDynamicIndices)
      {
         Con::errorf("GFXD3D9PrimitiveBuffer::lock - %u volatile indices cannot be had", indexEnd);
         return nullptr;
      }
      mVolatileBuffer = shared;
      // Same scheme as the vertex pool, with one buffer for all volatile indices: if the stretch
      // fits after mFill it is appended, otherwise filling restarts at 0 with a discard.
      if (indexEnd + shared->mFill <= GFXD3D9Device::MaxDynamicIndices)
      {
         indexStart = shared->mFill;
         indexEnd += indexStart;
         flags = D3DLOCK_NOOVERWRITE;
      }
      else
      {
         indexStart = 0;
         flags = D3DLOCK_DISCARD;
      }
      mVolatileStart = indexStart;
      shared->mFill = indexEnd + 1;
      ib = shared->ib;
   }

   if (!ib || indexEnd < indexStart)
      return nullptr;
   void* data = nullptr;
   if (FAILED(ib->Lock(indexStart * sizeof(U16), (indexEnd - indexStart) * sizeof(U16), &data, flags)))
   {
      Con::errorf("GFXD3D9PrimitiveBuffer::lock - the index buffer could not be locked");
      return nullptr;
   }
   // Set only once the lock has succeeded, so unlock after a failed lock does not call Unlock on
   // the index buffer.
   mLocked = true;
   return static_cast<U16*>(data);
}

void GFXD3D9PrimitiveBuffer::unlock()
{
   if (ib && mLocked)
      ib->Unlock();
   mLocked = false;
}

void GFXD3D9PrimitiveBuffer::prepare()
{
   getD3D9Device()->setPrimitiveBuffer(this);
}

void GFXD3D9PrimitiveBuffer::zombify()
{
   if (mBufferType != GFXBufferTypeDynamic)
      return;
   getD3D9Device()->destroyD3DResource(ib);
   // Must be null, or resurrect would take the old pointer for live storage and return early.
   ib = nullptr;
}

void GFXD3D9PrimitiveBuffer::resurrect()
{
   if (mBufferType != GFXBufferTypeDynamic || ib)
      return;
   IDirect3DDevice9* d3d = getD3D9Device()->getDevice();
   // The size in U16 units and the INDEX16 format have to agree with lock, which computes its
   // offsets from sizeof(U16).
   if (!d3d || FAILED(d3d->CreateIndexBuffer(mIndexCount * sizeof(U16), sDynamicUsage, D3DFMT_INDEX16,
                                             D3DPOOL_DEFAULT, &ib, nullptr)))
   {
      ib = nullptr;
      Con::errorf("GFXD3D9PrimitiveBuffer::resurrect - the dynamic index buffer could not be made again");
   }
}
