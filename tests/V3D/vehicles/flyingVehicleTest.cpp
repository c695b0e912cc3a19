// Flying vehicles: the datablock's network form read by an outside reader, moves under auto damping and the
// flight ceiling, the hover jet by height, steering, the create height from script, 2 s of flight against a
// float32 model (flyingVehicleForces.py), the jet animations, nozzle particles and contrails, and the
// ghost update's own bits read by an outside reader.
#include "jetVehicleFixture.h"

#include "../dataBlockPacket.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/missionArea.h"
#include "V3D/vehicles/flyingVehicle.h"
#include "sfx/sfxProfile.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

using jetfixture::JetVehicleTest;
using jetfixture::jetMove;

namespace
{
   class TestFlyer : public FlyingVehicle
   {
   public:
      using FlyingVehicle::mJetEmitter;
   };

   class FlyingVehicleTest : public JetVehicleTest
   {
   protected:
      FlyingVehicleData* flyerData(const std::string& fields, bool withShape = true)
      {
         return kindData<FlyingVehicleData>("FlyingVehicleData", fields, withShape);
      }
      TestFlyer* flyer(FlyingVehicleData* data, const Point3F& pos, bool client = false)
      {
         return vehicleAt<TestFlyer>(data, pos, client);
      }
   };

}

TEST_F(FlyingVehicleTest, EverySentFieldReadsBackOutsideAndInTheEngine)
{
   makeEffects();
   FlyingVehicleData* sent = flyerData(
      "jetSound = JtSound; engineSound = JtSound2; forwardJetEmitter = JtJet; downJetEmitter = JtDown;"
      "trailEmitter = JtTrail; maneuveringForce = 3000; horizontalSurfaceForce = 2; verticalSurfaceForce = 3;"
      "autoInputDamping = 0.5; steeringForce = 4; steeringRollForce = 5; rollForce = 6; autoAngularForce = 7;"
      "rotationalDrag = 8; autoLinearForce = 9; maxAutoSpeed = 10; hoverHeight = 11; createHoverHeight = 12;"
      "minTrailSpeed = 13; vertThrustMultiple = 1.5; minDrag = 40;",
      false);
   ASSERT_NE(sent, nullptr);
   U32 bits = 0;
   const std::vector<U8> bytes = dataBlockPacket::pack(*sent, &bits);
   const auto lines =
      reference::run("vehicles/jetVehicleData.py", "flying " + reference::hex(bytes.data(), bytes.size()) + "\n");
   ASSERT_EQ(lines.size(), 1u);
   auto ref = [](const char* field, const char* name) { return std::string(field) + "=" + std::to_string(id(name)); };
   for (const std::string& item :
        {ref("jetSound", "JtSound"), ref("engineSound", "JtSound2"), ref("forwardJetEmitter", "JtJet"),
         std::string("backwardJetEmitter=none"), ref("downJetEmitter", "JtDown"), ref("trailEmitter", "JtTrail"),
         std::string("maneuveringForce=3000"), std::string("autoInputDamping=0.5"), std::string("rollForce=6"),
         std::string("maxAutoSpeed=10"), std::string("createHoverHeight=12"), std::string("vertThrustMultiple=1.5"),
         std::string("maxSteeringAngle=3.14159012"), "bits=" + std::to_string(bits)})
      EXPECT_TRUE(dataBlockPacket::has(lines[0], item)) << item << "\n" << lines[0];

   FlyingVehicleData got;
   dataBlockPacket::unpack(got, bytes);
   EXPECT_FLOAT_EQ(got.steeringRollForce, 5.0f);
   EXPECT_FLOAT_EQ(got.minTrailSpeed, 13.0f);
   EXPECT_EQ(got.sound[FlyingVehicleData::JetSound], nullptr) << "resolved at preload";
   String error;
   ASSERT_TRUE(got.preload(false, error)) << error.utf8();
   EXPECT_EQ(got.sound[FlyingVehicleData::EngineSound], Sim::findObject("JtSound2"));
   EXPECT_EQ(got.jetEmitter[FlyingVehicleData::TrailEmitter], Sim::findObject("JtTrail"));
   EXPECT_EQ(got.jetEmitter[FlyingVehicleData::BackwardJetEmitter], nullptr);
   EXPECT_FLOAT_EQ(got.maxSpeed, 3000.0f / 40.0f);
}

