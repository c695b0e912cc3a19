// AI turrets: the target list against a brute-force test over seeded scenes (walls, teams, disabled shapes),
// its check every fifth tick, the mount rules, the pick rules with their start values, the callback order,
// the aim angles against the aim model (aiTurretAim.py), the miss error, firing, and the options' network
// form.
#include "shapeCollisionFixture.h"
#include "turretFixture.h"

#include "../../fuzz/turretTargets.h"
#include "support/fuzzReplay.h"

#include "V3D/aiTurret.h"
#include "V3D/gameConnection.h"
#include "V3D/shapeBaseImage.h"
#include "V3D/staticShape.h"
#include "V3D/trigger.h"
#include "core/stream/bitStream.h"
#include "math/mConstants.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"

#include <cmath>
#include <random>

using namespace turretfixture;

namespace
{
   /// Stands in for a player: a shape with the player type bit, in the scene, with a velocity of its own.
   class TargetShape : public ShapeBase
   {
   public:
      // The type bit is set in the constructor, so it is already in place when onAdd puts the
      // shape into the scene.
      TargetShape() { mTypeMask |= PlayerObjectType; }
      bool onAdd() override
      {
         // If the base class refuses, the shape must not enter the scene, so addToScene comes only
         // after its success. Removal runs the other way round: out of the scene first, then the
         // base class.
         if (!ShapeBase::onAdd())
            return false;
         addToScene();
         return true;
      }
      void onRemove() override
      {
         removeFromScene();
         ShapeBase::onRemove();
      }
      Point3F getVelocity() const override { return velocity; }
      void placeAt(const Point3F& position) { setTransform(MatrixF(Point3F(0, 0, 0), position)); }
      Point3F velocity = Point3F(0.0f, 0.0f, 0.0f);
   };

   // Opens mRot to the tests and returns a velocity that a test sets by hand, so the share of the
   // turret's own speed in the aim can be tried without moving the turret.
   class AITurretProbe : public AITurret
   {
   public:
      using Turret::mRot;
      Point3F getVelocity() const override { return velocity; }
      Point3F velocity = Point3F(0.0f, 0.0f, 0.0f);
   };

   std::string number(F32 value)
   {
      // Nine significant digits bring an F32 back exactly: 0.3f is written as 0.300000012. Fewer
      // would hand the model a slightly different input than the turret gets.
      char out[48];
      std::snprintf(out, sizeof(out), "%.9g", value);
      return out;
   }

   std::string point(const Point3F& p) { return number(p.x) + " " + number(p.y) + " " + number(p.z); }

