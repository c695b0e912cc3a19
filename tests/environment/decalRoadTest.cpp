// DecalRoad: its fields and their hooks, the editor's node operations, the delayed rebuild on the virtual
// clock, terrain changes, the ghost update read back by python, the "Node" lines, and the server set.
#include "decalRoadTestSupport.h"

#include "console/objects/simSet.h"
#include "sim/netConnection.h"

#include <fstream>

using namespace decalroadtest;

class DecalRoadObjectTest : public DecalRoadTest
{
protected:
   /// The road's pending update event, or null.
   static DecalRoadUpdateEvent* pending(DecalRoad* road)
   {
      // The event id is checked before mLastEvent is handed out, since that pointer alone does not
      // tell whether the event is still queued. Read the result before moving the clock on, as the
      // event may fire then.
      return road->mUpdateEventId != -1 && Sim::isEventPending(U32(road->mUpdateEventId)) ? road->mLastEvent : nullptr;
   }
   static std::vector<std::string> linesOf(const std::string& text)
   {
      std::vector<std::string> out;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);)
         out.push_back(line);
      return out;
   }
};

TEST_F(DecalRoadObjectTest, FieldHooksClampAndParse)
{
   // The call needs "this->" because the local variable hides the method of the same name, even in
   // its own initializer.
   DecalRoad* road = this->road("textureLength = 0.05; renderPriority = 0; "
                                "node = \"1 2 3 4\"; node = \"1 2 3\"; node = \"a b c d\"; node = \"5 6 7 8\";");
   ASSERT_NE(road, nullptr);
   EXPECT_EQ(road->mTextureLength, 0.1f);
   EXPECT_EQ(road->mRenderPriority, 1);
   ASSERT_EQ(road->getNodeCount(), 2u) << "texts that are not four numbers add nothing";
   // Of the four "node" texts the three-number one and the one with letters are skipped, so the
   // last text becomes node 1.
   EXPECT_EQ(road->getNodePosition(1), Point3F(5, 6, 7));
   EXPECT_EQ(road->getNodeWidth(1), 8.0f);
   // An index past the end yields the origin and a width of -1, without an error.
   EXPECT_EQ(road->getNodePosition(2), Point3F(0, 0, 0));
   EXPECT_EQ(road->getNodeWidth(2), -1.0f);
   // The field only takes nodes in; reading it gives an empty text, not the nodes.
   EXPECT_STREQ(road->getDataField(StringTable::insert("node"), nullptr), "");
   // The same clamp applies to a later setDataField: -5 becomes 1, while 7 stays 7.
   for (const char* priority : {"-5", "7"})
   {
      road->setDataField(StringTable::insert("renderPriority"), nullptr, priority);
      EXPECT_EQ(road->mRenderPriority, std::max(1, std::atoi(priority))) << priority;
   }
   EXPECT_TRUE((road->getTypeMask() & (1u | 0x1000000u | 0x4000000u)) == (1u | 0x1000000u | 0x4000000u));
}

TEST_F(DecalRoadObjectTest, NodeOperationsAndIndicesOutOfRange)
{
   DecalRoad* road = this->road(nodeFields({{0, 0, 0, 4}, {10, 0, 0, 4}}));
   ASSERT_NE(road, nullptr);
   // insertNode returns the index the node got. With two nodes, index 1 puts it between them, 9 is
   // refused with -1, and -1 as the index appends, here as node 3.
   EXPECT_EQ(road->insertNode(Point3F(5, 1, 0), 3, 1), 1);
   EXPECT_EQ(road->insertNode(Point3F(5, 1, 0), 3, 9), -1);
   EXPECT_EQ(road->insertNode(Point3F(20, 0, 0), 3, -1), 3);
   EXPECT_EQ(road->getNodePosition(1), Point3F(5, 1, 0));
   road->setNodeWidth(1, 6);
   road->setNodePosition(3, Point3F(30, 0, 0));
   EXPECT_EQ(road->getNodeWidth(1), 6.0f);
   EXPECT_EQ(road->getNodePosition(3), Point3F(30, 0, 0));
   // An accepted edit posts a new event, so an unchanged id shows that the three calls below were
   // ignored. Index 4 is the first invalid one, as the road has four nodes.
   const U32 id = road->mUpdateEventId;
   road->setNodeWidth(9, 1);
   road->setNodePosition(4, Point3F(1, 1, 1));
   road->deleteNode(4);
   EXPECT_EQ(U32(road->mUpdateEventId), id) << "bad indices schedule nothing";
   // The later nodes move down by one, leaving (5, 1, 0), (10, 0, 0) and (30, 0, 0) for the
   // distance checks below.
   road->deleteNode(0);
   ASSERT_EQ(road->getNodeCount(), 3u);
   EXPECT_EQ(road->getNodePosition(0), Point3F(5, 1, 0));

   U32 index = 99;
   EXPECT_TRUE(road->getClosestNode(Point3F(9, 0, 0), index));
   EXPECT_EQ(index, 1u);
   // Nodes 1 and 2 lie at x = 10 and x = 30, both the square root of 100.25 away from this point;
   // the lower index wins.
   EXPECT_TRUE(road->getClosestNode(Point3F(20, 0.5f, 0), index)) << "a tie: the first";
   EXPECT_EQ(index, 1u);
   // With no nodes there is no closest one, and the method reports that by returning false.
   DecalRoad* empty = this->road("");
   EXPECT_FALSE(empty->getClosestNode(Point3F(0, 0, 0), index));
}

