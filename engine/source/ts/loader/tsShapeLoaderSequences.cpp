// The shape loader's sequences: each scene animation sampled at 30 keyframes a second, reduced to the
// nodes and objects that change, with ground frames from an animated bounds node and the clip's triggers.
#include "ts/loader/tsShapeLoader.h"

#include "console/console.h"
#include "math/mMathFn.h"
#include "ts/packedQuat.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

namespace
{
   constexpr F32 KeyframesPerSecond = 30.0f;
   constexpr F32 GroundFramesPerSecond = 10.0f;
   constexpr F32 Tolerance = 0.0001f;

   bool any(const IndexSet& set) { return set.anyBelow(IndexSet::Capacity); }

   bool near(const Point3F& a, const Point3F& b)
   {
      // The tolerance applies to each component on its own, not to the distance between the
      // points.
      return mFabs(a.x - b.x) < Tolerance && mFabs(a.y - b.y) < Tolerance && mFabs(a.z - b.z) < Tolerance;
   }

   /// The rotation of a matrix whose axes may be scaled.
   QuatF rotationOf(const MatrixF& m)
   {
      // Works on a copy, because the caller still needs the scaled matrix for the scale lengths.
      // Scale goes first and lost axes are filled in second, as a quaternion can be taken only
      // from a full set of unit axes.
      MatrixF rotation = m;
      TSShapeLoader::removeScale(rotation);
      TSShapeLoader::completeAxes(rotation);
      return QuatF(rotation);
   }

   /// The node's scale kind in a sequence, by strength.
   enum class ScaleKind
   {
      // The order of the values matters: setScaleMembership compares them with > to find the
      // strongest kind.
      None,
      Uniform,
      Aligned,
      Arbitrary
   };
}

// Appends one shape sequence per scene sequence and lets the helpers fill it in place. The
// keyframe count is rounded to the nearest whole number: a clip of 1 second gives 30.5, cut to 30,
// and one of 0.01 seconds gives 0.8, cut to 0.
bool TSShapeLoader::generateSequences()
{
   const S32 count = S32(sequenceList.size());
   for (S32 i = 0; i < count; ++i)
   {
      updateStepProgress(0.8f, "Generating sequences...", count, i);
      AppSequence* appSeq = sequenceList[i];

      TSShape::Sequence seq;
      seq.nameIndex = shape->addName(appSeq->getName());
      seq.sourceStart = appSeq->getStart();
      seq.duration = appSeq->getEnd() - appSeq->getStart();
      // An end before the start gives no keyframes rather than a negative count.
      seq.keyframeCount = getMax(0, TSShape::truncate(seq.duration * KeyframesPerSecond + 0.5f));
      // Tested before the caches are sized and sampled by this count. Returning false makes
      // buildShape drop the whole shape, including sequences already built.
      if (seq.keyframeCount > MaxKeyframes)
      {
         Con::errorf("Failed to load shape \"%s\", sequence \"%s\" has %d keyframes (at most %d)",
                     shapePath.utf8(), appSeq->getName(), seq.keyframeCount, MaxKeyframes);
         return false;
      }
      seq.priority = TSShape::truncate(appSeq->getPriority());
      seq.flags = appSeq->getFlags();
      seq.firstRotation = S32(shape->animRotations.size());
      seq.firstTranslation = S32(shape->animTranslations.size());
      seq.firstObjectState = S32(shape->objectStates.size());
      seq.firstGroundFrame = S32(shape->groundTranslations.size());
      seq.firstTrigger = S32(shape->triggers.size());
      shape->sequences.push_back(seq);
      // The reference holds through the helpers because none of them adds to the sequence list.
      TSShape::Sequence& built = shape->sequences.last();

      // The duration is divided by the count, not by the count less one, so the last key lies one
      // interval before the end: 30 keys over 1 second stop at 29/30. The helpers step their time
      // by this value, so it has to be set before they run.
      appSeq->keyframeInterval = built.keyframeCount > 0 ? built.duration / F32(built.keyframeCount) : 0.0f;

      // Membership is settled before keys are written: addNodeKeyframes reads the node sets and
      // the scale bits made here, and buildObjectStates reads the sets from setObjectMembership.
      buildNodeChannels(built, appSeq);
      setObjectMembership(built, appSeq);
      setAnimatedMaterialMembership(built, appSeq);
      addNodeKeyframes(built);
      buildObjectStates(built, appSeq);
      buildGroundFrames(built, appSeq);
      copyTriggers(built, appSeq);

      // The flags are derived from the finished sets, so a kind of change that no member has is
      // not announced.
      built.dirtyFlags = 0;
      if (any(built.rotationNodes) || any(built.translationNodes) || any(built.scaleNodes))
         built.dirtyFlags |= TSShape::Sequence::TransformsDirty;
      if (any(built.visibilityObjects))
         built.dirtyFlags |= TSShape::Sequence::VisibilityDirty;
      if (any(built.frameObjects))
         built.dirtyFlags |= TSShape::Sequence::FramesDirty;
      if (any(built.materialFrameObjects))
         built.dirtyFlags |= TSShape::Sequence::MaterialFramesDirty;
      if (any(built.animatedIfls))
         built.dirtyFlags |= TSShape::Sequence::IflFramesDirty;
   }
   return true;
}

