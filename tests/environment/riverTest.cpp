// River: the "Node" lines read and saved, the editor's operations with their clamps and dirty bits, the
// console methods, node transforms, the server set, the water queries over the segments, and the ghost
// update read back.
#include "savedFileSupport.h"
#include "waterTestSupport.h"

#include "console/objects/simSet.h"
#include "environment/river.h"

#include <fstream>

using namespace watertest;

// Builds rivers from script text and then checks them along the routes that reach a river in play:
// field values and Node lines, direct editor calls, console methods, save and exec, and a ghost
// made from a packed update. Many of the tests start from the two-node river of straight(), whose
// extents give round numbers to check queries against. Objects made by serverObject and ghostOf
// live side by side in one process, so server and ghost state can be compared directly. Dirty bits
// pile up on a river until they are cleared, so a test clears them before it reads the effect of
// one call.
class RiverTest : public WaterTest
{
protected:
   /// A straight river along +x from (0, 0, 0) to (40, 0, 0), 10 wide and 5 deep, surface up.
   River* straight(const std::string& more = "")
   {
      // The extra fields go in front of the Node lines, so they are already set when the nodes are
      // parsed. Each entry in them has to end with its own semicolon.
      return serverObject<River>("River", "SegmentLength = 10; " + more +
                                             "Node = \"0 0 0 10 5 0 0 1\"; Node = \"40 0 0 10 5 0 0 1\";");
   }
};

TEST_F(RiverTest, ANodeLineOfEightNumbersAppendsOneNode)
{
   // The second line stops after seven numbers. It must be dropped whole rather than completed
   // with a default, so the count stays at one.
   River* river = serverObject<River>("River", "Node = \"1 2 3 4 5 0 0 1\"; Node = \"1 2 3 4 5 0 0\";");
   ASSERT_NE(river, nullptr);
   ASSERT_EQ(river->getNodeCount(), 1u) << "seven numbers add nothing";
   Point3F pos;
   ASSERT_TRUE(river->getNodePosition(0, &pos));
   EXPECT_EQ(pos, Point3F(1, 2, 3));
   EXPECT_EQ(river->getNodeWidth(0), 4.0f);
   EXPECT_EQ(river->getNodeDepth(0), 5.0f);
   EXPECT_EQ(river->getNodeNormal(0), Point3F(0, 0, 1));
   // Bad indices: the defaults.
   EXPECT_EQ(river->getNodeWidth(1), -1.0f);
   EXPECT_EQ(river->getNodeDepth(7), -1.0f);
   EXPECT_EQ(river->getNodeNormal(1), Point3F(0, 0, 0));
   EXPECT_FALSE(river->getNodePosition(1, &pos));
   EXPECT_TRUE(river->getNodeTransform(3).isIdentity());
}

