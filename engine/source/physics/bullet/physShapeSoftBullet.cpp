// Soft bodies in the Bullet world, built from polygon lists.
#include "physics/bullet/physShapeSoftBullet.h"

#include "console/console.h"
#include "physics/bullet/bulletActivation.h"
#include "physics/bullet/bulletAxes.h"
#include "physics/bullet/physicsBullet.h"
#include "sceneGraph/rayInfo.h"

#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

using BulletAxes::toBullet;
using BulletAxes::toEngine;

// Turns a polygon list into a Bullet soft body and moves, pushes, queries and ray-tests it through
// the engine's shape interface. createSoftShape calls canBuild first, then reserves a body place,
// then constructs; the constructor relies on both, and the destructor gives the place back. The
// list's points, rewritten once in object space, are the rest positions that setTransformInternal
// later places the nodes from. Positions change axes on the way into Bullet and on the way out.
bool PhysShapeSoftBullet::canBuild(const PhysShapeSoftDesc& desc)
{
   // Bullet's mesh builder reads the first vertex of any list, empty or not.
   const ConcretePolyList* list = desc.polyList.get();
   bool hasTriangle = false;
   if (list)
      for (const ConcretePolyList::Polygon& poly : list->mPolygons)
         hasTriangle = hasTriangle || poly.vertexCount >= 3;
   // hasTriangle can only be true when list is not null, so the dereference after it is guarded.
   if (hasTriangle && !list->mPoints.empty())
      return true;
   Con::errorf("PhysShapeSoftBullet: the polygon list has no triangles or no vertices; no soft body is made");
   return false;
}

PhysShapeSoftBullet::PhysShapeSoftBullet(PhysicsBullet* world, PhysShapeSoftDesc&& desc)
   : PhysShapeMotionless(std::move(desc)), mPhysics(world)
{
   // desc has already been moved into the base, so the list must be reached through mSoftDesc.
   ConcretePolyList& list = *mSoftDesc.polyList;

   // Each polygon becomes a fan around its first corner. Swapping y and z mirrors the mesh, so the
   // last two corners are swapped as well to keep the faces' side: a quad 0 1 2 3 gives 0 2 1 and
   // 0 3 2. Polygons with fewer than three corners add nothing.
   for (const ConcretePolyList::Polygon& poly : list.mPolygons)
      for (U32 i = 0; i + 2 < poly.vertexCount; ++i)
      {
         const U32* corner = &list.mIndices[poly.vertexStart];
         mTriangles.insert(mTriangles.end(), {S32(corner[0]), S32(corner[i + 2]), S32(corner[i + 1])});
      }

   // The points go back into the owner's object space, where they stay as the rest positions.
   MatrixF toObject = list.getTransform();
   toObject.inverse();
   std::vector<btScalar> vertices;
   vertices.reserve(list.mPoints.size() * 3);
   for (Point3F& point : list.mPoints)
   {
      toObject.mulP(point);
      // Height is z in the engine and y in Bullet, hence x, z, y. The order of the points is kept,
      // so node i belongs to point i.
      vertices.insert(vertices.end(), {point.x, point.z, point.y});
   }

   mBody = btSoftBodyHelpers::CreateFromTriMesh(mPhysics->getSoftBodyWorldInfo(), vertices.data(),
                                                mTriangles.data(), S32(mTriangles.size() / 3));
   mBody->setTotalMass(mSoftDesc.mass, true);
   if (mSoftDesc.poseMatchKoef > 0.0f)
   {
      mBody->m_cfg.kMT = mSoftDesc.poseMatchKoef;
      mBody->randomizeConstraints();
      mBody->setPose(false, true);
   }
   // Pinning follows setTotalMass because that call gives every node a mass again and would undo
   // the zero that fixes a node.
   for (const Point3F& point : mSoftDesc.attachedPoints)
      mBody->setMass(nearestNode(point), 0.0f);
   mPhysics->getWorld()->addSoftBody(mBody);

   // Holds the translation by minus the starting centre, so getTransformInternal starts out as the
   // identity.
   mCentreOffset.identity();
   mCentreOffset.setPosition(getCentre());
   mCentreOffset.inverse();
}

PhysShapeSoftBullet::~PhysShapeSoftBullet()
{
   // The world keeps a pointer to the body, so it is removed before it is deleted.
   mPhysics->getWorld()->removeSoftBody(mBody);
   delete mBody;
   mPhysics->releaseBody();
}

