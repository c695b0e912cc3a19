// Adapters, presentation parameters, device creation, capabilities, default states and the lost-device
// wait of the PC Direct3D 9 device.
#include "gfx/D3D9/pc/gfxPCD3D9Setup.h"

#include "console/console.h"
#include "core/util/journal/process.h"
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "gfx/gfxTextureProfile.h"
#include "platform/platformAlerts.h"
#include "platform/platformInit.h"
#include "platform/platformServices.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"

#include <algorithm>
#include <cstring>

namespace
{
   // Turned on by the command line or setPerfHudMode and read when the device is created, so a
   // later change has no effect on an existing device.
   bool sPerfHudMode = false;
   // While null, sleep uses the platform's own; a function set here replaces it for both the
   // frame's wait and the reset's.
   void (*sSleep)(U32) = nullptr;

   // The back-buffer formats the device offers, with their bit depths, in the order modes are listed.
   const struct
   {
      D3DFORMAT format;
      U32 bitDepth;
   } sModeFormats[] = {{D3DFMT_R5G6B5, 16}, {D3DFMT_X8R8G8B8, 32}};

   // How long the start of a frame waits for a lost device: 40 tries 50 ms apart.
   const U32 sLostDeviceTries = 40;
   // With 40 tries this makes about 2 seconds (40 x 50 ms) at most before the frame is given up.
   const U32 sLostDeviceSleepMs = 50;

   F32 shaderVersion(DWORD version)
   {
      // The major number forms the whole part and the minor the tenths, so pixel shader 1.4
      // becomes 1.4 and 3.0 becomes 3.0, which is the form the sampler thresholds compare against.
      return F32(D3DSHADER_VERSION_MAJOR(version)) + F32(D3DSHADER_VERSION_MINOR(version)) / 10.0f;
   }

   // Direct3D takes float render states as the DWORD with the same bits, not as a converted
   // number: 1.0f has to go in as 0x3F800000, where a cast would give 1. Copying the bytes avoids
   // reading a float through a DWORD pointer.
   DWORD floatBits(F32 value)
   {
      DWORD bits;
      std::memcpy(&bits, &value, sizeof(bits));
      return bits;
   }

   /// The device's documented defaults of the render states that are not 0.
   struct RenderStateDefault
   {
      GFXRenderState state;
      DWORD value;
   };
   // initStates starts from zeros and lays these entries over them, so a render state missing from
   // the table is sent as 0. Entries are found by their state, not their position, so their order
   // is free.
   const RenderStateDefault sRenderStateDefaults[] = {
      {GFXRSZEnable, 1},
      {GFXRSFillMode, D3DFILL_SOLID},
      {GFXRSShadeMode, D3DSHADE_GOURAUD},
      {GFXRSZWriteEnable, 1},
      {GFXRSSrcBlend, D3DBLEND_ONE},
      {GFXRSDestBlend, D3DBLEND_ZERO},
      {GFXRSCullMode, D3DCULL_CCW},
      {GFXRSZFunc, D3DCMP_LESSEQUAL},
      {GFXRSAlphaFunc, D3DCMP_ALWAYS},
      {GFXRSFogEnd, floatBits(1.0f)},
      {GFXRSFogDensity, floatBits(1.0f)},
      {GFXRSStencilFail, D3DSTENCILOP_KEEP},
      {GFXRSStencilZFail, D3DSTENCILOP_KEEP},
      {GFXRSStencilPass, D3DSTENCILOP_KEEP},
      {GFXRSStencilFunc, D3DCMP_ALWAYS},
      {GFXRSStencilMask, 0xFFFFFFFF},
      {GFXRSStencilWriteMask, 0xFFFFFFFF},
      {GFXRSTextureFactor, 0xFFFFFFFF},
      {GFXRSClipping, 1},
      {GFXRSLighting, 1},
      {GFXRSColorVertex, 1},
      {GFXRSLocalViewer, 1},
      {GFXRSDiffuseMaterialSource, D3DMCS_COLOR1},
      {GFXRSSpecularMaterialSource, D3DMCS_COLOR2},
      {GFXRSPointSize, floatBits(1.0f)},
      {GFXRSPointSizeMin, floatBits(1.0f)},
      {GFXRSPointScale_A, floatBits(1.0f)},
      {GFXRSMultiSampleantiAlias, 1},
      {GFXRSMultiSampleMask, 0xFFFFFFFF},
      {GFXRSPointSize_Max, floatBits(64.0f)},
      {GFXRSColorWriteEnable, 0x0F},
      {GFXRSBlendOp, D3DBLENDOP_ADD},
      {GFXRSPositionDegree, D3DDEGREE_CUBIC},
      {GFXRSNormalDegree, D3DDEGREE_LINEAR},
      {GFXRSMinTessellationLevel, floatBits(1.0f)},
      {GFXRSMaxTessellationLevel, floatBits(1.0f)},
      {GFXRSdaptiveTess_Z, floatBits(1.0f)},
      {GFXRSColorWriteEnable1, 0x0F},
      {GFXRSColorWriteEnable2, 0x0F},
      {GFXRSolorWriteEnable3, 0x0F},
      {GFXRSBlendFactor, 0xFFFFFFFF},
      {GFXRSSrcBlendAlpha, D3DBLEND_ONE},
      {GFXRSDestBlendAlpha, D3DBLEND_ZERO},
      {GFXRSBlendOpAlpha, D3DBLENDOP_ADD},
   };

