// Trigger and its datablock: the volume, who is inside, offers, the tick, the callbacks, collision,
// drawing and ghosting.
#include "V3D/trigger.h"

#include "V3D/volumeCollision.h"
#include "V3D/volumeDraw.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/simSet.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "sceneGraph/collision/boxConvex.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"
#include "sim/netConnection.h"
#include "sim/processList.h"

#include <cmath>

// Tracks which game objects touch a convex volume and turns each change into command texts and
// datablock callbacks. notifyPotentialEnter adds an object once containsObject finds it,
// processTick drops those that have left, and onDeleteNotify drops those that are deleted. The
// datablock's clientSide flag decides whether the server object or its ghost does this work.
// TriggerData's own script methods pass the callbacks on to the trigger's group. Script may delete
// nearly anything during a call, so ids are copied and guarded pointers checked around such calls.
IMPLEMENT_CO_DATABLOCK_V1(TriggerData);
IMPLEMENT_CO_NETOBJECT_V1(Trigger);

bool Trigger::smRenderTriggers = false;
bool Trigger::smRunServerCommands = false;

namespace
{
   const char* const kPolyhedronDoc =
      "The polyhedron type is really a quadrilateral and consists of a cornerpoint followed by three vectors "
      "representing the edges extending from the corner.";

   // False if any of the 16 elements is infinite or not a number; unpackUpdate asks this before it
   // moves the ghost.
   bool isFiniteMatrix(const MatrixF& matrix)
   {
      for (U32 i = 0; i < 16; ++i)
         if (!std::isfinite(matrix[i]))
            return false;
      return true;
   }

}

// --- the datablock ------------------------------------------------------------------------------------------

void TriggerData::initPersistFields()
{
   addField("tickPeriodMS", TypeS32, Offset(tickPeriodMS, TriggerData),
            "Time between calls to TriggerData::onTickTrigger().");
   addField("clientSide", TypeBool, Offset(isClientSide, TriggerData), "Only trigger on clients.");
   Parent::initPersistFields();
}

void TriggerData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->write(tickPeriodMS);
   // The flag travels as a whole byte, and unpackData must read a U8 to match.
   stream->write(U8(isClientSide ? 1 : 0));
}

void TriggerData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   stream->read(&tickPeriodMS);
   U8 clientSide = 0;
   // If the read fails, isClientSide keeps the value it had.
   if (stream->read(&clientSide))
      isClientSide = clientSide != 0;
}

/// Calls the method on every member of the trigger's group (the trigger among them) with the trigger's
/// id and, when given, `on`. Members are looked up by id as the walk reaches them, so one that an
/// earlier handler deleted is passed over rather than followed.
static void tellGroup(Trigger* trigger, const char* method, const char* on)
{
   // Without a group nobody is told, not even the trigger itself.
   SimGroup* group = trigger->getGroup();
   if (!group)
      return;
   Vector<SimObjectId> ids;
   for (SimObject* member : *group)
      ids.push_back(member->getId());
   // A copy, because a handler may delete the trigger while later members still have to be given
   // its id.
   const String id = trigger->getIdString();
   for (SimObjectId member : ids)
      if (SimObject* target = Sim::findObject(member))
      {
         if (on)
            Con::executef4(target, method, id.utf8(), on);
         else
            Con::executef3(target, method, id.utf8());
      }
}

ConsoleMethod(TriggerData, onEnterTrigger, void, 4, 4, "( Trigger t, SimObject intruder)")
{
   // Sent for every object that enters, not just the first; the intruder's id in argv[3] is not
   // passed on.
   if (Trigger* trigger = dynamic_cast<Trigger*>(Sim::findObject(argv[2])))
      tellGroup(trigger, "onTrigger", "1");
}

ConsoleMethod(TriggerData, onLeaveTrigger, void, 4, 4, "( Trigger t, SimObject intruder)")
{
   Trigger* trigger = dynamic_cast<Trigger*>(Sim::findObject(argv[2]));
   // Only the last object out sends "0". If A and B enter and A leaves, one object remains and the
   // group hears nothing until B leaves too. This counts on callers erasing the object from the
   // list before they make the callback.
   if (trigger && trigger->getNumObjects() == 0)
      tellGroup(trigger, "onTrigger", "0");
}

