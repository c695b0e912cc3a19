// Mesh records in a shape file's packed buffer: reading every version's rigid record, the legacy decal
// record, the share tables that let a record reuse an earlier one's arrays, and writing the current form.
#include "ts/tsMesh.h"

#include "gfx/util/triListOpt.h"
#include "ts/tsMeshColumns.h"
#include "ts/tsShapeBuffer.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsSortedMesh.h"

#include <memory>

// --- share tables -------------------------------------------------------------------------------------

void TSMesh::ShareTables::prepare(U32 count)
{
   // The table grows but never shrinks. The first count entries are cleared, so no mesh pointer
   // from earlier use is left in them.
   if (entries.size() < count)
      entries.resize(count);
   for (U32 i = 0; i < count; ++i)
      entries[i] = Entry();
}

// Null for a negative index, one past the table, or an entry with no mesh entered yet.
const TSMesh* TSMesh::ShareTables::source(S32 index) const
{
   return index >= 0 && U32(index) < entries.size() ? entries[index].mesh : nullptr;
}

// The table stores a bare pointer, so the mesh must live as long as later records may take arrays
// from it. A negative index is ignored, and the table grows to fit any other.
void TSMesh::enterShareTables(ShareTables& shares, const TSMesh* mesh, S32 index, bool kept)
{
   if (index < 0)
      return;
   if (shares.entries.size() <= U32(index))
      shares.entries.resize(U32(index) + 1);
   shares.entries[index].mesh = mesh;
   shares.entries[index].kept = kept;
}

// --- reading ------------------------------------------------------------------------------------------

TSMesh* TSMesh::readMesh(U32 type, const ReadContext& context)
{
   std::unique_ptr<TSMesh> mesh;
   switch (type)
   {
      case RigidType: mesh = std::make_unique<TSMesh>(); break;
      case SkinnedType: mesh = std::make_unique<TSSkinMesh>(); break;
      case SortedType: mesh = std::make_unique<TSSortedMesh>(); break;
      case DecalType: readDecalRecord(context); return nullptr;
      default: return nullptr;
   }
   // Until release the unique_ptr owns the mesh, so a record that fails halfway frees it.
   mesh->readRecord(context);
   return context.buffer.failed() ? nullptr : mesh.release();
}

