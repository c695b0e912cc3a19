// The shared weak-reference record: made on first use, cleared by the object, freed by the last holder.
#include "core/util/refBase.h"

WeakRefBase::WeakReference* WeakRefBase::getWeakReference()
{
   if (!mReference)
   {
      mReference = new WeakReference;
      mReference->object = this;
      mReference->refCount = 1; // the object's own hold on the record
   }
   return mReference;
}

void WeakRefBase::releaseWeakReference(WeakReference* ref)
{
   if (ref && --ref->refCount == 0)
      delete ref;
}

void WeakRefBase::clearWeakReferences()
{
   if (mReference)
   {
      mReference->object = nullptr;
      releaseWeakReference(mReference);
      mReference = nullptr;
   }
}
