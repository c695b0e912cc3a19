// CameraData and Camera: the free camera a connection can control instead of a character. It flies,
// orbits or tracks an object, orbits the editor's selection, or stands still, optionally eased by a
// mass, force and drag ("Newton") model. It lives in a container but not in the scene graph, so it is
// never drawn, and it is ghosted only while the editor is on.
#pragma once

#include "V3D/shapeBase.h"

class CameraData : public ShapeBaseData
{
   typedef ShapeBaseData Parent;

public:
   DECLARE_CONOBJECT(CameraData);
};

class Camera : public ShapeBase
{
   typedef ShapeBase Parent;

public:
   enum CameraMode : S32
   {
      StationaryMode = 0,
      FreeRotateMode,
      FlyMode,
      OrbitObjectMode,
      OrbitPointMode,
      TrackObjectMode,
      OverheadMode,
      EditOrbitMode,
      CameraModeCount,
   };

   /// The state groups of the ghost update. ShapeBase leaves only its position bit and the top two free;
   /// the edit orbit shares the time-scale bit, which a camera never changes (sharing only sends both).
   enum CameraMasks : U32
   {
      MoveMask = PositionMask,
      UpdateMask = 1u << 30,
      NewtonCameraMask = 1u << 31,
      EditOrbitMask = AnimTimeScaleMask,
   };

   /// Pitch stays within this many radians of level.
   static constexpr F32 MaxPitch = 1.5706f;
   /// A Newton velocity shorter than this is not sent.
   static constexpr F32 MinSentVelocity = 0.02f;

   Camera();
   ~Camera() override;

   bool onAdd() override;
   void onRemove() override;
   /// A deleted orbit object leaves an orbiting camera orbiting its last position.
   void onDeleteNotify(SimObject* object) override;
   /// The editor's clients see every camera while the editor is on.
   void onEditorEnable() override;
   void onEditorDisable() override;

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void writePacketData(GameConnection* connection, BitStream* stream) override;
   void readPacketData(GameConnection* connection, BitStream* stream) override;

   /// Takes position and pitch and yaw from the matrix's translation and forward column.
   void setTransform(const MatrixF& mat) override;
   void setRenderTransform(const MatrixF& mat) override;
   Point3F getVelocity() const override { return mVelocity; }
   void setVelocity(const Point3F& velocity) override;
   void setAngularVelocity(const Point3F& velocity);
   const Point3F& getAngularVelocity() const { return mAngularVelocity; }

   void processTick(const Move* move) override;
   void interpolateTick(F32 dt) override;

   // --- the view, forwarded to an orbit object that is looked through
   F32 getDefaultCameraFov() override;
   F32 getCameraFov() override;
   void setCameraFov(F32 fov) override;
   bool isValidCameraFov(F32 fov) override;
   void getCameraTransform(F32* pos, MatrixF* mat) override;
   /// The orbited shape's on the server in "OrbitObject" mode, else the camera's own.
   F32 getDamageFlash() const override;
   F32 getWhiteOut() const override;

   // --- modes
   CameraMode getMode() const { return mMode; }
   static const char* getModeName(CameraMode mode);
   void setFlyMode();
   void setNewtonFlyMode();
   /// Orbits the object (its box centre) or, without one, the position.
   void setOrbit(GameBase* object, const Point3F& position, const Point3F& rotation, const Point3F& offset,
                 F32 minDistance, F32 maxDistance, F32 curDistance, bool ownClientObject, bool locked);
   void setTrackObject(GameBase* object, const Point3F& offset);
   void setEditOrbitMode();
   void setEditOrbitPoint(const Point3F& point);
   void setValidEditOrbitPoint(bool valid);
   /// Backs the edit orbit off to view a sphere of the radius.
   void autoFitRadius(F32 radius);
   /// Turns toward the point; the position stays.
   void lookAt(const Point3F& point);
   /// The controlMode rule for a label: true when the mode changed to it.
   bool setModeByName(const char* label);

   // --- position and rotation
   /// Yaw about z, then pitch about x, at pos; rot becomes the rotation.
   void setPosition(const Point3F& pos, const Point3F& rot);
   /// The same matrix as the render transform; the rotation is not changed.
   void setRenderPosition(const Point3F& pos, const Point3F& rot);
   /// Pulls the matrix's translation in from walls behind the eye; factor 0 leaves it.
   void validateEyePoint(F32 factor, MatrixF* mat);
   /// The matrix's translation on the edit orbit sphere for the rotation.
   void calcEditOrbitPoint(MatrixF* mat, const Point3F& rot);

   const Point3F& getRotation() const { return mRot; }
   const Point3F& getOffset() const { return mOffset; }
   void setOffset(const Point3F& offset) { mOffset = offset; }
   GameBase* getOrbitObject() const { return mOrbitObject; }
   const Point3F& getOrbitPosition() const { return mPosition; }
   F32 getCurOrbitDist() const { return mCurOrbitDist; }
   F32 getMinOrbitDist() const { return mMinOrbitDist; }
   F32 getMaxOrbitDist() const { return mMaxOrbitDist; }
   bool isLocked() const { return mLocked; }
   bool isObservingClientObject() const { return mObservingClientObject; }
   const Point3F& getEditOrbitPoint() const { return mEditOrbitPoint; }
   bool isValidEditOrbitPoint() const { return mValidEditOrbitPoint; }
   F32 getCurrentEditOrbitDist() const { return mCurrentEditOrbitDist; }

