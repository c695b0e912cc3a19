// The character on its own: poses and the box that goes with each, lifecycle and damage, the sweep
// through floors, walls and steps, landing recovery, rays with hit boxes, and what scripts hear.
#include "playerFixture.h"

#include "V3D/effects/cameraFXMgr.h"
#include "V3D/missionArea.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"

#include <cmath>

using playerfixture::PlayerTest;

namespace
{
   Move stick(F32 x, F32 y)
   {
      Move move;
      move.x = x;
      move.y = y;
      return move;
   }

   Box3F sized(const Point3F& size)
   {
      return Box3F(Point3F(-size.x / 2, -size.y / 2, 0), Point3F(size.x / 2, size.y / 2, size.z));
   }
} // namespace

TEST_F(PlayerTest, AddingStartsUprightInTheStandingBoxWhateverPoseCameBefore)
{
   auto* player = new Player;
   PlayerData* data = nullptr;
   ASSERT_TRUE(Sim::findObject("PlChar", data));
   ASSERT_TRUE(player->setDataBlock(data));
   // Before the add the pose changes, the box does not.
   player->applyPose(PlayerData::PronePose);
   EXPECT_EQ(player->getPose(), U32(PlayerData::PronePose));
   ASSERT_TRUE(player->registerObject());
   made.push_back(player);
   EXPECT_EQ(player->getPose(), U32(PlayerData::StandPose));
   EXPECT_EQ(player->getObjBox(), sized(Point3F(1, 1, 2.3f)));

   struct Case
   {
      U32 pose;
      Point3F size;
   };
   const Case cases[] = {{PlayerData::PronePose, {1, 2.3f, 1}}, {PlayerData::CrouchPose, {1, 1, 2}},
                         {PlayerData::SwimPose, {1, 2.3f, 1}}, {9, {1, 1, 1}}, {PlayerData::StandPose, {1, 1, 2.3f}}};
   for (const Case& c : cases)
   {
      player->applyPose(c.pose);
      EXPECT_EQ(player->getObjBox(), sized(c.size)) << c.pose;
      EXPECT_EQ(player->getWorldBox().len_z(), c.size.z) << c.pose;
   }
   // A new datablock takes its standing box, whatever the pose.
   player->applyPose(PlayerData::PronePose);
   PlayerData* other = makeData("PlOther", "boundingBox = \"2 2 3\";");
   ASSERT_TRUE(player->setDataBlock(other));
   EXPECT_EQ(player->getPose(), U32(PlayerData::PronePose));
   EXPECT_EQ(player->getObjBox(), sized(Point3F(2, 2, 3)));
}

TEST_F(PlayerTest, PoseTestsNeedTheirAnimationAndFootingButStandingDoesNot)
{
   Player* player = makePlayer();
   EXPECT_TRUE(player->canStand());
   EXPECT_TRUE(player->canCrouch());
   EXPECT_TRUE(player->canProne());
   EXPECT_TRUE(player->canShotgun());
   // The shape has no "SniperRoot_0", "MachinegunRoot_0" or "RevolverRoot_0".
   EXPECT_FALSE(player->canSniper());
   EXPECT_FALSE(player->canMachinegun());
   EXPECT_FALSE(player->canRevolver());
   player->mFalling = true;
   EXPECT_FALSE(player->canCrouch());
   EXPECT_FALSE(player->canShotgun());
   EXPECT_TRUE(player->canStand());
   player->mFalling = false;
   player->mSwimming = true;
   EXPECT_FALSE(player->canStand());
}

TEST_F(PlayerTest, DamageDisablesAtTheMaximumAndOnlyTheLivingArePlayers)
{
   Player* player = makePlayer();
   player->setInvincible(false);
   player->setMaxDamage(10.0f);
   EXPECT_TRUE(player->getTypeMask() & PlayerObjectType);
   player->setDamageLevel(10.0f);
   EXPECT_EQ(player->getDamageState(), ShapeBase::Disabled);
   EXPECT_FALSE(player->getTypeMask() & PlayerObjectType);
   EXPECT_TRUE(player->getTypeMask() & CorpseObjectType);
   player->setDamageLevel(9.0f);
   EXPECT_EQ(player->getDamageState(), ShapeBase::Enabled);
   EXPECT_TRUE(player->getTypeMask() & PlayerObjectType);
   EXPECT_FALSE(player->getTypeMask() & CorpseObjectType);
   player->setDamageState(ShapeBase::Destroyed);
   EXPECT_TRUE(player->getTypeMask() & CorpseObjectType);
}

