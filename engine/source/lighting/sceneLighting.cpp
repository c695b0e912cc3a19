// The offline relight: starting it, the event chain that spreads it over frames, progress and completion.
#include "lighting/sceneLighting.h"

#include "V3D/gameFrameworkHooks.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/simSet.h"
#include "core/crc.h"
#include "core/replaceFile.h"
#include "core/stream/fileStream.h"
#include "gfx/gfxDevice.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "lighting/sceneLightingInterface.h"
#include "platform/platform.h"
#include "platform/platformPaths.h"
#include "platform/platformTime.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"

#include <algorithm>

// The relight that holds the slot, or null. lightScene sets it and the destructor of that same
// object clears it, so the slot stays taken through finish.
SceneLighting* SceneLighting::smRelightInProgress = nullptr;
char* SceneLighting::smCompleteCallback = nullptr;
// Copied from the client connection by lightScene before Light runs, because the cache file's name
// and its mission chunk are both derived from it.
U32 SceneLighting::smConnectionMissionCRC = 0xFFFFFFFFu;
// Runs from 0 to 0.5 during the vector light pass and from 0.5 to 1 during the object pass.
F32 SceneLighting::smLightingProgress = 0.0f;
bool SceneLighting::smTerminateLighting = false;

namespace
{
   SceneLighting::TickCounter sTickCounter = nullptr;

   // The unsigned difference stays right when the millisecond counter wraps once: from 0xFFFFFF00
   // to 0x100 is 0x200, which is 512 ms or 0.512 seconds.
   F32 secondsSince(U32 now, U32 start)
   {
      return F32(now - start) / 1000.0f;
   }

   // The container hands back the key it was given, here the vector that Light fills.
   void collectObject(SceneObject* object, void* key)
   {
      static_cast<Vector<SceneObject*>*>(key)->push_back(object);
   }
}

//-----------------------------------------------------------------------------
// ObjectProxy

SceneLighting::ObjectProxy::ObjectProxy(SceneObject* object) : mObj(object) {}

SceneLighting::ObjectProxy::~ObjectProxy() = default;

void SceneLighting::ObjectProxy::vectorLightObject(U32 index, U32 count, LightInfo* light)
{
   Con::printf("      Lighting object %d of %d...", index + 1, count);
}

// Returning true says the line has been printed; a proxy that returns false leaves
// objectLightingStart to print its own.
bool SceneLighting::ObjectProxy::reportObjectStart(U32 index, U32 count)
{
   SceneObject* object = getObject();
   const char* name = object && object->getName() ? object->getName() : "";
   Con::printf("    Lighting object %d of %d... %s: %s", index + 1, count, object ? object->getClassName() : "",
               name);
   return true;
}

// Takes over only the CRC. loadPersistInfo calls it once the chunk's CRC has matched this proxy's,
// and a false return makes the load fail.
bool SceneLighting::ObjectProxy::setPersistInfo(PersistInfo::PersistChunk* chunk)
{
   mChunkCRC = chunk->mChunkCRC;
   return true;
}

bool SceneLighting::ObjectProxy::getPersistInfo(PersistInfo::PersistChunk* chunk)
{
   chunk->mChunkCRC = mChunkCRC;
   return true;
}

//-----------------------------------------------------------------------------
// The event chain

void sgSceneLightingProcessEvent::process(SimObject* object)
{
   // The cast gives null for any other kind of object, and the event then does nothing.
   SceneLighting* lighting = dynamic_cast<SceneLighting*>(object);
   if (!lighting)
      return;
   // Where an event carries both indices, mFirst is the light and mSecond the object. The object
   // start and complete events use mSecond alone, the vector light events mFirst.
   switch (mType)
   {
   case ProcessStartEvent: lighting->processStart(); break;
   case LightCompleteEvent: lighting->light(); break;
   case StartObjectLightingEvent: lighting->startObjectLighting(); break;
   case ObjectLightingStartEvent: lighting->objectLightingStart(mSecond); break;
   case ObjectLightingCompleteEvent: lighting->objectLightingComplete(mSecond); break;
   case ObjectLightingStepEvent: lighting->objectLightingStep(mFirst, mSecond); break;
   case StartVectorLightingEvent: lighting->startVectorLighting(); break;
   case LightWithVectorLightEvent: lighting->lightWithVectorLight(mFirst); break;
   case VectorLightDoneEvent: lighting->vectorLightDone(mFirst); break;
   case LightObjectWithVectorLightEvent: lighting->lightObjectWithVectorLight(mFirst, mSecond); break;
   default: break;
   }
}