ConsoleMethod(TriggerData, onTickTrigger, void, 3, 3, "( Trigger t )")
{
   if (Trigger* trigger = dynamic_cast<Trigger*>(Sim::findObject(argv[2])))
      tellGroup(trigger, "onTriggerTick", nullptr);
}

// --- the trigger --------------------------------------------------------------------------------------------

Trigger::Trigger()
{
   mNetFlags |= Ghostable | ScopeAlways;
   mTypeMask |= TriggerObjectType;
   mObjScale.set(1.0f, 1.0f, 1.0f);
   mObjToWorld.identity();
   mWorldToObj.identity();
   mConvexList.setObject(this);
}

Trigger::~Trigger()
{
   mConvexList.nukeList();
}

void Trigger::consoleInit()
{
   Con::addVariable("Trigger::renderTriggers", TypeBool, &smRenderTriggers);
   Con::addVariable("pref::Trigger::runServerCommands", TypeBool, &smRunServerCommands);
}

void Trigger::initPersistFields()
{
   addField("polyhedron", TypeTriggerPolyhedron, Offset(mPolyhedron, Trigger), kPolyhedronDoc);
   // The setters of the three commands only mark the bit that sends the text; by returning true
   // they leave the storing to the field system.
   addProtectedField("enterCommand", TypeCommand, Offset(mEnterCommand, Trigger), &setEnterCmd,
                     &defaultProtectedGetFn, 1, nullptr,
                     "The command to execute when an object enters this trigger. Object id stored in %obj. "
                     "Maximum 1023 characters.");
   addProtectedField("leaveCommand", TypeCommand, Offset(mLeaveCommand, Trigger), &setLeaveCmd,
                     &defaultProtectedGetFn, 1, nullptr,
                     "The command to execute when an object leaves this trigger. Object id stored in %obj. "
                     "Maximum 1023 characters.");
   addProtectedField("tickCommand", TypeCommand, Offset(mTickCommand, Trigger), &setTickCmd,
                     &defaultProtectedGetFn, 1, nullptr,
                     "The command to execute while an object is inside this trigger. Maximum 1023 characters.");
   Parent::initPersistFields();
}

bool Trigger::setEnterCmd(ConsoleObject* object, const char*)
{
   static_cast<Trigger*>(object)->setMaskBits(EnterCmdMask);
   return true;
}

bool Trigger::setLeaveCmd(ConsoleObject* object, const char*)
{
   static_cast<Trigger*>(object)->setMaskBits(LeaveCmdMask);
   return true;
}

bool Trigger::setTickCmd(ConsoleObject* object, const char*)
{
   static_cast<Trigger*>(object)->setMaskBits(TickCmdMask);
   return true;
}

TriggerData* Trigger::getTriggerData() const
{
   return dynamic_cast<TriggerData*>(mDataBlock);
}

// --- life ---------------------------------------------------------------------------------------------------

bool Trigger::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Script runs before the volume is built, so a polyhedron it changes here is still picked up by
   // the next call.
   Con::executef2(this, "onAdd");
   // Fields write mPolyhedron directly, so the box and clip planes are derived from it here,
   // before the scene takes the object in.
   applyPolyhedron(mPolyhedron);
   addToScene();
   scriptOnAdd();
   return true;
}

void Trigger::onRemove()
{
   Con::executef2(this, "onRemove");
   mConvexList.nukeList();
   removeFromScene();
   Parent::onRemove();
}

bool Trigger::onNewDataBlock(GameBaseData* dataBlock)
{
   // Remembered now, because the parent call replaces mDataBlock.
   GameBaseData* previous = mDataBlock;
   if (!dynamic_cast<TriggerData*>(dataBlock) || !Parent::onNewDataBlock(dataBlock))
      return false;
   // The callbacks go to the datablock, so the trigger is told when it is deleted (and forgets it).
   clearNotify(previous);
   // Must follow the clear: when the same datablock is set again, the other order would cancel the
   // notice just asked for.
   deleteNotify(dataBlock);
   scriptOnNewDataBlock();
   return true;
}

