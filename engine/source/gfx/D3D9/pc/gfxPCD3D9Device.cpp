// The PC Direct3D 9 device: its adapters and factory, init, the frame's lost-device wait and the reset.
#include "gfx/D3D9/pc/gfxPCD3D9Device.h"

#include "console/console.h"
#include "gfx/D3D9/gfxD3D9CardProfiler.h"
#include "gfx/D3D9/gfxD3D9TextureManager.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/D3D9/pc/gfxPCD3D9Setup.h"
#include "gfx/D3D9/pc/gfxPCD3D9Target.h"
#include "gfx/D3D9/screenshotD3D9.h"
#include "gfx/gfxInit.h"
#include "platform/platformAssert.h"
#include "windowManager/win32/win32Window.h"

#include <algorithm>

namespace
{
   // How long a reset waits for a device that is lost again: 20 tries 100 ms apart, then the next
   // frame takes over.
   const U32 sResetLostTries = 20;
   // Together with the 20 tries this holds a reset for about 2 seconds at most (20 x 100 ms),
   // spent between its two Reset calls.
   const U32 sResetLostSleepMs = 100;

   /// A name as the performance tools take it: UTF-16, at most 260 characters.
   std::u16string eventName(const char* name)
   {
      std::u16string text = name ? String(name).utf16() : u"";
      if (text.size() > 260)
         text.resize(260);
      return text;
   }

   D3DCOLOR argb(ColorI color)
   {
      return D3DCOLOR_ARGB(color.alpha, color.red, color.green, color.blue);
   }

   // The Direct3D 9 adapters are offered whenever the registry enumerates.
   struct RegisterAdapters
   {
      RegisterAdapters()
      {
         // The object's constructor runs during static initialisation, so the adapters are
         // subscribed without any call from the engine's start-up code.
         GFXInit::getRegisterDeviceSignal().notify(&GFXPCD3D9Device::enumerateAdapters, 0.5f);
      }
   } sRegisterAdapters;
}

GFXPCD3D9Device::GFXPCD3D9Device(IDirect3D9* d3d, U32 adapterIndex) : GFXD3D9Device(d3d, adapterIndex)
{
}

GFXPCD3D9Device::~GFXPCD3D9Device() = default;

GFXDevice* GFXPCD3D9Device::createInstance(U32 adapterIndex)
{
   // The new object is not released here: its reference goes to the device, which uses it later in
   // init to create the Direct3D device.
   IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
   if (!d3d)
      return nullptr;
   return new GFXPCD3D9Device(d3d, adapterIndex);
}

void GFXPCD3D9Device::enumerateAdapters(Vector<GFXAdapter*>& adapterList)
{
   GFXPCD3D9Setup::enumerateAdapters(adapterList, &GFXPCD3D9Device::createInstance);
}

// --- init -------------------------------------------------------------------------------------------------

void GFXPCD3D9Device::init(const GFXDisplayMode& mode, PlatformWindow* window)
{
   D3DXLoader::bind();
   // Without its helper library the device cannot work: it stays without a Direct3D device.
   if (!D3DXLoader::isLoaded())
      return;

   Win32Window* win32 = dynamic_cast<Win32Window*>(window);
   // The cast gives null for any other kind of window; the test after the assert keeps init from
   // going on to use that null pointer.
   AssertISV(win32, "GFXD3D9Device::init - got a non Win32Window window passed in! Did DX go crossplatform?");
   if (!win32)
      return;

   // Goes through the virtual fillPresentParams, so a derived device can change the parameters
   // before they are recorded and used for creation.
   D3DPRESENT_PARAMETERS params = fillPresentParams(mode, win32->getPlatformData());
   setMultisample(params.MultiSampleType, params.MultiSampleQuality);
   mD3DDevice = GFXPCD3D9Setup::createDevice(mD3D, win32->getPlatformData(), params, getDeviceName());
   if (!mD3DDevice)
      return;

   // AddRef returns the count after its own increment, so one is taken off for the log: a returned
   // 2 is printed as 1. The Release undoes the probe.
   const ULONG references = mD3DDevice->AddRef();
   mD3DDevice->Release();
   Con::printf("   Cur. D3DDevice ref count=%d", S32(references) - 1);

   mTextureManager = new GFXD3D9TextureManager(this);
   resurrect();
   initStates();

   const GFXPCD3D9Setup::Capabilities caps = GFXPCD3D9Setup::readCapabilities(mD3DDevice);
   // These replace whatever the members held before the device existed; reset's loop over the
   // samplers depends on the count being right for this card.
   mPixVersion = caps.pixelShaderVersion;
   mNumSamplers = caps.samplerCount;
   mNumRenderTargets = caps.renderTargetCount;
   mOcclusionQuerySupported = caps.occlusionQueries;

   delete mCardProfiler;
   mCardProfiler = new GFXD3D9CardProfiler(mD3D, mD3DDevice);
   mCardProfiler->init();

   setScreenShot(new ScreenShotD3D(this));

   // Any surface held from before is given up first. GetDepthStencilSurface adds a reference for
   // the caller, so the member owns one; on failure it is null, which reset checks for.
   destroyD3DResource(mDeviceDepthStencil);
   mDeviceDepthStencil = nullptr;
   if (FAILED(mD3DDevice->GetDepthStencilSurface(&mDeviceDepthStencil)))
      mDeviceDepthStencil = nullptr;

   // Set only once everything above has succeeded; each early return leaves the flag untouched.
   // reset clears it again while the device is unusable.
   mInitialized = true;
   postInit();
}

