// RenderTexTargetBinManager: the chain of off-screen targets, its sizing, binding and device events.
#include "sceneGraph/renderInstance/renderTexTargetBinManager.h"

#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/shadowMap/blurOp.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "shaderGen/conditionerFeature.h"

#include <cmath>

// Keeps a ring of off-screen targets for a bin, one slot per frame, and swaps the current one in
// and out around the bin's drawing. Setup only makes empty slots; the textures come later from
// _updateTargets, which size, format and blur changes call and which needs a size above zero.
// onPreRender settles the size and binds, and onPostRender undoes the binding only if one was
// made, which mTargetBound records. Device and texture events empty the slots, refill them or step
// the ring.
IMPLEMENT_CONOBJECT(RenderTexTargetBinManager);

const char* const RenderTexTargetBinManager::BlurShaderName = "BlurDepthShader";

RenderTexTargetBinManager::RenderTexTargetBinManager()
   : RenderTexTargetBinManager(RenderPassManager::RIT_Custom, 1.0f, 1.0f)
{
}

// The size mode starts as FixedSize, so the size given here survives _setupTargets. No slot or
// texture exists before onAdd.
RenderTexTargetBinManager::RenderTexTargetBinManager(const String& renderInstType, F32 renderOrder,
                                                     F32 processAddOrder, GFXFormat format, const Point2I& size,
                                                     U32 targetChainLength)
   : RenderBinManager(renderInstType, renderOrder, processAddOrder), mTargetFormat(format), mTargetSize(size),
     mTargetViewport(Point2I(0, 0), size), mTargetChainLength(targetChainLength)
{
   GFXDevice::getDeviceEventSignal().notify(this, &RenderTexTargetBinManager::_handleGFXEvent, 0.5f);
   GFXTextureManager::getEventSignal().notify(this, &RenderTexTargetBinManager::_onTextureEvent, 0.5f);
}

RenderTexTargetBinManager::~RenderTexTargetBinManager()
{
   GFXDevice::getDeviceEventSignal().remove(this, &RenderTexTargetBinManager::_handleGFXEvent);
   GFXTextureManager::getEventSignal().remove(this, &RenderTexTargetBinManager::_onTextureEvent);
   // In a destructor the virtual call runs this class's own version, so an override in a derived
   // class is not reached from here.
   _teardownTargets();
   delete mBlur;
   mBlur = nullptr;
}

bool RenderTexTargetBinManager::onAdd()
{
   if (!Parent::onAdd())
      return false;
   _setupTargets();
   return true;
}

void RenderTexTargetBinManager::setupSamplerState(GFXSamplerStateDesc* desc)
{
   setupPointClampSampler(desc);
}

GFXTextureObject* RenderTexTargetBinManager::getTargetTexture(U32 index, S32 chainIndex)
{
   // A negative index means this frame's slot. The range check must precede the lookup because the
   // vectors are empty after a teardown; a slot in range can still give null until _updateTargets
   // has run.
   const U32 slot = chainIndex < 0 ? mTargetChainIdx : U32(chainIndex);
   if (slot >= U32(mTargetChainTextures.size()) || index >= U32(mTargetChainTextures[slot].size()))
      return nullptr;
   return mTargetChainTextures[slot][index];
}

GFXTextureTarget* RenderTexTargetBinManager::getTargetForChain(S32 chainIndex)
{
   const U32 slot = chainIndex < 0 ? mTargetChainIdx : U32(chainIndex);
   return slot < U32(mTargetChain.size()) ? mTargetChain[slot].getPointer() : nullptr;
}

bool RenderTexTargetBinManager::setTargetSize(const Point2I& newTargetSize)
{
   // Both dimensions must fit for the textures to be kept: with 800 x 600 held, a request for 640
   // x 480 changes nothing, while 1024 x 500 fails on the width and replaces both numbers.
   if (mTargetSize.x >= newTargetSize.x && mTargetSize.y >= newTargetSize.y)
      return true;
   mTargetSize = newTargetSize;
   mTargetViewport = RectI(Point2I(0, 0), newTargetSize);
   return _updateTargets();
}

