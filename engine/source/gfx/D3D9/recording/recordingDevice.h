// RecordingDevice9: the recording back end's device. It logs every call, keeps the states, transforms,
// lights, bindings and targets it was given (so tests can read them back), keeps resource contents in
// memory, and answers from the session's settings and scripted results: a lost device, a device waiting
// to be reset, creation failures.
#pragma once

#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/recording/recordingResources.h"

#include <map>

class RecordingDevice9 : public IDirect3DDevice9, public RecordingObject
{
public:
   enum
   {
      StageCount = 8,
      SamplerCount = 16,
      RenderTargetCount = 4,
   };

   RecordingDevice9(UINT adapter, D3DDEVTYPE type, DWORD behaviorFlags, const D3DPRESENT_PARAMETERS& params);
   ~RecordingDevice9() override;
   D3D9_REFCOUNT

   HRESULT TestCooperativeLevel() override;
   HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
   HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
   HRESULT Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion) override;
   HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain) override;
   HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params, IDirect3DSwapChain9** swapChain) override;
   HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
   HRESULT BeginScene() override;
   HRESULT EndScene() override;
   HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, F32 z, DWORD stencil) override;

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
   HRESULT CreateVertexShader(const DWORD* function, UINT sizeInBytes, IDirect3DVertexShader9** shader) override;
   HRESULT CreatePixelShader(const DWORD* function, UINT sizeInBytes, IDirect3DPixelShader9** shader) override;
   HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;

   HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
   HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
   HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
   HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
   HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
   HRESULT GetViewport(D3DVIEWPORT9* viewport) override;

   HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
   HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
   HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
   HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
   HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
   HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
   HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
   HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
   HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
   HRESULT LightEnable(DWORD index, BOOL enable) override;
   HRESULT SetMaterial(const D3DMATERIAL9* material) override;
   HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;

   HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* decl) override;
   HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
   HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
   HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
   HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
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
   bool isLightEnabled(DWORD index) const;
   const D3DLIGHT9* getLight(DWORD index) const;
   const D3DMATERIAL9& getMaterial() const { return mMaterial; }
   IDirect3DBaseTexture9* getTexture(DWORD stage) const { return stage < SamplerCount ? mTextures[stage] : nullptr; }
   RecordingVertexBuffer* getStreamSource(UINT* offset, UINT* stride) const;
   RecordingIndexBuffer* getIndices() const { return mIndices; }
   RecordingVertexDeclaration* getVertexDeclaration() const { return mDecl; }
   RecordingVertexShader* getVertexShader() const { return mVertexShader; }
   RecordingPixelShader* getPixelShader() const { return mPixelShader; }
   /// The shader constants set so far, four per register.
   const std::vector<F32>& getVertexConstantsF() const { return mVertexConstantsF; }
   const std::vector<F32>& getPixelConstantsF() const { return mPixelConstantsF; }
   U32 getDrawCount() const { return mDrawCount; }

private:
   /// The implicit swap chain and depth stencil for the parameters.
   void makeImplicitTargets();
   /// Drops every binding back to the implicit targets (what Reset leaves).
   void unbindAll();
   /// Hands the session a copy of the vertices a draw read from stream 0.
   void keepDraw(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);

   std::shared_ptr<RecordingCore> mCoreRef;
   UINT mAdapter;
   D3DDEVTYPE mType;
   DWORD mBehaviorFlags;
   D3DPRESENT_PARAMETERS mParams;
   bool mInScene = false;
   U32 mDrawCount = 0;

   D3D9Hold<RecordingSwapChain> mImplicitSwapChain;
   D3D9Hold<RecordingSurface> mImplicitDepth;
   D3D9Hold<RecordingSurface> mRenderTargets[RenderTargetCount];
   D3D9Hold<RecordingSurface> mDepthStencil;
   D3D9Hold<RecordingObject> mTextureHolds[SamplerCount];
   IDirect3DBaseTexture9* mTextures[SamplerCount] = {};
   D3D9Hold<RecordingVertexBuffer> mStream;
   UINT mStreamOffset = 0;
   UINT mStreamStride = 0;
   D3D9Hold<RecordingIndexBuffer> mIndices;
   D3D9Hold<RecordingVertexDeclaration> mDecl;
   D3D9Hold<RecordingVertexShader> mVertexShader;
   D3D9Hold<RecordingPixelShader> mPixelShader;

   D3DVIEWPORT9 mViewport = {};
   DWORD mRenderStates[D3DRS_COUNT + 1] = {};
   DWORD mStageStates[StageCount][D3DTSS_COUNT + 1] = {};
   DWORD mSamplerStates[SamplerCount][D3DSAMP_COUNT + 1] = {};
   std::map<U32, D3DMATRIX> mTransforms;
   std::map<DWORD, D3DLIGHT9> mLights;
   std::map<DWORD, bool> mLightEnabled;
   D3DMATERIAL9 mMaterial = {};
   std::vector<F32> mVertexConstantsF;
   std::vector<F32> mPixelConstantsF;
   std::vector<S32> mVertexConstantsI;
   std::vector<S32> mPixelConstantsI;
};
