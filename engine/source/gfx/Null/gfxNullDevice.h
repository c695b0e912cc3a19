// GFXNullDevice: a device that draws nothing, for dedicated servers, tests and machines without a renderer.
// Every object callers ask for exists (textures, buffers, state blocks, cube maps, window targets,
// fences), so no caller needs a special case, but nothing reaches any hardware. Its adapter, "GFX Null
// Device", registers itself with the adapter registry when the program starts.
#pragma once

#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxDevice.h"

class ScreenShot;

/// The null device's card: no capabilities and no formats.
class GFXNullCardProfiler : public GFXCardProfiler
{
public:
   /// "GFX Null Device Renderer".
   const String& getRendererString() const override;
   void setupCardCapabilities() override {}
   bool queryCardCap(const String& name, U32& value) override { return false; }
   /// Refuses every format, so each texture goes through the texture manager's fall-back path.
   bool queryFormat(GFXFormat format, const GFXTextureUsage* profile, bool& inOutAutogenMips) override;
   /// Card "GFX Null Device Card", chip set "NULL Device", driver "0", then the common part.
   void init() override;
};

/// The heap block a null buffer hands out while it is locked.
class GFXNullLockedBlock
{
public:
   GFXNullLockedBlock() = default;
   ~GFXNullLockedBlock() { release(); }
   GFXNullLockedBlock(const GFXNullLockedBlock&) = delete;
   GFXNullLockedBlock& operator=(const GFXNullLockedBlock&) = delete;

   /// A fresh block of the size; a block still held is freed first, so a second lock leaks nothing.
   void* allocate(U32 bytes);
   void release();
   U32 getSize() const { return mSize; }

private:
   U8* mBytes = nullptr;
   U32 mSize = 0;
};

/// Vertices that exist only while locked.
class GFXNullVertexBuffer : public GFXVertexBuffer
{
public:
   GFXNullVertexBuffer(GFXDevice* device, U32 numVerts, const GFXVertexLayout* layout, U32 vertexSize,
                       GFXBufferType bufferType)
      : GFXVertexBuffer(device, numVerts, layout, vertexSize, bufferType)
   {
   }

   /// A fresh block of (end - start) vertices, freed again by unlock; null for an inverted range.
   void* lock(U32 vertexStart, U32 vertexEnd) override;
   void unlock() override { mLocked.release(); }
   void prepare() override {}
   void zombify() override {}
   void resurrect() override {}

   U32 getLockedBytes() const { return mLocked.getSize(); }

private:
   GFXNullLockedBlock mLocked;
   U32 mLockedStart = 0;
   U32 mLockedEnd = 0;
};

/// 16-bit indices that exist only while locked.
class GFXNullPrimitiveBuffer : public GFXPrimitiveBuffer
{
public:
   GFXNullPrimitiveBuffer(GFXDevice* device, U32 indexCount, U32 primitiveCount, GFXBufferType bufferType)
      : GFXPrimitiveBuffer(device, indexCount, primitiveCount, bufferType)
   {
   }

   /// A fresh block of (end - start) indices, freed again by unlock; null for an inverted range.
   U16* lock(U32 indexStart, U32 indexEnd) override;
   void unlock() override { mLocked.release(); }
   void prepare() override {}
   void zombify() override {}
   void resurrect() override {}

   U32 getLockedBytes() const { return mLocked.getSize(); }

private:
   GFXNullLockedBlock mLocked;
};

class GFXNullCubemap : public GFXCubemap
{
public:
   void setToTexUnit(U32 stage) override {}
   void initStatic(GFXTexHandle* faces) override {}
   void initDynamic(U32 size, GFXFormat format = GFXFormatR8G8B8A8) override {}
   U32 getSize() const override { return 0; }
   GFXFormat getFormat() const override { return GFXFormatR8G8B8A8; }
   void zombify() override {}
   void resurrect() override {}
};

/// Holds a default description whatever it was made for: the null device applies no state.
class GFXNullStateBlock : public GFXStateBlock
{
public:
   U32 getHashValue() const override { return 0; }
   const GFXStateBlockDesc& getDesc() const override { return mDefaultDesc; }

private:
   GFXStateBlockDesc mDefaultDesc;
};