TEST_F(DecalRoadObjectTest, ContainsPointTellsTheSpanOfTheQuadrilateral)
{
   planarTerrain({0, 0, 64, 0, 0}, false);
   // An L: segment 0 runs along x at y = 10 and segment 1 along y at x = 20. A width of 4 reaches
   // 2 to each side of the centre line.
   DecalRoad* road = this->road(nodeFields({{10, 10, 0, 4}, {20, 10, 0, 4}, {20, 20, 0, 4}}));
   ASSERT_NE(road, nullptr);
   struct Case
   {
      Point3F point;
      bool inside;
      // (12, 10.5) is 0.5 from the centre line and inside, (12, 13) is 3 from it and outside.
      // (20.5, 17, 50) counts as inside segment 1 although it is 50 above the road: height plays
      // no part.
      U32 node;
   } cases[] = {{{12, 10.5f, 0}, true, 0}, {{12, 13, 0}, false, 0}, {{20.5f, 17, 50}, true, 1}, {{0, 0, 0}, false, 0}};
   for (const Case& c : cases)
   {
      // A value no case expects, so a hit that leaves the output unwritten fails. For a miss the
      // output is not compared.
      U32 node = 77;
      EXPECT_EQ(road->containsPoint(c.point, &node), c.inside) << c.point.x << "," << c.point.y;
      if (c.inside)
         EXPECT_EQ(node, c.node);
   }
   // The index is optional: a caller that wants only the yes or no may pass null.
   EXPECT_TRUE(road->containsPoint(Point3F(12, 10, 0), nullptr));
}

TEST_F(DecalRoadObjectTest, EditsWithinTheDelayPostOneEventWithTheUnionOfTheirBits)
{
   DecalRoad* road = this->road(nodeFields({{0, 0, 0, 4}, {10, 0, 0, 4}}));
   ASSERT_NE(road, nullptr);
   // Drops the bits left from making the road, so the dirty mask read later holds only what the
   // event brings.
   road->clearMaskBits(~0u);
   const U32 start = Sim::getCurrentTime();
   road->setTextureLength(0.05f); // bits 2 and 16
   EXPECT_EQ(road->mTextureLength, 0.1f);
   Sim::advanceTime(300);
   // This edit replaces the pending event: the mask becomes the union 2 + 4 + 8 + 16 = 30, and the
   // due time moves from 500 to 300 + 500 = 800 after the start.
   road->setNodeWidth(0, 5); // bits 4, 8 and 16
   DecalRoadUpdateEvent* event = pending(road);
   ASSERT_NE(event, nullptr);
   EXPECT_EQ(event->mask, 30u);
   EXPECT_EQ(event->delayMs, 500u);
   // Reaches 799 after the start, one short of the due time. Bits become dirty only when the event
   // fires, so the mask must still be 0.
   Sim::advanceTime(499);
   EXPECT_EQ(road->getDirtyMask(), 0u) << "the first edit's time has passed, the second's has not";
   Sim::advanceTime(1);
   EXPECT_EQ(Sim::getCurrentTime() - start, 800u);
   EXPECT_EQ(road->getDirtyMask(), 30u);
   EXPECT_EQ(pending(road), nullptr);

   // The same length again, or one that clamps to it, schedules nothing.
   road->setTextureLength(0.1f);
   // Compared after clamping: 0.05 becomes 0.1, which the road already has.
   road->setTextureLength(0.05f);
   EXPECT_EQ(pending(road), nullptr);

   // Without a restart the bits join the pending event and its time stays.
   road->scheduleUpdate(2, 500, true);
   Sim::advanceTime(100);
   road->scheduleUpdate(32, 500, false);
   ASSERT_NE(pending(road), nullptr);
   // 2 + 32 = 34. The event is still due 500 after the first call, so the 400 advanced below on
   // top of the earlier 100 reach it; a restarted timer would have 100 left.
   EXPECT_EQ(pending(road)->mask, 34u);
   road->clearMaskBits(~0u);
   Sim::advanceTime(400);
   EXPECT_EQ(road->getDirtyMask(), 34u);

   // "breakAngle" schedules 2, 8 and 16; $DecalRoad::updateDelay sets the delay.
   Con::evaluate("$DecalRoad::updateDelay = 40;");
   // The script variable writes the shared static, so it affects every road until TearDown
   // restores the saved delay.
   ASSERT_EQ(DecalRoad::smUpdateDelay, 40);
   road->setDataField(StringTable::insert("breakAngle"), nullptr, "7.5");
   EXPECT_EQ(road->mBreakAngle, 7.5f);
   ASSERT_NE(pending(road), nullptr);
   // 2 + 8 + 16 = 26. The clock has not moved since the field was set, so the whole 40 is still
   // left.
   EXPECT_EQ(pending(road)->mask, 26u);
   EXPECT_EQ(Sim::getEventTimeLeft(U32(road->mUpdateEventId)), 40);
}

