// What the lighting needs of shape objects: the datablock's shadow settings and the fade value.
#pragma once

#include "sceneGraph/sceneObject.h"

struct ShapeBaseData
{
   S32 shadowSize = 256;                 ///< edge of the projected shadow's texture, pixels
   F32 shadowProjectionDistance = 10.0f; ///< how far the shadow reaches, in object heights
   F32 shadowSphereAdjust = 1.0f;        ///< scales the shadow's radius
};

class ShapeBase : public SceneObject
{
public:
   /// Null while the shape has no datablock.
   virtual const ShapeBaseData* getShapeData() const { return mDataBlock; }
   /// 1 fully visible, 0 invisible.
   F32 getFadeVal() const { return mFadeVal; }

protected:
   const ShapeBaseData* mDataBlock = nullptr;
   F32 mFadeVal = 1.0f;
};
