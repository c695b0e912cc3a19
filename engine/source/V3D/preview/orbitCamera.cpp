// The orbit camera of the model views and their shape loading.
#include "V3D/preview/orbitCamera.h"

#include "console/console.h"
#include "core/resourceManager.h"
#include "gui/3d/cameraQuery.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

// Keeps an orbit distance within limits and turns angles, orbit point and distance into a camera
// for the frame; a separate loader supplies the views' shapes. The upper limit is applied first,
// so with a maximum of 5 and a minimum of 8 a request for 6 ends at 8.
void OrbitCamera::setOrbitDistance(F32 distance)
{
   if (distance > maxOrbitDistance)
      distance = maxOrbitDistance;
   if (distance < minOrbitDistance)
      distance = minOrbitDistance;
   orbitDistance = distance;
}

void OrbitCamera::fillQuery(CameraQuery* query)
{
   const MatrixF aboutX(Point3F(rotation.x, 0.0f, 0.0f));
   const MatrixF aboutZ(Point3F(0.0f, 0.0f, rotation.z));
   // The tilt about x is applied first and the turn about z after it, so turning never rolls the
   // view; rotation.y is not read.
   matrix.mul(aboutZ, aboutX);
   position = orbitPosition - matrix.getForwardVector() * orbitDistance;
   matrix.setPosition(position);
   query->nearPlane = 0.42f;
   query->farPlane = 2100.0f;
   query->fov = 45.0f;
   query->cameraMatrix = matrix;
}

std::unique_ptr<TSShapeInstance> PreviewModel::load(const char* path, const char* errorFormat)
{
   // A null path is treated as an empty one, here and in the message, so the format's %s always
   // receives a string.
   Resource<TSShape> shape = ResourceManager::get().load(Varnok::Path(path ? path : ""));
   if (!shape)
   {
      Con::errorf(errorFormat, path ? path : "");
      return nullptr;
   }
   return std::make_unique<TSShapeInstance>(shape, true);
}
