// RenderFormatToken: its fields, the activation and deactivation at its two state bins, its textures and
// the device and texture-manager events that reset or drop them.
#include "sceneGraph/renderInstance/renderFormatToken.h"

#include "V3D/gameFrameworkHooks.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "gfx/gfxConsoleEnums.h"
#include "gfx/gfxStringEnumTranslate.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "sceneGraph/postFx/postEffect.h"
#include "sceneGraph/postFx/postEffectManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"

// Redirects part of a render pass into a target of its own. The token is processed at two state
// bins: the first call saves the pass's target, viewport and depth and switches to the token's,
// the second gives them back and runs the resolve effect. The state field tells the two calls
// apart, and reset must rearm it before another pair. Each pushed target needs exactly one pop, so
// leaving early by disabling or removal goes through the same restore step. Textures are made on
// activation and dropped on device events.
IMPLEMENT_CONOBJECT(RenderFormatToken);

RenderFormatToken::RenderFormatToken()
{
   GFXDevice::getDeviceEventSignal().notify(this, &RenderFormatToken::_handleGFXEvent, 0.5f);
   GFXTextureManager::getEventSignal().notify(this, &RenderFormatToken::_onTextureEvent, 0.5f);
}

RenderFormatToken::~RenderFormatToken()
{
   // The signals hold a pointer to this token, so it unsubscribes before its members go away.
   GFXDevice::getDeviceEventSignal().remove(this, &RenderFormatToken::_handleGFXEvent);
   GFXTextureManager::getEventSignal().remove(this, &RenderFormatToken::_onTextureEvent);
   _releaseTargets();
   mStoredPassZTarget = nullptr;
}

void RenderFormatToken::initPersistFields()
{
   addProtectedField("format", TypeEnum, Offset(mColorFormat, RenderFormatToken), &setFormat, &defaultProtectedGetFn, 1,
                     &GFXFormatTable, "Sets the color buffer format for this token.");
   addProtectedField("depthFormat", TypeEnum, Offset(mDepthFormat, RenderFormatToken), &setDepthFormatField,
                     &defaultProtectedGetFn, 1, &GFXFormatTable,
                     "Sets the depth/stencil buffer format for this token.");
   addProtectedField("copyEffect", TypeSimObjectPtr, Offset(mCopyEffectFieldStorage, RenderFormatToken), &setCopyEffect,
                     &getCopyEffect, 1, nullptr,
                     "This PostEffect will be run when the render target is changed to the format specified by "
                     "this token. It is used to copy/format data into the token rendertarget");
   addProtectedField("resolveEffect", TypeSimObjectPtr, Offset(mResolveEffectFieldStorage, RenderFormatToken),
                     &setResolveEffect, &getResolveEffect, 1, nullptr,
                     "This PostEffect will be run when the render target is changed back to the format active "
                     "prior to this token. It is used to copy/format data from the token rendertarget to the "
                     "backbuffer.");
   addField("aaLevel", TypeS32, Offset(mTargetAALevel, RenderFormatToken),
            "Anti-ailiasing level for the this token. 0 disables, -1 uses adapter default.");
   addProtectedField("enabled", TypeBool, Offset(mEnabledFieldStorage, RenderFormatToken), &setEnabled, &getEnabled, 1,
                     nullptr, "Enables or disables this token.");
   // The token declares "enabled" itself, so the base token's copy of it is skipped.
   SimObject::initPersistFields();
}

bool RenderFormatToken::setFormat(ConsoleObject* object, const char*)
{
   // Only marks the targets for a rebuild at the next activation; returning true lets the console
   // store the value.
   static_cast<RenderFormatToken*>(object)->mTargetUpdatePending = true;
   return true;
}

bool RenderFormatToken::setDepthFormatField(ConsoleObject* object, const char*)
{
   static_cast<RenderFormatToken*>(object)->mTargetUpdatePending = true;
   return true;
}

bool RenderFormatToken::setCopyEffect(ConsoleObject* object, const char* data)
{
   // A name that finds nothing, or something other than a PostEffect, leaves null, and activation
   // then skips the copy step.
   static_cast<RenderFormatToken*>(object)->mCopyPostEffect = dynamic_cast<PostEffect*>(Sim::findObject(data));
   // The effect is already stored, so the console must not write to the field's placeholder
   // storage.
   return false;
}

bool RenderFormatToken::setResolveEffect(ConsoleObject* object, const char* data)
{
   static_cast<RenderFormatToken*>(object)->mResolvePostEffect = dynamic_cast<PostEffect*>(Sim::findObject(data));
   return false;
}

const char* RenderFormatToken::getEffectField(const SimObjectPtr<PostEffect>& effect)
{
   if (effect.isNull())
      return "";
   // An unnamed effect is reported by its id, so the text read from the field can be assigned back
   // to it.
   return effect->getName() ? effect->getName() : Con::getReturnBuffer(effect->getIdString());
}

