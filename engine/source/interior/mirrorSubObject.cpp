// Mirrors: the stored body, bound copies, and the reflection a bound copy shows.
#include "interior/mirrorSubObject.h"

#include "core/stream/stream.h"
#include "gfx/gfxTextureProfile.h"
#include "interior/interiorInstance.h"
#include "math/mMathRoutines.h"

IMPLEMENT_CONOBJECT(MirrorSubObject);

MirrorSubObject::MirrorSubObject()
{
   mTypeMask = StaticObjectType;
}

bool MirrorSubObject::readBody(Stream& stream)
{
   return Parent::readBody(stream) && stream.read(&detailLevel) && stream.read(&zone) && stream.read(&alphaLevel) &&
          stream.read(&surfaceCount) && stream.read(&surfaceStart) && stream.read(&centroid.x) &&
          stream.read(&centroid.y) && stream.read(&centroid.z);
}

bool MirrorSubObject::writeBody(Stream& stream) const
{
   return Parent::writeBody(stream) && stream.write(detailLevel) && stream.write(zone) && stream.write(alphaLevel) &&
          stream.write(surfaceCount) && stream.write(surfaceStart) && stream.write(centroid.x) &&
          stream.write(centroid.y) && stream.write(centroid.z);
}

InteriorSubObject* MirrorSubObject::clone(InteriorInstance* newOwner) const
{
   auto* copy = new MirrorSubObject;
   copy->owner = newOwner;
   copy->detailLevel = detailLevel;
   copy->zone = zone;
   copy->alphaLevel = alphaLevel;
   copy->centroid = centroid;
   copy->surfaceCount = surfaceCount;
   copy->surfaceStart = surfaceStart;
   return copy;
}

bool MirrorSubObject::getMirrorPlane(PlaneF& plane) const
{
   // The level and surface come from the file: a mirror that names what its owner lacks has no plane.
   const Interior* detail = owner ? owner->getDetailLevel(detailLevel) : nullptr;
   if (!detail || surfaceStart >= detail->surfaces.size())
      return false;
   return detail->getSurfacePlane(detail->surfaces[surfaceStart], plane);
}

bool MirrorSubObject::getWorldPlane(PlaneF& plane) const
{
   PlaneF local;
   if (!getMirrorPlane(local))
      return false;
   // The normal goes through the inverse transpose and is normalised, so any scale keeps it a mirror.
   gMathRoutines.transformPlane(owner->getTransform(), owner->getScale(), local, plane);
   return true;
}

void MirrorSubObject::noteTransformChange()
{
   transformsSet = true;
   // Every move of the owner comes here: a texture that is not there is not searched for again.
   if (owner && owner->isClientObject() && !whiteTextureTried)
   {
      whiteTextureTried = true;
      whiteTexture.set("special/whiteAlpha0", &GFXDefaultStaticDiffuseProfile,
                       String::ToString("%s() - mWhite (line %d)", "MirrorSubObject::setupTransforms", 209));
   }

   reflection.identity();
   PlaneF plane;
   if (!getWorldPlane(plane))
      return;
   // x' = x - 2 (n . x - w) n, with w = n . p for a point p of the plane.
   const F32 n[3] = {plane.x, plane.y, plane.z};
   const F32 w = -plane.d;
   for (U32 r = 0; r < 3; ++r)
   {
      for (U32 c = 0; c < 3; ++c)
         reflection[r * 4 + c] = (r == c ? 1.0f : 0.0f) - 2.0f * n[r] * n[c];
      reflection[r * 4 + 3] = 2.0f * w * n[r];
   }
}

void MirrorSubObject::transformModelview(U32, const MatrixF& oldMV, MatrixF* newMV)
{
   *newMV = oldMV;
   newMV->mul(reflection);
}

void MirrorSubObject::transformPosition(U32, Point3F& point)
{
   reflection.mulP(point);
}

bool MirrorSubObject::computeNewFrustum(U32, const Frustum&, F64, F64, const RectI&, F64*, RectI&, bool)
{
   return false;
}

void MirrorSubObject::openPortal(U32, SceneState*, SceneState*) {}

void MirrorSubObject::closePortal(U32, SceneState*, SceneState*) {}

void MirrorSubObject::getPortalPlane(U32, PlaneF* plane)
{
   if (!getWorldPlane(*plane))
      plane->set(0.0f, 0.0f, 0.0f, 0.0f);
}
