// Paths: compiling a group of markers, the server manager's transmissions to connections, the event's bits
// (read back by an independent decoder) and what a client does with each event, and the demo block.
#include "../../fuzz/connectionPair.h"
#include "console/consoleCapture.h"
#include "console/objects/sim.h"
#include "console/objects/simEvents.h"
#include "core/stream/bitStream.h"
#include "core/stream/memStream.h"
#include "platform/platformTime.h"
#include "sceneGraph/marker.h"
#include "sceneGraph/pathManager.h"
#include "sceneGraph/pathManagerEvent.h"
#include "sceneGraph/simPath.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using SimPath::Path;

namespace
{
   // The interpreter path is fixed, so the byte-level tests that call decode need a Python 3 at
   // exactly this place.
   const char* const Python = "/usr/bin/python3";
   const std::string WireScript = std::string(SKELMORE_TEST_SOURCE_DIR) + "/sceneGraph/pathWire.py";

   // Splits at newlines and drops them. A newline at the very end adds no empty last line, while a
   // blank line in the middle is kept, so the result can be compared with a list of expected
   // lines.
   std::vector<std::string> lines(const std::string& text)
   {
      std::vector<std::string> out;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);)
         out.push_back(line);
      return out;
   }

   /// What the independent decoder prints for the bytes.
   std::vector<std::string> decode(const char* mode, const U8* bytes, U32 size)
   {
      // The string is built with an explicit size because the packed bytes contain zeros, at which
      // a plain C string would end.
      const ToolResult result = runTool({Python, WireScript, mode}, std::string(reinterpret_cast<const char*>(bytes), size));
      // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with a
      // result cannot do. After a failed run the caller still compares whatever output there was.
      EXPECT_EQ(result.exitCode, 0);
      return lines(result.output);
   }

   // Builds a path from positions and times of equal length; times is indexed by the position
   // count without a check, so a shorter list would be read past its end. Each point gets the
   // identity rotation and spline smoothing, which tests overwrite where they need others. The
   // total is the sum of all times: {1000, 250} gives 1250.
   PathManager::PathEntry entry(const std::vector<Point3F>& positions, const std::vector<U32>& times)
   {
      PathManager::PathEntry made;
      for (U32 i = 0; i < positions.size(); ++i)
      {
         made.positions.push_back(positions[i]);
         made.rotations.push_back(QuatF(0.0f, 0.0f, 0.0f, 1.0f));
         made.msToNext.push_back(times[i]);
         made.smoothingType.push_back(Marker::SmoothingTypeSpline);
         made.totalTime += times[i];
      }
      return made;
   }

   /// Hands the entry to the manager as a path of its own.
   U32 addPath(PathManager* manager, const PathManager::PathEntry& path)
   {
      const U32 id = manager->allocatePathId();
      // The entry's own totalTime is not handed over. A total read back from the manager is
      // therefore one it worked out from msToNext, not an echo of what entry() computed.
      manager->updatePath(id, path.positions, path.rotations, path.msToNext, path.smoothingType);
      return id;
   }

   // Gives each test new server and client path managers and a list of the objects it registered.
   // The managers are globals, so ids start at 0 in each test only because SetUp creates them
   // again and TearDown destroys them.
   class PathTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // The last error is shared by all connections and outlives a test. Text left by an
         // earlier test would look like a refusal to the tests that read it.
         NetConnection::clearLastError();
         PathManager::createPathManagers();
      }
      void TearDown() override
      {
         // Objects are remembered by id and looked up again, because a test or the deletion of an
         // owning group may already have removed them; an id that finds nothing is skipped. They
         // go before the managers, so a path never outlives the manager that holds its id.
         for (SimObjectId id : made)
            if (SimObject* object = Sim::findObject(id))
               object->deleteObject();
         PathManager::destroyPathManagers();
         NetConnection::clearLastError();
      }
      template <class T>
      T* keep(T* object, const char* name = nullptr)
      {
         // Registration has to come first, since it is what gives the object the id noted below.
         // keep() is for top-level objects; members are left to their group.
         EXPECT_TRUE(name ? object->registerObjectNamed(name) : object->registerObject());
         made.push_back(object->getId());
         return object;
      }
      Marker* marker(SimGroup* group, const Point3F& position, S32 msToNext, S32 seqNum = -1)
      {
         // Makes a marker and adds it to the group, which owns it from then on, so it is not put
         // in the list of made objects. Position and time are set before the marker joins, because
         // joining a path that already has an id compiles it at once with the values found then.
         Marker* m = new Marker;
         MatrixF transform(true);
         transform.setPosition(position);
         m->setTransform(transform);
         m->mMSToNext = msToNext;
         EXPECT_TRUE(m->registerObject());
         group->addObject(m);
         // Joining a path assigns a sequence number, so an explicit one must be written afterwards
         // or it would be overwritten. The default of -1 keeps the assigned number.
         if (seqNum >= 0)
            m->mSeqNum = seqNum;
         return m;
      }
      std::vector<SimObjectId> made;
   };
}

