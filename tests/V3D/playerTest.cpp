// The character on its own: poses and the box that goes with each, lifecycle and damage, the sweep
// through floors, walls and steps, landing recovery, rays with hit boxes, and what scripts hear.
#include "playerFixture.h"

#include "V3D/effects/cameraFXMgr.h"
#include "V3D/item.h"
#include "V3D/missionArea.h"
#include "V3D/physicalZone.h"
#include "V3D/trigger.h"
#include "gameLink.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "ts/tsThread.h"

#include <cmath>
#include <cstdio>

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

   // A box standing on the object's origin, centred in x and y with its bottom at z = 0. A size of
   // (1, 1, 2.3) gives (-0.5, -0.5, 0) to (0.5, 0.5, 2.3).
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
   // Registering is what resets the pose: the prone pose set just before is gone afterwards, and
   // the box is the standing one.
   ASSERT_TRUE(player->registerObject());
   made.push_back(player);
   EXPECT_EQ(player->getPose(), U32(PlayerData::StandPose));
   EXPECT_EQ(player->getObjBox(), sized(Point3F(1, 1, 2.3f)));

   struct Case
   {
      U32 pose;
      Point3F size;
   };
   // Each row's box differs from the row before, so a call that left the box alone would fail.
   // Pose 9 is given as a bare number and takes a unit cube.
   const Case cases[] = {{PlayerData::PronePose, {1, 2.3f, 1}}, {PlayerData::CrouchPose, {1, 1, 2}},
                         {PlayerData::SwimPose, {1, 2.3f, 1}}, {9, {1, 1, 1}}, {PlayerData::StandPose, {1, 1, 2.3f}}};
   for (const Case& c : cases)
   {
      player->applyPose(c.pose);
      EXPECT_EQ(player->getObjBox(), sized(c.size)) << c.pose;
      // The world box has to be rebuilt along with the object box. The character has not been
      // moved from the origin, so its height equals the size's z exactly and no tolerance is
      // needed.
      EXPECT_EQ(player->getWorldBox().len_z(), c.size.z) << c.pose;
   }
   // A new datablock takes its standing box, whatever the pose.
   player->applyPose(PlayerData::PronePose);
   PlayerData* other = makeData("PlOther", "boundingBox = \"2 2 3\";");
   ASSERT_TRUE(player->setDataBlock(other));
   // Pose and box part ways here: the pose stays prone while the box is the new datablock's
   // standing one. Code that changes the datablock can't infer one from the other.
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
   // The flags are set by hand so that each refusal has one cause. Falling rules out the crouch
   // and the shotgun stance but not standing; it is cleared again before the swimming flag is
   // tried, so the last refusal comes from swimming alone.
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
   // Disabling is not final: dropping below the maximum of 10 enables the character again. The
   // type bits swap with the state, so searches by type mask find it as a player or as a corpse,
   // not both.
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
   // The start is read back from the object instead of being taken from the literals, so any
   // rounding done while placing it does not count as movement. The odd fractions make a small
   // drift over the 50 ticks visible.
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
   // The two steps of 0.9 and 1.0 bracket the height that can be climbed. On the lower one the
   // character loses no ground: 40 ticks of 0.032 s at 6 give x = 7.68, and it stands 0.01 above
   // the step at z = 0.91. The last obstacle is only 0.5 high, so it is the flag that stops the
   // character and not the height.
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
         // The horizontal speed is renewed because a blocked sweep takes it away; z is carried
         // over, so whatever the sweep did to the vertical motion stays in force. The steps are
         // called directly, without updateMove, so no stick input alters the speed.
         player->setVelocity(VectorF(c.velocity.x, c.velocity.y, player->getVelocity().z));
         player->updateWorkingCollisionSet();
         player->updatePos();
      }
      EXPECT_NEAR(player->getPosition().x, c.endX, 0.05f);
      if (c.checkZ)
         EXPECT_NEAR(player->getPosition().z, c.endZ, 0.02f);
      // The objects go in reverse order of creation, the character before the boxes. Emptying the
      // list as well gives the next row a bare scene and leaves no deleted pointers behind.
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
   // The speed is set once and not renewed, so the final velocity shows what the wall took. At 6
   // the 2.49 to the wall takes about 13 of the 30 ticks; along y, 30 ticks at 3 cover 2.88, which
   // is why more than 2 is asked for.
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
   // Two separate limits are pinned. Recovery is absent at 20, lasts 1 tick at 25.45 and 30 ticks
   // at 47.5, and 60 gives no more than 30. The impact sound starts lower, between 8.2 and 8.4, so
   // a landing can be heard without any recovery.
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
      // Even the slowest row covers 8.2 x 0.032 = 0.26 in a tick, well over the gap of 0.05, so a
      // single updatePos is enough for a landing.
      player->setVelocity(VectorF(0, 0, -c.speed));
      player->updateWorkingCollisionSet();
      player->updatePos();
      EXPECT_EQ(player->getState() == Player::RecoverState, c.recovering);
      if (c.recovering)
         EXPECT_EQ(player->getRecoverTicks(), c.ticks);
      EXPECT_EQ(player->mImpactSound, c.sound);
      // makePlayer put the character at the end of the list, so the back is the one to delete. The
      // floor stays for the next row.
      made.back()->deleteObject();
      made.pop_back();
   }
}

