// The device base: the current device, construction and destruction, the frame, and the staged state
// with its flush.
#include "gfx/gfxDevice.h"
#include "gfx/screenshot.h"

#include "app/version.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxStringEnumTranslate.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "platform/platformAssert.h"
#include "platform/profiler.h"

#include <cmath>

// Keeps the render state that callers ask for and passes it on to a back end through virtual
// calls. Setters store a value and raise its own dirty flag, most of them together with
// mStateDirty; the next draw through a primitive buffer sees mStateDirty and runs updateStates(),
// which sends the flagged parts and lowers their flags. Around that sit the device's life
// (construction, postInit(), destroy()) and the frame, which beginScene() opens and endScene()
// closes. The static current-device pointer and sDestroyed are shared by construction and
// teardown, whose order matters because textures and blocks need a living device to be released.
GFXDevice* GFXDevice::smGFXDevice = nullptr;
bool GFXDevice::smWireframe = false;
bool GFXDevice::smDisassembleAllShaders = false;

namespace
{
   // Set by destroy; a device that comes into being clears it again.
   bool sDestroyed = false;

   /// A 2 x 2 bitmap of one colour for the default textures.
   GBitmap* solidBitmap(const ColorI& color)
   {
      // The bitmap comes from new and nothing here keeps it, so ownership passes to the caller.
      GBitmap* bitmap = new GBitmap(2, 2, false, GFXFormatR8G8B8A8);
      bitmap->fill(color);
      return bitmap;
   }
}

GFXDevice::DeviceEventSignal& GFXDevice::getDeviceEventSignal()
{
   // As a function-local static it is constructed by the first caller, so listeners may connect
   // before any device exists and whatever order static objects are initialised in.
   static DeviceEventSignal signal;
   return signal;
}

void GFXDevice::initConsole()
{
   GFXStringEnumTranslate::init();
   Con::addVariable("$gfx::wireframe", TypeBool, &smWireframe);
   Con::addVariable("$gfx::disassembleAllShaders", TypeBool, &smDisassembleAllShaders);
}

GFXDevice::GFXDevice()
{
   // The newest device becomes the current one at once, before the back end's constructor body
   // runs. An earlier device is not deleted here.
   smGFXDevice = this;
   sDestroyed = false;
   GFXShader::addGlobalMacro("VARNOK", "1");
   GFXShader::addGlobalMacro("VARNOK_VERSION", String::ToString(getVersionNumber()));
}

GFXDevice::~GFXDevice()
{
   // A device that was replaced as the current one must not clear the pointer to its successor.
   if (smGFXDevice == this)
      smGFXDevice = nullptr;

   // The back end's part of the object is already gone here, so no virtual call reaches it. The
   // staged references go first, while the texture manager and the resource list still exist.
   mCurrentVertexBuffer = nullptr;
   mCurrentPrimitiveBuffer = nullptr;
   for (U32 i = 0; i < TEXTURE_STAGE_COUNT; ++i)
   {
      mCurrentTexture[i] = nullptr;
      mNewTexture[i] = nullptr;
      mCurrentCubemap[i] = nullptr;
      mNewCubemap[i] = nullptr;
   }

   // Textures still held elsewhere outlive their manager; they are detached below like every resource.
   delete mTextureManager;
   mTextureManager = nullptr;

   // The table stores plain pointers to entries made on the heap, so clear() alone would not free
   // them. Deleting an entry drops the cache's reference to its block; the two references below
   // may still hold one until they are cleared.
   for (auto it = mCurrentStateBlocks.begin(); it != mCurrentStateBlocks.end(); ++it)
      delete it->value;
   mCurrentStateBlocks.clear();
   mCurrentStateBlock = nullptr;
   mNewStateBlock = nullptr;

   // Resources still alive stay alive for their holders, but no longer belong to any device.
   while (GFXResource* resource = mResourceListHead)
   {
      // The list head moves on before the resource is detached, so the loop does not depend on the
      // resource's links afterwards and ends when the list is empty.
      mResourceListHead = resource->getNextResource();
      resource->detachFromDevice();
      // A texture carries a device pointer of its own besides the one every resource has, so it
      // must be cleared too or a surviving texture would point at a deleted device.
      if (GFXTextureObject* texture = dynamic_cast<GFXTextureObject*>(resource))
         texture->mDevice = nullptr;
   }

   // The targets were detached above with the other resources, so a target whose last reference is
   // dropped here no longer belongs to the device list.
   mRTDeactivate = nullptr;
   mCurrentRT = nullptr;
   mRTStack.clear();

   delete mCardProfiler;
   mCardProfiler = nullptr;
}

