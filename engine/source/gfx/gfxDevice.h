// GFXDevice: the one rendering interface of the engine. Everything that draws talks to the single current
// device; the back ends derive from it and implement the pure operations.
//
// The base records the render state callers ask for (matrices, the texture or cube map of each sampler
// stage, the state block, the vertex and primitive buffers, fixed-function lights and material, the render
// target and viewport) and hands it to the back end only when it changed and only just before a draw
// (updateStates, "the flush"). It also runs the frame and its statistics, keeps the state-block cache and
// the list of live device resources, owns the texture manager and the card profiler, and sets up the
// projection.
//
// Everything here runs on the main thread.
#pragma once

#include "core/color.h"
#include "core/util/str.h"
#include "core/util/tSignal.h"
#include "core/util/tVector.h"
#include "gfx/gfxAdapter.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxDeviceStatistics.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxVertexBuffer.h"
#include "core/util/hashTable.h"
#include "math/mMatrix.h"
#include "math/mRect.h"

class GFXCardProfiler;
class GFXFence;
class GFXOcclusionQuery;
class GFXShader;
class GFXShaderConstBuffer;
class GFXTextureManager;
class GFXTextureUsage;
class GFXVertexLayout;
class PlatformWindow;
struct GFXDisplayMode;

enum GFXDeviceEventType : U32
{
   DeviceCreated = 0,
   DeviceInitialized = 1,
   DeviceDestroyed = 2,
   StartOfFrame = 3,
   EndOfFrame = 4,
};

class GFXDrawer;

class GFXDevice
{
public:
   typedef Signal<bool(GFXDeviceEventType)> DeviceEventSignal;

   GFXDevice();
   virtual ~GFXDevice();

   // --- the current device and its life --------------------------------------------------------------

   /// The current device, or null.
   static GFXDevice* get() { return smGFXDevice; }
   static bool devicePresent() { return smGFXDevice != nullptr; }

   /// The process-wide device event signal, created on first use; a listener that returns false stops
   /// the trigger.
   static DeviceEventSignal& getDeviceEventSignal();

   /// The graphics start-up step: the enumeration name tables and "$gfx::wireframe" and
   /// "$gfx::disassembleAllShaders".
   static void initConsole();

   /// Ends the current device: releases the default textures, tells the listeners (DeviceDestroyed) and
   /// deletes the device. Both the platform shutdown and the main loop's teardown call it; once it has
   /// run, further calls do nothing until a new device exists, so the listeners hear of each destruction
   /// once.
   static bool destroy();
   /// Whether a destroy has run since the last device came into being.
   static bool isDestroyed();

   /// Engine flags bound to "$gfx::wireframe" and "$gfx::disassembleAllShaders".
   static bool smWireframe;
   static bool smDisassembleAllShaders;

   // --- virtual operations -----------------------------------------------------------------------------

   virtual void releaseBeforeDestroy();
   /// The device's immediate-mode drawer, made on first request and deleted with the device.
   GFXDrawer* getDrawer();
   virtual void setAdapter(const GFXAdapter& adapter);
   /// Runs at the end of a back end's successful init: DeviceInitialized, the statistics' variable names
   /// and the default textures.
   virtual void postInit();

   virtual void init(const GFXDisplayMode& mode, PlatformWindow* window) = 0;
   virtual GFXAdapterType getAdapterType() = 0;
   virtual const char* getDeviceName() const { return mAdapter.mName; }

   virtual void enterDebugEvent(ColorI color, const char* name) = 0;
   virtual void leaveDebugEvent() = 0;
   virtual void setDebugMarker(ColorI color, const char* name) = 0;

   /// Prints the counts of live resources by kind.
   virtual void listResources(bool unflaggedOnly);
   virtual void flagCurrentResources();
   virtual void clearResourceFlags();
   /// Prints (or writes to filePath) the descriptions of the live resources of the kinds named.
   virtual void describeResources(const char* resourceNames, const char* filePath, bool unflaggedOnly);

