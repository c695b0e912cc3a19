// The general fence: synchronisation by drawing into a tiny render texture and reading it back.
#include "gfx/gfxFence.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexLayout.h"
#include "platform/profiler.h"

namespace
{
   // Its size is passed as the vertex stride next to fenceLayout(), so the fields and that layout
   // have to change together.
   struct FenceVertex
   {
      Point3F point;
      U32 color;
   };

   // The layout is built once, on the first call, and lives until the program ends, so issue() can
   // hand its address to the vertex buffer.
   const GFXVertexLayout& fenceLayout()
   {
      static GFXVertexLayout layout = [] {
         GFXVertexLayout l;
         l.initPC();
         return l;
      }();
      return layout;
   }

   // Makes the 2 x 2 texture for _init, resurrect and _onTextureEvent alike, so a texture made
   // after a reset has the same size, format and profile as the first one. The function, member
   // and line only go into its description text.
   bool makeRenderTexture(GFXTexHandle& handle, const char* function, U32 line, const char* member)
   {
      return handle.set(2, 2, GFXFormatR8G8B8X8, &GFXDefaultRenderTargetProfile,
                        String::ToString("%s() - %s (line %d)", function, member, S32(line)), 1, 0);
   }
}

GFXGeneralFence::~GFXGeneralFence()
{
   // The target goes before the texture that issue() attached to it.
   mRenderTarget = nullptr;
   mRTTexHandle.free();
   // A fence that was never issued has not subscribed. One that has must leave the signal here, or
   // the next texture event would call into a destroyed object.
   if (mSubscribed)
      GFXTextureManager::getEventSignal().remove(this, &GFXGeneralFence::_onTextureEvent);
   mRenderSB = nullptr;
}

void GFXGeneralFence::_init()
{
   // Kept apart from mInitialized because a failed _init runs again at the next issue(), which
   // would otherwise subscribe a second time.
   if (!mSubscribed)
   {
      GFXTextureManager::getEventSignal().notify(this, &GFXGeneralFence::_onTextureEvent, 0.5f);
      mSubscribed = true;
   }
   // The flag first holds the texture's result and then the target's, so it ends up true only when
   // both exist.
   mInitialized = makeRenderTexture(mRTTexHandle, "GFXGeneralFence::_init", 35, "mInitialized");
   if (!mInitialized)
      return;
   mRenderTarget = mDevice->allocRenderToTextureTarget();
   mInitialized = mRenderTarget.isValid();
   if (!mInitialized)
      return;
   mRenderSB = mDevice->createStateBlock(GFXStateBlockDesc());
}

void GFXGeneralFence::issue()
{
   PROFILE_SCOPE(GFXGeneralFence_Issue);
   if (!mInitialized)
      _init();
   // A failed set-up makes issue() do nothing, without a message; the next call tries again.
   if (!mInitialized)
      return;

   // Read before the target changes and put back last, after the old target has returned, so the
   // caller's viewport survives the fence.
   const RectI viewport = mDevice->getViewport();
   mDevice->pushActiveRenderTarget();
   mRenderTarget->attachTexture(GFXTextureTarget::Color0, mRTTexHandle.getPointer());
   mDevice->setActiveRenderTarget(mRenderTarget);
   mDevice->setStateBlock(mRenderSB);

   mDevice->pushWorldMatrix();
   mDevice->setWorldMatrix(MatrixF(true));

   // One triangle through a volatile buffer forces the device to draw into the texture.
   GFXVertexBufferHandleBase vertices;
   vertices.set(mDevice, 3, &fenceLayout(), sizeof(FenceVertex), GFXBufferTypeVolatile);
   // If the buffer or its lock cannot be had, only the draw is skipped; the matrix, target and
   // viewport are still restored below.
   if (vertices)
   {
      if (FenceVertex* v = static_cast<FenceVertex*>(vertices->lock(0, 3)))
      {
         v[0] = {Point3F(0.0f, 0.0f, 0.0f), 0xFFFFFFFF};
         v[1] = {Point3F(0.0f, 1.0f, 0.0f), 0xFFFFFFFF};
         v[2] = {Point3F(1.0f, 0.0f, 0.0f), 0xFFFFFFFF};
         vertices->unlock();
         mDevice->setVertexBuffer(vertices);
         mDevice->drawPrimitive(GFXTriangleList, 0, 1);
      }
   }
   mDevice->useGenericShaders(0);

   mDevice->popWorldMatrix();
   mDevice->popActiveRenderTarget();
   mDevice->setViewport(viewport);
}

void GFXGeneralFence::block()
{
   PROFILE_SCOPE(GFXGeneralFence_block);
   // The handle is tested as well as the flag, because zombify frees the texture and leaves
   // mInitialized true.
   if (!mInitialized || !mRTTexHandle)
      return;
   // The lock itself is the wait: the CPU cannot get at the texture until the drawing into it is
   // done. The pixels are not looked at, and a failed lock is not unlocked.
   if (mRTTexHandle->lock())
      mRTTexHandle->unlock();
}

// Only the texture is released. The target, the state block and mInitialized stay, which is why
// resurrect has just the texture to make.
void GFXGeneralFence::zombify()
{
   mRTTexHandle.free();
}

void GFXGeneralFence::resurrect()
{
   makeRenderTexture(mRTTexHandle, "GFXGeneralFence::resurrect", 118, "mRTTexHandle");
}

// Does the same work as zombify and resurrect when the texture manager announces the change. Other
// codes are ignored, and the result is true for each code.
bool GFXGeneralFence::_onTextureEvent(U32 eventCode)
{
   if (eventCode == GFXTextureManager::ZombifyEvent)
      mRTTexHandle.free();
   else if (eventCode == GFXTextureManager::ResurrectEvent)
      makeRenderTexture(mRTTexHandle, "GFXGeneralFence::_onTextureEvent", 106, "GFXGeneralFence->mRTTexHandle");
   return true;
}
