// Splashes on a client against a numpy model of the splash (its draws, the rings each frame starts, their
// points, colours and motion alive and dead), its life in ticks, the explosion and emitters it starts, the
// datablock's corrections and its packet read by an outside reader.
#include "particleTestSupport.h"

#include "../../../fuzz/splashDataTarget.h"
#include "../gameLink.h"
#include "V3D/effects/explosion.h"
#include "V3D/effects/splash.h"
#include "V3D/gameFrameworkHooks.h"
#include "support/fuzzReplay.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace particleTest;

namespace
{
   // Holds one parsed answer of the model: fields are the single named values such as delay or
   // made, and rings has one row of numbers per ring in the layout that rowsOf builds, so the two
   // can be compared index by index.
   struct ModelledSplash
   {
      Fields fields;
      std::vector<std::vector<double>> rings;
   };

   // The request is a line of key=value words. It has to carry the generator's seed as it stands
   // before the splash is made, or the model's draws start from another state than the splash's.
   ModelledSplash model(const std::string& request)
   {
      ModelAnswer answer = askModel("effects/splashModel.py", request);
      return {std::move(answer.fields), std::move(answer.rows)};
   }

   class SplashTest : public ParticleTest
   {
   protected:
      // Both links must be registered before linkPair joins them, and a splash needs that
      // connection to register at all. If the ASSERT fails, GoogleTest skips the test body but
      // still runs TearDown, which is why TearDown checks both pointers.
      void SetUp() override
      {
         ParticleTest::SetUp();
         client = new GameLink;
         server = new GameLink;
         ASSERT_TRUE(client->registerObject() && server->registerObject());
         linkPair(client, server);
      }
      // A test may delete a link itself, as WithoutAServerConnectionItDoesNotRegister does with
      // the client. The pointers go null with their objects, so the checks keep a link from being
      // deleted twice. The base fixture is taken down last because SetUp started it first.
      void TearDown() override
      {
         if (client)
            client->deleteObject();
         if (server)
            server->deleteObject();
         ParticleTest::TearDown();
      }
      // The body is script text placed in the datablock's declaration, so corrections and warnings
      // happen during this call. Tests that expect warnings open their ConsoleCapture before it.
      SplashData* data(const std::string& name, const std::string& body)
      {
         return declare<SplashData>("SplashData", name, body);
      }
      // Returns a registered splash, or null when registration fails. The failed object is deleted
      // here because no one else holds it; after success the test or the splash itself ends it.
      Splash* splash(SplashData* datablock, const Point3F& at)
      {
         auto* made = new Splash;
         EXPECT_TRUE(made->setDataBlock(datablock));
         // Datablock and placement are both set before registerObject, because registration
         // already starts the explosion and emitters, and those need the position and the normal.
         // The normal (0, 0, 1) is what the explosion test later reads back.
         MatrixF place(true);
         place.setPosition(at);
         made->setPlacement(place, at, Point3F(0, 0, 1));
         if (made->registerObject())
            return made;
         delete made;
         return nullptr;
      }

      // SimObjectPtr becomes null when its object is deleted, which a raw pointer would not show.
      SimObjectPtr<GameLink> client;
      SimObjectPtr<GameLink> server;
   };

   /// The splash's rings in the model's row layout.
   std::vector<std::vector<double>> rowsOf(const Splash& splash)
   {
      // A row is six ring values followed by six for each point: position x, y, z, then velocity
      // x, y, z. A ring of 11 points thus gives 6 + 11 * 6 = 72 numbers. The order is shared with
      // the Python model, so a change here needs the same change there.
      std::vector<std::vector<double>> out;
      for (const SplashRing& ring : splash.getRings())
      {
         std::vector<double> row = {ring.elapsedTime, ring.color.red, ring.color.green, ring.color.blue,
                                    ring.color.alpha, ring.v};
         for (const SplashRingPoint& point : ring.points)
            for (const Point3F& p : {point.position, point.velocity})
               row.insert(row.end(), {p.x, p.y, p.z});
         out.push_back(row);
      }
      return out;
   }