   // The states initStates covers on each stage and sampler.
   const U32 sDefaultStageCount = 8;

   void defaultCommandLineHook(S32 argc, const char** argv)
   {
      GFXPCD3D9Setup::processCommandLine(argc, argv);
   }

   struct RegisterCommandLineHook
   {
      // Subscribes while static objects are constructed, so that the option is noticed without the
      // device asking for the command line.
      RegisterCommandLineHook() { Process::notifyCommandLine(&defaultCommandLineHook, 0.5f); }
   } sRegisterCommandLineHook;
}

void GFXPCD3D9Setup::startFailure()
{
   Con::errorf("Unsupported DirectX version!");
   Platform::AlertOK(Con::getVariable("$appName"),
                     "DirectX could not be started!\r\nPlease be sure you have the latest version of DirectX "
                     "installed.");
   // The call may return when the engine runs inside a host, so callers must handle the failure
   // themselves: both enumerateAdapters and the helper library's bind return straight after it.
   Platform::endOrNoteHostedFailure(-1);
}

void GFXPCD3D9Setup::enumerateAdapters(Vector<GFXAdapter*>& list,
                                       const GFXAdapter::CreateDeviceInstanceDelegate& factory)
{
   // This object serves only the queries below and is released at the end; a device made later
   // through the factory gets a Direct3D object of its own.
   IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
   if (!d3d)
   {
      startFailure();
      return;
   }

   const UINT count = d3d->GetAdapterCount();
   for (UINT i = 0; i < count; ++i)
   {
      GFXAdapter* adapter = new GFXAdapter;
      adapter->mType = Direct3D9;
      adapter->mIndex = i;
      adapter->mCreateDeviceInstanceDelegate = factory;

      // If the caps cannot be read, the adapter is still listed and its shader model keeps the
      // value it was constructed with.
      D3DCAPS9 caps = {};
      if (SUCCEEDED(d3d->GetDeviceCaps(i, D3DDEVTYPE_HAL, &caps)))
         adapter->mShaderModel = shaderVersion(caps.PixelShaderVersion);

      // Zeroed so that a failed query leaves an empty description, which gives the name " (D3D9)";
      // the terminator set below bounds the text in any case.
      D3DADAPTER_IDENTIFIER9 identifier = {};
      d3d->GetAdapterIdentifier(i, 0, &identifier);
      identifier.Description[sizeof(identifier.Description) - 1] = 0;
      adapter->setName(String::ToString("%s (D3D9)", identifier.Description).utf8());

      appendModes(d3d, i, true, adapter->mAvailableModes);
      list.push_back(adapter);
   }
   d3d->Release();
}

