// Wheeled vehicles: hubs found at preload and mirrored, the script methods, the engine, brakes and jet on
// the wheels' spin, rest, the wheels' ghost update, the sounds without wheels, and a car driving on a floor.
#include "wheeledFixture.h"

#include <cmath>

using namespace wheeledfixture;

TEST_F(WheeledVehicleTest, HubsBecomeWheelsInHubOrderAndLevelOnesMirrorEachOther)
{
   WheeledVehicleData* data = wheeledData("");
   ASSERT_NE(data, nullptr);
   ASSERT_EQ(data->wheelCount, 4);
   const TSShape* shape = data->shape;
   EXPECT_EQ(data->wheel[0].springNode, shape->findNode("hub0"));
   EXPECT_EQ(data->wheel[1].springNode, shape->findNode("hub2"));
   EXPECT_EQ(data->wheel[2].springNode, shape->findNode("hub3"));
   // Hub 2 takes hub 0's position mirrored, whatever its own X and Z were.
   EXPECT_EQ(data->wheel[0].pos, Point3F(-1.0f, 1.5f, 0.0f));
   EXPECT_EQ(data->wheel[1].pos, Point3F(1.0f, 1.5f, 0.0f));
   EXPECT_EQ(data->wheel[0].opposite, 1);
   EXPECT_EQ(data->wheel[1].opposite, 0);
   EXPECT_EQ(data->wheel[2].opposite, 3);
   EXPECT_EQ(data->wheel[3].pos, Point3F(-1.0f, -1.5f, 0.0f));
   // "spring0" does not move the hub: no travel, so no spring sequence.
   EXPECT_EQ(data->wheel[0].springSequence, -1);
   EXPECT_EQ(data->steeringSequence, shape->findSequence("steering"));
   EXPECT_EQ(data->brakeLightSequence, -1);
   // The tire's radius is half the height of its shape.
   EXPECT_FLOAT_EQ(tire->radius, 0.4f);

   // The collision detail's planes: the six faces of the body's box.
   ASSERT_EQ(data->collisionPlanes.size(), 6u);
   const Point3F faces[] = {Point3F(1, 0, 0), Point3F(-1, 0, 0), Point3F(0, 2, 0),
                            Point3F(0, -2, 0), Point3F(0, 0, 0.5f), Point3F(0, 0, -0.25f)};
   for (const Point3F& face : faces)
   {
      Point3F normal = face;
      normal.normalize();
      S32 found = 0;
      for (const PlaneF& plane : data->collisionPlanes)
         found += (Point3F(plane.x, plane.y, plane.z) - normal).len() < 1e-5f && mFabs(plane.distToPlane(face)) < 1e-5f;
      EXPECT_EQ(found, 1) << face.x << " " << face.y << " " << face.z;
   }
}

