// The static shape object: its fields, the shape it loads (and loads again when the file changes), its ticks,
// its materials and its network form.
#include "V3D/tsStatic.h"

#include "V3D/gameFrameworkHooks.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/simEvents.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxVertexTypes.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "platform/profiler.h"
#include "sim/netConnection.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsShapeResource.h"

#include <cmath>

IMPLEMENT_CO_NETOBJECT_V1(TSStatic);

namespace
{
   const EnumTable::Enums gCollisionTypeEnums[] = {
      {TSStatic::None, "None"},
      {TSStatic::Bounds, "Bounds"},
      {TSStatic::CollisionMesh, "Collision Mesh"},
      {TSStatic::VisibleMesh, "Visible Mesh"},
   };
   // The count must match the entries above. The enum's values run from None to VisibleMesh
   // without a gap, which the range check in unpackUpdate also relies on.
   const EnumTable gCollisionTypeTable(4, gCollisionTypeEnums);

   /// Re-creates the shape once the change notification that asked for it has finished: loading the file
   /// again watches it again, which must not happen while its watch is being called.
   class ReloadShapeEvent : public SimEvent
   {
   public:
      // The cast holds because onResourceChanged posts this event to a TSStatic. The result is
      // dropped: a failed reload leaves the object in the scene with a null mShapeInstance, which
      // is why the ticks and queries test that pointer.
      void process(SimObject* object) override { static_cast<TSStatic*>(object)->_createShape(); }
   };

   bool isFinite(const F32* values, U32 count)
   {
      for (U32 i = 0; i < count; ++i)
         if (!std::isfinite(values[i]))
            return false;
      return true;
   }
}

TSStatic::TSStatic()
{
   // The name must not be null, since onResourceChanged reads its first character without a test.
   mShapeName = StringTable::insert("");
   mTypeMask |= StaticObjectType | StaticTSObjectType | StaticRenderedObjectType | 0x10000000u;
   // The object is sent to clients as a ghost and stays in scope for them wherever they are in the
   // level.
   mNetFlags |= Ghostable | ScopeAlways;
   mConvexList.setObject(this);
}

// Repeats the cleanup of onRemove for an object that was never added. After a normal removal the
// pointers are already null and the lists empty, so nothing is freed twice.
TSStatic::~TSStatic()
{
   mConvexList.nukeList();
   delete mShapeInstance;
   mShapeInstance = nullptr;
   releasePhysicsMesh();
}

// The console writes these fields straight into the members, so an edit does not rebuild the
// collision until inspectPostApply runs.
void TSStatic::initPersistFields()
{
   addGroup("Media");
   addField("shapeName", TypeFilename, Offset(mShapeName, TSStatic), "Name and path to model file.");
   addField("playAmbient", TypeBool, Offset(mPlayAmbient, TSStatic), "Play the \"ambient\" animation.");
   endGroup("Media");

   addGroup("Lighting");
   addField("receiveSunLight", TypeBool, Offset(receiveSunLight, TSStatic), "Shape lighting affected by global Sun");
   addField("receiveLMLighting", TypeBool, Offset(receiveLMLighting, TSStatic),
            "Shape lighting affected by nearby lightmaps");
   addField("useCustomAmbientLighting", TypeBool, Offset(useCustomAmbientLighting, TSStatic),
            "Ambient light color (in low/no lighting condition))which overrides other sources, such as Sun.");
   addField("customAmbientLighting", TypeColorF, Offset(customAmbientLighting, TSStatic));
   addField("lightGroupName", TypeRealString, Offset(lightGroupName, TSStatic),
            "Groups shape in a set with other objects affected by a designatedlight source.");
   endGroup("Lighting");

   addGroup("Collision");
   addField("collisionType", TypeEnum, Offset(mCollisionType, TSStatic), 1, &gCollisionTypeTable);
   addField("allowPlayerStep", TypeBool, Offset(mAllowPlayerStep, TSStatic), "Allow a player to collide with this object.");
   endGroup("Collision");

   addGroup("Debug");
   addField("renderNormals", TypeF32, Offset(mRenderNormals, TSStatic),
            "Debug rendering mode which highlights shape normals.");
   endGroup("Debug");

   Parent::initPersistFields();
}

