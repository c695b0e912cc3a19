// PhysShapeSoft: a deformable shape of nodes and triangles, built from the collision polygons of a game
// object, whose owner reads the node positions back to deform what it draws.
#pragma once

#include "core/util/tVector.h"
#include "physics/physShape.h"
#include "sceneGraph/collision/concretePolyList.h"

#include <memory>

/// What a soft shape is made from: a shape description of type SoftMesh and the polygons.
struct PhysShapeSoftDesc : PhysShapeDesc
{
   PhysShapeSoftDesc() { type = SoftMesh; }

   /// The polygons, points and indices, collected in world space for the owner (the list's transform
   /// carries them there); the shape takes the list.
   std::unique_ptr<ConcretePolyList> polyList;
   /// Points whose nearest nodes are fixed in place.
   Vector<Point3F> attachedPoints;
   /// Above 0: the body keeps its shape by pose matching with this stiffness.
   F32 poseMatchKoef = 0.0f;
};

class PhysShapeSoft : public PhysShape
{
public:
   explicit PhysShapeSoft(PhysShapeSoftDesc&& desc) : PhysShape(desc), mSoftDesc(std::move(desc)) {}

   const PhysShapeSoftDesc& getSoftDesc() const { return mSoftDesc; }

   virtual Point3F getNodePosition(S32 index) = 0;
   virtual S32 getNodeCount() = 0;
   virtual Point3F getCentre() = 0;

protected:
   PhysShapeSoftDesc mSoftDesc;
   /// The inverse of the translation to the body's centre when it was made (and of the rotation it was
   /// last placed with), so that the transform reads as the identity until the body moves.
   MatrixF mCentreOffset;
};
