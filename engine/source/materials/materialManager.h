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

   // --- the texture mapping ----------------------------------------------------------------------------
   /// The material name mapped to a texture name, compared without regard to letter case; empty when
   /// the texture has no mapping.
   String getMapEntry(const String& textureName) const;
   /// Maps a texture name to a material name, replacing an older mapping with a warning (except for
   /// "unmapped_mat", which many materials share on purpose).
   void mapMaterial(const String& textureName, const String& materialName);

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

   SimObjectPtr<SimSet> mMaterialSet;
   /// Not owned: each instance enters and leaves by itself.
   Vector<BaseMatInstance*> mMatInstanceList;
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
