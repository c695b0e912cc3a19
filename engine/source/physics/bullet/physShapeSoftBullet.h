// PhysShapeSoftBullet: a soft shape simulated as a Bullet soft body made from the triangles of its
// polygon list, with nodes pinned at the attached points and, optionally, pose matching.
#pragma once

#include "physics/physShapeMotionless.h"
#include "physics/physShapeSoft.h"

#include <vector>

class PhysicsBullet;
class btSoftBody;

class PhysShapeSoftBullet : public PhysShapeMotionless<PhysShapeSoft>
{
public:
   /// Weight of a fixed node in the centre, per unit of the body's total mass.
   static constexpr F32 FixedNodeWeight = 100.0f;

   /// Whether the description's list has the polygons and points a body needs; reports the lack once.
   static bool canBuild(const PhysShapeSoftDesc& desc);
   /// The world has reserved the body's place and canBuild holds.
   PhysShapeSoftBullet(PhysicsBullet* world, PhysShapeSoftDesc&& desc);
   ~PhysShapeSoftBullet() override;

   btSoftBody* getSoftBody() const { return mBody; }
   /// Three node indices a triangle, as the body was made from them.
   const std::vector<S32>& getTriangles() const { return mTriangles; }

   Point3F getNodePosition(S32 index) override;
   S32 getNodeCount() override;
   Point3F getCentre() override;

   /// Half the force goes to the node nearest the point, unless that node is fixed; the body has no
   /// other motion of its own.
   void applyForce(const Point3F& force, const Point3F& point) override;

   void setEnabled(bool enabled) override;
   bool isEnabled() override;
   bool isActive() override;
   void setActive(bool active) override;

   bool castRayWorld(const Point3F& start, const Point3F& end, RayInfo* info) override;

   /// Every node goes to transform x its rest vertex.
   void setTransformInternal(const MatrixF& transform) override;
   MatrixF getTransformInternal() override;

private:
   /// The node nearest the point (Bullet axes); the first of equally near nodes.
   S32 nearestNode(const Point3F& point) const;

   PhysicsBullet* mPhysics;
   btSoftBody* mBody = nullptr;
   std::vector<S32> mTriangles;
};
