/*
 * Implements a graphics device that draws nothing and instead records its calls as lines of text,
 * so tests can check which calls reach the device and in what order. Textures and buffers keep
 * their contents in ordinary memory where a test can read them. Resources the device allocates are
 * registered with it before they are handed out. Draw calls first bring pending state up to date,
 * and clear() does so for the render target and viewport, so those lines precede the line of the
 * call itself.
 */
#include "loggingDevice.h"

#include "gfx/gfxFence.h"

#include <algorithm>

namespace gfxtest
{
   // Tells apart no texture, "null", from a texture of some other class, "?", which has no label
   // to print.
   std::string labelOf(GFXTextureObject* texture)
   {
      if (!texture)
         return "null";
      LoggingTexture* logged = dynamic_cast<LoggingTexture*>(texture);
      return logged ? logged->label : "?";
   }

   // --- textures

   LoggingTexture::LoggingTexture(GFXDevice* device, GFXTextureUsage* profile, std::string label)
      : GFXTextureObject(device, profile), label(std::move(label))
   {
   }

   // Ignores the mip level and the rectangle: every lock hands out the whole texture, zeroed, and
   // drops what was written before. A 4 by 2 texture with 4 bytes per pixel gets 32 bytes and a
   // pitch of 16. The result points to a member, so the next lock overwrites it.
   GFXLockedRect* LoggingTexture::lock(U32, RectI*)
   {
      pixels.assign(size_t(getWidth()) * getHeight() * GFXFormatBytesPerPixel(mFormat), 0);
      locked.pitch = S32(getWidth() * GFXFormatBytesPerPixel(mFormat));
      locked.bits = pixels.data();
      return &locked;
   }

   // Leaves the pixels in place, so a test can still read what was written after the lock ends.
   void LoggingTexture::unlock(U32)
   {
   }

   GFXTextureObject* LoggingTextureManager::allocTexture(U32 height, U32 width, U32 depth, GFXFormat format,
                                                         GFXTextureUsage* profile, U32 numMipLevels, bool,
                                                         S32 antialiasLevel, GFXTextureObject* inTex)
   {
      // A LoggingTexture passed in is reused and only gets its new size and format. For null or
      // another class the cast gives null and a new texture is made, which alone is registered
      // here.
      LoggingTexture* texture = dynamic_cast<LoggingTexture*>(inTex);
      if (!texture)
      {
         texture = new LoggingTexture(&mDevice, profile, "managed");
         texture->registerResourceWithDevice(&mDevice);
      }
      texture->mTextureSize.x = S32(width);
      texture->mTextureSize.y = S32(height);
      texture->mTextureSize.z = S32(depth);
      texture->mFormat = format;
      texture->mMipLevels = numMipLevels;
      texture->mAntialiasLevel = antialiasLevel;
      mDevice.log("allocTexture " + std::to_string(width) + "x" + std::to_string(height));
      return texture;
   }

   bool LoggingTextureManager::loadTexture(GFXTextureObject* texture, DDSFile* dds)
   {
      // Keeps a copy, so a test can inspect the upload even after the caller has freed its own
      // data. Another class of texture stores nothing, yet the load still counts as a success.
      if (LoggingTexture* logged = dynamic_cast<LoggingTexture*>(texture))
         logged->uploadedDDS = std::make_unique<DDSFile>(*dds);
      return true;
   }

   bool LoggingTextureManager::loadTexture(GFXTextureObject* texture, GBitmap* bmp)
   {
      if (LoggingTexture* logged = dynamic_cast<LoggingTexture*>(texture))
         logged->uploaded = std::make_unique<GBitmap>(*bmp);
      return true;
   }

   // --- buffers

   LoggingVertexBuffer::LoggingVertexBuffer(LoggingDevice& device, U32 numVerts, const GFXVertexLayout* layout,
                                            U32 vertexSize, GFXBufferType type)
      : GFXVertexBuffer(&device, numVerts, layout, vertexSize, type), device(device)
   {
   }

   // The memory covers just the locked range, so its first byte belongs to vertexStart and not to
   // vertex 0. Locking 10 to 14 with 32-byte vertices gives 128 zeroed bytes, and the contents of
   // an earlier lock are lost.
   void* LoggingVertexBuffer::lock(U32 vertexStart, U32 vertexEnd)
   {
      data.assign(size_t(vertexEnd - vertexStart) * mVertexSize, 0);
      device.log("lockVertices " + std::to_string(vertexStart) + " " + std::to_string(vertexEnd));
      return data.data();
   }

   void LoggingVertexBuffer::unlock()
   {
      device.log("unlockVertices");
   }

   void LoggingVertexBuffer::prepare()
   {
      device.log("prepareVertexBuffer " + std::to_string(mNumVerts));
   }