TEST_F(PathTest, APathSendsItsMarkersInSequenceOrderAndIgnoresOtherMembers)
{
   Path* path = keep(new Path);
   // The markers join in the order 5, 1, 3 with another group between them, so neither insertion
   // order nor a plain walk over all members would give the expected result.
   Marker* five = marker(path, Point3F(5, 0, 0), 500, 5);
   SimGroup* nested = new SimGroup;
   ASSERT_TRUE(nested->registerObject());
   path->addObject(nested);
   Marker* one = marker(path, Point3F(1, 0, 0), 1000, 1);
   Marker* three = marker(path, Point3F(3, 0, 0), 2000, 3);
   const MatrixF turned(Point3F(0.0f, 0.0f, F32(M_PI) / 2.0f), Point3F(3, 0, 0));
   // The new matrix replaces the whole transform, position included, which is why (3, 0, 0) is
   // given again along with the angle.
   three->setTransform(turned);

   EXPECT_EQ(path->getPathId(), Path::NoPathId);
   path->updatePath();
   // The first updatePath call is what takes an id, and in a new manager that is 0. Later calls
   // compile into the same id.
   ASSERT_EQ(path->getPathId(), 0);

   const PathManager::PathEntry* compiled = gServerPathManager->getPath(0);
   ASSERT_NE(compiled, nullptr);
   ASSERT_EQ(compiled->positions.size(), 3u);
   EXPECT_EQ(compiled->positions[0], Point3F(1, 0, 0));
   EXPECT_EQ(compiled->positions[1], Point3F(3, 0, 0));
   EXPECT_EQ(compiled->positions[2], Point3F(5, 0, 0));
   EXPECT_EQ(std::vector<U32>(compiled->msToNext.begin(), compiled->msToNext.end()), (std::vector<U32>{1000, 2000, 500}));
   EXPECT_EQ(compiled->totalTime, 3500u) << "the last marker's time counts too";
   // 3500 lies between 2048 and 4095, so it takes 12 bits.
   EXPECT_EQ(gServerPathManager->getPathTimeBits(0), 12u);
   // A quarter turn about z: (0, 0, sin 45, cos 45), either sign.
   const QuatF& q = compiled->rotations[1];
   EXPECT_NEAR(std::fabs(q.z), std::sqrt(0.5f), 1e-5f);
   EXPECT_NEAR(std::fabs(q.w), std::sqrt(0.5f), 1e-5f);
   EXPECT_NEAR(q.x, 0.0f, 1e-6f);

   // The group itself is reordered: the other member first, then the markers.
   const std::vector<SimObject*> order(path->begin(), path->end());
   EXPECT_EQ(order, (std::vector<SimObject*>{nested, one, three, five}));
}

