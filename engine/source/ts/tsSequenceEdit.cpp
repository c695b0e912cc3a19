// Editing what a sequence holds: keyframes made relative to a reference pose (blend sequences) and back,
// ground frames generated from a speed, and triggers added and removed.
#include "ts/tsShape.h"

#include "console/console.h"

namespace
{
   /// The largest trigger state number: states are bits 0..29 of the state word.
   constexpr S32 MaxTriggerState = 30;
   /// Ground frames a sequence may have (ten per second of a day and more).
   constexpr S32 MaxGroundFrames = 1 << 20;

   /// The state word of a script state number: s > 0 turns bit s - 1 on, s < 0 turns bit -s - 1 off.
   U32 triggerWord(S32 state)
   {
      // State 3 gives bit 2 with TriggerOn, state -3 gives bit 2 alone. triggerSequence has
      // already limited the number to 30 either way, so the shift stays at 29 or less.
      if (state > 0)
         return (1u << (state - 1)) | TSShape::Trigger::TriggerOn;
      if (state < 0)
         return 1u << (-state - 1);
      return 0;
   }

   /// The keyframe a trigger's position falls on.
   S32 triggerKeyframe(const TSShape::Trigger& trigger, S32 keyframes)
   {
      return TSShape::truncate(trigger.pos * F32(keyframes));
   }

   /// The sequence addTrigger or removeTrigger works on, or -1 after the error under the operation's name
   /// when there is no such sequence or the keyframe or state is out of range.
   S32 triggerSequence(const TSShape& shape, const char* operation, const String& name, S32 keyframe, S32 state)
   {
      const S32 index = shape.findSequence(name);
      if (index < 0)
      {
         Con::errorf("TSShape::%s: Could not find sequence '%s'", operation, name.utf8());
         return -1;
      }
      const TSShape::Sequence& seq = shape.sequences[index];
      if (keyframe < 0 || keyframe >= seq.keyframeCount)
      {
         Con::errorf("TSShape::%s: Keyframe out of range (0-%d for sequence '%s')", operation, seq.keyframeCount - 1,
                     name.utf8());
         return -1;
      }
      if (state < -MaxTriggerState || state > MaxTriggerState)
      {
         Con::errorf("TSShape::%s: Trigger state %d out of range (-%d to %d) for sequence '%s'", operation, state,
                     MaxTriggerState, MaxTriggerState, name.utf8());
         return -1;
      }
      return index;
   }
}

// Starts from the node's default pose and replaces only the channels the sequence animates, so a
// node it doesn't animate still gives a pose. countBelow turns the node number into its block
// number: with rotationNodes {2, 5, 9}, node 5 reads block 1. Node scale is not part of the
// result.
void TSShape::getSequenceNodeTransform(S32 node, const Sequence& seq, S32 keyframe, MatrixF* out) const
{
   QuatF rotation = defaultRotations[node].toFloatQuat();
   Point3F translation = defaultTranslations[node];
   if (seq.rotationNodes.test(node))
      rotation = getRotation(seq, keyframe, seq.rotationNodes.countBelow(node));
   if (seq.translationNodes.test(node))
      translation = getTranslation(seq, keyframe, seq.translationNodes.countBelow(node));
   rotation.setMatrix(out);
   out->setPosition(translation);
}

