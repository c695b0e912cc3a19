// SceneLighting: the offline relight of the current mission's static world on the client. It bakes the
// mission's directional lights into the lightmaps of the objects the lighting systems take (interiors,
// terrain), a little per sim event so the game keeps running, and keeps the result in a lighting cache
// file "<mission>_<crc>.ml" beside the mission, so that loading the same mission with the same objects
// again skips the work.
//
// Use: LightManager::lightScene makes one on its set of lighting systems and calls lightScene. The object
// is owned by the client's connection while it runs and deletes itself when done; at most one runs at a
// time. Main thread only.
#pragma once

#include "console/objects/simEvents.h"
#include "console/objects/simObject.h"
#include "core/util/tVector.h"
#include "lighting/persistInfo.h"
#include "sceneGraph/sceneObject.h"

class LightInfo;
class SceneGraph;
class SceneLightingInterfaces;
class SceneObject;
class ShadowVolumeBSP;
class PlaneF;

class SceneLighting : public SimObject
{
   typedef SimObject Parent;

public:
   /// lightScene flags.
   enum
   {
      ForceAlways = 1 << 0,   ///< relight even when the cache file cannot be written
      ForceWritable = 1 << 1, ///< never load the cache; relight only when the file can be written
      LoadOnly = 1 << 2,      ///< only load the cache; a failed load is an error
   };

   /// Event spacing: every step of the chain is posted this far ahead in sim time.
   static constexpr U32 EventSpacing = 1;
   /// How long one object step keeps lighting before it yields to the next event (one light at least).
   static constexpr U32 ObjectStepSlice = 500;

   /// One object taking part in the relight, made by the lighting system that lights its kind.
   class ObjectProxy
   {
   public:
      explicit ObjectProxy(SceneObject* object);
      virtual ~ObjectProxy();
      ObjectProxy(const ObjectProxy&) = delete;
      ObjectProxy& operator=(const ObjectProxy&) = delete;

      SceneObject* getObject() const { return mObj; }
      U32 getCRC() const { return mChunkCRC; }
      void setCRC(U32 crc) { mChunkCRC = crc; }
      /// The object, through its safe pointer: null once it has been deleted.
      SceneObject* operator->() const { return mObj; }

      virtual bool loadResources() { return true; }
      virtual void processLightingStart() {}
      /// Whether the object joins the vector pass of this light.
      virtual bool acceptVectorLight(LightInfo* light) { return preLight(light); }
      /// Prepares the object for a light of the object pass; true when the light reaches it.
      virtual bool preLight(LightInfo* light) { return false; }
      virtual void light(LightInfo* light) {}
      virtual void postLight(bool lastLight) {}
      virtual void processStartHook() {}
      virtual void vectorLightObject(U32 index, U32 count, LightInfo* light);
      /// Prints the object's banner; false leaves it to the caller.
      virtual bool reportObjectStart(U32 index, U32 count);
      virtual void lightStep(LightInfo* stepLight) { light(stepLight); }
      /// What the object's lighting depends on; 0 when it cannot be computed.
      virtual U32 getResourceCRC() = 0;
      virtual bool setPersistInfo(PersistInfo::PersistChunk* chunk);
      virtual bool getPersistInfo(PersistInfo::PersistChunk* chunk);
      virtual bool supportsShadowVolume() { return false; }
      virtual void getClipPlanes(Vector<PlaneF>& planes) {}
      virtual void addToShadowVolume(ShadowVolumeBSP* shadowVolume, LightInfo* light, S32 level) {}

   protected:
      SimObjectPtr<SceneObject> mObj;
      U32 mChunkCRC = 0;
   };

   typedef Vector<ObjectProxy*> ObjectProxyList;

   /// Brings the systems' type masks up to date.
   explicit SceneLighting(SceneLightingInterfaces* interfaces);
   ~SceneLighting() override;

   /// Starts a relight; true only when the event chain has begun. Otherwise the completion (purge,
   /// systems' completion, callback) has run and the object is gone.
   bool lightScene(const char* callback, U32 flags);
   /// Gathers lights and objects, consults the cache; true when the first event was posted.
   bool Light(U32 flags);

