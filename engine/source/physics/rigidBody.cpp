// RigidBodyData and RigidBody: the body's datablock fields, its size from the object box, the tick and the
// render interpolation, and the network forms for remote, controlling, sharing and client-only clients.
#include "physics/rigidBody.h"

#include "V3D/gameConnection.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "math/mConstants.h"
#include "math/mathTypes.h"
#include "physics/physShape.h"
#include "physics/physShapeDummy.h"
#include "physics/physics.h"
#include "physics/physicsHandles.h"
#include "sceneGraph/objectTypes.h"
#include "sim/netConnection.h"

#include <cmath>

// Ties one physics body to a networked scene object. The body is made when the object is added, or
// earlier if an update needs it; each tick then copies its state into mState and keeps the current
// pose with the way back to the last one, which the render step blends. Outgoing updates carry a
// handle to the body, a bare transform or the body's state, and the reading side must take the
// same branches flag by flag. Without a body, ticks and pushes leave the pose alone.
IMPLEMENT_CO_DATABLOCK_V1(RigidBodyData);
IMPLEMENT_CO_NETOBJECT_V1(RigidBody);

namespace
{
   bool finite(const F32* values, U32 count)
   {
      for (U32 i = 0; i < count; ++i)
         if (!std::isfinite(values[i]))
            return false;
      return true;
   }

   void writeMatrix(BitStream* stream, const MatrixF& mat)
   {
      for (S32 i = 0; i < 16; ++i)
         stream->write(mat[i]);
   }

   /// The 16 floats of a matrix; false, with the connection's error set, when one is not finite.
   bool readMatrix(NetConnection* connection, BitStream* stream, MatrixF* mat)
   {
      for (S32 i = 0; i < 16; ++i)
         stream->read(&(*mat)[i]);
      // The caller's matrix already holds the received values at this point, so after a false
      // return it must not be used.
      if (finite(*mat, 16))
         return true;
      connection->setLastError("Invalid packet from server.");
      return false;
   }
}

//-----------------------------------------------------------------------------
// RigidBodyData

void RigidBodyData::initPersistFields()
{
   Parent::initPersistFields();
   addField("shapeType", TypeS8, Offset(shapeType, RigidBodyData));
   addField("rotAngles", TypePoint3F, Offset(rotAngles, RigidBodyData));
   addField("offset", TypePoint3F, Offset(offset, RigidBodyData));
   addField("onlyOnClient", TypeBool, Offset(onlyOnClient, RigidBodyData));
}

void RigidBodyData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->write(shapeType);
   // The order is rotAngles, then offset, three floats each; unpackData has to read in exactly
   // this order.
   for (const Point3F* p : {&rotAngles, &offset})
   {
      stream->write(p->x);
      stream->write(p->y);
      stream->write(p->z);
   }
   stream->writeFlag(onlyOnClient);
}

void RigidBodyData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   stream->read(&shapeType);
   for (Point3F* p : {&rotAngles, &offset})
   {
      stream->read(&p->x);
      stream->read(&p->y);
      stream->read(&p->z);
   }
   onlyOnClient = stream->readFlag();
}

//-----------------------------------------------------------------------------
// RigidBody: life and datablock

RigidBody::RigidBody()
{
   // The type bit lets searches for vehicle types find this object; without Ghostable it would not
   // be sent to clients.
   mTypeMask |= VehicleObjectType;
   mNetFlags |= Ghostable;
}

RigidBody::~RigidBody() = default;

void RigidBody::initPersistFields()
{
   Parent::initPersistFields();
}

bool RigidBody::onNewDataBlock(GameBaseData* dataBlock)
{
   // Refuses a null or foreign datablock before the parent sees it, which is what makes the
   // unchecked cast in getRigidBodyData valid.
   if (!dynamic_cast<RigidBodyData*>(dataBlock))
      return false;
   if (!Parent::onNewDataBlock(dataBlock))
      return false;
   scriptOnNewDataBlock();
   return true;
}

