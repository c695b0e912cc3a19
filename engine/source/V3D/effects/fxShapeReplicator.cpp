// fxShapeReplicator: the settings and their ghost update, the seeded copies on server and client, the
// placement rings and StartClientReplication.
#include "V3D/effects/fxShapeReplicator.h"

#include "V3D/effects/replicatorPlacement.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "core/stream/bitStream.h"
#include "core/stringTable.h"
#include "math/mConstants.h"
#include "math/mMathFn.h"
#include "math/mQuat.h"
#include "math/mathTypes.h"
#include "platform/platformTime.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneState.h"
#include "sim/netConnection.h"

// Scatters copies of one shape over an elliptical ring around the replicator and puts each on a
// surface that the restraints accept. Only the settings are ghosted: client and server each build
// their own copies from the same seed, so the order of the random draws decides the layout. A
// client object always builds them, a server object only when Interactions is set.
// mReplicatedShapes owns the copies, and whoever calls replicateShapes must call clearShapes
// first. The scene draws the copies as objects in their own right; the replicator itself draws
// just the placement rings.
IMPLEMENT_CO_NETOBJECT_V1(fxShapeReplicatedStatic);
IMPLEMENT_CO_NETOBJECT_V1(fxShapeReplicator);

// Moves the render transform together with the object's own, so that a copy is drawn where it
// collides.
void fxShapeReplicatedStatic::setTransform(const MatrixF& mat)
{
   SceneObject::setTransform(mat);
   setRenderTransform(mat);
}

fxShapeReplicator::fxShapeReplicator()
{
   mTypeMask |= StaticObjectType | StaticTSObjectType | StaticRenderedObjectType;
   // The replicator is ghosted to every client. Its copies are not: replicateShapes marks each one
   // as a local ghost or as server-only.
   mNetFlags |= Ghostable | ScopeAlways;
   mFieldData.shapeFile = StringTable::EmptyString();
}

fxShapeReplicator::~fxShapeReplicator()
{
   // onRemove has normally emptied the list already, and then this call finds nothing to do.
   clearShapes();
}

void fxShapeReplicator::initPersistFields()
{
   typedef fxShapeReplicator T;
   addGroup("Debugging");
   addField("HideReplications", TypeBool, Offset(mFieldData.hideReplications, T),
            "Replicated shapes are hidden when set to true.");
   // The ring and radius settings come from templates shared with fxFoliageReplicator; only the
   // groups they are placed in are chosen here.
   ReplicatorPlacement::addRingFields<T>();
   endGroup("Debugging");

   addGroup("Media");
   addField("ShapeFile", TypeFilename, Offset(mFieldData.shapeFile, T), "Filename of shape to replicate.");
   endGroup("Media");

   addGroup("Replications");
   addField("Seed", TypeS32, Offset(mFieldData.seed, T), "Random seed for shape placement.");
   addField("ShapeCount", TypeS32, Offset(mFieldData.shapeCount, T), "Maximum shape instance count.");
   addField("ShapeRetries", TypeS32, Offset(mFieldData.shapeRetries, T),
            "Number of times to try placing a shape instance before giving up.");
   endGroup("Replications");

   addGroup("Placement Radius");
   ReplicatorPlacement::addRadiusFields<T>();
   endGroup("Placement Radius");

   addGroup("Restraints");
   addField("AllowOnTerrain", TypeBool, Offset(mFieldData.allowOnTerrain, T),
            "Shapes will be placed on terrain when set.");
   addField("AllowOnInteriors", TypeBool, Offset(mFieldData.allowOnInteriors, T),
            "Shapes will be placed on InteriorInstances when set.");
   // The script name and the member differ: AllowOnStatics is stored in allowStatics.
   addField("AllowOnStatics", TypeBool, Offset(mFieldData.allowStatics, T),
            "Shapes will be placed on Static shapes when set.");
   addField("AllowOnWater", TypeBool, Offset(mFieldData.allowOnWater, T),
            "Shapes will be placed on/under water when set.");
   addField("AllowWaterSurface", TypeBool, Offset(mFieldData.allowWaterSurface, T),
            "Shapes will be placed on water when set. Requires AllowOnWater.");
   addField("AlignToTerrain", TypeBool, Offset(mFieldData.alignToTerrain, T),
            "Align shapes to surface normal when set.");
   // This switch also decides whether the server builds copies at all. When it is off, the shapes
   // exist on the clients alone.
   addField("Interactions", TypeBool, Offset(mFieldData.interactions, T), "Allow physics interactions with shapes.");
   addField("AllowedTerrainSlope", TypeS32, Offset(mFieldData.allowedTerrainSlope, T),
            "Maximum surface angle allowed for shape instances.");
   addField("TerrainAlignment", TypePoint3F, Offset(mFieldData.terrainAlignment, T),
            "Surface normals will be multiplied by these values when AlignToTerrain is enabled.");
   endGroup("Restraints");

   addGroup("Object Transforms");
   addField("ShapeScaleMin", TypePoint3F, Offset(mFieldData.shapeScaleMin, T), "Minimum shape scale.");
   addField("ShapeScaleMax", TypePoint3F, Offset(mFieldData.shapeScaleMax, T), "Maximum shape scale.");
   // The rotation ranges are in degrees and are used only while AlignToTerrain is off; the scale
   // ranges apply in both cases.
   addField("ShapeRotateMin", TypePoint3F, Offset(mFieldData.shapeRotateMin, T), "Minimum shape rotation angles.");
   addField("ShapeRotateMax", TypePoint3F, Offset(mFieldData.shapeRotateMax, T), "Maximum shape rotation angles.");
   // A whole number of units here, unlike the foliage replicator's OffsetZ, which takes fractions.
   addField("OffsetZ", TypeS32, Offset(mFieldData.offsetZ, T), "Offset shapes by this amount vertically.");
   endGroup("Object Transforms");

   Parent::initPersistFields();
}