bool GFXDevice::destroy()
{
   // Both conditions are needed. Before the first device sDestroyed is false, so a first call
   // still runs the teardown; after it a second call returns here. If a new device has been made
   // since, its constructor has cleared the flag and the teardown runs again.
   if (sDestroyed && !smGFXDevice)
      return true;
   sDestroyed = true;

   // The default textures are static handles that would outlive the device, so they are released
   // while it can still take them back.
   GFXTexHandle::ONE.free();
   GFXTexHandle::ZERO.free();
   GFXTexHandle::ZUP.free();

   // Listeners run while the device is still current and whole, so they can release what they hold
   // through GFXDevice::get().
   getDeviceEventSignal().triggerUntilFalse(DeviceDestroyed);
   PrimBuild::shutdown();

   if (GFXDevice* device = smGFXDevice)
   {
      // This has to be a separate step before delete: the call still reaches the back end's
      // override, whereas inside the base destructor the derived part no longer exists.
      device->releaseBeforeDestroy();
      delete device;
   }
   smGFXDevice = nullptr;
   return true;
}

bool GFXDevice::isDestroyed()
{
   return sDestroyed;
}

void GFXDevice::releaseBeforeDestroy()
{
   // The drawer goes first, since it was built on this device. Clearing the pointer makes a
   // repeated call harmless, as deleting null does nothing.
   delete mDrawer;
   mDrawer = nullptr;
   // Staged textures are let go while the whole device still stands: the last reference to one (a font
   // sheet, say) hands it back to the texture manager, which needs the device's own parts to do so.
   for (U32 i = 0; i < TEXTURE_STAGE_COUNT; ++i)
   {
      mCurrentTexture[i] = nullptr;
      mNewTexture[i] = nullptr;
   }
}

GFXDrawer* GFXDevice::getDrawer()
{
   // Not to be called once releaseBeforeDestroy() has run, since that is where the drawer is
   // deleted and a call after it would make another one.
   if (!mDrawer)
      mDrawer = new GFXDrawer(this);
   return mDrawer;
}

void GFXDevice::setAdapter(const GFXAdapter& adapter)
{
   mAdapter = adapter;
}

void GFXDevice::postInit()
{
   // Listeners hear of the device before the default textures exist, so they must not rely on ONE,
   // ZERO or ZUP yet.
   getDeviceEventSignal().triggerUntilFalse(DeviceInitialized);
   mDeviceStatistics.setPrefix("$GFXDeviceStatistics::");

   // A back end without a texture manager gets no default textures, and the three handles stay as
   // they were.
   if (!mTextureManager)
      return;
   GFXTexHandle::ONE.set(solidBitmap(ColorI(255, 255, 255, 255)), &GFXDefaultStaticDiffuseProfile, true,
                         "GFXTexHandle::ONE");
   GFXTexHandle::ZERO.set(solidBitmap(ColorI(0, 0, 0, 0)), &GFXDefaultStaticDiffuseProfile, true,
                          "GFXTexHandle::ZERO");
   // A normal map stores the range -1 to 1 as 0 to 255, so 128, 128, 255 reads as roughly (0, 0,
   // 1), a normal pointing straight out of the surface.
   GFXTexHandle::ZUP.set(solidBitmap(ColorI(128, 128, 255, 255)), &GFXDefaultStaticNormalMapProfile, true,
                         "GFXTexHandle::ZUP");
}

// --- the frame ------------------------------------------------------------------------------------------

bool GFXDevice::beginScene()
{
   // The counters are cleared before StartOfFrame, so whatever listeners draw counts towards this
   // frame. A listener returning false only stops the remaining listeners; the result comes from
   // the back end alone.
   mDeviceStatistics.mPolyCount = 0;
   mDeviceStatistics.mDrawCalls = 0;
   mDeviceStatistics.mRenderTargetChanges = 0;
   getDeviceEventSignal().triggerUntilFalse(StartOfFrame);
   return beginSceneInternal();
}

