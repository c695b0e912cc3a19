// Object state animation: per object its visibility, mesh frame and material frame, and per IFL
// material the frame it shows.
#include "ts/tsShapeInstance.h"

#include "ts/tsThread.h"

// Updates each object's visibility, mesh frame and material frame, and each IFL material's frame.
// The three object values share animateObjectStates, which takes the sequence set to consult and
// two callables: one applies defaults over the subshape's objects, then the other applies thread
// keys, where the first thread in list order that animates an object decides. IFL frames belong to
// the instance as a whole, so animateIflFrames handles them in one go.
template <class Default, class Animated>
void TSShapeInstance::animateObjectStates(S32 ss, IndexSet TSShape::Sequence::*set, Default applyDefault,
                                          Animated applyThread)
{
   const S32 count = S32(meshObjects.size());
   if (!count)
      return;
   const S32 a = mShape->subshapeObjectStart[ss];
   const S32 b = a + mShape->subshapeObjectCount[ss];
   IndexSet done;
   done.clear();
   // A set bit means settled. Objects that no thread animates are settled by their default; the
   // others stay open until a thread writes them.
   done.setBelow(count);
   for (const TSThread* th : threads)
      done.subtract(mShape->sequences[th->sequence].*set);
   for (S32 i = a; i < b; ++i)
      applyDefault(i, done.test(i));

   for (const TSThread* th : threads)
   {
      const TSShape::Sequence& seq = mShape->sequences[th->sequence];
      // One object state record holds all three values: the counter runs over the union of the sets.
      const IndexSet all = seq.objectStateObjects();
      // With visibility on object 1 and frames on objects 0 and 1, object 1 is the second record,
      // so it needs k = 1 even when only visibility is wanted.
      S32 k = 0;
      for (S32 i = all.first(); i < b; all.next(i), ++k)
      {
         if (done.test(i) || !(seq.*set).test(i))
            continue;
         applyThread(meshObjects[i], mShape->getObjectState(seq, th->keyNum1, k),
                     mShape->getObjectState(seq, th->keyNum2, k), th->keyPos);
         done.add(i);
      }
   }
}

void TSShapeInstance::animateVisibility(S32 ss)
{
   // Entry i of objectStates serves as the default of object i, hence the bound check before it is
   // read.
   const U32 defaults = mShape->objectStates.size();
   animateObjectStates(
      ss, &TSShape::Sequence::visibilityObjects,
      [&](S32 i, bool unanimated) {
         if (meshObjects[i].forceHidden)
            meshObjects[i].visibility = 0.0f;
         else if (unanimated && U32(i) < defaults)
            meshObjects[i].visibility = mShape->objectStates[i].visibility;
      },
      [](MeshObjectInstance& record, const TSShape::ObjectState& s1, const TSShape::ObjectState& s2, F32 t) {
         // Keys 1 and 0 differ by 1 squared, so t = 0.4 shows 1 and t = 0.6 shows 0. Keys 1 and
         // 0.2 give 0.64 and fade: t = 0.5 shows 0.6.
         const F32 v1 = s1.visibility;
         const F32 v2 = s2.visibility;
         // A change of (nearly) the whole range is a switch, not a fade.
         if ((v1 - v2) * (v1 - v2) > 0.99f)
            record.visibility = t < 0.5f ? v1 : v2;
         else
            record.visibility = (1.0f - t) * v1 + t * v2;
      });
}

void TSShapeInstance::animateFrames(S32 ss)
{
   const U32 defaults = mShape->objectStates.size();
   animateObjectStates(
      ss, &TSShape::Sequence::frameObjects,
      [&](S32 i, bool unanimated) {
         if (unanimated && U32(i) < defaults)
            meshObjects[i].frame = mShape->objectStates[i].frameIndex;
      },
      [](MeshObjectInstance& record, const TSShape::ObjectState& s1, const TSShape::ObjectState& s2, F32 t) {
         // Frame indices cannot be mixed, so the nearer key is taken, the second at exactly 0.5.
         record.frame = t < 0.5f ? s1.frameIndex : s2.frameIndex;
      });
}

void TSShapeInstance::animateMaterialFrames(S32 ss)
{
   const U32 defaults = mShape->objectStates.size();
   animateObjectStates(
      ss, &TSShape::Sequence::materialFrameObjects,
      [&](S32 i, bool unanimated) {
         if (unanimated && U32(i) < defaults)
            meshObjects[i].materialFrame = mShape->objectStates[i].materialFrameIndex;
      },
      [](MeshObjectInstance& record, const TSShape::ObjectState& s1, const TSShape::ObjectState& s2, F32 t) {
         record.materialFrame = t < 0.5f ? s1.materialFrameIndex : s2.materialFrameIndex;
      });
}

void TSShapeInstance::animateIflFrames()
{
   const Vector<F32>& endTimes = mShape->iflFrameEndTimes;
   for (U32 j = 0; j < iflMaterialInstances.size(); ++j)
   {
      IflMaterialInstance& instance = iflMaterialInstances[j];
      const TSShape::IflMaterial& ifl = *instance.ifl;
      const S32 n = ifl.frameCount;
      if (n <= 0 || ifl.firstFrameTime < 0 || S64(ifl.firstFrameTime) + n > S64(endTimes.size()))
      {
         // A list without frames has none to show: its placeholder stays as it is.
         instance.frame = -1;
         continue;
      }
      // Shown when no thread animates this material.
      S32 frame = 0;
      for (const TSThread* th : threads)
      {
         const TSShape::Sequence& seq = mShape->sequences[th->sequence];
         if (!seq.animatedIfls.test(S32(j)))
            continue;
         // End times run cumulatively within a list, so the last one is the length of a full
         // cycle.
         const F32 duration = endTimes[ifl.firstFrameTime + n - 1];
         F32 time = seq.duration * th->pos + seq.sourceStart;
         if (duration > 0.0f && duration < time)
         {
            // Removes whole cycles: time 7.5 with duration 3 gives 2.5, cut to 2, leaving 1.5. The
            // cap avoids converting a float too large for S32, which is undefined.
            const F32 cycles = time / duration;
            time -= duration * F32(cycles < 2147483520.0f ? S32(cycles) : S32_MAX);
         }
         // The last frame is the fallback, so the loop skips it. With end times 1, 2 and 3, time
         // 1.5 shows frame 1.
         frame = n - 1;
         for (S32 f = 0; f < n - 1; ++f)
            if (time <= endTimes[ifl.firstFrameTime + f])
            {
               frame = f;
               break;
            }
         // Only the first matching thread drives the material.
         break;
      }
      instance.frame = frame;
   }
   // One run serves the whole instance, so the bit is cleared for the other subshapes too.
   for (U32& word : dirtyFlags)
      word &= ~U32(IflFramesDirty);
}
