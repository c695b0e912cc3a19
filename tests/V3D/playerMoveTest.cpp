// Player::updateMove tick by tick against the numpy model of its rules (playerModel.py move): the engine's
// state before each tick, the move and the contact record it found go to the model, and both sides'
// states after the move must agree.
#include "playerFixture.h"

#include "console/objects/simEvents.h"
#include "support/runTool.h"

#include <cstdio>
#include <map>
#include <random>
#include <sstream>

using playerfixture::PlayerTest;

namespace
{
   /// A character whose container values (water, buoyancy, drag, zones) a test sets itself.
   class Swimmer : public Player
   {
   public:
      using ShapeBase::mAppliedForce;
      using ShapeBase::mBuoyancy;
      using ShapeBase::mDrag;
      using ShapeBase::mGravityMod;
      using ShapeBase::mLiquidHeight;
      using ShapeBase::mWaterCoverage;
      using ShapeBase::mEnergy;
   };

   // Nine significant digits bring an F32 back unchanged from text, so the model starts from the
   // very values the engine holds and not from rounded ones.
   std::string num(F64 v)
   {
      char text[40];
      dSprintf(text, sizeof(text), "%.9g", v);
      return text;
   }

   std::string vec(const Point3F& p) { return "[" + num(p.x) + "," + num(p.y) + "," + num(p.z) + "]"; }

   // The order is force, forward, backward, side. dataJson builds its "stand" group in the same
   // order, so a change here has to be made there too.
   std::string group(const PlayerData::SpeedGroup& g)
   {
      return "[" + num(g.force) + "," + num(g.forward) + "," + num(g.backward) + "," + num(g.side) + "]";
   }

   // Gives the first request line, which every later tick of the scenario relies on. The mass
   // comes from the caller because it is read off the character and not off the datablock.
   std::string dataJson(const PlayerData& d, F32 mass)
   {
      std::string out = "{\"data\":{";
      // The names become the JSON keys, so they must match what the model looks up. Each entry
      // ends with a comma, which means something must follow the list; jumpDelay does, and so it
      // has no leading comma.
      const std::pair<const char*, F32> fields[] = {
         {"minLookAngle", d.minLookAngle},     {"maxLookAngle", d.maxLookAngle},
         {"maxFreelookAngle", d.maxFreelookAngle}, {"mass", mass},
         {"minRunEnergy", d.minRunEnergy},     {"runEnergyDrain", d.runEnergyDrain},
         {"runForce", d.runForce},             {"airControl", d.airControl},
         {"minJumpEnergy", d.minJumpEnergy},   {"maxJumpSpeed", d.maxJumpSpeed},
         {"minJumpSpeed", d.minJumpSpeed},     {"jumpForce", d.jumpForce},
         {"jumpEnergyDrain", d.jumpEnergyDrain}, {"jetMinJumpEnergy", d.jetMinJumpEnergy},
         {"jetJumpForce", d.jetJumpForce},     {"jetMaxJumpSpeed", d.jetMaxJumpSpeed},
         {"jetMinJumpSpeed", d.jetMinJumpSpeed}, {"jetJumpEnergyDrain", d.jetJumpEnergyDrain},
         {"horizResistSpeed", d.horizResistSpeed}, {"horizMaxSpeed", d.horizMaxSpeed},
         {"horizResistFactor", d.horizResistFactor}, {"upResistSpeed", d.upResistSpeed},
         {"upMaxSpeed", d.upMaxSpeed},         {"upResistFactor", d.upResistFactor},
      };
      for (const auto& [name, value] : fields)
         out += std::string("\"") + name + "\":" + num(value) + ",";
      // Standing has no SpeedGroup of its own in the datablock. One is put together from runForce
      // and the three maximum speeds, which gives the model all poses in one form.
      out += "\"jumpDelay\":" + std::to_string(d.jumpDelay) + ",\"jumpTowardsNormal\":" +
             (d.jumpTowardsNormal ? "true" : "false") + ",\"swim\":" + group(d.swim) + ",\"crouch\":" +
             group(d.crouch) + ",\"prone\":" + group(d.prone) + ",\"shotgun\":" + group(d.shotgun) +
             ",\"sniper\":" + group(d.sniper) + ",\"machinegun\":" + group(d.machinegun) + ",\"revo\":" +
             group(d.revo) + ",\"stand\":" +
             group({d.runForce, d.maxForwardSpeed, d.maxBackwardSpeed, d.maxSideSpeed}) + "}}";
      return out;
   }