   LoggingPrimitiveBuffer::LoggingPrimitiveBuffer(LoggingDevice& device, U32 indexCount, U32 primitiveCount,
                                                  GFXBufferType type)
      : GFXPrimitiveBuffer(&device, indexCount, primitiveCount, type), device(device)
   {
   }

   // Like the vertex lock, returns memory that begins at indexStart and is zeroed each time, but
   // adds no line to the log.
   U16* LoggingPrimitiveBuffer::lock(U32 indexStart, U32 indexEnd)
   {
      data.assign(indexEnd - indexStart, 0);
      return data.data();
   }

   void LoggingPrimitiveBuffer::prepare()
   {
      device.log("preparePrimitiveBuffer " + std::to_string(mIndexCount));
   }

   // --- cube maps and targets

   void LoggingCubemap::setToTexUnit(U32 stage)
   {
      device.log("cubemap " + label + " to stage " + std::to_string(stage));
   }

   // Reads exactly six handles, so the caller's array must hold that many. The size comes from the
   // first face and is 0 when that handle is empty.
   void LoggingCubemap::initStatic(GFXTexHandle* inFaces)
   {
      for (U32 i = 0; i < 6; ++i)
         faces[i] = inFaces[i];
      size = faces[0] ? faces[0]->getWidth() : 0;
      device.log("cubemap " + label + " initStatic");
   }

   void LoggingCubemap::initDynamic(U32 edge, GFXFormat fmt)
   {
      size = edge;
      format = fmt;
      device.log("cubemap " + label + " initDynamic " + std::to_string(edge));
   }

   void LoggingWindowTarget::activate()
   {
      device.log("activate " + label);
   }

   void LoggingWindowTarget::deactivate()
   {
      device.log("deactivate " + label);
   }

   // --- card profiler

   LoggingCardProfiler::LoggingCardProfiler(const char* renderer, const char* chipset, const char* card,
                                            const char* version)
      : mRenderer(renderer)
   {
      mChipSet = chipset;
      mCardDescription = card;
      mVersionString = version;
   }

   // Returns false and leaves value untouched when the name is not listed, so a caller's preset
   // value survives.
   bool LoggingCardProfiler::queryCardCap(const String& name, U32& value)
   {
      for (const auto& cap : hardwareCaps)
         if (name == cap.first.c_str())
         {
            value = cap.second;
            return true;
         }
      return false;
   }

   // Accepts every format except those a test has put into refused. The last argument is never
   // written.
   bool LoggingCardProfiler::queryFormat(GFXFormat format, const GFXTextureUsage*, bool&)
   {
      return std::find(refused.begin(), refused.end(), format) == refused.end();
   }

   // --- the device

   LoggingDevice::LoggingDevice()
   {
      // Set here and not in init(), so both exist even on a device that is never initialised.
      mTextureManager = new LoggingTextureManager(*this);
      mCardProfiler = new LoggingCardProfiler("Logging", "Tester", "Card", "1.0");
   }

   LoggingDevice::~LoggingDevice() = default;

   void LoggingDevice::init(const GFXDisplayMode&, PlatformWindow*)
   {
      // Logged before postInit(), so this line precedes anything that call may log.
      log("init");
      mInitialized = true;
      postInit();
   }

   // Logs only the kind of matrix, not its values. Any kind other than these three leaves no line.
   void LoggingDevice::setMatrix(GFXMatrixType type, const MatrixF&)
   {
      switch (type)
      {
         case GFXMatrixProjection: log("setMatrix projection"); break;
         case GFXMatrixWorld: log("setMatrix world"); break;
         case GFXMatrixView: log("setMatrix view"); break;
      }
   }

   GFXVertexBuffer* LoggingDevice::allocVertexBuffer(U32 numVerts, const GFXVertexLayout* layout, U32 vertSize,
                                                     GFXBufferType type)
   {
      LoggingVertexBuffer* buffer = new LoggingVertexBuffer(*this, numVerts, layout, vertSize, type);
      buffer->registerResourceWithDevice(this);
      return buffer;
   }

   GFXPrimitiveBuffer* LoggingDevice::allocPrimitiveBuffer(U32 numIndices, U32 numPrimitives, GFXBufferType type)
   {
      LoggingPrimitiveBuffer* buffer = new LoggingPrimitiveBuffer(*this, numIndices, numPrimitives, type);
      buffer->registerResourceWithDevice(this);
      return buffer;
   }

   GFXCubemap* LoggingDevice::createCubemap()
   {
      LoggingCubemap* cube = new LoggingCubemap(*this, "made");
      cube->registerResourceWithDevice(this);
      return cube;
   }

   GFXWindowTarget* LoggingDevice::allocWindowTarget(PlatformWindow*)
   {
      // The platform window is ignored, and the target is 640 by 480 whatever window is passed.
      LoggingWindowTarget* target = new LoggingWindowTarget(*this, "window", Point2I(640, 480));
      target->registerResourceWithDevice(this);
      return target;
   }

