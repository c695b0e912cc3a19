// Window and texture targets of the PC Direct3D 9 device.
#include "gfx/D3D9/pc/gfxPCD3D9Target.h"

#include "gfx/D3D9/gfxD3D9Cubemap.h"
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/D3D9/pc/gfxPCD3D9Device.h"
#include "platform/platformAssert.h"
#include "windowManager/win32/win32Window.h"

namespace
{
   // Taking the pointer by reference lets the helper clear the caller's own field, so a second
   // call on the same field does nothing instead of releasing the interface twice.
   template <class T>
   void release(T*& object)
   {
      if (object)
         object->Release();
      object = nullptr;
   }

   /// Copies a whole surface into level 0 of a texture.
   void copyToLevel0(IDirect3DDevice9* device, IDirect3DSurface9* from, GFXTextureObject* texture)
   {
      // The cast is unchecked, so the texture must be a GFXD3D9TextureObject. A null texture stays
      // null through the cast and ends in the early return below.
      auto* to = static_cast<GFXD3D9TextureObject*>(texture);
      if (!device || !from || !to || !to->get2DTex())
         return;
      IDirect3DSurface9* surface = nullptr;
      if (SUCCEEDED(to->get2DTex()->GetSurfaceLevel(0, &surface)))
      {
         // Null rectangles mean the whole of both surfaces; a multisampled source is resolved by
         // the same call. GetSurfaceLevel added a reference, which the Release after the copy
         // gives back.
         device->StretchRect(from, nullptr, surface, nullptr, D3DTEXF_NONE);
         surface->Release();
      }
   }
}

// --- window targets ---------------------------------------------------------------------------------------

GFXPCD3D9WindowTarget::GFXPCD3D9WindowTarget(GFXPCD3D9Device* device, PlatformWindow* window)
   : mDevice(device), mWindow(window)
{
   if (window)
      mSize = window->getClientExtent();
}

GFXPCD3D9WindowTarget::~GFXPCD3D9WindowTarget()
{
   releaseSurfaces();
}

void GFXPCD3D9WindowTarget::releaseSurfaces()
{
   release(mSwapChain);
   release(mDepthStencil);
   release(mBackbuffer);
}

const Point2I GFXPCD3D9WindowTarget::getSize()
{
   // Read from the window, not from the swap chain, so after a mode change this differs from mSize
   // until the new mode is applied. resetMode depends on that difference to notice the change.
   const GFXDisplayMode& mode = mWindow->getVideoMode();
   return Point2I(mode.width, mode.height);
}

GFXFormat GFXPCD3D9WindowTarget::getFormat()
{
   return GFXD3D9EnumTranslate::toEngineFormat(mPresentationParams.BackBufferFormat);
}

void GFXPCD3D9WindowTarget::initPresentationParams()
{
   const GFXDisplayMode& mode = mWindow->getVideoMode();
   AssertISV(!(mode.fullScreen && !mImplicit),
             "GFXPCD3D9WindowTarget::initPresentationParams - Cannot go fullscreen with secondary window!");
   Win32Window* win32 = dynamic_cast<Win32Window*>(mWindow);
   AssertISV(win32, "GFXPCD3D9WindowTarget::initPresentationParams() - got a non Win32Window window passed in! Did "
                    "DX go crossplatform?");
   if (!win32)
      return;
   mPresentationParams = mDevice->fillPresentParams(mode, win32->getPlatformData());
   if (mImplicit)
      mDevice->setMultisample(mPresentationParams.MultiSampleType, mPresentationParams.MultiSampleQuality);
}

void GFXPCD3D9WindowTarget::setImplicitSwapChain()
{
   IDirect3DDevice9* device = mDevice->getDevice();
   if (!device)
      return;
   // Each getter hands back a new reference, so a field that is already filled is skipped;
   // overwriting it would leak the reference it holds. The swap chain comes first because the back
   // buffer is fetched from it.
   if (!mSwapChain && FAILED(device->GetSwapChain(0, &mSwapChain)))
      mSwapChain = nullptr;
   if (!mDepthStencil && FAILED(device->GetDepthStencilSurface(&mDepthStencil)))
      mDepthStencil = nullptr;
   if (!mBackbuffer && mSwapChain && FAILED(mSwapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &mBackbuffer)))
      mBackbuffer = nullptr;
}