   /// Runs the model's ops on the splash: "a<dt>" an advance, "t" a tick, "*n" repeats; returns the rings
   /// each advance made.
   std::string run(Splash* splash, const std::string& ops)
   {
      // Ops are split at commas and run from left to right on the one splash. For "a0.016*6,t*7"
      // that is six advances and seven ticks, and the result has six counts joined by slashes,
      // since ticks add none.
      std::string made;
      std::istringstream in(ops);
      for (std::string op; std::getline(in, op, ',');)
      {
         // For "a0.016*40" the star is at index 6, giving 40 repeats of "a0.016". Without a star
         // the count is 1, and substr with npos keeps the whole op.
         const size_t star = op.find('*');
         const S32 times = star == std::string::npos ? 1 : std::stoi(op.substr(star + 1));
         const std::string step = op.substr(0, star);
         for (S32 i = 0; i < times; i++)
         {
            // Ticks move the splash's life forward and advances move its rings, so an op list has
            // to contain ticks for the splash to die.
            if (step == "t")
            {
               splash->processTick(nullptr);
               continue;
            }
            const size_t before = splash->getRings().size();
            const F32 dt = std::stof(step.substr(1));
            // Rings that die this frame leave before the new ones come.
            size_t dying = 0;
            // Counts the rings whose age reaches their lifetime in this frame. The negated
            // comparison also counts a ring that lands exactly on its lifetime. This must run
            // before advanceTime, while those rings are still in the list.
            for (const SplashRing& ring : splash->getRings())
               dying += !(ring.lifetime > ring.elapsedTime + dt);
            splash->advanceTime(dt);
            // The rings made are those left afterwards plus those that died, less those there
            // before. With 3 before, 1 dying and 3 after, that is 3 + 1 - 3 = 1 new ring. Adding
            // first keeps the unsigned sum from dipping below zero.
            made += (made.empty() ? "" : "/") + std::to_string(splash->getRings().size() + dying - before);
         }
      }
      // A dash stands for a run without an advance, so the answer is never an empty string.
      return made.empty() ? "-" : made;
   }
}

TEST_F(SplashTest, WithoutAServerConnectionItDoesNotRegister)
{
   SplashData* drops = data("SpLonely", "");
   // The datablock is declared first, so the lost connection is the one thing that changes before
   // the splash tries to register.
   client->deleteObject();
   EXPECT_EQ(splash(drops, Point3F(0, 0, 0)), nullptr);
}

TEST_F(SplashTest, DelayAndEndingFollowTheSplashGenerator)
{
   struct Case
   {
      const char* body;
      const char* request;
   };
   // Each body and request describe the same datablock in two notations. The second body leaves
   // the delay out while its request says 0, so the datablock's own default is checked as well.
   // Its variance equals its lifetime, the largest value that is not corrected.
   const Case cases[] = {
      {"delayMS = 300; delayVariance = 100; lifetimeMS = 2000; lifetimeVariance = 500;",
       "delay=300 delayVar=100 life=2000 lifeVar=500"},
      {"lifetimeMS = 100; lifetimeVariance = 100;", "delay=0 delayVar=0 life=100 lifeVar=100"},
   };
   for (S32 seed : {0, 3, 99})
      for (const Case& c : cases)
      {
         // Seed 0 is not set; that round takes the generator in whatever state it has. The request
         // reads the state back with getSeed, so it fits in either case.
         if (seed != 0)
            Splash::getRandom().setSeed(seed);
         SplashData* drops = data("SpDraws", c.body);
         ASSERT_NE(drops, nullptr);
         // The model is asked before the splash exists. Making the splash draws from the shared
         // generator, and a seed read afterwards would describe a later state.
         const ModelledSplash expected =
            model("seed=" + std::to_string(Splash::getRandom().getSeed()) + " " + c.request);
         Splash* made = splash(drops, Point3F(0, 0, 0));
         ASSERT_NE(made, nullptr);
         EXPECT_EQ(made->getDelay(), S32(number(expected.fields, "delay"))) << c.body;
         EXPECT_EQ(made->getEndingMS(), U32(number(expected.fields, "ending"))) << c.body;
         // The splash goes before the datablock it uses, and the datablock goes so that the next
         // round can declare the same name again.
         made->deleteObject();
         drops->deleteObject();
      }
}

