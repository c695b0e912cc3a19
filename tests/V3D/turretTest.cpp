// Turrets: the per-object options against the turret model, the move clamp over a grid of yaws and limits,
// controlling and AI moves, activation on the simulation clock, turning back to rest, the turning nodes'
// transforms, a shape without those nodes, and the network forms read back.
#include "turretFixture.h"

#include "../../fuzz/turretTargets.h"
#include "support/fuzzReplay.h"

#include "V3D/gameConnection.h"
#include "core/stream/bitStream.h"
#include "math/mConstants.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <cmath>
#include <limits>

using namespace turretfixture;

namespace
{
   // Nine significant digits are enough to bring a finite 32-bit float back unchanged, so the
   // model works on the same values as the turret. The comparisons without tolerance below depend
   // on this.
   std::string number(F32 value)
   {
      char out[48];
      std::snprintf(out, sizeof(out), "%.9g", value);
      return out;
   }

   class TurretTest : public TurretWorld<>
   {
   protected:
      // The base SetUp must run first: it writes the two shape files that makeData preloads here,
      // and it moves the clock off 0 so that activation can start.
      void SetUp() override
      {
         TurretWorld::SetUp();
         data = makeData("TurretData", "TurretTestData", "turret.dts");
         plainData = makeData("TurretData", "TurretPlainData", "plain.dts");
      }
      /// Turns the turret at once by a controlling client's move.
      static void turnTo(Turret* turret, F32 pitch, F32 yaw)
      {
         // Pitch and yaw are turns added to the current rotation, not target angles. Passing a
         // move to processTick takes the client path; a null pointer, as other tests pass, makes
         // it use a pending move or the rest turn instead.
         Move move = NullMove;
         move.pitch = pitch;
         move.yaw = yaw;
         turret->processTick(&move);
      }
      // The order is that of the model's answer to an "options" line, so the two lists can be
      // compared index by index.
      std::vector<F32> options(Turret* turret) const
      {
         return {turret->getYawSpeed(), turret->getPitchSpeed(), turret->getActivateTimeMs(), turret->getMinYaw(),
                 turret->getMaxYaw(),   turret->getMinPitch(),   turret->getMaxPitch()};
      }
      // The shape behind data has both turning nodes and the sequence, the one behind plainData
      // has neither. TearDown deletes both datablocks by name, after the objects that use them.
      TurretData* data = nullptr;
      TurretData* plainData = nullptr;
   };
} // namespace

TEST_F(TurretTest, DatablockFindsTheTurningNodes)
{
   EXPECT_EQ(data->turretNode, data->turretShape->findNode("codeTurret"));
   // The equality above would also hold if both sides were -1, so the index itself has to be
   // checked too.
   EXPECT_GE(data->turretNode, 0);
   EXPECT_GE(data->weaponNode, 0);
   EXPECT_EQ(plainData->turretNode, -1);
   EXPECT_EQ(plainData->weaponNode, -1);
}

