// GFXD3D9Device: the engine's device over Direct3D 9. It turns the staged state into Direct3D calls
// through the translation tables, owns the vertex and index buffers with their shared volatile storage
// (one 16,384-vertex pool per vertex format, one 32,768-index buffer), caches one vertex declaration per
// vertex format and releases and re-creates what lives in the default pool around a reset.
//
// It is abstract: the PC device adds creation, presentation parameters, default states and the reset;
// textures, cube maps and render targets come from their own classes, as do shaders and their constant
// buffers, which the device binds.
#pragma once

#include "gfx/D3D9/d3d9.h"
#include "gfx/gfxDevice.h"

#include <string>
#include <unordered_map>

class GFXD3D9VertexBuffer;
class GFXD3D9PrimitiveBuffer;
class GFXD3D9ShaderConstBuffer;
class ScreenShot;

class GFXD3D9Device : public GFXDevice
{
public:
   enum
   {
      /// Vertices in each volatile pool.
      MaxDynamicVerts = 16384,
      /// 16-bit indices in the shared dynamic index buffer.
      MaxDynamicIndices = 32768,
   };

   /// Takes over the Direct3D object (released by the destructor); the device comes from init.
   GFXD3D9Device(IDirect3D9* d3d, U32 adapterIndex);
   ~GFXD3D9Device() override;

   GFXAdapterType getAdapterType() override { return Direct3D9; }
   /// The base's release, then every texture is killed.
   void releaseBeforeDestroy() override;

   GFXVertexBuffer* allocVertexBuffer(U32 numVerts, const GFXVertexLayout* layout, U32 vertSize,
                                      GFXBufferType bufferType) override;
   GFXPrimitiveBuffer* allocPrimitiveBuffer(U32 numIndices, U32 numPrimitives, GFXBufferType bufferType) override;

   F32 getPixelShaderVersion() const override { return mPixVersion; }
   void setPixelShaderVersion(F32 version) override { mPixVersion = version; }
   U32 getNumSamplers() const override { return mNumSamplers; }
   U32 getNumRenderTargets() const override { return mNumRenderTargets; }

   void drawPrimitive(GFXPrimitiveType primType, U32 vertexStart, U32 primitiveCount) override;
   void drawIndexedPrimitive(GFXPrimitiveType primType, U32 startVertex, U32 minIndex, U32 numVerts,
                             U32 startIndex, U32 primitiveCount) override;
   using GFXDevice::drawPrimitive;
   // The staging forms of the base stay visible beside the binding forms below.
   using GFXDevice::setPrimitiveBuffer;
   using GFXDevice::setVertexBuffer;

   /// A fence over an event query, or the general fence when the device has none.
   GFXFence* createFence() override;
   /// Null when the device has no occlusion queries.
   GFXOcclusionQuery* createOcclusionQuery() override;

   /// Binds the shader's stages, each only when it differs from the one last given (null: none).
   void setShader(GFXShader* shader) override;
   void disableShaders() override;
   /// Immediate-mode drawing runs on the fixed-function pipeline: shaders off, whatever the kind.
   void useGenericShaders(U32 kind) override;
   /// A new Direct3D 9 shader, registered with the device.
   GFXShader* createShader() override;
   GFXCubemap* createCubemap() override;
   /// Clears the current target (applied first) with the colour bits 1, depth 2 and stencil 4.
   void clear(U32 flags, ColorI color, F32 z, U32 stencil) override;

   void setClipRect(const RectI& rect) override;
   const RectI& getClipRect() const override { return mClipRect; }
   F32 getPixelCenterOffset() const override { return 0.5f; }
   U32 getMaxDynamicVerts() override { return MaxDynamicVerts; }
   U32 getMaxDynamicIndices() override { return MaxDynamicIndices; }

   // --- the Direct3D 9 device's own operations
   /// The volatile pool of the vertex format, or null.
   virtual GFXD3D9VertexBuffer* findVBPool(const GFXVertexLayout* layout);
   virtual GFXD3D9VertexBuffer* createVBPool(const GFXVertexLayout* layout, U32 vertexSize);
   /// Makes the buffer the one indexed draws read.
   virtual void setPrimitiveBuffer(GFXD3D9PrimitiveBuffer* buffer);
   virtual void deallocVertexBuffer(GFXD3D9VertexBuffer* buffer);
   virtual IDirect3DDevice9* getDevice() { return mD3DDevice; }
   virtual IDirect3D9* getD3D() { return mD3D; }
   virtual void destroyD3DResource(IDirect3DUnknown9* object);