TEST_F(PathTest, AMarkerTakesTheGroupsCountAndEditsRecompileANumberedPath)
{
   Path* path = keep(new Path);
   for (U32 i = 0; i < 3; ++i)
      marker(path, Point3F(F32(i), 0, 0), 100);
   SimObject* other = new SimObject;
   ASSERT_TRUE(other->registerObject());
   path->addObject(other);
   // The sequence number is the member count after joining, not the marker count: three markers,
   // one plain object and this marker make 5.
   Marker* fifth = marker(path, Point3F(9, 9, 9), 100);
   EXPECT_EQ(fifth->mSeqNum, 5);

   // Without an id the path is not compiled by membership changes.
   EXPECT_EQ(gServerPathManager->getPathCount(), 0u);
   path->updatePath();
   EXPECT_EQ(gServerPathManager->getPath(0)->positions.size(), 4u);

   // The path now has an id, so adding a marker compiles it again without a call to updatePath.
   marker(path, Point3F(10, 0, 0), 250);
   EXPECT_EQ(gServerPathManager->getPath(0)->positions.size(), 5u);
   // Four markers of 100 and the new one of 250 make 650.
   EXPECT_EQ(gServerPathManager->getPathTotalTime(0), 650u);
   path->removeObject(fifth);
   EXPECT_EQ(gServerPathManager->getPath(0)->positions.size(), 4u);
   // Once removed, the marker no longer belongs to the path, so deleting the path in TearDown
   // would not delete it. The test has to do so itself.
   fifth->deleteObject();
   // A member that is not a marker changes nothing.
   path->removeObject(other);
   other->deleteObject();
   EXPECT_EQ(gServerPathManager->getPath(0)->positions.size(), 4u);
}

TEST_F(PathTest, EditingAMarkerRecompilesItsPath)
{
   Path* path = keep(new Path);
   marker(path, Point3F(0, 0, 0), 100);
   Marker* moved = marker(path, Point3F(1, 0, 0), 100);
   path->updatePath();
   moved->setTransform(MatrixF(Point3F(0, 0, 0), Point3F(8, 8, 8)));
   // Writing the field directly tells nobody. The inspectPostApply call after it is what makes the
   // path compile again and pick up both changes.
   moved->mMSToNext = 900;
   moved->inspectPostApply();
   const PathManager::PathEntry* compiled = gServerPathManager->getPath(0);
   EXPECT_EQ(compiled->positions[1], Point3F(8, 8, 8));
   // The untouched marker's 100 and the edited marker's 900.
   EXPECT_EQ(compiled->totalTime, 1000u);

   // A marker outside a path changes no path.
   SimGroup* plain = keep(new SimGroup);
   // The group here is a plain SimGroup, not a Path, so applying the edit must neither compile
   // anything nor take a new id; the count stays at the one path made above.
   Marker* loose = marker(plain, Point3F(2, 2, 2), 50);
   loose->inspectPostApply();
   EXPECT_EQ(gServerPathManager->getPathCount(), 1u);
}

// Each case is a path of a single point whose time is the wanted total. The rows sit on the edges:
// 0 still takes one bit, 1023 is the last value that fits 10 bits and 1024 the first that needs
// 11, and the largest U32 takes all 32.
TEST_F(PathTest, TimeBitsCoverTheTotalTime)
{
   const struct
   {
      U32 total;
      U32 bits;
   } cases[] = {{0, 1}, {1, 1}, {2, 2}, {1000, 10}, {1023, 10}, {1024, 11}, {3500, 12}, {0xFFFFFFFFu, 32}};
   for (const auto& c : cases)
   {
      const U32 id = addPath(gServerPathManager, entry({Point3F(0, 0, 0)}, {c.total}));
      EXPECT_EQ(gServerPathManager->getPathTotalTime(id), c.total);
      EXPECT_EQ(gServerPathManager->getPathTimeBits(id), c.bits) << c.total;
   }
}

TEST_F(PathTest, IdsStartAgainAfterClearingAndAStaleIdIsIgnored)
{
   EXPECT_EQ(gServerPathManager->allocatePathId(), 0u);
   EXPECT_EQ(gServerPathManager->allocatePathId(), 1u);
   Con::evaluate("clearServerPaths();");
   EXPECT_EQ(gServerPathManager->getPathCount(), 0u);
   const PathManager::PathEntry path = entry({Point3F(1, 2, 3)}, {40});
   // Id 1 was valid before the clearing but the manager now holds nothing. The update must neither
   // store the path nor grow the list to reach the id, so the next allocated id is 0 again.
   gServerPathManager->updatePath(1, path.positions, path.rotations, path.msToNext, path.smoothingType);
   EXPECT_EQ(gServerPathManager->getPathCount(), 0u);
   EXPECT_EQ(gServerPathManager->allocatePathId(), 0u);

   gClientPathManager->allocatePathId();
   Con::evaluate("clearClientPaths();");
   EXPECT_EQ(gClientPathManager->getPathCount(), 0u);
}

