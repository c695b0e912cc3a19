// Writing shapes as current-version files: the packed buffer, the sequences and the material list.
#include "ts/tsShape.h"

#include "core/stream/stream.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeBuffer.h"

#include <cstring>

namespace
{
   // Puts out exactly count records whatever the vector holds: the held ones first, then filler
   // words requested with a null source. With 12-byte records, a count of 5 and 3 held, that is 9
   // words from the vector and 6 of filler. A vector longer than count is cut.
   template <class T>
   void writeRecords(ShapeBuffer& buffer, const Vector<T>& records, U32 count)
   {
      // Sizes are divided by 4 to get words, so a type with a remainder would lose its last bytes
      // in every record.
      static_assert(sizeof(T) % 4 == 0, "records of whole words");
      const U32 held = getMin(count, records.size());
      buffer.write32(records.address(), held * U32(sizeof(T) / 4));
      buffer.write32(nullptr, (count - held) * U32(sizeof(T) / 4));
   }

   // Same cut-or-pad rule as writeRecords, but in 16-bit units, four to a rotation: 10 wanted and
   // 8 held gives 32 values and 8 of filler.
   void writeRotations(ShapeBuffer& buffer, const Vector<PackedQuat>& rotations, U32 count)
   {
      const U32 held = getMin(count, rotations.size());
      buffer.write16(rotations.address(), held * 4);
      buffer.write16(nullptr, (count - held) * 4);
   }
}

