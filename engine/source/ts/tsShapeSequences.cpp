// Adding and removing sequences: copying a keyframe range of a sequence (from a sequence file, another
// shape or this one) into this shape's arrays, and erasing a sequence with all its data.
#include "ts/tsShape.h"

#include "console/console.h"
#include "core/resourceManager.h"
#include "core/stream/fileStream.h"
#include "ts/tsShapeResource.h"

#include <memory>

// Each sequence owns one run of entries from first: keyframeCount entries for each member of set,
// in ascending member order. With set {1, 3, 6}, first 10 and keyframeCount 4, a negative node
// erases entries 10 to 21, while node 3 has one member below it and erases 14 to 17. The return
// value is the number of entries really erased, which the caller needs to move other sequences'
// first indices.
template <class T>
S32 TSShape::eraseAnimData(Vector<T>& data, const IndexSet& set, S32 first, S32 keyframeCount, S32 node)
{
   S64 start = first;
   // The product is taken in 64 bits so that a large keyframe count cannot wrap before the range
   // checks below.
   S64 count = S64(set.count()) * keyframeCount;
   if (node >= 0)
   {
      // A node outside the set has no block here; without this test countBelow would point at
      // another member's keyframes.
      if (!set.test(node))
         return 0;
      start = first + S64(set.countBelow(node)) * keyframeCount;
      count = keyframeCount;
   }
   if (count <= 0 || start < 0 || start >= S64(data.size()))
      return 0;
   // A block that runs past the array is cut at its end: start 10 and count 12 in an array of 18
   // erase 8 entries.
   count = getMin(count, S64(data.size()) - start);
   data.erase(U32(start), U32(count));
   return S32(count);
}

// The template's body is in this source file, so other source files can link only to the element
// types instantiated here. A new kind of keyframe array needs its own line.
template S32 TSShape::eraseAnimData(Vector<PackedQuat>&, const IndexSet&, S32, S32, S32);
template S32 TSShape::eraseAnimData(Vector<Point3F>&, const IndexSet&, S32, S32, S32);
template S32 TSShape::eraseAnimData(Vector<F32>&, const IndexSet&, S32, S32, S32);
template S32 TSShape::eraseAnimData(Vector<TSShape::ObjectState>&, const IndexSet&, S32, S32, S32);

namespace
{
   /// A first index after a block of count entries was erased at start: indices past the block move down
   /// with it, indices inside it come to rest at its start.
   void shiftFirst(S32& first, S32 start, S32 count)
   {
      // With 4 entries erased at 10, a first of 16 becomes 12, 14 becomes 10, 12 also becomes 10,
      // and 10 or less stays as it is.
      if (count <= 0)
         return;
      if (first >= start + count)
         first -= count;
      else if (first > start)
         first = start;
   }

   /// Which scale array a scale kind keeps its keyframes in; sequences without a kind use the uniform one.
   int scaleArrayOf(U32 kind)
   {
      return kind == TSShape::ScaleArbitrary ? 2 : (kind == TSShape::ScaleAligned ? 1 : 0);
   }

   /// The members of set, mapped through map (-1: dropped).
   IndexSet mapSet(const IndexSet& set, const Vector<S32>& map)
   {
      // Members at or past the end of map are left out, and two members mapped to the same index
      // become one. The result can therefore have fewer members than set, which is why copyBlocks
      // sizes its run by the mapped set.
      IndexSet mapped;
      mapped.clear();
      for (S32 i = set.first(); i < S32(map.size()); set.next(i))
         if (map[i] >= 0)
            mapped.add(map[i]);
      return mapped;
   }

   /// Copies the keyframes start .. start + keyframes - 1 of every mapped member's block.
   template <class T>
   void copyBlocks(const Vector<T>& from, S32 fromFirst, const IndexSet& fromSet, S32 fromKeyframes, S32 start,
                   Vector<T>& to, S32& toFirst, const IndexSet& toSet, S32 keyframes, const Vector<S32>& map)
   {
      // The new run is appended, and its start is handed back through toFirst for the sequence
      // record. When a shape copies from itself, from and to are the same vector; elements are
      // reached by index after the resize, so it does not matter if the storage moves.
      toFirst = S32(to.size());
      to.setSize(to.size() + U32(toSet.count() * keyframes));
      for (S32 i = fromSet.first(); i < S32(map.size()); fromSet.next(i))
      {
         const S32 m = map[i];
         // A source member without a counterpart is skipped, but it still counts in
         // fromSet.countBelow, so the blocks after it are read from the right place.
         if (m < 0 || !toSet.test(m))
            continue;
         // Blocks are found by rank in the set, not by member index. For the second member of a
         // run starting at 20 with 10 keyframes each, a copy from keyframe 3 begins reading at 20
         // + 1 * 10 + 3 = 33.
         const S64 src = S64(fromFirst) + S64(fromSet.countBelow(i)) * fromKeyframes + start;
         const S64 dst = S64(toFirst) + S64(toSet.countBelow(m)) * keyframes;
         for (S32 k = 0; k < keyframes; ++k)
            if (src + k < S64(from.size()))
               to[U32(dst + k)] = from[U32(src + k)];
      }
   }
}

