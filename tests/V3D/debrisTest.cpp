// Debris in flight against a float32 model (debrisFlight.py): gravity, terminal velocity, launch speed,
// radius mass, bounce rays against floors and walls; the spread of bounce counts and lifetimes; what the
// last bounce does; trailing emitters; and who owns the pieces.
#include "debrisFixture.h"
#include "gameLink.h"

#include "V3D/effects/particleEmitter.h"
#include "V3D/gameProcess.h"
#include "console/consoleTypes.h"

#include <set>

using namespace debrisfixture;

namespace
{
   /// The piece's state as the model prints it.
   std::vector<double> state(Debris* piece)
   {
      // Slots 0 to 2 hold the position, 3 to 5 the velocity, then bounces left, lifetime and the
      // rest flag. Callers compare the first nine, so the closing 0.0 takes no part in a check.
      const Point3F p = piece->getPosition();
      const Point3F v = piece->getVelocity();
      return {p.x, p.y, p.z, v.x, v.y, v.z, double(piece->getBouncesLeft()), piece->getLifetime(),
              double(piece->isAtRest()), 0.0};
   }

   // The tolerance is absolute up to a magnitude of 1 and relative above it: a wanted 0.003 may be
   // off by 0.0002, a wanted 50 by 0.01.
   void expectNear(const std::vector<double>& got, const std::vector<double>& want, size_t count,
                   const std::string& what)
   {
      // These two guard the indexing below against a short model row. A fatal assertion leaves
      // just this helper, so callers have to look at HasFailure themselves to stop.
      ASSERT_GE(got.size(), count) << what;
      ASSERT_GE(want.size(), count) << what;
      for (size_t i = 0; i < count; ++i)
         EXPECT_NEAR(got[i], want[i], 2e-4 * std::max(1.0, std::fabs(want[i]))) << what << " value " << i;
   }

   // One row of the flight table. The script text and the JSON text are two spellings of one
   // datablock and must be changed together, or engine and model fly different pieces.
   struct Flight
   {
      const char* name;
      const char* fields; ///< script assignments
      const char* json;   ///< the same for the model
      Point3F pos, vel;
      // Frames of 0.032 s, so 150 steps cover 4.8 s.
      S32 steps;
   };
}

// Boxes must be added before fly is called, because it reads boxesJson at that moment to give the
// model the same world the piece flies through.
class DebrisFlight : public DebrisTest
{
protected:
   /// Flies a piece frame by frame beside the model; returns the piece.
   Debris* fly(const Flight& f, S32 seed)
   {
      // The seed goes both to the piece and to the model. Bounce count, lifetime and spin are
      // drawn from it, so both sides must use up random numbers in the same order.
      DebrisData* data = datablock(f.fields);
      Debris* made = piece(data, seed, f.pos, f.vel);
      std::string boxesText;
      for (const std::string& box : boxesJson())
         boxesText += (boxesText.empty() ? "" : ", ") + box;
      // Nine significant digits bring a 32-bit float back exactly, so the model starts from the
      // very same values. Six numbers of at most 15 characters, the seed and the labels stay well
      // under 256.
      char head[256];
      dSprintf(head, sizeof(head), "{\"seed\": %d, \"pos\": [%.9g, %.9g, %.9g], \"vel\": [%.9g, %.9g, %.9g], ", seed,
               f.pos.x, f.pos.y, f.pos.z, f.vel.x, f.vel.y, f.vel.z);
      // The time step written here has to match the one passed to advanceTime below.
      const std::string input = std::string(head) + "\"data\": {" + f.json + "}, \"boxes\": [" + boxesText +
                                "], \"dt\": 0.032, \"steps\": " + std::to_string(f.steps) + "}";
      const auto model = numbers(reference::run("debrisFlight.py", input));
      // Fatal assertions need a void function and this one returns the piece, hence the soft check
      // followed by an explicit return. Row 0 is the start, rows 1 to f.steps are the states after
      // each frame.
      EXPECT_EQ(model.size(), size_t(f.steps) + 1) << input;
      if (model.size() != size_t(f.steps) + 1)
         return made;
      const std::string what = std::string(f.name) + " seed " + std::to_string(seed);
      const F32* spin = made->getRotAngles();
      // Read back from the piece and not taken from f.vel, since a datablock with a launch speed
      // changes the velocity at the start.
      const Point3F v = made->getVelocity();
      // The start row has its own layout: drawn values first, then velocity, radius and surface
      // constants. Comparing it apart tells a wrong random draw from a wrong step in flight.
      expectNear({double(made->getBouncesLeft()), made->getLifetime(), spin[0], spin[2], v.x, v.y, v.z,
                  made->getRadius(), made->getElasticity(), made->getFriction()},
                 model[0], 10, what + " start");
      for (S32 i = 0; i < f.steps && made; ++i)
      {
         // Only advanceTime runs here. A spent piece is deleted by processTick, as the lifetime
         // tests show, so the pointer stays valid for the whole flight even when the lifetime runs
         // out.
         made->advanceTime(0.032f);
         expectNear(state(made), model[i + 1], 9, what + " frame " + std::to_string(i));
         // Once piece and model part, each later frame would differ too, so the first mismatch
         // ends the flight.
         if (::testing::Test::HasFailure())
            break;
      }
      return made;
   }
};