TEST_F(FlyingVehicleTest, DefaultsAndTheJetNodesOfTheShape)
{
   FlyingVehicleData defaults;
   EXPECT_FLOAT_EQ(defaults.maxSteeringAngle, 3.14159f);
   EXPECT_FLOAT_EQ(defaults.maxSpeed, 100.0f);
   EXPECT_FLOAT_EQ(defaults.autoInputDamping, 1.0f);
   EXPECT_FLOAT_EQ(defaults.hoverHeight, 2.0f);
   EXPECT_FLOAT_EQ(defaults.minTrailSpeed, 1.0f);

   FlyingVehicleData* data = flyerData("");
   ASSERT_NE(data, nullptr);
   const TSShape* shape = data->shape;
   // The shape has nozzles 0, 1, X and 2 and contrails 0 and 2; the others are missing.
   const char* names[] = {"JetNozzle0", "JetNozzle1", "JetNozzleX", nullptr, "JetNozzle2",
                          nullptr,      "contrail0",  nullptr,      "contrail2", nullptr};
   for (S32 i = 0; i < FlyingVehicleData::MaxJetNodes; i++)
      EXPECT_EQ(data->jetNode[i], names[i] ? shape->findNode(names[i]) : -1) << i;
   EXPECT_GE(data->jetNode[0], 0);
}

TEST_F(FlyingVehicleTest, InputDampingActsOnlyBelowTheAutoSpeed)
{
   FlyingVehicleData* data = flyerData("maxSteeringAngle = 1; autoInputDamping = 0.5; maxAutoSpeed = 10;");
   ASSERT_NE(data, nullptr);
   TestFlyer* craft = flyer(data, Point3F(0.0f, 0.0f, 100.0f));
   for (const F32 speed : {9.99f, 10.0f, 20.0f})
   {
      craft->updateMove(&NullMove);
      craft->getRigid().linVelocity.set(0.0f, speed, 0.0f);
      craft->updateMove(&(const Move&)jetMove(0.0f, 0.0f, 0.4f, -0.2f));
      const F32 factor = speed < 10.0f ? 0.5f : 1.0f;
      EXPECT_FLOAT_EQ(craft->getSteeringYaw(), 0.4f * factor) << speed;
      EXPECT_FLOAT_EQ(craft->getSteeringPitch(), -0.2f * factor) << speed;
   }
   craft->updateMove(&NullMove);
   EXPECT_EQ(craft->getSteeringYaw(), 0.0f);
}

