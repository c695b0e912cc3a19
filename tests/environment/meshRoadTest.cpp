// MeshRoad as an object: the "Node" lines read and saved, the editor's operations with their clamps and
// dirty bits, the console methods, node transforms, moving the road, the server set, the node limit, the
// ghost update against a python bit reader, materials that are missing, and the box-collision warning.
#include "meshRoadTestSupport.h"

#include "../../fuzz/connectionPair.h"
#include "savedFileSupport.h"
#include "support/localGhosting.h"

#include "console/objects/simSet.h"
#include "platform/platformAssert.h"
#include "sceneGraph/rayInfo.h"

#include <cmath>
#include <fstream>
#include <limits>

using namespace meshroadtest;

/// A connection of the in-process pair (its classes come with the sky tests) that keeps the bytes of
/// every packet it sends.
class MeshRoadWire : public PairConnection
{
   // The console class macros find the base class through this name.
   typedef PairConnection Parent;

public:
   // Copies the bytes written so far before the parent sends them, so a test can decode exactly
   // what went out.
   NetResult sendPacket(BitStream* stream) override
   {
      sent.emplace_back(stream->getBuffer(), stream->getBuffer() + stream->getPosition());
      return Parent::sendPacket(stream);
   }
   // One entry per packet, oldest first. It grows until a test clears it, which has to happen
   // before the edit whose packets are wanted.
   std::vector<std::vector<U8>> sent;
   DECLARE_CONOBJECT(MeshRoadWire);
};

IMPLEMENT_CONOBJECT(MeshRoadWire);

/// The server connection's scope object: it puts the one road in scope (a road is not ghosted always).
class MeshRoadEye : public NetObject
{
public:
   // Called while the connection works out what to ghost. The pointer is null once the road is
   // deleted, and then nothing is put in scope.
   void onCameraScopeQuery(NetConnection* connection, CameraScopeQuery*) override
   {
      if (road)
         connection->objectInScope(road);
   }
   SimObjectPtr<MeshRoad> road;
};

namespace
{

   // True when a captured line contains the text anywhere, so prefixes added by the console do not
   // matter.
   bool printed(const ConsoleCapture& console, const std::string& text)
   {
      for (const std::string& line : console.texts())
         if (line.find(text) != std::string::npos)
            return true;
      return false;
   }
}

TEST_F(MeshRoadTest, NodeLinesOfEightNumbersAddNodes)
{
   // Assigning Node repeatedly adds nodes rather than replacing a value. The second text has seven
   // numbers and the third has eight words, so only the first one counts.
   MeshRoad* r = road("Node = \"1 2 3 4 5 0 0 1\"; Node = \"1 2 3 4 5 0 0\"; Node = \"a b c d e f g h\";");
   ASSERT_NE(r, nullptr);
   ASSERT_EQ(r->getNodeCount(), 1u) << "malformed texts add nothing";
   EXPECT_EQ(r->getNodePosition(0), Point3F(1, 2, 3));
   EXPECT_EQ(r->getNodeWidth(0), 4.0f);
   EXPECT_EQ(r->getNodeDepth(0), 5.0f);
   EXPECT_EQ(r->getNodeNormal(0), Point3F(0, 0, 1));
   // Reading Node back gives an empty text, because the nodes live in the node list and not in a
   // field.
   EXPECT_STREQ(r->getDataField(StringTable::insert("Node"), nullptr), "");
   // Out of range: the documented defaults.
   EXPECT_EQ(r->getNodePosition(1), Point3F(0, 0, 0));
   // A zero normal and a width of -1 cannot be mistaken for real values: widths are clamped to at
   // least 0.25.
   EXPECT_EQ(r->getNodeNormal(1), Point3F(0, 0, 0));
   EXPECT_EQ(r->getNodeWidth(1), -1.0f);
   EXPECT_EQ(r->getNodeDepth(9), -1.0f);
   EXPECT_TRUE(r->getNodeTransform(1).isIdentity());
   EXPECT_TRUE(r->mSlices.empty()) << "a road of one node has no slices";
   EXPECT_EQ(r->mPhysicsRep, nullptr);
}