TEST_F(WheeledVehicleTest, ScriptMethodsCheckTheWheelAndTheDatablocks)
{
   WheeledVehicleData* data = wheeledData("");
   ASSERT_NE(data, nullptr);
   TestCar* c = car(data, Point3F(0.0f, 0.0f, 10.0f));
   c->assignName("WvCar");
   EXPECT_FLOAT_EQ(c->mWheel[0].steering, 1.0f) << "front wheels steer";
   EXPECT_FLOAT_EQ(c->mWheel[2].steering, 0.0f);
   struct Case
   {
      const char* call;
      const char* result;
      const char* warning; ///< nullptr: none
   };
   const Case cases[] = {
      {"WvCar.getWheelCount()", "4", nullptr},
      {"WvCar.setWheelSteering(2, 3.0)", "1", nullptr},
      {"WvCar.setWheelSteering(4, 0.5)", "0", "setWheelSteering: wheel index out of bounds, vehicle has 4 hubs"},
      {"WvCar.setWheelSteering(-1, 0.5)", "0", "setWheelSteering: wheel index out of bounds, vehicle has 4 hubs"},
      {"WvCar.setWheelPowered(1, false)", "1", nullptr},
      {"WvCar.setWheelPowered(9, true)", "0", "setWheelPowered: wheel index out of bounds, vehicle has 4 hubs"},
      {"WvCar.setWheelTire(0, WvTire)", "1", nullptr},
      {"WvCar.setWheelTire(0, WvSpring)", "0", "setWheelTire: WvSpring datablock does not exist (or is not a tire)"},
      {"WvCar.setWheelTire(5, WvTire)", "0", "setWheelTire: wheel index out of bounds, vehicle has 4 hubs"},
      {"WvCar.setWheelSpring(0, WvSpring)", "1", nullptr},
      {"WvCar.setWheelSpring(0, NoSuch)", "0", "setWheelSpring: NoSuch datablock does not exist (or is not a spring)"},
      {"WvCar.setWheelSpring(4, WvSpring)", "0", "setWheelSpring: wheel index out of bounds, vehicle has 4 hubs"},
   };
   for (const Case& k : cases)
   {
      ConsoleCapture capture;
      const std::string result = Con::evaluate((std::string("return ") + k.call + ";").c_str());
      EXPECT_EQ(result, k.result) << k.call;
      if (k.warning)
         EXPECT_NE(capture.text().find(k.warning), std::string::npos) << k.call << "\n" << capture.text();
      else
         EXPECT_EQ(capture.text(), "") << k.call;
   }
   EXPECT_FLOAT_EQ(c->mWheel[2].steering, 1.0f) << "3.0 is held to 1";
   EXPECT_FALSE(c->mWheel[1].powered);
   EXPECT_EQ(c->mWheel[0].tire, tire);
   EXPECT_EQ(c->mWheel[0].spring, spring);
}

// A spring without travel would divide the extension and its damping by 0.
TEST_F(WheeledVehicleTest, ASpringOfNoLengthIsRefused)
{
   ConsoleCapture capture;
   Con::evaluate("datablock WheeledVehicleSpring(WvFlat) { length = 0; };");
   EXPECT_EQ(Sim::findObject("WvFlat"), nullptr);
   EXPECT_NE(capture.text().find("WvFlat has a length of 0"), std::string::npos) << capture.text();
}

// Wheels in the air (no tire force): each substep turns the spin by drive x scale / (mass / wheels) x dt.
TEST_F(WheeledVehicleTest, EngineBrakesAndJetOnWheelsInTheAir)
{
   WheeledVehicleData* data = wheeledData("mass = 30; engineTorque = 60; brakeTorque = 15; engineBrake = 3;"
                                          "maxWheelSpeed = 40; minJetEnergy = 0; jetEnergyDrain = 0;");
   ASSERT_NE(data, nullptr);
   TestCar* c = car(data, Point3F(0.0f, 0.0f, 50.0f));
   fitWheels(c);
   const F32 dt = 0.032f;
   const F32 aMomentum = 30.0f / 4.0f;
   const F32 maxAvel = 40.0f / tire->radius;
   struct Case
   {
      const char* what;
      Move move;
      F32 avel, avelAfter;
   };
   const Case cases[] = {
      {"throttle 0.5", driveMove(0.5f), 0.0f, 0.5f * 60.0f / aMomentum * dt},
      {"throttle 0.5 jetting doubles", driveMove(0.5f, false, true), 0.0f, 60.0f / aMomentum * dt},
      {"throttle -0.5 jetting does not", driveMove(-0.5f, false, true), 0.0f, -0.5f * 60.0f / aMomentum * dt},
      {"at the top speed no drive", driveMove(1.0f), maxAvel, maxAvel},
      {"half the top speed half the drive", driveMove(1.0f), maxAvel / 2, maxAvel / 2 + 0.5f * 60.0f / aMomentum * dt},
      {"braking slows", driveMove(1.0f, true), 10.0f, 10.0f - 15.0f / aMomentum * dt},
      {"braking a slow wheel stops it exactly", driveMove(1.0f, true), -0.01f, 0.0f},
      {"the engine brakes without throttle", driveMove(0.0f), -5.0f, -5.0f + 3.0f / aMomentum * dt},
   };
   c->setEnergyLevel(100.0f);
   for (const Case& k : cases)
   {
      c->updateMove(&k.move);
      for (S32 i = 0; i < 4; i++)
         c->mWheel[i].avel = k.avel;
      c->updateForces(dt);
      EXPECT_FALSE(c->getWheel(0).surface.contact);
      EXPECT_NEAR(c->getWheel(0).avel, k.avelAfter, 1e-5f) << k.what;
      if (k.avelAfter == 0.0f)
      {
         EXPECT_EQ(c->getWheel(0).avel, 0.0f) << k.what;
      }
   }
}

