// A shape's force-hidden meshes: the bits by index, name and all at once, put on the shape instance,
// cleared by a new datablock, sent in the ghost update (read by an outside reader) and refused when their
// count is not the receiving shape's.
#include "boxShapes.h"
#include "pythonReference.h"

#include "../console/consoleCapture.h"
#include "../console/scriptDirFixture.h"
#include "V3D/gameConnection.h"
#include "V3D/shapeBase.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   // Fixture with two datablocks whose shape files are written afresh for each test. The shape
   // writer puts a box of its own first, so "three.dts" yields four mesh objects (Hull 1, Turret
   // 2, Flag 3) and "two.dts" yields three. Strings of bits in the tests read from index 0, the
   // writer's box.
   class ShapeBaseMeshes : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         load(three, "three.dts", R"(["Hull", "Turret", "Flag"])");
         load(two, "two.dts", R"(["Hull", "Turret"])");
         // The last error is shared by all connections, so it is emptied before and after each
         // test; otherwise a refusal left by one test would be read by the next.
         NetConnection::clearLastError();
      }
      void TearDown() override
      {
         NetConnection::clearLastError();
         ScriptDirTest::TearDown();
      }
      // Writes a shape file under the test's script root and preloads the datablock from it as a
      // server would. A failed assertion here leaves just this function, but GoogleTest then skips
      // the test body, because a fatal failure was recorded during SetUp.
      void load(ShapeBaseData& data, const char* file, const char* objects)
      {
         write(file, boxshapes::write(std::string(R"({"details": [{"name": "detail2", "size": 2}], "objects": )") +
                                      objects + "}"));
         data.shapeFile = StringTable::insert((root() + ":/" + file).c_str());
         String error;
         ASSERT_TRUE(data.preload(true, error)) << error.utf8();
      }
      /// The bits as the shape instance holds them, "1" for forced hidden.
      static std::string forced(const ShapeBase& shape)
      {
         std::string out;
         for (const auto& mesh : shape.getShapeInstance()->meshObjects)
            out += mesh.forceHidden ? '1' : '0';
         return out;
      }
      // Reads the bits the object itself keeps, where forced reads the copy on the shape instance.
      // The caller gives the count, so it may ask past the end of the current shape.
      static std::string bits(const ShapeBase& shape, S32 count)
      {
         std::string out;
         for (S32 i = 0; i < count; i++)
            out += shape.isMeshHidden(i) ? '1' : '0';
         return out;
      }
      ShapeBaseData three, two;
   };

   struct Update
   {
      std::vector<U8> bytes = std::vector<U8>(256);
      U32 bits = 0;
   };

   Update pack(ShapeBase& shape, U32 mask)
   {
      Update out;
      GameConnection connection;
      BitStream stream(out.bytes.data(), S32(out.bytes.size()));
      shape.packUpdate(&connection, mask, &stream);
      out.bits = stream.getCurPos();
      // Keeps the written bytes and one more: 13 bits give 2 + 1 = 3 bytes. The reader is handed
      // bits / 8 + 1 bytes, which reaches into the extra one when the bits end on a byte boundary
      // (16 bits: 3 bytes).
      out.bytes.resize((out.bits + 7) / 8 + 1);
      return out;
   }

   // Wraps the bytes in a new stream, so reading starts at the first bit. A refusal is not
   // returned; the tests find it in NetConnection::getLastError.
   void unpack(ShapeBase& shape, Update& update)
   {
      GameConnection connection;
      BitStream stream(update.bytes.data(), S32(update.bytes.size()));
      shape.unpackUpdate(&connection, &stream);
   }
} // namespace

