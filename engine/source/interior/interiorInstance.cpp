// Placed interiors: loading and releasing the file, the zones they manage, detail selection, render
// preparation, collision, alarm lighting, skins, material swaps and export.
#include "interior/interiorInstance.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/crc.h"
#include "core/resourceManager.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/frameAllocator.h"
#include "gfx/gfxDevice.h"
#include "interior/interiorConvex.h"
#include "interior/interiorLMManager.h"
#include "interior/interiorSubObject.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialList.h"
#include "materials/materialManager.h"
#include "platform/profiler.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/collision/optimizedPolyList.h"
#include "sceneGraph/planeReflector.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "sfx/sfxTypes.h"
#include "sim/netConnection.h"
#include "ts/collada/colladaUtils.h"
#include "gfx/gfxVertexTypes.h"
#include "worldEditor/editTSCtrl.h"

#include <algorithm>
#include <cmath>
#include <memory>

// Ties one placed object to a shared interior file and answers the scene's questions about it:
// which zones it covers, what to draw, what a ray or box hits. Loading binds the file, copies its
// sub-objects, makes reflectors and registers lightmaps; release undoes the per-instance part and
// must run while the old levels are still held. Zones are numbered twice, locally by the level (0
// is outside) and globally by the scene, and most queries convert between the two. Server and
// client objects load the same file but prepare different things, and later changes travel from
// server to client as mask bits.
IMPLEMENT_CO_NETOBJECT_V1(InteriorInstance);

namespace
{
   /// Object type bit 28 has no console name; interiors carry it beside their named bits.
   constexpr U32 InteriorUnnamedTypeBit = 1u << 28;

   // Multiplier on the projected size that picks a detail level; getDetailLevel() clamps this
   // variable itself to 0.3 to 1, so a console value outside that range is replaced at the first
   // selection.
   F32 sDetailAdjust = 1.0f;
   // When set, prepRenderImage() reports the outside as visible whatever the portals say, and
   // stops the level from narrowing the base zone.
   bool sDontRestrictOutside = false;
   bool sShowEnvironmentMaps = true;
   bool sVertexLighting = false;
   bool sTexturedFog = false;
   bool sLockArrays = true;

   /// The name made full (a relative name counts from the current directory), so that every spelling of
   /// a path shares one loaded file.
   Varnok::Path fullPath(const char* name)
   {
      // A null name becomes an empty path here, so callers can pass an unset file name.
      return Varnok::FS::GetMountSystem()->normalize(Varnok::Path(name ? name : ""));
   }
}

// skinBase starts as an interned name and is not null, which lets setSkinBase() compare against it
// without a check.
InteriorInstance::InteriorInstance()
   : convexList(new Convex), interiorFile(nullptr), skinBase(StringTable::insert("base"))
{
   mTypeMask = StaticObjectType | InteriorObjectType | StaticRenderedObjectType | InteriorUnnamedTypeBit;
   // ScopeAlways keeps the object ghosted to clients wherever their cameras are, so an interior
   // does not come and go with scoping.
   mNetFlags |= Ghostable | ScopeAlways;
}

InteriorInstance::~InteriorInstance()
{
   convexList->nukeList();
   delete convexList;
   // releaseInterior() empties this list, so the loop finds reflectors only when loading made some
   // and no release followed. They are unregistered before deletion so that nothing keeps a
   // pointer to a dead one.
   for (PlaneReflector* reflector : reflectors)
   {
      reflector->unregisterReflector();
      delete reflector;
   }
   deleteSubObjects();
}

void InteriorInstance::initPersistFields()
{
   addGroup("Media");
   // The setter stands between the console and the raw pointer, because a new name on an object
   // already added has to release the old interior and load the new one.
   addProtectedField("interiorFile", TypeFilename, Offset(interiorFile, InteriorInstance), &setInteriorFileField,
                     &getInteriorFileField, 1, nullptr, "The interior file to show.");
   endGroup("Media");
   addGroup("Audio");
   addField("sfxProfile", TypeSFXProfilePtr, Offset(sfxProfile, InteriorInstance), "Sound played inside.");
   addField("sfxEnvironment", TypeSFXEnvironmentPtr, Offset(sfxEnvironment, InteriorInstance),
            "Sound environment inside.");
   endGroup("Audio");
   addGroup("Misc");
   addField("showTerrainInside", TypeBool, Offset(showTerrainInside, InteriorInstance),
            "Whether the terrain is drawn from inside.");
   addField("smoothLighting", TypeBool, Offset(smoothLighting, InteriorInstance), "Smoothed lightmaps.");
   endGroup("Misc");
   Parent::initPersistFields();
}

