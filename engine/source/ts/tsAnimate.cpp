// Node animation: the dirty-word driven updates, and the layering that turns the threads into one local
// pose per node (defaults, threads by priority, masks, transitions, scales, callbacks, blend threads)
// and then into shape-space transforms.
#include "ts/tsShapeInstance.h"

#include "ts/tsThread.h"
#include "ts/tsTransform.h"

// Rebuilds the node transforms of subshapes whose dirty word asks for it. animateNodes fills work
// arrays from defaults and non-blend threads, mixes in transitions and writes the matrices;
// callbacks, blend threads and parent products then change nodeTransforms in place, in that order.
// NodePass carries the state of one pass: a bit in rot, trans or scale first means that the node
// needs its default and later that it is closed to threads, so the first thread in list order to
// animate a node wins. The work owner arrays remember that thread for blendTransitionNodes.
struct TSShapeInstance::NodePass
{
   /// The subshape's node range.
   S32 a;
   // One past the last node of the range.
   S32 b;
   /// Nodes whose value no (further) thread gives in this pass.
   IndexSet rot;
   IndexSet trans;
   IndexSet scale;
   /// Nodes with any translation axis masked.
   IndexSet maskPos;
   /// threads[0 .. firstBlend) are the non-blend threads.
   U32 firstBlend;
};

namespace
{
   bool isBlend(const TSShape::Sequence& seq)
   {
      return (seq.flags & TSShape::Sequence::Blend) != 0;
   }

   // t is not clamped: 0 gives p1 exactly, and values outside 0 to 1 extrapolate.
   Point3F lerp(const Point3F& p1, const Point3F& p2, F32 t)
   {
      return Point3F(p1.x + t * (p2.x - p1.x), p1.y + t * (p2.y - p1.y), p1.z + t * (p2.z - p1.z));
   }
}

// --- what the dirty words ask for -------------------------------------------------------------------

void TSShapeInstance::animate(S32 detail)
{
   if (detail < 0 || U32(detail) >= mShape->details.size())
      return;
   const S32 ss = mShape->details[detail].subshape;
   // A detail with a negative subshape has no nodes or objects to animate here.
   if (ss < 0 || U32(ss) >= dirtyFlags.size())
      return;
   animateSubshape(ss);
}

void TSShapeInstance::animateSubshape(S32 ss)
{
   // Read once: a bit that one of the steps sets on this subshape starts no extra work in this
   // call, and the reset at the end clears it with the rest. Threads are sorted first because the
   // later steps depend on their order.
   const U32 word = dirtyFlags[ss];
   if (word & ThreadsDirty)
      sortThreads();
   if (word & IflFramesDirty)
      animateIflFrames();
   if (word & TransformsDirty)
      animateNodes(ss);
   if (word & VisibilityDirty)
      animateVisibility(ss);
   if (word & FramesDirty)
      animateFrames(ss);
   if (word & MaterialFramesDirty)
      animateMaterialFrames(ss);
   dirtyFlags[ss] = 0;
}

void TSShapeInstance::updateDirtyNodeTransforms(bool force)
{
   if (force)
      setDirty(TransformsDirty);
   for (U32 ss = 0; ss < dirtyFlags.size(); ++ss)
      if (dirtyFlags[ss] & TransformsDirty)
      {
         animateNodes(S32(ss));
         // Only the transform bit goes; visibility and frame bits stay set for a later
         // animateSubshape.
         dirtyFlags[ss] &= ~U32(TransformsDirty);
      }
}

void TSShapeInstance::updateDirtySubshapes(bool force)
{
   if (force)
      setDirty(AllDirty);
   // TransformsDirty selects the subshapes, but each one selected gets its full update. A word
   // holding only other bits is passed over and keeps them.
   for (U32 ss = 0; ss < dirtyFlags.size(); ++ss)
      if (dirtyFlags[ss] & TransformsDirty)
         animateSubshape(S32(ss));
}

