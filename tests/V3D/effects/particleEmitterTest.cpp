// ParticleEmitter: step-by-step simulation against a single-precision model with the same seed (line,
// point and disc emission, variance, advance on ejection, drag, wind, gravity, acceleration, keys, the box),
// and the lifecycle (deletion when empty, the emitter lifetime, the frame clamp, pool growth, joining the
// scene), and the names shape objects use for the same operations.
#include "particleTestSupport.h"

#include "V3D/gameProcess.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"

#include <cmath>
#include <functional>
#include <iomanip>

using namespace particleTest;

namespace
{
   // Script handed to reference::run with the whole request text. Its answer is what runScenario
   // compares the emitter against.
   constexpr const char* ModelScript = "effects/particleModel.py";

   // Hexadecimal floating-point text carries every bit of the value, and widening F32 to double is
   // exact. The default stream precision of six digits would round, and the model would then start
   // from slightly different inputs than the emitter.
   std::string hexf(F32 v)
   {
      std::ostringstream out;
      out << std::hexfloat << double(v);
      return out.str();
   }

   // Describes one particle datablock as a single line of key=value tokens, without a line end;
   // runScenario adds that. The name ties this line to the particles list of the emitter line.
   std::string modelLine(const std::string& name, const ParticleData& d)
   {
      std::ostringstream out;
      out << "particle " << name << " drag=" << hexf(d.dragCoefficient) << " wind=" << hexf(d.windCoefficient)
          << " gravity=" << hexf(d.gravityCoefficient) << " inherit=" << hexf(d.inheritedVelFactor)
          << " constAcc=" << hexf(d.constantAcceleration) << " life=" << d.lifetimeMS
          << " lifeVar=" << d.lifetimeVarianceMS << " spinSpeed=" << hexf(d.spinSpeed)
          << " spinMin=" << hexf(d.spinRandomMin) << " spinMax=" << hexf(d.spinRandomMax) << " times=";
      for (U32 i = 0; i < 4; ++i)
         out << (i ? "," : "") << hexf(d.times[i]);
      out << " sizes=";
      for (U32 i = 0; i < 4; ++i)
         out << (i ? "," : "") << hexf(d.sizes[i]);
      out << " colors=";
      // Two separators are needed here: a slash between the four keys and commas between the
      // channels of one key, as in r,g,b,a/r,g,b,a.
      for (U32 i = 0; i < 4; ++i)
         out << (i ? "/" : "") << hexf(d.colors[i].red) << "," << hexf(d.colors[i].green) << ","
             << hexf(d.colors[i].blue) << "," << hexf(d.colors[i].alpha);
      return out.str();
   }

   // Counterpart for the emitter datablock, with flags written as 0 or 1. The particle names are
   // passed in separately, so callers must list the same names, in the same order, as the
   // datablock's particles string.
   std::string modelLine(const ParticleEmitterData& e, const std::vector<std::string>& particleNames)
   {
      std::ostringstream out;
      out << "emitter period=" << e.ejectionPeriodMS << " periodVar=" << e.periodVarianceMS
          << " vel=" << hexf(e.ejectionVelocity) << " velVar=" << hexf(e.velocityVariance)
          << " offset=" << hexf(e.ejectionOffset) << " thetaMin=" << hexf(e.thetaMin)
          << " thetaMax=" << hexf(e.thetaMax) << " phiRef=" << hexf(e.phiReferenceVel)
          << " phiVar=" << hexf(e.phiVariance) << " overrideAdvance=" << (e.overrideAdvance ? 1 : 0)
          << " life=" << e.lifetimeMS << " lifeVar=" << e.lifetimeVarianceMS
          << " emitterSizes=" << (e.useEmitterSizes ? 1 : 0) << " emitterColors=" << (e.useEmitterColors ? 1 : 0)
          << " particles=";
      for (size_t i = 0; i < particleNames.size(); ++i)
         out << (i ? "," : "") << particleNames[i];
      return out.str();
   }

   // The result has exactly count elements, whatever the stream holds: a read that fails leaves 0
   // in v. Callers can therefore index by fixed positions, but a call line with too few numbers
   // silently ends in zeros.
   std::vector<F32> floats(std::istringstream& in, size_t count)
   {
      std::vector<F32> out;
      for (size_t i = 0; i < count; ++i)
      {
         double v = 0;
         in >> v;
         out.push_back(F32(v));
      }
      return out;
   }