void GFXPCD3D9WindowTarget::createAdditionalSwapChain()
{
   // Released before any of the early returns, so a target that is refused or fails here holds no
   // surfaces rather than outdated ones.
   releaseSurfaces();
   // No additional swap chain while a window is full screen.
   if (auto* active = dynamic_cast<GFXPCD3D9WindowTarget*>(mDevice->getActiveRenderTarget()))
      if (active->mWindow && active->mWindow->getVideoMode().fullScreen)
         return;
   IDirect3DDevice9* device = mDevice->getDevice();
   if (!device)
      return;
   initPresentationParams();
   if (FAILED(device->CreateAdditionalSwapChain(&mPresentationParams, &mSwapChain)) || !mSwapChain)
   {
      mSwapChain = nullptr;
      return;
   }
   // Size and multisampling repeat those of the back buffer, because Direct3D 9 needs a depth
   // stencil at least as large as the render target and with the same multisampling.
   if (FAILED(device->CreateDepthStencilSurface(mPresentationParams.BackBufferWidth,
                                                mPresentationParams.BackBufferHeight, D3DFMT_D24S8,
                                                mPresentationParams.MultiSampleType,
                                                mPresentationParams.MultiSampleQuality, 0, &mDepthStencil, nullptr)))
      mDepthStencil = nullptr;
   if (FAILED(mSwapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &mBackbuffer)))
      mBackbuffer = nullptr;
}

void GFXPCD3D9WindowTarget::activate()
{
   IDirect3DDevice9* device = mDevice->getDevice();
   if (!device)
      return;
   device->SetRenderTarget(0, mBackbuffer);
   device->SetDepthStencilSurface(mDepthStencil);
   D3DPRESENT_PARAMETERS params = {};
   // Asks the swap chain itself, so mSize records what is really being drawn into, even if the
   // window's mode has changed since.
   if (mSwapChain && SUCCEEDED(mSwapChain->GetPresentParameters(&params)))
      mSize = Point2I(S32(params.BackBufferWidth), S32(params.BackBufferHeight));
}

void GFXPCD3D9WindowTarget::resolveTo(GFXTextureObject* texture)
{
   copyToLevel0(mDevice->getDevice(), mBackbuffer, texture);
}

bool GFXPCD3D9WindowTarget::present()
{
   // A target without a swap chain also reports false.
   return mSwapChain && SUCCEEDED(mSwapChain->Present(nullptr, nullptr, nullptr, nullptr, 0));
}

void GFXPCD3D9WindowTarget::resetMode()
{
   Win32Window* win32 = dynamic_cast<Win32Window*>(mWindow);
   // Set for the whole reset so that size changes arriving meanwhile do not start another one.
   // Each way out of this method has to clear it.
   if (win32)
      win32->setSuppressReset(true);

   const GFXDisplayMode& mode = mWindow->getVideoMode();
   if (mSwapChain)
   {
      D3DPRESENT_PARAMETERS current = {};
      mSwapChain->GetPresentParameters(&current);
      // For a windowed 1280 x 720 mode, a 1280 x 720 back buffer with Windowed 1 fits and nothing
      // happens. If the mode turns full screen at the same size, Windowed 1 no longer matches and
      // the reset goes ahead.
      const Point2I size = getSize();
      // Already fitting: nothing to reset. The flag is cleared here too, or the window would ignore
      // every later size change.
      if (S32(current.BackBufferWidth) == size.x && S32(current.BackBufferHeight) == size.y &&
          (current.Windowed != 0) == !mode.fullScreen)
      {
         if (win32)
            win32->setSuppressReset(false);
         return;
      }
   }

   if (mImplicit)
   {
      initPresentationParams();
      mDevice->reset(mPresentationParams);
   }
   else
      createAdditionalSwapChain();
   mSize = Point2I(S32(mPresentationParams.BackBufferWidth), S32(mPresentationParams.BackBufferHeight));
   if (win32)
      win32->setSuppressReset(false);
}

void GFXPCD3D9WindowTarget::zombify()
{
   // Direct3D 9 refuses to reset a device while references to its back buffers or additional swap
   // chains are held, so these must go before the reset.
   releaseSurfaces();
}

void GFXPCD3D9WindowTarget::resurrect()
{
   // The primary target fetches the swap chain the device owns again. Another target builds one
   // only if it has none, which keeps a chain already made by createAdditionalSwapChain.
   if (mImplicit)
      setImplicitSwapChain();
   else if (!mSwapChain)
      createAdditionalSwapChain();
}

// --- texture targets --------------------------------------------------------------------------------------

GFXPCD3D9TextureTarget::GFXPCD3D9TextureTarget(GFXPCD3D9Device* device) : mDevice(device)
{
}

GFXPCD3D9TextureTarget::~GFXPCD3D9TextureTarget()
{
   for (U32 i = 0; i < MaxRenderSlotId; ++i)
   {
      release(mTargets[i]);
      mResolveTargets[i] = nullptr;
   }
}

void GFXPCD3D9TextureTarget::detach(RenderSlot slot)
{
   // Marks the bindings as changed; activate answers with stateApplied once it is about to send
   // them to the device.
   invalidateState();
   release(mTargets[slot]);
   mResolveTargets[slot] = nullptr;
   if (slot == Color0)
   {
      mTargetSize = Point2I(0, 0);
      mTargetFormat = GFXFormatR8G8B8A8;
   }
}

void GFXPCD3D9TextureTarget::takeSizeFrom(IDirect3DSurface9* surface)
{
   // On a null surface or a failed query the size and format stay as detach left them, 0 x 0 and
   // GFXFormatR8G8B8A8 for colour slot 0.
   D3DSURFACE_DESC desc = {};
   if (!surface || FAILED(surface->GetDesc(&desc)))
      return;
   mTargetSize = Point2I(S32(desc.Width), S32(desc.Height));
   mTargetFormat = GFXD3D9EnumTranslate::toEngineFormat(desc.Format);
}