const char* RenderFormatToken::getCopyEffect(ConsoleObject* object, const char*)
{
   return getEffectField(static_cast<RenderFormatToken*>(object)->mCopyPostEffect);
}

const char* RenderFormatToken::getResolveEffect(ConsoleObject* object, const char*)
{
   return getEffectField(static_cast<RenderFormatToken*>(object)->mResolvePostEffect);
}

void RenderFormatToken::setColorFormat(GFXFormat format)
{
   mColorFormat = format;
   // The textures stay as they are until the next activation, so a change between the two state
   // bins does not disturb the target in use.
   mTargetUpdatePending = true;
}

void RenderFormatToken::setDepthFormat(GFXFormat format)
{
   mDepthFormat = format;
   mTargetUpdatePending = true;
}

bool RenderFormatToken::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Registration under the object's name is what lets the target be looked up as a texture; an
   // unnamed token still redirects the pass.
   if (getName())
      MatTextureTarget::registerTarget(getName(), this);
   return true;
}

void RenderFormatToken::onRemove()
{
   // Deleted between its state bins (by a script inside the pass): the second bin no longer reaches the
   // token, so the pass is given back its target and depth target here.
   if (mFCState == Active)
      _restorePass();
   // Any later process call now does nothing.
   mFCState = Disabled;
   if (getName())
      MatTextureTarget::unregisterTarget(getName(), this);
   Parent::onRemove();
}

void RenderFormatToken::setupSamplerState(GFXSamplerStateDesc* desc)
{
   setupPointClampSampler(desc);
}

void RenderFormatToken::enable(bool enabled)
{
   // The pass gets its target back at once, and the resolve effect does not run.
   if (!enabled && mFCState == Active)
      _restorePass();
   mFCState = enabled ? Enabled : Disabled;
}

void RenderFormatToken::reset()
{
   // A token that has finished its pair ignores further calls until this rearms it; a disabled one
   // stays disabled.
   if (mFCState != Disabled)
      mFCState = Enabled;
}

void RenderFormatToken::process(SceneState* state, RenderPassStateBin* callingBin)
{
   // The first call finds Enabled and leaves Active, the second finds Active and leaves
   // Deactivated, and a third does nothing.
   switch (mFCState)
   {
      case Enabled: _activate(state, callingBin); break;
      case Active: _deactivate(state); break;
      default: break;
   }
}

void RenderFormatToken::_activate(SceneState* state, RenderPassStateBin* callingBin)
{
   GFXDevice* device = GFX;
   if (!device)
      return;
   const char* name = getName() ? getName() : "";
   device->enterDebugEvent(
      ColorI(0, 0, 0, 255),
      String::ToString("[%s Activate] (%s)", name, GFXStringEnumTranslate::formatName(mColorFormat)).utf8());
   // Read before the target changes: this rectangle is used on the token's target, handed to both
   // effects and put back on the pass at the end.
   mSwapViewport = device->getViewport();
   // Must run while the pass's target is still active, because the new size is read from it.
   _updateTargets();
   if (mTargetChain.isNull())
   {
      // Nothing to draw into (no active target to size from): the pass carries on where it was.
      mFCState = Deactivated;
      // Closes the debug event opened above. Nothing has been pushed yet, and the Deactivated
      // state keeps the second bin from popping a target that is not ours.
      device->leaveDebugEvent();
      return;
   }
   mFCState = Active;

   GFXTexHandle backBufferCopy;
   // Fetched before the switch to the token's target, and only when a copy effect will read it.
   if (!mCopyPostEffect.isNull())
      backBufferCopy = PostEffectManager::get().getBackBufferTex();

   // Paired with the pop in _restorePass.
   device->pushActiveRenderTarget();
   device->setActiveRenderTarget(mTargetChain);
   device->setViewport(mSwapViewport);
   device->clear(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, GameFramework::getCanvasClearColor(), 1.0f, 0);

   mActivePass = callingBin ? callingBin->getRenderPass() : nullptr;
   mStoredPassZTarget = nullptr;
   // The pass keeps its own depth when the token has no depth texture. A flag is needed because a
   // stored null is a valid value to give back.
   mPassDepthSwapped = mTargetDepthStencilTexture && !mActivePass.isNull();
   if (mPassDepthSwapped)
   {
      GFXTextureObject* passDepth = mActivePass->getDepthTargetTexture();
      // The device's own depth-stencil surface is no texture to hold; giving back nothing restores it.
      if (passDepth != GFXTextureTarget::sDeviceDepthStencil)
         mStoredPassZTarget = passDepth;
      mActivePass->setDepthTargetTexture(mTargetDepthStencilTexture);
   }

   // Runs after the clear, which would otherwise wipe what the effect draws.
   if (!mCopyPostEffect.isNull())
      mCopyPostEffect->process(state, backBufferCopy, &mSwapViewport);
   device->leaveDebugEvent();
}