TEST_F(FlyingVehicleTest, TheFlightCeilingFadesThrustAndStopsTheJet)
{
   FlyingVehicleData* data = flyerData("minJetEnergy = 0; jetEnergyDrain = 0;");
   ASSERT_NE(data, nullptr);
   TestFlyer* craft = flyer(data, Point3F(0.0f, 0.0f, 0.0f));
   struct Case
   {
      F32 ceiling, range, z, factor;
   };
   const Case cases[] = {
      {100.0f, 50.0f, 100.0f, 1.0f},                  // at the ceiling
      {100.0f, 50.0f, 130.0f, 1.0f - 30.0f / 150.0f}, // x over it: 1 - x / (ceiling + range)
      {100.0f, 50.0f, 300.0f, 0.0f},                  // never below 0
      {100.0f, 0.0f, 100.5f, 0.0f},                   // no range: off at once
   };
   for (const Case& c : cases)
   {
      Con::evaluate(("new MissionArea(GlobalMissionArea) { flightCeiling = " + std::to_string(c.ceiling) +
                     "; flightCeilingRange = " + std::to_string(c.range) + "; };")
                       .c_str());
      craft->getRigid().linPosition.set(0.0f, 0.0f, c.z);
      craft->updateMove(&(const Move&)jetMove(0.0f, 1.0f, 0.0f, 0.0f, true));
      EXPECT_FLOAT_EQ(craft->getCeilingFactor(), c.factor) << c.z << " " << c.range;
      EXPECT_EQ(craft->isJetting(), c.factor == 1.0f) << c.z << " " << c.range;
      Sim::findObject("GlobalMissionArea")->deleteObject();
   }
   // Without a mission area there is no ceiling.
   craft->getRigid().linPosition.set(0.0f, 0.0f, 1e6f);
   craft->updateMove(&(const Move&)jetMove(0.0f, 1.0f, 0.0f, 0.0f, true));
   EXPECT_EQ(craft->getCeilingFactor(), 1.0f);
   EXPECT_TRUE(craft->isJetting());
}

// The hover jet alone (no drag, no other force): at and above the hover height it carries less than the
// weight, below it jetForce adds in proportion.
TEST_F(FlyingVehicleTest, TheHoverJetByHeightOverTheGround)
{
   FlyingVehicleData* data = flyerData("mass = 10; drag = 0; jetForce = 300; hoverHeight = 10; createHoverHeight = 2;");
   ASSERT_NE(data, nullptr);
   ground();
   const F32 weight = 20.0f * 10.0f;
   struct Case
   {
      F32 z;
      bool createHeight;
      F32 height, netUp;
   };
   const Case cases[] = {
      {100.0f, false, 1.0f, -0.1f * weight},        // nothing in reach: height 1, a tenth short
      {15.0f, false, 0.5f, -0.05f * weight},        // halfway up the range
      {10.0f, false, 0.0f, 0.0f},                   // at the hover height it carries the weight
      {5.0f, false, -0.5f, 0.5f * 300.0f},          // below: half of jetForce more
      {7.0f, true, 0.5f, -0.05f * weight},          // the create height of 2 counts instead
   };
   for (const Case& c : cases)
   {
      TestFlyer* craft = flyer(data, Point3F(0.0f, 0.0f, c.z));
      craft->useCreateHeight(c.createHeight);
      craft->updateContainer();
      EXPECT_FLOAT_EQ(craft->getHeight(), c.height) << c.z;
      craft->updateForces(0.032f);
      EXPECT_NEAR(craft->getRigid().force.z, c.netUp, 1e-3f) << c.z;
      EXPECT_FALSE(craft->getRigid().atRest);
      craft->deleteObject(); // out of the next case's ray
      made.erase(made.begin());
   }
}

TEST_F(FlyingVehicleTest, HalfTheSteeringLimitGivesAQuarterOfTheMoment)
{
   FlyingVehicleData* data = flyerData("maxSteeringAngle = 0.8; steeringForce = 8; steeringRollForce = 4; rollForce = 0;"
                                       "drag = 0;");
   ASSERT_NE(data, nullptr);
   TestFlyer* craft = flyer(data, Point3F(0.0f, 0.0f, 100.0f));
   craft->updateContainer();
   craft->updateMove(&(const Move&)jetMove(0.0f, 0.0f, 0.4f, -0.4f));
   craft->updateForces(0.032f);
   // Unturned: pitch about -X, yaw about -Z, roll about +Y, each by the squared share 0.25 (signed).
   const Point3F& moment = craft->getRigid().angularForce;
   EXPECT_FLOAT_EQ(moment.x, 0.25f * 8.0f);
   EXPECT_FLOAT_EQ(moment.y, 0.25f * 4.0f);
   EXPECT_FLOAT_EQ(moment.z, -0.25f * 8.0f);
}