void Trigger::inspectPostApply()
{
   // The editor has written mPolyhedron in place. applyPolyhedron rebuilds what depends on it but
   // does not mark PolyMask, so that is done separately.
   applyPolyhedron(mPolyhedron);
   setMaskBits(PolyMask);
   Parent::inspectPostApply();
}

void Trigger::onDeleteNotify(SimObject* object)
{
   // Cleared first, so that getTriggerData returns null from here on and no callback goes to a
   // dying datablock.
   if (object == mDataBlock)
      mDataBlock = nullptr;
   if (GameBase* gone = dynamic_cast<GameBase*>(object))
   {
      // The index moves on only when nothing was erased, as an erase shifts the next owner into
      // the same slot.
      for (U32 i = 0; i < mOwners.size();)
         if (mOwners[i] == gone)
            mOwners.erase(i);
         else
            ++i;
      for (U32 i = 0; i < mObjects.size(); ++i)
         if (mObjects[i] == gone)
         {
            // Erased before the callback, so onLeaveTrigger sees a count without this object. The
            // leave command is not run for a deleted object.
            mObjects.erase(i);
            if (TriggerData* data = getTriggerData())
            {
               const String triggerId = getIdString();
               const String objectId = gone->getIdString();
               Con::executef4(data, "onLeaveTrigger", triggerId.utf8(), objectId.utf8());
            }
            // notifyPotentialEnter lets no object in twice, so there is no second entry to look
            // for; the callback may also have changed the list.
            break;
         }
   }
   Parent::onDeleteNotify(object);
}

// --- the volume ---------------------------------------------------------------------------------------------

void Trigger::applyPolyhedron(const Polyhedron& poly)
{
   // onAdd and inspectPostApply pass mPolyhedron itself, which needs no copy.
   if (&poly != &mPolyhedron)
      mPolyhedron = poly;
   mObjBox = TriggerPolyhedron::boundingBox(mPolyhedron);
   // Setting the same transform again brings the world box in line with the new object box.
   setTransform(mObjToWorld);

   mClippedList.clear();
   // Cleared separately from the polygons: containsObject calls clear() before each test and
   // depends on the planes surviving it.
   mClippedList.mClipPlanes.clear();
   for (const PlaneF& plane : mPolyhedron.planes)
      mClippedList.mClipPlanes.push_back(plane);
   // Called here as well because setTransform does this only on a server object, and a ghost needs
   // it for its new volume.
   updateClipTransform();
}

void Trigger::updateClipTransform()
{
   // Builds the map from world space to the polyhedron's unscaled space: first into object space,
   // then divided by the scale on each axis. With scale (2, 1, 1) and no rotation or offset, world
   // x 1.5 becomes 0.75 and lies inside a volume from 0 to 1. No scale component may be zero.
   MatrixF base(true);
   base.scale(Point3F(1.0f / mObjScale.x, 1.0f / mObjScale.y, 1.0f / mObjScale.z));
   base.mul(mWorldToObj);
   mClippedList.mBaseTransform = base;
}

void Trigger::setTransform(const MatrixF& mat)
{
   Parent::setTransform(mat);
   // Only the server marks bits; a ghost gets its transform from unpackUpdate and has nobody to
   // send it to.
   if (isServerObject())
   {
      updateClipTransform();
      setMaskBits(ScaleMask | TransformMask);
   }
}

bool Trigger::containsObject(SceneObject* object)
{
   // A volume without points holds nothing.
   if (mPolyhedron.points.empty() || !object)
      return false;
   // The list is a member reused by every test, so polygons from the previous object must go first
   // or they would count for this one.
   mClippedList.clear();
   SphereF sphere;
   // The sphere encloses the world box: its radius is half the diagonal, about 1.73 for a box of 2
   // by 2 by 2.
   sphere.center = mWorldBox.getCenter();
   sphere.radius = (mWorldBox.maxExtents - sphere.center).len();
   object->buildPolyList(&mClippedList, mWorldBox, sphere);
   return !mClippedList.isEmpty();
}

// --- offers and the tick ------------------------------------------------------------------------------------

bool Trigger::worksOnThisSide() const
{
   const TriggerData* data = getTriggerData();
   // A ghost whose datablock has not arrived cannot tell which side it works on yet.
   if (!data)
      return false;
   // Just one side does the work: the server object when the flag is off, the ghost when it is on.
   return data->isClientSide ? isGhost() : !isGhost();
}