TEST_F(MeshRoadTest, SavedNodeLinesFollowTheFieldsAndLoadBackEqual)
{
   // The values are picked for the number format: 1e-7 needs an exponent, 123456.7 has more digits
   // than "%g" keeps, and 0.1 has no exact float.
   MeshRoad* r = road("breakAngle = 4; " + node(0.5f, -2, 3.25f, 6, 2) + node(30.125f, 4, 3, 8, 2.5f, 0.1f, 0, 0.99f) +
                      node(1e-7f, 123456.7f, -0.001f, 9, 1));
   ASSERT_NE(r, nullptr);
   envtest::MountedTempDir dir("meshroad", "meshRoadSave");
   ASSERT_TRUE(dir.ready());
   ASSERT_TRUE(r->save("meshRoadSave:/road.cs"));
   const std::string text = envtest::fileBytes(dir / "road.cs");
   const std::vector<std::string> lines = envtest::linesOf(text);

   // python's "%g" of the stored floats, eight to a line, three spaces for the one tab level.
   std::string code = "import struct\nf=lambda x: struct.unpack('<f', struct.pack('<f', x))[0]\n";
   code += "for n in ((0.5,-2,3.25,6,2,0,0,1),(30.125,4,3,8,2.5,0.1,0,0.99),(1e-7,123456.7,-0.001,9,1,0,0,1)):\n";
   code += "    print('   Node = \"%g %g %g %g %g %g %g %g\";' % tuple(f(v) for v in n), end='\\r\\n')\n";
   const ToolResult expected = runTool({"/usr/bin/python3", "-c", code});
   ASSERT_EQ(expected.exitCode, 0);
   const std::vector<std::string> want = envtest::linesOf(expected.output);
   ASSERT_EQ(want.size(), 3u);

   // The check on first + 3 covers the three node lines and the closing line read below.
   const size_t first = envtest::firstLineWith(lines, "Node = ");
   ASSERT_LT(first + 3, lines.size()) << text;
   for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(lines[first + i], want[i]);
   EXPECT_NE(text.find(want[0] + "\r\n"), std::string::npos) << "lines end with CR LF";
   EXPECT_EQ(lines[first - 1], "") << "a line break after the fields";
   // Lines before the node block must not mention Node, or loading the file would add nodes twice.
   for (size_t i = 0; i + 1 < first; ++i)
      EXPECT_EQ(lines[i].find("Node"), std::string::npos) << "no field line for Node: " << lines[i];
   EXPECT_EQ(lines[first + 3], "};");

   // Loaded back under another name, it holds the same nodes in the same order.
   std::string renamed = text;
   const std::string oldName = r->getName();
   // Only the first occurrence is replaced, the one in the object's declaration. Under the old
   // name the lookup below could find the original road.
   renamed.replace(renamed.find(oldName), oldName.size(), "LoadedMeshRoad");
   // Binary mode keeps the CR LF line ends. The temporary stream is destroyed at the end of the
   // statement, so the file is written and closed before exec reads it.
   std::ofstream(dir / "loaded.cs", std::ios::binary) << renamed;
   Con::evaluate("exec(\"meshRoadSave:/loaded.cs\");");
   MeshRoad* loaded = nullptr;
   ASSERT_TRUE(Sim::findObject("LoadedMeshRoad", loaded));
   // Handing the object to the fixture's list gets it deleted with the others at the end of the
   // test.
   objects.push_back(loaded);
   ASSERT_EQ(loaded->getNodeCount(), 3u);
   for (U32 i = 0; i < 3; ++i)
   {
      const MeshRoadNode& a = loaded->getNode(i);
      const MeshRoadNode& b = r->getNode(i);
      // "%g" keeps six digits.
      EXPECT_NEAR(a.position.x, b.position.x, 1e-5f * (1 + std::fabs(b.position.x))) << i;
      // The tolerance grows with the value. 123456.7 is saved as 123457, which is 0.3 off, and the
      // allowance there is about 1.2.
      EXPECT_NEAR(a.position.y, b.position.y, 1e-5f * (1 + std::fabs(b.position.y))) << i;
      EXPECT_NEAR(a.normal.z, b.normal.z, 1e-5f) << i;
      EXPECT_EQ(a.width, b.width) << i;
   }
   EXPECT_EQ(loaded->mBreakAngle, 4.0f);
}

