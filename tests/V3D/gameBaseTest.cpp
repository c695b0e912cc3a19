// GameBase: its console methods, datablock pointer type and field, the server-only datablock callbacks, the
// controlling connection, the ghost update read by an outside bit reader, a bad datablock id over a wire,
// the state checksum against zlib, the ghost priority against its formula, and the liquid and zone query.
#include "gameTestSupport.h"
#include "pythonReference.h"

#include "../console/consoleCapture.h"
#include "V3D/physicalZone.h"
#include "console/console.h"
#include "environment/waterObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace
{
   // The helper script works line by line: a test sends one request per line ("update", "crc" or
   // "priority" and its data) and expects one answer per request in the same order, so answers are
   // matched to cases by index.
   const char* const Script = "gameBaseReference.py";

   /// The script objects the console tests name.
   class GameBaseScriptTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // The capture is local to SetUp, so its text is at hand if the assertion below fails, and
         // it is gone before a test opens a capture of its own.
         ConsoleCapture debugCapture;
         Con::evaluate("datablock TestGameData(GbDataA) { category = \"a\"; };"
                       "datablock TestGameData(GbDataB) { category = \"b\"; };"
                       "new ScriptObject(GbNotData);"
                       "new TestGameObject(GbObject);");
         object = dynamic_cast<TestGameObject*>(Sim::findObject("GbObject"));
         Sim::findObject("GbDataA", dataA);
         Sim::findObject("GbDataB", dataB);
         // The pointers start as null, so a script object that was not created stops the test here
         // and shows what the console printed.
         ASSERT_TRUE(object && dataA && dataB) << debugCapture.text();
      }
      void TearDown() override
      {
         // GbObject goes before the datablocks because it may still point at one of them.
         Con::evaluate("GbObject.delete(); GbNotData.delete(); GbDataA.delete(); GbDataB.delete();");
      }

      TestGameObject* object = nullptr;
      GameBaseData* dataA = nullptr;
      GameBaseData* dataB = nullptr;
   };
}

TEST_F(GameBaseScriptTest, ConsoleMethods)
{
   struct Case
   {
      const char* call;
      const char* result;
      std::vector<std::string> errors;
   };
   // The table below keeps only a char pointer into this string, so the string has to outlive the
   // loop.
   const std::string dataAId = std::to_string(dataA->getId());
   // The rows run in order on one object and build on each other. The second getDataBlock() still
   // gives "0" because both failed sets before it changed nothing; the third gives the id because
   // the set by name succeeded.
   const Case cases[] = {
      {"GbObject.getDataBlock()", "0", {}},
      {"GbObject.setDataBlock(GbNoSuch)", "0", {"Could not find data block \"GbNoSuch\""}},
      {"GbObject.setDataBlock(GbNotData)", "0", {"Could not find data block \"GbNotData\""}},
      {"GbObject.getDataBlock()", "0", {}},
      {"GbObject.setDataBlock(GbDataA)", "1", {}},
      {"GbObject.getDataBlock()", dataAId.c_str(), {}},
      {"GbObject.setDataBlock(GbDataA.getId())", "1", {}},
      {"GbObject.applyImpulse(\"1 2 3\", \"4 5\")", "1", {}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.call);
      ConsoleCapture capture;
      EXPECT_STREQ(Con::evaluate((std::string("return ") + c.call + ";").c_str()), c.result);
      EXPECT_EQ(capture.errors(), c.errors);
   }
   // GbDataA was set twice with success, first by name and then by id. Both mean the same
   // datablock, so the count is 1 and not 2.
   EXPECT_EQ(object->newDataBlockCalls, 1u); // the same datablock again changes nothing
   EXPECT_EQ(object->impulsePosition, Point3F(1, 2, 3));
   EXPECT_EQ(object->impulseVector, Point3F(4, 5, 0)); // a missing component is 0

   Con::evaluate("GbObject.applyRadialImpulse(\"7 8 9\", 2.5, 10);");
   EXPECT_EQ(object->impulsePosition, Point3F(7, 8, 9));
   // The test object keeps the two numbers of a radial impulse in the x and y of the same vector
   // field, hence 2.5 and 10 with z at 0.
   EXPECT_EQ(object->impulseVector, Point3F(2.5f, 10, 0));
}

