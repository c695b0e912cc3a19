// Device resources: joining and leaving the device's list.
#include "gfx/gfxResource.h"

#include "gfx/gfxDevice.h"

GFXResource::~GFXResource()
{
   // Only the head needs the device; the neighbours are joined directly. Removing B from A, B, C
   // links A and C to each other.
   if (mOwningDevice && mOwningDevice->mResourceListHead == this)
      mOwningDevice->mResourceListHead = mNextResource;
   if (mNextResource)
      mNextResource->mPrevResource = mPrevResource;
   if (mPrevResource)
      mPrevResource->mNextResource = mNextResource;
   mPrevResource = mNextResource = nullptr;
}

// The device must not be null, and the resource must not already be in a list, because its old
// links are overwritten.
void GFXResource::registerResourceWithDevice(GFXDevice* device)
{
   mOwningDevice = device;
   mPrevResource = nullptr;
   mNextResource = device->mResourceListHead;
   if (mNextResource)
      mNextResource->mPrevResource = this;
   device->mResourceListHead = this;
}

void GFXResource::detachFromDevice()
{
   // With the device and both links cleared, the destructor later finds nothing to unlink.
   mOwningDevice = nullptr;
   mPrevResource = mNextResource = nullptr;
}
