// Orientation, origin and the collision-checked position of the third-person camera.
#include "V3D/chaseCamera.h"

#include "V3D/shapeBase.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "ts/tsShapeInstance.h"

namespace
{
   /// Everything but water and game objects stops the camera.
   constexpr U32 CameraStopMask = ~U32(WaterObjectType | GameBaseObjectType);
   /// How far before a hit the camera stays, as a share of its pull-back.
   constexpr F32 HitCorrection = 0.1f;
}

namespace ChaseCamera
{
   void orient(const MatrixF& eye, const MatrixF& rot, bool roll, MatrixF* mat)
   {
      if (roll)
      {
         mat->mul(eye, rot);
         return;
      }
      const Point3F forward = eye.getForwardVector();
      Point3F right = mCross(forward, Point3F(0.0f, 0.0f, 1.0f));
      right.normalize();
      Point3F up = mCross(right, forward);
      up.normalize();
      MatrixF level(true);
      level.setColumn(0, right);
      level.setColumn(1, forward);
      level.setColumn(2, up);
      mat->mul(level, rot);
   }

   Point3F origin(const ShapeBase& shape, const MatrixF& eye, S32 node)
   {
      Point3F origin = eye.getPosition();
      TSShapeInstance* instance = shape.getShapeInstance();
      if (instance && node >= 0 && node < S32(instance->nodeTransforms.size()))
      {
         const Point3F at = instance->nodeTransforms[node].getPosition();
         shape.getRenderTransform().mulP(at, &origin);
      }
      return origin;
   }

   Point3F place(ShapeBase& shape, const Point3F& origin, const Point3F& back, const Point3F& offset,
                 const Point3F& lag, const Point3F& eye)
   {
      Point3F end = origin + back + offset + lag;

      shape.disableCollision();
      SceneObject* mount = shape.getObjectMount();
      if (mount)
         mount->disableCollision();
      RayInfo hit;
      if (Container* container = shape.getContainer();
          container && container->castRay(origin, end, CameraStopMask, &hit))
      {
         // Without a pull-back (equal distances) there is nothing to step back by.
         const F32 length = back.len();
         const F32 correction = length > 0.0f ? -mDot(back, hit.normal) / length * HitCorrection : 0.0f;
         const F32 t = hit.t - correction;
         end = t > 0.0f ? origin + offset + lag + back * t : eye;
      }
      if (mount)
         mount->enableCollision();
      shape.enableCollision();
      return end;
   }
}