bool RenderTexTargetBinManager::setTargetFormat(GFXFormat format)
{
   if (format == mTargetFormat)
      return true;
   mTargetFormat = format;
   if (ConditionerFeature* conditioner = getTargetConditioner())
      conditioner->setBufferFormat(format);
   return _updateTargets();
}

void RenderTexTargetBinManager::setTargetChainLength(U32 chainLength)
{
   if (chainLength == mTargetChainLength)
      return;
   mTargetChainLength = chainLength;
   // Starting over also puts the chain index back to 0, and so inside a shorter chain.
   _setupTargets();
}

void RenderTexTargetBinManager::setBlurEnabled(bool enabled)
{
   if ((mBlur != nullptr) == enabled)
      return;
   delete mBlur;
   mBlur = nullptr;
   mBlurTexture = nullptr;
   if (!enabled)
      return;
   // _updateTargets initialises the blur with the target size and makes its texture.
   mBlur = new BlurOp;
   // While the size is still 0 x 0 this returns before reaching the blur; the setTargetSize that
   // brings the first real size then initialises it.
   _updateTargets();
}

bool RenderTexTargetBinManager::_handleGFXEvent(GFXDeviceEventType event)
{
   switch (event)
   {
   // With a length of 2 the index runs 0, 1, 0, 1. A length of 0 can be set and would make the
   // modulo divide by zero.
   case StartOfFrame:
      if (mTargetChainLength > 0)
         mTargetChainIdx = (mTargetChainIdx + 1) % mTargetChainLength;
      break;
   case DeviceDestroyed:
      // The handles must not outlive the device that made them. The blur stays on: a fresh one holds
      // nothing, and the next _updateTargets initialises it on the new device.
      _teardownTargets();
      if (mBlur)
      {
         delete mBlur;
         mBlur = new BlurOp;
      }
      break;
   default:
      break;
   }
   return true;
}

bool RenderTexTargetBinManager::_onTextureEvent(U32 code)
{
   // Resurrecting gives back only empty slots; the textures follow in a later onPreRender.
   if (code == GFXTextureManager::ZombifyEvent)
      _teardownTargets();
   else if (code == GFXTextureManager::ResurrectEvent)
      _setupTargets();
   return true;
}

void RenderTexTargetBinManager::_setupTargets()
{
   _teardownTargets();
   mTargetChain.setSize(mTargetChainLength);
   mTargetChainTextures.setSize(mTargetChainLength);
   // _updateTargets makes as many textures as there are handles here, so a derived class has to
   // set mNumRenderTargets before this runs.
   for (U32 i = 0; i < mTargetChainLength; ++i)
      mTargetChainTextures[i].setSize(mNumRenderTargets);
   mTargetChainIdx = 0;
   // A fixed size is the one the targets must have; onPreRender makes them again at that size.
   if (mTargetSizeType != FixedSize)
      mTargetSize = Point2I(0, 0);
}

// The blur object is kept and only its texture goes. With the vectors empty both slot getters
// return null, so onPreRender binds nothing until _setupTargets has made slots again.
void RenderTexTargetBinManager::_teardownTargets()
{
   mTargetBound = false;
   mTargetChain.clear();
   mTargetChainTextures.clear();
   mBlurTexture = nullptr;
}

