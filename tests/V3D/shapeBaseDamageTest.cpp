// The shape object's damage, energy and repair: invincibility, the damage states and their script
// callbacks, the workload callback, repair out of the reserve, the screen effects and the invincibility
// pulse against float32 models, energy through mounts, and the damage animation's pose.
#include "boxShapes.h"
#include "pythonReference.h"

#include "../console/scriptDirFixture.h"
#include "V3D/move.h"
#include "V3D/shapeBase.h"
#include "console/console.h"
#include "ts/tsThread.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
   // Opens inherited members to the tests, so that stored values can be read and set without
   // passing through the accessors. rideOn() writes the mount link directly, and null takes the
   // object off its mount.
   class DamageProbe : public ShapeBase
   {
   public:
      using ShapeBase::mDamageThread;
      using ShapeBase::mEnergy;
      using ShapeBase::mRepairReserve;
      void rideOn(SceneObject* mount) { mMount.object = mount; }
   };

   // Parses one line of the reference script's output into floats. Each number is read as a double
   // and then rounded to F32, so it can be compared exactly with the engine's value. Reading stops
   // at the first thing that is not a number, which gives a shorter vector; the repair and pulse
   // tests check the size for that reason.
   std::vector<F32> values(const std::string& line)
   {
      std::vector<F32> out;
      std::istringstream in(line);
      for (double v; in >> v;)
         out.push_back(F32(v));
      return out;
   }

   /// A named datablock whose script callbacks append "name previous;" to $sbLog.
   class ShapeBaseDamage : public ::testing::Test
   {
   protected:
      // The callbacks are found through the datablock's name, so the functions carry the
      // SbDamageData prefix. The log is cleared last, so that each test starts with an empty one
      // whatever the setup caused.
      void SetUp() override
      {
         Con::evaluate(
            "datablock ShapeBaseData(SbDamageData) { repairRate = 0.0033; };"
            "function SbDamageData::onEnabled(%db, %obj, %prev) { $sbLog = $sbLog @ \"onEnabled \" @ %prev @ \";\"; }"
            "function SbDamageData::onDisabled(%db, %obj, %prev) { $sbLog = $sbLog @ \"onDisabled \" @ %prev @ \";\"; }"
            "function SbDamageData::onDestroyed(%db, %obj, %prev) { $sbLog = $sbLog @ \"onDestroyed \" @ %prev @ "
            "\";\"; }"
            "function SbDamageData::onDamage(%db, %obj, %change) { $sbLog = $sbLog @ \"onDamage \" @ %change @ \";\"; }"
            "function SbDamageData::onWorkload(%db, %obj) { $sbLog = $sbLog @ \"onWorkload;\"; }"
            "function SbDamageData::onTrigger(%db, %obj, %i, %on) { $sbLog = $sbLog @ \"onTrigger \" @ %i @ \" \" @ "
            "%on @ \";\"; }");
         ASSERT_TRUE(Sim::findObject("SbDamageData", data));
         ASSERT_TRUE(shape.onNewDataBlock(data));
         Con::setVariable("$sbLog", "");
      }
      void TearDown() override { Con::evaluate("SbDamageData.delete();"); }
      // Returns what the callbacks have appended since the last call and empties the log. Tests
      // also call it without using the result, to drop the callbacks of a preparing step. The text
      // is copied before the variable is overwritten.
      static std::string log()
      {
         const std::string text = Con::getVariable("$sbLog");
         Con::setVariable("$sbLog", "");
         return text;
      }
      ShapeBaseData* data = nullptr;
      // Held by value and given its datablock directly; the tests tick it by hand without
      // registering it.
      DamageProbe shape;
   };
} // namespace

