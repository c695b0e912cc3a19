// Sorted meshes: the sorting data carried through the stored record.
#include "ts/tsSortedMesh.h"

#include "ts/tsMeshColumns.h"
#include "ts/tsShapeBuffer.h"

#include <cstring>

// Carries sorting data through a stored mesh record without interpreting it: after the parent's
// part come the sort records, the lists, a flag and a checkpoint, with each array behind its
// count. Reading and writing follow the same order, so a change to one needs the matching change
// in the other.
bool TSSortedMesh::SortRecord::operator==(const SortRecord& o) const
{
   return std::memcmp(words, o.words, sizeof(words)) == 0;
}

TSSortedMesh::TSSortedMesh()
{
   typeAndFlags = SortedType;
}

void TSSortedMesh::readRecord(const ReadContext& context)
{
   Parent::readRecord(context);
   ShapeBuffer& buffer = context.buffer;
   // After a failed parent read the sorting members keep their earlier values.
   if (buffer.failed())
      return;
   // The sorting data is never shared.
   if (!MeshColumns::read(buffer, sortRecords, buffer.read32()))
      return;
   for (Vector<S32>& list : sortLists)
      if (!MeshColumns::read(buffer, list, buffer.read32()))
         return;
   sortFlag = buffer.read32() != 0;
   buffer.readCheckpoint();
}

void TSSortedMesh::writeRecord(ShapeBuffer& buffer, bool shared)
{
   Parent::writeRecord(buffer, shared);
   buffer.write32(sortRecords.size());
   MeshColumns::write(buffer, sortRecords, sortRecords.size());
   for (const Vector<S32>& list : sortLists)
   {
      buffer.write32(list.size());
      MeshColumns::write(buffer, list, list.size());
   }
   buffer.write32(sortFlag ? 1 : 0);
   buffer.writeCheckpoint();
}
