// Item: its fields and life cycle, the transform it keeps, its velocity, the collision time-out, the spin it
// is drawn with and its script methods.
#include "V3D/item.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simEvents.h"
#include "math/mMathFn.h"
#include "sceneGraph/objectTypes.h"

#include <cmath>

// Keeps an item's state consistent between scripts, simulation and the ghost update. Setters
// change the state, wake the item and raise mask bits, from which the network code picks what to
// send. Adding the item to the scene seeds the interpolation and collision data that later ticks
// rely on. The spin touches only the render transform, so it never feeds back into the simulation.
IMPLEMENT_CO_NETOBJECT_V1(Item);

// With these limits a correction worth 0.4 ticks of motion is applied at once, one worth 2.4 is
// walked over 2 ticks, and one worth 10 over 3.
F32 Item::smMinWarpTicks = 0.5f;
S32 Item::smMaxWarpTicks = 3;

namespace
{
   /// Seconds of one turn of a rotating item.
   constexpr F32 SpinPeriod = 6.0f;
}

Item::Item()
{
   mTypeMask |= ItemObjectType;
   resetWorkingQueryBox();
}

void Item::consoleInit()
{
   Con::addVariable("Item::minWarpTicks", TypeF32, &smMinWarpTicks);
   Con::addVariable("Item::maxWarpTicks", TypeS32, &smMaxWarpTicks);
}

void Item::initPersistFields()
{
   addGroup("Misc");
   addField("collideable", TypeBool, Offset(mCollideable, Item));
   addField("static", TypeBool, Offset(mStatic, Item));
   addField("rotate", TypeBool, Offset(mRotate, Item));
   addField("rotate2", TypeBool, Offset(mRotate2, Item));
   endGroup("Misc");
   Parent::initPersistFields();
}

void Item::resetWorkingQueryBox()
{
   mWorkingQueryBox = Box3F(NoQueryBox, NoQueryBox, NoQueryBox, NoQueryBox, NoQueryBox, NoQueryBox);
}

bool Item::onAdd()
{
   if (!Parent::onAdd() || !mDataBlock)
      return false;
   const ItemData* data = getItemData();
   // The datablock's number comes from script, so it is masked to the one bit it may contribute;
   // other bits would make the item pass for another kind of object.
   mTypeMask |= U32(data->dynamicType) & DamagableItemObjectType;
   if (mStatic)
      mAtRest = true;
   // Interpolation draws at mDelta.pos plus an offset, so without this the item would be drawn at
   // the origin until its first position update or tick.
   mDelta.pos = getPosition();
   mConvex.setObject(this);
   mConvex.mCenter = mObjBox.getCenter();
   // Half the extent on each axis: a box from -1 to 3 has centre 1 and half size 2.
   mConvex.mHalfSize = (mObjBox.maxExtents - mObjBox.minExtents) * 0.5f;
   resetWorkingQueryBox();
   addToScene();
   if (isServerObject())
      scriptOnAdd();
   else if (data->lightType != ItemData::NoLight)
      mLightStart = Sim::getCurrentTime();
   return true;
}

void Item::onRemove()
{
   resetWorkingQueryBox();
   scriptOnRemove();
   removeFromScene();
   Parent::onRemove();
}

void Item::onDeleteNotify(SimObject* object)
{
   // Drops the pointer before the object is gone; the time-out ends with it.
   if (object && object == mCollisionObject)
   {
      mCollisionObject = nullptr;
      mCollisionTimeout = 0;
   }
   Parent::onDeleteNotify(object);
}

bool Item::onNewDataBlock(GameBaseData* dataBlock)
{
   // The type is checked before the parent accepts the datablock, because getItemData casts
   // statically and relies on it.
   if (!dynamic_cast<ItemData*>(dataBlock) || !Parent::onNewDataBlock(dataBlock))
      return false;
   scriptOnNewDataBlock();
   return true;
}

void Item::setTransform(const MatrixF& mat)
{
   MatrixF kept(true);
   // The yaw is read from the matrix's y axis, so pitch and roll drop out: an unturned matrix has
   // (0, 1) there and gives 0. A rotating item keeps the identity, its turn being only drawn.
   if (!mRotate)
      kept.set(Point3F(0.0f, 0.0f, mAtan(mat(0, 1), mat(1, 1))));
   kept.setPosition(mat.getPosition());
   Parent::setTransform(kept);
   if (!mStatic)
   {
      mAtRest = false;
      mAtRestCounter = 0;
   }
   // NoWarpMask makes clients jump to the new place and clear their interpolation, where a plain
   // position update may be walked.
   setMaskBits(ItemRotationMask | ItemPositionMask | NoWarpMask);
}