void GFXPCD3D9Setup::appendModes(IDirect3D9* d3d, UINT adapter, bool fullScreen, Vector<GFXDisplayMode>& modes)
{
   // Modes are appended format by format, so all 16-bit modes come before the 32-bit ones, each
   // group in the adapter's own order.
   for (const auto& entry : sModeFormats)
   {
      // Full-screen modes offer the format's non-maskable quality levels as their antialias level.
      DWORD qualityLevels = 0;
      // Skipped for windowed modes, whose antialias level therefore stays 0.
      if (fullScreen)
         d3d->CheckDeviceMultiSampleType(adapter, D3DDEVTYPE_HAL, entry.format, 0 /* full screen */,
                                         D3DMULTISAMPLE_NONMASKABLE, &qualityLevels);
      const UINT count = d3d->GetAdapterModeCount(adapter, entry.format);
      for (UINT m = 0; m < count; ++m)
      {
         D3DDISPLAYMODE found = {};
         // A mode that cannot be read is left out; the rest are still listed.
         if (FAILED(d3d->EnumAdapterModes(adapter, entry.format, m, &found)))
            continue;
         GFXDisplayMode mode;
         mode.width = S32(found.Width);
         mode.height = S32(found.Height);
         mode.bitDepth = entry.bitDepth;
         mode.refreshRate = found.RefreshRate;
         mode.fullScreen = fullScreen;
         // This is a count of levels, not a quality index: fillPresentParams takes one off to get
         // the quality, and 0 means no multisampling.
         mode.antialiasLevel = qualityLevels;
         modes.push_back(mode);
      }
   }
}

D3DPRESENT_PARAMETERS GFXPCD3D9Setup::fillPresentParams(IDirect3D9* d3d, const GFXDisplayMode& mode, HWND window)
{
   D3DPRESENT_PARAMETERS params;
   std::memset(&params, 0, sizeof(params));

   // Only a depth of exactly 16 picks the 16-bit format; any other value, 0 included, gives the
   // 32-bit one.
   params.BackBufferFormat = mode.bitDepth == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
   // Clamped before the cast because a negative size would wrap to a huge unsigned one (-1 to
   // 4294967295). For a windowed device, Direct3D reads 0 as the size of the window's client area.
   params.BackBufferWidth = UINT(std::max(mode.width, 0));
   params.BackBufferHeight = UINT(std::max(mode.height, 0));
   params.BackBufferCount = 1;

   params.MultiSampleType = D3DMULTISAMPLE_NONE;
   params.MultiSampleQuality = 0;
   if (mode.antialiasLevel > 0 && d3d)
   {
      DWORD levels = 0;
      d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, params.BackBufferFormat, 0 /* full screen */,
                                      D3DMULTISAMPLE_NONMASKABLE, &levels);
      // An adapter without the non-maskable kind cannot make the device with it: no multisampling then.
      if (levels > 0)
      {
         params.MultiSampleType = D3DMULTISAMPLE_NONMASKABLE;
         // Quality counts from 0, hence the two subtractions; both operands are above 0 here, so
         // neither wraps. A mode asking for level 9 on an adapter with 4 levels gets min(8, 3) =
         // 3, and level 2 gets 1.
         params.MultiSampleQuality = std::min<DWORD>(mode.antialiasLevel - 1, levels - 1);
      }
   }

   // Direct3D 9 allows a multisampled back buffer only with the discard effect, so another choice
   // here would break the antialiased modes.
   params.SwapEffect = D3DSWAPEFFECT_DISCARD;
   params.hDeviceWindow = window;
   params.Windowed = mode.fullScreen ? 0 : 1;
   params.EnableAutoDepthStencil = 1;
   params.AutoDepthStencilFormat = D3DFMT_D24S8;
   params.Flags = 0;
   // Direct3D requires 0 for a windowed device; in full screen 0 leaves the rate to the adapter.
   params.FullScreen_RefreshRateInHz = mode.fullScreen && mode.refreshRate ? mode.refreshRate : 0;
   // Unset counts as "disabled": only an explicit false waits for the vertical blank.
   params.PresentationInterval = Con::getBoolVariable("$pref::Video::disableVerticalSync", true)
                                    ? D3DPRESENT_INTERVAL_IMMEDIATE
                                    : D3DPRESENT_INTERVAL_ONE;
   return params;
}

