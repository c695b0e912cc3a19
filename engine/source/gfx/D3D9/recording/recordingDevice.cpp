// The recording back end's device.
#include "gfx/D3D9/recording/recordingDevice.h"

#include "gfx/D3D9/d3d9Names.h"
#include "gfx/D3D9/recording/recordingSession.h"

#include <algorithm>
#include <cstring>

namespace
{
   // Plays the part of a Direct3D 9 device that draws nothing: it checks arguments, logs calls to
   // the shared RecordingSession and remembers the state it was given. Resource creation follows
   // one path: the arguments become text, a scripted result is taken, the arguments are checked,
   // and the call ends with a logged refusal or a new object that shares the device's core. Of the
   // calls here, only Clear and the two surface copies change pixels. Draws are accepted only
   // between BeginScene and EndScene, and Reset succeeds only once callers have released their
   // default-pool objects.
   RecordingSession& session()
   {
      return RecordingSession::get();
   }

   // Used in pairs with failureName at the end of a log format: together they add " -> " and the
   // error name after a failure and nothing after a success, so successful calls keep a short
   // line.
   const char* failure(HRESULT hr)
   {
      return hr == D3D_OK ? "" : " -> ";
   }

   const char* failureName(HRESULT hr)
   {
      return hr == D3D_OK ? "" : D3D9Names::result(hr);
   }

   // Values are parted by spaces, with a bar at every fourth one to show register or row bounds:
   // 1, 2, 3, 4, 5 become "1 2 3 4|5". %g keeps six significant digits, so values that differ only
   // beyond that look the same in the log.
   std::string floats(const F32* values, U32 count)
   {
      std::string text;
      char number[32];
      for (U32 i = 0; i < count; ++i)
      {
         std::snprintf(number, sizeof(number), "%s%g", i == 0 ? "" : (i % 4 == 0 ? "|" : " "), values[i]);
         text += number;
      }
      return text;
   }

   // Uses the same layout as floats, so integer and float constants read alike in the log.
   std::string ints(const S32* values, U32 count)
   {
      std::string text;
      for (U32 i = 0; i < count; ++i)
      {
         text += i == 0 ? "" : (i % 4 == 0 ? "|" : " ");
         text += std::to_string(values[i]);
      }
      return text;
   }

   // Reads r, g, b and a as one run of four floats, which relies on their order and tight packing
   // in the structure.
   std::string colour(const D3DCOLORVALUE& c)
   {
      return floats(&c.r, 4);
   }

   std::string vector3(const D3DVECTOR& v)
   {
      return floats(&v.x, 3);
   }

   // The names are indexed by the D3DDECLUSAGE value, so their order must follow that enumeration:
   // 5 gives TEXCOORD. Values past the end of the table give "?" instead of reading beyond it.
   const char* declUsageName(BYTE usage)
   {
      static const char* const names[] = {"POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE",
                                          "TEXCOORD", "TANGENT",     "BINORMAL",     "TESSFACTOR",
                                          "POSITIONT", "COLOR",      "FOG",          "DEPTH",  "SAMPLE"};
      return usage < sizeof(names) / sizeof(names[0]) ? names[usage] : "?";
   }

   // Indexed by the D3DDECLTYPE value, of which only the first five are named; the others are
   // logged as "?" without being refused.
   const char* declTypeName(BYTE type)
   {
      static const char* const names[] = {"FLOAT1", "FLOAT2", "FLOAT3", "FLOAT4", "D3DCOLOR"};
      return type < 5 ? names[type] : "?";
   }

   // This pair of overloads lets the loggedConstants template pick the float or integer text from
   // the type of its data.
   std::string values(const F32* data, U32 count)
   {
      return floats(data, count);
   }

   std::string values(const S32* data, U32 count)
   {
      return ints(data, count);
   }

   /// Logs a call that stored shader constants, with the values or its failure.
   template <class T>
   HRESULT loggedConstants(const char* call, HRESULT hr, UINT start, const T* data, UINT count)
   {
      // Data is read only after a success, when it must hold four values for each register: a
      // count of 2 logs eight values. The failure line leaves the values out, since the pointer
      // may be the very thing that was wrong.
      if (hr != D3D_OK)
         session().log("%s(%u, %u) -> D3DERR_INVALIDCALL", call, start, count);
      else
         session().log("%s(%u, %u, %s)", call, start, count, values(data, count * 4).c_str());
      return hr;
   }

   /// A creation that failed: logged with its result, and nothing handed out.
   template <class I>
   HRESULT refused(const char* call, const std::string& args, HRESULT hr, I** out)
   {
      // The out pointer may be null here, because a missing one is itself a reason to refuse a
      // creation.
      session().log("%s(%s) -> %s", call, args.c_str(), D3D9Names::result(hr));
      if (out)
         *out = nullptr;
      return hr;
   }

   /// A creation that worked: logged with the new object's name, which is handed out.
   template <class I, class T>
   HRESULT made(const char* call, const std::string& args, T* object, I** out)
   {
      // Unlike refused, this writes through out without a test, so callers must have ruled out
      // null first. The assignment below also converts the recording class to the interface the
      // caller asked for.
      session().log("%s(%s) -> %s", call, args.c_str(), object->name().c_str());
      *out = object;
      return D3D_OK;
   }
}

// The core and the copied parameters must exist before the body runs, because makeImplicitTargets
// passes the core to each object it makes and takes sizes and formats from mParams.
RecordingDevice9::RecordingDevice9(UINT adapter, D3DDEVTYPE type, DWORD behaviorFlags,
                                   const D3DPRESENT_PARAMETERS& params)
   : RecordingObject("device", nullptr, false), mCoreRef(std::make_shared<RecordingCore>()), mAdapter(adapter),
     mType(type), mBehaviorFlags(behaviorFlags), mParams(params)
{
   makeImplicitTargets();
}

