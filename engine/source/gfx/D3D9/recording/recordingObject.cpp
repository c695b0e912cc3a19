// Recording objects' names, counts and default-pool bookkeeping.
#include "gfx/D3D9/recording/recordingObject.h"

#include "gfx/D3D9/recording/recordingSession.h"

RecordingObject::RecordingObject(const char* kind, std::shared_ptr<RecordingCore> core, bool defaultPool)
   : mCore(std::move(core)), mName(RecordingSession::get().nextName(kind))
{
   RecordingSession::get().objectMade();
   if (defaultPool && mCore)
      mCore->defaultPool.insert(this);
}

RecordingObject::~RecordingObject()
{
   if (mCore)
      mCore->defaultPool.erase(this);
   RecordingSession::get().objectGone();
}

ULONG RecordingObject::addExternal()
{
   ++mExternal;
   RecordingSession::get().log("%s.AddRef() = %u", mName.c_str(), mExternal);
   return mExternal;
}

ULONG RecordingObject::releaseExternal()
{
   if (mExternal == 0)
   {
      RecordingSession::get().log("%s.Release() -> no reference left", mName.c_str());
      return 0;
   }
   const ULONG left = --mExternal;
   RecordingSession::get().log("%s.Release() = %u", mName.c_str(), left);
   destroyIfUnused();
   return left;
}

void RecordingObject::dropInternal()
{
   if (mInternal > 0)
      --mInternal;
   destroyIfUnused();
}

void RecordingObject::destroyIfUnused()
{
   if (mExternal == 0 && mInternal == 0)
      delete this;
}
