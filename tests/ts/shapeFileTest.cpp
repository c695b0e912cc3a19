// Shape files: what the engine writes, read by an outside reader; files of every version written by an
// outside writer, read and written again; header and corruption cases.
#include "shapeTestSupport.h"

#include "console/consoleCapture.h"
#include "core/stream/memStream.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeBuffer.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsSortedMesh.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace shapetest;

namespace
{
   // Builds shapes in memory, writes them to bytes and tests both directions: an external reader
   // reports the stored fields, and the engine's own reader must give back an equal shape or
   // refuse with one message. Damage is done in two ways. putU32 overwrites words of a finished
   // file, for the header and the counts, while the structure cases break an index in memory and
   // let the writer store it. Both helpers copy four bytes in the machine's byte order and need at
   // + 4 to lie within the string.
   void putU32(std::string& bytes, size_t at, U32 value)
   {
      std::memcpy(&bytes[at], &value, 4);
   }

   U32 getU32(const std::string& bytes, size_t at)
   {
      U32 value;
      std::memcpy(&value, &bytes[at], 4);
      return value;
   }
}

TEST(ShapeFile, WrittenShapesReadInAnOutsideReaderWithEveryValue)
{
   auto shape = makeRichShape();
   const std::string bytes = write(*shape);
   EXPECT_EQ(compareWithFile(*shape, bytes), "same");

   // The stream layout: checkpoints 0, 1, 2 ... in each stream, each stream exactly as long as its values.
   const auto fields = fileFields(bytes, {"file.checkpointsInOrder", "file.streamsExact", "file.setsMinimal",
                                          "file.bytesLeft", "meshes.2", "meshes.6", "meshes.3.radius",
                                          "meshes.4.shareIndex", "meshes.4.texCoords2", "exporter"});
   // The values come back in the order asked for. The count is checked with ASSERT because the
   // lines below index the list directly.
   ASSERT_EQ(fields.size(), 10u);
   EXPECT_EQ(fields[0], "true");
   EXPECT_EQ(fields[1], "true");
   EXPECT_EQ(fields[2], "true");
   EXPECT_EQ(fields[3], "0");
   EXPECT_EQ(fields[4], "null") << "a null slot is stored empty";
   EXPECT_EQ(fields[5], "null") << "a slot no object uses is stored empty";
   // The fraction is cut off, not rounded, or 2.9 would be stored as 3.
   EXPECT_EQ(fields[6], "2") << "radius 2.9 is stored as a whole number";
   EXPECT_EQ(fields[7], "0") << "a mesh with the same arrays as mesh 0 shares them";
   EXPECT_EQ(fields[8], "[]");
   EXPECT_EQ(fields[9], "7");
}

TEST(ShapeFile, ReadingAWrittenShapeGivesTheSameShape)
{
   auto shape = makeRichShape();
   const std::string bytes = write(*shape);
   auto again = read(bytes);
   ASSERT_TRUE(again);
   EXPECT_EQ(firstDifference(describe(*again), describe(*shape)), "");
   EXPECT_EQ(again->readVersion, 26);
   // Null slots are kept in the list: objects refer to meshes by slot number, so closing a gap
   // would shift the meshes behind it.
   EXPECT_EQ(again->meshes.size(), shape->meshes.size());
   EXPECT_EQ(again->meshes[2], nullptr);
   EXPECT_EQ(again->meshes[6], nullptr);
   EXPECT_EQ(again->meshes[3]->radius, 2.0f);
   // The sorted mesh kept its two strips of one material.
   EXPECT_EQ(again->meshes[3]->primitives.size(), 2u);
   // The shared mesh took mesh 0's arrays.
   EXPECT_EQ(again->meshes[4]->shareIndex, 0);
   EXPECT_EQ(again->vertexSize, 64u);
   // And written again, the bytes are the same.
   EXPECT_TRUE(write(*again) == bytes);
}

TEST(ShapeFile, ShapeBufferStreamsPadToWholeWords)
{
   ShapeBuffer buffer;
   buffer.beginWrite();
   buffer.write32(0xAABBCCDD);
   const U16 halves[5] = {1, 2, 3, 4, 5};
   buffer.write16(halves, 5);
   const U8 bytes[6] = {9, 8, 7, 6, 5, 4};
   buffer.write8(bytes, 6);
   U32 start16 = 0, start8 = 0;
   // The packed result has the 32-bit values first, then the 16-bit, then the 8-bit ones, and both
   // starts count words. Here word 0 is the 32-bit value, words 1 to 3 hold the five halves, and
   // words 4 and 5 the six bytes.
   const std::vector<U32> words = buffer.packWritten(&start16, &start8);
   EXPECT_EQ(start16, 1u);
   EXPECT_EQ(start8, 4u) << "five 16-bit values take three words";
   EXPECT_EQ(words.size(), 6u) << "six bytes take two words";
   EXPECT_EQ(words[3], 5u) << "the pad after the last 16-bit value is zero";
   // The first byte of a group goes into the lowest bits: the last two bytes, 5 and 4, give
   // 0x0405, with zeros above them.
   EXPECT_EQ(words[5], 0x0405u);
}

