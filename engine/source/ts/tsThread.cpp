// Animation threads: keyframe choice, advancing along a sequence, triggers and the ground frames.
#include "ts/tsThread.h"

#include "ts/tsShapeInstance.h"
#include "ts/tsTransform.h"

namespace
{
   /// Truncation toward zero that stays defined for any float: values past the range of an S32 (a huge
   /// advance) saturate, and NaN gives 0.
   S32 truncate(F32 v)
   {
      if (!(v == v))
         return 0;
      if (v >= 2147483520.0f)
         return S32_MAX;
      if (v <= -2147483520.0f)
         return S32_MIN + 1;
      return S32(v);
   }

   bool isCyclic(const TSShape::Sequence& seq)
   {
      return (seq.flags & TSShape::Sequence::Cyclic) != 0;
   }

   /// p less the whole loops taken off it, brought into 0..1 (below 1).
   F32 wrap(F32 p, S32 loops)
   {
      F32 pos = p - F32(loops);
      if (pos < 0.0f)
         pos += 1.0f;
      if (pos >= 1.0f)
         pos -= 1.0f;
      // Only an advance past any sensible size (or not a number) is left outside: it starts over.
      return pos >= 0.0f && pos < 1.0f ? pos : 0.0f;
   }

   F32 clampToSequence(F32 p)
   {
      return p >= 0.0f ? (p <= 1.0f ? p : 1.0f) : 0.0f;
   }
}

TSThread::TSThread(TSShapeInstance* inOwner) : owner(inOwner)
{
   oldRotationNodes.clear();
   oldTranslationNodes.clear();
   oldScaleNodes.clear();
   timeScale = 1.0f;
   inTransition = false;
   blendDisabled = false;
   setSequenceInternal(0, 0.0f);
}

const TSShape::Sequence& TSThread::getSequenceRecord() const
{
   return owner->getShape()->sequences[sequence];
}

F32 TSThread::getTime() const
{
   return inTransition ? transitionPos * transitionDuration : getSequenceRecord().duration * pos;
}

F32 TSThread::getDuration() const
{
   return inTransition ? transitionDuration : getSequenceRecord().duration;
}

void TSThread::selectKeyframes(F32 position, const TSShape::Sequence& seq, S32* k1, S32* k2, F32* keyPos)
{
   const S32 n = seq.keyframeCount;
   S32 first, second;
   F32 between;
   if (n <= 1)
   {
      first = second = 0;
      between = 0.0f;
   }
   else if (isCyclic(seq))
   {
      const F32 p = position * F32(n);
      first = truncate(p);
      between = p - F32(first);
      if (first >= n)
      {
         // A position just below 1 can round up to n: the end of the last keyframe's blend into the
         // first.
         first = n - 1;
         between = 1.0f;
      }
      else if (first < 0 || !(between >= 0.0f))
      {
         first = 0;
         between = 0.0f;
      }
      second = first == n - 1 ? 0 : first + 1;
   }
   else if (position == 1.0f)
   {
      first = second = n - 1;
      between = 0.0f;
   }
   else
   {
      const F32 p = position * F32(n - 1);
      first = truncate(p);
      between = p - F32(first);
      if (first >= n - 1)
      {
         first = n - 1;
         between = 0.0f;
      }
      else if (first < 0 || !(between >= 0.0f))
      {
         first = 0;
         between = 0.0f;
      }
      second = first + 1 < n ? first + 1 : n - 1;
   }
   if (k1)
      *k1 = first;
   if (k2)
      *k2 = second;
   if (keyPos)
      *keyPos = between;
}

void TSThread::enterSequence(S32 seq, F32 position)
{
   sequence = seq;
   const TSShape::Sequence& record = getSequenceRecord();
   priority = record.priority;
   pos = position;
   makePath = (record.flags & TSShape::Sequence::PathSequence) != 0;
   // A cyclic position stays below 1: 1 is position 0 again.
   if (isCyclic(record) && pos > 0.9999f)
      pos = 0.9999f;
   updateKeyframes();
}

void TSThread::setSequenceInternal(S32 seq, F32 position)
{
   owner->clearTransition(this);
   enterSequence(seq, position);
}

void TSThread::startTransition(S32 seq, F32 position, F32 duration, bool continuePlay)
{
   const TSShape::Sequence& current = getSequenceRecord();
   if (inTransition)
   {
      // A transition started during another keeps blending everything the earlier sequences moved.
      oldRotationNodes.unionWith(current.rotationNodes);
      oldTranslationNodes.unionWith(current.translationNodes);
      oldScaleNodes.unionWith(current.scaleNodes);
   }
   else
   {
      oldRotationNodes = current.rotationNodes;
      oldTranslationNodes = current.translationNodes;
      oldScaleNodes = current.scaleNodes;
   }
   oldPos = pos;
   oldSequence = sequence;
   transitionDuration = duration;
   transitionPos = 0.0f;
   transitionDirection = timeScale > 0.0f ? 1.0f : -1.0f;
   transitionTargetScale = continuePlay ? 1.0f : 0.0f;
   inTransition = true;
   enterSequence(seq, position);
}