   // Reads elements at to at + 2, so the vector must reach that far.
   Point3F point3(const std::vector<F32>& v, size_t at) { return Point3F(v[at], v[at + 1], v[at + 2]); }

   // Mixes an absolute and a relative tolerance. For a wanted value of 0 the margin is 2e-5, and
   // for 9 it is 2e-5 + 18e-5 = 2e-4, so neither values near zero nor large ones get an unsuitable
   // margin.
   void expectClose(F32 got, F32 want, const std::string& what)
   {
      EXPECT_NEAR(got, want, 2e-5f + std::fabs(want) * 2e-5f) << what;
   }
}

// Fixture that replays one list of text calls twice, in the model and on a real ParticleEmitter,
// and compares the two after each call. Tests that check exact values or lifecycle rules skip
// runScenario and drive an emitter directly.
class ParticleEmitterTest : public ParticleTest
{
protected:
   /// Runs the calls (model syntax) on a new emitter of the datablock and on the model, comparing every
   /// particle after each call. Returns the emitter.
   ParticleEmitter* runScenario(ParticleEmitterData* data, const std::vector<std::string>& particleNames,
                                const std::vector<std::string>& calls, const std::string& extra = "")
   {
      std::ostringstream requests;
      for (const std::string& name : particleNames)
      {
         ParticleData* p = nullptr;
         Sim::findObject(name.c_str(), p);
         // EXPECT rather than ASSERT, because the fatal GoogleTest macros return without a value
         // and this function returns a pointer. A missing datablock is reported and its line left
         // out of the request.
         EXPECT_NE(p, nullptr) << name;
         if (p)
            requests << modelLine(name, *p) << "\n";
      }
      // The request goes in a fixed order: particles, seed, emitter, extra setup lines, then
      // calls. The seed must equal the one given to globalRandom below, or the random draws of the
      // two sides part.
      requests << "seed 7\n" << modelLine(*data, particleNames) << "\n" << extra;
      for (const std::string& call : calls)
         requests << call << "\n";

      // Seeding comes right before the emitter is made, so that random numbers drawn during
      // creation as well as emission start from the beginning of the sequence.
      globalRandom.setSeed(7);
      ParticleEmitter* emitter = makeEmitter(data);
      std::istringstream extras(extra);
      // The extra lines are setup for both sides: the model gets them as text and the emitter
      // through these setters, before the first call. They have no entry in the answer, which is
      // why the replay starts reading it at index 0.
      for (std::string line; std::getline(extras, line);)
      {
         std::istringstream in(line);
         std::string kind;
         in >> kind;
         if (kind == "wind")
         {
            const std::vector<F32> v = floats(in, 3);
            // A static member, so the wind applies to the class and not just to this emitter.
            ParticleEmitter::windVelocity = point3(v, 0);
         }
         else if (kind == "esizes")
         {
            const std::vector<F32> v = floats(in, 4);
            emitter->setSizes(v.data());
         }
         else if (kind == "ecolors")
         {
            // Sixteen numbers make four keys of red, green, blue and alpha; key i begins at index
            // i * 4.
            const std::vector<F32> v = floats(in, 16);
            ColorF colors[4];
            for (U32 i = 0; i < 4; ++i)
               colors[i].set(v[i * 4], v[i * 4 + 1], v[i * 4 + 2], v[i * 4 + 3]);
            emitter->setColors(colors);
         }
      }

      // The model runs once for the whole scenario. Its answer is a flat list of lines: for each
      // call one state line, followed by one line per living particle. The index at moves through
      // it and is never reset between calls.
      const std::vector<std::string> answer = reference::run(ModelScript, requests.str());
      size_t at = 0;
      for (const std::string& call : calls)
      {
         SCOPED_TRACE(call);
         std::istringstream in(call);
         std::string kind;
         in >> kind;
         if (kind == "line")
         {
            const std::vector<F32> v = floats(in, 13);
            // Thirteen numbers: start, end, axis and velocity, three each, then the duration in
            // milliseconds.
            emitter->emitParticles(point3(v, 0), point3(v, 3), point3(v, 6), point3(v, 9), U32(v[12]));
         }
         else if (kind == "point")
         {
            const std::vector<F32> v = floats(in, 11);
            // Eleven numbers: position, a flag that is true for any nonzero value, axis, velocity
            // and the duration in milliseconds.
            emitter->emitParticles(point3(v, 0), v[3] != 0.0f, point3(v, 4), point3(v, 7), U32(v[10]));
         }
         else if (kind == "disc")
         {
            const std::vector<F32> v = floats(in, 11);
            // Eleven numbers again, but in another layout: centre, normal, radius, velocity, and
            // last a number of particles instead of a duration.
            emitter->emitParticles(point3(v, 0), point3(v, 3), v[6], point3(v, 7), S32(v[10]));
         }
         else if (kind == "advance")
         {
            const std::vector<F32> v = floats(in, 1);
            // Takes seconds, whereas the emission calls take milliseconds.
            emitter->advanceTime(v[0]);
         }

         // Guards the index below. The emitter is still returned, because some callers use the
         // result without checking it for null.
         if (at >= answer.size())
         {
            ADD_FAILURE() << "the model answered too little";
            return emitter;
         }
         std::istringstream state(answer[at++]);
         std::string tag;
         U32 clock = 0, next = 0;
         state >> tag >> clock >> next;
         // Field order of the state line: tag, clock, next particle time, last position, particle
         // count, elapsed time, then box minimum and maximum. The reads must keep this order,
         // since the values carry no names.
         const std::vector<F32> last = floats(state, 3);
         S32 count = 0, elapsed = 0;
         state >> count >> elapsed;
         const std::vector<F32> box = floats(state, 6);
         EXPECT_EQ(clock, emitter->getInternalClock());
         EXPECT_EQ(next, emitter->getNextParticleTime());
         EXPECT_EQ(count, emitter->getParticleCount());
         EXPECT_EQ(elapsed, emitter->getElapsedTime());
         for (U32 i = 0; i < 3; ++i)
         {
            expectClose(emitter->getLastPosition()[i], last[i], "last position");
            expectClose(emitter->getObjBox().minExtents[i], box[i], "box min");
            expectClose(emitter->getObjBox().maxExtents[i], box[3 + i], "box max");
         }
         const Particle* part = emitter->getFirstParticle();
         // The count comes from the model, not from the emitter, so at moves past the right number
         // of lines even when the two disagree. Both sides must list the particles in the same
         // order, starting at the head of the emitter's list.
         for (S32 i = 0; i < count && at < answer.size(); ++i, part = part ? part->next : nullptr)
         {
            std::istringstream p(answer[at++]);
            p >> tag;
            // Twelve floats: position (0 to 2), velocity (3 to 5), colour (6 to 9), size (10) and
            // spin speed (11). Age and lifetime follow as whole milliseconds and are compared
            // without tolerance.
            const std::vector<F32> v = floats(p, 12);
            U32 age = 0, life = 0;
            p >> age >> life;
            if (!part)
            {
               ADD_FAILURE() << "fewer particles than the model has";
               return emitter;
            }
            const std::string n = "particle " + std::to_string(i);
            for (U32 k = 0; k < 3; ++k)
            {
               expectClose(part->pos[k], v[k], n + " position");
               expectClose(part->vel[k], v[3 + k], n + " velocity");
            }
            expectClose(part->color.red, v[6], n + " red");
            expectClose(part->color.green, v[7], n + " green");
            expectClose(part->color.blue, v[8], n + " blue");
            expectClose(part->color.alpha, v[9], n + " alpha");
            expectClose(part->size, v[10], n + " size");
            expectClose(part->spinSpeed, v[11], n + " spin");
            EXPECT_EQ(part->currentAge, age) << n;
            EXPECT_EQ(part->totalLifetime, life) << n;
         }
         // With equal counts the walk must have ended exactly at the end of the list. Unequal
         // counts were already reported above, so checking the list end then would only add a
         // second failure.
         if (count == emitter->getParticleCount())
         {
            EXPECT_EQ(part, nullptr) << "more particles than the model has";
         }
      }
      return emitter;
   }
};