RecordingDevice9::~RecordingDevice9()
{
   dropBindings();
   dropTargets();
}

// Builds the targets a device owns from the start and binds them. It serves both the constructor
// and Reset, so mParams must already hold the parameters to build from.
void RecordingDevice9::makeImplicitTargets()
{
   RecordingSwapChain* chain = new RecordingSwapChain(mCoreRef, mParams, true);
   chain->keepForDevice();
   // The member takes the chain before dropInternal is called, so the device already holds it when
   // that reference goes. The depth surface below follows the same order.
   mImplicitSwapChain.set(chain);
   chain->dropInternal();
   // Target 0 starts out as the chain's back buffer, which is what the program draws to until it
   // sets another.
   mRenderTargets[0].set(chain->backBuffer);
   // Cleared first so that a Reset without automatic depth does not keep the surface of the
   // earlier parameters.
   mImplicitDepth.set(nullptr);
   if (mParams.EnableAutoDepthStencil)
   {
      // The depth surface takes its size and multisampling from the back buffer's parameters, so
      // the two match as a pair.
      RecordingSurface* depth = new RecordingSurface(
         mCoreRef,
         std::make_shared<RecordingPixels>(mParams.AutoDepthStencilFormat, mParams.BackBufferWidth,
                                           mParams.BackBufferHeight),
         D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, mParams.MultiSampleType, mParams.MultiSampleQuality, true);
      depth->keepForDevice();
      mImplicitDepth.set(depth);
      depth->dropInternal();
   }
   // Without automatic depth this binds null, and GetDepthStencilSurface then reports that nothing
   // is available.
   mDepthStencil.set(mImplicitDepth);
   // The viewport covers the whole back buffer at full depth range: 1024 by 768 gives 0, 0, 1024,
   // 768, 0, 1.
   mViewport = {0, 0, mParams.BackBufferWidth, mParams.BackBufferHeight, 0.0f, 1.0f};
}

// --- the device and its swap chains ------------------------------------------------------------------------

HRESULT RecordingDevice9::TestCooperativeLevel()
{
   HRESULT hr = session().takeScripted("TestCooperativeLevel");
   // The session's device state decides the answer only when no failure was scripted. Lost means
   // the program must wait, NotReset that it may call Reset now.
   if (hr == D3D_OK)
   {
      if (session().getDeviceState() == RecordingSession::Lost)
         hr = D3DERR_DEVICELOST;
      else if (session().getDeviceState() == RecordingSession::NotReset)
         hr = D3DERR_DEVICENOTRESET;
   }
   session().log("TestCooperativeLevel() -> %s", D3D9Names::result(hr));
   return hr;
}

// Reads the same settings as the creation object's query, with the adapter and type this device
// was made with, so the two agree while the settings stay unchanged.
HRESULT RecordingDevice9::GetDeviceCaps(D3DCAPS9* caps)
{
   session().log("GetDeviceCaps()");
   if (!caps)
      return D3DERR_INVALIDCALL;
   *caps = session().settings.caps(mAdapter, mType);
   return D3D_OK;
}

// Works in two halves. The first gathers reasons to refuse and logs the outcome without changing
// the device; the second runs only on success and rebuilds targets and state. A NotReset device is
// let through, while a Lost one is refused.
HRESULT RecordingDevice9::Reset(D3DPRESENT_PARAMETERS* params)
{
   HRESULT hr = session().takeScripted("Reset");
   if (hr == D3D_OK && !params)
      hr = D3DERR_INVALIDCALL;
   if (hr == D3D_OK && session().getDeviceState() == RecordingSession::Lost)
      hr = D3DERR_DEVICELOST;

   // The device's default-pool objects must all have been released by the caller, and so must every
   // reference the caller took to the device's own targets.
   U32 alive = 0;
   // Only references taken by callers count. An object that is alive merely because the device has
   // it bound does not block the reset, since the bindings are dropped below.
   for (RecordingObject* object : mCoreRef->defaultPool)
      if (object->externalRefs() > 0)
         ++alive;
   // The device's own targets are tested by hand, apart from the default-pool list. A caller that
   // fetched the back buffer and has not released it makes this count one higher.
   if (mImplicitSwapChain && mImplicitSwapChain->backBuffer->externalRefs() > 0)
      ++alive;
   if (mImplicitDepth && mImplicitDepth->externalRefs() > 0)
      ++alive;
   if (hr == D3D_OK && alive > 0)
      hr = D3DERR_INVALIDCALL;

   // The count is logged whenever it accompanies D3DERR_INVALIDCALL, so a null params with objects
   // still held shows both facts on one line.
   if (hr == D3DERR_INVALIDCALL && alive > 0)
      session().log("Reset(%s) -> D3DERR_INVALIDCALL (%u default-pool objects still held)",
                    params ? recordingParamsText(*params).c_str() : "null", alive);
   else
      session().log("Reset(%s)%s%s", params ? recordingParamsText(*params).c_str() : "null", failure(hr),
                    failureName(hr));
   // Leaving here keeps the old parameters, bindings and scene flag, so a refused Reset can be
   // tried again after the caller releases its objects.
   if (hr != D3D_OK)
      return hr;

   // Must come before makeImplicitTargets, which reads mParams rather than taking arguments.
   mParams = *params;
   dropBindings();
   // The old target and depth surface are let go before their replacements are made, so the
   // bindings do not carry over from one set of targets to the next.
   mRenderTargets[0].set(nullptr);
   mDepthStencil.set(nullptr);
   makeImplicitTargets();
   clearStates();
   // A scene that was open is forgotten, so the program has to call BeginScene again before it
   // draws.
   mInScene = false;
   // This ends a simulated loss: from here TestCooperativeLevel and Present succeed again unless a
   // failure is scripted.
   session().setDeviceState(RecordingSession::Operational);
   return D3D_OK;
}

