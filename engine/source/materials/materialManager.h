// MaterialManager: the one process-wide registry of the material system. It maps the texture names that
// meshes, interiors and terrain use to the names of the materials that draw them, finds the "MaterialSet"
// that every material joins, and keeps the frame clock that animated materials read.
#pragma once

#include "console/objects/simObject.h"
#include "core/util/hashTable.h"
#include "core/util/str.h"

class SimSet;

class MaterialManager
{
public:
   /// The manager, made on first use.
   static MaterialManager* get();

   /// The material name mapped to a texture name, compared without regard to letter case; empty when
   /// the texture has no mapping.
   String getMapEntry(const String& textureName) const;
   /// Maps a texture name to a material name, replacing an older mapping with a warning (except for
   /// "unmapped_mat", which many materials share on purpose).
   void mapMaterial(const String& textureName, const String& materialName);

   /// The "MaterialSet" object: looked up by name until it is found, then kept (a deleted set is looked
   /// up again). Null when there is none.
   SimSet* getMaterialSet();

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
   MaterialManager() = default;

   SimObjectPtr<SimSet> mMaterialSet;
   /// Texture name (lower case) to material name.
   HashTable<String, String> mMaterialMap;
   F32 mDt = 0.0f;
   F32 mAccumTime = 0.0f;
   U32 mLastTime = 0;
};
