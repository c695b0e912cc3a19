// Render targets: what the device draws into. A GFXWindowTarget draws into a platform window and presents
// to it; a GFXTextureTarget draws into attached textures. The device makes a target current and the back
// end applies it (activate on the new one, deactivate on the old one) just before drawing.
#pragma once

#include "core/util/refBase.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxResource.h"
#include "math/mPoint2.h"

class GFXTextureObject;
class GFXCubemap;

class GFXTarget : public StrongRefBase, public GFXResource
{
public:
   virtual const Point2I getSize() = 0;
   virtual GFXFormat getFormat() = 0;
   /// Makes the target the one the hardware draws into.
   virtual void activate() {}
   /// Called on the previous target when another becomes active.
   virtual void deactivate() {}
   /// Copies the target's colour contents into a texture.
   virtual void resolveTo(GFXTextureObject* texture) {}

   String describeSelf() const override { return String(); }

   /// Raised whenever the attachments change, so that an already current target is applied again.
   U32 getChangeToken() const { return mChangeToken; }
   U32 getLastAppliedChangeToken() const { return mLastAppliedChange; }
   void stateApplied() { mLastAppliedChange = mChangeToken; }

protected:
   void invalidateState() { ++mChangeToken; }

   U32 mChangeToken = 0;
   U32 mLastAppliedChange = 0;
};

class GFXWindowTarget : public GFXTarget
{
public:
   /// Shows the drawn frame in the window; false when that failed.
   virtual bool present() = 0;
   /// Applies the window's current video mode to the target.
   virtual void resetMode() = 0;
};

class GFXTextureTarget : public GFXTarget
{
public:
   /// Attachment slots: depth-stencil, then colour 0 to 4.
   enum RenderSlot
   {
      DepthStencil = 0,
      Color0,
      Color1,
      Color2,
      Color3,
      Color4,
      MaxRenderSlotId
   };

   /// The reserved texture value that stands for the device's own depth-stencil surface.
   static GFXTextureObject* const sDeviceDepthStencil;

   virtual void attachTexture(RenderSlot slot, GFXCubemap* cube, U32 face, U32 mipLevel = 0) = 0;
   virtual void attachTexture(RenderSlot slot, GFXTextureObject* texture, U32 mipLevel = 0, U32 zOffset = 0) = 0;
   /// Copies the antialiased attachments into their resolve textures.
   virtual void resolve() = 0;
   /// Empties every slot, so that a target kept for later holds on to nothing it drew into.
   void detachAll();
};

typedef StrongRefPtr<GFXTarget> GFXTargetRef;
typedef StrongRefPtr<GFXWindowTarget> GFXWindowTargetRef;
typedef StrongRefPtr<GFXTextureTarget> GFXTextureTargetRef;
