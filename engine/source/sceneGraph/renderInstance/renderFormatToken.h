// RenderFormatToken: a pass-state token that switches the rest of a pass into a target of its own colour
// and depth format and antialiasing, and back. Two RenderPassStateBins share it: the first one to render
// binds the token's target (optionally copying the current image into it with a post effect), the second
// restores the previous target (optionally resolving the image back with another). Every bin between them
// draws into the token's target, which is published under the token's object name for "#name" samplers.
//
// The textures are made lazily at the first activation after the active target grew or a format changed;
// a smaller active target reuses the larger textures. Main thread only.
#pragma once

#include "gfx/gfxDevice.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "materials/matTextureTarget.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "sceneGraph/renderInstance/renderPassStateToken.h"

class PostEffect;
class RenderPassManager;

class RenderFormatToken : public RenderPassStateToken, public MatTextureTarget
{
   typedef RenderPassStateToken Parent;

public:
   enum FormatTokenState : U32
   {
      Disabled = 0,
      Enabled = 1,     ///< waiting for the first state bin of the frame
      Active = 2,      ///< the token's target is bound
      Deactivated = 3, ///< done for this frame; reset makes it Enabled again
   };

   /// The value of a format field that asks for no texture.
   static constexpr GFXFormat NoFormat = GFXFormat_COUNT;

   RenderFormatToken();
   ~RenderFormatToken() override;
   static void initPersistFields();

   bool onAdd() override;
   /// Withdraws the name; a token removed while its target is bound unbinds it first.
   void onRemove() override;

   // --- the token
   void process(SceneState* state, RenderPassStateBin* callingBin) override;
   void reset() override;
   /// Disabling an active token also unbinds its target and gives the pass its depth target back, so a
   /// script that switches the token off inside the pass does not leave the device redirected.
   void enable(bool enabled) override;
   bool isEnabled() const override { return mFCState != Disabled; }

   FormatTokenState getState() const { return mFCState; }
   GFXFormat getColorFormat() const { return mColorFormat; }
   void setColorFormat(GFXFormat format);
   GFXFormat getDepthFormat() const { return mDepthFormat; }
   void setDepthFormat(GFXFormat format);
   const Point2I& getTargetSize() const { return mTargetSize; }
   U32 getTargetChainIndex() const { return mTargetChainIdx; }
   GFXTextureObject* getColorTexture() const { return mTargetColorTexture; }
   GFXTextureObject* getDepthTexture() const { return mTargetDepthStencilTexture; }
   PostEffect* getCopyEffect() const { return mCopyPostEffect; }
   PostEffect* getResolveEffect() const { return mResolvePostEffect; }

   // --- the named-target face
   GFXTextureObject* getTargetTexture(U32 index) override { return mTargetColorTexture; }
   /// The viewport the image was drawn in.
   RectI getTargetViewport() override { return mSwapViewport; }
   /// Clamped on U and V, point filtered.
   void setupSamplerState(GFXSamplerStateDesc* desc) override;
   ConditionerFeature* getTargetConditioner() override { return nullptr; }

   DECLARE_CONOBJECT(RenderFormatToken);

protected:
   /// Makes the textures and the target again when the active target outgrew them or they are dirty.
   void _updateTargets();
   void _activate(SceneState* state, RenderPassStateBin* callingBin);
   void _deactivate(SceneState* state);
   /// Unbinds the target and restores the viewport and the pass's depth target saved at activation.
   void _restorePass();
   void _releaseTargets();

   bool _handleGFXEvent(GFXDeviceEventType event);
   bool _onTextureEvent(U32 code);

   FormatTokenState mFCState = Disabled;
   GFXFormat mColorFormat = NoFormat;
   GFXFormat mDepthFormat = NoFormat;
   bool mTargetUpdatePending = true;
   U32 mTargetChainIdx = 0;
   RectI mSwapViewport;
   Point2I mTargetSize = Point2I(0, 0);
   S32 mTargetAALevel = -1;
   SimObjectPtr<PostEffect> mCopyPostEffect;
   SimObjectPtr<PostEffect> mResolvePostEffect;
   GFXTexHandle mTargetColorTexture;
   GFXTexHandle mTargetDepthStencilTexture;
   GFXTextureTargetRef mTargetChain;
   GFXTexHandle mStoredPassZTarget;
   /// The pass whose depth target was swapped at activation.
   SimObjectPtr<RenderPassManager> mActivePass;
   bool mPassDepthSwapped = false;

private:
   static bool setFormat(ConsoleObject* object, const char* data);
   static bool setDepthFormatField(ConsoleObject* object, const char* data);
   static bool setCopyEffect(ConsoleObject* object, const char* data);
   static bool setResolveEffect(ConsoleObject* object, const char* data);
   static const char* getEffectField(const SimObjectPtr<PostEffect>& effect);
   static const char* getCopyEffect(ConsoleObject* object, const char* data);
   static const char* getResolveEffect(ConsoleObject* object, const char* data);

   /// Slots the object-pointer fields name; the weak pointers above hold the effects.
   SimObject* mCopyEffectFieldStorage = nullptr;
   SimObject* mResolveEffectFieldStorage = nullptr;
   bool mEnabledFieldStorage = false;
};
