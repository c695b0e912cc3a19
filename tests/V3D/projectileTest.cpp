// Projectiles tick by tick against a model written apart from the engine (projectileFlight.py): the
// ballistic arc, the unarmed bounce and pass-through, the armed hit with its script texts and deletion,
// the shooter left out for seven ticks, piercing and the lifetime; then the fade, the update's speeds and
// shooter, and the client's choice of explosion.
#include "debrisFixture.h"
#include "gameLink.h"
#include "pythonReference.h"

#include "../console/consoleCapture.h"
#include "V3D/effects/explosion.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/effects/splash.h"
#include "environment/waterObject.h"
#include "V3D/gameConnection.h"
#include "V3D/projectile.h"
#include "V3D/shapeBase.h"
#include "console/console.h"
#include "console/objects/simEvents.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using debrisfixture::BoxObstacle;

namespace
{
   /// A shape with a box for a ray test, to be a projectile's shooter.
   class BoxShooter : public ShapeBase
   {
   public:
      explicit BoxShooter(const Box3F& box) : mBox(box) {}
      bool onAdd() override
      {
         // The type bit is set before the base class adds the object, so it is in place by the
         // time the scene takes it.
         mTypeMask |= StaticObjectType;
         if (!ShapeBase::onAdd())
            return false;
         // The box is set once the base onAdd is done, and the world box is worked out from it
         // before addToScene, which files the object by where it is.
         mObjBox = mBox;
         resetWorldBox();
         addToScene();
         return true;
      }
      void onRemove() override
      {
         removeFromScene();
         ShapeBase::onRemove();
      }
      // A temporary obstacle does the box test. On a hit info->object is pointed back at this
      // shape, since the probe is gone when the call returns; the assignment also yields true, as
      // this is never null. On a miss it is not touched.
      bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override
      {
         BoxObstacle probe(0, mBox);
         return probe.castRay(start, end, info) && (info->object = this);
      }

   private:
      Box3F mBox;
   };

   // Makes a few protected members public so that tests can set the tick or the explosion type
   // directly. It changes no behaviour.
   class Shot : public Projectile
   {
   public:
      using Projectile::mCurrTick;
      using Projectile::mCurrVelocity;
      using Projectile::mExplosionType;
      using Projectile::mSourceObject;
   };

