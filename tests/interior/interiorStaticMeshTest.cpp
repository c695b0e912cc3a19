// Interior static meshes read and turned into batched buffers, against numpy: batches in the order of
// their first strip, strips as triangle lists either way round, tangent frames, and the vertex and index
// bytes the Direct3D 9 device of the recording back end holds.
#include "../gfx/D3D9/recordingStores.h"
#include "../gfx/D3D9/pcD3D9Fixture.h"
#include "interiorTestSupport.h"

#include "core/stream/memStream.h"
#include "interior/interiorStaticMesh.h"
#include "ts/tsMaterialList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using namespace interiortest;
using namespace pcD3D9Test;
using recordingStores::storeOf;

namespace
{
   /// A mesh as interiorFiles.py models it: its strips (material, start, count), vertices and placement.
   struct MeshLayout
   {
      struct Strip
      {
         // start and count select a run of MeshLayout::indices, and material and lightMap are the
         // values the strips are batched by.
         U32 material, lightMap, start, count;
         bool alpha = false;
      };
      std::vector<Strip> strips;
      std::vector<U16> indices;
      std::vector<Point3F> vertices;
      std::vector<Point2F> uvs;
      // Row by row, with the translation in the fourth column: a quarter turn about z, then a
      // shift. On its own it takes (x, y, z) to (1 - y, x + 2, z + 0.5), so (1, 0, 0) lands on (1,
      // 3, 0.5). It does not mirror.
      std::vector<F32> transform = {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 0.5f, 0, 0, 0, 1};
      Point3F scale = Point3F(1, 2, 1);

      // The same text goes to the script that writes the mesh bytes and to the numpy oracle, so
      // both start from one description.
      std::string json() const
      {
         std::ostringstream out;
         // Nine significant digits bring a 32-bit float back unchanged from text; the stream's
         // default of six would not.
         out.precision(9);
         out << "{\"primitives\": [";
         for (size_t i = 0; i < strips.size(); ++i)
            out << (i ? ", " : "") << "{\"alpha\": " << (strips[i].alpha ? "true" : "false")
                << ", \"extraA\": 1, \"extraB\": 2, \"materialIndex\": " << strips[i].material
                << ", \"lightMapIndex\": " << strips[i].lightMap << ", \"start\": " << strips[i].start
                << ", \"count\": " << strips[i].count
                << ", \"lmTexGenS\": [1, 0, 0, 0], \"lmTexGenT\": [0, 1, 0, 0], \"lmOffset\": [0, 0], \"lmSize\": [4, "
                   "4]}";
         out << "], \"indices\": [";
         for (size_t i = 0; i < indices.size(); ++i)
            out << (i ? ", " : "") << indices[i];
         // Closes the array that is still open before starting its own, so it may only be called
         // after another array, and the last one is closed by the text that follows. It runs once
         // per vertex whatever it writes, so uvs needs at least as many entries as vertices.
         auto points = [&](const char* name, auto each)
         {
            out << "], \"" << name << "\": [";
            for (size_t i = 0; i < vertices.size(); ++i)
               out << (i ? ", " : "") << each(i);
         };
         points("vertices",
                [&](size_t i)
                {
                   std::ostringstream p;
                   p.precision(9);
                   p << "[" << vertices[i].x << ", " << vertices[i].y << ", " << vertices[i].z << "]";
                   return p.str();
                });
         // Unit length, since 0.36 + 0.64 = 1, and the same for each vertex.
         points("normals", [&](size_t) { return std::string("[0, 0.6, 0.8]"); });
         points("texCoords",
                [&](size_t i)
                {
                   std::ostringstream p;
                   p.precision(9);
                   p << "[" << uvs[i].x << ", " << uvs[i].y << "]";
                   return p.str();
                });
         points("lightMapCoords",
                [&](size_t i)
                {
                   // The pair is swapped against texCoords: vertex 6 has (2, 0) there and (0, 2)
                   // here, so a mix-up of the two sets shows in the vertex values.
                   std::ostringstream p;
                   p.precision(9);
                   p << "[" << uvs[i].y << ", " << uvs[i].x << "]";
                   return p.str();
                });
         // Three names cover the material indices 0 to 2 used by the strips. The stored bounds of
         // -50 to 50 are far from the box around the vertices, which the bounds test depends on.
         out << "], \"materials\": {\"names\": [\"mesh_a\", \"mesh_b\", \"mesh_c\"]}, \"pictures\": [], \"flagA\": "
                "false, "
                "\"flagB\": true, \"bounds\": [-50, -50, -50, 50, 50, 50], \"transform\": [";
         for (size_t i = 0; i < 16; ++i)
            out << (i ? ", " : "") << transform[i];
         out << "], \"scale\": [" << scale.x << ", " << scale.y << ", " << scale.z << "]}";
         return out.str();
      }
   };