TEST_F(TurretTest, SetTurretOptionsMatchesTheModel)
{
   // maxYawSpeed, maxPitchSpeed, activateTime, minYaw, maxYaw, minPitch, maxPitch
   const std::vector<std::vector<const char*>> rows = {
      {"90", "90", "2", "-180", "180", "-90", "90"},      // the datablock's defaults: +-180 become +-pi
      {"45", "30", "0.5", "10", "-5", "5", "-1"},         // positive minimums and negative maximums become 0
      {"120", "60", "1.25", "-200", "250", "-95", "100"}, // beyond the ends: +-pi and +-pi/2
      {"360", "15", "0.001", "-45", "120", "-90", "90"},  // -90 and 90 pitch stay as converted
      {"10", "10", "-3", "-179.5", "179.5", "-30", "60"}, // a negative time gives 0 ms
      {"10", "10", "1e30", "-1", "1", "-1", "1"},         // a huge time the largest ms count
   };
   Turret* turret = make(data);
   std::string requests;
   for (const auto& row : rows)
   {
      // One line is sent for each row and the model runs once for the whole batch; answer i
      // therefore belongs to row i.
      requests += "options";
      for (const char* value : row)
         requests += std::string(" ") + value;
      requests += "\n";
   }
   const auto expected = model(requests);
   ASSERT_EQ(expected.size(), rows.size());
   for (size_t i = 0; i < rows.size(); i++)
   {
      // The method name takes the first place in argv, and the seven option texts follow it.
      std::vector<const char*> argv = {"setTurretOptions"};
      argv.insert(argv.end(), rows[i].begin(), rows[i].end());
      callMethod(turret, argv);
      const std::vector<F32> got = options(turret);
      ASSERT_EQ(expected[i].size(), got.size());
      for (size_t k = 0; k < got.size(); k++)
         EXPECT_EQ(got[k], expected[i][k]) << "row " << i << " value " << k;
   }
   // The last row left all seven options different from the datablock's (10 for 90, -1 for -180
   // and so on), so a value that the reset skipped would show up here.
   callMethod(turret, {"resetTurretOptions"});
   EXPECT_EQ(turret->getMinYaw(), -3.1415927f);
   EXPECT_EQ(turret->getMaxYaw(), 3.1415927f);
   const std::vector<F32> reset = options(turret);
   const auto defaults = model("options 90 90 2 -180 180 -90 90\n");
   ASSERT_EQ(defaults.size(), 1u);
   for (size_t k = 0; k < reset.size(); k++)
      EXPECT_EQ(reset[k], defaults[0][k]) << k;
}

TEST(TurretActivateTime, MillisecondsStayInTheUnsignedRange)
{
   // Converting a float outside the unsigned range to an integer is undefined in C++, so NaN,
   // negative and huge times need answers of their own. Fractions are cut off: 0.0015 s is 1.5 ms
   // and gives 1. In the last row 4294967000 is not a 32-bit float; the nearest is 4294967040,
   // which still fits.
   const struct
   {
      F32 seconds;
      U32 ms;
   } cases[] = {
      {2.0f, 2000},
      {0.0015f, 1},
      {-1.0f, 0},
      {std::numeric_limits<F32>::quiet_NaN(), 0},
      {1e30f, std::numeric_limits<U32>::max()},
      {std::numeric_limits<F32>::infinity(), std::numeric_limits<U32>::max()},
      {4294967.0f, 4294967040u},
   };
   for (const auto& c : cases)
      EXPECT_EQ(Turret::activateMilliseconds(c.seconds), c.ms) << c.seconds;
}