bool RenderTexTargetBinManager::_updateTargets()
{
   PROFILE_SCOPE(RenderTexTargetBinManager_updateTargets);
   GFXDevice* device = GFX;
   if (!device || mTargetSize.x <= 0 || mTargetSize.y <= 0)
      return false;

   bool made = true;
   const String description = String::ToString("%s() - (line %d)", "RenderTexTargetBinManager::_updateTargets", 163);
   for (U32 slot = 0; slot < U32(mTargetChain.size()); ++slot)
   {
      if (mTargetChain[slot].isNull())
         mTargetChain[slot] = device->allocRenderToTextureTarget();
      Vector<GFXTexHandle>& textures = mTargetChainTextures[slot];
      for (U32 i = 0; i < U32(textures.size()); ++i)
      {
         GFXTexHandle& texture = textures[i];
         // The set call stands before the && so that it runs for every texture even after one has
         // failed; the other way round, the first failure would leave the rest unmade.
         made = texture.set(mTargetSize.x, mTargetSize.y, mTargetFormat, &GFXDefaultRenderTargetProfile, description,
                            1, -1) &&
                made;
         // The handle may now hold a different texture, so it is attached again: texture 0 to
         // Color0, texture 1 to Color1 and so on.
         if (mTargetChain[slot])
            mTargetChain[slot]->attachTexture(GFXTextureTarget::RenderSlot(GFXTextureTarget::Color0 + i), texture);
      }
      if (mTargetChain[slot].isNull())
         made = false;
   }

   if (mBlur)
   {
      const String blurDescription =
         String::ToString("%s() - (line %d)", "RenderTexTargetBinManager::_updateTargets", 173);
      made = mBlurTexture.set(mTargetSize.x, mTargetSize.y, mTargetFormat, &GFXDefaultRenderTargetProfile,
                              blurDescription, 1, 0) &&
             made;
      // The blur steps by texels of the size it was given: give it the new one.
      mBlur->init(BlurShaderName, mTargetSize.x, mTargetSize.y);
   }
   return made;
}

bool RenderTexTargetBinManager::onPreRender(SceneState*, bool preserve)
{
   PROFILE_SCOPE(RenderTexTargetBinManager_onPreRender);
   mTargetBound = false;
   GFXDevice* device = GFX;
   if (!device)
      return false;
   // The size has to be read before the bin's own target becomes the active one.
   GFXTarget* active = device->getActiveRenderTarget();
   const Point2I activeSize = active ? active->getSize() : Point2I(0, 0);

   switch (mTargetSizeType)
   {
   case WindowSize:
      setTargetSize(activeSize);
      break;
   case WindowSizeScaled:
      // With a scale of 0.5 an active width of 1023 gives 511.5 and so 511.
      setTargetSize(Point2I(S32(std::floor(F32(activeSize.x) * mTargetScale.x)),
                            S32(std::floor(F32(activeSize.y) * mTargetScale.y))));
      break;
   case FixedSize:
      // No size change triggers the making of textures in this mode, so a missing one is looked
      // for directly. Only the current slot is checked, but the update goes through all slots.
      if (mTargetChainLength > 0 && !getTargetTexture(0, -1))
         _updateTargets();
      break;
   }

   GFXTextureTarget* target = getTargetForChain(-1);
   // A slot whose texture could not be made has nothing to draw into.
   if (mTargetChainLength == 0 || !target || !getTargetTexture(0, -1))
      return false;

   GFXTextureObject* depth = mRenderPass ? mRenderPass->getDepthTargetTexture() : GFXTextureTarget::sDeviceDepthStencil;
   target->attachTexture(GFXTextureTarget::DepthStencil, depth);
   // Our back ends keep a target's contents while another is bound, so a preserve request needs no work.
   (void)preserve;
   // The push comes before the switch so that the pop in onPostRender brings back the target that
   // was active on entry.
   device->pushActiveRenderTarget();
   device->setActiveRenderTarget(target);
   device->setViewport(mTargetViewport);
   mTargetBound = true;
   return true;
}

void RenderTexTargetBinManager::onPostRender()
{
   PROFILE_SCOPE(RenderTexTargetBinManager_onPostRender);
   if (!mTargetBound)
      return;
   // Cleared first, so a second call without a new onPreRender cannot pop a target it did not
   // push.
   mTargetBound = false;
   GFXDevice* device = GFX;
   if (!device)
      return;
   if (GFXTextureTarget* target = getTargetForChain(-1))
      target->resolve();
   device->popActiveRenderTarget();
   // Blurring waits until the target is resolved and no longer active, because it reads the
   // texture that was just drawn into.
   if (mBlur && mBlurTexture)
      mBlur->process(getTargetTexture(0, -1), mBlurTexture);
}