// The reads follow the stored order exactly, and writeRecord must match the newest branch. On a
// bad count the buffer is failed and the method returns at once, leaving the mesh partly filled
// for readMesh to discard.
void TSMesh::readRigidRecord(const ReadContext& context)
{
   ShapeBuffer& buffer = context.buffer;
   const S32 version = context.version;

   buffer.readCheckpoint();
   frameCount = buffer.readS32();
   materialFrameCount = buffer.readS32();
   shareIndex = buffer.readS32();
   buffer.readBox(bounds);
   buffer.readPoint(center);
   radius = F32(buffer.readS32());
   // -1 means the record has its own arrays; anything lower is malformed.
   if (shareIndex < -1)
      buffer.fail();
   const TSMesh* source = MeshColumns::shareSource(context, shareIndex);
   const bool shared = shareIndex >= 0;
   if (buffer.failed())
      return;

   // One count serves both positions and normals. In a shared record it may be smaller than the
   // source's arrays but not larger.
   const U32 n = buffer.read32();
   if (!MeshColumns::read(buffer, positions, n, source ? &source->positionsColumn() : nullptr))
      return;
   const U32 t = buffer.read32();
   if (!MeshColumns::read(buffer, texCoords, t, source ? &source->texCoords : nullptr))
      return;
   if (version >= 26)
   {
      // Shared records carry the counts only, and the share tables have no columns for these.
      const U32 t2 = buffer.read32();
      if (!shared && !MeshColumns::read(buffer, texCoords2, t2))
         return;
      const U32 c = buffer.read32();
      if (!shared && !MeshColumns::read(buffer, colors, c))
         return;
   }
   // The normals come after the version 26 columns, so those must be consumed first even though
   // their data goes unused in a shared record.
   if (!MeshColumns::read(buffer, normals, n, source ? &source->normalsColumn() : nullptr))
      return;
   if (version >= 22 && !shared && !buffer.skip8(n)) // the encoded normals; the floats are used
      return;

   // Primitives and indices, widened from 16 bits before version 26.
   Vector<Primitive> storedPrims;
   Vector<U32> storedIndices;
   const U32 p = buffer.read32();
   if (version >= 26)
   {
      // The count is checked against what the buffer still holds before the vector is sized, so a
      // corrupt count cannot cause a huge allocation.
      if (!buffer.fits32(p, 3))
         return;
      storedPrims.setSize(p);
      for (Primitive& prim : storedPrims)
      {
         prim.start = buffer.readS32();
         prim.count = buffer.readS32();
         prim.material = buffer.read32();
      }
   }
   else
   {
      // The older layout stores a 16-bit start and count for each primitive, then all the 32-bit
      // material words. The two streams are checked separately and filled by two loops.
      if (!buffer.fits16(p, 2) || !buffer.fits32(p))
         return;
      storedPrims.setSize(p);
      for (Primitive& prim : storedPrims)
      {
         prim.start = buffer.read16();
         prim.count = buffer.read16();
      }
      for (Primitive& prim : storedPrims)
         prim.material = buffer.read32();
   }
   const U32 i = buffer.read32();
   if (version >= 26)
   {
      if (!buffer.fits32(i))
         return;
      storedIndices.setSize(i);
      buffer.read32(storedIndices.address(), i);
   }
   else
   {
      if (!buffer.fits16(i))
         return;
      storedIndices.setSize(i);
      for (U32& index : storedIndices)
         index = buffer.read16();
   }
   // A list of 16-bit values that is no longer used: its length is read only to step over it.
   const U32 legacy = buffer.read32();
   buffer.skip16(legacy);
   verticesPerFrame = buffer.readS32();
   // The record's type decides what the mesh is: type bits in its flags word are not taken.
   typeAndFlags |= buffer.read32() & ~U32(TypeMask);
   buffer.readCheckpoint();
   if (buffer.failed())
      return;

   // The sum is taken in 64 bits so that a large start plus a large count cannot wrap round and
   // pass. Regrouping skips such primitives silently, so the record is failed here instead.
   for (const Primitive& prim : storedPrims)
      if (prim.start < 0 || prim.count < 0 || U64(prim.start) + U64(prim.count) > storedIndices.size())
      {
         buffer.fail();
         return;
      }
   // Both ways rebuild primitives and indices, so the stored starts and counts do not survive as
   // they were.
   if (keepsPrimitives())
      keepPrimitives(storedPrims, storedIndices, primitives, indices);
   else
      joinStrips(storedPrims, storedIndices, primitives, indices);
}

// Indices are checked before tangents are made, so createTangents never sees an index past the
// vertices.
void TSMesh::readRecord(const ReadContext& context)
{
   readRigidRecord(context);
   checkIndices(context);
   if (!context.buffer.failed())
      createTangents(positions, normals);
}

// Reports through the buffer alone: one index out of range fails it, and readMesh then drops the
// whole mesh.
void TSMesh::checkIndices(const ReadContext& context) const
{
   const U32 vertices = indexedVertexCount();
   for (U32 index : indices)
      if (index >= vertices)
      {
         context.buffer.fail();
         return;
      }
}

// Keeps nothing, but must step over exactly the record's length in each stream, or the next record
// would be read from the wrong place.
void TSMesh::readDecalRecord(const ReadContext& context)
{
   ShapeBuffer& buffer = context.buffer;
   const S32 version = context.version;
   if (version < 20)
   {
      buffer.readCheckpoint();
      buffer.skip32(15);
   }
   const U32 p = buffer.read32();
   // Two 16-bit values and one 32-bit word a primitive, as in old rigid records. The product is
   // widened first so that a large count does not wrap.
   buffer.skip16(U64(p) * 2);
   buffer.skip32(p);
   const U32 i = buffer.read32();
   buffer.skip16(i);
   if (version < 20)
   {
      buffer.skip32(3);
      buffer.readCheckpoint();
   }
   const U32 s = buffer.read32();
   buffer.skip32(s);
   if (version >= 19)
   {
      // Two lists of texture-generation planes, four words a plane.
      buffer.skip32(U64(s) * 4);
      buffer.skip32(U64(s) * 4);
   }
   buffer.read32(); // material
   buffer.readCheckpoint();
}