TEST_F(DebrisFlight, EachFrameFollowsTheModel)
{
   addBox(Box3F(Point3F(-50, -50, -1), Point3F(50, 50, 0)));  // the floor
   addBox(Box3F(Point3F(3, -50, 0), Point3F(4, 50, 20)));      // a wall ahead
   addBox(Box3F(Point3F(-50, 6, 0), Point3F(50, 7, 20)));      // a wall to the side
   // Some rows fly past their nominal lifetime on purpose: 130 frames are 4.16 s against a
   // lifetime of 4, and 100 frames are 3.2 s against 3. The frames after the end are compared with
   // the model as well.
   const Flight flights[] = {
      {"floor and walls", "numBounces = 3; bounceVariance = 1; elasticity = 0.6; friction = 0.3; lifetime = 5;"
                          "lifetimeVariance = 1; minSpinSpeed = 10; maxSpinSpeed = 90;",
       R"("numBounces": 3, "bounceVariance": 1, "elasticity": 0.6, "friction": 0.3, "lifetime": 5,
          "lifetimeVariance": 1, "minSpinSpeed": 10, "maxSpinSpeed": 90)",
       Point3F(0, 0, 2), Point3F(4, 1.5f, 3), 150},
      {"terminal velocity", "gravModifier = 2.5; terminalVelocity = 6; elasticity = 0.8; friction = 0.1;"
                            "numBounces = 10; lifetime = 6;",
       R"("gravModifier": 2.5, "terminalVelocity": 6, "elasticity": 0.8, "friction": 0.1, "numBounces": 10,
          "lifetime": 6)",
       Point3F(-2, 0, 8), Point3F(1, 2, 0), 180},
      {"launch speed and radius mass", "velocity = 7; velocityVariance = 2; useRadiusMass = true;"
                                       "baseRadius = 0.1; elasticity = 0.7; friction = 0.4; numBounces = 4;"
                                       "minSpinSpeed = -30; maxSpinSpeed = 30; lifetime = 4;",
       R"("velocity": 7, "velocityVariance": 2, "useRadiusMass": true, "baseRadius": 0.1, "elasticity": 0.7,
          "friction": 0.4, "numBounces": 4, "minSpinSpeed": -30, "maxSpinSpeed": 30, "lifetime": 4)",
       Point3F(0, 0, 1), Point3F(1, 0.5f, 1), 130},
      {"a large base radius", "useRadiusMass = true; baseRadius = 0.5; numBounces = 2; lifetime = 3;",
       R"("useRadiusMass": true, "baseRadius": 0.5, "numBounces": 2, "lifetime": 3)", Point3F(0, 0, 1.5f),
       Point3F(2, 0, 0), 100},
      {"static on the last bounce", "numBounces = 2; staticOnMaxBounce = true; elasticity = 0.5; lifetime = 4;",
       R"("numBounces": 2, "staticOnMaxBounce": true, "elasticity": 0.5, "lifetime": 4)", Point3F(0, 0, 1),
       Point3F(0.5f, 0, 2), 110},
      {"explode and static on the last bounce",
       "numBounces = 1; staticOnMaxBounce = true; explodeOnMaxBounce = true; lifetime = 4;",
       R"("numBounces": 1, "staticOnMaxBounce": true, "explodeOnMaxBounce": true, "lifetime": 4)",
       Point3F(0, 0, 1), Point3F(0.5f, 0, 0), 40},
   };
   for (const Flight& f : flights)
      for (S32 seed : {1, 77, 123457})
      {
         fly(f, seed);
         // A failure inside fly does not stop this loop by itself; without the check the remaining
         // rows and seeds would bury the first mismatch.
         if (HasFailure())
            return;
      }
}

