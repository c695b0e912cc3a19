// Player as a camera and a weapon carrier: the eye turned by the head, the third-person camera pulled in
// by walls and trailing by its lag, aiming from the eye, the first-person weapon pulled back before a
// wall, which of its parts the local player sees drawn, and its collision box drawn for debugging.
#include "V3D/player.h"

#include "V3D/gameConnection.h"
#include "V3D/shapeBaseImage.h"
#include "V3D/volumeDraw.h"
#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneState.h"
#include "ts/tsShapeInstance.h"

namespace
{
   /// Players, game objects, triggers and water never stop the third-person camera.
   constexpr U32 CameraStopMask =
      ~U32(PlayerObjectType | GameBaseObjectType | TriggerObjectType | WaterObjectType);
   /// How far before a hit the camera stays, as a share of the pull-back's direction into the surface.
   constexpr F32 HitCorrection = 0.1f;
   /// How much nearer than the corrected hit the camera sits, in shares of its pull-back.
   constexpr F32 HitPullIn = 0.456f;

   /// The head's look rotation: the head yaw, then the pitch.
   MatrixF headRotation(const Point3F& head)
   {
      // A vector is pitched first and then turned by the yaw, so looking up or down stays about
      // the head's own sideways axis. head.y plays no part, so the head never adds roll.
      MatrixF yaw, pitch, rot;
      yaw.set(Point3F(0.0f, 0.0f, head.z));
      pitch.set(Point3F(head.x, 0.0f, 0.0f));
      rot.mul(yaw, pitch);
      return rot;
   }
}

// The eye in the object's own space. The node index is checked against the transforms the shape
// holds now; with no shape or no valid node the centre of the object box stands in. Scale is
// applied last, so both sources are scaled alike.
Point3F Player::eyePoint() const
{
   const ShapeBaseData* data = getShapeData();
   Point3F at;
   if (data && mShapeInstance && data->eyeNode >= 0 && data->eyeNode < S32(mShapeInstance->nodeTransforms.size()))
      at = mShapeInstance->nodeTransforms[data->eyeNode].getPosition();
   else
      at = (mObjBox.minExtents + mObjBox.maxExtents) * 0.5f;
   at.convolve(getScale());
   return at;
}

void Player::getEyeTransform(MatrixF* mat)
{
   MatrixF local = headRotation(mHead);
   local.setPosition(eyePoint());
   mat->mul(getTransform(), local);
}

// Same as getEyeTransform but for drawing: the head is taken at mDelta.dt along headVec and the
// body from the render transform, so both come from the same interpolated moment. At dt 0 the head
// is mDelta.head itself.
void Player::getRenderEyeTransform(MatrixF* mat)
{
   MatrixF local = headRotation(mDelta.head + mDelta.headVec * mDelta.dt);
   local.setPosition(eyePoint());
   mat->mul(getRenderTransform(), local);
}

void Player::getCameraParameters(F32* min, F32* max, Point3F* offset, MatrixF* rot)
{
   // A player who controls the very object it is mounted on gets that object's camera. Controlling
   // something else, or merely riding, keeps the player's own settings.
   ShapeBase* control = mControlObject;
   if (control && control == getObjectMount())
   {
      control->getCameraParameters(min, max, offset, rot);
      return;
   }
   const PlayerData* data = getPlayerData();
   *min = data->cameraMinDist * getScale().y;
   *max = data->cameraMaxDist * getScale().y;
   offset->set(0.0f, 0.0f, data->cameraOffset);
   rot->identity();
}