   class AITurretTest : public TurretWorld<AITurretProbe>
   {
   protected:
      void SetUp() override
      {
         TurretWorld::SetUp();
         // The file must exist before the datablock naming it is made further down. The same box,
         // 12 wide, 1 thick and 80 high, serves as the visible detail, the collision detail and
         // the line-of-sight detail.
         write("wall.dts",
               boxshapes::write(R"({"details": [{"name": "detail2", "size": 2, "triangles": )" +
                                shapecollision::boxTriangles({-6, -0.5f, -40}, {6, 0.5f, 40}) +
                                R"(}, {"name": "Collision-1", "triangles": )" +
                                shapecollision::boxTriangles({-6, -0.5f, -40}, {6, 0.5f, 40}) +
                                R"(}, {"name": "LOS-9", "triangles": )" +
                                shapecollision::boxTriangles({-6, -0.5f, -40}, {6, 0.5f, 40}) + "}]}"));
         aiData = makeData<AITurretData>("AITurretData", "AITestData", "turret.dts");
         targetData = makeData<ShapeBaseData>("ShapeBaseData", "AITargetData", "plain.dts");
         wallData = makeData<StaticShapeData>("StaticShapeData", "AIWallData", "wall.dts");
         // Every handler ends its entry with a semicolon, so one string shows which callbacks ran,
         // in what order and with which objects. The function names must match the names the
         // turret calls letter for letter, or the entry is simply absent.
         Con::evaluate(R"(
            $aiLog = "";
            function AITestData::onEnterTrigger(%db, %t, %o) { $aiLog = $aiLog @ "enter " @ %o @ ";"; }
            function AITestData::onLeaveTrigger(%db, %t, %o) { $aiLog = $aiLog @ "leave " @ %o @ ";"; }
            function AITestData::onTickTrigger(%db, %t) { $aiLog = $aiLog @ "tick;"; }
            function AITestData::onThink(%db, %t) { $aiLog = $aiLog @ "think;"; }
            function AITestData::onTargetAquired(%db, %t, %o) { $aiLog = $aiLog @ "aquired " @ %o @ ";"; }
            function AITestData::onTargetChanged(%db, %t, %a, %b) { $aiLog = $aiLog @ "changed " @ %a @ " " @ %b @ ";"; }
            function AITestData::onTargetLost(%db, %t, %o) { $aiLog = $aiLog @ "lost " @ %o @ ";"; }
            function AITestData::onTargetDeleted(%db, %t) { $aiLog = $aiLog @ "deleted;"; }
            function AITestData::onTargetEnterLOS(%db, %t) { $aiLog = $aiLog @ "inSight;"; }
            function AITestData::onTargetExitLOS(%db, %t) { $aiLog = $aiLog @ "outOfSight;"; }
         )");
      }
      void TearDown() override
      {
         // Deleting a target can itself run callbacks, such as the leave entry of a turret that
         // still lists it. The log is therefore emptied after the deletions, and the base class
         // tears down last.
         for (SimObject* object : others)
            object->deleteObject();
         others.clear();
         Con::evaluate("$aiLog = \"\";");
         TurretWorld::TearDown();
      }
      // Reading also empties the log, so each expectation covers just what happened since the
      // previous call.
      std::string takeLog()
      {
         const std::string log = Con::getVariable("$aiLog");
         Con::setVariable("$aiLog", "");
         return log;
      }
      /// The AI turret at the origin facing +y, on team 1, yaw within 120 degrees and pitch -60..30.
      AITurretProbe* makeTurret()
      {
         AITurretProbe* turret = make(aiData);
         // makeTarget defaults to team 0, so a target counts as an enemy unless the test gives it
         // team 1.
         turret->setTeamId(1.0f);
         callMethod(turret, {"setTurretOptions", "90", "90", "2", "-120", "120", "-60", "30"});
         return turret;
      }
      TargetShape* makeTarget(const Point3F& at, F32 team = 0.0f)
      {
         auto* target = new TargetShape;
         // registerObject runs onAdd, which needs the datablock, so the datablock is set first.
         EXPECT_TRUE(target->setDataBlock(targetData));
         EXPECT_TRUE(target->registerObject());
         target->placeAt(at);
         target->setTeamId(team);
         target->setInvincible(false);
         // New objects go to the front, so the latest made is deleted first. CallbacksComeInOrder
         // also relies on this when it erases others.begin() for the wall it has just made.
         others.insert(others.begin(), target);
         return target;
      }
      StaticShape* makeWall(const Point3F& at, F32 yaw)
      {
         auto* wall = new StaticShape;
         EXPECT_TRUE(wall->setDataBlock(wallData));
         EXPECT_TRUE(wall->registerObject());
         wall->setTransform(MatrixF(Point3F(0, 0, yaw), at));
         others.insert(others.begin(), wall);
         // The wall is listed twice: others deletes it, walls is what bruteValid asks. A test that
         // deletes a wall early has to drop it from both.
         walls.push_back(wall);
         return wall;
      }
      static std::string id(SimObject* object) { return object->getIdString(); }

      /// The validity test done by hand: every wall asked on its own, the angles from the turret at the
      /// origin facing +y.
      bool bruteValid(AITurret* turret, TargetShape* target)
      {
         if (target->getDamageState() != ShapeBase::Enabled || target->getTeamId() == turret->getTeamId())
            return false;
         // The distance is taken to the target's position, while the sight line and the angles
         // below use the centre of its box. Both sides are squared, which saves the root.
         if (target->getPosition().lenSquared() > aiData->triggerRadius * aiData->triggerRadius)
            return false;
         const Point3F centre = target->getBoxCenter();
         for (StaticShape* wall : walls)
         {
            // castRay works in the wall's own space, so both ends of the sight line are brought
            // there first. The start is the world origin because the turret stands there.
            Point3F start(0.0f, 0.0f, 0.0f), end = centre;
            wall->getWorldTransform().mulP(start);
            wall->getWorldTransform().mulP(end);
            RayInfo info;
            if (wall->castRay(start, end, &info))
               return false;
         }
         // Yaw is 0 along +y and grows toward +x: a target at (10, 0) is at 90 degrees, one at
         // (-30, 0) at -90, and one straight behind at 180, beyond the limit of 120.
         const F32 yaw = std::atan2(centre.x, centre.y);
         // Up is negative, so the limits -60 to 30 allow 60 degrees up and 30 down. The divisor is
         // the larger of |x| and |y|, not the ground distance: a centre at (30, 40, 20) gives
         // -atan(20 / 40), about -26.6 degrees, where the ground distance of 50 would give -21.8.
         const F32 pitch = -std::atan2(centre.z, std::max(std::fabs(centre.x), std::fabs(centre.y)));
         return yaw >= turret->getMinYaw() && yaw <= turret->getMaxYaw() && pitch >= turret->getMinPitch() &&
                pitch <= turret->getMaxPitch();
      }
      static std::vector<SimObjectId> ids(const Vector<GameBase*>& list)
      {
         std::vector<SimObjectId> out;
         for (GameBase* object : list)
            out.push_back(object->getId());
         return out;
      }
      static void tick(AITurret* turret)
      {
         // Simulation time moves on by 32 ms before the tick, so work that depends on time sees it
         // pass. Tests that call processTick directly leave the clock where it is.
         Sim::advanceTime(32);
         turret->processTick(nullptr);
      }

