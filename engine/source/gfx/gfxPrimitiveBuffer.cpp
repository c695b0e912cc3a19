// Primitive buffers' records, descriptions and the handle's set.
#include "gfx/gfxPrimitiveBuffer.h"

#include "gfx/gfxDevice.h"

// The buffer owns its record array. With a primitive count of 0 no array is made and
// mPrimitiveArray stays null, so check the count before reading records.
GFXPrimitiveBuffer::GFXPrimitiveBuffer(GFXDevice* device, U32 indexCount, U32 primitiveCount,
                                       GFXBufferType bufferType)
   : mIndexCount(indexCount), mPrimitiveCount(primitiveCount), mBufferType(bufferType), mDevice(device),
     mPrimitiveArray(primitiveCount ? new GFXPrimitive[primitiveCount] : nullptr)
{
}

GFXPrimitiveBuffer::~GFXPrimitiveBuffer()
{
   delete[] mPrimitiveArray;
}

String GFXPrimitiveBuffer::describeSelf() const
{
   // The path is always empty text; it only fills the last field of the format.
   return String::ToString("indexCount: %6d primCount: %6d refCount: %d path: %s", S32(mIndexCount),
                           S32(mPrimitiveCount), getRefCount(), "");
}

// The base class's set is named in full because this one hides it. A null device leaves the handle
// empty.
void GFXPrimitiveBufferHandle::set(GFXDevice* device, U32 indexCount, U32 primitiveCount, GFXBufferType type,
                                   const String& desc)
{
   StrongRefPtr<GFXPrimitiveBuffer>::set(device ? device->allocPrimitiveBuffer(indexCount, primitiveCount, type)
                                                : nullptr);
}