TEST(ShapeFile, HeaderVersionsAndExporterBits)
{
   struct Case
   {
      U32 word;
      bool ok;
      S32 exporter;
      const char* error;
   } cases[] = {
      {26 | 0x5500 | (1u << 16), true, 1, nullptr},
      {26 | 0xFFFF0000u, true, -1, nullptr},
      {27, false, 0, "Error: attempt to load a version 27 dts-shape, can currently only load version 26 and before."},
      {18, false, 0, "... Shape with old version."},
   };
   auto shape = makeRichShape();
   const std::string good = write(*shape);
   for (const Case& c : cases)
   {
      std::string bytes = good;
      putU32(bytes, 0, c.word);
      ConsoleCapture console;
      // The qualified name is needed because the variable is also called read and already hides
      // the function in its own initializer.
      auto read = shapetest::read(bytes);
      EXPECT_EQ(bool(read), c.ok) << std::hex << c.word;
      if (read)
      {
         EXPECT_EQ(read->exporterVersion, c.exporter);
      }
      else
      {
         EXPECT_EQ(console.errors(), std::vector<std::string>{c.error});
      }
   }
   ConsoleCapture console;
   // Ten bytes end inside the header, which is four words long.
   EXPECT_FALSE(read(good.substr(0, 10)));
   EXPECT_EQ(console.errors(), std::vector<std::string>{"Error: bad shape file."});
}

TEST(ShapeFile, CutOrCorruptFilesFailCleanly)
{
   auto shape = makeRichShape();
   const std::string good = write(*shape);
   const U32 size = getU32(good, 4);
   std::vector<std::string> bad;
   // The cuts fall inside the header, shortly behind it, in the middle of the data and one byte
   // before the end.
   for (size_t cut : {size_t(4), size_t(20), good.size() / 2, good.size() - 1})
      bad.push_back(good.substr(0, cut));
   // Header sizes that point outside the buffer or out of order.
   for (auto [at, value] : std::vector<std::pair<size_t, U32>>{{4, 0xFFFFFFF0}, {8, size + 1}, {12, 1}, {12, size + 5}})
   {
      std::string b = good;
      putU32(b, at, value);
      bad.push_back(b);
   }
   // Counts at the buffer's start: every one of them made huge or negative.
   for (U32 word = 0; word < 19; ++word)
      for (U32 value : {0x7FFFFFFFu, 0xFFFFFFFFu, 3000u})
      {
         std::string b = good;
         putU32(b, 16 + 4 * word, value);
         bad.push_back(b);
      }
   for (const std::string& bytes : bad)
   {
      ConsoleCapture console;
      auto read = shapetest::read(bytes);
      // A changed word need not make the file unreadable, so success is accepted. What is required
      // is that reading returns, and that a refusal reports this one message.
      if (!read)
      {
         EXPECT_EQ(console.errors(), std::vector<std::string>{"Error: bad shape file."});
      }
   }
}

TEST(ShapeFile, StructureNoInstanceCouldUseIsRefused)
{
   // Each case breaks one index of an otherwise good shape in memory, then writes and reads it.
   struct Case
   {
      const char* what;
      // A plain function pointer is enough, as the lambdas capture nothing.
      void (*breakIt)(TSShape&);
   } cases[] = {
      {"parent after child", [](TSShape& s) { s.nodes[1].parentIndex = 3; }},
      {"parent in another subshape", [](TSShape& s) { s.nodes[4].parentIndex = 0; }},
      {"parent out of range", [](TSShape& s) { s.nodes[2].parentIndex = -7; }},
      {"object node out of range", [](TSShape& s) { s.objects[0].nodeIndex = 5; }},
      {"object mesh slots past the meshes", [](TSShape& s) { s.objects[2].meshCount = 3; }},
      {"subshape nodes past the nodes", [](TSShape& s) { s.subshapeNodeCount[1] = 2; }},
      {"detail subshape out of range", [](TSShape& s) { s.details[0].subshape = 2; }},
      {"smallest visible detail out of range", [](TSShape& s) { s.smallestVisibleDetail = 4; }},
      {"name index out of range", [](TSShape& s) { s.objects[1].nameIndex = 99; }},
      {"IFL placeholder outside the material list", [](TSShape& s) { s.iflMaterials[0].materialSlot = 3; }},
      {"sequence of no keyframes", [](TSShape& s) { s.sequences[1].keyframeCount = 0; }},
      {"rotations past the array", [](TSShape& s) { s.sequences[1].firstRotation = 7; }},
      {"scales past the array", [](TSShape& s) { s.sequences[0].firstScale = 1; }},
      {"ground frames past the arrays", [](TSShape& s) { s.sequences[0].groundFrameCount = 3; }},
      {"triggers past the list", [](TSShape& s) { s.sequences[0].triggerCount = 3; }},
      {"object states past the array", [](TSShape& s) { s.sequences[1].firstObjectState = 4; }},
      {"animated node the shape lacks", [](TSShape& s) { s.sequences[0].rotationNodes.add(5); }},
      {"mesh index past the vertices", [](TSShape& s) { s.meshes[0]->indices[2] = 4; }},
      {"primitive past the indices", [](TSShape& s) { s.meshes[3]->primitives[1].count = 4; }},
   };
   for (const Case& c : cases)
   {
      auto shape = makeRichShape();
      c.breakIt(*shape);
      // Relies on the writer storing broken indices as they are, so that the refusal comes from
      // the reader.
      const std::string bytes = write(*shape);
      ConsoleCapture console;
      EXPECT_FALSE(read(bytes)) << c.what;
      EXPECT_EQ(console.errors(), std::vector<std::string>{"Error: bad shape file."}) << c.what;
   }
}