TEST_F(PathTest, MissionLoadCompilesEveryPathBreadthFirst)
{
   // Without a mission group nothing happens.
   Con::evaluate("pathOnMissionLoadDone();");
   EXPECT_EQ(gServerPathManager->getPathCount(), 0u);

   // The deeper path is declared first on purpose. A depth-first walk would reach it first and
   // give it id 0; going level by level, the path directly in the mission group comes first.
   Con::evaluate("new SimGroup(MissionGroup) {"
                 "   new SimGroup(PathTestArea) { new Path(PathTestDeep) { new Marker(); new Marker(); }; };"
                 "   new Path(PathTestShallow) { isLooping = false; new Marker(); };"
                 "};");
   SimObject* mission = Sim::findObject("MissionGroup");
   ASSERT_NE(mission, nullptr);
   // Only the mission group is noted. It owns everything declared inside it, so deleting it
   // removes the nested groups, paths and markers too.
   made.push_back(mission->getId());
   Con::evaluate("pathOnMissionLoadDone();");
   Path* shallow = dynamic_cast<Path*>(Sim::findObject("PathTestShallow"));
   Path* deep = dynamic_cast<Path*>(Sim::findObject("PathTestDeep"));
   ASSERT_TRUE(shallow && deep);
   EXPECT_EQ(shallow->getPathId(), 0) << "the path one level down compiles before the one two levels down";
   EXPECT_EQ(deep->getPathId(), 1);
   EXPECT_FALSE(shallow->isLooping());
   EXPECT_EQ(gServerPathManager->getPath(1)->positions.size(), 2u);
}

// --- the event ------------------------------------------------------------------------------------------------

TEST_F(PathTest, TheEventsBitsFollowTheWireTable)
{
   PathManagerEvent event;
   event.modifiedPath = 7;
   event.clearPaths = true;
   // The coordinates and rotation parts are exact binary fractions, so they come back unchanged
   // and can be compared with == and as printed text.
   event.path = entry({Point3F(1.5f, -2.25f, 100.0f), Point3F(0, 0.5f, -8)}, {1000, 250});
   event.path.rotations[1] = QuatF(0.5f, -0.5f, 0.5f, 0.5f);
   event.path.smoothingType[1] = Marker::SmoothingTypeLinear;

   std::vector<U8> bytes(256);
   BitStream stream(bytes.data(), S32(bytes.size()));
   // Packing and unpacking are given no connection, so the bits can depend on nothing but the
   // event itself.
   event.pack(nullptr, &stream);
   ASSERT_FALSE(stream.hasError());
   // The header takes 97 bits: 32 for the id, 1 for the clear flag, 32 for the total and 32 for
   // the point count. The points follow at once, so after the single flag bit nothing lies on a
   // byte boundary.
   const std::vector<std::string> expected = {
      "path 7",
      "clear 1",
      "total 1250",
      "points 2",
      "point 1.5 -2.25 100 | 0 0 0 1 | 1000 1",
      "point 0 0.5 -8 | 0.5 -0.5 0.5 0.5 | 250 0",
      "bits " + std::to_string(32 + 1 + 32 + 32 + 2 * PathManagerEvent::PointBits),
   };
   EXPECT_EQ(decode("event", bytes.data(), stream.getPosition()), expected);
   EXPECT_EQ(stream.getCurPos(), 97u + 2 * PathManagerEvent::PointBits);

   PathManagerEvent read;
   // The reader gets only the bytes that were written, so reading more than pack wrote would set
   // the stream's error.
   BitStream in(bytes.data(), S32(stream.getPosition()));
   read.unpack(nullptr, &in);
   EXPECT_FALSE(in.hasError());
   EXPECT_EQ(read.modifiedPath, 7u);
   EXPECT_TRUE(read.clearPaths);
   EXPECT_EQ(read.path.totalTime, 1250u);
   ASSERT_EQ(read.path.positions.size(), 2u);
   EXPECT_EQ(read.path.positions[0], Point3F(1.5f, -2.25f, 100.0f));
   EXPECT_EQ(read.path.rotations[1].y, -0.5f);
   EXPECT_EQ(read.path.msToNext[1], 250u);
   EXPECT_EQ(read.path.smoothingType[1], 0u);
}

