// ColladaPrimitive: the reader of one primitive list of a COLLADA mesh (polygons, a polylist or triangles):
// its inputs and its polygons fanned into one triangle list.
#pragma once

#include "ts/collada/colladaDom.h"

class ColladaPrimitive
{
public:
   enum Kind
   {
      Polygons,
      Polylist,
      Triangles,
   };

   ColladaPrimitive(ColladaDom::Element* primitiveElement, Kind primitiveKind);

   ColladaDom::Element* element;
   Kind kind;

   /// "polygons", "polylist" or "triangles".
   const char* elementKind() const;
   /// The element's material attribute; empty when it has none.
   String materialSymbol() const;
   bool hasMaterialSymbol() const;
   /// The element's <input> children in document order.
   const Vector<ColladaDom::Element*>& inputList() const { return mInputs; }
   /// 1 + the largest input offset (0 without inputs): the indices of one corner.
   S32 indexStride() const { return mIndexStride; }

   /// Three corners per triangle, indexStride indices per corner; null for triangles without <p>. Built on
   /// the first call (an invalid polylist warns then and gives none).
   const U64* triangleIndices(U32& count);

private:
   void fanPolygon(const U64* corners, U32 cornerCount);
   void buildPolygons();
   void buildPolylist();

   Vector<ColladaDom::Element*> mInputs;
   S32 mIndexStride = 0;
   bool mBuilt = false;
   Vector<U64> mTriangles;
};