D3DPRESENT_PARAMETERS GFXPCD3D9Device::fillPresentParams(const GFXDisplayMode& mode, HWND window)
{
   return GFXPCD3D9Setup::fillPresentParams(mD3D, mode, window);
}

void GFXPCD3D9Device::initStates()
{
   if (mD3DDevice)
      GFXPCD3D9Setup::initStates(mD3DDevice);
}

void GFXPCD3D9Device::setTextureStageState(U32 stage, U32 state, U32 value)
{
   if (mD3DDevice)
      GFXPCD3D9Setup::setTextureStageState(mD3DDevice, stage, state, value);
}

void GFXPCD3D9Device::setMatrix(GFXMatrixType type, const MatrixF& matrix)
{
   if (!mD3DDevice)
      return;
   // The engine's matrices are row-major column-vector ones; the device takes row vectors.
   D3DMATRIX transposed;
   // The source index swaps row and column: the x translation, at index 3 of the engine's matrix
   // (row 0, column 3), lands in m[3][0], because row 3 and column 0 read 0 * 4 + 3.
   for (U32 row = 0; row < 4; ++row)
      for (U32 column = 0; column < 4; ++column)
         transposed.m[row][column] = matrix[column * 4 + row];
   mD3DDevice->SetTransform(D3DTRANSFORMSTATETYPE(type), &transposed);
}

// --- debug events -----------------------------------------------------------------------------------------

void GFXPCD3D9Device::enterDebugEvent(ColorI color, const char* name)
{
   const std::u16string text = eventName(name);
   D3DPERF_BeginEvent(argb(color), text.c_str());
}

void GFXPCD3D9Device::leaveDebugEvent()
{
   D3DPERF_EndEvent();
}

void GFXPCD3D9Device::setDebugMarker(ColorI color, const char* name)
{
   const std::u16string text = eventName(name);
   D3DPERF_SetMarker(argb(color), text.c_str());
}

// --- modes and formats ------------------------------------------------------------------------------------

void GFXPCD3D9Device::enumerateVideoModes()
{
   // appendModes only adds to the list, so it is emptied first; otherwise a second call would list
   // every mode twice.
   mVideoModes.clear();
   if (mD3D)
      GFXPCD3D9Setup::appendModes(mD3D, 0, false, mVideoModes);
}

GFXFormat GFXPCD3D9Device::selectSupportedFormat(GFXTextureUsage* profile, const Vector<GFXFormat>& formats,
                                                 bool texture, bool mustBlend, bool mustFilter)
{
   return GFXPCD3D9Setup::selectSupportedFormat(mD3D, profile, formats, texture, mustBlend, mustFilter);
}

// --- targets ----------------------------------------------------------------------------------------------

GFXTextureTarget* GFXPCD3D9Device::allocRenderToTextureTarget()
{
   GFXPCD3D9TextureTarget* target = new GFXPCD3D9TextureTarget(this);
   target->registerResourceWithDevice(this);
   return target;
}

GFXWindowTarget* GFXPCD3D9Device::allocWindowTarget(PlatformWindow* window)
{
   GFXPCD3D9WindowTarget* target = new GFXPCD3D9WindowTarget(this, window);
   // Counted as primary while its parameters are made, so the device takes its multisampling.
   target->initPresentationParams();
   if (!mD3DDevice)
   {
      // The first window: init creates the Direct3D device, and with it the swap chain this target
      // then takes as its own. That is why setImplicitSwapChain comes after init and not before.
      init(window->getVideoMode(), window);
      target->setImplicit(true);
      target->setImplicitSwapChain();
   }
   else
   {
      // The device already has its implicit swap chain, so this target gives up the primary role
      // and makes an additional one. findPrimaryWindowTarget tells the two kinds apart by this
      // flag.
      target->setImplicit(false);
      target->createAdditionalSwapChain();
   }
   target->registerResourceWithDevice(this);
   return target;
}