void Item::placeAt(const Point3F& position)
{
   MatrixF mat = getTransform();
   mat.setPosition(position);
   // Calls the parent's setter on purpose: the item's own would wake it and mark it for sending,
   // wrong for a client that has just received this position.
   Parent::setTransform(mat);
}

void Item::setVelocity(const Point3F& velocity)
{
   mVelocity = velocity;
   // The velocity travels in the position group, so that bit sends it. Without NoWarpMask clients
   // may smooth the change.
   setMaskBits(ItemPositionMask);
   mAtRest = false;
   mAtRestCounter = 0;
}

void Item::applyImpulse(const Point3F&, const Point3F& impulse)
{
   const ShapeBaseData* data = getShapeData();
   if (!data)
      return;
   // An impulse of 10 along x at mass 2 gives a speed of 5 along x. The point of application is
   // ignored, so no spin results.
   setVelocity(impulse / data->mass);
}

void Item::setCollisionTimeout(ShapeBase* object)
{
   // The old object's notification is released before the pointer is replaced. Passing the same
   // object again restarts the count; passing null raises no mask bit, so clients are not told.
   if (mCollisionObject)
      clearNotify(mCollisionObject);
   mCollisionObject = object;
   mCollisionTimeout = object ? CollisionTimeoutTicks : 0;
   if (object)
   {
      deleteNotify(object);
      setMaskBits(CollisionObjectMask);
   }
}

bool Item::prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState)
{
   if (mDamageState == Destroyed)
      return false;
   return Parent::prepRenderImage(state, stateKey, startZone, modifyBaseZoneState);
}

void Item::advanceTime(F32 dt)
{
   Parent::advanceTime(dt);
   if (!mRotate && !mRotate2)
      return;
   // The angle is the share of a turn for this frame: 1.5 s of 6 gives a quarter turn. It adds to
   // the rotation already drawn.
   const F32 angle = dt / SpinPeriod * M_2PI_F;
   // mRotate wins when both flags are set. With mRotate2 alone the x angle is half the z angle.
   const MatrixF turn(Point3F(mRotate ? 0.0f : angle * 0.5f, 0.0f, angle));
   MatrixF render = getRenderTransform();
   const Point3F position = render.getPosition();
   render.mul(turn);
   render.setPosition(position);
   setRenderTransform(render);
}

// --- script methods -----------------------------------------------------------------------------------------

namespace
{
   const char* formatPoint(const Point3F& p)
   {
      // The text must outlive this call, so it goes into the console's return buffer and not a
      // local array.
      char* buffer = Con::getReturnBuffer(256);
      dSprintf(buffer, 256, "%g %g %g", p.x, p.y, p.z);
      return buffer;
   }
}

ConsoleMethod(Item, isStatic, bool, 2, 2, "()Is the object static (ie, non-movable)?")
{
   return object->isStatic();
}

ConsoleMethod(Item, isRotating, bool, 2, 2, "()Is the object still rotating?")
{
   return object->isRotating();
}

ConsoleMethod(Item, setCollisionTimeout, bool, 3, 3, "(ShapeBase obj)Temporarily disable collisions against obj.")
{
   ShapeBase* shape = nullptr;
   // The argument is read as a numeric id; an id that finds no shape returns false and leaves the
   // current time-out alone.
   if (!Sim::findObject(SimObjectId(dAtoi(argv[2])), shape))
      return false;
   object->setCollisionTimeout(shape);
   return true;
}

ConsoleMethod(Item, getLastStickyPos, const char*, 2, 2,
              "()Get the position on the surface on which the object is stuck.")
{
   // The ghost update does not carry the contact point or normal, so a client answers with zeros.
   return object->isServerObject() ? formatPoint(object->getStickyCollisionPos()) : "0 0 0";
}

ConsoleMethod(Item, getLastStickyNormal, const char*, 2, 2,
              "()Get the normal of the surface on which the object is stuck.")
{
   return object->isServerObject() ? formatPoint(object->getStickyCollisionNormal()) : "0 0 0";
}