// An unnamed object has a null name, which must not reach the %s of the warnings, so it is
// reported as an empty string.
const char* fxShapeReplicator::objectName() const
{
   return getName() ? getName() : "";
}

// --- life ---------------------------------------------------------------------------------------------------

bool fxShapeReplicator::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Both sides join the set, so StartClientReplication has to pick out the client objects.
   if (SimSet* set = Sim::getfxReplicatorSet())
      set->addObject(this);
   // The bounds are a unit cube around the replicator and do not cover the ring. The copies are
   // scene objects with bounds of their own, so they do not depend on this box.
   mObjBox.minExtents.set(-0.5f, -0.5f, -0.5f);
   mObjBox.maxExtents.set(0.5f, 0.5f, 0.5f);
   resetWorldBox();
   setRenderTransform(mObjToWorld);
   addToScene();
   // Server objects subscribe as well, unlike foliage, because with Interactions set they also
   // have copies to place.
   NetConnection::ghostAlwaysDone.notify(this, &fxShapeReplicator::handleGhostAlwaysDone, 0.5f);
   mSubscribed = true;
   return true;
}

// The signal is dropped before the copies are destroyed, so it cannot build new ones during
// removal. The copies are unregistered before the base class finishes with the replicator.
void fxShapeReplicator::onRemove()
{
   if (SimSet* set = Sim::getfxReplicatorSet())
      set->removeObject(this);
   if (mSubscribed)
   {
      NetConnection::ghostAlwaysDone.remove(this, &fxShapeReplicator::handleGhostAlwaysDone);
      mSubscribed = false;
   }
   removeFromScene();
   clearShapes();
   Parent::onRemove();
}

// Builds the copies again once the always-scoped ghosts are in. The ghost may have built some
// already when its settings arrived, perhaps before the objects they should stand on, so those are
// cleared first.
void fxShapeReplicator::handleGhostAlwaysDone()
{
   clearShapes();
   if (isClientObject() || mFieldData.interactions)
      replicateShapes();
}

// After an edit the server's own copies are rebuilt at once, and the mask bit sends the settings
// to the ghosts, which rebuild theirs in unpackUpdate. If Interactions has just been switched off,
// the clear removes the server's copies and none replace them.
void fxShapeReplicator::inspectPostApply()
{
   Parent::inspectPostApply();
   clearShapes();
   if (isClientObject() || mFieldData.interactions)
      replicateShapes();
   setMaskBits(ReplicationMask);
}

// --- the copies ---------------------------------------------------------------------------------------------

