// Moving interiors: loading the moving part, the path it follows and its movement each tick, the
// datablock's sounds, and both network forms.
#include "interior/pathedInterior.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "core/volume.h"
#include "interior/interior.h"
#include "interior/interiorInstance.h"
#include "math/mathTypes.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/pathManager.h"
#include "sceneGraph/simPath.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTypes.h"
#include "sim/netConnection.h"

#include <cmath>

// Keeps a part of an interior at a time along a path and carries that time to clients. On the
// server resolvePath finds the path in the object's group, processTick steps pathPosition towards
// targetPosition, and the two setters change those times and raise the mask bits that packUpdate
// acts on. On a client unpackUpdate fills the same fields, and onAdd needs the file name and index
// from it to find the part. The datablock brings sound ids over the network first, and preload
// turns them into the profiles from which onNewDataBlock starts the sustain sound.
IMPLEMENT_CO_DATABLOCK_V1(PathedInteriorData);
IMPLEMENT_CO_NETOBJECT_V1(PathedInterior);

namespace
{
   // Paired by index with the Sound enum and with sounds[], so the order here must follow the
   // enum. A sound added to the enum without a name here would leave a null field name.
   const char* const SoundFields[PathedInteriorData::SoundCount] = {"StartSound", "SustainSound", "StopSound"};

   /// The matrix with its position replaced.
   MatrixF placedAt(MatrixF matrix, const Point3F& position)
   {
      // The matrix came in by value, so the caller's own transform is not changed.
      matrix.setPosition(position);
      return matrix;
   }
}

// --- the datablock ----------------------------------------------------------------------------------------

PathedInteriorData::PathedInteriorData()
{
   // The header gives these arrays no initial values, and packData tests sounds[i] before anything
   // need have set it.
   for (U32 i = 0; i < SoundCount; ++i)
   {
      sounds[i] = nullptr;
      soundIds[i] = 0;
   }
}

void PathedInteriorData::initPersistFields()
{
   // Each name is bound to one array slot by its byte offset: with 8-byte pointers SustainSound,
   // index 1, lies 8 bytes past the start of sounds.
   for (U32 i = 0; i < SoundCount; ++i)
      addField(SoundFields[i], TypeSFXProfilePtr, Offset(sounds, PathedInteriorData) + i * sizeof(SFXProfile*),
               "A sound of the run.");
   Parent::initPersistFields();
}

void PathedInteriorData::packData(BitStream* stream)
{
   for (U32 i = 0; i < SoundCount; ++i)
   {
      // A datablock that came from the network sends on the ids it holds.
      const U32 id = sounds[i] ? sounds[i]->getId() : soundIds[i];
      // The ranged write can carry only ids from AudioIdFirst to AudioIdLast. Any other id goes
      // out as a clear flag, and the receiver stores 0 for it.
      const bool sent = id >= InteriorInstance::AudioIdFirst && id <= InteriorInstance::AudioIdLast;
      if (stream->writeFlag(sent))
         stream->writeRangedU32(id, InteriorInstance::AudioIdFirst, InteriorInstance::AudioIdLast);
   }
   // The parent's data follows the sounds; unpackData must keep this same order or every later
   // read is shifted.
   Parent::packData(stream);
}

void PathedInteriorData::unpackData(BitStream* stream)
{
   for (U32 i = 0; i < SoundCount; ++i)
   {
      // A profile from an earlier packet is dropped, so packData falls back on the new id until
      // preload has looked it up.
      sounds[i] = nullptr;
      soundIds[i] = stream->readFlag()
                       ? stream->readRangedU32(InteriorInstance::AudioIdFirst, InteriorInstance::AudioIdLast)
                       : 0;
   }
   Parent::unpackData(stream);
}

bool PathedInteriorData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;
   // A server keeps the profiles its fields named. On a client an id of 0 is passed over and its
   // profile stays null.
   if (!server)
      for (U32 i = 0; i < SoundCount; ++i)
         if (soundIds[i])
            sounds[i] = dynamic_cast<SFXProfile*>(Sim::findObject(SimObjectId(soundIds[i])));
   return true;
}