      AITurretData* aiData = nullptr;
      ShapeBaseData* targetData = nullptr;
      StaticShapeData* wallData = nullptr;
      // Everything in here is deleted by TearDown. A test that deletes an entry itself must also
      // erase it, or it would be deleted twice.
      std::vector<SimObject*> others;
      std::vector<StaticShape*> walls;
   };
} // namespace

TEST_F(AITurretTest, ListMatchesBruteForceOverSeededScenes)
{
   for (U32 seed = 1; seed <= 4; seed++)
   {
      SCOPED_TRACE("seed " + std::to_string(seed));
      std::mt19937 random(seed);
      std::uniform_real_distribution<F32> unit(0.0f, 1.0f);
      AITurretProbe* turret = makeTurret();
      for (S32 i = 0; i < 5; i++)
      {
         // The walls stand 10 to 60 from the turret in any direction, turned by up to half a turn,
         // so some block a sight line squarely and others hardly at all.
         const F32 angle = unit(random) * M_2PI_F;
         const F32 distance = 10.0f + 50.0f * unit(random);
         makeWall(Point3F(distance * std::sin(angle), distance * std::cos(angle), 0.0f), unit(random) * M_PI_F);
      }
      std::vector<TargetShape*> targets;
      auto scatter = [&](TargetShape* target) {
         const F32 angle = unit(random) * M_2PI_F;
         const F32 distance = 5.0f + 125.0f * unit(random);
         target->placeAt(Point3F(distance * std::sin(angle), distance * std::cos(angle), -20.0f + 60.0f * unit(random)));
         // The product is cut to a whole number, giving teams 0, 1 and 2 about equally often: a
         // draw of 0.5 becomes 1.5 and then team 1, the turret's own. About a third of the targets
         // are thus friends.
         target->setTeamId(F32(S32(unit(random) * 3.0f)));
         target->setDamageState(unit(random) < 0.2f ? ShapeBase::Disabled : ShapeBase::Enabled);
      };
      for (S32 i = 0; i < 40; i++)
      {
         targets.push_back(makeTarget(Point3F(0, 0, 0)));
         scatter(targets.back());
      }

      std::vector<SimObjectId> expected;
      for (TargetShape* target : targets)
      {
         // Targets are offered in the order they were made and expected is filled in the same
         // order, so the comparison below checks the order of the list as well as its contents.
         turret->notifyPotentialEnter(target);
         turret->notifyPotentialEnter(target); // a second offer adds nothing
         if (bruteValid(turret, target))
            expected.push_back(target->getId());
      }
      ASSERT_EQ(ids(turret->getObjects()), expected);
      // The scene must produce both accepted and refused targets. With an empty or a full list the
      // comparison would say little about the rules.
      ASSERT_FALSE(expected.empty());
      ASSERT_LT(expected.size(), targets.size());
      takeLog();

      // The entries move; the list is checked on the fifth tick only.
      for (TargetShape* target : targets)
         scatter(target);
      // What should survive is worked out from the moved entries before any tick, in list order.
      // Targets refused earlier are left out even if they are valid now, since the check only
      // removes entries.
      std::vector<SimObjectId> kept;
      // Only TargetShape objects were offered to this turret, which is what makes the cast
      // correct.
      for (GameBase* entry : turret->getObjects())
         if (bruteValid(turret, static_cast<TargetShape*>(entry)))
            kept.push_back(entry->getId());
      const std::vector<SimObjectId> before = ids(turret->getObjects());
      for (S32 i = 0; i < 4; i++)
      {
         tick(turret);
         ASSERT_EQ(ids(turret->getObjects()), before) << "tick " << i + 1;
      }
      tick(turret);
      EXPECT_EQ(ids(turret->getObjects()), kept);
      const std::string log = takeLog();
      size_t leaves = 0;
      for (size_t at = log.find("leave "); at != std::string::npos; at = log.find("leave ", at + 1))
         ++leaves;
      // Each dropped entry must log exactly one leave, so seven entries before and four kept means
      // three leaves.
      EXPECT_EQ(leaves, before.size() - kept.size());
      // The check ends with "tick;" exactly when entries remain. The size test comes first because
      // on a shorter log the unsigned subtraction would wrap round and substr would throw.
      EXPECT_EQ(log.size() >= 5 && log.substr(log.size() - 5) == "tick;", !kept.empty()) << log;

      // The next seed needs a scene without these objects. The list of walls is cleared along with
      // them, since bruteValid would otherwise cast rays at deleted walls.
      for (SimObject* object : others)
         object->deleteObject();
      others.clear();
      walls.clear();
   }
}