void GFXDevice::endScene()
{
   // The frame is complete here: a pending screenshot shows all of it.
   if (gScreenShot && gScreenShot->isPending())
      gScreenShot->captureStandard();
   // Listeners run before the back end closes the frame, so they can still draw. The statistics
   // are exported last and so include those draws.
   getDeviceEventSignal().triggerUntilFalse(EndOfFrame);
   endSceneInternal();
   mDeviceStatistics.exportToConsole();
}

// --- staged state ---------------------------------------------------------------------------------------

void GFXDevice::setTexture(U32 stage, GFXTextureObject* texture)
{
   if (stage >= TEXTURE_STAGE_COUNT)
   {
      AssertISV(false, "GFXDevice::setTexture - out of range texture stage");
      return;
   }
   // The comparison is with what the stage will hold after the next flush: the staged texture if
   // the stage is dirty, else the bound one. With A bound, staging B and then A gets past this
   // test both times, because the second call compares A with B; the flush then binds A again.
   if (mTexType[stage] == GFXTDT_Normal &&
       ((mTextureDirty[stage] && mNewTexture[stage] == texture) ||
        (!mTextureDirty[stage] && mCurrentTexture[stage] == texture)))
      return;

   // Three levels of flag are raised: mStateDirty lets the flush run, mTexturesDirty opens its
   // texture step and the stage's own flag selects the stage. Leaving one out would keep the
   // texture from being bound.
   mStateDirty = true;
   mTexturesDirty = true;
   mTextureDirty[stage] = true;
   mNewTexture[stage] = texture;
   mTexType[stage] = GFXTDT_Normal;
   // A stage holds either a texture or a cube map, so the references of the other kind are dropped
   // and cannot keep an unused cube map alive.
   mNewCubemap[stage] = nullptr;
   mCurrentCubemap[stage] = nullptr;
}

void GFXDevice::setCubeTexture(U32 stage, GFXCubemap* cubemap)
{
   if (stage >= TEXTURE_STAGE_COUNT)
   {
      AssertISV(false, "GFXDevice::setCubeTexture - out of range texture stage");
      return;
   }
   // The same test as in setTexture(), on the cube map pair. A stage of the other type fails it
   // even when both pointers are null, so the change of type is still staged.
   if (mTexType[stage] == GFXTDT_Cube &&
       ((mTextureDirty[stage] && mNewCubemap[stage] == cubemap) ||
        (!mTextureDirty[stage] && mCurrentCubemap[stage] == cubemap)))
      return;

   mStateDirty = true;
   mTexturesDirty = true;
   mTextureDirty[stage] = true;
   mNewCubemap[stage] = cubemap;
   mTexType[stage] = GFXTDT_Cube;
   mNewTexture[stage] = nullptr;
   mCurrentTexture[stage] = nullptr;
}

void GFXDevice::setVertexBuffer(GFXVertexBuffer* buffer)
{
   if (buffer == mCurrentVertexBuffer)
      return;
   // Unlike a texture, a buffer has no separate staged copy: the new one is current at once and
   // the flag only asks the flush to prepare() it. A null buffer raises the flag too, and the
   // flush then has nothing to prepare.
   mCurrentVertexBuffer = buffer;
   mVertexBufferDirty = true;
   mStateDirty = true;
}

void GFXDevice::setPrimitiveBuffer(GFXPrimitiveBuffer* buffer)
{
   if (buffer == mCurrentPrimitiveBuffer)
      return;
   mCurrentPrimitiveBuffer = buffer;
   mPrimitiveBufferDirty = true;
   mStateDirty = true;
}

void GFXDevice::setLight(U32 index, const GFXLightInfo* light)
{
   if (index >= LIGHT_STAGE_COUNT)
   {
      AssertISV(false, "GFXDevice::setLight - out of range light index");
      return;
   }
   // The flags are raised once per light between flushes; later calls only replace the values, so
   // the last one before the flush wins.
   if (!mLightDirty[index])
   {
      mLightDirty[index] = true;
      mLightsDirty = true;
      mStateDirty = true;
   }
   // A null light changes only the enable flag. The old values stay in mCurrentLight and are
   // passed on with enable false.
   mCurrentLightEnable[index] = light != nullptr;
   if (light)
      mCurrentLight[index] = *light;
}