   // --- the Newton model
   bool isNewtonMode() const { return mNewtonMode; }
   bool isNewtonRotation() const { return mNewtonRotation; }
   void setNewtonMode(bool on) { mNewtonMode = on; }
   void setNewtonRotation(bool on) { mNewtonRotation = on; }
   /// Each marks the Newton parameters for the clients.
   void setMass(F32 value);
   void setDrag(F32 value);
   void setFlyForce(F32 value);
   void setAngularDrag(F32 value);
   void setAngularForce(F32 value);
   void setSpeedMultiplier(F32 value);
   void setBrakeMultiplier(F32 value);
   F32 getMassValue() const { return mMass; }
   F32 getDragValue() const { return mDrag; }
   F32 getFlyForce() const { return mFlyForce; }
   F32 getAngularDrag() const { return mAngularDrag; }
   F32 getAngularForce() const { return mAngularForce; }
   F32 getSpeedMultiplier() const { return mSpeedMultiplier; }
   F32 getBrakeMultiplier() const { return mBrakeMultiplier; }

   /// The end-of-tick state and the step back to its start, which interpolateTick blends.
   struct StateDelta
   {
      Point3F pos = Point3F(0.0f, 0.0f, 100.0f);
      Point3F rot = Point3F(0.0f, 0.0f, 0.0f);
      Point3F posVec = Point3F(0.0f, 0.0f, 0.0f);
      Point3F rotVec = Point3F(0.0f, 0.0f, 0.0f);
   };
   const StateDelta& getDelta() const { return mDelta; }

   /// $Camera::movementSpeed: the base speed of flight and the scale of the Newton force.
   static F32 smMovementSpeed;

   static void consoleInit();
   static void initPersistFields();
   DECLARE_CONOBJECT(Camera);

private:
   /// A Newton parameter, marked for the clients.
   void setNewtonValue(F32& field, F32 value);
   /// Stops orbiting or tracking the object, without changing the mode.
   void releaseOrbitObject();
   /// Replaces the orbit object, ticking after the new one and hearing of its deletion.
   void replaceOrbitObject(GameBase* object);
   /// Stores the locked flag and offset, marking them for clients when either changed.
   void setLockedAndOffset(bool locked, const Point3F& offset);
   /// Yaw and pitch toward the point from the camera's position, in the rotation's z and x.
   void turnToward(const Point3F& point);
   /// Where an orbit or track object is looked at: a shape's render eye, else the box centre.
   Point3F orbitTarget(GameBase* object) const;
   /// The orbit object when it is a shape looked through.
   ShapeBase* observedShape() const;
   /// A position and rotation from the server: applied, and the interpolation started over there; false
   /// (a packet error) when they are not finite.
   bool applyReceivedPosition(const Point3F& pos, const Point3F& rot);
   /// The record's position and rotation become the given, with zero steps.
   void resetDelta(const Point3F& pos, const Point3F& rot);
   /// The rotation step of a tick for mode m.
   Point3F rotationInput(CameraMode m, const Move* move) const;
   /// The movement vector of a tick and the position it starts from.
   Point3F movementInput(CameraMode m, const Move* move, Point3F* start);
   static bool setModeField(ConsoleObject* object, const char* data);
   static bool setNewtonField(ConsoleObject* object, const char* data);
   static const char* getModeField(ConsoleObject* object, const char* data);

   CameraMode mMode = FlyMode;
   Point3F mRot = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mOffset = Point3F(0.0f, 0.0f, 0.0f);
   GameBase* mOrbitObject = nullptr;
   F32 mMinOrbitDist = 0.0f;
   F32 mMaxOrbitDist = 0.0f;
   F32 mCurOrbitDist = 0.0f;
   Point3F mPosition = Point3F(0.0f, 0.0f, 0.0f); ///< the orbit position
   bool mObservingClientObject = false;
   bool mLocked = false;

   bool mNewtonMode = false;
   bool mNewtonRotation = false;
   Point3F mVelocity = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mAngularVelocity = Point3F(0.0f, 0.0f, 0.0f);
   F32 mMass = 10.0f;
   F32 mDrag = 2.0f;
   F32 mFlyForce = 500.0f;
   F32 mAngularDrag = 2.0f;
   F32 mAngularForce = 100.0f;
   F32 mSpeedMultiplier = 2.0f;
   F32 mBrakeMultiplier = 2.0f;

   Point3F mEditOrbitPoint = Point3F(0.0f, 0.0f, 0.0f);
   bool mValidEditOrbitPoint = false;
   F32 mCurrentEditOrbitDist = 2.0f;

   StateDelta mDelta;
};