   // Each test gets one data block, FlightShot, whose script callbacks append to $ShotLog. Tests
   // change its fields by script, launch shots with fire and tick them by hand, so nothing moves
   // between calls.
   class Projectiles : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // Every callback ends its entry with a semicolon, so the log shows the order of the calls
         // as well as their arguments. Defining the functions again for each test also undoes the
         // onCollision that one test below puts in their place.
         Con::evaluate("datablock ProjectileData(FlightShot) { category = \"test\"; };"
                       "function FlightShot::onCollision(%this, %obj, %hit, %fade, %pos, %normal, %element)"
                       "{ $ShotLog = $ShotLog @ \"collision \" @ %fade @ \" \" @ %pos @ \" \" @ %normal @ \" \" @ %element @ \";\"; }"
                       "function FlightShot::onExplode(%this, %obj, %pos, %fade)"
                       "{ $ShotLog = $ShotLog @ \"explode \" @ %pos @ \" \" @ %fade @ \";\"; }"
                       "function FlightShot::onPierce(%this, %obj, %exit, %vel)"
                       "{ $ShotLog = $ShotLog @ \"pierce \" @ %exit @ \" \" @ %vel @ \";\"; }");
         ASSERT_TRUE(Sim::findObject("FlightShot", data));
         // A script global outlives the test, so the log has to be emptied for each one.
         Con::setVariable("$ShotLog", "");
      }
      void TearDown() override
      {
         // A shot may already have deleted itself after a hit or at the end of its life. The
         // pointers then read null, and nothing is deleted twice.
         for (SimObjectPtr<SimObject>& object : made)
            if (object)
               object->deleteObject();
         for (BoxObstacle* box : boxes)
         {
            // The container holds plain pointers to the boxes, so each is taken out before it is
            // freed.
            gServerContainer.removeObject(box);
            delete box;
         }
         // The data block goes last, after the shots that point to it.
         Con::evaluate("FlightShot.delete();");
      }
      // The obstacle goes into the server container without being registered, so it has no id and
      // the fixture must free it itself. The mask decides what a shot takes it for;
      // PlayerObjectType makes it count as a player.
      void addBox(const Box3F& box, U32 mask = StaticObjectType)
      {
         auto* obstacle = new BoxObstacle(mask, box);
         gServerContainer.addObject(obstacle);
         boxes.push_back(obstacle);
      }
      // Sets the fields as text, the way a script would, before the shot is registered. The checks
      // are EXPECT because a function that returns a value cannot use ASSERT. A source of -1 means
      // no shooter.
      Shot* fire(const Point3F& pos, const Point3F& vel, S32 source = -1, bool piercing = false)
      {
         auto* shot = new Shot;
         char text[96];
         // Nine significant digits are enough to bring a 32-bit float back unchanged, so the shot
         // starts exactly where the model does.
         std::snprintf(text, sizeof(text), "%.9g %.9g %.9g", pos.x, pos.y, pos.z);
         shot->setDataField(StringTable::insert("initialPosition"), nullptr, text);
         std::snprintf(text, sizeof(text), "%.9g %.9g %.9g", vel.x, vel.y, vel.z);
         shot->setDataField(StringTable::insert("initialVelocity"), nullptr, text);
         shot->setDataField(StringTable::insert("sourceObject"), nullptr, std::to_string(source).c_str());
         shot->setDataField(StringTable::insert("isArmorPiercing"), nullptr, piercing ? "1" : "0");
         EXPECT_TRUE(shot->setDataBlock(data));
         EXPECT_TRUE(shot->registerObject());
         made.emplace_back(shot);
         return shot;
      }
      /// Ticks the shot and writes the model's lines for it.
      static std::string flight(SimObjectPtr<Shot> shot, S32 ticks)
      {
         // The weak pointer is what makes deletion visible: processTick may delete the shot, and
         // it then reads null.
         std::string out;
         for (S32 tick = 0; tick < ticks; tick++)
         {
            if (!shot)
               break;
            shot->processTick(nullptr);
            char line[200];
            // Checked after the tick and before the position is read, since a deleted shot has
            // none to read.
            if (!shot)
            {
               out += "gone\n";
               break;
            }
            const Point3F p = shot->getCurrentPosition();
            const Point3F v = shot->getVelocity();
            // The lines are compared as text with the model's, so the number of decimals and the
            // single spaces must match what projectileFlight.py prints.
            std::snprintf(line, sizeof(line), "%.6f %.6f %.6f %.6f %.6f %.6f", p.x, p.y, p.z, v.x, v.y, v.z);
            out += line;
            out += "\n";
         }
         return out;
      }
      // Runs the model on one line of JSON and drops the last word of each line it prints, leaving
      // the six numbers that flight writes. A last word of gone turns the whole line into gone and
      // ends the flight, as it does there. A line without a space is taken whole, because npos + 1
      // wraps to 0.
      static std::string modelled(const std::string& json)
      {
         std::string out;
         for (const std::string& line : reference::run("projectileFlight.py", json + "\n"))
         {
            if (line == "end")
               break;
            const size_t cut = line.rfind(' ');
            out += line.substr(cut + 1) == "gone" ? "gone\n" : line.substr(0, cut) + "\n";
            if (line.substr(cut + 1) == "gone")
               break;
         }
         return out;
      }
      ProjectileData* data = nullptr;
      // Weak pointers to the shots fired, which clear themselves when a shot is deleted early.
      std::vector<SimObjectPtr<SimObject>> made;
      // Owned here. Whoever frees one before TearDown must also take it off this list.
      std::vector<BoxObstacle*> boxes;
   };
} // namespace

