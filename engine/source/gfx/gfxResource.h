// GFXResource: the root of everything a device creates on the hardware. Each one sits in its device's
// list of live resources (newest first) so that a device reset can release (zombify) and re-create
// (resurrect) them all, and the console listings can count and describe them.
//
// Reference-counted resources derive from StrongRefBase first and GFXResource second.
#pragma once

#include "core/util/str.h"

class GFXDevice;

class GFXResource
{
public:
   GFXResource() = default;
   GFXResource(const GFXResource&) = delete;
   GFXResource& operator=(const GFXResource&) = delete;
   /// Leaves the device's list (the device's head moves on when this was the head).
   virtual ~GFXResource();

   /// Frees the hardware object before a device reset; the engine object stays.
   virtual void zombify() = 0;
   /// Re-creates the hardware object after the reset.
   virtual void resurrect() = 0;
   /// One line for the resource listings.
   virtual String describeSelf() const = 0;

   /// Puts the resource at the head of the device's list.
   void registerResourceWithDevice(GFXDevice* device);

   GFXResource* getNextResource() const { return mNextResource; }
   GFXResource* getPrevResource() const { return mPrevResource; }
   GFXDevice* getOwningDevice() const { return mOwningDevice; }

   bool isFlagged() const { return mFlagged; }
   void setFlag() { mFlagged = true; }
   void clearFlag() { mFlagged = false; }

private:
   friend class GFXDevice;

   /// Forgets the device without touching its list (the device is being destroyed).
   void detachFromDevice();

   GFXResource* mPrevResource = nullptr;
   GFXResource* mNextResource = nullptr;
   GFXDevice* mOwningDevice = nullptr;
   bool mFlagged = false;
};