TEST_F(PlayerTest, ABoxedInCharacterIsPutBackWithNoVelocity)
{
   // A cell narrower than the box, every side closed: each retry meets another face at once.
   makeBox({-20, -20, -1}, {20, 20, 0});
   // Each side face reaches 0.01 into the box, whose half width is 0.5, and the ceiling at 2.29
   // lies below its top at 2.305. The character therefore begins in contact on every side.
   makeBox({0.49f, -2, 0}, {2, 2, 3});
   makeBox({-2, -2, 0}, {-0.49f, 2, 3});
   makeBox({-2, 0.49f, 0}, {2, 2, 3});
   makeBox({-2, -2, 0}, {2, -0.49f, 3});
   makeBox({-2, -2, 2.29f}, {2, 2, 3});
   Player* player = makePlayer(Point3F(0, 0, 0.005f));
   const Point3F start = player->getPosition();
   // The velocity has a part along each axis, so sliding off one face still drives the character
   // into another. Once the sweep gives up, the position must be exactly the start and not the
   // last point tried.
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
   // The counter is set by hand to stand for a chain of displacements. At 17 the call is refused,
   // the position stays at the earlier x = 1 and the velocity is cleared; at 16 it still goes
   // through, so the limit lies between the two.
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
   // The character stands at x = 10 while the rays below run near the origin: castRay on the
   // object takes its points in the character's own space, not in the world's.
   Player* player = makePlayer(Point3F(10, 0, 0));
   struct Case
   {
      Point3F start, end;
      bool hit;
      U32 hitBox;  ///< 1-based in the list of hit-box names: HB_Head 1, HB_TorsoA 3
      F32 t;
   };
   // t is the fraction of the ray at the first hit box met. The second row enters the torso at y =
   // -0.3, so t = (2 - 0.3) / 4 = 0.425. Straight down from 3, the head's top at 2.2 is 0.8 away
   // out of 2.5; straight up from 0.5, the torso's bottom at 1.0 is 0.5 away.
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
   // This is the ray of the first row, which hit the head, so the miss can come only from the
   // disabled state.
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
      // The location is asked for in world space, so the character's position is added to the
      // local point. The two names are output arguments and start out empty, so a call that left
      // them unset would not match.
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
   // At 5 a tick covers 0.16, so the character passes x = 100 on the fourth tick (99.5 + 0.64 =
   // 100.14) and spends the rest outside. One "leave" in the text means the script is told of the
   // change and not of each tick outside.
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
   // The motion runs along the edge, so x stays at exactly 100 while updatePos checks the area
   // again.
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
   // The first target is free and so is the way to it. The second, at x = 6, is free as well, but
   // the wall from x = 3 to 4 stands in between.
   to.setPosition(Point3F(-2, 0, 0));
   EXPECT_TRUE(player->checkDismountPosition(from, to));
   to.setPosition(Point3F(6, 0, 0));
   EXPECT_FALSE(player->checkDismountPosition(from, to));
   from.setPosition(Point3F(-8, 0, 0.5f));
   // Here the target itself is blocked: a box standing at z = 0.5 reaches up to 2.8, through the
   // slab between 1.5 and 2.
   to.setPosition(Point3F(-8, 6, 0.5f));
   EXPECT_FALSE(player->checkDismountPosition(from, to));
}

TEST_F(PlayerTest, TheStickFallsIntoEightSectorsAndACentredStickKeepsTheAngle)
{
   Player* player = makePlayer(Point3F(0, 0, 500));
   struct Case
   {
      F32 degrees;
      S32 angle, forward, right;
   };
   // The angle is counted from stick right towards stick forward, in sectors of 45 degrees centred
   // on the multiples of 45. The borders lie at odd multiples of 22.5, so 22.4 gives 0 and 22.6
   // gives 45, and from 337.5 on the angle wraps round to 0 instead of giving 360.
   const Case cases[] = {{0, 0, 0, 1},        {22.4f, 0, 0, 1},      {22.6f, 45, 1, 1},   {67.6f, 90, 1, 0},
                         {90, 90, 1, 0},      {135, 135, 1, -1},     {180, 180, 0, -1},   {200, 180, 0, -1},
                         {225, 225, -1, -1},  {270, 270, -1, 0},     {292.6f, 315, -1, 1}, {337.4f, 315, -1, 1},
                         {337.6f, 0, 0, 1}};
   for (const Case& c : cases)
   {
      const F64 r = F64(c.degrees) * M_PI / 180.0;
      const Move move = stick(F32(std::cos(r)), F32(std::sin(r)));
      player->updateMove(&move);
      EXPECT_EQ(player->mMoveAngle, c.angle) << c.degrees;
      EXPECT_EQ(player->mMoveForward, c.forward) << c.degrees;
      EXPECT_EQ(player->mMoveRight, c.right) << c.degrees;
   }
   player->updateMove(&NullMove);
   EXPECT_EQ(player->mMoveAngle, 0);
   EXPECT_EQ(player->mMoveForward, 0);
   EXPECT_EQ(player->mMoveRight, 0);
   // The row before the centred stick left the angle at 0, where keeping it and resetting it look
   // the same. Pulling back first sets 270, and only a kept angle still reads 270 afterwards.
   const Move back = stick(0, -1);
   player->updateMove(&back);
   player->updateMove(&NullMove);
   EXPECT_EQ(player->mMoveAngle, 270);
}