TEST_F(SplashTest, RingsFollowTheModelAliveAndDead)
{
   struct Case
   {
      const char* body;
      const char* request;
      const char* ops;
   };
   // Body and request must agree, and ops goes unchanged to both the model and run(). In the dead
   // cases seven ticks of 32 ms make 224 ms, past the 200 ms lifetime, while six would reach only
   // 192 ms. In the second case 20 rings a second means one each 0.05 s, so the 0.25 s frame spans
   // five periods.
   const Case cases[] = {
      // About one ring each 12 frames at 5 a second, the first at once.
      {"", "", "a0.016*40"},
      // Several rings in one long frame, each as old as its share of the frame.
      {"ejectionFreq = 20; numSegments = 3;", "freq=20 segments=3", "a0.016,a0.25,a0.1"},
      // Colour keys over the ring's life.
      {"times[1] = 0.25; times[2] = 0.5; times[3] = 1; colors[0] = \"1 0 0 1\"; colors[1] = \"0 1 0 0.5\";"
       "colors[2] = \"0 0 1 0.25\"; colors[3] = \"1 1 1 0\"; ringLifetime = 2;",
       "times=0,0.25,0.5,1 colors=1,0,0,1,0,1,0,0.5,0,0,1,0.25,1,1,1,0 ringLife=2", "a0.05*30"},
      // Once dead, the rings are thrown outward and fall.
      {"lifetimeMS = 200; acceleration = 3; velocity = 2; ejectionAngle = 30; startRadius = 1.5;",
       "life=200 accel=3 velocity=2 angle=30 radius=1.5", "a0.016*6,t*7,a0.016*20"},
      // With no acceleration the dead rings only fall.
      {"lifetimeMS = 200; acceleration = 0;", "life=200 accel=0", "a0.016*6,t*7,a0.016*20"},
      // The same at another place, and with equal key times.
      {"times[1] = 0; times[2] = 0.5; colors[1] = \"0 0 0 0\";", "times=0,0,0.5,1 colors=1,1,1,1,0,0,0,0,1,1,1,1,1,1,1,1 px=4 py=-3 pz=2",
       "a0.03*20"},
   };
   for (const Case& c : cases)
   {
      SplashData* drops = data("SpRings", c.body);
      ASSERT_NE(drops, nullptr);
      // The place is not a datablock field, so it is read from the request: the case with px=4
      // py=-3 pz=2 puts the splash at (4, -3, 2) and the others stay at the origin.
      const Point3F at = std::string(c.request).find("px=4") != std::string::npos ? Point3F(4, -3, 2) : Point3F(0, 0, 0);
      const ModelledSplash expected = model("seed=" + std::to_string(Splash::getRandom().getSeed()) + " " +
                                            c.request + " ops=" + c.ops);
      Splash* made = splash(drops, at);
      ASSERT_NE(made, nullptr);
      // The counts per frame are compared before the rings' contents, so a ring started in the
      // wrong frame shows up as such and not as a list of differing numbers.
      EXPECT_EQ(run(made, c.ops), expected.fields.at("made")) << c.body;
      EXPECT_EQ(made->isDead(), expected.fields.at("dead") == "1") << c.body;
      EXPECT_NEAR(made->getRadius(), number(expected.fields, "radius"), 1e-4) << c.body;
      const std::vector<std::vector<double>> rows = rowsOf(*made);
      // The sizes are asserted, not merely expected, because the loops below index both tables
      // with the same r and k.
      ASSERT_EQ(rows.size(), expected.rings.size()) << c.body;
      for (size_t r = 0; r < rows.size(); r++)
      {
         ASSERT_EQ(rows[r].size(), expected.rings[r].size()) << c.body << " ring " << r;
         // The tolerance is absolute near zero and relative for large values: an expected 0 may
         // differ by 0.0002 and an expected 9 by 0.002. The splash works in 32-bit floats and the
         // rows are doubles.
         for (size_t k = 0; k < rows[r].size(); k++)
            EXPECT_NEAR(rows[r][k], expected.rings[r][k], 2e-4 * (1 + std::fabs(expected.rings[r][k])))
               << c.body << " ring " << r << " value " << k;
      }
      made->deleteObject();
      drops->deleteObject();
   }
}

