// Physical zone: the range checks, the switch, the volume's box, collision, drawing and ghosting.
#include "V3D/physicalZone.h"

#include "V3D/volumeCollision.h"
#include "V3D/volumeDraw.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "math/mathTypes.h"
#include "sceneGraph/collision/boxConvex.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"
#include "sim/netConnection.h"

#include <cmath>

// Keeps a volume and its physics modifiers on the server and mirrors them to the ghosts. Script
// fields fill the values, onAdd clamps them, and applyPolyhedron derives the object box from the
// polyhedron. On the server, changes of place, shape or switch set mask bits, which packUpdate
// turns into a full block of values and a switch flag. unpackUpdate reads the same layout, checks
// it, and applies it through the same applyPolyhedron and setTransform. Nothing here pushes
// objects; others query the modifiers and the switch.
IMPLEMENT_CO_NETOBJECT_V1(PhysicalZone);

bool PhysicalZone::smRenderZones = false;

namespace
{
   // False for NaN as well as for both infinities.
   bool finite(F32 value) { return std::isfinite(value); }

   /// Clamps value into [-bound, bound]; true when it was outside.
   bool clampToBound(F32& value, F32 bound)
   {
      // The bounds themselves pass: with bound 40, a value of 40 stays and returns false, while 55
      // becomes 40 and returns true.
      if (value < -bound)
      {
         value = -bound;
         return true;
      }
      if (value > bound)
      {
         value = bound;
         return true;
      }
      return false;
   }
}

PhysicalZone::PhysicalZone()
{
   // ScopeAlways ghosts the zone to clients wherever their cameras are, so its effect does not
   // depend on it being in view.
   mNetFlags |= Ghostable | ScopeAlways;
   // The character's movement and contact masks include this type, which is how its collision
   // queries find zones.
   mTypeMask |= PhysicalZoneObjectType;
   mConvexList.setObject(this);
}

PhysicalZone::~PhysicalZone()
{
   // onRemove empties the list too; this call covers an object destroyed without passing through
   // it.
   mConvexList.nukeList();
}

void PhysicalZone::consoleInit()
{
   Con::addVariable("PhysicalZone::renderZones", TypeBool, &smRenderZones);
}

void PhysicalZone::initPersistFields()
{
   addGroup("Misc");
   addField("velocityMod", TypeF32, Offset(mVelocityMod, PhysicalZone));
   addField("gravityMod", TypeF32, Offset(mGravityMod, PhysicalZone));
   addField("appliedForce", TypePoint3F, Offset(mAppliedForce, PhysicalZone));
   // The field writes straight into mPolyhedron, so the object box stays as it was until onAdd or
   // inspectPostApply applies the polyhedron.
   addField("polyhedron", TypeTriggerPolyhedron, Offset(mPolyhedron, PhysicalZone),
            "The polyhedron type is really a quadrilateral and consists of a cornerpoint followed by three vectors "
            "representing the edges extending from the corner.");
   endGroup("Misc");
   Parent::initPersistFields();
}

bool PhysicalZone::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // An out-of-range value is corrected and logged, but the zone is still added.
   if (clampToBound(mVelocityMod, MaxModifier))
      Con::errorf("PhysicalZone: velocity mod out of range.  [-40, 40]");
   if (clampToBound(mGravityMod, MaxModifier))
      Con::errorf("PhysicalZone: GravityMod out of range.  [-40, 40]");
   const char* const axes[] = {"x", "y", "z"};
   // Each axis is clamped on its own, so the force can change direction: (80000, 10000, 0) becomes
   // (40000, 10000, 0).
   for (U32 axis = 0; axis < 3; ++axis)
      if (clampToBound(mAppliedForce[axis], MaxForce))
         Con::errorf("PhysicalZone: applied force: %s out of range.  [-40000, 40000]", axes[axis]);

   // applyPolyhedron takes a reference and assigns it to mPolyhedron; the copy keeps it from being
   // handed its own target.
   const Polyhedron copy = mPolyhedron;
   applyPolyhedron(copy);
   // Comes after the polyhedron is applied, so the zone enters the scene with its final box.
   addToScene();
   return true;
}

void PhysicalZone::onRemove()
{
   mConvexList.nukeList();
   removeFromScene();
   Parent::onRemove();
}

void PhysicalZone::inspectPostApply()
{
   // The editor has written the fields directly. Applying the polyhedron again rebuilds the box
   // and, through setTransform, marks the full block, so edited modifiers reach the clients as
   // well.
   const Polyhedron copy = mPolyhedron;
   applyPolyhedron(copy);
   Parent::inspectPostApply();
}

void PhysicalZone::applyPolyhedron(const Polyhedron& poly)
{
   mPolyhedron = poly;
   mObjBox = TriggerPolyhedron::boundingBox(mPolyhedron);
   // The transform itself is unchanged; setting it again makes the world box follow the new object
   // box and, on the server, marks the zone for sending.
   setTransform(mObjToWorld);
}

