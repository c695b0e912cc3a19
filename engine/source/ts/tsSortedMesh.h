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
   // These meshes add no polygons and have no hull planes; their triangles still answer the other queries.
   bool buildPolyList(S32 frame, AbstractPolyList* list, U32& surfaceKey, TSMaterialList* materials) override;
   bool castRayHull(S32 frame, const Point3F& start, const Point3F& end, RayInfo* info,
                    TSMaterialList* materials) override;
   bool buildHullPlanes() override;

   Vector<SortRecord> sortRecords;
   std::array<Vector<S32>, 4> sortLists;
   bool sortFlag = false;

protected:
   bool keepsPrimitives() const override { return true; }
};
