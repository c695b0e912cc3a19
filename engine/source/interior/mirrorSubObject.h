// MirrorSubObject: a group of an interior's surfaces in one zone that reflects: a portal into the
// mirrored world. This holds what the interior file stores of it; the owner's reflection transform is
// computed once it is bound to an instance.
#pragma once

#include "gfx/gfxTextureHandle.h"
#include "interior/interiorSubObject.h"

class MirrorSubObject : public InteriorSubObject
{
   typedef InteriorSubObject Parent;

public:
   MirrorSubObject();

   U32 getSubObjectKey() const override { return MirrorSubObjectKey; }
   /// detailLevel, zone, alphaLevel, surfaceCount, surfaceStart and the centroid.
   bool readBody(Stream& stream) override;
   bool writeBody(Stream& stream) const override;
   bool isDetailDependent() const override { return true; }
   U32 getZone() const override { return zone; }
   /// Copies the six stored fields; the copy has no transforms and no texture yet.
   InteriorSubObject* clone(InteriorInstance* owner) const override;

   U32 detailLevel = 0; ///< the owner's detail level whose surfaces form the mirror
   U32 zone = 0;
   F32 alphaLevel = 0.0f;
   Point3F centroid = Point3F(0.0f, 0.0f, 0.0f);
   U32 surfaceCount = 0;
   U32 surfaceStart = 0; ///< the first mirror surface in that detail level
   bool transformsSet = false;
   GFXTexHandle whiteTexture;
   MatrixF reflection;

   DECLARE_CONOBJECT(MirrorSubObject);
};
