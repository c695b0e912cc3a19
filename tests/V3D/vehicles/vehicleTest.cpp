// Vehicles on a server and as ghosts: moves into steering, throttle and jetting; free flight in substeps
// against a float32 model (rigidShapeFlight.py); impulses and contact springs against hand-worked cases;
// rest; the working set's reach; the ghost update, the control data and the warp toward the server.
#include "vehicleFixture.h"

#include "V3D/move.h"
#include "math/mathUtils.h"

#include <cmath>
#include <sstream>

using vehiclefixture::Car;
using vehiclefixture::expectClose;
using vehiclefixture::numbers;
using vehiclefixture::VehicleTest;

namespace
{
   Move yawMove(F32 yaw, bool jet = false)
   {
      Move move = NullMove;
      move.yaw = yaw;
      move.y = 0.5f;
      move.trigger[3] = jet;
      return move;
   }
}

TEST_F(VehicleTest, MovesBecomeSteeringThrottleAndJetting)
{
   VehicleData* data = carData("maxSteeringAngle = 0.5; minJetEnergy = 2; jetEnergyDrain = 0.75;");
   ASSERT_NE(data, nullptr);
   Car* car = carAt(data, Point3F(0.0f, 0.0f, 50.0f));
   car->setMaxEnergy(10.0f);

   // Steering adds up within the limit; the null move centres both.
   car->updateMove(&(const Move&)yawMove(0.3f));
   EXPECT_FLOAT_EQ(car->getSteeringYaw(), 0.3f);
   EXPECT_FLOAT_EQ(car->getThrottle(), 0.5f);
   car->updateMove(&(const Move&)yawMove(0.3f));
   EXPECT_FLOAT_EQ(car->getSteeringYaw(), 0.5f) << "held at the limit";
   car->updateMove(&(const Move&)yawMove(-4.0f));
   EXPECT_FLOAT_EQ(car->getSteeringYaw(), -0.5f);
   car->updateMove(&NullMove);
   EXPECT_EQ(car->getSteeringYaw(), 0.0f);
   EXPECT_EQ(car->getSteeringPitch(), 0.0f);

   struct Case
   {
      F32 energy;
      bool wasJetting, trigger;
      bool jetting;
      F32 energyAfter;
   };
   const Case cases[] = {
      {2.0f, false, true, true, 1.25f},     // exactly minJetEnergy starts the jet
      {1.99f, false, true, false, 1.99f},   // below it the jet does not start
      {0.5f, true, true, false, 0.0f},      // a drain below 0 empties and stops in the same move
      {0.75f, true, true, true, 0.0f},      // a drain to exactly 0 keeps it going
      {5.0f, true, false, false, 5.0f},     // the trigger up stops it without a drain
   };
   for (const Case& c : cases)
   {
      car->setEnergyLevel(c.energy);
      if (c.wasJetting)
      {
         // Start the jet from a full tank, then set the energy of the case.
         car->setEnergyLevel(10.0f);
         car->updateMove(&(const Move&)yawMove(0.0f, true));
         car->setEnergyLevel(c.energy);
      }
      else
         car->updateMove(&(const Move&)yawMove(0.0f, false));
      car->setEnergyLevel(c.energy);
      car->updateMove(&(const Move&)yawMove(0.0f, c.trigger));
      EXPECT_EQ(car->isJetting(), c.jetting) << c.energy;
      EXPECT_NEAR(car->getEnergyLevel(), c.energyAfter, 1e-6f) << c.energy;
   }
}

TEST(VehicleWarp, TicksOfACorrection)
{
   struct Case
   {
      F32 distance, travel, dt, ticks;
   };
   const Case cases[] = {
      {0.1f, 1.0f, 0.5f, 0.5f},  // the quotient 0.1 is not above dt: done within the tick
      {0.5f, 1.0f, 0.5f, 0.5f},  // exactly dt
      {1.2f, 1.0f, 0.5f, 1.5f},  // ceil(1.2 - 0.5) + 0.5
      {3.0f, 1.0f, 0.25f, 3.25f}, // 3 is not above 3: ceil(2.75) + 0.25
      {3.5f, 1.0f, 0.25f, 3.25f}, // above 3: dt + 3
      {0.2f, 0.0f, 0.5f, 3.5f},  // standing still: dt + 3
      {0.0f, 0.0f, 0.0f, 3.0f},
   };
   for (const Case& c : cases)
      EXPECT_FLOAT_EQ(Vehicle::warpTicks(c.distance, c.travel, c.dt), c.ticks)
         << c.distance << " " << c.travel << " " << c.dt;
}