TEST_F(TurretTest, ClampMoveMatchesTheModelOverAGrid)
{
   TurretProbe* turret = make(data);
   Turret* other = make(plainData);
   const std::vector<std::vector<const char*>> limits = {
      {"90", "90", "2", "-180", "180", "-90", "90"},
      {"90", "45", "2", "-90", "90", "-45", "45"},
      {"200", "45", "2", "-45", "120", "-45", "45"},
   };
   // The 21 rotations run from 0 to a full turn in steps of an eighth of pi, with extras just past
   // a quarter turn and on both sides of the seam at pi. The 40 moves run from -4 to 4, and 7.0
   // and -9.5 go beyond a whole turn.
   std::vector<F32> rotYaws, moveYaws;
   for (S32 i = 0; i <= 16; i++)
      rotYaws.push_back(F32(i) * M_2PI_F / 16.0f);
   for (F32 extra : {1.6f, 3.1f, 3.2f, 4.7f})
      rotYaws.push_back(extra);
   for (S32 i = -16; i <= 16; i++)
      moveYaws.push_back(F32(i) * 0.25f);
   for (F32 extra : {3.1f, -3.1f, 1.6f, -1.6f, 7.0f, -9.5f, 0.01f})
      moveYaws.push_back(extra);
   const F32 pitches[] = {-1.0f, -0.02f, 0.0f, 0.3f};

   // Keeps the inputs of one request, so that the second loop can set up the same situation on the
   // turret and name it in a failure.
   struct Case
   {
      F32 rotYaw, yaw, pitch;
      bool controlled, skip;
   };
   for (const auto& row : limits)
   {
      std::vector<const char*> argv = {"setTurretOptions"};
      argv.insert(argv.end(), row.begin(), row.end());
      callMethod(turret, argv);
      std::vector<Case> cases;
      std::string requests;
      for (F32 rotYaw : rotYaws)
         for (F32 yaw : moveYaws)
            for (F32 pitch : pitches)
               for (bool controlled : {false, true})
                  for (bool skip : {false, true})
                  {
                     // The case and its request line are added together; the later comparison
                     // relies on both lists having the same order.
                     cases.push_back({rotYaw, yaw, pitch, controlled, skip});
                     // The limits and speeds are read from the turret after setTurretOptions, so
                     // the model receives the converted values and not the degrees in the row.
                     requests += "clamp " + number(rotYaw) + " " + number(yaw) + " " + number(pitch) + " " +
                                 number(turret->getMinYaw()) + " " + number(turret->getMaxYaw()) + " " +
                                 number(turret->getYawSpeed()) + " " + number(turret->getPitchSpeed()) + " " +
                                 (controlled ? "1" : "0") + " " + (skip ? "1" : "0") + "\n";
                  }
      const auto expected = model(requests);
      ASSERT_EQ(expected.size(), cases.size());
      // A set of limits makes 21 * 40 * 4 * 4 = 13440 cases. Stopping at ten failures keeps a
      // broken clamp from flooding the output.
      S32 failures = 0;
      for (size_t i = 0; i < cases.size() && failures < 10; i++)
      {
         const Case& c = cases[i];
         turret->setControlObject(c.controlled ? other : nullptr);
         // The rotation is written directly because reaching it by moves would put it through the
         // limits under test; many grid rotations lie outside the narrower ones.
         turret->mRot.set(0.0f, 0.0f, c.rotYaw);
         Move move = NullMove;
         move.yaw = c.yaw;
         move.pitch = c.pitch;
         // clampMove changes the move in place, so a fresh one is built for every case.
         turret->clampMove(&move, c.skip);
         if (move.yaw != expected[i][0] || move.pitch != expected[i][1])
         {
            ++failures;
            ADD_FAILURE() << "limits " << row[3] << ".." << row[4] << " rot " << c.rotYaw << " yaw " << c.yaw
                          << " pitch " << c.pitch << " controlled " << c.controlled << " skip " << c.skip
                          << ": " << move.yaw << " " << move.pitch << ", model " << expected[i][0] << " "
                          << expected[i][1];
         }
      }
      turret->setControlObject(nullptr);
   }
}

TEST_F(TurretTest, SeamBehindTheTurretKeepsTheDelta)
{
   TurretProbe* turret = make(data);
   // From just left of the back to just right of it: the turn stays a small one across the seam.
   turret->mRot.set(0.0f, 0.0f, 3.0f);
   Move move = NullMove;
   move.yaw = 0.3f;
   // With true the per-tick speed does not cut the move. From 3.0 the turn ends at 3.3, past pi;
   // as a signed angle that is about -2.98, and a plain difference would make it a turn of -5.98.
   turret->clampMove(&move, true);
   EXPECT_FLOAT_EQ(move.yaw, 0.3f);
   turnTo(turret, 0.0f, 0.3f);
   // The stored yaw runs on past pi instead of jumping to a negative angle.
   EXPECT_NEAR(turret->getRotation().z, 3.3f, 1e-6f);
}