HRESULT RecordingDevice9::Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion)
{
   HRESULT hr = session().takeScripted("Present");
   // Lost and NotReset give the same answer here; a program learns which of the two it is from
   // TestCooperativeLevel.
   if (hr == D3D_OK && session().getDeviceState() != RecordingSession::Operational)
      hr = D3DERR_DEVICELOST;
   session().log("Present()%s%s", failure(hr), failureName(hr));
   // Only successful presents are counted, and on the device's own chain, so the count stays put
   // while the device is lost.
   if (hr == D3D_OK)
      ++mImplicitSwapChain->presents;
   return hr;
}

HRESULT RecordingDevice9::GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain)
{
   if (index != 0 || !swapChain)
   {
      session().log("GetSwapChain(%u) -> D3DERR_INVALIDCALL", index);
      return D3DERR_INVALIDCALL;
   }
   session().log("GetSwapChain(0) -> %s", mImplicitSwapChain->name().c_str());
   // The caller receives a reference of its own and must release it, as is usual for Direct3D
   // getters.
   mImplicitSwapChain->addExternal();
   *swapChain = mImplicitSwapChain;
   return D3D_OK;
}

HRESULT RecordingDevice9::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params, IDirect3DSwapChain9** swapChain)
{
   HRESULT hr = session().takeScripted("CreateAdditionalSwapChain");
   // Additional chains must be windowed; a request for a full-screen one is refused like a null
   // argument.
   if (hr == D3D_OK && (!params || !swapChain || !params->Windowed))
      hr = D3DERR_INVALIDCALL;
   if (hr != D3D_OK)
   {
      session().log("CreateAdditionalSwapChain(%s) -> %s", params ? recordingParamsText(*params).c_str() : "null",
                    D3D9Names::result(hr));
      return hr;
   }
   // The last constructor argument is false here and true in makeImplicitTargets, which tells an
   // additional chain from the device's own.
   return made("CreateAdditionalSwapChain", recordingParamsText(*params),
               new RecordingSwapChain(mCoreRef, *params, false), swapChain);
}

HRESULT RecordingDevice9::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                        IDirect3DSurface9** surface)
{
   // Only the device's own chain can be reached by number. The back buffer index and type are
   // passed on to that chain's own method.
   if (swapChain != 0)
   {
      session().log("GetBackBuffer(%u, %u) -> D3DERR_INVALIDCALL", swapChain, index);
      return D3DERR_INVALIDCALL;
   }
   return mImplicitSwapChain->GetBackBuffer(index, type, surface);
}

HRESULT RecordingDevice9::BeginScene()
{
   HRESULT hr = session().takeScripted("BeginScene");
   // Scenes do not nest: a second BeginScene without an EndScene between them fails and leaves the
   // first scene open.
   if (hr == D3D_OK && mInScene)
      hr = D3DERR_INVALIDCALL;
   session().log("BeginScene()%s%s", failure(hr), failureName(hr));
   if (hr == D3D_OK)
      mInScene = true;
   return hr;
}

HRESULT RecordingDevice9::EndScene()
{
   HRESULT hr = session().takeScripted("EndScene");
   if (hr == D3D_OK && !mInScene)
      hr = D3DERR_INVALIDCALL;
   session().log("EndScene()%s%s", failure(hr), failureName(hr));
   // The flag is cleared whatever the result, so after a scripted failure the device is out of the
   // scene and draws are refused until the next BeginScene.
   mInScene = false;
   return hr;
}

HRESULT RecordingDevice9::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, F32 z, DWORD stencil)
{
   session().log("Clear(%u, %s, 0x%08x, %g, %u)", count,
                 std::string(flags & D3DCLEAR_TARGET ? "TARGET" : "")
                    .append(flags & D3DCLEAR_ZBUFFER ? "|ZBUFFER" : "")
                    .append(flags & D3DCLEAR_STENCIL ? "|STENCIL" : "")
                    .c_str(),
                 color, z, stencil);
   // The colour target takes the colour, byte for byte as the device stores it (blue, green, red, alpha).
   RecordingSurface* target = mRenderTargets[0];
   // The colour is a 32-bit value copied as it lies in memory, so only uncompressed formats of
   // four bytes per pixel are filled. On a little-endian machine 0xFF112233 lands as the bytes 33
   // 22 11 FF. Other formats, and the depth and stencil values, are only logged.
   if ((flags & D3DCLEAR_TARGET) && target && RecordingPixels::bytesPer(target->pixels->format) == 4 &&
       !RecordingPixels::isCompressed(target->pixels->format))
   {
      RecordingPixels& pixels = *target->pixels;
      for (UINT y = 0; y < pixels.height; ++y)
         for (UINT x = 0; x < pixels.width; ++x)
            std::memcpy(pixels.at(x, y), &color, 4);
   }
   return D3D_OK;
}

// --- resources --------------------------------------------------------------------------------------------