void GFXDevice::setLightMaterial(const GFXLightMaterial& material)
{
   // There is no comparison here, so setting an equal material still sends it again at the next
   // flush.
   mCurrentLightMaterial = material;
   mLightMaterialDirty = true;
   mStateDirty = true;
}

void GFXDevice::setGlobalAmbientColor(const ColorF& color)
{
   if (mGlobalAmbientColor == color)
      return;
   mGlobalAmbientColor = color;
   mGlobalAmbientColorDirty = true;
   mStateDirty = true;
}

void GFXDevice::setWorldMatrix(const MatrixF& m)
{
   // Overwrites the top entry only; matrices pushed earlier are untouched and return with
   // popWorldMatrix().
   mWorldMatrix[mWorldStackSize] = m;
   mWorldMatrixDirty = true;
   mStateDirty = true;
}

void GFXDevice::pushWorldMatrix()
{
   // mWorldStackSize is the index of the top entry, not a count: it starts at 0 and may reach
   // WORLD_STACK_MAX - 1. A push from there is refused and leaves the stack as it was.
   if (mWorldStackSize + 1 >= S32(WORLD_STACK_MAX))
   {
      AssertISV(false, "GFXDevice::pushWorldMatrix - the world matrix stack is full");
      return;
   }
   mWorldMatrix[mWorldStackSize + 1] = mWorldMatrix[mWorldStackSize];
   ++mWorldStackSize;
   mWorldMatrixDirty = true;
   mStateDirty = true;
}

void GFXDevice::popWorldMatrix()
{
   // Entry 0 is the base matrix and is never popped, so mWorldMatrix[mWorldStackSize] stays a
   // valid entry.
   if (mWorldStackSize <= 0)
   {
      AssertISV(false, "GFXDevice::popWorldMatrix - popped past the first world matrix");
      return;
   }
   --mWorldStackSize;
   mWorldMatrixDirty = true;
   mStateDirty = true;
}

void GFXDevice::multWorld(const MatrixF& m)
{
   // Multiplies the top entry in place, so a caller that needs the old matrix back has to push
   // first.
   mWorldMatrix[mWorldStackSize].mul(m);
   mWorldMatrixDirty = true;
   mStateDirty = true;
}

void GFXDevice::setProjectionMatrix(const MatrixF& m)
{
   mProjectionMatrix = m;
   mProjectionMatrixDirty = true;
   mStateDirty = true;
}

void GFXDevice::setViewMatrix(const MatrixF& m)
{
   mViewMatrix = m;
   mViewMatrixDirty = true;
   mStateDirty = true;
}

// --- projection -----------------------------------------------------------------------------------------

const MatrixF& GFXDevice::zUpRotation()
{
   // A quarter turn about the x axis, built on the first call and shared by both projections.
   static const MatrixF rotation(Point3F(F32(M_PI_2), 0.0f, 0.0f));
   return rotation;
}

void GFXDevice::getFrustum(F32* left, F32* right, F32* bottom, F32* top, F32* nearPlane, F32* farPlane,
                           bool* isOrtho) const
{
   if (left)
      *left = mFrustLeft;
   if (right)
      *right = mFrustRight;
   if (bottom)
      *bottom = mFrustBottom;
   if (top)
      *top = mFrustTop;
   if (nearPlane)
      *nearPlane = mFrustNear;
   if (farPlane)
      *farPlane = mFrustFar;
   if (isOrtho)
      *isOrtho = mFrustumOrtho;
}

void GFXDevice::setFrustum(F32 fovDegrees, F32 aspectRatio, F32 nearPlane, F32 farPlane)
{
   // The angle spans the width of the view, and the height follows from the aspect ratio. With 90
   // degrees, a near plane of 1 and an aspect of 2, tan(45) is 1, so left and right are -1 and 1,
   // and bottom and top are -0.5 and 0.5.
   const F32 left = -nearPlane * F32(std::tan(fovDegrees * M_PI / 180.0 / 2.0));
   const F32 right = -left;
   const F32 bottom = left / aspectRatio;
   const F32 top = -bottom;
   setFrustum(left, right, bottom, top, nearPlane, farPlane, true);
}