TEST_F(SplashTest, TenSegmentsGiveElevenPointsRoundTheWholeCircle)
{
   Splash* made = splash(data("SpCircle", "numSegments = 10; startRadius = 2;"), Point3F(1, 1, 0));
   ASSERT_NE(made, nullptr);
   // The first ring comes at once, so a frame of one millisecond is enough to make it and leaves
   // the points almost no time to move.
   made->advanceTime(0.001f);
   ASSERT_EQ(made->getRings().size(), 1u);
   const SplashRing& ring = made->getRings().front();
   ASSERT_EQ(ring.points.size(), 11u);
   std::vector<F32> angles;
   // The splash stands at (1, 1, 0), so its centre is taken off before the angle is measured.
   for (const SplashRingPoint& point : ring.points)
      angles.push_back(std::atan2(point.position.y - 1.0f, point.position.x - 1.0f));
   for (size_t j = 1; j < angles.size(); j++)
   {
      // atan2 jumps from pi to -pi, so two neighbours at 3.0 and -2.712 seem 5.712 apart. Taking
      // the smaller of that and 2 pi minus that gives the true step of 0.571, which is 2 pi / 11.
      F32 step = std::fabs(angles[j] - angles[j - 1]);
      step = getMin(step, F32(2 * M_PI) - step);
      EXPECT_NEAR(step, 2 * M_PI / 11, 1e-4) << j;
   }
   // The gap from the last point back to the first must equal the others. It would be 0 if the
   // last point repeated the first, and the steps would then be 2 pi / 10.
   F32 closing = std::fabs(angles.back() - angles.front());
   closing = getMin(closing, F32(2 * M_PI) - closing);
   EXPECT_NEAR(closing, 2 * M_PI / 11, 1e-4) << "the last point is not the first again";
}

TEST_F(SplashTest, ItDiesAtItsLifetimeAndGoesWhenItsLastRingCanHaveExpired)
{
   // The splash deletes itself in processTick, so the test watches it through a SimObjectPtr,
   // which turns null at that moment.
   SimObjectPtr<Splash> made = splash(data("SpLife", "lifetimeMS = 1000; ringLifetime = 1;"), Point3F(0, 0, 0));
   ASSERT_FALSE(made.isNull());
   // A tick is 32 ms. 31 ticks give 992 ms, short of the 1000 ms lifetime, and the 32nd gives 1024
   // ms.
   for (S32 tick = 1; tick <= 31; tick++)
      made->processTick(nullptr);
   EXPECT_FALSE(made->isDead()) << "992 ms";
   made->processTick(nullptr);
   EXPECT_TRUE(made->isDead()) << "1024 ms";
   made->advanceTime(0.5f);
   const size_t rings = made->getRings().size();
   made->advanceTime(0.5f);
   // Old rings may still expire in this half second, so the count may fall; it must not rise.
   EXPECT_LE(made->getRings().size(), rings) << "no new rings once dead";
   // The splash stays for its lifetime plus one ring lifetime, here 1000 + 1000 ms. Tick 62 is at
   // 1984 ms and tick 63 at 2016 ms, so it goes on the 63rd.
   for (S32 tick = 33; tick <= 62; tick++)
      made->processTick(nullptr);
   ASSERT_FALSE(made.isNull()) << "1984 ms";
   made->processTick(nullptr);
   EXPECT_TRUE(made.isNull()) << "2016 ms";
}