void TSShapeLoader::buildNodeChannels(TSShape::Sequence& seq, AppSequence* appSeq)
{
   seq.rotationNodes.clear();
   seq.translationNodes.clear();
   seq.scaleNodes.clear();
   // A single keyframe cannot show a change, so the node sets stay empty and addNodeKeyframes then
   // appends nothing for this sequence.
   if (seq.keyframeCount < 2)
      return;
   fillNodeTransformCache(seq, appSeq);
   setRotationMembership(seq);
   setTranslationMembership(seq);
   setScaleMembership(seq);
}

void TSShapeLoader::fillNodeTransformCache(const TSShape::Sequence& seq, AppSequence* appSeq)
{
   // The caches are reused from one sequence to the next. They are resized to one row per node and
   // one column per keyframe, and the loop below rewrites every entry, so no sample of the
   // previous sequence is read.
   const S32 nodes = S32(nodeList.size());
   nodeRotCache.setSize(nodes);
   nodeTransCache.setSize(nodes);
   nodeScaleRotCache.setSize(nodes);
   nodeScaleCache.setSize(nodes);
   for (S32 n = 0; n < nodes; ++n)
   {
      nodeRotCache[n].setSize(seq.keyframeCount);
      nodeTransCache[n].setSize(seq.keyframeCount);
      nodeScaleRotCache[n].setSize(seq.keyframeCount);
      nodeScaleCache[n].setSize(seq.keyframeCount);
   }

   const bool blend = (seq.flags & TSShape::Sequence::Blend) != 0;
   const F32 referenceTime = appSeq->getBlendReferenceTime();
   F32 time = appSeq->getStart();
   for (S32 k = 0; k < seq.keyframeCount; ++k)
   {
      for (S32 n = 0; n < nodes; ++n)
         sampleNodeTransform(n, k, time, blend, referenceTime);
      time += appSeq->keyframeInterval;
   }
}

void TSShapeLoader::sampleNodeTransform(S32 node, S32 keyframe, F32 time, bool blend, F32 referenceTime)
{
   MatrixF m = getLocalTransform(nodeList[node], time);
   if (blend)
   {
      MatrixF reference = getLocalTransform(nodeList[node], referenceTime);
      reference.inverse();
      // A blend stores the change from the reference pose, in the node's own space at that pose.
      // At the reference time itself the product is the identity.
      m = reference * m;
   }
   nodeRotCache[node][keyframe] = rotationOf(m);
   nodeTransCache[node][keyframe] = m.getPosition();
   // The lengths come from m, not from the unscaled copy made in rotationOf. getLocalTransform has
   // already divided out the time 0 scale, so a node that keeps its size gives (1, 1, 1).
   nodeScaleCache[node][keyframe].set(m.getColumn3F(0).len(), m.getColumn3F(1).len(), m.getColumn3F(2).len());
   // Scale is measured along the node's own axes, so the frame it is applied in is the identity.
   nodeScaleRotCache[node][keyframe] = QuatF(0.0f, 0.0f, 0.0f, 1.0f);
}

