// Reading shape files of versions 19 to 26: the header, the packed buffer with every version's layout,
// the sequences and the material list, and the regrouping of the separately stored skins of old files.
#include "ts/tsShape.h"

#include "console/console.h"
#include "core/stream/stream.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsMeshColumns.h"
#include "ts/tsShapeBuffer.h"

#include <memory>
#include <vector>

namespace
{
   const char* const BadShapeFile = "Error: bad shape file.";

   /// count records of wordsPer words each from the 32-bit stream; false (buffer failed) when they are not
   /// all there.
   template <class T>
   bool readRecords(ShapeBuffer& buffer, Vector<T>& out, S32 count)
   {
      // Records are copied straight into T, so the member layout of T is the file layout and must
      // not be reordered or padded.
      static_assert(sizeof(T) % 4 == 0, "records of whole words");
      out.clear();
      // The count comes from the file, so it is held against what the buffer still has before
      // memory is taken for it.
      if (count < 0 || !buffer.fits32(U64(count), sizeof(T) / 4))
      {
         buffer.fail();
         return false;
      }
      out.setSize(U32(count));
      return buffer.read32(out.address(), U32(count) * U32(sizeof(T) / 4));
   }

   // A rotation is four 16-bit words and comes from the 16-bit stream, which advances
   // independently of the 32-bit one.
   bool readRotations(ShapeBuffer& buffer, Vector<PackedQuat>& out, S32 count)
   {
      out.clear();
      if (count < 0 || !buffer.fits16(U64(count), 4))
      {
         buffer.fail();
         return false;
      }
      out.setSize(U32(count));
      return buffer.read16(out.address(), U32(count) * 4);
   }

   /// Unpacks a billboard detail's imposter settings from the word old files keep them in.
   void unpackBillboard(TSShape::Detail& detail)
   {
      // The fields fill the word from the low end with 7, 6, 6, 4, 8 and 1 bits. A word of 392 is
      // 8 + 3 * 128, so it gives 8 equator steps and 3 polar steps; an angle field of 32 gives a
      // quarter of pi. The word is made unsigned first, so the top bit reads as 1 and not as -1.
      const U32 word = U32(detail.objectDetail);
      detail.imposterEquatorSteps = S32(word & 0x7F);
      detail.imposterPolarSteps = S32((word >> 7) & 0x3F);
      detail.imposterPolarAngle = F32((word >> 13) & 0x3F) * (F32(M_PI) / 128.0f);
      detail.imposterDetailLevel = S32((word >> 19) & 0xF);
      detail.imposterDimension = S32((word >> 23) & 0xFF);
      detail.imposterIncludePoles = S32(word >> 31);
   }
}

