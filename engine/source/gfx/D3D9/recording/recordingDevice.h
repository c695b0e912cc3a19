// RecordingDevice9: the recording back end's device. It logs every call, keeps the states, transforms,
// lights, bindings and targets it was given (so tests can read them back), keeps resource contents in
// memory, and answers from the session's settings and scripted results: a lost device, a device waiting
// to be reset, creation failures.
#pragma once

#include "gfx/D3D9/d3d9DeviceState.h"
#include "gfx/D3D9/recording/recordingResources.h"

/// The recording back end's object classes, for the device state.
struct RecordingKinds
{
   using Object = RecordingObject;
   using SwapChain = RecordingSwapChain;
   using Surface = RecordingSurface;
   using VertexBuffer = RecordingVertexBuffer;
   using IndexBuffer = RecordingIndexBuffer;
   using Declaration = RecordingVertexDeclaration;
   using VertexShader = RecordingVertexShader;
   using PixelShader = RecordingPixelShader;
};

// The state base is built with RecordingKinds, so it works on this back end's concrete classes
// rather than on the bare interfaces. The RecordingObject base gives the device a log name and
// logged reference counts like the objects it makes. The device and those objects meet in one
// RecordingCore, whose default-pool set each object enters and leaves by itself.
class RecordingDevice9 : public D3D9DeviceState<RecordingKinds>, public RecordingObject
{
public:
   RecordingDevice9(UINT adapter, D3DDEVTYPE type, DWORD behaviorFlags, const D3DPRESENT_PARAMETERS& params);
   ~RecordingDevice9() override;
   D3D9_REFCOUNT

   HRESULT TestCooperativeLevel() override;
   HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
   // What has to be gone before a reset is what the core's defaultPool set still holds: resources
   // and level surfaces of D3DPOOL_DEFAULT, queries, and additional swap chains with their back
   // buffers. The implicit swap chain and its back buffer are built so that they stay out of that
   // set.
   HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
   HRESULT Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion) override;
   HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain) override;
   // A chain made as not implicit enters the default-pool set, and so does its back buffer, so
   // both count as alive for a reset until they are destroyed.
   HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params, IDirect3DSwapChain9** swapChain) override;
   HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
   HRESULT BeginScene() override;
   HRESULT EndScene() override;
   HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, F32 z, DWORD stencil) override;

   // A levels of 0 asks for the whole mip chain and a larger number than the chain has is cut to
   // it; see recordingLevelCount. With D3DUSAGE_AUTOGENMIPMAP the texture has one level whatever
   // was asked.
   HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                         IDirect3DTexture9** texture, HANDLE* shared) override;
   HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                               D3DPOOL pool, IDirect3DVolumeTexture9** texture, HANDLE* shared) override;
   HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                             IDirect3DCubeTexture9** texture, HANDLE* shared) override;
   HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                              HANDLE* shared) override;
   HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                             IDirect3DIndexBuffer9** buffer, HANDLE* shared) override;
   HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                              DWORD quality, BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared) override;
   HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                     DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                     HANDLE* shared) override;
   HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                       const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
   HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) override;
   HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** decl) override;
   // The size comes with the code because the shader object copies that many bytes from function.
   // It counts bytes, not DWORD tokens.
   HRESULT CreateVertexShader(const DWORD* function, UINT sizeInBytes, IDirect3DVertexShader9** shader) override;
   HRESULT CreatePixelShader(const DWORD* function, UINT sizeInBytes, IDirect3DPixelShader9** shader) override;
   // Queries have no pool argument, yet RecordingQuery always enters the default-pool set, so a
   // living query counts against a reset.
   HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;

   HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
   HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
   HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
   HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
   HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;

   HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
   HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
   HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
   HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
   HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
   HRESULT LightEnable(DWORD index, BOOL enable) override;
   HRESULT SetMaterial(const D3DMATERIAL9* material) override;
   HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;

   HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* decl) override;
   HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
   HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
   HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
   HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
   // Registers hold four floats each and count is in registers, so a count of 3 reads 12 floats
   // from data.
   HRESULT SetVertexShaderConstantF(UINT startRegister, const F32* data, UINT count) override;
   HRESULT SetVertexShaderConstantI(UINT startRegister, const S32* data, UINT count) override;
   HRESULT SetPixelShaderConstantF(UINT startRegister, const F32* data, UINT count) override;
   HRESULT SetPixelShaderConstantI(UINT startRegister, const S32* data, UINT count) override;
   HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
   HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, S32 baseVertex, UINT minIndex, UINT numVertices,
                                UINT startIndex, UINT primitiveCount) override;

   // --- what tests read back
   const D3DPRESENT_PARAMETERS& getPresentParameters() const { return mParams; }
   DWORD getBehaviorFlags() const { return mBehaviorFlags; }
   bool isInScene() const { return mInScene; }
   U32 getDrawCount() const { return mDrawCount; }

private:
   /// The implicit swap chain and depth stencil for the parameters.
   void makeImplicitTargets();
   /// Hands the session a copy of the vertices a draw read from stream 0.
   void keepDraw(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);

   // Shared ownership lets an object that outlives the device still take itself out of the set in
   // its destructor. With a plain pointer that erase would touch freed memory.
   std::shared_ptr<RecordingCore> mCoreRef;
   UINT mAdapter;
   D3DDEVTYPE mType;
   DWORD mBehaviorFlags;
   // getPresentParameters hands out a reference to this member, so a caller that wants to compare
   // parameters from before and after a change must copy them first.
   D3DPRESENT_PARAMETERS mParams;
   bool mInScene = false;
   U32 mDrawCount = 0;
};