TEST_F(RiverTest, SavedNodeLinesFollowTheFieldsAndLoadBackEqual)
{
   // 0.1 and 0.99 have no exact binary form, so these two show whether the saved text survives the
   // trip through a float. Printed with six decimals they read 0.100000 and 0.990000, which parse
   // back to the same floats.
   River* river = serverObject<River>("River", "Node = \"0.5 -2 3.25 6 2 0 0 1\"; Node = \"30.125 4 3 8 2.5 0.1 0 0.99\";");
   ASSERT_NE(river, nullptr);
   envtest::MountedTempDir dir("river", "riverSave");
   ASSERT_TRUE(dir.ready());
   const std::string file = "riverSave:/river.cs";
   ASSERT_TRUE(river->save(file.c_str()));
   const std::string text = envtest::fileBytes(dir / "river.cs");
   const std::vector<std::string> lines = envtest::linesOf(text);

   // python's "%f" of the stored floats, eight to a line.
   std::string code = "import struct\nf=lambda x: struct.unpack('<f', struct.pack('<f', x))[0]\n";
   // The pack and unpack round each number to single precision before printing, because the river
   // stores floats and python would otherwise print doubles.
   code += "for n in ((0.5,-2,3.25,6,2,0,0,1),(30.125,4,3,8,2.5,0.1,0,0.99)):\n";
   code += "    print('   Node = \"%f %f %f %f %f %f %f %f\";' % tuple(f(v) for v in n))\n";
   const ToolResult expected = runTool({"/usr/bin/python3", "-c", code});
   ASSERT_EQ(expected.exitCode, 0);
   const std::vector<std::string> want = envtest::linesOf(expected.output);
   ASSERT_EQ(want.size(), 2u);

   // firstLineWith answers lines.size() when nothing matches, so this one check covers a missing
   // first Node line as well as a missing second one.
   const size_t first = envtest::firstLineWith(lines, "Node = ");
   ASSERT_LT(first + 1, lines.size()) << text;
   EXPECT_EQ(lines[first], want[0]);
   EXPECT_EQ(lines[first + 1], want[1]);
   EXPECT_EQ(lines[first - 1], "") << "a line break after the fields";
   // Stops one short of the blank line checked above. Nodes may appear only in their own block,
   // since a second copy among the fields would add them twice on load.
   for (size_t i = 0; i + 1 < first; ++i)
      EXPECT_EQ(lines[i].find("Node"), std::string::npos) << "no field line for Node: " << lines[i];
   EXPECT_EQ(lines[first + 2], "};");

   // Loaded back under another name, it holds the same nodes.
   std::string renamed = text;
   const std::string oldName = river->getName();
   // Only the first occurrence of the name is replaced. The renamed text is kept because the
   // second save is compared with it at the end.
   renamed.replace(renamed.find(oldName), oldName.size(), "LoadedRiver");
   // The stream is a temporary, so it is flushed and closed at the end of this statement, before
   // exec opens the file.
   std::ofstream(dir / "loaded.cs", std::ios::binary) << renamed;
   Con::evaluate("exec(\"riverSave:/loaded.cs\");");
   River* loaded = nullptr;
   ASSERT_TRUE(Sim::findObject("LoadedRiver", loaded));
   // This river was made by exec and not by serverObject, so it has to be added to the fixture's
   // list by hand.
   objects.push_back(loaded);
   ASSERT_EQ(loaded->getNodeCount(), 2u);
   for (U32 i = 0; i < 2; ++i)
   {
      // Compares bytes and not values, so a component that came back a single bit off fails here.
      EXPECT_EQ(std::memcmp(&loaded->getNodes()[i], &river->getNodes()[i], sizeof(RiverNode)), 0) << i;
   }
   ASSERT_TRUE(loaded->save("riverSave:/again.cs"));
   const std::string againText = envtest::fileBytes(dir / "again.cs");
   EXPECT_EQ(againText, renamed) << "byte for byte";
}

TEST_F(RiverTest, SettersClampAndRaiseTheirBits)
{
   River* river = straight();
   ASSERT_NE(river, nullptr);
   const U32 all = ~0u;
   // A new river may already carry dirty bits. With them cleared, a mask read later shows only
   // what the setter raised.
   river->clearMaskBits(all);
   river->setNodeWidth(0, 0.1f);
   EXPECT_EQ(river->getNodeWidth(0), 0.25f);
   // The masks are sums of bits: a width change gives 128 + 64, a depth change adds 32 to that,
   // and the division size gives 128 + 32.
   EXPECT_EQ(river->getDirtyMask(), 192u);
   river->setNodeWidth(0, 5000.0f);
   EXPECT_EQ(river->getNodeWidth(0), 1000.0f);
   river->clearMaskBits(all);
   river->setNodeDepth(1, 800.0f);
   EXPECT_EQ(river->getNodeDepth(1), 500.0f);
   EXPECT_EQ(river->getDirtyMask(), 224u);
   river->clearMaskBits(all);
   river->setMaxDivisionSize(0.1f);
   EXPECT_EQ(river->mSubdivideLength, 0.25f);
   EXPECT_EQ(river->getDirtyMask(), 160u);

   // A bad index changes nothing and raises nothing.
   river->clearMaskBits(all);
   // With two nodes, index 2 is the first one past the end, and 9 is well beyond it.
   river->setNodeWidth(2, 3.0f);
   river->deleteNode(9);
   EXPECT_EQ(river->getDirtyMask(), 0u);
   EXPECT_EQ(river->getNodeCount(), 2u);

   river->clearMaskBits(all);
   // The return value is the index the node was given. At 1 it lands between the two existing
   // nodes, while 7 is past the three that are there by then and gives -1.
   EXPECT_EQ(river->_insertNode(Point3F(20, 0, 0), 4, 2, Point3F(0, 0, 1), 1), 1);
   EXPECT_EQ(river->getDirtyMask(), 0u) << "the plain insert raises nothing";
   EXPECT_EQ(river->getNodeCount(), 3u);
   EXPECT_EQ(river->_insertNode(Point3F(20, 0, 0), 4, 2, Point3F(0, 0, 1), 7), -1);
   river->_addNode(Point3F(50, 0, 0), 4, 2, Point3F(0, 0, 1));
   EXPECT_EQ(river->getDirtyMask(), 192u);
}