// Reads header, buffer bytes, sequences and materials in stream order, and decodes the buffer
// after them. A false return leaves the members filled so far in place and init() not run, so the
// shape is usable only after true.
bool TSShape::read(Stream& stream)
{
   U32 versionWord = 0;
   if (!stream.read(&versionWord))
   {
      Con::errorf("%s", BadShapeFile);
      return false;
   }
   // The low byte is the file version and the upper half the exporter's, kept signed: 0x0001001A
   // is version 26 from exporter version 1. Bits 8 to 15 are ignored.
   exporterVersion = S32(S16(versionWord >> 16));
   const S32 version = S32(versionWord & 0xFF);
   readingVersion = version;
   if (version > currentVersion)
   {
      Con::errorf("Error: attempt to load a version %i dts-shape, can currently only load version %i and before.",
                  version, currentVersion);
      return false;
   }
   readVersion = version;
   if (version < oldestVersion)
   {
      Con::errorf("... Shape with old version.");
      return false;
   }

   U32 sizeAll = 0, start16 = 0, start8 = 0;
   const bool header = stream.read(&sizeAll) && stream.read(&start16) && stream.read(&start8);
   // The buffer is allocated only once the stream is known to hold it.
   const U64 left = stream.hasCapability(Stream::CapPosition) ? U64(stream.getStreamSize()) - stream.getPosition() : 0;
   // sizeAll counts 32-bit words. The product is taken in 64 bits because 0x40000000 words would
   // wrap to 0 bytes in 32 and pass the test. A stream that cannot tell its position has 0 bytes
   // left here, so a buffer of any size is refused.
   if (!header || stream.getStatus() != Stream::Ok || U64(sizeAll) * 4 > left)
   {
      Con::errorf("%s", BadShapeFile);
      return false;
   }
   std::vector<U8> body(size_t(sizeAll) * 4);
   bool ok = body.empty() || stream.readBytes(U32(body.size()), body.data());

   // Sequences and the material list follow the buffer; the buffer's own reading needs them.
   U32 sequenceCount = 0;
   ok = ok && stream.read(&sequenceCount);
   // A record takes at least 84 bytes in every layout: the count cannot outrun the stream.
   const U64 seqLeft = U64(stream.getStreamSize()) - stream.getPosition();
   ok = ok && U64(sequenceCount) * 84 <= seqLeft;
   if (ok)
   {
      sequences.setSize(sequenceCount);
      for (Sequence& seq : sequences)
         if (!(ok = seq.read(stream, true)))
            break;
   }
   if (ok)
   {
      // The shape owns its material list, so reading into a shape that already has one releases
      // the old list first.
      delete materialList;
      materialList = new TSMaterialList;
      ok = materialList->read(stream);
   }

   if (ok)
   {
      ShapeBuffer buffer;
      // Decoding waits for the sequences because old versions have their start indices rewritten,
      // and for the materials because checkStructure tests IFL slots against the list. The bytes
      // stay in body, which outlives the buffer object.
      ok = buffer.beginRead(body.data(), sizeAll, start16, start8) && buildFromBuffer(buffer, version);
   }
   // Checked after decoding, since buildFromBuffer may still shift the sequences' start indices.
   ok = ok && checkSequences();
   if (!ok)
   {
      Con::errorf("%s", BadShapeFile);
      return false;
   }
   init();
   return true;
}

// -1 stands for no name and passes; anything else must index the names, so this can be asked only
// after they are read.
bool TSShape::checkNameIndex(S32 nameIndex) const
{
   return nameIndex >= -1 && nameIndex < S32(names.size());
}

// Checks the indices between nodes, objects, details, meshes and materials, so that later code can
// follow them without testing. It runs once the mesh slots are counted but before a mesh is read.
bool TSShape::checkStructure() const
{
   const S32 nodeCount = S32(nodes.size());
   const S32 objectCount = S32(objects.size());
   const S32 subshapes = S32(subshapeNodeStart.size());
   if (nodeCount > maxIndexed || objectCount > maxIndexed || S32(iflMaterials.size()) > maxIndexed)
      return false;
   for (S32 s = 0; s < subshapes; ++s)
   {
      // Start and count are added in 64 bits, as two large values from a file could overflow 32
      // and seem to fit.
      if (subshapeNodeStart[s] < 0 || subshapeNodeCount[s] < 0 ||
          S64(subshapeNodeStart[s]) + subshapeNodeCount[s] > nodeCount)
         return false;
      if (subshapeObjectStart[s] < 0 || subshapeObjectCount[s] < 0 ||
          S64(subshapeObjectStart[s]) + subshapeObjectCount[s] > objectCount)
         return false;
   }
   // Node transforms are built parent first: a parent must come before its child, in the same subshape.
   for (S32 j = 0; j < nodeCount; ++j)
   {
      const S32 parent = nodes[j].parentIndex;
      if (parent < -1 || parent >= j || (parent >= 0 && getSubshapeForNode(parent) != getSubshapeForNode(j)))
         return false;
   }
   for (const Object& object : objects)
      if (object.nodeIndex < -1 || object.nodeIndex >= nodeCount || object.meshCount < 0 || object.firstMesh < 0 ||
          S64(object.firstMesh) + object.meshCount > S64(meshes.size()))
         return false;
   // A negative subshape marks a billboard detail, which has no object detail to check; the others
   // need one of at least 0.
   for (const Detail& detail : details)
      if (detail.subshape >= subshapes || (detail.subshape >= 0 && detail.objectDetail < 0))
         return false;
   if (smallestVisibleDetail < -1 || smallestVisibleDetail >= S32(details.size()))
      return false;
   // Without a material list the count is 0, so a shape with IFL materials then fails.
   const S32 materials = materialList ? S32(materialList->size()) : 0;
   for (const IflMaterial& ifl : iflMaterials)
      if (ifl.materialSlot < 0 || ifl.materialSlot >= materials)
         return false;
   return true;
}