TEST_F(FlyingVehicleTest, UseCreateHeightFromScript)
{
   FlyingVehicleData* data = flyerData("");
   ASSERT_NE(data, nullptr);
   TestFlyer* craft = flyer(data, Point3F(0.0f, 0.0f, 100.0f));
   struct Case
   {
      const char* arg;
      bool on;
   };
   for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"TRUE", true}, Case{"false", false},
                         Case{"2", true}, Case{"yes", false}})
   {
      craft->clearMaskBits(~0u);
      Con::evaluate((std::to_string(craft->getId()) + ".useCreateHeight(\"" + c.arg + "\");").c_str());
      EXPECT_EQ(craft->isUsingCreateHeight(), c.on) << c.arg;
      EXPECT_TRUE(craft->getDirtyMask() & FlyingVehicle::CreateHeightMask) << c.arg;
   }
}

// Two seconds of flight under changing moves: forward thrust with the turbo jet and yaw, then backward with
// pitch, then strafing with the down jet; speed passes maxAutoSpeed on the way.
TEST_F(FlyingVehicleTest, TwoSecondsOfFlightMatchTheModel)
{
   const char* params = "10 0.5 2 100 1 60 3 4 0.5 6 2 1.5 2 0.5 1.5 8 1.5";
   for (S32 integration : {1, 4})
   {
      FlyingVehicleData* data = flyerData(
         "mass = 10; drag = 0.5; minDrag = 2; jetForce = 100; maxSteeringAngle = 1; maneuveringForce = 60;"
         "horizontalSurfaceForce = 3; verticalSurfaceForce = 4; autoInputDamping = 0.5; steeringForce = 6;"
         "steeringRollForce = 2; rollForce = 1.5; autoAngularForce = 2; rotationalDrag = 0.5;"
         "autoLinearForce = 1.5; maxAutoSpeed = 8; vertThrustMultiple = 1.5; minJetEnergy = 0;"
         "jetEnergyDrain = 0; integration = " + std::to_string(integration) + ";");
      ASSERT_NE(data, nullptr);
      TestFlyer* craft = flyer(data, Point3F(1.0f, -2.0f, 200.0f));
      craft->updateContainer();
      ASSERT_FLOAT_EQ(craft->getDrag(), 0.5f);
      Rigid& body = craft->getRigid();
      body.linMomentum.set(20.0f, 10.0f, 0.0f);
      body.angMomentum.set(0.5f, -0.25f, 0.75f);
      body.updateVelocity();

      struct Stage
      {
         S32 ticks;
         Move move;
      };
      const Stage stages[] = {{20, jetMove(0.3f, 1.0f, 0.05f, 0.0f, true)},
                              {20, jetMove(0.0f, -0.5f, -0.02f, 0.03f, false)},
                              {22, jetMove(-0.25f, 0.0f, 0.0f, -0.01f, true)}};
      std::ostringstream request;
      request.precision(9);
      request << params << " " << integration << " 1 -2 200 0 0 0 1 20 10 0 0.5 -0.25 0.75";
      for (const Stage& s : stages)
         request << " " << s.ticks << " " << s.move.x << " " << s.move.y << " " << s.move.yaw << " " << s.move.pitch
                 << " " << (s.move.trigger[3] ? 1 : 0);
      const auto lines = reference::run("vehicles/flyingVehicleForces.py", request.str() + "\n");
      ASSERT_EQ(lines.size(), 62u);
      size_t tick = 0;
      for (const Stage& s : stages)
         for (S32 i = 0; i < s.ticks; i++, tick++)
         {
            craft->processTick(&s.move);
            jetfixture::expectState(body, lines[tick],
                                    "integration " + std::to_string(integration) + " tick " + std::to_string(tick));
            if (HasFailure())
               return;
         }
      EXPECT_EQ(craft->getThrustDirection(), VehicleJets::ThrustDown);
      craft->deleteObject();
      made.erase(made.begin());
      data->deleteObject();
   }
}