void TSShapeLoader::setRotationMembership(TSShape::Sequence& seq)
{
   for (S32 n = 0; n < S32(nodeList.size()); ++n)
   {
      // The default rotation is unpacked here and packed again by rotationsEqual, so both sides
      // are compared at the precision of the stored keys.
      const QuatF rest = shape->defaultRotations[n].toFloatQuat();
      for (S32 k = 0; k < seq.keyframeCount; ++k)
         if (!rotationsEqual(nodeRotCache[n][k], rest))
         {
            // One differing keyframe is enough to make the node a member; addNodeKeyframes then
            // writes all its keyframes, including those equal to the default.
            seq.rotationNodes.add(n);
            break;
         }
   }
}

void TSShapeLoader::setTranslationMembership(TSShape::Sequence& seq)
{
   for (S32 n = 0; n < S32(nodeList.size()); ++n)
   {
      // defaultTranslations was filled from nodeList in generateInitialStates, so the same index
      // serves both.
      const Point3F& rest = shape->defaultTranslations[n];
      for (S32 k = 0; k < seq.keyframeCount; ++k)
         if (!near(nodeTransCache[n][k], rest))
         {
            seq.translationNodes.add(n);
            break;
         }
   }
}

void TSShapeLoader::setScaleMembership(TSShape::Sequence& seq)
{
   ScaleKind strongest = ScaleKind::None;
   const QuatF identity(0.0f, 0.0f, 0.0f, 1.0f);
   for (S32 n = 0; n < S32(nodeList.size()); ++n)
      for (S32 k = 0; k < seq.keyframeCount; ++k)
      {
         const Point3F& scale = nodeScaleCache[n][k];
         if (near(scale, Point3F(1.0f, 1.0f, 1.0f)))
            continue;
         seq.scaleNodes.add(n);
         ScaleKind kind = ScaleKind::Aligned;
         if (!rotationsEqual(nodeScaleRotCache[n][k], identity))
            kind = ScaleKind::Arbitrary;
         else if (scale.x == scale.y && scale.y == scale.z)
            kind = ScaleKind::Uniform;
         // One kind serves the whole sequence, so the strongest wins. A node at (2, 2, 2) is
         // uniform and one at (1, 2, 1) aligned; together they make the sequence aligned, and both
         // are written as three factors.
         strongest = kind > strongest ? kind : strongest;
         break;
      }

   // Scale bits that came in with the scene's own flags are dropped, so that the kind matches the
   // keys written later.
   seq.flags &= ~TSShape::ScaleMask;
   if (strongest == ScaleKind::Arbitrary)
      seq.flags |= TSShape::ScaleArbitrary;
   else if (strongest == ScaleKind::Aligned)
      seq.flags |= TSShape::ScaleAligned;
   else if (strongest == ScaleKind::Uniform)
      seq.flags |= TSShape::ScaleUniform;
}

