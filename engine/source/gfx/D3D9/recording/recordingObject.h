// The common part of every recording object: its name in the log and, for objects of the default pool,
// its place in the device's list of what a reset must not find alive. The caller's references are counted
// as every back end counts them, and each change of them is logged; the device's own holds are not.
#pragma once

#include "gfx/D3D9/d3d9Object.h"

#include <memory>
#include <set>
#include <string>

class RecordingObject;

/// What a device and the objects it made share, and outlives the device while they do.
struct RecordingCore
{
   std::set<RecordingObject*> defaultPool;
};

class RecordingObject : public D3D9Object
{
public:
   RecordingObject(const char* kind, std::shared_ptr<RecordingCore> core, bool defaultPool);
   ~RecordingObject() override;

   const std::string& name() const { return mName; }

protected:
   void addedRef(ULONG count) override;
   void releasedRef(ULONG left) override;
   void releasedTooOften() override;

   std::shared_ptr<RecordingCore> mCore;

private:
   std::string mName;
};

/// The log name of an object (or "null").
inline std::string recordingName(const RecordingObject* object)
{
   return object ? object->name() : std::string("null");
}