TEST_F(MeshRoadTest, SettersClampAndRaiseTheirBits)
{
   MeshRoad* r = road(node(0, 0, 0, 10, 2) + node(10, 0, 0, 10, 2));
   ASSERT_NE(r, nullptr);
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const struct
   {
      F32 value;
      // Sizes are kept within 0.25 to 50. NaN ends at the lower limit, which depends on how the
      // clamp compares, since every ordered comparison with NaN is false.
      F32 stored;
   } sizes[] = {{100.0f, 50.0f}, {0.1f, 0.25f}, {nan, 0.25f}, {-4.0f, 0.25f}, {3.5f, 3.5f}};
   for (const auto& c : sizes)
   {
      // Dirty bits add up, so they are cleared before each setter to see what that setter alone
      // raises.
      r->clearMaskBits(~0u);
      r->setNodeWidth(1, c.value);
      EXPECT_EQ(r->getNodeWidth(1), c.stored) << c.value;
      // 12 is 4 for the nodes plus 8 for the rebuild. A depth also raises 2 for the properties,
      // which makes the 14 below.
      EXPECT_EQ(r->getDirtyMask(), 12u);
      r->clearMaskBits(~0u);
      r->setNodeDepth(0, c.value);
      EXPECT_EQ(r->getNodeDepth(0), c.stored) << c.value;
      EXPECT_EQ(r->getDirtyMask(), 14u);
   }
   // The last pair of the table stored 3.5, and the end slice already has that width without a
   // separate call to rebuild.
   EXPECT_NEAR(r->mSlices.back().width, 3.5f, 1e-5f) << "the setters rebuild";

   // A bad index changes nothing and raises nothing.
   r->clearMaskBits(~0u);
   // There are two nodes, so index 2 is the first one out of range.
   r->setNodeWidth(2, 3.0f);
   r->setNodePosition(5, Point3F(1, 1, 1));
   r->setNode(Point3F(1, 1, 1), 1, 1, Point3F(0, 0, 1), 2);
   r->deleteNode(9);
   EXPECT_EQ(r->getDirtyMask(), 0u);
   EXPECT_EQ(r->getNodeCount(), 2u);

   // The return value is the index at which the new node lands. The node that was there moves up
   // by one, so (10, 0, 0) is now node 2.
   EXPECT_EQ(r->insertNodeRaw(Point3F(5, 0, 0), 4, 2, Point3F(0, 0, 1), 1), 1);
   EXPECT_EQ(r->getDirtyMask(), 0u) << "the raw insert raises nothing";
   EXPECT_EQ(r->getNodePosition(1), Point3F(5, 0, 0));
   EXPECT_EQ(r->getNodePosition(2), Point3F(10, 0, 0));
   // The road has three nodes here, so 7 is refused with -1 and nothing is inserted.
   EXPECT_EQ(r->insertNodeRaw(Point3F(5, 0, 0), 4, 2, Point3F(0, 0, 1), 7), -1);
   const U32 slicesBefore = r->mSlices.size();
   // Unlike the raw insert, the raw add raises the node and rebuild bits. Neither rebuilds the
   // slices itself, so callers must do that afterwards.
   EXPECT_EQ(r->addNodeRaw(Point3F(50, 0, 0), 4, 2, Point3F(0, 0, 1)), 3);
   EXPECT_EQ(r->getDirtyMask(), 12u);
   EXPECT_EQ(r->mSlices.size(), slicesBefore) << "the raw add does not rebuild";

   // The leading plus turns each lambda into a plain function pointer, which gives the list a
   // single element type. The order counts: deleteNode(3) needs the fourth node that the raw add
   // left.
   for (auto edit : {+[](MeshRoad* m) { m->setNodePosition(0, Point3F(0, 1, 0)); },
                     +[](MeshRoad* m) { m->setNodeNormal(0, Point3F(0, 0.1f, 1)); },
                     +[](MeshRoad* m) { m->deleteNode(3); },
                     +[](MeshRoad* m) { m->insertNode(Point3F(2, 0, 0), 4, 2, Point3F(0, 0, 1), 1); },
                     +[](MeshRoad* m) { m->addNode(Point3F(60, 0, 0), 4, 2, Point3F(0, 0, 1)); }})
   {
      r->clearMaskBits(~0u);
      edit(r);
      EXPECT_EQ(r->getDirtyMask(), 12u);
   }
   // Four nodes, less one deleted, plus one inserted and one added.
   EXPECT_EQ(r->getNodeCount(), 5u);
}

