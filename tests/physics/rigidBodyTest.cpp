// Rigid bodies: the datablock's network form, the body sized and placed from the object, and the object
// on the server and on remote, controlling, client-only and same-process clients.
#include "physicsObjects.h"

#include "physics/physicsHandles.h"

#include <cstdio>

using namespace physicsObjects;

namespace
{
   // Fixture for the rigid body tests. Each test starts from one datablock with mass 2 and changes
   // its fields through data before it makes an object. Updates travel by hand: a test packs them
   // for one connection and unpacks them from another, so no real network is needed.
   class RigidBodyTest : public PhysicsObjectTest
   {
   protected:
      void SetUp() override
      {
         // The base fixture goes first, because the datablock below is made and kept with its
         // helpers.
         PhysicsObjectTest::SetUp();
         data = datablock<RigidBodyData>("CrateData", "datablock RigidBodyData(CrateData) { mass = 2; };");
      }

      // A cube of side 1 without rotation. The default height of 5 leaves room to fall, so the
      // tests can take a drop in z as proof of simulation.
      RigidBody* crate(const Point3F& at = Point3F(0.0f, 0.0f, 5.0f))
      {
         return serverObject<RigidBody>(data, Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f),
                                        MatrixF(Point3F(0, 0, 0), at));
      }

      /// The bits the rigid body adds to the shape base's part of an update.
      U32 ownBits(RigidBody* object, U32 mask, NetConnection* connection)
      {
         // The qualified call bypasses the override and writes the PhysicsBody part alone into a
         // scratch buffer. Its length is then taken from that of the full update. This holds as
         // long as the base part has the same length in both runs, so nothing may change the
         // object between the two.
         Packed base;
         BitStream stream(base.bytes.data(), S32(base.bytes.size()));
         object->PhysicsBody::packUpdate(connection, mask, &stream);
         return pack(object, mask, connection).bits - stream.getCurPos();
      }

      RigidBodyData* data = nullptr;
      /// A connection whose other end is in another process.
      GameConnection remoteServerSide;
      // The client's end, from which ghosts read. It is not connected to remoteServerSide; the
      // tests carry the packed bits across themselves.
      GameConnection remoteClientSide;
   };
}

TEST_F(RigidBodyTest, TheDataBlockSendsTheTypeByteSixFloatsAndTheFlag)
{
   // All the values here have an exact binary form (30.5, 0.25 and so on), so the decoded text and
   // the equality checks need no tolerance.
   data->minContactSpeed = 3.0f;
   data->shapeType = 2;
   data->rotAngles.set(10.0f, -20.0f, 30.5f);
   data->offset.set(0.25f, 1.5f, -4.0f);
   data->onlyOnClient = true;
   Packed packed = packDataBlock(data);

   // The text must also end with the packed length. A field that is missing or too long is thus
   // found even when the values before it read well.
   const std::string line = decodedDataBlock("rigid", packed);
   EXPECT_NE(line.find(" minContactSpeed=3 shapeType=2 rotAngles=10,-20,30.5 offset=0.25,1.5,-4 onlyOnClient=1 "
                           "bits=" +
                           std::to_string(packed.bits)),
             std::string::npos)
      << line;

   RigidBodyData copy;
   BitStream in(packed.bytes.data(), S32(packed.bytes.size()));
   copy.unpackData(&in);
   // Ending on the last written bit shows that unpackData reads as much as packData wrote. A
   // difference would shift whatever follows the datablock in a real stream.
   EXPECT_EQ(in.getCurPos(), packed.bits);
   EXPECT_EQ(copy.shapeType, 2);
   EXPECT_EQ(copy.rotAngles, data->rotAngles);
   EXPECT_EQ(copy.offset, data->offset);
   EXPECT_TRUE(copy.onlyOnClient);
}