TEST_F(GameBaseScriptTest, ThePointerTypeTakesOneDatablockOfItsClass)
{
   ConsoleBaseType* type = ConsoleBaseType::getType(TypeGameBaseDataPtr);
   ASSERT_TRUE(type);
   EXPECT_STREQ(type->getTypeClassName(), "GameBaseData");
   EXPECT_TRUE(type->isDatablock());

   struct Case
   {
      std::vector<const char*> args;
      GameBaseData* before;
      GameBaseData* after;
      std::vector<std::string> lines;
   };
   // Each row starts from a known pointer so that clearing and leaving alone can be told apart.
   // One argument that names nothing suitable clears the pointer: dataA becomes null. A wrong
   // number of arguments leaves it alone: dataB stays dataB, even when the first argument names
   // another valid datablock.
   const Case cases[] = {
      {{"GbDataB"}, nullptr, dataB, {}},
      {{""}, dataA, nullptr, {}},
      {{"GbNotData"}, dataA, nullptr, {"Object 'GbNotData' is not a member of the 'GameBaseData' data block class"}},
      {{"GbNoSuch"}, dataA, nullptr, {"Object 'GbNoSuch' is not a member of the 'GameBaseData' data block class"}},
      {{"GbDataA", "GbDataB"}, dataB, dataB, {"Cannot set multiple args to a single pointer."}},
      {{}, dataB, dataB, {"Cannot set multiple args to a single pointer."}},
   };
   for (const Case& c : cases)
   {
      // The row without arguments has no args[0] to use as a label, so it gets a text of its own.
      SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args[0]);
      GameBaseData* pointer = c.before;
      ConsoleCapture capture;
      // The cast is needed because data() of a const vector gives pointers to const elements,
      // while setData takes a plain const char**.
      type->setData(&pointer, S32(c.args.size()), const_cast<const char**>(c.args.data()), nullptr, 0);
      EXPECT_EQ(pointer, c.after);
      // All captured lines are compared, so a row that expects none also fails on output that is
      // not an error.
      EXPECT_EQ(capture.texts(), c.lines);
   }

   GameBaseData* named = dataA;
   EXPECT_STREQ(type->getData(&named, nullptr, 0), "GbDataA");
   // This datablock has neither a name nor a registration. Reading it gives the empty string, the
   // same text as a null pointer.
   GameBaseData unnamed;
   GameBaseData* pointer = &unnamed;
   EXPECT_STREQ(type->getData(&pointer, nullptr, 0), "");
   pointer = nullptr;
   EXPECT_STREQ(type->getData(&pointer, nullptr, 0), "");
}

TEST_F(GameBaseScriptTest, TheDatablockField)
{
   // One assignment to the field and the state expected after it; newDataBlockCalls is the running
   // total since SetUp, not the calls of this row.
   struct Case
   {
      const char* statement;
      GameBaseData* expected;
      U32 newDataBlockCalls;
      std::vector<std::string> errors;
   };
   // The rows share one object. Unlike the bare pointer type, the field keeps its old datablock
   // when a name is unknown or of the wrong class: dataA stays and the count stays 1. An empty
   // string does clear it, with an error, and the count stays 2, so clearing is not announced as a
   // new datablock.
   const Case cases[] = {
      {"GbObject.dataBlock = GbDataA;", dataA, 1, {}},
      {"GbObject.dataBlock = GbDataA;", dataA, 1, {}}, // the same one again
      {"GbObject.dataBlock = GbNoSuch;", dataA, 1, {"Could not find data block \"GbNoSuch\""}},
      {"GbObject.dataBlock = GbNotData;", dataA, 1, {"Could not find data block \"GbNotData\""}},
      {"GbObject.dataBlock = GbDataB;", dataB, 2, {}},
      {"GbObject.dataBlock = \"\";", nullptr, 2, {"Attempted to set a NULL datablock"}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.statement);
      ConsoleCapture capture;
      Con::evaluate(c.statement);
      EXPECT_EQ(object->getDataBlock(), c.expected);
      EXPECT_EQ(object->newDataBlockCalls, c.newDataBlockCalls);
      EXPECT_EQ(capture.errors(), c.errors);
   }
   // Reading the field gives the datablock's name, whereas the getDataBlock() method gives its id.
   EXPECT_STREQ(Con::evaluate("GbObject.dataBlock = GbDataA; return GbObject.dataBlock;"), "GbDataA");
}

