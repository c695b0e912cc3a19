// The null device, its objects and its adapter.
#include "gfx/Null/gfxNullDevice.h"

#include "gfx/Null/gfxNullTextureManager.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxInit.h"
#include "gfx/screenshot.h"

// --- the card -------------------------------------------------------------------------------------------

const String& GFXNullCardProfiler::getRendererString() const
{
   static const String renderer("GFX Null Device Renderer");
   return renderer;
}

bool GFXNullCardProfiler::queryFormat(GFXFormat format, const GFXTextureUsage* profile, bool& inOutAutogenMips)
{
   inOutAutogenMips = false;
   // Alpha-only textures (font sheets) are taken as they are; every other format goes the refusal way, where
   // the texture still keeps the format it asked for.
   return format == GFXFormatA8;
}

void GFXNullCardProfiler::init()
{
   mCardDescription = "GFX Null Device Card";
   mChipSet = "NULL Device";
   mVersionString = "0";
   GFXCardProfiler::init();
}

// --- buffers --------------------------------------------------------------------------------------------

void* GFXNullLockedBlock::allocate(U32 bytes)
{
   release();
   mBytes = new U8[bytes ? bytes : 1];
   mSize = bytes;
   return mBytes;
}

void GFXNullLockedBlock::release()
{
   delete[] mBytes;
   mBytes = nullptr;
   mSize = 0;
}

void* GFXNullVertexBuffer::lock(U32 vertexStart, U32 vertexEnd)
{
   mLocked.release();
   const U64 bytes = vertexEnd < vertexStart ? 0 : U64(vertexEnd - vertexStart) * mVertexSize;
   if (vertexEnd < vertexStart || bytes > U64(U32_MAX))
      return nullptr;
   mLockedStart = vertexStart;
   mLockedEnd = vertexEnd;
   return mLocked.allocate(U32(bytes));
}

U16* GFXNullPrimitiveBuffer::lock(U32 indexStart, U32 indexEnd)
{
   mLocked.release();
   // Indices are 16-bit values, but a buffer can hold more than 65,535 of them (a particle datablock's
   // quads): the block covers the whole range asked for, or there is none.
   const U64 bytes = indexEnd < indexStart ? 0 : U64(indexEnd - indexStart) * sizeof(U16);
   if (indexEnd < indexStart || bytes > U64(U32_MAX))
      return nullptr;
   return static_cast<U16*>(mLocked.allocate(U32(bytes)));
}

// --- textures -------------------------------------------------------------------------------------------

GFXTextureObject* GFXNullTextureManager::allocTexture(U32 height, U32 width, U32 depth, GFXFormat format,
                                                      GFXTextureUsage* profile, U32 numMipLevels, bool forceMips,
                                                      S32 antialiasLevel, GFXTextureObject* inTex)
{
   GFXTextureObject* texture = inTex;
   if (!texture)
   {
      texture = new GFXNullTextureObject(GFX, profile);
      texture->registerResourceWithDevice(GFX);
      texture->mTextureSize = GFXTextureExtent();
   }
   // No hardware texture exists, so its size stays 0; what was asked for is still recorded.
   texture->mFormat = format;
   texture->mMipLevels = numMipLevels;
   texture->mAntialiasLevel = antialiasLevel;
   delete texture->mBitmap;
   texture->mBitmap = new GBitmap(width, height, false, GFXFormatR8G8B8);
   return texture;
}

// --- the device -----------------------------------------------------------------------------------------

GFXNullDevice::GFXNullDevice()
{
   mTextureManager = new GFXNullTextureManager;
   // Requests are taken; there is nothing to capture them from.
   mScreenShot = new ScreenShot;
   gScreenShot = mScreenShot;
   mCardProfiler = new GFXNullCardProfiler;
   mCardProfiler->init();
}

GFXNullDevice::~GFXNullDevice()
{
   if (gScreenShot == mScreenShot)
      gScreenShot = nullptr;
   delete mScreenShot;
   delete mTextureManager;
   mTextureManager = nullptr;
}

void GFXNullDevice::enumerateAdapters(Vector<GFXAdapter*>& adapterList)
{
   GFXAdapter* adapter = new GFXAdapter;
   adapter->setName("GFX Null Device");
   adapter->mType = NullDevice;
   adapter->mIndex = 0;
   adapter->mShaderModel = 0.0f;
   adapter->mCreateDeviceInstanceDelegate = &GFXNullDevice::createInstance;

   GFXDisplayMode mode;
   mode.width = 800;
   mode.height = 600;
   mode.bitDepth = 32;
   mode.refreshRate = 60;
   mode.fullScreen = false;
   mode.antialiasLevel = 0;
   adapter->mAvailableModes.push_back(mode);

   adapterList.push_back(adapter);
}

GFXDevice* GFXNullDevice::createInstance(U32 adapterIndex)
{
   return new GFXNullDevice;
}

void GFXNullDevice::init(const GFXDisplayMode& mode, PlatformWindow* window)
{
   delete mCardProfiler;
   mCardProfiler = new GFXNullCardProfiler;
   mCardProfiler->init();
}

GFXVertexBuffer* GFXNullDevice::allocVertexBuffer(U32 numVerts, const GFXVertexLayout* layout, U32 vertSize,
                                                  GFXBufferType bufferType)
{
   return new GFXNullVertexBuffer(this, numVerts, layout, vertSize, bufferType);
}

GFXPrimitiveBuffer* GFXNullDevice::allocPrimitiveBuffer(U32 numIndices, U32 numPrimitives, GFXBufferType bufferType)
{
   return new GFXNullPrimitiveBuffer(this, numIndices, numPrimitives, bufferType);
}

GFXCubemap* GFXNullDevice::createCubemap()
{
   return new GFXNullCubemap;
}

GFXWindowTarget* GFXNullDevice::allocWindowTarget(PlatformWindow* window)
{
   return new GFXNullWindowTarget;
}

GFXFence* GFXNullDevice::createFence()
{
   return new GFXGeneralFence(this);
}

GFXStateBlockRef GFXNullDevice::createStateBlockInternal(const GFXStateBlockDesc& desc)
{
   return new GFXNullStateBlock;
}

bool GFXNullDevice::beginSceneInternal()
{
   mInsideScene = true;
   return true;
}

namespace
{
   // The null adapter is offered whenever the registry enumerates, from the program's start.
   struct RegisterNullAdapter
   {
      RegisterNullAdapter() { GFXInit::getRegisterDeviceSignal().notify(&GFXNullDevice::enumerateAdapters); }
   } sRegisterNullAdapter;
}