// The sections are decoded in file order from 32, 16 and 8-bit streams that share one buffer. Each
// read moves a cursor, so data that is not kept must still be skipped, and the checkpoints must
// stay between the same sections. A failure is remembered by the buffer, which lets a group of
// reads be tested once at its end.
bool TSShape::buildFromBuffer(ShapeBuffer& buffer, S32 version)
{
   clearMeshes();
   // Counts.
   const S32 numNodes = buffer.readS32();
   const S32 numObjects = buffer.readS32();
   const S32 numDecals = buffer.readS32();
   const S32 numSubShapes = buffer.readS32();
   const S32 numIflMaterials = buffer.readS32();
   S32 numRotations, numTranslations, numUniformScales = 0, numAlignedScales = 0, numArbitraryScales = 0;
   if (version < 22)
   {
      // Old files counted the default node transforms in with the keyframes.
      numRotations = buffer.readS32() - numNodes;
      numTranslations = numRotations;
   }
   else
   {
      numRotations = buffer.readS32();
      numTranslations = buffer.readS32();
      numUniformScales = buffer.readS32();
      numAlignedScales = buffer.readS32();
      numArbitraryScales = buffer.readS32();
   }
   // Versions 22 and 23 get no ground frames at all: they store no count here, and the conversion
   // further down is for versions below 22.
   const S32 numGroundFrames = version >= 24 ? buffer.readS32() : 0;
   const S32 numObjectStates = buffer.readS32();
   const S32 numDecalStates = buffer.readS32();
   const S32 numTriggers = buffer.readS32();
   const S32 numDetails = buffer.readS32();
   const S32 numMeshes = buffer.readS32();
   const S32 numSkins = version < 23 ? buffer.readS32() : 0;
   const S32 numNames = buffer.readS32();
   smallestVisibleSize = F32(buffer.readS32());
   smallestVisibleDetail = buffer.readS32();
   buffer.readCheckpoint();
   // All counts are tested before one of them sizes an array or a skip.
   if (buffer.failed() || numNodes < 0 || numObjects < 0 || numDecals < 0 || numSubShapes < 0 || numIflMaterials < 0 ||
       numRotations < 0 || numTranslations < 0 || numUniformScales < 0 || numAlignedScales < 0 ||
       numArbitraryScales < 0 || numGroundFrames < 0 || numObjectStates < 0 || numDecalStates < 0 || numTriggers < 0 ||
       numDetails < 0 || numMeshes < 0 || numSkins < 0 || numNames < 0 || numNodes > maxIndexed ||
       numObjects > maxIndexed || numIflMaterials > maxIndexed)
      return false;
   // Every mesh and old skin takes at least a word of the 32-bit stream.
   if (U64(numMeshes) + U64(numSkins) > buffer.remaining32())
      return false;

   radius = buffer.readF32();
   secondaryRadius = buffer.readF32();
   buffer.readPoint(center);
   buffer.readBox(bounds);
   buffer.readCheckpoint();

   readRecords(buffer, nodes, numNodes);
   buffer.readCheckpoint();
   readRecords(buffer, objects, numObjects);
   buffer.readCheckpoint();
   // Decal records are five words each and are not kept, but the IFL materials begin right after
   // them.
   buffer.skip32(U64(numDecals) * 5);
   buffer.readCheckpoint();
   readRecords(buffer, iflMaterials, numIflMaterials);
   buffer.readCheckpoint();
   readRecords(buffer, subshapeNodeStart, numSubShapes);
   readRecords(buffer, subshapeObjectStart, numSubShapes);
   // A third start value per subshape is passed over, as is a third count below; without these
   // skips the next arrays would be read from the wrong words.
   buffer.skip32(U64(numSubShapes));
   buffer.readCheckpoint();
   readRecords(buffer, subshapeNodeCount, numSubShapes);
   readRecords(buffer, subshapeObjectCount, numSubShapes);
   buffer.skip32(U64(numSubShapes));
   buffer.readCheckpoint();
   if (buffer.failed())
      return false;

   readRotations(buffer, defaultRotations, numNodes);
   readRecords(buffer, defaultTranslations, numNodes);
   readRecords(buffer, animTranslations, numTranslations);
   readRotations(buffer, animRotations, numRotations);
   buffer.readCheckpoint();
   if (version >= 22)
   {
      readRecords(buffer, animUniformScales, numUniformScales);
      readRecords(buffer, animAlignedScales, numAlignedScales);
      readRecords(buffer, animArbitraryScaleFactors, numArbitraryScales);
      readRotations(buffer, animArbitraryScaleRotations, numArbitraryScales);
      buffer.readCheckpoint();
   }
   if (version >= 24)
   {
      readRecords(buffer, groundTranslations, numGroundFrames);
      readRotations(buffer, groundRotations, numGroundFrames);
      buffer.readCheckpoint();
   }
   readRecords(buffer, objectStates, numObjectStates);
   buffer.readCheckpoint();
   buffer.skip32(U64(numDecalStates));
   buffer.readCheckpoint();
   readRecords(buffer, triggers, numTriggers);
   buffer.readCheckpoint();
   if (buffer.failed())
      return false;

   if (version < 22)
   {
      // Ground frames lived among the keyframes, which also counted the node defaults first.
      for (Sequence& seq : sequences)
      {
         // Each sequence's ground frames are copied to the end of the ground arrays and its start
         // is pointed there. If the first sequence has 3 frames, the second starts at 3.
         const S32 base = S32(groundTranslations.size());
         for (S32 j = 0; j < seq.groundFrameCount; ++j)
         {
            // File indices count the node defaults, which were split off above: with 10 nodes,
            // frame 50 is keyframe 40. The sum is made in 64 bits and tested on both arrays before
            // use.
            const S64 at = S64(seq.firstGroundFrame) - numNodes + j;
            if (at < 0 || at >= S64(animTranslations.size()) || at >= S64(animRotations.size()))
               return false;
            groundTranslations.push_back(animTranslations[U32(at)]);
            groundRotations.push_back(animRotations[U32(at)]);
         }
         seq.firstGroundFrame = base;
         // Keyframe starts lose the same offset, because the defaults now live in arrays of their
         // own.
         seq.firstRotation -= numNodes;
         seq.firstTranslation -= numNodes;
         seq.firstScale = 0;
      }
   }

   if (version >= 26)
      readRecords(buffer, details, numDetails);
   else
   {
      // Before version 26 a detail takes seven words, so the records are read one by one instead
      // of as whole structures.
      if (!buffer.fits32(U64(numDetails), 7))
         return false;
      details.setSize(U32(numDetails));
      for (Detail& detail : details)
      {
         // Resetting first gives the fields that old files do not store their default values.
         detail = Detail{};
         // The words land directly in the structure, so the first seven words of Detail must stay
         // in file order.
         buffer.read32(&detail, 7);
         if (detail.subshape < 0)
            unpackBillboard(detail);
      }
   }
   buffer.readCheckpoint();
   if (buffer.failed())
      return false;

   // Meshes: the structure they hang on is checked first, so that skipping can rely on it.
   meshes.setSize(U32(numMeshes));
   // The mesh slots are sized just before because the objects' mesh ranges are tested against that
   // size.
   if (!checkStructure())
      return false;
   // The load setting never reaches past the smallest visible detail: a setting of 5 with smallest
   // detail 3 gives 3. A result of 0 means nothing is skipped.
   const S32 skipDetail = getMax(getMin(smallestVisibleDetail, getSkipLoadDetails()), 0);
   TSMesh::ShareTables shares;
   shares.prepare(U32(getMax(numMeshes, numSkins)));
   // Skipped records stay until the file is read: later records may share their arrays.
   std::vector<std::unique_ptr<TSMesh>> skippedMeshes;
   S32 objectIndex = 0;
   for (S32 i = 0; i < numMeshes; ++i)
   {
      // Asked for each mesh in ascending order, since objectIndex only moves forward.
      const bool skip = isMeshSkipped(i, objectIndex, skipDetail);
      const U32 type = buffer.read32();
      // An empty slot has just its type word in the file. Types above this one are unknown, and
      // without knowing their layout the next record cannot be found.
      if (type == TSMesh::NoMeshType)
         continue;
      if (type > TSMesh::NoMeshType || buffer.failed())
         return false;
      const TSMesh::ReadContext context{buffer, version, numNodes, shares, i};
      // A skipped mesh is read in full as well, which brings the cursors to the next record.
      TSMesh* mesh = TSMesh::readMesh(type, context);
      if (buffer.failed())
         return false;
      if (!mesh)
         continue; // a legacy decal
      TSMesh::enterShareTables(shares, mesh, i, !skip);
      if (skip)
         skippedMeshes.emplace_back(mesh);
      else
         meshes[i] = mesh;
   }
   buffer.readCheckpoint();

   // Names: terminated strings, each within the stream.
   if (!buffer.fits8(U64(numNames)))
      return false;
   names.setSize(U32(numNames));
   for (String& name : names)
   {
      const U8* text = buffer.bytesHere();
      U32 length = 0;
      while (length < buffer.remaining8() && text[length])
         ++length;
      // Reaching the end without a zero byte means the text is unterminated. A three-letter name
      // has length 3 and moves the cursor by 4.
      if (length == buffer.remaining8())
         return false;
      name = String(reinterpret_cast<const char*>(text), length).intern();
      buffer.skip8(U64(length) + 1);
   }
   buffer.readCheckpoint();
   if (buffer.failed())
      return false;
   // Name indices are tested here and not in checkStructure, because the names come after the
   // meshes in the buffer.
   for (const Node& node : nodes)
      if (!checkNameIndex(node.nameIndex))
         return false;
   for (const Object& object : objects)
      if (!checkNameIndex(object.nameIndex))
         return false;
   for (const Detail& detail : details)
      if (!checkNameIndex(detail.nameIndex))
         return false;
   for (const IflMaterial& ifl : iflMaterials)
      if (!checkNameIndex(ifl.nameIndex))
         return false;
   for (const Sequence& seq : sequences)
      if (!checkNameIndex(seq.nameIndex))
         return false;

   if (version < 23)
   {
      Vector<S32> firstSkin, skinCounts;
      readRecords(buffer, firstSkin, numDetails);
      readRecords(buffer, skinCounts, numDetails);
      buffer.readCheckpoint();
      if (buffer.failed())
         return false;
      // Skins are numbered from 0 again, so the share tables start afresh instead of mixing them
      // with the meshes.
      shares.prepare(U32(numSkins));
      for (S32 i = 0; i < numSkins; ++i)
      {
         // The skins before the skip detail's first one belong to finer details: with first skins
         // 0, 4 and 8 and skip detail 1, skins 0 to 3 are skipped. This relies on skins being
         // stored in detail order.
         const bool skip = skipDetail > 0 && skipDetail < numDetails && i < firstSkin[skipDetail];
         const TSMesh::ReadContext context{buffer, version, numNodes, shares, i};
         // Old skin records have no type word in front, so the type is given.
         TSMesh* skin = TSMesh::readMesh(TSMesh::SkinnedType, context);
         if (buffer.failed() || !skin)
            return false;
         TSMesh::enterShareTables(shares, skin, i, !skip);
         if (skip)
         {
            skippedMeshes.emplace_back(skin);
            // The empty slot keeps the numbering intact; firstSkin and skinCounts index the skins
            // by position.
            meshes.push_back(nullptr);
         }
         else
            meshes.push_back(skin);
      }
      buffer.readCheckpoint();
      if (buffer.failed())
         return false;
      convertOldSkins(numMeshes, numSkins, numDetails, firstSkin, skinCounts);
   }
   // One default state per object comes first in objectStates.
   return !buffer.failed() && objectStates.size() >= objects.size();
}

