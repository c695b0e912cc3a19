// GFXFence: a marker placed in the command stream whose passage the CPU can test or wait for.
// GFXGeneralFence works on any device: it forces synchronisation by drawing into a tiny render texture
// and reading it back.
#pragma once

#include "gfx/gfxResource.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"

class GFXFence : public GFXResource
{
public:
   enum FenceStatus
   {
      Unset = 0,     ///< nothing issued
      Pending,
      Processed,
      Unsupported,
   };

   /// Places the fence in the command stream.
   virtual void issue() = 0;
   virtual FenceStatus getStatus() const = 0;
   /// Waits until the GPU has passed the fence.
   virtual void block() = 0;

   String describeSelf() const override { return String(); }
};

class GFXGeneralFence : public GFXFence
{
public:
   explicit GFXGeneralFence(GFXDevice* device) : mDevice(device) {}
   ~GFXGeneralFence() override;

   void issue() override;
   FenceStatus getStatus() const override { return Unsupported; }
   void block() override;

   void zombify() override;
   void resurrect() override;

   bool isInitialized() const { return mInitialized; }

private:
   void _init();
   bool _onTextureEvent(U32 eventCode);

   GFXDevice* mDevice;
   bool mInitialized = false;
   bool mSubscribed = false;
   GFXTextureTargetRef mRenderTarget;
   GFXTexHandle mRTTexHandle;
   GFXStateBlockRef mRenderSB;
};