TEST_F(ShapeBaseDamage, ANewObjectIsInvincible)
{
   EXPECT_TRUE(shape.isInvincible());
   shape.applyDamage(10.0f);
   EXPECT_EQ(shape.getDamageLevel(), 0.0f);
   shape.setInvincible(false);
   shape.applyDamage(10.0f);
   EXPECT_EQ(shape.getDamageLevel(), 10.0f);
   EXPECT_EQ(log(), "onDamage 10;");
   // Negative and zero damage are ignored and call nothing. The log checked below therefore holds
   // a single entry, for the step from 10 to the clamped 100.
   shape.applyDamage(-4.0f);
   shape.applyDamage(0.0f);
   shape.setDamageLevel(500.0f);
   EXPECT_EQ(shape.getDamageLevel(), 100.0f) << "clamped to the maximum";
   shape.setDamageLevel(100.0f);
   EXPECT_EQ(log(), "onDamage 90;") << "no change, no callback";
   EXPECT_EQ(shape.getDamageValue(), 1.0f);
}

TEST_F(ShapeBaseDamage, StateChangesTellScriptWhereTheyCameFrom)
{
   // The starting state is set by enum value and the target by name, as script does it. The names
   // match in any case, as "disabled" and "ENABLED" show.
   struct Case
   {
      ShapeBase::DamageState from;
      const char* to;
      const char* log;
      ShapeBase::DamageState ends;
   };
   using S = ShapeBase;
   // Going from Enabled straight to Destroyed calls onDisabled and then onDestroyed, both with
   // Enabled as the previous state. Going from Destroyed back to Disabled calls nothing, though
   // the state does change.
   const Case cases[] = {
      {S::Enabled, "Destroyed", "onDisabled Enabled;onDestroyed Enabled;", S::Destroyed},
      {S::Enabled, "disabled", "onDisabled Enabled;", S::Disabled},
      {S::Disabled, "Disabled", "", S::Disabled},
      {S::Destroyed, "Disabled", "", S::Disabled},
      {S::Destroyed, "ENABLED", "onEnabled Destroyed;", S::Enabled},
      {S::Disabled, "Destroyed", "onDestroyed Disabled;", S::Destroyed},
      {S::Disabled, "Enabled", "onEnabled Disabled;", S::Enabled},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(ShapeBase::getDamageStateName(c.from)) + " to " + c.to);
      // The object still has the state the previous row ended in, so this step may call script
      // itself. Its entries are dropped before the change under test.
      shape.setDamageState(c.from);
      log();
      EXPECT_TRUE(shape.setDamageState(c.to));
      EXPECT_EQ(log(), c.log);
      EXPECT_EQ(shape.getDamageState(), c.ends);
   }
   EXPECT_FALSE(shape.setDamageState("Broken"));
   EXPECT_EQ(log(), "");

   // Leaving Enabled empties the energy and the repair reserve; energy cannot come back outside Enabled.
   shape.setDamageState(ShapeBase::Enabled);
   shape.setEnergyLevel(50.0f);
   // The reserve is written directly because applyRepair() adds nothing to an undamaged object.
   shape.mRepairReserve = 3.0f;
   shape.setDamageState(ShapeBase::Disabled);
   EXPECT_EQ(shape.mEnergy, 0.0f);
   EXPECT_EQ(shape.mRepairReserve, 0.0f);
   shape.setEnergyLevel(40.0f);
   EXPECT_EQ(shape.mEnergy, 0.0f);
}

TEST_F(ShapeBaseDamage, TheWorkloadCallbackComesWhenTheWholeNumberChanges)
{
   struct Case
   {
      F32 from, to;
      bool called;
   };
   // Only the whole part counts: 9.9 to 10.0 goes from 9 to 10 and calls script, while 10.0 to
   // 10.9 stays at 10. The rule holds downwards too, as 10.1 to 9.95 goes from 10 to 9.
   for (const Case& c : {Case{9.9f, 10.0f, true}, Case{10.0f, 10.9f, false}, Case{10.9f, 10.1f, false},
                         Case{10.1f, 9.95f, true}, Case{50.0f, 500.0f, true}})
   {
      SCOPED_TRACE(c.from);
      shape.setEnergyLevel(c.from);
      log();
      shape.setEnergyLevel(c.to);
      EXPECT_EQ(log(), c.called ? "onWorkload;" : "");
   }
   // Relies on the last row, whose 500 was cut to 100. The workload then takes 30 off, and 70 /
   // 100 gives the value 0.7.
   EXPECT_EQ(shape.getEnergyLevel(), 100.0f) << "clamped to the maximum";
   shape.applyWorkload(30.0f);
   EXPECT_EQ(shape.getEnergyLevel(), 70.0f);
   EXPECT_EQ(shape.getEnergyValue(), 0.7f);
}

