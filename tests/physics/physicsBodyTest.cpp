// Physics bodies: the datablock's network form read by an outside reader, contacts kept over a tick and
// told to script once, the datablock callbacks, and the shared script methods.
#include "physicsObjects.h"

#include "physics/physicsBody.h"

using namespace physicsObjects;

namespace
{
   // The callbacks append to $calls, so a test can compare order, number and arguments in one
   // string. A contact reads [point|speed|factor] and a new datablock reads new; in the functions
   // of both datablock names.
   const char* const ContactScript = R"(
      function PBData::onContact(%db, %obj, %point, %speed, %factor)
      {
         $calls = $calls @ "[" @ %point @ "|" @ %speed @ "|" @ %factor @ "]";
      }
      function PBData::onNewDataBlock(%db, %obj) { $calls = $calls @ "new;"; }
      function CrateData::onNewDataBlock(%db, %obj) { $calls = $calls @ "new;"; }
   )";

   class PhysicsBodyTest : public PhysicsObjectTest
   {
   protected:
      // The script functions are defined before a test creates an object, so its first
      // onNewDataBlock is recorded too. The minimum speed of 10 is the one the contact cases are
      // written around.
      void SetUp() override
      {
         PhysicsObjectTest::SetUp();
         Con::evaluate(ContactScript);
         data = datablock<PhysicsBodyData>("PBData", "datablock PhysicsBodyData(PBData) { minContactSpeed = 10; };");
      }
      PhysicsBodyData* data = nullptr;
   };
}

TEST_F(PhysicsBodyTest, TheDataBlockSendsItsContactSpeedAfterTheShapeData)
{
   // 2.5 has an exact binary form, so both the printed text and the value read back can be
   // compared without a tolerance.
   data->minContactSpeed = 2.5f;
   Packed packed = packDataBlock(data);

   const std::string line = decodedDataBlock("physics", packed);
   // The bit count printed straight after the speed must equal the number of bits packed: the
   // speed is then the last field and the outside reader agrees on the whole length.
   EXPECT_NE(line.find(" minContactSpeed=2.5 bits=" + std::to_string(packed.bits)), std::string::npos)
      << line;

   PhysicsBodyData copy;
   BitStream in(packed.bytes.data(), S32(packed.bytes.size()));
   copy.unpackData(&in);
   // Reading must stop at the very bit where writing did, because whatever follows in a shared
   // stream would otherwise be read from the wrong place.
   EXPECT_EQ(in.getCurPos(), packed.bits);
   EXPECT_EQ(copy.minContactSpeed, 2.5f);
}

TEST_F(PhysicsBodyTest, ContactsReachScriptOncePerTickWithTheMostHeadOnOfThem)
{
   struct Case
   {
      const char* what;
      std::vector<std::pair<Point3F, Point3F>> contacts; // velocity, normal
      std::string expected;
   };
   const Point3F up(0.0f, 0.0f, 1.0f);
   // A velocity of 10 at an angle whose cosine with the normal is c: (sqrt(1 - c^2), 0, c) x 10.
   const auto at = [](F32 c, F32 speed) { return Point3F(std::sqrt(1.0f - c * c) * speed, 0.0f, c * speed); };
   // The factor is the cosine between velocity and normal without its sign, and it decides which
   // contact is kept, not the speed. at(0.9, 20) is about (8.72, 0, 18): speed 20, factor 0.9,
   // ahead of 0.1 in either order. Between equal factors the first stays, so 12 is told and not
   // 30. The minimum is tested first: a head-on 5 is below 10 and cannot displace a glancing 11.
   const std::vector<Case> cases = {
      {"slower than the minimum", {{Point3F(0.0f, 0.0f, 9.99f), up}}, ""},
      {"exactly the minimum", {{Point3F(0.0f, 0.0f, -10.0f), up}}, "[1 2 3|10|1]"},
      {"glancing then head-on", {{at(0.1f, 11.0f), up}, {at(0.9f, 20.0f), up}}, "[1 2 3|20|0.9]"},
      {"head-on then glancing", {{at(0.9f, 20.0f), up}, {at(0.1f, 11.0f), up}}, "[1 2 3|20|0.9]"},
      {"equal factors keep the first", {{Point3F(0, 0, 12), up}, {Point3F(0, 0, -30), up}}, "[1 2 3|12|1]"},
      {"a slow one does not displace a kept one", {{at(0.1f, 11.0f), up}, {Point3F(0, 0, 5), up}}, "[1 2 3|11|0.1]"},
   };
   // One body serves all the cases, so a contact left over from one would show up in the next.
   PhysicsBody* body = serverObject<PhysicsBody>(data);
   for (const Case& c : cases)
   {
      // Creating the body has already written new; so the record is emptied before the contacts
      // are given.
      Con::setVariable("$calls", "");
      for (const auto& [velocity, normal] : c.contacts)
         body->onPhysicsContact(Point3F(1.0f, 2.0f, 3.0f), velocity, normal);
      // onPhysicsContact just stores the contact; the tick is what passes it to script.
      body->processTick(nullptr);
      EXPECT_EQ(calls(), c.expected) << c.what;
      // The kept contact is told once: the next tick has nothing to say.
      Con::setVariable("$calls", "");
      body->processTick(nullptr);
      EXPECT_EQ(calls(), "") << c.what;
   }
}