TEST_F(Projectiles, FlightsFollowTheModelTickByTick)
{
   struct Case
   {
      const char* name;
      // Assignments to FlightShot, each ended by a semicolon. The loop below looks for that
      // semicolon, so the last one is needed too.
      const char* fields;
      Point3F pos, vel;
      std::vector<Box3F> boxes;
      // The same case for the model, with times in ticks of 32 ms: an armingDelay of 3200 is 100
      // ticks, so that shot stays unarmed for all 40, while 64 is 2 ticks and a lifetime of 320 is
      // 10.
      const char* json;
   };
   const Case cases[] = {
      {"a ballistic arc", "isBallistic = true; gravityMod = 0.5;", {0, 0, 10}, {3, 1, 4}, {},
       R"({"pos": [0, 0, 10], "vel": [3, 1, 4], "ballistic": true, "gravityMod": 0.5, "ticks": 40})"},
      {"an unarmed ballistic bounce", "isBallistic = true; armingDelay = 3200; bounceFriction = 0.25; "
                                      "bounceElasticity = 0.5;",
       {0, 0, 1}, {5, 0, -10}, {Box3F(-50, -50, -1, 50, 50, 0)},
       R"({"pos": [0, 0, 1], "vel": [5, 0, -10], "ballistic": true, "arming": 100, "friction": 0.25,
           "elasticity": 0.5, "boxes": [[-50, -50, -1, 50, 50, 0]], "ticks": 40})"},
      {"an unarmed straight pass", "armingDelay = 3200;", {0, 0, 0.5}, {20, 0, 0}, {Box3F(2, -1, 0, 2.5, 1, 1)},
       R"({"pos": [0, 0, 0.5], "vel": [20, 0, 0], "arming": 100, "boxes": [[2, -1, 0, 2.5, 1, 1]], "ticks": 40})"},
      {"an armed hit", "armingDelay = 64;", {0, 0, 0.5}, {20, 0, 0}, {Box3F(2, -1, 0, 2.5, 1, 1)},
       R"({"pos": [0, 0, 0.5], "vel": [20, 0, 0], "arming": 2, "boxes": [[2, -1, 0, 2.5, 1, 1]], "ticks": 40})"},
      {"the end of its lifetime", "lifetime = 320;", {0, 0, 0}, {1, 2, 3}, {},
       R"({"pos": [0, 0, 0], "vel": [1, 2, 3], "lifetime": 10, "ticks": 40})"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Puts back every field a case may change, so that no case inherits from the one before it.
      Con::evaluate((std::string("FlightShot.isBallistic = false; FlightShot.armingDelay = 0; FlightShot.lifetime = "
                                 "20000; ") + "FlightShot.gravityMod = 1; FlightShot.bounceFriction = 0.3; "
                     "FlightShot.bounceElasticity = 0.999;")
                       .c_str());
      // Cuts the list at its semicolons and sets one field at a time: "isBallistic = true;
      // gravityMod = 0.5;" becomes two statements, each with FlightShot. put in front. Blanks
      // after a semicolon are skipped.
      for (const char* part = c.fields; *part;)
      {
         const char* end = std::strchr(part, ';');
         Con::evaluate(("FlightShot." + std::string(part, end - part) + ";").c_str());
         part = end + 1;
         while (*part == ' ')
            part++;
      }
      for (const Box3F& box : c.boxes)
         addBox(box);
      Shot* shot = fire(c.pos, c.vel);
      std::string json = c.json;
      // The model reads one case per line, but the longer raw strings run over two, so their line
      // breaks become spaces.
      std::replace(json.begin(), json.end(), '\n', ' ');
      EXPECT_EQ(flight(shot, 40), modelled(json));
      // The next case must not meet this one's boxes. The list is cleared afterwards so that
      // TearDown does not free them again.
      for (BoxObstacle* box : boxes)
      {
         gServerContainer.removeObject(box);
         delete box;
      }
      boxes.clear();
   }
}

