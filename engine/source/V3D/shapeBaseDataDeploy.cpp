// Where a shape of a datablock could be placed: whether a spot is clear of interiors and static shapes,
// and the transform that stands a shape on a surface.
#include "V3D/shapeBase.h"

#include "console/consoleTypes.h"
#include "math/mAngAxis.h"
#include "math/mPlaneTransformer.h"
#include "sceneGraph/collision/earlyOutPolyList.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"

// Splits deployment into two steps that script calls separately: one builds the transform that
// stands a shape on a surface, the other tests whether a transform has room. The test puts six
// planes around a shrunken copy of the shape's bounds, moves them into the world and clips the
// server's interiors and static shapes against them. A single surviving polygon means the spot is
// taken. A datablock whose shape is not loaded fails the test.
bool ShapeBaseData::checkDeployPos(const MatrixF& transform) const
{
   if (!shape.isValid())
      return false;

   // A little smaller than the shape, so that a neighbour it merely touches does not count.
   Box3F box = shape->bounds;
   const Point3F center = box.getCenter();
   // Bounds of 0 to 10 on one axis have their centre at 5 and shrink to 0.5 and 9.5.
   box.minExtents = center + (box.minExtents - center) * 0.9f;
   box.maxExtents = center + (box.maxExtents - center) * 0.9f;

   const Point3F normals[6] = {Point3F(-1, 0, 0), Point3F(0, -1, 0), Point3F(0, 0, -1),
                               Point3F(1, 0, 0),  Point3F(0, 1, 0),  Point3F(0, 0, 1)};
   PlaneTransformer transformer;
   transformer.set(transform, Point3F(1.0f, 1.0f, 1.0f));
   EarlyOutPolyList polyList;
   for (S32 i = 0; i < 6; i++)
   {
      // The three negative normals go through the low corner and the three positive ones through
      // the high corner, so all six planes face outward.
      const Point3F& through = i < 3 ? box.minExtents : box.maxExtents;
      PlaneF plane(through, normals[i]);
      PlaneF moved;
      transformer.transform(plane, moved);
      polyList.mClipPlanes.push_back(moved);
   }
   // The planes needed the box in shape space, so it becomes a world-space box only now. That box
   // just picks candidates; the planes decide.
   transform.mul(box);

   gServerContainer.buildPolyList(box, InteriorObjectType | StaticShapeObjectType, &polyList);
   return polyList.isEmpty();
}

MatrixF ShapeBaseData::getDeployTransform(const Point3F& position, const Point3F& normal)
{
   Point3F up = normal;
   up.normalize();
   // A reference parallel to up would give a zero cross product, so a mostly vertical up takes Y
   // and the others take Z. Up (0, 0, 1) gives X (1, 0, 0) and Y (0, 1, 0).
   const Point3F reference =
      mFabs(up.z) > mFabs(up.x) && mFabs(up.z) > mFabs(up.y) ? Point3F(0, 1, 0) : Point3F(0, 0, 1);
   const Point3F xAxis = mCross(reference, up);
   const Point3F yAxis = mCross(up, xAxis);
   MatrixF transform(true);
   transform.setColumn(0, xAxis);
   transform.setColumn(1, yAxis);
   transform.setColumn(2, up);
   transform.setPosition(position);
   return transform;
}

namespace
{
   Point3F parsePoint(const char* text)
   {
      Point3F point(0.0f, 0.0f, 0.0f);
      dSscanf(text, "%g %g %g", &point.x, &point.y, &point.z);
      return point;
   }
} // namespace

ConsoleMethod(ShapeBaseData, checkDeployPos, bool, 3, 3, "(Transform xform)")
{
   Point3F position(0.0f, 0.0f, 0.0f);
   AngAxisF rotation(Point3F(0.0f, 0.0f, 1.0f), 0.0f);
   // Numbers absent from the end of the text keep the defaults set above.
   dSscanf(argv[2], "%g %g %g %g %g %g %g", &position.x, &position.y, &position.z, &rotation.axis.x, &rotation.axis.y,
           &rotation.axis.z, &rotation.angle);
   MatrixF transform;
   rotation.setMatrix(&transform);
   transform.setPosition(position);
   return object->checkDeployPos(transform);
}

ConsoleMethod(ShapeBaseData, getDeployTransform, const char*, 4, 4, "(Point3F pos, Point3F normal)")
{
   const MatrixF transform = ShapeBaseData::getDeployTransform(parsePoint(argv[2]), parsePoint(argv[3]));
   const Point3F position = transform.getPosition();
   const AngAxisF rotation(transform);
   char* out = Con::getReturnBuffer(256);
   dSprintf(out, 256, "%g %g %g %g %g %g %g", position.x, position.y, position.z, rotation.axis.x, rotation.axis.y,
            rotation.axis.z, rotation.angle);
   return out;
}
