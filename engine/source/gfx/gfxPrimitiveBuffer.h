// GFXPrimitiveBuffer: 16-bit indices with the primitive records drawn from them, and the handle that
// makes one.
#pragma once

#include "core/util/refBase.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxResource.h"
#include "gfx/gfxStructs.h"

class GFXPrimitiveBuffer : public StrongRefBase, public GFXResource
{
public:
   GFXPrimitiveBuffer(GFXDevice* device, U32 indexCount, U32 primitiveCount, GFXBufferType bufferType);
   ~GFXPrimitiveBuffer() override;

   /// The indices [start, end) for writing; null when they cannot be had.
   virtual U16* lock(U32 indexStart, U32 indexEnd) = 0;
   virtual void unlock() = 0;
   /// Makes this the buffer the hardware reads (the flush calls it when the buffer became current).
   virtual void prepare() = 0;

   /// "indexCount: %6d primCount: %6d refCount: %d path: %s".
   String describeSelf() const override;

   U32 mIndexCount;
   U32 mPrimitiveCount;
   GFXBufferType mBufferType;
   GFXDevice* mDevice;
   /// One record per primitive (mPrimitiveCount of them).
   GFXPrimitive* mPrimitiveArray;
};

/// A strong reference whose set makes a new buffer through the device.
class GFXPrimitiveBufferHandle : public StrongRefPtr<GFXPrimitiveBuffer>
{
public:
   /// The description text is accepted for the caller's benefit and not kept.
   void set(GFXDevice* device, U32 indexCount, U32 primitiveCount, GFXBufferType type, const String& desc = String());
   using StrongRefPtr<GFXPrimitiveBuffer>::operator=;
};
