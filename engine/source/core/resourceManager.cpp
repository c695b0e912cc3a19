// Loading once, sharing through headers, and dropping headers whose files changed.
#include "core/resourceManager.h"

#include "console/console.h"
#include "core/dataChunker.h"
#include "core/volume.h"

using namespace Varnok;

//-----------------------------------------------------------------------------
// The holder pool

namespace
{
   // Room for the two pointers in a ResourceHolder<T>: the one to its virtual table and the one to
   // its object. T adds nothing to that size, so one block size serves every resource type, and a
   // new data member in the holder would fail the assertion below.
   struct HolderBlock
   {
      void* words[2];
   };
   static_assert(sizeof(ResourceHolder<int>) <= sizeof(HolderBlock), "resource holders must fit a pool block");

   // Made on first use and not deleted, so holders that static handles release during program exit
   // still have a pool to go back to.
   FreeListChunker<HolderBlock>& holderPool()
   {
      static FreeListChunker<HolderBlock>* sPool = new FreeListChunker<HolderBlock>(16376);
      return *sPool;
   }
}

void* ResourceHolderBase::operator new(dsize_t size)
{
   AssertFatal(size <= sizeof(HolderBlock), "ResourceHolderBase - holder larger than a pool block");
   return holderPool().alloc();
}

void ResourceHolderBase::operator delete(void* block)
{
   if (block)
      holderPool().free(static_cast<HolderBlock*>(block));
}

//-----------------------------------------------------------------------------
// Headers and handles

ResourceBase::Header* ResourceBase::getBlankHeader()
{
   static Header* sBlank = new Header; // never destroyed: destroySelf ignores it
   return sBlank;
}

ResourceBase::Header::~Header()
{
   delete mResource;
}

// Runs when the last handle goes. The callback comes first because it needs the object alive, and
// remove comes before delete this because it reads the header's path and reference count.
void ResourceBase::Header::destroySelf()
{
   if (this == getBlankHeader())
      return;

   if (mNotifyUnload)
      mNotifyUnload(mPath, getResource());
   delete mResource;
   // Cleared because the destructor, run by delete this below, deletes mResource again; on null
   // that does nothing.
   mResource = nullptr;

   ResourceManager::get().remove(this);
   delete this;
}

U32 ResourceBase::getChecksum() const
{
   FS::FileNodeRef node = FS::GetFileNode(getPath());
   if (!node)
   {
      Con::errorf("ResourceBase::getChecksum could not access file: [%s]", getPath().getFullPath().utf8());
      return 0;
   }
   return node->getChecksum();
}

// Sharing the header comes first, so the handle is bound to the path even when loading fails. A
// non-zero signature means that loading has been done or is under way, and the handle then just
// shares what the header has.
void ResourceBase::load(const ResourceBase& other, void* object)
{
   mResourceHeader = other.mResourceHeader;
   Header* header = mResourceHeader.getPointer();
   if (!header || header == getBlankHeader() || header->mSignature != 0)
      return;

   // Set before the loaders run, so a loader that asks for its own path again returns early above
   // instead of recursing. A failed load puts 0 back, which lets the next request try again.
   header->mSignature = getSignature();
   if (!object)
      object = triggerLoadSignal(header->mPath);
   // A load delegate's object is kept; only when none supplied one is the file loaded here.
   if (!object)
      object = createObject(header->mPath);
   if (!object)
   {
      Con::warnf("Failed to create resource: [%s]", header->mPath.getFullPath().utf8());
      header->mSignature = 0;
      return;
   }

   // The holder and the unload callback are in place before the post-load signal, so its listeners
   // get a handle that already gives the object.
   header->mResource = makeHolder(object);
   header->mNotifyUnload = getUnloadCallback();
   firePostLoad();
}

//-----------------------------------------------------------------------------
// The manager

ResourceManager& ResourceManager::get()
{
   // Lives until the process ends: headers held by static handles leave it during static destruction.
   static ResourceManager* sManager = new ResourceManager;
   return *sManager;
}