bool TSShape::setSequenceBlend(const String& name, bool blend, const String& referenceName, S32 referenceFrame)
{
   const S32 index = findSequence(name);
   if (index < 0)
   {
      Con::errorf("TSShape::setSequenceBlend: Could not find sequence named '%s'", name.utf8());
      return false;
   }
   // Converting twice would apply the reference pose twice, so a sequence already in the wanted
   // form is left alone, and the reference arguments are then not looked at.
   if (((sequences[index].flags & Sequence::Blend) != 0) == blend)
      return true;
   const S32 reference = findSequence(referenceName);
   if (reference < 0)
   {
      Con::errorf("TSShape::setSequenceBlend: Could not find reference sequence named '%s'", referenceName.utf8());
      return false;
   }
   const S32 referenceFrames = sequences[reference].keyframeCount;
   if (referenceFrame < 0 || referenceFrame >= referenceFrames)
   {
      Con::errorf("TSShape::setSequenceBlend: Reference frame out of range (0-%d)", referenceFrames - 1);
      return false;
   }

   Sequence& seq = sequences[index];
   if (blend)
      seq.flags |= Sequence::Blend;
   else
      seq.flags &= ~Sequence::Blend;

   IndexSet animated = seq.rotationNodes;
   animated.unionWith(seq.translationNodes);
   for (S32 node = animated.first(); node < S32(nodes.size()); animated.next(node))
   {
      // The reference pose is read before this node's keyframes change (the reference may be this
      // sequence).
      MatrixF toReference;
      getSequenceNodeTransform(node, sequences[reference], referenceFrame, &toReference);
      // Making a blend stores inverse(reference) * local, the offset from the reference; going
      // back multiplies by the reference itself. For a reference moved 2 along x with no rotation,
      // a keyframe at x 5 becomes 3, and 3 turns back into 5.
      if (blend)
         toReference.inverse();
      for (S32 k = 0; k < seq.keyframeCount; ++k)
      {
         MatrixF local;
         // Both channels are read into one matrix before either is written, because the rotation
         // of the reference also turns the translation.
         getSequenceNodeTransform(node, seq, k, &local);
         const MatrixF m = toReference * local;
         if (seq.rotationNodes.test(node))
            animRotations[seq.firstRotation + seq.rotationNodes.countBelow(node) * seq.keyframeCount + k] =
               PackedQuat(QuatF(m));
         if (seq.translationNodes.test(node))
            animTranslations[seq.firstTranslation + seq.translationNodes.countBelow(node) * seq.keyframeCount + k] =
               m.getPosition();
      }
   }
   return true;
}

bool TSShape::setSequenceGroundSpeed(const String& name, const Point3F& translation, const Point3F& rotation)
{
   const S32 index = findSequence(name);
   if (index < 0)
   {
      Con::errorf("setSequenceGroundSpeed: Could not find sequence named '%s'", name.utf8());
      return false;
   }
   Sequence& seq = sequences[index];
   // Ten ground frames per second, and at least one: 2.55 seconds gives 25, 0.05 seconds gives 1.
   const S32 frames = getMax(truncate(seq.duration * 10.0f), 1);
   if (frames > MaxGroundFrames)
   {
      Con::errorf("setSequenceGroundSpeed: Sequence '%s' is too long for ground frames (%d)", name.utf8(), frames);
      return false;
   }
   const U32 held = getMin(groundTranslations.size(), groundRotations.size());
   // A start outside the arrays can't be inserted at, so the sequence gets a new, empty run at
   // their end. A start equal to held is allowed, as that is the end itself.
   if (seq.firstGroundFrame < 0 || U32(seq.firstGroundFrame) > held)
   {
      seq.firstGroundFrame = S32(held);
      seq.groundFrameCount = 0;
   }
   const S32 first = seq.firstGroundFrame;
   const S32 delta = frames - seq.groundFrameCount;
   if (delta > 0)
   {
      for (S32 i = 0; i < delta; ++i)
      {
         groundTranslations.insert(U32(first), Point3F(0, 0, 0));
         groundRotations.insert(U32(first), PackedQuat());
      }
      // The entries from first onwards moved up, including a run that started at the same index
      // because this one was empty, hence >=. Growing from 4 to 10 frames moves a run at 20 to 26.
      for (U32 j = 0; j < sequences.size(); ++j)
         if (S32(j) != index && sequences[j].firstGroundFrame >= first)
            sequences[j].firstGroundFrame += delta;
   }
   else if (delta < 0)
   {
      groundTranslations.erase(U32(first), U32(-delta));
      groundRotations.erase(U32(first), U32(-delta));
      for (U32 j = 0; j < sequences.size(); ++j)
         if (S32(j) != index && sequences[j].firstGroundFrame > first)
            sequences[j].firstGroundFrame += delta;
   }
   seq.groundFrameCount = frames;

   // Frames hold totals from the start of the sequence, not steps, and frame 0 already holds one
   // step. With a translation of 0.5 along y the frames read 0.5, 1.0, 1.5 and so on, and the
   // rotation is multiplied up in the same way.
   const QuatF step(rotation);
   QuatF accumulated = step;
   for (S32 j = 0; j < frames; ++j)
   {
      groundTranslations[first + j] = translation * F32(j + 1);
      groundRotations[first + j] = PackedQuat(accumulated);
      QuatF next;
      next.mul(accumulated, step);
      accumulated = next;
   }
   return true;
}

