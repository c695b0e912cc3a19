// Where a mounted image sits and shoots from: the image transform (eye path in first person, mount path
// otherwise), its nodes' transforms, the muzzle and retraction points, and the muzzle vector corrected to
// aim at what the controlling camera looks at.
#include "V3D/shapeBase.h"

#include "V3D/gameConnection.h"
#include "ts/tsShapeInstance.h"

namespace
{
   /// What the aim correction's camera ray can hit.
   constexpr U32 AimMask = 0x0802800d;
   // Also the distance of the aim point when the camera ray hits nothing.
   constexpr F32 AimRange = 500.0f;
   // Aim points nearer to the camera than this are pushed out to it along the line of sight.
   constexpr F32 MinAimDistance = 6.0f;
   // A squared distance, so 0.04 stands for 0.2 units between muzzle and aim point.
   constexpr F32 MinMuzzleDistanceSq = 0.04f;
}

// Returns -1 for an empty slot, an invalid shape or a null name. The transform methods that take a
// node treat -1 as the image itself.
S32 ShapeBase::getImageNodeIndex(U32 slot, const char* nodeName)
{
   const ShapeBaseImageData* data = getMountedImage(slot);
   if (!data || !data->shape.isValid() || !nodeName)
      return -1;
   return data->shape->findNode(nodeName);
}

// Always fills mat: an empty slot gives the carrier's own transform, so callers need no check of
// their own. The offset is the right-hand factor and so applies in the space of the eye or mount
// point.
void ShapeBase::getImageTransform(U32 slot, MatrixF* mat)
{
   const ShapeBaseImageData* data = getMountedImage(slot);
   if (!data)
   {
      *mat = getTransform();
      return;
   }
   if (data->useEyeOffset && isFirstPerson())
   {
      MatrixF eye;
      getEyeTransform(&eye);
      mat->mul(eye, data->eyeMount);
   }
   else
   {
      MatrixF mount;
      getMountTransform(data->mountPoint, &mount);
      mat->mul(mount, data->mountTransform);
   }
}

// Render counterpart of getImageTransform. noEyeOffset forces the mount path even in first person,
// which places the image where others see it on the carrier.
void ShapeBase::getRenderImageTransform(U32 slot, MatrixF* mat, bool noEyeOffset)
{
   const ShapeBaseImageData* data = getMountedImage(slot);
   if (!data)
   {
      *mat = getRenderTransform();
      return;
   }
   if (data->useEyeOffset && !noEyeOffset && isFirstPerson())
   {
      MatrixF eye;
      getRenderEyeTransform(&eye);
      mat->mul(eye, data->eyeMount);
   }
   else
   {
      MatrixF mount;
      getRenderMountTransform(data->mountPoint, &mount);
      mat->mul(mount, data->mountTransform);
   }
}

// The slot is checked here because the list is indexed directly. The node transform used is
// whatever the shape instance last computed; nothing is animated by this call.
void ShapeBase::getImageTransform(U32 slot, S32 node, MatrixF* mat)
{
   const MountedImage* image = slot < MaxMountedImages ? &mMountedImageList[slot] : nullptr;
   if (!image || !image->dataBlock)
   {
      *mat = getTransform();
      return;
   }
   // A node beyond the instance's list is treated like -1, so an index that does not fit the shape
   // yields the image's transform instead of reading past the end.
   if (node == -1 || !image->shapeInstance || node >= S32(image->shapeInstance->nodeTransforms.size()))
   {
      getImageTransform(slot, mat);
      return;
   }
   MatrixF base;
   getImageTransform(slot, &base);
   // Node transforms are relative to the image's shape, so the image's own transform has to come
   // first.
   mat->mul(base, image->shapeInstance->nodeTransforms[node]);
}

// Follows the same fallbacks as the non-render version, but from the render transforms;
// updateImageAnimation places its emitters through it.
void ShapeBase::getRenderImageTransform(U32 slot, S32 node, MatrixF* mat)
{
   const MountedImage* image = slot < MaxMountedImages ? &mMountedImageList[slot] : nullptr;
   if (!image || !image->dataBlock)
   {
      *mat = getRenderTransform();
      return;
   }
   if (node == -1 || !image->shapeInstance || node >= S32(image->shapeInstance->nodeTransforms.size()))
   {
      getRenderImageTransform(slot, mat);
      return;
   }
   MatrixF base;
   getRenderImageTransform(slot, &base);
   mat->mul(base, image->shapeInstance->nodeTransforms[node]);
}

// A name that is not found resolves to -1 and so gives the image's transform, with no sign of
// failure to the caller.
void ShapeBase::getImageTransform(U32 slot, const char* nodeName, MatrixF* mat)
{
   getImageTransform(slot, getImageNodeIndex(slot, nodeName), mat);
}

void ShapeBase::getRenderImageTransform(U32 slot, const char* nodeName, MatrixF* mat)
{
   getRenderImageTransform(slot, getImageNodeIndex(slot, nodeName), mat);
}