void InteriorInstance::consoleInit()
{
   Con::addVariable("$pref::Interior::ShowEnvironmentMaps", TypeBool, &sShowEnvironmentMaps);
   Con::addVariable("$pref::Interior::VertexLighting", TypeBool, &sVertexLighting);
   Con::addVariable("$pref::Interior::TexturedFog", TypeBool, &sTexturedFog);
   Con::addVariable("$pref::Interior::lockArrays", TypeBool, &sLockArrays);
   Con::addVariable("$pref::Interior::detailAdjust", TypeF32, &sDetailAdjust);
   Con::addVariable("$Interior::DontRestrictOutside", TypeBool, &sDontRestrictOutside);
}

bool InteriorInstance::setInteriorFileField(ConsoleObject* object, const char* data)
{
   // A null value is ignored and leaves the current file in place.
   if (data)
      static_cast<InteriorInstance*>(object)->setInteriorFile(data);
   // False tells the field system not to write the value itself: setInteriorFile() has already
   // stored the expanded, interned name, and a raw write would replace it.
   return false;
}

const char* InteriorInstance::getInteriorFileField(ConsoleObject* object, const char*)
{
   const char* name = static_cast<InteriorInstance*>(object)->interiorFile;
   return name ? name : "";
}

// --- loading and releasing --------------------------------------------------------------------------------

bool InteriorInstance::setInteriorFile(const char* name)
{
   if (!name)
      return false;
   // The name is expanded into this fixed buffer, and one that does not fit is refused before
   // anything is released, so the interior shown so far stays intact.
   char expanded[1024];
   if (!Con::expandScriptFilename(expanded, sizeof(expanded), name))
   {
      Con::errorf("InteriorInstance::setInteriorFile - the file name '%s' is too long", name);
      return false;
   }
   // The release comes before the load because it needs the old levels' lightmap handles, which go
   // out of reach once loadInterior() resets interiorRes. An object not yet added just keeps the
   // name; onAdd() loads it.
   if (isProperlyAdded())
      releaseInterior();
   interiorFile = StringTable::insert(expanded);
   if (isProperlyAdded() && !loadInterior())
      Con::errorf("InteriorInstance::setInteriorFile - Unable to load new interior");
   return false;
}

// Binds the file named by interiorFile and derives what depends on it, in order: resource,
// checksum, render data, box and transform, sub-objects, lightmaps. Returns false on failure,
// which makes onAdd() fail too. Calling it again for a new file needs releaseInterior() first, or
// reflectors would pile up.
bool InteriorInstance::loadInterior()
{
   const char* name = interiorFile ? interiorFile : "";
   // A client opens only what lies in the game's own mounts, whatever its server names.
   const bool allowed = name[0] && (isServerObject() || NetConnection::isGameFileName(name));
   // Bound straight from the manager's handle: a file that fails to read is tried once.
   interiorRes = Resource<InteriorResource>();
   if (allowed)
      interiorRes = ResourceManager::get().load(fullPath(name));
   const InteriorResource* loaded = interiorRes.getPointer();
   // A file without detail levels counts as a failed load, since the code below takes the box and
   // reflection planes from level 0.
   if (!loaded || loaded->getNumDetailLevels() == 0)
   {
      Con::errorf("Unable to load interior: %s", name);
      NetConnection::setLastError("Unable to load interior: %s", name);
      interiorRes = Resource<InteriorResource>();
      return false;
   }

   if (isClientObject())
   {
      // On a client interiorCrc must hold the server's value before this runs. A different local
      // file would give other collision and zones than the server uses, so the load is refused.
      if (interiorRes.getChecksum() != interiorCrc)
      {
         NetConnection::setLastError("Local interior file '%s' does not match version on server.", name);
         return false;
      }
      const String path = fullPath(name).getFullPath();
      // A level that cannot be prepared for drawing is fatal only when no server object exists in
      // this process; with one, the load goes on.
      for (U32 d = 0; d < getNumDetailLevels(); ++d)
         if (Interior* detail = getDetailLevel(d))
            if (!detail->prepForRendering(path.utf8()) && !getServerObject())
               return false;
      const Interior* top = getDetailLevel(0);
      for (const PlaneF& plane : top->reflectPlanes)
      {
         auto* reflector = new PlaneReflector;
         // The plane is stored in the interior's own space, and objectSpace says so, so it stays
         // valid when the instance moves.
         reflector->refplane = plane;
         reflector->objectSpace = true;
         reflector->registerReflector(this, &reflectorDesc);
         reflectors.push_back(reflector);
      }
   }
   else
      interiorCrc = interiorRes.getChecksum();

   interiorFileHash = hashString(name);
   // The box is set before resetWorldBox(), which derives the world box from it. It is unscaled,
   // so points are divided by mObjScale before they are tested against it.
   mObjBox = getDetailLevel(0)->boundingBox;
   resetWorldBox();
   setRenderTransform(mObjToWorld);
   // Sub-objects are bound after the transforms are set, because each clone is told at once that
   // its placement changed.
   bindSubObjects();

   if (isClientObject())
   {
      InteriorLMManager* manager = InteriorLMManager::get();
      for (U32 d = 0; d < getNumDetailLevels(); ++d)
      {
         Interior* detail = getDetailLevel(d);
         // A negative handle means the level has no lightmaps registered with the manager;
         // releaseInterior() applies the same test, so adds and removes match.
         if (!detail || detail->lightMapHandle < 0)
            continue;
         manager->addInstance(detail->lightMapHandle, lightMapInstanceIndex, this);
         // While a mission is edited the instance falls back to the base lightmaps, and the
         // textures are reloaded to show them.
         if (gEditingMission)
         {
            manager->useBaseLightmaps(detail->lightMapHandle, lightMapInstanceIndex);
            manager->reloadTextures(detail->lightMapHandle);
         }
      }
   }
   // With every bit set, the next update to clients carries the complete state, not just the new
   // file.
   setMaskBits(0xFFFFFFFF);
   return true;
}

