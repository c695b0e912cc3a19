// What shape collision needs of the static shape object: the convex piece made for one triangle of a
// static shape's mesh, and the object that owns the pieces a convex query makes while it runs.
#pragma once

#include "math/mBox.h"
#include "math/mPlane.h"
#include "math/mPoint3.h"
#include "sceneGraph/collision/convex.h"

class SceneObject;
class TSMesh;

/// A thin tetrahedron: a triangle (points 0 to 2) and an apex a little behind it.
class TSStaticPolysoupConvex : public Convex
{
public:
   /// A piece of the polysoup type with every field zeroed.
   TSStaticPolysoupConvex();

   /// The static shape object whose convex query is running: it sets itself here around the query and
   /// clears it afterwards; the pieces made meanwhile belong to it.
   static SceneObject* smCurrentOwner;

   Box3F box;
   Point3F points[4];
   PlaneF plane;
   /// The triangle's index in the mesh's triangle records.
   S32 triangleIndex;
   TSMesh* mesh;
};