GFXFormat GFXPCD3D9Setup::selectSupportedFormat(IDirect3D9* d3d, const GFXTextureUsage* profile,
                                                const Vector<GFXFormat>& formats, bool texture, bool mustBlend,
                                                bool mustFilter)
{
   // Fills the translation tables before GFXD3D9TextureFormat is read below.
   GFXD3D9EnumTranslate::init();
   if (!d3d)
      return GFXFormatR8G8B8A8;
   // CheckDeviceFormat judges each format against the current display mode of adapter 0, so the
   // answer can change with the desktop's colour depth.
   D3DDISPLAYMODE display = {};
   d3d->GetAdapterDisplayMode(0, &display);

   // The flags add up, and one CheckDeviceFormat call has to accept all of them together; a format
   // that can be a render target but not be blended is refused when both are asked for. A null
   // profile adds none.
   DWORD usage = 0;
   if (profile && profile->isRenderTarget())
      usage |= D3DUSAGE_RENDERTARGET;
   if (profile && profile->isZTarget())
      usage |= D3DUSAGE_DEPTHSTENCIL;
   if (profile && profile->isDynamic())
      usage |= D3DUSAGE_DYNAMIC;
   if (mustBlend)
      usage |= D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING;
   if (mustFilter)
      usage |= D3DUSAGE_QUERY_FILTER;

   for (U32 i = 0; i < formats.size(); ++i)
   {
      // The value indexes the translation table below, so one outside the enum is skipped before
      // it can read past the end.
      if (U32(formats[i]) >= GFXFormat_COUNT)
         continue;
      // The first accepted format wins, so the caller's list has to be in order of preference.
      if (SUCCEEDED(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display.Format, usage,
                                           texture ? D3DRTYPE_TEXTURE : D3DRTYPE_SURFACE,
                                           GFXD3D9TextureFormat[formats[i]])))
         return formats[i];
   }
   // Also the answer for an empty list. It is returned without having been checked, and the caller
   // cannot tell it from a format that was found.
   return GFXFormatR8G8B8A8;
}

void GFXPCD3D9Setup::processCommandLine(S32 argc, const char** argv)
{
   // Starts at 1 to pass over the program's name. The option is matched without regard to case and
   // can only turn the mode on.
   for (S32 i = 1; i < argc; ++i)
      if (argv[i] && dStricmp(argv[i], "-nvperfhud") == 0)
         sPerfHudMode = true;
}

bool GFXPCD3D9Setup::isPerfHudMode()
{
   return sPerfHudMode;
}

void GFXPCD3D9Setup::setPerfHudMode(bool on)
{
   sPerfHudMode = on;
}

IDirect3DDevice9* GFXPCD3D9Setup::createDevice(IDirect3D9* d3d, HWND window, D3DPRESENT_PARAMETERS& params,
                                               const char* deviceName)
{
   IDirect3DDevice9* device = nullptr;
   // Starts as a failure so that a null Direct3D object, which enters neither branch, ends in the
   // error handling below.
   HRESULT hr = D3DERR_NOTAVAILABLE;
   if (d3d && (sPerfHudMode || Con::getBoolVariable("$Video::useNVPerfHud")))
   {
      // The performance tool presents itself as the last adapter and is reached through the
      // reference device type. There is no second attempt on this path: a failure here goes
      // straight to the message.
      hr = d3d->CreateDevice(d3d->GetAdapterCount() - 1, D3DDEVTYPE_REF, window, D3DCREATE_MIXED_VERTEXPROCESSING,
                             &params, &device);
   }
   else if (d3d)
   {
      // Inside a web page the host's floating-point settings must survive the device.
      const DWORD preserve = Platform::isWebDeployment() ? DWORD(D3DCREATE_FPU_PRESERVE) : DWORD(0);
      // Ordered from the most work done by the card to the least. Each failed attempt logs its own
      // line and moves on to the next; a pure device is asked for only along with hardware vertex
      // processing.
      const struct
      {
         DWORD flags;
         const char* failure;
      } attempts[] = {
         {D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE,
          "   Failed to create hardware device, trying mixed device"},
         {D3DCREATE_MIXED_VERTEXPROCESSING, "   Failed to create mixed mode device, trying software device"},
         {D3DCREATE_SOFTWARE_VERTEXPROCESSING, "   Failed to create software device, giving up"},
      };
      for (const auto& attempt : attempts)
      {
         hr = d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, attempt.flags | preserve, &params, &device);
         // Running out of video memory stops the attempts as success does, which keeps that error
         // code in hr for its own message below.
         if (SUCCEEDED(hr) || hr == D3DERR_OUTOFVIDEOMEMORY)
            break;
         Con::errorf("%s", attempt.failure);
      }
   }

   if (FAILED(hr) || !device)
   {
      if (hr == D3DERR_OUTOFVIDEOMEMORY)
      {
         char message[4096];
         dSprintf(message, sizeof(message),
                  "Out of video memory. Close other windows, reboot, and/or upgrade your video card drivers. Your "
                  "video card is: %s",
                  deviceName ? deviceName : "");
         Platform::AlertOK("DirectX Error", message);
      }
      else
         Platform::AlertOK("DirectX Error!",
                           "Failed to initialize Direct3D! Make sure you have DirectX 9 installed, and are running "
                           "a graphics card that supports Pixel Shader 1.1.");
      // May return in a hosted run; a device the call left behind is then released and null
      // returned, which makes init stop early.
      Platform::endOrNoteHostedFailure(1);
      if (device)
         device->Release();
      return nullptr;
   }
   return device;
}