TEST_F(PhysicsBodyTest, GhostsIgnoreContacts)
{
   auto* ghost = new PhysicsBody;
   // Marked before the datablock is set and the object registered, so that both steps already run
   // as they do for a ghost.
   ghost->markAsGhost(1);
   ASSERT_TRUE(ghost->setDataBlock(data));
   ASSERT_TRUE(ghost->onNewDataBlock(data));
   ASSERT_TRUE(ghost->registerObject());
   made.push_back(ghost);
   Con::setVariable("$calls", "");
   // Head-on at 50, well over the minimum of 10, so a server object would report this one; being a
   // ghost is what keeps it silent.
   ghost->onPhysicsContact(Point3F(0, 0, 0), Point3F(0, 0, 50), Point3F(0, 0, 1));
   ghost->dispatchContact();
   EXPECT_EQ(calls(), "");
}

TEST_F(PhysicsBodyTest, EachClassLevelTellsScriptOfTheNewDataBlock)
{
   serverObject<PhysicsBody>(data);
   EXPECT_EQ(calls(), "new;");

   auto* crate = datablock<RigidBodyData>("CrateData", "datablock RigidBodyData(CrateData) { mass = 1; };");
   Con::setVariable("$calls", "");
   // A RigidBody is also a PhysicsBody, and each of the two class levels calls the script once,
   // hence two entries where the plain body made one.
   serverObject<RigidBody>(crate);
   EXPECT_EQ(calls(), "new;new;");
}

TEST_F(PhysicsBodyTest, OnlyAPhysicsDataBlockIsTaken)
{
   auto* shapeData = datablock<ShapeBaseData>("PlainShapeData", "datablock ShapeBaseData(PlainShapeData) { mass = 1; };");
   auto* body = new PhysicsBody;
   // Setting the datablock succeeds even with the wrong kind; it is registration that turns the
   // object down.
   ASSERT_TRUE(body->setDataBlock(shapeData));
   EXPECT_FALSE(body->registerObject());
   // The object was never registered, so the test still owns it and deletes it directly.
   delete body;
}