TEST_F(TurretTest, ClientMovesKeepTheLimitsButNotTheSpeeds)
{
   TurretProbe* turret = make(data);
   callMethod(turret, {"setTurretOptions", "90", "90", "2", "-30", "30", "-10", "20"});
   // 0.4 is about 23 degrees of yaw and 0.1 about 6 of pitch, both inside the limits, so they
   // arrive whole.
   turnTo(turret, 0.1f, 0.4f);
   EXPECT_FLOAT_EQ(turret->getRotation().z, 0.4f); // far beyond 90 degrees a second
   EXPECT_FLOAT_EQ(turret->getRotation().x, 0.1f);
   // The sums would be 0.9 yaw and 0.6 pitch, about 52 and 34 degrees, so both stop at their
   // maximums of 30 and 20.
   turnTo(turret, 0.5f, 0.5f);
   EXPECT_NEAR(turret->getRotation().z, mDegToRad(30.0f), 1e-6f);
   EXPECT_NEAR(turret->getRotation().x, mDegToRad(20.0f), 1e-6f);

   // An AI move turns at most one tick's worth.
   Move aim = NullMove;
   aim.yaw = -1.0f;
   aim.pitch = -1.0f;
   const Point3F before = turret->getRotation();
   // A pending move is taken up by a tick without a client move, and there the speeds do apply.
   // getYawSpeed and getPitchSpeed give the turn of one tick in radians.
   turret->setPendingMove(aim);
   turret->processTick(nullptr);
   EXPECT_NEAR(turret->getRotation().z, before.z - turret->getYawSpeed(), 1e-6f);
   EXPECT_NEAR(turret->getRotation().x, before.x - turret->getPitchSpeed(), 1e-6f);
   // The pending move is used once; an active turret then stands still.
   const Point3F after = turret->getRotation();
   turret->processTick(nullptr);
   EXPECT_EQ(turret->getRotation(), after);
}

TEST_F(TurretTest, ActivationRunsOnTheSimulationClock)
{
   TurretProbe* turret = make(data);
   ASSERT_NE(turret->getActivateThread(), nullptr);
   EXPECT_EQ(callMethod(turret, {"isDeactivated"}), "1");
   EXPECT_EQ(callMethod(turret, {"isActivated"}), "0");

   callMethod(turret, {"setActive", "TRUE"});
   const U32 start = turret->mActivateStart;
   EXPECT_EQ(start, Sim::getCurrentTime());
   EXPECT_EQ(callMethod(turret, {"getActive"}), "1");
   EXPECT_EQ(callMethod(turret, {"isActivating"}), "1");
   Sim::advanceTime(500);
   // The state methods read the clock directly, but the thread's position is only brought up to
   // date by a tick: 500 of 2000 ms gives 0.25.
   turret->processTick(nullptr);
   EXPECT_FLOAT_EQ(turret->getActivateThread()->getPos(), 0.25f);

   // A second switch-on restarts nothing.
   callMethod(turret, {"setActive", "1"});
   EXPECT_EQ(turret->mActivateStart, start);
   // 500 + 1499 = 1999 ms is still activating; one more millisecond reaches the 2000 of the
   // datablock and ends it.
   Sim::advanceTime(1499);
   EXPECT_EQ(callMethod(turret, {"isActivating"}), "1");
   Sim::advanceTime(1);
   EXPECT_EQ(callMethod(turret, {"isActivating"}), "0");
   EXPECT_EQ(callMethod(turret, {"isActivated"}), "1");
   turret->processTick(nullptr);
   EXPECT_FLOAT_EQ(turret->getActivateThread()->getPos(), 1.0f);

   callMethod(turret, {"setActive", "false"});
   EXPECT_EQ(callMethod(turret, {"isDeactivating"}), "1");
   // Switching off plays the sequence backwards over the same 2000 ms, so after 1500 the position
   // is 1 - 0.75 = 0.25.
   Sim::advanceTime(1500);
   turret->processTick(nullptr);
   EXPECT_FLOAT_EQ(turret->getActivateThread()->getPos(), 0.25f);
   Sim::advanceTime(500);
   EXPECT_EQ(callMethod(turret, {"isDeactivated"}), "1");
   turret->processTick(nullptr);
   EXPECT_FLOAT_EQ(turret->getActivateThread()->getPos(), 0.0f);
}