// The count in a packet is the sender's claim and must be checked against the bits that are left
// before any room is made for the points. 0x10000000 is picked for its size: times the 32 bits of
// even one word it is 2^33, which wraps to 0 in 32-bit arithmetic, so a check done that way would
// let it pass.
TEST_F(PathTest, AnEventRefusesAPointCountItsPacketCannotHold)
{
   const struct
   {
      U32 claimed;
      U32 written;
      bool accepted;
   } cases[] = {{0, 0, true}, {3, 3, true}, {4, 3, false}, {1, 0, false}, {0x10000000u, 0, false}, {0xFFFFFFFFu, 2, false}};
   for (const auto& c : cases)
   {
      NetConnection::clearLastError();
      std::vector<U8> bytes(64 + c.written * PathManagerEvent::PointBits / 8);
      BitStream out(bytes.data(), S32(bytes.size()));
      // The header is written by hand in the event's order: id, clear flag, total time, point
      // count. Only the count can disagree with what follows.
      out.write(U32(0));
      out.writeFlag(false);
      out.write(U32(0));
      out.write(c.claimed);
      // A point is nine 32-bit words: three for the position, four for the rotation, one for the
      // time and one for the smoothing type.
      for (U32 i = 0; i < c.written * 9; ++i)
         out.write(U32(0));
      PathManagerEvent event;
      BitStream in(bytes.data(), S32(out.getPosition()));
      event.unpack(nullptr, &in);
      // A refusal may show as a stream error or as the connection's last error, so a packet counts
      // as accepted only if both are clear.
      const bool accepted = !in.hasError() && !NetConnection::getLastError()[0];
      EXPECT_EQ(accepted, c.accepted) << c.claimed << " claimed, " << c.written << " written";
      if (accepted)
         EXPECT_EQ(event.path.positions.size(), c.claimed);
      else
         EXPECT_LE(event.path.positions.size(), c.written) << "nothing is made for points that are not there";
   }
}

TEST_F(PathTest, AReceivedPathIsAppendedReplacedOrIgnored)
{
   // The client starts with ids 0 and 1, and the cases build on each other, so their order
   // matters. The count goes from 2 to 3 with the append, stays at 3 for the replaced and the
   // ignored path, and ends at 1 after the clear.
   addPath(gClientPathManager, entry({Point3F(0, 0, 0)}, {10}));
   addPath(gClientPathManager, entry({Point3F(1, 0, 0)}, {20}));
   const struct
   {
      U32 id;
      bool clear;
      F32 x;
      U32 countAfter;
      S32 placed; ///< the id that holds the new point afterwards, -1 for none
   } cases[] = {
      {2, false, 2.0f, 3, 2}, // the next id: appended
      {1, false, 7.0f, 3, 1}, // a known id: replaced
      {4, false, 9.0f, 3, -1}, // past the count: ignored
      {0, true, 5.0f, 1, 0},  // dropped everything, then the next id
   };
   for (const auto& c : cases)
   {
      PathManagerEvent* event = new PathManagerEvent;
      // Events are reference counted. The test holds its own reference while it processes the
      // event, and decRef gives it up, so there is no delete.
      event->incRef();
      event->modifiedPath = c.id;
      event->clearPaths = c.clear;
      event->path = entry({Point3F(c.x, 0, 0)}, {30});
      event->process(nullptr);
      event->decRef();
      EXPECT_EQ(gClientPathManager->getPathCount(), c.countAfter) << c.id;
      if (c.placed >= 0)
         EXPECT_EQ(gClientPathManager->getPath(U32(c.placed))->positions[0].x, c.x) << c.id;
      // Each case uses an x of its own, so finding it under any other id would mean the path was
      // stored in the wrong place or twice.
      for (U32 i = 0; i < gClientPathManager->getPathCount(); ++i)
         if (S32(i) != c.placed)
            EXPECT_NE(gClientPathManager->getPath(i)->positions[0].x, c.x) << c.id;
   }
}