TEST_F(AITurretTest, MountAndItsRidersAreNeverTargets)
{
   AITurretProbe* turret = makeTurret();
   TargetShape* base = makeTarget(Point3F(0, 7, 0));
   TargetShape* carrier = makeTarget(Point3F(0, 5, 0));
   TargetShape* rider = makeTarget(Point3F(0, 6, 0));
   TargetShape* free = makeTarget(Point3F(0, 8, 0));
   // This builds a chain: base carries carrier, and carrier carries both the turret and rider. The
   // rule must therefore reach past the direct mount, up to base and across to rider.
   base->mountObject(carrier, 1);
   carrier->mountObject(turret, 0);
   carrier->mountObject(rider, 2);
   // The turret is put back at the origin facing +y once the mounting is done, so that its arc is
   // turned toward the targets again.
   turret->setTransform(MatrixF(true));
   for (TargetShape* target : {base, carrier, rider, free})
      turret->notifyPotentialEnter(target);
   EXPECT_EQ(ids(turret->getObjects()), std::vector<SimObjectId>{free->getId()});

   // A disabled turret takes nothing; a friend never.
   TargetShape* friendly = makeTarget(Point3F(1, 9, 0), 1.0f);
   turret->notifyPotentialEnter(friendly);
   // The friend is offered while the turret still works, so only its team can refuse it. The late
   // target is an enemy, so only the turret's disabled state can. The count of 1 also shows that
   // the entry already listed stays.
   turret->setDamageState(ShapeBase::Disabled);
   TargetShape* late = makeTarget(Point3F(-1, 9, 0));
   turret->notifyPotentialEnter(late);
   EXPECT_EQ(turret->getObjects().size(), 1u);
}

TEST_F(AITurretTest, OfferFromTheOwnedTriggerReachesTheTurret)
{
   AITurretProbe* turret = makeTurret();
   Con::evaluate("datablock TriggerData(AITurretTrigger) { tickPeriodMS = 100; };");
   datablocks.push_back("AITurretTrigger");
   auto* trigger = new Trigger;
   ASSERT_TRUE(trigger->setDataBlock(dynamic_cast<TriggerData*>(Sim::findObject("AITurretTrigger"))));
   ASSERT_TRUE(trigger->registerObject());
   others.push_back(trigger);
   EXPECT_EQ(callMethod(turret, {"getTrigger"}), "0");
   // The link is made from both ends: the turret is told its trigger here, and the trigger is told
   // its owner below. The owner link is what the offer follows.
   callMethod(turret, {"setTrigger", id(trigger).c_str()});
   EXPECT_EQ(callMethod(turret, {"getTrigger"}), id(trigger));
   callMethod(trigger, {"setOwner", id(turret).c_str()});
   TargetShape* target = makeTarget(Point3F(0, 20, 0));
   ASSERT_EQ(trigger->getOwners().size(), 1u);
   ASSERT_NE(trigger->getTriggerData(), nullptr);
   // The offer is made to the trigger but lands in the turret's list, while the trigger's own list
   // stays empty. Asking for an index past the end gives -1.
   trigger->notifyPotentialEnter(target);
   EXPECT_EQ(callMethod(turret, {"getNumObjects"}), "1");
   EXPECT_EQ(callMethod(turret, {"getObject", "0"}), id(target));
   EXPECT_EQ(callMethod(turret, {"getObject", "1"}), "-1");
   EXPECT_EQ(trigger->getNumObjects(), 0u);
}