TEST_F(SplashTest, TheExplosionGoesOffAtTheSplashFacingUp)
{
   declare<ExplosionData>("ExplosionData", "SpBoom", "delayMS = 1000;");
   Splash* made = splash(data("SpBang", "explosion = SpBoom;"), Point3F(2, 3, -1));
   ASSERT_NE(made, nullptr);
   Explosion* explosion = nullptr;
   // The explosion is looked for among the client link's own objects. The cast's result is
   // assigned in the condition, so explosion holds the match after the break and null if the loop
   // runs out.
   for (SimObject* object : *client.getObject())
      if ((explosion = dynamic_cast<Explosion*>(object)))
         break;
   ASSERT_NE(explosion, nullptr);
   EXPECT_EQ(explosion->getExplosionData()->getName(), StringTable::insert("SpBoom"));
   EXPECT_EQ(explosion->getInitialPosition(), Point3F(2, 3, -1));
   EXPECT_EQ(explosion->getPosition(), Point3F(2, 3, -1));
   EXPECT_EQ(explosion->getInitialNormal(), Point3F(0, 0, 1));
   // The splash itself is grouped under the client link too, next to its explosion.
   EXPECT_EQ(made->getGroup(), client.getObject());
}

TEST_F(SplashTest, EmittersSprayEveryFrameAndAreReleasedOnRemove)
{
   declare<ParticleData>("ParticleData", "SpDrop", "lifetimeMS = 100;");
   declare<ParticleEmitterData>("ParticleEmitterData", "SpSpray", "particles = SpDrop; ejectionPeriodMS = 10;");
   // Slots 0 and 2 are filled and slot 1 is left empty, so a gap in the list must neither stop the
   // later slot nor produce an emitter.
   Splash* made = splash(data("SpWet", "emitter[0] = SpSpray; emitter[2] = SpSpray;"), Point3F(0, 0, 0));
   ASSERT_NE(made, nullptr);
   EXPECT_EQ(made->getEmitter(1), nullptr);
   // A frame of 50 ms at one particle each 10 ms gives the 5 particles expected from each emitter.
   made->advanceTime(0.05f);
   // The pointers are taken before the splash is deleted, since afterwards it can no longer be
   // asked for its emitters.
   std::vector<SimObjectPtr<ParticleEmitter>> emitters = {made->getEmitter(0), made->getEmitter(2)};
   for (SimObjectPtr<ParticleEmitter>& emitter : emitters)
   {
      ASSERT_FALSE(emitter.isNull());
      EXPECT_EQ(emitter->getParticleCount(), 5);
   }
   made->deleteObject();
   for (SimObjectPtr<ParticleEmitter>& emitter : emitters)
   {
      // Removing the splash does not delete its emitters at once; they last until their particles
      // are gone. Ten rounds of 32 ms give 320 ms, well over the 100 ms particle lifetime. The
      // pointer is tested again between the two calls because the emitter may vanish during the
      // loop.
      for (S32 tick = 0; tick < 10 && emitter; tick++)
      {
         emitter->advanceTime(0.032f);
         if (emitter)
            emitter->processTick(nullptr);
      }
      EXPECT_TRUE(emitter.isNull()) << "deleted once empty";
   }

   // Without the cleanup group the emitter cannot register. The splash must still register and
   // report the failure under its datablock's name. The pointer is cleared so that nothing later
   // uses the deleted group.
   cleanup->deleteObject();
   cleanup = nullptr;
   ConsoleCapture capture;
   ASSERT_NE(splash(data("SpDry", "emitter[1] = SpSpray;"), Point3F(0, 0, 0)), nullptr);
   EXPECT_TRUE(capture.contains("Could not register emitter for particle of class: SpDry")) << capture.text();
}

