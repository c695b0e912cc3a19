// InteriorInstance: one placed interior in the world, as the scene state and the lighting see it: its
// resource (shared with every other instance of the same file), the handle of its own lightmaps in the
// interior lightmap manager, and the preparing of a queued detail level just before the render bins draw.
// The interior subsystem builds the instance itself on this.
#pragma once

#include "interior/interiorResource.h"
#include "sceneGraph/sceneObject.h"

class SceneState;

class InteriorInstance : public SceneObject
{
   typedef SceneObject Parent;

public:
   InteriorInstance();

   /// Readies detail level detail for batch drawing in this state; passValue is what the interior took
   /// from the render pass when it queued the batch.
   virtual void prepBatchRender(U32 detail, SceneState* state, U32 passValue) = 0;

   /// The resource, or null while none is loaded; not owned.
   InteriorResource* getResource() const { return mInteriorRes; }
   void setResource(InteriorResource* resource) { mInteriorRes = resource; }
   /// True when the resource is loaded and holds at least one detail level.
   bool isResourceLoaded() const { return mInteriorRes && mInteriorRes->getNumDetailLevels() > 0; }
   U32 getNumDetailLevels() const { return mInteriorRes ? mInteriorRes->getNumDetailLevels() : 0; }
   Interior* getDetailLevel(U32 index) const { return mInteriorRes ? mInteriorRes->getDetailLevel(index) : nullptr; }

   /// This instance's index in the interior lightmap manager (0 is the interior's base lightmaps).
   U32 getLMHandle() const { return mLMHandle; }
   void setLMHandle(U32 handle) { mLMHandle = handle; }
   /// The CRC of the interior file, which ties cached lighting to it.
   U32 getCRC() const { return mCRC; }
   void setCRC(U32 crc) { mCRC = crc; }

private:
   InteriorResource* mInteriorRes = nullptr;
   U32 mLMHandle = 0;
   U32 mCRC = 0;
};
