// PathCameraData and PathCamera: a camera that glides along a window of at most 128 knots at the knots'
// speeds, forward, backward or to a target, telling its datablock each time it passes a knot. Scripts feed
// knots at either end of the window.
#pragma once

#include "V3D/cameraSpline.h"
#include "V3D/shapeBase.h"

class PathCameraData : public ShapeBaseData
{
   typedef ShapeBaseData Parent;

public:
   DECLARE_CONOBJECT(PathCameraData);
};

class PathCamera : public ShapeBase
{
   typedef ShapeBase Parent;

public:
   enum State
   {
      Forward,
      Backward,
      Stop,
      StateBits = 3,
   };

   /// Changes of the window, position, state or target for the clients.
   static constexpr U32 WindowMask = ShapeBase::PositionMask;
   static constexpr S32 NodeWindow = 128;

   PathCamera();

   bool onAdd() override;
   void onRemove() override;
   void onEditorEnable() override;
   void onEditorDisable() override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   void processTick(const Move* move) override;
   void interpolateTick(F32 dt) override;
   void getCameraTransform(F32* pos, MatrixF* mat) override;

   /// Limited to the window.
   void setPosition(F32 pos);
   void setTarget(F32 pos);
   void setState(State state);
   /// The window shrinks to the point at the position; a non-zero speed replaces its speed.
   void reset(F32 speed = 1.0f);
   /// The window takes ownership; a full window drops the knot at the other end.
   void pushBack(CameraSpline::Knot* knot);
   void pushFront(CameraSpline::Knot* knot);
   /// Drops the first knot unless it is the last one.
   void popFront();

   F32 getPathPosition() const { return mPosition; }
   F32 getTarget() const { return mTarget; }
   bool isTargetSet() const { return mTargetSet; }
   State getState() const { return mState; }
   S32 getNodeBase() const { return mNodeBase; }
   S32 getNodeCount() const { return mNodeCount; }
   CameraSpline& getSpline() { return mSpline; }

   DECLARE_CONOBJECT(PathCamera);

private:
   /// One tick along the path.
   void advancePosition(S32 ms);
   /// The transform on the path at a global position.
   MatrixF transformAt(F32 pos);

   CameraSpline mSpline;
   S32 mNodeBase = 0;
   S32 mNodeCount = 0;
   F32 mPosition = 0.0f;
   State mState = Forward;
   F32 mTarget = 0.0f;
   bool mTargetSet = false;
   F32 mDeltaTime = 0.0f; ///< the position at the end of the last tick
   F32 mDeltaVec = 0.0f;  ///< the step back to its start
};