HRESULT RecordingDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*)
{
   // The text is made before any check because the refusal and the success both log it. A 256 by
   // 128 texture with one level starts "256x128, 1, ".
   const std::string args = std::to_string(width) + "x" + std::to_string(height) + ", " + std::to_string(levels) +
                            ", " + D3D9Names::usage(usage).utf8() + ", " + D3D9Names::format(format).utf8() + ", " +
                            D3D9Names::pool(pool);
   // A scripted failure takes precedence over the argument checks, which each run only while the
   // result is still D3D_OK. The other resource creation methods keep the same order.
   HRESULT hr = session().takeScripted("CreateTexture");
   if (hr == D3D_OK && (!texture || width == 0 || height == 0))
      hr = D3DERR_INVALIDCALL;
   // The limits themselves are allowed: with a maximum width of 2048, 2048 passes and 2049 is
   // refused.
   if (hr == D3D_OK && (width > session().settings.maxTextureWidth || height > session().settings.maxTextureHeight))
      hr = D3DERR_INVALIDCALL;
   // Render targets and dynamic textures can only live in the default pool.
   if (hr == D3D_OK && (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DYNAMIC)) &&
       pool == D3DPOOL_MANAGED)
      hr = D3DERR_INVALIDCALL;
   if (hr != D3D_OK)
      return refused("CreateTexture", args, hr, texture);
   // The out pointer was checked above, as made requires. The level count is passed on unchanged,
   // 0 included.
   return made("CreateTexture", args, new RecordingTexture(mCoreRef, width, height, levels, usage, format, pool), texture);
}

HRESULT RecordingDevice9::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                              D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                              HANDLE*)
{
   const std::string args = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth) +
                            ", " + std::to_string(levels) + ", " + D3D9Names::usage(usage).utf8() + ", " +
                            D3D9Names::format(format).utf8() + ", " + D3D9Names::pool(pool);
   HRESULT hr = session().takeScripted("CreateVolumeTexture");
   // All three dimensions must be non-zero, and the size limits of the settings are not applied to
   // volumes.
   if (hr == D3D_OK && (!texture || width == 0 || height == 0 || depth == 0))
      hr = D3DERR_INVALIDCALL;
   if (hr != D3D_OK)
      return refused("CreateVolumeTexture", args, hr, texture);
   return made("CreateVolumeTexture", args,
               new RecordingVolumeTexture(mCoreRef, width, height, depth, levels, usage, format, pool), texture);
}

// A single edge length sets the size of the faces, so one zero test covers both directions. A cube
// used as a render target must be in the default pool, and every other pool is refused.
HRESULT RecordingDevice9::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DCubeTexture9** texture, HANDLE*)
{
   const std::string args = std::to_string(edge) + ", " + std::to_string(levels) + ", " +
                            D3D9Names::usage(usage).utf8() + ", " + D3D9Names::format(format).utf8() + ", " +
                            D3D9Names::pool(pool);
   HRESULT hr = session().takeScripted("CreateCubeTexture");
   if (hr == D3D_OK && (!texture || edge == 0))
      hr = D3DERR_INVALIDCALL;
   if (hr == D3D_OK && (usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT)
      hr = D3DERR_INVALIDCALL;
   if (hr != D3D_OK)
      return refused("CreateCubeTexture", args, hr, texture);
   return made("CreateCubeTexture", args, new RecordingCubeTexture(mCoreRef, edge, levels, usage, format, pool), texture);
}

// The vertex format code takes no part in the recording: it is neither logged nor passed to the
// buffer, which is described by length, usage and pool alone.
HRESULT RecordingDevice9::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** buffer, HANDLE*)
{
   const std::string args =
      std::to_string(length) + ", " + D3D9Names::usage(usage).utf8() + ", " + D3D9Names::pool(pool);
   HRESULT hr = session().takeScripted("CreateVertexBuffer");
   if (hr == D3D_OK && (!buffer || length == 0))
      hr = D3DERR_INVALIDCALL;
   if (hr != D3D_OK)
      return refused("CreateVertexBuffer", args, hr, buffer);
   return made("CreateVertexBuffer", args, new RecordingVertexBuffer(mCoreRef, length, usage, pool), buffer);
}

HRESULT RecordingDevice9::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer9** buffer, HANDLE*)
{
   const std::string args = std::to_string(length) + ", " + D3D9Names::usage(usage).utf8() + ", " +
                            D3D9Names::format(format).utf8() + ", " + D3D9Names::pool(pool);
   HRESULT hr = session().takeScripted("CreateIndexBuffer");
   // Only the 16-bit and 32-bit index formats are accepted; a zero length or a missing out pointer
   // fails in the same way.
   if (hr == D3D_OK && (!buffer || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)))
      hr = D3DERR_INVALIDCALL;
   if (hr != D3D_OK)
      return refused("CreateIndexBuffer", args, hr, buffer);
   return made("CreateIndexBuffer", args, new RecordingIndexBuffer(mCoreRef, length, usage, format, pool), buffer);
}

HRESULT RecordingDevice9::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                             D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL lockable,
                                             IDirect3DSurface9** surface, HANDLE*)
{
   const std::string args = std::to_string(width) + "x" + std::to_string(height) + ", " +
                            D3D9Names::format(format).utf8() + ", " + D3D9Names::multiSample(multiSample).utf8() +
                            "/" + std::to_string(quality) + (lockable ? ", lockable" : "");
   HRESULT hr = session().takeScripted("CreateRenderTarget");
   if (hr == D3D_OK && (!surface || width == 0 || height == 0))
      hr = D3DERR_INVALIDCALL;
   if (hr != D3D_OK)
      return refused("CreateRenderTarget", args, hr, surface);
   // The surface is marked with render-target usage, which is what SetRenderTarget tests later,
   // and is placed in the default pool. Whether it is lockable appears only in the log text.
   return made("CreateRenderTarget", args, new RecordingSurface(mCoreRef, std::make_shared<RecordingPixels>(format, width, height),
                                                 D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, multiSample, quality), surface);
}

