// The Direct3D 9 device's vertex and index buffers. Static ones live in the managed pool and survive a
// reset; dynamic ones live in the default pool and are made again after it; volatile ones own no storage
// and lock a stretch of the shared pool of their vertex format (or of the shared index buffer) instead.
#pragma once

#include "gfx/D3D9/d3d9.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexLayout.h"

class GFXD3D9Device;

class GFXD3D9VertexBuffer : public GFXVertexBuffer
{
public:
   GFXD3D9VertexBuffer(GFXD3D9Device* device, U32 numVerts, const GFXVertexLayout* layout, U32 vertexSize,
                       GFXBufferType bufferType);
   ~GFXD3D9VertexBuffer() override;

   /// Volatile buffers ignore the start: they take the next free stretch of their pool, or restart it.
   void* lock(U32 vertexStart, U32 vertexEnd) override;
   void unlock() override;
   void prepare() override;
   void zombify() override;
   void resurrect() override;

   GFXD3D9Device* getD3D9Device() const;

   IDirect3DVertexBuffer9* vb = nullptr;
   /// Owned by the device's declaration cache.
   IDirect3DVertexDeclaration9* decl = nullptr;
   /// The pool a volatile buffer locked from.
   StrongRefPtr<GFXD3D9VertexBuffer> mVolatileBuffer;
   /// The stretch currently locked, in vertices.
   U32 mLockedStart = 0;
   U32 mLockedEnd = 0;
   /// A pool's next free vertex.
   U32 mFill = 0;
   /// Whether this is a volatile pool (which owns its storage) rather than a buffer locking from one.
   bool mIsPool = false;
   /// The vertex format of a volatile buffer or pool, copied: each lock finds the pool by it, and pools
   /// live as long as the device, long after the caller's layout may be gone.
   GFXVertexLayout mLayoutCopy;
};

class GFXD3D9PrimitiveBuffer : public GFXPrimitiveBuffer
{
public:
   GFXD3D9PrimitiveBuffer(GFXD3D9Device* device, U32 indexCount, U32 primitiveCount, GFXBufferType bufferType);
   ~GFXD3D9PrimitiveBuffer() override;

   U16* lock(U32 indexStart, U32 indexEnd) override;
   void unlock() override;
   void prepare() override;
   void zombify() override;
   void resurrect() override;

   GFXD3D9Device* getD3D9Device() const;

   IDirect3DIndexBuffer9* ib = nullptr;
   /// The device's dynamic buffer, held by volatile buffers.
   StrongRefPtr<GFXD3D9PrimitiveBuffer> mVolatileBuffer;
   U32 mVolatileStart = 0;
   bool mLocked = false;
   /// The dynamic buffer's next free index.
   U32 mFill = 0;
};
