// Where a camera that follows a ShapeBase sits, its field of view, and the script queries of the eye, the
// look-at point and the mount points.
#include "V3D/shapeBase.h"

#include "V3D/fx/cameraFXMgr.h"
#include "V3D/gameConnection.h"
#include "console/console.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "math/mAngAxis.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "ts/tsShapeInstance.h"

#include <cstdio>
#include <cstdlib>

namespace
{
   /// How far in front of what it hit the third-person camera stays, as a fraction of its pull-back.
   constexpr F32 HitCorrection = 0.1f;
   /// What the third-person camera passes through.
   constexpr U32 CameraPassesThrough = GameBaseObjectType | TriggerObjectType | WaterObjectType;

   // The text sits in a console return buffer, so callers can return it to script without freeing
   // it. Three %g numbers fit easily in 100 characters.
   const char* formatPoint(const Point3F& p)
   {
      char* text = Con::getReturnBuffer(100);
      std::snprintf(text, 100, "%g %g %g", p.x, p.y, p.z);
      return text;
   }

   /// Position, then rotation as axis and angle (radians).
   const char* formatTransform(const MatrixF& mat)
   {
      const Point3F pos = mat.getPosition();
      const AngAxisF rotation(mat);
      char* text = Con::getReturnBuffer(200);
      std::snprintf(text, 200, "%g %g %g %g %g %g %g", pos.x, pos.y, pos.z, rotation.axis.x, rotation.axis.y,
                    rotation.axis.z, rotation.angle);
      return text;
   }
}

// Without a datablock both distances are zero, so the pull-back vanishes. The offset and rotation
// set here leave the eye's own orientation unchanged.
void ShapeBase::getCameraParameters(F32* min, F32* max, Point3F* offset, MatrixF* rot)
{
   const ShapeBaseData* data = getShapeData();
   *min = data ? data->cameraMinDist : 0.0f;
   *max = data ? data->cameraMaxDist : 0.0f;
   offset->set(0.0f, 0.0f, 0.0f);
   rot->identity();
}

// Input pos runs from 0, the eye itself, to 1, the full pull-back, and is not written back. With
// distances 1 and 5, a pos of 0.5 places the camera 2 units behind the start point, unless
// something is hit on the way.
void ShapeBase::getCameraTransform(F32* pos, MatrixF* mat)
{
   // The camera node is read from nodeTransforms below, so the server's dirty nodes are brought up
   // to date first.
   if (isServerObject() && mShapeInstance)
      mShapeInstance->updateDirtyNodeTransforms(false);

   if (*pos == 0.0f)
      getRenderEyeTransform(mat);
   else
   {
      F32 min, max;
      Point3F offset;
      MatrixF eye, rot;
      getCameraParameters(&min, &max, &offset, &rot);
      getRenderEyeTransform(&eye);
      mat->mul(eye, rot);

      // Pulled back along the eye's forward axis.
      VectorF vp = eye.getColumn3F(1);
      vp *= -(max - min) * *pos;

      const ShapeBaseData* data = getShapeData();
      Point3F sp;
      // The index is checked against the instance's nodes before use; a shape without a usable
      // camera node pulls back from its origin instead.
      if (data && mShapeInstance && data->cameraNode >= 0 &&
          data->cameraNode < S32(mShapeInstance->nodeTransforms.size()))
      {
         Point3F node = mShapeInstance->nodeTransforms[data->cameraNode].getPosition();
         // Node positions are in unscaled shape space, so the object's scale is applied before the
         // transform to world space.
         node.convolve(getScale());
         getRenderTransform().mulP(node, &sp);
      }
      else
         sp = getRenderTransform().getPosition();
      Point3F ep = sp + vp + offset;

      // The ray starts at or inside this object, and possibly inside its mount, so both stop
      // colliding during the cast. Each disable is paired with an enable below; an early return in
      // between would leave them without collision.
      disableCollision();
      SceneObject* mount = getObjectMount();
      if (mount)
         mount->disableCollision();
      RayInfo hit;
      if (Container* container = getContainer();
          container && container->castRay(sp, ep, ~CameraPassesThrough, &hit))
      {
         // Without a pull-back there is nothing to correct by.
         const F32 lengthSquared = vp.lenSquared();
         // Measured as a fraction of the pull-back, like hit.t. Head-on with a pull-back of 4, the
         // dot product is -4, giving 4 / 16 * 0.1 = 0.025; a hit at 0.5 becomes 0.475, or 1.9
         // units back instead of 2. At a glancing angle the correction shrinks.
         const F32 correction = lengthSquared > 0.0f ? -mDot(vp, hit.normal) / lengthSquared * HitCorrection : 0.0f;
         const F32 newPos = hit.t - correction;
         // A hit this close leaves no room behind the start point, so the camera falls back to the
         // eye position but keeps the rotation already in mat.
         if (newPos <= 0.0f)
            ep = eye.getPosition();
         else
            ep = sp + offset + vp * newPos;
      }
      if (mount)
         mount->enableCollision();
      enableCollision();
      mat->setPosition(ep);
   }

   // Applied to both the eye and the pulled-back view, after collision, so camera effects do not
   // influence the ray. Multiplying on the right makes them act in the camera's own space.
   mat->mul(getCameraFXManager().getTrans());
}

F32 ShapeBase::getDefaultCameraFov()
{
   const ShapeBaseData* data = getShapeData();
   return data ? data->cameraDefaultFov : Parent::getDefaultCameraFov();
}

// Out-of-range values are clamped, not refused; without a datablock any value is stored, matching
// isValidCameraFov.
void ShapeBase::setCameraFov(F32 fov)
{
   const ShapeBaseData* data = getShapeData();
   mCameraFov = data ? mClampF(fov, data->cameraMinFov, data->cameraMaxFov) : fov;
}