   /// A strip over a bent band of eight vertices: keys A, B, A and a strip of three.
   MeshLayout threeStrips()
   {
      MeshLayout m;
      m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}, {0, 2, 0}, {1, 2, 1}, {2, 0, 0}, {2, 1, 0.25f}};
      m.uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {2, 0}, {2, 1}};
      m.indices = {0, 1, 2, 3, 2, 3, 4, 5, 1, 6, 7};
      // Strips one and three share material 0 and light map 1 with another key between them. They
      // give 2 + 2 + 1 triangles: the second strip, over indices 2, 3, 4, 5, makes (2, 3, 4) and
      // (4, 3, 5).
      m.strips = {{0, 1, 0, 4}, {1, 1, 4, 4}, {0, 1, 8, 3}};
      return m;
   }

   // Never returns null: a failed read is recorded as a test failure and the mesh comes back as
   // the read left it.
   std::unique_ptr<InteriorStaticMesh> readMesh(const MeshLayout& layout)
   {
      const std::string bytes = python("interiorFiles.py", {"mesh-bytes"}, layout.json());
      MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()), true, false);
      auto mesh = std::make_unique<InteriorStaticMesh>();
      EXPECT_TRUE(mesh->read(stream));
      // A read that stops short of the end would leave data for whatever follows the mesh in a
      // real file, so the whole stream has to be used up.
      EXPECT_EQ(stream.getPosition(), stream.getStreamSize());
      return mesh;
   }

   std::vector<U32> renderIndices(const InteriorStaticMesh& mesh)
   {
      return std::vector<U32>(mesh.renderIndices.begin(), mesh.renderIndices.end());
   }

   /// The batches, triangles, draw records and vertices against the numpy oracle.
   void checkAgainstNumpy(const MeshLayout& layout, const InteriorStaticMesh& mesh, const char* name)
   {
      // The first number of each row tells its kind: 0 for the index list, 1 for a batch, 2 for a
      // draw record and anything else for a vertex. It is cut off before the row is stored.
      const auto rows = rowsOf(oracle("static-mesh", layout.json()));
      std::vector<std::vector<double>> batches, draws, vertices;
      std::vector<double> indices;
      for (const auto& row : rows)
      {
         const std::vector<double> rest(row.begin() + 1, row.end());
         if (row[0] == 0)
            indices = rest;
         else if (row[0] == 1)
            batches.push_back(rest);
         else if (row[0] == 2)
            draws.push_back(rest);
         else
            vertices.push_back(rest);
      }
      EXPECT_EQ(std::vector<double>(mesh.renderIndices.begin(), mesh.renderIndices.end()), indices) << name;
      // An ASSERT leaves only this helper, not the test that called it. It is needed here because
      // the loop below indexes both lists by the same number.
      ASSERT_EQ(mesh.renderPrimitives.size(), batches.size()) << name;
      for (U32 b = 0; b < batches.size(); ++b)
      {
         const InteriorStaticMesh::Primitive& p = mesh.renderPrimitives[b];
         EXPECT_EQ(std::vector<double>({double(p.start), double(p.count), double(p.alpha), double(p.materialIndex),
                                        double(p.lightMapIndex)}),
                   batches[b])
            << name << " batch " << b;
      }
      // Without a device there are no buffers to look at, so the check ends with the batches and
      // indices. The oracle's draw and vertex rows are then left unused.
      if (mesh.vertexBuffer.isNull())
         return;

      // What the device holds: 64-byte vertices and the indices, and one draw record per batch.
      const std::vector<U8>& vertexBytes = storeOf(mesh.vertexBuffer);
      // The size is settled first, because the loop copies 64 bytes per expected vertex straight
      // out of the store.
      ASSERT_EQ(vertexBytes.size(), vertices.size() * 64) << name;
      for (U32 v = 0; v < vertices.size(); ++v)
      {
         F32 held[16];
         std::memcpy(held, vertexBytes.data() + 64 * v, 64);
         // Sixteen floats fill the 64 bytes. They are compared within a tolerance because the
         // engine and numpy may round differently, while indices and counts must match exactly.
         for (U32 k = 0; k < 16; ++k)
            EXPECT_NEAR(held[k], vertices[v][k], 1e-5) << name << " vertex " << v << " value " << k;
      }
      const std::vector<U8>& indexBytes = storeOf(mesh.primitiveBuffer);
      // The device holds 16-bit indices: the 15 indices of threeStrips() take 30 bytes.
      ASSERT_EQ(indexBytes.size(), indices.size() * 2) << name;
      for (U32 i = 0; i < indices.size(); ++i)
      {
         U16 held;
         std::memcpy(&held, indexBytes.data() + 2 * i, 2);
         EXPECT_EQ(held, U16(indices[i])) << name;
      }
      ASSERT_EQ(mesh.primitiveBuffer->mPrimitiveCount, draws.size()) << name;
      for (U32 d = 0; d < draws.size(); ++d)
      {
         const GFXPrimitive& p = mesh.primitiveBuffer->mPrimitiveArray[d];
         EXPECT_EQ(std::vector<double>({double(p.type), double(p.startIndex), double(p.numPrimitives),
                                        double(p.minIndex), double(p.numVertices)}),
                   draws[d])
            << name << " draw " << d;
         // The indices count from the start of the one vertex buffer, so no draw may add an offset
         // to them.
         EXPECT_EQ(p.startVertex, 0u);
      }
   }

   class InteriorStaticMeshTest : public PCD3D9DeviceTest
   {
   };
}

