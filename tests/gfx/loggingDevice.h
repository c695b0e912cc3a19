// Test back end: a device that records, as text, every back-end operation the device base hands it, with
// buffers, textures, cube maps, targets and state blocks that record what is done to them.
#pragma once

#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/gfxTextureManager.h"

#include <memory>
#include <string>
#include <vector>

namespace gfxtest
{
   // Declared ahead because the texture manager, buffers, cube map and window target below keep a
   // reference to the device, whose own class comes last.
   class LoggingDevice;

   /// Every texture knows a label for the log.
   class LoggingTexture : public GFXTextureObject
   {
   public:
      LoggingTexture(GFXDevice* device, GFXTextureUsage* profile, std::string label);
      GFXLockedRect* lock(U32 mipLevel = 0, RectI* inRect = nullptr) override;
      void unlock(U32 mipLevel = 0) override;
      bool copyToBmp(GBitmap*) override { return false; }
      void zombify() override {}
      void resurrect() override {}

      std::string label;
      /// The last bitmap uploaded to the texture.
      std::unique_ptr<GBitmap> uploaded;
      /// The last DDS file uploaded to the texture.
      std::unique_ptr<DDSFile> uploadedDDS;
      GFXLockedRect locked;
      std::vector<U8> pixels;
   };

   // Textures made through this manager come from allocTexture, and the bitmap and DDS overloads
   // of loadTexture have bodies of their own. The remaining hooks only answer success, so the
   // shared manager code carries on as if the card had done the work.
   class LoggingTextureManager : public GFXTextureManager
   {
   public:
      explicit LoggingTextureManager(LoggingDevice& device) : mDevice(device) {}

   protected:
      GFXTextureObject* allocTexture(U32 height, U32 width, U32 depth, GFXFormat format, GFXTextureUsage* profile,
                                     U32 numMipLevels, bool forceMips, S32 antialiasLevel,
                                     GFXTextureObject* inTex) override;
      // The raw overload neither reads the pixels nor records anything, so a test cannot find
      // content sent this way in uploaded or uploadedDDS.
      bool loadTexture(GFXTextureObject* texture, const void* raw) override { return true; }
      bool loadTexture(GFXTextureObject* texture, GBitmap* bmp) override;
      bool loadTexture(GFXTextureObject* texture, DDSFile* dds) override;
      bool refreshTextureInternal(GFXTextureObject*) override { return true; }
      bool freeTextureInternal(GFXTextureObject*, bool) override { return true; }

   private:
      // A reference and not an owner: the device has to outlive its texture manager.
      LoggingDevice& mDevice;
   };

   // Keeps its own description, from which both the hash and getDesc are answered, so two blocks
   // made from equal descriptions have the same hash whatever their labels.
   class LoggingStateBlock : public GFXStateBlock
   {
   public:
      // The parameters have the names of the members. Inside the parentheses the name means the
      // parameter, so a constructor body that read label would see the moved-from argument and not
      // the member.
      LoggingStateBlock(const GFXStateBlockDesc& desc, std::string label) : desc(desc), label(std::move(label)) {}
      U32 getHashValue() const override { return desc.getHashValue(); }
      const GFXStateBlockDesc& getDesc() const override { return desc; }

      GFXStateBlockDesc desc;
      std::string label;
   };

   class LoggingVertexBuffer : public GFXVertexBuffer
   {
   public:
      LoggingVertexBuffer(LoggingDevice& device, U32 numVerts, const GFXVertexLayout* layout, U32 vertexSize,
                          GFXBufferType type);
      void* lock(U32 vertexStart, U32 vertexEnd) override;
      void unlock() override;
      void prepare() override;
      void zombify() override {}
      void resurrect() override {}

      LoggingDevice& device;
      // Counted in bytes, since the size of a vertex is only known at run time. The primitive
      // buffer below stores whole 16-bit indices instead.
      std::vector<U8> data;
   };

   class LoggingPrimitiveBuffer : public GFXPrimitiveBuffer
   {
   public:
      LoggingPrimitiveBuffer(LoggingDevice& device, U32 indexCount, U32 primitiveCount, GFXBufferType type);
      U16* lock(U32 indexStart, U32 indexEnd) override;
      // Nothing to do: lock hands out a plain U16 pointer and no copy has to be sent anywhere
      // afterwards. No entry reaches the log from here either.
      void unlock() override {}
      void prepare() override;
      void zombify() override {}
      void resurrect() override {}

      LoggingDevice& device;
      std::vector<U16> data;
   };

