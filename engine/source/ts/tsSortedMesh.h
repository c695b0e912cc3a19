// TSSortedMesh: a mesh stored with sorting data (records and lists) that is carried unchanged from file to
// file. Its primitives are kept apart when read, and it gets no vertex records.
#pragma once

#include "ts/tsMesh.h"

#include <array>

class TSSortedMesh : public TSMesh
{
   typedef TSMesh Parent;

public:
   struct SortRecord
   {
      U32 words[8];
      bool operator==(const SortRecord& o) const;
   };

   TSSortedMesh();

   void readRecord(const ReadContext& context) override;
   void writeRecord(ShapeBuffer& buffer, bool shared) override;

   Vector<SortRecord> sortRecords;
   std::array<Vector<S32>, 4> sortLists;
   bool sortFlag = false;

protected:
   bool keepsPrimitives() const override { return true; }
};