HRESULT RecordingDevice9::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                    D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL discard,
                                                    IDirect3DSurface9** surface, HANDLE*)
{
   const std::string args = std::to_string(width) + "x" + std::to_string(height) + ", " +
                            D3D9Names::format(format).utf8() + ", " + D3D9Names::multiSample(multiSample).utf8() +
                            "/" + std::to_string(quality) + (discard ? ", discard" : "");
   HRESULT hr = session().takeScripted("CreateDepthStencilSurface");
   if (hr == D3D_OK && (!surface || width == 0 || height == 0))
      hr = D3DERR_INVALIDCALL;
   if (hr != D3D_OK)
      return refused("CreateDepthStencilSurface", args, hr, surface);
   // The depth-stencil usage given here is what SetDepthStencilSurface looks for when the surface
   // is bound. The discard flag is only logged.
   return made("CreateDepthStencilSurface", args, new RecordingSurface(mCoreRef, std::make_shared<RecordingPixels>(format, width, height),
                                                 D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, multiSample, quality), surface);
}

HRESULT RecordingDevice9::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                                      const RECT* destRect, D3DTEXTUREFILTERTYPE filter)
{
   // The cast gives null both for a null argument and for a surface of another class, so the test
   // below refuses the two alike.
   RecordingSurface* from = dynamic_cast<RecordingSurface*>(source);
   RecordingSurface* to = dynamic_cast<RecordingSurface*>(dest);
   HRESULT hr = session().takeScripted("StretchRect");
   if (hr == D3D_OK && (!from || !to || from == to))
      hr = D3DERR_INVALIDCALL;
   // Logged before the copy and for every outcome, with rectangles reduced to "part" or "whole". A
   // success on the log line therefore does not mean that pixels moved: differing formats also
   // return D3D_OK and leave the destination as it was.
   session().log("StretchRect(%s, %s, %s)%s%s", recordingName(from).c_str(), recordingName(to).c_str(),
                 sourceRect || destRect ? "part" : "whole", failure(hr), failureName(hr));
   // Whole surfaces of one size and format are copied; anything else is only recorded.
   if (hr == D3D_OK && !sourceRect && !destRect && from->pixels->format == to->pixels->format &&
       from->pixels->bytes.size() == to->pixels->bytes.size())
      to->pixels->bytes = from->pixels->bytes;
   return hr;
}

HRESULT RecordingDevice9::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest)
{
   RecordingSurface* from = dynamic_cast<RecordingSurface*>(renderTarget);
   RecordingSurface* to = dynamic_cast<RecordingSurface*>(dest);
   HRESULT hr = session().takeScripted("GetRenderTargetData");
   // Stricter than StretchRect: the destination must be in system memory, and a difference in
   // format or byte count is an error instead of a call that is merely recorded.
   if (hr == D3D_OK && (!from || !to || to->pool != D3DPOOL_SYSTEMMEM ||
                        from->pixels->format != to->pixels->format ||
                        from->pixels->bytes.size() != to->pixels->bytes.size()))
      hr = D3DERR_INVALIDCALL;
   session().log("GetRenderTargetData(%s, %s)%s%s", recordingName(from).c_str(), recordingName(to).c_str(),
                 failure(hr), failureName(hr));
   // The bytes are copied into the destination's own storage, so later changes to the render
   // target do not show in the data already read.
   if (hr == D3D_OK)
      to->pixels->bytes = from->pixels->bytes;
   return hr;
}

HRESULT RecordingDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** decl)
{
   std::vector<D3DVERTEXELEMENT9> list;
   std::string args;
   // A declaration ends at the element of stream 0xFF; one longer than any device takes is refused.
   for (U32 i = 0; elements && i < 65 && elements[i].Stream != 0xFF; ++i)
   {
      // The closing element is not stored, so the list holds only real elements. A null array
      // skips the loop and leaves both the list and the text empty.
      list.push_back(elements[i]);
      char text[96];
      // Each element reads as stream, offset, type and usage with its index: a normal at byte 12
      // of stream 0 gives "0:12 FLOAT3 NORMAL0".
      std::snprintf(text, sizeof(text), "%s%u:%u %s %s%u", args.empty() ? "" : ", ", elements[i].Stream,
                    elements[i].Offset, declTypeName(elements[i].Type), declUsageName(elements[i].Usage),
                    elements[i].UsageIndex);
      args += text;
   }
   HRESULT hr = session().takeScripted("CreateVertexDeclaration");
   // The loop reads one element more than is allowed so that this test can tell the cases apart:
   // 64 elements and an end marker give a size of 64 and pass, while a 65th makes the size 65 and
   // is refused.
   if (hr == D3D_OK && (!elements || !decl || list.size() > 64))
      hr = D3DERR_INVALIDCALL;
   if (hr != D3D_OK)
      return refused("CreateVertexDeclaration", args, hr, decl);
   return made("CreateVertexDeclaration", args, new RecordingVertexDeclaration(mCoreRef, list), decl);
}

HRESULT RecordingDevice9::CreateVertexShader(const DWORD* function, UINT sizeInBytes, IDirect3DVertexShader9** shader)
{
   const std::string args = std::to_string(sizeInBytes) + " bytes";
   HRESULT hr = session().takeScripted("CreateVertexShader");
   // The byte code is not examined here; a non-null pointer and a non-zero size are enough. The
   // size is also all that the log tells about the program.
   if (hr == D3D_OK && (!function || !shader || sizeInBytes == 0))
      hr = D3DERR_INVALIDCALL;
   if (hr != D3D_OK)
      return refused("CreateVertexShader", args, hr, shader);
   return made("CreateVertexShader", args, new RecordingVertexShader(mCoreRef, function, sizeInBytes), shader);
}

// Keeps the same rules as CreateVertexShader, and differs only in the class it makes and the call
// name it logs.
HRESULT RecordingDevice9::CreatePixelShader(const DWORD* function, UINT sizeInBytes, IDirect3DPixelShader9** shader)
{
   const std::string args = std::to_string(sizeInBytes) + " bytes";
   HRESULT hr = session().takeScripted("CreatePixelShader");
   if (hr == D3D_OK && (!function || !shader || sizeInBytes == 0))
      hr = D3DERR_INVALIDCALL;
   if (hr != D3D_OK)
      return refused("CreatePixelShader", args, hr, shader);
   return made("CreatePixelShader", args, new RecordingPixelShader(mCoreRef, function, sizeInBytes), shader);
}