TEST_F(DebrisFlight, APieceMadeAndStartedFromScriptFliesTheSame)
{
   addBox(Box3F(Point3F(-50, -50, -1), Point3F(50, 50, 0)));
   datablock("numBounces = 2; elasticity = 0.5; lifetime = 3;");
   // Seeded after the datablock exists and right before the script makes the piece, so that
   // nothing drawn earlier can shift the sequence the model repeats from 4242.
   setGlobalRandomSeed(4242);
   const char* id = Con::evaluate("%p = new Debris() { datablock = DbData; }; %p.init(\"1 2 3\", \"0.5 0 4\");"
                                  "return %p;");
   Debris* made = nullptr;
   ASSERT_TRUE(Sim::findObject(id, made));
   // This piece came from script and not from piece(), so it is put on the fixture's list by hand.
   pieces.push_back(made);
   const auto model = numbers(reference::run(
      "debrisFlight.py", R"({"seed": 4242, "pos": [1, 2, 3], "vel": [0.5, 0, 4], "boxes": [[-50, -50, -1, 50, 50, 0]],
                          "data": {"numBounces": 2, "elasticity": 0.5, "lifetime": 3}, "dt": 0.032, "steps": 60})"));
   // The start row plus 60 frames. Row 0 is not compared here; frame i is held against row i + 1.
   ASSERT_EQ(model.size(), 61u);
   for (S32 i = 0; i < 60; ++i)
   {
      made->advanceTime(0.032f);
      expectNear(state(made), model[i + 1], 9, "frame " + std::to_string(i));
      if (HasFailure())
         return;
   }
}

TEST_F(DebrisTest, BounceCountsAndLifetimesSpreadOverTheirRanges)
{
   DebrisData* data = datablock("numBounces = 3; bounceVariance = 1; lifetime = 2; lifetimeVariance = 1;");
   std::set<S32> counts;
   // Both start outside the possible range of -1 to 3, so the first piece replaces them.
   F32 lowest = 10.0f, highest = -10.0f;
   // The seeds are fixed, from 7919 to 633520, so the spread is the same on each run and the
   // checks below cannot fail by chance.
   for (S32 seed = 1; seed <= 80; ++seed)
   {
      Debris* made = piece(data, seed * 7919, Point3F(0, 0, 5), Point3F(0, 0, 1));
      counts.insert(made->getBouncesLeft());
      lowest = getMin(lowest, made->getLifetime());
      highest = getMax(highest, made->getLifetime());
      made->deleteObject();
   }
   // Comparing whole sets catches a count that is missing as well as one outside 3 ± 1.
   EXPECT_EQ(counts, (std::set<S32>{2, 3, 4}));
   EXPECT_GE(lowest, -1.0f);
   EXPECT_LE(highest, 3.0f);
   EXPECT_LT(lowest, 0.0f) << "the spread reaches three variances below the lifetime";
   // Together with the bound of 3 above, this shows the upper end is really approached and not
   // merely never exceeded.
   EXPECT_GT(highest, 2.5f);
}