// Undoes the per-instance half of loadInterior() but leaves interiorRes alone: the lightmap
// entries are removed through the levels it still holds.
void InteriorInstance::releaseInterior()
{
   // The collision pieces from buildConvex() point into the old level, so they are dropped as a
   // whole and an empty list takes their place for the next file.
   convexList->nukeList();
   delete convexList;
   convexList = new Convex;

   // Every level's entry holds this instance at the same index; removing it from one may write -1 into
   // the variable, so the index is taken once.
   const S32 index = lightMapInstanceIndex;
   if (isClientObject() && isResourceLoaded() && index >= 0)
      for (U32 d = 0; d < getNumDetailLevels(); ++d)
      {
         const Interior* detail = getDetailLevel(d);
         if (detail && detail->lightMapHandle >= 0)
            InteriorLMManager::get()->removeInstance(detail->lightMapHandle, index);
      }
   lightMapInstanceIndex = -1;

   for (PlaneReflector* reflector : reflectors)
   {
      reflector->unregisterReflector();
      delete reflector;
   }
   reflectors.clear();
   deleteSubObjects();
}

void InteriorInstance::bindSubObjects()
{
   // Clearing first makes a repeated bind replace the old copies instead of doubling them.
   deleteSubObjects();
   for (U32 d = 0; d < getNumDetailLevels(); ++d)
      if (const Interior* detail = getDetailLevel(d))
         for (const InteriorSubObject* stored : detail->subObjects)
            if (stored)
            {
               // The stored sub-object belongs to the loaded level, which several instances may
               // share, so this instance takes a copy tied to itself. The level number is kept
               // beside it because addSubObjectPortals() skips detail-dependent ones bound to
               // another level.
               InteriorSubObject* bound = stored->clone(this);
               bound->noteTransformChange();
               subObjects.push_back({d, bound});
            }
}

void InteriorInstance::deleteSubObjects()
{
   for (BoundSubObject& bound : subObjects)
      delete bound.object;
   subObjects.clear();
}

bool InteriorInstance::onAdd()
{
   // An object lent a resource built in memory, and naming no file, is taken as it is.
   const bool lentOnly = mLentResource && !interiorFile;
   // The interior is loaded before Parent::onAdd() and addToScene(), so the box and zone counts
   // are known when the scene registers the object.
   if ((!lentOnly && !loadInterior()) || !Parent::onAdd())
      return false;
   addToScene();
   return true;
}

void InteriorInstance::onRemove()
{
   releaseInterior();
   removeFromScene();
   Parent::onRemove();
}

void InteriorInstance::inspectPreApply()
{
   // Remembered so that inspectPostApply() can tell whether the sound settings changed, and send
   // AudioMask only then.
   mInspectedProfile = sfxProfile;
   mInspectedEnvironment = sfxEnvironment;
}

void InteriorInstance::inspectPostApply()
{
   if (sfxProfile != mInspectedProfile || sfxEnvironment != mInspectedEnvironment)
      setMaskBits(AudioMask);
   Parent::inspectPostApply();
   setMaskBits(TransformMask);
}

void InteriorInstance::setTransform(const MatrixF& mat)
{
   Parent::setTransform(mat);
   // The drawn placement follows at once, with no blend from the old one, and the sub-objects are
   // told since their positions depend on it.
   setRenderTransform(mat);
   for (BoundSubObject& bound : subObjects)
      bound.object->noteTransformChange();
   if (isServerObject())
      setMaskBits(TransformMask);
}

PlaneReflector* InteriorInstance::getReflector(S32 index) const
{
   return index >= 0 && U32(index) < reflectors.size() ? reflectors[index] : nullptr;
}

// --- zones ------------------------------------------------------------------------------------------------