TEST_F(InteriorStaticMeshTest, StripsBecomeBatchedTriangleListsOnTheDevice)
{
   // The device has to exist before a mesh is read, since reading is what builds the buffers and
   // without a device none are made.
   makeDevice();
   struct Case
   {
      const char* name;
      MeshLayout layout;
      std::vector<U32> triangles; ///< the first batch's, as the strips give them
   };
   MeshLayout mirrored = threeStrips();
   // One negative factor gives the placement a determinant of -2, which turns the triangles round:
   // the strip 1, 6, 7 becomes (6, 1, 7).
   mirrored.scale = Point3F(-1, 2, 1);
   MeshLayout shortStrip = threeStrips();
   // Material 2 with light map 0 is a key of its own, and two indices make no triangle, so this
   // adds a third batch that stays empty.
   shortStrip.strips.push_back({2, 0, 0, 2});
   MeshLayout flatUvs = threeStrips();
   for (Point2F& uv : flatUvs.uvs)
      uv = Point2F(0.5f, 0.5f);
   // Only vertex 7 differs. The last triangle, (1, 6, 7), still has two corners at (0.5, 0.5), so
   // no triangle spans any texture area and the tangent frames can't be solved from the
   // coordinates.
   flatUvs.uvs[7] = Point2F(0.75f, 0.25f);
   const Case cases[] = {
      // Keys A, B, A: two batches, A first with its strips in order. A strip of 4 under a placement that
      // keeps its turn: (p0, p1, p2), (p2, p1, p3).
      {"keys A, B, A", threeStrips(), {0, 1, 2, 2, 1, 3, 1, 6, 7}},
      // Mirrored: every triangle turned, (p1, p0, p2), (p1, p2, p3).
      {"a mirroring placement", mirrored, {1, 0, 2, 1, 2, 3, 6, 1, 7}},
      {"a strip of two", shortStrip, {0, 1, 2, 2, 1, 3, 1, 6, 7}},
      {"texture coordinates with no area", flatUvs, {0, 1, 2, 2, 1, 3, 1, 6, 7}},
   };
   for (const Case& c : cases)
   {
      auto mesh = readMesh(c.layout);
      ASSERT_FALSE(mesh->vertexBuffer.isNull()) << c.name;
      ASSERT_FALSE(mesh->primitiveBuffer.isNull()) << c.name;
      const InteriorStaticMesh::Primitive& first = mesh->renderPrimitives[0];
      // A batch's start and count address renderIndices, the triangle lists, and not the strip
      // indices that came from the file.
      EXPECT_EQ(std::vector<U32>(mesh->renderIndices.begin() + first.start,
                                 mesh->renderIndices.begin() + first.start + first.count),
                c.triangles)
         << c.name;
      checkAgainstNumpy(c.layout, *mesh, c.name);
   }
   auto shortOne = readMesh(shortStrip);
   // The keys are (0, 1), (1, 1) and (2, 0), in the order of their first strips.
   ASSERT_EQ(shortOne->renderPrimitives.size(), 3u);
   EXPECT_EQ(shortOne->renderPrimitives[2].count, 0u) << "a batch of strips too short for a triangle";
   // The empty batch keeps its draw record, so record and batch numbers stay in step.
   EXPECT_EQ(shortOne->primitiveBuffer->mPrimitiveArray[2].numPrimitives, 0u);
}

