// Item motion: thrown items against a float32 model tick by tick (gravity, speed cap, drag, bounces with
// friction and elasticity, rest and the wake of resting items), the same flight predicted on a client from
// the datablock it received, sticking to terrain and bouncing off players, three collision rounds in one
// tick, floating in water, and the collision time-out.
#include "itemFixture.h"

#include "sceneGraph/objectTypes.h"

#include <cmath>
#include <sstream>

using itemfixture::ItemTest;
using itemfixture::Packed;

namespace
{
   class ItemProbe : public Item
   {
   public:
      using Item::mVelocity;
   };

   /// The floor: a wide slab whose top is z = 0.
   const Box3F FloorBox(Point3F(-50, -50, -1), Point3F(50, 50, 0));
   // Both bits are set, so the slab counts as static and as terrain. The player slab of the sticky
   // test has neither.
   constexpr U32 TerrainType = StaticObjectType | TerrainObjectType;

   // Nine significant digits carry a float32 without loss, so the model starts from the very
   // numbers the item does.
   std::string json(const Point3F& p)
   {
      std::ostringstream out;
      out.precision(9);
      out << "[" << p.x << "," << p.y << "," << p.z << "]";
      return out.str();
   }

   // One line of the model's output: the state after a tick, and whether the item woke in that
   // tick.
   struct Tick
   {
      Point3F pos, vel;
      bool atRest, woke;
   };

   // The fields stand in the order position, velocity, rest flag, woken flag, parted by blanks;
   // the flags are read as integers.
   Tick parse(const std::string& line)
   {
      std::istringstream in(line);
      Tick t;
      int rest = 0, woke = 0;
      in >> t.pos.x >> t.pos.y >> t.pos.z >> t.vel.x >> t.vel.y >> t.vel.z >> rest >> woke;
      t.atRest = rest != 0;
      t.woke = woke != 0;
      return t;
   }

   // Compares each component by itself, so the tolerance is a bound per axis and not on the
   // distance.
   bool near(const Point3F& a, const Point3F& b, F32 tolerance = 1e-4f)
   {
      return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
   }

   class ItemPhysics : public ItemTest
   {
   protected:
      // A pool 20 wide around the origin, reaching from z = -10 up to the given top. It is kept in
      // the list of made objects and deleted with the items.
      void water(F32 top, F32 density, F32 viscosity, const char* liquid)
      {
         auto* made = new shapecollision::BoxWater(Box3F(-10, -10, -10, 10, 10, top), density, viscosity, liquid);
         EXPECT_TRUE(made->registerObject());
         this->made.push_back(made);
      }
      /// A datablock made from ItData (with its callbacks) and then given the fields.
      ItemData* datablock(const std::string& name, F32 friction, F32 elasticity, F32 gravityMod = 1.0f,
                          F32 maxVelocity = -1.0f, bool sticky = false)
      {
         Con::evaluate(("datablock ItemData(" + name + " : ItData) { mass = 2; };"
                        "function " + name + "::onStickyCollision(%db, %obj) { $itLog = $itLog @ \"stick \" @ %obj @ \";\"; }")
                          .c_str());
         ItemData* made = nullptr;
         EXPECT_TRUE(Sim::findObject(name.c_str(), made));
         if (!made)
            return nullptr;
         // The numbers are set on the object itself, past the script, and preload runs after them
         // so that it sees the final values.
         made->friction = friction;
         made->elasticity = elasticity;
         made->gravityMod = gravityMod;
         made->maxVelocity = maxVelocity;
         made->sticky = sticky;
         String error;
         EXPECT_TRUE(made->preload(true, error)) << error.utf8();
         names.push_back(name);
         return made;
      }
      // The objects must go before the datablocks they use, so this empties the list the base
      // class would otherwise clear later. The base then deletes the slabs and, last, ItData, from
      // which these datablocks were copied.
      void TearDown() override
      {
         for (SimObjectPtr<SimObject>& object : made)
            if (object)
               object->deleteObject();
         made.clear();
         for (const std::string& name : names)
            Con::evaluate((name + ".delete();").c_str());
         ItemTest::TearDown();
      }
      std::vector<std::string> names;
   };
}