TEST_F(TurretTest, DeactivatingTurretTurnsBackToRestAtItsSpeeds)
{
   TurretProbe* turret = make(data);
   // The move is about -0.78, a turn to the left inside the limits, which the turret stores as
   // 5.5. A move of +5.5 would run into the maximum yaw of pi.
   turnTo(turret, 0.5f, 5.5f - M_2PI_F);
   ASSERT_NEAR(turret->getRotation().z, 5.5f, 1e-6f);
   // A new turret already counts as deactivated, so it has to be switched on before switching it
   // off can start the turn back to rest.
   callMethod(turret, {"setActive", "1"});
   callMethod(turret, {"setActive", "0"});

   // 40 ticks of 32 ms are 1280 ms, less than the 2000 ms of deactivation, yet enough for both
   // angles to reach rest at 90 degrees a second.
   const S32 ticks = 40;
   const Point3F rot = turret->getRotation();
   const std::string request = "rest " + number(rot.x) + " " + number(rot.z) + " " + number(turret->getMinYaw()) + " " +
                               number(turret->getMaxYaw()) + " " + number(turret->getMinPitch()) + " " +
                               number(turret->getMaxPitch()) + " " + number(turret->getYawSpeed()) + " " +
                               number(turret->getPitchSpeed()) + " " + std::to_string(ticks) + "\n";
   const auto expected = model(request);
   ASSERT_EQ(expected.size(), 1u);
   ASSERT_EQ(expected[0].size(), size_t(2 * ticks));
   for (S32 i = 0; i < ticks; i++)
   {
      Sim::advanceTime(32);
      turret->processTick(nullptr);
      // The model answers with pitch and yaw in turn for each tick. ASSERT stops at the first
      // difference, because later ticks build on the earlier ones.
      ASSERT_EQ(turret->getRotation().x, expected[0][2 * i]) << "tick " << i;
      ASSERT_EQ(turret->getRotation().z, expected[0][2 * i + 1]) << "tick " << i;
   }
   EXPECT_EQ(turret->getRotation().x, 0.0f);
   // Rest may be stored as a yaw near 0 or near a full turn. Adding 0.5 before fmod brings both to
   // about 0.5; without it a value just under a full turn would look far from 0.
   EXPECT_NEAR(std::fmod(turret->getRotation().z + 0.5f, M_2PI_F), 0.5f, 1e-5f);

   // Once deactivated it turns no more.
   turnTo(turret, 0.2f, 0.3f);
   Sim::advanceTime(3000);
   const Point3F still = turret->getRotation();
   turret->processTick(nullptr);
   EXPECT_EQ(turret->getRotation(), still);
}

TEST_F(TurretTest, TurningNodesMatchTheModel)
{
   TurretProbe* turret = make(data);
   TSShapeInstance* shape = turret->getShapeInstance();
   ASSERT_NE(shape, nullptr);
   EXPECT_TRUE(shape->getNodeControl(data->turretNode) & TSShapeInstance::NodeHandsOff);
   EXPECT_TRUE(shape->getNodeControl(data->weaponNode) & TSShapeInstance::NodeHandsOff);
   const struct
   {
      F32 pitch, yaw;
   } poses[] = {{0.25f, 0.5f}, {-0.7f, 2.5f}, {1.2f, -2.0f}};
   for (const auto& pose : poses)
   {
      // Starting from zero makes the move equal to the pose, as moves add to the rotation.
      turret->mRot.set(0.0f, 0.0f, 0.0f);
      turnTo(turret, pose.pitch, pose.yaw);
      const Point3F rot = turret->getRotation();
      // The request gives yaw, pitch and the two nodes' offsets as the fixture's shape has them.
      // The answer holds 16 matrix values for the turret node, then 16 for the weapon node.
      const auto expected =
         model("nodes " + number(rot.z) + " " + number(rot.x) + " 0 0 1 0 0.5 0.25\n");
      ASSERT_EQ(expected.size(), 1u);
      ASSERT_EQ(expected[0].size(), 32u);
      const MatrixF& yawNode = shape->nodeTransforms[data->turretNode];
      const MatrixF& pitchNode = shape->nodeTransforms[data->weaponNode];
      for (S32 k = 0; k < 16; k++)
      {
         EXPECT_NEAR(yawNode[k], expected[0][k], 1e-5f) << "codeTurret " << k << " yaw " << pose.yaw;
         EXPECT_NEAR(pitchNode[k], expected[0][16 + k], 1e-5f) << "codeWeapon " << k << " pitch " << pose.pitch;
      }
   }
   // Between ticks the rotation runs from the one before the tick back to the new one.
   turret->mRot.set(0.0f, 0.0f, 1.0f);
   // Writing mRot directly leaves the start of the interpolation behind, so it is set to match.
   turret->mRotStart = turret->mRot;
   turnTo(turret, 0.0f, 0.5f);
   // The argument counts back from the new rotation: 0.5 lies halfway between 1.0 and 1.5, and 0
   // is the new one.
   turret->interpolateTick(0.5f);
   EXPECT_NEAR(turret->getRotation().z, 1.25f, 1e-6f);
   turret->interpolateTick(0.0f);
   EXPECT_NEAR(turret->getRotation().z, 1.5f, 1e-6f);
}

