// PlaneTransformer: a point of the plane goes through the scaled transform, the normal through the
// normal matrix.
#include "math/mPlaneTransformer.h"

// Prepares and applies a plane transform: set derives the normal matrix once, and transform then
// reuses it for each plane. Every scale component must be nonzero, or the 3x3 has no inverse.
void PlaneTransformer::set(const MatrixF& transform, const Point3F& scale)
{
   mTransform = transform;
   mScale = scale;
   MatrixF scaleMatrix(true);
   scaleMatrix.scale(scale);
   gMathRoutines.matrixMultiply(transform, scaleMatrix, mNormalXform);
   gMathRoutines.matrixTranspose(mNormalXform);
   gMathRoutines.matrixAffineInverse(mNormalXform);
}

void PlaneTransformer::setIdentity()
{
   mTransform.identity();
   mNormalXform.identity();
   mScale.set(1.0f, 1.0f, 1.0f);
}

void PlaneTransformer::transform(const PlaneF& plane, PlaneF& out) const
{
   // This point lies on the plane only if the normal has unit length. Plane (0, 0, 1, -5) gives
   // (0, 0, 5); a z scale of 2 and no other movement make that (0, 0, 10), so the new d is -10.
   Point3F point = plane.getNormal() * -plane.d;
   point.convolve(mScale);
   mTransform.mulP(point);

   Point3F normal;
   mNormalXform.mulV(plane.getNormal(), &normal);
   normal.normalize();
   out.set(normal.x, normal.y, normal.z, -mDot(normal, point));
}

void PlaneTransformer::copyIdentityTransform(PlaneTransformer& out)
{
   static const PlaneTransformer identity;
   out = identity;
}