TEST_F(Projectiles, AnArmedHitTellsScriptAndGoesTwoHundredMillisecondsLater)
{
   addBox(Box3F(2, -1, 0, 2.5, 1, 1));
   SimObjectPtr<Shot> shot = fire({0, 0, 0.5}, {20, 0, 0});
   // At 20 units a second a tick covers 0.64: three ticks reach x = 1.92 and the fourth crosses
   // the face at x = 2.
   for (S32 tick = 0; tick < 4; tick++)
      shot->processTick(nullptr);
   ASSERT_TRUE(shot->hasExploded());
   // The collision comes before the explosion, both at the point on the face. The entry reads fade
   // 1, position 2 0 0.5, normal -1 0 0 and element -1.
   EXPECT_STREQ(Con::getVariable("$ShotLog"), "collision 1 2 0 0.5 -1 0 0 -1;explode 2 0 0.5 1;");
   // The hit only schedules the deletion. One millisecond short of 200 the shot still exists, and
   // the next one removes it, which the weak pointer shows.
   Sim::advanceTime(199);
   EXPECT_TRUE(shot);
   Sim::advanceTime(1);
   EXPECT_FALSE(shot);
}

TEST_F(Projectiles, TheCollisionNamesTheShotAndWhatItHit)
{
   addBox(Box3F(2, -1, 0, 2.5, 1, 1));
   BoxObstacle* box = boxes.back();
   // An obstacle has no id until it is registered, and the script callback needs one to name it.
   ASSERT_TRUE(box->registerObject());
   Con::evaluate("function FlightShot::onCollision(%this, %obj, %hit) { $ShotIds = %obj SPC %hit; }");
   SimObjectPtr<Shot> shot = fire({0, 0, 0.5}, {20, 0, 0});
   // Both ids are read before the ticks, while the shot is certain to be there.
   const std::string expected = std::to_string(shot->getId()) + " " + std::to_string(box->getId());
   for (S32 tick = 0; tick < 4; tick++)
      shot->processTick(nullptr);
   EXPECT_EQ(std::string(Con::getVariable("$ShotIds")), expected);
   // TearDown frees the boxes with a plain delete, so this one has to leave the simulation first.
   box->unregisterObject();
}

TEST_F(Projectiles, TheShooterIsLeftOutForSevenTicksAndHitFromTheEighth)
{
   Con::evaluate("datablock ShapeBaseData(ShooterData) { mass = 1; };");
   ShapeBaseData* shooterData = nullptr;
   ASSERT_TRUE(Sim::findObject("ShooterData", shooterData));
   // At 10 units a second the segment of tick 7 crosses x = 2.08 and that of tick 8 crosses x = 2.4.
   for (const F32 face : {2.08f, 2.4f})
      for (const bool isShooter : {true, false})
      {
         SCOPED_TRACE(std::string(isShooter ? "the shooter" : "another shape") + " at " + std::to_string(face));
         auto* shooter = new BoxShooter(Box3F(face, -1, 0, face + 3, 1, 1));
         ASSERT_TRUE(shooter->setDataBlock(shooterData));
         ASSERT_TRUE(shooter->registerObject());
         SimObjectPtr<Shot> shot = fire({0, 0, 0.5}, {10, 0, 0}, isShooter ? S32(shooter->getId()) : -1);
         U32 hitTick = 0;
         // Stops at the first hit; hitTick stays 0 if twelve ticks pass without one.
         for (U32 tick = 1; tick <= 12 && !hitTick; tick++)
         {
            shot->processTick(nullptr);
            if (shot->hasExploded())
               hitTick = tick;
         }
         // Tick 7 covers x from 1.92 to 2.24. It passes the shooter's face at 2.08 unseen, so tick
         // 8 starts inside the box, and since the box is 3 deep the shot is still inside after
         // tick 12 at 3.84: no hit at all. The face at 2.4 is met in tick 8 by either kind.
         const U32 expected = face < 2.2f ? (isShooter ? 0 : 7) : 8;
         EXPECT_EQ(hitTick, expected);
         // Both are removed at once, so the next run starts with neither in the way.
         shot->deleteObject();
         shooter->deleteObject();
      }
   Con::evaluate("ShooterData.delete();");
}