TEST_F(VehicleTest, FreeFlightInSubstepsMatchesTheModel)
{
   for (S32 integration : {0, 1, 4})
   {
      VehicleData* data = carData("mass = 2; integration = " + std::to_string(integration) + ";");
      ASSERT_NE(data, nullptr);
      Car* car = carAt(data, Point3F(1.0f, -2.0f, 30.0f));
      Rigid& body = car->getRigid();
      body.linMomentum.set(2.0f, 0.0f, 4.0f);
      body.angMomentum.set(0.3f, -0.2f, 0.5f);
      body.updateVelocity();

      const S32 ticks = 12;
      std::ostringstream request;
      request.precision(9);
      request << "2 0 0 0 0 1 " << integration << " " << ticks << " 1 -2 30 0 0 0 1 2 0 4 0.3 -0.2 0.5\n";
      const auto lines = reference::run("rigidShapeFlight.py", request.str());
      ASSERT_EQ(lines.size(), size_t(ticks));
      for (S32 tick = 0; tick < ticks; tick++)
      {
         car->processTick(nullptr);
         const std::vector<double> want = numbers(lines[tick]);
         const Point3F& p = body.linPosition;
         const QuatF& q = body.angPosition;
         const Point3F& v = body.linVelocity;
         const double got[] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z};
         for (S32 i = 0; i < 10; i++)
            expectClose(got[i], want[i], "integration " + std::to_string(integration) + " tick " +
                                            std::to_string(tick) + " value " + std::to_string(i));
         // The scene transform follows the body every tick, also without a substep.
         EXPECT_EQ(car->getTransform().getPosition(), p);
      }
      car->deleteObject();
      made.erase(made.begin());
      data->deleteObject();
   }
}

// One body of mass 2 with the inertia of a unit sphere, touched half a unit below its centre: worked by hand,
// the impulse is 6 along the normal (restitution 0.5) and 1.2307692 against the slide, which the friction
// limit 1.5 allows, so the contact point stops sliding and leaves at half the approach speed.
TEST_F(VehicleTest, ACollisionImpulseWithRestitutionAndFriction)
{
   VehicleData* data = carData("mass = 2; bodyRestitution = 0.5; bodyFriction = 0.25; contactTol = 0.1;");
   ASSERT_NE(data, nullptr);
   Car* car = carAt(data, Point3F(0.0f, 0.0f, 50.0f));
   Rigid& body = car->getRigid();
   body.linMomentum.set(2.0f, 0.0f, -4.0f);
   body.updateVelocity();
   const Point3F point = body.worldCenterOfMass + Point3F(0.0f, 0.0f, -0.5f);
   Vector<Vehicle::Collision> list;
   list.push_back({point, VectorF(0.0f, 0.0f, 1.0f), 0.05f, nullptr});

   EXPECT_TRUE(car->resolveCollision(body, list));
   EXPECT_NEAR(body.linVelocity.x, 0.3846154f, 1e-6f);
   EXPECT_NEAR(body.linVelocity.y, 0.0f, 1e-6f);
   EXPECT_NEAR(body.linVelocity.z, 1.0f, 1e-6f);
   EXPECT_NEAR(body.angVelocity.y, 0.7692308f, 1e-6f);
   Point3F after;
   body.getVelocity(Point3F(0.0f, 0.0f, -0.5f), &after);
   EXPECT_NEAR(after.x, 0.0f, 1e-6f) << "the slide is stopped";

   // A record at or beyond the collision tolerance is no contact at all.
   body.linMomentum.set(0.0f, 0.0f, -4.0f);
   body.angMomentum.set(0.0f, 0.0f, 0.0f);
   body.updateVelocity();
   list[0].distance = 0.1f;
   EXPECT_FALSE(car->resolveCollision(body, list));
   EXPECT_EQ(body.linVelocity.z, -2.0f);
}