TEST_F(AITurretTest, PicksFollowTheirRulesAndStartValues)
{
   AITurretProbe* turret = makeTurret();
   TargetShape* near1 = makeTarget(Point3F(0, 10, 0));
   TargetShape* near2 = makeTarget(Point3F(10, 0, 0)); // as near as near1: the first stays
   TargetShape* mid = makeTarget(Point3F(0, 20, 0));
   TargetShape* far = makeTarget(Point3F(-30, 0, 0));
   TargetShape* hidden = makeTarget(Point3F(0, -50, 0)); // behind: out of the arc once it moves there
   for (TargetShape* target : {near1, near2, mid, far, hidden})
   {
      target->setMaxDamage(100.0f);
      turret->notifyPotentialEnter(target);
   }
   ASSERT_EQ(turret->getObjects().size(), 4u); // hidden is out of the arc from the start
   // With a maximum of 100 the health left is 90, 5, 50 and 100 for near1, near2, mid and far. The
   // dying pick is then near2 and the healthy pick far.
   near1->setDamageLevel(10.0f);
   near2->setDamageLevel(95.0f);
   mid->setDamageLevel(50.0f);
   far->setDamageLevel(0.0f);

   const struct
   {
      const char* method;
      TargetShape* expected;
   } rules[] = {
      {"pickTarget", near1},
      {"pickFarthestTarget", far},
      {"pickDyingTarget", near2},
      {"pickHealthyTarget", far},
   };
   // Each pick replaces the target of the one before. far is expected twice, but with near2 in
   // between, so a pick that did nothing would show.
   for (const auto& rule : rules)
   {
      EXPECT_EQ(callMethod(turret, {rule.method}), "1") << rule.method;
      EXPECT_EQ(callMethod(turret, {"getTarget"}), id(rule.expected)) << rule.method;
   }
   // Nothing is healthier than 0 left, or more dying than 1000 left.
   for (TargetShape* target : {near1, near2, mid, far})
      target->setDamageLevel(100.0f);
   EXPECT_EQ(callMethod(turret, {"pickHealthyTarget"}), "0");
   EXPECT_EQ(callMethod(turret, {"hasTarget"}), "0");
   for (TargetShape* target : {near1, near2, mid, far})
   {
      // Every target now has 2000 left, above the start value of 1000, so the dying pick finds
      // none although the list is full.
      target->setMaxDamage(2000.0f);
      target->setDamageLevel(0.0f);
   }
   EXPECT_EQ(callMethod(turret, {"pickDyingTarget"}), "0");
   EXPECT_EQ(callMethod(turret, {"pickTarget"}), "1");
   // This pick reports failure but, unlike the others when they fail, leaves the current target
   // alone: near1 from the pick before is still set.
   EXPECT_EQ(callMethod(turret, {"pickMassTarget"}), "0");
   EXPECT_EQ(callMethod(turret, {"getTarget"}), id(near1));

   // Entries out of the arc do not count.
   near1->placeAt(Point3F(0, -10, 0));
   near2->placeAt(Point3F(0, -10, 0));
   EXPECT_EQ(callMethod(turret, {"pickTarget"}), "1");
   EXPECT_EQ(callMethod(turret, {"getTarget"}), id(mid));

   turret->emptyList();
   EXPECT_EQ(callMethod(turret, {"pickTarget"}), "0");
   EXPECT_EQ(callMethod(turret, {"getTarget"}), "-1");
}

TEST_F(AITurretTest, CallbacksComeInOrder)
{
   AITurretProbe* turret = makeTurret();
   TargetShape* a = makeTarget(Point3F(0, 10, 0));
   TargetShape* b = makeTarget(Point3F(0, 20, 0));
   turret->notifyPotentialEnter(a);
   turret->notifyPotentialEnter(b);
   EXPECT_EQ(takeLog(), "enter " + id(a) + ";enter " + id(b) + ";");

   callMethod(turret, {"setTarget", id(a).c_str()});
   callMethod(turret, {"setAimObject", id(a).c_str()}); // already the target: nothing
   callMethod(turret, {"setTarget", id(b).c_str()});
   // Replacing a target gives a single "changed" entry with the old and the new id, not a "lost"
   // followed by another "aquired".
   EXPECT_EQ(takeLog(), "aquired " + id(a) + ";changed " + id(a) + " " + id(b) + ";");
   EXPECT_EQ(callMethod(turret, {"isTarget", id(b).c_str()}), "1");

   // The line of sight is reported as it changes.
   turret->processTick(nullptr);
   EXPECT_EQ(takeLog(), "inSight;");
   // The wall stands at y = 15, between the two targets, so it hides b at 20, the current target.
   StaticShape* wall = makeWall(Point3F(0, 15, 0), 0.0f);
   turret->processTick(nullptr);
   EXPECT_EQ(takeLog(), "outOfSight;");
   wall->deleteObject();
   others.erase(others.begin());
   walls.clear();

   // The id is read before the deletion, because the expected log still needs it afterwards.
   const std::string bId = id(b);
   b->deleteObject();
   others.erase(std::find(others.begin(), others.end(), static_cast<SimObject*>(b)));
   // Losing a deleted target comes in a fixed order: "lost" with its id, "deleted" without one,
   // then "leave" as it drops off the list. a stays as the only entry.
   EXPECT_EQ(takeLog(), "lost " + bId + ";deleted;leave " + bId + ";");
   EXPECT_EQ(callMethod(turret, {"getTarget"}), "-1");
   EXPECT_EQ(callMethod(turret, {"getNumObjects"}), "1");

   callMethod(turret, {"setTarget", id(a).c_str()});
   takeLog();
   turret->setHidden(true);
   // Hiding drops both the target and the list at once, with no tick needed. There is no "deleted"
   // entry because the object still exists.
   EXPECT_EQ(takeLog(), "lost " + id(a) + ";leave " + id(a) + ";");
   // A hidden turret takes no offers.
   turret->notifyPotentialEnter(a);
   EXPECT_EQ(callMethod(turret, {"getNumObjects"}), "0");
   turret->setHidden(false);
}

