// The path camera: its knot window, its motion along the spline, "onNode", its ghost update and script
// methods.
#include "V3D/pathCamera.h"

#include "V3D/fx/cameraFXMgr.h"
#include "V3D/gameConnection.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/objectTypes.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstdio>
#include <vector>

// Moves a camera along a spline held as a sliding window of knots. Positions use path numbers,
// where mNodeBase is the number of the window's first knot, so each spline lookup subtracts it
// first. processTick advances the position and sets the transform, and interpolateTick places the
// rendered camera between the last two ticks. The setters and knot edits, which the script methods
// at the end call, set WindowMask; packUpdate then sends state, position, target and window, and
// unpackUpdate must read them in the same order.
IMPLEMENT_CO_DATABLOCK_V1(PathCameraData);
IMPLEMENT_CO_NETOBJECT_V1(PathCamera);

namespace
{
   constexpr S32 TickMs = 32;
   // Two bits carry 0..3, so unpackUpdate still checks the value it reads against the last knot
   // type.
   constexpr S32 KnotTypeBits = 2;

   // One NaN or infinity in a knot would spread through the spline into the camera's transform.
   bool isFinite(const CameraSpline::Knot& k)
   {
      return std::isfinite(k.mPosition.x) && std::isfinite(k.mPosition.y) && std::isfinite(k.mPosition.z) &&
             std::isfinite(k.mRotation.x) && std::isfinite(k.mRotation.y) && std::isfinite(k.mRotation.z) &&
             std::isfinite(k.mRotation.w) && std::isfinite(k.mSpeed);
   }
}

PathCamera::PathCamera()
{
   // Not ghosted by default; onAdd turns this on for a camera with a shape, and the editor hooks
   // switch it too.
   mNetFlags &= ~U32(Ghostable);
   mTypeMask |= CameraObjectType;
   MatrixF start(true);
   start.setPosition(Point3F(0.0f, 0.0f, 700.0f));
   SceneObject::setTransform(start);
}

bool PathCamera::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // transformAt needs at least one knot, so an empty spline gets the current transform as its
   // only one, at speed 1. Knots pushed before the camera was added are kept.
   if (mSpline.isEmpty())
   {
      const MatrixF& mat = getTransform();
      mSpline.push_back(new CameraSpline::Knot(mat.getPosition(), QuatF(mat), 1.0f));
      mNodeCount = 1;
   }
   // The box reaches one scale to each side of the origin, so a scale of 1 gives a box 2 wide.
   const Point3F& scale = getScale();
   mObjBox.minExtents.set(-scale.x, -scale.y, -scale.z);
   mObjBox.maxExtents = scale;
   resetWorldBox();
   if (mShapeInstance)
   {
      mNetFlags |= Ghostable;
      setScopeAlways();
   }
   addToScene();
   return true;
}

void PathCamera::onRemove()
{
   // Leaves the scene before the parent tears down its part, the reverse of onAdd.
   removeFromScene();
   Parent::onRemove();
}

void PathCamera::onEditorEnable()
{
   // While the editor is on, a camera without a shape is ghosted as well.
   mNetFlags |= Ghostable;
}

void PathCamera::onEditorDisable()
{
   mNetFlags &= ~U32(Ghostable);
}

bool PathCamera::onNewDataBlock(GameBaseData* dataBlock)
{
   // The cast also fails for null, so a null or foreign datablock is refused before the parent
   // sees it.
   if (!dynamic_cast<PathCameraData*>(dataBlock) || !Parent::onNewDataBlock(dataBlock))
      return false;
   scriptOnNewDataBlock();
   return true;
}

//-----------------------------------------------------------------------------
// Motion

MatrixF PathCamera::transformAt(F32 pos)
{
   CameraSpline::Knot k;
   // With the window starting at knot 3, position 4.5 is 1.5 in the spline, halfway from its
   // second knot to its third.
   mSpline.value(pos - F32(mNodeBase), &k);
   MatrixF mat;
   k.mRotation.setMatrix(&mat);
   mat.setPosition(k.mPosition);
   return mat;
}