TEST_F(FlyingVehicleTest, JetAnimationsOpenLoopAndClose)
{
   FlyingVehicleData* data = flyerData("minJetEnergy = 0; jetEnergyDrain = 0;");
   ASSERT_NE(data, nullptr);
   TestFlyer* craft = flyer(data, Point3F(0.0f, 0.0f, 100.0f), true);
   const VehicleJets::Animation& back = craft->getBackJet();
   const VehicleJets::Animation& bottom = craft->getBottomJet();
   ASSERT_NE(back.activate, nullptr);
   ASSERT_NE(bottom.activate, nullptr);
   EXPECT_EQ(back.activate->getPos(), 0.0f);
   EXPECT_EQ(back.activate->getTimeScale(), 0.0f);

   // Forward: the back jet opens over its 0.5 s, then its maintain sequence loops.
   craft->updateMove(&(const Move&)jetMove(0.0f, 1.0f));
   craft->advanceTime(0.25f);
   EXPECT_NEAR(back.activate->getPos(), 0.5f, 1e-5f);
   EXPECT_FALSE(back.maintaining);
   craft->advanceTime(0.25f);
   EXPECT_TRUE(back.maintaining);
   EXPECT_EQ(back.activate->getPos(), 0.0f);
   ASSERT_NE(back.maintain, nullptr);
   EXPECT_EQ(back.maintain->getTimeScale(), 1.0f);
   EXPECT_NEAR(back.maintain->getPos(), 0.25f, 1e-5f) << "the loop runs from the advance that starts it";
   craft->advanceTime(0.25f);
   EXPECT_NEAR(back.maintain->getPos(), 0.5f, 1e-5f);

   // Not forward: the loop ends, the jet stands open and closes from there.
   craft->updateMove(&(const Move&)jetMove(0.0f, 0.0f));
   craft->advanceTime(0.125f);
   EXPECT_FALSE(back.maintaining);
   EXPECT_EQ(back.maintain, nullptr);
   EXPECT_NEAR(back.activate->getPos(), 0.75f, 1e-5f);
   EXPECT_EQ(back.activate->getTimeScale(), -1.0f);

   // The bottom jet opens only while jetting down; the shape has no maintainBot, so it stays open.
   EXPECT_EQ(bottom.activate->getPos(), 0.0f);
   craft->updateMove(&(const Move&)jetMove(0.0f, 0.0f, 0.0f, 0.0f, true));
   craft->advanceTime(0.75f);
   EXPECT_EQ(bottom.activate->getPos(), 1.0f);
   EXPECT_FALSE(bottom.maintaining);
}

