// PlaneTransformer: moves planes by a transform with a per-axis scale, keeping the normal matrix (the
// inverse transpose of the scaled rotation) at hand.
#pragma once

#include "math/mMatrix.h"
#include "math/mPlane.h"

class PlaneTransformer
{
public:
   PlaneTransformer() { setIdentity(); }

   void set(const MatrixF& transform, const Point3F& scale);
   void setIdentity();
   void transform(const PlaneF& plane, PlaneF& out) const;

   const MatrixF& getTransform() const { return mTransform; }
   const Point3F& getScale() const { return mScale; }

   /// Copies the shared identity transformer (built on first use).
   static void copyIdentityTransform(PlaneTransformer& out);

private:
   MatrixF mTransform;
   MatrixF mNormalXform;
   Point3F mScale;
};