// A *pos of 0 is first person and returns the eye itself, roll included. Anything else is the
// share of the distance range to pull back, after which the camera is stopped by walls.
void Player::getCameraTransform(F32* pos, MatrixF* mat)
{
   // The eye and camera nodes are read from the shape's current transforms, so on the server the
   // shape is posed before they are used.
   if (isServerObject() && mShapeInstance)
      mShapeInstance->animate();
   if (*pos == 0.0f)
   {
      getRenderEyeTransform(mat);
      return;
   }

   F32 min, max;
   Point3F offset;
   MatrixF eye, rot;
   getCameraParameters(&min, &max, &offset, &rot);
   getRenderEyeTransform(&eye);

   // The eye's heading and pitch without its roll.
   const Point3F forward = eye.getForwardVector();
   // Crossing with the world's up makes right horizontal, which is what removes the roll. Up is
   // then rebuilt from right and forward so that the three axes stay perpendicular.
   Point3F right = mCross(forward, Point3F(0.0f, 0.0f, 1.0f));
   right.normalize();
   Point3F up = mCross(right, forward);
   up.normalize();
   MatrixF level(true);
   level.setColumn(0, right);
   level.setColumn(1, forward);
   level.setColumn(2, up);
   mat->mul(level, rot);

   // Backwards along the view. With a range from 0 to 4 and *pos at 0.5 the pull-back is 2 units.
   const VectorF vp = forward * (-(max - min) * *pos);
   const ShapeBaseData* data = getShapeData();
   Point3F start = eye.getPosition();
   // The eye is only the fallback start. A valid camera node replaces it, carried to the world by
   // the render transform to match the interpolated eye.
   if (mShapeInstance && data->cameraNode >= 0 && data->cameraNode < S32(mShapeInstance->nodeTransforms.size()))
      getRenderTransform().mulP(mShapeInstance->nodeTransforms[data->cameraNode].getPosition(), &start);
   Point3F end = start + vp + mCameraOffset + offset;

   // The ray starts inside the player and perhaps inside its mount, so both are taken out of the
   // query. Each disable needs its enable below; a return added in between would leave them
   // without collision.
   disableCollision();
   SceneObject* mount = getObjectMount();
   if (mount)
      mount->disableCollision();
   RayInfo hit;
   if (Container* container = getContainer(); container && container->castRay(start, end, CameraStopMask, &hit))
   {
      // Equal distances leave no pull-back to correct along.
      const F32 length = vp.len();
      // The dot product makes the correction depend on the angle: 0.1 for a wall hit head-on, 0.05
      // at 60 degrees from its normal, near 0 when grazing. Traced with no offsets: a head-on hit
      // at 0.8 of a 4-unit pull-back gives t = 0.7, less 0.456 is 0.244, so the camera sits 0.976
      // behind the start. If t falls to 0 or below, the eye's position is used.
      const F32 correction = length > 0.0f ? -mDot(vp, hit.normal) / length * HitCorrection : 0.0f;
      const F32 t = hit.t - correction;
      end = t > 0.0f ? start + mCameraOffset + offset + vp * (t - HitPullIn) : eye.getPosition();
   }
   if (mount)
      mount->enableCollision();
   enableCollision();
   mat->setPosition(end);
}

void Player::updateCameraOffset(F32 dt)
{
   const PlayerData* data = getPlayerData();
   // Velocity pushes the offset backwards while decay draws it to zero, so at steady speed it
   // settles at -velocity * cameraLag / cameraDecay. With speed 4, lag 0.5 and decay 2 the camera
   // trails by 1 unit. The step is explicit: cameraDecay * dt above 1 would make the offset
   // overshoot zero.
   mCameraOffset -= (mCameraOffset * data->cameraDecay + mVelocity * data->cameraLag) * dt;
}

// Keeps the muzzle's position but normally replaces its direction with the body's heading and the
// head's pitch; head yaw is left out. The muzzle's position is read after mat is written, so the
// two must not be the same matrix.
void Player::aimFromEye(const MatrixF& muzzle, MatrixF* mat, const MatrixF& body) const
{
   const U32 action = mActionAnimation.action;
   // An action outside the fixed table drives the pose itself, so the shot follows the animated
   // muzzle. NullAction means none is playing and still aims from the eye.
   if (action >= U32(PlayerData::NumTableActions) && action != PlayerData::NullAction)
   {
      *mat = muzzle;
      return;
   }
   MatrixF pitch;
   pitch.set(Point3F(mHead.x, 0.0f, 0.0f));
   mat->mul(body, pitch);
   mat->setPosition(muzzle.getPosition());
}

// Shared by the simulation and render versions; each reads only transforms of its own kind. The
// muzzle is fetched through Parent, because the player's own overrides lead back here and would
// recurse without end.
void Player::aimedMuzzle(U32 slot, MatrixF* mat, bool render)
{
   MatrixF muzzle, retract, image;
   disableCollision();
   if (render)
   {
      getRenderRetractionTransform(slot, &retract);
      getRenderImageTransform(slot, &image);
   }
   else
   {
      getRetractionTransform(slot, &retract);
      getImageTransform(slot, &image);
   }
   // A barrel inside a wall fires from where the wall begins.
   RayInfo hit;
   Container* container = getContainer();
   // The ray runs from the weapon's mount to its retraction point, with the player's own collision
   // off so it cannot hit itself. A player who is not Enabled skips the test and uses the plain
   // muzzle.
   if (mDamageState == Enabled && container &&
       container->castRay(image.getPosition(), retract.getPosition(), sMoveMask, &hit))
   {
      muzzle = retract;
      muzzle.setPosition(hit.point);
   }
   else if (render)
      Parent::getRenderMuzzleTransform(slot, &muzzle);
   else
      Parent::getMuzzleTransform(slot, &muzzle);
   enableCollision();
   aimFromEye(muzzle, mat, render ? getRenderTransform() : getTransform());
}