   virtual void getMLName(const char* missionName, U32 missionCRC, U32 size, char* out);
   virtual void postProcessEvent(S32 first, S32 second, U32 type);
   virtual void processStart();
   /// Completion: saves the cache, finishes and deletes the object.
   virtual void light();
   virtual void startVectorLighting();
   virtual void lightWithVectorLight(S32 lightIndex);
   virtual void lightObjectWithVectorLight(S32 lightIndex, S32 objectIndex);
   virtual void vectorLightDone(S32 lightIndex);
   virtual void updateVectorProgress(S32 lightIndex, S32 objectIndex);
   virtual void startObjectLighting();
   virtual void objectLightingStart(S32 objectIndex);
   virtual void objectLightingStep(S32 lightIndex, S32 objectIndex);
   virtual void objectLightingComplete(S32 objectIndex);
   virtual void updateObjectProgress(S32 lightIndex, S32 objectIndex);

   /// The CRC the cache file name carries: the objects' CRCs and the mission chunk's, sorted.
   U32 calcMissionCRC();
   bool verifyMissionInfo(PersistInfo::PersistChunk* chunk);
   bool loadPersistInfo(const char* path);
   bool savePersistInfo(const char* path);
   /// Purges old cache files, tells the systems, runs the callback once.
   void finish(bool success);
   /// Removes cache files of other versions and, over the cache size, the least wanted ones.
   void purgeCacheFiles();

   const ObjectProxyList& getProxies() const { return mSceneObjects; }
   /// The objects of the current pass (every object that still exists, in the object pass).
   const ObjectProxyList& getPassList() const { return mLitObjects; }
   const char* getCachePath() const { return mFileName; }

   // --- process-wide ------------------------------------------------------------------------------------
   static SceneLighting* getRelightInProgress() { return smRelightInProgress; }
   static F32 getProgress() { return smLightingProgress; }
   /// The connection's mission CRC as the last relight started with it.
   static U32 getConnectionMissionCRC() { return smConnectionMissionCRC; }

   /// The millisecond tick counter the relight measures its slices with (null: the real clock).
   typedef U32 (*TickCounter)();
   static void setTickCounter(TickCounter counter);
   /// The relight's millisecond tick count, which the lighting systems time their work with too.
   static U32 getTickCount();
   /// The directory the purge searches (null or empty: the executable's directory).
   static void setPurgeRoot(const char* directory);

private:
   U32 getTicks() const;
   bool hasCachePath() const { return mFileName[0] != 0; }

   SceneLightingInterfaces* mLightingInterfaces;
   ObjectProxyList mSceneObjects;
   ObjectProxyList mLitObjects;
   Vector<LightInfo*> mLights;
   U32 mStartTime = 0;
   U32 mObjectStartTime = 0;
   char mFileName[1024];
   SceneGraph* mSceneManager = nullptr;

   static SceneLighting* smRelightInProgress;
   static char* smCompleteCallback;
   static U32 smConnectionMissionCRC;
   static F32 smLightingProgress;
   static bool smTerminateLighting;
};

/// One step of a relight's event chain; its type names the step.
class sgSceneLightingProcessEvent : public SimEvent
{
public:
   enum
   {
      ProcessStartEvent = 0,
      LightCompleteEvent = 1,
      StartObjectLightingEvent = 2,
      ObjectLightingStartEvent = 3,
      ObjectLightingCompleteEvent = 4,
      ObjectLightingStepEvent = 5,
      StartVectorLightingEvent = 6,
      LightWithVectorLightEvent = 7,
      VectorLightDoneEvent = 8,
      LightObjectWithVectorLightEvent = 9,
   };

   sgSceneLightingProcessEvent(S32 first, S32 second, U32 type) : mType(type), mFirst(first), mSecond(second) {}
   void process(SimObject* object) override;

private:
   U32 mType;
   S32 mFirst;
   S32 mSecond;
};
