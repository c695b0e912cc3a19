// The free camera: its registration and fields, its modes and their setters, the view it answers (or
// forwards to what it looks through), and its life in a container.
#include "V3D/camera.h"

#include "V3D/fx/cameraFXMgr.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/dynamicTypes.h"
#include "math/mathUtils.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"

IMPLEMENT_CO_DATABLOCK_V1(CameraData);
IMPLEMENT_CO_NETOBJECT_V1(Camera);

F32 Camera::smMovementSpeed = 40.0f;

namespace
{
   // One table serves the field type, getModeName and setModeByName, so a label changed here
   // changes for all three.
   const EnumTable::Enums gCameraModeEnums[] = {
      {Camera::StationaryMode, "Stationary"},   {Camera::FreeRotateMode, "FreeRotate"},
      {Camera::FlyMode, "Fly"},                 {Camera::OrbitObjectMode, "OrbitObject"},
      {Camera::OrbitPointMode, "OrbitPoint"},   {Camera::TrackObjectMode, "TrackObject"},
      {Camera::OverheadMode, "Overhead"},       {Camera::EditOrbitMode, "EditOrbit"},
   };
   // The count comes from the enum, not from the array, so a mode added to CameraMode needs a row
   // above or the table would run past its end.
   const EnumTable gCameraModeTable(Camera::CameraModeCount, gCameraModeEnums);

   /// The farthest autoFitRadius backs the camera off.
   constexpr F32 MaxAutoFitDistance = 16000.0f;
}

//-----------------------------------------------------------------------------
// Registration and fields

Camera::Camera()
{
   // Cameras start out unghosted; onEditorEnable and onEditorDisable switch the flag later.
   mNetFlags &= ~U32(Ghostable);
   mTypeMask |= CameraObjectType;
   MatrixF start(true);
   start.setPosition(Point3F(0.0f, 0.0f, 100.0f));
   // The qualified call skips Camera's own override. The identity rotation already agrees with the
   // zero mRot, and the height of 100 with the default position in StateDelta.
   SceneObject::setTransform(start);
}

Camera::~Camera() = default;

void Camera::consoleInit()
{
   // Binds the script variable to the static itself, so a change from script applies to all
   // cameras at once.
   Con::addVariable("Camera::movementSpeed", TypeF32, &smMovementSpeed);
}

void Camera::initPersistFields()
{
   // The offset names mMode, but writes go through setModeField, which applies the mode rules and
   // refuses the generic store.
   addProtectedField("controlMode", TypeEnum, Offset(mMode, Camera), &setModeField, &getModeField, 1,
                     &gCameraModeTable, "The current camera control mode.");
   addGroup("Newton Mode");
   addField("newtonMode", TypeBool, Offset(mNewtonMode, Camera),
            "Apply smoothing (acceleration) to camera movements.");
   addField("newtonRotation", TypeBool, Offset(mNewtonRotation, Camera),
            "Apply smoothing (acceleration) to camera rotations.");
   // This field and the ones below it in the group share setNewtonField, which marks them for
   // sending. The two switches above are plain fields and mark nothing when written.
   addProtectedField("mass", TypeF32, Offset(mMass, Camera), &setNewtonField, &defaultProtectedGetFn, 1, nullptr,
                     "Camera mass.");
   addProtectedField("drag", TypeF32, Offset(mDrag, Camera), &setNewtonField, &defaultProtectedGetFn, 1, nullptr,
                     "Drag on camera when moving.");
   addProtectedField("force", TypeF32, Offset(mFlyForce, Camera), &setNewtonField, &defaultProtectedGetFn, 1,
                     nullptr, "Force on camera when moving.");
   addProtectedField("angularDrag", TypeF32, Offset(mAngularDrag, Camera), &setNewtonField,
                     &defaultProtectedGetFn, 1, nullptr, "Drag on camera when rotating.");
   addProtectedField("angularForce", TypeF32, Offset(mAngularForce, Camera), &setNewtonField,
                     &defaultProtectedGetFn, 1, nullptr, "Force on camera when rotating.");
   addProtectedField("speedMultiplier", TypeF32, Offset(mSpeedMultiplier, Camera), &setNewtonField,
                     &defaultProtectedGetFn, 1, nullptr, "Speed multiplier when triggering the accelerator.");
   addProtectedField("brakeMultiplier", TypeF32, Offset(mBrakeMultiplier, Camera), &setNewtonField,
                     &defaultProtectedGetFn, 1, nullptr, "Speed multiplier when triggering the brake.");
   endGroup("Newton Mode");
   Parent::initPersistFields();
}