TEST_F(VehicleTest, SlowContactsPushOutAsSpringsAndTheToleranceSpeedIsNeither)
{
   VehicleData* data = carData("mass = 2; bodyFriction = 0; contactTol = 0.1; collisionTol = 0.1;");
   ASSERT_NE(data, nullptr);
   Car* car = carAt(data, Point3F(0.0f, 0.0f, 50.0f));
   Rigid& body = car->getRigid();
   const F32 dt = 0.032f;
   struct Case
   {
      F32 approach; ///< normal speed, negative toward the surface
      F32 distance;
      bool collision;
      F32 momentumAfter; ///< z of the linear momentum after the contacts
   };
   // The spring: s = (0.1 - distance) x 4 - (vn / 0.1) x 4 (twice the unit impulse 2), times dt.
   const Case cases[] = {
      {-0.05f, 0.04f, false, -0.1f + 2.24f * dt},
      {0.05f, 0.04f, false, 0.1f + (0.24f - 2.0f) * dt},
      {-0.1f, 0.04f, false, -0.2f}, // exactly contactTol: no impulse and no spring
      {-0.2f, 0.04f, true, 0.4f},   // a collision bounces (restitution 1); the spring then sees it leave
   };
   for (const Case& c : cases)
   {
      body.linMomentum.set(0.0f, 0.0f, c.approach * 2.0f);
      body.angMomentum.set(0.0f, 0.0f, 0.0f);
      body.updateVelocity();
      Vector<Vehicle::Collision> list;
      list.push_back({body.worldCenterOfMass + Point3F(0.0f, 0.0f, -0.5f), VectorF(0.0f, 0.0f, 1.0f), c.distance,
                      nullptr});
      EXPECT_EQ(car->resolveCollision(body, list), c.collision) << c.approach;
      EXPECT_TRUE(car->resolveContacts(body, list, dt));
      EXPECT_NEAR(body.linMomentum.z, c.momentumAfter, 1e-6f) << c.approach;
   }
}

TEST_F(VehicleTest, ACarAtRestStaysThereUntilAnImpulseWakesIt)
{
   StaticShape* ground = floor();
   VehicleData* data = carData("mass = 2; integration = 4;");
   ASSERT_NE(data, nullptr);
   // Weightless and still, just within the collision tolerance of the floor: every substep is quiet.
   Car* car = carAt(data, Point3F(0.0f, 0.0f, 0.55f));
   car->gravity = 0.0f;
   car->updateWorkingCollisionSet(car->getCollisionMask());
   ASSERT_GT(car->workingConvexesOf(ground), 0);
   for (S32 step = 1; step <= 11; step++)
   {
      car->updatePos(0.008f);
      ASSERT_FALSE(car->getCollisionList().empty()) << step;
      EXPECT_EQ(car->getRigid().atRest, step == 11) << step;
   }

   // Resting, it neither moves nor falls, though gravity pulls again.
   car->gravity = -20.0f;
   const Point3F rested = car->getRigid().linPosition;
   for (S32 tick = 0; tick < 5; tick++)
      car->processTick(nullptr);
   EXPECT_TRUE(car->getRigid().atRest);
   EXPECT_EQ(car->getRigid().linPosition, rested);

   car->applyImpulse(car->getRigid().worldCenterOfMass, VectorF(10.0f, 0.0f, 0.0f));
   EXPECT_FALSE(car->getRigid().atRest);
   car->processTick(nullptr);
   EXPECT_GT(car->getRigid().linPosition.x, rested.x + 0.05f);
}

// The working set reaches ((|v| + 50) x 0.032) x 1.1 + 0.1 beyond the car's box: 1.86 standing, 2.212 at 10.
TEST_F(VehicleTest, TheWorkingSetReachesWhatOneTickCanCover)
{
   StaticShape* ground = floor();
   VehicleData* data = carData("");
   ASSERT_NE(data, nullptr);
   struct Case
   {
      F32 speed, gap;
      bool reached;
   };
   for (const Case& c : {Case{0.0f, 1.84f, true}, Case{0.0f, 1.88f, false}, Case{10.0f, 2.19f, true},
                         Case{10.0f, 2.23f, false}})
   {
      Car* car = carAt(data, Point3F(0.0f, 0.0f, 0.5f + c.gap));
      car->getRigid().linVelocity.set(c.speed, 0.0f, 0.0f);
      car->updateWorkingCollisionSet(car->getCollisionMask());
      EXPECT_EQ(car->workingConvexesOf(ground) > 0, c.reached) << c.speed << " " << c.gap;
   }
}