S32 PhysShapeSoftBullet::nearestNode(const Point3F& point) const
{
   const btVector3 target = toBullet(point);
   S32 nearest = 0;
   btScalar best = 0.0f;
   for (S32 i = 0; i < mBody->m_nodes.size(); ++i)
   {
      const btScalar distance = (mBody->m_nodes[i].m_x - target).length2();
      // The first node seeds best; the strict comparison then keeps the earlier of two equals.
      // Squared distances 4, 1, 1 give node 1.
      if (i == 0 || distance < best)
      {
         nearest = i;
         best = distance;
      }
   }
   return nearest;
}

Point3F PhysShapeSoftBullet::getNodePosition(S32 index)
{
   if (index < 0 || index >= mBody->m_nodes.size())
      return Point3F(0.0f, 0.0f, 0.0f);
   return toEngine(mBody->m_nodes[index].m_x);
}

S32 PhysShapeSoftBullet::getNodeCount()
{
   return mBody->m_nodes.size();
}

Point3F PhysShapeSoftBullet::getCentre()
{
   // With a pose frame, Bullet keeps the centre of mass itself.
   if (mBody->m_pose.m_bframe)
      return toEngine(mBody->m_pose.m_com);
   const btScalar totalMass = mBody->getTotalMass();
   const btScalar fixedWeight = FixedNodeWeight * (totalMass > 0.0f ? totalMass : 1.0f);
   btVector3 sum(0.0f, 0.0f, 0.0f);
   btScalar weights = 0.0f;
   for (S32 i = 0; i < mBody->m_nodes.size(); ++i)
   {
      const btSoftBody::Node& node = mBody->m_nodes[i];
      const btScalar weight = node.m_im > 0.0f ? 1.0f / node.m_im : fixedWeight;
      sum += node.m_x * weight;
      weights += weight;
   }
   return weights > 0.0f ? toEngine(sum / weights) : Point3F(0.0f, 0.0f, 0.0f);
}

void PhysShapeSoftBullet::applyForce(const Point3F& force, const Point3F& point)
{
   mBody->addForce(toBullet(force) * 0.5f, nearestNode(point));
}

void PhysShapeSoftBullet::setEnabled(bool enabled)
{
   BulletActivation::setEnabled(mBody, enabled);
}

bool PhysShapeSoftBullet::isEnabled()
{
   return BulletActivation::isEnabled(mBody);
}

bool PhysShapeSoftBullet::isActive()
{
   return BulletActivation::isActive(mBody);
}

void PhysShapeSoftBullet::setActive(bool active)
{
   BulletActivation::setActive(mBody, active);
}

bool PhysShapeSoftBullet::castRayWorld(const Point3F& start, const Point3F& end, RayInfo* info)
{
   btSoftBody::sRayCast result;
   if (!mBody->rayTest(toBullet(start), toBullet(end), result))
      return false;
   // The normal filled in points back along the ray; it is not that of the surface hit.
   fillHit(start, end, result.fraction, info);
   return true;
}

void PhysShapeSoftBullet::setTransformInternal(const MatrixF& transform)
{
   const Vector<Point3F>& rest = mSoftDesc.polyList->mPoints;
   for (S32 i = 0; i < mBody->m_nodes.size() && U32(i) < rest.size(); ++i)
   {
      Point3F placed;
      transform.mulP(rest[i], &placed);
      btSoftBody::Node& node = mBody->m_nodes[i];
      // m_q is the node's previous position; setting both leaves no displacement between them.
      node.m_x = node.m_q = toBullet(placed);
   }
   mBody->updateNormals();
   mBody->updateBounds();

   const Point3F kept = mCentreOffset.getPosition();
   mCentreOffset = transform;
   mCentreOffset.setPosition(Point3F(0.0f, 0.0f, 0.0f));
   mCentreOffset.inverse();
   mCentreOffset.setPosition(kept);
   // getCentre reads the pose's stored centre, which would still be the old one until the pose is
   // taken again from the moved nodes.
   if (mBody->m_pose.m_bframe)
      mBody->setPose(false, true);
}

MatrixF PhysShapeSoftBullet::getTransformInternal()
{
   MatrixF transform(true);
   transform.setPosition(getCentre());
   return transform * mCentreOffset;
}