bool ShapeBase::isValidCameraFov(F32 fov)
{
   const ShapeBaseData* data = getShapeData();
   // Both limits count as valid, so a value clamped by setCameraFov passes this test.
   return !data || (fov >= data->cameraMinFov && fov <= data->cameraMaxFov);
}

bool ShapeBase::usesEyePoint() const
{
   const ShapeBaseData* data = getShapeData();
   return data && data->useEyePoint;
}

bool ShapeBase::isFirstPersonOnly() const
{
   const ShapeBaseData* data = getShapeData();
   return data && data->firstPersonOnly;
}

// The server always answers true. A client answers true only when the controlling connection has
// this very object as its control object and is itself in first person.
bool ShapeBase::isFirstPerson()
{
   if (isServerObject())
      return true;
   GameConnection* client = getControllingClient();
   return client && client->getControlObject() == this && client->isFirstPerson();
}

// --- script queries ----------------------------------------------------------------------------------------

ConsoleMethod(ShapeBase, getCameraFov, F32, 2, 2, "")
{
   // On a client object this yields 0, not the stored angle.
   return object->isServerObject() ? object->getCameraFov() : 0.0f;
}

ConsoleMethod(ShapeBase, setCameraFov, void, 3, 3, "(float fov)")
{
   if (object->isServerObject())
      object->setCameraFov(dAtof(argv[2]));
}

ConsoleMethod(ShapeBase, getEyeVector, const char*, 2, 2, "")
{
   MatrixF eye;
   object->getEyeTransform(&eye);
   // Column 1 is the eye's forward axis, the same one the camera is pulled back along.
   return formatPoint(eye.getColumn3F(1));
}

ConsoleMethod(ShapeBase, getEyePoint, const char*, 2, 2, "")
{
   MatrixF eye;
   object->getEyeTransform(&eye);
   return formatPoint(eye.getPosition());
}

ConsoleMethod(ShapeBase, getEyeTransform, const char*, 2, 2, "")
{
   MatrixF eye;
   object->getEyeTransform(&eye);
   return formatTransform(eye);
}

// Casts along the eye's forward axis through the server container, so it reports what the server
// sees. The material id is appended only when the hit has a material, so scripts must expect four
// or five words.
ConsoleMethod(ShapeBase, getLookAtPoint, const char*, 2, 4,
              "( [float distance, bitset mask] ) - Return look-at information as \"Object HitX HitY HitZ "
              "[Material]\" or empty string for no hit")
{
   const F32 distance = argc > 2 ? F32(dAtof(argv[2])) : 2000.0f;
   // Parsed as a 64-bit decimal so masks using the top bit survive the conversion; -1 becomes all
   // bits set. Hexadecimal text stops at the "x" and gives 0.
   const U32 mask = argc > 3 ? U32(std::strtoll(argv[3], nullptr, 10)) : 0xFFFFFFFFu;
   MatrixF eye;
   object->getEyeTransform(&eye);
   const Point3F start = eye.getPosition();
   const Point3F end = start + eye.getColumn3F(1) * distance;

   RayInfo hit;
   if (!gServerContainer.castRay(start, end, mask, &hit) || !hit.object)
      return "";
   const Material* material = hit.material ? static_cast<BaseMatInstance*>(hit.material)->getMaterial() : nullptr;
   char* text = Con::getReturnBuffer(256);
   if (material)
      std::snprintf(text, 256, "%u %f %f %f %u", hit.object->getId(), hit.point.x, hit.point.y, hit.point.z,
                    material->getId());
   else
      std::snprintf(text, 256, "%u %f %f %f", hit.object->getId(), hit.point.x, hit.point.y, hit.point.z);
   return text;
}

ConsoleMethod(ShapeBase, getSlotTransform, const char*, 3, 3, "(int slot)")
{
   // Starts as identity, which is what script gets back for an invalid slot.
   MatrixF xf(true);
   U32 slot;
   if (ShapeBase::scriptSlot(argv[2], ShapeBase::MaxMountedImages, &slot))
      object->getMountTransform(S32(slot), &xf);
   return formatTransform(xf);
}

ConsoleMethod(ShapeBase, getAIRepairPoint, const char*, 2, 2,
              "Get the position at which the AI should stand to repair things.")
{
   const ShapeBaseData* data = object->getShapeData();
   // A negative index means the shape has no repair node; script then gets "0 0 0", which looks
   // the same as a real point at the world origin.
   if (!data || data->mountPointNode[ShapeBaseData::AIRepairNode] < 0)
      return "0 0 0";
   MatrixF xf;
   object->getMountTransform(ShapeBaseData::AIRepairNode, &xf);
   return formatPoint(xf.getPosition());
}

ConsoleMethod(ShapeBase, getVelocity, const char*, 2, 2, "")
{
   return formatPoint(object->getVelocity());
}

ConsoleMethod(ShapeBase, setVelocity, bool, 3, 3, "(Vector3F vel)")
{
   // Components missing from the text stay zero: "5" gives 5 0 0.
   Point3F velocity(0.0f, 0.0f, 0.0f);
   std::sscanf(argv[2], "%g %g %g", &velocity.x, &velocity.y, &velocity.z);
   object->setVelocity(velocity);
   return true;
}

ConsoleMethod(ShapeBase, getControllingClient, S32, 2, 2, "Returns a GameConnection.")
{
   GameConnection* client = object->getControllingClient();
   // Script receives an object id, with 0 standing for no client.
   return client ? S32(client->getId()) : 0;
}

ConsoleMethod(ShapeBase, getControllingObject, S32, 2, 2, "")
{
   GameBase* controller = object->getControllingObject();
   return controller ? S32(controller->getId()) : 0;
}
