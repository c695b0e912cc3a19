// GFXCubemap: a cube texture, made from six face textures or as a render target of its own. initNormalize
// makes the normalisation cube map whose every texel stores the unit direction through it.
#pragma once

#include "core/util/refBase.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxResource.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mMatrix.h"

class GBitmap;

class GFXCubemap : public StrongRefBase, public GFXResource
{
public:
   /// Binds the cube map to a sampler stage.
   virtual void setToTexUnit(U32 stage) = 0;
   /// Made from six face textures (+X, -X, +Y, -Y, +Z, -Z).
   virtual void initStatic(GFXTexHandle* faces) = 0;
   /// Made as a render target of the given edge length.
   virtual void initDynamic(U32 size, GFXFormat format = GFXFormatR8G8B8A8) = 0;
   virtual U32 getSize() const = 0;
   virtual GFXFormat getFormat() const = 0;

   String describeSelf() const override { return String(); }

   /// Fills the six faces with the unit directions through their texels and makes the cube map from
   /// them; false (with an error) for an edge below 2, which has no texel spacing.
   bool initNormalize(U32 size);

   /// One face of the normalisation cube map: size x size pixels, GFXFormatR8G8B8.
   static void fillNormalizeFace(U32 face, U32 size, GBitmap* bitmap);

   /// The view direction and up vector of each face as views that render into a cube map see them, in
   /// face order (+x, -x, +y, -y, +z, -z).
   static const Point3F& faceDirection(U32 face);
   static const Point3F& faceUp(U32 face);
   /// The camera (camera to world) that renders one face from a position: columns right = up x
   /// direction, the direction and up. Cube faces are laid out left-handed, so it is a mirror, not a
   /// rotation.
   static MatrixF faceCamera(U32 face, const Point3F& position);
};

typedef StrongRefPtr<GFXCubemap> GFXCubemapHandle;