TEST_F(SplashTest, ValuesTheRingsCannotRunWithAreCorrectedWithAWarning)
{
   struct Case
   {
      const char* body;
      const char* warning;
   };
   // The whole list of warnings is compared, so each body must give exactly one warning and no
   // others.
   const Case cases[] = {
      {"ejectionFreq = 0;", "SplashData(SpOdd) ejectionFreq <= 0: the splash makes no rings"},
      {"ejectionFreq = -2;", "SplashData(SpOdd) ejectionFreq <= 0: the splash makes no rings"},
      {"numSegments = -5;", "SplashData(SpOdd) numSegments < -1"},
      {"lifetimeMS = 100; lifetimeVariance = 500;", "SplashData(SpOdd) lifetimeVariance > lifetimeMS"},
      {"delayMS = 10; delayVariance = 50;", "SplashData(SpOdd) delayVariance > delayMS"},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      SplashData* odd = data("SpOdd", c.body);
      ASSERT_NE(odd, nullptr);
      EXPECT_EQ(capture.warnings(), std::vector<std::string>{c.warning}) << c.body;
      // The least segment count is -1, which gives rings of -1 + 1 = 0 points. Anything lower
      // would turn into a huge size once cast to an unsigned type.
      EXPECT_GE(odd->numSegments, -1);
      EXPECT_LE(odd->lifetimeVariance, odd->lifetimeMS);
      SimObjectPtr<Splash> made = splash(odd, Point3F(0, 0, 0));
      ASSERT_FALSE(made.isNull()) << c.body;
      for (S32 frame = 0; frame < 20; frame++)
         made->advanceTime(0.05f);
      for (const SplashRing& ring : made->getRings())
         EXPECT_EQ(ring.points.size(), size_t(odd->numSegments + 1)) << c.body;
      // A frequency of zero or less is kept as it is and means no rings, even over the 20 frames,
      // or one second, run above.
      if (odd->ejectionFreq <= 0)
      {
         EXPECT_TRUE(made->getRings().empty()) << c.body;
      }
      // Every splash ends: at most twice its lifetime plus the ring lifetime.
      for (S32 tick = 0; tick < 100 && made; tick++)
         made->processTick(nullptr);
      EXPECT_TRUE(made.isNull()) << c.body;
      odd->deleteObject();
   }
}

