// Meshes: regrouping stored primitives, strip and fan triangles, polygon counts; tangents, bounds and
// encoded normals against numpy references; the interleaved vertex records.
#include "shapeTestSupport.h"

#include "gfx/gfxVertexColor.h"
#include "math/mMathFn.h"
#include "ts/tsMesh.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

using namespace shapetest;

namespace
{
   typedef TSMesh::Primitive Primitive;
   constexpr U32 Strip = Primitive::Strip;
   constexpr U32 Fan = Primitive::Fan;

   /// Stored primitives over one index list: each given by its kind and material word and its entries.
   struct Stored
   {
      Vector<Primitive> prims;
      Vector<U32> indices;

      // Appends one primitive and its entries. The start is read before the entries are added, so
      // after a strip of four the next primitive starts at 4. The word holds the kind bits
      // together with the material number, and an empty list gives a count of 0.
      Stored& add(U32 word, std::initializer_list<U32> entries)
      {
         Primitive p;
         p.start = S32(indices.size());
         p.count = S32(entries.size());
         p.material = word;
         prims.push_back(p);
         for (U32 e : entries)
            indices.push_back(e);
         // Returning the object lets calls be chained; the case tables copy the result before the
         // temporary goes away.
         return *this;
      }
   };

   // Cuts one primitive's entries out of the shared index list; start + count must lie within it.
   std::vector<U32> entriesOf(const Vector<U32>& indices, const Primitive& p)
   {
      return std::vector<U32>(indices.begin() + p.start, indices.begin() + p.start + p.count);
   }

   // Runs one of the two converters on n entries and copies the result into a std::vector, which
   // the tests compare with literal lists.
   std::vector<U32> triangles(const U32* e, S32 n, bool fan)
   {
      Vector<U32> out;
      if (fan)
         TSMesh::fanToTriangles(e, n, out);
      else
         TSMesh::stripToTriangles(e, n, out);
      return std::vector<U32>(out.begin(), out.end());
   }

   // Nine significant digits are enough to bring a float back unchanged from text, so the
   // reference computes from the same values as the mesh.
   std::string number(double v)
   {
      char text[32];
      std::snprintf(text, sizeof(text), "%.9g", v);
      return text;
   }

   // Reads consecutive floats from the address of x, so components must not exceed the members of
   // T: 3 for Point3F and 2 for Point2F.
   template <class T>
   std::string points(const Vector<T>& values, int components)
   {
      std::string out = "[";
      for (U32 i = 0; i < values.size(); ++i)
      {
         out += i ? ",[" : "[";
         const F32* p = &values[i].x;
         for (int c = 0; c < components; ++c)
            out += (c ? "," : "") + number(p[c]);
         out += "]";
      }
      return out + "]";
   }

   /// The mesh as meshReference.py takes it.
   std::string referenceInput(const TSMesh& mesh, const MatrixF& transform, S32 frame, bool withTable = false)
   {
      std::string json = "{\"positions\":" + points(mesh.positions, 3) + ",\"normals\":" + points(mesh.normals, 3) +
                         ",\"texCoords\":" + points(mesh.texCoords, 2) + ",\"primitives\":[";
      for (U32 i = 0; i < mesh.primitives.size(); ++i)
      {
         const Primitive& p = mesh.primitives[i];
         // A primitive goes over as start, count and its whole material word, so the reference
         // also sees the strip and fan bits.
         json += (i ? ",[" : "[") + std::to_string(p.start) + "," + std::to_string(p.count) + "," +
                 std::to_string(p.material) + "]";
      }
      json += "],\"indices\":[";
      for (U32 i = 0; i < mesh.indices.size(); ++i)
         json += (i ? "," : "") + std::to_string(mesh.indices[i]);
      json += "],\"transform\":[";
      for (int i = 0; i < 16; ++i)
         json += (i ? "," : "") + number(transform.m[i]);
      json += "],\"frame\":" + std::to_string(frame) + ",\"verticesPerFrame\":" + std::to_string(mesh.verticesPerFrame);
      // Only the normal encoding test sends the table; the answer then also holds the table row
      // chosen for each normal.
      if (withTable)
      {
         json += ",\"table\":[";
         for (int i = 0; i < 256; ++i)
         {
            const Point3F& t = TSMesh::normalTable[i];
            json += (i ? ",[" : "[") + number(t.x) + "," + number(t.y) + "," + number(t.z) + "]";
         }
         json += "]";
      }
      return json + "}";
   }