// Tells whether mesh m is finer than the skip detail. m must rise from call to call and objects
// must be in order of their first mesh, because o keeps its place between calls.
bool TSShape::isMeshSkipped(S32 m, S32& o, S32 skipDetail) const
{
   if (skipDetail == 0 || skipDetail >= S32(details.size()))
      return false;
   const S32 s = details[skipDetail].subshape;
   // A billboard detail has no objects to compare against, so nothing is skipped for it.
   if (s < 0 || s >= S32(subshapeObjectStart.size()))
      return false;
   // Passes objects whose range ends at or before m, including those without meshes. A mesh that
   // falls in no object's range is then loaded.
   while (o < S32(objects.size()) && objects[o].firstMesh + objects[o].meshCount <= m)
      ++o;
   if (o >= S32(objects.size()) || m < objects[o].firstMesh)
      return false;
   // Objects of earlier subshapes are taken to belong to finer details and are skipped whole.
   if (o < subshapeObjectStart[s])
      return true;
   // The mesh's place within its object is its object detail: with first mesh 10 and a skip object
   // detail of 2, meshes 10 and 11 are skipped and 12 is loaded.
   if (s + 1 == S32(subshapeObjectStart.size()) || o < subshapeObjectStart[s + 1])
      return m - objects[o].firstMesh < details[skipDetail].objectDetail;
   return false;
}