// --- life ---------------------------------------------------------------------------------------------------

bool TSStatic::onAdd()
{
   PROFILE_SCOPE(TSStatic_onAdd);
   // The server alone decides the collision type; a client receives it through unpackUpdate.
   if (isServerObject())
   {
      // Older levels asked for triangle collision through a dynamic field; it is read once and dropped.
      static StringTableEntry polysoup = StringTable::insert("usePolysoup");
      const char* value = getDataField(polysoup, nullptr);
      if (value && value[0])
      {
         // A true value overrides whatever collisionType the level set; a false one leaves that
         // setting alone.
         if (stringToBool(value))
            mCollisionType = VisibleMesh;
         setDataField(polysoup, nullptr, "");
      }
   }

   if (!Parent::onAdd())
      return false;
   if (!_createShape())
   {
      Con::errorf("TSStatic::onAdd() - Shape creation failed!");
      return false;
   }
   setRenderTransform(mObjToWorld);
   // Must be paired with the removal in onRemove, or a later file change would call into a deleted
   // object.
   ResourceManager::get().getChangedSignal().notify(this, &TSStatic::onResourceChanged, 0.5f);
   addToScene();
   return true;
}

// The convex pieces and the physics body go before the shape instance, because they refer to its
// meshes. The ambient thread belongs to the instance, so its pointer is cleared rather than
// deleted.
void TSStatic::onRemove()
{
   mConvexList.nukeList();
   releasePhysicsMesh();
   removeFromScene();
   ResourceManager::get().getChangedSignal().remove(this, &TSStatic::onResourceChanged);
   delete mShapeInstance;
   mShapeInstance = nullptr;
   mAmbientThread = nullptr;
   Parent::onRemove();
}

// The transform, the scale and the other fields go out with any update, so a mask bit is enough
// for them. prepCollision rebuilds the server's own details and physics body and also marks the
// collision type for sending.
void TSStatic::inspectPostApply()
{
   Parent::inspectPostApply();
   if (isServerObject())
   {
      setMaskBits(AdvancedStaticOptionsMask);
      prepCollision();
   }
}

// Runs from onAdd and again from ReloadShapeEvent, so it first takes down everything built from
// the previous shape. A false result leaves the object without a shape instance, collision details
// or physics body.
bool TSStatic::_createShape()
{
   // Cleared before anything can fail, so that a file change after a failed load can still ask for
   // another try.
   mReloadPending = false;
   mCollisionDetails.clear();
   mLOSDetails.clear();
   // The pieces and the physics body point into the old shape's meshes.
   mConvexList.nukeList();
   releasePhysicsMesh();
   delete mShapeInstance;
   mShapeInstance = nullptr;
   mAmbientThread = nullptr;
   // Emptied here so that the failing returns below do not leave the old shape in place.
   mShape = Resource<TSShape>();

   if (!mShapeName || !mShapeName[0])
   {
      Con::errorf("TSStatic::_createShape() - No shape name!");
      return false;
   }
   mShapeHash = hashString(mShapeName);
   mShape = ResourceManager::get().load(Varnok::Path(mShapeName));
   if (!mShape.isValid())
   {
      Con::errorf("TSStatic::_createShape() - Unable to load shape: %s", mShapeName);
      return false;
   }
   // A list that does not load is an error only once files came from the server: the missing ones were
   // to be among them.
   if (isClientObject() && !mShape->preloadMaterialList(mShape.getPath()) && NetConnection::smFilesWereDownloaded)
      return false;

   // The world box must be current before prepCollision runs, because makePhysicsMesh collects the
   // triangles that lie within it.
   mObjBox = mShape->bounds;
   resetWorldBox();

   mShapeInstance = new TSShapeInstance(mShape, isClientObject());
   prepCollision();

   // The thread is made whether or not mPlayAmbient is set. Switching that flag later then just
   // starts or stops the stepping, without touching the shape. A shape with no such sequence
   // leaves mAmbientThread null, and the ticks skip it.
   const S32 ambient = mShape->findSequence("ambient");
   if (ambient != -1)
   {
      if (!mAmbientThread)
         mAmbientThread = mShapeInstance->addThread();
      if (mAmbientThread)
         mShapeInstance->setSequence(mAmbientThread, ambient, 0.0f);
   }
   return true;
}

