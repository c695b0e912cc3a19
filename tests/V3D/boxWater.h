// Test water: an axis-aligned box filled up to its top, whose coverage of a box is the part of that box's
// volume inside it.
#pragma once

#include "shapeCollisionFixture.h"

#include "environment/waterObject.h"

class BoxWater : public shapecollision::InScene<WaterObject>
{
public:
   BoxWater(const Box3F& box, F32 density, F32 viscosity, const char* liquid)
   {
      mObjBox = box;
      mDensity = density;
      mViscosity = viscosity;
      mLiquidType = liquid;
   }
   F32 getWaterCoverage(const Box3F& box) const override
   {
      F32 inside = 1.0f, whole = 1.0f;
      for (U32 k = 0; k < 3; ++k)
      {
         inside *= getMax(0.0f, getMin(box.maxExtents[k], mWorldBox.maxExtents[k]) -
                                   getMax(box.minExtents[k], mWorldBox.minExtents[k]));
         whole *= box.maxExtents[k] - box.minExtents[k];
      }
      return whole > 0.0f ? inside / whole : 0.0f;
   }
   F32 getSurfaceHeight(const Point2F&) const override { return mWorldBox.maxExtents.z; }
   bool isUnderwater(const Point3F& p) const override { return mWorldBox.isContained(p); }
};