TEST_F(MeshRoadTest, ConsoleMethodsParseAsTheirUsageSays)
{
   MeshRoad* r = road(node(0, 0, 0, 10, 2) + node(10, 0, 0, 10, 2) + node(20, 10, 0, 10, 2));
   ASSERT_NE(r, nullptr);
   const std::string name = r->getName();
   // A copy, because the road's own slices are rebuilt by the calls below.
   const Vector<MeshRoadSlice> before = r->mSlices;

   ConsoleCapture console;
   r->clearMaskBits(~0u);
   Con::evaluate((name + ".setMetersPerSegment(\"0.5\");").c_str());
   // The text is read as a whole number, so "0.5" becomes 0 and is refused. That is why the
   // message says 0.
   EXPECT_TRUE(printed(console, "MeshRoad::setMetersPerSegment, specified meters (0) is below the min meters (1), NOT SET!"));
   EXPECT_EQ(r->getDirtyMask(), 0u);
   Con::evaluate((name + ".setMetersPerSegment(\"2.7\");").c_str());
   // 10 is 2 for the properties plus 8 for the rebuild.
   EXPECT_EQ(r->getDirtyMask(), 10u);
   ASSERT_EQ(r->mSlices.size(), before.size()) << "the segment length stays one metre";
   for (U32 i = 0; i < before.size(); ++i)
      EXPECT_EQ(r->mSlices[i].centerTop, before[i].centerTop) << i;

   r->clearMaskBits(~0u);
   Con::evaluate((name + ".regenerate();").c_str());
   EXPECT_EQ(r->getDirtyMask(), 8u);
   r->clearMaskBits(~0u);
   // The arguments arrive as texts and the depth passes through the same clamp as in the setter:
   // 800 becomes 50.
   Con::evaluate((name + ".setNodeDepth(\"1\", \"800\");").c_str());
   EXPECT_EQ(r->getNodeDepth(1), 50.0f);
   EXPECT_EQ(r->getDirtyMask(), 14u);
   r->clearMaskBits(~0u);
   Con::evaluate((name + ".postApply();").c_str());
   // Only the properties bit is asked for, so other bits raised by the call do not fail the test.
   EXPECT_EQ(r->getDirtyMask() & 2u, 2u);
   r->clearMaskBits(~0u);
   Con::evaluate((name + ".breakAngle = 10;").c_str());
   EXPECT_EQ(r->getDirtyMask(), 8u) << "the break angle asks clients to rebuild";
}

TEST_F(MeshRoadTest, NodeTransformsAreFramesAlongTheRoad)
{
   const struct
   {
      std::string nodes;
      U32 index;
      // The axes form a frame with right = forward x up. In the first case (1, 0, 0) x (0, 0, 1) =
      // (0, -1, 0).
      Point3F right, forward, up;
   } cases[] = {
      // The last node takes its forward direction from the node before it.
      {node(0, 0, 0, 4, 2) + node(10, 0, 0, 4, 2), 1, Point3F(0, -1, 0), Point3F(1, 0, 0), Point3F(0, 0, 1)},
      {node(0, 0, 0, 4, 2) + node(0, 10, 0, 4, 2), 0, Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1)},
      // Climbing nearly along the normal: forward comes from the normal's perpendicular.
      {node(0, 0, 0, 4, 2) + node(0, 0.1f, 10, 4, 2), 0, Point3F(0, 1, 0), Point3F(-1, 0, 0), Point3F(0, 0, 1)},
      // A single node: the perpendicular too.
      {node(3, 4, 5, 4, 2), 0, Point3F(0, 1, 0), Point3F(-1, 0, 0), Point3F(0, 0, 1)},
   };
   for (const auto& c : cases)
   {
      MeshRoad* r = road(c.nodes);
      ASSERT_NE(r, nullptr);
      // Columns 0, 1 and 2 hold right, forward and up, and the position is the node's own.
      const MatrixF m = r->getNodeTransform(c.index);
      EXPECT_NEAR((m.getColumn3F(0) - c.right).len(), 0.0f, 1e-5f) << c.nodes;
      EXPECT_NEAR((m.getColumn3F(1) - c.forward).len(), 0.0f, 1e-5f) << c.nodes;
      // Compared exactly, since the up column is the stored normal copied over, while the other
      // two are computed.
      EXPECT_EQ(m.getColumn3F(2), c.up) << c.nodes;
      EXPECT_EQ(m.getPosition(), r->getNodePosition(c.index));
   }
   // The stored normal is kept as given, not normalised.
   MeshRoad* tilted = road(node(0, 0, 0, 4, 2, 0, 0, 2) + node(10, 0, 0, 4, 2));
   ASSERT_NE(tilted, nullptr);
   // A normal of length 2 comes back with length 2, so users of this matrix cannot assume that it
   // is a pure rotation.
   EXPECT_EQ(tilted->getNodeTransform(0).getColumn3F(2), Point3F(0, 0, 2));
}