void fxShapeReplicator::replicateShapes()
{
   const Fields& f = mFieldData;
   // A hidden replicator or one without a shape file is no error, so it returns silently. The
   // callers have already cleared the old copies, which is how hiding makes them disappear.
   if (f.hideReplications || !f.shapeFile || !*f.shapeFile)
      return;
   // AllowWaterSurface is left out of the test because it has no effect without AllowOnWater.
   if (!f.allowOnTerrain && !f.allowOnInteriors && !f.allowStatics && !f.allowOnWater)
   {
      Con::warnf("[%s] - Could not place object, All alloweds are off!", objectName());
      return;
   }

   const char* owner = "fxShapeReplicator";
   // The settings are signed and the loops unsigned, so each value goes through notNegative first:
   // -1 converted directly would mean 4294967295 copies.
   const U32 count = ReplicatorPlacement::notNegative(f.shapeCount, owner, "ShapeCount");
   const U32 retries = ReplicatorPlacement::notNegative(f.shapeRetries, owner, "ShapeRetries");
   const F32 innerX = F32(ReplicatorPlacement::notNegative(f.innerRadiusX, owner, "InnerRadiusX"));
   const F32 innerY = F32(ReplicatorPlacement::notNegative(f.innerRadiusY, owner, "InnerRadiusY"));
   const F32 outerX = F32(ReplicatorPlacement::notNegative(f.outerRadiusX, owner, "OuterRadiusX"));
   const F32 outerY = F32(ReplicatorPlacement::notNegative(f.outerRadiusY, owner, "OuterRadiusY"));

   ReplicatorPlacement::Surfaces surfaces;
   surfaces.terrain = f.allowOnTerrain;
   surfaces.interiors = f.allowOnInteriors;
   surfaces.statics = f.allowStatics;
   surfaces.water = f.allowOnWater;
   surfaces.waterSurface = f.allowWaterSurface;
   // Unlike foliage, static shapes (as opposed to static TS objects) are always accepted.
   surfaces.staticTypes = StaticTSObjectType;
   surfaces.minNormalZ = ReplicatorPlacement::minNormalZ(f.allowedTerrainSlope);
   // Each side searches its own container. In a process that runs both, the server's objects must
   // not decide where client copies land.
   Container& container = isClientObject() ? gClientContainer : gServerContainer;

   // Seeding on every build makes the same settings over the same ground give the same layout. One
   // more failed attempt on one side shifts all the draws after it, so every later copy lands
   // elsewhere there.
   mRandomGenerator.setSeed(f.seed);
   // Forgets the pointers without deleting the copies, which is why clearShapes has to come first.
   mReplicatedShapes.clear();
   for (U32 n = 0; n < count; ++n)
   {
      auto* copy = new fxShapeReplicatedStatic;
      // The shape is set by field name before registerObject, since registration is when the copy
      // loads it. Fields are looked up by string table pointer, hence the insert.
      copy->setDataField(StringTable::insert("shapeName"), nullptr, f.shapeFile);
      // The side must be settled before registration too. Marked as a ghost, the copy counts as a
      // client object; marked server-only, it is not ghosted, so clients do not receive it on top
      // of the copies they build.
      if (isClientObject())
         copy->markAsGhost(0);
      else
         copy->setServerOnly();
      // A shape that fails to register would fail for each remaining copy as well, so the whole
      // build is dropped instead of repeating the warning. This copy was never registered and is
      // simply deleted.
      if (!copy->registerObject())
      {
         Con::warnf("[%s] - Could not load shape file '%s'!", objectName(), f.shapeFile);
         delete copy;
         clearShapes();
         return;
      }

      bool found = false;
      RayInfo hit;
      // Tries random points until a surface is accepted. With ShapeRetries at 0 no attempt is made
      // and each copy ends in the warning below.
      for (U32 attempt = 0; attempt < retries && !found; ++attempt)
      {
         const Point3F origin = getPosition();
         // The two radii are drawn separately, then the angle. With hx = 50 and hy = 20, an angle
         // of 0 gives the point (50, 0) from the centre and a quarter turn gives (0, 20). Only the
         // replicator's position is used, so turning it does not turn the ring. As the radii are
         // drawn evenly, copies stand closer together towards the inner edge.
         const F32 hx = ReplicatorPlacement::randRange(mRandomGenerator, innerX, outerX);
         const F32 hy = ReplicatorPlacement::randRange(mRandomGenerator, innerY, outerY);
         const F32 angle = mRandomGenerator.randF() * M_2PI_F;
         found = ReplicatorPlacement::findSurface(container, origin.x + mCos(angle) * hx,
                                                  origin.y + mSin(angle) * hy, surfaces, hit);
      }
      // Only this copy is given up. With a ShapeCount of 10 and three failures, seven copies
      // remain. It is registered by now, so it must be unregistered before it is deleted.
      if (!found)
      {
         Con::warnf("[%s] - Could not find satisfactory position for shape '%s' on %s!", objectName(), f.shapeFile,
                    isClientObject() ? "Client" : "Server");
         copy->unregisterObject();
         delete copy;
         continue;
      }
      Point3F position = hit.point;
      position.z += F32(f.offsetZ);
      placeCopy(copy, position, hit.normal);
      // The lock keeps the editor from changing a single copy; clearShapes takes it off again.
      copy->setLocked(true);
      mReplicatedShapes.push_back(copy);
   }
   mCurrentShapeCount = U32(mReplicatedShapes.size());
   // Restarts the clock from which the rings measure their elapsed time.
   mLastRenderTime = Platform::getVirtualMilliseconds();
}