TEST_F(PathTest, OnlyTheServerSendsPaths)
{
   PairConnection* fromClient = keep(new PairConnection);
   PairConnection* fromServer = keep(new PairConnection);
   // Marks this connection as the client's end, whose far side is a server. The event decides by
   // the connection it arrived on, not by its contents.
   fromServer->setIsConnectionToServer();
   for (PairConnection* connection : {fromClient, fromServer})
   {
      PathManagerEvent* event = new PathManagerEvent;
      event->incRef();
      event->path = entry({Point3F(1, 0, 0)}, {10});
      event->process(connection);
      event->decRef();
   }
   EXPECT_EQ(gClientPathManager->getPathCount(), 1u) << "the event that came from a client is ignored";
}

// --- transmission over a connection ----------------------------------------------------------------------------

namespace
{
   // Adds a connected pair to the managers. Both ends live in one process, so what the server
   // manager sends can be read directly from the client manager once deliver() has run.
   class PathTransmission : public PathTest
   {
   protected:
      void SetUp() override
      {
         // The base setup runs first so that the managers exist before any connection does;
         // TearDown goes the other way round.
         PathTest::SetUp();
         PairConnection *clientSide = nullptr, *serverSide = nullptr;
         ASSERT_TRUE(makeLocalPair(&clientSide, &serverSide));
         client = clientSide;
         server = serverSide;
         Sim::getClientGroup()->addObject(server);
      }
      void TearDown() override
      {
         // The pointers become null when their object is deleted, and stay null if the pair could
         // not be made, so each is checked before use.
         if (client)
            client->deleteObject();
         if (server)
            server->deleteObject();
         PathTest::TearDown();
      }
      /// Lets both sides send for a while, so that every posted event arrives.
      void deliver()
      {
         // Simulated time only, with no real waiting. Both clocks move on together one step at a
         // time, and both ends get a chance to send in each step, because packets also have to go
         // back for the sender to learn what arrived.
         for (U32 i = 0; i < 500; ++i)
         {
            Platform::advanceTime(1);
            Sim::advanceTime(1);
            for (NetConnection* connection : {static_cast<NetConnection*>(server), static_cast<NetConnection*>(client)})
               if (connection)
                  connection->checkPacketSend(false);
         }
      }
      // The x of each client path's first point, in id order. It indexes the first position
      // without a check, so it must not be used while a path without points is present.
      std::vector<F32> clientFirstX() const
      {
         std::vector<F32> xs;
         for (U32 i = 0; i < gClientPathManager->getPathCount(); ++i)
            xs.push_back(gClientPathManager->getPath(i)->positions[0].x);
         return xs;
      }
      SimObjectPtr<NetConnection> client;
      SimObjectPtr<NetConnection> server;
   };
}

TEST_F(PathTransmission, AFullTransmissionClearsOnceAndLaterEditsGoOnlyWhereThePathsWent)
{
   for (F32 x : {10.0f, 11.0f, 12.0f})
      addPath(gServerPathManager, entry({Point3F(x, 0, 0), Point3F(x, 1, 0)}, {100, 200}));
   // The client holds more paths than the server has: a full transmission must drop them.
   for (F32 x : {90.0f, 91.0f, 92.0f, 93.0f, 94.0f})
      addPath(gClientPathManager, entry({Point3F(x, 0, 0)}, {1}));
   deliver();
   EXPECT_EQ(clientFirstX().size(), 5u) << "nothing goes to a connection that has not had the paths";

   // This transmission is what marks the connection as having the paths. Until then, changes on
   // the server are not sent to it, as the check above shows.
   Con::executef2(server, "transmitPaths");
   EXPECT_TRUE(server->arePathsSent());
   deliver();
   // Three paths where five were held shows that the old ones were dropped, and that the drop came
   // only once: clearing again with a later path would leave fewer than three.
   EXPECT_EQ(clientFirstX(), (std::vector<F32>{10.0f, 11.0f, 12.0f}));
   EXPECT_EQ(gClientPathManager->getPathTotalTime(2), 300u);
   EXPECT_EQ(gClientPathManager->getPath(1)->positions[1], Point3F(11, 1, 0));

   // An edit on the server reaches the connection that has the paths.
   const PathManager::PathEntry moved = entry({Point3F(50, 0, 0)}, {5});
   gServerPathManager->updatePath(1, moved.positions, moved.rotations, moved.msToNext, moved.smoothingType);
   // A new path reaches the client in the same way as an edit. Its id 3 equals the client's count
   // of three, so it is appended, while the edit of id 1 replaces 11 with 50.
   addPath(gServerPathManager, entry({Point3F(13, 0, 0)}, {1}));
   deliver();
   EXPECT_EQ(clientFirstX(), (std::vector<F32>{10.0f, 50.0f, 12.0f, 13.0f}));

   // ... and no longer once the connection's paths are cleared.
   Con::executef2(server, "clearPaths");
   // Path 0 now starts at 50 on the server, while the client must still show the old 10.
   gServerPathManager->updatePath(0, moved.positions, moved.rotations, moved.msToNext, moved.smoothingType);
   deliver();
   EXPECT_EQ(clientFirstX()[0], 10.0f);
}