   /// Eight vertices in two frames of four, lists, a strip and a fan, one triangle whose texture
   /// coordinates have no area, and fewer texture coordinates than vertices.
   void makeMixedMesh(TSMesh& mesh)
   {
      // The fixed seed makes two calls in one program give equal meshes, which the test of
      // recorded bounds needs. The exact values may differ between standard libraries, but the
      // reference is sent the finished mesh and never regenerates it.
      std::mt19937 random(7);
      std::uniform_real_distribution<float> spread(-2.0f, 2.0f);
      for (int i = 0; i < 8; ++i)
      {
         mesh.positions.push_back(Point3F(spread(random), spread(random), spread(random)));
         Point3F n(spread(random), spread(random), spread(random));
         n.normalize();
         mesh.normals.push_back(n);
         // Seven texture coordinates for eight vertices leave vertex 7 without any.
         if (i < 7)
            mesh.texCoords.push_back(Point2F(spread(random), spread(random)));
      }
      // Vertex 6 is only in the triangle without texture area; vertex 7 has no texture coordinates.
      mesh.texCoords[5] = Point2F(1, 1);
      // With entries 4, 5 and 6 all at (1, 1), the triangle {4, 5, 6} has no area in texture
      // space.
      mesh.texCoords[6] = Point2F(1, 1);
      mesh.texCoords[4] = Point2F(1, 1);
      Stored s;
      s.add(0, {0, 1, 2, 2, 1, 3, 9}); // two whole triangles and a stray entry
      s.add(Strip, {3, 4, 0, 7});
      s.add(Fan, {1, 7, 2, 0, 3});
      s.add(0, {4, 5, 6});
      mesh.primitives = s.prims;
      mesh.indices = s.indices;
      // The stray entry 9 would lie past the eight vertices. It is replaced with 7, and it still
      // completes no triangle.
      mesh.indices[6] = 7;
      // Eight vertices at four per frame make two frames: frame 1 is vertices 4 to 7.
      mesh.verticesPerFrame = 4;
   }
}

TEST(MeshPrimitives, JoiningStripsOfOneMaterial)
{
   // Connectors repeat the last entry and the next strip's first, and pad so that the next strip
   // starts at an even place, which keeps its winding. After four entries two are enough (4 + 2 =
   // 6); after eleven it takes three (11 + 3 = 14). Whole triples only are taken from lists, and a
   // fan triangle with two equal corners, such as 0, 2, 2, is dropped.
   struct Case
   {
      const char* what;
      Stored stored;
      // At 4, the strip of six entries stays a strip while those of three and four become
      // triangles, so the limit is not simply fewer than four entries.
      S32 minStripSize;
      std::vector<std::vector<U32>> entries; // per output primitive
      // The expected material word per output primitive. Strips turned into triangles lose the
      // strip bit, and fans lose the fan bit, but both keep the material number.
      std::vector<U32> words;
   } cases[] = {
      {"strips of 4 and 5 join with two connectors",
       Stored().add(Strip, {0, 1, 2, 3}).add(Strip, {10, 11, 12, 13, 14}),
       1,
       {{0, 1, 2, 3, 3, 10, 10, 11, 12, 13, 14}},
       {Strip}},
      {"a third strip after an odd length takes three connectors",
       Stored().add(Strip, {0, 1, 2, 3}).add(Strip, {10, 11, 12, 13, 14}).add(Strip, {20, 21, 22}),
       1,
       {{0, 1, 2, 3, 3, 10, 10, 11, 12, 13, 14, 14, 14, 20, 20, 21, 22}},
       {Strip}},
      {"a strip of two entries adds nothing to its group", Stored().add(Strip, {5, 6}), 1, {{}}, {Strip}},
      {"another material word starts another group",
       Stored().add(Strip, {0, 1, 2}).add(Strip | 1, {3, 4, 5}).add(Strip | 1, {6, 7, 8}),
       1,
       {{0, 1, 2}, {3, 4, 5, 5, 5, 6, 6, 7, 8}},
       {Strip, Strip | 1}},
      {"triangle lists join in whole triples",
       Stored().add(2, {0, 1, 2, 3}).add(2, {4, 5, 6}),
       1,
       {{0, 1, 2, 4, 5, 6}},
       {2}},
      {"short strips wait in a triangle list after their group, without the strip bit",
       Stored()
          .add(Strip, {0, 1, 2, 3, 4, 5})
          .add(Strip, {6, 7, 8})
          .add(Strip, {9, 10, 11, 12})
          .add(Strip | 1, {1, 2, 3, 4, 5, 6}),
       4,
       {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11, 11, 10, 12}, {1, 2, 3, 4, 5, 6}},
       {Strip, 0, Strip | 1}},
      {"a fan turns into the triangles it draws",
       Stored().add(Fan | 3, {0, 1, 2, 3, 4}),
       1,
       {{0, 1, 2, 0, 2, 3, 0, 3, 4}},
       {3}},
      {"a fan joins the triangle lists of its material",
       Stored().add(3, {7, 8, 9}).add(Fan | 3, {0, 1, 2, 2}),
       1,
       {{7, 8, 9, 0, 1, 2}},
       {3}},
   };
   for (Case& c : cases)
   {
      Vector<Primitive> prims;
      Vector<U32> indices;
      TSMesh::joinStrips(c.stored.prims, c.stored.indices, prims, indices, c.minStripSize);
      // The sizes must agree before the loop indexes the expected entries and words.
      ASSERT_EQ(prims.size(), c.entries.size()) << c.what;
      for (U32 i = 0; i < prims.size(); ++i)
      {
         EXPECT_EQ(entriesOf(indices, prims[i]), c.entries[i]) << c.what << " " << i;
         EXPECT_EQ(prims[i].material, c.words[i]) << c.what << " " << i;
      }
   }
}