// Turns, moves and scales one copy. Its draws come from the same generator as the positions, so
// changing their number or order moves all later copies. Switching AlignToTerrain on has that
// effect, since it skips the three rotation draws.
void fxShapeReplicator::placeCopy(fxShapeReplicatedStatic* copy, const Point3F& position, const Point3F& normal)
{
   const Fields& f = mFieldData;
   auto draw = [this](F32 low, F32 high) { return ReplicatorPlacement::randRange(mRandomGenerator, low, high); };
   Point3F euler;
   if (f.alignToTerrain)
      euler.set(normal.x * f.terrainAlignment.x, normal.y * f.terrainAlignment.y, normal.z * f.terrainAlignment.z);
   else
   {
      // Drawn in the order z, y, x and converted to radians for QuatF: 90 degrees becomes about
      // 1.571.
      euler.z = mDegToRad(draw(f.shapeRotateMin.z, f.shapeRotateMax.z));
      euler.y = mDegToRad(draw(f.shapeRotateMin.y, f.shapeRotateMax.y));
      euler.x = mDegToRad(draw(f.shapeRotateMin.x, f.shapeRotateMax.x));
   }
   // Rotation and position go into one matrix, so a single setTransform applies both.
   MatrixF transform = copy->getTransform();
   QuatF(euler).setMatrix(&transform);
   transform.setPosition(position);
   copy->setTransform(transform);

   Point3F scale;
   // Each axis is drawn by itself, so proportions can change: between (1, 1, 1) and (2, 2, 2) a
   // copy may come out as (1.2, 1.9, 1.5).
   scale.x = draw(f.shapeScaleMin.x, f.shapeScaleMax.x);
   scale.y = draw(f.shapeScaleMin.y, f.shapeScaleMax.y);
   scale.z = draw(f.shapeScaleMin.z, f.shapeScaleMax.z);
   copy->setScale(scale);
}

// Destroys the copies in the order the engine needs: unlock, unregister, delete. On an empty list
// it does nothing, so callers need not check first.
void fxShapeReplicator::clearShapes()
{
   for (fxShapeReplicatedStatic* copy : mReplicatedShapes)
   {
      copy->setLocked(false);
      copy->unregisterObject();
      delete copy;
   }
   mReplicatedShapes.clear();
   mCurrentShapeCount = 0;
}

// --- the ghost update ---------------------------------------------------------------------------------------

U32 fxShapeReplicator::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   const Fields& f = mFieldData;
   // The flag tells the ghost whether the settings block follows; unpackUpdate stops at once when
   // it is false.
   if (stream->writeFlag(mask & ReplicationMask))
   {
      stream->writeAffineTransform(mObjToWorld);
      // All 32 bits are sent, so a negative seed also survives the trip.
      for (S32 v : {f.seed, f.shapeCount, f.shapeRetries})
         stream->writeInt(v, 32);
      stream->writeString(f.shapeFile ? f.shapeFile : "");
      for (S32 v : {f.innerRadiusX, f.innerRadiusY, f.outerRadiusX, f.outerRadiusY})
         stream->writeInt(v, 32);
      for (const Point3F* p : {&f.shapeScaleMin, &f.shapeScaleMax, &f.shapeRotateMin, &f.shapeRotateMax})
      {
         stream->write(p->x);
         stream->write(p->y);
         stream->write(p->z);
      }
      // OffsetZ and AllowedTerrainSlope use the signed calls, whose layout differs from writeInt.
      // Each must be read with readSignedInt.
      stream->writeSignedInt(f.offsetZ, 32);
      for (bool v : {f.allowOnTerrain, f.allowOnInteriors, f.allowStatics, f.allowOnWater, f.allowWaterSurface})
         stream->writeFlag(v);
      stream->writeSignedInt(f.allowedTerrainSlope, 32);
      stream->writeFlag(f.alignToTerrain);
      stream->write(f.terrainAlignment.x);
      stream->write(f.terrainAlignment.y);
      stream->write(f.terrainAlignment.z);
      stream->writeFlag(f.hideReplications);
      stream->writeFlag(f.interactions);
      stream->writeFlag(f.showPlacementArea);
      stream->writeInt(f.placementBandHeight, 32);
      stream->writeColorF(f.placementColour);
   }
   // Nothing of this class is left pending, so the base class's mask is passed on as it is.
   return retMask;
}

