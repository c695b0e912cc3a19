// The Direct3D 9-shaped interfaces: the creation object, the device and its resources, queries and swap
// chains, as the Direct3D 9 back end calls them. Every object is reference counted (AddRef, Release; the
// last Release deletes it). Direct3DCreate9 hands out the creation object of the back end in use.
#pragma once

#include "gfx/D3D9/d3d9Types.h"

// Lets the renderer talk to Direct3D 9 through abstract classes, so the same calls can go to
// another back end. The creation object answers questions about adapters and formats and makes the
// device; the device makes the resources, shaders, queries and extra swap chains, which are then
// bound through its Set calls and used by draws between BeginScene and EndScene. Callers own a
// reference to each object they get through an out pointer. Present shows the frame, and after a
// lost device a Reset must succeed before rendering goes on.
class IDirect3DDevice9;

class IDirect3DUnknown9
{
public:
   virtual ULONG AddRef() = 0;
   virtual ULONG Release() = 0;

protected:
   // Protected, so code holding an interface pointer cannot delete it and has to give up its
   // reference with Release.
   virtual ~IDirect3DUnknown9() = default;
};

class IDirect3DResource9 : public IDirect3DUnknown9
{
public:
   virtual D3DRESOURCETYPE GetType() = 0;
};

class IDirect3DSurface9 : public IDirect3DResource9
{
public:
   virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
   // A null rectangle locks the whole surface. Rows are the returned pitch apart, which can be
   // more than width times pixel size, and each successful lock needs its UnlockRect.
   virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
   virtual HRESULT UnlockRect() = 0;
};

class IDirect3DBaseTexture9 : public IDirect3DResource9
{
public:
   virtual DWORD GetLevelCount() = 0;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9
{
public:
   virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
   // Adds a reference to the surface, so the caller must release it; the same holds for
   // GetCubeMapSurface.
   virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
   virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
   virtual HRESULT UnlockRect(UINT level) = 0;
};

class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9
{
public:
   virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
   virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) = 0;
   virtual HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                            DWORD flags) = 0;
   virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) = 0;
};

class IDirect3DVolumeTexture9 : public IDirect3DBaseTexture9
{
public:
   virtual HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) = 0;
   virtual HRESULT UnlockBox(UINT level) = 0;
};

class IDirect3DVertexBuffer9 : public IDirect3DResource9
{
public:
   // Offset and size are in bytes, and 0 for both locks the whole buffer. The flags decide whether
   // the old contents are discarded or kept while the GPU may still read them.
   virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
   virtual HRESULT Unlock() = 0;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9
{
public:
   virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
   virtual HRESULT Unlock() = 0;
};

class IDirect3DVertexDeclaration9 : public IDirect3DUnknown9
{
};

class IDirect3DVertexShader9 : public IDirect3DUnknown9
{
};

class IDirect3DPixelShader9 : public IDirect3DUnknown9
{
};

class IDirect3DQuery9 : public IDirect3DUnknown9
{
public:
   virtual D3DQUERYTYPE GetType() = 0;
   // An occlusion query is issued once to begin and once to end, and only then asked with GetData;
   // an event query has only the end.
   virtual HRESULT Issue(DWORD flags) = 0;
   /// S_FALSE while the answer is not ready.
   virtual HRESULT GetData(void* data, DWORD size, DWORD flags) = 0;
};

class IDirect3DSwapChain9 : public IDirect3DUnknown9
{
public:
   virtual HRESULT Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion,
                           DWORD flags) = 0;
   virtual HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) = 0;
   virtual HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* params) = 0;
};

class IDirect3D9 : public IDirect3DUnknown9
{
public:
   virtual UINT GetAdapterCount() = 0;
   virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) = 0;
   // Gives the bound for EnumAdapterModes: modes run from 0 to this count minus 1, for the same
   // adapter and format.
   virtual UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) = 0;
   virtual HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) = 0;
   virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) = 0;
   // Success means that checkFormat can be used in this way with the display format. It is asked
   // before creating a resource in a format that not all hardware has.
   virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                     D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
   /// Writes the number of quality levels of the type when qualityLevels is given.
   virtual HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                              D3DMULTISAMPLE_TYPE multiSampleType, DWORD* qualityLevels) = 0;
   virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
   // The parameters are read and written: in windowed mode a back buffer size of 0 is replaced by
   // that of the window.
   virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) = 0;
};