//-----------------------------------------------------------------------------
// SceneLighting

SceneLighting::SceneLighting(SceneLightingInterfaces* interfaces) : mLightingInterfaces(interfaces)
{
   mFileName[0] = 0;
   // Both variables are bound to static members, so the script's view of them outlives any single
   // relight.
   Con::addVariable("SceneLighting::lightingProgress", TypeF32, &smLightingProgress);
   Con::addVariable("SceneLighting::terminateLighting", TypeBool, &smTerminateLighting);
   if (mLightingInterfaces)
      mLightingInterfaces->updateInterfaces();
}

SceneLighting::~SceneLighting()
{
   // The proxies are owned here, whereas mLights holds borrowed pointers and is only cleared.
   // mLitObjects points into the same proxies and must not be deleted from as well.
   for (ObjectProxy* proxy : mSceneObjects)
      delete proxy;
   mSceneObjects.clear();
   mLitObjects.clear();
   mLights.clear();
   // A start refused because another relight runs must leave that one's state alone.
   if (smRelightInProgress == this)
   {
      smRelightInProgress = nullptr;
      smLightingProgress = 0.0f;
   }
}

void SceneLighting::setTickCounter(TickCounter counter)
{
   sTickCounter = counter;
}

// Uses the installed counter if there is one, otherwise the platform's real milliseconds. Callers
// take differences only, so the starting value does not matter.
U32 SceneLighting::getTickCount()
{
   return sTickCounter ? sTickCounter() : Platform::getRealMilliseconds();
}

U32 SceneLighting::getTicks() const
{
   return getTickCount();
}

// Consumes the object: on every false return it has been deleted or handed to deleteObject, so the
// caller must not use it again. True means the event chain is under way. False also covers a
// relight that was unnecessary because the cache file loaded.
bool SceneLighting::lightScene(const char* callback, U32 flags)
{
   if (smRelightInProgress)
   {
      Con::errorf("Lighting is already in progress!");
      // The object is not registered yet, so a plain delete is right here; once registerObject has
      // succeeded, the later exits use deleteObject.
      delete this;
      return false;
   }

   if (!registerObject())
   {
      Con::errorf("SceneLighting:: Unable to register SceneLighting object!");
      delete this;
      return false;
   }

   SimGroup* connection = nullptr;
   U32 missionCRC = 0;
   if (!GameFramework::getClientConnection(connection, missionCRC))
   {
      Con::errorf("SceneLighting:: no GameConnection");
      deleteObject();
      return false;
   }

   connection->addObject(this);
   smLightingProgress = 0.0f;
   smRelightInProgress = this;
   smTerminateLighting = false;
   dFree(smCompleteCallback);
   // A copy is kept because the callback runs in finish, possibly many frames after the caller's
   // string has gone.
   smCompleteCallback = dStrdup(callback ? callback : "");
   smConnectionMissionCRC = missionCRC;
   mSceneManager = gClientSceneGraph;

   if (Light(flags))
      return true;

   // Reached on failure and on a successful cache load alike, so the systems and the script
   // callback hear of the end either way.
   finish(true);
   deleteObject();
   return false;
}

