// Mission markers: editor-only scene membership, way points and their team type, spawn spheres and
// camera bookmarks, with their updates.
#include "V3D/missionMarker.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/objectTypes.h"
#include "sim/netConnection.h"
#include "worldEditor/editTSCtrl.h"

#include <cmath>

// Implements level markers that exist on server and clients but join the scene only while the
// mission editor is on. The base marker handles scene membership, the datablock check and the
// transform, and each derived kind adds its own fields behind its own mask bits. A change on the
// server sets a mask bit, packUpdate writes a flag and the data for it, and unpackUpdate reads
// them back in the same order. Derived updates call the parent first and stop if it failed, since
// the stream position is then no longer reliable.
IMPLEMENT_CO_DATABLOCK_V1(MissionMarkerData);
IMPLEMENT_CO_NETOBJECT_V1(MissionMarker);
IMPLEMENT_CO_NETOBJECT_V1(WayPoint);
IMPLEMENT_CO_NETOBJECT_V1(SpawnSphere);
IMPLEMENT_CO_NETOBJECT_V1(CameraBookmark);

namespace
{
   // One NaN or infinity in a transform would spread into every position computed from it, so all
   // 16 elements must pass.
   bool isFiniteMatrix(const MatrixF& matrix)
   {
      for (U32 i = 0; i < 16; ++i)
         if (!std::isfinite(matrix[i]))
            return false;
      return true;
   }

   // Null and empty names both become the string table's own empty entry, so writeString never
   // gets a null name after an inspector edit.
   StringTableEntry orEmpty(StringTableEntry name)
   {
      return (name && name[0]) ? name : StringTable::insert("");
   }

   /// A marker's name as the short-string reader gives it, interned with its letter case; false (and
   /// the name kept) when the stream ran out.
   bool readName(BitStream* stream, StringTableEntry& name)
   {
      // Short strings carry at most 255 characters, which with the terminator fills the buffer.
      char buffer[256];
      buffer[0] = 0;
      stream->readString(buffer);
      if (stream->hasError())
         return false;
      name = StringTable::insert(buffer, true);
      return true;
   }
}

// --- the marker ---------------------------------------------------------------------------------------------

MissionMarker::MissionMarker()
{
   mTypeMask |= StaticObjectType | StaticShapeObjectType;
   mNetFlags |= Ghostable | ScopeAlways;
}

void MissionMarker::showInEditor()
{
   // Both onAdd and onEditorEnable can lead here; the flag keeps the marker from entering the
   // scene twice.
   if (mAddedToScene)
      return;
   addToScene();
   mAddedToScene = true;
}

void MissionMarker::hideFromEditor()
{
   if (!mAddedToScene)
      return;
   removeFromScene();
   mAddedToScene = false;
}

bool MissionMarker::onAdd()
{
   if (!Parent::onAdd() || !mDataBlock)
      return false;
   // A marker created while the editor is already open would otherwise stay out of the scene until
   // the next onEditorEnable.
   if (gEditingMission)
      showInEditor();
   return true;
}

void MissionMarker::onRemove()
{
   // Leaves the scene before the parent takes the object down. With the editor off this does
   // nothing, because the marker was never added.
   hideFromEditor();
   Parent::onRemove();
}

void MissionMarker::inspectPostApply()
{
   Parent::inspectPostApply();
   // The inspector can change position and scale without going through setTransform, so the bit is
   // set here too.
   setMaskBits(PositionMask);
}

void MissionMarker::onEditorEnable()
{
   showInEditor();
}

void MissionMarker::onEditorDisable()
{
   hideFromEditor();
}

bool MissionMarker::onNewDataBlock(GameBaseData* dataBlock)
{
   // The type is tested first, so the parent never takes a datablock of another kind. A null
   // datablock fails the cast and is refused as well.
   if (!dynamic_cast<MissionMarkerData*>(dataBlock) || !Parent::onNewDataBlock(dataBlock))
      return false;
   scriptOnNewDataBlock();
   return true;
}

void MissionMarker::setTransform(const MatrixF& mat)
{
   Parent::setTransform(mat);
   setMaskBits(PositionMask);
}

U32 MissionMarker::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // Scale shares the bit with the transform, so setting PositionMask for either one resends both.
   if (stream->writeFlag(mask & PositionMask))
   {
      stream->writeAffineTransform(mObjToWorld);
      stream->write(mObjScale.x);
      stream->write(mObjScale.y);
      stream->write(mObjScale.z);
   }
   return retMask;
}