TEST_F(WheeledVehicleTest, ALiftedCarAtRestStaysAsleep)
{
   WheeledVehicleData* data = wheeledData("mass = 30; drag = 0;");
   ASSERT_NE(data, nullptr);
   TestCar* c = car(data, Point3F(0.0f, 0.0f, 50.0f));
   fitWheels(c);
   c->getRigid().setAtRest();
   for (S32 tick = 0; tick < 3; tick++)
      c->processTick(nullptr);
   EXPECT_TRUE(c->getRigid().atRest) << "gravity alone does not wake it";
   EXPECT_EQ(c->getRigid().linPosition, Point3F(0.0f, 0.0f, 50.0f));

   // A jet is a force: it wakes the car.
   Move jet = driveMove(0.0f, false, true);
   c->setEnergyLevel(100.0f);
   c->processTick(&jet);
   EXPECT_FALSE(c->getRigid().atRest);
}

TEST_F(WheeledVehicleTest, ACarDrivesForwardOnTheFloorAndItsBrakesLockTheWheels)
{
   floor();
   WheeledVehicleData* data = wheeledData("mass = 30; engineTorque = 400; brakeTorque = 400; integration = 4;");
   ASSERT_NE(data, nullptr);
   TestCar* c = car(data, Point3F(0.0f, 0.0f, 0.9f));
   fitWheels(c);
   const Move forward = driveMove(1.0f);
   for (S32 tick = 0; tick < 62; tick++) // 2 s
      c->processTick(&forward);
   const Rigid& body = c->getRigid();
   EXPECT_TRUE(c->getWheel(0).surface.contact);
   EXPECT_GT(body.linPosition.y, 0.5f) << "forward is +Y";
   EXPECT_NEAR(body.linPosition.x, 0.0f, 0.2f);
   EXPECT_GT(body.linPosition.z, 0.3f) << "held up by the springs";
   EXPECT_LT(body.linPosition.z, 1.2f);

   const F32 speed = body.linVelocity.len();
   EXPECT_GT(speed, 0.5f);
   const Move brake = driveMove(0.0f, true);
   // The default tire is a soft spring: its stored deformation lets go slowly, then the locked wheels drag.
   for (S32 tick = 0; tick < 150; tick++)
      c->processTick(&brake);
   EXPECT_LT(body.linVelocity.len(), speed * 0.8f) << "the locked wheels drag the car";
   for (S32 i = 0; i < 4; i++)
      EXPECT_EQ(c->getWheel(i).avel, 0.0f) << i;
}

// Without hubs the slip and drive averages would be 0 / 0: the squeal stays silent, the engine idles.
TEST_F(WheeledVehicleTest, ACarWithoutHubsIdlesWithoutNaN)
{
   WheeledVehicleData* data = wheeledData("", "car.dts");
   ASSERT_NE(data, nullptr);
   EXPECT_EQ(data->wheelCount, 0);
   TestCar* c = car(data, Point3F(0.0f, 0.0f, 10.0f), true);
   c->updateForces(0.032f);
   EXPECT_TRUE(std::isfinite(c->getRigid().linMomentum.z));
   c->advanceTime(0.032f);
   EXPECT_EQ(c->getSquealVolume(), 0.0f);
   EXPECT_FLOAT_EQ(c->getEnginePitch(), 0.4f);
}