bool InteriorInstance::onSceneAdd(SceneGraph* graph)
{
   Parent::onSceneAdd(graph);
   // The zone range is sized for the level with the most zones, so it covers whichever level is
   // used.
   U32 largest = 0;
   for (U32 d = 0; d < getNumDetailLevels(); ++d)
      if (const Interior* detail = getDetailLevel(d))
         largest = std::max(largest, U32(detail->zones.size()));
   // Zone 0 of a level is the outside and belongs to the scene, so it gets no number of its own: a
   // largest level of 5 zones registers 4. A level with zone 0 alone registers nothing, and
   // mZoneRangeStart stays negative.
   if (largest > 1)
      graph->registerZones(this, largest - 1);
   return true;
}

void InteriorInstance::onSceneRemove()
{
   // This must precede the parent's removal, while the scene manager can still be reached.
   if (mZoneRangeStart >= 0 && getSceneManager())
      getSceneManager()->unregisterZones(this);
   Parent::onSceneRemove();
}

bool InteriorInstance::zonesOfObject(SceneObject* object, U32* zones, U32* numZones)
{
   *numZones = 0;
   // Without a level or registered zones the object is simply outside: the count stays 0 and the
   // answer is true.
   const Interior* detail = getDetailLevel(0);
   if (!detail || mZoneRangeStart < 0)
      return true;

   // Builds one matrix from the object's box to the interior's unscaled space. Read from the
   // right, as a point meets it: object scale, object transform, world to interior, then division
   // by the interior's scale. In an interior scaled by 2, a point 10 units from its origin lands
   // at 5.
   MatrixF toInterior(true);
   Point3F inverseScale(1.0f / mObjScale.x, 1.0f / mObjScale.y, 1.0f / mObjScale.z);
   toInterior.scale(inverseScale);
   toInterior.mul(mWorldToObj);
   toInterior.mul(object->getTransform());
   toInterior.scale(object->getScale());

   // The buffer has room for every zone of the level, since the search may find more than the
   // caller's array can take; the cut to MaxZonesPerQuery happens afterwards.
   FrameTemp<U16> found(detail->zones.size());
   U32 count = 0;
   const bool outside = detail->getZonesForBox(object->getObjBox(), toInterior, found, &count);
   if (count > MaxZonesPerQuery)
      Con::warnf("Too many zones returned for query on %s.  Returning first %d", interiorFile ? interiorFile : "",
                 S32(MaxZonesPerQuery));
   // Only what was written is reported: the caller reads as many ids as the count says.
   *numZones = std::min(count, MaxZonesPerQuery);
   // Local zone z becomes global mZoneRangeStart + z - 1. With a range starting at 12, local 3
   // becomes 14.
   for (U32 i = 0; i < *numZones; ++i)
      zones[i] = U32(mZoneRangeStart) + found[i] - 1;
   return outside;
}

bool InteriorInstance::getOverlappingZones(SceneObject* object, U32* zones, U32* numZones)
{
   return zonesOfObject(object, zones, numZones);
}

U32 InteriorInstance::getPointZone(const Point3F& point)
{
   const Interior* detail = getDetailLevel(0);
   if (!detail || mZoneRangeStart < 0)
      return 0;
   Point3F local = point;
   mWorldToObj.mulP(local);
   // Division by the scale comes after the transform, because the world matrix holds no scale
   // while the level's data is unscaled.
   local.convolveInverse(mObjScale);
   const S32 zone = detail->getZoneForPoint(local);
   // Zero and negative zones both give 0, the outside. The caller cannot tell a point in no zone
   // from one outside.
   return zone <= 0 ? 0 : U32(mZoneRangeStart) + U32(zone) - 1;
}

bool InteriorInstance::scopeObject(const Point3F& rootPosition, F32, bool* zoneScopeState)
{
   const Interior* detail = getDetailLevel(0);
   if (!detail)
      return false;
   FrameTemp<U8> flags(detail->zones.size());
   // Cleared first because the temporary memory holds whatever was there, and a stale byte would
   // count as a visible zone.
   dMemset(flags.address(), 0, flags.size());
   const U32 global = getPointZone(rootPosition);
   // The reverse of the mapping in zonesOfObject(): with a range starting at 12, global 14 gives
   // local 3. getPointZone() returns 0 when no zones are registered, so the subtraction is not
   // reached with a negative start.
   const S32 start = global == 0 ? 0 : S32(global) - mZoneRangeStart + 1;
   Point3F local = rootPosition;
   mWorldToObj.mulP(local);
   local.convolveInverse(mObjScale);
   const bool outside = detail->getZonesVisibleFromPoint(start, local, flags);
   // Zone 0 is skipped because the outside is not this object's to scope; it is reported through
   // the return value instead.
   if (mZoneRangeStart >= 0)
      for (U32 z = 1; z < detail->zones.size(); ++z)
         zoneScopeState[U32(mZoneRangeStart) + z - 1] = flags[z] != 0;
   return outside;
}

// --- detail selection -------------------------------------------------------------------------------------