TEST_F(DecalRoadObjectTest, TerrainChangesReachRoadsOfTheSameSide)
{
   TerrainBlock* serverTerrain = planarTerrain({100, 200, 64, 0, 0});
   // planarTerrain adds the client ghost to madeBlocks last, so this must be read before another
   // block is made.
   TerrainBlock* clientTerrain = madeBlocks.back();
   DecalRoad* over = road(nodeFields({{110, 210, 0, 4}, {120, 210, 0, 4}}));
   // Lies well outside the 64 wide block at (100, 200), so it stands for a road that no terrain
   // change touches.
   DecalRoad* far = road(nodeFields({{500, 500, 0, 4}, {510, 500, 0, 4}}));
   ASSERT_NE(over, nullptr);
   ASSERT_NE(far, nullptr);
   DecalRoad* overGhost = ghostOf(over);
   DecalRoad* farGhost = ghostOf(far);
   ASSERT_NE(overGhost, nullptr);
   ASSERT_NE(farGhost, nullptr);
   EXPECT_FALSE(overGhost->mTerrainUpdateRect.isValidBox()) << "empty at first";

   // Client terrain: the client roads collect the changed area, and nothing is scheduled.
   TerrainBlock::terrainChangedSignal().trigger(TerrainBlock::HeightsChanged, clientTerrain, Point2I(2, 3), Point2I(5, 6));
   // Grid squares are a metre wide and count from the block's corner at (100, 200). The first
   // change covers x 102 to 105 and y 203 to 206, this one x 108 to 120 and y 201 to 212; their
   // union is the box checked below.
   TerrainBlock::terrainChangedSignal().trigger(TerrainBlock::HeightsChanged, clientTerrain, Point2I(8, 1), Point2I(20, 12));
   // Both ghosts collect the same box, the distant one too: overlap is not tested when the signal
   // arrives but at the rebuild. The z range is unbounded, so only x and y decide.
   for (DecalRoad* ghost : {overGhost, farGhost})
   {
      EXPECT_EQ(ghost->mTerrainUpdateRect.minExtents, Point3F(102, 201, -FLT_MAX));
      EXPECT_EQ(ghost->mTerrainUpdateRect.maxExtents, Point3F(120, 212, FLT_MAX));
      EXPECT_EQ(pending(ghost), nullptr);
   }
   EXPECT_EQ(pending(over), nullptr) << "a server road ignores a client terrain";

   // The next update with bit 32 rebuilds only the road the area overlaps.
   for (DecalRoad* ghost : {overGhost, farGhost})
      envtest::unpackUpdate(ghost, envtest::packUpdate(over, DecalRoad::TerrainMask));
   // The near road at y = 210 crosses the box, the far one at y = 500 does not. Both read the same
   // packet, made from the near road, which carries no nodes because its mask is TerrainMask
   // alone.
   EXPECT_FALSE(overGhost->mTerrainUpdateRect.isValidBox()) << "rebuilt and emptied";
   EXPECT_TRUE(farGhost->mTerrainUpdateRect.isValidBox()) << "not overlapped: kept";

   // Server terrain: server roads schedule bit 32; client roads ignore it.
   const Box3F kept = farGhost->mTerrainUpdateRect;
   TerrainBlock::terrainChangedSignal().trigger(TerrainBlock::HeightsChanged, serverTerrain, Point2I(0, 0), Point2I(1, 1));
   // The server side takes the other path: it keeps no area for later here but posts the delayed
   // event, whose bit tells it to rebuild.
   ASSERT_NE(pending(over), nullptr);
   EXPECT_EQ(pending(over)->mask, 32u);
   EXPECT_EQ(farGhost->mTerrainUpdateRect.minExtents, kept.minExtents);
   EXPECT_EQ(pending(overGhost), nullptr);

   // When it fires on the server, the edges follow the terrain's new heights.
   serverTerrain->storeHeight(Point2I(10, 10), 2.0f);
   // Announces the height stored above. Sample (10, 10) of the block at (100, 200) lies at world
   // (110, 210), exactly under node 0 of the near road.
   serverTerrain->updateGrid(Point2I(10, 10), Point2I(10, 10));
   // Still the old height: the node is moved by the delayed update, not by the terrain signal.
   EXPECT_EQ(over->getNodePosition(0).z, 0.0f);
   Sim::advanceTime(500);
   EXPECT_NEAR(over->getNodePosition(0).z, 2.0f, 1e-4) << "draped again on the raised sample";
   EXPECT_NEAR(over->mEdges[0].centerPoint.z, 2.0f, 1e-4);
}