bool TSShape::removeSequence(const String& name)
{
   const S32 index = findSequence(name);
   if (index < 0)
   {
      Con::errorf("TSShape::removeSequence: Could not find sequence '%s'", name.utf8());
      return false;
   }
   const Sequence seq = sequences[index];
   const S32 kf = seq.keyframeCount;
   // The counts returned by these erasures drive the shifts further down. They can be smaller than
   // members times keyframes when a run was cut at the array's end, and shifting by the expected
   // size would then misplace the other sequences.
   const S32 rotations = eraseAnimData(animRotations, seq.rotationNodes, seq.firstRotation, kf);
   const S32 translations = eraseAnimData(animTranslations, seq.translationNodes, seq.firstTranslation, kf);
   const U32 kind = seq.scaleKind();
   S32 scales = 0;
   if (kind == ScaleArbitrary)
   {
      // Arbitrary scale keeps rotations and factors in two parallel arrays under one firstScale,
      // so both lose the same range and one count serves for the shift.
      scales = eraseAnimData(animArbitraryScaleRotations, seq.scaleNodes, seq.firstScale, kf);
      eraseAnimData(animArbitraryScaleFactors, seq.scaleNodes, seq.firstScale, kf);
   }
   else if (kind == ScaleAligned)
      scales = eraseAnimData(animAlignedScales, seq.scaleNodes, seq.firstScale, kf);
   else
      scales = eraseAnimData(animUniformScales, seq.scaleNodes, seq.firstScale, kf);
   const S32 states = eraseAnimData(objectStates, seq.objectStateObjects(), seq.firstObjectState, kf);

   S32 ground = 0;
   // Ground frames go only if the whole range lies inside both arrays; otherwise ground stays 0
   // and no other sequence is shifted. Erasing the same range from both keeps translations and
   // rotations paired by index.
   if (seq.groundFrameCount > 0 && seq.firstGroundFrame >= 0 &&
       S64(seq.firstGroundFrame) + seq.groundFrameCount <=
          S64(getMin(groundTranslations.size(), groundRotations.size())))
   {
      ground = seq.groundFrameCount;
      groundTranslations.erase(U32(seq.firstGroundFrame), U32(ground));
      groundRotations.erase(U32(seq.firstGroundFrame), U32(ground));
   }
   S32 erasedTriggers = 0;
   if (seq.triggerCount > 0 && seq.firstTrigger >= 0 &&
       S64(seq.firstTrigger) + seq.triggerCount <= S64(triggers.size()))
   {
      erasedTriggers = seq.triggerCount;
      triggers.erase(U32(seq.firstTrigger), U32(erasedTriggers));
   }

   // Every sequence whose blocks lay after the erased ones moves down with them (in files written in
   // sequence order, that is every later sequence).
   for (U32 i = 0; i < sequences.size(); ++i)
   {
      if (S32(i) == index)
         continue;
      Sequence& other = sequences[i];
      shiftFirst(other.firstRotation, seq.firstRotation, rotations);
      shiftFirst(other.firstTranslation, seq.firstTranslation, translations);
      // firstScale indexes a different array for each scale kind, so only sequences that share the
      // erased sequence's array may move.
      if (scaleArrayOf(other.scaleKind()) == scaleArrayOf(kind))
         shiftFirst(other.firstScale, seq.firstScale, scales);
      shiftFirst(other.firstObjectState, seq.firstObjectState, states);
      shiftFirst(other.firstGroundFrame, seq.firstGroundFrame, ground);
      shiftFirst(other.firstTrigger, seq.firstTrigger, erasedTriggers);
   }
   sequences.erase(U32(index));
   removeName(name);
   return true;
}