bool Trigger::mayRunCommands() const
{
   // A server object may run its commands in any case; a ghost needs its last update to have come
   // from within this process, or the preference. Datablock callbacks do not pass through this
   // check.
   return !isGhost() || mFromLocalConnection || smRunServerCommands;
}

void Trigger::runObjectCommand(const String& command, SimObject* object)
{
   if (command.isEmpty() || !mayRunCommands())
      return;
   // For object 1234 and the command "echo(%obj);" the text is "%obj = 1234;echo(%obj);". It is a
   // local copy, so it outlives a command that deletes the trigger; callers must check for that
   // afterwards.
   const String text = String("%obj = ") + object->getIdString() + ";" + command;
   Con::evaluate(text.utf8());
}

void Trigger::addOwner(GameBase* owner)
{
   if (!owner)
      return;
   for (GameBase* known : mOwners)
      if (known == owner)
         return;
   mOwners.push_back(owner);
   // The list holds plain pointers; this notice is what lets onDeleteNotify take a deleted owner
   // out.
   deleteNotify(owner);
}

void Trigger::removeOwner(GameBase* owner)
{
   if (!owner)
      return;
   // Walks from the back so that an erase does not shift entries still to be visited.
   for (S32 i = S32(mOwners.size()) - 1; i >= 0; --i)
      if (mOwners[i] == owner)
         mOwners.erase(U32(i));
   clearNotify(owner);
}

void Trigger::notifyPotentialEnter(GameBase* object)
{
   if (!object || !worksOnThisSide())
      return;

   // With owners, the trigger tests and keeps nothing itself. If A is owned by B and B by A, an
   // offer to A goes to B and back to A, where the flag ends it.
   if (!mOwners.empty())
   {
      // Owners that own each other would pass an offer round for ever.
      if (mPassingOffer)
         return;
      // An owner that handles the offer may remove owners, or this trigger.
      SimObjectPtr<Trigger> self(this);
      mPassingOffer = true;
      // A guarded copy, so the walk survives changes to mOwners, and an owner deleted on the way
      // reads as null and is skipped.
      Vector<SimObjectPtr<GameBase>> owners;
      for (GameBase* owner : mOwners)
         owners.push_back(owner);
      for (SimObjectPtr<GameBase>& owner : owners)
      {
         if (!self)
            return;
         if (owner)
            owner->notifyPotentialEnter(object);
      }
      if (self)
         mPassingOffer = false;
      return;
   }

   // Movers may offer themselves again while inside; only the first offer counts as entering.
   for (GameBase* inside : mObjects)
      if (inside == object)
         return;
   if (!containsObject(object))
      return;

   // Listed before any script runs, so a repeated offer made from the command finds the object
   // already inside, and a deletion reaches onDeleteNotify.
   mObjects.push_back(object);
   deleteNotify(object);

   // Both ids are taken before the command, which may delete the object or the trigger.
   const String triggerId = getIdString();
   const String objectId = object->getIdString();
   SimObjectPtr<Trigger> self(this);
   runObjectCommand(mEnterCommand, object);
   if (!self)
      return;
   if (TriggerData* data = getTriggerData())
      Con::executef4(data, "onEnterTrigger", triggerId.utf8(), objectId.utf8());
}