   // Takes the state as it is at the call, so it has to run before updateMove changes it. The
   // object is left without its closing brace; the test appends run, jump and normal and then
   // closes it.
   std::string stateJson(Player& p, bool exact)
   {
      std::string s = "{";
      s += "\"vel\":" + vec(p.getVelocity()) + ",\"coverage\":" + num(p.getWaterCoverage());
      s += ",\"pitch\":" + num(p.mHead.x) + ",\"headYaw\":" + num(p.mHead.z) + ",\"yaw\":" + num(p.mRot.z);
      s += ",\"tranq\":" + num(p.mTranquilizer) + ",\"time\":" + std::to_string(Sim::getCurrentTime());
      s += ",\"tpitch\":" + num(p.mTPitch) + ",\"tyaw\":" + num(p.mTYaw) + ",\"thirdPerson\":false";
      s += ",\"moveAngle\":" + std::to_string(p.mMoveAngle) + ",\"pose\":" + std::to_string(p.getPose());
      s += ",\"gravityMod\":" + num(p.getGravityModifier()) + ",\"energy\":" + num(p.getEnergyLevel());
      s += std::string(",\"jetting\":") + (p.mJetting ? "true" : "false");
      s += std::string(",\"jumping\":") + (p.mJumping ? "true" : "false");
      s += std::string(",\"falling\":") + (p.mFalling ? "true" : "false");
      s += ",\"jumpNormal\":" + vec(p.mJumpSurfaceNormal) + ",\"jumpDelay\":" + std::to_string(p.mJumpDelay);
      s += ",\"jumpContact\":" + std::to_string(p.mJumpSurfaceLastContact);
      s += ",\"contactTimer\":" + std::to_string(p.mContactTimer);
      s += ",\"appliedForce\":" + vec(p.getAppliedForce()) + ",\"scaleZ\":" + num(p.getScale().z);
      s += ",\"buoyancy\":" + num(p.getBuoyancy()) + ",\"posZ\":" + num(p.getPosition().z);
      s += ",\"liquidHeight\":" + num(p.getLiquidHeight()) + ",\"drag\":" + num(p.getDrag());
      s += std::string(",\"exactPlayer\":") + (exact ? "true" : "false");
      s += ",\"missingPoses\":[5,6,7]";
      return s; // the contact record follows once the engine has found it
   }

   // Expects a move that has already been clamped. freeLook is written as a fixed false, which
   // holds because the test leaves that field of its moves alone.
   std::string moveJson(const Move& m)
   {
      std::string s = "{\"x\":" + num(m.x) + ",\"y\":" + num(m.y) + ",\"z\":" + num(m.z) + ",\"yaw\":" + num(m.yaw) +
                      ",\"pitch\":" + num(m.pitch) + ",\"freeLook\":false,\"trigger\":[";
      for (U32 i = 0; i < Move::MaxTriggerKeys; i++)
         s += std::string(i ? "," : "") + (m.trigger[i] ? "true" : "false");
      return s + "]}";
   }

   // Writes name=value words parted by blanks, with commas inside the velocity. differences()
   // splits on exactly these signs, so a value must never contain a blank.
   std::string engineState(Player& p)
   {
      char line[512];
      const VectorF v = p.getVelocity();
      dSprintf(line, sizeof(line),
               "pitch=%.9g yaw=%.9g headYaw=%.9g vel=%.9g,%.9g,%.9g energy=%.9g jumpDelay=%d jumpContact=%d "
               "contactTimer=%d pose=%d jumping=%d jetting=%d falling=%d moveAngle=%d",
               F64(p.mHead.x), F64(p.mRot.z), F64(p.mHead.z), F64(v.x), F64(v.y), F64(v.z),
               F64(p.getEnergyLevel()), p.mJumpDelay, p.mJumpSurfaceLastContact,
               p.mContactTimer, p.getPose(), p.mJumping, p.mJetting, p.mFalling, p.mMoveAngle);
      return line;
   }

   /// Fields of two state lines that differ by more than float noise.
   std::string differences(const std::string& engine, const std::string& model)
   {
      std::map<std::string, std::string> a, b;
      const auto split = [](const std::string& line, std::map<std::string, std::string>& into) {
         std::istringstream in(line);
         for (std::string item; in >> item;)
            into[item.substr(0, item.find('='))] = item.substr(item.find('=') + 1);
      };
      split(engine, a);
      split(model, b);
      std::string out;
      // The engine's fields lead the comparison. A field the model left out reads as an empty
      // string and counts as different, while an extra field in the model's line is not looked at.
      for (const auto& [name, value] : a)
      {
         // Values are compared number by number: vel has three parts, the others one. A model
         // value with fewer parts than the engine's ends the loop as a difference.
         std::istringstream x(value), y(b[name]);
         bool same = true;
         for (std::string p, q; std::getline(x, p, ',');)
         {
            if (!std::getline(y, q, ','))
            {
               same = false;
               break;
            }
            const double u = std::stod(p), w = std::stod(q);
            // The tolerance is relative with a floor for small values: 0.0002 for anything up to
            // 1, and 0.01 for a velocity of 50. Flags and small counts therefore have to match
            // exactly, since a pose of 3 against 4 is off by far more than 0.0006.
            same = same && std::fabs(u - w) <= 2e-4 * std::max(1.0, std::fabs(u));
         }
         if (!same)
            out += name + " engine " + value + " model " + b[name] + "; ";
      }
      return out;
   }