// The model computes all flights in one run, and each item is then stepped beside its lines. The
// server item must match the model within a tolerance, while the client item must equal the
// server's position exactly until the first wake.
TEST_F(ItemPhysics, ThrownItemsFollowTheModelUntilTheyRestAndWakeEvery65Ticks)
{
   struct Case
   {
      const char* name;
      F32 friction, elasticity, gravityMod, maxVelocity;
      Point3F pos, vel;
      bool rests; ///< a bounce from one tick's fall under doubled gravity stays above the rest speed
   };
   // The first case starts at a speed of about 14.9, from (14, 0, 5), so its limit of 12 takes
   // hold. The other two pass -1 and run without a cap in their numbers.
   const Case cases[] = {
      {"bouncy, heavy and capped", 0.3f, 0.5f, 2.0f, 12.0f, {0, 0, 3}, {14, 0, 5}, false},
      {"slides without friction", 0.0f, 0.0f, 1.0f, -1.0f, {0, 0, 0.5f}, {3, 1, 0}, true},
      {"rough", 2.0f, 0.2f, 0.5f, -1.0f, {1, 1, 1}, {-2, 4, 6}, true},
   };
   // At 0.032 s a tick this is 12.8 s of flight, long enough for an item to come to rest and then
   // pass the 65 ticks to a wake.
   constexpr int Ticks = 400;
   std::string input;
   for (const Case& c : cases)
   {
      std::ostringstream line;
      line.precision(9);
      line << "fly {\"pos\": " << json(c.pos) << ", \"vel\": " << json(c.vel) << ", \"ticks\": " << Ticks
           << ", \"gravityMod\": " << c.gravityMod << ", \"maxVelocity\": " << c.maxVelocity
           << ", \"friction\": " << c.friction << ", \"elasticity\": " << c.elasticity
           << ", \"drag\": 0.5, \"boxZ\": [0, 0.4], \"floor\": 0}\n";
      input += line.str();
   }
   const auto lines = reference::run("itemMotion.py", input);
   // Three cases of 400 ticks give 1200 lines. The count is checked first because the loop below
   // indexes them without further tests: tick t of case i is line i * 400 + t.
   ASSERT_EQ(lines.size(), std::size(cases) * Ticks);

   // The server item and the client item each need a floor of their own side, so the same slab is
   // made twice, the second marked as a ghost.
   slab(FloorBox, TerrainType);
   slab(FloorBox, TerrainType, true);
   for (size_t i = 0; i < std::size(cases); i++)
   {
      const Case& c = cases[i];
      SCOPED_TRACE(c.name);
      ItemData* sent = datablock("ItThrown" + std::to_string(i), c.friction, c.elasticity, c.gravityMod, c.maxVelocity);
      // The client's copy of the datablock is what the wire carried.
      ItemData* received = datablock("ItReceived" + std::to_string(i), 0.0f, 0.0f);
      ASSERT_TRUE(sent && received);
      {
         // The block gives the buffer and both streams a short life. The received datablock began
         // with zero friction and elasticity and default limits, so a field that failed to travel
         // would send the client on another flight.
         Packed packed;
         BitStream out(packed.bytes.data(), S32(packed.bytes.size()));
         sent->packData(&out);
         BitStream in(packed.bytes.data(), S32(packed.bytes.size()));
         received->unpackData(&in);
      }
      auto* server = make<ItemProbe>(false, c.pos, sent);
      auto* client = make<ItemProbe>(true, c.pos, received);
      server->setVelocity(c.vel);
      client->setVelocity(c.vel);

      bool rested = false, woke = false, sawSeparation = false;
      for (int t = 0; t < Ticks; t++)
      {
         SCOPED_TRACE(t);
         const Tick expected = parse(lines[i * Ticks + size_t(t)]);
         // With the mask cleared before the tick, a position bit found afterwards was set by this
         // tick.
         server->clearMaskBits(~0u);
         server->processTick(nullptr);
         client->processTick(nullptr);
         ASSERT_TRUE(near(server->getPosition(), expected.pos)) << lines[i * Ticks + size_t(t)];
         ASSERT_TRUE(near(server->getVelocity(), expected.vel)) << lines[i * Ticks + size_t(t)];
         ASSERT_EQ(server->isAtRest(), expected.atRest);
         // Only the server wakes resting items; until then the client predicts the flight exactly.
         if (!woke && !expected.woke)
            ASSERT_EQ(client->getPosition(), server->getPosition()) << "the client predicts the server's flight";
         if (expected.woke)
         {
            // Stays set for the rest of the case, which ends the exact comparison with the client:
            // it goes on resting while the server's item moves.
            woke = true;
            EXPECT_NE(server->getDirtyMask() & Item::ItemPositionMask, 0u) << "a woken item is sent again";
         }
         rested |= expected.atRest;
         // The speed of 0.002 may show on just one tick, so it is gathered over the whole flight
         // and judged after the loop.
         sawSeparation |= std::fabs(server->getVelocity().z - 0.002f) < 1e-6f;
      }
      // Rest and wake go together here: a case that rests must also wake within its 400 ticks, and
      // the bouncy one must do neither.
      EXPECT_EQ(rested, c.rests);
      EXPECT_EQ(woke, c.rests);
      if (c.elasticity == 0.0f)
         EXPECT_TRUE(sawSeparation) << "a bounce without elasticity still leaves the surface at 0.002";
   }
}

