// The interior lightmap manager: entries of details and instances, their textures and the bitmaps the
// textures keep.
#include "interior/interiorLMManager.h"

#include "core/util/bitVector.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "interior/interior.h"
#include "interior/interiorInstance.h"

namespace
{
   // The manager that get() prefers while one is set. It is not owned here: shutdown and set never
   // delete it, and setting null brings back the built-in one.
   InteriorLMManager* sInstalled = nullptr;

   InteriorLMManager& own()
   {
      // Lives until the process ends; shutdown empties it while the device is still there.
      static InteriorLMManager* sOwn = new InteriorLMManager;
      return *sOwn;
   }

   /// A texture of a copy of the bitmap, or an empty handle.
   GFXTexHandle textureOf(const GBitmap* bitmap, const char* description)
   {
      // The false passed to set leaves the bitmap with the caller, who still has to delete it, as
      // loadBaseLightmaps does.
      GFXTexHandle made;
      if (bitmap)
         made.set(const_cast<GBitmap*>(bitmap), &GFXDefaultPersistentProfile, false, description);
      return made;
   }
}

InteriorLMManager::~InteriorLMManager()
{
   destroy();
}

InteriorLMManager* InteriorLMManager::get()
{
   return sInstalled ? sInstalled : &own();
}

void InteriorLMManager::set(InteriorLMManager* manager)
{
   sInstalled = manager;
}

void InteriorLMManager::shutdown()
{
   // Only the built-in manager is emptied; an installed one remains its owner's task.
   own().destroy();
}

// The bounds check that the other methods rely on: -1, the value of a removed handle, and numbers
// past the end both give null.
InteriorLMManager::InteriorEntry* InteriorLMManager::entry(S32 handle) const
{
   return handle >= 0 && U32(handle) < mInteriors.size() ? mInteriors[handle] : nullptr;
}

InteriorLMManager::InstanceEntry* InteriorLMManager::instanceEntry(S32 handle, S32 index) const
{
   const InteriorEntry* interior = entry(handle);
   return interior && index >= 0 && U32(index) < interior->instances.size() ? interior->instances[index] : nullptr;
}

U32 InteriorLMManager::getInstanceCount(S32 handle) const
{
   // The base entry is counted too, so a detail placed once in the world gives 2.
   const InteriorEntry* interior = entry(handle);
   return interior ? interior->instances.size() : 0;
}

Interior* InteriorLMManager::getInterior(S32 handle) const
{
   const InteriorEntry* interior = entry(handle);
   return interior ? interior->interior : nullptr;
}

// --- entries ----------------------------------------------------------------------------------------------

void InteriorLMManager::addInterior(S32& handle, U32 lightMapCount, Interior* interior)
{
   handle = S32(mInteriors.size());
   auto* made = new InteriorEntry;
   made->interior = interior;
   // The address of the caller's variable is kept, because removeInterior renumbers entries
   // through it. The variable must stay at its place for as long as the entry exists.
   made->handle = &handle;
   made->lightMapCount = lightMapCount;
   mInteriors.push_back(made);
   // The entry must already be in the list, since addInstance looks it up by handle. As the first
   // instance of an empty list, the base gets index 0, and it has no owner.
   addInstance(handle, made->baseInstance, nullptr);

   // The base textures take the bitmaps over; without a device to make them on, the detail keeps them.
   if (!GFXDevice::devicePresent() || !interior)
      return;
   InstanceEntry* base = made->instances[made->baseInstance];
   for (U32 i = 0; i < lightMapCount && i < interior->lightMaps.size(); ++i)
      if (GBitmap* bitmap = interior->lightMaps[i])
      {
         // The true hands the bitmap to the texture, so the detail's pointer is cleared next to
         // leave it with a single owner.
         base->textures[i].set(bitmap, &GFXDefaultPersistentProfile, true, "Interior Lightmap");
         interior->lightMaps[i] = nullptr;
      }
   interior->lightMaps.clear();
}

