// InteriorLMManager: the lightmap textures of every prepared interior detail level and of each instance
// that shows it. Entry h (a detail's lightMapHandle) holds the detail's base lightmaps as its instance
// entry 0 and one entry per instance; an instance's texture slot is null while the instance shares the
// base texture of that lightmap, and holds a texture of its own once relit. Textures keep the bitmap they
// were made from, so they can be made again after a purge without reading the file.
//
// Entries and instance entries move when others are removed: the manager keeps the handle and index
// variables of their owners up to date, and writes -1 into those whose entry goes.
//
// One manager serves the process (main thread only); tests may install one of their own.
#pragma once

#include "core/util/tVector.h"
#include "gfx/gfxTextureHandle.h"
#include "platform/types.h"

class GBitmap;
class Interior;
class InteriorInstance;

class InteriorLMManager
{
public:
   InteriorLMManager() = default;
   virtual ~InteriorLMManager();
   InteriorLMManager(const InteriorLMManager&) = delete;
   InteriorLMManager& operator=(const InteriorLMManager&) = delete;

   /// Registers a detail: handle becomes its entry, whose base textures take over the detail's
   /// lightmap bitmaps (without a device the bitmaps stay with the detail).
   void addInterior(S32& handle, U32 lightMapCount, Interior* interior);
   /// Removes an entry; every variable that named it or one of its instances becomes -1.
   void removeInterior(S32 handle);
   /// A new instance entry with no textures of its own; index becomes its position.
   void addInstance(S32 handle, S32& index, InteriorInstance* instance);
   void removeInstance(S32 handle, S32 index);

   /// The instance's texture slots; null for an unknown pair.
   Vector<GFXTexHandle>* getHandles(S32 handle, S32 index);
   /// The instance's texture of the lightmap, or the base's when it has none; null for an unknown
   /// triple.
   GFXTexHandle* getHandle(S32 handle, S32 index, U32 lightMap);
   /// The instance's own texture of the lightmap, copied from the base on first use; null when the base
   /// has no bitmap to copy (purged) or the triple is unknown.
   GFXTexHandle* duplicateBaseLightmap(S32 handle, S32 index, U32 lightMap);
   /// Releases the instance's own textures.
   void clearLightmaps(S32 handle, S32 index);
   /// Releases every texture of every entry.
   void purgeTextures();
   /// Makes an entry's textures again from the bitmaps they keep.
   void reloadTextures(S32 handle);
   void reloadAllTextures();
   /// Gives the base textures the lightmaps read from the instance's file again, unless they still
   /// keep theirs; false for the base entry, an entry without lightmaps, or a file that does not read.
   bool loadBaseLightmaps(S32 handle, S32 index);
   /// The instance shares the base textures (read again when purged).
   void useBaseLightmaps(S32 handle, S32 index);
   /// Removes every entry (shutdown).
   void destroy();

   U32 getInteriorCount() const { return mInteriors.size(); }
   /// Instance entries of an entry, the base included; 0 for an unknown one.
   U32 getInstanceCount(S32 handle) const;
   Interior* getInterior(S32 handle) const;

   // What the relight asks: the bitmaps behind the textures, which it edits in place.
   /// Lightmaps of the entry (0 for an unknown pair).
   virtual U32 getLightMapCount(U32 interiorId, U32 instanceHandle) const;
   /// The bitmap of an instance's lightmap, its own copy of the base made on first use; the base's for
   /// instance 0. Null when there is none.
   virtual GBitmap* getBitmap(U32 interiorId, U32 instanceHandle, U32 index) const;
   /// The relight is about to edit the instance's bitmaps; they are shown again by recreateBaseTextures.
   virtual void releaseTextures(U32 interiorId, U32 instanceHandle);
   /// Vertex lighting took over: every instance shares the base textures again.
   virtual void releaseAllInstanceTextures();
   /// Every texture made again from its (edited) bitmap.
   virtual void recreateBaseTextures();

   /// The process's manager: the one a test installed, else the process's own.
   static InteriorLMManager* get();
   static void set(InteriorLMManager* manager);
   /// Removes the process's own manager's entries; shutdown runs it while the device still exists.
   static void shutdown();

private:
   struct InstanceEntry
   {
      InteriorInstance* instance = nullptr; ///< null for the base
      S32* index = nullptr;                 ///< the owner's variable naming this entry
      Vector<GFXTexHandle> textures;
   };
   struct InteriorEntry
   {
      Interior* interior = nullptr;
      S32* handle = nullptr;
      U32 lightMapCount = 0;
      S32 baseInstance = -1;
      Vector<InstanceEntry*> instances;
   };

   InteriorEntry* entry(S32 handle) const;
   InstanceEntry* instanceEntry(S32 handle, S32 index) const;

   Vector<InteriorEntry*> mInteriors;
};