HRESULT RecordingDevice9::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query)
{
   HRESULT hr = session().takeScripted("CreateQuery");
   const RecordingSettings& s = session().settings;
   // Only event and occlusion queries can succeed, each behind its own switch in the settings, so
   // a test can run the program as if either kind were absent.
   if (hr == D3D_OK && !((type == D3DQUERYTYPE_EVENT && s.eventQueries) ||
                         (type == D3DQUERYTYPE_OCCLUSION && s.occlusionQueries)))
      hr = D3DERR_NOTAVAILABLE;
   // A null query pointer is a valid way to ask whether a type is supported. It returns the result
   // without making an object, and the log marks it as a probe.
   if (hr != D3D_OK || !query)
   {
      session().log("CreateQuery(%s%s) -> %s", D3D9Names::queryType(type), query ? "" : ", probe",
                    D3D9Names::result(hr));
      if (query)
         *query = nullptr;
      return hr;
   }
   // This local name hides the made helper, so the log line and the hand-over are written out
   // here.
   RecordingQuery* made = new RecordingQuery(mCoreRef, type);
   session().log("CreateQuery(%s) -> %s", D3D9Names::queryType(type), made->name().c_str());
   *query = made;
   return D3D_OK;
}

// --- targets ----------------------------------------------------------------------------------------------

HRESULT RecordingDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
   // A null surface is allowed for targets other than 0 and empties that slot. A non-null surface
   // that fails the cast is refused by the test below.
   RecordingSurface* target = dynamic_cast<RecordingSurface*>(surface);
   HRESULT hr = D3D_OK;
   // Target 0 can never be empty, and every target must be a render target.
   if (index >= std::min<DWORD>(RenderTargetCount, session().settings.numSimultaneousRTs) ||
       (index == 0 && !target) || (surface && (!target || !(target->usage & D3DUSAGE_RENDERTARGET))))
      hr = D3DERR_INVALIDCALL;
   session().log("SetRenderTarget(%u, %s)%s%s", index, recordingName(target).c_str(), failure(hr), failureName(hr));
   if (hr != D3D_OK)
      return hr;
   // The index is below both the array size and the number of targets in the settings. With one
   // simultaneous target in the settings, index 1 has already been refused.
   mRenderTargets[index].set(target);
   // Binding target 0 resets the viewport to the whole surface, so a program that wants a smaller
   // one must set it after the target.
   if (index == 0)
      mViewport = {0, 0, target->pixels->width, target->pixels->height, 0.0f, 1.0f};
   return D3D_OK;
}

HRESULT RecordingDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
   // An empty slot, an index out of range and a null out pointer share one answer, and the out
   // pointer is cleared where there is one.
   if (index >= RenderTargetCount || !surface || !mRenderTargets[index])
   {
      session().log("GetRenderTarget(%u) -> D3DERR_NOTAVAILABLE", index);
      if (surface)
         *surface = nullptr;
      return D3DERR_NOTAVAILABLE;
   }
   session().log("GetRenderTarget(%u) -> %s", index, mRenderTargets[index]->name().c_str());
   // Adds the caller's reference. For the device's own back buffer it counts against Reset until
   // it is released.
   mRenderTargets[index]->addExternal();
   *surface = mRenderTargets[index];
   return D3D_OK;
}

HRESULT RecordingDevice9::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
   RecordingSurface* depth = dynamic_cast<RecordingSurface*>(surface);
   // Null is valid and leaves the device without a depth surface. A non-null surface must be of
   // the recording class and carry depth-stencil usage.
   HRESULT hr = surface && (!depth || !(depth->usage & D3DUSAGE_DEPTHSTENCIL)) ? D3DERR_INVALIDCALL : D3D_OK;
   session().log("SetDepthStencilSurface(%s)%s%s", recordingName(depth).c_str(), failure(hr), failureName(hr));
   if (hr == D3D_OK)
      mDepthStencil.set(depth);
   return hr;
}

HRESULT RecordingDevice9::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
   if (!surface || !mDepthStencil)
   {
      session().log("GetDepthStencilSurface() -> D3DERR_NOTAVAILABLE");
      if (surface)
         *surface = nullptr;
      return D3DERR_NOTAVAILABLE;
   }
   session().log("GetDepthStencilSurface() -> %s", mDepthStencil->name().c_str());
   // As with GetRenderTarget, the caller must release this reference, or a later Reset is refused
   // when it belongs to the device's own depth surface.
   mDepthStencil->addExternal();
   *surface = mDepthStencil;
   return D3D_OK;
}

HRESULT RecordingDevice9::SetViewport(const D3DVIEWPORT9* viewport)
{
   if (!viewport)
      return D3DERR_INVALIDCALL;
   session().log("SetViewport(%u, %u, %u, %u, %g, %g)", viewport->X, viewport->Y, viewport->Width, viewport->Height,
                 viewport->MinZ, viewport->MaxZ);
   // Stays in force until the next SetViewport, a new target 0 or a Reset replaces it.
   mViewport = *viewport;
   return D3D_OK;
}

// --- states -----------------------------------------------------------------------------------------------

HRESULT RecordingDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
   // The check comes first because the state then serves as an index into mRenderStates; a refused
   // state is logged by number, since it may have no name.
   if (!isRenderState(state))
   {
      session().log("SetRenderState(%u, %u) -> D3DERR_INVALIDCALL", U32(state), value);
      return D3DERR_INVALIDCALL;
   }
   session().log("SetRenderState(%s, %u)", D3D9Names::renderState(state), value);
   mRenderStates[state] = value;
   return D3D_OK;
}