// Frees a detail's entry with all its instances and fills the gap with the last entry. With A, B
// and C at 0, 1 and 2, removing 0 moves C to 0, writes 0 into C's handle variable and leaves two
// entries. A handle copied elsewhere is therefore stale after any removal.
void InteriorLMManager::removeInterior(S32 handle)
{
   InteriorEntry* removed = entry(handle);
   if (!removed)
      return;
   // Instances still on the detail lose their entries with it: their variables must not name what is
   // freed here.
   for (InstanceEntry* instance : removed->instances)
   {
      // For the base this pointer leads to baseInstance inside the entry itself, so the loop has
      // to run before the entry is deleted.
      if (instance->index)
         *instance->index = -1;
      delete instance;
   }
   removed->instances.clear();
   *removed->handle = -1;
   delete removed;

   const U32 last = mInteriors.size() - 1;
   if (U32(handle) != last)
   {
      // The last slot still holds the moved pointer until the list shrinks below; nothing may
      // delete through it in between.
      mInteriors[handle] = mInteriors[last];
      *mInteriors[handle]->handle = handle;
   }
   mInteriors.decrement();
}

// Appends an instance whose textures are all empty, which makes getHandle answer with the base's
// until it gets its own. The address of index is kept, as the handle's is in addInterior.
void InteriorLMManager::addInstance(S32 handle, S32& index, InteriorInstance* instance)
{
   InteriorEntry* interior = entry(handle);
   if (!interior)
   {
      index = -1;
      return;
   }
   index = S32(interior->instances.size());
   auto* made = new InstanceEntry;
   made->instance = instance;
   made->index = &index;
   // Every instance of a detail, base included, has the same number of slots. The methods below
   // check a lightmap number against one instance and then use it on the base.
   made->textures.setSize(interior->lightMapCount);
   interior->instances.push_back(made);
}

void InteriorLMManager::removeInstance(S32 handle, S32 index)
{
   InteriorEntry* interior = entry(handle);
   InstanceEntry* removed = instanceEntry(handle, index);
   if (!removed)
      return;
   if (interior->instances.size() <= 2 && removed->index)
      *removed->index = -1; // the only instance besides the base
   delete removed;

   const U32 last = interior->instances.size() - 1;
   // Filling the gap with the last instance renumbers that one: with indices 0 to 3, removing 1
   // moves instance 3 to 1 and writes 1 into its variable.
   if (U32(index) != last)
   {
      interior->instances[index] = interior->instances[last];
      if (interior->instances[index]->index)
         *interior->instances[index]->index = index;
   }
   interior->instances.decrement();
}

void InteriorLMManager::destroy()
{
   // Going from the back, each removal takes the last entry, so no handle is renumbered on the
   // way.
   while (!mInteriors.empty())
      removeInterior(S32(mInteriors.size()) - 1);
}

// --- textures ---------------------------------------------------------------------------------------------

Vector<GFXTexHandle>* InteriorLMManager::getHandles(S32 handle, S32 index)
{
   InstanceEntry* instance = instanceEntry(handle, index);
   return instance ? &instance->textures : nullptr;
}

// Gives the texture to draw with: the instance's own, else the base's. Nothing is copied, so the
// result may be the shared base slot. After a purge it can also point to an empty handle, so a
// non-null pointer does not yet mean a texture.
GFXTexHandle* InteriorLMManager::getHandle(S32 handle, S32 index, U32 lightMap)
{
   InstanceEntry* instance = instanceEntry(handle, index);
   if (!instance || lightMap >= instance->textures.size())
      return nullptr;
   if (!instance->textures[lightMap].isNull())
      return &instance->textures[lightMap];
   InstanceEntry* base = instanceEntry(handle, entry(handle)->baseInstance);
   return base ? &base->textures[lightMap] : nullptr;
}

