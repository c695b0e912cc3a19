// Recording objects' names, logged counts and default-pool bookkeeping.
#include "gfx/D3D9/recording/recordingObject.h"

#include "gfx/D3D9/recording/recordingSession.h"

// Names each recording object, counts it in the session and keeps the default-pool set in step
// with its life. Construction and destruction pair objectMade with objectGone, while the reference
// hooks only log.
RecordingObject::RecordingObject(const char* kind, std::shared_ptr<RecordingCore> core, bool defaultPool)
   : mCore(std::move(core)), mName(RecordingSession::get().nextName(kind))
{
   RecordingSession::get().objectMade();
   if (defaultPool && mCore)
      mCore->defaultPool.insert(this);
}

RecordingObject::~RecordingObject()
{
   // Erasing an object that was never inserted does nothing, so the pool need not be remembered.
   if (mCore)
      mCore->defaultPool.erase(this);
   RecordingSession::get().objectGone();
}

void RecordingObject::addedRef(ULONG count)
{
   RecordingSession::get().log("%s.AddRef() = %u", mName.c_str(), count);
}

void RecordingObject::releasedRef(ULONG left)
{
   RecordingSession::get().log("%s.Release() = %u", mName.c_str(), left);
}

void RecordingObject::releasedTooOften()
{
   RecordingSession::get().log("%s.Release() -> no reference left", mName.c_str());
}