bool Camera::setModeField(ConsoleObject* object, const char* data)
{
   static_cast<Camera*>(object)->setModeByName(data);
   return false; // the mode is set by the rule, never by the generic write
}

const char* Camera::getModeField(ConsoleObject* object, const char* data)
{
   VARNOK_UNUSED(data);
   return getModeName(static_cast<Camera*>(object)->mMode);
}

// Marks the Newton group, then returns true so that the generic write stores the value; the text
// itself is not looked at here.
bool Camera::setNewtonField(ConsoleObject* object, const char* data)
{
   VARNOK_UNUSED(data);
   static_cast<Camera*>(object)->setMaskBits(NewtonCameraMask);
   return true;
}

// A value without a row in the table, such as CameraModeCount, gives an empty label rather than
// null.
const char* Camera::getModeName(CameraMode mode)
{
   for (const EnumTable::Enums& entry : gCameraModeEnums)
      if (entry.value == mode)
         return entry.label;
   return "";
}

//-----------------------------------------------------------------------------
// Lifecycle

bool Camera::onAdd()
{
   if (!Parent::onAdd())
      return false;
   const Point3F& scale = getScale();
   // The scale serves as half extents: a scale of (1, 1, 1) makes a box from -1 to 1, two units
   // wide on each axis. The world box is then rebuilt before the container receives the camera,
   // because the container places objects by it.
   mObjBox.minExtents.set(-scale.x, -scale.y, -scale.z);
   mObjBox.maxExtents = scale;
   resetWorldBox();
   (isGhost() ? gClientContainer : gServerContainer).addObject(this);
   return true;
}

// Undoes onAdd before the parent's removal runs, and drops the orbit object so that no process
// order or delete notification refers to a removed camera.
void Camera::onRemove()
{
   if (Container* container = getContainer())
      container->removeObject(this);
   releaseOrbitObject();
   Parent::onRemove();
}

void Camera::onDeleteNotify(SimObject* object)
{
   Parent::onDeleteNotify(object);
   if (object != mOrbitObject)
      return;
   // The pointer is cleared directly, as the object is already going away. mPosition keeps the
   // last orbit position, which is what OrbitPointMode circles. A tracking camera stays in
   // TrackObjectMode with no object.
   mOrbitObject = nullptr;
   if (mMode == OrbitObjectMode)
      mMode = OrbitPointMode;
}

void Camera::onEditorEnable()
{
   mNetFlags |= Ghostable;
}

void Camera::onEditorDisable()
{
   mNetFlags &= ~U32(Ghostable);
}

//-----------------------------------------------------------------------------
// Orbit objects and modes

void Camera::releaseOrbitObject()
{
   if (!mOrbitObject)
      return;
   // Both links are undone while mOrbitObject is still set, since clearNotify needs it. With no
   // orbit object the early return leaves the process order alone.
   clearProcessAfter();
   clearNotify(mOrbitObject);
   mOrbitObject = nullptr;
}

void Camera::replaceOrbitObject(GameBase* object)
{
   // The old object is released first even when the new one is the same, so each deleteNotify is
   // paired with one clearNotify. Null just releases.
   releaseOrbitObject();
   mOrbitObject = object;
   if (object)
   {
      processAfter(object);
      deleteNotify(object);
   }
}

void Camera::setLockedAndOffset(bool locked, const Point3F& offset)
{
   // Repeated calls with the same values mark nothing, which saves sending an unchanged state.
   if (locked == mLocked && offset == mOffset)
      return;
   mLocked = locked;
   mOffset = offset;
   setMaskBits(UpdateMask);
}

void Camera::setFlyMode()
{
   mMode = FlyMode;
   releaseOrbitObject();
}

void Camera::setNewtonFlyMode()
{
   mNewtonMode = true;
   setFlyMode();
}

// With an object, the position argument is ignored and the centre of its world box is used
// instead. The distances are stored as given; the current one is not clamped between the other two
// here.
void Camera::setOrbit(GameBase* object, const Point3F& position, const Point3F& rotation, const Point3F& offset,
                      F32 minDistance, F32 maxDistance, F32 curDistance, bool ownClientObject, bool locked)
{
   mObservingClientObject = ownClientObject;
   replaceOrbitObject(object);
   if (object)
   {
      mPosition = object->getWorldBox().getCenter();
      mMode = OrbitObjectMode;
   }
   else
   {
      mPosition = position;
      mMode = OrbitPointMode;
   }
   // Puts the camera at the orbit centre itself, with the given rotation; the orbit distance plays
   // no part in this call.
   setPosition(mPosition, rotation);
   mMinOrbitDist = minDistance;
   mMaxOrbitDist = maxDistance;
   mCurOrbitDist = curDistance;
   setLockedAndOffset(locked, offset);
}

