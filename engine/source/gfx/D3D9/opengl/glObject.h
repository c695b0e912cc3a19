// The common part of every object of the OpenGL back end: reference counts and the share of the device's
// GL context that keeps the context alive while any object made in it is.
//
// References handed to the caller (creation, AddRef, the Get* calls) and the references the device keeps
// while something is bound are counted apart, so that a caller's count reads as Direct3D's would. A
// surface that is a level of a texture or the back buffer of a swap chain counts on its container instead:
// it lives exactly as long as the container does.
#pragma once

#include "gfx/D3D9/d3d9Types.h"
#include "gfx/D3D9/opengl/glContext.h"

#include <memory>

/// What a device and every object it made share.
struct GLCore
{
   std::unique_ptr<GLContext> context;
   void makeCurrent() { context->makeCurrent(); }
};
typedef std::shared_ptr<GLCore> GLCoreRef;

class GLObject
{
public:
   explicit GLObject(GLCoreRef core, GLObject* container = nullptr) : mCore(std::move(core)), mContainer(container) {}
   virtual ~GLObject() = default;
   GLObject(const GLObject&) = delete;
   GLObject& operator=(const GLObject&) = delete;

   ULONG addExternal()
   {
      if (mContainer)
         return mContainer->addExternal();
      return ++mExternal;
   }
   ULONG releaseExternal()
   {
      if (mContainer)
         return mContainer->releaseExternal();
      if (mExternal == 0)
         return 0;
      const ULONG left = --mExternal;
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
   /// Turns the creation reference of an object the device made for itself into a hold of its own.
   void keepForDevice()
   {
      ++mInternal;
      --mExternal;
   }
   U32 externalRefs() const { return mContainer ? mContainer->externalRefs() : mExternal; }
   const GLCoreRef& core() const { return mCore; }

protected:
   GLCoreRef mCore;

private:
   void destroyIfUnused()
   {
      if (mExternal == 0 && mInternal == 0)
         delete this;
   }

   GLObject* mContainer;
   U32 mExternal = 1;
   U32 mInternal = 0;
};

#define GL_D3D9_REFCOUNT                                                                                               \
   ULONG AddRef() override                                                                                             \
   {                                                                                                                   \
      return addExternal();                                                                                            \
   }                                                                                                                   \
   ULONG Release() override                                                                                            \
   {                                                                                                                   \
      return releaseExternal();                                                                                        \
   }

/// A reference the device keeps on a bound object.
template <class T>
class GLHold
{
public:
   GLHold() = default;
   ~GLHold() { set(nullptr); }
   GLHold(const GLHold&) = delete;
   GLHold& operator=(const GLHold&) = delete;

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