TEST(MeshPrimitives, SortedMeshesKeepEveryPrimitive)
{
   Stored s;
   // The two strips share a word and would be joined by joinStrips; here they must stay apart and
   // in order. The list's fourth entry, 9, completes no triple and is dropped.
   s.add(Strip | 2, {0, 1, 2, 3}).add(Strip | 2, {4, 5, 6}).add(2, {0, 1, 2, 9}).add(Fan | 2, {0, 1, 2, 3});
   Vector<Primitive> prims;
   Vector<U32> indices;
   TSMesh::keepPrimitives(s.prims, s.indices, prims, indices);
   ASSERT_EQ(prims.size(), 4u);
   EXPECT_EQ(entriesOf(indices, prims[0]), (std::vector<U32>{0, 1, 2, 3}));
   EXPECT_EQ(entriesOf(indices, prims[1]), (std::vector<U32>{4, 5, 6}));
   EXPECT_EQ(entriesOf(indices, prims[2]), (std::vector<U32>{0, 1, 2}));
   EXPECT_EQ(entriesOf(indices, prims[3]), (std::vector<U32>{0, 1, 2, 0, 2, 3}));
   // The fan is now a plain triangle list, so its word is the bare material number.
   EXPECT_EQ(prims[3].material, 2u);
}

TEST(MeshPrimitives, StripAndFanTriangles)
{
   const U32 a[] = {0, 1, 2, 3};
   const U32 b[] = {0, 1, 1, 2};
   const U32 c[] = {4, 5, 6, 7, 8};
   // Every second triangle of a strip swaps its first two corners, giving 2, 1, 3 instead of 1, 2,
   // 3, so that all of them face the same way.
   EXPECT_EQ(triangles(a, 4, false), (std::vector<U32>{0, 1, 2, 2, 1, 3}));
   EXPECT_EQ(triangles(b, 4, false), (std::vector<U32>{})) << "both triangles have two equal corners";
   EXPECT_EQ(triangles(c, 5, false), (std::vector<U32>{4, 5, 6, 6, 5, 7, 6, 7, 8}));
   EXPECT_EQ(triangles(c, 5, true), (std::vector<U32>{4, 5, 6, 4, 6, 7, 4, 7, 8}));
   // Fewer than three entries make no triangle.
   EXPECT_EQ(triangles(a, 2, false), (std::vector<U32>{}));
}

