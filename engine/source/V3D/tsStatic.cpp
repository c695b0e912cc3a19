// The static shape object's collision piece.
#include "V3D/tsStatic.h"

SceneObject* TSStaticPolysoupConvex::smCurrentOwner = nullptr;

TSStaticPolysoupConvex::TSStaticPolysoupConvex()
   : box(Point3F(0, 0, 0), Point3F(0, 0, 0)), plane(0, 0, 0, 0), triangleIndex(0), mesh(nullptr)
{
   mType = PolysoupConvexType;
   for (Point3F& p : points)
      p.set(0, 0, 0);
}