void TSShapeLoader::addNodeKeyframes(TSShape::Sequence& seq)
{
   // Keys are laid out node by node, in rising node order, with keyframeCount entries for each
   // member. With nodes 2 and 5 as members and 30 keyframes, key 3 of node 5 is at firstRotation +
   // 30 + 3.
   seq.firstRotation = S32(shape->animRotations.size());
   seq.firstTranslation = S32(shape->animTranslations.size());
   const U32 scaleKind = seq.flags & TSShape::ScaleMask;
   // firstScale counts into whichever list the sequence's kind selects, so it has to be chosen by
   // the same tests as the pushes below.
   if (scaleKind & TSShape::ScaleArbitrary)
      seq.firstScale = S32(shape->animArbitraryScaleRotations.size());
   else if (scaleKind & TSShape::ScaleAligned)
      seq.firstScale = S32(shape->animAlignedScales.size());
   else
      seq.firstScale = S32(shape->animUniformScales.size());

   for (S32 n = 0; n < S32(nodeList.size()); ++n)
      for (S32 k = 0; k < seq.keyframeCount; ++k)
      {
         if (seq.rotationNodes.test(n))
            shape->animRotations.push_back(PackedQuat(nodeRotCache[n][k]));
         if (seq.translationNodes.test(n))
            shape->animTranslations.push_back(nodeTransCache[n][k]);
         if (!seq.scaleNodes.test(n))
            continue;
         // Every scaled node's keys go to the list of the sequence's kind, the one instances read.
         const Point3F& scale = nodeScaleCache[n][k];
         if (scaleKind & TSShape::ScaleArbitrary)
         {
            shape->animArbitraryScaleRotations.push_back(PackedQuat(nodeScaleRotCache[n][k]));
            shape->animArbitraryScaleFactors.push_back(scale);
         }
         else if (scaleKind & TSShape::ScaleAligned)
            shape->animAlignedScales.push_back(scale);
         else
            shape->animUniformScales.push_back((scale.x + scale.y + scale.z) / 3.0f);
      }
}

void TSShapeLoader::setObjectMembership(TSShape::Sequence& seq, const AppSequence* appSeq)
{
   seq.visibilityObjects.clear();
   seq.frameObjects.clear();
   seq.materialFrameObjects.clear();
   for (S32 o = 0; o < S32(shape->objects.size()); ++o)
   {
      // The object's first mesh answers for all its detail meshes.
      AppMesh* first = meshList[shape->objects[o].firstMesh];
      if (!first)
         continue;
      if (first->animatesVisibility(appSeq))
         seq.visibilityObjects.add(o);
      if (first->animatesGeometry(appSeq))
         seq.frameObjects.add(o);
      if (first->animatesMaterialFrame(appSeq))
         seq.materialFrameObjects.add(o);
   }
}

// Marks an animated material when, within the sequence's time span, one of its frames shows a
// material whose name differs from that of its first frame. Frames that repeat the first name do
// not count as a change.
void TSShapeLoader::setAnimatedMaterialMembership(TSShape::Sequence& seq, const AppSequence* appSeq)
{
   seq.animatedIfls.clear();
   const TSMaterialList* materials = shape->materialList;
   if (!materials)
      return;
   for (S32 i = 0; i < S32(shape->iflMaterials.size()); ++i)
   {
      const TSShape::IflMaterial& animated = shape->iflMaterials[i];
      if (animated.firstFrame < 0 || U32(animated.firstFrame) >= materials->size())
         continue;
      const String& firstName = materials->getMaterialName(U32(animated.firstFrame));
      for (S32 j = 1; j < animated.frameCount; ++j)
      {
         const S32 timeIndex = animated.firstFrameTime + j;
         const S32 frame = animated.firstFrame + j;
         if (timeIndex < 0 || timeIndex >= S32(shape->iflFrameEndTimes.size()) || frame >= S32(materials->size()))
            break;
         const F32 time = shape->iflFrameEndTimes[timeIndex];
         // The frame times are taken to rise: one past the end stops the search, while one before
         // the start is merely skipped.
         if (time > appSeq->getEnd())
            break;
         if (time < appSeq->getStart())
            continue;
         if (!materials->getMaterialName(U32(frame)).equal(firstName))
         {
            seq.animatedIfls.add(i);
            break;
         }
      }
   }
}