void GFXDevice::setFrustum(F32 left, F32 right, F32 bottom, F32 top, F32 nearPlane, F32 farPlane, bool rotate)
{
   // The planes are kept for getFrustum() and getWorldToScreenScale(), which cannot recover them
   // from the finished matrix.
   mFrustLeft = left;
   mFrustRight = right;
   mFrustBottom = bottom;
   mFrustTop = top;
   mFrustNear = nearPlane;
   mFrustFar = farPlane;
   mFrustumOrtho = false;

   // The device's right-handed off-centre perspective matrix, written for row vectors and transposed
   // into the engine's column-vector convention.
   const F32 n = nearPlane, f = farPlane, l = left, r = right, b = bottom, t = top;
   MatrixF rows(false);
   rows(0, 0) = 2.0f * n / (r - l);
   rows(1, 1) = 2.0f * n / (t - b);
   rows(2, 0) = (l + r) / (r - l);
   rows(2, 1) = (t + b) / (t - b);
   // Depth runs from 0 at the near plane to 1 at the far plane, looking along negative z. With n =
   // 1 and f = 101 this term and rows(3, 2) are both -1.01: z = -1 gives 0, and z = -101 gives
   // 101, which divided by w = 101 is 1. Near and far must differ.
   rows(2, 2) = f / (n - f);
   rows(2, 3) = -1.0f;
   rows(3, 2) = n * f / (n - f);
   MatrixF projection = rows.transpose();
   // The rotation is multiplied on the right, so with column vectors it acts on a point before the
   // projection does.
   if (rotate)
      projection.mul(zUpRotation());
   setProjectionMatrix(projection);
}

void GFXDevice::setOrtho(F32 left, F32 right, F32 bottom, F32 top, F32 nearPlane, F32 farPlane, bool rotate)
{
   mFrustLeft = left;
   mFrustRight = right;
   mFrustBottom = bottom;
   mFrustTop = top;
   mFrustNear = nearPlane;
   mFrustFar = farPlane;
   mFrustumOrtho = true;

   const F32 n = nearPlane, f = farPlane, l = left, r = right, b = bottom, t = top;
   MatrixF rows(false);
   // Scale here and offset in row 3 map each range onto -1 to 1. With left 0 and right 640, x = 0
   // gives -1 and x = 640 gives 2 - 1 = 1. Depth maps -near to 0 and -far to 1, and w stays 1, so
   // size does not change with distance.
   rows(0, 0) = 2.0f / (r - l);
   rows(1, 1) = 2.0f / (t - b);
   rows(2, 2) = 1.0f / (n - f);
   rows(3, 0) = (l + r) / (l - r);
   rows(3, 1) = (t + b) / (b - t);
   rows(3, 2) = n / (n - f);
   rows(3, 3) = 1.0f;
   MatrixF projection = rows.transpose();
   if (rotate)
      projection.mul(zUpRotation());
   setProjectionMatrix(projection);
}

Point2F GFXDevice::getWorldToScreenScale() const
{
   // Needs a projection set through setFrustum() or setOrtho() first: the stored planes all start
   // at zero, and the widths are divisors here.
   Point2F scale(F32(mViewport.extent.x) / (mFrustRight - mFrustLeft),
                 F32(mViewport.extent.y) / (mFrustTop - mFrustBottom));
   // In perspective the factor near turns the scale at the near plane into the scale at distance
   // 1. With 800 pixels, planes at -0.5 and 0.5 and near 0.5, 800 becomes 400; dividing by a
   // distance gives the pixels per unit there.
   if (!mFrustumOrtho)
   {
      scale.x *= mFrustNear;
      scale.y *= mFrustNear;
   }
   return scale;
}

// --- viewport and render targets ------------------------------------------------------------------------

void GFXDevice::setViewport(const RectI& rect)
{
   RectI clipped = rect;
   // Without a target there is nothing to clip against yet.
   if (mCurrentRT)
   {
      // On a 640 x 480 target, a rectangle at (600, 0) of 100 x 100 becomes 40 x 100. The
      // comparison below uses the clipped rectangle, so requests that clip to the same area change
      // nothing.
      const Point2I size = mCurrentRT->getSize();
      clipped.intersect(RectI(0, 0, size.x, size.y));
   }
   if (clipped != mViewport)
   {
      mViewport = clipped;
      mViewportDirty = true;
   }
}