TEST_F(RigidBodyTest, TheBodyIsSizedFromTheObjectBoxScaleAndRotation)
{
   // One shape type with its rotation in degrees, the object's box and scale, and the size
   // expected in the body's descriptor.
   struct Case
   {
      const char* what;
      S8 type;
      Point3F angles;
      Box3F box;
      Point3F scale;
      Point3F size;
   };
   // Sides of 1, 2 and 3: since all differ, a swapped axis shows in the result.
   const Box3F oneTwoThree(-0.5f, -1.0f, -1.5f, 0.5f, 1.0f, 1.5f);
   // Scale 2 turns 1,2,3 into 2,4,6. A quarter turn about z swaps x and y, giving 2,1,3, and one
   // about x swaps y and z, giving 1,3,2. A sphere keeps half the box diagonal in x and zero in
   // the rest: sides 1.2, 1.6 and 0 have a diagonal of 2, so 1; a unit cube scaled by 3,4,0 has a
   // diagonal of 5, so 2.5.
   const std::vector<Case> cases = {
      {"box at scale 2", 0, Point3F(0, 0, 0), oneTwoThree, Point3F(2, 2, 2), Point3F(2, 4, 6)},
      {"box turned about z", 0, Point3F(0, 0, 90), oneTwoThree, Point3F(1, 1, 1), Point3F(2, 1, 3)},
      {"cylinder turned about x", 3, Point3F(90, 0, 0), oneTwoThree, Point3F(1, 1, 1), Point3F(1, 3, 2)},
      {"capsule scaled per axis", 2, Point3F(0, 0, 0), Box3F(0, 0, 0, 1, 1, 1), Point3F(1, 2, 3), Point3F(1, 2, 3)},
      {"sphere on a half-diagonal of 1", 1, Point3F(0, 0, 0), Box3F(-0.6f, -0.8f, 0, 0.6f, 0.8f, 0),
       Point3F(1, 1, 1), Point3F(1, 0, 0)},
      {"sphere on a scaled box", 1, Point3F(0, 0, 0), Box3F(1, 1, 1, 2, 2, 2), Point3F(3, 4, 0),
       Point3F(2.5f, 0, 0)},
   };
   for (const Case& c : cases)
   {
      // The fields change before the object is made, as the body takes its size from them at
      // creation. Bodies from earlier rounds share this datablock but are not looked at again.
      data->shapeType = c.type;
      data->rotAngles = c.angles;
      RigidBody* body = serverObject<RigidBody>(data, c.box, MatrixF(true), c.scale);
      // A fatal check, because the lines below go through the pointer.
      ASSERT_NE(body->getPhysShape(), nullptr) << c.what;
      EXPECT_EQ(body->getPhysShape()->getDesc().type, c.type) << c.what;
      physicsTest::expectNear(body->getPhysShape()->getDesc().size, c.size, 1e-5f, c.what);
      EXPECT_EQ(body->getPhysShape()->getDesc().mass, 2.0f) << c.what;
   }
}

TEST_F(RigidBodyTest, TheBodyStandsAtTheObjectTimesItsOffset)
{
   data->rotAngles.set(0.0f, 0.0f, 90.0f);
   data->offset.set(1.0f, 2.0f, 3.0f);
   // The object is turned about two axes and the offset has a rotation of its own, so multiplying
   // the matrices in the wrong order gives a different result.
   const MatrixF placed(Point3F(0.3f, 0.0f, 1.2f), Point3F(10.0f, 20.0f, 30.0f));
   RigidBody* body = serverObject<RigidBody>(data, Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), placed);
   PhysShape* shape = body->getPhysShape();
   ASSERT_NE(shape, nullptr);

   // The script gets the object's matrix and the descriptor's offset matrix and works out the
   // product apart from the engine's own matrix code.
   const std::vector<std::string> lines =
      runPython("rigidTransform.py", matrixWords(placed) + matrixWords(shape->getDesc().transform) + "\n");
   ASSERT_EQ(lines.size(), 1u);
   std::istringstream expected(lines[0]);
   // This is the transform of the body itself, with the offset included, whereas getPosition below
   // gives the object's place with the offset taken out again.
   const MatrixF world = shape->getTransformInternal();
   for (S32 r = 0; r < 3; ++r)
      for (S32 c = 0; c < 4; ++c)
      {
         // The script's numbers come row by row, three rows of four, so the loops have to run over
         // rows first.
         double value = 0;
         expected >> value;
         EXPECT_NEAR(world(r, c), value, 1e-4) << r << "," << c;
      }
   // Back through the offset, the body reads as the object.
   physicsTest::expectNear(shape->getPosition(), Point3F(10.0f, 20.0f, 30.0f), 1e-4f, "owner position");
}

