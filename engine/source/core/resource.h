// Resources: files loaded once and shared. A Resource<T> handle refers to the one loaded T of a path;
// the object is deleted when the last handle goes, and reloaded on the next request after its file
// changed on disk.
//
// A loader makes its type loadable by defining, for its T:
//    template<> ResourceBase::Signature Resource<T>::signature();          // a four-character code
//    template<> void* Resource<T>::create(const Varnok::Path& path);      // load the file, or null
// and gets an object with:   Resource<T> shape = ResourceManager::get().load(path);
#pragma once

#include "core/util/path.h"
#include "core/util/refBase.h"
#include "core/util/tSignal.h"

/// Owns a loaded object. Holders of every type are the same size and come from one shared pool.
class ResourceHolderBase
{
public:
   virtual ~ResourceHolderBase() = default;
   virtual void* getResource() const = 0;

   static void* operator new(dsize_t size);
   static void operator delete(void* block);
};

template <class T>
class ResourceHolder : public ResourceHolderBase
{
public:
   explicit ResourceHolder(T* object) : mResource(object) {}
   ~ResourceHolder() override { delete mResource; }
   void* getResource() const override { return mResource; }

private:
   T* mResource;
};

class ResourceBase
{
public:
   typedef U32 Signature;
   typedef void (*UnloadFunc)(const Varnok::Path& path, void* object);

   /// One per loaded path, shared by every handle of it.
   class Header : public StrongRefBase
   {
   public:
      Header() = default;
      ~Header() override;

      const Varnok::Path& getPath() const { return mPath; }
      Signature getSignature() const { return mSignature; }
      void* getResource() const { return mResource ? mResource->getResource() : nullptr; }
      /// Calls the unload callback, deletes the object and leaves the manager's tables.
      void destroySelf() override;

   private:
      friend class ResourceBase;
      friend class ResourceManager;

      Signature mSignature = 0; ///< the type's code once loaded; 0 while not loaded
      ResourceHolderBase* mResource = nullptr;
      Varnok::Path mPath;
      UnloadFunc mNotifyUnload = nullptr;
   };

   ResourceBase(Header* header = nullptr) : mResourceHeader(header ? header : getBlankHeader()) {}
   ResourceBase(const ResourceBase& other) = default;
   ResourceBase& operator=(const ResourceBase& other) = default;
   virtual ~ResourceBase() = default;

   const Varnok::Path& getPath() const { return mResourceHeader->getPath(); }
   /// The type's code; the header's code in the base.
   virtual Signature getSignature() const { return mResourceHeader->getSignature(); }
   /// The CRC-32 of the resource's file as its file node caches it; 0 when the file cannot be found.
   U32 getChecksum() const;
   Header* getHeader() const { return mResourceHeader.getPointer(); }
   /// True when the handle refers to a loaded object.
   bool isValid() const { return mResourceHeader->getResource() != nullptr; }
   bool isNull() const { return !isValid(); }

   /// The header of handles that refer to nothing; never destroyed.
   static Header* getBlankHeader();

protected:
   /// Binds to another handle's header and loads its object when that has not happened yet.
   void load(const ResourceBase& other, void* object = nullptr);

   virtual ResourceHolderBase* makeHolder(void* object) { return nullptr; }
   virtual void* createObject(const Varnok::Path& path) { return nullptr; }
   /// Runs the type's load signal: its delegates in order until one returns false; the object one of them
   /// supplied, or null.
   virtual void* triggerLoadSignal(const Varnok::Path& path) { return nullptr; }
   virtual void firePostLoad() {}
   virtual UnloadFunc getUnloadCallback() const { return mResourceHeader->mNotifyUnload; }

   StrongRefPtr<Header> mResourceHeader;
};

template <class T>
class Resource : public ResourceBase
{
public:
   typedef Signal<bool(const Varnok::Path&, T*&)> LoadSignal;
   typedef Signal<void(Resource<T>&)> PostLoadSignal;

   Resource() = default;
   Resource(const ResourceBase& other) { load(other); }
   Resource(const Resource& other) : ResourceBase(other) {}
   Resource& operator=(const ResourceBase& other)
   {
      load(other);
      return *this;
   }
   Resource& operator=(const Resource& other)
   {
      load(other);
      return *this;
   }

   T* getPointer() const { return static_cast<T*>(mResourceHeader->getResource()); }
   T* operator->() const { return getPointer(); }
   T& operator*() const { return *getPointer(); }
   operator T*() const { return getPointer(); }

   Signature getSignature() const override { return signature(); }

   /// The type's code, defined by its loader.
   static Signature signature();
   /// Loads the file at path; defined by the type's loader. Null when it cannot.
   static void* create(const Varnok::Path& path);

   /// Delegates that may load the object instead of create (return false once one has).
   static LoadSignal& getStaticLoadSignal()
   {
      static LoadSignal sSignal;
      return sSignal;
   }
   /// Called with every newly loaded resource of the type.
   static PostLoadSignal& getPostLoadSignal()
   {
      static PostLoadSignal sSignal;
      return sSignal;
   }
   /// Called with the path and the object (or null) when a resource of the type is unloaded.
   static void setUnloadCallback(UnloadFunc callback) { unloadCallback() = callback; }

protected:
   ResourceHolderBase* makeHolder(void* object) override { return new ResourceHolder<T>(static_cast<T*>(object)); }
   void* createObject(const Varnok::Path& path) override { return create(path); }
   void* triggerLoadSignal(const Varnok::Path& path) override
   {
      T* object = nullptr;
      getStaticLoadSignal().triggerUntilFalse(path, object);
      return object;
   }
   void firePostLoad() override { getPostLoadSignal().trigger(*this); }
   UnloadFunc getUnloadCallback() const override { return unloadCallback(); }

private:
   static UnloadFunc& unloadCallback()
   {
      static UnloadFunc sCallback = nullptr;
      return sCallback;
   }
};
