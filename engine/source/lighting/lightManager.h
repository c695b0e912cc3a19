// LightManager: one lighting mode of the renderer (the deferred "Advanced Lighting", the lightmapped
// "Basic Lighting"). Every manager that exists is entered in a registry by name; the client scene graph
// makes one of them active at a time.
//
// Each scene pass the scene graph asks the active manager to collect the lights of the light-emitting
// objects (registerGlobalLights) and drops them again after rendering (unregisterAllLights). Between the
// two, a renderer of lit geometry asks for the lights that matter most to one object: setupLights (or
// setupLightsForSphere) scores every registered light against the object's sphere, getBestLights hands out
// the strongest, at most four. Main thread only: the registry, the extension types and the four-light
// arrays are process-wide and unsynchronised.
#pragma once

#include "core/util/str.h"
#include "core/util/tSignal.h"
#include "core/util/tVector.h"
#include "math/mPoint3.h"
#include "math/mSphere.h"

class Frustum;
class GFXShaderConstBuffer;
class GFXShaderConstHandle;
class LightInfo;
class LightReceiver;
class Material;
class ProcessedMaterial;
class SceneGraph;
class SceneLightingInterfaces;
class SceneObject;
class SceneState;
class SimObject;
struct SceneDrawData;
struct ShaderConstHandles;

class LightManager
{
public:
   /// The largest score, given to the sun (or the default light) so that it always sorts first.
   static constexpr F32 SunScore = 3.4028235e38f;

   /// Arguments: the manager's id ("ADVLM", "BLM") and whether it is being activated. Subscribers of this
   /// engine: the level info at 0.01; lighting plugins, shader data, post effects, imposters, the particle
   /// bin, terrain and ground cover at 0.5; the material manager last at 9999, so that materials are
   /// rebuilt after everything else has reacted.
   typedef Signal<void(const char* managerId, bool activating)> ActivateSignal;
   /// Each manager fires it with its own id at the end of its activation and of its deactivation.
   static ActivateSignal& activateSignal();

   /// Enters the manager in the registry under its name (a manager of the same name is replaced there).
   LightManager(const char* name, const char* id);
   virtual ~LightManager();
   LightManager(const LightManager&) = delete;
   LightManager& operator=(const LightManager&) = delete;

   // --- the registry -----------------------------------------------------------------------------------
   /// The manager of that name (letter case ignored), or null.
   static LightManager* findByName(const char* name);
   /// Appends each registered name followed by a tab, in registration order.
   static void getLightManagerNames(String* out);
   /// A new light with the extensions of every registered manager.
   static LightInfo* createLightInfo();
   /// Lets every registered manager add its per-light persistent fields to the light classes.
   static void initLightFields();

   const String& getName() const { return mName; }
   const String& getId() const { return mId; }
   SceneGraph* getSceneManager() const { return mSceneManager; }
   /// The camera position of the last registration through a frustum.
   const Point3F& getCullPos() const { return mCullPos; }
   const Vector<LightInfo*>& getRegisteredLights() const { return mRegisteredLights; }

   // --- the mode's life --------------------------------------------------------------------------------
   virtual bool isCompatible() const = 0;
   /// Marks the manager active for the scene graph and calls the script's onLightManagerActivate(name).
   virtual void activate(SceneGraph* sceneManager);
   /// Calls onLightManagerDeactivate(name) unless the simulation is already gone, then marks the manager
   /// inactive and drops the registered lights.
   virtual void deactivate();
   virtual bool isActive() const { return mIsActive; }

   // --- lights of the pass -----------------------------------------------------------------------------
   /// The sun when one is set, else a light of the manager's own made on first request.
   virtual LightInfo* getDefaultLight();
   /// The special light (0 is the only slot: the sun); when it is unset, the default light if useDefault,
   /// else null.
   virtual LightInfo* getSpecialLight(U32 index, bool useDefault = true);
   /// For the sun, places the light 10000 units behind the camera against its direction with a range of
   /// 2000000 and registers it; null only clears the slot.
   virtual void setSpecialLight(U32 index, LightInfo* light);
   /// Appends the light (not owned); registering it twice lists it twice.
   virtual void registerGlobalLight(LightInfo* light, SimObject* owner);
   /// Removes every listing of the light (the order of the others is not kept) and clears the sun's slot
   /// if it held it.
   virtual void unregisterGlobalLight(LightInfo* light);
   /// Asks each light object of the pass to submit its lights: with a frustum (and not static lights
   /// only), the objects inside it and the client's control object; otherwise every light object.
   virtual void registerGlobalLights(const Frustum* frustum, bool staticLightsOnly);
   virtual void unregisterAllLights();
   virtual void getAllUnsortedLights(Vector<LightInfo*>* list) const;