   void LoggingDevice::clear(U32 flags, ColorI, F32, U32)
   {
      // A newly set target or viewport has to be applied first, or the clear would be logged ahead
      // of the target it belongs to.
      updateRenderTargets();
      log("clear " + std::to_string(flags));
   }

   void LoggingDevice::drawPrimitive(GFXPrimitiveType type, U32 start, U32 count)
   {
      // Pending states go out before the draw line. The shader constants follow on every draw with
      // a current buffer, even when no state is dirty.
      if (mStateDirty)
         updateStates();
      if (mCurrentShaderConstBuffer)
         setShaderConstBufferInternal(mCurrentShaderConstBuffer);
      log("drawPrimitive " + std::to_string(type) + " " + std::to_string(start) + " " + std::to_string(count));
      // Adds the primitives to one counter and the call to another: a draw of 12 triangles adds 12
      // and 1.
      mDeviceStatistics.mPolyCount += S32(count);
      mDeviceStatistics.mDrawCalls += 1;
   }

   void LoggingDevice::drawIndexedPrimitive(GFXPrimitiveType type, U32 startVertex, U32 minIndex, U32 numVerts,
                                            U32 startIndex, U32 count)
   {
      if (mStateDirty)
         updateStates();
      if (mCurrentShaderConstBuffer)
         setShaderConstBufferInternal(mCurrentShaderConstBuffer);
      log("drawIndexedPrimitive " + std::to_string(type) + " " + std::to_string(startVertex) + " " +
          std::to_string(minIndex) + " " + std::to_string(numVerts) + " " + std::to_string(startIndex) + " " +
          std::to_string(count));
      mDeviceStatistics.mPolyCount += S32(count);
      mDeviceStatistics.mDrawCalls += 1;
   }

   GFXFence* LoggingDevice::createFence()
   {
      GFXGeneralFence* fence = new GFXGeneralFence(this);
      fence->registerResourceWithDevice(this);
      return fence;
   }

   GFXStateBlockRef LoggingDevice::createStateBlockInternal(const GFXStateBlockDesc& desc)
   {
      // Raised before use, so the counter equals the number in the newest label.
      return new LoggingStateBlock(desc, "block" + std::to_string(++mBlocksMade));
   }

   void LoggingDevice::setStateBlockInternal(GFXStateBlock* block, bool force)
   {
      // A null block is allowed and logs as "null", since the cast passes null through.
      LoggingStateBlock* logged = dynamic_cast<LoggingStateBlock*>(block);
      log(std::string("setStateBlock ") + (logged ? logged->label : "null") + (force ? " forced" : ""));
   }

   void LoggingDevice::setTextureInternal(U32 stage, GFXTextureObject* texture)
   {
      log("setTexture " + std::to_string(stage) + " " + labelOf(texture));
   }

   void LoggingDevice::setLightInternal(U32 index, const GFXLightInfo&, bool enable)
   {
      log("setLight " + std::to_string(index) + (enable ? " on" : " off"));
   }

   void LoggingDevice::setGlobalAmbientInternal(ColorF color)
   {
      // %g prints whole numbers without decimals, so white reads "1 1 1 1". Four floats in this
      // form fit well within 96 bytes.
      char text[96];
      std::snprintf(text, sizeof(text), "setGlobalAmbient %g %g %g %g", color.red, color.green, color.blue,
                    color.alpha);
      log(text);
   }

   bool LoggingDevice::beginSceneInternal()
   {
      log("beginScene");
      // beginResult lets a test make the call fail, in which case the device does not count as
      // inside a scene.
      mInsideScene = beginResult;
      return beginResult;
   }

   void LoggingDevice::endSceneInternal()
   {
      log("endScene");
      mInsideScene = false;
   }

   void LoggingDevice::updateRenderTargets()
   {
      // Besides a switch of target, a differing change token gets in here, so a target that was
      // altered while current is activated again.
      if (mRTDirty || (mCurrentRT && mCurrentRT->getChangeToken() != mCurrentRT->getLastAppliedChangeToken()))
      {
         // The old target is released before the new one is activated, and the pointer is cleared
         // so that this happens once per switch.
         if (mRTDeactivate)
         {
            mRTDeactivate->deactivate();
            mRTDeactivate = nullptr;
         }
         // Counted even when the current target is null and nothing is activated.
         mDeviceStatistics.mRenderTargetChanges += 1;
         if (mCurrentRT)
         {
            mCurrentRT->activate();
            mCurrentRT->stateApplied();
         }
         mRTDirty = false;
      }
      // Has its own flag, so a viewport change alone logs one line without touching the target.
      // When both changed, the target comes first.
      if (mViewportDirty)
      {
         log("setViewport " + std::to_string(mViewport.point.x) + " " + std::to_string(mViewport.point.y) + " " +
             std::to_string(mViewport.extent.x) + " " + std::to_string(mViewport.extent.y));
         mViewportDirty = false;
      }
   }
}
