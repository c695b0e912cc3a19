// The third-person camera of a rigid shape or vehicle: turned like the eye (with or without its roll),
// pulled back from the camera node and kept short of whatever stands in its way.
#pragma once

#include "math/mMatrix.h"

class ShapeBase;

namespace ChaseCamera
{
   /// mat becomes the eye's rotation followed by rot; without roll the eye's heading and pitch only.
   void orient(const MatrixF& eye, const MatrixF& rot, bool roll, MatrixF* mat);
   /// The shape's node in the world as it is shown; the eye's position when the shape has no such node.
   Point3F origin(const ShapeBase& shape, const MatrixF& eye, S32 node);
   /// origin + back + offset + lag, or, when something that stops cameras lies on the way there (the shape
   /// and what it is mounted on aside), a little before the hit; the eye's position when the hit is closer.
   Point3F place(ShapeBase& shape, const Point3F& origin, const Point3F& back, const Point3F& offset,
                 const Point3F& lag, const Point3F& eye);
}