F32 InteriorInstance::pixelScale(SceneState* state) const
{
   // Gives the pixels that one unit covers at distance 1. The near-plane span and the viewport are
   // joined over all the rendered zones the object is in, so the two grow together. For a near
   // plane at 0.1 spanning -0.1 to 0.1 over 1000 pixels the result is 0.1 * 1000 / 0.2 = 500.
   F32 left = 0.0f, right = 0.0f;
   RectI viewport;
   bool any = false;
   for (const SceneObjectZoneRef* ref = mZoneRefHead; ref; ref = ref->nextInObj)
   {
      // Zones that are not being rendered have no meaningful view and would distort the joined
      // one.
      const SceneState::ZoneState* zone = ref->zone >= 0 ? state->getZoneState(U32(ref->zone)) : nullptr;
      if (!zone || !zone->render)
         continue;
      if (!any)
      {
         left = zone->frustum.getNearLeft();
         right = zone->frustum.getNearRight();
         viewport = zone->viewport;
         any = true;
         continue;
      }
      left = std::min(left, zone->frustum.getNearLeft());
      right = std::max(right, zone->frustum.getNearRight());
      const Point2I lo(std::min(viewport.point.x, zone->viewport.point.x),
                       std::min(viewport.point.y, zone->viewport.point.y));
      const Point2I hi(std::max(viewport.point.x + viewport.extent.x, zone->viewport.point.x + zone->viewport.extent.x),
                       std::max(viewport.point.y + viewport.extent.y, zone->viewport.point.y + zone->viewport.extent.y));
      viewport = RectI(lo, hi - lo);
   }
   // Seen through none of its zones (asked outside a traversal), the state's own view serves.
   if (!any)
   {
      left = state->getFrustum().getNearLeft();
      right = state->getFrustum().getNearRight();
      viewport = state->getViewport();
   }
   // An empty or reversed span gives 0 instead of dividing by it; the projected size is then 0 as
   // well.
   return right > left ? state->getNearPlane() * F32(viewport.extent.x) / (right - left) : 0.0f;
}

U32 InteriorInstance::getDetailLevel(SceneState* state, const Point3F& cameraPosition)
{
   sDetailAdjust = mClampF(sDetailAdjust, 0.3f, 1.0f);
   const U32 count = getNumDetailLevels();
   // With one level or none there is nothing to choose, and returning here keeps count - 1 below
   // from wrapping.
   if (count <= 1)
      return 0;
   // A forced level outside the range, negative ones included, is ignored and the choice stays
   // automatic.
   if (forcedDetailLevel >= 0 && U32(forcedDetailLevel) < count)
      return U32(forcedDetailLevel);

   Point3F local = cameraPosition;
   mRenderWorldToObj.mulP(local);
   local.convolveInverse(mObjScale);
   // A camera inside the box gets the finest level, since the distance to the sphere's centre says
   // little about how close the walls are.
   if (mObjBox.isContained(local))
      return 0;

   // The coarsest level's sphere is used for the whole choice, so the measured size does not
   // depend on which level is drawn.
   const SphereF& sphere = getDetailLevel(count - 1)->boundingSphere;
   Point3F centre = sphere.center;
   centre.convolve(mObjScale);
   mRenderObjToWorld.mulP(centre);
   // The lower bound keeps the division below finite when the camera sits on the centre.
   const F32 distance = std::max((centre - cameraPosition).len(), 0.001f);
   const F32 largestScale = std::max({mFabs(mObjScale.x), mFabs(mObjScale.y), mFabs(mObjScale.z)});
   // Radius 10 at distance 50 with a pixel scale of 500, scale 1 and adjust 1 gives 10 / 50 * 500
   // = 100 pixels. If the levels ask for 250 and 80, level 0 fails (250 is not below 100) and
   // level 1 is taken. When none qualifies, the last level is the answer.
   const F32 size = sphere.radius / distance * pixelScale(state) * largestScale * sDetailAdjust;
   for (U32 i = 0; i + 1 < count; ++i)
      if (F32(getDetailLevel(i)->minPixelSize) < size)
         return i;
   return count - 1;
}

void InteriorInstance::setDetailLevel(S32 level)
{
   if (isClientObject())
   {
      forcedDetailLevel = level;
      return;
   }
   // Drawing happens on the client object, so a server object looks for its counterpart through
   // the local connection pair. Without both connections in this process, or without a ghost, the
   // call has no effect.
   NetConnection* toServer = NetConnection::getConnectionToServer();
   NetConnection* toClient = NetConnection::getLocalClientConnection();
   if (!toServer || !toClient)
      return;
   const S32 ghost = toClient->getGhostIndex(this);
   if (ghost < 0)
      return;
   if (auto* counterpart = dynamic_cast<InteriorInstance*>(toServer->resolveGhost(ghost)))
      counterpart->forcedDetailLevel = level;
}

// --- drawing ----------------------------------------------------------------------------------------------

