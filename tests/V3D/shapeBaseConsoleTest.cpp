// ShapeBase's script methods for damage, energy and state as a table of calls and what they return, on a
// server object and on a client one, where the server's setters do nothing.
#include "../console/scriptDirFixture.h"
#include "V3D/shapeBase.h"
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   // One row of a test table. argv holds the method name first and then its arguments, all as
   // script text. The result is compared as text too, so a number must match in its printed form,
   // "0.2" and not 0.2f.
   struct Call
   {
      std::vector<const char*> argv; ///< the method and its arguments
      const char* result;            ///< what it returns ("" for nothing)
   };

   // SetUp registers one named datablock, make() builds an object on it, and run() plays a table
   // of calls against that object. Each test deletes its objects before TearDown deletes the
   // datablock.
   class ShapeBaseConsole : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         Con::evaluate("datablock ShapeBaseData(SbConsoleData) { mass = 1; };");
         ASSERT_TRUE(Sim::findObject("SbConsoleData", data));
      }
      void TearDown() override { Con::evaluate("SbConsoleData.delete();"); }

      // Returns a registered object that the caller must end with deleteObject(). The ghost mark
      // is set before the datablock and the registration, so both already run as they would on a
      // client.
      ShapeBase* make(bool client)
      {
         auto* shape = new ShapeBase;
         if (client)
            shape->markAsGhost(1);
         // EXPECT is used because ASSERT returns without a value, which does not compile in a
         // function that returns a pointer.
         EXPECT_TRUE(shape->setDataBlock(data));
         EXPECT_TRUE(shape->registerObject());
         return shape;
      }
      // Plays the rows in order on one object, so a row depends on the state left by the rows
      // above it. A mismatch is reported and the remaining rows still run.
      static void run(ShapeBase* shape, const std::vector<Call>& calls)
      {
         for (const Call& c : calls)
         {
            // The call is joined into one line, such as "setInvincibleMode 2 0.05", so that a
            // failure names its row.
            std::string text = c.argv[0];
            for (size_t i = 1; i < c.argv.size(); i++)
               text += std::string(" ") + c.argv[i];
            EXPECT_EQ(callMethod(shape, c.argv), c.result) << text;
         }
      }
      ShapeBaseData* data = nullptr;
   };
} // namespace

TEST_F(ShapeBaseConsole, DamageEnergyAndStateOnTheServer)
{
   ShapeBase* shape = make(false);
   // The first applyDamage is lost because a new object is invincible. With the maximum at 50,
   // damage of 10 reads as 10 / 50 = 0.2, the -5 is ignored and 80 is clamped to 50. Energy set to
   // 90 is clamped to 60, and a workload of 15 leaves 45 until Disabled empties it. As a flag,
   // "0.5" counts as true and "no" as false. The unknown state "Broken" returns 0 and leaves the
   // object Enabled.
   run(shape, {
                 {{"isInvincible"}, "1"},
                 {{"applyDamage", "10"}, ""},
                 {{"getDamageLevel"}, "0"},
                 {{"setInvincible", "FALSE"}, ""},
                 {{"isInvincible"}, "0"},
                 {{"setInvincible", "TRUE"}, ""},
                 {{"isInvincible"}, "1"},
                 {{"setInvincible", "0"}, ""},
                 {{"isInvincible"}, "0"},
                 {{"setInvincible", "0.5"}, ""},
                 {{"isInvincible"}, "1"},
                 {{"setInvincible", "no"}, ""},
                 {{"isInvincible"}, "0"},
                 {{"setMaxDamage", "50"}, ""},
                 {{"getMaxDamage"}, "50"},
                 {{"applyDamage", "10"}, ""},
                 {{"applyDamage", "-5"}, ""},
                 {{"getDamageLevel"}, "10"},
                 {{"getDamagePercent"}, "0.2"},
                 {{"setDamageLevel", "80"}, ""},
                 {{"getDamageLevel"}, "50"},
                 {{"applyRepair", "5"}, ""},
                 {{"setRepairRate", "-2"}, ""},
                 {{"getRepairRate"}, "0"},
                 {{"setRepairRate", "0.5"}, ""},
                 {{"getRepairRate"}, "0.5"},
                 {{"setMaxEnergy", "60"}, ""},
                 {{"getMaxEnergy"}, "60"},
                 {{"setEnergyLevel", "90"}, ""},
                 {{"getEnergyLevel"}, "60"},
                 {{"getEnergyPercent"}, "1"},
                 {{"applyWorkload", "15"}, ""},
                 {{"getEnergyLevel"}, "45"},
                 {{"setRechargeRate", "-1.5"}, ""},
                 {{"getRechargeRate"}, "-1.5"},
                 {{"getDamageState"}, "Enabled"},
                 {{"isEnabled"}, "1"},
                 {{"setDamageState", "Broken"}, "0"},
                 {{"setDamageState", "disabled"}, "1"},
                 {{"getDamageState"}, "Disabled"},
                 {{"isDisabled"}, "1"},
                 {{"isDestroyed"}, "0"},
                 {{"getEnergyLevel"}, "0"},
                 {{"setDamageState", "Destroyed"}, "1"},
                 {{"isDestroyed"}, "1"},
                 {{"isEnabled"}, "0"},
                 {{"setTeamId", "-3"}, ""},
                 {{"getTeamId"}, "0"},
                 {{"setTeamId", "2.5"}, ""},
                 {{"getTeamId"}, "2.5"},
                 {{"setRecoilMod", "0.75"}, ""},
                 {{"getRecoilMod"}, "0.75"},
                 {{"getAnimTimeScale"}, "3"},
                 {{"setAnimTimeScale", "1.5"}, ""},
                 {{"getAnimTimeScale"}, "1.5"},
                 {{"setDamageFlash", "4"}, ""},
                 {{"getDamageFlash"}, "1"},
                 {{"setWhiteOut", "2"}, ""},
                 {{"getWhiteOut"}, "1.5"},
                 {{"setInvincibleMode", "2", "0.05"}, ""},
                 {{"setDamageVector", "0 0 0"}, ""},
              });
   // The last row passed a zero vector, which has no length to divide by.
   EXPECT_EQ(shape->getDamageDirection(), Point3F(0, 0, 1)) << "no direction leaves straight up";
   // The vector has length 5, so it is normalised to 3 / 5 = 0.6 and 4 / 5 = 0.8.
   callMethod(shape, {"setDamageVector", "3 0 4"});
   EXPECT_EQ(shape->getDamageDirection(), Point3F(0.6f, 0, 0.8f));
   // On a server, setInvincibleMode shows up as this dirty bit, which has to be read before the
   // object is deleted.
   EXPECT_NE(shape->getDirtyMask() & ShapeBase::InvincibleMask, 0u);
   shape->deleteObject();
}