TEST_F(ParticleEmitterTest, LineEmissionCarriesTheNextParticleTimeAcrossCalls)
{
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdLine", "lifetimeMS = 2000;"), nullptr);
   ParticleEmitterData* e = declare<ParticleEmitterData>("ParticleEmitterData", "PeLine",
                                                         "particles = \"PdLine\"; ejectionPeriodMS = 100;");
   ASSERT_NE(e, nullptr);
   // The first call ejects at once (no time is pending); then 70, 40, 10 wait, and the fourth call ejects a
   // third of the way along and leaves 80.
   const std::string segment = " 0 0 0 3 0 0 0 0 1 0 0 0 30";
   ParticleEmitter* emitter = runScenario(e, {"PdLine"},
                                          {"line 0 0 0 0 0 0 0 0 1 0 0 0 100", "line" + segment, "line" + segment,
                                           "line" + segment, "line" + segment, "line 9 9 9 9 9 9 0 0 1 0 0 0 0"});
   ASSERT_NE(emitter, nullptr);
   EXPECT_EQ(emitter->getNextParticleTime(), 80u);
   // 100 + 4 * 30 + 0 = 220: the clock also runs through calls that eject nothing.
   EXPECT_EQ(emitter->getInternalClock(), 220u);
   EXPECT_EQ(emitter->getParticleCount(), 2);
   // The second particle started a third of the way from (0, 0, 0) to (3, 0, 0); the 0 ms call moved only
   // the last position.
   EXPECT_EQ(emitter->getLastPosition(), Point3F(9.0f, 9.0f, 9.0f));
}