bool InteriorInstance::prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState)
{
   // The traversal can reach the object once per zone it lies in; the pair of state and key lets
   // the first visit through and drops the repeats.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;
   if (gEditingMission && isHidden())
      return false;
   PROFILE_SCOPE(InteriorPrepRenderImage);
   Interior* top = getDetailLevel(0);
   if (!top)
      return false;

   auto toLocal = [this](U32 global) { return global == 0 ? 0 : S32(global) - mZoneRangeStart + 1; };
   // A start zone of all ones means the view begins at the camera, so its zone is looked up.
   // Otherwise the caller hands in a global zone.
   const bool fromCamera = startZone == U32(-1);
   const S32 localStart = toLocal(fromCamera ? getPointZone(state->getCameraPosition()) : startZone);

   if (modifyBaseZoneState)
   {
      if (showTerrainInside)
         state->setInsideInterior(true);
   }
   else if (!state->isObjectRendered(this))
      return false;

   // Distance selection applies to a view from the camera; a view entering from a given zone takes
   // level 0.
   const U32 detail = fromCamera ? getDetailLevel(state, state->getCameraPosition()) : 0;

   // The base zone is the first rendered one among those holding the object, or the head of the
   // list when it lies in fewer than two or none is rendered. For zones 3, 7 and 9 with 7 and 9
   // rendered, the base is 7 and rendered ends at 2, which tells the level that several zones look
   // in.
   S32 baseZone = mZoneRefHead ? mZoneRefHead->zone : 0;
   U32 rendered = 0;
   if (mNumCurrZones >= 2)
      for (const SceneObjectZoneRef* ref = mZoneRefHead; ref; ref = ref->nextInObj)
      {
         const SceneState::ZoneState* zone = ref->zone >= 0 ? state->getZoneState(U32(ref->zone)) : nullptr;
         if (!zone || !zone->render)
            continue;
         if (rendered++ == 0)
            baseZone = ref->zone;
      }

   const bool outside = top->prepZoneRendering(
      state, baseZone, localStart, mZoneRangeStart >= 0 ? U32(mZoneRangeStart) : 0, mRenderObjToWorld, mObjScale,
      modifyBaseZoneState && !sDontRestrictOutside, rendered > 1 || sDontRestrictOutside, state->isFlipped());
   addSubObjectPortals(state, detail);

   RenderPassManager* pass = state->getRenderPass();
   // Nothing is drawn here. The chosen level goes into the batch record, so the later drawing step
   // need not select it again.
   state->addInteriorBatch({this, stateKey, -1, detail, pass ? pass->getMatrix(false) : nullptr});
   return sDontRestrictOutside || outside;
}

void InteriorInstance::addSubObjectPortals(SceneState* state, U32 detail)
{
   const Interior* level = getDetailLevel(detail);
   if (!level || subObjects.empty())
      return;
   // The query reads the zone states that prepZoneRendering() has just set, so this must run after
   // it.
   const ZoneVisQuery query = Interior::buildZoneVisQuery(this, state);
   for (const BoundSubObject& bound : subObjects)
   {
      InteriorSubObject* object = bound.object;
      const U32 zone = object->getZone();
      // The zone comes from the file: one the level lacks, or an inside zone of an instance that has
      // none in the scene, is nowhere to be seen.
      if ((object->isDetailDependent() && bound.detail != detail) || zone >= level->zones.size() ||
          (zone > 0 && mZoneRangeStart < 0) || !query.isZoneVisible(zone))
         continue;
      // A plane with a zero normal has no direction to look through.
      PlaneF plane;
      object->getPortalPlane(0, &plane);
      if (plane.x == 0.0f && plane.y == 0.0f && plane.z == 0.0f)
         continue; // no plane to look through
      // Local zone 0 has no number in this object's range and is replaced by the zone the query
      // names as outside.
      const U32 global = zone > 0 ? U32(mZoneRangeStart) + zone - 1 : U32(query.outsideZone);
      Point3F beyond = state->getCameraPosition();
      object->transformPosition(0, beyond);
      state->addPortalRecord({object, 0, global, beyond, true});
   }
}

void InteriorInstance::prepBatchRender(U32 detail, SceneState* state, const MatrixF* worldToCamera)
{
   if (Interior* level = getDetailLevel(detail))
      level->prepBatchRender(this, state, worldToCamera);
}

void InteriorInstance::renderObject(ObjectRenderInst*, SceneState* state, BaseMatInstance* overrideMat)
{
   // This path draws debug views only; ordinary geometry goes out through prepBatchRender(). Mode
   // 0 therefore leaves at once.
   if (Interior::getRenderMode() == 0 || overrideMat || (gEditingMission && isHidden()) || !state)
      return;
   Interior* level = getDetailLevel(getDetailLevel(state, state->getCameraPosition()));
   GFXDevice* device = GFXDevice::get();
   if (!level || !device)
      return;
   PROFILE_SCOPE(IRO_DebugRender);
   device->pushWorldMatrix();
   MatrixF placement = mRenderObjToWorld;
   // The transform holds no scale, so it is multiplied in here, on a copy, to leave the stored
   // placement unchanged.
   placement.scale(mObjScale);
   device->multWorld(placement);
   const ZoneVisQuery query = Interior::buildZoneVisQuery(this, state);
   MatrixF modelViewProjection = device->getProjectionMatrix();
   modelViewProjection.mul(device->getWorldMatrix());
   GFXTexHandle scratch;
   level->debugRender(query, scratch, this, modelViewProjection);
   device->popWorldMatrix();
}

