// Terrain blocks between server and client: the update's bits as an independent reader decodes them, the
// client's checks of the file it is told to open, edits reaching the in-process client, and the physics
// body and terrain editor the block informs.
#include "../../fuzz/connectionPair.h"
#include "support/localGhosting.h"
#include "terrainFixture.h"

#include "console/objects/simEvents.h"
#include "core/stream/bitStream.h"
#include "physics/physicsPlugin.h"
#include "platform/platformTime.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/sceneGraph.h"
#include "sim/netConnection.h"
#include "terrain/terrCollision.h"
#include "worldEditor/terrainEditor.h"

#include <chrono>
#include <functional>

using namespace terrainTest;

IMPLEMENT_CONNECTION_PAIR_CLASSES;

namespace
{
   /// Records what the block asks of its physics body.
   struct RecordingBody : PhysicsObject
   {
      // The log belongs to the plugin and is written to even by the destructor, so a body must be
      // gone before its plugin is.
      explicit RecordingBody(std::vector<std::string>* into) : log(into) {}
      ~RecordingBody() override { log->push_back("delete"); }
      void setTransform(const MatrixF& transform) override
      {
         // Positions are cut to whole numbers, so the entries are plain text that compares
         // exactly. The height is left out.
         const Point3F p = transform.getPosition();
         log->push_back("transform " + std::to_string(S32(p.x)) + " " + std::to_string(S32(p.y)));
      }
      void onDataChanged() override { log->push_back("changed"); }
      std::vector<std::string>* log;
   };

   // All bodies write into the plugin's one log, so the order of calls across the server's and the
   // client's block can be checked. The block deletes the body it is given.
   struct RecordingPlugin : PhysicsPlugin
   {
      PhysicsObject* createTerrain(TerrainBlock* block) override
      {
         log.push_back(block->isClientObject() ? "create client" : "create server");
         return new RecordingBody(&log);
      }
      std::vector<std::string> log;
   };

   /// Only hears of detaching blocks: added without the view's cursor and gizmo profile.
   struct TestTerrainEditor : TerrainEditor
   {
      bool onAdd() override { return SimObject::onAdd(); }
      // The pointers are kept for comparing and may outlive their blocks, so they must not be
      // followed.
      void detachTerrain(TerrainBlock* block) override { detached.push_back(block); }
      std::vector<TerrainBlock*> detached;
   };

   // Adds to the terrain world the game's scene graphs and, after connect(), a server and client
   // connection in one process. The object pointers become null when their object is deleted
   // elsewhere, which lets the tests delete connections and blocks early and the teardown test
   // each one before deleting it.
   class TerrainGhostTest : public TerrainTest
   {
   protected:
      // The last connection error is global, so it is cleared at both ends of a test. The scene
      // graphs have to exist before a block is registered.
      void SetUp() override
      {
         TerrainTest::SetUp();
         NetConnection::clearLastError();
         SceneGraph::createGameSceneGraphs();
      }
      void TearDown() override
      {
         // A plugin set by a test is a local of its body and no longer exists here, so it is unset
         // before any deletion could reach it.
         PhysicsPlugin::set(nullptr);
         if (server)
            server->deleteObject();
         // Deleting the server may already have taken the client along, so the pointer is tested
         // again after it.
         if (client)
            client->deleteObject();
         for (TerrainBlock* block : blocks)
            if (block)
               block->deleteObject();
         deleteBlocks();
         // The blocks of both lists are gone by now. The base teardown runs deleteBlocks once
         // more, on an empty list.
         SceneGraph::destroyGameSceneGraphs();
         NetConnection::clearLastError();
         TerrainTest::TearDown();
      }

      void connect()
      {
         PairConnection *clientSide = nullptr, *serverSide = nullptr;
         // A failed assertion leaves connect() but not the test that called it, so the tests check
         // the ghost or connection themselves before using it.
         ASSERT_TRUE(makeLocalPair(&clientSide, &serverSide));
         client = clientSide;
         server = serverSide;
         startLocalGhosting(client, server);
         deliver();
      }
      void deliver() { runLocalPair(server, client, 200); }