class GFXNullWindowTarget : public GFXWindowTarget
{
public:
   const Point2I getSize() override { return Point2I(1, 1); }
   GFXFormat getFormat() override { return GFXFormatR8G8B8A8; }
   bool present() override { return true; }
   void resetMode() override {}
   void zombify() override {}
   void resurrect() override {}
};

class GFXNullDevice : public GFXDevice
{
public:
   GFXNullDevice();
   ~GFXNullDevice() override;

   /// Appends the null adapter's record; the registry calls it when it enumerates.
   static void enumerateAdapters(Vector<GFXAdapter*>& adapterList);
   /// The adapter's factory.
   static GFXDevice* createInstance(U32 adapterIndex);

   /// A fresh card profiler; the device never runs postInit, so there are no default textures and no
   /// DeviceInitialized.
   void init(const GFXDisplayMode& mode, PlatformWindow* window) override;
   GFXAdapterType getAdapterType() override { return NullDevice; }

   void enterDebugEvent(ColorI color, const char* name) override {}
   void leaveDebugEvent() override {}
   void setDebugMarker(ColorI color, const char* name) override {}

   void enumerateVideoModes() override {}
   GFXFormat selectSupportedFormat(GFXTextureUsage* profile, const Vector<GFXFormat>& formats, bool texture,
                                   bool mustBlend, bool mustFilter) override
   {
      return GFXFormatR8G8B8A8;
   }

   void initStates() override {}
   void setMatrix(GFXMatrixType type, const MatrixF& matrix) override {}

   GFXVertexBuffer* allocVertexBuffer(U32 numVerts, const GFXVertexLayout* layout, U32 vertSize,
                                      GFXBufferType bufferType) override;
   GFXPrimitiveBuffer* allocPrimitiveBuffer(U32 numIndices, U32 numPrimitives, GFXBufferType bufferType) override;

   GFXCubemap* createCubemap() override;
   GFXTextureTarget* allocRenderToTextureTarget() override { return nullptr; }
   GFXWindowTarget* allocWindowTarget(PlatformWindow* window) override;

   F32 getPixelShaderVersion() const override { return 0.0f; }
   void setPixelShaderVersion(F32 version) override {}
   U32 getNumSamplers() const override { return 0; }
   U32 getNumRenderTargets() const override { return 0; }

   void setShader(GFXShader* shader) override {}
   void disableShaders() override {}
   GFXShader* createShader() override { return nullptr; }

   void clear(U32 flags, ColorI color, F32 z, U32 stencil) override {}
   void drawPrimitive(GFXPrimitiveType primType, U32 vertexStart, U32 primitiveCount) override {}
   void drawIndexedPrimitive(GFXPrimitiveType primType, U32 startVertex, U32 minIndex, U32 numVerts,
                             U32 startIndex, U32 primitiveCount) override
   {
   }
   using GFXDevice::drawPrimitive;

   /// A general fence, not yet initialised.
   GFXFence* createFence() override;
   GFXOcclusionQuery* createOcclusionQuery() override { return nullptr; }

   void setClipRect(const RectI& rect) override {}
   const RectI& getClipRect() const override { return mClip; }

   void useGenericShaders(U32 kind) override {}
   F32 getPixelCenterOffset() const override { return 0.0f; }
   U32 getMaxDynamicVerts() override { return 16384; }
   U32 getMaxDynamicIndices() override { return 16384; }

protected:
   GFXStateBlockRef createStateBlockInternal(const GFXStateBlockDesc& desc) override;
   void setStateBlockInternal(GFXStateBlock* block, bool force) override {}
   void setShaderConstBufferInternal(GFXShaderConstBuffer* buffer) override {}
   void setTextureInternal(U32 stage, GFXTextureObject* texture) override {}
   void setLightInternal(U32 index, const GFXLightInfo& light, bool enable) override {}
   void setGlobalAmbientInternal(ColorF color) override {}
   void setLightMaterialInternal(const GFXLightMaterial& material) override {}
   bool beginSceneInternal() override;
   void endSceneInternal() override { mInsideScene = false; }
   void updateRenderTargets() override {}

private:
   RectI mClip = RectI(0, 0, 800, 800);
   ScreenShot* mScreenShot = nullptr;
};