TEST_F(FlyingVehicleTest, JetsEmitFromTheirNozzlesAndContrailsBySpeed)
{
   makeEffects();
   FlyingVehicleData* data = flyerData("forwardJetEmitter = JtJet; backwardJetEmitter = JtBack;"
                                       "trailEmitter = JtTrail; minTrailSpeed = 10; maneuveringForce = 50;"
                                       "minDrag = 1; minJetEnergy = 0; jetEnergyDrain = 0;");
   ASSERT_NE(data, nullptr);
   TestFlyer* craft = flyer(data, Point3F(3.0f, 4.0f, 100.0f), true);
   craft->getShapeInstance()->animate();
   craft->interpolateTick(0.0f);

   craft->updateMove(&(const Move&)jetMove(0.0f, 1.0f, 0.0f, 0.0f, true));
   craft->advanceTime(0.032f);
   ASSERT_TRUE(craft->mJetEmitter[0] && craft->mJetEmitter[1]);
   // The forward jets are the nozzles 0 and 1 at the back of the craft.
   EXPECT_EQ(craft->mJetEmitter[0]->getLastPosition(), Point3F(2.5f, 2.0f, 100.0f));
   EXPECT_EQ(craft->mJetEmitter[1]->getLastPosition(), Point3F(3.5f, 2.0f, 100.0f));
   // The backward pair has nozzle X only; nothing emits there while flying forward.
   EXPECT_FALSE(craft->mJetEmitter[2]);
   for (S32 i = FlyingVehicleData::TrailNode; i < FlyingVehicleData::MaxJetNodes; i++)
      EXPECT_FALSE(craft->mJetEmitter[i]) << "standing still: no contrail";

   // Fast enough: the two contrail nodes the shape has emit.
   craft->getRigid().linVelocity.set(0.0f, 20.0f, 0.0f);
   craft->advanceTime(0.032f);
   EXPECT_TRUE(craft->mJetEmitter[6]);
   EXPECT_FALSE(craft->mJetEmitter[7]);
   EXPECT_TRUE(craft->mJetEmitter[8]);

   // Backward: the forward jets are let go and nozzle X takes over; at minTrailSpeed the contrails stop.
   craft->getRigid().linVelocity.set(0.0f, 10.0f, 0.0f);
   craft->updateMove(&(const Move&)jetMove(0.0f, -1.0f, 0.0f, 0.0f, true));
   craft->advanceTime(0.032f);
   EXPECT_FALSE(craft->mJetEmitter[0]);
   EXPECT_TRUE(craft->mJetEmitter[2]);
   EXPECT_FALSE(craft->mJetEmitter[6]);
}

// The flying vehicle's own bits follow the vehicle's: a flag for the controlling client, then the create
// height and the thrust direction in 3 bits unless the flag is set.
TEST_F(FlyingVehicleTest, GhostUpdateCarriesCreateHeightAndDirection)
{
   FlyingVehicleData* data = flyerData("");
   ASSERT_NE(data, nullptr);
   TestFlyer* server = flyer(data, Point3F(0.0f, 0.0f, 100.0f));
   TestFlyer* client = flyer(data, Point3F(0.0f, 0.0f, 100.0f), true);
   server->updateMove(&(const Move&)jetMove(0.0f, -1.0f));
   server->useCreateHeight(true);

   struct Case
   {
      bool controlling;
      U32 mask;
      const char* expected;
   };
   const Case cases[] = {{false, Vehicle::PositionMask, "controlled=0 createHeight=1 direction=1"},
                         {true, Vehicle::PositionMask, "controlled=1"},
                         {true, GameBase::InitialUpdateMask, "controlled=0 createHeight=1 direction=1"}};
   for (const Case& c : cases)
   {
      server->setControllingClient(c.controlling ? &connection : nullptr);
      EXPECT_EQ(kindUpdateBits(server, c.mask, "flying"), c.expected) << c.mask;
   }
   server->setControllingClient(nullptr);
   sendUpdate(server, Vehicle::PositionMask, client);
   EXPECT_TRUE(client->isUsingCreateHeight());
   EXPECT_EQ(client->getThrustDirection(), VehicleJets::ThrustBackward);
}

TEST_F(FlyingVehicleTest, ControlDataPlacesTheCraftAtItsBody)
{
   FlyingVehicleData* data = flyerData("");
   ASSERT_NE(data, nullptr);
   TestFlyer* server = flyer(data, Point3F(4.0f, 5.0f, 60.0f));
   TestFlyer* client = flyer(data, Point3F(0.0f, 0.0f, 0.0f), true);
   std::vector<U8> bytes(2048);
   BitStream out(bytes.data(), S32(bytes.size()));
   server->writePacketData(&connection, &out);
   BitStream in(bytes.data(), S32(bytes.size()));
   client->readPacketData(&connection, &in);
   EXPECT_EQ(in.getCurPos(), out.getCurPos());
   EXPECT_EQ(client->getTransform().getPosition(), Point3F(4.0f, 5.0f, 60.0f));
   EXPECT_EQ(client->getDelta().pos, Point3F(4.0f, 5.0f, 60.0f));
}