// Gives the instance a lightmap of its own that can be changed without touching the base. The
// first call copies the base's bitmap; later calls return the same slot as long as its texture
// keeps a bitmap.
GFXTexHandle* InteriorLMManager::duplicateBaseLightmap(S32 handle, S32 index, U32 lightMap)
{
   InstanceEntry* instance = instanceEntry(handle, index);
   if (!instance || lightMap >= instance->textures.size())
      return nullptr;
   GFXTexHandle& slot = instance->textures[lightMap];
   if (!slot.isNull() && slot->getBitmap())
      return &slot;
   InstanceEntry* base = instanceEntry(handle, entry(handle)->baseInstance);
   const GFXTexHandle* baseTexture = base ? &base->textures[lightMap] : nullptr;
   // A purge took the base texture with its bitmap: there is nothing to copy until it is read again.
   if (!baseTexture || baseTexture->isNull() || !(*baseTexture)->getBitmap())
      return nullptr;
   // The new texture owns the copied bitmap, so the copy goes when the last handle to the texture
   // is dropped.
   slot.set(new GBitmap(*(*baseTexture)->getBitmap()), &GFXDefaultPersistentProfile, true,
            "Interior Lightmap Handle 2");
   return slot.isNull() ? nullptr : &slot;
}

// Drops the textures but keeps the slots, so the index stays valid and getHandle falls back to the
// base.
void InteriorLMManager::clearLightmaps(S32 handle, S32 index)
{
   if (InstanceEntry* instance = instanceEntry(handle, index))
      for (GFXTexHandle& texture : instance->textures)
         texture = nullptr;
}

// Empties the base instances as well, unlike releaseAllInstanceTextures. Entries and indices
// survive, and loadBaseLightmaps can fill the base again from the interior file.
void InteriorLMManager::purgeTextures()
{
   for (S32 h = S32(mInteriors.size()) - 1; h >= 0; --h)
      for (S32 i = S32(mInteriors[h]->instances.size()) - 1; i >= 0; --i)
         clearLightmaps(h, i);
}

void InteriorLMManager::reloadTextures(S32 handle)
{
   InteriorEntry* interior = entry(handle);
   if (!interior)
      return;
   // Marks the lightmaps for which some instance has no bitmap of its own and so shows the base's.
   // The base is at index 0 and the loop runs down to it, so the marks are complete when its turn
   // comes. With two lightmaps and one instance that has its own copy of lightmap 0 only, just
   // lightmap 1 of the base is remade.
   BitVector baseNeeded;
   baseNeeded.setSize(interior->lightMapCount);
   baseNeeded.clear();
   for (S32 i = S32(interior->instances.size()) - 1; i >= 0; --i)
   {
      InstanceEntry* instance = interior->instances[i];
      const bool isBase = i == interior->baseInstance;
      for (S32 j = S32(instance->textures.size()) - 1; j >= 0; --j)
      {
         if (isBase && !baseNeeded.test(U32(j)))
            continue;
         GFXTexHandle& slot = instance->textures[j];
         if (slot.isNull() || !slot->getBitmap())
         {
            baseNeeded.set(U32(j));
            continue;
         }
         // The old texture owns the bitmap: it stays alive until the new one holds its own copy.
         const GFXTexHandle old = slot;
         // The bitmap is passed without ownership, since it still belongs to the old texture.
         slot.set(old->getBitmap(), &GFXDefaultPersistentProfile, false, "Interior Lightmap Handle");
      }
   }
}

void InteriorLMManager::reloadAllTextures()
{
   for (S32 h = S32(mInteriors.size()) - 1; h >= 0; --h)
      reloadTextures(h);
}