TEST_F(ShapeBaseConsole, TheServersSettersAreInertOnAClient)
{
   ShapeBase* shape = make(true);
   // Setters return nothing on either side, so each one is followed by its getter. The maxima
   // still read 100, and the flash and white-out stay at 0.
   run(shape, {
                 {{"setMaxDamage", "50"}, ""},
                 {{"getMaxDamage"}, "100"},
                 {{"setMaxEnergy", "60"}, ""},
                 {{"getMaxEnergy"}, "100"},
                 {{"setDamageFlash", "0.5"}, ""},
                 {{"getDamageFlash"}, "0"},
                 {{"setWhiteOut", "1"}, ""},
                 {{"getWhiteOut"}, "0"},
                 // A client starts the invincibility effect itself.
                 {{"setInvincibleMode", "2", "0.05"}, ""},
              });
   // The effect is worked out as time advances, so a short step is needed before it can be read as
   // above zero.
   shape->advanceTime(0.01f);
   EXPECT_EQ(callMethod(shape, {"getDamageLevel"}), "0");
   EXPECT_GT(shape->getInvincibleEffect(), 0.0f);
   shape->deleteObject();
}

TEST_F(ShapeBaseConsole, ThreadsSoundsAndLooksWithoutAShape)
{
   ShapeBase* shape = make(false);
   // With no shape loaded, the thread calls return 0 whatever the slot, and the target count is
   // -1, not 0. SbConsoleData is a ShapeBaseData block and no sound, and playAudio returns 0 for
   // it, while stopAudio returns 1 even with nothing playing. Shape name and hiding need no shape,
   // so they change and read back as usual.
   run(shape, {
                 {{"playThread", "0", "spin"}, "0"},
                 {{"playThread", "0"}, "0"},
                 {{"stopThread", "3"}, "0"},
                 {{"pauseThread", "0"}, "0"},
                 {{"setThreadDir", "1", "1"}, "0"},
                 {{"setThreadTimeScale", "9", "2"}, "0"},
                 {{"playAudio", "0", "SbConsoleData"}, "0"},
                 {{"stopAudio", "0"}, "1"},
                 {{"getTargetCount"}, "-1"},
                 {{"getTargetName", "0"}, ""},
                 {{"getModelFile"}, ""},
                 {{"getShapeName"}, ""},
                 {{"getSkinName"}, ""},
                 {{"setShapeName", "Crate"}, ""},
                 {{"getShapeName"}, "Crate"},
                 {{"isHidden"}, "0"},
                 {{"setHidden", "true"}, ""},
                 {{"isHidden"}, "1"},
                 {{"setHidden", "0"}, ""},
                 {{"isHidden"}, "0"},
                 {{"canCloak"}, "1"},
                 {{"startFade", "100", "0", "1"}, ""},
              });
   shape->deleteObject();

   // On a client the names are the server's to set.
   ShapeBase* ghost = make(true);
   // The same kind of object, marked as a ghost, keeps its empty names and stays uncloaked after
   // the setters run.
   run(ghost, {
                 {{"setShapeName", "Crate"}, ""},
                 {{"getShapeName"}, ""},
                 {{"setSkinName", "red"}, ""},
                 {{"getSkinName"}, ""},
                 {{"setCloaked", "1"}, ""},
                 {{"isCloaked"}, "0"},
              });
   ghost->deleteObject();
}