// Gives nearly every motion term a nonzero value and uses two particle datablocks, so an error in
// one term, or in the order of the random draws, shows up as a mismatch at the call where it
// arises.
TEST_F(ParticleEmitterTest, AStepByStepRunMatchesTheModel)
{
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdMove",
                                   "dragCoefficient = 0.5; windCoefficient = 0.75; gravityCoefficient = 0.25;"
                                   "inheritedVelFactor = 0.5; constantAcceleration = 0.3; lifetimeMS = 700;"
                                   "lifetimeVarianceMS = 150; spinSpeed = 2; spinRandomMin = -90; spinRandomMax = 180;"
                                   "times[1] = 0.25; times[2] = 0.5; times[3] = 1; sizes[0] = 0.5; sizes[1] = 2;"
                                   "sizes[2] = 1; sizes[3] = 3; colors[0] = \"1 0 0 1\"; colors[1] = \"0 1 0 0.5\";"
                                   "colors[2] = \"0 0 1 0.25\"; colors[3] = \"1 1 1 0\";"),
             nullptr);
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdSlow", "lifetimeMS = 400; gravityCoefficient = -1;"), nullptr);
   ParticleEmitterData* e = declare<ParticleEmitterData>(
      "ParticleEmitterData", "PeRun",
      "particles = \"PdMove PdSlow\"; ejectionPeriodMS = 30; periodVarianceMS = 12; ejectionVelocity = 3;"
      "velocityVariance = 1; ejectionOffset = 0.5; thetaMin = 10; thetaMax = 60; phiReferenceVel = 90;"
      "phiVariance = 45;");
   ASSERT_NE(e, nullptr);
   // The steps also cover expiry. After advances of 250 and 300 ms, PdSlow particles with a 400 ms
   // life are gone. The last advance brings everything ejected before the final point call to at
   // least 1050 ms, beyond the longest PdMove life of 700 + 150 = 850 ms. The returned emitter
   // isn't needed, as all comparisons happen inside runScenario.
   runScenario(e, {"PdMove", "PdSlow"},
               {"point 0 0 1 0 0 0 1 1 0 0 50", "advance 0.016", "point 1 0 1 1 0.6 0 0.8 2 0 0 50",
                "advance 0.033", "point 2 1 1 1 0 1 0 0 0 0 70", "advance 0.25", "advance 0.3",
                "point 2 2 2 1 0 0 1 0 0 0 40", "advance 0.5"},
               "wind 1 -2 0.5\n");
}

TEST_F(ParticleEmitterTest, AdvanceOnEjectionAndDiscardOfShortLives)
{
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdShort", "lifetimeMS = 20; gravityCoefficient = 1;"), nullptr);
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdLong", "lifetimeMS = 500; gravityCoefficient = 1;"), nullptr);
   ParticleEmitterData* shortLived = declare<ParticleEmitterData>(
      "ParticleEmitterData", "PeShort", "particles = \"PdShort\"; ejectionPeriodMS = 10; overrideAdvance = false;");
   ParticleEmitterData* longLived = declare<ParticleEmitterData>(
      "ParticleEmitterData", "PeLong", "particles = \"PdLong\"; ejectionPeriodMS = 10; overrideAdvance = false;");
   ASSERT_TRUE(shortLived && longLived);
   // Ejected 10, 20, 30 and 40 ms into a 40 ms call: each is integrated at once for the time left.
   ParticleEmitter* full = runScenario(longLived, {"PdLong"}, {"line 0 0 0 4 0 0 0 0 1 0 0 0 40"});
   EXPECT_EQ(full->getParticleCount(), 4);
   // A 20 ms life is over before the 30 ms left after the first ejection: discarded before it is drawn.
   ParticleEmitter* emitter = runScenario(shortLived, {"PdShort"}, {"line 0 0 0 4 0 0 0 0 1 0 0 0 40"});
   // The times left after the ejections are 30, 20, 10 and 0 ms. Only 30 exceeds the 20 ms life;
   // the particle with exactly 20 ms survives, so three remain.
   EXPECT_EQ(emitter->getParticleCount(), 3);
}

