// The PC Direct3D 9 device's render targets. A window target draws into a window: the first one owns the
// device's own (implicit) swap chain, later ones get additional swap chains of their own. A texture target
// draws into the textures attached to its six slots (depth stencil and colour 0-4).
#pragma once

#include "gfx/D3D9/d3d9.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mPoint2.h"

class GFXPCD3D9Device;
class GFXTextureObject;
class PlatformWindow;

class GFXPCD3D9WindowTarget : public GFXWindowTarget
{
public:
   GFXPCD3D9WindowTarget(GFXPCD3D9Device* device, PlatformWindow* window);
   ~GFXPCD3D9WindowTarget() override;

   /// The resolution of the window's current video mode.
   const Point2I getSize() override;
   GFXFormat getFormat() override;
   void activate() override;
   void resolveTo(GFXTextureObject* texture) override;
   /// False when the device could not show the frame (a lost device).
   bool present() override;
   /// Makes the swap chain fit the window's mode when it does not yet: a reset of the device for the
   /// primary target, a new additional swap chain for the others.
   void resetMode() override;

   void zombify() override;
   void resurrect() override;

   /// The presentation parameters of the window's current mode; a primary target gives its multisampling
   /// to the device.
   void initPresentationParams();
   /// Takes the device's own swap chain, depth stencil and back buffer (what is not held yet).
   void setImplicitSwapChain();
   /// Makes a swap chain and depth stencil of the target's own (not while a full-screen window is active).
   void createAdditionalSwapChain();

   bool isImplicit() const { return mImplicit; }
   void setImplicit(bool implicit) { mImplicit = implicit; }
   const D3DPRESENT_PARAMETERS& getPresentationParams() const { return mPresentationParams; }
   PlatformWindow* getWindow() const { return mWindow; }
   IDirect3DSwapChain9* getSwapChain() const { return mSwapChain; }
   IDirect3DSurface9* getBackBuffer() const { return mBackbuffer; }
   /// The size the swap chain's back buffer had at the last activation or mode reset.
   const Point2I& getAppliedSize() const { return mSize; }

private:
   void releaseSurfaces();

   GFXPCD3D9Device* mDevice;
   PlatformWindow* mWindow;
   IDirect3DSurface9* mDepthStencil = nullptr;
   IDirect3DSurface9* mBackbuffer = nullptr;
   IDirect3DSwapChain9* mSwapChain = nullptr;
   D3DPRESENT_PARAMETERS mPresentationParams = {};
   Point2I mSize{0, 0};
   bool mImplicit = true;
};

class GFXPCD3D9TextureTarget : public GFXTextureTarget
{
public:
   explicit GFXPCD3D9TextureTarget(GFXPCD3D9Device* device);
   ~GFXPCD3D9TextureTarget() override;

   /// The size and format of what is attached to colour slot 0; 0 x 0 GFXFormatR8G8B8A8 without it.
   const Point2I getSize() override { return mTargetSize; }
   GFXFormat getFormat() override { return mTargetFormat; }
   void activate() override;
   void deactivate() override;
   void resolveTo(GFXTextureObject* texture) override;

   void attachTexture(RenderSlot slot, GFXCubemap* cube, U32 face, U32 mipLevel = 0) override;
   /// The texture's own depth-stencil surface in the depth slot (sDeviceDepthStencil: the device's); in a
   /// colour slot its multisampled surface when it has one, resolved into it by resolve, else a level.
   void attachTexture(RenderSlot slot, GFXTextureObject* texture, U32 mipLevel = 0, U32 zOffset = 0) override;
   void resolve() override;

   /// A reset empties every slot; the owner attaches again.
   void zombify() override;
   void resurrect() override {}

   IDirect3DSurface9* getSurface(RenderSlot slot) const { return mTargets[slot]; }

private:
   /// Empties a slot: its surface released, its resolve texture forgotten.
   void detach(RenderSlot slot);
   /// Fills colour slot 0's size and format from its surface.
   void takeSizeFrom(IDirect3DSurface9* surface);

   GFXPCD3D9Device* mDevice;
   IDirect3DSurface9* mTargets[MaxRenderSlotId] = {};
   GFXTexHandle mResolveTargets[MaxRenderSlotId];
   Point2I mTargetSize{0, 0};
   GFXFormat mTargetFormat = GFXFormatR8G8B8A8;
};