TEST_F(ItemPhysics, StickyItemsStopWhereTheRayMeetsTerrainAndBounceOffPlayers)
{
   ItemData* sticky = datablock("ItSticky", 0.0f, 0.0f, 1.0f, -1.0f, true);
   slab(FloorBox, TerrainType);
   slab(Box3F(Point3F(20, -5, -1), Point3F(30, 5, 0.5f)), PlayerObjectType);

   // Over the terrain: the ray from the box's top now to its bottom after the step meets z = 0.
   Item* item = make(false, Point3F(0, 0, 0.1f), sticky);
   const Point3F velocity(10, 0, -20);
   item->setVelocity(velocity);
   const Point3F start = item->getPosition();
   // The item sticks within this single tick, so the velocity, the rest flag, the contact point
   // and the log below all come from one step.
   item->processTick(nullptr);
   const Point3F v = item->getVelocity();
   EXPECT_EQ(v, Point3F(0, 0, 0));
   EXPECT_TRUE(item->isAtRest());
   EXPECT_EQ(item->getPosition(), start) << "no movement the tick it sticks";
   // The segment from (0, 0, 0.5) to the bottom after the step, (0.32 less drag, 0, 0.1 + 0.032 vz), where
   // vz is the velocity after gravity and drag; it meets z = 0 a fraction 0.5 / (0.5 - bottom z) along.
   const F32 vz = (-20.0f - 20.0f * 0.032f) * (1.0f - 0.032f * 0.5f);
   const F32 vx = 10.0f * (1.0f - 0.032f * 0.5f);
   // In numbers: vz is -20.64 * 0.984 = -20.31, which puts the bottom after the step at z = -0.55.
   // The ray then meets the floor 0.5 / 1.05 = 0.476 of the way along, and x there is 0.315 *
   // 0.476, about 0.15.
   const F32 along = 0.5f / (0.5f - (0.1f + vz * 0.032f));
   const Point3F stuck = item->getStickyCollisionPos();
   EXPECT_NEAR(stuck.z, 0.0f, 1e-5f);
   EXPECT_NEAR(stuck.x, vx * 0.032f * along, 1e-5f);
   EXPECT_EQ(item->getStickyCollisionNormal(), Point3F(0, 0, 1));
   EXPECT_EQ(log(), std::string("stick ") + item->getIdString() + ";");
   // A hundred ticks go well past the 65 after which an ordinary resting item wakes, so an empty
   // log and an unchanged position show that this one stays put.
   for (int t = 0; t < 100; t++)
      item->processTick(nullptr);
   EXPECT_EQ(log(), "") << "stuck items do not wake";
   EXPECT_EQ(item->getPosition(), start);

   // A player is not sticky ground: the item bounces off it and is sent.
   Item* bouncer = make(false, Point3F(25, 0, 0.1f), sticky);
   bouncer->setVelocity(Point3F(0, 0, -5));
   // Cleared so that the position bit checked below can come only from the collision in this tick.
   bouncer->clearMaskBits(~0u);
   bouncer->processTick(nullptr);
   EXPECT_GT(bouncer->getVelocity().z, 0.0f);
   EXPECT_FALSE(bouncer->isAtRest());
   EXPECT_NE(bouncer->getDirtyMask() & Item::ItemPositionMask, 0u) << "it touched something that is not static";
   EXPECT_EQ(log(), "");
}