HRESULT RecordingDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
   // Both stage and type are checked together, as both are used as indexes when the value is
   // stored.
   if (!isStageState(stage, type))
   {
      session().log("SetTextureStageState(%u, %u, %u) -> D3DERR_INVALIDCALL", stage, U32(type), value);
      return D3DERR_INVALIDCALL;
   }
   // For the two operation states the value is itself an enumeration, so it is logged by name; the
   // values of other types stay plain numbers.
   if (type == D3DTSS_COLOROP || type == D3DTSS_ALPHAOP)
      session().log("SetTextureStageState(%u, %s, %s)", stage, D3D9Names::textureStageState(type),
                    D3D9Names::textureOp(D3DTEXTUREOP(value)));
   else
      session().log("SetTextureStageState(%u, %s, %u)", stage, D3D9Names::textureStageState(type), value);
   mStageStates[stage][type] = value;
   return D3D_OK;
}

HRESULT RecordingDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
   if (!isSamplerState(sampler, type))
   {
      session().log("SetSamplerState(%u, %u, %u) -> D3DERR_INVALIDCALL", sampler, U32(type), value);
      return D3DERR_INVALIDCALL;
   }
   session().log("SetSamplerState(%u, %s, %u)", sampler, D3D9Names::samplerState(type), value);
   mSamplerStates[sampler][type] = value;
   return D3D_OK;
}

HRESULT RecordingDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
   if (!matrix)
      return D3DERR_INVALIDCALL;
   // Sixteen values in row order, with a bar between rows, so the identity reads "1 0 0 0|0 1 0
   // 0|0 0 1 0|0 0 0 1".
   session().log("SetTransform(%s, %s)", D3D9Names::transform(state).utf8(), floats(&matrix->m[0][0], 16).c_str());
   mTransforms[state] = *matrix;
   return D3D_OK;
}

HRESULT RecordingDevice9::SetLight(DWORD index, const D3DLIGHT9* light)
{
   if (!light)
      return D3DERR_INVALIDCALL;
   session().log("SetLight(%u, %s, diffuse %s, specular %s, ambient %s, position %s, direction %s, range %g, "
                 "falloff %g, attenuation %g %g %g, theta %g, phi %g)",
                 index, D3D9Names::lightType(light->Type), colour(light->Diffuse).c_str(),
                 colour(light->Specular).c_str(), colour(light->Ambient).c_str(), vector3(light->Position).c_str(),
                 vector3(light->Direction).c_str(), light->Range, light->Falloff, light->Attenuation0,
                 light->Attenuation1, light->Attenuation2, light->Theta, light->Phi);
   // Storing a light does not switch it on: the enabled flags live apart and change through
   // LightEnable, so the two calls may come in either order.
   mLights[index] = *light;
   return D3D_OK;
}

HRESULT RecordingDevice9::LightEnable(DWORD index, BOOL enable)
{
   session().log("LightEnable(%u, %s)", index, enable ? "true" : "false");
   // BOOL is an integer, so any non-zero value counts as enabled.
   mLightEnabled[index] = enable != 0;
   return D3D_OK;
}

HRESULT RecordingDevice9::SetMaterial(const D3DMATERIAL9* material)
{
   if (!material)
      return D3DERR_INVALIDCALL;
   session().log("SetMaterial(diffuse %s, ambient %s, specular %s, emissive %s, power %g)",
                 colour(material->Diffuse).c_str(), colour(material->Ambient).c_str(),
                 colour(material->Specular).c_str(), colour(material->Emissive).c_str(), material->Power);
   mMaterial = *material;
   return D3D_OK;
}

HRESULT RecordingDevice9::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
   // Casting to the shared recording base lets one path serve flat, cube and volume textures. Null
   // stays null and clears the stage, while a texture without that base is refused.
   RecordingObject* object = dynamic_cast<RecordingObject*>(texture);
   if (stage >= SamplerCount || (texture && !object))
   {
      session().log("SetTexture(%u, %s) -> D3DERR_INVALIDCALL", stage, recordingName(object).c_str());
      return D3DERR_INVALIDCALL;
   }
   session().log("SetTexture(%u, %s)", stage, recordingName(object).c_str());
   // Both pointers are passed because they view the same object through different bases: one as a
   // recording object, the other as the Direct3D interface.
   bindTexture(stage, object, texture);
   return D3D_OK;
}

// --- geometry and programs ----------------------------------------------------------------------------------

HRESULT RecordingDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* decl)
{
   RecordingVertexDeclaration* declaration = dynamic_cast<RecordingVertexDeclaration*>(decl);
   session().log("SetVertexDeclaration(%s)", recordingName(declaration).c_str());
   mDecl.set(declaration);
   return D3D_OK;
}

HRESULT RecordingDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
   RecordingVertexBuffer* vb = dynamic_cast<RecordingVertexBuffer*>(buffer);
   // Only stream 0 is modelled, and the other streams are refused even when the buffer is null.
   if (stream != 0)
   {
      session().log("SetStreamSource(%u, %s, %u, %u) -> D3DERR_INVALIDCALL", stream, recordingName(vb).c_str(), offset,
                    stride);
      return D3DERR_INVALIDCALL;
   }
   session().log("SetStreamSource(0, %s, %u, %u)", recordingName(vb).c_str(), offset, stride);
   // The buffer, offset and stride set here are what keepDraw later uses to find the vertices of a
   // draw.
   bindStream(vb, offset, stride);
   return D3D_OK;
}