TEST_F(ShapeBaseMeshes, BitsReachTheShapeInstanceAndANewDatablockClearsThem)
{
   ShapeBase shape;
   ASSERT_TRUE(shape.onNewDataBlock(&three));
   ASSERT_EQ(shape.getShapeInstance()->meshObjects.size(), 4u) << "the writer's box, then ours";
   struct Step
   {
      S32 index;
      bool hidden;
      const char* after;
   };
   // The steps build on each other: 2 goes on, -1 and 4 lie outside 0 to 3 and change nothing, 3
   // goes on, then 2 goes off and leaves "0001".
   for (const Step& s : {Step{2, true, "0010"}, Step{-1, true, "0010"}, Step{4, true, "0010"},
                         Step{3, true, "0011"}, Step{2, false, "0001"}})
   {
      SCOPED_TRACE(s.index);
      // Without this the dirty bit of the first step would still be set when the ignored indices
      // are checked.
      shape.clearMaskBits(~0u);
      shape.setMeshHidden(s.index, s.hidden);
      EXPECT_EQ(bits(shape, 4), s.after);
      EXPECT_EQ(forced(shape), s.after);
      const bool inRange = s.index >= 0 && s.index < 4;
      EXPECT_EQ((shape.getDirtyMask() & ShapeBase::MeshHiddenMask) != 0, inRange);
   }
   shape.setAllMeshesHidden(true);
   EXPECT_EQ(forced(shape), "1111");
   shape.setAllMeshesHidden(false);
   EXPECT_EQ(forced(shape), "0000");

   // Sets a bit that the next datablock has to clear. The new shape has three objects, so forced
   // gives three characters, while index 3 can still be asked for and reads as not hidden.
   shape.setMeshHidden(1, true);
   ASSERT_TRUE(shape.onNewDataBlock(&two));
   EXPECT_EQ(bits(shape, 4), "0000");
   EXPECT_EQ(forced(shape), "000");
}

TEST_F(ShapeBaseMeshes, ScriptsHideByNameAndAnUnknownNameDoesNothing)
{
   auto* shape = new ShapeBase;
   ASSERT_TRUE(shape->setDataBlock(&three));
   ASSERT_TRUE(shape->registerObject());
   const std::string id = shape->getIdString();
   Con::evaluate((id + ".setMeshHidden(\"Flag\", true);").c_str());
   Con::evaluate((id + ".setMeshHidden(\"Mast\", true);").c_str());
   EXPECT_EQ(bits(*shape, 4), "0001");
   Con::evaluate((id + ".setAllMeshesHidden(1);").c_str());
   EXPECT_EQ(forced(*shape), "1111");
   Con::evaluate((id + ".setMeshHidden(\"hull\", false);").c_str());
   EXPECT_EQ(forced(*shape), "1011") << "shape names match without regard to case";

   // Started after the calls above, so the four lines counted are one per mesh object from the
   // dump.
   ConsoleCapture capture;
   Con::evaluate((id + ".dumpMeshVisibility();").c_str());
   const std::vector<std::string> lines = capture.texts();
   ASSERT_EQ(lines.size(), 4u);
   EXPECT_EQ(lines[1], "1 - Hull - forceHidden = false, visibility = 1.000000");
   // Flag is forced hidden and still reports full visibility: the two values are kept apart.
   EXPECT_EQ(lines[3], "3 - Flag - forceHidden = true, visibility = 1.000000");
   shape->deleteObject();
}

TEST_F(ShapeBaseMeshes, TheBitsReachClientsAndACountOtherThanTheShapesIsRefused)
{
   ShapeBase server;
   ASSERT_TRUE(server.onNewDataBlock(&three));
   server.setMeshHidden(2, true);
   Update update = pack(server, ShapeBase::MeshHiddenMask);
   const std::vector<std::string> lines =
      reference::run("shapeBaseUpdate.py", reference::hex(update.bytes.data(), update.bits / 8 + 1) + "\n");
   ASSERT_EQ(lines.size(), 1u);
   // The spaces put around the line let an item match whole, even when it stands first or last.
   EXPECT_NE((" " + lines[0] + " ").find(" meshHidden=[0010] "), std::string::npos) << lines[0];

   ShapeBase client;
   // Marked as a ghost before it gets its datablock, so it is a client object from the start.
   client.markAsGhost(1);
   ASSERT_TRUE(client.onNewDataBlock(&three));
   unpack(client, update);
   EXPECT_STREQ(NetConnection::getLastError(), "");
   EXPECT_EQ(forced(client), "0010");

   // Three bits for a shape of four objects: not a packet this server could send for it.
   ShapeBase other;
   ASSERT_TRUE(other.onNewDataBlock(&two));
   // Sends "111", so that bits wrongly taken over would show against the client's "0010".
   other.setAllMeshesHidden(true);
   Update wrong = pack(other, ShapeBase::MeshHiddenMask);
   unpack(client, wrong);
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet from server.");
   EXPECT_EQ(forced(client), "0010");
}
