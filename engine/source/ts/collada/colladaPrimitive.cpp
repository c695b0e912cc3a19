// Primitive lists of a COLLADA mesh fanned into triangles: polygons one <p> each, polylists by their
// vertex counts, triangles as they stand.
#include "ts/collada/colladaPrimitive.h"

#include "console/console.h"

#include <cstdlib>

namespace
{
   /// A non-negative integer attribute; 0 when missing or not a number.
   U64 unsignedAttribute(ColladaDom::Element* element, const char* name)
   {
      String text;
      if (!ColladaDom::attribute(element, name, text))
         return 0;
      const long long value = std::strtoll(text.utf8(), nullptr, 10);
      return value < 0 ? 0 : U64(value);
   }
}

ColladaPrimitive::ColladaPrimitive(ColladaDom::Element* primitiveElement, Kind primitiveKind)
   : element(primitiveElement), kind(primitiveKind)
{
   Vector<ColladaDom::Element*> children;
   ColladaDom::children(element, children);
   U64 largestOffset = 0;
   for (ColladaDom::Element* child : children)
      if (ColladaDom::isNamed(child, "input"))
      {
         mInputs.push_back(child);
         const U64 offset = unsignedAttribute(child, "offset");
         largestOffset = offset > largestOffset ? offset : largestOffset;
      }
   // An offset far past any real corner size would make every corner read past the index list; it is
   // bounded so that the stride stays a sound S32.
   if (largestOffset > 0xFFFF)
      largestOffset = 0xFFFF;
   mIndexStride = mInputs.empty() ? 0 : S32(largestOffset) + 1;
}

const char* ColladaPrimitive::elementKind() const
{
   return kind == Polygons ? "polygons" : (kind == Polylist ? "polylist" : "triangles");
}

bool ColladaPrimitive::hasMaterialSymbol() const
{
   String text;
   return ColladaDom::attribute(element, "material", text);
}

String ColladaPrimitive::materialSymbol() const
{
   String text;
   ColladaDom::attribute(element, "material", text);
   return text;
}

const U64* ColladaPrimitive::triangleIndices(U32& count)
{
   count = 0;
   if (kind == Triangles)
   {
      ColladaDom::Element* p = ColladaDom::firstChild(element, "p");
      if (!p)
         return nullptr;
      return ColladaDom::integers(p, count);
   }
   if (!mBuilt)
   {
      mBuilt = true;
      if (mIndexStride > 0)
      {
         if (kind == Polygons)
            buildPolygons();
         else
            buildPolylist();
      }
   }
   count = mTriangles.size();
   return mTriangles.empty() ? nullptr : mTriangles.address();
}

void ColladaPrimitive::fanPolygon(const U64* corners, U32 cornerCount)
{
   const U32 stride = U32(mIndexStride);
   for (U32 k = 1; k + 1 < cornerCount; ++k)
      for (U32 corner : {0u, k, k + 1})
         for (U32 i = 0; i < stride; ++i)
            mTriangles.push_back(corners[corner * stride + i]);
}

void ColladaPrimitive::buildPolygons()
{
   const U64 limit = unsignedAttribute(element, "count");
   Vector<ColladaDom::Element*> children;
   ColladaDom::children(element, children);
   U64 read = 0;
   for (ColladaDom::Element* child : children)
   {
      if (!ColladaDom::isNamed(child, "p"))
         continue;
      if (read++ >= limit)
         break;
      U32 count = 0;
      const U64* indices = ColladaDom::integers(child, count);
      fanPolygon(indices, count / U32(mIndexStride));
   }
}

void ColladaPrimitive::buildPolylist()
{
   U32 indexCount = 0;
   const U64* indices = ColladaDom::integers(ColladaDom::firstChild(element, "p"), indexCount);
   U32 polygonCount = 0;
   const U64* vcount = ColladaDom::integers(ColladaDom::firstChild(element, "vcount"), polygonCount);
   // The sum is checked against the <p> length as it grows, so no vertex count can reach past it.
   U64 corners = 0;
   bool valid = indexCount > 0;
   for (U32 j = 0; j < polygonCount && valid; ++j)
   {
      corners += vcount[j];
      valid = corners <= indexCount;
   }
   if (!valid || corners * U64(mIndexStride) != indexCount)
   {
      Con::warnf("<polylist> element found with invalid <p> array. This primitive will be ignored.");
      return;
   }
   U64 first = 0;
   for (U32 j = 0; j < polygonCount; ++j)
   {
      fanPolygon(indices + first * U32(mIndexStride), U32(vcount[j]));
      first += vcount[j];
   }
}