TEST_F(GameBaseScriptTest, DatablockCallbacksRunOnTheServerOnly)
{
   // Each callback echoes its own name and the object's id, so the captured lines show both the
   // order of the calls and which object they were for.
   Con::evaluate("function TestGameData::onAdd(%this, %obj) { echo(\"onAdd\" SPC %obj); }"
                 "function TestGameData::onNewDataBlock(%this, %obj) { echo(\"onNewDataBlock\" SPC %obj); }"
                 "function TestGameData::onRemove(%this, %obj) { echo(\"onRemove\" SPC %obj); }");
   struct Case
   {
      const char* what;
      bool ghost;
      bool withDataBlock;
      bool changeDataBlock;
      std::vector<std::string> lines; ///< "#" stands for the object's id
   };
   // The first row sets its datablock before the object is registered, yet onNewDataBlock is
   // expected with the object's real id, so the call has to come during registration, ahead of
   // onAdd. The client row does everything the second row does and expects silence.
   const Case cases[] = {
      {"a server object with a datablock", false, true, false, {"onNewDataBlock #", "onAdd #", "onRemove #"}},
      {"a server object given another one", false, true, true,
       {"onNewDataBlock #", "onAdd #", "onNewDataBlock #", "onRemove #"}},
      {"a server object without one", false, false, false, {}},
      {"a client object with a datablock", true, true, true, {}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      ConsoleCapture capture;
      auto* made = new TestGameObject;
      // The object must be a ghost before it is registered, or its add would run as that of a
      // server object.
      if (c.ghost)
         made->markAsGhost(0);
      if (c.withDataBlock)
         made->setDataBlock(dataA);
      ASSERT_TRUE(made->registerObject());
      if (c.changeDataBlock)
      {
         made->setDataBlock(dataB);
         // Setting dataB a second time must add no line; the second row expects just one further
         // onNewDataBlock.
         made->setDataBlock(dataB);
      }
      // The id is read now because the object no longer exists after deleteObject().
      const std::string id = std::to_string(made->getId());
      made->deleteObject();
      std::vector<std::string> expected;
      // The closing "#" is cut off and the id put in its place: with id 1234, "onAdd #" becomes
      // "onAdd 1234".
      for (const std::string& line : c.lines)
         expected.push_back(line.substr(0, line.size() - 1) + id);
      EXPECT_EQ(capture.texts(), expected);
   }
}

TEST_F(GameBaseScriptTest, ARefusedDatablockFailsTheAdd)
{
   // The refusal shows at registration: registerObject() returns false. The object was then not
   // taken over by the simulation, so it is freed with a plain delete and not with deleteObject().
   auto* refusing = new TestGameObject;
   refusing->refuseDataBlocks = true;
   refusing->setDataBlock(dataA);
   EXPECT_FALSE(refusing->registerObject());
   delete refusing;

   // Taking the datablock away fails too.
   object->setDataBlock(dataA);
   // A false result does not mean that nothing changed: the pointer is null afterwards.
   EXPECT_FALSE(object->setDataBlock(nullptr));
   EXPECT_EQ(object->getDataBlock(), nullptr);
}

TEST(GameBase, TheControllingClientOfAClientObjectTellsScript)
{
   Con::evaluate("function TestGameObject::setControl(%this, %on) { echo(\"setControl\" SPC %on); }");
   GameConnection first, second;
   // A connection to hand to both objects and the script lines expected from the client object
   // alone.
   struct Case
   {
      GameConnection* connection;
      std::vector<std::string> lines;
   };
   // The rows follow on from each other. Going from first to second gives a 0 and then a 1, since
   // the old control ends before the new one starts. The second null finds no controller to take
   // away and so prints nothing.
   const Case cases[] = {
      {&first, {"setControl 1"}},
      {&second, {"setControl 0", "setControl 1"}}, // handed from one connection to another
      {nullptr, {"setControl 0"}},
      {nullptr, {}},
   };
   SimObjectPtr<TestGameObject> onClient = makeClientObject();
   SimObjectPtr<TestGameObject> onServer = makeServerObject();
   for (const Case& c : cases)
   {
      // One capture serves both halves of the row; it is cleared in between so that the server
      // object's silence is checked on its own.
      ConsoleCapture capture;
      onClient->setControllingClient(c.connection);
      EXPECT_EQ(capture.texts(), c.lines);
      EXPECT_EQ(onClient->getControllingClient(), c.connection);
      capture.clear();
      onServer->setControllingClient(c.connection);
      EXPECT_TRUE(capture.texts().empty());
      // The server object tells no script but flags its control state, which is how the change
      // gets into the next ghost update.
      EXPECT_NE(onServer->getDirtyMask() & GameBase::ControlMask, 0u);
   }
   onClient->deleteObject();
   onServer->deleteObject();
}

//-----------------------------------------------------------------------------
// Ghost updates

TEST_F(GameBaseScriptTest, GhostUpdatesReadByAnOutsideReader)
{
   // The two objects differ in the NetOrdered flag, which decides whether the order GUID is
   // written after the datablock id.
   SimObjectPtr<TestGameObject> plain = makeServerObject();
   SimObjectPtr<TestGameObject> ordered = makeServerObject(GameBase::NetOrdered);
   auto* connection = new GameConnection;
   // Registering gives the connection its id, and that id is what an update carries for the
   // controlling client.
   ASSERT_TRUE(connection->registerObject());
   // The three values differ and are exact in binary, so swapped components would show and the
   // decoded text needs no rounding.
   plain->setScale(Point3F(2.0f, 0.5f, -3.0f));
   ordered->setDataBlock(dataB);
   plain->setControllingClient(connection);

   const std::string a = std::to_string(dataA->getId());
   const std::string b = std::to_string(dataB->getId());
   const std::string guid = std::to_string(ordered->mOrderGUID);
   const std::string control = std::to_string(connection->getId());
   // A datablock made without an id of the datablock range cannot be named in an update.
   auto* outOfRange = new TestGameData;
   // Registered without assignId(), it gets an ordinary object id, which the next line confirms.
   ASSERT_TRUE(outOfRange->registerObject());
   ASSERT_FALSE(SimDataBlock::isDataBlockId(outOfRange->getId()));
   struct Case
   {
      TestGameObject* object;
      U32 mask;
      GameBaseData* dataBlock;
      std::string decoded;
   };
   // The bit counts add up from parts. An update with nothing in it is 3 bits, one flag per
   // section. The scale adds 3 x 32 = 96 bits, giving 99. A datablock adds 11, giving 14, and an
   // order GUID another 16, giving 30. The controlling client adds 32, giving 35. The full update
   // is 3 + 96 + 11 + 32 = 142.
   const Case cases[] = {
      {plain, 0x1, nullptr, "scale 2 0.5 -3 | - | - | bits 99"},
      {plain, 0x4, nullptr, "- | - | - | bits 3"}, // the datablock bit without a datablock
      {plain, 0x4, dataA, "- | datablock " + a + " - | - | bits 14"},
      {plain, 0x4, outOfRange, "- | - | - | bits 3"},
      {ordered, 0x4, dataB, "- | datablock " + b + " " + guid + " | - | bits 30"},
      {plain, 0x10, dataA, "- | - | control " + control + " | bits 35"},
      {ordered, 0x10, dataB, "- | - | - | bits 3"}, // no controlling client
      {plain, 0x8 | 0x2, dataA, "- | - | - | bits 3"},
      {plain, 0xFFFFFFFF, dataA, "scale 2 0.5 -3 | datablock " + a + " - | control " + control + " | bits 142"},
   };
   std::string requests;
   std::vector<std::vector<U8>> updates;
   for (const Case& c : cases)
   {
      // The datablock is set before each packing because the rows reuse two objects and would
      // otherwise inherit the datablock of an earlier row.
      c.object->setDataBlock(c.dataBlock);
      std::vector<U8> buffer(64);
      BitStream stream(buffer.data(), S32(buffer.size()));
      // packUpdate returns the mask bits it could not deal with yet; 0 means that nothing is put
      // off, even where a requested part has nothing to write.
      EXPECT_EQ(c.object->packUpdate(connection, c.mask, &stream), 0u);
      // The position is in whole bytes, rounded up, so the full update of 142 bits is cut to 18
      // bytes.
      buffer.resize(stream.getPosition());
      requests += "update " + reference::hex(buffer.data(), buffer.size()) + "\n";
      updates.push_back(buffer);
   }
   const std::vector<std::string> answers = reference::run(Script, requests);
   ASSERT_EQ(answers.size(), std::size(cases));
   for (size_t i = 0; i < answers.size(); ++i)
      EXPECT_EQ(answers[i], cases[i].decoded) << "case " << i;

   // A ghost reads the last update back.
   SimObjectPtr<TestGameObject> ghost = makeClientObject();
   // This relies on the row with all mask bits being the last one in the table.
   std::vector<U8>& full = updates.back();
   // The buffer grows before the stream is made, since the stream keeps a raw pointer that a later
   // resize could leave dangling.
   full.resize(64);
   BitStream in(full.data(), S32(full.size()));
   // The error text is shared by all connections, so it is emptied first; whatever it holds
   // afterwards comes from this read.
   NetConnection::clearLastError();
   ghost->unpackUpdate(connection, &in);
   EXPECT_STREQ(NetConnection::getLastError(), "");
   EXPECT_EQ(ghost->getScale(), Point3F(2.0f, 0.5f, -3.0f));
   EXPECT_EQ(ghost->getDataBlock(), dataA);
   // A ghost knows its controlling client by the id from the wire, not by a connection pointer.
   EXPECT_EQ(ghost->getControllingClientId(), connection->getId());

   // Index 4 is the row of the ordered object with dataB and a GUID; adding rows above it in the
   // table means changing this number.
   std::vector<U8>& withGuid = updates[4];
   withGuid.resize(64);
   BitStream guidStream(withGuid.data(), S32(withGuid.size()));
   ghost->unpackUpdate(connection, &guidStream);
   EXPECT_EQ(ghost->getDataBlock(), dataB);
   EXPECT_EQ(ghost->mOrderGUID, ordered->mOrderGUID);

   ghost->deleteObject();
   plain->deleteObject();
   ordered->deleteObject();
   connection->deleteObject();
   outOfRange->deleteObject();
}

namespace
{
   /// A server ghosting one game object to a client over held wires.
   class GhostWireTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         NetConnection::clearLastError();
         makeGamePair(client, server);
         server->startGhosting();
         scope = new TestScope;
         scope->registerObject();
         server->setScopeObject(scope);
         dataBlock = new TestGameData;
         // assignId() has to come before registerObject(): it gives an id of the datablock range,
         // without which the update could not name the datablock.
         ASSERT_TRUE(dataBlock->assignId());
         ASSERT_TRUE(dataBlock->registerObject());
         object = new TestGameObject(GameBase::NetOrdered);
         object->setDataBlock(dataBlock);
         ASSERT_TRUE(object->registerObject());
         // An object is ghosted because the scope object reports it, so it is listed only once it
         // is registered.
         scope->visible.push_back(object);
      }
      void TearDown() override
      {
         // A test may have dropped a connection already. The smart pointers become null when their
         // object is deleted, so only what is left is deleted here.
         for (SimObjectPtr<GameWire>* connection : {&client, &server})
            if (*connection)
               (*connection)->deleteObject();
         // The connections are gone by now; the object then goes before the datablock it points
         // at. The replacement is a raw pointer and stays null in tests that do not make one.
         for (SimObject* owned : {static_cast<SimObject*>(object.getObject()),
                                  static_cast<SimObject*>(dataBlock.getObject()),
                                  static_cast<SimObject*>(scope.getObject()), replacement})
            if (owned)
               owned->deleteObject();
         NetConnection::clearLastError();
      }

      /// The server writes its ghost update now; the client reads it after `meanwhile` ran.
      void ghost(const std::function<void()>& meanwhile = {})
      {
         // Changes gather in a list of dirty objects and reach the connections' ghost records only
         // when that list is collapsed; without this, send() could miss them.
         NetObject::collapseDirtyList();
         server->send();
         // The packet is already written but still held, so a change made here is seen by the
         // reader and not by the writer.
         if (meanwhile)
            meanwhile();
         server->flush();
      }

      SimObjectPtr<GameWire> client;
      SimObjectPtr<GameWire> server;
      SimObjectPtr<TestScope> scope;
      SimObjectPtr<TestGameData> dataBlock;
      SimObjectPtr<TestGameObject> object;
      SimObject* replacement = nullptr;
   };
}