void PathCamera::advancePosition(S32 ms)
{
   const F32 old = mPosition;
   if (mState == Forward)
   {
      // Stops at the last knot: with base 5 and four knots the position ends at 8. The state stays
      // Forward, so the camera moves on once pushBack adds a knot.
      const F32 local = getMin(mSpline.advanceTime(mPosition - F32(mNodeBase), ms), F32(mNodeCount - 1));
      mPosition = F32(mNodeBase) + local;
      if (mTargetSet && mPosition >= mTarget)
      {
         // Snaps to the target, since a tick's step can pass it.
         mPosition = mTarget;
         mTargetSet = false;
         mState = Stop;
      }
   }
   else if (mState == Backward)
   {
      // A negative time runs the spline backwards, down to the window's first knot.
      const F32 local = getMax(mSpline.advanceTime(mPosition - F32(mNodeBase), -ms), 0.0f);
      mPosition = F32(mNodeBase) + local;
      if (mTargetSet && mPosition <= mTarget)
      {
         mPosition = mTarget;
         mTargetSet = false;
         mState = Stop;
      }
   }

   // Moving from 1.9 to 2.1 reports node 2, and back again reports node 1. A tick that crosses
   // several knots makes one call, with the last number. Ghosts make no call.
   if (mFloor(mPosition) != mFloor(old) && !isGhost() && mDataBlock)
   {
      char node[16];
      std::snprintf(node, sizeof(node), "%d", S32(mFloor(mPosition)));
      Con::executef4(mDataBlock, "onNode", getIdString(), node);
   }
   // Set after the callback, so a position changed by the script is already in the interpolation
   // values.
   mDeltaTime = mPosition;
   mDeltaVec = old - mPosition;
}

void PathCamera::processTick(const Move* move)
{
   Parent::processTick(move);
   advancePosition(TickMs);
   SceneObject::setTransform(transformAt(mPosition));
   updateContainer();
}

void PathCamera::interpolateTick(F32 dt)
{
   Parent::interpolateTick(dt);
   // dt 1 gives the position before the tick and dt 0 the one after it: going from 2.0 to 2.5, a
   // dt of 0.5 renders at 2.25.
   SceneObject::setRenderTransform(transformAt(mDeltaTime + dt * mDeltaVec));
}

void PathCamera::getCameraTransform(F32* pos, MatrixF* mat)
{
   VARNOK_UNUSED(pos);
   getRenderEyeTransform(mat);
   // Camera effects are applied to the returned matrix only, so they do not alter the object's own
   // transform.
   mat->mul(getCameraFXManager().getTrans());
}

//-----------------------------------------------------------------------------
// Position, target, state and window

void PathCamera::setPosition(F32 pos)
{
   // With base 5 and four knots the position is held to 5..8, as the spline has nothing outside
   // its window.
   mPosition = mClampF(pos, F32(mNodeBase), F32(mNodeBase + mNodeCount - 1));
   SceneObject::setTransform(transformAt(mPosition));
   setMaskBits(WindowMask);
}

void PathCamera::setTarget(F32 pos)
{
   // The target is not limited to the window. One beyond the last knot stays set while the camera
   // waits there, and is reached once enough knots have been pushed.
   mTarget = pos;
   mTargetSet = true;
   if (mTarget > mPosition)
      mState = Forward;
   else if (mTarget < mPosition)
      mState = Backward;
   else
   {
      mTargetSet = false;
      mState = Stop;
   }
   setMaskBits(WindowMask);
}

void PathCamera::setState(State state)
{
   mState = state;
   setMaskBits(WindowMask);
}

void PathCamera::reset(F32 speed)
{
   CameraSpline::Knot k;
   // The knot is sampled before removeAll destroys the spline it comes from. It becomes the single
   // knot of a new path numbered from 0, so the camera keeps its place.
   mSpline.value(mPosition - F32(mNodeBase), &k);
   // A speed of 0 keeps the one interpolated at this point.
   if (speed != 0.0f)
      k.mSpeed = speed;
   mSpline.removeAll();
   mSpline.push_back(new CameraSpline::Knot(k));
   mPosition = 0.0f;
   mNodeBase = 0;
   mNodeCount = 1;
   mTargetSet = false;
   mState = Forward;
   setMaskBits(WindowMask);
}

// Takes ownership of the knot. In a full window the oldest knot is freed and the base rises by
// one, so the remaining knots keep their numbers.
void PathCamera::pushBack(CameraSpline::Knot* knot)
{
   if (mNodeCount == NodeWindow)
   {
      delete mSpline.remove(mSpline.front());
      ++mNodeBase;
   }
   else
      ++mNodeCount;
   mSpline.push_back(knot);
   setMaskBits(WindowMask);
   // A camera on the dropped segment moves to the new first knot: with the base now 1, position
   // 0.4 becomes 1.
   if (F32(mNodeBase) > mPosition)
      mPosition = F32(mNodeBase);
}