// --- the object -------------------------------------------------------------------------------------------

PathedInterior::PathedInterior() : interiorResource(nullptr)
{
   mTypeMask = InteriorObjectType;
   mNetFlags |= Ghostable;
}

PathedInterior::~PathedInterior() = default;

void PathedInterior::initPersistFields()
{
   addField("interiorResource", TypeFilename, Offset(interiorResource, PathedInterior), "The interior file.");
   addField("interiorIndex", TypeS32, Offset(interiorIndex, PathedInterior),
            "Which of the file's moving parts this is.");
   addField("basePosition", TypeMatrixPosition, Offset(baseTransform, PathedInterior), "The part's position.");
   addField("baseRotation", TypeMatrixRotation, Offset(baseTransform, PathedInterior), "The part's rotation.");
   addField("baseScale", TypePoint3F, Offset(baseScale, PathedInterior), "The part's scale.");
   Parent::initPersistFields();
}

bool PathedInterior::onAdd()
{
   if (!Parent::onAdd())
      return false;

   const char* name = interiorResource ? interiorResource : "";
   // A client opens only what lies in the game's own mounts, whatever its server names.
   const bool allowed = name[0] && (isServerObject() || NetConnection::isGameFileName(name));
   const Varnok::Path path = Varnok::FS::GetMountSystem()->normalize(Varnok::Path(name));
   // The old handle is released first, so a name that is not allowed ends in the null check below
   // and not with the resource of an earlier add.
   interiorRes = Resource<InteriorResource>();
   if (allowed)
      interiorRes = ResourceManager::get().load(path);
   InteriorResource* resource = interiorRes.getPointer();
   if (!resource)
      return false;
   // An index past the moving parts fails the add as a missing part does.
   if (interiorIndex < 0 || U32(interiorIndex) >= resource->subObjects.size() || !resource->subObjects[interiorIndex])
      return false;
   // A plain pointer into the resource: interiorRes has to stay held for as long as interior is
   // used.
   interior = resource->subObjects[interiorIndex];

   // The object box must be in place before the world box is worked out from it.
   mObjBox = interior->boundingBox;
   resetWorldBox();
   setScale(baseScale);
   setTransform(baseTransform);
   if (isClientObject())
   {
      interior->prepForRendering(path.getFullPath().utf8());
      // On a client the offset is set only here; unpackUpdate puts the object back at it whenever
      // a path time arrives.
      offset = baseTransform.getPosition();
      setTransform(placedAt(getTransform(), offset));
   }
   addToScene();
   return true;
}

void PathedInterior::onRemove()
{
   // The sound source is an object of its own, so it has to be deleted along with its owner.
   if (isClientObject())
      deleteSustainSource();
   removeFromScene();
   Parent::onRemove();
}

void PathedInterior::deleteSustainSource()
{
   if (sustainSource)
      sustainSource->deleteObject();
   // Clearing the pointer lets onRemove and onNewDataBlock both call this without deleting a
   // source twice.
   sustainSource = nullptr;
}

bool PathedInterior::onNewDataBlock(GameBaseData* dataBlock)
{
   // A datablock of another class becomes null here, which on a client means no sustain sound.
   datablock = dynamic_cast<PathedInteriorData*>(dataBlock);
   if (isClientObject())
   {
      // The old source goes first: a new datablock without a sustain sound then leaves silence,
      // not the former loop.
      deleteSustainSource();
      SFXProfile* sustain = datablock ? datablock->sounds[PathedInteriorData::SustainSound] : nullptr;
      SFXSystem* system = SFXSystem::getSingleton();
      if (sustain && system)
      {
         sustainSource = system->createSource(sustain, &getTransform());
         if (sustainSource)
            sustainSource->play(-1.0f);
      }
   }
   return Parent::onNewDataBlock(dataBlock);
}

