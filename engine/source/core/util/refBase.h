// Intrusive reference counting for single-threaded objects: weak references that read null once their
// object is gone, and strong references that delete the object when the last one is dropped.
//
// Use StrongRefPtr<T> for shared ownership of objects derived from StrongRefBase (file nodes, file systems,
// resources); use WeakRefPtr<T> to observe an object without keeping it alive. Counts are plain integers:
// an object and its references belong to one thread at a time.
#pragma once

#include "platform/platform.h"

#include <type_traits>
#include <utility>

/// Base of objects that weak references can observe. The shared record is made on first use; the
/// object's destructor clears it, so every weak reference reads null afterwards.
class WeakRefBase
{
public:
   /// The record shared by an object and its weak references.
   struct WeakReference
   {
      WeakRefBase* object;
      U32 refCount;
   };

   WeakRefBase() = default;
   // A copy is a new object: it has no weak references of its own yet.
   WeakRefBase(const WeakRefBase&) {}
   WeakRefBase& operator=(const WeakRefBase&) { return *this; }
   virtual ~WeakRefBase() { clearWeakReferences(); }

   /// The shared record, made on first use; the caller takes a count on it with acquireWeakReference.
   WeakReference* getWeakReference();
   static void acquireWeakReference(WeakReference* ref)
   {
      if (ref)
         ++ref->refCount;
   }
   static void releaseWeakReference(WeakReference* ref);

protected:
   /// Detaches every weak reference (they read null from now on).
   void clearWeakReferences();

private:
   WeakReference* mReference = nullptr;
};

/// A reference that does not keep its object alive and reads null once the object is destroyed.
template <class T>
class WeakRefPtr
{
public:
   WeakRefPtr() = default;
   WeakRefPtr(T* object) { set(object); }
   WeakRefPtr(const WeakRefPtr& other) : mReference(other.mReference)
   {
      WeakRefBase::acquireWeakReference(mReference);
   }
   ~WeakRefPtr() { WeakRefBase::releaseWeakReference(mReference); }

   WeakRefPtr& operator=(const WeakRefPtr& other)
   {
      if (mReference != other.mReference)
      {
         WeakRefBase::acquireWeakReference(other.mReference);
         WeakRefBase::releaseWeakReference(mReference);
         mReference = other.mReference;
      }
      return *this;
   }
   WeakRefPtr& operator=(T* object)
   {
      set(object);
      return *this;
   }

   void set(T* object)
   {
      WeakRefBase::WeakReference* ref = object ? static_cast<WeakRefBase*>(object)->getWeakReference() : nullptr;
      WeakRefBase::acquireWeakReference(ref);
      WeakRefBase::releaseWeakReference(mReference);
      mReference = ref;
   }

   T* getPointer() const { return mReference && mReference->object ? static_cast<T*>(mReference->object) : nullptr; }
   bool isNull() const { return getPointer() == nullptr; }
   T* operator->() const { return getPointer(); }
   T& operator*() const { return *getPointer(); }
   operator T*() const { return getPointer(); }

private:
   WeakRefBase::WeakReference* mReference = nullptr;
};

/// Base of reference-counted objects; destroySelf runs when the last strong reference is dropped.
class StrongRefBase : public WeakRefBase
{
public:
   StrongRefBase() = default;
   // A copy starts with no references of its own.
   StrongRefBase(const StrongRefBase& other) : WeakRefBase(other) {}
   StrongRefBase& operator=(const StrongRefBase&) { return *this; }
   ~StrongRefBase() override = default;

   /// Deletes the object; called when the count drops to zero.
   virtual void destroySelf() { delete this; }

   void incRefCount() { ++mRefCount; }
   void decRefCount()
   {
      AssertFatal(mRefCount > 0, "StrongRefBase::decRefCount - no reference left to drop");
      if (--mRefCount == 0)
         destroySelf();
   }
   S32 getRefCount() const { return mRefCount; }

private:
   S32 mRefCount = 0;
};