   /// Fills the adapter record's mode list.
   virtual void enumerateVideoModes() = 0;
   /// The first candidate the hardware accepts for the profile's use, else GFXFormatR8G8B8A8.
   virtual GFXFormat selectSupportedFormat(GFXTextureUsage* profile, const Vector<GFXFormat>& formats,
                                           bool texture, bool mustBlend, bool mustFilter) = 0;

protected:
   virtual GFXStateBlockRef createStateBlockInternal(const GFXStateBlockDesc& desc) = 0;
   /// Makes the block current: with force every state is sent, else only those that differ from the
   /// current block.
   virtual void setStateBlockInternal(GFXStateBlock* block, bool force) = 0;
   virtual void setShaderConstBufferInternal(GFXShaderConstBuffer* buffer) = 0;
   virtual void setTextureInternal(U32 stage, GFXTextureObject* texture) = 0;
   virtual void setLightInternal(U32 index, const GFXLightInfo& light, bool enable) = 0;
   virtual void setGlobalAmbientInternal(ColorF color) = 0;
   virtual void setLightMaterialInternal(const GFXLightMaterial& material) = 0;
   /// Starts a frame; sets insideScene to whether it worked and returns it.
   virtual bool beginSceneInternal() = 0;
   virtual void endSceneInternal() = 0;

public:
   /// Sends every device state's default.
   virtual void initStates() = 0;
   /// Hands a world, view or projection matrix to the hardware.
   virtual void setMatrix(GFXMatrixType type, const MatrixF& matrix) = 0;

   virtual GFXVertexBuffer* allocVertexBuffer(U32 numVerts, const GFXVertexLayout* layout, U32 vertSize,
                                              GFXBufferType bufferType) = 0;
   virtual GFXPrimitiveBuffer* allocPrimitiveBuffer(U32 numIndices, U32 numPrimitives, GFXBufferType bufferType) = 0;

protected:
   /// Applies a pending render-target change (counting it) and a dirty viewport.
   virtual void updateRenderTargets() = 0;

public:
   virtual GFXCubemap* createCubemap() = 0;
   virtual GFXTextureTarget* allocRenderToTextureTarget() = 0;
   virtual GFXWindowTarget* allocWindowTarget(PlatformWindow* window) = 0;

   virtual F32 getPixelShaderVersion() const = 0;
   virtual void setPixelShaderVersion(F32 version) = 0;
   /// Sampler stages the flush walks (at most 16).
   virtual U32 getNumSamplers() const = 0;
   virtual U32 getNumRenderTargets() const = 0;

   /// Binds a shader; null means none. The base does nothing.
   virtual void setShader(GFXShader* shader) {}
   virtual void disableShaders() {}
   virtual GFXShader* createShader() = 0;

   /// Clears the current target: flags GFXClearFlags, colour, depth value, stencil value.
   virtual void clear(U32 flags, ColorI color, F32 z, U32 stencil) = 0;
   /// Starts a frame: zeroes the statistics, StartOfFrame, then the back end; false means skip the frame.
   virtual bool beginScene();
   /// Ends the frame: EndOfFrame, the back end, then the statistics to their console variables.
   virtual void endScene();

   virtual GFXTexHandle& getFrontBuffer() { return mFrontBuffer[mCurrentFrontBufferIdx]; }

   /// Draws with the staged state: a flush when it changed, the pending constant buffer, then the draw
   /// (counted in the statistics).
   virtual void drawPrimitive(GFXPrimitiveType primType, U32 vertexStart, U32 primitiveCount) = 0;
   virtual void drawIndexedPrimitive(GFXPrimitiveType primType, U32 startVertex, U32 minIndex, U32 numVerts,
                                     U32 startIndex, U32 primitiveCount) = 0;

   virtual GFXFence* createFence() = 0;
   /// Null when the hardware has none.
   virtual GFXOcclusionQuery* createOcclusionQuery() { return nullptr; }

   /// The block of a description, made once and kept while the device lives.
   virtual GFXStateBlockRef createStateBlock(const GFXStateBlockDesc& desc);
   /// Stages a block for the next flush; the current block cancels a pending change.
   virtual void setStateBlock(GFXStateBlock* block);
   virtual void setStateBlockByDesc(const GFXStateBlockDesc& desc);

   /// Clips to the render target and sets an orthographic projection and viewport for 2D drawing over it.
   virtual void setClipRect(const RectI& rect) = 0;
   virtual const RectI& getClipRect() const = 0;

   /// Perspective projection from a vertical field of view (degrees) and aspect; the z-up rotation is
   /// always applied.
   virtual void setFrustum(F32 fovDegrees, F32 aspectRatio, F32 nearPlane, F32 farPlane);
   /// Off-centre perspective projection; rotate maps the engine's z-up view space to the device's.
   virtual void setFrustum(F32 left, F32 right, F32 bottom, F32 top, F32 nearPlane, F32 farPlane,
                           bool rotate = true);