   /// Makes the buffer the one draws read: its declaration and its vertices on stream 0.
   void setVertexBuffer(GFXD3D9VertexBuffer* buffer);
   /// Gives the buffer the declaration of its vertex format, made once per format description.
   void allocVertexDecl(GFXD3D9VertexBuffer* buffer);
   /// The device's dynamic primitive buffer, whose index buffer every volatile primitive buffer shares.
   GFXD3D9PrimitiveBuffer* getDynamicPrimitiveBuffer() { return mDynamicPB; }

   /// Releases everything in the default pool (before a reset).
   void zombify();
   /// Creates it again (after a reset or at init).
   void resurrect();

   /// What textures made with antialias level -1 use: the primary window's multisampling.
   D3DMULTISAMPLE_TYPE getMultisampleType() const { return mMultisampleType; }
   DWORD getMultisampleLevel() const { return mMultisampleLevel; }
   /// The device's own depth-stencil surface (held by the device).
   IDirect3DSurface9* getDeviceDepthStencil() const { return mDeviceDepthStencil; }
   IDirect3DSurface9* getDeviceBackBuffer() const { return mDeviceBackbuffer; }

   /// Vertex declarations made so far.
   U32 getVertexDeclCount() const { return U32(mVertexDecls.size()); }

protected:
   /// Activates the buffer against the one active before, so that only differing constants are sent.
   void setShaderConstBufferInternal(GFXShaderConstBuffer* buffer) override;
   GFXStateBlockRef createStateBlockInternal(const GFXStateBlockDesc& desc) override;
   /// Forced, every state of the block is sent; otherwise only what differs from the current block.
   void setStateBlockInternal(GFXStateBlock* block, bool force) override;
   void setLightInternal(U32 index, const GFXLightInfo& light, bool enable) override;
   void setGlobalAmbientInternal(ColorF color) override;
   void setLightMaterialInternal(const GFXLightMaterial& material) override;
   void setTextureInternal(U32 stage, GFXTextureObject* texture) override;
   /// Applies a pending or changed render target (counted), then a dirty viewport.
   void updateRenderTargets() override;
   bool beginSceneInternal() override;
   void endSceneInternal() override;

   IDirect3D9* mD3D;
   IDirect3DDevice9* mD3DDevice = nullptr;
   U32 mAdapterIndex;

   F32 mPixVersion = 0.0f;
   U32 mNumSamplers = 0;
   U32 mNumRenderTargets = 0;
   bool mOcclusionQuerySupported = false;
   /// -1 untested, 0 event queries exist, 1 they do not.
   S32 mCanCurrentlyUseEventQueries = -1;
   D3DMULTISAMPLE_TYPE mMultisampleType = D3DMULTISAMPLE_NONE;
   DWORD mMultisampleLevel = 0;

   IDirect3DSurface9* mDeviceBackbuffer = nullptr;
   IDirect3DSurface9* mDeviceDepthStencil = nullptr;

   StrongRefPtr<GFXD3D9PrimitiveBuffer> mDynamicPB;
   Vector<StrongRefPtr<GFXD3D9VertexBuffer>> mVolatileVBList;
   std::unordered_map<std::string, IDirect3DVertexDeclaration9*> mVertexDecls;

   IDirect3DVertexShader9* mLastVertShader = nullptr;
   IDirect3DPixelShader9* mLastPixShader = nullptr;
   StrongRefPtr<GFXD3D9ShaderConstBuffer> mCurrentConstBuffer;

   GFXD3D9VertexBuffer* mCurrentVB = nullptr;
   GFXD3D9PrimitiveBuffer* mCurrentPB = nullptr;
   RectI mClipRect = RectI(0, 0, 0, 0);

   /// Makes the module the process's screenshot module (replacing any other), owned by this device.
   void setScreenShot(ScreenShot* screenShot);
   ScreenShot* mScreenShot = nullptr;

   friend class GFXD3D9VertexBuffer;
   friend class GFXD3D9PrimitiveBuffer;
};

/// ARGB of a colour with float channels (each times 255, truncated).
D3DCOLOR GFXD3D9ColorF(const ColorF& color);