   // --- lights of one object ---------------------------------------------------------------------------
   /// Scores the lights against the sphere and keeps the best maxLights of them.
   virtual void setupLightsForSphere(LightReceiver* receiver, const SphereF& sphere, U32 maxLights);
   /// As setupLightsForSphere, with a sphere at position (a negative radius counts as 0).
   virtual void setupLights(LightReceiver* receiver, const Point3F& position, const Point3F& ignored, F32 radius,
                            U32 maxLights);
   /// Copies the best scored lights into outLights, at most four and at most maxLights, up to the first
   /// whose score is not above 0; later entries of outLights are left as they were.
   virtual void getBestLights(LightInfo** outLights, U32 maxLights);
   virtual void resetLights() { mBestLights.clear(); }
   /// Gives every registered light its score against the sphere and sorts them, best first.
   void scoreLights(const SphereF& sphere);
   const Vector<LightInfo*>& getScoredLights() const { return mBestLights; }

   // --- what the mode does for materials ----------------------------------------------------------------
   virtual void setLightInfo(ProcessedMaterial* material, const Material* materialDef, const SceneDrawData& drawData,
                             const SceneState* state, U32 pass, GFXShaderConstBuffer* shaderConsts) = 0;
   virtual bool setTextureStage(const SceneDrawData& drawData, U32 stageType, U32 textureUnit,
                                GFXShaderConstBuffer* shaderConsts, ShaderConstHandles* handles) = 0;
   /// Attaches the mode's extensions to a new light.
   virtual void initLightExtension(LightInfo* light) = 0;
   /// Adds the mode's per-light persistent fields to the light classes.
   virtual void addLightFields() = 0;

   // --- the offline relight ----------------------------------------------------------------------------
   /// The lighting systems of this mode's relight (interiors, terrain); the set is made on first request
   /// and owned by the manager, the systems are not.
   virtual SceneLightingInterfaces* getSceneLightingInterface();
   /// Starts a relight of the static world with the mode's lighting systems. Mode "forceAlways" relights
   /// even when the cache file cannot be written, "forceWritable" never uses the cache and relights only
   /// when the file can be written (letter case ignored), anything else uses a valid cache. True when a
   /// relight has begun; the callback (a global script function, may be empty) runs when it is done.
   virtual bool lightScene(const char* completeCallback, const char* mode);

   /// The four-light constants of a shader from the first four of a draw's light slots (up to the first
   /// empty one): positions and spot directions as rows of x, y and z, colours times brightness, inverse
   /// squared radii, the cosines of half the outer cone angle (-1 for other lights) and the first light's
   /// ambient. Constants whose handle no shader uses are left alone.
   static void update4LightConsts(LightInfo* const* lights, GFXShaderConstHandle* positionSC,
                                  GFXShaderConstHandle* diffuseSC, GFXShaderConstHandle* ambientSC,
                                  GFXShaderConstHandle* invRadiusSqSC, GFXShaderConstHandle* spotDirSC,
                                  GFXShaderConstHandle* spotAngleSC, GFXShaderConstBuffer* shaderConsts);

protected:
   LightInfo* mDefaultLight = nullptr;
   Vector<LightInfo*> mRegisteredLights;
   LightInfo* mSpecialLight = nullptr; ///< the one special slot: the sun
   Vector<LightInfo*> mBestLights;
   Point3F mCullPos = Point3F(0.0f, 0.0f, 0.0f);
   String mName;
   String mId;
   bool mIsActive = false;
   SceneGraph* mSceneManager = nullptr;
   SceneLightingInterfaces* mLightingInterfaces = nullptr;
};