void Trigger::processTick(const Move* move)
{
   Parent::processTick(move);
   TriggerData* data = getTriggerData();
   if (!data || !worksOnThisSide())
      return;
   if (mObjects.empty())
      return;

   // mLastThink stays 0, so mCurrTick alone measures the wait, and it must exceed the period. If
   // TickMs is 32, a period of 100 counts 32, 64, 96, 128 over four ticks and the fifth does the
   // work; a period of 0 works every second tick. The count stands still while nobody is inside.
   if (mLastThink + U32(data->tickPeriodMS) >= mCurrTick)
   {
      mCurrTick += ProcessList::TickMs;
      return;
   }
   mLastThink = 0;
   mCurrTick = 0;

   // Commands and callbacks may delete objects inside, or the trigger itself: after each call the walk
   // stops when the trigger is gone and goes on from what is left of the list.
   SimObjectPtr<Trigger> self(this);
   const String triggerId = getIdString();
   for (S32 i = S32(mObjects.size()) - 1; i >= 0; --i)
   {
      // A script call may have shortened the list by more than one. With i at 2 and one entry
      // left, i becomes 1 and the loop's decrement makes it 0, the last valid index; with an empty
      // list it becomes -1 and the walk ends.
      if (i >= S32(mObjects.size()))
      {
         i = S32(mObjects.size());
         continue;
      }
      GameBase* object = mObjects[U32(i)];
      if (containsObject(object))
         continue;
      // Taken off the list and the notices before script runs, so a leave command that deletes the
      // object does not cause a second onLeaveTrigger through onDeleteNotify.
      mObjects.erase(U32(i));
      clearNotify(object);
      const String objectId = object->getIdString();
      runObjectCommand(mLeaveCommand, object);
      if (!self)
         return;
      // Looked up afresh, since the command may have deleted or changed the datablock.
      if (TriggerData* current = getTriggerData())
         Con::executef4(current, "onLeaveTrigger", triggerId.utf8(), objectId.utf8());
      if (!self)
         return;
   }

   if (!mTickCommand.isEmpty() && mayRunCommands())
   {
      // Evaluated as it stands, with no %obj set, and once per period however many objects are
      // inside.
      Con::evaluate(mTickCommand.utf8());
      if (!self)
         return;
   }
   // The walk or the tick command may have emptied the list, and then no tick callback is made.
   if (!mObjects.empty())
      if (TriggerData* current = getTriggerData())
         Con::executef3(current, "onTickTrigger", triggerId.utf8());
}

// --- collision ----------------------------------------------------------------------------------------------

bool Trigger::castRay(const Point3F& start, const Point3F& end, RayInfo* info)
{
   // Clips the ray against the object box one axis at a time, keeping the stretch of the ray that
   // lies inside on all axes so far; the polyhedron's planes are not consulted. With x from -1 to
   // 3 and a box from 0 to 1, entry is 0.25 and exit 0.5.
   F32 entry = 0.0f;
   F32 exit = 1.0f;
   for (U32 axis = 0; axis < 3; ++axis)
   {
      const F32 s = start[axis];
      const F32 e = end[axis];
      const F32 lo = mObjBox.minExtents[axis];
      const F32 hi = mObjBox.maxExtents[axis];
      F32 in = 0.0f;
      F32 out = 1.0f;
      if (s < e)
      {
         if (s > hi || e < lo)
            return false;
         if (s < lo)
            in = (lo - s) / (e - s);
         if (e > hi)
            out = (hi - s) / (e - s);
      }
      else
      {
         // Also takes rays that do not move on this axis. Once past this test, an s equal to e
         // lies between lo and hi, so neither division by zero below is reached.
         if (e > hi || s < lo)
            return false;
         if (s > hi)
            in = (hi - s) / (e - s);
         if (e < lo)
            out = (lo - s) / (e - s);
      }
      entry = getMax(entry, in);
      exit = getMin(exit, out);
   }
   // The axes' stretches do not overlap, so the ray misses; equal values, a touch at one point,
   // count as a hit.
   if (exit < entry)
      return false;

   // A ray that starts inside the box hits at t 0, its own start.
   info->t = entry;
   info->point.interpolate(start, end, entry);
   info->object = this;
   info->material = nullptr;
   // Not the normal of the face that was hit: it points back along the ray and is rotated into
   // world space below. A ray whose components are all 0.01 or shorter keeps its length instead of
   // being normalized.
   Point3F normal = start - end;
   const F32 length = normal.len();
   const bool tiny = normal.x * normal.x <= 0.0001f && normal.y * normal.y <= 0.0001f &&
                     normal.z * normal.z <= 0.0001f;
   if (!tiny && length > 0.0001f)
      normal /= length;
   mObjToWorld.mulV(normal);
   info->normal = normal;
   return true;
}

void Trigger::buildConvex(const Box3F& box, Convex* convex)
{
   VolumeCollision::buildBoxConvex(this, mConvexList, box, convex);
}

// --- drawing ------------------------------------------------------------------------------------------------