// Collects the lights and a proxy for each object a system accepts, then tries the cache file, and
// posts the first event only if a relight is needed. True means that event was posted; every other
// outcome, including lighting restored from the cache, returns false.
bool SceneLighting::Light(U32 flags)
{
   if (!mSceneManager)
      return false;
   LightManager* manager = mSceneManager->getLightManager();
   if (!manager)
      return false;

   // Registration comes before the lights are copied into mLights, and unregistering after it. The
   // later events work from mLights alone and never ask the manager again.
   manager->registerGlobalLights(nullptr, true);
   if (mLightingInterfaces)
      for (SceneLightingInterface* system : mLightingInterfaces->getSystems())
         system->processLightingBegin();
   mLights.clear();
   manager->getAllUnsortedLights(&mLights);
   manager->unregisterAllLights();
   // The object pass relies on this: with no lights, objectLightingStep and objectLightingComplete
   // would call each other through every object without returning to the event queue.
   if (mLights.empty())
      return false;

   Vector<SceneObject*> objects;
   if (mLightingInterfaces)
      gClientContainer.findObjectList(mLightingInterfaces->getObjectTypeMask(), collectObject, &objects);
   for (SceneObject* object : objects)
   {
      ObjectProxy* proxy = nullptr;
      // The first system to return a proxy takes the object; an object no system wants is left out
      // of the relight.
      for (SceneLightingInterface* system : mLightingInterfaces->getSystems())
         if ((proxy = system->createObjectProxy(object, &mSceneObjects)) != nullptr)
            break;
      if (!proxy)
         continue;

      proxy->setCRC(proxy->getResourceCRC());
      // Zero is the mark of a failed CRC here, so such an object can be neither lit nor matched
      // against a cache file.
      if (proxy->getCRC() == 0)
      {
         Con::errorf("Failed to calculate validation info for object.  Skipped.");
         delete proxy;
         continue;
      }
      if (!proxy->loadResources())
      {
         Con::errorf("Failed to load resources for object.  Skipped.");
         delete proxy;
         continue;
      }
      // From here the destructor frees the proxy. Its position also matters: the object at index i
      // pairs with chunk i + 1 of the cache file.
      mSceneObjects.push_back(proxy);
   }
   if (mSceneObjects.empty())
      return false;

   // Has to wait until mSceneObjects is complete, since each proxy's CRC goes into the result.
   const U32 crc = calcMissionCRC();
   char missionName[256];
   // Copied because the extension is cut off in place. With a CRC of 0x1f, "levels/a.mis" becomes
   // "levels/a" and the cache file "levels/a_1f.ml".
   dSprintf(missionName, sizeof(missionName), "%s", Con::getVariable("$Client::MissionFile"));
   if (char* extension = dStrstr(missionName, ".mis"))
      *extension = 0;
   getMLName(missionName, crc, 1023, mFileName);

   // Either force flag skips the cache and with it the LoadOnly check, so LoadOnly has an effect
   // only when neither is set.
   if (!(flags & (ForceAlways | ForceWritable)))
   {
      if (loadPersistInfo(mFileName))
      {
         Con::printf(" Successfully loaded mission lighting file: '%s'", mFileName);
         // The lighting has already been applied at this point, so a file that cannot be touched
         // earns a warning and not a failure.
         if (!Platform::touchPath(Varnok::Path(mFileName)))
            Con::warnf("  Failed to touch file '%s'.  File may be read only.", mFileName);
         return false;
      }
      if (flags & LoadOnly)
      {
         Con::errorf("Failed to load mission lighting!");
         return false;
      }
   }

   // ForceAlways goes ahead without the probe. If the file turns out not to be writable, light
   // reports the failed save and the relight still completes.
   if (!(flags & ForceAlways))
   {
      // Only a probe: the file is written when the relight completes, replacing any old one whole. A
      // probe must not truncate a cache file that could still be good, so an existing file is opened
      // for appending.
      FileStream stream;
      const bool exists = Varnok::FS::IsFile(Varnok::Path(mFileName));
      if (!stream.open(String(mFileName), exists ? FileStream::WriteAppend : FileStream::Write))
      {
         Con::errorf("SceneLighting::Light: Failed to light mission.  File '%s' cannot be written to.", mFileName);
         return false;
      }
      stream.close();
   }

   // Proxies are told only now, when no check can stop the start any more.
   for (ObjectProxy* proxy : mSceneObjects)
      proxy->processLightingStart();
   postProcessEvent(0, -1, sgSceneLightingProcessEvent::ProcessStartEvent);
   return true;
}