// The first burst has a zero normal, which can't be normalised, and the second a tilted one. After
// both advances the first burst is 300 ms old, equal to its lifetime, so it is still alive and
// sampled at the key with time 1.
TEST_F(ParticleEmitterTest, DiscBurstsWithEmitterKeysAndAZeroNormal)
{
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdDisc", "lifetimeMS = 300; times[1] = 0.5; times[2] = 1;"),
             nullptr);
   ParticleEmitterData* e = declare<ParticleEmitterData>(
      "ParticleEmitterData", "PeDisc",
      "particles = \"PdDisc\"; useEmitterSizes = true; useEmitterColors = true; thetaMax = 30;");
   ASSERT_NE(e, nullptr);
   ParticleEmitter* emitter =
      runScenario(e, {"PdDisc"},
                  {"disc 1 2 3 0 0 0 2 0 0 0 5", "advance 0.1", "disc 0 0 0 0 1 0.01 0.5 1 1 0 3", "advance 0.2"},
                  "esizes 0.5 4 8 16\necolors 1 0 0 1 0 1 0 1 0 0 1 1 1 1 1 1\n");
   // Bursts and advances leave no last position behind; it belongs to emission along a path.
   EXPECT_FALSE(emitter->hasLastPosition());
}

// Checks exact values without the model. Zero theta, phi variance and velocity variance take the
// randomness out of the velocity, so plain equality can be used.
TEST_F(ParticleEmitterTest, EqualKeyTimesTakeTheLaterKeyAndAZeroAxisEmitsAlongZ)
{
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdStep",
                                   "times[1] = 0; times[2] = 1; sizes[0] = 5; sizes[1] = 2; colors[1] = \"0 0 0 0\";"),
             nullptr);
   ParticleEmitterData* e = declare<ParticleEmitterData>(
      "ParticleEmitterData", "PeStep", "particles = \"PdStep\"; thetaMax = 0; phiVariance = 0; velocityVariance = 0;");
   ASSERT_NE(e, nullptr);
   ParticleEmitter* emitter = makeEmitter(e);
   emitter->emitParticles(Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 0), 100);
   const Particle* part = emitter->getFirstParticle();
   ASSERT_NE(part, nullptr);
   // Keys 0 and 1 both lie at time 0, and interpolating between them would divide by a zero
   // distance. A new particle must take key 1, size 2 rather than 5.
   EXPECT_EQ(part->size, 2.0f);
   EXPECT_EQ(part->color, ColorF(0, 0, 0, 0));
   // A zero axis has no direction, so the full speed has to go along +Z.
   EXPECT_EQ(part->vel, Point3F(0.0f, 0.0f, 2.0f));
}

TEST_F(ParticleEmitterTest, ReleasingAndRetiring)
{
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdLife", "lifetimeMS = 100;"), nullptr);
   ParticleEmitterData* e =
      declare<ParticleEmitterData>("ParticleEmitterData", "PeLife", "particles = \"PdLife\"; ejectionPeriodMS = 50;");
   ASSERT_NE(e, nullptr);

   // Never emitted: gone at once.
   ParticleEmitter* idle = makeEmitter(e);
   // SimObjectPtr turns null when its object is deleted, which lets the test observe the deletion.
   // The raw pointer must not be used after that.
   SimObjectPtr<ParticleEmitter> idlePtr = idle;
   idle->deleteWhenEmpty();
   EXPECT_TRUE(idlePtr.isNull());

   ParticleEmitter* emitter = makeEmitter(e);
   SimObjectPtr<ParticleEmitter> ptr = emitter;
   emitter->emitParticles(Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 1), Point3F(0, 0, 0), 50);
   ASSERT_EQ(emitter->getParticleCount(), 1);
   // With a particle alive the request is only remembered; the emitter goes once its list is
   // empty.
   emitter->deleteWhenEmpty();
   ASSERT_FALSE(ptr.isNull());
   // An age equal to the lifetime survives the frame.
   emitter->advanceTime(0.1f);
   EXPECT_EQ(emitter->getParticleCount(), 1);
   EXPECT_FALSE(emitter->isDeleteOnTick());
   // One more millisecond makes the age 101, past the lifetime of 100.
   emitter->advanceTime(0.001f);
   EXPECT_EQ(emitter->getParticleCount(), 0);
   // Advancing time only marks the emitter. The object itself is deleted in the next processTick,
   // so code that is still advancing it never works on a deleted object.
   EXPECT_TRUE(emitter->isDeleteOnTick());
   ASSERT_FALSE(ptr.isNull());
   emitter->processTick(nullptr);
   EXPECT_TRUE(ptr.isNull());
}