      TerrainBlock* serverBlock(const std::string& file, const char* squareSize = "1")
      {
         return makeBlock(file, squareSize);
      }

      /// A client block after an update that names a file with a checksum; true when it was added.
      bool addGhostNaming(const std::string& name, U32 checksum)
      {
         U8 buffer[1024];
         BitStream out(buffer, sizeof(buffer));
         // The flags stand in the update's order: placement, data file, spacing, base texture,
         // reshape, screen error. Writing them by hand lets a test name any file and checksum,
         // which a real server block would not send.
         out.writeFlag(false);
         out.writeFlag(true);
         out.write(String(name.c_str()));
         out.write(checksum);
         for (U32 i = 0; i < 4; ++i)
            out.writeFlag(false);
         BitStream in(buffer, S32(out.getPosition()));
         TerrainBlock* ghost = new TerrainBlock;
         ghost->markAsGhost(900 + U32(blocks.size()));
         ghost->unpackUpdate(nullptr, &in);
         // Registering is the step at which the client opens the named file, so a refusal shows
         // here and not while unpacking.
         const bool added = ghost->registerObject();
         if (added)
            blocks.push_back(ghost);
         else
            delete ghost;
         return added;
      }

      SimObjectPtr<NetConnection> client;
      SimObjectPtr<NetConnection> server;
      std::vector<SimObjectPtr<TerrainBlock>> blocks;
   };
}

TEST_F(TerrainGhostTest, TheUpdatesBitsDecodeWithAnIndependentReader)
{
   TerrainBlock* block = serverBlock(writeSeeded("wire.ter", 8, 1, 0.0, {}), "2.5");
   MatrixF at(true);
   at.setPosition(Point3F(10, 20, 30));
   block->setTransform(at);
   block->setDataField(StringTable::insert("tile"), nullptr, "1");
   block->setDataField(StringTable::insert("baseTexSize"), nullptr, "700");
   block->setDataField(StringTable::insert("screenError"), nullptr, "9");
   const std::string checksum = std::to_string(block->getCRC());
   EXPECT_NE(block->getCRC(), 0u);

   struct Case
   {
      U32 mask;
      std::string decoded;
   };
   // The matrix is sent row by row, so the position stands in the fourth column, after the third,
   // seventh and eleventh values.
   const std::string placement = "placement 1 0 0 10 0 1 0 20 0 0 1 30 0 0 0 1";
   const std::string file = "file " + game("wire.ter") + " " + checksum;
   const U32 all = TerrainBlock::PlacementBit | TerrainBlock::DataFileBit | TerrainBlock::SpacingBit |
                   TerrainBlock::BaseTexResBit | TerrainBlock::ReshapeBit | TerrainBlock::ScreenErrorBit;
   // Each bit is tried alone and then all together, which shows both the content of a part and the
   // order of the parts.
   const std::vector<Case> table = {
      {0, ""},
      {TerrainBlock::PlacementBit, placement},
      {TerrainBlock::DataFileBit, file},
      {TerrainBlock::SpacingBit, "spacing 2.5 1"},
      {TerrainBlock::BaseTexResBit, "basetex 700"},
      {TerrainBlock::ReshapeBit, "reshape"},
      {TerrainBlock::ScreenErrorBit, "screenerror 9"},
      {1u, ""}, // the scale bit is not the terrain's
      {all, placement + " ; " + file + " ; spacing 2.5 1 ; basetex 700 ; reshape ; screenerror 9"},
   };
   for (const Case& c : table)
   {
      SCOPED_TRACE(c.mask);
      U8 buffer[2048];
      BitStream stream(buffer, sizeof(buffer));
      // A result of 0 means that no bit is held back to be sent again later.
      EXPECT_EQ(block->packUpdate(nullptr, c.mask, &stream), 0u);
      // getPosition() counts whole bytes and getCurPos() counts bits. The bit count goes into the
      // comparison, so surplus bits after the last part are found too.
      const std::string bytes(reinterpret_cast<const char*>(buffer), stream.getPosition());
      const std::string bits = "bits " + std::to_string(stream.getCurPos()) + "\n";
      EXPECT_EQ(reference({"packet", "terrain"}, bytes), c.decoded.empty() ? bits : c.decoded + " ; " + bits);

      // The same bits read back into a client block.
      BitStream in(buffer, S32(stream.getPosition()));
      // This ghost is not registered, so the checks below concern the unpacked fields alone.
      TerrainBlock ghost;
      ghost.markAsGhost(1);
      ghost.unpackUpdate(nullptr, &in);
      EXPECT_FALSE(in.hasError());
      // Both sides must use the same number of bits, or whatever follows this update in a packet
      // would be read from the wrong place.
      EXPECT_EQ(in.getCurPos(), stream.getCurPos());
      if (c.mask & TerrainBlock::PlacementBit)
      {
         EXPECT_EQ(ghost.getTransform().getPosition(), Point3F(10, 20, 30));
      }
      if (c.mask & TerrainBlock::DataFileBit)
      {
         EXPECT_EQ(ghost.getDataFileName(), String(game("wire.ter").c_str()));
         EXPECT_EQ(ghost.getCRC(), block->getCRC());
      }
      if (c.mask & TerrainBlock::SpacingBit)
      {
         EXPECT_EQ(ghost.getSquareSize(), 2.5f);
         EXPECT_TRUE(ghost.isTiling());
      }
      if (c.mask & TerrainBlock::BaseTexResBit)
      {
         EXPECT_EQ(ghost.getBaseTexResolution(), 700);
      }
      if (c.mask & TerrainBlock::ScreenErrorBit)
      {
         EXPECT_EQ(ghost.getScreenError(), 9);
      }
   }
}