TEST_F(ShapeBaseDamage, EnergyRechargesOnlyWhenEnabledAndNotInvincible)
{
   // The rate is added once per tick, so the two ticks after invincibility ends give 2 + 2 = 4.
   // Disabling empties that, and the next tick adds nothing.
   shape.setRechargeRate(2.0f);
   shape.processTick(nullptr);
   EXPECT_EQ(shape.getEnergyLevel(), 0.0f) << "invincible";
   shape.setInvincible(false);
   shape.processTick(nullptr);
   shape.processTick(nullptr);
   EXPECT_EQ(shape.getEnergyLevel(), 4.0f);
   shape.setDamageState(ShapeBase::Disabled);
   shape.processTick(nullptr);
   EXPECT_EQ(shape.getEnergyLevel(), 0.0f);
}

TEST_F(ShapeBaseDamage, RepairOutOfTheReserveMatchesAFloat32Model)
{
   shape.setInvincible(false);
   // The object has no damage yet, so the repair is dropped and not saved for later.
   shape.applyRepair(5.0f);
   EXPECT_EQ(shape.mRepairReserve, 0.0f) << "nothing to repair";
   shape.setDamageLevel(6.0f);
   shape.applyRepair(5.0f);
   EXPECT_EQ(shape.mRepairReserve, 5.0f);
   // Drops the entry made by setting the damage to 6, so the log starts with the first repairing
   // tick.
   log();

   // A reserve of 5 spent at 0.0033 a tick lasts 5 / 0.0033, about 1515.2, so 1516 ticks. The
   // remaining ticks run with the reserve empty and must change nothing.
   const S32 ticks = 1600;
   const std::vector<F32> want =
      values(reference::run("shapeDamage.py", "repair 6 5 0.0033 " + std::to_string(ticks) + "\n").at(0));
   ASSERT_EQ(want.size(), size_t(ticks));
   for (S32 i = 0; i < ticks; i++)
   {
      shape.processTick(nullptr);
      // The comparison is exact, so the order and precision of the float operations in the tick
      // must stay the same as in the model. A tolerance would hide a rounding difference that
      // builds up over the run.
      ASSERT_EQ(shape.getDamageLevel(), want[i]) << "tick " << i;
   }
   EXPECT_EQ(shape.mRepairReserve, 0.0f);
   EXPECT_NEAR(shape.getDamageLevel(), 1.0f, 1e-3f);
   // Each repairing tick told script; the last ticks changed nothing and said nothing.
   const std::string text = log();
   // rfind with position 0 can match only at the start, which makes this a test for a prefix.
   EXPECT_EQ(text.rfind("onDamage -0.0033", 0), 0u) << text.substr(0, 40);
   size_t changes = 0, told = 0;
   // Counts the ticks on which the model's damage differs from the tick before, with the starting
   // damage of 6 before the first one. That count must equal the number of onDamage entries.
   for (S32 i = 0; i < ticks; i++)
      changes += want[i] != (i ? want[i - 1] : 6.0f);
   for (size_t at = text.find("onDamage"); at != std::string::npos; at = text.find("onDamage", at + 1))
      told++;
   EXPECT_EQ(told, changes);
   EXPECT_LT(changes, size_t(ticks));

   // A repair rate takes damage off every tick on top of the reserve.
   shape.setRepairRate(-1.0f);
   EXPECT_EQ(shape.getRepairRate(), 0.0f);
   // The reserve is empty by now, so the tick takes off the rate of 0.25 and nothing else.
   shape.setRepairRate(0.25f);
   shape.processTick(nullptr);
   EXPECT_EQ(shape.getDamageLevel(), want.back() - 0.25f);
}