TEST_F(ItemPhysics, ThreeCollisionRoundsInOneTickStopTheItem)
{
   // No friction, no gravity and full elasticity, so a bounce takes no speed away. The zero
   // velocity at the end therefore comes from the limit on rounds and not from losses.
   ItemData* flat = datablock("ItFlat", 0.0f, 1.0f, 0.0f);
   // Walls 0.1 beyond each side of the item's box.
   slab(Box3F(Point3F(0.35f, -5, -1), Point3F(1.35f, 5, 2)), TerrainType);
   slab(Box3F(Point3F(-1.35f, -5, -1), Point3F(-0.35f, 5, 2)), TerrainType);
   Item* item = make(false, Point3F(0, 0, 0), flat);
   // A tick at this speed would cover about 3.2, while there is 0.1 of free space on either side.
   // The item meets one wall after 0.1 and the next after 0.2 more, so three rounds use up only a
   // small part of the step.
   item->setVelocity(Point3F(100, 0, 0));
   item->processTick(nullptr);
   EXPECT_EQ(item->getVelocity(), Point3F(0, 0, 0));
   EXPECT_LE(std::fabs(item->getPosition().x), 0.1f + 1e-4f) << "still between the walls";
   EXPECT_TRUE(item->isAtRest());
}

TEST_F(ItemPhysics, TheCollisionTimeoutLastsFifteenTicks)
{
   Item* dropper = make(false, Point3F(10, 0, 0));
   // A static item does not move, so this also shows that the time-out is counted down without
   // motion.
   Con::evaluate("$itStill = new Item() { dataBlock = ItData; static = true; };");
   Item* item = nullptr;
   ASSERT_TRUE(Sim::findObject(Con::getVariable("$itStill"), item));
   // Made by script, so it has to be entered by hand for TearDown to delete it.
   made.push_back(item);
   item->setCollisionTimeout(dropper);
   for (int t = 1; t <= Item::CollisionTimeoutTicks; t++)
   {
      item->processTick(nullptr);
      // The object is still held after tick 14 and gone after tick 15.
      EXPECT_EQ(item->getCollisionObject() != nullptr, t < Item::CollisionTimeoutTicks) << t;
   }
}

TEST_F(ItemPhysics, InWaterTheItemFloatsAsTheModelSaysAndHearsOfEnteringAndLeaving)
{
   Con::evaluate("function ItWet::onEnterLiquid(%db, %obj, %coverage, %type) { $itLog = $itLog @ \"enter \" @ %type @ \";\"; }"
                 "function ItWet::onLeaveLiquid(%db, %obj, %type) { $itLog = $itLog @ \"leave \" @ %type @ \";\"; }");
   ItemData* wet = datablock("ItWet", 0.0f, 0.0f);
   ASSERT_TRUE(wet);
   // The liquid has density 3 and the item 2, so the item is the lighter one and must come to
   // float.
   water(0.0f, 3.0f, 5.0f, "Water");
   constexpr int Ticks = 120;
   // The model is told there is no floor, as this test makes no slab; only the water holds the
   // item up.
   const auto lines = reference::run(
      "itemMotion.py", "fly {\"pos\": [0, 0, 1], \"vel\": [0, 0, 0], \"ticks\": " + std::to_string(Ticks) +
                          ", \"gravityMod\": 1, \"maxVelocity\": -1, \"friction\": 0, \"elasticity\": 0, \"drag\": 0.5,"
                          " \"boxZ\": [0, 0.4], \"floor\": null, \"water\": {\"top\": 0, \"density\": 3, \"viscosity\": 5},"
                          " \"density\": 2}\n");
   ASSERT_EQ(lines.size(), size_t(Ticks));

   Item* item = make(false, Point3F(0, 0, 1), wet);
   item->setVelocity(Point3F(0, 0, 0));
   for (int t = 0; t < Ticks; t++)
   {
      SCOPED_TRACE(t);
      item->processTick(nullptr);
      const Tick expected = parse(lines[size_t(t)]);
      ASSERT_TRUE(near(item->getPosition(), expected.pos)) << lines[size_t(t)];
      ASSERT_TRUE(near(item->getVelocity(), expected.vel)) << lines[size_t(t)];
   }
   EXPECT_TRUE(item->isInLiquid());
   EXPECT_LT(item->getPosition().z, 0.0f) << "it floats partly under";
   // The box is 0.4 high, so an origin between -0.4 and 0 means that the surface cuts through it.
   EXPECT_GT(item->getPosition().z, -0.4f);
   // The item bobs on the surface for many ticks, yet the callback may come just once. Reading the
   // log also clears it for the leaving check.
   EXPECT_EQ(log(), "enter Water;") << "once";

   // Upwards at 30 the item rises nearly one unit a tick, so five ticks carry it well clear of the
   // surface.
   item->setVelocity(Point3F(0, 0, 30));
   for (int t = 0; t < 5; t++)
      item->processTick(nullptr);
   EXPECT_FALSE(item->isInLiquid());
   EXPECT_EQ(log(), "leave Water;");
}