// Fills the buffer in a fixed order: counts, arrays, meshes, names, with checkpoints between
// sections. Writes of one width must keep their order, because nothing in the data names the array
// it belongs to. Not const: the meshes are refilled on the way.
void TSShape::writeToBuffer(ShapeBuffer& buffer)
{
   buffer.beginWrite();
   // The number of node starts also governs the object starts and both count arrays, which are cut
   // or padded to match it.
   const U32 subshapes = subshapeNodeStart.size();
   // Paired arrays are stored under one count.
   const U32 arbitraryScales = animArbitraryScaleRotations.size();
   const U32 groundFrames = groundTranslations.size();

   // Each count here must equal the number of records written for that array further down; change
   // the two together.
   buffer.write32(nodes.size());
   buffer.write32(objects.size());
   // The zero decal counts go with sections below that hold a checkpoint but no records.
   buffer.write32(0); // legacy decals
   buffer.write32(subshapes);
   buffer.write32(iflMaterials.size());
   buffer.write32(animRotations.size());
   buffer.write32(animTranslations.size());
   buffer.write32(animUniformScales.size());
   buffer.write32(animAlignedScales.size());
   buffer.write32(arbitraryScales);
   buffer.write32(groundFrames);
   buffer.write32(objectStates.size());
   buffer.write32(0); // legacy decal states
   buffer.write32(triggers.size());
   buffer.write32(details.size());
   buffer.write32(meshes.size());
   buffer.write32(names.size());
   buffer.writeS32(truncate(smallestVisibleSize));
   buffer.writeS32(smallestVisibleDetail);
   buffer.writeCheckpoint();

   buffer.writeF32(radius);
   buffer.writeF32(secondaryRadius);
   buffer.writePoint(center);
   buffer.writeBox(bounds);
   buffer.writeCheckpoint();

   writeRecords(buffer, nodes, nodes.size());
   buffer.writeCheckpoint();
   writeRecords(buffer, objects, objects.size());
   buffer.writeCheckpoint();
   buffer.writeCheckpoint(); // no legacy decals
   writeRecords(buffer, iflMaterials, iflMaterials.size());
   buffer.writeCheckpoint();
   writeRecords(buffer, subshapeNodeStart, subshapes);
   writeRecords(buffer, subshapeObjectStart, subshapes);
   buffer.write32(nullptr, subshapes); // legacy first decals
   buffer.writeCheckpoint();
   writeRecords(buffer, subshapeNodeCount, subshapes);
   writeRecords(buffer, subshapeObjectCount, subshapes);
   buffer.write32(nullptr, subshapes); // legacy decal counts
   buffer.writeCheckpoint();

   // Default poses have no count of their own: there is one per node, so both lists are fitted to
   // the node count.
   writeRotations(buffer, defaultRotations, nodes.size());
   writeRecords(buffer, defaultTranslations, nodes.size());
   writeRecords(buffer, animTranslations, animTranslations.size());
   writeRotations(buffer, animRotations, animRotations.size());
   buffer.writeCheckpoint();
   writeRecords(buffer, animUniformScales, animUniformScales.size());
   writeRecords(buffer, animAlignedScales, animAlignedScales.size());
   writeRecords(buffer, animArbitraryScaleFactors, arbitraryScales);
   writeRotations(buffer, animArbitraryScaleRotations, arbitraryScales);
   buffer.writeCheckpoint();
   writeRecords(buffer, groundTranslations, groundFrames);
   writeRotations(buffer, groundRotations, groundFrames);
   buffer.writeCheckpoint();
   writeRecords(buffer, objectStates, objectStates.size());
   buffer.writeCheckpoint();
   buffer.writeCheckpoint(); // no legacy decal states
   writeRecords(buffer, triggers, triggers.size());
   buffer.writeCheckpoint();
   writeRecords(buffer, details, details.size());
   buffer.writeCheckpoint();

   // Meshes: a slot no object uses, or an empty one, is stored as empty. A mesh shares an earlier one's
   // arrays only when that one is stored before it and the arrays read back the same.
   Vector<bool> used, written;
   used.setSize(meshes.size());
   written.setSize(meshes.size());
   // An object covers meshCount slots from firstMesh: 4 and 3 mark slots 4, 5 and 6. Slots outside
   // the mesh list are ignored, so with 6 meshes only 4 and 5 are marked.
   for (const Object& object : objects)
      for (S32 slot = object.firstMesh; slot < object.firstMesh + object.meshCount; ++slot)
         if (slot >= 0 && U32(slot) < used.size())
            used[slot] = true;
   for (U32 i = 0; i < meshes.size(); ++i)
   {
      TSMesh* mesh = meshes[i];
      // The empty type still takes up the slot, so the mesh indices held by objects stay right.
      // written[i] stays unset, which keeps later meshes from sharing with this one.
      if (!mesh || !used[i])
      {
         buffer.write32(TSMesh::NoMeshType);
         continue;
      }
      buffer.write32(mesh->getMeshType());
      // Must come before canShareWith and writeRecord, which work on the mesh's arrays. An earlier
      // source has already had its own refill by then.
      mesh->refillForWrite();
      const S32 source = mesh->shareIndex;
      // The range tests guard the lookups after them, and a written source is known to be
      // non-null. Mesh 5 naming source 2 can share if 2 was written and matches; naming source 7
      // it stores its own arrays.
      const bool shared = source >= 0 && U32(source) < i && written[source] && mesh->canShareWith(*meshes[source]);
      mesh->writeRecord(buffer, shared);
      written[i] = true;
   }
   buffer.writeCheckpoint();

   for (const String& name : names)
   {
      // Names follow in index order, each closed by a zero byte, so an empty name still takes one
      // byte and later names keep their index.
      buffer.write8(name.utf8(), name.length());
      buffer.write8(U8(0));
   }
   buffer.writeCheckpoint();
}

// Writes the header words, the packed body, the sequences and the materials. After the first
// failure the remaining writes are skipped and false is returned; what was already written stays
// in the stream.
bool TSShape::write(Stream& stream)
{
   // The low 16 bits hold the file version and the high 16 the exporter's: versions 24 and 1 would
   // give 0x00010018.
   const U32 versionWord = U32(currentVersion) | (U32(exporterVersion) << 16);
   ShapeBuffer buffer;
   writeToBuffer(buffer);
   U32 start16 = 0, start8 = 0;
   // Packing comes before any stream write because the header needs the body size and both start
   // values.
   const std::vector<U32> body = buffer.packWritten(&start16, &start8);

   bool ok =
      stream.write(versionWord) && stream.write(U32(body.size())) && stream.write(start16) && stream.write(start8);
   // The body is counted in words in the header but written in bytes, hence the factor 4. An empty
   // body skips the call.
   ok = ok && (body.empty() || stream.writeBytes(U32(body.size() * 4), body.data()));
   ok = ok && stream.write(U32(sequences.size()));
   for (const Sequence& seq : sequences)
      ok = ok && seq.write(stream, true);
   // A shape without materials stores an empty list, so the section is present either way.
   if (materialList)
      ok = ok && materialList->write(stream);
   else
   {
      TSMaterialList none;
      ok = ok && none.write(stream);
   }
   return ok;
}