TEST_F(DecalRoadObjectTest, TheUpdateReadsBackInPython)
{
   DecalRoad* road = this->road("material = \"RoadMat\"; breakAngle = 4.5; textureLength = 2.5; renderPriority = 3; " +
                                nodeFields({{1, 2, 3, 4}, {10.5f, -2, 0.25f, 6}}));
   ASSERT_NE(road, nullptr);
   // Written to the member directly, as a value that stands out from the default in the packet.
   road->mSegmentsPerBatch = 7;
   // Each mask with the text python must decode, where "end" is the number of bits read. An empty
   // mask takes 5 bits, the nodes add 272 (a 16-bit count and two nodes of four 32-bit floats) and
   // the properties add 192, so the full update ends at 5 + 272 + 192 = 469.
   struct Case
   {
      U32 mask;
      const char* want;
   } cases[] = {
      {0xFFFFFFFF, "nodes=2 node0=1,2,3,4 node1=10.5,-2,0.25,6 material=RoadMat breakAngle=4.5 segmentsPerBatch=7 "
                   "textureLength=2.5 renderPriority=3 edges=1 verts=1 terrain=1 end=469"},
      {DecalRoad::PropertiesMask, "material=RoadMat breakAngle=4.5 segmentsPerBatch=7 textureLength=2.5 "
                                  "renderPriority=3 edges=0 verts=0 terrain=0 end=197"},
      {DecalRoad::NodesMask | DecalRoad::VertsMask, "nodes=2 node0=1,2,3,4 node1=10.5,-2,0.25,6 edges=0 verts=1 terrain=0 end=277"},
      {0, "edges=0 verts=0 terrain=0 end=5"},
   };
   // The bytes go to python as hexadecimal, which checks the layout without unpackUpdate; a
   // matching mistake in the packing and unpacking code would otherwise cancel out.
   for (const Case& c : cases)
      EXPECT_EQ(ask("{\"cmd\":\"packet\",\"hex\":\"" + envtest::hex(envtest::packUpdate(road, c.mask)) + "\"}"), c.want)
         << c.mask;

   // A client reads the same values back.
   DecalRoad* ghost = ghostOf(road);
   ASSERT_NE(ghost, nullptr);
   ASSERT_EQ(ghost->getNodeCount(), 2u);
   EXPECT_EQ(ghost->mSegmentsPerBatch, 7u);
   EXPECT_EQ(ghost->mTextureLength, 2.5f);
   EXPECT_EQ(ghost->mRenderPriority, 3);
   EXPECT_EQ(ghost->mBreakAngle, 4.5f);
}