TEST(ShapeFile, TooManyNodesForAnIndexSetAreRefused)
{
   auto shape = makeRichShape();
   // The two default arrays have one entry for each node and must grow with the nodes. The added
   // nodes have no name, no parent and no place in a subshape.
   while (shape->nodes.size() < 2049)
   {
      shape->nodes.push_back(TSShape::Node{-1, -1, -1, -1, -1});
      shape->defaultRotations.push_back(PackedQuat());
      shape->defaultTranslations.push_back(Point3F(0, 0, 0));
   }
   const std::string bytes = write(*shape);
   ConsoleCapture console;
   EXPECT_FALSE(read(bytes));
   shape->nodes.setSize(2048);
   shape->defaultRotations.setSize(2048);
   shape->defaultTranslations.setSize(2048);
   // The same filler nodes pass at 2048, so the refusal above was due to their number and not to
   // their contents.
   EXPECT_TRUE(read(write(*shape))) << "2048 nodes fit";
}

TEST(ShapeFile, SharingIsWrittenOnlyWhereItReadsBackTheSame)
{
   struct Case
   {
      const char* what;
      void (*change)(TSShape&);
   } cases[] = {
      {"the source is an empty slot", [](TSShape& s) { s.meshes[4]->shareIndex = 2; }},
      {"the source comes later", [](TSShape& s) { s.meshes[4]->shareIndex = 5; }},
      {"the source is stored as empty, being in no object",
       [](TSShape& s)
       {
          s.objects[0].meshCount = 0; // slots 0..2 belong to no object now
       }},
      {"the arrays differ",
       [](TSShape& s)
       {
          TSMesh& mesh = *s.meshes[4];
          // The order matters: the separate arrays are filled first so that there is a position to
          // change, then the packed vertices are marked as out of date, and only then are they
          // built again with the new value.
          mesh.refillForWrite();
          mesh.positions[1].z = 0.5f;
          mesh.vertexData.setReady(false);
          mesh.prepareVertexArray();
       }},
   };
   for (const Case& c : cases)
   {
      auto shape = makeRichShape();
      c.change(*shape);
      const std::string bytes = write(*shape);
      EXPECT_EQ(fileFields(bytes, {"meshes.4.shareIndex"}), std::vector<std::string>{"-1"}) << c.what;
      auto again = read(bytes);
      ASSERT_TRUE(again) << c.what;
      // Positions are compared after both meshes have refilled their separate arrays, since these
      // need not be filled while the packed vertex data is in use.
      again->meshes[4]->refillForWrite();
      shape->meshes[4]->refillForWrite();
      EXPECT_TRUE(again->meshes[4]->positions == shape->meshes[4]->positions) << c.what;
   }
}

TEST(ShapeFile, EveryVertexGetsOneStoredNormal)
{
   // A sorted mesh keeps its vectors: two normals for four positions are stored as four, the last two 0.
   auto shape = makeRichShape();
   // Leaves fewer normals than positions. The reader expects one for each vertex, so a short list
   // has to be padded or the values stored after it would be read from the wrong place.
   shape->meshes[3]->normals.setSize(2);
   const std::string bytes = write(*shape);
   EXPECT_EQ(fileFields(bytes, {"meshes.3.normals", "file.streamsExact"}),
             (std::vector<std::string>{"[[1065353216,0,0],[1065353216,0,0],[0,0,0],[0,0,0]]", "true"}));
   EXPECT_TRUE(read(bytes));
}