TEST_F(WheeledVehicleTest, AnUnknownTireInTheWheelBlockRefusesThePacket)
{
   WheeledVehicleData* data = wheeledData("");
   ASSERT_NE(data, nullptr);
   TestCar* server = car(data, Point3F(0.0f, 0.0f, 10.0f));
   TestCar* client = car(data, Point3F(0.0f, 0.0f, 10.0f), true);
   fitWheels(server);
   server->setWheelPowered(2, false);
   server->mWheel[1].avel = 7.0f;

   sendUpdate(server, WheeledVehicle::WheelMask | Vehicle::PositionMask, client);
   EXPECT_EQ(client->getWheel(0).tire, tire);
   EXPECT_EQ(client->getWheel(2).spring, spring);
   EXPECT_FALSE(client->getWheel(2).powered);
   EXPECT_FLOAT_EQ(client->getWheel(2).steering, 0.0f);
   EXPECT_FLOAT_EQ(client->getWheel(1).avel, 7.0f);
   EXPECT_EQ(NetConnection::getLastError()[0], 0);

   // The client does not know the tire: the read stops with the packet refused.
   std::vector<U8> bytes(2048);
   BitStream out(bytes.data(), S32(bytes.size()));
   server->packUpdate(&connection, WheeledVehicle::WheelMask, &out);
   tire->unregisterObject();
   BitStream in(bytes.data(), S32(bytes.size()));
   ConsoleCapture capture;
   client->unpackUpdate(&connection, &in);
   tire->registerObject();
   EXPECT_NE(capture.text().find("Invalid packet WheeledVehicle::unpackUpdate()"), std::string::npos);
   EXPECT_NE(NetConnection::getLastError()[0], 0);
}

// Stiff tires on a light car: braking from speed settles to a standstill rather than feeding back. (The
// floor ends 20 m out: the run starts near its far edge to stay on it for the 17 m it takes.)
TEST_F(WheeledVehicleTest, StiffTiresBrakeALightCarToAStandstill)
{
   floor();
   Con::evaluate("datablock WheeledVehicleTire(WvStiff) { radius = 0.4; longitudinalForce = 300;"
                 " longitudinalDamping = 30; };");
   WheeledVehicleTire* stiff = nullptr;
   ASSERT_TRUE(Sim::findObject("WvStiff", stiff));
   made.push_back(stiff);
   tire = stiff;
   WheeledVehicleData* data = wheeledData("mass = 30; engineTorque = 400; brakeTorque = 400; integration = 4;");
   ASSERT_NE(data, nullptr);
   TestCar* c = car(data, Point3F(0.0f, -18.0f, 0.9f));
   fitWheels(c);
   const Move forward = driveMove(1.0f);
   for (S32 tick = 0; tick < 62; tick++)
      c->processTick(&forward);
   const Rigid& body = c->getRigid();
   ASSERT_GT(body.linVelocity.len(), 10.0f);
   const Move brake = driveMove(0.0f, true);
   // It stops within about 2 s, rocks back on the tires' stored deformation, and settles.
   F32 fastest = 0.0f, stopAt = 0.0f, farthest = 0.0f;
   for (S32 tick = 0; tick < 150; tick++)
   {
      c->processTick(&brake);
      if (tick == 60)
         stopAt = body.linPosition.y;
      if (tick > 60)
         farthest = getMax(farthest, mFabs(body.linPosition.y - stopAt));
      if (tick >= 120)
         fastest = getMax(fastest, body.linVelocity.len());
   }
   EXPECT_LT(fastest, 0.05f);
   EXPECT_LT(farthest, 0.5f) << "no runaway after the stop";
   EXPECT_NEAR(body.linPosition.z, 0.8625f, 0.01f) << "resting on its springs";
   EXPECT_LT(body.linPosition.y, 19.0f) << "still on the floor";
}
