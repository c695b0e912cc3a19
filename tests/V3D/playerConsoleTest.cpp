// Player's script methods as a table of calls and what they return, and the state they leave.
#include "playerFixture.h"

using playerfixture::PlayerTest;

namespace
{
   struct Call
   {
      std::vector<const char*> argv; ///< the method and its arguments
      const char* result;            ///< what it returns ("" for nothing)
   };

   // The rows run in order on one character, so a row may rely on the state left by the rows above
   // it; moving one can change what later rows return.
   void run(Player* player, const std::vector<Call>& calls)
   {
      for (const Call& c : calls)
      {
         std::string text = c.argv[0];
         for (size_t i = 1; i < c.argv.size(); i++)
            text += std::string(" ") + c.argv[i];
         EXPECT_EQ(callMethod(player, c.argv), c.result) << text;
      }
   }
}

TEST_F(PlayerTest, ScriptMethodsFollowTheirArgumentRules)
{
   Player* player = makePlayer();
   // setCoverHold takes effect only while cover is set, hence its two rows on either side of
   // setCover TRUE. For setCover, TRUE and 1 count as true and yes as false. The last row's point
   // is 2.1 up a 2.3 high box, about 0.91 of its height, and at the centre across, which gives
   // head and middle_middle.
   run(player, {
                  {{"getState"}, "Move"},
                  {{"getCover"}, "0"},
                  {{"setCoverHold", "2"}, ""},
                  {{"getCoverHold"}, "0"}, // outside cover: ignored
                  {{"setCover", "TRUE"}, ""},
                  {{"getCover"}, "1"},
                  {{"setCoverHold", "2"}, ""},
                  {{"getCoverHold"}, "2"},
                  {{"setCover", "yes"}, ""},
                  {{"getCover"}, "0"},
                  {{"setCover", "1"}, ""},
                  {{"getCover"}, "1"},
                  {{"IsTranquilized"}, "0"},
                  {{"SetTranquilized", "0.25"}, ""},
                  {{"IsTranquilized"}, "0.25"},
                  {{"getControlObject"}, "0"},
                  {{"setActionThread", "NoSuchAction"}, "0"},
                  {{"setArmThreadPlayOnce", "Run_0"}, "1"},
                  {{"getDamageLocation", "0 0 2.1"}, "head middle_middle"},
               });
   EXPECT_EQ(player->mArmPlayOnceTimeScale, 1.0f) << "one argument plays at time scale 1";

   // Two arguments: not held, first person, waiting for the end.
   const std::string stand = "Root_90";
   EXPECT_EQ(callMethod(player, {"setActionThread", stand.c_str(), "0"}), "1");
   EXPECT_FALSE(player->getActionAnimation().holdAtEnd);
   EXPECT_TRUE(player->getActionAnimation().firstPerson);
   EXPECT_TRUE(player->getActionAnimation().waitForEnd);
   // The flags left out keep their defaults: above, first person and waiting stay on; here true
   // sets the hold, false drops first person, and waiting is still the default.
   EXPECT_EQ(callMethod(player, {"setActionThread", "Death1", "true", "false"}), "1");
   EXPECT_TRUE(player->getActionAnimation().holdAtEnd);
   EXPECT_FALSE(player->getActionAnimation().firstPerson);
   EXPECT_TRUE(player->getActionAnimation().waitForEnd);

   // Poses only by their exact numbers.
   run(player, {{{"SetPose", "2"}, ""}});
   EXPECT_EQ(player->getPose(), U32(PlayerData::PronePose));
   // 1.5 is not cut down to 1 and 9 names no pose, so both calls must leave the prone pose from
   // before.
   run(player, {{{"SetPose", "1.5"}, ""}, {{"SetPose", "9"}, ""}});
   EXPECT_EQ(player->getPose(), U32(PlayerData::PronePose));
}

TEST_F(PlayerTest, ScriptControlObjectsAndState)
{
   Player* player = makePlayer();
   Player* other = makePlayer(Point3F(5, 0, 0));
   const std::string id = std::to_string(other->getId());
   EXPECT_EQ(callMethod(player, {"setControlObject", id.c_str()}), "1");
   EXPECT_EQ(callMethod(player, {"getControlObject"}), id);
   // The failed lookup still acts: it returns 0 and drops the link to the other character, so the
   // link is set up again before clearControlObject is tried.
   EXPECT_EQ(callMethod(player, {"setControlObject", "NoSuchObject"}), "0");
   EXPECT_EQ(callMethod(player, {"getControlObject"}), "0") << "a missing name clears it";
   EXPECT_EQ(callMethod(player, {"setControlObject", id.c_str()}), "1");
   EXPECT_EQ(callMethod(player, {"clearControlObject"}), "");
   EXPECT_EQ(other->getControllingObject(), nullptr);

   player->setState(Player::RecoverState, 10);
   EXPECT_EQ(callMethod(player, {"getState"}), "Recover");
   // getState is expected to report being mounted although Recover was set just before and no tick
   // has run to end it.
   other->mountObject(player, 0);
   EXPECT_EQ(callMethod(player, {"getState"}), "Mounted");
   other->unmountObject(player);
   player->setDamageState(ShapeBase::Disabled);
   EXPECT_EQ(callMethod(player, {"getState"}), "Dead");

   // A name the console does not know reads as an empty string, so a non-empty value shows that
   // the variable is registered.
   for (const char* name : {"Player::minWarpTicks", "Player::maxWarpTicks", "Player::maxPredictionTicks",
                            "pref::Player::renderMyPlayer", "pref::Player::renderMyItems", "Player::renderCollision"})
      EXPECT_STRNE(Con::getVariable(name), "") << name;
   EXPECT_STREQ(Con::getVariable("Player::maxPredictionTicks"), "30");
   EXPECT_STREQ(Con::getVariable("Player::minWarpTicks"), "0.5");
}