TEST_F(ParticleEmitterTest, TheEmitterLifetimeEndsEjectionOnly)
{
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdLong", "lifetimeMS = 5000;"), nullptr);
   ParticleEmitterData* e = declare<ParticleEmitterData>(
      "ParticleEmitterData", "PeTimed", "particles = \"PdLong\"; ejectionPeriodMS = 100; lifetimeMS = 500;");
   ASSERT_NE(e, nullptr);
   ParticleEmitter* emitter = makeEmitter(e);
   EXPECT_EQ(emitter->getLifetime(), 500);
   const Point3F o(0, 0, 0), z(0, 0, 1);
   // Each frame ejects first and then ages by 100 ms. The sixth ejection happens at an elapsed
   // time of exactly 500, which still counts as within the lifetime, hence six particles. The next
   // attempt comes at 600 and adds none.
   for (S32 frame = 0; frame < 6; ++frame)
   {
      emitter->emitParticles(o, o, z, o, 100);
      emitter->advanceTime(0.1f);
   }
   const S32 alive = emitter->getParticleCount();
   EXPECT_EQ(alive, 6);
   emitter->emitParticles(o, o, z, o, 100);
   EXPECT_EQ(emitter->getParticleCount(), alive);
   emitter->advanceTime(2.0f); // clamped to 500 ms
   // Elapsed time grows by advanceTime alone: 6 * 100 + 500 = 1100. The 100 ms passed to each
   // emission call doesn't count.
   EXPECT_EQ(emitter->getElapsedTime(), 1100);
   // The head of the list is the newest particle, ejected in the sixth frame: 100 ms from that
   // frame plus the clamped 500.
   EXPECT_EQ(emitter->getFirstParticle()->currentAge, 600u);
   EXPECT_EQ(emitter->getParticleCount(), alive);
   EXPECT_FALSE(emitter->isDeleteOnTick());
}

TEST_F(ParticleEmitterTest, PoolsGrowBySixteenAndTheIndexBufferFollows)
{
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdPool", "lifetimeMS = 100;"), nullptr);
   ParticleEmitterData* e = declare<ParticleEmitterData>("ParticleEmitterData", "PePool",
                                                         "particles = \"PdPool\"; ejectionPeriodMS = 50;");
   ASSERT_NE(e, nullptr);
   String error;
   ASSERT_TRUE(e->preload(false, error));
   ASSERT_EQ(e->partListInitSize, 10u);
   ParticleEmitter* emitter = makeEmitter(e);
   EXPECT_EQ(emitter->getPoolCapacity(), 10);
   // One particle more than the first block holds, so exactly one block of 16 is added: 10 + 16 =
   // 26. The datablock's size rises with it.
   emitter->emitParticles(Point3F(0, 0, 0), Point3F(0, 0, 1), 1.0f, Point3F(0, 0, 0), 11);
   EXPECT_EQ(emitter->getParticleCount(), 11);
   EXPECT_EQ(emitter->getPoolCapacity(), 26);
   EXPECT_EQ(e->partListInitSize, 26u);
   // Brings the total to 27, one above 26, and so forces the next block: 26 + 16 = 42.
   emitter->emitParticles(Point3F(0, 0, 0), Point3F(0, 0, 1), 1.0f, Point3F(0, 0, 0), 16);
   EXPECT_EQ(emitter->getPoolCapacity(), 42);

   // The 27 live particles fill the first block (10), a grown one (16) and one of the next: walked newest
   // first, each is followed by its neighbour below in memory except where the walk leaves a block, so
   // that advancing them streams through memory in one direction.
   ASSERT_EQ(emitter->getParticleCount(), 27);
   int downward = 0, steps = 0;
   // Stops at the last particle, whose next is null, so it counts the links between particles: 26
   // for 27 particles. It needs a non-empty list, which the assertion above ensures.
   for (const Particle* part = emitter->getFirstParticle(); part->next; part = part->next, ++steps)
      downward += part->next == part - 1 ? 1 : 0;
   EXPECT_EQ(steps, 26);
   // The walk crosses from one block to another twice, once out of the newest block and once out
   // of the middle one: 26 - 2 = 24.
   EXPECT_EQ(downward, 24);
}