TEST_F(GhostWireTest, TheGhostArrivesWithItsDatablockAndOrder)
{
   ConsoleCapture capture;
   ghost();
   ASSERT_FALSE(client.isNull()) << capture.text();
   // The first object to be ghosted gets index 0, and the scope lists just this one.
   TestGameObject* copy = dynamic_cast<TestGameObject*>(client->resolveGhost(0));
   ASSERT_TRUE(copy);
   EXPECT_TRUE(copy->isGhost());
   // Both ends live in one process, so the id from the wire leads the ghost to the very same
   // datablock object.
   EXPECT_EQ(copy->getDataBlock(), dataBlock.getObject());
   EXPECT_EQ(copy->mOrderGUID, object->mOrderGUID);
}

TEST_F(GhostWireTest, AnUnknownDatablockDropsTheConnection)
{
   ConsoleCapture capture;
   // The packet already carries the datablock's id when this runs, so the client reads an id that
   // no longer leads to an object.
   ghost([&] {
      object->setDataBlock(nullptr); // the server's copy lets go of it first
      dataBlock->deleteObject();
   });
   // The client connection was deleted as a result of the bad packet, which is why the smart
   // pointer is null.
   EXPECT_TRUE(client.isNull());
   EXPECT_TRUE(capture.contains("Connection error: Invalid packet GameBase::unpackUpdate()."));
}