TEST_F(AITurretTest, ThinkAndListChecksRunAtTheirPeriods)
{
   Con::evaluate("AITestData.thinkPeriodMS = 64;");
   AITurretProbe* turret = makeTurret();
   std::string log;
   for (S32 i = 0; i < 8; i++)
   {
      tick(turret);
      // A bar closes every tick, so the string shows in which tick a callback ran, not just how
      // often.
      log += takeLog() + "|";
   }
   // 0, 32, 64 and fires at 96 then starts over.
   EXPECT_EQ(log, "|||think;||||think;|");
   // The period was set on the datablock that the turrets share, so it is put back to 0 at the
   // end.
   Con::evaluate("AITestData.thinkPeriodMS = 0;");
}

TEST_F(AITurretTest, AimMatchesTheModel)
{
   AITurretProbe* turret = makeTurret();
   // A turned and shifted turret shows whether the aim takes its transform into account; at the
   // origin facing +y a missing step would go unseen.
   turret->setTransform(MatrixF(Point3F(0, 0, 0.3f), Point3F(1, 2, 0)));
   const struct
   {
      Point3F target, velocity, own;
      F32 speed, inherit, gravityMod;
      bool ballistic, seeks;
   } cases[] = {
      {{10, 30, 5}, {0, 0, 0}, {0, 0, 0}, -1.0f, 0.0f, 0.0f, false, false},   // no lead
      {{10, 30, 5}, {2, -1, 0}, {0, 0, 0}, -1.0f, 0.0f, 0.0f, false, false},  // -1: the current position
      {{10, 30, 5}, {2, -1, 0}, {0, 0, 0}, 50.0f, 0.0f, 0.0f, false, false},  // lead
      {{10, 30, 5}, {2, -1, 0}, {3, 4, 0}, 50.0f, 0.5f, 0.0f, false, false},  // with the turret's speed
      {{-20, 15, -3}, {0, 3, 1}, {0, 0, 0}, 60.0f, 0.0f, 1.0f, true, false},  // ballistic
      {{40, 5, 10}, {0, 0, 0}, {0, 0, 0}, 80.0f, 0.0f, 0.5f, true, false},    // ballistic, no lead
      {{10, 30, 5}, {2, -1, 0}, {0, 0, 0}, 50.0f, 0.0f, 1.0f, true, true},    // seeking: straight at it
      {{10, 30, 5}, {2, -1, 0}, {0, 0, 0}, 0.0f, 0.0f, 1.0f, false, false},   // speed 0: no lead
      {{10, 30, 5}, {2, -1, 0}, {0, 0, 0}, 50.0f, 0.0f, 0.0f, true, false},   // no gravity: plain pitch
      {{300, 300, 0}, {0, 0, 0}, {0, 0, 0}, 10.0f, 0.0f, 1.0f, true, false},  // out of reach: plain pitch
      {{1, 2, 0}, {1, 1, 1}, {0, 0, 0}, 50.0f, 0.0f, 1.0f, true, false},      // at the muzzle
   };
   std::string requests;
   Point3F muzzle;
   // One reading serves every case, as the turret is not ticked or moved between them.
   turret->getMuzzlePoint(0, &muzzle);
   // The leading numbers repeat the yaw and position set on the turret above and must be changed
   // together with them.
   for (const auto& c : cases)
      requests += "0.3 1 2 0 " + point(muzzle) + " " + point(c.target) + " " + point(c.velocity) + " " + point(c.own) +
                  " " + number(c.speed) + " " + number(c.inherit) + " " + number(c.gravityMod) + " " +
                  (c.ballistic ? "1" : "0") + " " + (c.seeks ? "1" : "0") + "\n";
   const auto lines = reference::run("aiTurretAim.py", requests);
   ASSERT_EQ(lines.size(), std::size(cases));
   for (size_t i = 0; i < lines.size(); i++)
   {
      const auto& c = cases[i];
      // The first argument is the miss radius. It is 0 so that no random error blurs the
      // comparison with the model.
      turret->setAITurretOptions(0.0f, c.inherit, c.speed, c.gravityMod, c.ballistic, c.seeks);
      turret->velocity = c.own;
      F32 yaw = 0.0f, pitch = 0.0f;
      turret->getAim(c.target, c.velocity, &yaw, &pitch);
      F32 modelYaw = 0.0f, modelPitch = 0.0f;
      ASSERT_EQ(std::sscanf(lines[i].c_str(), "%f %f", &modelYaw, &modelPitch), 2);
      // The cases out of reach and at the muzzle are where a root of a negative number or a
      // division by zero would surface, so finite angles are checked separately.
      EXPECT_TRUE(std::isfinite(yaw) && std::isfinite(pitch)) << "case " << i;
      EXPECT_NEAR(yaw, modelYaw, 2e-5f) << "case " << i;
      EXPECT_NEAR(pitch, modelPitch, 2e-5f) << "case " << i;
   }
}