TEST_F(MeshRoadTest, MovingTheRoadCarriesItsNodesAndLeavesNoRotation)
{
   MeshRoad* r = road(node(10, 0, 0, 4, 2) + node(20, 0, 0, 4, 2) + node(20, 10, 1, 4, 2));
   ASSERT_NE(r, nullptr);
   EXPECT_EQ(r->getTransform().getPosition(), Point3F(10, 0, 0)) << "placed at node 0";
   // A quarter turn about z, then placed at (100, 50, 5).
   MatrixF moved(true);
   // The columns are the images of the axes: x goes to +y and y goes to -x.
   moved.setColumn(0, Point3F(0, 1, 0));
   moved.setColumn(1, Point3F(-1, 0, 0));
   moved.setPosition(Point3F(100, 50, 5));
   r->clearMaskBits(~0u);
   // The road bakes the whole move into its nodes and then keeps only a position.
   r->setTransform(moved);
   // Node p sits at p - (10, 0, 0) in the old object space, then turns and moves.
   const Point3F want[3] = {Point3F(100, 50, 5), Point3F(100, 60, 5), Point3F(90, 60, 6)};
   // Node 2 is (10, 10, 1) from node 0. The turn makes that (-10, 10, 1), and adding (100, 50, 5)
   // gives (90, 60, 6).
   for (U32 i = 0; i < 3; ++i)
      EXPECT_NEAR((r->getNodePosition(i) - want[i]).len(), 0.0f, 1e-4f) << i;
   const MatrixF& now = r->getTransform();
   EXPECT_NEAR((now.getPosition() - want[0]).len(), 0.0f, 1e-4f);
   // The rotation must be gone from the transform. If it stayed, the next move would turn nodes
   // that have already been turned.
   EXPECT_EQ(now.getColumn3F(0), Point3F(1, 0, 0));
   EXPECT_EQ(now.getColumn3F(1), Point3F(0, 1, 0));
   EXPECT_EQ(now.getColumn3F(2), Point3F(0, 0, 1));
   // The mask is tested for these bits only, as moving an object may raise others.
   EXPECT_EQ(r->getDirtyMask() & 12u, 12u);
   EXPECT_NEAR(r->mSlices.back().centerTop.x, 90.0f, 1e-4f) << "rebuilt where the nodes went";
   EXPECT_EQ(r->mPhysicsRep, nullptr) << "no physics plug-in, no body to move";
}

TEST_F(MeshRoadTest, ServerRoadsJoinTheServerSet)
{
   MeshRoad* r = road(node(0, 0, 0, 4, 2) + node(10, 0, 0, 4, 2));
   ASSERT_NE(r, nullptr);
   SimSet* set = MeshRoad::getServerSet();
   ASSERT_NE(set, nullptr);
   EXPECT_STREQ(set->getName(), "ServerMeshRoadSet");
   // The same set is returned again, so a road added earlier stays a member.
   EXPECT_EQ(MeshRoad::getServerSet(), set) << "made once";
   EXPECT_TRUE(set->isMember(r));
   MeshRoad* ghost = ghostOf(r);
   ASSERT_NE(ghost, nullptr);
   // The ghost is a client object, and only server roads join the set.
   EXPECT_FALSE(set->isMember(ghost));
   EXPECT_EQ(r->getTypeMask() & 0x5000001u, 0x5000001u);
}