TEST_F(RigidBodyTest, SetPhysPosPutsTheBodyAtRestThere)
{
   RigidBody* body = crate();
   for (int i = 0; i < 10; ++i)
      serverTick({body});
   // The body must be falling fast before it is placed; otherwise the zero velocity checked below
   // would prove nothing.
   ASSERT_LT(body->getPhysShape()->getLinVelocity().z, -1.0f);

   // The call goes through the script method, with the object found by its id.
   Con::evaluate(("%b = " + std::to_string(body->getId()) + "; %b.setPhysPos(\"0 0 10\");").c_str());
   physicsTest::expectNear(body->getPhysShape()->getPosition(), Point3F(0, 0, 10), 1e-5f, "position");
   physicsTest::expectNear(body->getPhysShape()->getLinVelocity(), Point3F(0, 0, 0), 1e-6f, "velocity");
   serverTick({body});
   // The tolerance leaves room for the fall of a single tick from rest.
   physicsTest::expectNear(body->getPosition(), Point3F(0, 0, 10), 0.05f, "object after a tick");
}

TEST_F(RigidBodyTest, TheServerTickMovesTheObjectWithItsBodyAndMarksTheState)
{
   RigidBody* body = crate();
   NetObject::collapseDirtyList();
   for (int i = 0; i < 10; ++i)
      serverTick({body});
   // The body is the reference: the object's position and the stored state both have to agree with
   // it after the ticks.
   const Point3F position = body->getPhysShape()->getPosition();
   EXPECT_LT(position.z, 4.9f);
   physicsTest::expectNear(body->getPosition(), position, 1e-5f, "object");
   physicsTest::expectNear(body->getBodyState().position, position, 1e-5f, "state");
   // Falling from 4.8 to 4.7 gives a delta of 4.8 - 4.7 = +0.1, so a positive z means downward
   // motion. Interpolation relies on this sign.
   EXPECT_GT(body->getPositionDelta().z, 0.0f) << "previous minus current while falling";
}

TEST_F(RigidBodyTest, WithoutPhysicsTheObjectKeepsItsTransformAndIgnoresImpulses)
{
   // This has to be set before the crate is made, so that its body is the dummy one.
   Con::setVariable("$QEL::Physics::Lib", "none");
   RigidBody* body = crate(Point3F(1.0f, 2.0f, 3.0f));
   body->applyImpulse(Point3F(1.0f, 2.0f, 3.0f), Point3F(0.0f, 0.0f, 100.0f));
   Con::evaluate(("%b = " + std::to_string(body->getId()) + "; %b.setPhysPos(\"0 0 10\");").c_str());
   for (int i = 0; i < 5; ++i)
      serverTick({body});
   // The dummy body keeps what it was given: where the object stands, or where setPhysPos put it.
   EXPECT_NEAR(body->getPosition().x, body->getPhysShape()->getPosition().x, 1e-6f);
   // The tolerance is zero: the impulse given above must leave no trace at all in the velocity.
   physicsTest::expectNear(body->getPhysShape()->getLinVelocity(), Point3F(0, 0, 0), 0.0f, "velocity");
}

TEST_F(RigidBodyTest, AnUnknownShapeTypeFromTheNetworkMakesNoMovingBody)
{
   // Set directly in C++, the type goes out as it is, like one from a peer that sends an unknown
   // value.
   data->shapeType = 7;
   Packed packed;
   BitStream stream(packed.bytes.data(), S32(packed.bytes.size()));
   data->packData(&stream);
   packed.bits = stream.getCurPos();
   auto* received = new RigidBodyData;
   BitStream in(packed.bytes.data(), S32(packed.bytes.size()));
   received->unpackData(&in);
   received->assignName("ReceivedCrateData");
   ASSERT_TRUE(received->registerObject());
   datablocks.push_back("ReceivedCrateData");
   // Unpacking keeps the unknown type as it came, so dealing with it is left to the code that
   // makes the body.
   ASSERT_EQ(received->shapeType, 7);

   RigidBody* body = serverObject<RigidBody>(received, Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f),
                                             MatrixF(Point3F(0, 0, 0), Point3F(0, 0, 5)));
   for (int i = 0; i < 5; ++i)
      serverTick({body});
   // Five ticks are enough to move an ordinary crate by more than this tolerance, so staying at 5
   // means that nothing is simulated.
   physicsTest::expectNear(body->getPosition(), Point3F(0, 0, 5), 1e-6f, "the object stays");
}