TEST_F(ShapeBaseDamage, TheScreenEffectsFadeAsAFloat32ModelDoes)
{
   // The two effects have different limits: white-out is cut at 1.5, and damage flash is kept
   // between 0 and 1.
   shape.setWhiteOut(2.0f);
   EXPECT_EQ(shape.getWhiteOut(), 1.5f);
   shape.setDamageFlash(2.0f);
   EXPECT_EQ(shape.getDamageFlash(), 1.0f);
   shape.setDamageFlash(-1.0f);
   EXPECT_EQ(shape.getDamageFlash(), 0.0f);
   shape.setDamageFlash(0.5f);

   const std::vector<std::string> lines = reference::run("shapeDamage.py", "fade 1.5 0.007 216\nfade 0.5 0.007 216\n");
   const std::vector<F32> whiteOut = values(lines.at(0)), flash = values(lines.at(1));
   // White-out needs 1.5 / 0.007, about 214.3 steps. After 214 ticks (index 213) about 0.002 is
   // left, and tick 215 stops at 0 instead of going negative. The flash starts at 0.5 and is gone
   // after 72 ticks, so the later ticks check that it stays at 0.
   for (S32 i = 0; i < 216; i++)
   {
      shape.processTick(nullptr);
      ASSERT_EQ(shape.getWhiteOut(), whiteOut[i]) << "tick " << i;
      ASSERT_EQ(shape.getDamageFlash(), flash[i]) << "tick " << i;
   }
   EXPECT_GT(whiteOut[213], 0.0f);
   EXPECT_EQ(whiteOut[214], 0.0f) << "gone after 215 ticks";

   // The steps are script globals.
   EXPECT_STREQ(Con::getVariable("$SB::DFDec"), "0.007");
   EXPECT_STREQ(Con::getVariable("$SB::WODec"), "0.007");
   EXPECT_STREQ(Con::getVariable("$pref::environmentMaps"), "1");
   // A changed step takes effect on the next tick, where 1.0 - 0.5 leaves 0.5.
   Con::setVariable("$SB::WODec", "0.5");
   shape.setWhiteOut(1.0f);
   shape.processTick(nullptr);
   EXPECT_EQ(shape.getWhiteOut(), 0.5f);
   // Script globals outlive the fixture, so the step is put back for the tests that run after this
   // one.
   Con::setVariable("$SB::WODec", "0.007");
}

TEST_F(ShapeBaseDamage, TheInvincibilityEffectPulsesOnClientsAsAFloat32ModelDoes)
{
   // The server only marks the effect for its clients.
   shape.setupInvincibleEffect(2.0f, 0.05f);
   EXPECT_EQ(shape.getInvincibleEffect(), 0.0f);
   EXPECT_NE(shape.getDirtyMask() & ShapeBase::InvincibleMask, 0u);

   DamageProbe client;
   // The mark must come before setupInvincibleEffect(), which acts differently on a server object
   // and a ghost.
   client.markAsGhost(1);
   client.setupInvincibleEffect(2.0f, 0.05f);
   // Two seconds take 128 frames of 1/64 s, so 150 frames run past the end and show that the
   // effect stays at 0.
   const S32 frames = 150;
   // A power of two is exact in binary and is written in full as 0.015625, so the model and the
   // engine add up the same time.
   const F32 dt = 1.0f / 64.0f; // exact in the request's text
   const std::vector<F32> want =
      values(reference::run("shapeDamage.py", "pulse 2 0.05 0.015625 " + std::to_string(frames) + "\n").at(0));
   ASSERT_EQ(want.size(), size_t(frames));
   for (S32 i = 0; i < frames; i++)
   {
      client.advanceTime(dt);
      ASSERT_EQ(client.getInvincibleEffect(), want[i]) << "frame " << i;
   }
   EXPECT_EQ(client.getInvincibleEffect(), 0.0f) << "over after two seconds";
}

TEST_F(ShapeBaseDamage, TriggersOfTheMoveReachScriptWhenTheyChange)
{
   Move move;
   move.trigger[0] = true;
   move.trigger[8] = true;
   // Triggers are compared with those of the move before. Both are newly pressed here and are
   // reported in index order; the same move again reports nothing.
   shape.processTick(&move);
   EXPECT_EQ(log(), "onTrigger 0 1;onTrigger 8 1;");
   shape.processTick(&move);
   EXPECT_EQ(log(), "");
   move.trigger[0] = false;
   shape.processTick(&move);
   EXPECT_EQ(log(), "onTrigger 0 0;");
   // A tick without a move leaves the triggers as they were: trigger 8 is still held, and no
   // release is reported.
   shape.processTick(nullptr);
   EXPECT_EQ(log(), "");
}