TEST_F(SplashTest, PacketsReadOutsideAndBackWithTheirIds)
{
   ExplosionData* boom = declare<ExplosionData>("ExplosionData", "SpBoom", "");
   declare<ParticleData>("ParticleData", "SpDrop", "");
   ParticleEmitterData* spray = declare<ParticleEmitterData>("ParticleEmitterData", "SpSpray", "particles = SpDrop;");
   SplashData* sent = data("SpSent", "scale = \"1 2 3\"; delayMS = 5; delayVariance = 2; lifetimeMS = 700;"
                                    "lifetimeVariance = 30; width = 2.5; numSegments = -1; velocity = 7;"
                                    "height = 1.25; acceleration = -2; texWrap = 4; texFactor = 0.5;"
                                    "ejectionFreq = 8; ejectionAngle = 30; ringLifetime = 1.5; startRadius = 0.75;"
                                    "explosion = SpBoom; emitter[1] = SpSpray; colors[2] = \"1 0.5 0 0.2\";"
                                    "times[1] = 0.4; texture[0] = \"~{}^\";");
   // The ids of all three objects are needed below, so a failed declaration has to end the test
   // here.
   ASSERT_TRUE(sent && boom && spray);
   const std::vector<U8> bytes = packed(*sent);
   const std::vector<Fields> answers = readWire({{"splash", bytes}}, "effects/effectWire.py");
   ASSERT_EQ(answers.size(), 1u);
   const Fields& wire = answers[0];
   // Colours travel as bytes: 0.5 * 255 = 127.5 is rounded to 128, and 0.2 * 255 gives 51. The
   // time 0.4 reads as 0.400000006 because that is the nearest 32-bit float written to nine
   // digits.
   const std::pair<const char*, std::string> items[] = {
      {"scaley", "2"}, {"delayMS", "5"}, {"delayVariance", "2"}, {"lifetimeMS", "700"}, {"lifetimeVariance", "30"},
      {"width", "2.5"}, {"numSegments", "-1"}, {"velocity", "7"}, {"height", "1.25"}, {"acceleration", "-2"},
      {"texWrap", "4"}, {"texFactor", "0.5"}, {"ejectionFreq", "8"}, {"ejectionAngle", "30"},
      {"ringLifetime", "1.5"}, {"startRadius", "0.75"}, {"explosion", std::to_string(boom->getId())},
      {"emitter0", "none"}, {"emitter1", std::to_string(spray->getId())}, {"color2", "255,128,0,51"},
      {"color0", "255,255,255,255"}, {"time1", "0.400000006"}, {"texture0", "~{}^"}, {"texture1", ""},
   };
   // A field the reader did not report compares as "(missing)", so the failure names it instead of
   // at() throwing.
   for (const auto& [name, value] : items)
      EXPECT_EQ(wire.count(name) ? wire.at(name) : "(missing)", value) << name;

   // The two ids are set beforehand to tell a written field from a skipped one. The packet carries
   // an explosion, so 0x3EE must be replaced; it has no emitter 0, so 0x3EF must survive.
   SplashData received;
   received.explosionId = 0x3EE;
   received.emitterIDList[0] = 0x3EF;
   {
      GameFramework::ServerDataScope reading;
      unpackInto(bytes, received);
   }
   EXPECT_EQ(received.scale, Point3F(1, 2, 3));
   EXPECT_EQ(received.numSegments, -1);
   EXPECT_EQ(received.ringLifetime, 1.5f);
   EXPECT_EQ(received.explosionId, boom->getId());
   EXPECT_EQ(received.emitterIDList[0], 0x3EFu) << "a clear flag leaves the id";
   EXPECT_EQ(received.emitterIDList[1], spray->getId());
   EXPECT_STREQ(received.textureName[0], "~{}^");
   // Green was sent as 0.5 but comes back as 128 / 255, about 0.502, because of the byte on the
   // wire.
   EXPECT_NEAR(received.colors[2].green, 128.0f / 255.0f, 1e-6);

   String error;
   {
      ConsoleCapture capture;
      // preload turns the ids into object pointers. The leftover 0x3EF leads to no emitter, which
      // gives an error but does not make preload fail.
      EXPECT_TRUE(received.preload(false, error));
      EXPECT_EQ(received.explosion, boom);
      EXPECT_EQ(received.emitterList[1], spray);
      EXPECT_EQ(capture.errors(),
                std::vector<std::string>{"SplashData::onAdd: Invalid packet, bad datablockId(particle emitter): 0x3ef"});
   }

   SplashData lost;
   // A bad explosion id is treated alike: reported, with preload still returning true. This
   // message prints the id in decimal, the emitter's in hexadecimal.
   lost.explosionId = 1000;
   ConsoleCapture second;
   EXPECT_TRUE(lost.preload(true, error));
   EXPECT_EQ(second.errors(), std::vector<std::string>{"SplashData::preload: Invalid packet, bad datablockId(explosion): 1000"});
}

TEST(FuzzReplay, SplashDatablocks)
{
   // Feeds the fuzz target from an ordinary test run. It uses a plain TEST, so there are no linked
   // client and server here.
   fuzzReplay::replay("splashdata", fuzzSplashDataTarget, 2);
}