bool TSShape::addTrigger(const String& name, S32 keyframe, S32 state)
{
   const S32 index = triggerSequence(*this, "addTrigger", name, keyframe, state);
   if (index < 0)
      return false;
   Sequence& seq = sequences[index];
   const U32 word = triggerWord(state);

   if (seq.triggerCount <= 0)
   {
      // After the triggers of the sequences before it.
      seq.triggerCount = 0;
      seq.firstTrigger = 0;
      // The furthest end is taken, not that of the nearest sequence, because runs need not lie in
      // sequence order. With runs 0-2 and 3-6 before it, the new run starts at 7; with none it
      // starts at 0.
      for (S32 j = 0; j < index; ++j)
         if (sequences[j].triggerCount > 0)
            seq.firstTrigger = getMax(seq.firstTrigger, sequences[j].firstTrigger + sequences[j].triggerCount);
      seq.firstTrigger = getMin(seq.firstTrigger, S32(triggers.size()));
   }
   S32 at = seq.firstTrigger;
   // Goes past the triggers on the same keyframe, so a sorted run stays sorted and equal ones keep
   // the order in which they were added.
   while (at < seq.firstTrigger + seq.triggerCount && triggerKeyframe(triggers[at], seq.keyframeCount) <= keyframe)
      ++at;
   triggers.insert(U32(at), Trigger{word, F32(keyframe) / F32(seq.keyframeCount)});
   seq.triggerCount++;

   // A trigger that turns states off acts inverted when played backwards, and so does every trigger of the
   // sequence that touches one of those states.
   if (!(word & Trigger::TriggerOn))
      for (S32 t = seq.firstTrigger; t < seq.firstTrigger + seq.triggerCount; ++t)
         if (triggers[t].state & word & Trigger::StateMask)
            triggers[t].state |= Trigger::TriggerReverseInverts;

   // The insertion pushed the trigger that stood at this index up by one, so a run starting
   // exactly there moves as well.
   for (U32 j = 0; j < sequences.size(); ++j)
      if (S32(j) != index && sequences[j].triggerCount > 0 && sequences[j].firstTrigger >= at)
         sequences[j].firstTrigger++;
   return true;
}

bool TSShape::removeTrigger(const String& name, S32 keyframe, S32 state)
{
   const S32 index = triggerSequence(*this, "removeTrigger", name, keyframe, state);
   if (index < 0)
      return false;
   Sequence& seq = sequences[index];
   const U32 word = triggerWord(state);
   for (S32 t = seq.firstTrigger; t < seq.firstTrigger + seq.triggerCount; ++t)
   {
      const Trigger& trigger = triggers[t];
      // The reverse-inverts bit is masked out of the comparison, as addTrigger may set it on a
      // trigger long after it was added. Only the first match goes, even if the same trigger was
      // added twice.
      if (triggerKeyframe(trigger, seq.keyframeCount) != keyframe ||
          (trigger.state & ~U32(Trigger::TriggerReverseInverts)) != word)
         continue;
      // The trigger reference must not be used after the erase, which changes what lies at t.
      // firstTrigger keeps its value even when the last trigger goes, since addTrigger works out a
      // new start whenever the count is 0.
      triggers.erase(U32(t));
      seq.triggerCount--;
      for (U32 j = 0; j < sequences.size(); ++j)
         if (S32(j) != index && sequences[j].triggerCount > 0 && sequences[j].firstTrigger > t)
            sequences[j].firstTrigger--;
      return true;
   }
   Con::errorf("TSShape::removeTrigger: Could not find trigger (%d, %d) for sequence '%s)", keyframe, S32(word),
               name.utf8());
   return false;
}