TEST_F(RigidBodyTest, ARemoteClientSimulatesItsCopyAndTakesTheServersStateEachTick)
{
   RigidBody* server = crate();
   // The ghost is built from the server object's first update, written for one connection and read
   // from the other.
   RigidBody* ghost = ghostOf(server, &remoteServerSide, &remoteClientSide);
   ASSERT_NE(ghost->getPhysShape(), nullptr);
   // Both worlds live in this process, but each has a body of its own. Were it the same body, the
   // comparisons below would hold trivially.
   EXPECT_NE(ghost->getPhysShape(), server->getPhysShape());
   EXPECT_FALSE(ghost->sharesServerPhysics());
   physicsTest::expectNear(ghost->getPosition(), Point3F(0, 0, 5), 1e-5f, "ghost placed from the state");

   for (int i = 0; i < 5; ++i)
   {
      // The client world is not stepped in this loop, so the ghost's body can follow the server's
      // by the unpacked state alone.
      serverTick({server});
      Packed update = pack(server, RigidBody::PhysicsStateMask, &remoteServerSide);
      unpack(ghost, update, &remoteClientSide);
      physicsTest::expectNear(ghost->getPhysShape()->getPosition(), server->getPhysShape()->getPosition(), 1e-5f,
                              "state " + std::to_string(i));
   }
   // Left alone, the client world carries the copy on.
   const F32 z = ghost->getPhysShape()->getPosition().z;
   for (int i = 0; i < 5; ++i)
   {
      // The world steps first and processTick then copies the result to the object. In the other
      // order the object would lag a step behind its body.
      Physics::getPhysicsWorld(false)->simulate();
      ghost->processTick(nullptr);
   }
   EXPECT_LT(ghost->getPosition().z, z - 0.01f);
}

TEST_F(RigidBodyTest, AfterACorrectionTheRenderedMotionContinuesWithoutAJump)
{
   RigidBody* server = crate();
   RigidBody* ghost = ghostOf(server, &remoteServerSide, &remoteClientSide);
   for (int i = 0; i < 3; ++i)
   {
      // Both sides run the same number of steps without any update between them, so that the ghost
      // has a motion of its own when the correction arrives.
      serverTick({server});
      Physics::getPhysicsWorld(false)->simulate();
      ghost->processTick(nullptr);
   }
   // The server's crate is knocked sideways; the client learns of it between two frames.
   server->applyImpulse(server->getPosition(), Point3F(300.0f, 0.0f, 0.0f));
   serverTick({server});
   Physics::getPhysicsWorld(false)->simulate();
   ghost->processTick(nullptr);
   ghost->interpolateTick(0.4f);
   // Tick position and delta have to be taken before the unpack, which replaces both. They are the
   // input of the model below.
   const Point3F p = ghost->getTickPosition(), dp = ghost->getPositionDelta();
   const Point3F before = ghost->getRenderPosition();

   Packed update = pack(server, RigidBody::PhysicsStateMask, &remoteServerSide);
   unpack(ghost, update, &remoteClientSide);
   // The correction puts the ghost's tick position here. For the picture to stay still at fraction
   // 0.4, the delta has to take up the whole difference.
   const Point3F q = server->getPhysShape()->getPosition();
   ghost->interpolateTick(0.4f);
   const Point3F after = ghost->getRenderPosition();
   // Fractions run down towards the tick position, so 0.1 is a later frame than 0.4 and must lie
   // further along the corrected path.
   ghost->interpolateTick(0.1f);
   const Point3F later = ghost->getRenderPosition();

   char line[512];
   // Nine significant digits bring a 32-bit float through text unchanged, so the script works with
   // the engine's exact values.
   std::snprintf(line, sizeof(line), "%.9g %.9g %.9g %.9g %.9g %.9g 0.4 %.9g %.9g %.9g 0.1\n", p.x, p.y, p.z, dp.x,
                 dp.y, dp.z, q.x, q.y, q.z);
   const std::vector<std::string> lines = runPython("rigidCorrection.py", line);
   ASSERT_EQ(lines.size(), 1u);
   std::istringstream model(lines[0]);
   F32 v[12];
   // Twelve numbers make four points: rendered before, new delta, rendered after and rendered
   // later.
   for (F32& value : v)
      model >> value;
   physicsTest::expectNear(before, Point3F(v[0], v[1], v[2]), 1e-4f, "rendered before");
   physicsTest::expectNear(ghost->getPositionDelta(), Point3F(v[3], v[4], v[5]), 1e-3f, "new delta");
   physicsTest::expectNear(after, Point3F(v[6], v[7], v[8]), 1e-4f, "rendered after");
   physicsTest::expectNear(after, before, 1e-4f, "no jump");
   physicsTest::expectNear(later, Point3F(v[9], v[10], v[11]), 1e-4f, "rendered later");
   // Guards the test itself: without a real shift of the tick position, the check against a jump
   // would pass for nothing.
   EXPECT_GT(std::fabs(q.x - p.x), 0.05f) << "the correction moved the tick position";
}