TEST_F(GhostWireTest, ADatablockOfAnotherClassDropsTheConnection)
{
   ConsoleCapture capture;
   ghost([&] {
      // The id is saved before the deletion so that the new object can take it over. The client
      // then finds an object under the id, but one of the wrong class, and must refuse it just as
      // it refuses an unknown id.
      const SimObjectId id = dataBlock->getId();
      object->setDataBlock(nullptr);
      dataBlock->deleteObject();
      replacement = new TestPlainData;
      ASSERT_TRUE(replacement->registerObjectId(id));
   });
   EXPECT_TRUE(client.isNull());
   EXPECT_TRUE(capture.contains("Connection error: Invalid packet GameBase::unpackUpdate()."));
}

//-----------------------------------------------------------------------------
// Checksum and priority

TEST(GameBase, TheStateChecksumIsTheCrcOfThePacketData)
{
   // Long and short states in turn: a short one's last byte lies inside the long one before it.
   const F32 states[][3] = {{0, 0, 0}, {1.5f, -2.0f, 0.1f}, {1e30f, 0.0f, 3.0f}, {-1, 7, -1}, {0, 0, 0}};
   // One object serves all states on purpose: with a fresh one each time, bytes left over from an
   // earlier state could not show up.
   TestGameObject object;
   std::string requests;
   std::vector<U32> checksums;
   for (const auto& state : states)
   {
      object.position = state[0];
      object.heading = state[1];
      object.step = state[2];
      std::vector<U8> buffer(64);
      BitStream stream(buffer.data(), S32(buffer.size()));
      // The bytes for the reference are written to a stream of the test's own, separately from the
      // checksum call, so the two agree only if getPacketDataChecksum() covers exactly these
      // bytes.
      object.writePacketData(nullptr, &stream);
      requests += "crc " + reference::hex(buffer.data(), stream.getPosition()) + "\n";
      checksums.push_back(object.getPacketDataChecksum(nullptr));
   }
   const std::vector<std::string> answers = reference::run(Script, requests);
   ASSERT_EQ(answers.size(), checksums.size());
   for (size_t i = 0; i < answers.size(); ++i)
      EXPECT_EQ(checksums[i], U32(std::stoul(answers[i]))) << "state " << i;
   // The first and the last state are both all zeros, with longer ones between them.
   EXPECT_EQ(checksums.front(), checksums.back()); // nothing of an earlier state stays behind

   GameBase plain; // writes nothing
   // With no bytes the result is the start value of the CRC. zlib's crc32 gives 0 for no bytes, so
   // the two conventions differ.
   EXPECT_EQ(plain.getPacketDataChecksum(nullptr), 0xFFFFFFFFu);
}

