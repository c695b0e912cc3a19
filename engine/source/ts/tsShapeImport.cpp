// Sequence files: importing their sequences into a shape, mapping the file's nodes to the shape's by name.
#include "ts/tsShape.h"

#include "console/console.h"
#include "core/stream/stream.h"

#include <vector>

namespace
{
   /// What a sequence file's keyframe arrays hold, before they are copied into the shape.
   struct FileKeyframes
   {
      std::vector<PackedQuat> rotations;
      std::vector<Point3F> translations;
      std::vector<F32> uniformScales;
      std::vector<Point3F> alignedScales;
      std::vector<PackedQuat> arbitraryRotations;
      std::vector<Point3F> arbitraryFactors;
      std::vector<Point3F> groundTranslations; // before version 22 the ground frames are among the keyframes
      std::vector<PackedQuat> groundRotations;
   };

   /// The bytes a stream still holds.
   U64 bytesLeft(Stream& s)
   {
      // The subtraction is done in 64 bits because the count checks below compare it with products
      // that may pass 32 bits.
      return U64(s.getStreamSize()) - s.getPosition();
   }

   // Four components in x, y, z, w order. Callers count 8 bytes for each quaternion when they
   // check a count against the stream.
   bool readQuat(Stream& s, PackedQuat& q)
   {
      return s.read(&q.x) && s.read(&q.y) && s.read(&q.z) && s.read(&q.w);
   }

   // Three floats, counted as 12 bytes by the callers.
   bool readPoint(Stream& s, Point3F& p)
   {
      return s.read(&p.x) && s.read(&p.y) && s.read(&p.z);
   }

   /// A counted array; the count must fit in what the stream holds at bytesEach bytes an entry.
   template <class T, class Read>
   bool readCounted(Stream& s, std::vector<T>& out, U32 bytesEach, Read readOne)
   {
      U32 count = 0;
      // The count is checked before the resize, so a damaged file can't ask for a huge allocation.
      // The product is 64-bit: in 32 bits a count of 0x20000000 at 8 bytes would wrap to 0 and
      // pass.
      if (!s.read(&count) || U64(count) * bytesEach > bytesLeft(s))
         return false;
      out.resize(count);
      for (T& value : out)
         if (!readOne(s, value))
            return false;
      return true;
   }

   // As readCounted, for arrays whose count the caller has already read, because one count serves
   // two arrays in a row.
   template <class T>
   bool readUncounted(Stream& s, std::vector<T>& out, U32 count, U32 bytesEach, bool (*readOne)(Stream&, T&))
   {
      if (U64(count) * bytesEach > bytesLeft(s))
         return false;
      out.resize(count);
      for (T& value : out)
         if (!readOne(s, value))
            return false;
      return true;
   }

   // Gives a plain float the same reader signature as the quaternions and points, so readCounted
   // can take it.
   bool readFloat(Stream& s, F32& f)
   {
      return s.read(&f);
   }

   // Whether members blocks of keyframes entries, starting at first, lie within size entries. With
   // no members, first is not looked at, so an unused block may carry any start. Negative members
   // or keyframes would shrink the sum and pass, so importSequence rejects those itself.
   bool blockInside(S64 first, S32 members, S32 keyframes, size_t size)
   {
      return members == 0 || (first >= 0 && first + S64(members) * keyframes <= S64(size));
   }

   /// Copies the keyframe blocks of a sequence's file nodes into the shape's array, remapped: file node i in
   /// fileSet becomes shape node map[i] in the returned set.
   template <class T>
   IndexSet importBlocks(const IndexSet& fileSet, const std::vector<S32>& map, S32 keyframes, S32 fileFirst,
                         const std::vector<T>& fileData, Vector<T>& shapeData, S32& shapeFirst)
   {
      // The target set must be complete before anything is copied, since a block's place depends
      // on how many mapped nodes come below it.
      IndexSet mapped;
      mapped.clear();
      for (U32 i = 0; i < map.size() && i < U32(IndexSet::Capacity); ++i)
         if (map[i] >= 0 && fileSet.test(S32(i)))
            mapped.add(map[i]);
      // The new blocks go at the end of the shape's array. fileFirst came in by value, so the
      // caller may pass the same field for both starts.
      shapeFirst = S32(shapeData.size());
      shapeData.setSize(shapeData.size() + U32(mapped.count() * keyframes));
      for (U32 i = 0; i < map.size() && i < U32(IndexSet::Capacity); ++i)
      {
         if (map[i] < 0 || !fileSet.test(S32(i)))
            continue;
         // Blocks are stored in ascending node order on both sides, so a node's block is found by
         // its rank in the set. Take fileSet {0, 2, 3}, 5 keyframes, fileFirst 10, and a map
         // sending 0 to 4, 2 to 1 and 3 to nothing. File node 2 has rank 1 and is read from 15;
         // shape node 1 has rank 0 and is written at shapeFirst. File node 0 is read from 10 and
         // written at shapeFirst + 5.
         const size_t from = size_t(fileFirst) + size_t(fileSet.countBelow(S32(i))) * keyframes;
         const size_t to = size_t(shapeFirst) + size_t(mapped.countBelow(map[i])) * keyframes;
         for (S32 k = 0; k < keyframes; ++k)
            shapeData[U32(to + k)] = fileData[from + k];
      }
      return mapped;
   }
}