bool RigidBody::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // An update can have set the body already, from a handle or by making one; that body is kept.
   if (mShape.isNull())
      createPhysShape();
   if (!mShape.isNull())
   {
      // Equal rotations and a zero delta make the first frames show the body's own pose instead of
      // a sweep from the default one.
      mRotation = mPrevRotation = mShape->getRotation();
      mPosition = mShape->getPosition();
      mPositionDelta.set(0.0f, 0.0f, 0.0f);
      if (isClientObject())
      {
         const MatrixF mat = mShape->getTransform();
         SceneObject::setTransform(mat);
         setRenderTransform(mat);
      }
   }
   addToScene();
   scriptOnAdd();
   // Passes the stored flag on to the body, which did not exist if the flag was set before the
   // object was added.
   setEnabled(isEnabled());
   return true;
}

void RigidBody::onRemove()
{
   scriptOnRemove();
   removeFromScene();
   if (!mShape.isNull())
   {
      // A ghost that shows the server's body only lets go of it: the body and its owner are the server's.
      if (!mSharesServerPhysics)
      {
         mShape->setEnabled(false);
         mShape->clearOwner();
      }
      mShape = nullptr;
   }
   Parent::onRemove();
}

Point3F RigidBody::bodySize(S32 shapeType, const Box3F& objectBox, const Point3F& scale, const MatrixF& bodyTransform)
{
   if (shapeType == PhysShapeDesc::Sphere)
   {
      // Example: corners at -1 and 1 on each axis with scale (2, 1, 1) give a centre of 0 and a
      // far corner of (2, 1, 1), so x is the square root of 6, about 2.45. The transform plays no
      // part here.
      Point3F minCorner = objectBox.minExtents, maxCorner = objectBox.maxExtents;
      minCorner.convolve(scale);
      maxCorner.convolve(scale);
      const Point3F centre = (minCorner + maxCorner) * 0.5f;
      return Point3F((maxCorner - centre).len(), 0.0f, 0.0f);
   }
   Box3F box = objectBox;
   // The result is the upright box around the turned one. Extents (2, 1, 1) turned 90 degrees
   // about z become (1, 2, 1), and a scale of (3, 1, 1) applied afterwards gives (3, 2, 1). The
   // translation cancels out in the extents.
   bodyTransform.mul(box);
   Point3F size = box.getExtents();
   size.convolve(scale);
   return size;
}

void RigidBody::createPhysShape()
{
   Physics* world = Physics::getPhysicsWorld(isServerObject());
   RigidBodyData* data = getRigidBodyData();
   if (!world || !data)
      return;

   PhysShapeDesc desc;
   desc.transform = MatrixF(data->rotAngles * (M_PI_F / 180.0f), data->offset);
   desc.owner = this;
   desc.type = data->shapeType;
   desc.mass = data->mass;
   desc.size = bodySize(desc.type, mObjBox, getScale(), desc.transform);

   mShape = world->createShape(desc);
   if (mShape.isNull())
      return;
   // The pose comes from the object, the motion from mState, which is all zero until a body has
   // been read.
   mShape->setTransform(getTransform());
   mShape->setForce(mState.force);
   mShape->applyMoment(mState.moment);
   mShape->setLinVelocity(mState.linVelocity);
   mShape->setAngVelocity(mState.angVelocity);
}

//-----------------------------------------------------------------------------
// Pushes

void RigidBody::setEnabled(bool enabled)
{
   // The parent goes first so that the flag is kept even when there is no body to switch yet.
   // Repeating a call with true applies the small force again.
   Parent::setEnabled(enabled);
   // The server's body is not the ghost's to switch on or off.
   if (mShape.isNull() || !canMoveBody())
      return;
   mShape->setEnabled(enabled);
   if (enabled)
      mShape->applyCentralForce(Point3F(0.0001f, 0.0001f, 0.0001f));
}

void RigidBody::applyImpulse(const Point3F& position, const Point3F& impulse)
{
   if (isEnabled() && !mShape.isNull() && canMoveBody())
      mShape->applyForce(impulse, position);
}