TEST_F(MeshRoadTest, ARoadRefusesNodesBeyondWhatItsUpdateCanCount)
{
   MeshRoad* r = road("");
   ASSERT_NE(r, nullptr);
   // The list is filled directly, because adding through the road would do its work for each of
   // the 65535 nodes.
   r->mNodes.reserve(MeshRoad::MaxNodes);
   for (U32 i = 0; i < MeshRoad::MaxNodes; ++i)
      r->mNodes.push_back(MeshRoadNode{Point3F(F32(i), 0, 0), 4, 2, Point3F(0, 0, 1)});
   ConsoleCapture console;
   // Adding and inserting both have to refuse: either one could push the count past what 16 bits
   // hold. The list must stay as it was.
   EXPECT_EQ(r->addNodeRaw(Point3F(0, 0, 0), 4, 2, Point3F(0, 0, 1)), -1);
   EXPECT_EQ(r->insertNodeRaw(Point3F(0, 0, 0), 4, 2, Point3F(0, 0, 1), 0), -1);
   EXPECT_EQ(r->getNodeCount(), MeshRoad::MaxNodes);
   EXPECT_TRUE(printed(console, "at most 65535 nodes"));
}

TEST(MeshRoadDeathTest, GetNodeOutOfRangeIsFatal)
{
   // The threadsafe style starts the test anew in its own process instead of forking one that may
   // already have threads.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_DEATH(
      {
         PlatformAssert::create();
         MeshRoad road;
         road.getNode(0);
      },
      "node index out of range");
}

TEST_F(MeshRoadTest, TheGhostUpdateReadsAsWritten)
{
   MeshRoad* r = road("textureLength = 7.5; breakAngle = 4; widthSubdivisions = 2; " + node(1, 2, 0.5f, 10, 2) +
                      node(21, 2, 0.5f, 8, 1.5f, 0, 0.5f, 1));
   ASSERT_NE(r, nullptr);
   // With all mask bits set the update carries every group at once.
   const std::vector<U8> bits = pack(r, ~0u);
   const std::vector<std::string> answer = reference("update " + envtest::hex(bits) + "\n");
   ASSERT_EQ(answer.size(), 1u);
   // The bit count at the end is cut off and checked by itself below, so the long text only has to
   // cover the values.
   const size_t endAt = answer[0].rfind(" end=");
   ASSERT_NE(endAt, std::string::npos) << answer[0];
   // The position is that of node 0 and the rotation is none. The second normal travels as (0,
   // 0.5, 1), not normalised, and the material names are empty.
   EXPECT_EQ(answer[0].substr(0, endAt),
             "nodes=2 node0=1.0,2.0,0.5,10.0,2.0,0.0,0.0,1.0 node1=21.0,2.0,0.5,8.0,1.5,0.0,0.5,1.0 "
             "position=1.0,2.0,0.5 rotation=0.0,0.0,0.0/0 materials=,, textureLength=7.5 breakAngle=4.0 "
             "widthSubdivisions=2 regen=1");
   const std::vector<double> end = numbers(answer[0].substr(answer[0].rfind('=') + 1));
   ASSERT_EQ(end.size(), 1u);
   // The reader stops at a bit, while the buffer is in whole bytes, so the count is rounded up.
   // Extra data after the last group would make the buffer longer.
   EXPECT_EQ((U32(end[0]) + 7) / 8, bits.size()) << "nothing follows the groups";

   // Each group alone.
   const std::vector<std::string> groups =
      reference("update " + envtest::hex(pack(r, MeshRoad::NodesMask)) + "\nupdate " +
                envtest::hex(pack(r, MeshRoad::RegenMask)) + "\n");
   ASSERT_EQ(groups.size(), 2u);
   EXPECT_EQ(groups[0].rfind("nodes=2 ", 0), 0u) << groups[0];
   EXPECT_NE(groups[0].find("regen=0"), std::string::npos);
   // The rebuild alone takes three bits in total, so the node and property groups leave no data
   // behind when their bits are not set.
   EXPECT_EQ(groups[1], "regen=1 end=3");

   // A ghost built from it has the same nodes, fields and slices.
   MeshRoad* ghost = ghostOf(r);
   ASSERT_NE(ghost, nullptr);
   ASSERT_EQ(ghost->getNodeCount(), 2u);
   // A byte comparison shows that the node's floats arrive unrounded. It works because the node
   // holds nothing but floats.
   EXPECT_EQ(std::memcmp(&ghost->getNode(1), &r->getNode(1), sizeof(MeshRoadNode)), 0);
   EXPECT_EQ(ghost->mTextureLength, 7.5f);
   EXPECT_EQ(ghost->mBreakAngle, 4.0f);
   EXPECT_EQ(ghost->mWidthSubdivisions, 2);
   EXPECT_EQ(ghost->mSlices.size(), r->mSlices.size());
   EXPECT_EQ(ghost->getTransform().getPosition(), Point3F(1, 2, 0.5f));
}