// The mode becomes TrackObjectMode even for a null object. The locked flag and orbit distances
// keep their values.
void Camera::setTrackObject(GameBase* object, const Point3F& offset)
{
   replaceOrbitObject(object);
   if (offset != mOffset)
   {
      mOffset = offset;
      setMaskBits(UpdateMask);
   }
   mMode = TrackObjectMode;
}

void Camera::turnToward(const Point3F& point)
{
   Point3F dir = point - getPosition();
   // A camera practically on the point has no usable direction, so the tiny vector is left as it
   // is instead of being divided by a length near zero.
   if (dir.len() > 0.0001f)
      dir.normalize();
   F32 yaw, pitch;
   MathUtils::getAnglesFromVector(dir, yaw, pitch);
   // The camera's pitch has the opposite sign to the helper's. Just mRot changes here; a caller
   // that needs the matrix to follow must call setPosition afterwards.
   mRot.x = -pitch;
   mRot.z = yaw;
}

void Camera::setEditOrbitMode()
{
   mMode = EditOrbitMode;
   releaseOrbitObject();
   if (mValidEditOrbitPoint)
   {
      // Takes the distance from where the camera stands, so entering the mode does not call for a
      // jump: from (0, 0, 100) around the origin it is 100. Without a valid point the previous
      // distance stays.
      mCurrentEditOrbitDist = (mEditOrbitPoint - getPosition()).len();
      turnToward(mEditOrbitPoint);
   }
}

void Camera::setEditOrbitPoint(const Point3F& point)
{
   // The distance follows the new point in every mode, but the camera turns just in EditOrbitMode.
   // The validity flag is separate and is not set here.
   mCurrentEditOrbitDist = (point - getPosition()).len();
   if (mMode == EditOrbitMode)
      turnToward(point);
   mEditOrbitPoint = point;
   setMaskBits(EditOrbitMask);
}

void Camera::setValidEditOrbitPoint(bool valid)
{
   mValidEditOrbitPoint = valid;
   setMaskBits(EditOrbitMask);
}

void Camera::autoFitRadius(F32 radius)
{
   // The field of view is in degrees.
   const F32 halfFov = 0.5f * mDegToRad(getCameraFov());
   // For a radius of 5 and a 90 degree view, half the angle is 45 degrees with tangent 1, so the
   // distance is 10. The cap holds back very narrow views and very large radii.
   const F32 distance = getMin(2.0f * radius / mTan(halfFov), MaxAutoFitDistance);
   if (mMode == EditOrbitMode)
   {
      // In EditOrbitMode just the distance changes; the camera is not moved by this call.
      if (mValidEditOrbitPoint)
         mCurrentEditOrbitDist = distance;
      return;
   }
   if (!mValidEditOrbitPoint)
      return;
   mCurrentEditOrbitDist = distance;
   // Must come before the move: turnToward measures from the current position, and once the camera
   // sits on the orbit point there would be no direction left.
   turnToward(mEditOrbitPoint);
   mPosition = mEditOrbitPoint;
   setPosition(mPosition, mRot);
   MatrixF mat = getTransform();
   // The matrix is built at the orbit point first, then its translation is shifted onto the sphere
   // for the same rotation. The qualified setTransform stores it without the override deriving
   // mRot again.
   calcEditOrbitPoint(&mat, mRot);
   SceneObject::setTransform(mat);
}

void Camera::lookAt(const Point3F& point)
{
   // mPosition is also the orbit position, so looking at a point replaces the centre of a point
   // orbit with the camera's own place.
   mPosition = getPosition();
   turnToward(point);
   setPosition(mPosition, mRot);
}

bool Camera::setModeByName(const char* label)
{
   // Fly and EditOrbit are handled apart from the table loop because their setters do more than
   // store the mode.
   if (!dStricmp(label, "Fly"))
   {
      setFlyMode();
      return true;
   }
   if (!dStricmp(label, "EditOrbit"))
   {
      setEditOrbitMode();
      return true;
   }
   // A label carries no object or position, so these three modes are accepted just when already
   // active. "TrackObject" on a flying camera warns, returns false and leaves it flying.
   const bool orbitObject = !dStricmp(label, "OrbitObject");
   const bool trackObject = !dStricmp(label, "TrackObject");
   if ((orbitObject && mMode != OrbitObjectMode) || (trackObject && mMode != TrackObjectMode) ||
       (!dStricmp(label, "OrbitPoint") && mMode != OrbitPointMode))
   {
      Con::warnf("Couldn't change Camera mode to %s: required information missing.  Use camera.set%s().", label,
                 label);
      return false;
   }
   // The remaining labels name modes that need no object, so the old one and its notification are
   // dropped before the switch.
   if (!orbitObject && !trackObject)
      releaseOrbitObject();
   for (const EnumTable::Enums& entry : gCameraModeEnums)
      if (!dStricmp(entry.label, label))
      {
         mMode = CameraMode(entry.value);
         return true;
      }
   Con::warnf("Unsupported camera mode: %s", label);
   return false;
}