TEST_F(Projectiles, AnArmorPiercingHitOnAPlayerReportsTheExit)
{
   Con::evaluate("FlightShot.pierceWidthOffset = 0.1;");
   // The mask makes this box a player to the shot. It is 0.5 thick along the flight, which is why
   // the exit is reported at x = 2.5.
   addBox(Box3F(2, -1, 0, 2.5, 1, 2), PlayerObjectType);
   ConsoleCapture capture;
   Shot* shot = fire({0, 0, 1}, {20, 0, 0}, -1, true);
   for (S32 tick = 0; tick < 4; tick++)
      shot->processTick(nullptr);
   // The quotes are part of the text looked for, so 'NoPierce' cannot pass for 'Pierce'.
   EXPECT_TRUE(capture.contains("Projectile hit Player 'Pierce'")) << capture.text();
   EXPECT_EQ(shot->getExplosionType(), 1);
   // The exit is reported first, with the speed unchanged, then the collision and the explosion at
   // the entry point: the shot still ends at x = 2.
   EXPECT_STREQ(Con::getVariable("$ShotLog"),
                "pierce 2.5 0 1 20 0 0;collision 1 2 0 1 -1 0 0 -1;explode 2 0 1 1;");

   Con::setVariable("$ShotLog", "");
   // With the offset this small the same box is no longer passed through. The explosion type is 1
   // again, so it does not tell a pierce from a plain hit on a player.
   Con::evaluate("FlightShot.pierceWidthOffset = 0.0003;");
   ConsoleCapture second;
   Shot* blunt = fire({0, 0.5, 1}, {20, 0, 0}, -1, true);
   for (S32 tick = 0; tick < 4; tick++)
      blunt->processTick(nullptr);
   EXPECT_TRUE(second.contains("Projectile hit Player 'NoPierce'"));
   EXPECT_EQ(blunt->getExplosionType(), 1);
}

TEST_F(Projectiles, TheFadeRunsOverTheLifetimeAfterTheDelay)
{
   // In ticks of 32 ms the delay is 300 and the lifetime 600.
   Con::evaluate("FlightShot.fadeDelay = 9600; FlightShot.lifetime = 19200;");
   auto* shot = new Shot;
   // Marked as a ghost before it is registered, so that it is added as a client's copy.
   shot->markAsGhost(1);
   ASSERT_TRUE(shot->setDataBlock(data));
   ASSERT_TRUE(shot->registerObject());
   made.emplace_back(shot);
   // The fade is 1 - (tick - 300) / 600: 150 ticks after the delay give 0.75. Because the divisor
   // is the whole lifetime and not what remains after the delay, it is only down to 0.5 when the
   // lifetime ends.
   const std::pair<U32, F32> rows[] = {{300, 1.0f}, {301, 1.0f - 1.0f / 600.0f}, {450, 0.75f}, {600, 0.5f}};
   for (const auto& [tick, fade] : rows)
   {
      // Setting the tick directly saves running hundreds of them; interpolateTick works the fade
      // out from it.
      shot->mCurrTick = tick;
      shot->interpolateTick(0.0f);
      EXPECT_FLOAT_EQ(shot->getFadeValue(), fade) << tick;
   }
   Con::evaluate("FlightShot.fadeDelay = 20000; FlightShot.lifetime = 20000;");
   // 20000 ms are 625 ticks, so this is the last whole tick before both the delay and the lifetime
   // run out.
   shot->mCurrTick = 624;
   shot->interpolateTick(0.0f);
   EXPECT_EQ(shot->getFadeValue(), 1.0f) << "at the defaults the fade stays 1";
}