TEST_F(TurretTest, ShapeWithoutTurningNodesStillRuns)
{
   TurretProbe* turret = make(plainData);
   EXPECT_EQ(turret->getActivateThread(), nullptr);
   // This has to be a copy, since a reference would follow the changes the test is looking for.
   const std::vector<MatrixF> before(turret->getShapeInstance()->nodeTransforms.begin(),
                                     turret->getShapeInstance()->nodeTransforms.end());
   turnTo(turret, 0.3f, 1.0f);
   EXPECT_FLOAT_EQ(turret->getRotation().z, 1.0f);
   callMethod(turret, {"setActive", "1"});
   callMethod(turret, {"setActive", "0"});
   for (S32 i = 0; i < 5; i++)
      turret->processTick(nullptr);
   turret->interpolateTick(0.5f);
   const auto& after = turret->getShapeInstance()->nodeTransforms;
   ASSERT_EQ(after.size(), before.size());
   for (size_t i = 0; i < before.size(); i++)
      EXPECT_TRUE(after[i] == before[i]) << "node " << i;
}

TEST_F(TurretTest, GhostUpdateCarriesOptionsActiveStateAndRotation)
{
   TurretProbe* server = make(data);
   TurretProbe* client = make(data, true);
   // All these values differ from the datablock's defaults, so the ghost cannot have them from its
   // own datablock.
   callMethod(server, {"setTurretOptions", "45", "30", "1.5", "-60", "70", "-20", "40"});
   callMethod(server, {"setActive", "1"});
   turnTo(server, 0.3f, 0.6f);
   MatrixF place(Point3F(0.0f, 0.0f, 0.4f), Point3F(3.0f, -2.0f, 1.0f));
   server->setTransform(place);

   GameConnection connection;
   // Packs on the server and unpacks the same bytes on the ghost; a refused update would leave a
   // text in the last error.
   auto send = [&](U32 mask) {
      std::vector<U8> bytes(2048);
      BitStream out(bytes.data(), S32(bytes.size()));
      server->packUpdate(&connection, mask, &out);
      BitStream in(bytes.data(), S32(bytes.size()));
      client->unpackUpdate(&connection, &in);
      EXPECT_STREQ(NetConnection::getLastError(), "");
   };
   send(0xFFFFFFFFu);
   EXPECT_EQ(options(client), options(server));
   EXPECT_TRUE(client->getActive());
   EXPECT_EQ(client->mActivateStart, Sim::getCurrentTime());
   EXPECT_EQ(client->getRotation().x, server->getRotation().x);
   EXPECT_EQ(client->getRotation().z, server->getRotation().z);
   // With the start equal to the rotation and no delta, the ghost does not sweep in from an older
   // angle.
   EXPECT_EQ(client->mRotStart, client->getRotation());
   EXPECT_EQ(client->mRotDelta, Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_NEAR(client->getTransform().getPosition().x, 3.0f, 1e-6f);

   // The controlling client's later updates leave the active state and the rotation to its packet data.
   server->setControllingClient(&connection);
   turnTo(server, 0.0f, 0.2f);
   callMethod(server, {"setActive", "0"});
   send(Turret::ActiveMask | Turret::RotationMask);
   EXPECT_TRUE(client->getActive());
   EXPECT_NE(client->getRotation().z, server->getRotation().z);

   std::vector<U8> bytes(512);
   BitStream out(bytes.data(), S32(bytes.size()));
   server->writePacketData(&connection, &out);
   BitStream in(bytes.data(), S32(bytes.size()));
   client->readPacketData(&connection, &in);
   EXPECT_FALSE(client->getActive());
   EXPECT_EQ(client->getRotation().z, server->getRotation().z);
   EXPECT_EQ(client->mRotStart, client->getRotation());
   // The connection is a local and ends before TearDown deletes the turret, so the link is cut
   // here.
   server->setControllingClient(nullptr);
}

TEST_F(TurretTest, DatablockNetworkFormRoundTrips)
{
   // The seven numbers differ from one another and from the defaults, so swapped or skipped fields
   // are noticed.
   TurretData* source = makeData("TurretData", "TurretSentData", "turret.dts",
                                 "activateTime = 1.5; maxPitchSpeed = 11; maxYawSpeed = 22; minPitch = -33; "
                                 "maxPitch = 44; minYaw = -55; maxYaw = 66;");
   std::vector<U8> bytes(4096);
   BitStream out(bytes.data(), S32(bytes.size()));
   source->packData(&out);
   const U32 bits = out.getCurPos();
   TurretData received;
   BitStream in(bytes.data(), S32(bytes.size()));
   received.unpackData(&in);
   // The reader must use exactly the bits written, or whatever follows in a stream would be read
   // from the wrong place.
   EXPECT_EQ(in.getCurPos(), bits);
   EXPECT_EQ(received.activateTime, 1.5f);
   EXPECT_EQ(received.maxPitchSpeed, 11.0f);
   EXPECT_EQ(received.maxYawSpeed, 22.0f);
   EXPECT_EQ(received.minPitch, -33.0f);
   EXPECT_EQ(received.maxPitch, 44.0f);
   EXPECT_EQ(received.minYaw, -55.0f);
   EXPECT_EQ(received.maxYaw, 66.0f);
}

TEST_F(TurretTest, UpdateWithATurnThatIsNotFiniteIsRefused)
{
   TurretProbe* server = make(data);
   TurretProbe* client = make(data, true);
   // The ghost gets a rotation other than zero, so that keeping it can be told apart from a reset.
   turnTo(client, 0.2f, 0.4f);
   const Point3F before = client->getRotation();
   // Only the pitch is spoiled; the yaw sent is finite, yet the ghost must take neither.
   server->mRot.x = std::numeric_limits<F32>::quiet_NaN();
   GameConnection connection;
   std::vector<U8> bytes(2048);
   BitStream out(bytes.data(), S32(bytes.size()));
   server->packUpdate(&connection, Turret::RotationMask, &out);
   BitStream in(bytes.data(), S32(bytes.size()));
   client->unpackUpdate(&connection, &in);
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet from server.");
   EXPECT_EQ(client->getRotation(), before);
}

TEST(FuzzReplay, TurretDatablocks)
{
   fuzzReplay::replay("turretdata", fuzzTurretDataTarget, 2);
}

TEST(FuzzReplay, TurretUpdates)
{
   fuzzReplay::replay("turretupdate", fuzzTurretUpdateTarget, 3);
}

TEST(FuzzReplay, TurretControlData)
{
   fuzzReplay::replay("turretcontrol", fuzzTurretControlTarget, 3);
}
