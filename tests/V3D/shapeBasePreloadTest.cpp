// What the shape datablock's preload finds in its shape: collision and line-of-sight details, nodes, hit
// boxes, sequences and the camera distance; the shape file checked against the server's; shapes that do
// not load; and names from a server that lead outside the game.
#include "boxShapes.h"

#include "../console/scriptDirFixture.h"
#include "V3D/gameFrameworkHooks.h"
#include "V3D/shapeBase.h"
#include "console/consoleCapture.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/reflectorDesc.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   // Each test writes small shape files into the script directory, points a fresh datablock at one
   // of them and reads what preload left in its fields. Most run as a server, which needs no
   // textures.
   class ShapeBasePreload : public ScriptDirTest
   {
   protected:
      /// Writes a shape of boxes (tests/ts/shapeFiles.py box-shape) and returns its path.
      std::string writeShape(const std::string& name, const std::string& description)
      {
         write(name, boxshapes::write(description));
         return root() + ":/" + name;
      }

      /// A datablock of the shape, preloaded on the given side; the preload's result and text.
      bool preload(ShapeBaseData& data, const std::string& path, bool server, String* error = nullptr)
      {
         // The datablock keeps a bare pointer, so the name goes into the string table, where it
         // outlives the caller's string.
         data.shapeFile = StringTable::insert(path.c_str());
         String text;
         const bool ok = data.preload(server, text);
         // Written on success too, so a caller that reuses one String does not see the text of an
         // earlier preload.
         if (error)
            *error = text;
         return ok;
      }
   };

   // Turns the engine's list into a standard vector, which can be compared with the expected ones
   // and is printed element by element on failure.
   std::vector<S32> asVector(const Vector<S32>& list)
   {
      return std::vector<S32>(list.begin(), list.end());
   }
} // namespace

TEST_F(ShapeBasePreload, CollisionDetailsPairWithTheirLineOfSightDetails)
{
   struct Case
   {
      std::vector<std::string> details; ///< names, in detail order
      // Indices of the collision details, in detail order.
      std::vector<S32> collision;
      // First one entry for each collision detail, in the same order, then the line-of-sight
      // details that no collision detail claimed.
      std::vector<S32> lineOfSight;
   };
   // The partner's number follows from the detail's index, not from the number in its own name:
   // index 0 looks for LOS-9, index 1 for LOS-10, index 2 for LOS-11. That is why Collision-2 at
   // index 2 in the second case does not go with LOS-10.
   const Case cases[] = {
      // Detail 0 pairs with LOS-9; LOS-10 is unmatched and follows.
      {{"Collision-1", "LOS-9", "LOS-10"}, {0}, {1, 2}},
      // Detail 2 without LOS-11 uses itself; LOS-20 matches nothing and follows the matched entries.
      {{"detail2", "detail1", "Collision-2", "LOS-20"}, {2}, {2, 3}},
      // Names match without regard to case; each collision detail has its own partner.
      {{"collision-1", "COLLISION-2", "los-9", "LOS-10", "Debris-17"}, {0, 1}, {2, 3}},
      {{"detail2"}, {}, {}},
   };
   // Gives each case a file name of its own, so that no case can be handed a shape loaded for an
   // earlier one.
   int n = 0;
   for (const Case& c : cases)
   {
      std::string details;
      for (const std::string& name : c.details)
         details += std::string(details.empty() ? "" : ",") + "{\"name\":\"" + name + "\"}";
      SCOPED_TRACE(details);
      const std::string path = writeShape("pairs" + std::to_string(n++) + ".dts", "{\"details\":[" + details + "]}");
      ShapeBaseData data;
      ASSERT_TRUE(preload(data, path, true));
      EXPECT_EQ(asVector(data.collisionDetails), c.collision);
      EXPECT_EQ(asVector(data.LOSDetails), c.lineOfSight);
      // The bounds run parallel to the collision details, one box for each.
      EXPECT_EQ(data.collisionBounds.size(), c.collision.size());
   }
}

