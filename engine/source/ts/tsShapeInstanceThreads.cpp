// The instance's thread operations: making and removing threads, changing their sequences with and
// without blending, the reference pose transitions blend from, advancing, and trigger states.
#include "ts/tsShapeInstance.h"

#include "ts/tsThread.h"

namespace
{
   // The kinds of scale are separate flag bits under one mask, so a sequence with any of them
   // counts.
   bool animatesScale(const TSShape::Sequence& seq)
   {
      return (seq.flags & TSShape::ScaleMask) != 0;
   }
}

// The instance owns the thread until destroyThread deletes it. A shape without sequences gives
// null, so callers must check the result.
TSThread* TSShapeInstance::addThread()
{
   if (mShape->sequences.empty())
      return nullptr;
   TSThread* thread = new TSThread(this);
   threads.push_back(thread);
   setDirty(AllDirty);
   return thread;
}

// The transition is cleared while the thread is still listed and alive. The scale flag is
// recomputed last, when the loop over threads no longer meets the removed one.
void TSShapeInstance::destroyThread(TSThread* thread)
{
   if (!thread)
      return;
   AssertFatal(hasThread(thread), "TSShapeInstance::destroyThread: not a thread of this instance");
   // The assert's condition is tested again so that a build without asserts returns before it
   // deletes a thread belonging elsewhere.
   if (!hasThread(thread))
      return;
   clearTransition(thread);
   for (U32 i = 0; i < threads.size(); ++i)
      if (threads[i] == thread)
      {
         threads.erase(i);
         break;
      }
   if (groundThread == thread)
      groundThread = nullptr;
   delete thread;
   setDirty(AllDirty);
   updateScaleAnimated();
}

void TSShapeInstance::setSequence(TSThread* thread, S32 seq, F32 pos)
{
   AssertFatal(thread && hasThread(thread), "TSShapeInstance::setSequence: not a thread of this instance");
   AssertFatal(seq >= 0 && U32(seq) < mShape->sequences.size(), "TSShapeInstance::setSequence: no such sequence");
   if (!thread || !hasThread(thread) || seq < 0 || U32(seq) >= mShape->sequences.size())
      return;
   // updateTransitions below copies the work arrays, so they must hold the pose from before the
   // switch. With no transition running there is nothing to copy and the work is spared.
   if (!transitionThreads.empty())
      updateDirtyNodeTransforms(true);
   thread->setSequenceInternal(seq, pos);
   setDirty(AllDirty);
   groundThread = nullptr;
   updateScaleAnimatedFor(seq);
   updateTransitions();
}

// The blend starts from a copy of the pose reached, not from the old sequence, so a thread already
// in mid-blend can be sent on to another sequence.
void TSShapeInstance::transitionToSequence(TSThread* thread, S32 seq, F32 pos, F32 duration, bool continuePlay)
{
   AssertFatal(thread && hasThread(thread), "TSShapeInstance::transitionToSequence: not a thread of this instance");
   AssertFatal(seq >= 0 && U32(seq) < mShape->sequences.size(),
               "TSShapeInstance::transitionToSequence: no such sequence");
   if (!thread || !hasThread(thread) || seq < 0 || U32(seq) >= mShape->sequences.size())
      return;
   // Written as a negation so that a NaN duration takes this branch too.
   if (!(duration > 0.0f))
   {
      // A blend that lasts no time is over before it starts: the new sequence plays at once.
      setSequence(thread, seq, pos);
      return;
   }

   // The pose being left is computed before anything changes.
   updateDirtyNodeTransforms(true);
   thread->startTransition(seq, pos, duration, continuePlay);
   setDirty(AllDirty);
   groundThread = nullptr;
   updateScaleAnimatedFor(seq);
   addTransitionNodes(thread);

   // A thread interrupted in mid-blend is already listed, and clearTransition erases a single
   // entry, so a duplicate would outlive it.
   bool listed = false;
   for (const TSThread* t : transitionThreads)
      listed = listed || t == thread;
   if (!listed)
      transitionThreads.push_back(thread);
   updateTransitions();
}

void TSShapeInstance::clearTransition(TSThread* thread)
{
   if (!thread || !thread->inTransition)
      return;
   // The other transitions go on from a fresh reference, so the pose is computed while this
   // thread's blend still counts in it.
   if (transitionThreads.size() > 1)
      updateDirtyNodeTransforms(true);
   thread->inTransition = false;
   for (U32 i = 0; i < transitionThreads.size(); ++i)
      if (transitionThreads[i] == thread)
      {
         transitionThreads.erase(i);
         break;
      }

   // Two threads may share a node, so one thread's nodes cannot simply be subtracted; the sets are
   // rebuilt from the threads still listed.
   transitionRotationNodes.clear();
   transitionTranslationNodes.clear();
   transitionScaleNodes.clear();
   for (const TSThread* t : transitionThreads)
      addTransitionNodes(t);
   setDirty(ThreadsDirty);
   updateTransitions();
}