   // Until initStatic or initDynamic runs, getSize answers 0 and getFormat answers
   // GFXFormatR8G8B8A8, the initial values of the fields.
   class LoggingCubemap : public GFXCubemap
   {
   public:
      LoggingCubemap(LoggingDevice& device, std::string label) : device(device), label(std::move(label)) {}
      void setToTexUnit(U32 stage) override;
      void initStatic(GFXTexHandle* faces) override;
      void initDynamic(U32 size, GFXFormat format) override;
      U32 getSize() const override { return size; }
      GFXFormat getFormat() const override { return format; }
      void zombify() override {}
      void resurrect() override {}

      LoggingDevice& device;
      std::string label;
      // Handles and not raw pointers, so a texture stored here stays referenced until its slot is
      // overwritten or the cube map goes away.
      GFXTexHandle faces[6];
      U32 size = 0;
      GFXFormat format = GFXFormatR8G8B8A8;
   };

   // Stands in for a window without opening one. The size comes from the constructor, and
   // resetMode leaves it alone, so it changes only when somebody assigns the public field.
   class LoggingWindowTarget : public GFXWindowTarget
   {
   public:
      LoggingWindowTarget(LoggingDevice& device, std::string label, Point2I size)
         : device(device), label(std::move(label)), size(size)
      {
      }
      const Point2I getSize() override { return size; }
      GFXFormat getFormat() override { return GFXFormatR8G8B8A8; }
      void activate() override;
      void deactivate() override;
      // Reports success without a log entry, so a test cannot count presents from the recorded
      // calls.
      bool present() override { return true; }
      void resetMode() override {}
      void zombify() override {}
      void resurrect() override {}

      LoggingDevice& device;
      std::string label;
      Point2I size;
   };

   // A shader without a program. It hands out null for constant buffers and constant handles and
   // an empty description list, so only code that copes with those can be driven with it. Its use
   // is to steer and count initialisation through initResult and initCount.
   class LoggingShader : public GFXShader
   {
   public:
      explicit LoggingShader(const char* description) { mDescription = description; }
      StrongRefPtr<GFXShaderConstBuffer> allocConstBuffer() override { return nullptr; }
      const Vector<GFXShaderConstDesc>& getShaderConstDesc() const override { return mConsts; }
      GFXShaderConstHandle* getShaderConstHandle(const String&) override { return nullptr; }
      U32 getAlignmentValue(GFXShaderConstType) const override { return 16; }

      /// What _init answers, and how often it ran.
      bool initResult = true;
      U32 initCount = 0;

   protected:
      bool _init() override
      {
         // Counted before the answer is given, so attempts that fail because initResult is false
         // are included.
         ++initCount;
         return initResult;
      }

   private:
      // Nothing in this class adds to it. It exists because getShaderConstDesc returns a reference
      // and needs an object that lives as long as the shader.
      Vector<GFXShaderConstDesc> mConsts;
   };

   // A card whose answers a test can edit between calls through the public lists, without
   // replacing the profiler.
   class LoggingCardProfiler : public GFXCardProfiler
   {
   public:
      LoggingCardProfiler(const char* renderer, const char* chipset, const char* card, const char* version);
      const String& getRendererString() const override { return mRenderer; }
      void setupCardCapabilities() override { setCapability("autoMipMapLevel", 1); }
      bool queryCardCap(const String& name, U32& value) override;
      bool queryFormat(GFXFormat format, const GFXTextureUsage*, bool& autoMips) override;

      /// Capabilities answered by the hardware.
      std::vector<std::pair<std::string, U32>> hardwareCaps;
      /// Formats the card refuses.
      std::vector<GFXFormat> refused;

   private:
      // Held as a member because getRendererString returns a reference, which must stay valid
      // after the call.
      String mRenderer;
   };

   // The device base does its caching and dirty tracking as usual and calls the overrides below
   // when something has to reach the hardware. Tests compare the text in calls with what they
   // expect, and read the base's protected state through the small accessors.
   class LoggingDevice : public GFXDevice
   {
   public:
      LoggingDevice();
      ~LoggingDevice() override;

      // --- what tests look at
      std::vector<std::string> calls;
      // Read on each getNumSamplers call, so a change takes effect at the next query.
      U32 numSamplers = 4;
      bool beginResult = true;
      bool makeTextureTargets = false;