// --- writing ------------------------------------------------------------------------------------------

bool TSMesh::canShareWith(const TSMesh& source) const
{
   // A shared record stores only counts for second texture coordinates and colours, and its reader
   // skips them, so a mesh with either cannot share. The other arrays must match in size and byte
   // for byte; 0.0 and -0.0 count as different.
   return getMeshType() == source.getMeshType() && texCoords2.empty() && colors.empty() &&
          MeshColumns::equal(positions, source.positionsColumn()) && MeshColumns::equal(texCoords, source.texCoords) &&
          MeshColumns::equal(normals, source.normalsColumn());
}

// Writes the layout that readRigidRecord takes for version 26 and up. With shared set, counts go
// out without their arrays, so shareIndex must name an earlier record for which canShareWith
// holds.
void TSMesh::writeRecord(ShapeBuffer& buffer, bool shared)
{
   refillForWrite();

   buffer.writeCheckpoint();
   buffer.writeS32(frameCount);
   buffer.writeS32(materialFrameCount);
   buffer.writeS32(shared ? shareIndex : -1);
   buffer.writeBox(bounds);
   buffer.writePoint(center);
   buffer.writeS32(S32(radius)); // cut toward zero, as every reader expects

   const U32 n = positions.size();
   buffer.write32(n);
   if (!shared)
      MeshColumns::write(buffer, positions, n);
   buffer.write32(texCoords.size());
   if (!shared)
      MeshColumns::write(buffer, texCoords, texCoords.size());
   buffer.write32(texCoords2.size());
   if (!shared)
      MeshColumns::write(buffer, texCoords2, texCoords2.size());
   buffer.write32(colors.size());
   if (!shared)
      MeshColumns::write(buffer, colors, colors.size());
   if (!shared)
   {
      // Readers take one normal per vertex: exactly n are stored, whatever the vector holds.
      MeshColumns::write(buffer, normals, n);
      // A missing normal is encoded as the zero vector. Its dot product with every table entry is
      // 0, the first entry wins, and the byte is 0.
      for (U32 i = 0; i < n; ++i)
         buffer.write8(encodeNormal(i < normals.size() ? normals[i] : Point3F(0, 0, 0)));
   }

   // Triangle lists go out in vertex-cache order.
   const U32 vertices = indexedVertexCount();
   Vector<U32> reordered;
   for (const Primitive& prim : primitives)
   {
      // Strips, lists shorter than one triangle and ranges outside the indices are written as they
      // are.
      if (prim.kind() != 0 || prim.start < 0 || prim.count < 3 || U64(prim.start) + U64(prim.count) > indices.size())
         continue;
      // Only whole triangles are reordered: of 8 entries the first 6 take part and the last 2 stay
      // put.
      const U32 whole = U32(prim.count - prim.count % 3);
      reordered.setSize(whole);
      // The mesh's own indices change, but only in order within the run, so the primitive's start
      // and count still hold.
      U32* run = indices.address() + prim.start;
      // The output starts as a copy, so an entry the optimizer leaves unwritten keeps its old
      // index.
      for (U32 i = 0; i < whole; ++i)
         reordered[i] = run[i];
      TriListOpt::OptimizeTriangleOrdering(vertices, whole, run, reordered.address());
      for (U32 i = 0; i < whole; ++i)
         run[i] = reordered[i];
   }

   buffer.write32(primitives.size());
   for (const Primitive& prim : primitives)
   {
      buffer.writeS32(prim.start);
      buffer.writeS32(prim.count);
      buffer.write32(prim.material);
   }
   buffer.write32(indices.size());
   buffer.write32(indices.address(), indices.size());
   // Readers skip as many 16-bit values as this says, so zero means nothing follows.
   buffer.write32(0); // the legacy count
   buffer.writeS32(verticesPerFrame);
   buffer.write32(typeAndFlags);
   buffer.writeCheckpoint();
}