GFXPCD3D9Setup::Capabilities GFXPCD3D9Setup::readCapabilities(IDirect3DDevice9* device)
{
   Capabilities out;
   D3DCAPS9 caps = {};
   device->GetDeviceCaps(&caps);

   out.pixelShaderVersion = shaderVersion(caps.PixelShaderVersion);
   Con::printf("   Pix version detected: %f", out.pixelShaderVersion);
   // A forced version may only lower what the card offers.
   if (Con::getBoolVariable("$pref::Video::forcePixVersion"))
   {
      // The card's own version is the default, so forcing without a value changes nothing. With a
      // 3.0 card, a forced 2.0 is taken and a forced 4.0 is ignored.
      const F32 forced = Con::getFloatVariable("$pref::Video::forcedPixVersion", out.pixelShaderVersion);
      if (forced < out.pixelShaderVersion)
      {
         out.pixelShaderVersion = forced;
         Con::errorf("   Forced pix version: %f", out.pixelShaderVersion);
      }
   }

   out.vertexShaderVersion = shaderVersion(caps.VertexShaderVersion);
   Con::printf("   Vert version detected: %f", out.vertexShaderVersion);

   // Uses the version after any forcing, so a 3.0 card forced to 1.1 gets 4 samplers, and one
   // forced to 1.4 gets 6. Only a version of 0 or below falls through to the fixed-function
   // texture count.
   if (out.pixelShaderVersion >= 2.0f)
      out.samplerCount = 16;
   else if (out.pixelShaderVersion >= 1.4f)
      out.samplerCount = 6;
   else if (out.pixelShaderVersion > 0.0f)
      out.samplerCount = 4;
   else
      out.samplerCount = caps.MaxSimultaneousTextures;
   Con::printf("   Maximum number of simultaneous samplers: %d", S32(out.samplerCount));

   out.renderTargetCount = caps.NumSimultaneousRTs;
   Con::printf("   Number of simultaneous render targets: %d", S32(out.renderTargetCount));

   // With a null output pointer CreateQuery only reports whether the type is supported, so there
   // is no query object to release.
   out.occlusionQueries = SUCCEEDED(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr));
   Con::printf("   Hardware occlusion query detected: %s", out.occlusionQueries ? "Yes" : "No");
   return out;
}

void GFXPCD3D9Setup::setTextureStageState(IDirect3DDevice9* device, U32 stage, U32 state, U32 value)
{
   // The state indexes the translation table below; one past its end is dropped without a message.
   if (state >= GFXTSS_COUNT)
      return;
   // Only the two operation states carry engine values that need translating. Values of the other
   // states, and operations outside the enum, go to the device as they are.
   if ((state == GFXTSSColorOp || state == GFXTSSAlphaOp) && value < GFXTOP_COUNT)
      value = GFXD3D9TextureOp[value];
   device->SetTextureStageState(stage, GFXD3D9TextureStageState[state], value);
}