TEST_F(PlayerTest, JumpsAboveTheSpeedLimitSetOnlyTheFlag)
{
   makeBox({-20, -20, -1}, {20, 20, 0});
   Player* player = makePlayer(Point3F(0, 0, 0));
   // One tick on the floor comes first, so the character already stands on the ground when the
   // jump is asked for and the upward speed is what holds it back.
   tick(player, NullMove);
   Move jump;
   jump.trigger[2] = true;
   player->setVelocity(VectorF(0, 0, 1200)); // above maxJumpSpeed 1000
   player->updateWorkingCollisionSet();
   player->updateMove(&jump);
   // The flag is raised although no jump takes place: the delay stays at 0 and no jump animation
   // starts. Code that reads mJumping can't take it as proof that the character left the ground by
   // a jump.
   EXPECT_TRUE(player->mJumping);
   EXPECT_EQ(player->mJumpDelay, 0);
   EXPECT_EQ(player->getActionAnim(), PlayerData::NullAction);
}

TEST_F(PlayerTest, AStillSniperJumpsStandingAndAirborneCharactersTakeOnlyStances)
{
   makeData("PlOther", "", "character.dts");
   makeBox({-20, -20, -1}, {20, 20, 0});
   Player* player = makePlayer(Point3F(0, 0, 0));
   tick(player, NullMove);
   // Standing still (speed below 0.5): the stand-jump group; the shape has "StandJump_0" only.
   player->mAnimDir.set(1, 0, 0);
   Move jump;
   jump.trigger[2] = true;
   player->updateWorkingCollisionSet();
   player->updateMove(&jump);
   EXPECT_EQ(player->getActionAnim(), 330u);
   EXPECT_GT(player->getVelocity().z, 0.0f);
   // A jump that is carried out starts the delay from the datablock, unlike one refused for its
   // speed, which leaves it at 0.
   EXPECT_EQ(player->mJumpDelay, player->getPlayerData()->jumpDelay);

   // In the air: crouch is refused, the shotgun stance taken.
   Player* flyer = makePlayer(Point3F(50, 0, 300));
   Move crouch;
   crouch.trigger[3] = true;
   tick(flyer, crouch);
   EXPECT_EQ(flyer->getPose(), U32(PlayerData::StandPose));
   Move shotgun;
   shotgun.trigger[5] = true;
   tick(flyer, shotgun);
   EXPECT_EQ(flyer->getPose(), U32(PlayerData::ShotgunPose));
}

TEST_F(PlayerTest, AMoveSummingToZeroKeepsALandingPlaying)
{
   Player* player = makePlayer(Point3F(0, 0, 300));
   player->mAnimDir.set(1, 0, 0);
   player->setActionThread(338, true, false, true, true); // "Land_0"
   ASSERT_EQ(player->getActionAnim(), 338u);
   // Yaw 0: right is (1, 0, 0) and forward (0, 1, 0); x 1 and y -1 give (1, -1, 0), summing to 0.
   Move sideways = stick(1, -1);
   player->updateMove(&sideways);
   EXPECT_EQ(player->getActionAnim(), 338u);
   // Pushing ahead gives (0, 1, 0), which sums to 1, so it counts as movement and ends the
   // landing. It is the sum of the components that decides and not their length, which is why the
   // diagonal above passes for no movement.
   Move ahead = stick(0, 1);
   player->updateMove(&ahead);
   EXPECT_EQ(player->getActionAnim(), PlayerData::NullAction);
}

