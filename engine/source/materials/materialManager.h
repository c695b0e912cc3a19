// MaterialManager: the one process-wide registry of the material system. It maps the texture names that
// meshes, interiors and terrain use to the names of the materials that draw them, keeps the list of every
// live material instance, holds the feature sets the video preferences give, finds the "MaterialSet" that
// every material joins, and keeps the frame clock that animated materials read.
#pragma once

#include "console/objects/simObject.h"
#include "core/util/hashTable.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gfxDevice.h"
#include "shaderGen/featureSet.h"

class BaseMatInstance;
class BaseMaterialDefinition;
class GFXVertexLayout;
class Material;
class SimSet;

class MaterialManager
{
public:
   /// The manager, made on first use (the render start-up makes it first).
   static MaterialManager* get();
   /// Deletes the manager at the render shutdown; the next get() makes a fresh one.
   static void shutdown();

   MaterialManager(const MaterialManager&) = delete;
   MaterialManager& operator=(const MaterialManager&) = delete;

   // --- materials by name ------------------------------------------------------------------------------
   /// The Material of that name; null, with a console error, when there is none.
   Material* getMaterialDefinitionByName(const String& name);

   // --- instances --------------------------------------------------------------------------------------
   /// A new, uninitialised instance of the material definition of that name; null, silently, when there
   /// is none.
   BaseMatInstance* createMatInstance(const String& materialName);
   /// The same, initialised with the features and vertex format; null when there is no such material.
   BaseMatInstance* createMatInstance(const String& materialName, const FeatureSet& features,
                                      const GFXVertexLayout* vertexFormat);
   /// The same with the default features.
   BaseMatInstance* createMatInstanceDefault(const String& materialName, const GFXVertexLayout* vertexFormat);

   /// The manager's own instance of "WarningMaterial", made on first request and kept until the device
   /// goes; null while there is no such material.
   BaseMatInstance* getWarningMatInstance();
   /// A new instance of "WarningMaterial" drawn from both sides, initialised with the default features
   /// for meshes with position, normal, tangent, binormal and two texture coordinates; the caller owns
   /// it. Null when there is no "WarningMaterial".
   BaseMatInstance* createWarningMatInstance();

   /// Deletes the hooks of every live instance of the material.
   void flushInstances(BaseMaterialDefinition* target);
   /// Rebuilds every live instance of the material.
   void reInitInstances(BaseMaterialDefinition* target);
   /// Prints the shaders of every live instance, or only of those of one material.
   void dumpInstances(BaseMaterialDefinition* target = nullptr);
   /// Empties the shader cache, deletes every instance's hooks and rebuilds every instance: after a
   /// change of preferences or lighting mode.
   void reInitMaterials();

   // --- the texture mapping ----------------------------------------------------------------------------
   /// The material name mapped to a texture name, compared without regard to letter case; empty when
   /// the texture has no mapping.
   String getMapEntry(const String& textureName) const;
   /// Maps a texture name to a material name, replacing an older mapping with a warning (except for
   /// "unmapped_mat", which many materials share on purpose).
   void mapMaterial(const String& textureName, const String& materialName);
   /// Points the texture name mapTo at the material toMaterial while the game runs, fromMaterial (when
   /// it exists) mapping to "unmapped_mat" from then on; the new material, or null (nothing changed)
   /// when there is no material toMaterial.
   Material* remapMaterial(const String& mapTo, const String& fromMaterial, const String& toMaterial);

   // --- live instances ---------------------------------------------------------------------------------
   /// Every material instance enters itself when it is made and leaves when it is destroyed; the list
   /// keeps creation order and owns nothing.
   void addMaterialInstance(BaseMatInstance* instance);
   void removeMaterialInstance(BaseMatInstance* instance);
   const Vector<BaseMatInstance*>& getMaterialInstances() const { return mMatInstanceList; }

   // --- features from the preferences ------------------------------------------------------------------
   /// Rebuilds the default features (every type of the default set) and the exclusion features (normal
   /// mapping, per-pixel specular and cube mapping as the "$pref::Video::disable..." variables switch them
   /// off). Instances pick the change up when they next initialise.
   void recalcFeaturesFromPrefs();
   const FeatureSet& getDefaultFeatures() const { return mDefaultFeatures; }
   const FeatureSet& getExclusionFeatures() const { return mExclusionFeatures; }

   /// Whether the active light manager draws a depth pre-pass (it sets the flag when it activates);
   /// processed materials then leave depth writes to that pass.
   bool getUsingPrePass() const { return mUsingPrePass; }
   void setUsingPrePass(bool usingPrePass) { mUsingPrePass = usingPrePass; }

   // --- the "MaterialSet" ------------------------------------------------------------------------------
   /// The "MaterialSet" object: looked up by name until it is found, then kept (a deleted set is looked
   /// up again). Null when there is none.
   SimSet* getMaterialSet();

   // --- the frame clock --------------------------------------------------------------------------------
   /// Once a frame: moves the frame clock on to the simulation time. The frame time is 0 when the
   /// simulation clock did not advance since the last update.
   void updateTime();
   /// Seconds of the last frame.
   F32 getDeltaTime() const { return mDt; }
   /// Seconds since the manager was made.
   F32 getTotalTime() const { return mAccumTime; }
   /// Simulation time in milliseconds of the last update: the time stamp of the current frame.
   U32 getLastUpdateTime() const { return mLastTime; }

private:
   MaterialManager();
   ~MaterialManager();

   bool onDeviceEvent(GFXDeviceEventType event);
   void onLMActivate(const char* managerId, bool activating);
   /// Calls act on every instance of the list (of target only, when given) that is still live when its
   /// turn comes: what act does may make or destroy instances.
   template <class Act>
   void forEachLiveInstance(BaseMaterialDefinition* target, Act act);

   SimObjectPtr<SimSet> mMaterialSet;
   /// Not owned: each instance enters and leaves by itself.
   Vector<BaseMatInstance*> mMatInstanceList;
   /// Counts the changes of the list, so that a walk knows when it must check that an instance is live.
   U32 mInstanceListChanges = 0;
   FeatureSet mDefaultFeatures;
   FeatureSet mExclusionFeatures;
   /// Texture name (lower case) to material name.
   HashTable<String, String> mMaterialMap;
   bool mUsingPrePass = false;
   F32 mDt = 0.0f;
   F32 mAccumTime = 0.0f;
   U32 mLastTime = 0;
   /// Owned; made on first request, dropped with the device.
   BaseMatInstance* mWarningInst = nullptr;
};