//-----------------------------------------------------------------------------
// Newton parameters

void Camera::setNewtonValue(F32& field, F32 value)
{
   // The setters below all pass through here, giving them the same mask bit that script writes get
   // from setNewtonField.
   field = value;
   setMaskBits(NewtonCameraMask);
}

void Camera::setMass(F32 value) { setNewtonValue(mMass, value); }
void Camera::setDrag(F32 value) { setNewtonValue(mDrag, value); }
void Camera::setFlyForce(F32 value) { setNewtonValue(mFlyForce, value); }
void Camera::setAngularDrag(F32 value) { setNewtonValue(mAngularDrag, value); }
void Camera::setAngularForce(F32 value) { setNewtonValue(mAngularForce, value); }
void Camera::setSpeedMultiplier(F32 value) { setNewtonValue(mSpeedMultiplier, value); }
void Camera::setBrakeMultiplier(F32 value) { setNewtonValue(mBrakeMultiplier, value); }

void Camera::setVelocity(const Point3F& velocity)
{
   mVelocity = velocity;
   setMaskBits(MoveMask);
}

void Camera::setAngularVelocity(const Point3F& velocity)
{
   mAngularVelocity = velocity;
   setMaskBits(MoveMask);
}

//-----------------------------------------------------------------------------
// The view

ShapeBase* Camera::observedShape() const
{
   // The cast gives null both for no orbit object and for one that is not a shape. The mode is not
   // consulted, so a tracked shape is looked through as well if its datablock allows it.
   auto* shape = dynamic_cast<ShapeBase*>(mOrbitObject);
   const ShapeBaseData* data = shape ? shape->getShapeData() : nullptr;
   return data && data->observeThroughObject ? shape : nullptr;
}

F32 Camera::getDefaultCameraFov()
{
   if (ShapeBase* shape = observedShape())
      return shape->getDefaultCameraFov();
   const ShapeBaseData* data = getShapeData();
   // A camera without a datablock falls back to the parent's default.
   return data ? data->cameraDefaultFov : Parent::getDefaultCameraFov();
}

F32 Camera::getCameraFov()
{
   if (ShapeBase* shape = observedShape())
      return shape->getCameraFov();
   return Parent::getCameraFov();
}

void Camera::setCameraFov(F32 fov)
{
   // While looking through a shape, the change lands on that shape and the camera's own field of
   // view stays as it was.
   if (ShapeBase* shape = observedShape())
      shape->setCameraFov(fov);
   else
      Parent::setCameraFov(fov);
}

bool Camera::isValidCameraFov(F32 fov)
{
   if (ShapeBase* shape = observedShape())
      return shape->isValidCameraFov(fov);
   return Parent::isValidCameraFov(fov);
}

void Camera::getCameraTransform(F32* pos, MatrixF* mat)
{
   // A shape's own camera transform already carries the camera effects: they are applied once.
   if (ShapeBase* shape = observedShape())
   {
      shape->getCameraTransform(pos, mat);
      return;
   }
   // The camera's own view leaves pos untouched. Effects are multiplied on the right, so they act
   // in the eye's space, not the world's.
   getRenderEyeTransform(mat);
   mat->mul(getCameraFXManager().getTrans());
}

F32 Camera::getDamageFlash() const
{
   // Unlike the view methods, this depends on the mode and does not ask whether the shape is
   // looked through. A client copy, or an orbit object that is not a shape, gets the camera's own
   // value.
   if (mMode == OrbitObjectMode && isServerObject())
      if (auto* shape = dynamic_cast<const ShapeBase*>(mOrbitObject))
         return shape->getDamageFlash();
   return Parent::getDamageFlash();
}

F32 Camera::getWhiteOut() const
{
   if (mMode == OrbitObjectMode && isServerObject())
      if (auto* shape = dynamic_cast<const ShapeBase*>(mOrbitObject))
         return shape->getWhiteOut();
   return Parent::getWhiteOut();
}
