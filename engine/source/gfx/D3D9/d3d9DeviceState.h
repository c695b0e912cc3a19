// The plain state a Direct3D 9-shaped device keeps between calls, and the calls that only read it back:
// the viewport, the render, texture-stage and sampler states, transforms, lights, material, the shader
// constants and what is bound (targets, textures, stream, indices, declaration, shaders). A back end
// derives from it with Kinds naming its own object classes, and keeps only what it does on top (logging
// the call, turning the state into GL state).
#pragma once

#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/d3d9Object.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

/// Kinds names the back end's classes: Object (the base of all), SwapChain, Surface, VertexBuffer,
/// IndexBuffer, Declaration, VertexShader, PixelShader.
template <class Kinds>
class D3D9DeviceState : public IDirect3DDevice9
{
public:
   enum
   {
      StageCount = 8,
      SamplerCount = 16,
      RenderTargetCount = 4,
   };

   using Object = typename Kinds::Object;
   using SwapChain = typename Kinds::SwapChain;
   using Surface = typename Kinds::Surface;
   using VertexBuffer = typename Kinds::VertexBuffer;
   using IndexBuffer = typename Kinds::IndexBuffer;
   using Declaration = typename Kinds::Declaration;
   using VertexShader = typename Kinds::VertexShader;
   using PixelShader = typename Kinds::PixelShader;

   HRESULT GetViewport(D3DVIEWPORT9* viewport) override
   {
      if (!viewport)
         return D3DERR_INVALIDCALL;
      *viewport = mViewport;
      return D3D_OK;
   }
   HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override
   {
      if (!isRenderState(state) || !value)
         return D3DERR_INVALIDCALL;
      *value = mRenderStates[state];
      return D3D_OK;
   }
   HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override
   {
      if (!isStageState(stage, type) || !value)
         return D3DERR_INVALIDCALL;
      *value = mStageStates[stage][type];
      return D3D_OK;
   }
   HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override
   {
      if (!isSamplerState(sampler, type) || !value)
         return D3DERR_INVALIDCALL;
      *value = mSamplerStates[sampler][type];
      return D3D_OK;
   }
   HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override
   {
      if (!matrix)
         return D3DERR_INVALIDCALL;
      *matrix = transform(state);
      return D3D_OK;
   }

   // --- reading the state back (tests do)
   bool isLightEnabled(DWORD index) const
   {
      auto it = mLightEnabled.find(index);
      return it != mLightEnabled.end() && it->second;
   }
   const D3DLIGHT9* getLight(DWORD index) const
   {
      auto it = mLights.find(index);
      return it == mLights.end() ? nullptr : &it->second;
   }
   const D3DMATERIAL9& getMaterial() const { return mMaterial; }
   IDirect3DBaseTexture9* getTexture(DWORD stage) const { return stage < SamplerCount ? mTextures[stage] : nullptr; }
   VertexBuffer* getStreamSource(UINT* offset, UINT* stride) const
   {
      if (offset)
         *offset = mStreamOffset;
      if (stride)
         *stride = mStreamStride;
      return mStream;
   }
   IndexBuffer* getIndices() const { return mIndices; }
   Declaration* getVertexDeclaration() const { return mDecl; }
   VertexShader* getVertexShader() const { return mVertexShader; }
   PixelShader* getPixelShader() const { return mPixelShader; }
   /// The shader constants set so far, four per register.
   const std::vector<F32>& getVertexConstantsF() const { return mVertexConstantsF; }
   const std::vector<F32>& getPixelConstantsF() const { return mPixelConstantsF; }

protected:
   static bool isRenderState(D3DRENDERSTATETYPE state) { return state >= 1 && state <= D3DRS_COUNT; }
   static bool isStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type)
   {
      return stage < StageCount && type >= 1 && type <= D3DTSS_COUNT;
   }
   static bool isSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type)
   {
      return sampler < SamplerCount && type >= 1 && type <= D3DSAMP_COUNT;
   }

   /// A transform never set is the identity.
   D3DMATRIX transform(U32 state) const
   {
      auto it = mTransforms.find(state);
      if (it != mTransforms.end())
         return it->second;
      D3DMATRIX identity = {};
      for (U32 i = 0; i < 4; ++i)
         identity.m[i][i] = 1.0f;
      return identity;
   }

   /// Stores count four-wide values from a register on (the table grows as needed); registers past the
   /// limit are refused.
   template <class T>
   static HRESULT storeConstants(std::vector<T>& table, UINT limit, UINT start, const T* data, UINT count)
   {
      if (!data || size_t(start) + count > limit)
         return D3DERR_INVALIDCALL;
      const size_t end = (size_t(start) + count) * 4;
      if (table.size() < end)
         table.resize(end, T());
      std::copy(data, data + size_t(count) * 4, table.begin() + ptrdiff_t(start) * 4);
      return D3D_OK;
   }

   void bindTexture(DWORD stage, Object* object, IDirect3DBaseTexture9* texture)
   {
      mTextureHolds[stage].set(object);
      mTextures[stage] = texture;
   }
   void bindStream(VertexBuffer* buffer, UINT offset, UINT stride)
   {
      mStream.set(buffer);
      mStreamOffset = offset;
      mStreamStride = stride;
   }

   /// Drops every binding but the first target and the depth stencil.
   void dropBindings()
   {
      for (U32 i = 1; i < RenderTargetCount; ++i)
         mRenderTargets[i].set(nullptr);
      for (U32 i = 0; i < SamplerCount; ++i)
         bindTexture(i, nullptr, nullptr);
      mStream.set(nullptr);
      mIndices.set(nullptr);
      mDecl.set(nullptr);
      mVertexShader.set(nullptr);
      mPixelShader.set(nullptr);
   }
   /// Lets go of every target, the device's own ones too (when it goes). Bindings are dropped first.
   void dropTargets()
   {
      mRenderTargets[0].set(nullptr);
      mDepthStencil.set(nullptr);
      mImplicitDepth.set(nullptr);
      mImplicitSwapChain.set(nullptr);
   }
   /// Every state, transform and light back to nothing set.
   void clearStates()
   {
      std::memset(mRenderStates, 0, sizeof(mRenderStates));
      std::memset(mStageStates, 0, sizeof(mStageStates));
      std::memset(mSamplerStates, 0, sizeof(mSamplerStates));
      mTransforms.clear();
      mLights.clear();
      mLightEnabled.clear();
   }

   D3D9Hold<SwapChain> mImplicitSwapChain;
   D3D9Hold<Surface> mImplicitDepth;
   D3D9Hold<Surface> mRenderTargets[RenderTargetCount];
   D3D9Hold<Surface> mDepthStencil;
   D3D9Hold<Object> mTextureHolds[SamplerCount];
   IDirect3DBaseTexture9* mTextures[SamplerCount] = {};
   D3D9Hold<VertexBuffer> mStream;
   UINT mStreamOffset = 0;
   UINT mStreamStride = 0;
   D3D9Hold<IndexBuffer> mIndices;
   D3D9Hold<Declaration> mDecl;
   D3D9Hold<VertexShader> mVertexShader;
   D3D9Hold<PixelShader> mPixelShader;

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