TEST_F(ParticleEmitterTest, PastTheIndexBufferLimitPoolsStillGrowOnlyWhenFull)
{
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdHuge", "lifetimeMS = 100000;"), nullptr);
   ParticleEmitterData* e = declare<ParticleEmitterData>("ParticleEmitterData", "PeHuge",
                                                         "particles = \"PdHuge\"; ejectionPeriodMS = 1;");
   ASSERT_NE(e, nullptr);
   String error;
   ASSERT_TRUE(e->preload(false, error));
   // The starting size is capped at MaxQuads, and the sums below build on that.
   ASSERT_EQ(e->partListInitSize, ParticleEmitterData::MaxQuads);
   ParticleEmitter* emitter = makeEmitter(e);
   const S32 count = S32(ParticleEmitterData::MaxQuads) + 40;
   emitter->emitParticles(Point3F(0, 0, 0), Point3F(0, 0, 1), 1.0f, Point3F(0, 0, 0), count);
   EXPECT_EQ(emitter->getParticleCount(), count);
   // Forty particles beyond the first block need three blocks of 16, so 48. Growing on each
   // particle past the limit would instead add 40 * 16 = 640.
   EXPECT_EQ(emitter->getPoolCapacity(), S32(ParticleEmitterData::MaxQuads) + 48);
   // The pool may outgrow the limit, but the datablock's size stays at it.
   EXPECT_EQ(e->partListInitSize, ParticleEmitterData::MaxQuads);
}

TEST_F(ParticleEmitterTest, TheFirstLivingParticleJoinsTheClientSceneContainerAndProcessList)
{
   // Scene graphs are created only if there are none, and the same flag decides at the end whether
   // to destroy them, so graphs made elsewhere are left alone.
   const bool madeGraphs = !gClientSceneGraph;
   if (madeGraphs)
      SceneGraph::createGameSceneGraphs();
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdJoin", ""), nullptr);
   ParticleEmitterData* e = declare<ParticleEmitterData>("ParticleEmitterData", "PeJoin", "particles = \"PdJoin\";");
   ASSERT_NE(e, nullptr);
   ParticleEmitter* emitter = makeEmitter(e);
   // Made in code only: no console class of its own.
   EXPECT_STREQ(emitter->getClassName(), "GameBase");
   EXPECT_EQ(emitter->getGroup(), cleanup);
   EXPECT_EQ(emitter->getSceneManager(), nullptr);
   EXPECT_EQ(emitter->getContainer(), nullptr);
   // An object outside the process list is linked to itself, so comparing its next pointer with
   // the object tells whether it has joined.
   EXPECT_FALSE((emitter->getProcessNext() != emitter));
   EXPECT_EQ(emitter->getObjBox(), Box3F(-5, -5, -5, 5, 5, 5));
   // 50 ms is too short for the first ejection. An emitter without particles must stay out of the
   // scene, the container and the process list.
   emitter->emitParticles(Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 1), Point3F(0, 0, 0), 50);
   EXPECT_EQ(emitter->getParticleCount(), 0);
   EXPECT_EQ(emitter->getSceneManager(), nullptr);
   // The waiting time carries over, so the second 50 ms completes the period and the first
   // particle makes the emitter join all three.
   emitter->emitParticles(Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 1), Point3F(0, 0, 0), 50);
   EXPECT_EQ(emitter->getParticleCount(), 1);
   EXPECT_EQ(emitter->getSceneManager(), gClientSceneGraph);
   EXPECT_EQ(emitter->getContainer(), &gClientContainer);
   EXPECT_TRUE((emitter->getProcessNext() != emitter));
   // Deleted while the scene graph and the cleanup group still exist, since it is linked to both.
   emitter->deleteObject();

   // Without the cleanup group an emitter does not register.
   cleanup->deleteObject();
   // Cleared so that the fixture is not left with a pointer to the deleted group.
   cleanup = nullptr;
   ParticleEmitter* orphan = new ParticleEmitter;
   ASSERT_TRUE(orphan->onNewDataBlock(e));
   EXPECT_FALSE(orphan->registerObject());
   // Registration failed, so the object is released with plain delete rather than deleteObject.
   delete orphan;
   EXPECT_FALSE(ParticleEmitter().onNewDataBlock(nullptr));
   if (madeGraphs)
      SceneGraph::destroyGameSceneGraphs();
}

