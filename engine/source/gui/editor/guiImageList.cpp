// The numbered image list.
#include "gui/editor/guiImageList.h"

#include "core/stringTable.h"
#include "gfx/gfxTextureProfile.h"
#include "platform/platformString.h"

// Keeps each image in a heap Entry owned by mEntries and hands out ids that are separate from
// vector positions. insert loads the texture before it takes an id, while the lookups by id and
// remove go through positionOf to find where the entry currently sits. The console methods pass
// these ids too, not positions.
IMPLEMENT_CONOBJECT(GuiImageList);

GuiImageList::~GuiImageList()
{
   clear();
}

// Ids and positions part after a removal, hence the search: with ids 1, 2 and 3, remove(2) leaves
// id 3 at position 1.
S32 GuiImageList::positionOf(S32 id) const
{
   for (U32 i = 0; i < mEntries.size(); ++i)
      if (mEntries[i]->id == id)
         return S32(i);
   return -1;
}

S32 GuiImageList::insert(const char* path)
{
   if (!path || !path[0])
      return -1;
   auto* entry = new Entry;
   entry->path = StringTable::insert(path);
   const String desc = String::ToString("%s() - t->Handle (line %d)", "GuiImageList::Insert", 30);
   if (!entry->texture.set(String(path), &GFXDefaultGUIProfile, desc) || !entry->texture)
   {
      delete entry;
      return -1;
   }
   // The id is taken only once the load has succeeded, so a failure leaves no gap. A path inserted
   // twice gets two entries with two ids.
   entry->id = ++mLastId;
   mEntries.push_back(entry);
   return entry->id;
}

S32 GuiImageList::getIndex(const char* path) const
{
   if (!path)
      return -1;
   for (const Entry* entry : mEntries)
      if (dStricmp(entry->path, path) == 0)
         return entry->id;
   return -1;
}

const char* GuiImageList::getImage(S32 id) const
{
   const S32 at = positionOf(id);
   return at < 0 ? nullptr : mEntries[U32(at)]->path;
}

GFXTexHandle GuiImageList::getTexture(S32 id) const
{
   const S32 at = positionOf(id);
   return at < 0 ? GFXTexHandle() : mEntries[U32(at)]->texture;
}

bool GuiImageList::remove(S32 id)
{
   const S32 at = positionOf(id);
   if (at < 0)
      return false;
   delete mEntries[U32(at)];
   mEntries.erase(U32(at));
   return true;
}

void GuiImageList::clear()
{
   for (Entry* entry : mEntries)
      delete entry;
   mEntries.clear();
   // The next insert gets id 1 again, so an id held from before a clear may then name another
   // image.
   mLastId = 0;
}

ConsoleMethod(GuiImageList, insert, S32, 3, 3,
              "(image path) insert an image into imagelist- returns the image index or -1 for failure")
{
   return object->insert(argv[2]);
}

ConsoleMethod(GuiImageList, getIndex, S32, 3, 3, "(image path) retrieves the imageindex of a specified texture in the list")
{
   return object->getIndex(argv[2]);
}

ConsoleMethod(GuiImageList, getImage, const char*, 3, 3, "(int index) Get a path to the texture at the specified index")
{
   const char* path = object->getImage(dAtoi(argv[2]));
   // An id that is not in the list gives the script an empty string in place of null.
   return path ? path : "";
}

ConsoleMethod(GuiImageList, remove, bool, 3, 3, "(image index) removes an image from the list by index")
{
   return object->remove(dAtoi(argv[2]));
}

ConsoleMethod(GuiImageList, clear, bool, 2, 2, "clears the imagelist")
{
   object->clear();
   return true;
}

ConsoleMethod(GuiImageList, count, S32, 2, 2, "gets the number of images in the list")
{
   return S32(object->count());
}