void SceneLighting::getMLName(const char* missionName, U32 missionCRC, U32 size, char* out)
{
   dSprintf(out, size, "%s_%x.ml", missionName ? missionName : "", missionCRC);
}

// Each step is queued a little past the simulation's target time instead of being called directly,
// which lets other work run between steps.
void SceneLighting::postProcessEvent(S32 first, S32 second, U32 type)
{
   Sim::postEvent(this, new sgSceneLightingProcessEvent(first, second, type), Sim::getTargetTime() + EventSpacing);
}

void SceneLighting::processStart()
{
   Con::printf("%s", "");
   Con::printf("Starting scene lighting...");
   mStartTime = getTicks();
   for (ObjectProxy* proxy : mSceneObjects)
   {
      // Events are frames apart, so an object may have been deleted since its proxy was made. The
      // proxy stays in the list and each pass tests for this again.
      if (!proxy->getObject())
      {
         Con::errorf("   SceneLighting:: missing sceneobject on light start");
         continue;
      }
      proxy->processStartHook();
   }
   postProcessEvent(0, 0, sgSceneLightingProcessEvent::StartVectorLightingEvent);
}

void SceneLighting::startVectorLighting()
{
   Con::printf("  Starting Ruv based scene lighting...");
   postProcessEvent(0, 0, sgSceneLightingProcessEvent::LightWithVectorLightEvent);
}

// Steps through mLights one event at a time. An index past the end is passed on unchanged to
// vectorLightDone, which takes it as the end of the pass: with 3 lights, that is index 3.
void SceneLighting::lightWithVectorLight(S32 lightIndex)
{
   if (lightIndex < 0 || lightIndex >= S32(mLights.size()))
   {
      postProcessEvent(lightIndex, 0, sgSceneLightingProcessEvent::VectorLightDoneEvent);
      return;
   }
   LightInfo* light = mLights[lightIndex];
   // Lights of other types are passed over here; the object pass later offers every light to each
   // object.
   if (light->type != LightInfo::Vector)
   {
      postProcessEvent(lightIndex + 1, 0, sgSceneLightingProcessEvent::LightWithVectorLightEvent);
      return;
   }

   Con::printf("    Lighting with light #%d (Ruv vector light)...", lightIndex + 1);
   // Rebuilt for every vector light, since each proxy decides afresh whether it accepts that
   // light.
   mLitObjects.clear();
   for (ObjectProxy* proxy : mSceneObjects)
   {
      if (!proxy->getObject())
      {
         Con::errorf("      SceneLighting:: missing sceneobject on light start");
         continue;
      }
      if (proxy->acceptVectorLight(light))
         mLitObjects.push_back(proxy);
   }
   postProcessEvent(lightIndex, 0, sgSceneLightingProcessEvent::LightObjectWithVectorLightEvent);
}

// Lights one object per event. Running off the end of mLitObjects finishes this light, and a light
// that no object accepted finishes at once with object index 0.
void SceneLighting::lightObjectWithVectorLight(S32 lightIndex, S32 objectIndex)
{
   if (lightIndex < 0 || lightIndex >= S32(mLights.size()) || objectIndex < 0 ||
       objectIndex >= S32(mLitObjects.size()))
   {
      postProcessEvent(lightIndex, 0, sgSceneLightingProcessEvent::VectorLightDoneEvent);
      return;
   }
   const U32 start = getTicks();
   mLitObjects[objectIndex]->vectorLightObject(objectIndex, mLitObjects.size(), mLights[lightIndex]);
   updateVectorProgress(lightIndex, objectIndex);
   Con::printf("      Object lighting complete (%3.3f seconds)", secondsSince(getTicks(), start));
   postProcessEvent(lightIndex, objectIndex + 1, sgSceneLightingProcessEvent::LightObjectWithVectorLightEvent);
}