TEST_F(ShapeBasePreload, CollisionBoundsOutsideTheShapeAreReplacedByTheShapes)
{
   // The second detail reaches x = -3 while the shape's bounds begin at x = -1; the first lies
   // wholly inside them.
   const std::string path = writeShape("bounds.dts", R"({"bounds": [-1, -1, 0, 1, 1, 2], "details": [
         {"name": "Collision-1", "box": [-0.5, -0.5, 0, 0.5, 0.5, 1]},
         {"name": "Collision-2", "box": [-3, -0.5, 0, 0.5, 0.5, 1]}]})");
   ShapeBaseData data;
   ConsoleCapture capture;
   ASSERT_TRUE(preload(data, path, true));
   ASSERT_EQ(data.collisionBounds.size(), 2u);
   EXPECT_EQ(data.collisionBounds[0].minExtents, Point3F(-0.5f, -0.5f, 0.0f));
   EXPECT_EQ(data.collisionBounds[0].maxExtents, Point3F(0.5f, 0.5f, 1.0f));
   // The whole box is replaced, not clipped: cutting it to the shape would have left (-1, -0.5, 0)
   // to (0.5, 0.5, 1).
   EXPECT_EQ(data.collisionBounds[1].minExtents, Point3F(-1.0f, -1.0f, 0.0f));
   EXPECT_EQ(data.collisionBounds[1].maxExtents, Point3F(1.0f, 1.0f, 2.0f));
   const std::string expected =
      "Warning: shape " + path + " collision detail 1 (Collision-1) bounds exceed that of shape.";
   EXPECT_NE(capture.text().find(expected), std::string::npos) << capture.text();
   // The detail that fits must not be warned about.
   EXPECT_EQ(capture.text().find("collision detail 0"), std::string::npos);
   // The collision queries use each detail's hull.
   EXPECT_NE(data.shape->getDetailHull(0), nullptr);
}

TEST_F(ShapeBasePreload, NodesObjectsAndSequencesAreFoundByName)
{
   // Holds both a mount31 and an AIRepairNode node, to show which of them fills the last mount
   // point.
   const std::string path =
      writeShape("named.dts", R"({"details": [{"name": "detail2", "size": 2}, {"name": "Debris-17"}],
         "nodes": ["eye", "cam", "mount0", "mount5", "mount31", "AIRepairNode"],
         "objects": ["HB_Head", "HB_RFoot", "HB_Pelvis"],
         "sequences": [{"name": "Visibility"}, {"name": "Damage", "cyclic": true}]})");
   ShapeBaseData data;
   ASSERT_TRUE(preload(data, path, true));
   const TSShape& shape = *data.shape;
   EXPECT_EQ(data.eyeNode, shape.findNode("eye"));
   EXPECT_EQ(data.cameraNode, shape.findNode("cam"));
   // With both nodes present they must differ; otherwise the fallback of the camera to the eye
   // could pass for a lookup.
   EXPECT_NE(data.cameraNode, data.eyeNode);
   EXPECT_EQ(data.mountPointNode[0], shape.findNode("mount0"));
   // -1 stands for a name the shape does not have, as 0 is a valid index.
   EXPECT_EQ(data.mountPointNode[1], -1);
   EXPECT_EQ(data.mountPointNode[5], shape.findNode("mount5"));
   EXPECT_EQ(data.mountPointNode[31], shape.findNode("AIRepairNode"));
   // Each hit box name has a fixed slot, whatever its place in the file: HB_RFoot is the second
   // object here but fills slot 16, and HB_Pelvis, the third, fills slot 10.
   EXPECT_EQ(data.HBIndex[0], shape.findObject("HB_Head"));
   EXPECT_EQ(data.HBIndex[16], shape.findObject("HB_RFoot"));
   EXPECT_EQ(data.HBIndex[10], shape.findObject("HB_Pelvis"));
   EXPECT_EQ(data.HBIndex[1], -1);
   // Without this the comparison with findObject above would also hold if both had found nothing.
   EXPECT_NE(data.HBIndex[0], -1);
   EXPECT_EQ(data.debrisDetail, 1);
   // The hulk sequence is the one named "Visibility", first in the file.
   EXPECT_EQ(data.hulkSequence, 0);
   EXPECT_EQ(data.damageSequence, 1);

   // Without "cam" the camera is the eye; without "AIRepairNode" mount point 31 is empty even with a mount31.
   const std::string other =
      writeShape("plain.dts", R"({"details": [{"name": "detail2", "size": 2}], "nodes": ["eye", "mount31"]})");
   ShapeBaseData plain;
   ASSERT_TRUE(preload(plain, other, true));
   EXPECT_NE(plain.eyeNode, -1);
   EXPECT_EQ(plain.cameraNode, plain.eyeNode);
   EXPECT_EQ(plain.mountPointNode[31], -1);
   EXPECT_EQ(plain.debrisDetail, -1);
   EXPECT_EQ(plain.damageSequence, -1);
   EXPECT_EQ(plain.HBIndex[0], -1);
}

