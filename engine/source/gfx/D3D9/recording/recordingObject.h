// The common part of every recording object: its name in the log, its reference counts and, for objects
// of the default pool, its place in the device's list of what a reset must not find alive.
//
// References handed to the caller (creation, AddRef, the Get* calls) are counted and logged; references
// the device keeps while something is bound (targets, textures, buffers, shaders) are counted apart and
// not logged. An object goes when both counts reach 0.
#pragma once

#include "gfx/D3D9/d3d9Types.h"

#include <memory>
#include <set>
#include <string>

class RecordingObject;

/// What a device and the objects it made share, and outlives the device while they do.
struct RecordingCore
{
   std::set<RecordingObject*> defaultPool;
};

class RecordingObject
{
public:
   RecordingObject(const char* kind, std::shared_ptr<RecordingCore> core, bool defaultPool);
   virtual ~RecordingObject();
   RecordingObject(const RecordingObject&) = delete;
   RecordingObject& operator=(const RecordingObject&) = delete;

   ULONG addExternal();
   ULONG releaseExternal();
   /// Turns the creation reference of an object the device made for itself into a hold of its own
   /// (not logged): the caller never saw it.
   void keepForDevice()
   {
      ++mInternal;
      --mExternal;
   }
   void holdInternal() { ++mInternal; }
   void dropInternal();

   const std::string& name() const { return mName; }
   U32 externalRefs() const { return mExternal; }

protected:
   std::shared_ptr<RecordingCore> mCore;

private:
   void destroyIfUnused();

   std::string mName;
   U32 mExternal = 1;
   U32 mInternal = 0;
};

/// The two counting calls every recording interface implements the same way.
#define RECORDING_REFCOUNT                                                                                      \
   ULONG AddRef() override { return addExternal(); }                                                           \
   ULONG Release() override { return releaseExternal(); }

/// A reference the device keeps (not logged).
template <class T>
class RecordingHold
{
public:
   RecordingHold() = default;
   ~RecordingHold() { set(nullptr); }
   RecordingHold(const RecordingHold&) = delete;
   RecordingHold& operator=(const RecordingHold&) = delete;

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

/// The log name of an object (or "null").
inline std::string recordingName(const RecordingObject* object)
{
   return object ? object->name() : std::string("null");
}