// --- the node pass ------------------------------------------------------------------------------------

void TSShapeInstance::animateNodes(S32 ss)
{
   const S32 n = S32(mShape->nodes.size());
   if (!n)
      return;
   // Blend threads must come after the others, whatever changed since the last animate.
   if (mThreadsUnsorted)
      sortThreads();

   NodePass pass;
   pass.a = mShape->subshapeNodeStart[ss];
   pass.b = pass.a + mShape->subshapeNodeCount[ss];
   const S32 a = pass.a;
   const S32 b = pass.b;
   // An owner not recorded in this pass counts as none.
   for (S32 i = a; i < b; ++i)
      workRotationOwners[i] = workTranslationOwners[i] = workScaleOwners[i] = nullptr;

   // Nodes that no non-blend thread animates take their defaults.
   pass.rot.clear();
   // The sets span the whole shape, not just this subshape, because sequence sets use shape-wide
   // node indices. Subtracting each thread's nodes below leaves those that need a default.
   pass.rot.setBelow(n);
   pass.trans = pass.rot;
   pass.scale = pass.rot;
   pass.firstBlend = 0;
   // Stops at the first blend thread, which is why the list has to be sorted by now. Blend threads
   // do not remove defaults: they are applied on top of the finished local pose.
   for (; pass.firstBlend < threads.size(); ++pass.firstBlend)
   {
      const TSShape::Sequence& seq = mShape->sequences[threads[pass.firstBlend]->sequence];
      if (isBlend(seq))
         break;
      pass.rot.subtract(seq.rotationNodes);
      pass.trans.subtract(seq.translationNodes);
      pass.scale.subtract(seq.scaleNodes);
   }
   pass.maskPos = maskPosXNodes;
   pass.maskPos.unionWith(maskPosYNodes);
   pass.maskPos.unionWith(maskPosZNodes);
   pass.rot.subtract(callbackNodes);
   pass.rot.subtract(handsOffNodes);
   // Added after the subtractions, so a rotation-masked node gets its default even when a thread
   // animates it. Its bit then stays set, which keeps the threads away from it.
   pass.rot.unionWith(maskRotationNodes);
   // A node with a masked axis needs the default translation first, because the threads will
   // overwrite only its free axes. Callback and hands-off nodes are taken out afterwards, so they
   // get no default even if masked.
   pass.trans.unionWith(pass.maskPos);
   pass.trans.subtract(callbackNodes);
   pass.trans.subtract(handsOffNodes);

   for (S32 i = a; i < b; ++i)
   {
      if (pass.rot.test(i))
         workRotations[i] = mShape->defaultRotations[i].toFloatQuat();
      if (pass.trans.test(i))
         workTranslations[i] = mShape->defaultTranslations[i];
   }

   // From here on a node in rot or trans takes nothing from the threads: callback and hands-off nodes
   // are their owners', masked translations get only their free axes.
   pass.rot.unionWith(handsOffNodes);
   pass.rot.unionWith(callbackNodes);
   // Reopens masked nodes to the threads now that their defaults are written. The two unions that
   // follow must come later, or a masked node that is also hands-off or has a callback would be
   // opened too.
   pass.trans.subtract(pass.maskPos);
   pass.trans.unionWith(handsOffNodes);
   pass.trans.unionWith(callbackNodes);

   if (scaleAnimated)
      setDefaultScales(pass);
   else
      // The pose built has no scale: a transition captured from it starts from none.
      for (S32 i = a; i < b; ++i)
      {
         workUniformScales[i] = 1.0f;
         workAlignedScales[i].set(1.0f, 1.0f, 1.0f);
         workArbitraryScales[i].identity();
      }

   // Walks threads in priority order; a node closed by an earlier thread is skipped by the later
   // ones.
   for (U32 t = 0; t < pass.firstBlend; ++t)
   {
      TSThread* th = threads[t];
      const TSShape::Sequence& seq = mShape->sequences[th->sequence];
      // k is the node's rank within the sequence's set, which is how its keyframes are addressed,
      // so it must advance over skipped nodes too. With rotation nodes 2, 5 and 9 and a = 5, node
      // 2 is skipped at k = 0 and node 5 correctly reads k = 1.
      S32 k = 0;
      for (S32 i = seq.rotationNodes.first(); i < b; seq.rotationNodes.next(i), ++k)
      {
         if (i < a || pass.rot.test(i))
            continue;
         TSTransform::interpolateQuat(mShape->getRotation(seq, th->keyNum1, k), mShape->getRotation(seq, th->keyNum2, k),
                                      th->keyPos, workRotations[i]);
         workRotationOwners[i] = th;
         // Closes the node to threads further down the list.
         pass.rot.add(i);
      }
      k = 0;
      for (S32 i = seq.translationNodes.first(); i < b; seq.translationNodes.next(i), ++k)
      {
         if (i < a || pass.trans.test(i))
            continue;
         // No owner is recorded on the masked path, so blendTransitionNodes has to find a thread
         // for such a node by searching transitionThreads.
         if (pass.maskPos.test(i))
            evaluateMaskedTranslation(th, i, k);
         else
         {
            workTranslations[i] = lerp(mShape->getTranslation(seq, th->keyNum1, k),
                                       mShape->getTranslation(seq, th->keyNum2, k), th->keyPos);
            workTranslationOwners[i] = th;
         }
         pass.trans.add(i);
      }
      if (scaleAnimated)
         evaluateThreadScales(pass, th);
   }

   // Has to run before the matrices are written, since it mixes the separate rotations,
   // translations and scales in the work arrays.
   if (!transitionThreads.empty())
      blendTransitionNodes(pass);

   // The matrices still hold the shape-space result of the previous pass. Rewriting them as local
   // transforms keeps the parent products below from piling up from pass to pass. Hands-off
   // matrices are left as their owner set them.
   for (S32 i = a; i < b; ++i)
      if (!handsOffNodes.test(i))
      {
         workRotations[i].setMatrix(&nodeTransforms[i]);
         nodeTransforms[i].setPosition(workTranslations[i]);
      }

   if (scaleAnimated)
      applyNodeScales(a, b);

   // Callbacks see the local transform after threads and scales, before blends and parents.
   if (!nodeCallbacks.empty())
   {
      // Narrows this subshape's range to the span that callback nodes occupy, so entries outside
      // either are passed over.
      const S32 lo = getMax(a, callbackNodes.first());
      const S32 hi = getMin(b, callbackNodes.pastLast());
      // By index: a callback may change the node controls while it runs.
      for (U32 c = 0; c < nodeCallbacks.size(); ++c)
      {
         // Copied, because a callback that changes the list could move or remove the entry while
         // its call is still running.
         const NodeCallbackEntry entry = nodeCallbacks[c];
         if (entry.node >= lo && entry.node < hi)
            entry.callback->setNodeTransform(this, entry.node, nodeTransforms[entry.node]);
      }
   }

   // Blends multiply onto whatever the callbacks left, so they also affect callback nodes. The
   // products do not commute, so thread order matters.
   for (U32 t = pass.firstBlend; t < threads.size(); ++t)
      if (!threads[t]->blendDisabled)
         applyBlendThread(threads[t], a, b);

   // Parents come before their children, so each parent is in shape space when its children need it.
   for (S32 i = a; i < b; ++i)
   {
      const S32 parent = mShape->nodes[i].parentIndex;
      // Without rotation, a parent at (0, 0, 5) takes a child at local (1, 0, 0) to (1, 0, 5).
      // Hands-off nodes with a parent are multiplied as well, so their matrix counts as local and
      // must be set anew before each pass, or the parent's transform is applied to it again.
      if (parent >= 0 && parent < i)
         nodeTransforms[i].mulL(nodeTransforms[parent]);
   }
}