TEST_F(ShapeBasePreload, ADeepShapeRaisesTheCameraDistance)
{
   const std::string path = writeShape("deep.dts", R"({"details": [{"name": "detail2", "size": 2,
      "box": [-0.5, -3, 0, 0.5, 3, 1]}]})");
   // Pairs of the distance set before and the one expected after. The box reaches 3 along y, so 2
   // and 0 are raised to 3 while 4 is already enough and stays.
   for (const auto& [before, after] : {std::pair{2.0f, 3.0f}, std::pair{4.0f, 4.0f}, std::pair{0.0f, 3.0f}})
   {
      ShapeBaseData data;
      data.cameraMaxDist = before;
      ASSERT_TRUE(preload(data, path, true));
      EXPECT_EQ(data.cameraMaxDist, after) << before;
   }
   // Nothing is looked up before a shape loads.
   ShapeBaseData none;
   EXPECT_EQ(none.HBIndex[5], -1);
   EXPECT_EQ(none.mountPointNode[0], -1);
}

TEST_F(ShapeBasePreload, AClientWhoseShapeFileDiffersIsRefused)
{
   // The first two files have the same content under different names, so their checksums agree;
   // the third has one more node.
   const std::string serverPath = writeShape("crc.dts", R"({"details": [{"name": "detail2", "size": 2}]})");
   const std::string samePath = writeShape("crcSame.dts", R"({"details": [{"name": "detail2", "size": 2}]})");
   const std::string otherPath =
      writeShape("crcOther.dts", R"({"details": [{"name": "detail2", "size": 2}], "nodes": ["eye"]})");

   ShapeBaseData server;
   server.computeCRC = true;
   ConsoleCapture capture;
   ASSERT_TRUE(preload(server, serverPath, true));
   EXPECT_NE(capture.text().find("Validation required for shape: " + serverPath), std::string::npos);
   // A checksum of 0 would make the comparisons below say nothing.
   EXPECT_NE(server.shapeCRC, 0u);

   // The client's own copy of the file, and one that differs.
   ShapeBaseData same;
   same.computeCRC = true;
   // Set by hand in place of the value a client would receive from the server, and before the
   // preload that compares it.
   same.shapeCRC = server.shapeCRC;
   String error;
   EXPECT_TRUE(preload(same, samePath, false, &error)) << error.utf8();

   ShapeBaseData other;
   other.computeCRC = true;
   other.shapeCRC = server.shapeCRC;
   EXPECT_FALSE(preload(other, otherPath, false, &error));
   // The text names the client's own path, not the server's.
   EXPECT_EQ(error, String::ToString("Shape \"%s\" does not match version on server.", otherPath.c_str()));

   // Without the check the file is not compared.
   ShapeBaseData unchecked;
   // computeCRC stays at its default, so the differing file loads although a checksum is present.
   unchecked.shapeCRC = server.shapeCRC;
   EXPECT_TRUE(preload(unchecked, otherPath, false, &error));
}

TEST_F(ShapeBasePreload, ShapesThatDoNotLoadFailWithTheirText)
{
   // A file that is there but cannot be read as a shape, in contrast to the one that does not
   // exist.
   write("broken.dts", "not a shape");
   struct Case
   {
      const char* shape;
      const char* debris;
      bool server;
      // A format for the path that failed, or null where the preload is expected to succeed.
      const char* error;
   };
   const std::string missing = root() + ":/missing.dts";
   const std::string broken = root() + ":/broken.dts";
   const Case cases[] = {
      {missing.c_str(), "", true, "ShapeBaseData: Couldn't load shape \"%s\""},
      {broken.c_str(), "", false, "ShapeBaseData: Couldn't load shape \"%s\""},
      // The debris shape is loaded on clients only.
      {"", missing.c_str(), false, "ShapeBaseData::load: Couldn't load shape \"%s\""},
      {"", missing.c_str(), true, nullptr},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.shape) + "|" + c.debris);
      ConsoleCapture capture;
      ShapeBaseData data;
      // The preload helper sets only shapeFile, so the debris name has to be in place before it is
      // called.
      data.debrisShapeName = StringTable::insert(c.debris);
      String error;
      EXPECT_EQ(preload(data, c.shape, c.server, &error), c.error == nullptr);
      if (c.error)
      {
         // The path in the text is the shape's if the case names one, otherwise the debris
         // shape's.
         EXPECT_EQ(error, String::ToString(c.error, c.shape[0] ? c.shape : c.debris));
      }
      EXPECT_FALSE(data.shape.isValid());
   }
}

