// Mesh primitives: regrouping the stored draw list for drawing, strip and fan triangles, polygon counts.
#include "ts/tsMesh.h"

namespace
{
   typedef TSMesh::Primitive Primitive;

   /// A stored primitive as regrouping sees it: fans are turned into the triangle lists they draw, since
   /// joining a fan like a strip would draw other triangles.
   struct Source
   {
      U32 word;
      const U32* entries;
      S32 count;
      Vector<U32> fanTriangles;

      bool load(const Primitive& prim, const Vector<U32>& indices)
      {
         if (prim.start < 0 || prim.count < 0 || U64(prim.start) + U64(prim.count) > indices.size())
            return false;
         word = prim.material;
         entries = indices.address() + prim.start;
         count = prim.count;
         if (prim.kind() == 2)
         {
            fanTriangles.clear();
            TSMesh::fanToTriangles(entries, count, fanTriangles);
            word &= ~U32(Primitive::TypeMask);
            entries = fanTriangles.address();
            count = S32(fanTriangles.size());
         }
         return true;
      }
      bool isList() const { return (word & Primitive::TypeMask) == 0; }
   };

   void append(Vector<U32>& out, const U32* entries, S32 count)
   {
      for (S32 i = 0; i < count; ++i)
         out.push_back(entries[i]);
   }

   /// Short strips' triangles wait in a side list, drawn as one triangle list after their group.
   void flushSide(Vector<U32>& side, U32 word, Vector<Primitive>& outPrims, Vector<U32>& outIndices)
   {
      if (side.empty())
         return;
      Primitive prim;
      prim.start = S32(outIndices.size());
      prim.count = S32(side.size());
      prim.material = word & ~U32(Primitive::Strip);
      outPrims.push_back(prim);
      append(outIndices, side.address(), S32(side.size()));
      side.clear();
   }
}

void TSMesh::stripToTriangles(const U32* e, S32 count, Vector<U32>& out)
{
   for (S32 k = 2; k < count; ++k)
   {
      // Odd triangles of a strip turn the other way.
      const U32 a = (k % 2) ? e[k - 1] : e[k - 2];
      const U32 b = (k % 2) ? e[k - 2] : e[k - 1];
      const U32 c = e[k];
      if (a == b || b == c || a == c)
         continue;
      out.push_back(a);
      out.push_back(b);
      out.push_back(c);
   }
}

void TSMesh::fanToTriangles(const U32* e, S32 count, Vector<U32>& out)
{
   for (S32 k = 2; k < count; ++k)
   {
      const U32 a = e[0], b = e[k - 1], c = e[k];
      if (a == b || b == c || a == c)
         continue;
      out.push_back(a);
      out.push_back(b);
      out.push_back(c);
   }
}

void TSMesh::joinStrips(const Vector<Primitive>& prims, const Vector<U32>& indices, Vector<Primitive>& outPrims,
                        Vector<U32>& outIndices, S32 minStripSize)
{
   outPrims.clear();
   outIndices.clear();
   // Connectors add at most three entries a primitive (fans may add more, which growing covers).
   outIndices.reserve(indices.size() + 3 * prims.size());
   Vector<U32> side;
   Source src;
   bool open = false;
   U32 groupWord = 0;
   S32 run = 0; // entries of the group's running strip

   for (const Primitive& prim : prims)
   {
      if (!src.load(prim, indices))
         continue;
      if (!open || src.word != groupWord)
      {
         flushSide(side, groupWord, outPrims, outIndices);
         Primitive group;
         group.start = S32(outIndices.size());
         group.material = src.word;
         outPrims.push_back(group);
         groupWord = src.word;
         run = 0;
         open = true;
      }
      Primitive& group = outPrims.last();
      if (src.isList())
      {
         const S32 whole = src.count - src.count % 3;
         append(outIndices, src.entries, whole);
         group.count += whole;
      }
      else if (src.count < minStripSize + 2)
         stripToTriangles(src.entries, src.count, side);
      else
      {
         // Degenerate connectors keep the next strip's first triangle on an even position.
         if (run > 0)
         {
            const U32 last = outIndices.last();
            const S32 connectors = run % 2 ? 3 : 2;
            for (S32 i = 0; i < connectors - 1; ++i)
               outIndices.push_back(last);
            outIndices.push_back(src.entries[0]);
            group.count += connectors;
            run += connectors;
         }
         append(outIndices, src.entries, src.count);
         group.count += src.count;
         run += src.count;
      }
   }
   flushSide(side, groupWord, outPrims, outIndices);
}

void TSMesh::keepPrimitives(const Vector<Primitive>& prims, const Vector<U32>& indices, Vector<Primitive>& outPrims,
                            Vector<U32>& outIndices, S32 minStripSize)
{
   outPrims.clear();
   outIndices.clear();
   outPrims.reserve(prims.size());
   outIndices.reserve(indices.size());
   Vector<U32> side;
   Source src;
   bool any = false;
   U32 lastWord = 0;

   for (const Primitive& prim : prims)
   {
      if (!src.load(prim, indices))
         continue;
      if (any && src.word != lastWord)
         flushSide(side, lastWord, outPrims, outIndices);
      lastWord = src.word;
      any = true;

      if (!src.isList() && src.count < minStripSize + 2)
      {
         stripToTriangles(src.entries, src.count, side);
         continue;
      }
      Primitive kept;
      kept.start = S32(outIndices.size());
      kept.count = src.isList() ? src.count - src.count % 3 : src.count;
      kept.material = src.word;
      outPrims.push_back(kept);
      append(outIndices, src.entries, kept.count);
   }
   flushSide(side, lastWord, outPrims, outIndices);
}

S32 TSMesh::getPolygonCount() const
{
   S32 count = 0;
   for (const Primitive& prim : primitives)
   {
      if (prim.material & Primitive::TypeMask)
         count += getMax(prim.count - 2, 0); // an empty strip draws nothing, not minus two
      else
         count += prim.count / 3;
   }
   return count;
}