// Masked axes keep what workTranslations already holds, which is the default animateNodes wrote.
// With default (1, 2, 3), only X masked and a thread value of (5, 6, 7), the result is (1, 6, 7).
// member is the node's rank in the sequence's translation set, not a node index.
void TSShapeInstance::evaluateMaskedTranslation(TSThread* th, S32 node, S32 member)
{
   const TSShape::Sequence& seq = mShape->sequences[th->sequence];
   const Point3F value =
      lerp(mShape->getTranslation(seq, th->keyNum1, member), mShape->getTranslation(seq, th->keyNum2, member), th->keyPos);
   Point3F& work = workTranslations[node];
   if (!maskPosXNodes.test(node))
      work.x = value.x;
   if (!maskPosYNodes.test(node))
      work.y = value.y;
   if (!maskPosZNodes.test(node))
      work.z = value.z;
}

// Moves the work pose from the stored reference pose towards the pose just evaluated: a
// transitionPos of 0 gives the reference, 1 the new pose. Only nodes in the transition sets are
// touched, each kind of value on its own.
void TSShapeInstance::blendTransitionNodes(const NodePass& pass)
{
   // Picks the thread whose transitionPos drives a node. The owner comes first if it is in
   // transition; otherwise the first transition thread that lists the node in its old set or its
   // current sequence. The old set matters for nodes the new sequence no longer animates: they
   // have fallen back to defaults and would otherwise jump there at once.
   auto transitionOf = [&](S32 i, TSThread* owner, IndexSet TSThread::*oldSet, IndexSet TSShape::Sequence::*set) {
      if (owner && owner->inTransition)
         return owner;
      for (TSThread* t : transitionThreads)
         if ((t->*oldSet).test(i) || (mShape->sequences[t->sequence].*set).test(i))
            return t;
      return static_cast<TSThread*>(nullptr);
   };

   for (S32 i = getMax(pass.a, transitionRotationNodes.first()); i < pass.b; transitionRotationNodes.next(i))
   {
      // The walk may start at pass.a, which need not be a member of the set.
      if (!transitionRotationNodes.test(i))
         continue;
      const TSThread* th =
         transitionOf(i, workRotationOwners[i], &TSThread::oldRotationNodes, &TSShape::Sequence::rotationNodes);
      // Nodes past the end of the reference array keep their evaluated value. The work rotation is
      // both input and output here, so interpolateQuat must cope with the two being the same
      // object.
      if (th && U32(i) < nodeReferenceRotations.size())
         TSTransform::interpolateQuat(nodeReferenceRotations[i].toFloatQuat(), workRotations[i], th->transitionPos,
                                      workRotations[i]);
   }
   for (S32 i = getMax(pass.a, transitionTranslationNodes.first()); i < pass.b; transitionTranslationNodes.next(i))
   {
      if (!transitionTranslationNodes.test(i))
         continue;
      const TSThread* th = transitionOf(i, workTranslationOwners[i], &TSThread::oldTranslationNodes,
                                        &TSShape::Sequence::translationNodes);
      // With reference x 4, new x 8 and transitionPos 0.25, the result is 4 + 0.25 * 4 = 5.
      if (th && U32(i) < nodeReferenceTranslations.size())
         workTranslations[i] = lerp(nodeReferenceTranslations[i], workTranslations[i], th->transitionPos);
   }
   if (!scaleAnimated)
      return;
   // Only the work array of the shape's own scale kind is mixed, as it is the only one
   // applyNodeScales reads.
   const U32 kind = shapeScaleKind();
   for (S32 i = getMax(pass.a, transitionScaleNodes.first()); i < pass.b; transitionScaleNodes.next(i))
   {
      if (!transitionScaleNodes.test(i))
         continue;
      const TSThread* th =
         transitionOf(i, workScaleOwners[i], &TSThread::oldScaleNodes, &TSShape::Sequence::scaleNodes);
      if (!th)
         continue;
      const F32 t = th->transitionPos;
      if (kind == TSShape::ScaleUniform && U32(i) < nodeReferenceUniformScales.size())
      {
         const F32 reference = nodeReferenceUniformScales[i];
         workUniformScales[i] = reference + t * (workUniformScales[i] - reference);
      }
      else if (kind == TSShape::ScaleAligned && U32(i) < nodeReferenceScaleFactors.size())
         workAlignedScales[i] = lerp(nodeReferenceScaleFactors[i], workAlignedScales[i], t);
      else if (kind == TSShape::ScaleArbitrary && U32(i) < nodeReferenceScaleFactors.size() &&
               U32(i) < nodeReferenceScaleRotations.size())
      {
         ArbitraryScale& work = workArbitraryScales[i];
         work.factors = lerp(nodeReferenceScaleFactors[i], work.factors, t);
         TSTransform::interpolateQuat(nodeReferenceScaleRotations[i].toFloatQuat(), work.rotation, t, work.rotation);
      }
   }
}

