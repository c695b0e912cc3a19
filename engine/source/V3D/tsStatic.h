// What shape collision needs of the static shape object: the convex piece made for one triangle of a
// static shape's mesh, and the object that owns the pieces a convex query makes while it runs.
#pragma once

#include "math/mBox.h"
#include "math/mMatrix.h"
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

   /// Not asked of static pieces (only of moving shapes' own): reports so and gives the stored box.
   Box3F getBoundingBox(const MatrixF& matrix, const Point3F& scale) const override;
   /// The stored box scaled and carried into the world by the owner's transform.
   Box3F getBoundingBox() const override;
   /// The corner farthest along direction; on a tie the earlier of a, b, c and the apex.
   Point3F support(const VectorF& direction) const override;
   /// All four corners, the six edges and the four faces, carried by matrix.
   void getFeatures(const MatrixF& matrix, const VectorF& direction, ContactFeature* features) override;
   /// The triangle as one polygon keyed by its mesh and triangle index.
   void getPolyList(AbstractPolyList* list) override;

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
