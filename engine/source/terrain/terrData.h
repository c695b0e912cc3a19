// TerrainBlock: a height-field terrain as the scene graph's traversal sees it: the height at a point and
// the ray test (SceneObject::castRay), both in the block's own space. The terrain subsystem builds the
// block itself on this.
#pragma once

#include "math/mPoint2.h"
#include "sceneGraph/sceneObject.h"

class TerrainBlock : public SceneObject
{
   typedef SceneObject Parent;

public:
   TerrainBlock() { mTypeMask |= TerrainObjectType; }

   /// The terrain's height at x, y of block space; false where the block has no surface.
   virtual bool getHeight(const Point2F& position, F32* height) = 0;
};