class IDirect3DDevice9 : public IDirect3DUnknown9
{
public:
   // --- the device and its swap chains
   virtual HRESULT TestCooperativeLevel() = 0;
   virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
   // Default-pool resources and extra swap chains must be released first or the call fails. After
   // it the states are back at their defaults, so cached state has to be set again.
   virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
   virtual HRESULT Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion) = 0;
   virtual HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain) = 0;
   virtual HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params, IDirect3DSwapChain9** swapChain) = 0;
   virtual HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) = 0;
   virtual HRESULT BeginScene() = 0;
   virtual HRESULT EndScene() = 0;
   // A count of 0 with null rectangles clears the whole viewport. The flags choose among colour,
   // depth and stencil, and the values for those not chosen are ignored.
   virtual HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, F32 z, DWORD stencil) = 0;

   // --- resources
   virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                 IDirect3DTexture9** texture, HANDLE* shared) = 0;
   virtual HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                       D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                       HANDLE* shared) = 0;
   virtual HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                     IDirect3DCubeTexture9** texture, HANDLE* shared) = 0;
   virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                      IDirect3DVertexBuffer9** buffer, HANDLE* shared) = 0;
   virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                     IDirect3DIndexBuffer9** buffer, HANDLE* shared) = 0;
   virtual HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD quality, BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared) = 0;
   // Its multisample type has to match that of the render target it is used with.
   virtual HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                             D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL discard,
                                             IDirect3DSurface9** surface, HANDLE* shared) = 0;
   /// Copies between surfaces of one size and format (a resolve or a back-buffer grab).
   virtual HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                               const RECT* destRect, D3DTEXTUREFILTERTYPE filter) = 0;
   /// Copies a render target into a system-memory surface of its size and format.
   virtual HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) = 0;
   // No count is passed, so the array must finish with the end marker element.
   virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** decl) = 0;
   /// Shader byte code is opaque to the device; its size comes with it.
   virtual HRESULT CreateVertexShader(const DWORD* function, UINT sizeInBytes, IDirect3DVertexShader9** shader) = 0;
   virtual HRESULT CreatePixelShader(const DWORD* function, UINT sizeInBytes, IDirect3DPixelShader9** shader) = 0;
   /// With a null out pointer only whether the type is supported is answered.
   virtual HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) = 0;

   // --- targets
   virtual HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) = 0;
   virtual HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) = 0;
   virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;
   virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;
   // Setting render target 0 resets the viewport to the whole target, so a smaller viewport has to
   // be set after it.
   virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
   virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;

   // --- states
   virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
   // Float states travel as their bit pattern, 1.0f as 0x3F800000, so a value needs reinterpreting
   // and not a numeric cast.
   virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
   virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
   virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) = 0;
   virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
   virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;
   virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
   virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
   virtual HRESULT SetLight(DWORD index, const D3DLIGHT9* light) = 0;
   virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
   virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
   // Null empties the stage. A bound texture is held by the device, so one that is to disappear
   // must be unbound as well as released.
   virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;

   // --- geometry and programs
   virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* decl) = 0;
   virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) = 0;
   virtual HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) = 0;
   // Null goes back to fixed-function vertex processing.
   virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
   virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
   // Counts registers of four floats: start 10 and count 3 fill registers 10 to 12 from 12 floats.
   virtual HRESULT SetVertexShaderConstantF(UINT startRegister, const F32* data, UINT vector4fCount) = 0;
   virtual HRESULT SetVertexShaderConstantI(UINT startRegister, const S32* data, UINT vector4iCount) = 0;
   virtual HRESULT SetPixelShaderConstantF(UINT startRegister, const F32* data, UINT vector4fCount) = 0;
   virtual HRESULT SetPixelShaderConstantI(UINT startRegister, const S32* data, UINT vector4iCount) = 0;
   // Counts primitives and not vertices: a fan of 2 triangles uses 4 vertices.
   virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;
   // baseVertex is added to each index, so index 5 with base 100 reads vertex 105; minIndex and
   // numVertices describe the range before that addition.
   virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, S32 baseVertex, UINT minIndex, UINT numVertices,
                                        UINT startIndex, UINT primitiveCount) = 0;
};

/// The creation object of the back end in use (null when none can be made).
IDirect3D9* Direct3DCreate9(UINT sdkVersion);

/// Named regions and markers for GPU tools.
S32 D3DPERF_BeginEvent(D3DCOLOR color, const UTF16* name);
// Closes the region opened last, so begins and ends have to be paired.
S32 D3DPERF_EndEvent();
void D3DPERF_SetMarker(D3DCOLOR color, const UTF16* name);

namespace D3D9Backend
{
   // Has the signature of Direct3DCreate9. A plain function pointer carries no state, so a
   // replacement back end has to keep its own.
   typedef IDirect3D9* (*CreateFunction)(UINT sdkVersion);
   typedef void (*PerfEventFunction)(const char* kind, D3DCOLOR color, const UTF16* name);

   /// Chooses the back end Direct3DCreate9 uses; null restores the recording back end.
   void setCreateFunction(CreateFunction create);
   void setPerfEventFunction(PerfEventFunction perf);
}