TEST_F(Projectiles, TheUpdateSendsSpeedsInStepsOfAThirtySecondAndKeepsTheShooterBit)
{
   Con::evaluate("datablock ShapeBaseData(GhostlessData) { mass = 1; };");
   ShapeBaseData* shooterData = nullptr;
   ASSERT_TRUE(Sim::findObject("GhostlessData", shooterData));
   auto* shooter = new BoxShooter(Box3F(-1, -1, -1, -0.5, -0.5, -0.5));
   ASSERT_TRUE(shooter->setDataBlock(shooterData));
   ASSERT_TRUE(shooter->registerObject());
   GameConnection connection;
   // The speed travels as a whole number of thirty-seconds in 13 bits. 0.02 * 32 = 0.64 is cut to
   // 0, 0.5 is exactly 16, and 300 * 32 = 9600 is held at 8191, which reads back as 255.96875.
   const std::pair<F32, F32> rows[] = {{0.02f, 0.0f}, {0.5f, 0.5f}, {100.0f, 100.0f}, {300.0f, 255.96875f}};
   for (const auto& [sent, received] : rows)
   {
      SCOPED_TRACE(sent);
      Shot* shot = fire({1, 2, 3}, {0, sent, 0}, S32(shooter->getId()));
      std::vector<U8> bytes(256);
      BitStream out(bytes.data(), S32(bytes.size()));
      const U32 returned = shot->packUpdate(&connection, Projectile::InitialStateMask, &out);
      // The connection has no ghost of the shooter to refer to, so the bit stays set and the
      // initial state will be sent again later.
      EXPECT_TRUE(returned & Projectile::InitialStateMask) << "the shooter has no ghost yet";
      // A second stream over the same bytes starts reading at the first bit, as a client would.
      BitStream in(bytes.data(), S32(bytes.size()));
      Shot client;
      client.markAsGhost(1);
      client.unpackUpdate(&connection, &in);
      EXPECT_NEAR(client.getVelocity().len(), received, 1e-4);
      // Without a ghost the update cannot name the shooter, so the client is left with none.
      EXPECT_EQ(client.getSourceObjectId(), -1);
      EXPECT_NEAR(client.getCurrentPosition().y, 2.0f, 0.01f);
   }
   shooter->deleteObject();
   Con::evaluate("GhostlessData.delete();");
}

TEST_F(Projectiles, AClientHitOnAPlayerUsesThePlayerExplosionOrNone)
{
   // Explosions and splashes join the client's connection to its server, the shot's emitters the mission's
   // client clean-up group.
   auto* missionCleanup = new SimGroup;
   ASSERT_TRUE(missionCleanup->registerObjectNamed("ClientMissionCleanup"));
   SimObjectPtr<GameLink> cleanup = new GameLink, server = new GameLink;
   ASSERT_TRUE(cleanup->registerObject() && server->registerObject());
   // Joins the two links into a connection with both ends in this process. Effects made on the
   // client side become members of cleanup, which is why the tests count them there.
   linkPair(cleanup, server);
   Con::evaluate("datablock ExplosionData(ShotBoomA) { category = \"test\"; }; datablock ExplosionData(ShotBoomP) { category = \"test\"; };"
                 "FlightShot.explosion = ShotBoomA;");
   for (const bool withPlayerExplosion : {true, false})
   {
      SCOPED_TRACE(withPlayerExplosion ? "with" : "without");
      Con::evaluate(withPlayerExplosion ? "FlightShot.playerExplosion = ShotBoomP;" : "FlightShot.playerExplosion = \"\";");
      auto* shot = new Shot;
      shot->markAsGhost(1);
      ASSERT_TRUE(shot->setDataBlock(data));
      ASSERT_TRUE(shot->registerObject());
      made.emplace_back(shot);
      const U32 before = cleanup->size();
      // Stands for an update that reported a hit on a player, so explode can be called without
      // flying the shot into anything.
      shot->mExplosionType = 1;
      shot->explode(Point3F(1, 2, 3), Point3F(0, 0, 1), PlayerObjectType);
      // Without a player explosion nothing is added, although ShotBoomA is set: there is no
      // falling back to the ordinary one. Fatal, because the last member is fetched next.
      ASSERT_EQ(cleanup->size(), before + (withPlayerExplosion ? 1 : 0));
      if (withPlayerExplosion)
      {
         auto* boom = dynamic_cast<Explosion*>((*cleanup)[cleanup->size() - 1]);
         ASSERT_NE(boom, nullptr);
         EXPECT_STREQ(boom->getExplosionData()->getName(), "ShotBoomP");
         EXPECT_EQ(boom->collideType, U32(PlayerObjectType));
      }
   }
   // FlightShot lets go of the two explosions before they are deleted at the end.
   Con::evaluate("FlightShot.explosion = \"\"; FlightShot.playerExplosion = \"\";");
   cleanup->deleteObject();
   server->deleteObject();
   missionCleanup->deleteObject();
   Con::evaluate("ShotBoomA.delete(); ShotBoomP.delete();");
}