// Each round builds one object from the first untaken skin of each detail. With first skins 0, 2,
// 4 and counts 2, 2, 1, the first object gets skins 0, 2, 4 and the second gets 1 and 3.
void TSShape::convertOldSkins(S32 meshCount, S32 skinCount, S32 detailCount, const Vector<S32>& firstSkin,
                              const Vector<S32>& skinCounts)
{
   if (objects.empty() || meshCount <= 0 || skinCount <= 0 || S32(meshes.size()) < meshCount + skinCount)
      return;
   Vector<TSMesh*> skins;
   for (S32 i = 0; i < skinCount; ++i)
      skins.push_back(meshes[meshCount + i]);
   // Skipped skins are empty slots and are not counted, otherwise the loop would wait for skins
   // that never come.
   S32 target = 0;
   for (TSMesh* skin : skins)
      target += skin ? 1 : 0;

   const S32 objectsBefore = S32(objects.size());
   Vector<TSMesh*> regrouped;
   S32 taken = 0;
   while (taken < target)
   {
      Object object{};
      object.nameIndex = 0;
      object.firstMesh = meshCount + S32(regrouped.size());
      // The object hangs on no node, so its meshes are drawn with an identity transform.
      object.nodeIndex = -1;
      object.nextSibling = -1;
      S32 takenNow = 0;
      for (S32 d = 0; d < detailCount; ++d)
      {
         TSMesh* found = nullptr;
         const S32 first = firstSkin[d];
         // The range is clamped to the skins present, in 64 bits so that the sum cannot overflow;
         // a negative first skin gives an empty range.
         const S64 end = first < 0 ? 0 : getMin(S64(skinCount), S64(first) + skinCounts[d]);
         for (S64 j = getMax(first, 0); j < end && !found; ++j)
            if (skins[U32(j)])
            {
               found = skins[U32(j)];
               skins[U32(j)] = nullptr;
            }
         // An empty slot is added when a detail has no skin left, so that slot d always stands for
         // detail d.
         regrouped.push_back(found);
         ++object.meshCount;
         takenNow += found ? 1 : 0;
      }
      // Trailing empty slots are dropped. The count guards the loop, so it cannot eat into the
      // slots of the object before.
      while (object.meshCount > 0 && !regrouped.last())
      {
         regrouped.pop_back();
         --object.meshCount;
      }
      if (object.meshCount > 0)
         objects.push_back(object);
      taken += takenNow;
      // Skins outside every detail's range can never be taken.
      if (takenNow == 0)
         break;
   }

   // The regrouped slots replace the skin range (which they may outgrow: a slot per detail); skins that
   // no detail took are of no object.
   for (TSMesh* leftover : skins)
      delete leftover;
   meshes.setSize(U32(meshCount + getMax(skinCount, S32(regrouped.size()))));
   for (S32 i = 0; i < S32(meshes.size()) - meshCount; ++i)
      meshes[meshCount + i] = i < S32(regrouped.size()) ? regrouped[i] : nullptr;

   const S32 added = S32(objects.size()) - objectsBefore;
   // The new objects sit at the end of the list, so a lone subshape's range grows to take them in.
   if (subshapeObjectCount.size() == 1)
      subshapeObjectCount[0] += added;
   ObjectState state{1.0f, 0, 0};
   // Default states come first, one per object, so the new ones go right after the existing
   // defaults. With 4 objects and 1 added, the new state is placed at 4.
   for (S32 i = 0; i < added; ++i)
      objectStates.insert(U32(getMin(objectsBefore, S32(objectStates.size()))), state);
   // The sequences' states were pushed back by that insertion, so a start of 4 becomes 5.
   for (Sequence& seq : sequences)
      seq.firstObjectState += added;
}