// --- scales -------------------------------------------------------------------------------------------

void TSShapeInstance::setDefaultScales(NodePass& pass)
{
   pass.scale.subtract(callbackNodes);
   pass.scale.subtract(handsOffNodes);
   const U32 kind = shapeScaleKind();
   for (S32 i = pass.a; i < pass.b; ++i)
   {
      if (!pass.scale.test(i))
         continue;
      if (kind == TSShape::ScaleArbitrary)
         workArbitraryScales[i].identity();
      else if (kind == TSShape::ScaleAligned)
         workAlignedScales[i].set(1.0f, 1.0f, 1.0f);
      else
         workUniformScales[i] = 1.0f;
      workScaleOwners[i] = nullptr;
   }
   // From here a set bit means closed to threads, as with rot and trans in animateNodes.
   pass.scale.unionWith(handsOffNodes);
   pass.scale.unionWith(callbackNodes);
}

void TSShapeInstance::evaluateThreadScales(NodePass& pass, TSThread* th)
{
   const TSShape::Sequence& seq = mShape->sequences[th->sequence];
   // Each sequence's keyframes lie in the array of its own scale kind.
   const U32 seqKind = seq.scaleKind();
   const U32 shapeKind = shapeScaleKind();
   S32 k = 0;
   for (S32 i = seq.scaleNodes.first(); i < pass.b; seq.scaleNodes.next(i), ++k)
   {
      if (i < pass.a || pass.scale.test(i))
         continue;
      // Common form for the three key kinds, narrowed again when stored. A uniform key of 2
      // becomes factors (2, 2, 2), which an aligned shape stores as they are and a uniform shape
      // stores as the x value alone.
      ArbitraryScale value;
      if (seqKind == TSShape::ScaleArbitrary)
      {
         ArbitraryScale s1, s2;
         mShape->getArbitraryScale(seq, th->keyNum1, k, s1);
         mShape->getArbitraryScale(seq, th->keyNum2, k, s2);
         ArbitraryScale::interpolate(s1, s2, th->keyPos, value);
      }
      else if (seqKind == TSShape::ScaleAligned)
         value.factors = lerp(mShape->getAlignedScale(seq, th->keyNum1, k), mShape->getAlignedScale(seq, th->keyNum2, k),
                              th->keyPos);
      else
      {
         const F32 s1 = mShape->getUniformScale(seq, th->keyNum1, k);
         const F32 s2 = mShape->getUniformScale(seq, th->keyNum2, k);
         const F32 s = s1 + th->keyPos * (s2 - s1);
         value.factors.set(s, s, s);
      }

      // Stored in the shape's kind, which is never below the sequence's.
      if (shapeKind == TSShape::ScaleArbitrary)
         workArbitraryScales[i] = value;
      else if (shapeKind == TSShape::ScaleAligned)
         workAlignedScales[i] = value.factors;
      else
         workUniformScales[i] = value.factors.x;
      workScaleOwners[i] = th;
      pass.scale.add(i);
   }
}