ResourceBase ResourceManager::load(const Path& path)
{
   const String key = path.getFullPath();
   ResourceBase::Header** slot = mResourceHeaderMap.findValue(key);
   if (!slot)
      slot = &mResourceHeaderMap.insert(key, nullptr).value();

   if (!*slot)
   {
      *slot = new ResourceBase::Header;
      (*slot)->mPath = path;
      FS::FileSystemRef fs = FS::GetFileSystem(path);
      if (fs && fs->getChangeNotifier())
         fs->getChangeNotifier()->addNotification(path, {this, &ResourceManager::notifiedFileChanged});
   }

   ResourceBase::Header* header = *slot;
   // Keys ignore letter case, so requests may spell one path differently. Until the object is
   // loaded the header takes the latest spelling, which is the one the loader will see; after that
   // its path stays fixed.
   if (header->mSignature == 0)
      header->mPath = path;
   return ResourceBase(header);
}

ResourceBase ResourceManager::find(const Path& path)
{
   ResourceBase::Header** slot = mResourceHeaderMap.findValue(path.getFullPath());
   return ResourceBase(slot ? *slot : nullptr);
}

// Steps mIter past an entry before returning its handle. The caller may drop that handle, which
// can erase the entry, and the iteration then goes on from the next one. The signature -1 also
// matches headers that are not loaded yet.
ResourceBase ResourceManager::advanceIteration()
{
   for (; mIter != mResourceHeaderMap.end(); ++mIter)
   {
      ResourceBase::Header* header = mIter.value();
      if (header && (mIterSignature == ResourceBase::Signature(-1) || header->mSignature == mIterSignature))
      {
         ResourceBase::Header* found = header;
         ++mIter;
         return ResourceBase(found);
      }
   }
   mIterating = false;
   return ResourceBase();
}

ResourceBase ResourceManager::startResourceList(ResourceBase::Signature signature)
{
   mIterSignature = signature;
   mIter = mResourceHeaderMap.begin();
   mIterating = true;
   return advanceIteration();
}

ResourceBase ResourceManager::nextResource()
{
   if (!mIterating)
      return ResourceBase();
   return advanceIteration();
}

bool ResourceManager::remove(ResourceBase::Header* header)
{
   const Path& path = header->getPath();
   const String key = path.getFullPath();

   ResourceTable::Iterator entry = mResourceHeaderMap.find(key);
   // The pointer is compared as well as the key, because a path can have two headers. After a file
   // change the old one waits in mPrevResourceHeaderMap while a new request puts a fresh one here;
   // releasing the old one must not erase the fresh one.
   if (entry != mResourceHeaderMap.end() && entry.value() == header)
   {
      // An iteration in progress must not keep pointing at the entry.
      if (mIterating && mIter == entry)
         ++mIter;
      mResourceHeaderMap.erase(entry);
   }
   else
   {
      ResourceTable::Iterator changed = mPrevResourceHeaderMap.find(key);
      if (changed == mPrevResourceHeaderMap.end() || changed.value() != header)
      {
         Con::errorf("ResourceManager::remove : Trying to remove non-existent resource [%s]", key.utf8());
         return false;
      }
      mPrevResourceHeaderMap.erase(changed);
   }

   AssertFatal(header->getRefCount() == 0, "ResourceManager error: trying to remove resource which is still in use.");

   FS::FileSystemRef fs = FS::GetFileSystem(path);
   if (fs && fs->getChangeNotifier())
      fs->getChangeNotifier()->removeNotification(path, {this, &ResourceManager::notifiedFileChanged});
   return true;
}

void ResourceManager::notifiedFileChanged(const Path& path)
{
   const String key = path.getFullPath();
   ResourceTable::Iterator entry = mResourceHeaderMap.find(key);
   if (entry == mResourceHeaderMap.end())
      return;

   Con::warnf("[ResourceManager::notifiedFileChanged] : File changed [%s]", key.utf8());

   ResourceBase::Header* header = entry.value();
   const ResourceBase::Signature signature = header ? header->mSignature : 0;
   if (mIterating && mIter == entry)
      ++mIter;
   // With the entry gone, the next load of this path makes a new header and reads the file again.
   // Handles given out earlier keep the old header and its object until they let go.
   mResourceHeaderMap.erase(entry);
   if (header)
   {
      mPrevResourceHeaderMap.erase(key);
      mPrevResourceHeaderMap.insert(key, header);
   }

   // Sent last, after the tables have changed, so a listener that loads the path again gets the
   // new contents and not the old header.
   mChangeSignal.trigger(signature, path);
}