void GFXPCD3D9Setup::initStates(IDirect3DDevice9* device)
{
   // Fills the tables that turn the engine's state numbers into Direct3D's, which every loop below
   // indexes.
   GFXD3D9EnumTranslate::init();

   // Every state is sent, not just those in the table: the zeros cover the rest, so nothing is
   // left over from before.
   DWORD renderStates[GFXRenderState_COUNT] = {};
   for (const RenderStateDefault& entry : sRenderStateDefaults)
      renderStates[entry.state] = entry.value;
   for (U32 state = 0; state < GFXRenderState_COUNT; ++state)
      device->SetRenderState(GFXD3D9RenderState[state], renderStates[state]);

   for (U32 stage = 0; stage < sDefaultStageCount; ++stage)
   {
      // These are engine values, because they pass through setTextureStageState, which translates
      // the operations. The sampler states further down go to the device directly and so hold
      // Direct3D's own values.
      U32 stageStates[GFXTSS_COUNT] = {};
      // Only stage 0 is active: its colour is the texture times the current colour, and its alpha
      // is the first argument, the texture's. Stages 1 to 7 are disabled.
      stageStates[GFXTSSColorOp] = stage == 0 ? GFXTOPModulate : GFXTOPDisable;
      stageStates[GFXTSSAlphaOp] = stage == 0 ? GFXTOPSelectARG1 : GFXTOPDisable;
      stageStates[GFXTSSColorArg1] = stageStates[GFXTSSAlphaArg1] = GFXTATexture;
      stageStates[GFXTSSColorArg2] = stageStates[GFXTSSAlphaArg2] = GFXTACurrent;
      stageStates[GFXTSSColorArg0] = stageStates[GFXTSSAlphaArg0] = GFXTACurrent;
      stageStates[GFXTSSResultArg] = GFXTACurrent;
      // Each stage reads the texture coordinate set of its own number: stage 3 reads set 3.
      stageStates[GFXTSSTexCoordIndex] = stage;
      for (U32 state = 0; state < GFXTSS_COUNT; ++state)
         setTextureStageState(device, stage, state, stageStates[state]);
   }

   // Covers samplers 0 to 7 only; on a card with 16, the upper eight are not touched here.
   for (U32 sampler = 0; sampler < sDefaultStageCount; ++sampler)
   {
      DWORD samplerStates[GFXSAMP_COUNT] = {};
      samplerStates[GFXSAMPAddressU] = samplerStates[GFXSAMPAddressV] = samplerStates[GFXSAMPAddressW] =
         D3DTADDRESS_WRAP;
      samplerStates[GFXSAMPMagFilter] = samplerStates[GFXSAMPMinFilter] = D3DTEXF_POINT;
      samplerStates[GFXSAMPMipFilter] = D3DTEXF_NONE;
      samplerStates[GFXSAMPMaxAnisotropy] = 1;
      for (U32 state = 0; state < GFXSAMP_COUNT; ++state)
         device->SetSamplerState(sampler, GFXD3D9SamplerState[state], samplerStates[state]);
   }
}

GFXPCD3D9Setup::DeviceWait GFXPCD3D9Setup::waitForLostDevice(IDirect3DDevice9* device)
{
   HRESULT hr = device->TestCooperativeLevel();
   // A device that is not lost skips the loop, so a normal frame pays for a single test. Inside,
   // the device is tested again before each sleep, so one that recovers leaves without a further
   // wait.
   for (U32 i = 0; hr == D3DERR_DEVICELOST && i < sLostDeviceTries; ++i)
   {
      hr = device->TestCooperativeLevel();
      if (hr != D3DERR_DEVICELOST)
         break;
      Con::warnf("GFXPCD3D9Device::beginScene - Device needs to be reset, waiting on device...");
      sleep(sLostDeviceSleepMs);
   }
   if (hr == D3DERR_DEVICELOST)
   {
      Con::errorf("GFXPCD3D9Device::beginScene - Device lost and reset wait time exceeded, skipping reset (will "
                  "retry later)");
      // beginSceneInternal answers this by skipping the frame, and the next frame starts a new
      // wait.
      return DeviceStillLost;
   }
   if (hr == D3DERR_DEVICENOTRESET)
   {
      Con::warnf("GFXPCD3D9Device::beginScene - Device needs to be reset, resetting device...");
      // The device is back but unusable until it is reset; the caller does that, since the
      // presentation parameters belong to the primary window target.
      return DeviceNeedsReset;
   }
   return DeviceReady;
}

void GFXPCD3D9Setup::setSleepFunction(void (*sleep)(U32 milliseconds))
{
   // Passing null brings back the platform's sleep.
   sSleep = sleep;
}

void GFXPCD3D9Setup::sleep(U32 milliseconds)
{
   if (sSleep)
      sSleep(milliseconds);
   else
      Platform::sleep(milliseconds);
}