TEST_F(VehicleTest, AGhostTakesSteeringMoveAndBodyButTheControllerOnlyItsFirstUpdate)
{
   VehicleData* data = carData("maxSteeringAngle = 0.5;");
   ASSERT_NE(data, nullptr);
   Car* server = carAt(data, Point3F(1.0f, 2.0f, 3.0f));
   Move move = yawMove(0.3f);
   move.pitch = -0.2f;
   move.clamp(); // a move as it travels: its axes quantised
   server->updateMove(&move);
   server->getRigid().linMomentum.set(1.0f, 2.0f, 3.0f);
   server->getRigid().angMomentum.set(0.0f, 0.5f, 0.0f);
   server->getRigid().updateVelocity();

   Car* client = carAt(data, Point3F(0.0f, 0.0f, 0.0f), true);
   client->unregisterObject(); // a ghost not yet added snaps to the update
   const U32 full = sendUpdate(server, Vehicle::PositionMask, client);
   // 9 bits over twice the limit: within a step of 1/511 of a radian.
   EXPECT_NEAR(client->getSteeringYaw(), 0.3f, 1.0f / 511.0f);
   EXPECT_NEAR(client->getSteeringPitch(), -0.2f, 1.0f / 511.0f);
   EXPECT_FLOAT_EQ(client->getDelta().move.y, move.y);
   EXPECT_NEAR((client->getRigid().linPosition - Point3F(1.0f, 2.0f, 3.0f)).len(), 0.0f, 0.01f);
   EXPECT_EQ(client->getRigid().linMomentum, Point3F(1.0f, 2.0f, 3.0f));
   EXPECT_EQ(client->getRigid().angMomentum, Point3F(0.0f, 0.5f, 0.0f));
   EXPECT_EQ(client->getDelta().pos, client->getRigid().linPosition);
   EXPECT_EQ(client->getDelta().warpTicks, 0);
   EXPECT_EQ(client->mPredictionTicks, Vehicle::MaxPredictionTicks);

   server->setControllingClient(&connection);
   const U32 controlled = sendUpdate(server, Vehicle::PositionMask | GameBase::ControlMask, client);
   const U32 initial = sendUpdate(server, Vehicle::PositionMask | GameBase::InitialUpdateMask, client);
   server->setControllingClient(nullptr);
   EXPECT_LT(controlled, full);
   EXPECT_EQ(initial, full);
   client->registerObject();
}

TEST_F(VehicleTest, AnAddedGhostWarpsTowardTheServerOverItsTicks)
{
   VehicleData* data = carData("");
   ASSERT_NE(data, nullptr);
   Car* server = carAt(data, Point3F(0.0f, 0.0f, 20.0f));
   Car* client = carAt(data, Point3F(0.0f, 0.0f, 20.0f), true);
   client->interpolateTick(0.0f);
   EXPECT_EQ(client->getRenderTransform().getPosition(), Point3F(0.0f, 0.0f, 20.0f));

   // The server's car is 1 m on at 10 m/s: 0.32 m a tick, so ceil(3.125) + 0 = 4 ... above 3: 3 ticks.
   MatrixF at(true);
   at.setPosition(Point3F(1.0f, 0.0f, 20.0f));
   server->setTransform(at);
   server->getRigid().linMomentum.set(10.0f * server->getRigid().mass, 0.0f, 0.0f);
   server->getRigid().updateVelocity();
   sendUpdate(server, Vehicle::PositionMask, client);
   ASSERT_EQ(client->getDelta().warpTicks, 3);
   const Point3F step = client->getDelta().warpOffset;
   EXPECT_NEAR(step.x, 1.0f / 3.0f, 1e-5f);

   for (S32 tick = 1; tick <= 3; tick++)
   {
      client->processTick(nullptr);
      EXPECT_NEAR(client->getTransform().getPosition().x, tick / 3.0f, 1e-5f) << tick;
      EXPECT_EQ(client->getDelta().posVec, -step);
   }
   // Halfway into the last tick the car shows between its last two positions.
   client->interpolateTick(0.5f);
   EXPECT_NEAR(client->getRenderTransform().getPosition().x, 1.0f - 0.5f / 3.0f, 1e-5f);
}