TEST_F(DebrisTest, APieceWithoutLifetimeLeftGoesAtTheNextTick)
{
   DebrisData* data = datablock("lifetime = 0;");
   // SimObjectPtr turns null when its object is deleted, which lets the test ask about the piece
   // after the tick. A raw pointer would dangle.
   SimObjectPtr<Debris> made = piece(data, 5, Point3F(0, 0, 5), Point3F(0, 0, 1));
   made->advanceTime(0.016f);
   // The lifetime stays at exactly zero and does not become -0.016. The piece itself is still
   // there; the tick below is what removes it.
   EXPECT_EQ(made->getLifetime(), 0.0f);
   EXPECT_EQ(made->getPosition(), Point3F(0, 0, 5)) << "a spent piece no longer moves";
   made->processTick(nullptr);
   EXPECT_TRUE(made.isNull());

   DebrisData* lasting = datablock("lifetime = 1;");
   SimObjectPtr<Debris> other = piece(lasting, 5, Point3F(0, 0, 5), Point3F(0, 0, 1));
   other->processTick(nullptr);
   EXPECT_FALSE(other.isNull());
   // 31 frames are 0.992 s and the 32nd brings 1.024 s, just past the lifetime of 1. The test on
   // the pointer ends the loop as soon as a tick deletes the piece, before advanceTime is called
   // through null.
   for (S32 i = 0; i < 32 && other; ++i)
   {
      other->advanceTime(0.032f);
      other->processTick(nullptr);
   }
   EXPECT_TRUE(other.isNull()) << "gone once its second has passed";
}

TEST_F(DebrisTest, ExplodingOnTheLastBounceLeavesAnExplosionAndADecalAndEndsThePiece)
{
   addBox(Box3F(Point3F(-50, -50, -1), Point3F(50, 50, 0)));
   ConsoleCapture quiet;
   Con::evaluate("datablock ExplosionData(DbBoom) { category = \"fx\"; }; datablock DecalData(DbScorch) { size = 1; };");
   // All three last-bounce options are on together, so the checks below also settle which one
   // wins: the piece ends with an explosion and is not left at rest.
   DebrisData* data =
      datablock("numBounces = 1; explodeOnMaxBounce = true; staticOnMaxBounce = true; snapOnMaxBounce = true;"
                "explosion = DbBoom; decal = DbScorch; lifetime = 5;");
   // Explosions live on clients only: in the client's connection to its server.
   SimObjectPtr<GameLink> client = new GameLink;
   SimObjectPtr<GameLink> server = new GameLink;
   ASSERT_TRUE(client->registerObject() && server->registerObject());
   // The link has to stand before the piece is made and bounces, because the explosion is looked
   // for in the client's group.
   linkPair(client, server);
   SimObjectPtr<Debris> made = piece(data, 9, Point3F(0, 0, 0.5f), Point3F(0, 0, -3));
   // Falling 0.5 at 3 units a second takes under 0.17 s, or six frames. The cap of 20 frames is
   // 0.64 s, far from the lifetime of 5, so a zero lifetime can come only from the bounce.
   for (S32 i = 0; i < 20 && made->getLifetime() > 0.0f; ++i)
      made->advanceTime(0.032f);
   ASSERT_EQ(made->getLifetime(), 0.0f) << "the bounce ended it";
   EXPECT_FALSE(made->isAtRest()) << "exploding wins over resting";
   const Point3F at = made->getPosition();

   Explosion* explosion = nullptr;
   // The cast result is assigned inside the condition, so after the loop the pointer is either the
   // explosion found or null.
   for (SimObject* object : *client)
      if ((explosion = dynamic_cast<Explosion*>(object)))
         break;
   ASSERT_NE(explosion, nullptr);
   EXPECT_EQ(explosion->getExplosionData()->getName(), StringTable::insert("DbBoom"));
   EXPECT_EQ(explosion->getInitialPosition(), at);
   EXPECT_EQ(explosion->getInitialNormal(), Point3F(0, 0, 1));
   EXPECT_EQ(explosion->getFade(), 1.0f);
   EXPECT_EQ(explosion->getPosition(), at);

   ASSERT_EQ(decals.added.size(), 1u);
   EXPECT_EQ(decals.added[0].position, at);
   // The decal gets a slightly tilted normal that is not of unit length, unlike the explosion,
   // which gets the floor's own (0, 0, 1).
   EXPECT_EQ(decals.added[0].normal, Point3F(0.02f, 0.2f, 1.0f));
   EXPECT_EQ(decals.added[0].data->getName(), StringTable::insert("DbScorch"));
   EXPECT_EQ(decals.added[0].scale, 1.0f);

   // The bounce only spends the lifetime; the object is deleted at the next tick, like any other
   // spent piece.
   made->processTick(nullptr);
   EXPECT_TRUE(made.isNull());
   client->deleteObject();
   server->deleteObject();
}