void PhysicalZone::setTransform(const MatrixF& mat)
{
   Parent::setTransform(mat);
   if (isServerObject())
      setMaskBits(InitialUpdateMask);
}

void PhysicalZone::activate()
{
   if (isGhost())
      return;
   // Marked only on a real change, so repeated calls cause no further updates.
   if (!mActive)
      setMaskBits(ActiveMask);
   mActive = true;
}

void PhysicalZone::deactivate()
{
   if (isGhost())
      return;
   if (mActive)
      setMaskBits(ActiveMask);
   mActive = false;
}

// --- collision ----------------------------------------------------------------------------------------------

void PhysicalZone::buildConvex(const Box3F& box, Convex* convex)
{
   VolumeCollision::buildBoxConvex(this, mConvexList, box, convex);
}

// --- drawing ------------------------------------------------------------------------------------------------

bool PhysicalZone::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   // A second call for the same scene state and key would submit the zone twice.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   if (!smRenderZones && !isSelected())
      return false;
   mLastState = state;
   mLastStateKey = stateKey;
   ObjectRenderDelegate draw;
   draw.bind(this, &PhysicalZone::renderObject);
   VolumeDraw::submit(state, this, draw);
   // False on every path: the drawing goes through the delegate given to VolumeDraw::submit, not
   // through the caller.
   return false;
}

void PhysicalZone::renderObject(ObjectRenderInst*, SceneState*, BaseMatInstance* overrideMat)
{
   GFXDevice* device = GFX;
   // Passes with an override material draw nothing.
   if (overrideMat || !device)
      return;
   VolumeDraw::inFrame(device, getRenderTransform(), getScale(), [&] {
      // The polyhedron is in object space; inFrame is given the transform and scale. A skewed
      // polyhedron looks smaller than the bounding box that counts for the physics.
      device->getDrawer()->drawPolyhedron(VolumeDraw::stateDesc(), mPolyhedron, ColorI(0, 255, 0, 45));
   });
}

// --- ghosting -----------------------------------------------------------------------------------------------

U32 PhysicalZone::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // The order of values in this block is a contract with unpackUpdate: 16 matrix entries, scale,
   // polyhedron, two modifiers, three force components.
   if (stream->writeFlag(mask & InitialUpdateMask))
   {
      for (U32 i = 0; i < 16; ++i)
         stream->write(mObjToWorld[i]);
      stream->write(mObjScale.x);
      stream->write(mObjScale.y);
      stream->write(mObjScale.z);
      TriggerPolyhedron::write(stream, mPolyhedron);
      stream->write(mVelocityMod);
      stream->write(mGravityMod);
      stream->write(mAppliedForce.x);
      stream->write(mAppliedForce.y);
      stream->write(mAppliedForce.z);
   }
   // Written in every update, whatever the mask. ActiveMask only causes an update to be sent.
   stream->writeFlag(mActive);
   return retMask;
}

void PhysicalZone::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->readFlag())
   {
      // Everything is read into locals and checked before a member changes, so a refused block
      // leaves the zone's own values and switch as they were.
      MatrixF transform;
      for (U32 i = 0; i < 16; ++i)
         stream->read(&transform[i]);
      Point3F scale;
      stream->read(&scale.x);
      stream->read(&scale.y);
      stream->read(&scale.z);
      Polyhedron poly;
      if (stream->hasError() || !TriggerPolyhedron::read(stream, poly, "PhysicalZone"))
         return;
      F32 modifiers[5];
      for (F32& value : modifiers)
         stream->read(&value);
      if (stream->hasError())
         return;
      // Checked before use because a single NaN or infinity would spread into the world box and
      // into the motion of objects inside.
      for (U32 i = 0; i < 16; ++i)
         if (!finite(transform[i]))
         {
            NetConnection::setLastError("Invalid packet. (PhysicalZone transform)");
            return;
         }
      for (F32 value : {scale.x, scale.y, scale.z, modifiers[0], modifiers[1], modifiers[2], modifiers[3], modifiers[4]})
         if (!finite(value))
         {
            NetConnection::setLastError("Invalid packet. (PhysicalZone values)");
            return;
         }
      mVelocityMod = modifiers[0];
      mGravityMod = modifiers[1];
      mAppliedForce.set(modifiers[2], modifiers[3], modifiers[4]);
      // Applying the polyhedron sets the old transform again, so the received scale and transform
      // have to follow it.
      applyPolyhedron(poly);
      setScale(scale);
      setTransform(transform);
   }
   // Outside the block, matching the unconditional flag in packUpdate.
   mActive = stream->readFlag();
}

ConsoleMethod(PhysicalZone, activate, void, 2, 2, "Activate the physical zone's effects.")
{
   object->activate();
}

ConsoleMethod(PhysicalZone, deactivate, void, 2, 2, "Deactivate the physical zone's effects.")
{
   object->deactivate();
}