void TSShapeLoader::buildObjectStates(TSShape::Sequence& seq, const AppSequence* appSeq)
{
   // States are laid out like node keys: each member object has keyframeCount of them in a row, in
   // object order. An object in several of the three sets still gets one run, since a state holds
   // visibility and both frame indices.
   seq.firstObjectState = S32(shape->objectStates.size());
   for (S32 o = 0; o < S32(shape->objects.size()); ++o)
   {
      const bool frames = seq.frameObjects.test(o);
      const bool materialFrames = seq.materialFrameObjects.test(o);
      if (!seq.visibilityObjects.test(o) && !frames && !materialFrames)
         continue;
      F32 time = appSeq->getStart();
      for (S32 k = 0; k < seq.keyframeCount; ++k)
      {
         // For an object that changes visibility alone both flags are false, so no geometry is
         // sampled and the state refers to frame 0.
         addObjectState(shape->objects[o], time, frames, materialFrames);
         time += appSeq->keyframeInterval;
      }
   }
}

void TSShapeLoader::buildGroundFrames(TSShape::Sequence& seq, const AppSequence* appSeq)
{
   seq.firstGroundFrame = S32(shape->groundTranslations.size());
   seq.groundFrameCount = 0;
   if (!boundsNode || !boundsNode->isTransformAnimated(appSeq))
      return;

   seq.flags |= TSShape::Sequence::PathSequence;
   // The added 0.025 seconds lets a clip that falls just short of a frame still gain it: 1 second
   // gives 10.25, cut to 10, and 0.08 seconds gives 1.05, cut to 1. A clip of 0.07 seconds gets
   // none.
   seq.groundFrameCount = getMax(0, TSShape::truncate((seq.duration + 0.025f) * GroundFramesPerSecond));
   if (seq.groundFrameCount == 0)
      return;

   const F32 start = appSeq->getStart();
   // Ground frames are relative to the bounds node's pose at the start of the sequence, so the
   // first one is the identity. Scale is removed from both poses so that it does not leak into the
   // rotation or the distance travelled.
   MatrixF zero = boundsNode->getTransform(start);
   removeScale(zero);
   completeAxes(zero);
   zero.inverse();
   // Ten frames over 1 second are 0.1 apart and begin at the start, so the last is sampled at 0.9.
   // The division relies on the return for zero frames above.
   const F32 step = seq.duration / F32(seq.groundFrameCount);
   F32 time = start;
   for (S32 g = 0; g < seq.groundFrameCount; ++g)
   {
      MatrixF at = boundsNode->getTransform(time);
      removeScale(at);
      completeAxes(at);
      const MatrixF m = zero * at;
      shape->groundRotations.push_back(PackedQuat(QuatF(m)));
      shape->groundTranslations.push_back(m.getPosition());
      time += step;
   }
}

void TSShapeLoader::copyTriggers(TSShape::Sequence& seq, AppSequence* appSeq)
{
   seq.firstTrigger = S32(shape->triggers.size());
   seq.triggerCount = getMax(0, appSeq->getTriggerCount());
   if (seq.triggerCount == 0)
      return;

   U32 off = 0;
   for (S32 t = 0; t < seq.triggerCount; ++t)
   {
      // Zeroed first, because an implementation may set no more than the state, as the default
      // getTrigger does.
      TSShape::Trigger trigger = {};
      appSeq->getTrigger(t, trigger);
      shape->triggers.push_back(trigger);
      if (!(trigger.state & TSShape::Trigger::TriggerOn))
         off |= trigger.state & TSShape::Trigger::StateMask;
   }
   // This needs a second pass, since the trigger that turns a state on usually comes before the
   // one that turns it off. If one trigger sets bit 1 and a later one clears it, off holds bit 1
   // and both are marked; a bit that is set but not cleared leaves its trigger unmarked.
   for (S32 t = seq.firstTrigger; t < seq.firstTrigger + seq.triggerCount; ++t)
      if (shape->triggers[t].state & off)
         shape->triggers[t].state |= TSShape::Trigger::TriggerReverseInverts;
}