void RenderFormatToken::_deactivate(SceneState* state)
{
   GFXDevice* device = GFX;
   if (!device)
      return;
   const char* name = getName() ? getName() : "";
   device->enterDebugEvent(ColorI(0, 0, 0, 255), String::ToString("[%s Deactivate]", name).utf8());
   // Set before the effect runs: were the token still Active, disabling or removing it from within
   // the effect would restore the pass a second time.
   mFCState = Deactivated;
   // The pass's target is active again before the resolve effect starts, so the effect can draw
   // the token's colour into it.
   _restorePass();
   if (!mResolvePostEffect.isNull())
   {
      // The effect may hand back a texture of its own in the handle: keep ours as it is.
      GFXTexHandle colour = mTargetColorTexture;
      mResolvePostEffect->process(state, colour, &mSwapViewport);
   }
   device->leaveDebugEvent();
}

void RenderFormatToken::_restorePass()
{
   GFXDevice* device = GFX;
   if (!device)
      return;
   // A device event may have released the target since activation; the pop below is still owed in
   // that case.
   if (mTargetChain)
      mTargetChain->resolve();
   device->popActiveRenderTarget();
   // Set after the pop, so that it applies to the pass's target.
   device->setViewport(mSwapViewport);
   // Null goes back here when the pass was using the device's own depth surface.
   if (mPassDepthSwapped && !mActivePass.isNull())
      mActivePass->setDepthTargetTexture(mStoredPassZTarget);
   // Clears what was saved, so no stale depth texture is held or handed back later.
   mPassDepthSwapped = false;
   mStoredPassZTarget = nullptr;
   mActivePass = nullptr;
}

void RenderFormatToken::_updateTargets()
{
   GFXDevice* device = GFX;
   GFXTarget* active = device ? device->getActiveRenderTarget() : nullptr;
   if (!active)
      return;
   const Point2I activeSize = active->getSize();
   // Targets are kept while they cover the active one. With 1024x768 in hand, an active 800x600
   // reuses them, while 1280x720 is too wide and rebuilds at exactly 1280x720.
   if (mTargetSize.x >= activeSize.x && mTargetSize.y >= activeSize.y && !mTargetUpdatePending)
      return;

   mTargetSize = activeSize;
   mTargetUpdatePending = false;
   mTargetChainIdx = 0;
   // The target object is reused across rebuilds; only its attached textures change.
   if (mTargetChain.isNull())
      mTargetChain = device->allocRenderToTextureTarget();
   if (mTargetChain.isNull())
      return;

   // A zero-sized active target gives a 1x1 texture. mTargetSize itself keeps the zero, so the
   // next real size triggers a rebuild.
   const U32 width = U32(mTargetSize.x > 0 ? mTargetSize.x : 1);
   const U32 height = U32(mTargetSize.y > 0 ? mTargetSize.y : 1);
   // A format switched to none drops the texture it had.
   mTargetColorTexture = nullptr;
   // Values below NoFormat are real formats; any other leaves the handle null.
   if (mColorFormat < NoFormat)
      mTargetColorTexture.set(width, height, mColorFormat, &GFXDefaultRenderTargetProfile,
                              String::ToString("%s() - (line %d)", "RenderFormatToken::_updateTargets", 158), 1,
                              mTargetAALevel);
   // Attached even when null, which takes the former texture off the target.
   mTargetChain->attachTexture(GFXTextureTarget::Color0, mTargetColorTexture);

   mTargetDepthStencilTexture = nullptr;
   // Depth gets the same size and antialiasing level as colour, since both are attached to one
   // target.
   if (mDepthFormat < NoFormat)
      mTargetDepthStencilTexture.set(width, height, mDepthFormat, &GFXDefaultZTargetProfile,
                                     String::ToString("%s() - (line %d)", "RenderFormatToken::_updateTargets", 170), 1,
                                     mTargetAALevel);
   mTargetChain->attachTexture(GFXTextureTarget::DepthStencil, mTargetDepthStencilTexture);
}

void RenderFormatToken::_releaseTargets()
{
   mTargetColorTexture = nullptr;
   mTargetDepthStencilTexture = nullptr;
   mTargetChain = nullptr;
   // The recorded size is kept, so without this flag the size test in _updateTargets could pass
   // and leave the token without a target.
   mTargetUpdatePending = true;
}

bool RenderFormatToken::_handleGFXEvent(GFXDeviceEventType event)
{
   if (event == StartOfFrame)
      mTargetChainIdx = 0;
   else if (event == DeviceDestroyed)
      _releaseTargets(); // the handles must not outlive the device that made them
   // True lets the signal carry on to its other listeners.
   return true;
}

bool RenderFormatToken::_onTextureEvent(U32 code)
{
   // The textures are given up here and need no matching restore event, because the next
   // activation makes new ones.
   if (code == GFXTextureManager::ZombifyEvent)
      _releaseTargets();
   return true;
}
