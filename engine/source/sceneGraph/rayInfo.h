// RayInfo: what a ray cast or a box collision found. Objects' own ray tests fill it in object space; the
// container keeps the nearest hit, interpolates its world point and carries the normal into world space.
#pragma once

#include "math/mPoint3.h"

class SceneObject;

struct RayInfo
{
   SceneObject* object = nullptr;
   Point3F point;          ///< hit point in world space
   Point3F normal;         ///< surface normal at the hit, world space once the container returns
   void* material = nullptr; ///< material of the surface hit; null when the test gives none
   U32 hitData[4] = {0, 0, 0, 0}; ///< the object's own details of the hit; the container only copies them
   F32 distance = 0.0f;
   F32 t = 0.0f;           ///< fraction of the segment: 0 at the start, 1 at the end
   S32 face = -1;          ///< face or surface index
   U32 userData = 0;
};
