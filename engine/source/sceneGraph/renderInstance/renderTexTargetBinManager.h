// RenderTexTargetBinManager: the base of the bins that draw into textures of their own instead of the back
// buffer and publish them as a named texture target (the glow buffer, the particles' off-screen image, the
// pre-pass and light buffers). It keeps a short chain of targets used in turn, one per frame, sizes them from
// the active target or keeps a fixed size, binds the current one around the bin's drawing and can blur the
// first texture afterwards.
//
// Targets only grow: a smaller window keeps the textures it has. They are dropped when the texture manager
// zombifies (and when the device goes away) and made again on demand.
//
// A derived bin draws like this:
//    if (onPreRender(state, preserve))
//    {
//       ... clear and draw into the bound target ...
//       onPostRender();
//    }
#pragma once

#include "gfx/gfxDevice.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "materials/matTextureTarget.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "sceneGraph/renderInstance/renderBinManager.h"

class BlurOp;

class RenderTexTargetBinManager : public RenderBinManager, public MatTextureTarget
{
   typedef RenderBinManager Parent;

public:
   /// How the target size follows the active render target.
   enum TargetSizeType : U32
   {
      WindowSize = 0,       ///< the active target's size
      WindowSizeScaled = 1, ///< that size times the target scale, rounded down
      FixedSize = 2,        ///< the size set last is kept
   };

   /// The shader data the optional blur draws with.
   static const char* const BlurShaderName;

   RenderTexTargetBinManager();
   RenderTexTargetBinManager(const String& renderInstType, F32 renderOrder, F32 processAddOrder,
                             GFXFormat format = GFXFormatR8G8B8A8, const Point2I& size = Point2I(256, 256),
                             U32 targetChainLength = 1);
   ~RenderTexTargetBinManager() override;

   bool onAdd() override;

   // --- the targets
   virtual Point2I getTargetSize() const { return mTargetSize; }
   /// Texture `index` of chain slot `chainIndex` (below 0: the current slot); null when out of range.
   virtual GFXTextureObject* getTargetTexture(U32 index, S32 chainIndex);
   /// Grows the targets to the size: nothing changes (true) when they are at least that large in both
   /// dimensions; else the size and viewport become the requested ones and the textures are made again.
   virtual bool setTargetSize(const Point2I& newTargetSize);
   virtual bool updateTargets() { return _updateTargets(); }
   virtual bool setTargetFormat(GFXFormat format);
   virtual GFXFormat getTargetFormat() const { return mTargetFormat; }
   virtual void setTargetChainLength(U32 chainLength);
   virtual U32 getTargetChainLength() const { return mTargetChainLength; }
   virtual void setBlurEnabled(bool enabled);
   virtual bool isBlurEnabled() const { return mBlur != nullptr; }
   /// Frame start advances the chain; the device going away drops the targets.
   virtual bool _handleGFXEvent(GFXDeviceEventType event);
   /// The texture-target object of a chain slot (below 0: the current one); null when out of range or not
   /// made yet.
   virtual GFXTextureTarget* getTargetForChain(S32 chainIndex);

   /// Sizes the targets by the size mode and binds the current one with the pass's depth buffer and the
   /// target viewport; false (nothing bound) when there is no target to bind.
   virtual bool onPreRender(SceneState* state, bool preserve = false);
   /// Resolves and unbinds the target bound by onPreRender, then blurs it when the blur is on. Nothing
   /// happens when no target is bound.
   virtual void onPostRender();

   TargetSizeType getTargetSizeType() const { return mTargetSizeType; }
   void setTargetSizeType(TargetSizeType type) { mTargetSizeType = type; }
   const Point2F& getTargetScale() const { return mTargetScale; }
   void setTargetScale(const Point2F& scale) { mTargetScale = scale; }
   U32 getCurrentChainIndex() const { return mTargetChainIdx; }
   bool isTargetBound() const { return mTargetBound; }

   // --- the named-target face
   using MatTextureTarget::getTargetTexture;
   GFXTextureObject* getTargetTexture(U32 index) override { return getTargetTexture(index, -1); }
   RectI getTargetViewport() override { return mTargetViewport; }
   /// Clamped on U and V, point filtered for magnification, minification and mips.
   void setupSamplerState(GFXSamplerStateDesc* desc) override;
   ConditionerFeature* getTargetConditioner() override { return nullptr; }

   DECLARE_CONOBJECT(RenderTexTargetBinManager);

protected:
   /// Makes the chain's missing texture-target objects and every texture at the target size and format
   /// (and the blur's texture); true when every texture was made.
   virtual bool _updateTargets();
   /// Drops everything and starts over with empty chain slots, chain index 0 and (unless the size is
   /// fixed) size 0 x 0, so that the next setTargetSize makes the textures.
   virtual void _setupTargets();
   /// Releases every texture and texture-target object.
   virtual void _teardownTargets();

   bool _onTextureEvent(U32 code);

   GFXFormat mTargetFormat;
   Point2I mTargetSize;
   Point2F mTargetScale = Point2F(1.0f, 1.0f);
   RectI mTargetViewport;
   TargetSizeType mTargetSizeType = FixedSize;
   U32 mTargetChainLength;
   U32 mTargetChainIdx = 0;
   /// Colour textures attached to each chain slot (attachments Color0 upwards).
   U32 mNumRenderTargets = 1;
   Vector<GFXTextureTargetRef> mTargetChain;
   /// [chain slot][render target]
   Vector<Vector<GFXTexHandle>> mTargetChainTextures;
   BlurOp* mBlur = nullptr;
   GFXTexHandle mBlurTexture;
   bool mTargetBound = false;

private:
   void construct();
};