bool TSShape::addSequence(const Varnok::Path& path, const String& from, const String& name, S32 start, S32 end,
                          S32* sourceKeyframes)
{
   const String extension = String::ToLower(path.getExtension());
   if (extension == "dsq")
   {
      char expanded[1024];
      Con::expandScriptFilename(expanded, sizeof(expanded), path.getFullPath().utf8());
      std::unique_ptr<FileStream> file(FileStream::createAndOpen(expanded, FileStream::Read));
      if (!file)
      {
         Con::errorf("TSShape::addSequence: Could not load DSQ file '%s'", expanded);
         return false;
      }
      // The import appends to sequences, so the indices from here on are the file's own. The
      // checks below use this to tell them from sequences the shape already had.
      const U32 before = sequences.size();
      // A file read to its very end may report its end rather than Ok; the import checked every field.
      if (!importSequence(*file, expanded) || (file->getStatus() != Stream::Ok && file->getStatus() != Stream::EOS))
      {
         Con::errorf("TSShape::addSequence: Load sequence file '%s' failed", expanded);
         return false;
      }
      file.reset();
      if (sequences.size() == before)
         return false;

      // The new name applies to the last imported sequence only. The source name given by the
      // caller is just compared with the new one; it does not select which imported sequence is
      // renamed.
      const String fromName = from.isEmpty() ? getName(sequences.last().nameIndex) : from;
      // Without a new name the sequences keep the file's names.
      const bool renamed = !name.isEmpty() && fromName != name && findSequence(name) < 0;
      if (renamed)
      {
         renameSequence(getName(sequences.last().nameIndex), "__dummy__");
         renameSequence("__dummy__", name);
      }
      const S32 lastImported = S32(sequences.size()) - 1;
      // Going backwards keeps the indices still to be visited valid while sequences are removed.
      // If two imported sequences share a name, the later one is removed first and the earlier one
      // then passes the test.
      for (S32 i = lastImported; i >= S32(before); --i)
      {
         // For the last sequence the requested name is tested instead of its current one. If that
         // name was already in use, the rename above did not happen, and this makes the import
         // count as a clash rather than stay under the file's name.
         const S32 nameIndex = i == lastImported && !name.isEmpty() ? findName(name) : sequences[i].nameIndex;
         bool taken = false;
         for (U32 j = 0; j < sequences.size() && !taken; ++j)
            taken = S32(j) != i && nameIndex >= 0 && sequences[j].nameIndex == nameIndex;
         if (!taken)
            continue;
         Con::errorf("TSShape::addSequence: Failed to add sequence '%s' (name already exists)",
                     nameIndex >= 0 ? getName(nameIndex).utf8() : "");
         // By index: a rename by name would find the other sequence of that name.
         sequences[i].nameIndex = addName("__dummy__");
         removeSequence("__dummy__");
      }
      if (sourceKeyframes)
         *sourceKeyframes = sequences.empty() ? 0 : sequences.last().keyframeCount;
      // The import succeeds if at least one of its sequences is left after the name clashes are
      // removed.
      return sequences.size() != before;
   }

   if (name.isEmpty())
   {
      Con::errorf("TSShape::addSequence: Cannot add a sequence without a name");
      return false;
   }
   if (findSequence(name) >= 0)
   {
      Con::errorf("TSShape::addSequence: Cannot add sequence '%s' (name already exists)", name.utf8());
      return false;
   }

   // This handle must stay in scope to the end of the function, because source points into the
   // shape it holds.
   Resource<TSShape> sourceResource;
   const TSShape* source = this;
   String fromName = from;
   // With any other extension the path is not opened as a file: its text is the name of a sequence
   // in this shape, and the separate source name is not used.
   if (extension == "dts" || extension == "dae")
   {
      char expanded[1024];
      Con::expandScriptFilename(expanded, sizeof(expanded), path.getFullPath().utf8());
      sourceResource = ResourceManager::get().load(Varnok::Path(expanded));
      if (!sourceResource.isValid())
      {
         Con::errorf("TSShape::addSequence: Could not load source shape '%s'", expanded);
         return false;
      }
      source = sourceResource.getPointer();
      if (source->sequences.empty())
      {
         Con::errorf("TSShape::addSequence: Source shape '%s' does not contain any sequences", expanded);
         return false;
      }
      if (fromName.isEmpty())
         fromName = source->getName(source->sequences[0].nameIndex);
   }
   else
      fromName = path.getFullPath();

   const S32 sourceIndex = source->findSequence(fromName);
   if (sourceIndex < 0)
   {
      Con::errorf("TSShape::addSequence: Could not find sequence named '%s'", fromName.utf8());
      return false;
   }
   // A copy: appending to this shape's sequences may move the source record.
   const Sequence src = source->sequences[sourceIndex];
   const S32 srcKeyframes = src.keyframeCount;
   const S32 last = srcKeyframes - 1;
   if (start < 0 || start > last)
   {
      Con::warnf("TSShape::addSequence: Start keyframe (%d) out of range (0-%d) for sequence '%s'", start, last,
                 fromName.utf8());
      start = 0;
   }
   // A negative end means the last keyframe and gives no warning. For a sequence of 10 keyframes,
   // start 12 and end -1 become 0 and 9.
   if (end < 0)
      end = last;
   else if (end > last)
   {
      Con::warnf("TSShape::addSequence: End keyframe (%d) out of range (0-%d) for sequence '%s'", end, last,
                 fromName.utf8());
      end = last;
   }
   // This also stops a source without keyframes: last is then -1, start becomes 0 and end becomes
   // -1. Past this point srcKeyframes and the length of the range are at least 1, so the divisions
   // below have a nonzero divisor. It is also the last failure exit, and nothing in this shape's
   // arrays has changed before it.
   if (end < start)
   {
      Con::errorf("TSShape::addSequence: End keyframe (%d) is before start keyframe (%d) for sequence '%s'", end, start,
                  fromName.utf8());
      return false;
   }

   // Source nodes and objects map to this shape's of the same name.
   Vector<S32> nodeMap, objectMap;
   // The map is indexed by source node. Unnamed nodes get -1, and their keyframes are dropped by
   // mapSet and copyBlocks.
   for (U32 i = 0; i < source->nodes.size(); ++i)
      nodeMap.push_back(source->nodes[i].nameIndex >= 0 ? findNode(findName(source->getNodeName(S32(i)))) : -1);
   for (U32 i = 0; i < source->objects.size(); ++i)
      objectMap.push_back(source->objects[i].nameIndex >= 0 ? findObject(findName(source->getObjectName(S32(i)))) : -1);

   const S32 keyframes = end - start + 1;
   // The record starts as a full copy, so settings not touched below carry over. The counts, first
   // indices and member sets still describe the source until each is replaced.
   Sequence seq = src;
   seq.nameIndex = addName(name);
   seq.keyframeCount = keyframes;
   // Duration shrinks with the range so that playback speed stays the same: 5 of 10 keyframes turn
   // a duration of 2 into 1.
   if (seq.duration > 0.0f)
      seq.duration *= F32(keyframes) / F32(srcKeyframes);

   // Object states.
   const IndexSet srcStateObjects = src.objectStateObjects();
   // The mapped sets have to be in seq before the copy, since seq.objectStateObjects() is asked
   // there for the destination's members.
   seq.visibilityObjects = mapSet(src.visibilityObjects, objectMap);
   seq.frameObjects = mapSet(src.frameObjects, objectMap);
   seq.materialFrameObjects = mapSet(src.materialFrameObjects, objectMap);
   copyBlocks(source->objectStates, src.firstObjectState, srcStateObjects, srcKeyframes, start, objectStates,
              seq.firstObjectState, seq.objectStateObjects(), keyframes, objectMap);

   // Ground frames: the part of the source's that the range covers, never past the source's own.
   const F32 ratio = F32(keyframes) / F32(srcKeyframes);
   const S32 srcGround = getMax(src.groundFrameCount, 0);
   // Ground frames need not match keyframes in number, so the range is scaled. Keyframes 3 to 7 of
   // 10 with 20 ground frames give offset 6 and count 10. Both values are truncated, and the count
   // is limited to what remains after the offset.
   const S32 groundOffset = getMin(S32(F32(start) * F32(srcGround) / F32(srcKeyframes)), srcGround);
   seq.groundFrameCount = getMin(S32(ratio * F32(srcGround)), srcGround - groundOffset);
   seq.firstGroundFrame = S32(groundTranslations.size());
   for (S32 j = 0; j < seq.groundFrameCount; ++j)
   {
      const S64 at = S64(src.firstGroundFrame) + groundOffset + j;
      if (at < 0 || at >= S64(source->groundTranslations.size()) || at >= S64(source->groundRotations.size()))
         break;
      groundTranslations.push_back(source->groundTranslations[U32(at)]);
      groundRotations.push_back(source->groundRotations[U32(at)]);
   }
   // The count is taken again from what was really appended, as the loop stops early when the
   // source arrays are too short.
   seq.groundFrameCount = S32(groundTranslations.size()) - seq.firstGroundFrame;

   // Triggers inside the range, placed on the new sequence's own 0..1.
   const F32 p0 = F32(start) / F32(srcKeyframes);
   // The end is that of the last keyframe's span, hence end + 1. Keyframes 3 to 7 of 10 cover 0.3
   // to 0.8, and a trigger at 0.55 lands at 0.5. The full range gives 0 to 1 and leaves positions
   // unchanged.
   const F32 p1 = F32(end + 1) / F32(srcKeyframes);
   seq.firstTrigger = S32(triggers.size());
   seq.triggerCount = 0;
   for (S32 t = src.firstTrigger; t < src.firstTrigger + src.triggerCount; ++t)
   {
      if (t < 0 || U32(t) >= source->triggers.size())
         continue;
      // The trigger is copied by value, so placing it on the new range does not alter the
      // source's.
      Trigger trigger = source->triggers[U32(t)];
      if (trigger.pos < p0 || trigger.pos > p1)
         continue;
      trigger.pos = getMin((trigger.pos - p0) / (p1 - p0), 1.0f);
      triggers.push_back(trigger);
      ++seq.triggerCount;
   }

   // Node keyframes.
   seq.rotationNodes = mapSet(src.rotationNodes, nodeMap);
   seq.translationNodes = mapSet(src.translationNodes, nodeMap);
   seq.scaleNodes = mapSet(src.scaleNodes, nodeMap);
   copyBlocks(source->animTranslations, src.firstTranslation, src.translationNodes, srcKeyframes, start,
              animTranslations, seq.firstTranslation, seq.translationNodes, keyframes, nodeMap);
   copyBlocks(source->animRotations, src.firstRotation, src.rotationNodes, srcKeyframes, start, animRotations,
              seq.firstRotation, seq.rotationNodes, keyframes, nodeMap);
   const U32 kind = src.scaleKind();
   if (kind == ScaleArbitrary)
   {
      // The start of the rotations goes to a local and is dropped; firstScale comes from the
      // factors. One index fits both only while the two arrays have the same length, so anything
      // that adds to or erases from one must do the same to the other.
      S32 first = 0;
      copyBlocks(source->animArbitraryScaleRotations, src.firstScale, src.scaleNodes, srcKeyframes, start,
                 animArbitraryScaleRotations, first, seq.scaleNodes, keyframes, nodeMap);
      copyBlocks(source->animArbitraryScaleFactors, src.firstScale, src.scaleNodes, srcKeyframes, start,
                 animArbitraryScaleFactors, seq.firstScale, seq.scaleNodes, keyframes, nodeMap);
   }
   else if (kind == ScaleAligned)
      copyBlocks(source->animAlignedScales, src.firstScale, src.scaleNodes, srcKeyframes, start, animAlignedScales,
                 seq.firstScale, seq.scaleNodes, keyframes, nodeMap);
   else
      copyBlocks(source->animUniformScales, src.firstScale, src.scaleNodes, srcKeyframes, start, animUniformScales,
                 seq.firstScale, seq.scaleNodes, keyframes, nodeMap);

   // IFL materials belong to their shape: another shape's are matched by name.
   if (source != this)
   {
      // Within one shape the copied set is already right. For another shape the indices are looked
      // up again by name: every material here with a matching name is added, and those without a
      // match are dropped.
      IndexSet ifls;
      ifls.clear();
      for (S32 k = src.animatedIfls.first(); k < S32(source->iflMaterials.size()); src.animatedIfls.next(k))
      {
         const S32 nameIndex = source->iflMaterials[k].nameIndex;
         const S32 mine = nameIndex >= 0 ? findName(source->getName(nameIndex)) : -1;
         for (U32 j = 0; mine >= 0 && j < iflMaterials.size(); ++j)
            if (iflMaterials[j].nameIndex == mine)
               ifls.add(S32(j));
      }
      seq.animatedIfls = ifls;
   }

   // This comes after all the member sets have been mapped. The decal bit is cleared after the
   // update so that the new sequence does not carry it.
   seq.updateDirtyFlags();
   seq.dirtyFlags &= ~U32(Sequence::DecalsDirty);
   sequences.push_back(seq);
   // The caller gets the source's full keyframe count, not the length of the copied range: 10 for
   // keyframes 3 to 7 of 10.
   if (sourceKeyframes)
      *sourceKeyframes = srcKeyframes;
   return true;
}