/// A counted pointer: holding it keeps the object alive.
template <class T>
class StrongRefPtr
{
public:
   StrongRefPtr() = default;
   StrongRefPtr(std::nullptr_t) {}
   StrongRefPtr(T* object) : mObject(object) { acquire(); }
   StrongRefPtr(const StrongRefPtr& other) : mObject(other.mObject) { acquire(); }
   StrongRefPtr(StrongRefPtr&& other) noexcept : mObject(other.mObject) { other.mObject = nullptr; }
   template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
   StrongRefPtr(const StrongRefPtr<U>& other) : mObject(other.getPointer())
   {
      acquire();
   }
   ~StrongRefPtr() { release(); }

   StrongRefPtr& operator=(const StrongRefPtr& other)
   {
      set(other.mObject);
      return *this;
   }
   StrongRefPtr& operator=(StrongRefPtr&& other) noexcept
   {
      if (this != &other)
      {
         T* old = mObject;
         mObject = other.mObject;
         other.mObject = nullptr;
         if (old)
            static_cast<StrongRefBase*>(old)->decRefCount();
      }
      return *this;
   }
   StrongRefPtr& operator=(T* object)
   {
      set(object);
      return *this;
   }

   /// Takes a reference on the new object before dropping the old one, so self-assignment is safe.
   void set(T* object)
   {
      if (object)
         static_cast<StrongRefBase*>(object)->incRefCount();
      T* old = mObject;
      mObject = object;
      if (old)
         static_cast<StrongRefBase*>(old)->decRefCount();
   }

   T* getPointer() const { return mObject; }
   bool isNull() const { return mObject == nullptr; }
   bool isValid() const { return mObject != nullptr; }
   T* operator->() const { return mObject; }
   T& operator*() const { return *mObject; }
   operator T*() const { return mObject; }

private:
   void acquire()
   {
      if (mObject)
         static_cast<StrongRefBase*>(mObject)->incRefCount();
   }
   void release()
   {
      if (mObject)
      {
         T* old = mObject;
         mObject = nullptr;
         static_cast<StrongRefBase*>(old)->decRefCount();
      }
   }

   T* mObject = nullptr;
};

/// Casts a strong reference down the class hierarchy; null when the object is not a T.
template <class T, class U>
StrongRefPtr<T> dynamicRefCast(const StrongRefPtr<U>& ref)
{
   return StrongRefPtr<T>(dynamic_cast<T*>(ref.getPointer()));
}

/// A strong reference that also observes its object through the weak-reference record: it keeps the
/// object alive, but when the object is destroyed by force (its owner tears it down regardless of the
/// count) it reads null instead of dangling, and releasing it then touches nothing.
template <class T>
class StrongWeakRefPtr
{
public:
   StrongWeakRefPtr() = default;
   StrongWeakRefPtr(std::nullptr_t) {}
   StrongWeakRefPtr(T* object) { set(object); }
   StrongWeakRefPtr(const StrongWeakRefPtr& other) { set(other.getPointer()); }
   ~StrongWeakRefPtr() { set(nullptr); }

   StrongWeakRefPtr& operator=(const StrongWeakRefPtr& other)
   {
      set(other.getPointer());
      return *this;
   }
   StrongWeakRefPtr& operator=(T* object)
   {
      set(object);
      return *this;
   }

   /// Takes a count on the new object before dropping the one on the old object.
   void set(T* object)
   {
      WeakRefBase::WeakReference* ref = nullptr;
      if (object)
      {
         ref = static_cast<WeakRefBase*>(object)->getWeakReference();
         WeakRefBase::acquireWeakReference(ref);
         static_cast<StrongRefBase*>(object)->incRefCount();
      }
      WeakRefBase::WeakReference* old = mReference;
      mReference = ref;
      if (old)
      {
         if (old->object)
            static_cast<StrongRefBase*>(static_cast<T*>(old->object))->decRefCount();
         WeakRefBase::releaseWeakReference(old);
      }
   }

   T* getPointer() const { return mReference && mReference->object ? static_cast<T*>(mReference->object) : nullptr; }
   bool isNull() const { return getPointer() == nullptr; }
   T* operator->() const { return getPointer(); }
   T& operator*() const { return *getPointer(); }
   operator T*() const { return getPointer(); }

private:
   WeakRefBase::WeakReference* mReference = nullptr;
};