TEST_F(ShapeBaseDamage, EnergyComesFromTheEndOfAChainOfMounts)
{
   Con::evaluate("datablock ShapeBaseData(SbRiderData) { inheritEnergyFromMount = true; };");
   ShapeBaseData* riderData = nullptr;
   ASSERT_TRUE(Sim::findObject("SbRiderData", riderData));
   DamageProbe rider, seat;
   ASSERT_TRUE(rider.onNewDataBlock(riderData));
   ASSERT_TRUE(seat.onNewDataBlock(riderData));
   // The chain runs from rider to seat to shape. The first two inherit energy, while shape's
   // datablock does not ask for it, so the search ends at shape.
   rider.rideOn(&seat);
   seat.rideOn(&shape);
   shape.setMaxEnergy(50.0f);

   // Both the write and the reads go through to shape, whose maximum of 50 also sets the scale: 30
   // / 50 = 0.6 is what seat reports. The single onWorkload entry comes from shape's datablock.
   rider.setEnergyLevel(30.0f);
   EXPECT_EQ(shape.mEnergy, 30.0f);
   EXPECT_EQ(rider.mEnergy, 0.0f);
   EXPECT_EQ(seat.mEnergy, 0.0f);
   EXPECT_EQ(rider.getEnergyLevel(), 30.0f);
   EXPECT_EQ(seat.getEnergyValue(), 0.6f);
   EXPECT_EQ(log(), "onWorkload;");

   // Without a mount the object keeps its own energy.
   rider.rideOn(nullptr);
   rider.setEnergyLevel(7.0f);
   EXPECT_EQ(rider.getEnergyLevel(), 7.0f);
   seat.rideOn(nullptr);
   Con::evaluate("SbRiderData.delete();");
}

namespace
{
   class ShapeBaseDamagePose : public ScriptDirTest
   {
   };
}

TEST_F(ShapeBaseDamagePose, TheDamageAnimationFollowsTheDamageUpToTheDestroyedLevel)
{
   // The sequence named Damage gives the object its damage thread.
   write("damage.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}],
      "sequences": [{"name": "Damage"}, {"name": "Visibility"}]})"));
   // Declared before the shape that uses it, so it is destroyed after it. It is not registered, so
   // preload() is called by hand to load the file.
   ShapeBaseData data;
   data.shapeFile = StringTable::insert((root() + ":/damage.dts").c_str());
   data.destroyedLevel = 50.0f;
   String error;
   ASSERT_TRUE(data.preload(true, error)) << error.utf8();
   DamageProbe shape;
   ASSERT_TRUE(shape.onNewDataBlock(&data));
   // The loop below reads through this pointer, so the test must stop here if it is null.
   ASSERT_NE(shape.mDamageThread, nullptr);
   shape.setInvincible(false);

   struct Case
   {
      F32 damage;
      ShapeBase::DamageState state;
      F32 pos;
   };
   // The position is the damage divided by the destroyed level of 50, at most 1: 25 gives 0.5, and
   // 80 gives 1 while Disabled. In the Destroyed state, damage of 80 puts the pose back at 0,
   // while 10, below the level, still gives 10 / 50 = 0.2.
   for (const Case& c : {Case{25.0f, ShapeBase::Enabled, 0.5f}, Case{50.0f, ShapeBase::Enabled, 1.0f},
                         Case{80.0f, ShapeBase::Disabled, 1.0f}, Case{80.0f, ShapeBase::Destroyed, 0.0f},
                         Case{10.0f, ShapeBase::Destroyed, 0.2f}})
   {
      SCOPED_TRACE(c.damage);
      shape.setDamageState(c.state);
      shape.setDamageLevel(c.damage);
      // Called directly, so the pose is brought up to date for the row's state and damage without
      // running a tick.
      shape.updateDamageLevel();
      EXPECT_FLOAT_EQ(shape.mDamageThread->getPos(), c.pos);
   }
}