TEST_F(PlayerTest, ActionsOutsideTheListAreRefusedWithTheirNumber)
{
   Player* player = makePlayer();
   player->setActionThread(2, true); // "Root_90"
   // actionCount is the first index past the end of the list, so this row catches a comparison
   // that is off by one.
   for (U32 action : {1024u, 1023u, U32(player->getPlayerData()->actionCount)})
   {
      // A fresh capture for each number keeps an earlier warning from satisfying a later check.
      ConsoleCapture capture;
      player->setActionThread(action, true);
      EXPECT_TRUE(capture.contains("Player::setActionThread(" + std::to_string(action) +
                                   "): Player action out of range"))
         << capture.text();
      EXPECT_EQ(player->getActionAnim(), 2u);
   }
   // An entry without a sequence leaves the playing one.
   player->setActionThread(3, true);
   EXPECT_EQ(player->getActionAnim(), 2u);
   EXPECT_FALSE(player->setArmThread(5000u));
}

TEST_F(PlayerTest, RecoilAndReloadNamesFollowPoseJumpCoverAndMoveAngle)
{
   Player* player = makePlayer();
   struct Case
   {
      U32 pose;
      bool jumping, inCover;
      S32 hold, angle, recoil;
      const char* name;
   };
   // Kind 3 gives a reload name and kinds 1 and 2 a recoil name. The angle is added to a recoil
   // outside cover, as in "stand_recoil_90". In cover the hold decides instead: 2 gives
   // "_cover_180", 1 gives "_cover", and 0 adds nothing, so the angle of 45 in the revolver row
   // leaves no trace.
   const Case cases[] = {
      {PlayerData::SniperPose, true, false, 0, 225, 1, "sniper_recoil_jump_225"},
      {PlayerData::StandPose, true, false, 0, 90, 2, "stand_recoil_90"}, // no "_jump" outside the stances
      {PlayerData::ShotgunPose, false, true, 2, 0, 1, "shotgun_recoil_cover_180"},
      {PlayerData::RevolverPose, false, true, 0, 45, 2, "revolver_recoil"},
      {PlayerData::CrouchPose, false, true, 1, 0, 3, "crouch_reload_cover"},
      {PlayerData::SwimPose, true, false, 0, 0, 3, "swim_reload"},
   };
   for (const Case& c : cases)
   {
      player->mPose = c.pose;
      player->mJumping = c.jumping;
      player->mInCover = c.inCover;
      player->mCoverHold = c.hold;
      player->mMoveAngle = c.angle;
      EXPECT_STREQ(player->recoilName(c.recoil).utf8(), c.name);
   }
   // The reload plays at 1.5 over the animation time scale.
   player->setAnimTimeScale(1.0f);
   player->mPose = PlayerData::CrouchPose;
   player->mInCover = true;
   player->onImageRecoil(0, 3);
   ASSERT_NE(player->mRecoilThread, nullptr);
   EXPECT_EQ(player->mRecoilThread->getTimeScale(), 1.5f);
}

TEST_F(PlayerTest, ChoosingAnActionFollowsPoseCoverAndTheGround)
{
   Player* player = makePlayer();
   struct Case
   {
      U32 pose;
      bool inCover, coverStanding;
      S32 hold;
      VectorF animDir;
      U32 contactTimer;
      U32 expected;
   };
   // The direction selects the member of a group: (1, 0, 0) the first and (0, 1, 0) the one two
   // further on. The crouched character facing the second direction ends at action 0, not at a
   // crouch action. In the cover row the standing cover pose and hold 3 move the shotgun stance
   // from 80 to 93.
   const Case cases[] = {
      // Root_0 (the only root with its direction) plays; 8v for the random variant.
      {PlayerData::StandPose, false, false, 0, {1, 0, 0}, 0, 0},
      // Airborne 10 ticks: the plain Root group, no variant.
      {PlayerData::StandPose, false, false, 0, {1, 0, 0}, 10, 0},
      {PlayerData::StandPose, false, false, 0, {0, 1, 0}, 10, 2},
      {PlayerData::CrouchPose, false, false, 0, {1, 0, 0}, 0, 48},
      {PlayerData::CrouchPose, false, false, 0, {0, 1, 0}, 0, 0},
      {PlayerData::ShotgunPose, false, false, 0, {1, 0, 0}, 0, 80},
      {PlayerData::ShotgunPose, true, true, 3, {1, 0, 0}, 0, 93},
      {PlayerData::SniperPose, false, false, 0, {1, 0, 0}, 0, 143},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.expected);
      // chooseAction reads its inputs from these fields, and they outlive a row, so each one is
      // written every time.
      player->mPose = c.pose;
      player->mInCover = c.inCover;
      player->mCoverPose = c.coverStanding;
      player->mCoverHold = c.hold;
      player->mAnimDir = c.animDir;
      player->mContactTimer = c.contactTimer;
      player->mRootVariant = 0;
      player->mActionAnimation.atEnd = false;
      player->setActionThread(PlayerData::NullAction - 1, true); // out of the way: refused, keeps the last
      // The number is cleared directly, so no row starts with its predecessor's action. The sniper
      // row depends on it: nothing can play there, and without the clearing it would read the 93
      // of the row before instead of NullAction.
      player->mActionAnimation.action = PlayerData::NullAction;
      player->chooseAction();
      const U32 got = player->getActionAnim();
      // 143 serves here as a marker for the sniper row, where the absence of an action is what is
      // expected.
      if (c.expected == 143)
         EXPECT_EQ(got, PlayerData::NullAction); // the fallback has no sequence in this shape
      else
         EXPECT_EQ(got, c.expected);
   }
   // A root variant without a sequence of its own is not played: 8v + 2 for variant 1 is "Root2_90".
   player->mPose = PlayerData::StandPose;
   player->mAnimDir.set(0, 1, 0);
   player->mContactTimer = 0;
   // With variant 0 and the direction (0, 1, 0) the number is 8 x 0 + 2 = 2, "Root_90", which has
   // a sequence.
   player->mRootVariant = 0;
   player->mActionAnimation.action = PlayerData::NullAction;
   player->chooseAction();
   EXPECT_EQ(player->getActionAnim(), 2u);
}