TEST_F(DebrisTest, SnappingOnTheLastBounceStandsThePieceUprightJustAboveWhereItLanded)
{
   addBox(Box3F(Point3F(-50, -50, -1), Point3F(50, 50, 0)));
   Point3F landed;
   // The order matters: the run without snapping records where the piece lands, and the second run
   // is measured against it. Both use seed 3 and the same launch, so they land on the same spot.
   for (const char* snap : {"false", "true"})
   {
      // The high spin speed makes sure the piece has turned visibly by the time it lands; without
      // a tilt, the snapped run would prove nothing.
      DebrisData* data = datablock(std::string("numBounces = 1; staticOnMaxBounce = true; minSpinSpeed = 200;"
                                               "maxSpinSpeed = 400; lifetime = 5; snapOnMaxBounce = ") +
                                   snap + ";");
      Debris* made = piece(data, 3, Point3F(0, 0, 0.5f), Point3F(1, 0, -3));
      S32 frames = 0;
      // The loop ends either at rest or after 40 frames. The assertion after it tells the two
      // apart.
      while (!made->isAtRest() && frames++ < 40)
         made->advanceTime(0.032f);
      ASSERT_TRUE(made->isAtRest());
      if (std::string(snap) == "false")
      {
         landed = made->getPosition();
         // Column 1 is the piece's y axis; a z part other than zero means it no longer lies level.
         EXPECT_GT(std::fabs(made->getTransform().getColumn3F(1).z), 1e-3f) << "the spin tilted the piece";
         continue;
      }
      const MatrixF& transform = made->getTransform();
      // Only level and upright are checked. The heading around the z axis is left open.
      EXPECT_NEAR(transform.getColumn3F(1).z, 0.0f, 1e-5f) << "its y axis lies level";
      EXPECT_NEAR(transform.getColumn3F(2).z, 1.0f, 1e-5f) << "and its z axis points up";
      EXPECT_EQ(made->getPosition(), landed + Point3F(0, 0, 0.1f));
      made->advanceTime(0.032f);
      EXPECT_EQ(made->getPosition(), landed + Point3F(0, 0, 0.1f)) << "at rest it no longer moves";
   }
}

TEST_F(DebrisTest, WaterStopsBounceRaysOnlyWhenNotIgnored)
{
   // The surface lies at z = 0. The box is given the water type, so whether a bounce ray sees it
   // depends on ignoreWater alone.
   addBox(Box3F(Point3F(-50, -50, -10), Point3F(50, 50, 0)), WaterObjectType);
   for (const char* ignore : {"true", "false"})
   {
      DebrisData* data = datablock(std::string("numBounces = 5; lifetime = 5; ignoreWater = ") + ignore + ";");
      // At the launch speed alone ten frames carry the piece 0.64 down, from 0.3 to -0.34, which
      // is already below the -0.3 asked for when water is ignored.
      Debris* made = piece(data, 11, Point3F(0, 0, 0.3f), Point3F(0, 0, -2));
      for (S32 i = 0; i < 10; ++i)
         made->advanceTime(0.032f);
      if (std::string(ignore) == "true")
         EXPECT_LT(made->getPosition().z, -0.3f) << "fell into the water";
      else
         EXPECT_GT(made->getPosition().z, 0.0f) << "bounced off the surface";
   }
}