TEST_F(PathTransmission, APathTooLongForOneEventGoesEmptyAndHoldsNothingBack)
{
   // The counts lie on both sides of the limit, with a short path last to show that sending goes
   // on after the one that does not fit.
   const U32 counts[] = {3, PathManagerEvent::MaxPoints, PathManagerEvent::MaxPoints + 1, 2};
   for (U32 count : counts)
   {
      std::vector<Point3F> points;
      std::vector<U32> times;
      for (U32 i = 0; i < count; ++i)
      {
         points.push_back(Point3F(F32(i), F32(count), 0));
         times.push_back(10);
      }
      addPath(gServerPathManager, entry(points, times));
   }
   // Capturing starts after the paths are added and before they are sent, so the one message
   // expected below must come from the transmission.
   ConsoleCapture console;
   Con::executef2(server, "transmitPaths");
   deliver();
   ASSERT_EQ(gClientPathManager->getPathCount(), 4u) << "every id arrives, the long path's too";
   EXPECT_EQ(gClientPathManager->getPath(0)->positions.size(), 3u);
   EXPECT_EQ(gClientPathManager->getPath(1)->positions.size(), PathManagerEvent::MaxPoints) << "the longest that fits";
   // The long path has to arrive, if only empty, to keep the numbering whole. Were id 2 left out,
   // id 3 would be past the client's count and be ignored.
   EXPECT_EQ(gClientPathManager->getPath(2)->positions.size(), 0u);
   EXPECT_EQ(gClientPathManager->getPath(3)->positions.size(), 2u) << "the events after it are not held back";
   const std::string expected = "PathManager - path 2 has " + std::to_string(PathManagerEvent::MaxPoints + 1) +
                                " markers, more than the " + std::to_string(PathManagerEvent::MaxPoints) +
                                " one event can carry; clients get it empty.";
   EXPECT_EQ(console.texts(), std::vector<std::string>{expected});
}

// --- the demo block --------------------------------------------------------------------------------------------

TEST_F(PathTest, TheDemoBlockKeepsPositionsAndTimesButNotRotations)
{
   PathManager::PathEntry first = entry({Point3F(1, 2, 3), Point3F(-4, 5.5f, 6)}, {1000, 2000});
   first.rotations[0] = QuatF(0.5f, 0.5f, 0.5f, 0.5f);
   first.smoothingType[1] = Marker::SmoothingTypeLinear;
   addPath(gClientPathManager, first);
   // A path without points, to show that its zero count is written and that the next path is still
   // read from the right place.
   addPath(gClientPathManager, entry({}, {}));
   addPath(gClientPathManager, entry({Point3F(0.25f, 0, -1)}, {7}));

   // Byte for byte, as an outside reader sees it.
   MemStream bytes(256);
   ASSERT_TRUE(gClientPathManager->writeDemoState(&bytes));
   // The size is 4 bytes for the path count, 8 per path for total and point count, and 16 per
   // point for three coordinates and a time: 4 + 24 + 48 = 76. Rotations and smoothing types have
   // no place in it.
   const std::vector<std::string> expected = {
      "paths 3",    "path 3000 2", "point 1 2 3 | 1000", "point -4 5.5 6 | 2000", "path 0 0",
      "path 7 1",   "point 0.25 0 -1 | 7", "bytes " + std::to_string(4 + 3 * 8 + 3 * 16),
   };
   EXPECT_EQ(decode("demo", static_cast<const U8*>(bytes.getBuffer()), bytes.getPosition()), expected);

   // Back through a bit stream, as a recording's start block carries it.
   ResizeBitStream block(4096, 64);
   block.writeFlag(true); // the block does not start on a byte boundary
   ASSERT_TRUE(gClientPathManager->writeDemoState(&block));
   PathManager restored(false);
   restored.allocatePathId(); // reading drops what was there
   BitStream in(block.getBuffer(), S32(block.getPosition()));
   // Takes the one bit written before the block; without this, everything after it would be read
   // one bit off.
   in.readFlag();
   ASSERT_TRUE(restored.readDemoState(&in));
   ASSERT_EQ(restored.getPathCount(), 3u);
   const PathManager::PathEntry* back = restored.getPath(0);
   EXPECT_EQ(back->totalTime, 3000u);
   ASSERT_EQ(back->positions.size(), 2u);
   EXPECT_EQ(back->positions[1], Point3F(-4, 5.5f, 6));
   EXPECT_EQ(back->msToNext[1], 2000u);
   // A path restored from a demo has positions and times but no rotations or smoothing types, so
   // code that walks its positions must not index those two lists by the same count.
   EXPECT_TRUE(back->rotations.empty());
   EXPECT_TRUE(back->smoothingType.empty());
   EXPECT_EQ(restored.getPath(1)->positions.size(), 0u);
   EXPECT_EQ(restored.getPath(2)->positions[0], Point3F(0.25f, 0, -1));
}

