// GuiImageList: textures loaded by path and numbered, so that editor scripts and controls can refer to
// icons by a small id. Ids start at 1 and are never reused until clear; removing an image does not
// renumber the others.
#pragma once

#include "console/objects/simObject.h"
#include "core/util/tVector.h"
#include "gfx/gfxTextureHandle.h"

class GuiImageList : public SimObject
{
   typedef SimObject Parent;

public:
   struct Entry
   {
      StringTableEntry path = nullptr;
      GFXTexHandle texture;
      S32 id = 0;
   };

   GuiImageList() = default;
   ~GuiImageList() override;

   /// Loads the texture; its new id, or -1 when the path is empty or names no loadable texture.
   S32 insert(const char* path);
   /// The id of the first image with that path (ignoring case), or -1.
   S32 getIndex(const char* path) const;
   /// The path of the image with that id, or null.
   const char* getImage(S32 id) const;
   GFXTexHandle getTexture(S32 id) const;
   bool remove(S32 id);
   void clear();
   U32 count() const { return mEntries.size(); }

   DECLARE_CONOBJECT(GuiImageList);

private:
   Vector<Entry*> mEntries;
   S32 mLastId = 0;

   S32 positionOf(S32 id) const;
};