TEST_F(PlayerTest, EnteringAPhysicalZoneScalesTheVelocityByItsModifier)
{
   makeBox({-20, -20, -1}, {20, 20, 0});
   auto* zone = new PhysicalZone;
   // The text holds a corner and three edge vectors: from (2, -5, -1) along (4, 0, 0), (0, 10, 0)
   // and (0, 0, 5), so the zone spans x from 2 to 6. At 4 the character gains 0.128 a tick, and
   // the front of its box reaches x = 2 during the twelfth.
   zone->setDataField(StringTable::insert("polyhedron"), nullptr, "2 -5 -1 4 0 0 0 10 0 0 0 5");
   zone->setDataField(StringTable::insert("velocityMod"), nullptr, "0.5");
   ASSERT_TRUE(zone->registerObject());
   made.push_back(zone);
   Player* player = makePlayer(Point3F(0, 0, 0.001f));
   F32 lowest = 10.0f;
   for (int i = 0; i < 20; i++)
   {
      player->setVelocity(VectorF(4, 0, 0));
      player->updateWorkingCollisionSet();
      player->updatePos();
      // The speed is set back to 4 at the start of each tick, so the slowed value has to be caught
      // right after the sweep. A minimum of 2 = 4 x 0.5 also shows that the modifier is not
      // applied twice within one tick; that would give 1.
      lowest = getMin(lowest, player->getVelocity().x);
   }
   // Entering the zone halves the speed for that tick; elsewhere it stays.
   EXPECT_FLOAT_EQ(lowest, 2.0f);
}

TEST_F(PlayerTest, AHardLandingOfTheLocalControlObjectShakesTheCamera)
{
   SimObjectPtr<GameLink> client = new GameLink;
   SimObjectPtr<GameLink> server = new GameLink;
   ASSERT_TRUE(client->registerObject() && server->registerObject());
   linkPair(client, server);
   makeBox({-20, -20, -1}, {20, 20, 0}, true, true);
   Player* ghost = makePlayer(Point3F(0, 0, 0.05f), "PlChar", true);
   Player* other = makePlayer(Point3F(5, 0, 0.05f), "PlChar", true);
   client->setControlObject(ghost);
   // The effects manager is shared by the whole program, so it is emptied before counting and
   // again at the end.
   getCameraFXManager().clear();

   struct Case
   {
      Player* who;
      F32 speed;
      U32 shakes;
   };
   // groundImpactMinSpeed 10: 30 shakes the controlled character's camera, 9 does not, nor anyone else's.
   const Case cases[] = {{ghost, 9.0f, 0}, {other, 30.0f, 0}, {ghost, 30.0f, 1}};
   for (const Case& c : cases)
   {
      MatrixF at(true);
      // The character is lifted 0.05 above where it now stands, because the one used twice has
      // already landed and would have no fall left.
      at.setPosition(c.who->getPosition() + Point3F(0, 0, 0.05f));
      c.who->setTransform(at);
      c.who->setVelocity(VectorF(0, 0, -c.speed));
      c.who->updateWorkingCollisionSet();
      c.who->updatePos();
      EXPECT_EQ(getCameraFXManager().getCount(), c.shakes) << c.speed;
   }
   ASSERT_EQ(getCameraFXManager().getCount(), 1u);
   auto* shake = static_cast<CameraShake*>(getCameraFXManager().getEffects().front());
   // Amplitude 20 x (30 - 10) / 25.
   EXPECT_NEAR(shake->startAmplitude.x, 16.0f, 1e-3f);
   EXPECT_NEAR(shake->startAmplitude.z, 16.0f, 1e-3f);
   EXPECT_EQ(shake->frequency, Point3F(10, 10, 10));
   getCameraFXManager().clear();
   client->setControlObject(nullptr);
   client->deleteObject();
   server->deleteObject();
}

