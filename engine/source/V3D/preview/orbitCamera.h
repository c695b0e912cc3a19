// What the model views share: an orbit camera turned about x and z around a point at a distance, and the
// loading of a preview shape.
#pragma once

#include "math/mMatrix.h"
#include "math/mPoint3.h"

#include <memory>

struct CameraQuery;
class TSShapeInstance;

struct OrbitCamera
{
   Point3F rotation = Point3F(0.0f, 0.0f, 0.0f); ///< about x (x) and about z (z), radians
   MatrixF matrix = MatrixF(true);
   Point3F position = Point3F(0.0f, 1.75f, 1.25f);
   Point3F orbitPosition = Point3F(0.0f, 0.0f, 0.0f);
   F32 orbitDistance = 5.0f;
   F32 minOrbitDistance = 0.0f;
   F32 maxOrbitDistance = 5.0f;

   /// Clamped to [minimum, maximum]; the minimum wins when it is the larger.
   void setOrbitDistance(F32 distance);
   /// The camera for the frame: it looks at the orbit position from the orbit distance.
   void fillQuery(CameraQuery* query);
};

namespace PreviewModel
{
   /// A shape instance with materials for the shape file; null, with the console error of the format
   /// (which takes the path), when the shape does not load.
   std::unique_ptr<TSShapeInstance> load(const char* path, const char* errorFormat);
}