TEST_F(VehicleTest, ControlDataRoundTrip)
{
   VehicleData* data = carData("");
   ASSERT_NE(data, nullptr);
   Car* server = carAt(data, Point3F(4.0f, 5.0f, 6.0f));
   Car* client = carAt(data, Point3F(0.0f, 0.0f, 0.0f), true);
   server->updateMove(&(const Move&)yawMove(0.25f));
   server->getRigid().linMomentum.set(1.0f, 0.0f, -1.0f);
   server->getRigid().angMomentum.set(0.1f, 0.2f, 0.3f);
   server->getRigid().updateVelocity();
   server->setDataField(StringTable::insert("disableMove"), nullptr, "1");
   client->mContacts.push_back({Point3F(0, 0, 0), VectorF(0, 0, 1), 0.0f, nullptr});

   std::vector<U8> bytes(2048);
   BitStream out(bytes.data(), S32(bytes.size()));
   server->writePacketData(&connection, &out);
   BitStream in(bytes.data(), S32(bytes.size()));
   client->readPacketData(&connection, &in);
   EXPECT_EQ(in.getCurPos(), out.getCurPos());
   EXPECT_FLOAT_EQ(client->getSteeringYaw(), 0.25f);
   EXPECT_EQ(client->getRigid().linPosition, Point3F(4.0f, 5.0f, 6.0f));
   EXPECT_EQ(client->getRigid().angMomentum, Point3F(0.1f, 0.2f, 0.3f));
   EXPECT_EQ(client->getRigid().linVelocity, server->getRigid().linVelocity);
   EXPECT_TRUE(client->mContacts.empty()) << "the server had no contacts";

   // disableMove came across: the throttle no longer follows the move.
   client->updateMove(&(const Move&)yawMove(0.0f));
   EXPECT_EQ(client->getThrottle(), 0.0f);
}

// On the server a hard landing on a shape is told to script twice: the collision with the shape, and the
// impact once the speed change passes minImpactSpeed, whether or not a sound would play.
TEST_F(VehicleTest, AHardLandingOnAShapeReachesScript)
{
   StaticShape* ground = floor();
   Con::evaluate("function VtCarData::onImpact(%db, %obj, %other, %vec, %len) { $vtImpacts = $vtImpacts @ %len @ \";\"; }"
                 "function VtCarData::onCollision(%db, %obj, %other, %vec, %len) { $vtHit = %other; }");
   struct Case
   {
      F32 minImpactSpeed;
      bool heard;
   };
   for (const Case c : {Case{5.0f, true}, Case{40.0f, false}})
   {
      VehicleData* data = carData("mass = 1; bodyRestitution = 0.5; softImpactSpeed = 100; hardImpactSpeed = 200;"
                                  "minImpactSpeed = " + std::to_string(c.minImpactSpeed) + ";");
      ASSERT_NE(data, nullptr);
      Con::evaluate("$vtImpacts = \"\"; $vtHit = \"\";");
      Car* car = carAt(data, Point3F(0.0f, 0.0f, 1.0f));
      car->getRigid().linMomentum.set(0.0f, 0.0f, -15.0f);
      car->getRigid().updateVelocity();
      for (S32 tick = 0; tick < 10; ++tick)
         car->processTick(nullptr);
      const std::string heard = Con::getVariable("$vtImpacts");
      EXPECT_EQ(!heard.empty(), c.heard) << c.minImpactSpeed << " " << heard;
      if (c.heard)
      {
         EXPECT_GT(std::stof(heard), c.minImpactSpeed) << heard;
      }
      EXPECT_EQ(std::string(Con::getVariable("$vtHit")), std::string(ground->getIdString()));
      made.front()->deleteObject();
      made.erase(made.begin());
      data->deleteObject();
   }
}