// --- collision --------------------------------------------------------------------------------------------

bool InteriorInstance::castRay(const Point3F& start, const Point3F& end, RayInfo* info)
{
   const Interior* detail = getDetailLevel(0);
   if (!detail)
      return false;
   info->object = this;
   // The ray goes to the level as given, without the conversion getPointZone() does, so both ends
   // must already be in the interior's unscaled space.
   return detail->castRay(start, end, info);
}

bool InteriorInstance::buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF&)
{
   Interior* detail = getDetailLevel(0);
   if (!detail)
      return false;
   // The list gets the placement to bring polygons out to the world, while the level gets the
   // inverse to bring the world box in.
   polyList->setTransform(&mObjToWorld, mObjScale);
   polyList->setObject(this);
   return detail->buildPolyList(polyList, box, mWorldToObj, mObjScale);
}

void InteriorInstance::buildConvex(const Box3F& box, Convex* convex)
{
   Interior* detail = getDetailLevel(0);
   if (!detail || !convex)
      return;
   // Pieces no longer in use are dropped before new ones are added, so the list does not grow as
   // objects move around.
   convexList->collectGarbage();

   Box3F local = box;
   mWorldToObj.mul(local);
   local.minExtents.convolveInverse(mObjScale);
   local.maxExtents.convolveInverse(mObjScale);
   if (!local.isOverlapped(mObjBox))
      return;

   const SceneObject* querying = convex->getObject();
   // Vehicles collide with their own hull set when the level has one; otherwise they use the
   // ordinary hulls like everything else.
   const bool vehicle =
      querying && (querying->getTypeMask() & VehicleObjectType) && !detail->vehicleHulls.empty();
   const Vector<Interior::Hull>& hulls = vehicle ? detail->vehicleHulls : detail->hulls;
   FrameTemp<U16> found(hulls.size());
   U32 count = 0;
   if (vehicle)
      detail->getIntersectingVehicleHulls(local, found, &count);
   else
      detail->getIntersectingHulls(local, found, &count);

   for (U32 i = 0; i < count; ++i)
   {
      const U32 index = found[i];
      // Vehicle hulls are stored by complement, so 0 becomes -1 and 5 becomes -6. Ordinary ids are
      // zero or more, and the two sets cannot be confused in the search below.
      const S32 id = vehicle ? ~S32(index) : S32(index);
      bool known = false;
      // Looks for the hull in the caller's working list, so that repeated queries do not add the
      // same piece twice. The type is tested before the cast, because the list also holds pieces
      // of other kinds.
      for (ConvexWorkLink* link = convex->getWorkingList().workNext; link != &convex->getWorkingList() && !known;
           link = link->workNext)
      {
         const Convex* piece = link->convex;
         known = piece->getType() == InteriorConvexType && piece->getObject() == this &&
                 static_cast<const InteriorConvex*>(piece)->hullId == id;
      }
      if (known)
         continue;
      const Interior::Hull& hull = hulls[index];
      auto* made = new InteriorConvex;
      // convexList holds the piece for its lifetime and the working list refers to it, which is
      // why releasing the interior empties convexList.
      convexList->linkConvex(made);
      convex->addToWorkingList(made);
      made->setObject(this);
      made->interior = detail;
      made->hullId = id;
      // The box stays in the interior's unscaled space, as the hull stores it.
      made->box = Box3F(hull.minX, hull.minY, hull.minZ, hull.maxX, hull.maxY, hull.maxZ);
   }
}

// --- alarm, skins, materials ------------------------------------------------------------------------------

void InteriorInstance::setAlarmMode(bool alarm)
{
   const Interior* detail = getDetailLevel(0);
   // Interiors without alarm lighting ignore the request, and an unchanged state sends nothing to
   // clients.
   if (!detail || !detail->alarmLit || alarm == alarmState)
      return;
   alarmState = alarm;
   if (isServerObject())
      setMaskBits(AlarmMask);
}

void InteriorInstance::setSkinBase(const char* name)
{
   // The comparison ignores case, so a name differing only in case does not trigger an update.
   if (!name || dStricmp(name, skinBase) == 0)
      return;
   skinBase = StringTable::insert(name);
   if (isServerObject())
      setMaskBits(SkinBaseMask);
}