void fxShapeReplicator::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (!stream->readFlag())
      return;
   Fields& f = mFieldData;
   MatrixF transform(true);
   stream->readAffineTransform(&transform);
   // Pointers, so that each value read lands in its field; the order repeats packUpdate's list.
   for (S32* v : {&f.seed, &f.shapeCount, &f.shapeRetries})
      *v = stream->readInt(32);
   f.shapeFile = stream->readSTString();
   for (S32* v : {&f.innerRadiusX, &f.innerRadiusY, &f.outerRadiusX, &f.outerRadiusY})
      *v = stream->readInt(32);
   for (Point3F* p : {&f.shapeScaleMin, &f.shapeScaleMax, &f.shapeRotateMin, &f.shapeRotateMax})
   {
      stream->read(&p->x);
      stream->read(&p->y);
      stream->read(&p->z);
   }
   f.offsetZ = stream->readSignedInt(32);
   for (bool* v : {&f.allowOnTerrain, &f.allowOnInteriors, &f.allowStatics, &f.allowOnWater, &f.allowWaterSurface})
      *v = stream->readFlag();
   f.allowedTerrainSlope = stream->readSignedInt(32);
   f.alignToTerrain = stream->readFlag();
   stream->read(&f.terrainAlignment.x);
   stream->read(&f.terrainAlignment.y);
   stream->read(&f.terrainAlignment.z);
   f.hideReplications = stream->readFlag();
   f.interactions = stream->readFlag();
   f.showPlacementArea = stream->readFlag();
   f.placementBandHeight = stream->readInt(32);
   stream->readColorF(f.placementColour);

   // The transform comes before the rebuild, because replicateShapes takes the centre of the ring
   // from the object's position.
   setTransform(transform);
   // There is no started mark as in the foliage class: every settings update rebuilds the copies
   // straight away.
   clearShapes();
   if (isClientObject() || f.interactions)
      replicateShapes();
}

// --- the rings ----------------------------------------------------------------------------------------------

bool fxShapeReplicator::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   // The scene may ask once for each zone the object touches. The same state and key mean the
   // rings were already handled in this pass, and a second instance would draw them twice.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;
   if (!state->isObjectRendered(this))
      return false;
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return false;
   ObjectRenderInst* ri = pass->allocInst<ObjectRenderInst>();
   // Nothing is drawn here; the pass calls renderPlacementArea later, when it reaches this
   // instance.
   ri->renderDelegate.bind(this, &fxShapeReplicator::renderPlacementArea);
   ri->type = RenderPassManager::RIT_Foliage.getHashCaseInsensitive();
   pass->addInst(ri);
   return false;
}

void fxShapeReplicator::renderPlacementArea(ObjectRenderInst*, SceneState*, BaseMatInstance* overrideMat)
{
   // An override material means a special pass that draws geometry with its own material. The
   // rings have no part in that.
   if (overrideMat || !mFieldData.showPlacementArea)
      return;
   drawPlacementRings(ReplicatorPlacement::secondsSince(mLastRenderTime));
}

void fxShapeReplicator::drawPlacementRings(F32 elapsedSeconds)
{
   // Tested here as well, for callers that do not come through renderPlacementArea.
   if (!mFieldData.showPlacementArea)
      return;
   // The state block and the ring rotation are members, so they last from one frame to the next.
   ReplicatorPlacement::drawRings(getTransform(), ReplicatorPlacement::ringsOf(mFieldData), mPlacementSB,
                                  mCurrentPlacementRingRotation, elapsedSeconds);
}

// --- StartClientReplication ---------------------------------------------------------------------------------

ConsoleFunction(StartClientReplication, void, 1, 1, "StartClientReplication()")
{
   SimSet* set = Sim::getfxReplicatorSet();
   if (!set)
      return;
   for (U32 i = 0; i < set->size(); ++i)
   {
      auto* replicator = dynamic_cast<fxShapeReplicator*>(set->at(i));
      // Server copies are left alone, even when both sides share the process and the set.
      if (!replicator || !replicator->isClientObject())
         continue;
      replicator->clearShapes();
      replicator->replicateShapes();
   }
   Con::printf("Client Replication Startup has Happened!");
}
