// CustomMaterial: a material drawn by a hand-written shader (a ShaderData named by `shader`) with up to
// eight named textures, a required pixel-shader version and a material to fall back to on devices that
// cannot run it. Every stage field of Material is there too.
#pragma once

#include "console/objects/simObjectWatchList.h"
#include "materials/materialDefinition.h"

class CustomMaterial : public Material
{
   typedef Material Parent;

public:
   enum
   {
      MAX_TEX_PER_PASS = 8,
   };

   CustomMaterial();

   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   void onStaticModified(const char* slotName, const char* newValue = nullptr) override;
   void onDeleteNotify(SimObject* object) override;

   /// Maps mapTo when it is given; a custom material never derives a name from its textures.
   void mapMaterial() override;

   /// The ShaderData that `shader` names, found at registration; null when `shader` is empty.
   SimObject* getShaderData() const { return mShaderData; }

   // --- persistent fields
   String mTexFilename[MAX_TEX_PER_PASS];
   F32 mVersion;
   /// A Material; cleared when that object is deleted.
   SimObject* mFallback;
   String mShaderDataName;
   /// A state-block data object; cleared when that object is deleted.
   SimObject* mStateBlockData;
   String mOutputTarget;

   DECLARE_CONOBJECT(CustomMaterial);

private:
   SimObjectPtr<SimObject> mShaderData;
   /// The objects fallback and stateBlock name.
   SimObjectWatchList mWatched;
};