TEST_F(ParticleEmitterTest, TheShapeObjectsNamesReachTheSameOperations)
{
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdAlias", "lifetimeMS = 5000;"), nullptr);
   ParticleEmitterData* e = declare<ParticleEmitterData>(
      "ParticleEmitterData", "PeAlias", "particles = \"PdAlias\"; useEmitterSizes = true; useEmitterColors = true;");
   ASSERT_NE(e, nullptr);
   const Point3F o(0, 0, 0), z(0, 0, 1), end(4, 0, 0);
   const ColorF colors[4] = {ColorF(1, 0, 0, 1), ColorF(0, 1, 0, 1), ColorF(0, 0, 1, 1), ColorF(1, 1, 0, 1)};

   // Pairs a call under the shape objects' name with the equivalent call it must match. The
   // lambdas capture the locals above by reference, so those must outlive the table.
   struct AliasCase
   {
      const char* name;
      std::function<void(ParticleEmitter*)> alias;
      std::function<void(ParticleEmitter*)> original;
   };
   // The pairs also fix what the shorter forms fill in: emitBurst passes a zero velocity, and
   // three sizes repeat the third for the last key, giving 0.5, 2, 3, 3. The datablock turns on
   // emitter sizes and colours so that the setters affect the particles.
   const std::vector<AliasCase> cases = {
      {"emitAlong", [&](ParticleEmitter* p) { p->emitAlong(o, end, z, o, 250); },
       [&](ParticleEmitter* p) { p->emitParticles(o, end, z, o, 250); }},
      {"emitBurst", [&](ParticleEmitter* p) { p->emitBurst(end, z, 2.0f, 4); },
       [&](ParticleEmitter* p) { p->emitParticles(end, z, 2.0f, o, 4); }},
      {"setKeyColours", [&](ParticleEmitter* p) { p->setKeyColours(colors); p->emitBurst(o, z, 1.0f, 1); },
       [&](ParticleEmitter* p) { p->setColors(colors); p->emitBurst(o, z, 1.0f, 1); }},
      {"three sizes", [&](ParticleEmitter* p) { p->setSizes(0.5f, 2.0f, 3.0f); p->emitBurst(o, z, 1.0f, 1); },
       [&](ParticleEmitter* p) {
          const F32 sizes[4] = {0.5f, 2.0f, 3.0f, 3.0f};
          p->setSizes(sizes);
          p->emitBurst(o, z, 1.0f, 1);
       }},
   };
   for (const AliasCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      globalRandom.setSeed(11);
      ParticleEmitter* a = makeEmitter(e);
      c.alias(a);
      // Reseeded so that the second emitter draws the same numbers as the first. Identical draws
      // are what allow exact comparison below.
      globalRandom.setSeed(11);
      ParticleEmitter* b = makeEmitter(e);
      c.original(b);
      // Equal counts mean that the paired walk below covers both lists to the end. The check for
      // more than zero keeps a case from passing with nothing compared.
      ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
      EXPECT_GT(a->getParticleCount(), 0);
      for (const Particle *pa = a->getFirstParticle(), *pb = b->getFirstParticle(); pa && pb; pa = pa->next, pb = pb->next)
      {
         EXPECT_EQ(pa->pos, pb->pos);
         EXPECT_EQ(pa->vel, pb->vel);
         EXPECT_EQ(pa->color, pb->color);
         EXPECT_EQ(pa->size, pb->size);
      }
      for (U32 i = 0; i < 4; ++i)
      {
         EXPECT_EQ(a->getEmitterSizes()[i], b->getEmitterSizes()[i]);
         EXPECT_EQ(a->getEmitterColors()[i], b->getEmitterColors()[i]);
      }
   }

   // deleteWhenDone releases as deleteWhenEmpty does.
   ParticleEmitter* idle = makeEmitter(e);
   SimObjectPtr<ParticleEmitter> ptr = idle;
   // Nothing was ever emitted, so the emitter is deleted within this call, and ptr shows it.
   idle->deleteWhenDone();
   EXPECT_TRUE(ptr.isNull());
}