void GFXDevice::setActiveRenderTarget(GFXTarget* target)
{
   if (target == mCurrentRT)
      return;
   // Only the first change since mRTDirty was last clear records the outgoing target. Going from A
   // to B to C in one go leaves A in mRTDeactivate, as B was never put to use. A target still
   // waiting there from an earlier change is deactivated before its reference is replaced.
   if (!mRTDirty)
   {
      if (mRTDeactivate)
         mRTDeactivate->deactivate();
      mRTDeactivate = mCurrentRT;
   }
   mRTDirty = true;
   mCurrentRT = target;
   if (target)
   {
      // A new target resets the viewport to its full size, so a smaller viewport must be set after
      // the target. A null target leaves the viewport alone.
      const Point2I size = target->getSize();
      setViewport(RectI(0, 0, size.x, size.y));
   }
}

void GFXDevice::pushActiveRenderTarget()
{
   // Only the target is saved, not the viewport: popping goes through setActiveRenderTarget(),
   // which sets a full-size viewport if the target changes. A null target can be pushed as well.
   mRTStack.push_back(mCurrentRT);
}

void GFXDevice::popActiveRenderTarget()
{
   if (mRTStack.empty())
   {
      AssertISV(false, "GFXDevice::popActiveRenderTarget - the render target stack is empty");
      return;
   }
   // The target is made current before its entry is removed, because that entry may hold the last
   // reference to it.
   setActiveRenderTarget(mRTStack.last());
   mRTStack.pop_back();
}

// --- the flush ------------------------------------------------------------------------------------------

void GFXDevice::bindTextureStages(bool all)
{
   // The cap keeps the loop inside the stage arrays when the hardware reports more samplers than
   // TEXTURE_STAGE_COUNT.
   const U32 samplers = getMin(getNumSamplers(), U32(TEXTURE_STAGE_COUNT));
   for (U32 i = 0; i < samplers; ++i)
   {
      if (!all)
      {
         if (!mTextureDirty[i])
            continue;
         mTextureDirty[i] = false;
      }
      if (mTexType[i] == GFXTDT_Cube)
      {
         // The staged reference is kept after binding, so a later forced flush can bind the same
         // cube map again. With no cube map, the stage is emptied through the texture call.
         mCurrentCubemap[i] = mNewCubemap[i];
         if (mCurrentCubemap[i])
            mCurrentCubemap[i]->setToTexUnit(i);
         else
            setTextureInternal(i, nullptr);
      }
      else
      {
         mCurrentTexture[i] = mNewTexture[i];
         setTextureInternal(i, mCurrentTexture[i]);
      }
   }
}