   /// Selects the built-in shading for immediate-mode drawing (0 colour, 2 textured, 3 font glyphs).
   virtual void useGenericShaders(U32 kind) {}
   virtual F32 getPixelCenterOffset() const = 0;
   virtual U32 getMaxDynamicVerts() = 0;
   virtual U32 getMaxDynamicIndices() = 0;

   // --- staged state -----------------------------------------------------------------------------------

   /// Stages a 2D texture (or none) on a sampler stage 0-15.
   void setTexture(U32 stage, GFXTextureObject* texture);
   /// Stages a cube map (or none) on a sampler stage 0-15.
   void setCubeTexture(U32 stage, GFXCubemap* cubemap);
   void setVertexBuffer(GFXVertexBuffer* buffer);
   void setPrimitiveBuffer(GFXPrimitiveBuffer* buffer);
   /// Remembered (without a reference) for the next draw.
   void setShaderConstBuffer(GFXShaderConstBuffer* buffer) { mCurrentShaderConstBuffer = buffer; }

   /// Stages a fixed-function light 0-7; null disables it.
   void setLight(U32 index, const GFXLightInfo* light);
   void setLightMaterial(const GFXLightMaterial& material);
   void setGlobalAmbientColor(const ColorF& color);

   void setWorldMatrix(const MatrixF& m);
   const MatrixF& getWorldMatrix() const { return mWorldMatrix[mWorldStackSize]; }
   /// Pushes a copy of the world matrix; at most 24 entries.
   void pushWorldMatrix();
   void popWorldMatrix();
   /// world = world x m.
   void multWorld(const MatrixF& m);
   void setProjectionMatrix(const MatrixF& m);
   const MatrixF& getProjectionMatrix() const { return mProjectionMatrix; }
   void setViewMatrix(const MatrixF& m);
   const MatrixF& getViewMatrix() const { return mViewMatrix; }

   /// Each output is optional.
   void getFrustum(F32* left, F32* right, F32* bottom, F32* top, F32* nearPlane, F32* farPlane,
                   bool* isOrtho = nullptr) const;
   /// Off-centre orthographic projection, optionally with the z-up rotation.
   void setOrtho(F32 left, F32 right, F32 bottom, F32 top, F32 nearPlane, F32 farPlane, bool rotate = true);
   bool isFrustumOrtho() const { return mFrustumOrtho; }
   /// Pixels per world unit at the near plane.
   Point2F getWorldToScreenScale() const;

   /// Clips rect to the current render target; a change marks the viewport dirty, not the whole state.
   void setViewport(const RectI& rect);
   const RectI& getViewport() const { return mViewport; }

   void setActiveRenderTarget(GFXTarget* target);
   GFXTarget* getActiveRenderTarget() { return mCurrentRT; }
   void pushActiveRenderTarget();
   void popActiveRenderTarget();

   /// The flush: hands what changed (or, with forceAll, everything) to the back end.
   void updateStates(bool forceAll = false);

   /// Draws record `index` of the current primitive buffer.
   void drawPrimitive(U32 index);
   /// Draws every record of the current primitive buffer in order.
   void drawPrimitives();
   void drawPrimitive(const GFXPrimitive& prim);

   /// Prints (or writes) the current state block's description and that of every live block.
   void describeStateBlocks(const char* filePath);

   // --- resources, adapter, statistics -------------------------------------------------------------------

   GFXResource* getResourceListHead() const { return mResourceListHead; }
   /// Appends every live resource of the kinds named (all kinds for an empty text) to its list.
   void getResourcesByType(const char* resourceNames, bool unflaggedOnly, Vector<GFXResource*>& textures,
                           Vector<GFXResource*>& textureTargets, Vector<GFXResource*>& windowTargets,
                           Vector<GFXResource*>& vertexBuffers, Vector<GFXResource*>& primitiveBuffers,
                           Vector<GFXResource*>& fences, Vector<GFXResource*>& cubemaps,
                           Vector<GFXResource*>& shaders, Vector<GFXResource*>& stateBlocks);