TEST_F(DecalRoadObjectTest, AClientClampsWhatItReadsAndKeepsItsMaterialForAnUnknownName)
{
   auto* material = new watertest::KeepingMaterial;
   ASSERT_TRUE(material->registerObjectNamed("DecalRoadKnownMat"));
   objects.push_back(material);
   DecalRoad* road = this->road("material = \"DecalRoadKnownMat\"; " + nodeFields({{1, 2, 3, 4}}));
   ASSERT_NE(road, nullptr);
   DecalRoad* ghost = ghostOf(road);
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(static_cast<Material*>(ghost->mMaterial), material);
   // A count of 1 means the ghost's add made an instance, and did so once.
   EXPECT_EQ(material->instances, 1u) << "initMaterial ran at the add";

   // These go straight into the members, past the field hooks that would clamp the length, so the
   // packet really carries a length of 0 and a batch size of 0. The ghost has to correct them
   // itself, to 0.1 and 1.
   road->mMaterialName = "NoSuchRoadMaterial";
   road->mTextureLength = 0.0f;
   road->mSegmentsPerBatch = 0;
   ConsoleCapture console;
   envtest::unpackUpdate(ghost, envtest::packUpdate(road, DecalRoad::PropertiesMask));
   bool printed = false;
   for (const std::string& line : console.texts())
      printed |= line == "DecalRoad::unpackUpdate, failed to find Material of name NoSuchRoadMaterial!";
   EXPECT_TRUE(printed);
   EXPECT_EQ(static_cast<Material*>(ghost->mMaterial), material) << "the old material stays";
   // The name follows the server even when the lookup fails, so after this update name and
   // material no longer belong together.
   EXPECT_EQ(ghost->mMaterialName, String("NoSuchRoadMaterial"));
   EXPECT_EQ(ghost->mTextureLength, 0.1f);
   EXPECT_EQ(ghost->mSegmentsPerBatch, 1u);

   // A count the packet cannot hold is refused.
   std::vector<U8> bits = envtest::packUpdate(road, DecalRoad::NodesMask);
   bits[0] |= 0xFE; // count 0x7F..: far more nodes than follow
   envtest::unpackUpdate(ghost, bits);
   // The refused update leaves the earlier node in place instead of emptying the list or filling
   // it halfway.
   EXPECT_EQ(ghost->getNodeCount(), 1u);
   EXPECT_STRNE(NetConnection::getLastError(), "");
   // The error text outlives this test's objects, so it is cleared before another test reads it.
   NetConnection::clearLastError();
}

TEST_F(DecalRoadObjectTest, ARoadHoldsAtMostWhatTheCountCarries)
{
   // Lives on the stack and is never registered: the raw node calls and the packing work without
   // an add.
   DecalRoad road;
   road.mNodes.reserve(DecalRoad::MaxNodes);
   S32 last = -1;
   for (U32 i = 0; i < DecalRoad::MaxNodes; ++i)
      last = road.addNodeRaw(Point3F(F32(i), 0, 0), 1);
   // 65535 nodes, so the last index is 65534. Adding and inserting both fail with -1 from here on
   // and leave the count as it is.
   ASSERT_EQ(last, 65534);
   ConsoleCapture console;
   EXPECT_EQ(road.addNodeRaw(Point3F(0, 0, 0), 1), -1);
   EXPECT_EQ(road.insertNodeRaw(Point3F(0, 0, 0), 1, 3), -1);
   EXPECT_EQ(road.getNodeCount(), DecalRoad::MaxNodes);
   ASSERT_FALSE(console.warnings().empty());
   EXPECT_NE(console.warnings().back().find("at most 65535 nodes"), std::string::npos);

   // All of them travel and arrive.
   std::vector<U8> bits = envtest::packUpdate(&road, DecalRoad::NodesMask, 1 << 21);
   // The packet above is given 2097152 bytes: 65535 nodes of 16 bytes need 1048560, far beyond
   // packUpdate's default capacity of 4096.
   DecalRoad ghost;
   ghost.markAsGhost(1);
   envtest::unpackUpdate(&ghost, bits);
   ASSERT_EQ(ghost.getNodeCount(), DecalRoad::MaxNodes);
   // Comparing exactly is fine, because a 32-bit float holds every whole number of this size
   // without rounding.
   EXPECT_EQ(ghost.getNodePosition(65534), Point3F(65534, 0, 0));
}