TEST_F(TerrainGhostTest, AClientOpensOnlyTheFileItsServerNamedInsideTheGame)
{
   const std::string good = writeSeeded("ghosted.ter", 8, 2, 0.0, {});
   Resource<TerrainFile> file = load(good);
   ASSERT_TRUE(file.isValid());
   const U32 checksum = file.getChecksum();

   const std::string missing = "You are missing a file needed to play this mission: ";
   struct Case
   {
      const char* what;
      std::string name;
      U32 checksum;
      std::string error; ///< empty when the block is added
   };
   // The rows that name a place outside the game carry the right checksum, and two of them point
   // at the real file on the host, so the place alone must cause the refusal. The error repeats
   // the name as it was sent, not a resolved one.
   const std::vector<Case> table = {
      {"the file and its checksum", good, checksum, ""},
      {"a relative name inside the game", "ghosted.ter", checksum, ""},
      {"another checksum", good, checksum + 1, "Your terrain file doesn't match the version that is running on the server."},
      {"a file that is not there", game("elsewhere.ter"), checksum, missing + game("elsewhere.ter")},
      {"the host's tree", host("ghosted.ter"), checksum, missing + host("ghosted.ter")},
      {"a host volume name", "host:" + host("ghosted.ter"), checksum, missing + "host:" + host("ghosted.ter")},
      {"climbing out of the game", game("../../etc/ghosted.ter"), checksum, missing + game("../../etc/ghosted.ter")},
      {"a root nothing is mounted at", "nowhere:/ghosted.ter", checksum, missing + "nowhere:/ghosted.ter"},
      {"no name at all", "", checksum, missing},
   };
   for (const Case& c : table)
   {
      SCOPED_TRACE(c.what);
      // The last error stays until cleared, so a row that is accepted would otherwise show the
      // message of the row before.
      NetConnection::clearLastError();
      ConsoleCapture quiet;
      // The block must be added exactly when no error is expected.
      EXPECT_EQ(addGhostNaming(c.name, c.checksum), c.error.empty());
      EXPECT_EQ(std::string(NetConnection::getLastError()), c.error);
   }
   TerrainBlock* added = blocks.front();
   EXPECT_EQ(added->getFile(), file.getPointer()) << "a client shares the loaded file";
   ASSERT_NE(added->getLightMap(), nullptr);
   // The light map is 256 wide although the terrain has 8 samples a side, so its size does not
   // follow the file's here.
   EXPECT_EQ(added->getLightMap()->getWidth(), 256u);
   EXPECT_EQ(added->getContainer(), &gClientContainer);
}