bool Trigger::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   // Queues the draw once per scene state and key; a trigger that is not to be drawn leaves the
   // remembered pair alone.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   if (!smRenderTriggers && !isSelected())
      return false;
   mLastState = state;
   mLastStateKey = stateKey;
   ObjectRenderDelegate draw;
   draw.bind(this, &Trigger::renderObject);
   VolumeDraw::submit(state, this, draw);
   return false;
}

void Trigger::renderObject(ObjectRenderInst*, SceneState*, BaseMatInstance* overrideMat)
{
   GFXDevice* device = GFX;
   if (overrideMat || !device)
      return;
   VolumeDraw::inFrame(device, getRenderTransform(), getScale(), [&] {
      device->getDrawer()->drawPolyhedron(VolumeDraw::stateDesc(), mPolyhedron, ColorI(255, 192, 0, 45));
   });
}

// --- ghosting -----------------------------------------------------------------------------------------------

U32 Trigger::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // Each part is led by its own flag, so an unmarked part costs one bit. unpackUpdate must read
   // the parts in this same order.
   if (stream->writeFlag(mask & TransformMask))
      stream->writeAffineTransform(mObjToWorld);
   if (stream->writeFlag(mask & PolyMask))
      TriggerPolyhedron::write(stream, mPolyhedron);
   if (stream->writeFlag(mask & EnterCmdMask))
      stream->writeLongString(MaxCommandLength, mEnterCommand.utf8());
   if (stream->writeFlag(mask & LeaveCmdMask))
      stream->writeLongString(MaxCommandLength, mLeaveCommand.utf8());
   if (stream->writeFlag(mask & TickCmdMask))
      stream->writeLongString(MaxCommandLength, mTickCommand.utf8());
   return retMask;
}

void Trigger::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->hasError() || NetConnection::getLastError()[0])
      return;
   // Set afresh with every update, so mayRunCommands judges by the connection that sent the latest
   // one.
   mFromLocalConnection = connection && connection->isLocalConnection();

   if (stream->readFlag())
   {
      MatrixF transform;
      stream->readAffineTransform(&transform);
      if (stream->hasError())
         return;
      if (!isFiniteMatrix(transform))
      {
         NetConnection::setLastError("Invalid packet. (Trigger transform)");
         return;
      }
      setTransform(transform);
   }
   if (stream->readFlag())
   {
      Polyhedron poly;
      // Read into a local, so a failed read leaves the present volume as it was.
      if (!TriggerPolyhedron::read(stream, poly, "Trigger"))
         return;
      applyPolyhedron(poly);
   }
   // The same order in which packUpdate writes them: enter, leave, tick.
   String* const commands[] = {&mEnterCommand, &mLeaveCommand, &mTickCommand};
   for (String* command : commands)
      if (stream->readFlag())
      {
         // Room for the longest text plus its closing zero. The command is replaced only after a
         // read without error.
         char buffer[MaxCommandLength + 1];
         buffer[0] = 0;
         stream->readLongString(MaxCommandLength, buffer);
         if (stream->hasError())
            return;
         *command = buffer;
      }
}

// --- console methods ----------------------------------------------------------------------------------------

ConsoleMethod(Trigger, getNumObjects, S32, 2, 2, "")
{
   return S32(object->getNumObjects());
}

ConsoleMethod(Trigger, getObject, S32, 3, 3, "(int idx)")
{
   const S32 index = dAtoi(argv[2]);
   // Checked here because Trigger::getObject indexes without a test. Text that is no number reads
   // as 0 and so gives the first object.
   if (index < 0 || U32(index) >= object->getNumObjects())
      return -1;
   return S32(object->getObject(U32(index))->getId());
}

ConsoleMethod(Trigger, setOwner, void, 3, 3, "Set owner.")
{
   // Adds to the owners rather than replacing them. An unknown id, or an object that is not a
   // GameBase, comes through as null and is ignored.
   object->addOwner(dynamic_cast<GameBase*>(Sim::findObject(argv[2])));
}

ConsoleMethod(Trigger, removeOwner, void, 3, 3, "Set owner.")
{
   object->removeOwner(dynamic_cast<GameBase*>(Sim::findObject(argv[2])));
}
