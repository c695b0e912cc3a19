// TerrainMaterial: what one terrain layer is made of: its diffuse, normal and detail textures and the
// world sizes they repeat at. A material is known by its internal name; every registered one belongs to
// "TerrainMaterialSet", where terrain files find the material of each layer name.
#pragma once

#include "console/objects/simObject.h"
#include "core/util/str.h"

class TerrainMaterial : public SimObject
{
   typedef SimObject Parent;

public:
   TerrainMaterial() = default;

   /// Joins "TerrainMaterialSet", warning when the internal name is missing or already taken there.
   bool onAdd() override;

   /// The member of "TerrainMaterialSet" with that internal name; else a new material over the image
   /// file of that path when one exists; else the warning material. Never null.
   static TerrainMaterial* lookupOrMake(const char* nameOrPath);
   /// The warning material, made on first use.
   static TerrainMaterial* getFallbackMaterial();

   const String& getDiffuseMap() const { return mDiffuseMap; }
   F32 getDiffuseSize() const { return mDiffuseSize; }
   const String& getNormalMap() const { return mNormalMap; }
   const String& getDetailMap() const { return mDetailMap; }
   F32 getDetailSize() const { return mDetailSize; }
   F32 getDetailStrength() const { return mDetailStrength; }
   F32 getDetailDistance() const { return mDetailDistance; }
   bool useSideProjection() const { return mSideProjection; }
   F32 getParallaxScale() const { return mParallaxScale; }

   static void initPersistFields();

   DECLARE_CONOBJECT(TerrainMaterial);

protected:
   String mDiffuseMap;
   F32 mDiffuseSize = 500.0f;
   String mNormalMap;
   String mDetailMap;
   F32 mDetailSize = 5.0f;
   F32 mDetailStrength = 1.0f;
   F32 mDetailDistance = 50.0f;
   bool mSideProjection = false;
   F32 mParallaxScale = 0.0f;
};
