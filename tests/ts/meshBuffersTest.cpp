// A mesh's vertex and index buffers on the recording back end: the vertex records against python's packing
// of the 48- and 64-byte layouts, the drawing record of each kind of primitive and of the 65,536-vertex
// windows of a large mesh, buffers reused or made anew, primitives that leave their window, and the plain
// draw of every record.
#include "drawSupport.h"

#include "../console/consoleCapture.h"
#include "shapeTestSupport.h"
#include "ts/tsRenderState.h"

#include <gtest/gtest.h>

using namespace drawtest;
using namespace pcD3D9Test;

namespace
{
   typedef TSMesh::Primitive Prim;

   // Builds one primitive over the index range from start to start + count. The kind of primitive
   // and the material share one field, so they are combined with OR; the default material of 0
   // leaves just the kind bits.
   Prim prim(S32 start, S32 count, U32 kind, U32 material = 0)
   {
      Prim p;
      p.start = start;
      p.count = count;
      p.material = kind | material;
      return p;
   }

   // Returns n consecutive values beginning at from, so iota(6) is 0 to 5, and n of 0 gives an
   // empty list. Used as an index list it makes the index at position i name vertex i, which keeps
   // the expected records easy to work out by hand.
   std::vector<U32> iota(U32 n, U32 from = 0)
   {
      std::vector<U32> out;
      for (U32 i = 0; i < n; ++i)
         out.push_back(from + i);
      return out;
   }

   // Gives each test the device of the base fixture and two vertex layouts: narrow for the 48-byte
   // records and wide for the 64-byte ones.
   class MeshBuffers : public DrawTest
   {
   protected:
      GFXVertexLayout narrow, wide;
      void SetUp() override
      {
         DrawTest::SetUp();
         makeShapeLayout(narrow, false);
         makeShapeLayout(wide, true);
      }
   };

   /// A shape of a rigid and a sorted strip of six, prepared while no device exists (a level loaded before
   /// the window opens), then the device.
   class MeshBuffersBeforeDevice : public DrawTest
   {
   protected:
      // The order is the point of this fixture: initVertexLayout has to run while GFX is still
      // null, so the base SetUp, which the other fixture runs first, comes last here.
      void SetUp() override
      {
         ASSERT_EQ(GFX, nullptr);
         makeShapeLayout(layout, false);
         shape = std::make_unique<TSShape>();
         // release() gives up the unique pointers, because the shape's mesh list takes raw ones.
         // The fields rigid and sorted are just extra views of the same meshes and must not be
         // used after the shape is reset.
         rigid = makeMesh(6, false, layout, {prim(0, 6, Prim::Strip)}, iota(6)).release();
         sorted = makeMesh(6, false, layout, {prim(0, 6, Prim::Strip)}, iota(6), true).release();
         shape->meshes.push_back(rigid);
         shape->meshes.push_back(sorted);
         shape->initVertexLayout();
         DrawTest::SetUp();
      }
      void TearDown() override
      {
         shape.reset(); // its buffers go before the device
         DrawTest::TearDown();
      }
      GFXVertexLayout layout;
      std::unique_ptr<TSShape> shape;
      TSMesh* rigid = nullptr;
      TSMesh* sorted = nullptr;
   };
}

TEST_F(MeshBuffers, VertexRecordsAreThePackedAttributes)
{
   for (bool isWide : {false, true})
   {
      SCOPED_TRACE(isWide ? "64-byte records" : "48-byte records");
      auto mesh = makeMesh(5, isWide, isWide ? wide : narrow, {prim(0, 5, Prim::Strip)}, iota(5));
      // The attributes are described before prepareVertexArray turns them into records, so the
      // reference is packed from the source values and not from the result under test.
      const std::string attributes = describeAttributes(*mesh);
      mesh->prepareVertexArray();
      mesh->createVBIB();
      const std::vector<U8> bytes = vertexBytes(mesh->vertexBuffer);
      // Five vertices make 240 bytes in the narrow layout and 320 in the wide one. Checking the
      // size first means a wrong record size fails here and not as a long hex mismatch.
      ASSERT_EQ(bytes.size(), 5u * mesh->vertexSize);
      // The script's output ends in a line break, so one is added to the hex text before the two
      // are compared.
      EXPECT_EQ(hex(bytes.data(), bytes.size()) + "\n", shapetest::python("drawReference.py", {"records"}, "[" + attributes + "]"));
   }
}