TEST(GameBase, GhostPriorityFollowsItsFormula)
{
   struct Case
   {
      const char* what;
      Point3F centre, camera, view;
      F32 fov, cosFov, visibleDistance;
      Point3F velocity;
      const char* type;
      S32 skips;
   };
   const Point3F ahead(0, 1, 0);
   // The rows vary one thing at a time: place, type, velocity or skips. The zero distance, zero
   // field of view and zero visible distance are the inputs at which the result must still be a
   // finite number.
   const Case cases[] = {
      {"camera inside the object", {0, 0, 0}, {0, 0, 0}, ahead, 1.5f, 0.7f, 100, {3, 0, 0}, "other", 0},
      {"beyond the visible distance", {0, 200, 0}, {0, 0, 0}, ahead, 1.5f, 0.7f, 100, {1, 0, 0}, "other", 0},
      {"behind the view", {0, -10, 0}, {0, 0, 0}, ahead, 1.5f, 0.7f, 100, {1, 0, 0}, "other", 2},
      {"a player crossing the view", {3, 10, 1}, {0, 0, 0}, ahead, 1.5f, 0.7f, 100, {50, 0, 0}, "player", 1},
      {"a projectile approaching", {0, 10, 0}, {0, 0, 0}, ahead, 1.5f, 0.7f, 100, {0, -20, 0}, "projectile", 0},
      {"a projectile going away", {0, 10, 0}, {0, 0, 0}, ahead, 1.5f, 0.7f, 100, {0, 20, 0}, "projectile", 0},
      {"an item", {5, 40, -2}, {1, 1, 1}, ahead, 1.5f, 0.7f, 100, {0, 0, 0}, "item", 7},
      {"a camera without a field of view", {0, 10, 0}, {0, 0, 0}, ahead, 0.0f, 0.5f, 100, {4, 0, 0}, "other", 0},
      {"a camera without a visible distance", {0, 10, 0}, {0, 0, 0}, ahead, 1.5f, 0.7f, 0, {0, 0, 0}, "other", 0},
   };
   std::ostringstream requests;
   // Nine significant digits are enough to bring any 32-bit float back exactly from text, so the
   // reference works on the same inputs.
   requests.precision(9);
   std::vector<F32> priorities;
   for (const Case& c : cases)
   {
      TestGameObject object;
      // The box reaches 1 unit to each side, so its middle is exactly the centre sent to the
      // reference.
      object.setWorldBox(Box3F(c.centre - Point3F(1, 1, 1), c.centre + Point3F(1, 1, 1)));
      object.velocity = c.velocity;
      const std::string type = c.type;
      // The object's class is the same in every row; only the type mask tells a player, a
      // projectile or an item apart, and "other" adds no bit.
      if (type == "player")
         object.addTypeMask(PlayerObjectType);
      else if (type == "projectile")
         object.addTypeMask(ProjectileObjectType);
      else if (type == "item")
         object.addTypeMask(ItemObjectType);
      CameraScopeQuery query;
      query.pos = c.camera;
      query.orientation = c.view;
      query.fov = c.fov;
      query.cosFov = c.cosFov;
      query.visibleDistance = c.visibleDistance;
      priorities.push_back(object.getUpdatePriority(&query, 0, c.skips));

      // A request holds 17 values after the word: nine for the three points, three for the camera,
      // three for the velocity, then the type and the skips. The script depends on this order.
      requests << "priority";
      for (const Point3F& p : {c.centre, c.camera, c.view})
         requests << " " << p.x << " " << p.y << " " << p.z;
      requests << " " << c.fov << " " << c.cosFov << " " << c.visibleDistance;
      requests << " " << c.velocity.x << " " << c.velocity.y << " " << c.velocity.z << " " << c.type << " "
               << c.skips << "\n";
   }
   const std::vector<std::string> answers = reference::run(Script, requests.str());
   ASSERT_EQ(answers.size(), std::size(cases));
   for (size_t i = 0; i < answers.size(); ++i)
   {
      SCOPED_TRACE(cases[i].what);
      const double expected = std::stod(answers[i]);
      EXPECT_TRUE(std::isfinite(priorities[i]));
      // The tolerance is relative for values above 1 and absolute below: 1e-5 for an expected 0.3,
      // but 2e-4 for an expected 20.
      EXPECT_NEAR(priorities[i], expected, 1e-5 * std::max(1.0, std::fabs(expected)));
   }
}