// --- the path ---------------------------------------------------------------------------------------------

void PathedInterior::resolvePath()
{
   // Once a key is found, later calls change nothing. While it is -1 each call searches again, so
   // a path that joins the group later is still picked up.
   if (!isServerObject() || pathKey != -1)
      return;
   if (SimGroup* group = getGroup())
      for (SimObject* member : *group)
         if (auto* path = dynamic_cast<SimPath::Path*>(member))
         {
            pathKey = path->getPathId();
            break;
         }
   offset = baseTransform.getPosition();
}

U32 PathedInterior::pathTotalTime() const
{
   const PathManager* manager = isServerObject() ? gServerPathManager : gClientPathManager;
   // The sign is tested before the cast, because -1 as a U32 would ask for path 4294967295.
   return manager && pathKey >= 0 ? manager->getPathTotalTime(U32(pathKey)) : 0;
}

void PathedInterior::processTick(const Move* move)
{
   Parent::processTick(move);
   if (!isServerObject() || pathKey < 0)
      return;
   // Positions here are whole numbers held in an F64, so the equality test below is exact. The two
   // run-round targets are negative and never equal a position, which stays between 0 and the
   // total.
   const F64 total = F64(pathTotalTime());
   // A path that takes no time has nowhere to go.
   if (total <= 0.0 || F64(targetPosition) == pathPosition)
      return;
   S32 step = 0;
   if (targetPosition == RunForward)
      step = TickStep;
   else if (targetPosition == RunBackward)
      step = -TickStep;
   else
      step = mClamp(targetPosition - S32(pathPosition), -TickStep, TickStep);
   pathPosition += step;
   // Wraps round the path: with a total of 1000, 990 + 32 = 1022 becomes 22, and 10 - 32 = -22
   // becomes 978. A loop is needed because a path shorter than a step wraps more than once. The
   // total itself is kept, so a target at the very end can be reached.
   while (pathPosition > total)
      pathPosition -= total;
   while (pathPosition < 0.0)
      pathPosition += total;
}

void PathedInterior::setPathPosition(S32 time)
{
   resolvePath();
   if (pathKey < 0)
      return;
   const S32 total = S32(pathTotalTime());
   // Negative times all become 0 here; RunForward and RunBackward have no meaning as a position.
   const S32 kept = time < 0 ? 0 : (time > total ? total : time);
   pathPosition = kept;
   // With the target equal to the position, processTick has nothing left to do and the object
   // stays put.
   targetPosition = kept;
   setMaskBits(TargetMask | PositionMask);
}

void PathedInterior::setTargetPosition(S32 time)
{
   resolvePath();
   if (pathKey < 0)
      return;
   const S32 total = S32(pathTotalTime());
   // RunBackward is the lowest value let through: -1 and -2 pass, -5 becomes 0, and 5000 on a path
   // of 3000 becomes 3000.
   const S32 kept = time < RunBackward ? 0 : (time > total ? total : time);
   // An unchanged target raises no mask bit and so costs no update.
   if (kept == targetPosition)
      return;
   targetPosition = kept;
   setMaskBits(TargetMask);
}

// --- the wire ---------------------------------------------------------------------------------------------

U32 PathedInterior::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // The key must be known before the base block writes it.
   resolvePath();
   const U32 result = Parent::packUpdate(connection, mask, stream);
   // Without a path the width is not used, as both time blocks below require a key.
   const U32 bits = gServerPathManager && pathKey >= 0 ? gServerPathManager->getPathTimeBits(U32(pathKey)) : 1;
   if (stream->writeFlag((mask & BaseMask) != 0))
   {
      stream->writeString(interiorResource ? interiorResource : "");
      stream->write(U32(interiorIndex));
      stream->writeAffineTransform(baseTransform);
      stream->write(baseScale.x);
      stream->write(baseScale.y);
      stream->write(baseScale.z);
      // The key goes ahead of the times because the reader takes their width from it. A key of -1
      // survives the trip through U32 and back.
      stream->write(U32(pathKey));
   }
   if (stream->writeFlag((mask & PositionMask) && pathKey != -1))
      stream->writeInt(S32(pathPosition), S32(bits));
   if (stream->writeFlag((mask & TargetMask) && pathKey != -1))
   {
      // writeInt is given a width meant for path times, so the negative targets travel as flags:
      // one for negative, one for which direction.
      if (stream->writeFlag(targetPosition < 0))
         stream->writeFlag(targetPosition == RunForward);
      else
         stream->writeInt(targetPosition, S32(bits));
   }
   return result;
}

