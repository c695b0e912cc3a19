// Script objects that declare render state by name: GFXSamplerStateData is one sampler stage,
// GFXStateBlockData a whole state description whose samplers may come from GFXSamplerStateData objects.
// Material and effect code reads the description and asks the device for its state block.
#pragma once

#include "console/objects/simObject.h"
#include "console/objects/simObjectWatchList.h"
#include "gfx/gfxStateBlock.h"

class GFXSamplerStateData : public SimObject
{
   typedef SimObject Parent;

public:
   static void initPersistFields();

   const GFXSamplerStateDesc& getState() const { return mState; }

   DECLARE_CONOBJECT(GFXSamplerStateData);

private:
   GFXSamplerStateDesc mState;
};

class GFXStateBlockData : public SimObject
{
   typedef SimObject Parent;

public:
   GFXStateBlockData();

   static void initPersistFields();

   /// Copies the description of each referenced GFXSamplerStateData into its sampler; later changes to
   /// those objects are not copied again.
   bool onAdd() override;

   const GFXStateBlockDesc& getState() const { return mState; }

   DECLARE_CONOBJECT(GFXStateBlockData);

   /// A sampler reference that changed is watched, so that deleting the sampler object empties it.
   void onStaticModified(const char* slotName, const char* newValue = nullptr) override;
   void onDeleteNotify(SimObject* object) override;

private:
   GFXStateBlockDesc mState;
   SimObject* mSamplerStates[GFXStateBlockDesc::SamplerCount];
   /// The objects the sampler references name.
   SimObjectWatchList mWatched;
};