//-----------------------------------------------------------------------------
// The liquid and zone query

namespace
{
   // Water that reports a fixed coverage whatever the box. Viscosity and density are derived from
   // it (0.5 gives 1 and 1.5), so they show which water a query recorded; between two of equal
   // coverage the liquid type does.
   class TestWater : public WaterObject
   {
   public:
      TestWater(F32 coverage, const char* liquid, const Point3F& flow) : coverage(coverage), flow(flow)
      {
         mLiquidType = liquid;
         mViscosity = coverage * 2.0f;
         mDensity = coverage * 3.0f;
      }
      F32 getWaterCoverage(const Box3F&) const override { return coverage; }
      Point3F getFlow(const Point3F& pos) const override
      {
         flowAskedAt = pos;
         return flow;
      }
      // The factor 10 sets x apart from y: the point (1, 3) gives 13, while swapped coordinates
      // would give 31.
      F32 getSurfaceHeight(const Point2F& pos) const override { return pos.x * 10.0f + pos.y; }

      F32 coverage;
      Point3F flow;
      // It is mutable because getFlow() is const, and it starts at a point the query should not
      // ask about.
      mutable Point3F flowAskedAt = Point3F(-1, -1, -1);
   };

   class TestZone : public PhysicalZone
   {
   public:
      // The fields are set directly, so a zone can be used without being registered or placed in a
      // scene.
      TestZone(const Box3F& box, F32 gravity, const Point3F& force, bool active = true)
      {
         mWorldBox = box;
         mGravityMod = gravity;
         mAppliedForce = force;
         mActive = active;
      }
   };

   // The box has its middle at (1, 3, 0) and the middle of its bottom at (1, 3, -1); the expected
   // heights and flow positions below rest on these numbers.
   LiquidZoneQuery queryBox()
   {
      LiquidZoneQuery query;
      query.box = Box3F(Point3F(0, 2, -1), Point3F(2, 4, 1));
      return query;
   }
}