void InteriorInstance::changeMaterial(const String& mapTo, const String& fromMaterial, const String& toMaterial)
{
   for (U32 d = 0; d < getNumDetailLevels(); ++d)
   {
      Interior* level = getDetailLevel(d);
      MaterialList* list = level ? level->materialList : nullptr;
      if (!list)
         continue;
      S32 entry = -1;
      for (U32 i = 0; i < list->size() && entry < 0; ++i)
         if (list->getMaterialName(i) == mapTo)
            entry = S32(i);
      if (entry < 0)
         continue;

      MaterialManager* manager = MaterialManager::get();
      if (Material* to = manager->remapMaterial(mapTo, fromMaterial, toMaterial))
      {
         // In one process the client counterpart shows the same level; without one only this one changes.
         // The two may share one loaded level, which then changes once.
         auto* counterpart = dynamic_cast<InteriorInstance*>(getClientObject());
         Interior* counterpartLevel = counterpart ? counterpart->getDetailLevel(d) : nullptr;
         for (Interior* changed : {level, counterpartLevel != level ? counterpartLevel : nullptr})
         {
            if (!changed || !changed->materialList)
               continue;
            // Each changed list gets an instance of its own, set up for the vertex layout given
            // here.
            BaseMatInstance* instance = to->createMatInstance();
            if (instance)
               instance->init(manager->getDefaultFeatures(), getVertexLayoutPNTBT2());
            changed->materialList->setMaterialInst(instance, U32(entry));
         }
         // The rebuilt batches take the list's new instance wherever the old material drew.
         Interior* drawn = counterpartLevel ? counterpartLevel : level;
         // A level not yet prepared for rendering has no batches to rebuild.
         if (drawn->renderPrepared)
            drawn->rebuildRenderData();
      }
      return;
   }
}

// --- export -----------------------------------------------------------------------------------------------

String InteriorInstance::getColladaExportPath(bool bakeTransform) const
{
   // The result lies beside the interior file and is named after the object, or after the file
   // when the object has no name.
   Varnok::Path path(interiorFile ? interiorFile : "");
   String name = getName() ? String(getName()) : path.getFileName();
   if (bakeTransform)
   {
      // A baked export holds the placement in its vertices, so the name takes a checksum of the 16
      // matrix values and 3 scale values. Two placements of hall then get separate files, such as
      // hall_1a2b3c4d.dae, while an unbaked export is plain hall.dae.
      F32 placement[19];
      for (U32 i = 0; i < 16; ++i)
         placement[i] = mObjToWorld[i];
      placement[16] = mObjScale.x;
      placement[17] = mObjScale.y;
      placement[18] = mObjScale.z;
      name += String::ToString("_%x", calculateCRC(placement, sizeof(placement), 0xFFFFFFFFu));
   }
   path.setFileName(name);
   path.setExtension("dae");
   return path.getFullPath();
}

void InteriorInstance::exportToCollada(bool bakeTransform)
{
   if (getNumDetailLevels() == 0)
   {
      Con::errorf("InteriorInstance::exportToCollada() called an InteriorInstance with no Interior");
      return;
   }
   const Interior* detail = getDetailLevel(0);
   if (!detail)
   {
      Con::errorf("InteriorInstance::exportToCollada() called an InteriorInstance with an invalid Interior");
      return;
   }
   // Level 0 alone is exported. Baking passes the placement along; without it the polygons stay in
   // the interior's own space.
   OptimizedPolyList list;
   if (bakeTransform)
      detail->exportToPolyList(&list, &mObjToWorld, &mObjScale);
   else
      detail->exportToPolyList(&list);
   // The path is built with the same flag as the geometry, so the file name matches what it holds.
   const Varnok::Path path(getColladaExportPath(bakeTransform));
   ColladaUtils::exportToCollada(path, list, path.getFileName());
}

// --- fresh lightmaps --------------------------------------------------------------------------------------

bool InteriorInstance::readLightmaps(Vector<Vector<GBitmap*>>& out) const
{
   const char* name = interiorFile ? interiorFile : "";
   std::unique_ptr<FileStream> stream(FileStream::createAndOpen(fullPath(name).getFullPath(), FileStream::Read));
   if (!stream)
   {
      Con::errorf("Unable to load interior: %s", name);
      return false;
   }
   // Reads a second, private copy from disk, so the lightmaps come as stored even if the shared
   // levels have changed theirs.
   auto copy = std::make_unique<InteriorResource>();
   if (!copy->read(*stream))
      return false;
   // A file that changed since it was loaded fills only the levels both copies have.
   out.setSize(getNumDetailLevels());
   for (U32 d = 0; d < out.size() && d < copy->detailLevels.size(); ++d)
   {
      Interior* level = copy->detailLevels[d];
      if (!level)
         continue;
      // The bitmap pointers move to the caller: clearing the level's list keeps the copy from
      // holding them when it is destroyed on return.
      out[d] = level->lightMaps;
      level->lightMaps.clear();
   }
   return true;
}