void TSStatic::onResourceChanged(ResourceBase::Signature signature, const Varnok::Path& path)
{
   // The signal reports every kind of resource, so other types are dropped by their signature
   // before any path is compared.
   if (signature != Resource<TSShape>::signature() || !mShapeName[0])
      return;
   // The resource manager names files without regard to letter case, and so does this.
   const String changed = path.getFullPath();
   // Compares with the name as it was set and with the path of the loaded resource, since the two
   // may differ. The first test also works after a failed load, when there is no valid resource,
   // so a repaired file is picked up.
   const bool ours = dStricmp(changed.utf8(), Varnok::Path(mShapeName).getFullPath().utf8()) == 0 ||
                     (mShape.isValid() && dStricmp(changed.utf8(), mShape.getPath().getFullPath().utf8()) == 0);
   // Several notifications before the event runs lead to one reload; _createShape clears the flag.
   if (ours && !mReloadPending)
   {
      mReloadPending = true;
      Sim::postEvent(this, new ReloadShapeEvent, Sim::getCurrentTime());
   }
}

// The render transform is set along with the real one, so a moved shape is drawn at its new place
// at once instead of gliding there.
void TSStatic::setTransform(const MatrixF& mat)
{
   Parent::setTransform(mat);
   setRenderTransform(mat);
}

void TSStatic::setScale(const Point3F& scale)
{
   Parent::setScale(scale);
}

// --- ticks --------------------------------------------------------------------------------------------------

void TSStatic::processTick()
{
   // The server steps by a fixed amount, so 100 ticks advance the sequence by 3.2 seconds.
   if (isServerObject() && mPlayAmbient && mAmbientThread && mShapeInstance)
      mShapeInstance->advanceTime(AmbientTickSeconds, mAmbientThread);
}

void TSStatic::advanceTime(F32 dt)
{
   if (mPlayAmbient && mAmbientThread && mShapeInstance)
      mShapeInstance->advanceTime(dt, mAmbientThread);
}

// --- materials ----------------------------------------------------------------------------------------------

void TSStatic::changeMaterial(const char* mapTo, const char* fromMaterial, const char* toMaterial)
{
   // Both materials are looked up by object name. A missing toMaterial makes the call do nothing,
   // while a missing fromMaterial is accepted and just skips the unmapping.
   Material* to = nullptr;
   Material* from = nullptr;
   Sim::findObject(toMaterial, to);
   Sim::findObject(fromMaterial, from);
   if (!to)
      return;
   // Takes the texture name away from the old material, so that two materials do not both claim
   // mapTo.
   if (from)
      from->mMapTo = "unmapped_mat";
   to->mMapTo = mapTo;
   MaterialManager::get()->mapMaterial(mapTo, toMaterial);

   // The list belongs to the shape resource and not to this object, so other objects holding the
   // same resource share the change.
   TSMaterialList* list = mShape.isValid() ? mShape->materialList : nullptr;
   if (!list)
      return;
   for (U32 i = 0; i < list->size(); ++i)
   {
      // The search ends at the first entry with this name; later entries of the same name keep
      // their material.
      if (list->getMaterialName(i) != mapTo)
         continue;
      BaseMatInstance* instance = MaterialManager::get()->createMatInstance(
         toMaterial, MaterialManager::get()->getDefaultFeatures(), getVertexLayoutPNTBT2());
      list->setMaterialInst(instance, i);
      return;
   }
}

// --- ghosting -----------------------------------------------------------------------------------------------