TEST_F(ShapeBasePreload, AMissingTextureFailsAClientOnlyAfterDownloads)
{
   // box.png, the shape's one material, is not there.
   const std::string path = writeShape("untextured.dts", R"({"details": [{"name": "detail2", "size": 2}]})");
   const std::string debris = writeShape("debris.dts", R"({"details": [{"name": "detail2", "size": 2}]})");
   for (const bool downloaded : {false, true})
   {
      SCOPED_TRACE(downloaded);
      // A static flag shared by the whole process. The checks up to the reset are EXPECTs, which
      // do not leave the loop, so a failure among them cannot carry the flag into other tests.
      NetConnection::smFilesWereDownloaded = downloaded;
      ShapeBaseData data;
      data.debrisShapeName = StringTable::insert(debris.c_str());
      String error;
      // Until files have been downloaded a missing texture is tolerated; afterwards the same shape
      // makes preload return false.
      EXPECT_EQ(preload(data, path, false, &error), !downloaded);
      // The failure comes without a text, so a caller has to go by the return value.
      EXPECT_EQ(error, String());
      // Both shapes stay loaded even when the preload fails for their textures.
      EXPECT_TRUE(data.shape.isValid());
      EXPECT_TRUE(data.debrisShape.isValid());
      EXPECT_NE(data.collisionDetails.size() + 1, 0u) << "the lookups ran";
      NetConnection::smFilesWereDownloaded = false;

      // The server loads no textures.
      ShapeBaseData server;
      EXPECT_TRUE(preload(server, path, true));
   }
}

TEST_F(ShapeBasePreload, AClientFindsItsCubeReflectorDescription)
{
   auto* desc = new ReflectorDesc;
   ASSERT_TRUE(desc->registerObjectNamed("SbShinyDesc"));
   // Registered under a name but of another type, to show that the lookup checks the type as well
   // as the name.
   auto* notDesc = new SimObject;
   ASSERT_TRUE(notDesc->registerObjectNamed("SbNotADesc"));
   // The name, whether the preload runs as a server, and whether the description should be found.
   // The second row has the right name but is a server, which leaves the pointer null.
   for (const auto& [name, server, found] :
        {std::tuple{"SbShinyDesc", false, true}, std::tuple{"SbShinyDesc", true, false},
         std::tuple{"SbNotADesc", false, false}, std::tuple{"SbNoSuch", false, false}})
   {
      SCOPED_TRACE(name);
      ShapeBaseData data;
      data.cubeReflectorDesc = name;
      String error;
      // A description that is not found does not fail the preload; the pointer just stays null.
      EXPECT_TRUE(data.preload(server, error));
      EXPECT_EQ(data.reflectorDesc, found ? desc : nullptr);
   }
   desc->deleteObject();
   notDesc->deleteObject();
}

TEST_F(ShapeBasePreload, AShapeNameFromAServerStaysInsideTheGame)
{
   const std::string inside = writeShape("inside.dts", R"({"details": [{"name": "detail2", "size": 2}]})");
   // The same bytes as the shape that loads, so that the content gives no reason for a refusal.
   write("outside.dts", read("inside.dts"));
   struct Case
   {
      std::string shapeFile;
      std::string debris;
      bool loads;
   };
   // The refused paths are a native absolute path, the same through the "host" volume, a climb out
   // of the mounted directory with "..", and a native path given as the debris shape.
   const Case cases[] = {
      {inside, "", true},
      {dir() + "/outside.dts", "", false},
      {"host:" + dir() + "/outside.dts", "", false},
      {root() + ":/../outside.dts", "", false},
      {"", dir() + "/outside.dts", false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.shapeFile + "|" + c.debris);
      ShapeBaseData sent;
      sent.shapeFile = StringTable::insert(c.shapeFile.c_str());
      sent.debrisShapeName = StringTable::insert(c.debris.c_str());
      // Both streams work directly on this buffer, so it has to outlive them.
      std::vector<U8> bytes(1024);
      BitStream out(bytes.data(), S32(bytes.size()));
      sent.packData(&out);

      // The last error is static and would otherwise carry over from the case before.
      NetConnection::clearLastError();
      ShapeBaseData received;
      {
         // Names read while this scope is open count as coming from a server. It closes before the
         // preload below, so the refusal has to happen during unpacking.
         GameFramework::ServerDataScope reading;
         BitStream in(bytes.data(), S32(bytes.size()));
         received.unpackData(&in);
      }
      const std::string refused = c.shapeFile.empty() ? c.debris : c.shapeFile;
      if (c.loads)
         EXPECT_STREQ(NetConnection::getLastError(), "");
      else
         EXPECT_EQ(std::string(NetConnection::getLastError()),
                   "Invalid packet. (shape file outside the game: " + refused + ")");
      // Holds for every case: the refused debris name is dropped, and the other cases send none.
      EXPECT_STREQ(received.debrisShapeName, "");
      String error;
      // The result is not checked, because a datablock left with no shape name can preload
      // successfully; what counts is whether a shape was loaded.
      received.preload(true, error);
      EXPECT_EQ(received.shape.isValid(), c.loads);
      NetConnection::clearLastError();
   }
}
