// WaterObject: a body of water in the world. Moving objects learn from it how much of them is under water,
// how the water flows and what kind of liquid it is. The water bodies of the environment derive from it;
// the base is water that covers nothing.
#pragma once

#include "core/util/str.h"
#include "math/mBox.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "sceneGraph/sceneObject.h"

class WaterObject : public SceneObject
{
   typedef SceneObject Parent;

public:
   WaterObject() { mTypeMask |= WaterObjectType; }

   /// The part of a world box under the surface, 0..1.
   virtual F32 getWaterCoverage(const Box3F& worldBox) const
   {
      VARNOK_UNUSED(worldBox);
      return 0.0f;
   }
   /// The velocity the water pushes with at a world point.
   virtual Point3F getFlow(const Point3F& pos) const
   {
      VARNOK_UNUSED(pos);
      return Point3F(0.0f, 0.0f, 0.0f);
   }
   /// The height of the surface above a world position.
   virtual F32 getSurfaceHeight(const Point2F& pos) const
   {
      VARNOK_UNUSED(pos);
      return 0.0f;
   }
   virtual bool isUnderwater(const Point3F& pnt) const
   {
      VARNOK_UNUSED(pnt);
      return false;
   }
   virtual const String& getLiquidType() const { return mLiquidType; }
   virtual F32 getViscosity() const { return mViscosity; }
   virtual F32 getDensity() const { return mDensity; }

protected:
   String mLiquidType = String("Water");
   F32 mViscosity = 1.0f;
   F32 mDensity = 1.0f;
};