TEST(MeshPrimitives, PolygonCounts)
{
   TSMesh mesh;
   Stored s;
   // The strip of five gives 5 - 2 = 3 triangles and the list of nine gives 9 / 3 = 3. Only the
   // primitives are handed to the mesh, as the count needs no indices.
   s.add(Strip, {0, 1, 2, 3, 4}).add(0, {0, 1, 2, 3, 4, 5, 6, 7, 8});
   mesh.primitives = s.prims;
   EXPECT_EQ(mesh.getPolygonCount(), 6);
   Stored t;
   // The fan gives 2 and the list 1. The empty strip must give 0 and not 0 - 2, which would lower
   // the sum.
   t.add(Fan, {0, 1, 2, 3}).add(0, {0, 1, 2, 3}).add(Strip, {});
   mesh.primitives = t.prims;
   EXPECT_EQ(mesh.getPolygonCount(), 3) << "a list counts whole triples; an empty strip counts nothing";
}

TEST(MeshGeometry, TangentsAndBoundsMatchNumpy)
{
   TSMesh mesh;
   makeMixedMesh(mesh);
   MatrixF transform(Point3F(0.3f, -0.7f, 1.1f), Point3F(5, -2, 0.5f));
   for (S32 frame : {-1, 1})
   {
      SCOPED_TRACE(frame);
      const std::vector<double> ref = numbersIn(python("meshReference.py", {}, referenceInput(mesh, transform, frame)));
      // The answer is 42 numbers in a fixed order: four per tangent for eight vertices, then the
      // box's minimum and maximum, the centre and the radius.
      ASSERT_EQ(ref.size(), 8 * 4 + 6 + 3 + 1u);
      mesh.createTangents(mesh.positions, mesh.normals);
      ASSERT_EQ(mesh.tangents.size(), 8u);
      for (U32 i = 0; i < 8; ++i)
      {
         EXPECT_NEAR(mesh.tangents[i].x, ref[4 * i], 1e-5) << i;
         EXPECT_NEAR(mesh.tangents[i].y, ref[4 * i + 1], 1e-5) << i;
         EXPECT_NEAR(mesh.tangents[i].z, ref[4 * i + 2], 1e-5) << i;
         // The direction gets a tolerance, but w must match exactly.
         EXPECT_EQ(mesh.tangents[i].w, F32(ref[4 * i + 3])) << i;
      }
      // Vertex 6 is only in a triangle without texture area.
      EXPECT_EQ(mesh.tangents[6], Point4F(0, 0, 0, 1));

      Box3F box;
      Point3F center;
      F32 radius = 0;
      mesh.computeBounds(transform, box, frame, &center, &radius);
      // The box starts after the 8 * 4 tangent numbers, and the array below lists its ten values
      // in the reference's order.
      const double* b = &ref[32];
      const F32 got[10] = {box.minExtents.x, box.minExtents.y, box.minExtents.z, box.maxExtents.x, box.maxExtents.y,
                           box.maxExtents.z, center.x,         center.y,         center.z,         radius};
      for (int i = 0; i < 10; ++i)
         EXPECT_NEAR(got[i], b[i], 1e-5) << i;
   }
   // Built into vertex records, the same frames are measured from them.
   TSMesh recorded;
   makeMixedMesh(recorded);
   // The tangents are made while positions and normals are still separate vectors, because
   // prepareVertexArray empties them.
   recorded.createTangents(recorded.positions, recorded.normals);
   Box3F before, after;
   // The centre and the radius are optional: null pointers ask for the box alone.
   recorded.computeBounds(transform, before, 1, nullptr, nullptr);
   recorded.prepareVertexArray();
   // With the vectors empty, the second measurement can only come from the records, and it must
   // equal the first to the last bit.
   EXPECT_TRUE(recorded.positions.empty());
   recorded.computeBounds(transform, after, 1, nullptr, nullptr);
   EXPECT_EQ(before.minExtents, after.minExtents);
   EXPECT_EQ(before.maxExtents, after.maxExtents);
   // A frame past the vertices, and no vertices at all, give the zero box.
   Point3F center(9, 9, 9);
   // The outputs start at 9 so that zeros prove they were written. Frame 2 would begin at vertex
   // 8, just past the end.
   F32 radius = 9;
   recorded.computeBounds(transform, after, 2, &center, &radius);
   EXPECT_EQ(after.minExtents, Point3F(0, 0, 0));
   EXPECT_EQ(center, Point3F(0, 0, 0));
   EXPECT_EQ(radius, 0.0f);
}