TEST_F(PhysicsBodyTest, AddForceAndResetLeaveTheBodyAloneAndEnablingWakesIt)
{
   // Without gravity, whatever movement the ticks show could come only from the script calls under
   // test.
   Con::setVariable("$QEL::Physics::Gravity", "0");
   auto* crate = datablock<RigidBodyData>("CrateData", "datablock RigidBodyData(CrateData) { mass = 2; };");
   RigidBody* body = serverObject<RigidBody>(crate, Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f),
                                             MatrixF(Point3F(0, 0, 0), Point3F(0.0f, 0.0f, 5.0f)));
   ASSERT_NE(body->getPhysShape(), nullptr);
   body->getPhysShape()->resetMotion();

   // The script's addForce must not reach the shape: had 1000 units acted on a mass of 2, the
   // velocity would be far outside the tolerance after five ticks.
   Con::evaluate(("%b = " + std::to_string(body->getId()) + "; %b.addForce(\"1000 0 0\"); %b.reset();").c_str());
   for (int i = 0; i < 5; ++i)
      serverTick({body});
   physicsTest::expectNear(body->getPhysShape()->getLinVelocity(), Point3F(0, 0, 0), 1e-3f, "velocity");
   physicsTest::expectNear(body->getPosition(), Point3F(0, 0, 5), 1e-3f, "position");

   // Put to sleep first, so that the last check can tell waking by setEnabled(1) from having been
   // awake all along.
   body->getPhysShape()->setActive(false);
   ASSERT_FALSE(body->getPhysShape()->isActive());
   Con::evaluate(("%b = " + std::to_string(body->getId()) + "; %b.setEnabled(0);").c_str());
   EXPECT_FALSE(body->isEnabled());
   EXPECT_FALSE(body->getPhysShape()->isEnabled());
   Con::evaluate(("%b = " + std::to_string(body->getId()) + "; %b.setEnabled(1);").c_str());
   EXPECT_TRUE(body->isEnabled());
   EXPECT_TRUE(body->getPhysShape()->isEnabled());
   EXPECT_TRUE(body->getPhysShape()->isActive());
}

TEST_F(PhysicsBodyTest, TwoCratesThrownAtEachOtherReportTheirMeetingOnce)
{
   Con::setVariable("$QEL::Physics::Gravity", "0");
   // Speed and factor are rounded to hundredths and written as whole numbers, so 8 becomes 800 and
   // small float errors do not reach the text. $ticks[%obj] is stored under the name $ticks
   // followed by the id, which is how the C++ below reads it.
   Con::evaluate(R"(
      function CrateData::onContact(%db, %obj, %point, %speed, %factor)
      {
         $calls = $calls @ %obj @ ":" @ mFloor(%speed * 100 + 0.5) @ ":" @ mFloor(%factor * 100 + 0.5) @ ";";
         $ticks[%obj] = $ticks[%obj] @ $tick @ " ";
      }
   )");
   auto* crate = datablock<RigidBodyData>("CrateData", "datablock RigidBodyData(CrateData) { mass = 1; minContactSpeed = 1; };");
   // The crates stand at x = -2 and x = 2 with half extents of 0.5, so a gap of 3 closes at 8
   // units a second.
   RigidBody* left = serverObject<RigidBody>(crate, Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f),
                                             MatrixF(Point3F(0, 0, 0), Point3F(-2.0f, 0.0f, 0.0f)));
   RigidBody* right = serverObject<RigidBody>(crate, Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f),
                                              MatrixF(Point3F(0, 0, 0), Point3F(2.0f, 0.0f, 0.0f)));
   left->getPhysShape()->setLinVelocity(Point3F(4.0f, 0.0f, 0.0f));
   right->getPhysShape()->setLinVelocity(Point3F(-4.0f, 0.0f, 0.0f));
   Con::setVariable("$calls", "");

   for (int tick = 0; tick < 30; ++tick)
   {
      // Set before the tick runs, because onContact stamps its report with this number.
      Con::setIntVariable("$tick", tick);
      serverTick({left, right});
   }
   const std::string seen = calls();
   // The first report of each is the meeting: relative speed 8, straight along the normal.
   const std::string l = std::to_string(left->getId()), r = std::to_string(right->getId());
   // Searched for and not compared whole, since further contacts may follow the first meeting.
   EXPECT_NE(seen.find(l + ":800:100;"), std::string::npos) << seen;
   EXPECT_NE(seen.find(r + ":800:100;"), std::string::npos) << seen;
   // Never two reports of one object in one tick.
   for (const std::string& id : {l, r})
   {
      std::istringstream ticks(Con::getVariable(("$ticks" + id).c_str()));
      std::vector<int> list;
      for (int t; ticks >> t;)
         list.push_back(t);
      ASSERT_FALSE(list.empty());
      // Tick numbers are appended in rising order, so two reports from one tick would stand side
      // by side and comparing neighbours is enough.
      for (size_t i = 1; i < list.size(); ++i)
         EXPECT_NE(list[i], list[i - 1]) << Con::getVariable(("$ticks" + id).c_str());
   }
}
