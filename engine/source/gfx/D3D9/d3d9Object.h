// The reference counting that every object of a Direct3D 9-shaped back end shares.
//
// References handed to the caller (creation, AddRef, the Get* calls) and the references a device keeps
// while something is bound (targets, textures, buffers, shaders) are counted apart, so that a caller's
// count reads as Direct3D's would. An object goes when both counts reach 0. An object made with a
// container (a level of a texture, the back buffer of a swap chain) counts on its container instead: it
// lives exactly as long as the container does.
//
// A back end that wants to see the caller's counts change (to log them) overrides the hooks.
#pragma once

#include "gfx/D3D9/d3d9Types.h"

class D3D9Object
{
public:
   explicit D3D9Object(D3D9Object* container = nullptr) : mContainer(container) {}
   virtual ~D3D9Object() = default;
   D3D9Object(const D3D9Object&) = delete;
   D3D9Object& operator=(const D3D9Object&) = delete;

   ULONG addExternal()
   {
      if (mContainer)
         return mContainer->addExternal();
      ++mExternal;
      addedRef(mExternal);
      return mExternal;
   }
   ULONG releaseExternal()
   {
      if (mContainer)
         return mContainer->releaseExternal();
      if (mExternal == 0)
      {
         releasedTooOften();
         return 0;
      }
      const ULONG left = --mExternal;
      releasedRef(left);
      destroyIfUnused();
      return left;
   }
   void holdInternal()
   {
      if (mContainer)
         mContainer->holdInternal();
      else
         ++mInternal;
   }
   void dropInternal()
   {
      if (mContainer)
         return mContainer->dropInternal();
      if (mInternal > 0)
         --mInternal;
      destroyIfUnused();
   }
   /// Turns the creation reference of an object the device made for itself into a hold of its own: the
   /// caller never saw it.
   void keepForDevice()
   {
      ++mInternal;
      --mExternal;
   }
   U32 externalRefs() const { return mContainer ? mContainer->externalRefs() : mExternal; }

protected:
   /// The caller's count after an AddRef.
   virtual void addedRef(ULONG) {}
   /// The caller's count after a Release, while the object still stands.
   virtual void releasedRef(ULONG) {}
   /// A Release with no caller's reference left to drop.
   virtual void releasedTooOften() {}

private:
   void destroyIfUnused()
   {
      if (mExternal == 0 && mInternal == 0)
         delete this;
   }

   D3D9Object* mContainer;
   U32 mExternal = 1;
   U32 mInternal = 0;
};

/// The two counting calls every interface of a back end implements the same way.
#define D3D9_REFCOUNT                                                                                                  \
   ULONG AddRef() override                                                                                             \
   {                                                                                                                   \
      return addExternal();                                                                                            \
   }                                                                                                                   \
   ULONG Release() override                                                                                            \
   {                                                                                                                   \
      return releaseExternal();                                                                                        \
   }

/// A reference a device keeps on a bound object (not the caller's).
template <class T>
class D3D9Hold
{
public:
   D3D9Hold() = default;
   ~D3D9Hold() { set(nullptr); }
   D3D9Hold(const D3D9Hold&) = delete;
   D3D9Hold& operator=(const D3D9Hold&) = delete;

   void set(T* object)
   {
      if (object)
         object->holdInternal();
      T* old = mObject;
      mObject = object;
      if (old)
         old->dropInternal();
   }
   T* get() const { return mObject; }
   operator T*() const { return mObject; }
   T* operator->() const { return mObject; }

private:
   T* mObject = nullptr;
};