TEST_F(RigidBodyTest, TheControllingClientGetsTheStateInItsPacketsAndNotInUpdates)
{
   RigidBody* server = crate();
   RigidBody* ghost = ghostOf(server, &remoteServerSide, &remoteClientSide);
   server->setControllingClient(&remoteServerSide);
   serverTick({server});
   // Two flags: no first-update part, and "controlled".
   EXPECT_EQ(ownBits(server, RigidBody::PhysicsStateMask, &remoteServerSide), 2u);
   // Another client still gets the state: two flags and the body's own update.
   GameConnection other;
   // The bound is 3 + 19 * 32 = 611 bits, far above the two that the controlling client gets.
   EXPECT_GT(ownBits(server, RigidBody::PhysicsStateMask, &other), 3u + 19u * 32u);

   Packed packet;
   BitStream base(packet.bytes.data(), S32(packet.bytes.size()));
   // Writing the base class's part alone tells where the body's part begins. The full packet then
   // overwrites the same buffer from its start, and its first bits are that base part again.
   server->ShapeBase::writePacketData(&remoteServerSide, &base);
   const U32 start = base.getCurPos();
   BitStream stream(packet.bytes.data(), S32(packet.bytes.size()));
   server->writePacketData(&remoteServerSide, &stream);
   packet.bits = stream.getCurPos();
   // One flag and 13 floats, 1 + 13 * 32 = 417 bits: position 3, rotation 4, linear velocity 3 and
   // angular velocity 3.
   ASSERT_EQ(packet.bits - start, 1u + 13u * 32u);

   BitStream read(packet.bytes.data(), S32(packet.bytes.size()));
   read.setCurPos(start);
   EXPECT_TRUE(read.readFlag());
   F32 values[13];
   for (F32& value : values)
      read.read(&value);
   PhysShape* shape = server->getPhysShape();
   const QuatF rotation = shape->getRotation();
   const F32 expected[13] = {shape->getPosition().x,    shape->getPosition().y,    shape->getPosition().z,
                             rotation.x,                rotation.y,                rotation.z,
                             rotation.w,                shape->getLinVelocity().x, shape->getLinVelocity().y,
                             shape->getLinVelocity().z, shape->getAngVelocity().x, shape->getAngVelocity().y,
                             shape->getAngVelocity().z};
   // The floats travel as whole 32-bit values, so they are compared without a tolerance, in the
   // order in which they were written.
   for (int i = 0; i < 13; ++i)
      EXPECT_EQ(values[i], expected[i]) << i;

   // The client reads them past without applying them.
   const Point3F ghostAt = ghost->getPhysShape()->getPosition();
   BitStream in(packet.bytes.data(), S32(packet.bytes.size()));
   ghost->readPacketData(&remoteClientSide, &in);
   // Even values that the client does not use must be read to the last bit, or the next reader of
   // the packet would start in the wrong place.
   EXPECT_EQ(in.getCurPos(), packet.bits);
   EXPECT_EQ(ghost->getPhysShape()->getPosition(), ghostAt);
}

TEST_F(RigidBodyTest, ClientOnlyObjectsAreScopedAlwaysAndStreamNoState)
{
   data->onlyOnClient = true;
   RigidBody* server = crate(Point3F(3.0f, 4.0f, 5.0f));
   EXPECT_FALSE(server->isGhostAlways());
   // First update: the first-update flag, "not shared", the transform, and the control flag.
   EXPECT_EQ(ownBits(server, ~0u, &remoteServerSide), 1u + 1u + 16u * 32u + 1u);
   // Nothing but the packing above lies between this check and the one before it, so it is the
   // first update that turns the flag on.
   EXPECT_TRUE(server->isGhostAlways());
   serverTick({server});
   EXPECT_EQ(ownBits(server, RigidBody::PhysicsStateMask, &remoteServerSide), 2u);

   RigidBody* ghost = ghostOf(server, &remoteServerSide, &remoteClientSide);
   ASSERT_NE(ghost->getPhysShape(), nullptr);
   physicsTest::expectNear(ghost->getPosition(), server->getPosition(), 1e-5f, "placed from the transform");
   Physics::getPhysicsWorld(false)->simulate();
   ghost->processTick(nullptr);
   // The server's object is not ticked after the ghost is made, so the gap in height can come only
   // from the client world's step.
   EXPECT_LT(ghost->getPosition().z, server->getPosition().z) << "its own simulation";
}