void Player::getMuzzleTransform(U32 slot, MatrixF* mat)
{
   aimedMuzzle(slot, mat, false);
}

void Player::getRenderMuzzleTransform(U32 slot, MatrixF* mat)
{
   aimedMuzzle(slot, mat, true);
}

void Player::onRenderSubmitted()
{
   // Cleared before measuring, since getRenderImageTransform shifts slot 0 by this value and an
   // old pull would distort the new one. It also leaves 0 when no weapon is mounted. A hit at 0.7
   // of the way to the muzzle gives 0.3.
   mWeaponBackFraction = 0.0f;
   if (!getMountedImage(0))
      return;
   MatrixF retract, muzzle;
   getRenderRetractionTransform(0, &retract);
   Parent::getRenderMuzzleTransform(0, &muzzle);
   disableCollision();
   RayInfo hit;
   Container* container = getContainer();
   if (container && container->castRay(retract.getPosition(), muzzle.getPosition(), ~U32(WaterObjectType), &hit) &&
       hit.t < 1.0f)
      mWeaponBackFraction = 1.0f - hit.t;
   enableCollision();
}

void Player::getRenderImageTransform(U32 slot, MatrixF* mat, bool noEyeOffset)
{
   const ShapeBaseImageData* data = getMountedImage(slot);
   // Parent is told to leave out the eye offset in each of these cases, as the eye-mounted
   // placement is done only below.
   if (!data || noEyeOffset || !data->useEyeOffset || !isFirstPerson())
   {
      Parent::getRenderImageTransform(slot, mat, true);
      return;
   }
   MatrixF eye;
   getRenderEyeTransform(&eye);
   mat->mul(eye, data->eyeMount);
   // onRenderSubmitted measures the fraction for slot 0 only, so other slots are left where the
   // eye mount puts them.
   if (slot != 0 || mWeaponBackFraction == 0.0f)
      return;
   // The weapon slides along its barrel by the share that would be inside the wall.
   const MountedImage& image = mMountedImageList[0];
   if (image.shapeInstance && data->muzzleNode >= 0 &&
       data->muzzleNode < S32(image.shapeInstance->nodeTransforms.size()))
   {
      VectorF barrel;
      mat->mulV(image.shapeInstance->nodeTransforms[data->muzzleNode].getPosition(), &barrel);
      mat->setPosition(mat->getPosition() + barrel * mWeaponBackFraction);
   }
}

bool Player::prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState)
{
   VARNOK_UNUSED(startZone);
   VARNOK_UNUSED(modifyBaseZoneState);
   mRenderedLastFrame = true;
   bool renderSelf = true, renderItems = true;
   GameConnection* connection = GameConnection::getConnectionToServer();
   if (connection && connection->getControlObject() == this && connection->isFirstPerson())
   {
      // Without renderFirstPerson the body is dropped from diffuse passes only, so other passes
      // still get it. smRenderMyPlayer turned off removes it from every pass, and mounted items
      // have their own switch.
      renderSelf = (getPlayerData()->renderFirstPerson || !state->isDiffusePass()) &&
                   smRenderMyPlayer;
      renderItems = smRenderMyItems;
   }
   if (smRenderCollision && !state->isShadowPass())
   {
      ObjectRenderDelegate draw;
      draw.bind(this, &Player::renderCollision);
      VolumeDraw::submit(state, this, draw);
   }
   return prepShapeRenderImage(state, stateKey, renderSelf, renderItems);
}

void Player::renderCollision(ObjectRenderInst*, SceneState*, BaseMatInstance* overrideMat)
{
   GFXDevice* device = GFX;
   if (overrideMat || !device)
      return;
   // The box is built in object space; inFrame is given the render transform and scale to place
   // it, so it follows the drawn body.
   const Box3F box(mConvex.mCenter - mConvex.mHalfSize, mConvex.mCenter + mConvex.mHalfSize);
   VolumeDraw::inFrame(device, getRenderTransform(), getScale(), [&] {
      device->getDrawer()->drawCube(VolumeDraw::stateDesc(), box, ColorI(255, 0, 255, 255));
   });
}
