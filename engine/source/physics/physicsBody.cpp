// PhysicsBodyData and PhysicsBody: the contact speed field, contacts kept and told to script, and the
// script methods every physics object shares.
#include "physics/physicsBody.h"

#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cmath>

IMPLEMENT_CO_DATABLOCK_V1(PhysicsBodyData);
IMPLEMENT_CO_NETOBJECT_V1(PhysicsBody);

//-----------------------------------------------------------------------------
// PhysicsBodyData

void PhysicsBodyData::initPersistFields()
{
   Parent::initPersistFields();
   addField("minContactSpeed", TypeF32, Offset(minContactSpeed, PhysicsBodyData));
}

// The parent's data goes first, then the speed; unpackData() has to read in this same order, as
// the stream carries no field names.
void PhysicsBodyData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->write(minContactSpeed);
}

void PhysicsBodyData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   stream->read(&minContactSpeed);
}

//-----------------------------------------------------------------------------
// PhysicsBody

bool PhysicsBody::onNewDataBlock(GameBaseData* dataBlock)
{
   // Refused before the parent sees it: getPhysicsBodyData() casts mDataBlock without a check and
   // relies on this test.
   if (!dynamic_cast<PhysicsBodyData*>(dataBlock))
      return false;
   if (!Parent::onNewDataBlock(dataBlock))
      return false;
   scriptOnNewDataBlock();
   return true;
}

void PhysicsBody::onPhysicsContact(const Point3F& point, const Point3F& velocity, const Point3F& normal)
{
   if (isGhost() || !getPhysicsBodyData())
      return;
   const F32 minSpeed = getPhysicsBodyData()->minContactSpeed;
   // Comparing squares puts off the square root until a contact qualifies: with a minimum of 10, a
   // velocity of (6, 8, 0) gives 100 and passes. The negated test also drops zero and NaN, which
   // the division below could not take.
   const F32 squared = velocity.lenSquared();
   if (squared < minSpeed * minSpeed || !(squared > 0.0f))
      return;
   const F32 speed = std::sqrt(squared);
   // The cosine of the angle between normal and motion without its sign, 1 for head-on and 0 for a
   // graze: velocity (6, 8, 0) against normal (1, 0, 0) gives 0.6.
   const F32 factor = std::fabs(mDot(normal, velocity / speed));
   if (mContactPending && !(factor > mContactFactor))
      return;
   mContactPending = true;
   mContactPoint = point;
   mContactSpeed = speed;
   mContactFactor = factor;
}

void PhysicsBody::dispatchContact()
{
   if (!mContactPending)
      return;
   // Cleared before script runs, so that a contact raised during the callback is kept for the next
   // dispatch and not wiped after it.
   mContactPending = false;
   if (!mDataBlock)
      return;
   char point[96], speed[32], factor[32];
   dSprintf(point, sizeof(point), "%g %g %g", mContactPoint.x, mContactPoint.y, mContactPoint.z);
   dSprintf(speed, sizeof(speed), "%g", mContactSpeed);
   dSprintf(factor, sizeof(factor), "%g", mContactFactor);
   Con::executef6(mDataBlock, "onContact", getIdString(), point, speed, factor);
}

void PhysicsBody::addForce(const Point3F&) {}

void PhysicsBody::setEnabled(bool enabled)
{
   Parent::setEnabled(enabled);
   // The call is virtual and the version in this class is empty, so the push has an effect only in
   // classes that override addForce().
   if (enabled)
      addForce(Point3F(0.0001f, 0.0001f, 0.0001f));
}

void PhysicsBody::processTick(const Move* move)
{
   Parent::processTick(move);
   dispatchContact();
}

void PhysicsBody::interpolateTick(F32) {}

bool PhysicsBody::clientSharesPhysics(NetConnection* connection)
{
   // The client side has no world exactly while a client of this process is connected to a server of
   // this process; asking the worlds would make a client world on a dedicated server.
   return connection && connection->isLocalConnection() && NetConnection::getLocalClientConnection();
}

ConsoleMethod(PhysicsBody, addForce, void, 3, 3, "(Point3F force)")
{
   // Starts at zero so that components absent from the string stay 0: "5 2" gives (5, 2, 0).
   Point3F force(0.0f, 0.0f, 0.0f);
   dSscanf(argv[2], "%g %g %g", &force.x, &force.y, &force.z);
   object->addForce(force);
}

ConsoleMethod(PhysicsBody, setEnabled, void, 3, 3, "(bool enabled)")
{
   object->setEnabled(dAtoi(argv[2]) != 0);
}

ConsoleMethod(PhysicsBody, reset, void, 2, 2, "()") {}