TEST_F(AITurretTest, TurretTurnsTowardItsTargetAtItsSpeeds)
{
   AITurretProbe* turret = makeTurret();
   TargetShape* target = makeTarget(Point3F(20, 20, 0));
   callMethod(turret, {"setTarget", id(target).c_str()});
   F32 yaw = 0.0f, pitch = 0.0f;
   // The goal is read before the turret starts turning. The target stands still at 45 degrees, so
   // the same angles hold for all forty ticks.
   turret->getAim(target->getBoxCenter(), target->getVelocity(), &yaw, &pitch);
   for (S32 i = 0; i < 40; i++)
   {
      const Point3F before = turret->getRotation();
      tick(turret);
      // Every tick is checked and not just the end, so a single jump past the yaw speed is caught.
      // The small margin is for rounding.
      EXPECT_LE(std::fabs(turret->getRotation().z - before.z), turret->getYawSpeed() + 1e-6f);
   }
   EXPECT_NEAR(turret->getRotation().z, yaw, 1e-5f);
   EXPECT_NEAR(turret->getRotation().x, pitch, 1e-5f);
}

TEST_F(AITurretTest, MissErrorAddsUpOnlyWithoutATarget)
{
   AITurretProbe* turret = makeTurret();
   // The miss radius is 0.5 and the projectile speed -1 means no lead, so only the random error
   // can shift the aim.
   callMethod(turret, {"setAITurretOptions", "0.5", "0", "-1", "0", "0", "0"});
   callMethod(turret, {"setAimLocation", "0 30 2"});
   Point3F previous(0, 30, 2);
   F32 drift = 0.0f;
   for (S32 i = 0; i < 30; i++)
   {
      tick(turret);
      Point3F now;
      ASSERT_EQ(std::sscanf(callMethod(turret, {"getAimLocation"}).c_str(), "%f %f %f", &now.x, &now.y, &now.z), 3);
      const Point3F step = now - previous;
      // The radius limits each axis, not the length: a step of (0.5, 0.5, 0.5) is allowed although
      // it is 0.87 long. The extra 1e-4 covers the trip through text.
      EXPECT_LE(std::max({std::fabs(step.x), std::fabs(step.y), std::fabs(step.z)}), 0.5f + 1e-4f);
      EXPECT_GT(step.len(), 0.0f);
      previous = now;
      // The farthest distance so far is kept, because a random walk may wander back to its start
      // by the last tick.
      drift = std::max(drift, (now - Point3F(0, 30, 2)).len());
   }
   // A walk of thirty steps leaves the cube of one error.
   EXPECT_GT(drift, 0.5f);

   TargetShape* target = makeTarget(Point3F(0, 30, 2));
   callMethod(turret, {"setTarget", id(target).c_str()});
   for (S32 i = 0; i < 30; i++)
   {
      tick(turret);
      Point3F now;
      ASSERT_EQ(std::sscanf(callMethod(turret, {"getAimLocation"}).c_str(), "%f %f %f", &now.x, &now.y, &now.z), 3);
      // With a target the error is measured from the target's centre each time, so it stays inside
      // one cube even after thirty ticks. Without a target each error was added to the previous
      // aim point.
      const Point3F off = now - target->getBoxCenter();
      EXPECT_LE(std::max({std::fabs(off.x), std::fabs(off.y), std::fabs(off.z)}), 0.5f + 1e-4f);
   }
   callMethod(turret, {"clearTarget"});
   EXPECT_EQ(callMethod(turret, {"hasTarget"}), "0");
   const Point3F kept = turret->getRotation();
   tick(turret);
   EXPECT_EQ(turret->getRotation(), kept); // the aim location went with the target
}

TEST_F(AITurretTest, FireRunsTheSlotTriggerDownAndUp)
{
   write("gun.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}],
      "nodes": [{"name": "muzzlePoint", "at": [0, 1, 0.25]}]})"));
   // The three states form a one-way path: Idle to Down when the trigger is pressed, Down to Up
   // when it is released. Up has no way out, so its name can still be read once fire has returned.
   Con::evaluate(("datablock ShapeBaseImageData(AITurretGun) { shapeFile = \"" + root() +
                  ":/gun.dts\"; stateName[0] = \"Idle\"; stateTransitionOnTriggerDown[0] = \"Down\"; "
                  "stateName[1] = \"Down\"; stateScript[1] = \"onDown\"; stateTransitionOnTriggerUp[1] = \"Up\"; "
                  "stateName[2] = \"Up\"; stateScript[2] = \"onUp\"; };"
                  "function AITurretGun::onDown(%this, %obj, %slot) { $aiLog = $aiLog @ \"down \" @ %slot @ \";\"; }"
                  "function AITurretGun::onUp(%this, %obj, %slot) { $aiLog = $aiLog @ \"up \" @ %slot @ \";\"; }")
                    .c_str());
   datablocks.push_back("AITurretGun");
   ShapeBaseImageData* gun = nullptr;
   ASSERT_TRUE(Sim::findObject("AITurretGun", gun));
   String error;
   ASSERT_TRUE(gun->preload(true, error)) << error.utf8();
   AITurretProbe* turret = makeTurret();
   ASSERT_TRUE(turret->mountImage(gun, 1));
   takeLog();
   // The gun sits in slot 1, so none of these slots holds an image. Firing them must do nothing
   // and leave the log empty.
   for (const char* slot : {"-1", "4", "0"})
      callMethod(turret, {"fire", slot});
   EXPECT_EQ(takeLog(), "");
   callMethod(turret, {"fire", "1"});
   // One call presses and releases the trigger, and both scripts have run before it returns,
   // without a tick in between.
   EXPECT_EQ(takeLog(), "down 1;up 1;");
   EXPECT_STREQ(turret->getImageState(1), "Up");
   EXPECT_FALSE(turret->getImageTriggerState(1));
}