TEST_F(DecalRoadObjectTest, NodeLinesFollowTheFieldsAndLoadBackInOrder)
{
   DecalRoad* road = this->road("material = \"RoadMat\"; " + nodeFields({{0.5f, -2, 3.25f, 6}, {30.125f, 4, 3, 8}}));
   ASSERT_NE(road, nullptr);
   const std::string file = game("road.cs");
   // Saved under the game path and read back below through the host path of the same file.
   ASSERT_TRUE(road->save(file.c_str()));
   const std::string text = terrainTest::readHostFile(host("road.cs"));

   // The helper rounds a python double to a 32-bit float and back, so "%f" prints the same value
   // the road stores, for example 0.500000 for 0.5.
   std::string code = "import struct\nf=lambda x: struct.unpack('<f', struct.pack('<f', x))[0]\n";
   code += "import sys\nfor n in ((0.5,-2,3.25,6),(30.125,4,3,8)):\n";
   code += "    sys.stdout.write('   Node = \"%f %f %f %f\";\\r\\n' % tuple(f(v) for v in n))\n";
   const ToolResult expected = runTool({"/usr/bin/python3", "-c", code});
   ASSERT_EQ(expected.exitCode, 0);
   const size_t at = text.find("   Node = ");
   ASSERT_NE(at, std::string::npos) << text;
   EXPECT_EQ(text.substr(at, expected.output.size()), expected.output) << "CR LF, three spaces a level";
   // The first pair ends the last field line and the second is the empty line before the nodes.
   EXPECT_EQ(text.substr(at - 4, 4), "\r\n\r\n") << "a line break after the fields";
   EXPECT_EQ(text.find("node ="), std::string::npos) << "no field line for node";
   // The search is case-sensitive. The first "Node" in the file is three characters after the
   // indent found above, so none comes earlier.
   EXPECT_EQ(text.find("Node"), at + 3) << "the lines come after every field";

   std::string renamed = text;
   const std::string oldName = road->getName();
   // The saved road is still registered under its old name, so the copy gets another one and
   // findObject below cannot return the original.
   renamed.replace(renamed.find(oldName), oldName.size(), "LoadedDecalRoad");
   // Binary mode keeps the CR LF pairs as they were saved.
   std::ofstream(host("loaded.cs"), std::ios::binary) << renamed;
   Con::evaluate(("exec(\"" + game("loaded.cs") + "\");").c_str());
   DecalRoad* loaded = nullptr;
   ASSERT_TRUE(Sim::findObject("LoadedDecalRoad", loaded));
   objects.push_back(loaded);
   ASSERT_EQ(loaded->getNodeCount(), 2u);
   for (U32 i = 0; i < 2; ++i)
   {
      // Equality holds because these values, such as 30.125 and 3.25, fit in the six decimals that
      // the file keeps.
      EXPECT_EQ(loaded->getNodePosition(i), road->getNodePosition(i)) << i;
      EXPECT_EQ(loaded->getNodeWidth(i), road->getNodeWidth(i)) << i;
   }
}

TEST_F(DecalRoadObjectTest, ServerRoadsJoinTheServerSetAndConsoleMethodsRebuild)
{
   DecalRoad* road = this->road(nodeFields({{0, 0, 0, 4}, {10, 0, 0, 4}}));
   ASSERT_NE(road, nullptr);
   SimSet* set = DecalRoad::getServerSet();
   ASSERT_NE(set, nullptr);
   EXPECT_EQ(Sim::findObject("ServerDecalRoadSet"), set);
   // The first call creates the set if needed; later calls return that same set.
   EXPECT_EQ(DecalRoad::getServerSet(), set);
   EXPECT_TRUE(set->isMember(road));
   DecalRoad* ghost = ghostOf(road);
   ASSERT_NE(ghost, nullptr);
   // The set is for server roads only, although server and client objects live in one process
   // here.
   EXPECT_FALSE(set->isMember(ghost));
   EXPECT_EQ(road->getObjBox().maxExtents, Point3F(1e10f, 1e10f, 1e10f)) << "a server road covers the world";

   const std::string name = road->getName();
   road->clearMaskBits(~0u);
   Con::evaluate((name + ".regenerate();").c_str());
   // 4 + 8 + 16 = 28, dirty at once: the clock is not advanced, so regenerate does not go through
   // the delayed event. The mask is cleared before each console call to show that call's bits
   // alone.
   EXPECT_EQ(road->getDirtyMask(), 28u);
   road->clearMaskBits(~0u);
   Con::evaluate((name + ".postApply();").c_str());
   EXPECT_EQ(road->getDirtyMask() & 2u, 2u);

   // Deleted, the set is made anew on the next call.
   set->deleteObject();
   SimSet* again = DecalRoad::getServerSet();
   ASSERT_NE(again, nullptr);
   // Checked through the name and not against the old pointer, which is no longer valid and whose
   // address could be used again.
   EXPECT_EQ(Sim::findObject("ServerDecalRoadSet"), again);
}