TEST_F(PlayerTest, StandingStillKeepsThePositionBitForBit)
{
   makeBox({-20, -20, -1}, {20, 20, 0});
   Player* player = makePlayer(Point3F(0.1234567f, -3.7654321f, 0.0f));
   const Point3F start = player->getPosition();
   for (int i = 0; i < 50; i++)
      tick(player, NullMove);
   EXPECT_EQ(player->getPosition().x, start.x);
   EXPECT_EQ(player->getPosition().y, start.y);
   EXPECT_EQ(player->getPosition().z, start.z);
   EXPECT_TRUE(player->getVelocity().isZero());
   EXPECT_TRUE(player->getContactInfo().run);
}

TEST_F(PlayerTest, SweepsSlideAlongWallsAndClimbOnlyLowSteps)
{
   struct Case
   {
      const char* name;
      Point3F lo, hi;    ///< the obstacle
      bool allowStep;
      VectorF velocity;  ///< kept up each tick
      F32 endX, endZ;    ///< where the character stands after 40 ticks (x within 0.05, z within 0.02)
      bool checkZ;
   };
   const Case cases[] = {
      // A wall across x = 3: the character stops at it, 0.5 (half its box) plus the 0.01 back-off short.
      {"wall", {3, -20, 0}, {4, 20, 5}, true, {6, 0, 0}, 2.5f, 0.0f, true},
      {"step 0.9", {3, -20, 0}, {20, 20, 0.9f}, true, {6, 0, 0}, 40 * 6 * 0.032f, 0.91f, true},
      {"step 1.0", {3, -20, 0}, {20, 20, 1.0f}, true, {6, 0, 0}, 2.5f, 0.0f, true},
      {"no stepping", {3, -20, 0}, {20, 20, 0.5f}, false, {6, 0, 0}, 2.5f, 0.0f, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      makeBox({-20, -20, -1}, {30, 20, 0});
      makeBox(c.lo, c.hi, c.allowStep);
      Player* player = makePlayer(Point3F(0, 0, 0));
      for (int i = 0; i < 40; i++)
      {
         player->setVelocity(VectorF(c.velocity.x, c.velocity.y, player->getVelocity().z));
         player->updateWorkingCollisionSet();
         player->updatePos();
      }
      EXPECT_NEAR(player->getPosition().x, c.endX, 0.05f);
      if (c.checkZ)
         EXPECT_NEAR(player->getPosition().z, c.endZ, 0.02f);
      for (auto it = made.rbegin(); it != made.rend(); ++it)
         (*it)->deleteObject();
      made.clear();
   }
}

TEST_F(PlayerTest, WalkingIntoAWallAtAnAngleSlidesAlongIt)
{
   makeBox({-20, -20, -1}, {20, 20, 0});
   makeBox({3, -20, 0}, {4, 20, 5});
   Player* player = makePlayer(Point3F(0, 0, 0.001f));
   player->setVelocity(VectorF(6, 3, 0));
   for (int i = 0; i < 30; i++)
   {
      player->updateWorkingCollisionSet();
      player->updatePos();
   }
   // Into the wall the motion is lost (it leaves at the 0.01 elasticity); along it (y) it goes on.
   EXPECT_NEAR(player->getPosition().x, 2.5f, 0.05f);
   EXPECT_GT(player->getPosition().y, 2.0f);
   EXPECT_NEAR(player->getVelocity().x, -0.01f, 1e-5f);
   EXPECT_NEAR(player->getVelocity().y, 3.0f, 0.01f);
}

TEST_F(PlayerTest, LandingsRecoverAndSoundByTheirSpeed)
{
   struct Landing
   {
      F32 speed;
      bool recovering;
      S32 ticks;
      U32 sound;
   };
   const Landing cases[] = {
      {25.45f, true, 1, 1}, {47.5f, true, 30, 1}, {60.0f, true, 30, 1},
      {20.0f, false, 0, 1}, {8.4f, false, 0, 1},  {8.2f, false, 0, 0},
   };
   makeBox({-20, -20, -1}, {20, 20, 0});
   for (const Landing& c : cases)
   {
      SCOPED_TRACE(c.speed);
      // From just above the floor, falling at the speed: the floor is met within the tick.
      Player* player = makePlayer(Point3F(0, 0, 0.05f));
      player->setVelocity(VectorF(0, 0, -c.speed));
      player->updateWorkingCollisionSet();
      player->updatePos();
      EXPECT_EQ(player->getState() == Player::RecoverState, c.recovering);
      if (c.recovering)
         EXPECT_EQ(player->getRecoverTicks(), c.ticks);
      EXPECT_EQ(player->mImpactSound, c.sound);
      made.back()->deleteObject();
      made.pop_back();
   }
}

TEST_F(PlayerTest, ABoxedInCharacterIsPutBackWithNoVelocity)
{
   // A cell narrower than the box, every side closed: each retry meets another face at once.
   makeBox({-20, -20, -1}, {20, 20, 0});
   makeBox({0.49f, -2, 0}, {2, 2, 3});
   makeBox({-2, -2, 0}, {-0.49f, 2, 3});
   makeBox({-2, 0.49f, 0}, {2, 2, 3});
   makeBox({-2, -2, 0}, {2, -0.49f, 3});
   makeBox({-2, -2, 2.29f}, {2, 2, 3});
   Player* player = makePlayer(Point3F(0, 0, 0.005f));
   const Point3F start = player->getPosition();
   player->setVelocity(VectorF(37, 41, 29));
   player->updateWorkingCollisionSet();
   player->updatePos();
   EXPECT_EQ(player->getPosition(), start);
   EXPECT_TRUE(player->getVelocity().isZero());
}

TEST_F(PlayerTest, DisplacementsNestedTooDeepAreRefusedAndStopTheCharacter)
{
   makeBox({-20, -20, -1}, {20, 20, 0});
   Player* player = makePlayer(Point3F(0, 0, 0.001f));
   player->setVelocity(VectorF(2, 0, 0));
   EXPECT_TRUE(player->displaceObject(Point3F(1, 0, 0)));
   EXPECT_NEAR(player->getPosition().x, 1.0f, 1e-4f);
   Player::smDisplacementNesting = 17;
   player->setVelocity(VectorF(2, 0, 0));
   EXPECT_FALSE(player->displaceObject(Point3F(1, 0, 0)));
   EXPECT_TRUE(player->getVelocity().isZero());
   EXPECT_NEAR(player->getPosition().x, 1.0f, 1e-4f);
   Player::smDisplacementNesting = 16;
   player->setVelocity(VectorF(2, 0, 0));
   EXPECT_TRUE(player->displaceObject(Point3F(1, 0, 0)));
}

TEST_F(PlayerTest, RaysHitTheNearerHitBoxAndMissTheRestOfTheBox)
{
   Player* player = makePlayer(Point3F(10, 0, 0));
   struct Case
   {
      Point3F start, end;
      bool hit;
      U32 hitBox;  ///< 1-based in the list of hit-box names: HB_Head 1, HB_TorsoA 3
      F32 t;
   };
   const Case cases[] = {
      // Level through the head box (y from -2 to 2, head from -0.2 to 0.2): t = 1.8 / 4.
      {{0, -2, 2.0f}, {0, 2, 2.0f}, true, 1, 0.45f},
      {{0, -2, 1.5f}, {0, 2, 1.5f}, true, 3, 0.425f},
      // Down through both: the head is met first.
      {{0, 0, 3}, {0, 0, 0.5f}, true, 1, 0.8f / 2.5f},
      // Up from below: the torso first.
      {{0, 0, 0.5f}, {0, 0, 3}, true, 3, 0.5f / 2.5f},
      // Through the box by the legs, where no hit box is.
      {{0, -2, 0.4f}, {0, 2, 0.4f}, false, 0, 0},
      // Beside the box altogether.
      {{2, -2, 1.5f}, {2, 2, 1.5f}, false, 0, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.start.z);
      RayInfo info;
      EXPECT_EQ(player->castRay(c.start, c.end, &info), c.hit);
      if (c.hit)
      {
         EXPECT_EQ(info.userData, c.hitBox);
         EXPECT_NEAR(info.t, c.t, 1e-4f);
         EXPECT_EQ(info.object, player);
      }
   }
   player->setDamageState(ShapeBase::Disabled);
   RayInfo info;
   EXPECT_FALSE(player->castRay(Point3F(0, -2, 2.0f), Point3F(0, 2, 2.0f), &info));
}

TEST_F(PlayerTest, DamageLocationsNameZoneAndQuadrant)
{
   Player* player = makePlayer(Point3F(5, 5, 0));
   struct Case
   {
      Point3F local;
      const char* zone;
      const char* quadrant;
   };
   // Box 1 x 1 x 2.3: legs to 1.265, torso to 1.955, head above.
   const Case cases[] = {
      {{-0.2f, 0.2f, 0.5f}, "legs", "front_left"},   {{0.2f, 0.2f, 1.265f}, "legs", "front_right"},
      {{0.0f, -0.1f, 1.5f}, "torso", "back_left"},   {{0.3f, -0.1f, 1.9f}, "torso", "back_right"},
      // The head's whole-number percentages put its rows and columns at the box's sides.
      {{0.0f, 0.0f, 2.1f}, "head", "middle_middle"}, {{-0.45f, 0.49f, 2.1f}, "head", "middle_middle"},
      {{-0.6f, 0.0f, 2.1f}, "head", "left_middle"},  {{0.6f, 0.0f, 2.1f}, "head", "right_middle"},
      {{0.0f, 0.6f, 2.2f}, "head", "middle_front"},  {{0.6f, -0.6f, 2.2f}, "head", "right_back"},
   };
   for (const Case& c : cases)
   {
      const char* zone = "";
      const char* quadrant = "";
      player->getDamageLocation(c.local + Point3F(5, 5, 0), zone, quadrant);
      EXPECT_STREQ(zone, c.zone) << c.local.x << " " << c.local.y << " " << c.local.z;
      EXPECT_STREQ(quadrant, c.quadrant) << c.local.x << " " << c.local.y << " " << c.local.z;
   }
}

TEST_F(PlayerTest, LeavingTheMissionAreaTwiceCallsTheScriptOnce)
{
   Con::evaluate("new MissionArea(GlobalMissionArea) { area = \"0 0 100 100\"; };"
                 "$plArea = \"\"; function PlChar::onLeaveMissionArea(%d, %o) { $plArea = $plArea @ \"leave \"; }"
                 "function PlChar::onEnterMissionArea(%d, %o) { $plArea = $plArea @ \"enter \"; }");
   makeBox({-300, -300, -1}, {300, 300, 0});
   Player* player = makePlayer(Point3F(99.5f, 50, 0.001f));
   for (int i = 0; i < 20; i++)
   {
      player->setVelocity(VectorF(5, 0, 0));
      player->updateWorkingCollisionSet();
      player->updatePos();
   }
   EXPECT_STREQ(Con::getVariable("$plArea"), "leave ");
   MatrixF at(true);
   at.setPosition(Point3F(100, 50, 0.001f)); // the edge counts as inside
   player->setTransform(at);
   player->setVelocity(VectorF(0, 0.5f, 0));
   player->updatePos();
   EXPECT_STREQ(Con::getVariable("$plArea"), "leave enter ");
}

TEST_F(PlayerTest, DismountingFailsThroughAWallAndUnderACeiling)
{
   makeBox({3, -5, 0}, {4, 5, 5});       // a wall
   makeBox({-10, 4, 1.5f}, {-6, 8, 2});  // a low ceiling
   Player* player = makePlayer(Point3F(0, 0, 0));
   MatrixF from(true), to(true);
   to.setPosition(Point3F(-2, 0, 0));
   EXPECT_TRUE(player->checkDismountPosition(from, to));
   to.setPosition(Point3F(6, 0, 0));
   EXPECT_FALSE(player->checkDismountPosition(from, to));
   from.setPosition(Point3F(-8, 0, 0.5f));
   to.setPosition(Point3F(-8, 6, 0.5f));
   EXPECT_FALSE(player->checkDismountPosition(from, to));
}