namespace
{
   /// Still water whose surface is z = 0 over a square; the surface is what rays hit.
   class FlatWater : public WaterObject
   {
   public:
      // The top of the box is the water's surface at z = 0, and it reaches 20 down.
      FlatWater()
      {
         mObjBox = Box3F(-50, -50, -20, 50, 50, 0);
         resetWorldBox();
      }
      // The share of the box's height that lies below z = 0: a box from -0.5 to 1.5 gives 0.5 / 2
      // = 0.25. One wholly under water would come out above 1 and is held there. A box of no
      // height below the surface counts as covered, which also avoids dividing by zero.
      F32 getWaterCoverage(const Box3F& box) const override
      {
         if (box.minExtents.z >= 0.0f)
            return 0.0f;
         const F32 height = box.maxExtents.z - box.minExtents.z;
         return height > 0.0f ? std::min(1.0f, -box.minExtents.z / height) : 1.0f;
      }
      bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override
      {
         debrisfixture::BoxObstacle surface(0, mObjBox);
         // The hit is credited to the water and not to the temporary obstacle, which does not
         // outlive the call.
         return surface.castRay(start, end, info) && (info->object = this);
      }
   };
}

TEST_F(Projectiles, ATrailCrossingTheWaterSplashesThereOrIsSkippedWithoutASplash)
{
   // Explosions and splashes join the client's connection to its server, the shot's emitters the mission's
   // client clean-up group.
   auto* missionCleanup = new SimGroup;
   ASSERT_TRUE(missionCleanup->registerObjectNamed("ClientMissionCleanup"));
   SimObjectPtr<GameLink> cleanup = new GameLink, server = new GameLink;
   ASSERT_TRUE(cleanup->registerObject() && server->registerObject());
   linkPair(cleanup, server);
   // One particle a millisecond is dense enough for a single tick of 32 ms to leave some on both
   // sides of the surface.
   Con::evaluate("datablock ParticleData(ShotSpark) { lifetimeMS = 1000; };"
                 "datablock ParticleEmitterData(ShotAir) { particles = ShotSpark; ejectionPeriodMS = 1; };"
                 "datablock ParticleEmitterData(ShotWet) { particles = ShotSpark; ejectionPeriodMS = 1; };"
                 "datablock SplashData(ShotSplash) { category = \"test\"; };"
                 "FlightShot.particleEmitter = ShotAir; FlightShot.particleWaterEmitter = ShotWet;");
   FlatWater water;
   // The client container, because the shot is a ghost. The water lives on the stack and must be
   // taken out again before the test returns.
   gClientContainer.addObject(&water);
   for (const bool withSplash : {true, false})
   {
      SCOPED_TRACE(withSplash ? "with a splash" : "without one");
      Con::evaluate(withSplash ? "FlightShot.splash = ShotSplash;" : "FlightShot.splash = \"\";");
      auto* shot = new Shot;
      shot->markAsGhost(1);
      ASSERT_TRUE(shot->setDataBlock(data));
      ASSERT_TRUE(shot->registerObject());
      made.emplace_back(shot);
      // Put in flight as a ghost is: its update's position and velocity.
      std::vector<U8> bytes(256);
      // The update is written by hand in the order unpackUpdate reads it. A change to what the
      // projectile sends has to be repeated here, or the fields after it are read from the wrong
      // bits.
      BitStream out(bytes.data(), S32(bytes.size()));
      out.writeFlag(false);
      out.writeFlag(false);
      out.writeFlag(false);
      out.writeFlag(true);
      out.writeCompressedPoint(Point3F(0, 0, 0.1f), 0.01f);
      out.write(U8(0));
      out.writeFlag(true);
      out.writeNormalVector(Point3F(0, 0, -1), 10);
      // A speed of 10 in thirty-seconds, 320, in the 13 bits the update gives it.
      out.writeInt(10 * 32, 13);
      out.writeRangedU32(0, 0, 4095);
      out.writeFlag(false);
      out.writeFlag(false);
      out.writeFlag(false);
      BitStream in(bytes.data(), S32(bytes.size()));
      GameConnection connection;
      shot->unpackUpdate(&connection, &in);
      // Shows that the hand-written bits were read as meant before anything is concluded from the
      // flight. The tolerance is for the direction, which is sent in few bits.
      ASSERT_NEAR(shot->getVelocity().z, -10.0f, 0.05f);

      const U32 before = cleanup->size();
      shot->processTick(nullptr); // from z 0.1 to -0.22: through the surface
      Splash* splash = nullptr;
      // Looks only at what this tick added. A failed cast sets splash back to null, so it ends as
      // null when none of the new members is a splash.
      for (U32 i = before; i < cleanup->size(); i++)
         if ((splash = dynamic_cast<Splash*>((*cleanup)[i])) != nullptr)
            break;
      // Emitter 0 is the trail in air and emitter 1 the one under water.
      ParticleEmitter* air = shot->getEmitter(0);
      ParticleEmitter* wet = shot->getEmitter(1);
      ASSERT_TRUE(air && wet);
      if (withSplash)
      {
         ASSERT_NE(splash, nullptr);
         EXPECT_NEAR(splash->getInitialPosition().z, 0.0f, 1e-4f);
         EXPECT_EQ(splash->getInitialNormal(), Point3F(0, 0, 1));
         // Of the 0.32 travelled, 0.1 lies above the surface and 0.22 below, so about 10 ms of the
         // tick go to one emitter and 22 ms to the other.
         EXPECT_GT(air->getParticleCount(), 0) << "the dry part";
         EXPECT_GT(wet->getParticleCount(), 0) << "the wet part";
      }
      else
      {
         EXPECT_EQ(splash, nullptr);
         // Both emitters exist, but without splash data the tick that crosses the surface emits
         // from neither.
         EXPECT_EQ(air->getParticleCount(), 0);
         EXPECT_EQ(wet->getParticleCount(), 0);
      }
      shot->deleteObject();
   }
   gClientContainer.removeObject(&water);
   // The fields are cleared before the data blocks they name are deleted, and the emitters go
   // before the particle data they use.
   Con::evaluate("FlightShot.particleEmitter = \"\"; FlightShot.particleWaterEmitter = \"\"; FlightShot.splash = \"\";"
                 "ShotAir.delete(); ShotWet.delete(); ShotSpark.delete(); ShotSplash.delete();");
   cleanup->deleteObject();
   server->deleteObject();
   missionCleanup->deleteObject();
}
