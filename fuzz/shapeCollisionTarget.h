// What the shape fuzz target asks of every shape that reads: collision through an instance of it, on each
// detail, must neither crash nor read outside the shape, however the file laid its meshes out.
#pragma once

#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/rayInfo.h"
#include "ts/shapePart.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

/// Rays, poly lists, convex pieces and hulls of every detail, and the debris of subshape 0.
inline void fuzzShapeCollision(TSShape& shape)
{
   TSShapeInstance instance(&shape, false);
   instance.prepCollision();
   const Point3F start = shape.bounds.minExtents - Point3F(1, 1, 1);
   const Point3F end = shape.bounds.maxExtents + Point3F(1, 1, 1);
   const Box3F box(shape.bounds.getCenter() - Point3F(1, 1, 1), shape.bounds.getCenter() + Point3F(1, 1, 1));
   for (S32 dl = -1; dl <= S32(shape.details.size()); ++dl)
   {
      if (dl >= 0 && dl < S32(shape.details.size()))
         instance.animate(dl);
      RayInfo info;
      instance.castRay(start, end, &info, dl);
      instance.castRayRendered(start, end, &info, dl);
      instance.castRayOpcode(dl, start, end, &info);
      instance.castRayObjectOpcode(start, end, &info, dl, 0);
      ConcretePolyList list;
      instance.buildPolyList(&list, dl);
      instance.buildPolyListOpcode(dl, &list, box);
      Convex working, pieces;
      instance.buildConvexOpcode(MatrixF(true), Point3F(1, 1, 1), dl, box, &working, &pieces);
      pieces.nukeList();
      // The hull build is quadratic in the faces: only small details, as collision details are.
      if (dl < 0 || (dl < S32(shape.details.size()) && shape.details[dl].polygonCount <= 2000))
         shape.getDetailHull(dl);
   }
   Vector<ShapePart*> parts;
   ShapePart::breakShape(&instance, 0, parts, nullptr, nullptr, 0);
   for (ShapePart* part : parts)
      delete part;
}