// Takes ownership too. The new knot gets the number below the base, which may be negative, and the
// others keep theirs.
void PathCamera::pushFront(CameraSpline::Knot* knot)
{
   if (mNodeCount == NodeWindow)
      delete mSpline.remove(mSpline.back());
   else
      ++mNodeCount;
   --mNodeBase;
   mSpline.push_front(knot);
   setMaskBits(WindowMask);
   // Matters only when a full window lost its last knot; otherwise the position is already below
   // this limit.
   if (F32(mNodeBase + NodeWindow - 1) < mPosition)
      mPosition = F32(mNodeBase + NodeWindow - 1);
}

void PathCamera::popFront()
{
   // The last knot stays, because transformAt needs one to evaluate.
   if (mNodeCount < 2)
      return;
   --mNodeCount;
   delete mSpline.remove(mSpline.front());
   // The knots after the dropped one move down a number; the camera stays where it was on them, or at the
   // new first knot when it was on the dropped segment.
   if (mPosition > 0.0f)
      mPosition -= 1.0f;
   // With base 0, a position of 0.6 has become -0.4 and is raised to 0.
   if (mPosition < F32(mNodeBase))
      mPosition = F32(mNodeBase);
   setMaskBits(WindowMask);
}

//-----------------------------------------------------------------------------
// Ghost update

U32 PathCamera::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // All four groups below depend on this one bit, but each has its own flag, which unpackUpdate
   // reads separately.
   const bool window = mask & WindowMask;
   if (stream->writeFlag(window))
      stream->writeInt(mState, StateBits);
   if (stream->writeFlag(window))
      stream->write(mPosition);
   // The second flag is written only when the first is true. A true first flag with a false second
   // tells the ghost to drop its target.
   if (stream->writeFlag(window) && stream->writeFlag(mTargetSet))
      stream->write(mTarget);
   if (stream->writeFlag(window))
   {
      stream->write(mNodeBase);
      stream->write(mNodeCount);
      for (S32 i = 0; i < mNodeCount; i++)
      {
         const CameraSpline::Knot* k = mSpline.getKnot(i);
         stream->write(k->mPosition.x);
         stream->write(k->mPosition.y);
         stream->write(k->mPosition.z);
         stream->write(k->mRotation.x);
         stream->write(k->mRotation.y);
         stream->write(k->mRotation.z);
         stream->write(k->mRotation.w);
         stream->write(k->mSpeed);
         stream->writeInt(k->mType, KnotTypeBits);
         stream->writeInt(k->mPath, 1);
      }
   }
   // unpackUpdate reads this flag and discards it, so it has to stay last on both sides.
   stream->writeFlag(getControllingClient() == connection && !(mask & InitialUpdateMask));
   return retMask;
}

void PathCamera::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (NetConnection::getLastError()[0])
      return;

   if (stream->readFlag())
   {
      const S32 state = stream->readInt(StateBits);
      // A value beyond the known states becomes Stop.
      mState = state <= Stop ? State(state) : Stop;
   }
   if (stream->readFlag())
   {
      F32 pos;
      stream->read(&pos);
      if (!std::isfinite(pos))
      {
         NetConnection::setLastError("Invalid packet from server.");
         return;
      }
      // With the delta at zero, rendering holds the received position until the next tick computes
      // a new one.
      mPosition = mDeltaTime = pos;
      mDeltaVec = 0.0f;
   }
   if (stream->readFlag())
   {
      mTargetSet = stream->readFlag();
      if (mTargetSet)
      {
         stream->read(&mTarget);
         if (!std::isfinite(mTarget))
         {
            NetConnection::setLastError("Invalid packet from server.");
            return;
         }
      }
   }
   if (stream->readFlag())
   {
      S32 base = 0, count = 0;
      stream->read(&base);
      stream->read(&count);
      // The window never holds more than NodeWindow knots, and never none.
      if (count < 1 || count > NodeWindow)
      {
         NetConnection::setLastError("Invalid packet from server.");
         return;
      }
      // The count was checked before this allocation. Knots are read into a temporary, so a bad
      // one leaves the current spline in place.
      std::vector<CameraSpline::Knot> knots(static_cast<size_t>(count));
      for (CameraSpline::Knot& k : knots)
      {
         stream->read(&k.mPosition.x);
         stream->read(&k.mPosition.y);
         stream->read(&k.mPosition.z);
         stream->read(&k.mRotation.x);
         stream->read(&k.mRotation.y);
         stream->read(&k.mRotation.z);
         stream->read(&k.mRotation.w);
         stream->read(&k.mSpeed);
         const S32 type = stream->readInt(KnotTypeBits);
         k.mType = type <= CameraSpline::Knot::KINK ? CameraSpline::Knot::Type(type) : CameraSpline::Knot::NORMAL;
         k.mPath = stream->readInt(1) ? CameraSpline::Knot::SPLINE : CameraSpline::Knot::LINEAR;
         if (!isFinite(k))
         {
            NetConnection::setLastError("Invalid packet from server.");
            return;
         }
      }
      mSpline.removeAll();
      for (const CameraSpline::Knot& k : knots)
         mSpline.push_back(new CameraSpline::Knot(k));
      // Base and count are replaced together with the knots, since every lookup relies on the
      // three agreeing.
      mNodeBase = base;
      mNodeCount = count;
   }
   stream->readFlag();
}