void GFXPCD3D9TextureTarget::attachTexture(RenderSlot slot, GFXTextureObject* texture, U32 mipLevel, U32)
{
   if (U32(slot) >= MaxRenderSlotId)
      return;
   // The slot is emptied before the texture is looked at, so attaching null is how a slot is
   // cleared.
   detach(slot);
   if (!texture)
      return;

   if (slot == DepthStencil)
   {
      // sDeviceDepthStencil is a marker compared by address, so this test must come before the
      // cast to a texture object.
      if (texture == sDeviceDepthStencil)
      {
         mTargets[slot] = mDevice->getDeviceDepthStencil();
         if (mTargets[slot])
            mTargets[slot]->AddRef();
      }
      else if (IDirect3DSurface9* surface = static_cast<GFXD3D9TextureObject*>(texture)->getSurface())
      {
         // getSurface adds no reference for the slot, so one is taken here to balance the release
         // in detach. GetSurfaceLevel and GetCubeMapSurface already return their own.
         mTargets[slot] = surface;
         surface->AddRef();
      }
      return;
   }

   // The device's depth stencil has no colour to draw into.
   if (texture == sDeviceDepthStencil)
      return;
   auto* d3dTexture = static_cast<GFXD3D9TextureObject*>(texture);
   if (IDirect3DSurface9* multisampled = d3dTexture->getSurface())
   {
      mTargets[slot] = multisampled;
      multisampled->AddRef();
      // Remembered so that resolve can copy the finished drawing into the texture. The mip level
      // is not used on this path, since drawing goes to the separate surface.
      mResolveTargets[slot] = texture;
   }
   else if (d3dTexture->get2DTex() && FAILED(d3dTexture->get2DTex()->GetSurfaceLevel(mipLevel, &mTargets[slot])))
      mTargets[slot] = nullptr;
   // The size is that of the attached level, not of the texture: level 2 of a 256 x 256 texture
   // gives 64 x 64.
   if (slot == Color0)
      takeSizeFrom(mTargets[slot]);
}

void GFXPCD3D9TextureTarget::attachTexture(RenderSlot slot, GFXCubemap* cube, U32 face, U32 mipLevel)
{
   if (U32(slot) >= MaxRenderSlotId)
      return;
   detach(slot);
   auto* cubemap = static_cast<GFXD3D9Cubemap*>(cube);
   // The face is cast straight to D3DCUBEMAP_FACES, whose values run from 0 to 5, so larger
   // numbers are turned away first.
   if (!cubemap || !cubemap->getTex() || face >= 6)
      return;
   if (FAILED(cubemap->getTex()->GetCubeMapSurface(D3DCUBEMAP_FACES(face), mipLevel, &mTargets[slot])))
      mTargets[slot] = nullptr;
   if (slot == Color0)
      takeSizeFrom(mTargets[slot]);
}

void GFXPCD3D9TextureTarget::activate()
{
   IDirect3DDevice9* device = mDevice->getDevice();
   if (!device)
      return;
   stateApplied();
   // An empty slot passes null, which unbinds that target. With a device count of 2, only Color0
   // and Color1 are sent, as indices beyond the count are invalid.
   for (U32 i = 0; i < 4; ++i)
      if (i < mDevice->getNumRenderTargets())
         device->SetRenderTarget(i, mTargets[Color0 + i]);
   device->SetDepthStencilSurface(mTargets[DepthStencil]);
}

void GFXPCD3D9TextureTarget::deactivate()
{
   IDirect3DDevice9* device = mDevice->getDevice();
   if (!device)
      return;
   // Starts at 1 because Direct3D 9 does not accept null for target 0. The others must be cleared,
   // since a window target's activate replaces only target 0 and the depth stencil.
   for (U32 i = 1; i < 4; ++i)
      if (i < mDevice->getNumRenderTargets())
         device->SetRenderTarget(i, nullptr);
}

void GFXPCD3D9TextureTarget::resolveTo(GFXTextureObject* texture)
{
   if (mTargets[Color0])
      copyToLevel0(mDevice->getDevice(), mTargets[Color0], texture);
}

void GFXPCD3D9TextureTarget::resolve()
{
   // Slots whose texture is drawn into directly have no resolve texture and are skipped.
   for (U32 i = 0; i < MaxRenderSlotId; ++i)
      if (mResolveTargets[i] && mTargets[i])
         copyToLevel0(mDevice->getDevice(), mTargets[i], mResolveTargets[i]);
}

void GFXPCD3D9TextureTarget::zombify()
{
   // The attached surfaces would block a device reset just as the window's do; detach also drops
   // the handles to the resolve textures.
   for (U32 i = 0; i < MaxRenderSlotId; ++i)
      detach(RenderSlot(i));
}