TEST_F(MeshBuffers, EachPrimitiveGetsItsDrawingRecord)
{
   // One table row: the mesh to build and the records expected of it, in the order of its
   // primitives.
   struct Case
   {
      const char* what;
      U32 vertices;
      std::vector<Prim> prims;
      std::vector<U32> indices;
      /// Per record: type, start vertex, minimum index, start index, primitives, vertices.
      std::vector<std::vector<U32>> records;
   };
   // Nine indices for the first window, then three for the second: 66,000 to 66,002 lie past
   // 65,536, the first vertex that a 16-bit index counted from 0 can't reach.
   std::vector<U32> large = iota(9);
   large.push_back(66000);
   large.push_back(66001);
   large.push_back(66002);
   // Primitive counts follow from the index counts: a strip or fan of n indices has n - 2
   // triangles (10 gives 8, 6 gives 4), a list has n / 3 (9 gives 3). The vertex count is that of
   // the window and not of the primitive, so both records of the 12-vertex mesh say 12, and the
   // second window of 70,000 vertices holds 70,000 - 65,536 = 4,464.
   const Case cases[] = {
      {"a strip of 10", 10, {prim(0, 10, Prim::Strip)}, iota(10), {{GFXTriangleStrip, 0, 0, 0, 8, 10}}},
      {"a list of 9", 9, {prim(0, 9, Prim::Triangles)}, iota(9), {{GFXTriangleList, 0, 0, 0, 3, 9}}},
      {"a fan of 6", 6, {prim(0, 6, Prim::Fan)}, iota(6), {{GFXTriangleFan, 0, 0, 0, 4, 6}}},
      {"a list beside a strip", 12, {prim(0, 6, Prim::Triangles), prim(6, 6, Prim::Strip)}, iota(12),
       {{GFXTriangleList, 0, 0, 0, 2, 12}, {GFXTriangleStrip, 0, 0, 6, 4, 12}}},
      {"70,000 vertices, the second primitive in the second window", 70000,
       {prim(0, 9, Prim::Triangles), prim(9, 3, Prim::Triangles)}, large,
       {{GFXTriangleList, 0, 0, 0, 3, 65536}, {GFXTriangleList, 65536, 65536, 9, 1, 4464}}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      auto mesh = makeMesh(c.vertices, false, narrow, c.prims, c.indices);
      mesh->prepareVertexArray();
      mesh->createVBIB();
      ASSERT_FALSE(mesh->primitiveBuffer.isNull());
      const GFXPrimitiveBuffer& buffer = *mesh->primitiveBuffer;
      ASSERT_EQ(buffer.mPrimitiveCount, c.records.size());
      for (U32 i = 0; i < c.records.size(); ++i)
      {
         const GFXPrimitive& r = buffer.mPrimitiveArray[i];
         EXPECT_EQ((std::vector<U32>{r.type, r.startVertex, r.minIndex, r.startIndex, r.numPrimitives, r.numVertices}),
                   c.records[i])
            << "record " << i;
         EXPECT_TRUE(mesh->isPrimitiveDrawn(i));
      }
      // The index buffer holds the low halves: 66,000 is 464 in its window.
      const std::vector<U8> bytes = indexBytes(mesh->primitiveBuffer);
      ASSERT_EQ(bytes.size(), c.indices.size() * 2);
      // Each index takes two bytes, low byte first. For 66,000 the expected value is 464, or
      // 0x01D0, stored as D0 then 01; the record's start vertex of 65,536 supplies the rest.
      for (U32 i = 0; i < c.indices.size(); ++i)
         ASSERT_EQ(U32(bytes[2 * i] | bytes[2 * i + 1] << 8), c.indices[i] & 0xFFFF) << "index " << i;
   }
}

TEST_F(MeshBuffers, BuffersAreReusedOrMadeAnew)
{
   auto mesh = makeMesh(80, false, narrow, {prim(0, 6, Prim::Triangles)}, iota(6));
   mesh->prepareVertexArray();
   // A buffer of 100 vertices takes the 80 records in its first 80.
   mesh->vertexBuffer.set(device, 100, &narrow, 48, GFXBufferTypeStatic);
   // The whole buffer is filled with a marker byte, so that afterwards the records createVBIB
   // wrote can be told from those it left alone.
   std::memset(mesh->vertexBuffer->lock(0, 100), 0xAB, 100 * 48);
   mesh->vertexBuffer->unlock();
   GFXVertexBuffer* before = mesh->vertexBuffer;
   // Taking the calls here discards those made by setting up the buffer, so the next take shows
   // just what createVBIB did.
   session().takeCalls();
   mesh->createVBIB();
   EXPECT_EQ(mesh->vertexBuffer.getPointer(), before);
   std::vector<U8> bytes = vertexBytes(mesh->vertexBuffer);
   ASSERT_EQ(bytes.size(), 100u * 48u);
   EXPECT_EQ(std::memcmp(bytes.data(), mesh->vertexData.address(), 80 * 48), 0);
   EXPECT_EQ(bytes[80 * 48], 0xAB) << "the records past the mesh's stay";
   std::vector<std::string> calls = session().takeCalls();
   EXPECT_TRUE(callsWith(calls, "CreateVertexBuffer").empty());
   EXPECT_EQ(callsWith(calls, "CreateIndexBuffer").size(), 1u);

   // The same index count keeps the index buffer; another makes a new one.
   GFXPrimitiveBuffer* indices = mesh->primitiveBuffer;
   mesh->createVBIB();
   EXPECT_EQ(mesh->primitiveBuffer.getPointer(), indices);
   EXPECT_TRUE(callsWith(session().takeCalls(), "CreateIndexBuffer").empty());
   // Three more indices raise the count from 6 to 9 while the vertices and the primitive table
   // stay the same, so the index count alone forces the new buffer.
   mesh->indices.push_back(7);
   mesh->indices.push_back(8);
   mesh->indices.push_back(9);
   mesh->createVBIB();
   EXPECT_NE(mesh->primitiveBuffer.getPointer(), indices);
   EXPECT_EQ(mesh->primitiveBuffer->mIndexCount, 9u);

   // A smaller buffer, or one of records of another size, is made anew.
   for (U32 size : {64u, 48u})
   {
      GFXVertexBufferHandleBase small;
      small.set(device, size == 48 ? 10 : 200, &wide, size, GFXBufferTypeStatic);
      GFXVertexBuffer* old = small;
      GFXPrimitiveBufferHandle primitives;
      // This overload works on the caller's handles, so the replacement shows up in small itself
      // and the mesh's own buffers play no part.
      mesh->createVBIB(small, primitives);
      EXPECT_NE(small.getPointer(), old) << size;
      EXPECT_EQ(small->mNumVerts, 80u);
      EXPECT_EQ(small->mVertexSize, 48u);
   }
}

// With zero vertices createVBIB must leave both handles null and make no device call, not even for
// an index buffer.
TEST_F(MeshBuffers, NothingIsMadeWithoutVertices)
{
   auto empty = makeMesh(0, false, narrow, {}, {});
   empty->prepareVertexArray();
   session().takeCalls();
   empty->createVBIB();
   EXPECT_TRUE(empty->vertexBuffer.isNull());
   EXPECT_TRUE(empty->primitiveBuffer.isNull());
   EXPECT_TRUE(session().takeCalls().empty());
}

// A plain TEST with no fixture, so no device is set up; the assertion makes sure an earlier test
// has not left one behind.
TEST(MeshBuffersWithoutDevice, NothingIsMade)
{
   ASSERT_EQ(GFX, nullptr);
   GFXVertexLayout layout;
   makeShapeLayout(layout, false);
   auto mesh = makeMesh(3, false, layout, {prim(0, 3, Prim::Triangles)}, iota(3));
   mesh->prepareVertexArray();
   mesh->createVBIB();
   EXPECT_TRUE(mesh->vertexBuffer.isNull());
   EXPECT_TRUE(mesh->primitiveBuffer.isNull());
}

// Follows the late path: the buffers are null after SetUp, render makes them and queues instances
// that name them, and a later draw uses the same ones.
TEST_F(MeshBuffersBeforeDevice, AreMadeAtTheFirstDrawOnceADeviceExists)
{
   for (TSMesh* mesh : {rigid, sorted})
   {
      ASSERT_TRUE(mesh->vertexBuffer.isNull());
      ASSERT_TRUE(mesh->primitiveBuffer.isNull());
   }
   // The same strip prepared with the device: the records and indices the late buffers must hold.
   auto twin = makeMesh(6, false, layout, {prim(0, 6, Prim::Strip)}, iota(6));
   twin->prepareVertexArray();
   twin->createVBIB();

   // Capture starts before the first draw, so the empty text checked at the end covers both the
   // making of the buffers and the drawing.
   ConsoleCapture console;
   TSRenderParams params;
   params.sceneState = view();
   GFXVertexBufferHandleBase unused;
   GFXPrimitiveBufferHandle unusedPrimitives;
   // The handles passed in stay empty; the instances are expected to name the mesh's own buffers
   // instead.
   for (TSMesh* mesh : {rigid, sorted})
      mesh->render(nullptr, params, false, {}, unused, unusedPrimitives);
   const std::vector<RenderInst*> insts = take();
   ASSERT_EQ(insts.size(), 2u);
   for (U32 i = 0; i < 2; ++i)
   {
      TSMesh* mesh = i == 0 ? rigid : sorted;
      SCOPED_TRACE(i == 0 ? "rigid" : "sorted");
      const MeshRenderInst* ri = static_cast<MeshRenderInst*>(insts[i]);
      EXPECT_EQ(ri->vertexBuffer, &mesh->vertexBuffer);
      ASSERT_FALSE(mesh->vertexBuffer.isNull());
      ASSERT_FALSE(mesh->primitiveBuffer.isNull());
      EXPECT_EQ(mesh->primitiveBuffer->mPrimitiveCount, 1u);
      EXPECT_EQ(vertexBytes(mesh->vertexBuffer), vertexBytes(twin->vertexBuffer));
      EXPECT_EQ(indexBytes(mesh->primitiveBuffer), indexBytes(twin->primitiveBuffer));
   }
   // Made once: the next frame draws from the same buffers.
   const GFXVertexBuffer* made = rigid->vertexBuffer.getPointer();
   ASSERT_TRUE(device->beginScene());
   session().takeCalls();
   for (TSMesh* mesh : {rigid, sorted})
      mesh->renderGeometry(unused, unusedPrimitives);
   // The arguments are type, base vertex, minimum index, vertices, start index and primitives: a
   // strip of 6 indices over 6 vertices gives 4 triangles. Two equal lines are expected, one for
   // each mesh.
   EXPECT_EQ(callsWith(session().takeCalls(), "DrawIndexedPrimitive("),
             (std::vector<std::string>(2, "DrawIndexedPrimitive(TRIANGLESTRIP, 0, 0, 6, 0, 4)")));
   device->endScene();
   EXPECT_EQ(rigid->vertexBuffer.getPointer(), made);
   EXPECT_EQ(console.text(), "");
}

TEST_F(MeshBuffers, APrimitiveLeavingItsWindowIsFoundWarnedOnceAndNotDrawn)
{
   // The second list's indices straddle the end of the first window.
   std::vector<U32> indices = iota(3);
   // 65,534 and 65,535 are the last vertices of the first window and 65,536 is the first of the
   // second. Counted from vertex 0, the last one would wrap to 0 in 16 bits, so no single window
   // can hold this triangle.
   for (U32 index : {65534u, 65535u, 65536u})
      indices.push_back(index);
   auto mesh = makeMesh(70000, false, narrow, {prim(0, 3, Prim::Triangles), prim(3, 3, Prim::Triangles)}, indices);
   mesh->prepareVertexArray();
   ConsoleCapture console;
   mesh->createVBIB();
   EXPECT_TRUE(mesh->isPrimitiveDrawn(0));
   EXPECT_FALSE(mesh->isPrimitiveDrawn(1));
   GFXPrimitiveBufferHandle other;
   GFXVertexBufferHandleBase otherVertices;
   // A second build into other handles meets the same bad primitive again, yet the count below
   // must stay at one warning.
   mesh->createVBIB(otherVertices, other);
   U32 warnings = 0;
   for (const auto& line : console.all())
      warnings += line.level == U32(ConsoleLogEntry::Warning);
   EXPECT_EQ(warnings, 1u);

   // Neither a render instance nor a draw is made for it.
   TSRenderParams params;
   params.sceneState = view();
   // The surviving instance must carry primitiveIndex 0: the list that fits is still drawn, and
   // just the one that leaves its window is dropped.
   mesh->innerRender(nullptr, params, mesh->vertexBuffer, mesh->primitiveBuffer);
   const std::vector<RenderInst*> insts = take();
   ASSERT_EQ(insts.size(), 1u);
   EXPECT_EQ(static_cast<MeshRenderInst*>(insts[0])->primitiveIndex, 0u);
   ASSERT_TRUE(device->beginScene());
   session().takeCalls();
   mesh->renderGeometry(mesh->vertexBuffer, mesh->primitiveBuffer);
   EXPECT_EQ(callsWith(session().takeCalls(), "DrawIndexedPrimitive(").size(), 1u);
   device->endScene();
}

TEST_F(MeshBuffers, ThePlainDrawDrawsEveryRecordInOrder)
{
   auto mesh = makeMesh(12, false, narrow, {prim(0, 6, Prim::Triangles), prim(6, 6, Prim::Strip)}, iota(12));
   mesh->prepareVertexArray();
   mesh->createVBIB();
   ASSERT_TRUE(device->beginScene());
   session().takeCalls();
   GFXVertexBufferHandleBase unused;
   GFXPrimitiveBufferHandle unusedPrimitives;
   mesh->renderGeometry(unused, unusedPrimitives);
   // Both draws cover the same 12 vertices and differ in where they start: the list reads indices
   // 0 to 5 for 2 triangles, the strip starts at index 6 for 4.
   EXPECT_EQ(callsWith(session().takeCalls(), "DrawIndexedPrimitive("),
             (std::vector<std::string>{"DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 12, 0, 2)",
                                       "DrawIndexedPrimitive(TRIANGLESTRIP, 0, 0, 12, 6, 4)"}));
   device->endScene();
}

TEST_F(MeshBuffers, ASortedMeshGetsBuffersItsInstancesDrawFrom)
{
   // Sorted meshes keep their vectors instead of building records; the shape's layout still gives them
   // buffers, or their instances would name empty ones.
   auto made = makeMesh(6, false, narrow, {prim(0, 6, Prim::Strip)}, iota(6), true);
   ASSERT_EQ(made->getMeshType(), TSMesh::SortedType);
   const std::string attributes = describeAttributes(*made);
   TSShape shape;
   TSMesh* mesh = made.release();
   shape.meshes.push_back(mesh);
   // No createVBIB call is made in this test: laying out the shape has to create the buffers by
   // itself, as a device already exists.
   shape.initVertexLayout();
   ASSERT_FALSE(mesh->vertexBuffer.isNull());
   const std::vector<U8> bytes = vertexBytes(mesh->vertexBuffer);
   EXPECT_EQ(hex(bytes.data(), bytes.size()) + "\n", shapetest::python("drawReference.py", {"records"}, "[" + attributes + "]"));
   ASSERT_FALSE(mesh->primitiveBuffer.isNull());
   EXPECT_EQ(mesh->primitiveBuffer->mPrimitiveArray[0].numPrimitives, 4u);

   TSRenderParams params;
   params.sceneState = view();
   GFXVertexBufferHandleBase unused;
   GFXPrimitiveBufferHandle unusedPrimitives;
   mesh->render(nullptr, params, false, {}, unused, unusedPrimitives);
   const std::vector<RenderInst*> insts = take();
   ASSERT_EQ(insts.size(), 1u);
   const MeshRenderInst* ri = static_cast<MeshRenderInst*>(insts[0]);
   // The addresses of the mesh's handles are compared, not the buffers behind them, so an instance
   // pointing at the empty handles passed to render would fail.
   EXPECT_EQ(ri->vertexBuffer, &mesh->vertexBuffer);
   EXPECT_EQ(ri->primitiveBuffer, &mesh->primitiveBuffer);
}

TEST_F(MeshBuffers, AMeshAddedByEditingGetsBuffersOfItsRecords)
{
   // The two boxes differ in size, so matching bytes at the end show that the added mesh holds the
   // source's records and not those of the target's own box.
   auto source = billboardBoxShape(Point3F(-1, -1, -1), Point3F(1, 1, 1), "A", 8, 0, 0.0f, false, 32);
   auto target = billboardBoxShape(Point3F(0, 0, 0), Point3F(2, 3, 4), "B", 8, 0, 0.0f, false, 32);
   // The objects are renamed because meshes are looked up by object name followed by a number, as
   // in "cube64" and "box32".
   source->objects[0].nameIndex = source->addName("cube");
   target->objects[0].nameIndex = target->addName("box");
   const TSMesh* from = source->findMesh("cube64");
   ASSERT_TRUE(from);
   ASSERT_TRUE(target->addMesh(source.get(), "cube64", "box32"));
   TSMesh* added = target->findMesh("box32");
   ASSERT_TRUE(added);
   // The added mesh must be a separate object from the source's, with buffers of its own.
   ASSERT_NE(added, from);
   ASSERT_FALSE(added->vertexBuffer.isNull());
   ASSERT_FALSE(added->primitiveBuffer.isNull());
   // Four corners for each of six faces make 24 records, 1,152 bytes at 48 bytes each.
   EXPECT_EQ(vertexBytes(added->vertexBuffer).size(), 24u * 48u) << "the box's 24 corners";
   EXPECT_EQ(vertexBytes(added->vertexBuffer), vertexBytes(from->vertexBuffer));
   EXPECT_EQ(indexBytes(added->primitiveBuffer), indexBytes(from->primitiveBuffer));
}