TEST_F(TerrainGhostTest, ABlockReachesItsClientsAndAChangedFileIsRefused)
{
   const std::string name = writeSeeded("pair.ter", 16, 3, 0.0, {});
   TerrainBlock* block = serverBlock(name, "2");
   connect();
   ASSERT_TRUE(server->isGhosting());
   TerrainBlock* ghost = dynamic_cast<TerrainBlock*>(block->getClientObject());
   ASSERT_NE(ghost, nullptr);
   EXPECT_TRUE(ghost->isClientObject());
   EXPECT_EQ(ghost->getFile(), block->getFile());
   EXPECT_EQ(ghost->getSquareSize(), 2.0f);
   // 16 squares of size 2 span 32 units, and after the change to size 3 below they span 48.
   EXPECT_EQ(ghost->getDataBox().maxExtents.x, 32.0f);

   block->setDataField(StringTable::insert("squareSize"), nullptr, "3");
   deliver();
   EXPECT_EQ(ghost->getSquareSize(), 3.0f);
   EXPECT_EQ(ghost->getDataBox().maxExtents.x, 48.0f) << "the reshape bit refreshes the client's box";
   EXPECT_TRUE(ghost->areMaterialsDirty());
   EXPECT_TRUE(ghost->isLayerIndexTexDirty());

   // The file changes on disk after the server read it: a client that joins now refuses the block.
   client->deleteObject();
   // The server side may already have gone with the client.
   if (server)
      server->deleteObject();
   deliver();
   // The same name and size with seed 4 instead of 3 gives other samples and so another checksum,
   // while the server's block keeps the one it read.
   reference({"write7", host("pair.ter"), "16", "4", "0.0"});
   // The time is moved an hour ahead so that the change shows even if both writes fall within one
   // step of the file system's clock.
   std::filesystem::last_write_time(host("pair.ter"), std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
   ConsoleCapture quiet;
   connect();
   ASSERT_NE(client.getObject(), nullptr);
   // The connection itself survives the refusal and carries the message, while the block ends up
   // without a client object.
   EXPECT_STREQ(client->getMissingFileMessage(),
                "Your terrain file doesn't match the version that is running on the server.");
   EXPECT_EQ(block->getClientObject(), nullptr);
}

TEST_F(TerrainGhostTest, EditsAreAnnouncedOnServerAndClient)
{
   TerrainBlock* block = serverBlock(writeSeeded("edits.ter", 16, 5, 0.0, {}));
   connect();
   TerrainBlock* ghost = dynamic_cast<TerrainBlock*>(block->getClientObject());
   ASSERT_NE(ghost, nullptr);

   struct Heard
   {
      U32 event;
      TerrainBlock* block;
      Point2I min, max;
   };
   // The listener is passed as a plain function pointer and so cannot capture anything, which is
   // why the list is static. It keeps its contents between runs of the test and is cleared first.
   static std::vector<Heard> heard;
   heard.clear();
   auto listen = [](U32 event, TerrainBlock* b, const Point2I& min, const Point2I& max) {
      heard.push_back({event, b, min, max});
   };
   TerrainBlock::terrainChangedSignal().notify(+listen);

   // Storing a height announces nothing by itself. Both events counted below come from updateGrid,
   // the server's first and then the client's.
   block->storeHeight(Point2I(3, 4), 1500.0f);
   block->updateGrid(Point2I(3, 4), Point2I(5, 6), true);
   ASSERT_EQ(heard.size(), 2u);
   EXPECT_EQ(heard[0].event, U32(TerrainBlock::HeightsChanged));
   EXPECT_EQ(heard[0].block, block);
   EXPECT_EQ(heard[1].block, ghost);
   for (const Heard& h : heard)
   {
      EXPECT_EQ(h.min, Point2I(3, 4));
      EXPECT_EQ(h.max, Point2I(5, 6));
   }
   // The ghost is asked although the height was stored through the server's block: the two share
   // one file, so the new range is visible to both.
   F32 high, low;
   ghost->getHeightRange(&low, &high);
   EXPECT_EQ(high, 1500.0f) << "the shared file's grid was brought up to date";
   EXPECT_EQ(ghost->getDataBox().maxExtents.z, 1500.0f);

   heard.clear();
   block->updateGrid(Point2I(0, 0), Point2I(1, 1));
   EXPECT_EQ(heard.size(), 1u) << "without updateClient the client hears nothing";

   heard.clear();
   // A layer refresh is heard once, from the server's block, and marks that block's layer texture
   // for renewal.
   block->refreshLayers(Point2I(1, 2), Point2I(3, 4));
   ASSERT_EQ(heard.size(), 1u);
   EXPECT_EQ(heard[0].event, U32(TerrainBlock::LayersChanged));
   EXPECT_EQ(heard[0].max, Point2I(3, 4));
   EXPECT_TRUE(block->isLayerIndexTexDirty());
   // The unary plus turns the lambda into the same function pointer that was registered, so the
   // signal finds it. Left in place, the listener would go on hearing later tests.
   TerrainBlock::terrainChangedSignal().remove(+listen);
}

TEST_F(TerrainGhostTest, ThePhysicsBodyAndTheTerrainEditorHearFromTheBlock)
{
   RecordingPlugin physics;
   // The plugin is set before any block exists, since a block asks for its body when it is added.
   PhysicsPlugin::set(&physics);
   TestTerrainEditor* editor = new TestTerrainEditor;
   // The block finds the editor by this name, so registering it under another would leave the list
   // of detached blocks empty.
   ASSERT_TRUE(editor->registerObjectNamed("ETerrainEditor"));

   TerrainBlock* block = serverBlock(writeSeeded("bodies.ter", 8, 6, 0.0, {}));
   MatrixF at(true);
   at.setPosition(Point3F(4, 5, 0));
   block->setTransform(at);
   block->updateGrid(Point2I(0, 0), Point2I(2, 2));
   connect();
   ASSERT_NE(block->getClientObject(), nullptr);
   ASSERT_GE(physics.log.size(), 4u);
   // The block gets its first placement before it is registered, so that one is not in the log.
   // The entries are the server's creation, the move, the grid update and then the client's
   // creation.
   EXPECT_EQ(std::vector<std::string>(physics.log.begin(), physics.log.begin() + 4),
             (std::vector<std::string>{"create server", "transform 4 5", "changed", "create client"}));
   // How many placements the client's body hears of is left open, but each entry after the
   // creation must be the server's position.
   for (size_t i = 4; i < physics.log.size(); ++i)
      EXPECT_EQ(physics.log[i], "transform 4 5") << "the client's body follows the placement it hears of";

   physics.log.clear();
   // The ghost goes with its connection, so one body is deleted and one block detached, while the
   // server's block stays.
   client->deleteObject();
   deliver();
   EXPECT_EQ(physics.log, std::vector<std::string>{"delete"});
   ASSERT_EQ(editor->detached.size(), 1u) << "the client copy went";

   physics.log.clear();
   // The plain pointer is kept for the comparison after the deletion and is not followed.
   TerrainBlock* gone = block;
   block->deleteObject();
   EXPECT_EQ(physics.log, std::vector<std::string>{"delete"});
   ASSERT_EQ(editor->detached.size(), 2u);
   EXPECT_EQ(editor->detached.back(), gone);
   editor->deleteObject();
}

TEST_F(TerrainGhostTest, ABadUpdateIsAPacketError)
{
   struct Case
   {
      const char* what;
      std::function<void(BitStream&)> write;
      const char* error;
   };
   const std::vector<Case> table = {
      {"a transform that is not finite",
       [](BitStream& s) {
          s.writeFlag(true);
          // The sixteen values form an identity matrix, whose ones stand at 0, 5, 10 and 15. Index
          // 7 is the y of the position and gets the bad value.
          for (U32 i = 0; i < 16; ++i)
             s.write(i == 7 ? F32(NAN) : F32(i % 5 == 0));
       },
       "Invalid packet. (TerrainBlock transform)"},
      {"a square size of 0",
       [](BitStream& s) {
          s.writeFlag(false);
          s.writeFlag(false);
          s.writeFlag(true);
          s.write(0.0f);
          s.writeFlag(false);
       },
       "Invalid packet. (TerrainBlock square size)"},
      {"a negative square size",
       [](BitStream& s) {
          s.writeFlag(false);
          s.writeFlag(false);
          s.writeFlag(true);
          s.write(-2.0f);
          s.writeFlag(false);
       },
       "Invalid packet. (TerrainBlock square size)"},
   };
   for (const Case& c : table)
   {
      SCOPED_TRACE(c.what);
      NetConnection::clearLastError();
      U8 buffer[512] = {};
      BitStream out(buffer, sizeof(buffer));
      c.write(out);
      // The reader is given eight bytes more than were written. They are zero, so the flags a row
      // does not write read as not set, and the one fault is the value under test.
      BitStream in(buffer, S32(out.getPosition()) + 8);
      TerrainBlock ghost;
      ghost.markAsGhost(1);
      ghost.unpackUpdate(nullptr, &in);
      EXPECT_STREQ(NetConnection::getLastError(), c.error);
      // The rejected value must not be stored, so the square size keeps its default of 1.
      EXPECT_EQ(ghost.getSquareSize(), 1.0f);
   }
   // A huge base texture size is held to the largest one.
   NetConnection::clearLastError();
   U8 buffer[64] = {};
   BitStream out(buffer, sizeof(buffer));
   out.writeFlag(false);
   out.writeFlag(false);
   out.writeFlag(false);
   out.writeFlag(true);
   // Read as a signed number this would be -16, so the limit has to hold for values that would
   // turn negative as well.
   out.write(U32(0xFFFFFFF0));
   out.writeFlag(false);
   out.writeFlag(false);
   BitStream in(buffer, S32(out.getPosition()));
   TerrainBlock ghost;
   ghost.markAsGhost(1);
   ghost.unpackUpdate(nullptr, &in);
   EXPECT_EQ(ghost.getBaseTexResolution(), TerrainBlock::MaxBaseTexResolution);
}

TEST_F(TerrainGhostTest, ABlockGoingAwayTakesOnlyItsOwnConvexes)
{
   const std::string name = writeSeeded("convexes.ter", 16, 7, 0.0, {});
   // Both blocks lie over the same file at the same place, so their convexes agree in everything
   // but the owner. Removing by square alone would take the other block's too.
   TerrainBlock* first = serverBlock(name);
   TerrainBlock* second = serverBlock(name);
   Convex mover;
   // With squares of size 1 the box from 2 to 5 spans three by three squares, hence at least 9
   // convexes. Its height range reaches past 2048, above any stored height.
   const Box3F box(2, 2, -10, 5, 5, 3000);
   first->buildConvex(box, &mover);
   second->buildConvex(box, &mover);
   auto count = [&mover](TerrainBlock* owner) {
      U32 n = 0;
      // The working list is a ring with its head as the end mark, so the walk stops on coming back
      // to the head and not at null.
      for (ConvexWorkLink* link = mover.getWorkingList().workNext; link != &mover.getWorkingList(); link = link->workNext)
         n += link->convex->getObject() == owner;
      return n;
   };
   const U32 perBlock = count(first);
   EXPECT_GE(perBlock, 9u);
   EXPECT_EQ(count(second), perBlock) << "the second terrain's squares are its own, though their keys are the same";

   first->deleteObject();
   EXPECT_EQ(count(second), perBlock);
   // Counting by owner cannot see links left behind for a deleted block, so the whole list is
   // counted as well.
   U32 total = 0;
   for (ConvexWorkLink* link = mover.getWorkingList().workNext; link != &mover.getWorkingList(); link = link->workNext)
      ++total;
   EXPECT_EQ(total, perBlock);
   // The pool is a ring too and is shared by all terrain blocks. The count holds because no other
   // block has convexes at this point.
   U32 pooled = 0;
   for (Convex* c = TerrainConvex::pool().getNext(); c != &TerrainConvex::pool(); c = c->getNext())
      ++pooled;
   EXPECT_EQ(pooled, perBlock);
   second->deleteObject();
   // A head that links to itself is the empty list, so the second block left nothing in the mover
   // either.
   EXPECT_EQ(mover.getWorkingList().workNext, &mover.getWorkingList());
}