void MissionMarker::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // The parent can refuse a packet through setLastError without the stream itself reporting an
   // error, so both are checked.
   if (stream->hasError() || NetConnection::getLastError()[0])
      return;
   if (stream->readFlag())
   {
      MatrixF transform;
      stream->readAffineTransform(&transform);
      Point3F scale;
      stream->read(&scale.x);
      stream->read(&scale.y);
      stream->read(&scale.z);
      if (stream->hasError())
         return;
      // The sum tests three scales at once: a NaN or infinity in any of them makes it non-finite.
      // Huge finite scales whose sum overflows, such as 3e38 twice, are refused too.
      if (!isFiniteMatrix(transform) || !std::isfinite(scale.x + scale.y + scale.z))
      {
         NetConnection::setLastError("Invalid packet. (MissionMarker transform)");
         return;
      }
      // Calls SceneObject's version directly, past the override above that would mark the position
      // as changed.
      SceneObject::setTransform(transform);
      setScale(scale);
   }
}

// --- way points ---------------------------------------------------------------------------------------------

ConsoleType(TypeWayPointTeam, WayPointTeam, "WayPointTeam")

ConsoleGetType(TypeWayPointTeam)
{
   char* buffer = Con::getReturnBuffer(32);
   dSprintf(buffer, 32, "%d", static_cast<WayPointTeam*>(dptr)->mTeamId);
   return buffer;
}

ConsoleSetType(TypeWayPointTeam)
{
   WayPointTeam* team = static_cast<WayPointTeam*>(dptr);
   if (argc < 1)
      return;
   team->mTeamId = dAtoi(argv[0]);
   // Until onAdd sets the back pointer, as while fields are being loaded, only the number is
   // stored. onAdd then marks the team for sending. Later writes from script mark it here.
   if (team->mWayPoint && team->mWayPoint->isServerObject())
      team->mWayPoint->setMaskBits(WayPoint::UpdateTeamMask);
}

void WayPoint::initPersistFields()
{
   addGroup("Misc");
   addField("name", TypeCaseString, Offset(mName, WayPoint));
   addField("team", TypeWayPointTeam, Offset(mTeam, WayPoint));
   endGroup("Misc");
   Parent::initPersistFields();
}

bool WayPoint::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Clients collect way points in the set. The server instead links the team to its owner, which
   // lets later field writes reach the network, and marks name and team for the first update.
   if (isClientObject())
   {
      if (SimSet* set = Sim::getWayPointSet())
         set->addObject(this);
   }
   else
   {
      mTeam.mWayPoint = this;
      setMaskBits(UpdateNameMask | UpdateTeamMask);
   }
   return true;
}

void WayPoint::inspectPostApply()
{
   Parent::inspectPostApply();
   // The inspector may have left a null name, which must be replaced before the mask bit gets it
   // packed.
   mName = orEmpty(mName);
   setMaskBits(UpdateNameMask | UpdateTeamMask);
}

void WayPoint::setHidden(bool hidden)
{
   // The bit can be set before the new value is stored because packUpdate calls isHidden only when
   // it writes.
   if (isServerObject())
      setMaskBits(UpdateHiddenMask);
   SimObject::setHidden(hidden);
}

U32 WayPoint::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->writeFlag(mask & UpdateNameMask))
      stream->writeString(mName);
   if (stream->writeFlag(mask & UpdateTeamMask))
      stream->write(mTeam.mTeamId);
   // Two flags: the first says that the hidden state is included, the second is the state itself.
   if (stream->writeFlag(mask & UpdateHiddenMask))
      stream->writeFlag(isHidden());
   return retMask;
}

void WayPoint::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->hasError() || NetConnection::getLastError()[0])
      return;
   // A failed name read ends the update, leaving name, team and hidden state as they were.
   if (stream->readFlag() && !readName(stream, mName))
      return;
   if (stream->readFlag())
      stream->read(&mTeam.mTeamId);
   if (stream->readFlag())
      SimObject::setHidden(stream->readFlag());
}

// --- spawn spheres ------------------------------------------------------------------------------------------

SpawnSphere::SpawnSphere() = default;

void SpawnSphere::initPersistFields()
{
   addGroup("Spawn");
   addField("spawnClass", TypeRealString, Offset(mSpawnClass, SpawnSphere));
   addField("spawnDatablock", TypeRealString, Offset(mSpawnDataBlock, SpawnSphere));
   addField("spawnProperties", TypeRealString, Offset(mSpawnProperties, SpawnSphere));
   addField("spawnScript", TypeCommand, Offset(mSpawnScript, SpawnSphere),
            "Command to execute when spawning an object. New object id is stored in $SpawnObject.  Max 255 "
            "characters.");
   addField("autoSpawn", TypeBool, Offset(mAutoSpawn, SpawnSphere));
   endGroup("Spawn");

   addGroup("Dimensions");
   addField("radius", TypeF32, Offset(mRadius, SpawnSphere));
   endGroup("Dimensions");

   addGroup("Weight");
   addField("sphereWeight", TypeF32, Offset(mSphereWeight, SpawnSphere));
   addField("indoorWeight", TypeF32, Offset(mIndoorWeight, SpawnSphere));
   addField("outdoorWeight", TypeF32, Offset(mOutdoorWeight, SpawnSphere));
   endGroup("Weight");

   Parent::initPersistFields();
}