//-----------------------------------------------------------------------------
// Script methods

namespace
{
   /// Position x y z, a rotation axis and an angle in radians; speed; "Position Only", "Kink" or normal;
   /// "Linear" or spline.
   CameraSpline::Knot* knotFromArguments(const char** argv)
   {
      Point3F pos(0.0f, 0.0f, 0.0f), axis(0.0f, 0.0f, 0.0f);
      F32 angle = 0.0f;
      // Numbers missing from the string keep the zeros set above, so "1 2 3" gives a position with
      // a zero axis and angle.
      std::sscanf(argv[2], "%g %g %g %g %g %g %g", &pos.x, &pos.y, &pos.z, &axis.x, &axis.y, &axis.z, &angle);
      CameraSpline::Knot::Type type = CameraSpline::Knot::NORMAL;
      if (!dStricmp(argv[4], "Position Only"))
         type = CameraSpline::Knot::POSITION_ONLY;
      else if (!dStricmp(argv[4], "Kink"))
         type = CameraSpline::Knot::KINK;
      const CameraSpline::Knot::Path path =
         !dStricmp(argv[5], "Linear") ? CameraSpline::Knot::LINEAR : CameraSpline::Knot::SPLINE;
      // The caller owns the new knot and passes it on to pushBack or pushFront. An unknown type or
      // path word has become NORMAL or SPLINE.
      return new CameraSpline::Knot(pos, QuatF(axis, angle), dAtof(argv[3]), type, path);
   }
}

ConsoleMethod(PathCamera, setPosition, void, 3, 3, "PathCamera.setPosition(pos);")
{
   object->setPosition(dAtof(argv[2]));
}

ConsoleMethod(PathCamera, setTarget, void, 3, 3, "PathCamera.setTarget(pos);")
{
   object->setTarget(dAtof(argv[2]));
}

ConsoleMethod(PathCamera, setState, void, 3, 3, "PathCamera.setState({forward,backward,stop});")
{
   // Case is ignored, and any word other than these two stops the camera.
   if (!dStricmp(argv[2], "forward"))
      object->setState(PathCamera::Forward);
   else if (!dStricmp(argv[2], "backward"))
      object->setState(PathCamera::Backward);
   else
      object->setState(PathCamera::Stop);
}

ConsoleMethod(PathCamera, reset, void, 2, 3, "PathCamera.reset(speed=0);")
{
   // Without an argument the speed becomes 1; an explicit 0 keeps the speed at the camera's
   // current point.
   object->reset(argc > 2 ? dAtof(argv[2]) : 1.0f);
}

ConsoleMethod(PathCamera, pushBack, void, 6, 6, "PathCamera.pushBack(transform,speed,type,path);")
{
   // The method accepts exactly four script arguments, so argv[2] to argv[5] exist when the knot
   // is built.
   object->pushBack(knotFromArguments(argv));
}

ConsoleMethod(PathCamera, pushFront, void, 6, 6, "PathCamera.pushFront(transform,speed,type,path);")
{
   object->pushFront(knotFromArguments(argv));
}

ConsoleMethod(PathCamera, popFront, void, 2, 2, "PathCamera.popFront();")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   object->popFront();
}