// Serves two cases: a valid index means one light is finished and the next follows, while an index
// out of range means all are done and the object pass begins.
void SceneLighting::vectorLightDone(S32 lightIndex)
{
   if (lightIndex >= 0 && lightIndex < S32(mLights.size()))
   {
      postProcessEvent(lightIndex + 1, 0, sgSceneLightingProcessEvent::LightWithVectorLightEvent);
      return;
   }
   // The indices lie past the end on purpose, so that the clamp in updateVectorProgress brings the
   // progress to exactly 0.5. It stays unchanged if the last list of lit objects is empty.
   updateVectorProgress(mLights.size(), mLitObjects.size());
   Con::printf("  Ruv based scene lighting complete (%3.3f seconds)", secondsSince(getTicks(), mStartTime));
   postProcessEvent(0, 0, sgSceneLightingProcessEvent::StartObjectLightingEvent);
}

// With 4 lights and 5 accepting objects, light 1 and object 2 give (1 * 5 + 2) / (2 * 20) = 0.175.
// The products are 64-bit so that large scenes do not overflow.
void SceneLighting::updateVectorProgress(S32 lightIndex, S32 objectIndex)
{
   const S64 lights = mLights.size();
   const S64 objects = mLitObjects.size();
   const S64 whole = lights * objects;
   if (whole == 0)
      return;
   smLightingProgress = F32(std::min<S64>(lightIndex * objects + objectIndex, whole)) / F32(2 * whole);
}

// The object pass takes every object that still exists, whether or not it accepted a vector light,
// so the list left by the vector pass is replaced.
void SceneLighting::startObjectLighting()
{
   mLitObjects.clear();
   for (ObjectProxy* proxy : mSceneObjects)
   {
      if (!proxy->getObject())
      {
         Con::errorf("   SceneLighting:: missing sceneobject on light start");
         continue;
      }
      mLitObjects.push_back(proxy);
   }
   postProcessEvent(0, 0, sgSceneLightingProcessEvent::ObjectLightingStartEvent);
}

void SceneLighting::objectLightingStart(S32 objectIndex)
{
   // An object deleted since the pass began is skipped: its proxy has nothing left to light.
   while (objectIndex >= 0 && objectIndex < S32(mLitObjects.size()) && !mLitObjects[objectIndex]->getObject())
   {
      Con::errorf("   SceneLighting:: missing sceneobject on light start");
      ++objectIndex;
   }
   // An index past the end is sent on to objectLightingComplete, which recognises it as the end of
   // the whole pass.
   if (objectIndex < 0 || objectIndex >= S32(mLitObjects.size()))
   {
      postProcessEvent(0, objectIndex, sgSceneLightingProcessEvent::ObjectLightingCompleteEvent);
      return;
   }

   ObjectProxy* proxy = mLitObjects[objectIndex];
   if (!proxy->reportObjectStart(objectIndex, mLitObjects.size()))
   {
      SceneObject* object = proxy->getObject();
      Con::printf("    Lighting object %d of %d... %s: %s", objectIndex + 1, mLitObjects.size(),
                  object->getClassName(), object->getName() ? object->getName() : "");
   }
   // Every light is announced to the proxy before the first lightStep, so preLight can prepare for
   // the full set.
   for (LightInfo* light : mLights)
      proxy->preLight(light);
   mObjectStartTime = getTicks();
   objectLightingStep(0, objectIndex);
}

// Carries on with one object from the given light. A light index that has reached the end of
// mLights means the object is finished, and objectLightingComplete takes over.
void SceneLighting::objectLightingStep(S32 lightIndex, S32 objectIndex)
{
   if (lightIndex < 0 || lightIndex >= S32(mLights.size()) || objectIndex < 0 ||
       objectIndex >= S32(mLitObjects.size()))
   {
      objectLightingComplete(objectIndex);
      return;
   }
   ObjectProxy* proxy = mLitObjects[objectIndex];
   // The object may have gone between two slices. The next object is started directly, and
   // postLight is not called for this one.
   if (!proxy->getObject())
   {
      Con::errorf("   SceneLighting:: missing sceneobject on light start");
      objectLightingStart(objectIndex + 1);
      return;
   }

   // One light at least, then more while the slice lasts.
   const U32 start = getTicks();
   // Testing the time after the step guarantees progress even if a single light outlasts the
   // slice. The unsigned tick difference also copes with a wrapped counter.
   do
   {
      proxy->lightStep(mLights[lightIndex]);
      updateObjectProgress(lightIndex, objectIndex);
      ++lightIndex;
   } while (lightIndex < S32(mLights.size()) && getTicks() - start < ObjectStepSlice);
   // lightIndex already names the next light, so nothing is lit twice. After the last light it
   // equals the size of mLights, and the event then completes the object.
   postProcessEvent(lightIndex, objectIndex, sgSceneLightingProcessEvent::ObjectLightingStepEvent);
}

