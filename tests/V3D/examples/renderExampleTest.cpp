// The render examples without a device: the cube's vertices against cubeReference.py, the updates read
// back into a client copy, the mesh example's missing material, and the shape example's reload rule.
#include "../../console/consoleCapture.h"
#include "../../console/scriptDirFixture.h"
#include "../boxShapes.h"

#include "V3D/examples/renderExampleCube.h"
#include "V3D/examples/renderMeshExample.h"
#include "V3D/examples/renderObjectExample.h"
#include "V3D/examples/renderShapeExample.h"
#include "V3D/gameFrameworkHooks.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/sceneGraph.h"
#include "sim/netConnection.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
   // Runs the Python reference and returns its output by lines. The half extents are split at
   // spaces, so "1 2 0.25" becomes three arguments. A failed run is only an EXPECT here; the
   // callers' ASSERT on 36 lines stops them from indexing a short list.
   std::vector<std::string> reference(const char* kind, const char* half)
   {
      std::istringstream words(half);
      std::vector<std::string> args = {"/usr/bin/python3",
                                       std::string(SKELMORE_TEST_SOURCE_DIR) + "/V3D/examples/cubeReference.py", kind};
      for (std::string w; words >> w;)
         args.push_back(w);
      const ToolResult result = runTool(args);
      EXPECT_EQ(result.exitCode, 0) << result.output;
      std::vector<std::string> lines;
      std::istringstream in(result.output);
      for (std::string line; std::getline(in, line);)
         lines.push_back(line);
      return lines;
   }

   // Both sides are compared as text, so this format must match the script's. %g keeps six
   // significant digits and drops trailing zeros: 0.25 gives "0.25" and 1 gives "1".
   std::string text(F32 v)
   {
      char out[32];
      std::snprintf(out, sizeof(out), "%g", v);
      return out;
   }

   // The buffer starts as 1024 zero bytes, so flags read past what was written come out clear.
   struct Packet
   {
      std::vector<U8> bytes = std::vector<U8>(1024);
   };

   // packUpdate gets a null connection, so what is tested must not depend on one. The stream
   // writes straight into the packet's bytes, which is why the packet can be returned without
   // copying anything out of the stream.
   template <class T> Packet pack(T* from, U32 mask)
   {
      Packet out;
      BitStream stream(out.bytes.data(), S32(out.bytes.size()));
      from->packUpdate(nullptr, mask, &stream);
      return out;
   }
   // A new stream is opened for each call, so reading starts at the first bit again.
   template <class T> void unpack(Packet& packet, T* to)
   {
      BitStream stream(packet.bytes.data(), S32(packet.bytes.size()));
      to->unpackUpdate(nullptr, &stream);
   }

   class RenderExampleTest : public ScriptDirTest
   {
   protected:
      // The scene graphs must exist before an object registers, since registration puts it in one.
      // Clearing the last error keeps a message from an earlier test out of this one's checks.
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         SceneGraph::createGameSceneGraphs();
         NetConnection::clearLastError();
      }
      void TearDown() override
      {
         // Objects go in reverse order of creation, and all before the graphs they are in. Entries
         // already deleted have turned null and are skipped.
         for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (*it)
               (*it)->deleteObject();
         NetConnection::clearLastError();
         SceneGraph::destroyGameSceneGraphs();
         ScriptDirTest::TearDown();
      }
      template <class T> T* make(bool ghost)
      {
         auto* object = new T;
         // The mark comes before registration, because it decides whether the object is a client
         // copy or a server object.
         if (ghost)
            object->markAsGhost(1);
         EXPECT_TRUE(object->registerObject());
         made.push_back(object);
         return object;
      }
      std::vector<SimObjectPtr<SimObject>> made;
   };
}

TEST(RenderExampleCubeTables, MatchPython)
{
   for (const char* half : {"0.5 0.5 0.5", "1 2 0.25"})
   {
      SCOPED_TRACE(half);
      std::istringstream in(half);
      Point3F h;
      in >> h.x >> h.y >> h.z;
      RenderExampleCube::VertexPNC coloured[RenderExampleCube::VertexCount];
      RenderExampleCube::VertexPNT textured[RenderExampleCube::VertexCount];
      RenderExampleCube::fillColoured(h, coloured);
      RenderExampleCube::fillTextured(h, textured);
      const std::vector<std::string> c = reference("coloured", half);
      const std::vector<std::string> t = reference("textured", half);
      // Two triangles on each of 6 faces give 36 corners. The loop below indexes both lists, so a
      // wrong count must end the test.
      ASSERT_EQ(c.size(), 36u);
      ASSERT_EQ(t.size(), 36u);
      for (U32 i = 0; i < 36; ++i)
      {
         const RenderExampleCube::VertexPNC& v = coloured[i];
         // The colour is compared as one packed integer, so the order of its channels is checked
         // too.
         EXPECT_EQ(text(v.point.x) + " " + text(v.point.y) + " " + text(v.point.z) + " " + text(v.normal.x) + " " +
                      text(v.normal.y) + " " + text(v.normal.z) + " " + std::to_string(v.color),
                   c[i])
            << i;
         const RenderExampleCube::VertexPNT& w = textured[i];
         EXPECT_EQ(text(w.point.x) + " " + text(w.point.y) + " " + text(w.point.z) + " " + text(w.normal.x) + " " +
                      text(w.normal.y) + " " + text(w.normal.z) + " " + text(w.texCoord.x) + " " + text(w.texCoord.y),
                   t[i])
            << i;
      }
   }
}