void TSShapeInstance::applyNodeScales(S32 a, S32 b)
{
   const U32 kind = shapeScaleKind();
   for (S32 i = a; i < b; ++i)
   {
      // This matrix was not rebuilt in this pass, so scaling it would pile onto the scale from
      // earlier passes.
      if (handsOffNodes.test(i))
         continue;
      if (kind == TSShape::ScaleArbitrary)
         TSTransform::applyArbitraryScale(workArbitraryScales[i], nodeTransforms[i]);
      else if (kind == TSShape::ScaleAligned)
         TSTransform::applyAlignedScale(workAlignedScales[i], nodeTransforms[i]);
      else
         TSTransform::applyUniformScale(workUniformScales[i], nodeTransforms[i]);
   }
}

// --- blend threads ----------------------------------------------------------------------------------------

void TSShapeInstance::applyBlendThread(TSThread* th, S32 a, S32 b)
{
   const TSShape::Sequence& seq = mShape->sequences[th->sequence];
   // Walks the union of the three sets so that a node's rotation, translation and scale join in
   // one matrix before touching its transform. The copy is needed because unionWith changes the
   // set it is called on.
   IndexSet all = seq.rotationNodes;
   all.unionWith(seq.translationNodes);
   all.unionWith(seq.scaleNodes);
   const U32 scaleKind = seq.scaleKind();
   // The counters give each member's rank in its own set, so they move over skipped members too.
   S32 kr = 0, kt = 0, ks = 0;
   for (S32 i = all.first(); i < b; all.next(i))
   {
      const bool rotates = seq.rotationNodes.test(i);
      const bool moves = seq.translationNodes.test(i);
      const bool scales = seq.scaleNodes.test(i);
      // With rotation nodes 3 and 4 and translation node 4, node 4 must read kr = 1 and kt = 0,
      // even when node 3 is disabled or lies before a.
      if (i < a || blendDisabledNodes.test(i))
      {
         kr += rotates;
         kt += moves;
         ks += scales;
         continue;
      }
      // Starting from identity, a kind of track the node lacks contributes nothing.
      MatrixF m(true);
      if (rotates)
      {
         QuatF q;
         TSTransform::interpolateQuat(mShape->getRotation(seq, th->keyNum1, kr), mShape->getRotation(seq, th->keyNum2, kr),
                                      th->keyPos, q);
         q.setMatrix(&m);
         ++kr;
      }
      if (moves)
      {
         m.setPosition(lerp(mShape->getTranslation(seq, th->keyNum1, kt), mShape->getTranslation(seq, th->keyNum2, kt),
                            th->keyPos));
         ++kt;
      }
      if (scales)
      {
         if (scaleKind == TSShape::ScaleArbitrary)
         {
            ArbitraryScale s1, s2, s;
            mShape->getArbitraryScale(seq, th->keyNum1, ks, s1);
            mShape->getArbitraryScale(seq, th->keyNum2, ks, s2);
            ArbitraryScale::interpolate(s1, s2, th->keyPos, s);
            TSTransform::applyArbitraryScale(s, m);
         }
         else if (scaleKind == TSShape::ScaleAligned)
            TSTransform::applyAlignedScale(lerp(mShape->getAlignedScale(seq, th->keyNum1, ks),
                                                mShape->getAlignedScale(seq, th->keyNum2, ks), th->keyPos),
                                           m);
         else
         {
            const F32 s1 = mShape->getUniformScale(seq, th->keyNum1, ks);
            const F32 s2 = mShape->getUniformScale(seq, th->keyNum2, ks);
            TSTransform::applyUniformScale(s1 + th->keyPos * (s2 - s1), m);
         }
         ++ks;
      }
      // Multiplied on the right, so the blend acts in the node's own local frame, inside the pose
      // that the threads and callbacks gave it.
      nodeTransforms[i].mul(m);
   }
}