bool SpawnSphere::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (isServerObject())
   {
      setMaskBits(UpdateSphereMask);
      // The script callback runs before the automatic spawn, so any spawn settings it changes are
      // used for that spawn.
      Con::executef2(this, "onAdd");
      if (mAutoSpawn)
         spawnObject(String());
   }
   return true;
}

void SpawnSphere::inspectPostApply()
{
   Parent::inspectPostApply();
   setMaskBits(UpdateSphereMask);
}

SimObject* SpawnSphere::spawnObject(const String& additionalProps)
{
   // With spawnProperties "a=1;" and an extra "b=2;", the spawn gets "a=1; b=2;", so the extra
   // settings come after the sphere's own.
   const String properties = mSpawnProperties + " " + additionalProps;
   SimObject* spawned = Sim::spawnObject(mSpawnClass, mSpawnDataBlock, mSpawnName, properties, mSpawnScript);
   // A missing group gives a null cast, and the object is then returned without being put in any
   // group here.
   if (spawned)
      if (SimGroup* cleanup = dynamic_cast<SimGroup*>(Sim::findObject("MissionCleanup")))
         cleanup->addObject(spawned);
   return spawned;
}

U32 SpawnSphere::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // One bit covers all ten values, so changing only the radius resends the strings as well.
   if (stream->writeFlag(mask & UpdateSphereMask))
   {
      stream->writeFlag(mAutoSpawn);
      stream->write(mSpawnClass);
      stream->write(mSpawnDataBlock);
      stream->write(mSpawnName);
      stream->write(mSpawnProperties);
      stream->write(mSpawnScript);
      stream->write(mRadius);
      stream->write(mSphereWeight);
      stream->write(mIndoorWeight);
      stream->write(mOutdoorWeight);
   }
   return retMask;
}

void SpawnSphere::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->hasError() || NetConnection::getLastError()[0])
      return;
   if (stream->readFlag())
   {
      // Must match packUpdate's order exactly, as the values carry no tags: the auto-spawn flag,
      // five strings, then four floats.
      mAutoSpawn = stream->readFlag();
      stream->read(mSpawnClass);
      stream->read(mSpawnDataBlock);
      stream->read(mSpawnName);
      stream->read(mSpawnProperties);
      stream->read(mSpawnScript);
      stream->read(&mRadius);
      stream->read(&mSphereWeight);
      stream->read(&mIndoorWeight);
      stream->read(&mOutdoorWeight);
   }
}

ConsoleMethod(SpawnSphere, spawnObject, S32, 2, 3,
              "([string additionalProps]) Spawns the object based                                                        "
              "on the SpawnSphere's class, datablock, properties,                                                        "
              "and script settings. Allows you to pass in extra properties.")
{
   // Without the optional argument the extra properties are empty. A failed spawn returns -1 to
   // script instead of an object id.
   SimObject* spawned = object->spawnObject(argc > 2 ? String(argv[2]) : String());
   return spawned ? S32(spawned->getId()) : -1;
}

// --- camera bookmarks ---------------------------------------------------------------------------------------

void CameraBookmark::initPersistFields()
{
   Parent::initPersistFields();
   // Comes after the parent call, since the field has to be registered before it can be removed.
   removeField("nameTag");
}

void CameraBookmark::callScript(const char* method)
{
   // Client ghosts never call script from here, so on a host running both sides each event reaches
   // script once.
   if (isServerObject() && isMethod(method))
      Con::executef2(this, method);
}

bool CameraBookmark::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (isServerObject())
   {
      setMaskBits(UpdateNameMask);
      // Called after Parent::onAdd has succeeded, so script gets a fully registered object.
      callScript("onAdd");
   }
   return true;
}

void CameraBookmark::onRemove()
{
   // Script runs before the parent's removal, while the object can still be looked up and used.
   callScript("onRemove");
   Parent::onRemove();
}

void CameraBookmark::onGroupAdd()
{
   callScript("onGroupAdd");
}

void CameraBookmark::onGroupRemove()
{
   callScript("onGroupRemove");
}

void CameraBookmark::inspectPostApply()
{
   Parent::inspectPostApply();
   mName = orEmpty(mName);
   setMaskBits(UpdateNameMask);
   // Comes last, so script sees the cleaned name and can change it before the next update is
   // packed.
   callScript("onInspectPostApply");
}

U32 CameraBookmark::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->writeFlag(mask & UpdateNameMask))
      stream->writeString(mName);
   return retMask;
}

void CameraBookmark::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->hasError() || NetConnection::getLastError()[0])
      return;
   if (stream->readFlag())
      readName(stream, mName);
}