TEST_F(RenderExampleTest, TheTransformAndScaleReachTheClientCopy)
{
   auto* server = make<RenderObjectExample>(false);
   // The matrix is given a rotation as well as a position, so the loop over all 16 elements would
   // notice a transposed or partly sent matrix.
   MatrixF at(Point3F(0.0f, 0.0f, 1.0f));
   at.setPosition(Point3F(3, 4, 5));
   server->setScale(Point3F(2, 3, 4));
   server->setTransform(at);
   EXPECT_TRUE(server->getDirtyMask() & RenderObjectExample::TransformMask);
   auto* client = make<RenderObjectExample>(true);
   // The packet is made from the mask given here and not from the dirty mask, which is checked
   // separately above.
   Packet packet = pack(server, RenderObjectExample::TransformMask);
   unpack(packet, client);
   EXPECT_TRUE(client->getTransform().getPosition() == Point3F(3, 4, 5));
   EXPECT_TRUE(client->getScale() == Point3F(2, 3, 4));
   for (U32 i = 0; i < 16; ++i)
      EXPECT_FLOAT_EQ(client->getTransform()[i], at[i]) << i;

   // Sixteen floats that are not numbers are a broken packet, not a transform.
   Packet bad;
   BitStream out(bad.bytes.data(), S32(bad.bytes.size()));
   // Builds the transform update by hand: the flag that says it is present, then 16 matrix floats
   // and 3 for the scale, 19 in all.
   out.writeFlag(true);
   for (U32 i = 0; i < 19; ++i)
      out.write(std::numeric_limits<F32>::quiet_NaN());
   unpack(bad, client);
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet. (render example transform)");
   // The client must keep the transform of the earlier update; a refused packet changes nothing.
   EXPECT_TRUE(client->getTransform().getPosition() == Point3F(3, 4, 5));
}

TEST_F(RenderExampleTest, AMissingMaterialFallsBackToTheWarningMaterialWithAnErrorEachUpdate)
{
   auto* server = make<RenderMeshExample>(false);
   server->setDataField(StringTable::insert("material"), nullptr, "NoSuchExampleMaterial");
   // Setting the field alone is not what sends it. inspectPostApply marks the update bit, as it
   // would after an edit in the inspector.
   server->inspectPostApply();
   EXPECT_TRUE(server->getDirtyMask() & RenderMeshExample::UpdateMask);
   auto* client = make<RenderMeshExample>(true);
   // The same update is sent twice to show that the failed lookup is tried and reported again each
   // time, once per update.
   for (U32 update = 1; update <= 2; ++update)
   {
      ConsoleCapture capture;
      Packet packet = pack(server, RenderMeshExample::UpdateMask);
      unpack(packet, client);
      EXPECT_EQ(client->getMaterialName(), String("NoSuchExampleMaterial"));
      EXPECT_EQ(client->getMaterialInstance(), nullptr);
      size_t errors = 0;
      for (const std::string& line : capture.errors())
         errors += line == "RenderMeshExample::updateMaterial - no Material called 'NoSuchExampleMaterial'";
      EXPECT_EQ(errors, 1u) << "update " << update;
   }
}

TEST_F(RenderExampleTest, TheSameShapePathInAnotherCaseIsNotLoadedAgain)
{
   std::ofstream(host("crate.dts"), std::ios::binary)
      << boxshapes::write(R"({"details": [{"name": "detail2", "size": 2, "box": [-1, -2, 0, 1, 2, 3]}]})");
   std::ofstream(host("other.dts"), std::ios::binary)
      << boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}]})");
   auto* example = make<RenderShapeExample>(false);
   // loads is the running total after the step. The first three steps differ at most in letter
   // case and stay at 1; only the other file raises it to 2. The reload rule thus compares names
   // without case, even where the file system does not.
   const struct
   {
      std::string file;
      U32 loads;
   } steps[] = {{host("crate.dts"), 1}, {host("CRATE.DTS"), 1}, {host("crate.dts"), 1}, {host("other.dts"), 2}};
   for (const auto& s : steps)
   {
      example->setDataField(StringTable::insert("shapeFile"), nullptr, s.file.c_str());
      example->createShape();
      EXPECT_EQ(example->getLoadCount(), s.loads) << s.file;
      ASSERT_NE(example->getShapeInstance(), nullptr) << s.file;
   }
   ConsoleCapture capture;
   // A shape is loaded at this point, so the test also shows that a failed load drops the old
   // instance instead of keeping it.
   example->setDataField(StringTable::insert("shapeFile"), nullptr, host("missing.dts").c_str());
   example->createShape();
   EXPECT_TRUE(capture.contains("RenderShapeExample::createShape() - Unable to load shape: " + host("missing.dts")));
   EXPECT_EQ(example->getShapeInstance(), nullptr);
}

TEST_F(RenderExampleTest, AShapeNameOutsideTheGameFromAServerIsRefused)
{
   auto* server = make<RenderShapeExample>(false);
   // The server object accepts the name and packs it. The refusal belongs to the receiving side,
   // so nothing is expected to fail before the packet is read.
   server->setDataField(StringTable::insert("shapeFile"), nullptr, "/etc/hosts");
   Packet packet = pack(server, RenderShapeExample::UpdateMask);
   auto* client = make<RenderShapeExample>(true);
   {
      // Marks what is read inside the block as coming from a server, which is when the check on
      // file names applies.
      GameFramework::ServerDataScope reading;
      unpack(packet, client);
   }
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet. (shape file outside the game: /etc/hosts)");
   // The field stays empty and the load count stays 0, so the name is refused before it is stored
   // and no load is attempted.
   EXPECT_STREQ(client->getDataField(StringTable::insert("shapeFile"), nullptr), "");
   EXPECT_EQ(client->getLoadCount(), 0u);
}