// Makes the pose in the work arrays the one that running transitions blend from. Callers bring
// those arrays up to date before they change a thread, because whatever they hold is copied.
void TSShapeInstance::updateTransitions()
{
   if (transitionThreads.empty())
      return;
   const U32 nodeCount = mShape->nodes.size();
   const S32 limit = S32(nodeCount);
   nodeReferenceRotations.setSize(nodeCount);
   nodeReferenceTranslations.setSize(nodeCount);
   for (S32 i = transitionRotationNodes.first(); i < limit; transitionRotationNodes.next(i))
      nodeReferenceRotations[i].set(workRotations[i]);
   for (S32 i = transitionTranslationNodes.first(); i < limit; transitionTranslationNodes.next(i))
      nodeReferenceTranslations[i] = workTranslations[i];

   switch (shapeScaleKind())
   {
   case TSShape::ScaleUniform:
      nodeReferenceUniformScales.setSize(nodeCount);
      for (S32 i = transitionScaleNodes.first(); i < limit; transitionScaleNodes.next(i))
         nodeReferenceUniformScales[i] = workUniformScales[i];
      break;
   case TSShape::ScaleAligned:
      nodeReferenceScaleFactors.setSize(nodeCount);
      for (S32 i = transitionScaleNodes.first(); i < limit; transitionScaleNodes.next(i))
         nodeReferenceScaleFactors[i] = workAlignedScales[i];
      break;
   case TSShape::ScaleArbitrary:
      nodeReferenceScaleFactors.setSize(nodeCount);
      nodeReferenceScaleRotations.setSize(nodeCount);
      for (S32 i = transitionScaleNodes.first(); i < limit; transitionScaleNodes.next(i))
      {
         nodeReferenceScaleFactors[i] = workArbitraryScales[i].factors;
         nodeReferenceScaleRotations[i].set(workArbitraryScales[i].rotation);
      }
      break;
   default:
      break;
   }

   // An interrupted transition goes on from the pose reached, over the time it had left.
   for (TSThread* t : transitionThreads)
      if (t->inTransition)
      {
         // A blend of 0.8 at position 0.25 has 0.75 * 0.8 = 0.6 left and restarts at 0 with that
         // duration. Resetting the position first would bring back the full 0.8.
         t->transitionDuration = (1.0f - t->transitionPos) * t->transitionDuration;
         t->transitionPos = 0.0f;
      }
}

// A node needs a reference if either the sequence being left or the one being entered moves it,
// hence the union of both.
void TSShapeInstance::addTransitionNodes(const TSThread* thread)
{
   const TSShape::Sequence& record = mShape->sequences[thread->sequence];
   transitionRotationNodes.unionWith(thread->oldRotationNodes);
   transitionRotationNodes.unionWith(record.rotationNodes);
   transitionTranslationNodes.unionWith(thread->oldTranslationNodes);
   transitionTranslationNodes.unionWith(record.translationNodes);
   transitionScaleNodes.unionWith(thread->oldScaleNodes);
   transitionScaleNodes.unionWith(record.scaleNodes);
}

// The thread must already have seq, because the full recount reads the current sequence of each
// thread.
void TSShapeInstance::updateScaleAnimatedFor(S32 seq)
{
   // Only a thread leaving scale behind makes the others be asked again.
   const bool scales = animatesScale(mShape->sequences[seq]);
   if (scaleAnimated && !scales)
      updateScaleAnimated();
   else if (!scaleAnimated && scales)
      scaleAnimated = true;
}

void TSShapeInstance::updateScaleAnimated()
{
   scaleAnimated = false;
   for (const TSThread* t : threads)
      scaleAnimated = scaleAnimated || animatesScale(mShape->sequences[t->sequence]);
}

// The target becomes a relative move: from 0.75 to 0.25 advancePos gets -0.5.
void TSShapeInstance::setPos(TSThread* thread, F32 pos)
{
   thread->advancePos(pos - thread->getPos());
}

// Time becomes a fraction of the sequence: timeScale 2, dt 0.1 and duration 0.5 move the thread by
// 0.4.
void TSShapeInstance::advanceTime(F32 dt, TSThread* thread)
{
   if (thread->inTransition && !(thread->transitionDuration > 0.0f))
   {
      // A blend with no time left is over.
      thread->advancePos(thread->transitionDirection);
      return;
   }
   // A sequence that lasts no time has nowhere to go.
   const F32 duration = thread->getDuration();
   if (duration > 0.0f)
      thread->advancePos(thread->timeScale * dt / duration);
}

void TSShapeInstance::advanceAllThreads(F32 dt)
{
   for (U32 i = 0; i < threads.size(); ++i)
      advanceTime(dt, threads[i]);
}

// n counts from 1: trigger 1 is bit 0 and trigger 32 is bit 31. The mask keeps the shift in range,
// so 33 wraps to bit 0. With clear set, a trigger is reported once and then stays off until it is
// set again.
bool TSShapeInstance::getTriggerState(U32 n, bool clear)
{
   const U32 mask = 1u << ((n - 1) & 31);
   const bool on = (triggerStates & mask) != 0;
   if (clear)
      triggerStates &= ~mask;
   return on;
}

// Takes a mask, not a trigger number as getTriggerState does: trigger 3 is the value 4.
void TSShapeInstance::setTriggerState(U32 bits, bool on)
{
   if (on)
      triggerStates |= bits;
   else
      triggerStates &= ~bits;
}

void TSShapeInstance::sortThreads()
{
   mThreadsUnsorted = false;
   // Insertion sort: a handful of threads, no allocation, and equal threads keep their order.
   auto sort = [](Vector<TSThread*>& list) {
      for (U32 i = 1; i < list.size(); ++i)
      {
         TSThread* t = list[i];
         U32 j = i;
         // Stopping at the first thread that does not compare greater is what leaves equal threads
         // in order.
         for (; j > 0 && TSThread::comparePriority(t, list[j - 1]) < 0; --j)
            list[j] = list[j - 1];
         list[j] = t;
      }
   };
   sort(threads);
   sort(transitionThreads);
}
