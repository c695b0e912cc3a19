// ResourceManager: the table from file paths (without regard to letter case) to loaded resources,
// watching each file and dropping the loaded copy when it changes on disk.
#pragma once

#include "core/resource.h"
#include "core/util/hashTable.h"

class ResourceManager
{
public:
   typedef Signal<void(ResourceBase::Signature, const Varnok::Path&)> ChangedSignal;

   /// The one instance, created on first use.
   static ResourceManager& get();

   /// A handle bound to the path's header, made (and its file watched) on first use. Assigning it to a
   /// Resource<T> loads the object.
   ResourceBase load(const Varnok::Path& path);
   /// A handle to the path's header when the path is known, else to the blank header; creates nothing.
   ResourceBase find(const Varnok::Path& path);

   /// Starts an iteration over the known resources of a type (-1: every type); blank at the end.
   ResourceBase startResourceList(ResourceBase::Signature signature = ResourceBase::Signature(-1));
   ResourceBase nextResource();

   /// Called by a header when its last reference goes.
   bool remove(ResourceBase::Header* header);
   /// The delegate given to the file-system change notifiers.
   void notifiedFileChanged(const Varnok::Path& path);

   /// Heard with (signature, path) whenever a loaded resource's file changed.
   ChangedSignal& getChangedSignal() { return mChangeSignal; }

private:
   typedef HashTable<String, ResourceBase::Header*, StringNoCaseKeyTraits> ResourceTable;

   ResourceManager() = default;
   ResourceBase advanceIteration();

   ResourceTable mResourceHeaderMap;
   ResourceTable mPrevResourceHeaderMap; ///< resources whose file changed while still in use
   ResourceTable::Iterator mIter;
   ResourceBase::Signature mIterSignature = ResourceBase::Signature(-1);
   bool mIterating = false;
   ChangedSignal mChangeSignal;
};