U32 TSStatic::packUpdate(NetConnection*, U32 mask, BitStream* stream)
{
   // The reads in unpackUpdate must follow this exact order. Everything is sent on each update
   // whatever the mask says, apart from the collision type.
   for (U32 i = 0; i < 16; ++i)
      stream->write(mObjToWorld[i]);
   stream->write(mObjScale.x);
   stream->write(mObjScale.y);
   stream->write(mObjScale.z);
   stream->writeString(mShapeName);
   // writeFlag returns the flag it wrote, so the value follows exactly when the reader finds the
   // flag set.
   if (stream->writeFlag(mask & UpdateCollisionMask))
      stream->write(S32(mCollisionType));
   stream->writeFlag(mAllowPlayerStep);
   stream->write(mRenderNormals);
   stream->writeFlag(mPlayAmbient);
   // No mask bits are left over to be sent again.
   return 0;
}

void TSStatic::unpackUpdate(NetConnection*, BitStream* stream)
{
   // The whole update is read into locals and checked before any member changes, so a refused
   // packet leaves the object as it was.
   MatrixF transform;
   for (U32 i = 0; i < 16; ++i)
      stream->read(&transform[i]);
   Point3F scale;
   stream->read(&scale.x);
   stream->read(&scale.y);
   stream->read(&scale.z);
   char name[256];
   stream->readString(name);
   const bool collisionChanged = stream->readFlag();
   S32 collisionType = mCollisionType;
   if (collisionChanged)
      stream->read(&collisionType);
   const bool allowPlayerStep = stream->readFlag();
   F32 renderNormals = 0.0f;
   stream->read(&renderNormals);
   const bool playAmbient = stream->readFlag();
   // Tested before the values are judged, because what a short stream delivered means nothing.
   if (stream->hasError())
      return;

   // An infinite or NaN number here would spread into the world box and from there into the
   // scene's queries.
   if (!isFinite(&transform[0], 16) || !isFinite(&scale.x, 3))
   {
      NetConnection::setLastError("Invalid packet. (TSStatic transform)");
      return;
   }
   // Must come before the cast to CollisionType below: a value such as 4 would match no case in
   // prepCollision.
   if (collisionChanged && (collisionType < None || collisionType > VisibleMesh))
   {
      NetConnection::setLastError("Invalid packet. (TSStatic collisionType %d)", collisionType);
      return;
   }
   // The name ends up in the resource manager when the shape is created, so it is checked before
   // it is stored.
   if (!GameFramework::isServerFileNameAllowed(name))
   {
      NetConnection::setLastError("Invalid packet. (shape file outside the game: %s)", name);
      return;
   }

   setScale(scale);
   setTransform(transform);
   // The buffer is local, so the name is interned to outlive this call. The first update arrives
   // before onAdd, which then loads the shape.
   mShapeName = StringTable::insert(name);
   mAllowPlayerStep = allowPlayerStep;
   mRenderNormals = renderNormals;
   mPlayAmbient = playAmbient;
   if (collisionChanged)
   {
      const bool changed = collisionType != mCollisionType;
      mCollisionType = CollisionType(collisionType);
      // On the first update the object is not added yet, and _createShape will run prepCollision
      // itself. Later a change of type has to rebuild the details here.
      if (changed && isProperlyAdded() && mShapeInstance)
         prepCollision();
   }
}

// --- console methods ----------------------------------------------------------------------------------------

ConsoleMethod(TSStatic, getTargetName, const char*, 3, 3, "")
{
   TSShapeInstance* instance = object->getShapeInstance();
   if (!instance)
      return "";
   // The script's first argument is argv[2], after the method name and the object. The text is
   // copied into the console's buffer so that it outlasts this call.
   return Con::getReturnBuffer(instance->getShape()->getTargetName(dAtoi(argv[2])).utf8());
}

ConsoleMethod(TSStatic, getTargetCount, S32, 2, 2, "")
{
   TSShapeInstance* instance = object->getShapeInstance();
   return instance ? instance->getShape()->getTargetCount() : 0;
}

ConsoleMethod(TSStatic, changeMaterial, void, 5, 5, "(mapTo, fromMaterial, ToMaterial)")
{
   object->changeMaterial(argv[2], argv[3], argv[4]);
}

ConsoleMethod(TSStatic, getModelFile, const char*, 2, 2, "getModelFile( String )")
{
   return object->getShapeName();
}