      // Entries are appended and never merged, so the order and the repetition of calls can both
      // be checked.
      void log(const std::string& call) { calls.push_back(call); }
      // Swapping with an empty vector returns the log and clears it in one step. After logging A
      // and B the first take gives {A, B}; after logging C the next gives {C} alone.
      std::vector<std::string> takeCalls()
      {
         std::vector<std::string> out;
         out.swap(calls);
         return out;
      }
      // This and the accessors after it only look: they do not flush pending state, so a test can
      // check the flags both before and after a draw.
      bool stateDirty() const { return mStateDirty; }
      bool viewportDirty() const { return mViewportDirty; }
      bool globalAmbientChanged() const { return mGlobalAmbientColorDirty; }
      bool insideScene() const { return mInsideScene; }
      // The block last made current, as opposed to pendingStateBlock, which is the one waiting in
      // mNewStateBlock. Both are plain pointers that keep nothing alive.
      GFXStateBlock* currentStateBlock() const { return mCurrentStateBlock; }
      GFXStateBlock* pendingStateBlock() const { return mNewStateBlock; }
      GFXVertexBuffer* currentVertexBuffer() const { return mCurrentVertexBuffer.getPointer(); }
      GFXPrimitiveBuffer* currentPrimitiveBuffer() const { return mCurrentPrimitiveBuffer.getPointer(); }
      U32 stateBlockCacheSize() const { return mCurrentStateBlocks.size(); }
      // Takes ownership of profiler, which must come from new. The previous one is deleted, so
      // pointers obtained earlier from getCardProfiler are no longer valid.
      void setCardProfiler(GFXCardProfiler* profiler)
      {
         delete mCardProfiler;
         mCardProfiler = profiler;
      }

      // --- the back end
      void init(const GFXDisplayMode& mode, PlatformWindow* window) override;
      // Code that branches on the adapter type takes its Direct3D 9 path on this device.
      GFXAdapterType getAdapterType() override { return Direct3D9; }
      // The name is appended to a std::string, so it must not be null. The colour is left out of
      // the entry.
      void enterDebugEvent(ColorI, const char* name) override { log(std::string("enterDebugEvent ") + name); }
      void leaveDebugEvent() override { log("leaveDebugEvent"); }
      void setDebugMarker(ColorI, const char* name) override { log(std::string("setDebugMarker ") + name); }
      void enumerateVideoModes() override { log("enumerateVideoModes"); }
      // Ignores the profile and the candidate list, so the answer can be a format the caller did
      // not offer.
      GFXFormat selectSupportedFormat(GFXTextureUsage*, const Vector<GFXFormat>&, bool, bool, bool) override
      {
         return GFXFormatR8G8B8A8;
      }
      void initStates() override { log("initStates"); }
      void setMatrix(GFXMatrixType type, const MatrixF& matrix) override;
      GFXVertexBuffer* allocVertexBuffer(U32 numVerts, const GFXVertexLayout* layout, U32 vertSize,
                                         GFXBufferType type) override;
      GFXPrimitiveBuffer* allocPrimitiveBuffer(U32 numIndices, U32 numPrimitives, GFXBufferType type) override;
      GFXCubemap* createCubemap() override;
      GFXTextureTarget* allocRenderToTextureTarget() override { return nullptr; }
      GFXWindowTarget* allocWindowTarget(PlatformWindow*) override;
      F32 getPixelShaderVersion() const override { return mPixelVersion; }
      void setPixelShaderVersion(F32 version) override { mPixelVersion = version; }
      U32 getNumSamplers() const override { return numSamplers; }
      U32 getNumRenderTargets() const override { return 1; }
      GFXShader* createShader() override { return nullptr; }
      void clear(U32 flags, ColorI color, F32 z, U32 stencil) override;
      // An override hides the base's other overloads of the same name, which is why the using
      // declaration below brings them back.
      void drawPrimitive(GFXPrimitiveType type, U32 start, U32 count) override;
      void drawIndexedPrimitive(GFXPrimitiveType type, U32 startVertex, U32 minIndex, U32 numVerts,
                                U32 startIndex, U32 count) override;
      using GFXDevice::drawPrimitive;
      GFXFence* createFence() override;
      // Stored without a log entry: check it with getClipRect and not in calls.
      void setClipRect(const RectI& rect) override { mClip = rect; }
      const RectI& getClipRect() const override { return mClip; }
      F32 getPixelCenterOffset() const override { return 0.0f; }
      U32 getMaxDynamicVerts() override { return 16384; }
      U32 getMaxDynamicIndices() override { return 16384; }

   protected:
      GFXStateBlockRef createStateBlockInternal(const GFXStateBlockDesc& desc) override;
      void setStateBlockInternal(GFXStateBlock* block, bool force) override;
      // The entry shows that a buffer was set, not which one. The same holds for the light
      // material below.
      void setShaderConstBufferInternal(GFXShaderConstBuffer*) override { log("setShaderConstBuffer"); }
      void setTextureInternal(U32 stage, GFXTextureObject* texture) override;
      void setLightInternal(U32 index, const GFXLightInfo& light, bool enable) override;
      void setGlobalAmbientInternal(ColorF color) override;
      void setLightMaterialInternal(const GFXLightMaterial&) override { log("setLightMaterial"); }
      bool beginSceneInternal() override;
      void endSceneInternal() override;
      void updateRenderTargets() override;

   private:
      F32 mPixelVersion = 3.0f;
      RectI mClip;
      U32 mBlocksMade = 0;
   };

   /// The label of a texture the logging device knows, "null" for none.
   std::string labelOf(GFXTextureObject* texture);
}