TEST_F(RigidBodyTest, AClientInTheServersProcessShowsTheServersVeryBody)
{
   const LocalPair pair = connectLocally();
   GameConnection* client = pair.client;
   GameConnection* serverSide = pair.serverSide;
   // With both ends in one process there is no client world, so the ghost has to use the body in
   // the server's world.
   ASSERT_EQ(Physics::getPhysicsWorld(false), nullptr);

   RigidBody* server = crate();
   // The first update: first-update flag, "shared", the 32-bit handle, the control flag.
   EXPECT_EQ(ownBits(server, ~0u, serverSide), 1u + 1u + 32u + 1u);
   RigidBody* ghost = ghostOf(server, serverSide, client);
   EXPECT_TRUE(ghost->sharesServerPhysics());
   ASSERT_EQ(ghost->getPhysShape(), server->getPhysShape());

   serverTick({server});
   EXPECT_EQ(ownBits(server, RigidBody::PhysicsStateMask, serverSide), 2u) << "no state for a sharing client";
   Packed update = pack(server, RigidBody::PhysicsStateMask, serverSide);
   unpack(ghost, update, client);
   // This reads the shared body's position into the ghost. No world is stepped here, since the
   // server tick has already moved the body.
   ghost->processTick(nullptr);
   physicsTest::expectNear(ghost->getPosition(), server->getPosition(), 1e-6f, "the ghost shows the body");

   // The ghost cannot push or place the server's body.
   const Point3F velocity = server->getPhysShape()->getLinVelocity();
   const Point3F position = server->getPhysShape()->getPosition();
   ghost->applyImpulse(ghost->getPosition(), Point3F(0.0f, 0.0f, 500.0f));
   Con::evaluate(("%b = " + std::to_string(ghost->getId()) + "; %b.setPhysPos(\"0 0 100\");").c_str());
   // Compared exactly, since even a small push through the shared pointer would change these
   // values.
   EXPECT_EQ(server->getPhysShape()->getLinVelocity(), velocity);
   EXPECT_EQ(server->getPhysShape()->getPosition(), position);

   // Removing the ghost leaves the server's body working.
   StrongRefPtr<PhysShape> body = server->getPhysShape();
   // The strong reference taken above keeps the body alive, so the checks below can read it
   // whatever the ghost does on removal.
   ghost->deleteObject();
   EXPECT_TRUE(body->isEnabled());
   // The owner is still the server's object: sharing a body does not hand it over to the ghost.
   EXPECT_EQ(body->getDesc().owner, static_cast<PhysShapeOwner*>(server));
}

TEST_F(RigidBodyTest, AHandleIsOnlyTakenFromAConnectionInTheSameProcess)
{
   const LocalPair pair = connectLocally();
   GameConnection* client = pair.client;
   GameConnection* serverSide = pair.serverSide;

   RigidBody* server = crate();
   // Over a connection to another process the handle is read and ignored.
   RigidBody* remote = ghostOf(server, serverSide, &remoteClientSide);
   EXPECT_FALSE(remote->sharesServerPhysics());
   // The inequality also holds when the ghost has no body at all, as can happen in a process
   // without a client world.
   EXPECT_NE(remote->getPhysShape(), server->getPhysShape());

   // A handle whose body is gone leaves the ghost without one.
   Packed first = pack(server, ~0u, serverSide);
   // The update is packed before the deletion, so the handle inside it refers to a body that no
   // longer exists when the ghost reads it.
   server->deleteObject();
   auto* ghost = new RigidBody;
   // Since the server's object is gone, the ghost is built by hand in network order: marked as a
   // ghost, filled from the update, then registered.
   ghost->markAsGhost(1);
   unpack(ghost, first, client);
   EXPECT_TRUE(ghost->sharesServerPhysics());
   EXPECT_EQ(ghost->getPhysShape(), nullptr);
   ASSERT_TRUE(ghost->registerObject());
   made.push_back(ghost);
   // Ticking and pushing a ghost without a body must do nothing rather than go through a null
   // pointer.
   ghost->processTick(nullptr);
   ghost->applyImpulse(Point3F(0, 0, 0), Point3F(0, 0, 1));

   // Zero and a number that belongs to no body both resolve to null, so the caller has to check
   // the result.
   EXPECT_EQ(PhysicsHandles::resolve(0), nullptr);
   EXPECT_EQ(PhysicsHandles::resolve(0xFFFFFFF0u), nullptr);
}
