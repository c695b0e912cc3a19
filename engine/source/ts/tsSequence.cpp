// Sequence records: their stored form in every version, the check that a sequence's blocks lie inside
// the shape's arrays, and the addressing of a keyframe inside them.
#include "ts/tsShape.h"

#include "core/stream/stream.h"
#include "ts/tsTransform.h"

TSShape::Sequence::Sequence()
{
   for (IndexSet* set : {&rotationNodes, &translationNodes, &scaleNodes, &visibilityObjects, &frameObjects,
                         &materialFrameObjects, &decalObjects, &animatedIfls})
      set->clear();
}

// Several scale flags may be set at once, and the most general one wins. checkSequence picks the
// array that firstScale indexes by this result, so the order of the tests matters.
U32 TSShape::Sequence::scaleKind() const
{
   if (flags & ScaleArbitrary)
      return ScaleArbitrary;
   if (flags & ScaleAligned)
      return ScaleAligned;
   return flags & ScaleUniform ? U32(ScaleUniform) : 0u;
}

// An object has one run of object states however many of the three sets name it, so checkSequence
// counts the union. With visibility {1, 2} and frames {2, 3} that is three runs, not four.
IndexSet TSShape::Sequence::objectStateObjects() const
{
   IndexSet all = visibilityObjects;
   all.unionWith(frameObjects);
   all.unionWith(materialFrameObjects);
   return all;
}

// Works from the sets alone: first() is below Capacity only when a set has a member. Whoever
// changes the sets has to call this again, as read does.
void TSShape::Sequence::updateDirtyFlags()
{
   dirtyFlags = 0;
   if (rotationNodes.first() < IndexSet::Capacity || translationNodes.first() < IndexSet::Capacity ||
       scaleNodes.first() < IndexSet::Capacity)
      dirtyFlags |= TransformsDirty;
   if (visibilityObjects.first() < IndexSet::Capacity)
      dirtyFlags |= VisibilityDirty;
   if (frameObjects.first() < IndexSet::Capacity)
      dirtyFlags |= FramesDirty;
   if (materialFrameObjects.first() < IndexSet::Capacity)
      dirtyFlags |= MaterialFramesDirty;
   if (decalObjects.first() < IndexSet::Capacity)
      dirtyFlags |= DecalsDirty;
   if (animatedIfls.first() < IndexSet::Capacity)
      dirtyFlags |= IflFramesDirty;
}

bool TSShape::Sequence::read(Stream& s, bool readNameIndex)
{
   const S32 version = TSShape::readingVersion;
   bool ok = true;
   // Once a read fails, ok stays false and the later ones are skipped, so the fields after it keep
   // their earlier values.
   auto word = [&](auto* value) { ok = ok && s.read(value); };

   if (readNameIndex)
      word(&nameIndex);
   flags = 0;
   if (version >= 22)
      word(&flags);
   word(&keyframeCount);
   word(&duration);
   if (version < 22)
   {
      U8 blend = 0, cyclic = 0, path = 0;
      word(&blend);
      word(&cyclic);
      word(&path);
      flags |= (blend ? U32(Blend) : 0u) | (cyclic ? U32(Cyclic) : 0u) | (path ? U32(PathSequence) : 0u);
   }
   word(&priority);
   word(&firstGroundFrame);
   word(&groundFrameCount);
   if (version >= 22)
   {
      word(&firstRotation);
      word(&firstTranslation);
      word(&firstScale);
   }
   else
   {
      word(&firstRotation);
      // The older form stores one start and one node set for rotation and translation together, so
      // both are copied here and below, and it holds no node scales.
      firstTranslation = firstRotation;
      firstScale = 0;
   }
   word(&firstObjectState);
   word(&firstDecalState);
   word(&firstTrigger);
   word(&triggerCount);
   word(&sourceStart);
   ok = ok && rotationNodes.read(s);
   if (version >= 22)
      ok = ok && translationNodes.read(s) && scaleNodes.read(s);
   else
   {
      translationNodes = rotationNodes;
      scaleNodes.clear();
   }
   ok = ok && decalObjects.read(s) && animatedIfls.read(s) && visibilityObjects.read(s) && frameObjects.read(s) &&
        materialFrameObjects.read(s);
   if (version >= 22)
      flags |= PathSequence;
   updateDirtyFlags();
   return ok;
}