void RigidBody::setPhysPosition(const Point3F& position)
{
   // Unlike applyImpulse this also works on a disabled body. The object itself follows at the next
   // tick, when the body is read.
   if (mShape.isNull() || !canMoveBody())
      return;
   mShape->setPosition(position);
   mShape->resetMotion();
}

//-----------------------------------------------------------------------------
// Tick and render

void RigidBody::readBodyState()
{
   // Needs a body: processTick and unpackUpdate both test mShape before calling.
   mState.position = mShape->getPosition();
   mState.rotation = mShape->getRotation();
   mState.force = mShape->getForce();
   mState.moment = mShape->getMoment();
   mState.linVelocity = mShape->getLinVelocity();
   mState.angVelocity = mShape->getAngVelocity();
}

void RigidBody::resetInterpolation(const MatrixF& mat)
{
   // Forces and velocities in mState are left as they were; only the placement changes.
   mPosition = mat.getPosition();
   mRotation = mPrevRotation = QuatF(mat);
   mState.position = mPosition;
   mState.rotation = mRotation;
   mPositionDelta.set(0.0f, 0.0f, 0.0f);
}

void RigidBody::processTick(const Move* move)
{
   Parent::processTick(move);
   if (mShape.isNull())
      return;
   // The old pose must be saved before the body's state replaces it.
   const Point3F previous = mPosition;
   mPrevRotation = mRotation;
   readBodyState();
   mPosition = mState.position;
   // The delta points backwards, from the new position to the old. Moving from x = 2 to x = 3
   // gives -1, so interpolateTick at 0.25 shows 3 - 0.25 = 2.75; 1 is the previous tick and 0 the
   // current one.
   mPositionDelta = previous - mPosition;
   mRotation = mState.rotation;

   MatrixF mat;
   mRotation.setMatrix(&mat);
   mat.setPosition(mPosition);
   SceneObject::setTransform(mat);
   setMaskBits(PhysicsStateMask);
}

void RigidBody::interpolateTick(F32 delta)
{
   Parent::interpolateTick(delta);
   QuatF rotation = mRotation;
   Point3F position = mPosition;
   if (delta != 0.0f)
   {
      rotation.interpolate(mRotation, mPrevRotation, delta);
      position = mPosition + mPositionDelta * delta;
   }
   MatrixF mat;
   rotation.setMatrix(&mat);
   mat.setPosition(position);
   setRenderTransform(mat);
   // Remembered so that a correction arriving between frames can start from what is on screen.
   mRenderDelta = delta;
}

//-----------------------------------------------------------------------------
// Network

U32 RigidBody::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   const bool shared = clientSharesPhysics(connection);
   const bool initial = (mask & FirstUpdateMask) != 0;
   const bool onlyOnClient = getRigidBodyData() && getRigidBodyData()->onlyOnClient;

   if (initial && !shared && onlyOnClient)
      setScopeAlways();

   if (stream->writeFlag(initial && (shared || onlyOnClient)))
   {
      if (stream->writeFlag(shared))
         stream->write(PhysicsHandles::handleOf(mShape.getPointer()));
      else
         writeMatrix(stream, getTransform());
   }

   const bool controlled = mControllingClient && static_cast<NetConnection*>(mControllingClient) == connection;
   // The flag is the first operand, so it is written in every update. A controlling client gets no
   // state after its first update, since its flag is then set; sharing and client-only ghosts stop
   // here too, without the state flag below.
   if (!stream->writeFlag(controlled && !initial) && !shared && !onlyOnClient)
   {
      if (stream->writeFlag((mask & PhysicsStateMask) && !mShape.isNull()))
         mShape->packUpdate(stream);
   }
   return retMask;
}