   const GFXAdapter& getAdapter() const { return mAdapter; }
   GFXCardProfiler* getCardProfiler() const { return mCardProfiler; }
   GFXTextureManager* getTextureManager() const { return mTextureManager; }
   GFXDeviceStatistics* getDeviceStatistics() { return &mDeviceStatistics; }

   bool isInitialized() const { return mInitialized; }
   bool allowRender() const { return mAllowRender; }
   void setAllowRender(bool allow) { mAllowRender = allow; }
   bool canCurrentlyRender() const { return mAllowRender && mInitialized; }
   bool isInsideScene() const { return mInsideScene; }

protected:
   friend class GFXResource;

   /// Binds each stage below getNumSamplers: its cube map or texture, every stage when all is set, else
   /// only the dirty ones.
   void bindTextureStages(bool all);
   /// The rotation that maps the engine's z-up view space to the device's.
   static const MatrixF& zUpRotation();

   GFXAdapter mAdapter;
   GFXCardProfiler* mCardProfiler = nullptr;
   GFXResource* mResourceListHead = nullptr;

   bool mInsideScene = false;
   bool mAllowRender = true;
   bool mInitialized = false;
   GFXDeviceStatistics mDeviceStatistics;

   bool mStateDirty = false;

   StrongRefPtr<GFXTextureObject> mCurrentTexture[TEXTURE_STAGE_COUNT];
   StrongRefPtr<GFXTextureObject> mNewTexture[TEXTURE_STAGE_COUNT];
   GFXCubemapHandle mCurrentCubemap[TEXTURE_STAGE_COUNT];
   GFXCubemapHandle mNewCubemap[TEXTURE_STAGE_COUNT];
   enum TexType : U32
   {
      GFXTDT_Normal = 0,
      GFXTDT_Cube = 1,
   };
   U32 mTexType[TEXTURE_STAGE_COUNT] = {};
   bool mTextureDirty[TEXTURE_STAGE_COUNT] = {};
   bool mTexturesDirty = false;

   /// One entry per description: the serialized values it was made from, so that two descriptions whose
   /// hashes collide still get blocks of their own.
   struct StateBlockEntry
   {
      Vector<U8> desc;
      GFXStateBlockRef block;
   };
   HashTable<U32, StateBlockEntry*> mCurrentStateBlocks;
   bool mStateBlockDirty = false;
   GFXStateBlockRef mCurrentStateBlock;
   GFXStateBlockRef mNewStateBlock;

   GFXShaderConstBuffer* mCurrentShaderConstBuffer = nullptr;

   GFXLightInfo mCurrentLight[LIGHT_STAGE_COUNT];
   bool mCurrentLightEnable[LIGHT_STAGE_COUNT] = {};
   bool mLightDirty[LIGHT_STAGE_COUNT] = {};
   bool mLightsDirty = false;

   ColorF mGlobalAmbientColor = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   bool mGlobalAmbientColorDirty = false;

   GFXLightMaterial mCurrentLightMaterial;
   bool mLightMaterialDirty = false;

   MatrixF mWorldMatrix[WORLD_STACK_MAX];
   S32 mWorldStackSize = 0;
   bool mWorldMatrixDirty = false;
   MatrixF mProjectionMatrix;
   bool mProjectionMatrixDirty = false;
   MatrixF mViewMatrix;
   bool mViewMatrixDirty = false;

   F32 mFrustLeft = 0.0f, mFrustRight = 0.0f, mFrustBottom = 0.0f, mFrustTop = 0.0f;
   F32 mFrustNear = 0.0f, mFrustFar = 0.0f;
   bool mFrustumOrtho = false;

   StrongRefPtr<GFXVertexBuffer> mCurrentVertexBuffer;
   GFXDrawer* mDrawer = nullptr;
   bool mVertexBufferDirty = false;
   StrongRefPtr<GFXPrimitiveBuffer> mCurrentPrimitiveBuffer;
   bool mPrimitiveBufferDirty = false;

   GFXTexHandle mFrontBuffer[2];
   U32 mCurrentFrontBufferIdx = 0;

   Vector<GFXTargetRef> mRTStack;
   GFXTargetRef mCurrentRT;
   GFXTargetRef mRTDeactivate;
   bool mRTDirty = false;

   RectI mViewport = RectI(0, 0, 0, 0);
   bool mViewportDirty = false;

   GFXTextureManager* mTextureManager = nullptr;

private:
   static GFXDevice* smGFXDevice;
};

#define GFX GFXDevice::get()