// An image without a muzzle node, with the index at -1, shoots from the image's own origin.
void ShapeBase::getMuzzleTransform(U32 slot, MatrixF* mat)
{
   const ShapeBaseImageData* data = getMountedImage(slot);
   if (data)
      getImageTransform(slot, data->muzzleNode, mat);
   else
      *mat = getTransform();
}

void ShapeBase::getRenderMuzzleTransform(U32 slot, MatrixF* mat)
{
   const ShapeBaseImageData* data = getMountedImage(slot);
   if (data)
      getRenderImageTransform(slot, data->muzzleNode, mat);
   else
      *mat = getRenderTransform();
}

// An image without a retraction node uses its muzzle node, and without that its own transform.
void ShapeBase::getRetractionTransform(U32 slot, MatrixF* mat)
{
   const ShapeBaseImageData* data = getMountedImage(slot);
   if (data)
      getImageTransform(slot, data->retractNode != -1 ? data->retractNode : data->muzzleNode, mat);
   else
      *mat = getTransform();
}

void ShapeBase::getRenderRetractionTransform(U32 slot, MatrixF* mat)
{
   const ShapeBaseImageData* data = getMountedImage(slot);
   if (data)
      getRenderImageTransform(slot, data->retractNode != -1 ? data->retractNode : data->muzzleNode, mat);
   else
      *mat = getRenderTransform();
}

void ShapeBase::getMuzzlePoint(U32 slot, Point3F* pos)
{
   MatrixF mat;
   getMuzzleTransform(slot, &mat);
   *pos = mat.getPosition();
}

void ShapeBase::getRenderMuzzlePoint(U32 slot, Point3F* pos)
{
   MatrixF mat;
   getRenderMuzzleTransform(slot, &mat);
   *pos = mat.getPosition();
}

// The correction needs a datablock that asks for it and a controlling client that is not an AI. In
// every other case, and when getCorrectedAim finds no usable direction, the shot follows the
// barrel.
void ShapeBase::getMuzzleVector(U32 slot, VectorF* vec)
{
   MatrixF mat;
   getMuzzleTransform(slot, &mat);
   const ShapeBaseImageData* data = getMountedImage(slot);
   GameConnection* client = getControllingClient();
   if (data && data->correctMuzzleVector && client && !client->isAIControlled() && getCorrectedAim(mat, vec))
      return;
   *vec = mat.getForwardVector();
}

// Corrects from the rendered muzzle position, so its result can differ slightly from
// getMuzzleVector when the two positions differ.
void ShapeBase::getRenderMuzzleVector(U32 slot, VectorF* vec)
{
   MatrixF mat;
   getRenderMuzzleTransform(slot, &mat);
   const ShapeBaseImageData* data = getMountedImage(slot);
   GameConnection* client = getControllingClient();
   if (data && data->correctMuzzleVector && client && !client->isAIControlled() && getCorrectedAim(mat, vec))
      return;
   *vec = mat.getForwardVector();
}

// Finds the point the controlling camera looks at and gives the unit direction to it from the
// muzzle. On false, vec has not been written and the caller must supply a direction.
bool ShapeBase::getCorrectedAim(const MatrixF& muzzle, VectorF* vec)
{
   GameConnection* client = getControllingClient();
   MatrixF camera;
   if (!client || !client->getControlCameraTransform(0.0f, &camera))
      return false;
   const Point3F eye = camera.getPosition();
   Point3F reach(0.0f, AimRange, 0.0f);
   // mulV only rotates, so the reach is a pure offset along the camera's forward axis and the eye
   // position is added afterwards.
   camera.mulV(reach);
   const Point3F end = eye + reach;

   Point3F target = end;
   if (Container* container = getContainer())
   {
      RayInfo info;
      // The ray may start inside the carrier, which would otherwise be its first hit. Nothing may
      // return between this call and enableCollision, or the object would stay without collision.
      disableCollision();
      const bool hit = container->castRay(eye, end, AimMask, &info);
      enableCollision();
      if (hit)
         target = info.point;
   }

   const Point3F view = target - eye;
   const F32 viewSq = view.lenSquared();
   // A very near target would swing the shot sideways, because the muzzle is offset from the eye.
   // A hit 2 units away is scaled by 6 / 2 and ends up 6 units out on the same line. At 0.2 units
   // or less the view direction is too short to scale, so the target stays.
   if (viewSq > 0.04f && viewSq < MinAimDistance * MinAimDistance)
      target = eye + view * (MinAimDistance / mSqrt(viewSq));

   const Point3F aim = target - muzzle.getPosition();
   // With the aim point practically at the muzzle there is no meaningful direction to normalize.
   if (aim.lenSquared() <= MinMuzzleDistanceSq)
      return false;
   *vec = aim;
   vec->normalize();
   return true;
}