TEST_F(PathTest, ADemoBlockThatCannotHoldItsCountsIsRefused)
{
   // (path count, then per path: total, point count, points written)
   const struct
   {
      // The block as raw 32-bit words. {1, 5, 1, 0, 0, 0, 5} is one path with a total of 5 and one
      // point, made of three zero coordinates and the time 5. The count 0x40000000 times 16 bytes
      // a point is 2^34, which wraps to 0 in 32 bits, so it catches a size check that overflows.
      std::vector<U32> words;
      bool accepted;
   } cases[] = {
      {{0}, true},
      {{1, 5, 1, 0, 0, 0, 5}, true},
      {{1, 5, 2, 0, 0, 0, 5}, false},         // the second point is missing
      {{2, 5, 0}, false},                     // the second path is missing
      {{0xFFFFFFFFu}, false},                 // far more paths than bytes
      {{1, 5, 0x40000000u, 1, 2, 3, 4}, false}, // far more points than bytes
      {{}, false},                            // no count at all
   };
   for (const auto& c : cases)
   {
      MemStream bytes(64);
      for (U32 word : c.words)
         bytes.write(word);
      // Back to the start, or the reader would begin behind the words just written.
      bytes.setPosition(0);
      // A path is put in before each read, so a count of 0 after a refusal shows that the old
      // paths were dropped too, not only that none were added.
      addPath(gClientPathManager, entry({Point3F(1, 1, 1)}, {1}));
      const bool accepted = gClientPathManager->readDemoState(&bytes);
      EXPECT_EQ(accepted, c.accepted) << c.words.size() << " words";
      if (!accepted)
         EXPECT_EQ(gClientPathManager->getPathCount(), 0u) << "a refused block leaves no paths";
   }
}

TEST_F(PathTest, ARecordingsStartBlockCarriesTheClientsPaths)
{
   addPath(gClientPathManager, entry({Point3F(3, 2, 1)}, {75}));
   PairConnection* recorder = new PairConnection;
   ASSERT_TRUE(recorder->registerObject());
   ResizeBitStream block(4096, 1500);
   recorder->writeDemoStartBlock(&block);
   recorder->deleteObject();

   // Empties the manager that the recorder read from, so a path found afterwards can only have
   // come out of the block.
   gClientPathManager->clearPaths();
   PairConnection* player = new PairConnection;
   ASSERT_TRUE(player->registerObject());
   player->setIsConnectionToServer();
   BitStream in(block.getBuffer(), S32(block.getPosition() + 1));
   // The paths are one part of the connection's whole start block, so the read must succeed
   // through to the end; the last error is printed to show where it stopped.
   EXPECT_TRUE(player->readDemoStartBlock(&in)) << NetConnection::getLastError();
   player->deleteObject();
   ASSERT_EQ(gClientPathManager->getPathCount(), 1u);
   EXPECT_EQ(gClientPathManager->getPath(0)->positions[0], Point3F(3, 2, 1));
   EXPECT_EQ(gClientPathManager->getPathTotalTime(0), 75u);
}