void PathedInterior::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->readFlag())
   {
      char text[256];
      stream->readString(text);
      // The text buffer is local, so the field must hold the string table's copy.
      interiorResource = StringTable::insert(text);
      U32 index = 0;
      stream->read(&index);
      interiorIndex = S32(index);
      stream->readAffineTransform(&baseTransform);
      stream->read(&baseScale.x);
      stream->read(&baseScale.y);
      stream->read(&baseScale.z);
      U32 key = 0;
      stream->read(&key);
      pathKey = S32(key);
      // One value that is not finite discards the whole placement, and the rest of the packet is
      // left unread.
      bool finite = std::isfinite(baseScale.x) && std::isfinite(baseScale.y) && std::isfinite(baseScale.z);
      for (U32 i = 0; i < 16; ++i)
         finite = finite && std::isfinite(baseTransform[i]);
      if (!finite)
      {
         baseTransform.identity();
         baseScale.set(1.0f, 1.0f, 1.0f);
         NetConnection::setLastError("Invalid packet. (PathedInterior placement)");
         return;
      }
   }

   // The times are as wide as the path needs; a client without the path cannot tell where they end.
   const PathManager::PathEntry* path =
      gClientPathManager && pathKey >= 0 ? gClientPathManager->getPath(U32(pathKey)) : nullptr;
   // Has to equal the width the server wrote with, or everything after the first time is misread.
   const U32 bits = path ? gClientPathManager->getPathTimeBits(U32(pathKey)) : 1;
   if (stream->readFlag())
   {
      if (!path)
      {
         NetConnection::setLastError("PathedInterior::unpackUpdate - path %d is not known here", pathKey);
         return;
      }
      pathPosition = stream->readInt(S32(bits));
      // Before the object is added there is no offset yet; onAdd does the placing then.
      if (isProperlyAdded())
         setTransform(placedAt(getTransform(), offset));
   }
   if (stream->readFlag())
   {
      // A run round the path needs no time width, so it is read even where the path is unknown.
      if (stream->readFlag())
         targetPosition = stream->readFlag() ? RunForward : RunBackward;
      else if (!path)
      {
         NetConnection::setLastError("PathedInterior::unpackUpdate - path %d is not known here", pathKey);
         return;
      }
      else
         targetPosition = stream->readInt(S32(bits));
   }
}

// --- collision and drawing --------------------------------------------------------------------------------

bool PathedInterior::buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF&)
{
   if (!interiorRes.getPointer() || !interior)
      return false;
   // The list needs the transform and the owner before the part adds polygons to it.
   polyList->setTransform(&mObjToWorld, mObjScale);
   polyList->setObject(this);
   return interior->buildPolyList(polyList, box, mWorldToObj, mObjScale);
}

bool PathedInterior::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   mLastState = state;
   mLastStateKey = stateKey;
   return false;
}

// --- script -----------------------------------------------------------------------------------------------

ConsoleMethod(PathedInterior, setPathPosition, void, 3, 3, "")
{
   // Text that is not a number reads as 0, which jumps to the start of the path.
   object->setPathPosition(dAtoi(argv[2]));
}

ConsoleMethod(PathedInterior, setTargetPosition, void, 3, 3, "")
{
   // Scripts may pass -1 or -2 here to keep the object running round the path.
   object->setTargetPosition(dAtoi(argv[2]));
}