TEST_F(RiverTest, ConsoleMethodsParseAsTheirUsageSays)
{
   River* river = straight();
   ASSERT_NE(river, nullptr);
   const std::string name = river->getName();
   // The argument is cut to a whole number before the minimum is applied: 2.9 becomes 2 and is
   // accepted, while 0.5 further down becomes 0, is below 1 and leaves the old 2 in place.
   Con::evaluate((name + ".setMetersPerSegment(2.9);").c_str());
   EXPECT_EQ(river->mMetersPerSegment, 2.0f) << "integer parsing";
   ConsoleCapture console;
   Con::evaluate((name + ".setMetersPerSegment(0.5);").c_str());
   EXPECT_EQ(river->mMetersPerSegment, 2.0f);
   bool warned = false;
   for (const std::string& line : console.texts())
      warned |= line.find("River::setMetersPerSegment, specified meters (0) is below the min meters (1), NOT SET!") !=
                std::string::npos;
   EXPECT_TRUE(warned);
   // Unlike setMetersPerSegment, which refuses a value that is too low, this method clamps it: 0.1
   // is stored as 0.25.
   Con::evaluate((name + ".setMaxDivisionSize(0.1);").c_str());
   EXPECT_EQ(river->mSubdivideLength, 0.25f);
   Con::evaluate((name + ".setNodeDepth(0, 800);").c_str());
   EXPECT_EQ(river->getNodeDepth(0), 500.0f);
   river->clearMaskBits(~0u);
   Con::evaluate((name + ".regenerate();").c_str());
   EXPECT_EQ(river->getDirtyMask(), U32(River::RegenMask));
}

TEST_F(RiverTest, SpacingOfZeroFromAMissionOrAPacketIsBounded)
{
   River* river = straight("SubdivideLength = 0; ");
   ASSERT_NE(river, nullptr);
   // Written straight to the fields, past the setters and their limits, so that the packet really
   // carries zeros and the ghost has to bound them itself.
   river->mMetersPerSegment = 0.0f;
   river->mSubdivideLength = 0.0f;
   River* ghost = ghostOf(river);
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->mMetersPerSegment, 1.0f);
   EXPECT_EQ(ghost->mSubdivideLength, 0.25f);
   // The reference is asked for the same 40 metre span at a spacing of 1, the value the ghost fell
   // back to, and its first number is the expected slice count.
   const std::vector<std::string> answer = reference("slices 1 0 0 0 40 0 0\n");
   ASSERT_EQ(answer.size(), 1u);
   EXPECT_EQ(ghost->mSlices.size(), U32(numbers(answer[0])[0])) << "one slice a metre of the span's measured length";
}