// The output has the layout read expects from version 22 on, whatever version the sequence came
// from. The order of fields and sets has to match read exactly.
bool TSShape::Sequence::write(Stream& s, bool writeNameIndex) const
{
   bool ok = true;
   auto word = [&](auto value) { ok = ok && s.write(value); };
   if (writeNameIndex)
      word(nameIndex);
   word(flags);
   word(keyframeCount);
   word(duration);
   word(priority);
   word(firstGroundFrame);
   word(groundFrameCount);
   word(firstRotation);
   word(firstTranslation);
   word(firstScale);
   word(firstObjectState);
   word(firstDecalState);
   word(firstTrigger);
   word(triggerCount);
   word(sourceStart);
   for (const IndexSet* set : {&rotationNodes, &translationNodes, &scaleNodes, &decalObjects, &animatedIfls,
                               &visibilityObjects, &frameObjects, &materialFrameObjects})
   {
      if (!ok)
         break;
      set->write(s);
      ok = s.getStatus() == Stream::Ok || s.getStatus() == Stream::EOS;
   }
   return ok;
}

namespace
{
   /// Whether members blocks of keyframes entries each, from first, lie inside an array of size entries.
   bool blockFits(S64 first, S32 members, S32 keyframes, U32 size)
   {
      // The sum is done in 64 bits so that large stored counts can't wrap round to a small number.
      // With first 10, 3 members and 4 keyframes the block ends at 22, so size must be at least
      // 22. Without members there is nothing to index, so first may be anything.
      return members == 0 || (first >= 0 && first + S64(members) * keyframes <= S64(size));
   }
}

bool TSShape::checkSequence(const Sequence& seq) const
{
   const S32 kf = seq.keyframeCount;
   if (kf < 1)
      return false;
   if (seq.rotationNodes.pastLast() > S32(nodes.size()) || seq.translationNodes.pastLast() > S32(nodes.size()) ||
       seq.scaleNodes.pastLast() > S32(nodes.size()))
      return false;
   const IndexSet stateObjects = seq.objectStateObjects();
   if (stateObjects.pastLast() > S32(objects.size()) || seq.animatedIfls.pastLast() > S32(iflMaterials.size()))
      return false;
   if (!blockFits(seq.firstRotation, seq.rotationNodes.count(), kf, animRotations.size()) ||
       !blockFits(seq.firstTranslation, seq.translationNodes.count(), kf, animTranslations.size()))
      return false;
   // Arbitrary scale is split over two parallel arrays, so the shorter one sets the limit. A
   // sequence with no scale flag is measured against the uniform scales.
   const U32 scaleSize = seq.scaleKind() == ScaleArbitrary
                            ? getMin(animArbitraryScaleRotations.size(), animArbitraryScaleFactors.size())
                            : (seq.scaleKind() == ScaleAligned ? animAlignedScales.size() : animUniformScales.size());
   if (!blockFits(seq.firstScale, seq.scaleNodes.count(), kf, scaleSize))
      return false;
   if (!blockFits(seq.firstObjectState, stateObjects.count(), kf, objectStates.size()))
      return false;
   if (seq.groundFrameCount < 0 || !blockFits(seq.firstGroundFrame, seq.groundFrameCount, 1,
                                              getMin(groundTranslations.size(), groundRotations.size())))
      return false;
   return seq.triggerCount >= 0 && blockFits(seq.firstTrigger, seq.triggerCount, 1, triggers.size());
}

bool TSShape::checkSequences() const
{
   for (const Sequence& seq : sequences)
      if (!checkSequence(seq))
         return false;
   return true;
}

// Blocks are laid out member by member, each holding keyframeCount entries, and k is the block
// number, not a node number. With firstScale 20, 5 keyframes, k 2 and f 3 the index is 20 + 10 + 3
// = 33. No range is tested here; the caller has to keep k and f inside the sequence.
void TSShape::getArbitraryScale(const Sequence& seq, S32 f, S32 k, ArbitraryScale& out) const
{
   const S32 index = seq.firstScale + k * seq.keyframeCount + f;
   out.rotation = animArbitraryScaleRotations[index].toFloatQuat();
   out.factors = animArbitraryScaleFactors[index];
}