/// Reads a file's name and finds it among the shape's names, as written or with blanks as underscores;
/// a new name is added (as underscored) when add is set. -1 for an unnamed entry and for an absent name.
static S32 findOrAddNameForImport(TSShape& shape, Stream& s, bool add, bool* ok)
{
   // ok is only ever set to false here, so the caller sets it to true first and can test it after
   // several calls. An unnamed entry returns -1 and leaves ok alone, which tells it apart from a
   // failed read.
   U32 length = 0;
   if (!s.read(&length) || U64(length) > bytesLeft(s))
   {
      *ok = false;
      return -1;
   }
   if (length == 0)
      return -1;
   // The stored text has no terminator; its length is passed along with it when the String is
   // made.
   std::vector<char> text(length);
   if (!s.readBytes(length, text.data()))
   {
      *ok = false;
      return -1;
   }
   String name(text.data(), length);
   S32 index = shape.findName(name);
   if (index < 0)
   {
      // The spelling in the file is tried first, so "left foot" finds a shape name with the blank
      // before one written "left_foot". A name that has to be added is added in the second form.
      name.replace(' ', '_');
      index = shape.findName(name);
   }
   if (index < 0 && add)
      index = shape.addName(name);
   return index;
}

bool TSShape::importSequence(Stream& s, const String& path)
{
   U32 version = 0;
   if (!s.read(&version))
   {
      Con::errorf("TSShape::importSequence: bad sequence file %s.", path.utf8());
      return false;
   }
   // The whole word is the version: exporter bits make it newer than anything this reads.
   readingVersion = version > U32(S32_MAX) ? S32_MAX : S32(version);
   // Compared unsigned, so a word with its top bit set counts as too new and not as a negative,
   // old version.
   if (version > U32(currentVersion))
   {
      Con::errorf("Sequence import failed:  shape exporter newer than running executable.");
      return false;
   }
   if (version < U32(oldestVersion))
   {
      Con::errorf("Sequence import failed:  deprecated version (%i).", S32(version));
      return false;
   }

   // What the shape had, to go back to when the file turns out bad. Names it added may stay.
   const U32 sequencesBefore = sequences.size();
   // These sizes are also where the file's data will begin: triggersBefore and groundBefore are
   // added to the sequences' own indices further down.
   const U32 rotationsBefore = animRotations.size(), translationsBefore = animTranslations.size();
   const U32 uniformBefore = animUniformScales.size(), alignedBefore = animAlignedScales.size();
   const U32 arbitraryBefore = animArbitraryScaleRotations.size(), factorsBefore = animArbitraryScaleFactors.size();
   const U32 groundBefore = groundTranslations.size(), groundRotationsBefore = groundRotations.size();
   const U32 triggersBefore = triggers.size();
   // Cuts each array back to its old size and returns false, so callers can write return fail().
   // It must not be used once init() has run, because it doesn't undo what init() derives from the
   // arrays.
   auto fail = [&]()
   {
      sequences.setSize(sequencesBefore);
      animRotations.setSize(rotationsBefore);
      animTranslations.setSize(translationsBefore);
      animUniformScales.setSize(uniformBefore);
      animAlignedScales.setSize(alignedBefore);
      animArbitraryScaleRotations.setSize(arbitraryBefore);
      animArbitraryScaleFactors.setSize(factorsBefore);
      groundTranslations.setSize(groundBefore);
      groundRotations.setSize(groundRotationsBefore);
      triggers.setSize(triggersBefore);
      Con::errorf("TSShape::importSequence: bad sequence file %s.", path.utf8());
      return false;
   };

   // Node map: file node -> shape node; names of nodes the shape lacks are not kept.
   U32 fileNodes = 0;
   // Each name takes at least the 4 bytes of its length, which bounds the count before the map is
   // allocated.
   if (!s.read(&fileNodes) || U64(fileNodes) * 4 > bytesLeft(s))
      return fail();
   // -1 marks a file node with no counterpart in the shape; importBlocks leaves its keyframes out.
   std::vector<S32> nodeMap(fileNodes, -1);
   bool ok = true;
   for (U32 i = 0; i < fileNodes && ok; ++i)
   {
      const U32 namesBefore = names.size();
      const S32 nameIndex = findOrAddNameForImport(*this, s, true, &ok);
      nodeMap[i] = nameIndex >= 0 ? findNode(nameIndex) : -1;
      // The name is dropped only if this pass added it. A name the shape already had leaves the
      // size unchanged and stays, even when no node carries it.
      if (nodeMap[i] < 0 && names.size() > namesBefore)
      {
         names.pop_back();
         if (names.size() != namesBefore)
            Con::errorf("TSShape::importSequence: failed to remove unused node correctly for dsq %s.", path.utf8());
      }
   }
   // Two words are read only to move the stream past them.
   U32 skipped = 0;
   if (!ok || !s.read(&skipped) || !s.read(&skipped))
      return fail();

   FileKeyframes file;
   // The arrays are read in the order they are stored, and the && chain stops at the first
   // failure, so a later array is never read from the wrong place.
   if (version >= 22)
   {
      ok = readCounted(s, file.rotations, 8, readQuat) && readCounted(s, file.translations, 12, readPoint) &&
           readCounted(s, file.uniformScales, 4, readFloat) && readCounted(s, file.alignedScales, 12, readPoint);
      // One count covers both arbitrary-scale arrays, and the next one both ground arrays, so
      // entry i of one goes with entry i of the other.
      U32 count = 0;
      ok = ok && s.read(&count) && readUncounted(s, file.arbitraryRotations, count, 8, readQuat) &&
           readUncounted(s, file.arbitraryFactors, count, 12, readPoint);
      ok = ok && s.read(&count) && readUncounted(s, file.groundTranslations, count, 12, readPoint) &&
           readUncounted(s, file.groundRotations, count, 8, readQuat);
      if (!ok)
         return fail();
      // These go straight to the shape's ground arrays.
      for (size_t i = 0; i < file.groundTranslations.size(); ++i)
      {
         groundTranslations.push_back(file.groundTranslations[i]);
         groundRotations.push_back(file.groundRotations[i]);
      }
   }
   else
   {
      // Older files store rotation and translation together, 8 + 12 = 20 bytes a pair, so both
      // arrays end up the same length.
      U32 count = 0;
      if (!s.read(&count) || U64(count) * 20 > bytesLeft(s))
         return fail();
      file.rotations.resize(count);
      file.translations.resize(count);
      for (U32 i = 0; i < count; ++i)
         if (!readQuat(s, file.rotations[i]) || !readPoint(s, file.translations[i]))
            return fail();
   }

   U32 sequenceCount = 0;
   if (!s.read(&skipped) || !s.read(&sequenceCount) || U64(sequenceCount) * 84 > bytesLeft(s))
      return fail();
   for (U32 n = 0; n < sequenceCount; ++n)
   {
      const S32 nameIndex = findOrAddNameForImport(*this, s, true, &ok);
      // The sequence is appended before it is read, so a failure from here on relies on fail() to
      // remove the half-filled entry.
      sequences.increment();
      Sequence& seq = sequences.last();
      if (!ok || !seq.read(s, false))
         return fail();
      seq.nameIndex = nameIndex;
      const S32 kf = seq.keyframeCount;
      // With a count of 0 or -1 the block sizes would be zero or negative, and the range checks
      // below would pass for nearly any start.
      if (kf < 1)
         return fail();

      // The file's blocks must lie inside the file's arrays.
      const U32 kind = seq.scaleKind();
      // Arbitrary scale reads its rotations and factors through one index, so the shorter array
      // sets the limit.
      const size_t scaleSize = kind == ScaleArbitrary
                                  ? getMin(file.arbitraryRotations.size(), file.arbitraryFactors.size())
                               : kind == ScaleAligned ? file.alignedScales.size()
                                                      : file.uniformScales.size();
      const size_t groundSize = version >= 22 ? file.groundTranslations.size() : file.translations.size();
      // This must come before the remapping: the node sets still hold file nodes, and their counts
      // are what the file's blocks were laid out by. The trigger range can't be checked yet, as
      // the triggers come after the sequences in the stream.
      if (!blockInside(seq.firstRotation, seq.rotationNodes.count(), kf, file.rotations.size()) ||
          !blockInside(seq.firstTranslation, seq.translationNodes.count(), kf, file.translations.size()) ||
          !blockInside(seq.firstScale, seq.scaleNodes.count(), kf, scaleSize) || seq.groundFrameCount < 0 ||
          !blockInside(seq.firstGroundFrame, seq.groundFrameCount, 1, groundSize) || seq.triggerCount < 0 ||
          seq.firstTrigger < 0)
         return fail();

      const S32 fileFirstScale = seq.firstScale;
      // The start passed by value is the file's; the same field then receives the start in the
      // shape's array.
      seq.rotationNodes = importBlocks(seq.rotationNodes, nodeMap, kf, seq.firstRotation, file.rotations, animRotations,
                                       seq.firstRotation);
      seq.translationNodes = importBlocks(seq.translationNodes, nodeMap, kf, seq.firstTranslation, file.translations,
                                          animTranslations, seq.firstTranslation);
      if (kind == ScaleArbitrary)
      {
         // The first call's set and start are dropped. seq.scaleNodes has to stay the file's set
         // until the second call has used it too.
         S32 first = 0;
         importBlocks(seq.scaleNodes, nodeMap, kf, fileFirstScale, file.arbitraryRotations, animArbitraryScaleRotations,
                      first);
         seq.scaleNodes = importBlocks(seq.scaleNodes, nodeMap, kf, fileFirstScale, file.arbitraryFactors,
                                       animArbitraryScaleFactors, seq.firstScale);
      }
      else if (kind == ScaleAligned)
         seq.scaleNodes = importBlocks(seq.scaleNodes, nodeMap, kf, fileFirstScale, file.alignedScales,
                                       animAlignedScales, seq.firstScale);
      else
         seq.scaleNodes = importBlocks(seq.scaleNodes, nodeMap, kf, fileFirstScale, file.uniformScales,
                                       animUniformScales, seq.firstScale);

      // Object states, visibility, frames and IFL animation are not imported: their sets would name the
      // file's objects.
      for (IndexSet* set :
           {&seq.visibilityObjects, &seq.frameObjects, &seq.materialFrameObjects, &seq.decalObjects, &seq.animatedIfls})
         set->clear();
      seq.firstObjectState = 0;
      // The file's triggers will be appended after the shape's own: with 40 there already, the
      // file's trigger 3 becomes 43.
      seq.firstTrigger += S32(triggersBefore);
      // From version 22 the ground frames were appended above as one run, so a shift is enough.
      // For older files the index still points into the file's keyframes until the loop below.
      if (version >= 22)
         seq.firstGroundFrame += S32(groundBefore);
      // Called when the node sets are remapped and the object sets cleared, so it works from the
      // sets the sequence keeps.
      seq.updateDirtyFlags();
   }

   // Each sequence gets its own copy of its ground frames, taken from the keyframe arrays. The
   // start is replaced only after the copy, which still needs the file's index.
   if (version < 22)
      for (U32 n = sequencesBefore; n < sequences.size(); ++n)
      {
         Sequence& seq = sequences[n];
         const S32 base = S32(groundTranslations.size());
         for (S32 j = 0; j < seq.groundFrameCount; ++j)
         {
            groundTranslations.push_back(file.translations[size_t(seq.firstGroundFrame) + j]);
            groundRotations.push_back(file.rotations[size_t(seq.firstGroundFrame) + j]);
         }
         seq.firstGroundFrame = base;
      }

   U32 triggerCount = 0;
   if (!s.read(&triggerCount) || U64(triggerCount) * 8 > bytesLeft(s))
      return fail();
   for (U32 i = 0; i < triggerCount; ++i)
   {
      Trigger trigger;
      if (!s.read(&trigger.state) || !s.read(&trigger.pos))
         return fail();
      triggers.push_back(trigger);
   }
   // Now that the triggers are in, each new sequence's range can be checked. The sum is 64-bit so
   // that a large start can't wrap past the test.
   for (U32 n = sequencesBefore; n < sequences.size(); ++n)
      if (S64(sequences[n].firstTrigger) + sequences[n].triggerCount > S64(triggers.size()))
         return fail();

   // Runs last, when nothing can fail any more, and derives the links, flags and layout again from
   // the grown arrays.
   init();
   return true;
}