GFXPCD3D9WindowTarget* GFXPCD3D9Device::findPrimaryWindowTarget() const
{
   // Walks the device's whole resource list, which holds other kinds of resource too; the cast
   // filters them out. A target can be found only once allocWindowTarget has registered it.
   for (GFXResource* resource = mResourceListHead; resource; resource = resource->getNextResource())
      if (auto* target = dynamic_cast<GFXPCD3D9WindowTarget*>(resource))
         if (target->isImplicit())
            return target;
   return nullptr;
}

// --- the frame and the reset ------------------------------------------------------------------------------

bool GFXPCD3D9Device::beginSceneInternal()
{
   if (!mD3DDevice)
   {
      mInsideScene = false;
      return false;
   }
   // Runs before the base class starts the scene. The still-lost case and a failed reset both
   // clear mInsideScene and return false, so the caller skips the frame and the next one comes
   // through here again.
   switch (GFXPCD3D9Setup::waitForLostDevice(mD3DDevice))
   {
      case GFXPCD3D9Setup::DeviceStillLost:
         mInsideScene = false;
         return false;
      case GFXPCD3D9Setup::DeviceNeedsReset:
         if (GFXPCD3D9WindowTarget* primary = findPrimaryWindowTarget())
         {
            // A local copy, since both reset and Direct3D's Reset take the parameters by non-const
            // reference and may write to them.
            D3DPRESENT_PARAMETERS params = primary->getPresentationParams();
            if (!reset(params))
            {
               mInsideScene = false;
               return false;
            }
         }
         break;
      case GFXPCD3D9Setup::DeviceReady:
         break;
   }
   return GFXD3D9Device::beginSceneInternal();
}

bool GFXPCD3D9Device::reset(D3DPRESENT_PARAMETERS& params)
{
   if (!mD3DDevice)
      return false;
   // Stays false if the reset fails below and becomes true again only after a Reset that
   // succeeded.
   mInitialized = false;

   setMultisample(params.MultiSampleType, params.MultiSampleQuality);
   if (params.MultiSampleType != D3DMULTISAMPLE_NONE)
   {
      // The recorded quality has to lie below the number of levels the adapter reports: with 4
      // levels a requested 6 becomes 3, and with none it becomes 0.
      DWORD levels = 0;
      mD3D->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, params.BackBufferFormat, 0, D3DMULTISAMPLE_NONMASKABLE,
                                       &levels);
      setMultisample(D3DMULTISAMPLE_NONMASKABLE, levels > 0 ? std::min<DWORD>(levels - 1, params.MultiSampleQuality) : 0);
   }

   // Nothing bound may stay bound across the reset.
   mCurrentVertexBuffer = nullptr;
   // The dirty flags make the next draw send its buffer and states again instead of relying on
   // what the device held before the reset.
   mVertexBufferDirty = true;
   mStateDirty = true;
   // The qualified name calls the base class's version directly and bypasses any override.
   GFXDevice::setPrimitiveBuffer(nullptr);
   for (U32 i = 0; i < getNumSamplers(); ++i)
      setTexture(i, nullptr);

   if (mDeviceDepthStencil)
   {
      // The same probe as in init: the count is read from AddRef, undone by Release and logged
      // less one.
      const ULONG references = mDeviceDepthStencil->AddRef();
      mDeviceDepthStencil->Release();
      Con::printf("GFXPCD3D9Device::reset - depthstencil %x has %d ref's",
                  U32(reinterpret_cast<uintptr_t>(mDeviceDepthStencil)), S32(references) - 1);
   }

   // Direct3D 9 refuses to reset a device while resources of its default pool are still alive, so
   // they have to be released before the call below.
   zombify();
   Con::printf("--- Resetting D3D Device ---");
   HRESULT hr = mD3DDevice->Reset(&params);
   // Only a device that is lost again earns the wait and a second Reset; any other failure goes
   // straight to the error below. The second Reset is tried even if the wait ran out, and its
   // result decides.
   if (FAILED(hr) && mD3DDevice->TestCooperativeLevel() == D3DERR_DEVICELOST)
   {
      // A bounded wait: a device that stays lost is tried again at the next frame instead of holding
      // this one for ever.
      for (U32 i = 0; i < sResetLostTries && mD3DDevice->TestCooperativeLevel() == D3DERR_DEVICELOST; ++i)
         GFXPCD3D9Setup::sleep(sResetLostSleepMs);
      hr = mD3DDevice->Reset(&params);
   }
   if (FAILED(hr))
   {
      Con::errorf("GFXPCD3D9Device::reset - the device could not be reset, trying again at the next frame");
      return false;
   }

   mInitialized = true;
   // A reset puts the device's states back to Direct3D's own defaults. The engine's defaults go
   // first and the forced update last; the other way round the defaults would overwrite the staged
   // states.
   initStates();
   resurrect();
   updateStates(true);
   return true;
}