void GFXDevice::updateStates(bool forceAll)
{
   PROFILE_SCOPE(GFXDevice_updateStates);

   if (forceAll)
   {
      // Recorded before beginScene(), which can change mInsideScene, so that only a frame opened
      // here is closed here. Opening one also zeroes the statistics and sends StartOfFrame to the
      // listeners.
      const bool beganScene = !mInsideScene;
      if (beganScene)
         beginScene();

      setMatrix(GFXMatrixProjection, mProjectionMatrix);
      setMatrix(GFXMatrixWorld, mWorldMatrix[mWorldStackSize]);
      setMatrix(GFXMatrixView, mViewMatrix);

      if (mCurrentVertexBuffer)
         mCurrentVertexBuffer->prepare();
      if (mCurrentPrimitiveBuffer)
         mCurrentPrimitiveBuffer->prepare();

      // Until a state block has been staged there is none to send. The dirty flags are not lowered
      // on this path, so a normal flush afterwards sends the flagged parts once more.
      if (mNewStateBlock)
      {
         setStateBlockInternal(mNewStateBlock, true);
         mCurrentStateBlock = mNewStateBlock;
      }

      bindTextureStages(true);

      setLightMaterialInternal(mCurrentLightMaterial);
      for (U32 i = 0; i < LIGHT_STAGE_COUNT; ++i)
         setLightInternal(i, mCurrentLight[i], mCurrentLightEnable[i]);
      setGlobalAmbientInternal(mGlobalAmbientColor);

      updateRenderTargets();

      if (beganScene)
         endScene();
      return;
   }

   if (!mStateDirty)
      return;
   // Lowered before the work starts, so a state staged while the flush runs raises it again and is
   // not wiped out at the end.
   mStateDirty = false;

   if (mProjectionMatrixDirty)
   {
      setMatrix(GFXMatrixProjection, mProjectionMatrix);
      mProjectionMatrixDirty = false;
   }
   if (mWorldMatrixDirty)
   {
      setMatrix(GFXMatrixWorld, mWorldMatrix[mWorldStackSize]);
      mWorldMatrixDirty = false;
   }
   if (mViewMatrixDirty)
   {
      setMatrix(GFXMatrixView, mViewMatrix);
      mViewMatrixDirty = false;
   }

   if (mVertexBufferDirty)
   {
      if (mCurrentVertexBuffer)
         mCurrentVertexBuffer->prepare();
      mVertexBufferDirty = false;
   }
   if (mPrimitiveBufferDirty)
   {
      if (mCurrentPrimitiveBuffer)
         mCurrentPrimitiveBuffer->prepare();
      mPrimitiveBufferDirty = false;
   }

   if (mStateBlockDirty)
   {
      setStateBlockInternal(mNewStateBlock, false);
      mCurrentStateBlock = mNewStateBlock;
      mStateBlockDirty = false;
   }

   if (mTexturesDirty)
   {
      mTexturesDirty = false;
      bindTextureStages(false);
   }

   if (mLightMaterialDirty)
   {
      setLightMaterialInternal(mCurrentLightMaterial);
      mLightMaterialDirty = false;
   }

   if (mLightsDirty)
   {
      // The summary flag spares the walk over the lights when none changed; the flags per light
      // then pick out those to send.
      mLightsDirty = false;
      for (U32 i = 0; i < LIGHT_STAGE_COUNT; ++i)
      {
         if (!mLightDirty[i])
            continue;
         mLightDirty[i] = false;
         setLightInternal(i, mCurrentLight[i], mCurrentLightEnable[i]);
      }
   }

   // The ambient colour is recorded like every other state, so the flush that follows hands it on.
   if (mGlobalAmbientColorDirty)
   {
      setGlobalAmbientInternal(mGlobalAmbientColor);
      mGlobalAmbientColorDirty = false;
   }

   updateRenderTargets();
}

// --- drawing from primitive buffers ---------------------------------------------------------------------

void GFXDevice::drawPrimitive(U32 index)
{
   // The index comes from content (a mesh's draw list): a bad one skips the draw.
   if (!mCurrentPrimitiveBuffer || index >= mCurrentPrimitiveBuffer->mPrimitiveCount)
   {
      Con::errorf("GFXDevice::drawPrimitive - no primitive record %u in the current primitive buffer (%u records); "
                  "the draw is skipped",
                  index, mCurrentPrimitiveBuffer ? mCurrentPrimitiveBuffer->mPrimitiveCount : 0u);
      return;
   }
   // The flush comes before the constant buffer and the draw, so both meet the state the caller
   // staged. The constant buffer has no dirty flag and is handed over at each draw; it is a plain
   // pointer and must still be alive here.
   if (mStateDirty)
      updateStates();
   if (mCurrentShaderConstBuffer)
      setShaderConstBufferInternal(mCurrentShaderConstBuffer);
   drawPrimitive(mCurrentPrimitiveBuffer->mPrimitiveArray[index]);
}

void GFXDevice::drawPrimitives()
{
   if (!mCurrentPrimitiveBuffer)
      return;
   // The records are read through the held reference: a draw cannot release the buffer under the loop.
   StrongRefPtr<GFXPrimitiveBuffer> buffer = mCurrentPrimitiveBuffer;
   for (U32 i = 0; i < buffer->mPrimitiveCount; ++i)
   {
      // Tested for every record, since a draw may itself stage new state; when none did, the later
      // rounds skip the flush.
      if (mStateDirty)
         updateStates();
      if (mCurrentShaderConstBuffer)
         setShaderConstBufferInternal(mCurrentShaderConstBuffer);
      drawPrimitive(buffer->mPrimitiveArray[i]);
   }
}

void GFXDevice::drawPrimitive(const GFXPrimitive& prim)
{
   // Only unpacks the record: it neither checks the ranges nor flushes here, but leaves both to
   // the back end's indexed draw.
   drawIndexedPrimitive(GFXPrimitiveType(prim.type), prim.startVertex, prim.minIndex, prim.numVertices,
                        prim.startIndex, prim.numPrimitives);
}