void SceneLighting::objectLightingComplete(S32 objectIndex)
{
   if (objectIndex >= 0 && objectIndex < S32(mLitObjects.size()))
   {
      Con::printf("    Object lighting complete (%3.3f seconds)", secondsSince(getTicks(), mObjectStartTime));
      // A relight can run without a graphics device, so GFX is used only if one is present.
      if (GFXDevice::devicePresent())
         GFX->setAllowRender(true);
      ObjectProxy* proxy = mLitObjects[objectIndex];
      if (proxy->getObject())
         proxy->postLight(true);
      // A direct call, yet the nesting stays shallow: the next object lights at least one light
      // and then posts an event.
      objectLightingStart(objectIndex + 1);
      return;
   }
   // Indices past the end are clamped, which takes the progress to exactly 1.
   updateObjectProgress(mLights.size(), mLitObjects.size());
   postProcessEvent(0, 0, sgSceneLightingProcessEvent::LightCompleteEvent);
}

// The light index moves fastest here, unlike in the vector pass. With 4 lights and 5 objects,
// light 1 of object 2 gives (1 + 2 * 4) / 40 + 0.5 = 0.725.
void SceneLighting::updateObjectProgress(S32 lightIndex, S32 objectIndex)
{
   const S64 lights = mLights.size();
   const S64 objects = mLitObjects.size();
   const S64 whole = lights * objects;
   if (whole == 0)
      return;
   smLightingProgress = F32(std::min<S64>(lightIndex + objectIndex * lights, whole)) / F32(2 * whole) + 0.5f;
}

// The last event of the chain. Saving has to come before deleteObject, because the chunks are
// built from the proxies the destructor frees. A failed save is only logged: the scene keeps its
// new lighting and finish still reports success.
void SceneLighting::light()
{
   if (Con::getBoolVariable("$pref::sceneLighting::cacheLighting", true))
   {
      if (savePersistInfo(mFileName))
         Con::printf("Successfully saved mission lighting file: '%s'", mFileName);
      else
         Con::errorf("SceneLighting::light: unable to persist lighting!");
   }
   Con::printf("Scene lighting complete (%3.3f seconds)", secondsSince(getTicks(), mStartTime));
   Con::printf("//-----------------------------------------------");
   Con::printf("%s", "");
   finish(true);
   deleteObject();
}

// Common end of a relight that ran and of one that Light turned down. The systems are notified
// before the script callback, so the callback sees their work completed.
void SceneLighting::finish(bool success)
{
   purgeCacheFiles();
   if (mLightingInterfaces)
      for (SceneLightingInterface* system : mLightingInterfaces->getSystems())
         system->processLightingCompleted(success);
   // Taken first: the callback may start the next relight.
   char* callback = smCompleteCallback;
   smCompleteCallback = nullptr;
   if (callback && callback[0])
      Con::executefGlobal1(callback);
   // Freed only after the call, which still reads the string.
   dFree(callback);
}

//-----------------------------------------------------------------------------
// The cache file

U32 SceneLighting::calcMissionCRC()
{
   Vector<U32> crcs;
   for (ObjectProxy* proxy : mSceneObjects)
      crcs.push_back(proxy->getCRC());
   // Mixing in the file version and the mission's CRC gives a cache file a different name when
   // either changes, just as a changed object does.
   crcs.push_back(PersistInfo::smFileVersion ^ smConnectionMissionCRC);

   // Ascending as signed values: the order of a signed difference wherever that difference does not wrap.
   std::sort(crcs.begin(), crcs.end(), [](U32 a, U32 b) { return S32(a) < S32(b); });

   // The bytes are laid out lowest first by hand, so the CRC, and with it the file name, does not
   // depend on the machine's byte order.
   U8 bytes[4];
   U32 crc = 0xFFFFFFFFu;
   for (U32 value : crcs)
   {
      bytes[0] = U8(value);
      bytes[1] = U8(value >> 8);
      bytes[2] = U8(value >> 16);
      bytes[3] = U8(value >> 24);
      // Each call continues from the previous CRC, which makes the order of the values matter.
      // Sorting them first keeps the result independent of the order in which the container listed
      // the objects.
      crc = calculateCRC(bytes, sizeof(bytes), crc);
   }
   return crc;
}