HRESULT RecordingDevice9::SetIndices(IDirect3DIndexBuffer9* buffer)
{
   RecordingIndexBuffer* ib = dynamic_cast<RecordingIndexBuffer*>(buffer);
   session().log("SetIndices(%s)", recordingName(ib).c_str());
   mIndices.set(ib);
   return D3D_OK;
}

HRESULT RecordingDevice9::SetVertexShader(IDirect3DVertexShader9* shader)
{
   RecordingVertexShader* vs = dynamic_cast<RecordingVertexShader*>(shader);
   session().log("SetVertexShader(%s)", recordingName(vs).c_str());
   // Null is accepted and unbinds the program, which in Direct3D 9 selects fixed-function vertex
   // processing; SetPixelShader treats null the same way.
   mVertexShader.set(vs);
   return D3D_OK;
}

HRESULT RecordingDevice9::SetPixelShader(IDirect3DPixelShader9* shader)
{
   RecordingPixelShader* ps = dynamic_cast<RecordingPixelShader*>(shader);
   session().log("SetPixelShader(%s)", recordingName(ps).c_str());
   mPixelShader.set(ps);
   return D3D_OK;
}

HRESULT RecordingDevice9::SetVertexShaderConstantF(UINT startRegister, const F32* data, UINT count)
{
   // Values are stored before the log line is written, because that line depends on the result.
   // The register limit comes from the settings here, while the other three constant setters pass
   // fixed limits.
   const HRESULT hr =
      storeConstants(mVertexConstantsF, session().settings.maxVertexShaderConst, startRegister, data, count);
   return loggedConstants("SetVertexShaderConstantF", hr, startRegister, data, count);
}

HRESULT RecordingDevice9::SetVertexShaderConstantI(UINT startRegister, const S32* data, UINT count)
{
   const HRESULT hr = storeConstants(mVertexConstantsI, 16, startRegister, data, count);
   return loggedConstants("SetVertexShaderConstantI", hr, startRegister, data, count);
}

HRESULT RecordingDevice9::SetPixelShaderConstantF(UINT startRegister, const F32* data, UINT count)
{
   const HRESULT hr = storeConstants(mPixelConstantsF, 224, startRegister, data, count);
   return loggedConstants("SetPixelShaderConstantF", hr, startRegister, data, count);
}

HRESULT RecordingDevice9::SetPixelShaderConstantI(UINT startRegister, const S32* data, UINT count)
{
   const HRESULT hr = storeConstants(mPixelConstantsI, 16, startRegister, data, count);
   return loggedConstants("SetPixelShaderConstantI", hr, startRegister, data, count);
}

HRESULT RecordingDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
   // A draw outside a scene is logged with its failure but is neither counted nor kept.
   HRESULT hr = mInScene ? D3D_OK : D3DERR_INVALIDCALL;
   session().log("DrawPrimitive(%s, %u, %u)%s%s", D3D9Names::primitiveType(type), startVertex, primitiveCount,
                 failure(hr), failureName(hr));
   if (hr == D3D_OK)
   {
      ++mDrawCount;
      // Copying vertices for each draw costs time and memory, so it happens only when the session
      // asks for it.
      if (session().keepsDraws())
         keepDraw(type, startVertex, primitiveCount);
   }
   return hr;
}

// Copies the vertex bytes a draw would read, as they are at the time of the call, so later writes
// to the buffer do not alter the record.
void RecordingDevice9::keepDraw(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
   RecordingSession::Draw draw{type, startVertex, primitiveCount, mStreamStride, {}};
   // Held in 64 bits because the count is multiplied by up to 3 and then by the stride, which
   // could overflow 32 bits.
   U64 vertices = primitiveCount;
   switch (type)
   {
   // Turns primitives into vertices: two triangles need 6 vertices as a list but 4 as a strip or
   // fan, where each triangle after the first adds one. Types not named here, such as points, keep
   // one vertex per primitive.
   case D3DPT_LINELIST: vertices *= 2; break;
   case D3DPT_LINESTRIP: vertices += 1; break;
   case D3DPT_TRIANGLELIST: vertices *= 3; break;
   case D3DPT_TRIANGLESTRIP:
   case D3DPT_TRIANGLEFAN: vertices += 2; break;
   default: break;
   }
   // Without a bound buffer or with a stride of zero there is nothing to measure, and the draw is
   // kept with an empty vertex list.
   if (mStream && mStreamStride)
   {
      // Only what the buffer holds: a draw past its end keeps the vertices that exist.
      const std::vector<U8>& bytes = mStream->store.bytes;
      // With offset 0, stride 24 and start vertex 4, two listed triangles span bytes 96 to 240; a
      // buffer of 192 bytes cuts that to 96 to 192, which is four vertices.
      const U64 from = U64(mStreamOffset) + U64(startVertex) * mStreamStride;
      const U64 to = std::min<U64>(from + vertices * mStreamStride, bytes.size());
      // A start at or past the end of the buffer fails this test and leaves the list empty, so no
      // iterator is formed beyond the data.
      if (from < to)
         draw.vertices.assign(bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(to));
   }
   session().keepDraw(std::move(draw));
}

HRESULT RecordingDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, S32 baseVertex, UINT minIndex,
                                               UINT numVertices, UINT startIndex, UINT primitiveCount)
{
   HRESULT hr = mInScene ? D3D_OK : D3DERR_INVALIDCALL;
   session().log("DrawIndexedPrimitive(%s, %d, %u, %u, %u, %u)%s%s", D3D9Names::primitiveType(type), baseVertex,
                 minIndex, numVertices, startIndex, primitiveCount, failure(hr), failureName(hr));
   // Indexed draws follow the same scene rule and share the counter, but their vertices are not
   // copied, even when the session keeps draws.
   if (hr == D3D_OK)
      ++mDrawCount;
   return hr;
}