   // Filled by position in the table below, so the order of the members matters. slope stands last
   // and has a default, which lets the level scenarios leave it out.
   struct Scenario
   {
      const char* name;
      const char* fields;      ///< of the datablock
      Point3F start;
      bool floor;              ///< a floor under the start
      bool exact;              ///< a plain Player (else the Swimmer)
      F32 coverage, buoyancy, drag, tranquilizer;
      VectorF appliedForce;
      VectorF startVelocity;
      F32 energy;
      F32 triggerChance;       ///< of each trigger per tick
      F32 slope = 0.0f;        ///< degrees of a ramp under the start instead of a floor
   };
} // namespace

// Each tick records the state before the move, lets the engine move, then records the result. The
// model runs once per scenario over all recorded ticks. As every request carries the engine's own
// state, a small deviation in one tick can't grow over the following ones.
TEST_F(PlayerTest, UpdateMoveMatchesTheModelTickByTick)
{
   const Scenario scenarios[] = {
      {"standing and running", "", {0, 0, 0}, true, true, 0, 0, 0, 0, {}, {}, 0, 0.0f},
      {"jumping and crouching", "jumpDelay = 3;", {0, 0, 0}, true, true, 0, 0, 0, 0, {}, {}, 0, 0.15f},
      {"airborne", "", {0, 0, 500}, false, true, 0, 0, 0, 0, {}, {}, 0, 0.0f},
      {"air control", "airControl = 0.5;", {0, 0, 500}, false, true, 0, 0, 0, 0, {}, {}, 0, 0.0f},
      {"low energy", "minRunEnergy = 5;", {0, 0, 0}, true, true, 0, 0, 0, 0, {}, {3, 4, 0}, 0, 0.0f},
      {"resistances", "horizResistSpeed = 5; horizMaxSpeed = 12; upResistSpeed = 4; upMaxSpeed = 9;", {0, 0, 500},
       false, true, 0, 0, 0, 0, {}, {20, -15, 30}, 0, 0.0f},
      {"jetting", "jetJumpForce = 400; jetMaxJumpSpeed = 30;", {0, 0, 0}, true, true, 0, 0, 0, 0, {}, {}, 30, 0.3f},
      {"swimming", "", {0, 0, 50}, false, false, 0.8f, 1.2f, 0.5f, 0, {}, {}, 10, 0.0f},
      {"buoyancy and drag", "", {0, 0, 50}, false, false, 0.3f, 0.7f, 2.0f, 0, {40, 0, 90}, {1, 2, 3}, 0, 0.0f},
      {"tranquilized", "", {0, 0, 0}, true, true, 0, 0, 0, 0.4f, {}, {}, 0, 0.0f},
      // Standing and running on a 30 degree ramp: the request is bent into the surface.
      {"slope", "", {0, 0, 50 * 0.57735027f + 0.001f}, false, true, 0, 0, 0, 0, {}, {}, 0, 0.05f, 30.0f},
   };
   // The fixed seed repeats the same moves on every run. One generator serves all scenarios, so
   // adding one in the middle or changing its number of draws gives the later ones other moves.
   std::mt19937 random(79);
   for (const Scenario& sc : scenarios)
   {
      SCOPED_TRACE(sc.name);
      // The last scenario's objects go in reverse order of their making, and before the datablock
      // its character used. Clearing the list afterwards drops the dead pointers.
      for (auto it = made.rbegin(); it != made.rend(); ++it)
         (*it)->deleteObject();
      made.clear();
      // Each scenario makes its datablock under the same name, so the previous one has to be gone
      // first. On the first pass there is none, hence the isObject test.
      Con::evaluate("if (isObject(PlOther)) PlOther.delete();");
      makeData("PlOther", sc.fields);
      if (sc.floor)
         makeBox({-200, -200, -1}, {200, 200, 0});
      // The slope scenario starts at 50 * tan(30 degrees) + 0.001, about 28.87, which has to fit
      // the height of the ramp made here.
      if (sc.slope > 0.0f)
         makeRamp(sc.slope);
      // Plain characters take the container's values; the swimmer (a subclass, which never falls) the test's.
      Player* p = sc.exact ? makePlayer<Player>(sc.start, "PlOther") : makePlayer<Swimmer>(sc.start, "PlOther");
      // Velocity and tranquilizer are set once and then develop with the ticks, unlike the energy,
      // which is set anew each tick.
      p->setVelocity(sc.startVelocity);
      p->mTranquilizer = sc.tranquilizer;

      // The request text is one datablock line followed by one line per tick, while the engine
      // vector gets one entry per tick. That keeps answer i and engine[i] on the same tick.
      std::string requests = dataJson(*p->getPlayerData(), p->getMass()) + "\n";
      std::vector<std::string> engine;
      std::uniform_real_distribution<F32> axis(-1.0f, 1.0f), turn(-0.1f, 0.1f), chance(0.0f, 1.0f);
      int tilted = 0; // ticks run on a surface that is not level
      for (int tick = 0; tick < 60; tick++)
      {
         // Container values as the water and zones give them (reset by each position update).
         if (!sc.exact)
         {
            // The cast holds because makePlayer<Swimmer> made every character whose scenario is
            // not exact.
            auto* swimmer = static_cast<Swimmer*>(p);
            swimmer->mWaterCoverage = sc.coverage;
            swimmer->mBuoyancy = sc.buoyancy;
            swimmer->mDrag = sc.drag;
            swimmer->mAppliedForce = sc.appliedForce;
            swimmer->mLiquidHeight = sc.start.z + 1.0f;
         }
         // Refilling the energy here keeps a scenario in its intended range: without it, jetting
         // at 30 could run dry, and the low-energy case at 0 could recharge past its minRunEnergy
         // of 5.
         p->setEnergyLevel(sc.energy);
         Move move;
         // The stick rests in ticks 0 to 3, 20 to 23 and 40 to 43, so standing still and starting
         // off are covered along with running.
         move.x = tick % 20 < 4 ? 0.0f : axis(random);
         move.y = tick % 20 < 4 ? 0.0f : axis(random);
         move.z = axis(random);
         move.yaw = turn(random);
         move.pitch = turn(random);
         for (bool& trigger : move.trigger)
            trigger = chance(random) < sc.triggerChance;
         // Clamping comes before the move is used or written down, so engine and model work from
         // the same values.
         move.clamp();

         // The order matters: the state is taken first, the collision set must be ready before the
         // move looks for contacts, and the contact record can be read only after updateMove has
         // filled it.
         std::string state = stateJson(*p, sc.exact);
         p->updateWorkingCollisionSet();
         p->updateState();
         p->updateMove(&move);
         const Player::ContactInfo& c = p->getContactInfo();
         // Without a contact the stored normal may be left from earlier, so the model gets a zero
         // vector instead.
         const VectorF normal = c.contacted ? c.contactNormal : VectorF(0, 0, 0);
         // A 30 degree ramp has a normal with z = cos 30 = 0.866, below the 0.95 limit; a level
         // floor has 1 and is not counted.
         tilted += c.run && normal.z < 0.95f;
         state += std::string(",\"run\":") + (c.run ? "true" : "false") + ",\"jump\":" + (c.jump ? "true" : "false") +
                  ",\"normal\":" + vec(normal) + "}";
         requests += "{\"state\":" + state + ",\"move\":" + moveJson(move) + "}\n";
         // Taken before updatePos, because the model answers for the move alone. What the position
         // update does to the state shows up in the next tick's request.
         engine.push_back(engineState(*p));
         p->updatePos();
      }
      // Guards against a slope scenario that passes while the character slides off or hovers: more
      // than 40 of the 60 ticks must have run on the tilted surface.
      if (sc.slope > 0.0f)
         EXPECT_GT(tilted, 40);
      const ToolResult model = runTool(
         {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/V3D/playerModel.py", "move"}, requests);
      ASSERT_EQ(model.exitCode, 0) << model.output;
      std::istringstream in(model.output);
      std::vector<std::string> lines;
      for (std::string line; std::getline(in, line);)
         lines.push_back(line);
      // The loop below indexes both lists with i, so a missing or extra answer line has to stop
      // the test here.
      ASSERT_EQ(lines.size(), engine.size());
      int mismatches = 0;
      // Three failing ticks are enough to show a pattern; the rest of the scenario is then skipped
      // to keep the output readable.
      for (size_t i = 0; i < engine.size() && mismatches < 3; i++)
      {
         const std::string diff = differences(engine[i], lines[i]);
         if (!diff.empty())
         {
            ADD_FAILURE() << "tick " << i << ": " << diff;
            mismatches++;
         }
      }
   }
}