TEST_F(RiverTest, NodeTransformsAreOrthonormalFramesAlongTheRiver)
{
   River* river = serverObject<River>("River", "Node = \"0 0 0 4 2 0 0 1\"; Node = \"10 0 0 4 2 0 0 1\"; "
                                               "Node = \"10 0 10 4 2 0 0 1\";");
   ASSERT_NE(river, nullptr);
   const MatrixF first = river->getNodeTransform(0);
   Point3F right, forward, up;
   first.getColumn(0, &right);
   first.getColumn(1, &forward);
   first.getColumn(2, &up);
   EXPECT_NEAR((forward - Point3F(1, 0, 0)).len(), 0.0f, 1e-6f);
   // Right is forward cross up: (1, 0, 0) x (0, 0, 1) = (0, -1, 0). A frame with the opposite
   // handedness would give +1 here.
   EXPECT_NEAR((right - Point3F(0, -1, 0)).len(), 0.0f, 1e-6f);
   EXPECT_EQ(up, Point3F(0, 0, 1));
   EXPECT_EQ(first.getPosition(), Point3F(0, 0, 0));

   // Node 1 heads straight up its normal: the frame falls back to a perpendicular of the normal.
   const MatrixF climbing = river->getNodeTransform(1);
   climbing.getColumn(0, &right);
   climbing.getColumn(1, &forward);
   // No particular direction is expected, only a unit vector at right angles to the normal.
   // Forward crossed with a parallel normal would be zero and could not be normalized.
   EXPECT_NEAR(mDot(forward, Point3F(0, 0, 1)), 0.0f, 1e-6f);
   EXPECT_NEAR(mDot(right, forward), 0.0f, 1e-6f);
   EXPECT_NEAR(forward.len(), 1.0f, 1e-6f);
   EXPECT_EQ(climbing.getPosition(), Point3F(10, 0, 0));

   // The last node looks back along the previous span.
   const MatrixF last = river->getNodeTransform(2);
   EXPECT_EQ(last.getPosition(), Point3F(10, 0, 10));
}

TEST_F(RiverTest, MovingTheRiverMovesItsNodes)
{
   River* river = straight();
   ASSERT_NE(river, nullptr);
   MatrixF moved(true);
   moved.setPosition(Point3F(5, 7, 1));
   // A pure shift, so the nodes keep their spacing: the far end goes from x 40 to 45.
   river->setTransform(moved);
   Point3F a, b;
   ASSERT_TRUE(river->getNodePosition(0, &a));
   ASSERT_TRUE(river->getNodePosition(1, &b));
   EXPECT_EQ(a, Point3F(5, 7, 1));
   EXPECT_EQ(b, Point3F(45, 7, 1));
   EXPECT_EQ(river->getPosition(), Point3F(5, 7, 1)) << "placed at its first node";
}

TEST_F(RiverTest, ServerRiversJoinTheServerSet)
{
   River* river = straight();
   ASSERT_NE(river, nullptr);
   SimSet* set = nullptr;
   ASSERT_TRUE(Sim::findObject("ServerRiverSet", set));
   EXPECT_EQ(River::getServerSet(), set);
   bool found = false;
   for (SimObject* member : *set)
      found |= member == river;
   EXPECT_TRUE(found);
   River* ghost = ghostOf(river);
   ASSERT_NE(ghost, nullptr);
   // The ghost is made only after the server river was found in the set, so the set is walked a
   // second time to show that the ghost stayed out.
   for (SimObject* member : *set)
      EXPECT_NE(member, ghost);
}

