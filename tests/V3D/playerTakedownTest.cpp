// The paired takedown: the victim in front of the eye, and the victim placed and turned by the attacker
// with both actions sent to clients.
#include "playerFixture.h"

#include "V3D/staticShape.h"

using playerfixture::PlayerTest;

// The search is asked through the script console, so results come back as text and "0" stands for
// no victim. The victim's box is 1 across and centred at y = 3, so its near face is at y = 2.5: a
// reach of 1 stops short of it and a reach of 5 goes past it.
TEST_F(PlayerTest, TheVictimIsWhatTheEyeSeesWithinTheDistance)
{
   Player* attacker = makePlayer(Point3F(0, 0, 0));
   Player* victim = makePlayer(Point3F(0, 3, 0));
   const std::string id = std::to_string(attacker->getId());
   auto victimAt = [&](const char* distance) {
      return std::string(Con::evaluate(("return " + id + ".getVictim(" + distance + ");").c_str()));
   };
   EXPECT_EQ(victimAt("0"), "0");
   EXPECT_EQ(victimAt("1"), "0");
   EXPECT_EQ(victimAt("5"), std::to_string(victim->getId()));
}

TEST_F(PlayerTest, ATakedownPlacesTheVictimAheadFacingBack)
{
   // The units differ: yaw is in radians, as the transform takes it, while angle goes to doBrutal
   // in degrees.
   struct Case
   {
      F32 yaw;
      F32 angle;
      F32 distance;
   };
   for (const Case& c : {Case{0.0f, 180.0f, 1.5f}, Case{0.7f, 180.0f, 1.5f}, Case{-2.0f, 90.0f, 2.0f}})
   {
      Player* attacker = makePlayer(Point3F(1, 2, 0));
      attacker->setTransform(MatrixF(Point3F(0.0f, 0.0f, c.yaw), Point3F(1, 2, 0)));
      Player* victim = makePlayer(Point3F(20, 20, 0));
      const PlayerData* data = attacker->getPlayerData();
      attacker->doBrutal("Root_90", "Death1", victim, c.angle, c.distance);

      // The distance runs from origin to origin along the attacker's heading. With yaw 0 at (1, 2,
      // 0) and distance 1.5, the forward vector is (0, 1, 0) and the victim belongs at (1, 3.5,
      // 0).
      const VectorF forward = attacker->getTransform().getForwardVector();
      const Point3F want = attacker->getPosition() + forward * c.distance;
      EXPECT_NEAR((victim->getPosition() - want).len(), 0.0f, 1e-5f) << c.yaw;
      // The victim's heading is the attacker's turned by the angle.
      const F32 turned = c.yaw + c.angle * F32(M_PI) / 180.0f;
      const VectorF facing = victim->getTransform().getForwardVector();
      // Yaw 0 looks along +y and a growing yaw turns towards +x, hence sine for x and cosine for
      // y. For yaw -2 and angle 90, the heading is -2 + 1.571 = -0.429, which gives about (-0.416,
      // 0.909).
      EXPECT_NEAR(facing.x, std::sin(turned), 1e-5f) << c.yaw;
      EXPECT_NEAR(facing.y, std::cos(turned), 1e-5f) << c.yaw;
      EXPECT_STREQ(data->actionList[attacker->getActionAnim()].name, "Root_90");
      EXPECT_STREQ(data->actionList[victim->getActionAnim()].name, "Death1");
      EXPECT_TRUE(attacker->getDirtyMask() & Player::ActionMask);
      EXPECT_TRUE(victim->getDirtyMask() & Player::ActionMask);
      EXPECT_TRUE(attacker->getDirtyMask() & Player::NoWarpMask);
   }

   // A victim that is no character is placed without an animation; no victim, nothing happens.
   Player* attacker = makePlayer(Point3F(0, 0, 0));
   auto* crate = new StaticShape;
   Con::evaluate(("datablock StaticShapeData(PlCrate) { shapeFile = \"" + root() + ":/character.dts\"; };").c_str());
   StaticShapeData* crateData = nullptr;
   ASSERT_TRUE(Sim::findObject("PlCrate", crateData));
   ASSERT_TRUE(crate->setDataBlock(crateData));
   ASSERT_TRUE(crate->registerObject());
   made.push_back(crate);
   Con::evaluate(("%a = " + std::to_string(attacker->getId()) + "; %a.doBrutal(Root_90, Death1, " +
                  std::to_string(crate->getId()) + ", 180, 1.5); %a.doBrutal(Root_90, Death1, NoSuch, 180, 1.5);")
                    .c_str());
   // The position is read after both script calls, so it also shows that the call naming no object
   // left the crate where the first one put it.
   EXPECT_NEAR((crate->getPosition() - Point3F(0.0f, 1.5f, 0.0f)).len(), 0.0f, 1e-5f);
   // The crate is taken out of the list before it is deleted here, so the list keeps no pointer to
   // a deleted object. It goes before its datablock, which it still uses.
   made.erase(std::find(made.begin(), made.end(), crate));
   crate->deleteObject();
   crateData->deleteObject();
}