bool SceneLighting::verifyMissionInfo(PersistInfo::PersistChunk* chunk)
{
   return chunk && chunk->mChunkType == PersistInfo::PersistChunk::MissionChunkType &&
          chunk->mChunkCRC == (PersistInfo::smFileVersion ^ smConnectionMissionCRC);
}

// Restores the lighting only if the file matches this mission and every object. False sends Light
// on to a relight, or to an error with LoadOnly.
bool SceneLighting::loadPersistInfo(const char* path)
{
   // Owns the chunks that were read and frees them on every return, so a proxy must not keep a
   // pointer to its chunk after setPersistInfo.
   PersistInfo persist;
   {
      FileStream stream;
      if (!stream.open(String(path), FileStream::Read))
         return false;
      if (!persist.read(stream, mLightingInterfaces))
         return false;
   }

   if (persist.mChunks.empty() || !verifyMissionInfo(persist.mChunks[0]))
      return false;
   if (mLightingInterfaces)
      for (SceneLightingInterface* system : mLightingInterfaces->getSystems())
         if (!system->processLoadedLighting(&persist, &mSceneObjects))
            return false;
   // Tested after the systems have run, since they receive both lists by pointer. Five objects
   // need six chunks, the mission chunk being the extra one.
   if (persist.mChunks.size() != mSceneObjects.size() + 1)
      return false;
   // All CRCs are compared before the first setPersistInfo below, so a mismatch on the last object
   // does not leave earlier ones already restored by that loop.
   for (U32 i = 0; i < mSceneObjects.size(); ++i)
      if (persist.mChunks[i + 1]->mChunkCRC != mSceneObjects[i]->getCRC())
         return false;
   for (U32 i = 0; i < mSceneObjects.size(); ++i)
      if (!mSceneObjects[i]->setPersistInfo(persist.mChunks[i + 1]))
         return false;
   return true;
}

// Builds the chunks in the order loadPersistInfo expects: the mission chunk, then one per proxy in
// mSceneObjects order. Any false return happens before the old file is replaced.
bool SceneLighting::savePersistInfo(const char* path)
{
   PersistInfo persist;
   PersistInfo::MissionChunk* missionChunk = new PersistInfo::MissionChunk;
   // Must be the same expression that verifyMissionInfo tests, or no saved file would be accepted.
   missionChunk->mChunkCRC = PersistInfo::smFileVersion ^ smConnectionMissionCRC;
   persist.mChunks.push_back(missionChunk);

   for (ObjectProxy* proxy : mSceneObjects)
   {
      // An object deleted during the relight has nothing to save, and a file without its chunk would
      // never load: keep whatever file there is.
      if (!proxy->getObject())
         return false;
      PersistInfo::PersistChunk* chunk = nullptr;
      if (mLightingInterfaces)
         for (SceneLightingInterface* system : mLightingInterfaces->getSystems())
            if (system->createPersistChunkFromProxy(proxy, &chunk))
               break;
      // Every object needs a chunk of its own: without one the file could never load, and the proxy
      // would write its CRC over the chunk before it.
      if (!chunk)
         return false;
      // Handed to persist before it is filled, so the chunk is freed even if getPersistInfo fails.
      persist.mChunks.push_back(chunk);
      if (!proxy->getPersistInfo(chunk))
         return false;
   }

   // Written whole to a sibling first, so that a failed save leaves the old file as it was.
   return Varnok::FS::ReplaceFile(String(path), [&persist](Stream& stream) { return persist.write(stream); });
}