TEST(InteriorStaticMesh, TheStoredBoundsGiveWayToTheBoxAroundTheVertices)
{
   auto mesh = readMesh(threeStrips());
   EXPECT_EQ(mesh->bounds.minExtents, Point3F(0, 0, 0));
   // The box is taken from the raw vertices: y ends at 2, though the scale of 2 would bring it to
   // 4.
   EXPECT_EQ(mesh->bounds.maxExtents, Point3F(2, 2, 1));
   // With no vertices the box stays inside out, its minimum at the largest float and its maximum
   // at the lowest. Callers can't take it for a box at the origin.
   mesh->vertices.clear();
   mesh->computeBounds();
   EXPECT_EQ(mesh->bounds.minExtents, Point3F(3.4028235e38f, 3.4028235e38f, 3.4028235e38f));
   EXPECT_EQ(mesh->bounds.maxExtents, Point3F(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f));
}

TEST(InteriorStaticMesh, WithoutADeviceTheBatchesAreBuiltAndNoBufferIsMade)
{
   // The result depends on no device being left over from another test, so that is checked before
   // the mesh is read.
   ASSERT_FALSE(GFXDevice::devicePresent());
   const MeshLayout layout = threeStrips();
   auto mesh = readMesh(layout);
   EXPECT_TRUE(mesh->vertexBuffer.isNull());
   EXPECT_TRUE(mesh->primitiveBuffer.isNull());
   // Five triangles of three indices each, built without any graphics device.
   EXPECT_EQ(renderIndices(*mesh).size(), 15u);
   checkAgainstNumpy(layout, *mesh, "no device");
   ASSERT_NE(mesh->materialList, nullptr);
   EXPECT_EQ(mesh->materialList->size(), 3u);
   EXPECT_TRUE(mesh->storedFlagB);
   EXPECT_TRUE(mesh->prepareMaterials(""));
}