TEST(MeshGeometry, EncodedNormalsAreTheClosestTableRows)
{
   TSMesh mesh;
   std::mt19937 random(11);
   // Normalising three normally distributed numbers spreads the directions evenly over the sphere.
   std::normal_distribution<float> gauss;
   for (int i = 0; i < 200; ++i)
   {
      Point3F n(gauss(random), gauss(random), gauss(random));
      n.normalize();
      // Each normal gets a dummy position, so both lists have the same length; without primitives
      // there is nothing to draw.
      mesh.positions.push_back(Point3F(0, 0, 0));
      mesh.normals.push_back(n);
   }
   for (int i = 0; i < 256; ++i)
      EXPECT_NEAR(TSMesh::normalTable[i].len(), 1.0f, 1e-6f) << i;
   EXPECT_EQ(TSMesh::normalTable[1], Point3F(-0.309804f, -0.731114f, 0.607860f));
   const std::vector<double> ref =
      numbersIn(python("meshReference.py", {}, referenceInput(mesh, MatrixF(true), -1, true)));
   ASSERT_GE(ref.size(), 200u);
   // The encoded normals are the last 200 numbers, so they are found from the end, whatever comes
   // before them.
   const double* encoded = &ref[ref.size() - 200];
   for (int i = 0; i < 200; ++i)
      EXPECT_EQ(TSMesh::encodeNormal(mesh.normals[i]), U8(encoded[i])) << i;
}

TEST(MeshGeometry, VertexRecordsInterleaveTheAttributes)
{
   for (U32 size : {48u, 64u})
   {
      TSMesh mesh;
      makeMixedMesh(mesh);
      mesh.createTangents(mesh.positions, mesh.normals);
      // There are fewer colours and second texture coordinates than vertices, to show what the
      // remaining records hold.
      mesh.colors = {ColorI(1, 2, 3, 4), ColorI(5, 6, 7, 8)};
      mesh.texCoords2 = {Point2F(0.5f, 0.25f)};
      // Copies are taken now, because prepareVertexArray leaves the mesh's own vectors empty.
      const Vector<Point3F> positions = mesh.positions;
      const Vector<Point4F> tangents = mesh.tangents;
      // The size selects the record layout, so it is set before the records are built. Only the
      // 64-byte record has a colour and second texture coordinates.
      mesh.vertexSize = size;
      mesh.prepareVertexArray();
      const TSMesh::TSMeshVertexArray& v = mesh.vertexData;
      ASSERT_TRUE(v.isReady());
      EXPECT_EQ(v.vertSize(), size);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(v.address()) % 16, 0u);
      EXPECT_TRUE(mesh.normals.empty() && mesh.tangents.empty() && mesh.texCoords.empty() && mesh.colors.empty());
      EXPECT_EQ(v.getPosition(3), positions[3]);
      EXPECT_EQ(v.getTangentW(5), tangents[5].w);
      EXPECT_EQ(v.getTangent(5), Point3F(tangents[5].x, tangents[5].y, tangents[5].z));
      EXPECT_EQ(v.getTexCoord(7), Point2F(0, 0)) << "a vertex without texture coordinates keeps zeros";
      if (size == 64)
      {
         // The colour in the device's byte order (B, G, R, A in memory); only where there is one.
         EXPECT_EQ(v.getColor(1), packVertexColor(ColorI(5, 6, 7, 8)));
         // Byte 56 of the second 64-byte record is the first byte of its colour, the blue value 7
         // of (5, 6, 7, 8).
         EXPECT_EQ(v.address()[64 + 56], 7);
         EXPECT_EQ(v.getColor(2), 0u);
         EXPECT_EQ(v.getTexCoord2(0), Point2F(0.5f, 0.25f));
         EXPECT_EQ(v.getTexCoord2(1), Point2F(0, 0));
      }
      // Refilled for writing, the vectors come back whole.
      mesh.refillForWrite();
      // Positions return exactly. The other vectors come back with one entry per record, so seven
      // texture coordinates become eight, the last being zeros.
      EXPECT_TRUE(mesh.positions == positions);
      EXPECT_EQ(mesh.texCoords.size(), 8u);
      EXPECT_EQ(mesh.colors.size(), size == 64 ? 8u : 0u);
   }
}