TEST_F(RiverTest, QueriesAnswerWithinATenthOfASegment)
{
   River* river = straight();
   ASSERT_NE(river, nullptr);
   ASSERT_GE(river->mSegments.size(), 2u);

   // The water spans y -5..5 and z -5..0 along x 0..40.
   const struct
   {
      Box3F box;
      F32 coverage;
   } boxes[] = {
      {Box3F(10, -1, -2, 11, 1, 2), 0.5f},
      {Box3F(10, -1, -4, 11, 1, -2), 1.0f},
      {Box3F(10, -1, 1, 11, 1, 3), 0.0f},
      {Box3F(10, 20, -2, 11, 21, 2), 0.0f},
      {Box3F(10, -1, -2, 11, 1, -2), 0.0f}, // flat: no height to share
   };
   // Coverage is the submerged share of the box's height. From z -2 to 2 with the surface at 0, 2
   // of 4 units are wet, which gives 0.5. The flat box would divide by a height of zero, and 0 is
   // expected.
   for (const auto& c : boxes)
      EXPECT_NEAR(river->getWaterCoverage(c.box), c.coverage, 1e-5f) << c.box.minExtents.y << " " << c.box.minExtents.z;

   const struct
   {
      Point3F at;
      bool under;
   } points[] = {
      {Point3F(20, 0, -1), true},      {Point3F(20, 5.05f, -1), true}, {Point3F(20, 5.2f, -1), false},
      {Point3F(20, 0, 0.05f), true},   {Point3F(20, 0, 0.3f), false},  {Point3F(60, 0, -1), false},
   };
   for (const auto& c : points)
   {
      // The half width is 5, so y 5.05 still counts as in the water and 5.2 does not. Above the
      // surface, 0.05 is accepted and 0.3 is refused.
      EXPECT_EQ(river->isUnderwater(c.at), c.under) << c.at.y << " " << c.at.z;
      const Point3F flow = river->getFlow(c.at);
      if (c.under)
         EXPECT_NEAR((flow - Point3F(-1, 0, 0)).len(), 0.0f, 1e-5f) << "from the second slice towards the first";
      else
         EXPECT_EQ(flow, Point3F(0, 0, 0));
   }
   // The field is changed with no regeneration after it, so getFlow has to pick up the new
   // magnitude on the next query.
   river->mFlowMagnitude = 3.0f;
   EXPECT_NEAR(river->getFlow(Point3F(20, 0, -1)).len(), 3.0f, 1e-5f);

   EXPECT_NEAR(river->getSurfaceHeight(Point2F(20, 1)), 0.0f, 1e-5f);
   // -1 is the answer where there is no water: first beside the river at y 30, then before its
   // start at x -20.
   EXPECT_EQ(river->getSurfaceHeight(Point2F(20, 30)), -1.0f);
   EXPECT_EQ(river->getSurfaceHeight(Point2F(-20, 0)), -1.0f);

   // Starts at a value that no node has, so a collideRay that leaves it alone cannot pass for node
   // 0.
   U32 node = 99;
   Point3F hit;
   ASSERT_TRUE(river->collideRay(Point3F(30, 0, 10), Point3F(0, 0, -1), &node, &hit));
   // The node reported is the one that starts the span that was hit, although x 30 lies nearer to
   // node 1.
   EXPECT_EQ(node, 0u);
   EXPECT_NEAR(hit.z, 0.0f, 1e-5f);
}

TEST_F(RiverTest, TheGhostUpdateCarriesNodesPropertiesAndPlace)
{
   River* river = straight("FlowMagnitude = 2.5; LowLODDistance = 70; ");
   ASSERT_NE(river, nullptr);
   const std::vector<U8> bits = pack(river, River::NodeMask | River::RiverMask | River::RegenMask);
   // Past the water object's four clear group flags: the node group.
   {
      std::vector<U8> copy = bits;
      copy.resize(copy.size() + 16, 0);
      // The stream is given the packed size only. The sixteen zero bytes added to the copy lie
      // behind it and are not counted.
      BitStream in(copy.data(), S32(bits.size()));
      // A bit stream has no markers, so what comes first must be read in the order it was written,
      // or the node flag and the 16-bit count are taken from the wrong place.
      for (int i = 0; i < 4; ++i)
         EXPECT_FALSE(in.readFlag());
      ASSERT_TRUE(in.readFlag());
      EXPECT_EQ(in.readInt(16), 2);
   }
   River* ghost = ghostOf(river);
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->getNodeCount(), 2u);
   EXPECT_EQ(ghost->mFlowMagnitude, 2.5f);
   EXPECT_EQ(ghost->mLowLODDistance, 70.0f);
   EXPECT_EQ(ghost->mSlices.size(), river->mSlices.size());
   EXPECT_EQ(ghost->getWorldBox(), river->getWorldBox());
   EXPECT_TRUE(ghost->isUnderwater(Point3F(20, 0, -1)));
   EXPECT_EQ(ghost->mMiscParamW, 1.0f);
   EXPECT_FALSE(ghost->mReflectNormalUp);
}

TEST_F(RiverTest, NodesBeyondWhatTheCountCarriesAreRefused)
{
   River* river = serverObject<River>("River", "");
   ASSERT_NE(river, nullptr);
   // Fills the list directly up to its limit, so that the next _addNode is the one that has to be
   // refused. The refusal must also leave a message in the console.
   river->mNodes.setSize(River::MaxNodes);
   ConsoleCapture console;
   EXPECT_EQ(river->_addNode(Point3F(0, 0, 0), 1, 1, Point3F(0, 0, 1)), -1);
   EXPECT_EQ(river->getNodeCount(), River::MaxNodes);
   EXPECT_FALSE(console.texts().empty());
   // Drops the filler entries, which were never given real positions, before the river is torn
   // down.
   river->mNodes.clear();
}