TEST_F(DebrisTest, TrailingEmittersGetTheirSizesAndFollowThePiece)
{
   ConsoleCapture quiet;
   // Particles are due every 10 ms and live 2000 ms, so the 128 ms flown below are enough to emit
   // some, and they are still alive when the piece is deleted.
   Con::evaluate("datablock ParticleData(DbParticle) { lifetimeMS = 2000; };"
                 "datablock ParticleEmitterData(DbSmoke) { particles = \"DbParticle\"; ejectionPeriodMS = 10; };");
   // The same emitter datablock sits in both slots, so the different sizes checked below can only
   // come from the slot number.
   DebrisData* data = datablock("emitters[0] = DbSmoke; emitters[1] = DbSmoke; lifetime = 3;");
   Debris* made = piece(data, 21, Point3F(0, 0, 10), Point3F(3, 0, 0));
   ParticleEmitter* first = made->getEmitter(0);
   ParticleEmitter* second = made->getEmitter(1);
   ASSERT_TRUE(first && second);
   EXPECT_EQ(std::vector<F32>(first->getEmitterSizes(), first->getEmitterSizes() + 3), (std::vector<F32>{1, 2, 3}));
   EXPECT_EQ(std::vector<F32>(second->getEmitterSizes(), second->getEmitterSizes() + 3), (std::vector<F32>{0, 1, 2}));
   for (S32 i = 0; i < 4; ++i)
      made->advanceTime(0.032f);
   EXPECT_GT(first->getParticleCount(), 0);
   EXPECT_EQ(first->getLastPosition(), made->getPosition());

   // Taken while the piece still exists, so that it can tell whether deleting the piece took the
   // emitter along.
   SimObjectPtr<ParticleEmitter> kept = first;
   made->deleteObject();
   ASSERT_FALSE(kept.isNull()) << "the emitter stays until its particles are gone";
   EXPECT_TRUE(kept->isDeleteOnTick() || kept->getParticleCount() > 0);
   // No ticks run in this test to retire the emitter, so it is deleted by hand.
   kept->deleteObject();
   if (second && !SimObjectPtr<ParticleEmitter>(second).isNull())
      second->deleteObject();

   // Without the cleanup group no emitter registers.
   cleanup->deleteObject();
   cleanup = nullptr;
   ConsoleCapture capture;
   // A failed emitter does not stop the piece: it is still made, with an empty slot and an error
   // that names its datablock.
   Debris* bare = piece(data, 21, Point3F(0, 0, 10), Point3F(3, 0, 0));
   EXPECT_EQ(bare->getEmitter(0), nullptr);
   EXPECT_TRUE(capture.contains("Could not register emitter for particle of class: DbData")) << capture.text();
   Con::evaluate("DbSmoke.delete(); DbParticle.delete();");
}

TEST_F(DebrisTest, PiecesBelongToTheClientsServerConnectionOrElseToTheRootGroup)
{
   DebrisData* data = datablock("lifetime = 0.05;");
   // Made while no connection is linked, which is what puts it in the root group.
   SimObjectPtr<Debris> loose = piece(data, 2, Point3F(0, 0, 5), Point3F(0, 0, 1));
   EXPECT_EQ(loose->getGroup(), Sim::getRootGroup());
   // One step of 0.064 s is longer than the lifetime of 0.05, so a single tick is enough to remove
   // the piece.
   loose->advanceTime(0.064f);
   loose->processTick(nullptr);
   EXPECT_TRUE(loose.isNull()) << "a piece without a connection still goes when its lifetime ends";

   SimObjectPtr<GameLink> client = new GameLink;
   SimObjectPtr<GameLink> server = new GameLink;
   ASSERT_TRUE(client->registerObject() && server->registerObject());
   linkPair(client, server);
   ASSERT_EQ(GameConnection::getConnectionToServer(), client.getObject());
   SimObjectPtr<Debris> owned = piece(data, 2, Point3F(0, 0, 5), Point3F(0, 0, 1));
   EXPECT_EQ(owned->getGroup(), client.getObject());
   bool listed = false;
   ProcessObject* head = ClientProcessList::get().getHead();
   // The process list is a ring whose head only marks the start: the walk begins after it and ends
   // on coming back to it. The cast compares the piece as the base type the list links.
   for (ProcessObject* walk = head->getProcessNext(); walk != head; walk = walk->getProcessNext())
      listed = listed || walk == static_cast<ProcessObject*>(owned.getObject());
   EXPECT_TRUE(listed) << "ticked with the client's objects";
   client->deleteObject();
   EXPECT_TRUE(owned.isNull()) << "the connection takes its pieces with it";
   server->deleteObject();
}