TEST_F(MeshRoadTest, AMaterialNameThatFindsNothingKeepsThePartsMaterial)
{
   // The material counts the instances made from it and remembers the last, which is how the
   // checks below tell a kept instance from a new one.
   auto* top = new watertest::KeepingMaterial;
   ASSERT_TRUE(top->registerObjectNamed("MeshRoadTestTop"));
   objects.push_back(top);
   auto* warning = new watertest::KeepingMaterial;
   ASSERT_TRUE(warning->registerObjectNamed("WarningMaterial"));
   objects.push_back(warning);
   MeshRoad* r = road("topMaterial = \"MeshRoadTestTop\"; " + node(0, 0, 0, 10, 2) + node(10, 0, 0, 10, 2));
   ASSERT_NE(r, nullptr);
   MeshRoad* ghost = ghostOf(r);
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->mMaterials[MeshRoad::Top].getObject(), top);
   EXPECT_EQ(top->instances, 1u) << "made in onAdd: the properties arrived before the ghost was added";
   EXPECT_EQ(ghost->mMatInsts[MeshRoad::Top], top->last);
   EXPECT_EQ(warning->instances, 2u) << "the warning material stands in for the bottom and the side";
   EXPECT_EQ(ghost->mMatInsts[MeshRoad::Side], warning->last);

   // Written straight into the field, so no setter runs and no bit is raised; the properties
   // update is packed by hand below.
   r->mMaterialNames[MeshRoad::Top] = "NoSuchMaterial";
   ConsoleCapture console;
   unpack(ghost, pack(r, MeshRoad::PropertiesMask));
   EXPECT_TRUE(printed(console, "NoSuchMaterial"));
   EXPECT_EQ(ghost->mMaterialNames[MeshRoad::Top], String("NoSuchMaterial"));
   // The new name is stored but its failed lookup does not clear the pointer, so the part keeps a
   // material to draw with.
   EXPECT_EQ(ghost->mMaterials[MeshRoad::Top].getObject(), top);
   // One instance from onAdd and one from this update.
   EXPECT_EQ(top->instances, 2u) << "rebuilt from the material it kept";
   EXPECT_EQ(ghost->mMatInsts[MeshRoad::Top], top->last);
}

TEST_F(MeshRoadTest, BoxCollisionWarnsAndTestsTheObjectBox)
{
   MeshRoad* r = road(node(0, 0, 0, 10, 2) + node(10, 0, 0, 10, 2));
   ASSERT_NE(r, nullptr);
   ConsoleCapture console;
   RayInfo info;
   const bool hit = r->collideBox(Point3F(5, 0, 20), Point3F(5, 0, -20), &info);
   EXPECT_TRUE(printed(console, "MeshRoad::collideBox() - not yet implemented!"));
   RayInfo base;
   // The qualified name calls the base class directly and skips the road's override. Whatever the
   // base answers, the override must answer the same after its warning.
   EXPECT_EQ(hit, r->SceneObject::collideBox(Point3F(5, 0, 20), Point3F(5, 0, -20), &base));
}

class MeshRoadWireTest : public MeshRoadTest
{
protected:
   void TearDown() override
   {
      // The connections go before their scope object, which they ask for what to send. Each
      // pointer is checked at its turn, since it becomes null if deleting the first connection
      // also removes the other.
      for (SimObjectPtr<MeshRoadWire>* side : {&server, &client})
         if (*side)
            (*side)->deleteObject();
      if (eye)
         eye->deleteObject();
      MeshRoadTest::TearDown();
   }
   // Builds the pair and starts ghosting the given road. A failed ASSERT leaves only this
   // function, so the caller has to check the connections before using them.
   void connect(MeshRoad* road)
   {
      eye = new MeshRoadEye;
      eye->road = road;
      ASSERT_TRUE(eye->registerObject());
      MeshRoadWire *clientSide = nullptr, *serverSide = nullptr;
      ASSERT_TRUE(makeLocalPair(&clientSide, &serverSide));
      client = clientSide;
      server = serverSide;
      client->dropOnError = false;
      // The scope object is set before ghosting starts, otherwise nothing would put the road in
      // scope.
      server->setScopeObject(eye);
      startLocalGhosting(client, server);
      deliver();
   }
   // Runs the pair long enough for a pending update to reach the client; edits are not seen there
   // before this call.
   void deliver() { runLocalPair(server, client, 500); }