TEST(GameBase, WaterKeepsTheGreatestCoverageAndAddsEveryFlow)
{
   TestWater half(0.5f, "Water", Point3F(1, 0, 0));
   TestWater third(0.3f, "Lava", Point3F(0, 1, 0));
   TestWater otherHalf(0.5f, "Oil", Point3F(0, 0, 1));
   TestWater dry(0.0f, "Acid", Point3F(9, 9, 9));
   struct Case
   {
      const char* what;
      std::vector<TestWater*> found;
      TestWater* recorded;
      Point3F force;
   };
   // Flows are added whatever the order, so half and third give (1, 1, 0) both ways, while the
   // recorded water is the one with more coverage. The dry one has a flow of (9, 9, 9), which
   // would stand out in the sum if it were counted.
   const Case cases[] = {
      {"more first", {&half, &third}, &half, {1, 1, 0}},
      {"less first", {&third, &half}, &half, {1, 1, 0}},
      {"equal coverage: the later one", {&half, &otherHalf}, &otherHalf, {1, 0, 1}},
      {"no coverage: nothing", {&dry}, nullptr, {0, 0, 0}},
      {"no coverage between two", {&third, &dry}, &third, {0, 1, 0}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      LiquidZoneQuery query = queryBox();
      // One query is passed to every call, so it gathers its results across the objects found.
      for (TestWater* water : c.found)
         GameBase::queryLiquidAndZones(water, &query);
      EXPECT_EQ(query.waterObject, c.recorded);
      EXPECT_EQ(query.appliedForce, c.force);
      // Water leaves the gravity scale at its starting value of 1.
      EXPECT_EQ(query.gravityScale, 1.0f);
      if (!c.recorded)
      {
         EXPECT_EQ(query.waterCoverage, 0.0f);
         continue;
      }
      EXPECT_EQ(query.waterCoverage, c.recorded->coverage);
      EXPECT_STREQ(query.liquidType.utf8(), c.recorded->getLiquidType().utf8());
      EXPECT_EQ(query.waterViscosity, c.recorded->getViscosity());
      EXPECT_EQ(query.waterDensity, c.recorded->getDensity());
      // The middle is x = 1 and y = 3, which makes 13.
      EXPECT_EQ(query.waterHeight, 1.0f * 10.0f + 3.0f); // at the box's middle in x and y
   }
   // The flow is taken at the middle of the box's bottom.
   EXPECT_EQ(half.flowAskedAt, Point3F(1, 3, -1));
}

TEST(GameBase, OverlappingZonesMultiplyGravityAndAddForces)
{
   const Box3F box = queryBox().box;
   // The first zone holds the whole query box and the second overlaps one corner of it, so both
   // count: 0.5 x 0.5 = 0.25, and the forces add up to (1, 2, 0).
   TestZone first(Box3F(Point3F(-5, -5, -5), Point3F(5, 5, 5)), 0.5f, Point3F(1, 0, 0));
   TestZone second(Box3F(Point3F(1, 3, 0), Point3F(9, 9, 9)), 0.5f, Point3F(0, 2, 0));
   // This one shares just the corner point (2, 4, 1) with the query box, and the next begins 0.01
   // beyond its side at x = 2; together they pin down that the bounds are inclusive.
   TestZone touching(Box3F(Point3F(2, 4, 1), Point3F(3, 5, 2)), 2.0f, Point3F(0, 0, 4));
   TestZone apart(Box3F(Point3F(2.01f, 0, 0), Point3F(3, 5, 2)), 0.1f, Point3F(7, 7, 7));
   // It covers exactly the query box, so its inactive state is the one reason to leave it out.
   TestZone off(box, 0.1f, Point3F(7, 7, 7), false);
   struct Case
   {
      const char* what;
      std::vector<TestZone*> found;
      F32 gravity;
      Point3F force;
   };
   const Case cases[] = {
      {"two overlapping zones", {&first, &second}, 0.25f, {1, 2, 0}},
      {"a zone touching the box counts", {&touching}, 2.0f, {0, 0, 4}},
      {"a zone beside the box does not", {&apart}, 1.0f, {0, 0, 0}},
      {"an inactive zone does not", {&off, &first}, 0.5f, {1, 0, 0}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      LiquidZoneQuery query = queryBox();
      for (TestZone* zone : c.found)
         GameBase::queryLiquidAndZones(zone, &query);
      EXPECT_EQ(query.gravityScale, c.gravity);
      EXPECT_EQ(query.appliedForce, c.force);
      EXPECT_EQ(query.waterObject, nullptr);
   }

   // Objects of neither kind add nothing.
   TestGameObject other;
   LiquidZoneQuery query = queryBox();
   GameBase::queryLiquidAndZones(&other, &query);
   EXPECT_EQ(query.gravityScale, 1.0f);
}

TEST(GameBase, ADatablockIsReceivedUntilItIsPreloaded)
{
   // The received state goes from false to true when data is unpacked and back to false when the
   // preload succeeds.
   GameBaseData data;
   EXPECT_FALSE(data.isReceived());
   std::vector<U8> buffer(8);
   BitStream out(buffer.data(), S32(buffer.size()));
   data.packData(&out);
   EXPECT_EQ(out.getCurPos(), 0u); // the category stays on the server
   BitStream in(buffer.data(), S32(buffer.size()));
   data.unpackData(&in);
   EXPECT_TRUE(data.isReceived());
   String error;
   EXPECT_TRUE(data.preload(false, error));
   EXPECT_FALSE(data.isReceived());
}

TEST(GameBase, AnEditMarksTheEditedStateForSending)
{
   SimObjectPtr<TestGameObject> object = makeServerObject();
   // Flags left over from making the object are cleared first, so the bit checked below can only
   // come from inspectPostApply().
   NetObject::collapseDirtyList();
   object->inspectPostApply();
   EXPECT_NE(object->getDirtyMask() & GameBase::ExtendedInfoMask, 0u);
   object->deleteObject();
}