TEST_F(PlayerTest, ADyingCharacterLeansOntoASlopeAndSinksIntoIt)
{
   makeRamp(30.0f);
   // On the ramp at y = 0 (ground z = 50 tan 30), 0.05 above it.
   const Point3F at(0, 0, 50 * 0.57735027f + 0.05f);
   Player* player = makePlayer(at);
   const PlayerData* data = player->getPlayerData();
   S32 death = -1;
   // The search starts behind the fixed table actions. If several sequences are marked as deaths
   // the last one is taken; any of them will do.
   for (S32 i = PlayerData::NumTableActions; i < data->actionCount; i++)
      if (data->actionList[i].death)
         death = i;
   ASSERT_NE(death, -1);
   player->setActionThread(U32(death), true, true, false);
   ASSERT_TRUE(player->inDeathAnim());
   const int ticks = 40;
   // A time of -1 moves the lean and the sink on by one step, so this makes 40 steps from the same
   // place. The 0.5 used further down draws with the state and leaves it unchanged.
   for (int i = 0; i < ticks; i++)
      player->setRenderPosition(at, player->mRot, -1.0f);
   // The expected normal and sink come from a separate Python model given the same slope, height
   // and number of ticks; the radius of 0.5 is half the box's width. A change to how the body
   // settles has to be made in the model too, or the two drift apart.
   const ToolResult model = runTool(
      {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/V3D/playerModel.py", "conform"},
      "{\"slope\":30,\"height\":0.05,\"radius\":0.5,\"ticks\":" + std::to_string(ticks) + "}\n");
   ASSERT_EQ(model.exitCode, 0);
   F32 nx, ny, nz, sink;
   // Requiring all four numbers keeps the comparison below from using variables that were not
   // filled in.
   ASSERT_EQ(std::sscanf(model.output.c_str(), "%f %f %f %f", &nx, &ny, &nz, &sink), 4) << model.output;
   EXPECT_NEAR(player->mDeath.curNormal.x, nx, 1e-4f);
   EXPECT_NEAR(player->mDeath.curNormal.y, ny, 1e-4f);
   EXPECT_NEAR(player->mDeath.curNormal.z, nz, 1e-4f);
   EXPECT_NEAR(player->mDeath.curSink, sink, 1e-4f);
   // The drawn transform leans with the normal and is lowered by the sink; a render call keeps the state.
   const VectorF kept = player->mDeath.curNormal;
   player->setRenderPosition(at, player->mRot, 0.5f);
   EXPECT_EQ(player->mDeath.curNormal, kept);
   VectorF up;
   player->getRenderTransform().getColumn(2, &up);
   EXPECT_GT(up.len(), 0.99f);
   // The ramp rises towards +y, so its normal tips towards -y; a full lean of 30 degrees would
   // give y = -0.5. The length near 1 shows that leaning does not scale the body.
   EXPECT_LT(up.y, -0.1f);
   EXPECT_LT(player->getRenderTransform().getPosition().z, at.z - 0.1f);
}

TEST_F(PlayerTest, TriggersUnderfootAreOfferedTheCharacter)
{
   Con::evaluate("datablock TriggerData(PlTrigger) { tickPeriodMS = 100; }; $plTrigger = \"\";"
                 "function PlTrigger::onEnterTrigger(%db, %t, %o) { $plTrigger = $plTrigger @ \"enter;\"; }");
   TriggerData* data = nullptr;
   ASSERT_TRUE(Sim::findObject("PlTrigger", data));
   made.push_back(data); // deleted last, after the trigger that uses it
   makeBox({-20, -20, -1}, {20, 20, 0});
   auto* trigger = new Trigger;
   // A corner and three edge vectors again, here with the vertical one second: the volume runs
   // from (-2, -2, -1) to (2, 2, 2), around the character's feet.
   trigger->setDataField(StringTable::insert("polyhedron"), nullptr, "-2 -2 -1 4 0 0 0 0 3 0 4 0");
   ASSERT_TRUE(trigger->setDataBlock(data));
   ASSERT_TRUE(trigger->registerObject());
   made.push_back(trigger);
   Player* player = makePlayer(Point3F(0, 0, 0));
   tick(player, NullMove);
   // The character's tick offers it to the trigger, and the trigger's own tick follows. The script
   // appends to the text, so a second call for the same entry would show.
   trigger->processTick(nullptr);
   EXPECT_STREQ(Con::getVariable("$plTrigger"), "enter;");
}

TEST_F(PlayerTest, ItemsTouchedCollideUnlessTheyJustCollidedWithTheCharacter)
{
   write("item.dts", boxshapes::write(R"({"details":[{"name":"Collision-1","box":[-0.2,-0.2,0,0.2,0.2,0.4]}]})"));
   Con::evaluate(("datablock ItemData(PlItem) { shapeFile = \"" + root() + ":/item.dts\"; }; $plHit = \"\";"
                  "function PlChar::onCollision(%db, %obj, %other, %vec, %len) { $plHit = $plHit @ %other @ \";\"; }")
                    .c_str());
   ItemData* data = nullptr;
   ASSERT_TRUE(Sim::findObject("PlItem", data));
   String error;
   ASSERT_TRUE(data->preload(true, error)) << error.utf8();
   made.push_back(data); // deleted after the items
   makeBox({-20, -20, -1}, {20, 20, 0});
   Player* player = makePlayer(Point3F(0, 0, 0));
   Item* items[2] = {};
   for (Item*& item : items)
   {
      item = new Item;
      ASSERT_TRUE(item->setDataBlock(data));
      MatrixF at(true);
      // The items sit on either side of the centre. Being 0.4 wide, they span 0.1 to 0.5 and -0.5
      // to -0.1 in x, so both lie within the character's box and only the timeout tells them
      // apart.
      at.setPosition(Point3F(&item == &items[0] ? 0.3f : -0.3f, 0, 0));
      item->setTransform(at);
      ASSERT_TRUE(item->registerObject());
      made.push_back(item);
   }
   items[0]->setCollisionTimeout(player); // as when the character has just thrown it
   tick(player, NullMove);
   // Touches found during the tick reach the script's onCollision through this call, so the text
   // is checked after it and not straight after the tick.
   player->notifyCollision();
   EXPECT_EQ(std::string(Con::getVariable("$plHit")), std::to_string(items[1]->getId()) + ";");

   // Once the item forgets the character, touching it collides again.
   items[0]->setCollisionTimeout(nullptr);
   Con::setVariable("$plHit", "");
   tick(player, NullMove);
   player->notifyCollision();
   // The other item is missing this time because it collided in the first round and now has a
   // timeout of its own; the text was emptied in between.
   EXPECT_EQ(std::string(Con::getVariable("$plHit")), std::to_string(items[0]->getId()) + ";");
}

TEST_F(PlayerTest, ClientsRegisterAnEmitterForEachSplashEmitterSet)
{
   Con::evaluate("datablock ParticleData(PlDrop) { lifetimeMS = 500; };"
                 "datablock ParticleEmitterData(PlSpray) { particles = \"PlDrop\"; };");
   SimObject* drop = Sim::findObject("PlDrop");
   SimObject* spray = Sim::findObject("PlSpray");
   ASSERT_TRUE(drop && spray);
   made.push_back(drop);
   made.push_back(spray);
   makeData("PlOther", "splashEmitter[0] = PlSpray; splashEmitter[2] = PlSpray;");
   {
      // Without the client's cleanup group an emitter cannot register: each one says so and is dropped.
      ConsoleCapture capture;
      Player* ghost = makePlayer(Point3F(0, 0, 0), "PlOther", true);
      EXPECT_EQ(ghost->mSplashEmitter[0], nullptr);
      EXPECT_EQ(ghost->mSplashEmitter[2], nullptr);
      size_t said = 0;
      for (const std::string& line : capture.warnings())
         said += line == "Could not register splash emitter for class: PlOther";
      // Two emitters are set and the entry between them is empty, so two messages mean one for
      // each that failed and none for the empty entry.
      EXPECT_EQ(said, 2u) << capture.text();
   }
   auto* cleanup = new SimGroup;
   // The group is found by its name, so it has to be registered under exactly this one before the
   // character is made.
   ASSERT_TRUE(cleanup->registerObjectNamed("ClientMissionCleanup"));
   Player* ghost = makePlayer(Point3F(5, 0, 0), "PlOther", true);
   EXPECT_NE(ghost->mSplashEmitter[0], nullptr);
   EXPECT_EQ(ghost->mSplashEmitter[1], nullptr);
   EXPECT_NE(ghost->mSplashEmitter[2], nullptr);
   // The character goes before the group: a SimGroup deletes its members along with itself, and
   // the character would be left pointing at emitters that are gone.
   ghost->deleteObject();
   made.pop_back();
   cleanup->deleteObject();
}

namespace
{
   /// A character whose water the test sets.
   class Wader : public Player
   {
   public:
      using ShapeBase::mLiquidType;
      using ShapeBase::mWaterCoverage;
   };
} // namespace

TEST_F(PlayerTest, WaterCoverageTellsScriptOfSwimmingAndOfTheLiquid)
{
   Con::evaluate("$plWater = \"\";"
                 "function PlChar::onStartSwim(%d, %o) { $plWater = $plWater @ \"start \"; }"
                 "function PlChar::onStopSwim(%d, %o) { $plWater = $plWater @ \"stop \"; }"
                 "function PlChar::onEnterLiquid(%d, %o, %c, %t) { $plWater = $plWater @ \"enter:\" @ %c @ \":\" @ %t @ \" \"; }"
                 "function PlChar::onLeaveLiquid(%d, %o, %t) { $plWater = $plWater @ \"leave:\" @ %t @ \" \"; }");
   auto* player = makePlayer<Wader>(Point3F(0, 0, 100));
   player->mLiquidType = "Water";
   // The script hears of changes and not of levels. 0.5 enters the liquid, 0.7 starts the swim,
   // 0.9 adds nothing, 0.6 stops it, the first 0 leaves the liquid and the second adds nothing.
   // Swimming thus begins somewhere between 0.6 and 0.7.
   for (F32 coverage : {0.5f, 0.7f, 0.9f, 0.6f, 0.0f, 0.0f})
   {
      player->mWaterCoverage = coverage;
      player->updateMove(&NullMove);
   }
   EXPECT_STREQ(Con::getVariable("$plWater"), "enter:0.5:Water start stop leave:Water ");
   EXPECT_EQ(player->getPose(), U32(PlayerData::StandPose));
   player->mWaterCoverage = 0.8f;
   player->updateMove(&NullMove);
   EXPECT_EQ(player->getPose(), U32(PlayerData::SwimPose));
}

TEST_F(PlayerTest, TheMissionCharacterIsHitFromEverySideAndAtEveryHeight)
{
   // The character the game's content tool writes, turned a little, met by rays through the scene as a
   // shell's are: each height of the body stops a ray from any side on the hit box there.
   const std::string tool = std::string(SKELMORE_TEST_SOURCE_DIR) + "/../tools/content/makeShapes.py";
   // Within this test the name is the tool's result and hides the fixture's list of objects. The
   // tool writes into the directory from which the datablock then loads its shape.
   const ToolResult made = runTool({"/usr/bin/python3", tool, host("mission")});
   ASSERT_EQ(made.exitCode, 0) << made.output;
   ASSERT_NE(makeData("PlOther", "", "mission/character.dts"), nullptr);
   const Point3F at(10, 0, 0);
   Player* player = makePlayer(at, "PlOther");
   player->setTransform(MatrixF(Point3F(0, 0, 0.7f), at));
   const MatrixF& toWorld = player->getTransform();

   // Hit boxes, 1-based in the list of names (0 for a miss): HB_Head 1, HB_TorsoA 3, HB_Pelvis 11, HB_Lthigh
   // 12, HB_Rthigh 15. Along x a ray meets the thigh on its own side first.
   struct Case
   {
      Point3F through; ///< a point of the body in the character's space
      U32 alongY, fromPlusX, fromMinusX;
   };
   // The thighs lie on either side of the centre, so at z = 0.25 a ray along x meets the nearer
   // one whatever point it aims at: from +x the right one (15), from -x the left one (12). Along y
   // it passes through the aimed thigh alone.
   const Case cases[] = {
      {{0, 0, 1.8f}, 1, 1, 1},
      {{0, 0, 1.25f}, 3, 3, 3},
      {{0, 0, 0.7f}, 11, 11, 11},
      {{-0.2f, 0, 0.25f}, 12, 15, 12},
      {{0.2f, 0, 0.25f}, 15, 15, 12},
      {{0.3f, 0.25f, 1.8f}, 0, 0, 0}, // beside the head, inside the character's box
   };
   for (const Case& c : cases)
      for (const Point3F& side : {Point3F(3, 0, 0), Point3F(-3, 0, 0), Point3F(0, 3, 0), Point3F(0, -3, 0)})
      {
         SCOPED_TRACE(std::to_string(c.through.x) + " " + std::to_string(c.through.z) + " from " +
                      std::to_string(side.x) + " " + std::to_string(side.y));
         const U32 expected = side.x > 0 ? c.fromPlusX : side.x < 0 ? c.fromMinusX : c.alongY;
         // Along the side's axis through the point: from in front of the body to behind it.
         Point3F from = c.through + side, to = c.through - side;
         // A ray cast through the container takes world coordinates, unlike castRay on the
         // character itself. Both ends are therefore carried from the body's space into the world,
         // which also applies the turn of 0.7.
         toWorld.mulP(from);
         toWorld.mulP(to);
         RayInfo info;
         const bool hit = player->getContainer()->castRay(from, to, PlayerObjectType, &info);
         ASSERT_EQ(hit, expected != 0);
         if (hit)
         {
            EXPECT_EQ(info.object, player);
            EXPECT_EQ(info.userData, expected);
         }
      }
   // From above the head comes first.
   RayInfo info;
   // A vertical ray through the origin is not affected by the turn about z, so its ends are given
   // in the world directly. It stops at the top of the head box at z = 2.0.
   ASSERT_TRUE(player->getContainer()->castRay(at + Point3F(0, 0, 4), at + Point3F(0, 0, 0.1f), PlayerObjectType, &info));
   EXPECT_EQ(info.userData, 1u);
   EXPECT_NEAR(info.point.z, 2.0f, 1e-3f);
}