// Reads the base lightmaps from the interior file again after a purge. It is asked for one
// instance, whose owner knows the file, but fills the base of every detail level that was read.
// True means the base is usable; the base's own index is refused, as it has no owner to read
// through.
bool InteriorLMManager::loadBaseLightmaps(S32 handle, S32 index)
{
   InteriorEntry* interior = entry(handle);
   InstanceEntry* instance = instanceEntry(handle, index);
   if (!interior || !instance || index == interior->baseInstance || interior->lightMapCount == 0)
      return false;
   InstanceEntry* base = interior->instances[interior->baseInstance];
   // The first lightmap stands for the whole set: when it still has its bitmap, the file is not
   // read.
   if (!base->textures[0].isNull() && base->textures[0]->getBitmap())
      return true;
   InteriorInstance* owner = instance->instance;
   if (!owner || !owner->isResourceLoaded())
      return false;

   Vector<Vector<GBitmap*>> fresh;
   if (!owner->readLightmaps(fresh))
      return false;
   for (U32 d = 0; d < fresh.size(); ++d)
   {
      const Interior* detail = owner->getDetailLevel(d);
      InteriorEntry* detailEntry = detail ? entry(detail->lightMapHandle) : nullptr;
      InstanceEntry* detailBase = detailEntry ? detailEntry->instances[detailEntry->baseInstance] : nullptr;
      for (U32 j = 0; j < fresh[d].size(); ++j)
      {
         GBitmap* bitmap = fresh[d][j];
         if (!detailBase || j >= detailBase->textures.size() || !bitmap)
         {
            // The bitmaps from readLightmaps belong to this method, so one without a slot to go to
            // is deleted here.
            delete bitmap;
            continue;
         }
         GFXTexHandle& slot = detailBase->textures[j];
         // A texture that is still there is kept, so other handles to it stay valid and only its
         // bitmap is replaced.
         if (!slot.isNull())
         {
            // The texture keeps the new bitmap in place of the one it lost.
            delete slot->mBitmap;
            slot->mBitmap = bitmap;
            continue;
         }
         slot = textureOf(bitmap, "Interior Lightmap Handle");
         delete bitmap;
      }
   }
   return true;
}

void InteriorLMManager::useBaseLightmaps(S32 handle, S32 index)
{
   InteriorEntry* interior = entry(handle);
   InstanceEntry* instance = instanceEntry(handle, index);
   if (!interior || !instance)
      return;
   // The result may be ignored: when nothing could be read, the slots below take over whatever the
   // base has, empty handles included.
   loadBaseLightmaps(handle, index);
   const InstanceEntry* base = interior->instances[interior->baseInstance];
   // Handles are copied, not pixels, so the instance and the base now share the same textures.
   for (U32 j = 0; j < instance->textures.size(); ++j)
      instance->textures[j] = base->textures[j];
}

// --- the relight's view -----------------------------------------------------------------------------------

U32 InteriorLMManager::getLightMapCount(U32 interiorId, U32 instanceHandle) const
{
   // An instance without an entry passes its index -1 as 4294967295; the cast turns it back into
   // -1, instanceEntry refuses it and the count is 0.
   const InstanceEntry* instance = instanceEntry(S32(interiorId), S32(instanceHandle));
   return instance ? instance->textures.size() : 0;
}

GBitmap* InteriorLMManager::getBitmap(U32 interiorId, U32 instanceHandle, U32 index) const
{
   // The copy made on first use is the manager's own business, not a change the caller sees.
   auto* self = const_cast<InteriorLMManager*>(this);
   const InteriorEntry* interior = entry(S32(interiorId));
   if (!interior)
      return nullptr;
   // The base answers with its own bitmap; another instance gets its private copy first, so that
   // edits to it do not reach the base and the instances that show it. The result is null when the
   // slot is empty and the base has no bitmap to copy.
   GFXTexHandle* slot = S32(instanceHandle) == interior->baseInstance
                           ? self->getHandle(S32(interiorId), S32(instanceHandle), index)
                           : self->duplicateBaseLightmap(S32(interiorId), S32(instanceHandle), index);
   return slot && !slot->isNull() ? (*slot)->getBitmap() : nullptr;
}

void InteriorLMManager::releaseTextures(U32 interiorId, U32 instanceHandle)
{
   // The bitmaps the relight edits are the instance's own copies; the textures show them once remade.
   for (U32 j = 0; j < getLightMapCount(interiorId, instanceHandle); ++j)
      getBitmap(interiorId, instanceHandle, j);
}

// Sends all placed instances back to the base lightmaps by dropping their textures, and with them
// any relit bitmaps held only there.
void InteriorLMManager::releaseAllInstanceTextures()
{
   for (S32 h = 0; h < S32(mInteriors.size()); ++h)
      for (S32 i = 0; i < S32(mInteriors[h]->instances.size()); ++i)
         if (i != mInteriors[h]->baseInstance)
            clearLightmaps(h, i);
}

void InteriorLMManager::recreateBaseTextures()
{
   // This goes through the instances' own textures too, and a base texture is remade only where
   // some instance still depends on it.
   reloadAllTextures();
}