void TSThread::advancePos(F32 delta)
{
   if (mFabs(delta) > 0.00001f)
      owner->setDirty(getSequenceRecord().dirtyFlags | (inTransition ? TSShapeInstance::TransformsDirty : 0u));

   if (inTransition)
   {
      transitionPos += delta * transitionDirection;
      if (transitionPos < 0.0f || transitionPos >= 1.0f)
      {
         const bool backPastStart = transitionPos < 0.0f;
         owner->clearTransition(this);
         if (backPastStart)
            owner->setSequence(this, oldSequence, oldPos);
      }
      // During a transition delta is a fraction of the transition; the sequence itself moves by the same
      // time only when it plays on, and not at all when it lasts no time.
      const F32 duration = getSequenceRecord().duration;
      delta = duration > 0.0f ? delta * (transitionTargetScale * transitionDuration / duration) : 0.0f;
   }

   const TSShape::Sequence& seq = getSequenceRecord();
   const F32 p = pos + delta;
   if (makePath)
   {
      pathStart = pos;
      if (isCyclic(seq))
      {
         pathLoops = truncate(p);
         if (p < 0.0f)
            --pathLoops;
         pos = wrap(p, pathLoops);
      }
      else
      {
         pos = clampToSequence(p);
         pathLoops = 0;
      }
      pathEnd = pos;
      processTriggers();
   }
   else
      pos = isCyclic(seq) ? wrap(p, truncate(p)) : clampToSequence(p);

   updateKeyframes();
}

void TSThread::processTriggers()
{
   if (getSequenceRecord().triggerCount <= 0)
      return;
   const F32 s = pathStart;
   const F32 e = pathEnd;
   switch (pathLoops)
   {
   case -1:
      fireTriggers(s, 0.0f);
      fireTriggers(1.0f, e);
      break;
   case 0:
      fireTriggers(s, e);
      break;
   case 1:
      fireTriggers(s, 1.0f);
      fireTriggers(0.0f, e);
      break;
   default:
      // Two loops or more pass every trigger: each fires once, ending in the state it leaves.
      if (pathLoops > 0)
      {
         fireTriggers(e, 1.0f);
         fireTriggers(0.0f, e);
      }
      else
      {
         fireTriggers(e, 0.0f);
         fireTriggers(1.0f, e);
      }
      break;
   }
}

void TSThread::fireTriggers(F32 a, F32 b)
{
   const TSShape::Sequence& seq = getSequenceRecord();
   const TSShape* shape = owner->getShape();
   const S32 count = seq.triggerCount;
   S32 ia = count;
   S32 ib = count;
   F32 prev = -1.0f;
   for (S32 k = 0; k < count; ++k)
   {
      const F32 at = shape->triggers[seq.firstTrigger + k].pos;
      if (ia == count && prev < a && a <= at)
         ia = k;
      if (ib == count && prev < b && b <= at)
         ib = k;
      prev = at;
   }

   if (ib > ia)
      for (S32 k = ia; k < ib; ++k)
      {
         const U32 state = shape->triggers[seq.firstTrigger + k].state;
         owner->setTriggerState(state & TSShape::Trigger::StateMask, (state & TSShape::Trigger::TriggerOn) != 0);
      }
   else if (ib < ia)
      for (S32 k = ia - 1; k >= ib; --k)
      {
         const U32 state = shape->triggers[seq.firstTrigger + k].state;
         const bool on = (state & TSShape::Trigger::TriggerOn) != 0;
         const bool inverts = (state & TSShape::Trigger::TriggerReverseInverts) != 0;
         owner->setTriggerState(state & TSShape::Trigger::StateMask, on != inverts);
      }
}

S32 TSThread::comparePriority(const TSThread* a, const TSThread* b)
{
   const bool blendA = (a->getSequenceRecord().flags & TSShape::Sequence::Blend) != 0;
   const bool blendB = (b->getSequenceRecord().flags & TSShape::Sequence::Blend) != 0;
   if (blendA != blendB)
      return blendA ? 1 : -1;
   return b->priority - a->priority;
}

void TSThread::getGround(F32 position, MatrixF* mat) const
{
   const TSShape::Sequence& seq = getSequenceRecord();
   const TSShape* shape = owner->getShape();
   const S32 n = seq.groundFrameCount;
   if (n <= 0)
   {
      // Nothing moves the ground: no frame past the sequence's own may be read.
      mat->identity();
      return;
   }
   const F32 f = F32(n) * (position * 0.999999f);
   S32 k = truncate(f);
   F32 frac = f - F32(k);
   if (k < 0 || !(frac >= 0.0f))
   {
      k = 0;
      frac = 0.0f;
   }
   else if (k >= n)
   {
      k = n - 1;
      frac = 1.0f;
   }
   // Frame 0 is the start itself; stored frame j (1..n) is the pose after j steps.
   auto rotationOf = [&](S32 j) {
      return j == 0 ? QuatF(0.0f, 0.0f, 0.0f, 1.0f) : shape->groundRotations[seq.firstGroundFrame + j - 1].toFloatQuat();
   };
   auto translationOf = [&](S32 j) {
      return j == 0 ? Point3F(0.0f, 0.0f, 0.0f) : shape->groundTranslations[seq.firstGroundFrame + j - 1];
   };
   QuatF q;
   TSTransform::interpolateQuat(rotationOf(k), rotationOf(k + 1), frac, q);
   const Point3F t1 = translationOf(k);
   const Point3F t2 = translationOf(k + 1);
   q.setMatrix(mat);
   mat->setPosition(Point3F(t1.x + frac * (t2.x - t1.x), t1.y + frac * (t2.y - t1.y), t1.z + frac * (t2.z - t1.z)));
}