TEST_F(AITurretTest, OptionsTravelWithTheUpdateAndTheDatablock)
{
   AITurretProbe* server = makeTurret();
   AITurretProbe* client = make(aiData, true);
   // The two flags are given as "true" and as "1" on purpose different forms, and both must arrive
   // as true.
   callMethod(server, {"setAITurretOptions", "1.5", "0.25", "70", "0.5", "true", "1"});
   GameConnection connection;
   std::vector<U8> bytes(2048);
   BitStream out(bytes.data(), S32(bytes.size()));
   // All mask bits are set, so no part of the update is left out for being unchanged.
   server->packUpdate(&connection, 0xFFFFFFFFu, &out);
   BitStream in(bytes.data(), S32(bytes.size()));
   client->unpackUpdate(&connection, &in);
   // The reader must stop at the very bit where the writer did. A field read with another width
   // would shift everything that follows it in the stream.
   EXPECT_EQ(in.getCurPos(), out.getCurPos());
   EXPECT_EQ(client->getMissRadius(), 1.5f);
   EXPECT_EQ(client->getProjectileInheritVelocity(), 0.25f);
   EXPECT_EQ(client->getProjectileVelocity(), 70.0f);
   EXPECT_EQ(client->getProjectileGravityMod(), 0.5f);
   EXPECT_TRUE(client->getProjectileBallistic());
   EXPECT_TRUE(client->getImageSeeks());
   // The reset undoes the options set by script: the speed is back at -1, meaning no lead, and
   // seeking is off.
   callMethod(server, {"resetAITurretOptions"});
   EXPECT_EQ(server->getProjectileVelocity(), -1.0f);
   EXPECT_FALSE(server->getImageSeeks());

   AITurretData* sent = makeData<AITurretData>("AITurretData", "AISentData", "turret.dts",
                                               "triggerPeriodMS = 64; thinkPeriodMS = 200; triggerRadius = 55; "
                                               "missRadius = 2; projectileInheritVelocity = 0.5; "
                                               "projectileVelocity = 90; projectileGravityMod = 0.3; "
                                               "projectileBallistic = true; imageSeeks = true; maxYaw = 45;");
   std::vector<U8> block(4096);
   BitStream packed(block.data(), S32(block.size()));
   sent->packData(&packed);
   AITurretData received;
   BitStream reading(block.data(), S32(block.size()));
   received.unpackData(&reading);
   // packData and unpackData have to handle the same fields in the same order. Equal end positions
   // show that the sizes match, and the values below that the order does.
   EXPECT_EQ(reading.getCurPos(), packed.getCurPos());
   EXPECT_EQ(received.triggerPeriodMS, 64);
   EXPECT_EQ(received.thinkPeriodMS, 200);
   EXPECT_EQ(received.triggerRadius, 55.0f);
   EXPECT_EQ(received.missRadius, 2.0f);
   EXPECT_EQ(received.projectileInheritVelocity, 0.5f);
   EXPECT_EQ(received.projectileVelocity, 90.0f);
   EXPECT_EQ(received.projectileGravityMod, 0.3f);
   EXPECT_TRUE(received.projectileBallistic);
   EXPECT_TRUE(received.imageSeeks);
   // maxYaw is not one of the AI options, so it shows that the general turret settings travel in
   // the same block.
   EXPECT_EQ(received.maxYaw, 45.0f);
}

TEST(FuzzReplay, AITurretDatablocks)
{
   // The test has no expectations of its own: the name and the shared target function from
   // turretTargets.h are handed to replay, and a failure shows while it runs.
   fuzzReplay::replay("aiturretdata", fuzzAITurretDataTarget, 2);
}

TEST(FuzzReplay, AITurretUpdates)
{
   fuzzReplay::replay("aiturretupdate", fuzzAITurretUpdateTarget, 3);
}