void RigidBody::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (NetConnection::getLastError()[0])
      return;

   // The writer sends no state after a handle, whichever connection the handle arrives on.
   bool handleSent = false;
   if (stream->readFlag())
   {
      // The handle is read on any connection to keep the stream in step, but looked up only on a
      // local one.
      if ((handleSent = stream->readFlag()))
      {
         U32 handle = 0;
         stream->read(&handle);
         if (connection->isLocalConnection())
         {
            // Set before the lookup and kept even if that fails: from now on updates carry no
            // state for this ghost, and canMoveBody refuses it the body.
            mSharesServerPhysics = true;
            mShape = PhysicsHandles::resolveAs<PhysShape>(handle);
            if (mShape.isNull())
               Con::warnf("RigidBody::unpackUpdate: no server body for handle %u", handle);
         }
      }
      else
      {
         MatrixF mat;
         if (!readMatrix(connection, stream, &mat))
            return;
         SceneObject::setTransform(mat);
         setRenderTransform(mat);
      }
      mRenderDelta = 0.0f;
   }

   // The flag has to be read first, because a true operand before it would leave its bit in the
   // stream. The other conditions mirror the writer's, so onlyOnClient must be the same on both
   // sides.
   if (stream->readFlag() || handleSent || mSharesServerPhysics ||
       (getRigidBodyData() && getRigidBodyData()->onlyOnClient))
      return;
   if (!stream->readFlag())
      return;

   if (mShape.isNull())
      createPhysShape();
   if (mShape.isNull())
   {
      // Without a world of its own the client cannot hold the state: it is read past into a body that
      // simulates nothing, so that the rest of the update stays in step.
      PhysShapeDummy sink{PhysShapeDesc()};
      sink.unpackUpdate(stream);
      return;
   }
   // Corrects the body and the interpolation values only; the object's transform follows at the
   // next processTick.
   mShape->unpackUpdate(stream);
   readBodyState();

   if (mRenderDelta > 0.0f)
   {
      // Must be worked out from the old values before they are replaced. Example: position 10,
      // delta -2 and render delta 0.5 show 9. If the server says 12, the new delta is (9 - 12) /
      // 0.5 = -6, so 0.5 still shows 9 and the object slides to 12 as the delta falls to 0.
      const Point3F rendered = mPosition + mPositionDelta * mRenderDelta;
      QuatF renderedRotation;
      renderedRotation.interpolate(mRotation, mPrevRotation, mRenderDelta);
      mPrevRotation = renderedRotation;
      mRotation = mState.rotation;
      mPosition = mState.position;
      mPositionDelta = (rendered - mPosition) / mRenderDelta;
   }
   else
   {
      // At a render delta of 0 the division above is impossible, so the pose jumps straight to the
      // received one.
      mPosition = mState.position;
      mRotation = mPrevRotation = mState.rotation;
      mPositionDelta.set(0.0f, 0.0f, 0.0f);
   }
}

void RigidBody::writePacketData(GameConnection* connection, BitStream* stream)
{
   Parent::writePacketData(connection, stream);
   if (!stream->writeFlag(!mShape.isNull()))
      return;
   const Point3F position = mShape->getPosition();
   const QuatF rotation = mShape->getRotation();
   const Point3F linVelocity = mShape->getLinVelocity();
   const Point3F angVelocity = mShape->getAngVelocity();
   // Thirteen floats: 3 for position, 4 for rotation and 3 for each velocity. The loop in
   // readPacketData counts on this number.
   const F32 values[] = {position.x,    position.y,    position.z,    rotation.x,    rotation.y,
                         rotation.z,    rotation.w,    linVelocity.x, linVelocity.y, linVelocity.z,
                         angVelocity.x, angVelocity.y, angVelocity.z};
   for (F32 value : values)
      stream->write(value);
}

void RigidBody::readPacketData(GameConnection* connection, BitStream* stream)
{
   Parent::readPacketData(connection, stream);
   if (!stream->readFlag())
      return;
   // A controlled body follows its own simulation: the values are read past, not applied.
   F32 value;
   for (S32 i = 0; i < 13; ++i)
      stream->read(&value);
}

ConsoleMethod(RigidBody, setPhysPos, void, 3, 3, "(Point3F pos)")
{
   Point3F position(0.0f, 0.0f, 0.0f);
   // Components missing from the string stay 0, so "5" places the body at (5, 0, 0).
   dSscanf(argv[2], "%g %g %g", &position.x, &position.y, &position.z);
   object->setPhysPosition(position);
}