   /// The reader's answer for the one packet since the last call that carried an update of the road.
   std::string updatePacket(MeshRoad* r)
   {
      // The reader needs the road's ghost index to recognise its update among the packet's
      // contents.
      const S32 index = server->getGhostIndex(r);
      EXPECT_GE(index, 0);
      std::string requests;
      for (const std::vector<U8>& packet : server->sent)
         requests += "packet " + std::to_string(index) + " " + envtest::hex(packet) + "\n";
      // Cleared here so that the next call sees only packets sent after this one.
      server->sent.clear();
      std::string found;
      U32 carrying = 0;
      for (const std::string& answer : reference(requests))
      {
         // Any update other than the road's would be reported as "other=", and the scope object
         // offers nothing but the road.
         EXPECT_EQ(answer.find("other="), std::string::npos) << answer;
         // Packets without ghost updates, and those that carry events, are passed over.
         if (answer.rfind("updates=0", 0) == 0 || answer.rfind("events=", 0) == 0)
            continue;
         ++carrying;
         found = answer;
      }
      // An edit has to travel once. Zero would mean that it was lost, and two that it was sent
      // again for no reason.
      EXPECT_EQ(carrying, 1u);
      return found;
   }

   SimObjectPtr<MeshRoadWire> client;
   SimObjectPtr<MeshRoadWire> server;
   SimObjectPtr<MeshRoadEye> eye;
};

TEST_F(MeshRoadWireTest, EditsTravelInTheConnectionsPackets)
{
   MeshRoad* r = road(node(0, 0, 0, 10, 2) + node(10, 0, 0, 10, 2));
   ASSERT_NE(r, nullptr);
   connect(r);
   // Stops here if connect() gave up early, before the pointers are used.
   ASSERT_TRUE(client && server && server->isGhosting());
   auto* ghost = dynamic_cast<MeshRoad*>(r->getClientObject());
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(client->errorCount, 0u) << client->lastError;
   ASSERT_EQ(ghost->getNodeCount(), 2u);
   EXPECT_EQ(ghost->mSlices.size(), 2u);

   // A width travels with the nodes and the rebuild, without the properties.
   server->sent.clear();
   r->setNodeWidth(1, 7.5f);
   deliver();
   const std::string width = updatePacket(r);
   // The number after "rest=" is copied from the answer itself, so this comparison leaves it open
   // and the next one bounds it.
   EXPECT_EQ(width, "updates=1 nodes=2 node0=0.0,0.0,0.0,10.0,2.0,0.0,0.0,1.0 node1=10.0,0.0,0.0,7.5,2.0,0.0,0.0,1.0 "
                    "regen=1 rest=" + width.substr(width.rfind('=') + 1));
   // Fewer than eight bits can only be the padding of the last byte.
   EXPECT_LT(std::stoi(width.substr(width.rfind('=') + 1)), 8) << "nothing follows the ghost section";
   EXPECT_EQ(ghost->getNodeWidth(1), 7.5f);
   EXPECT_NEAR(ghost->mSlices.back().width, 7.5f, 1e-5f) << "the client rebuilt";

   // A depth sends the properties too.
   r->setNodeDepth(0, 3.0f);
   deliver();
   const std::string depth = updatePacket(r);
   // Width 10 and depth 3; the closing comma keeps a longer number from matching.
   EXPECT_NE(depth.find("node0=0.0,0.0,0.0,10.0,3.0,"), std::string::npos) << depth;
   // The road sets none of these fields, so the values are its defaults. They are sent although
   // only a depth changed, as the depth raises the properties bit as well.
   EXPECT_NE(depth.find("position=0.0,0.0,0.0 rotation=0.0,0.0,0.0/0 materials=,, textureLength=5.0 "
                        "breakAngle=3.0 widthSubdivisions=0 regen=1"),
             std::string::npos)
      << depth;
   EXPECT_EQ(ghost->getNodeDepth(0), 3.0f);
   EXPECT_EQ(client->errorCount, 0u) << client->lastError;
}
