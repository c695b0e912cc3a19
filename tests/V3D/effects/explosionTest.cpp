// The explosion object on a client: its random draws against a python model of the module generator, its
// delay, lifetime and ticks, the shape animation and size keys, the particle burst and trailing emitters,
// the debris it throws, its sub-explosions (and their nesting limit), its light and the camera shake it
// starts near the control object.
#include "particleTestSupport.h"

#include "../../console/scriptDirFixture.h"
#include "../../lighting/testLightManager.h"
#include "../boxShapes.h"
#include "../gameLink.h"
#include "../shapeBaseFixture.h"
#include "V3D/debris.h"
#include "V3D/effects/cameraFXMgr.h"
#include "V3D/effects/explosion.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "math/mathUtils.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"
#include "ts/tsShapeInstance.h"
#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxDevice.h"
#include "materials/textureTestDevice.h"
#include "math/mFrustum.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace particleTest;

namespace
{
   // Collects the group's members of one type into a separate list, in group order. The callers
   // rely on both: they delete objects while walking the result, which would disturb the group
   // itself, and the debris test matches pieces to the model's rows by position.
   template <class T>
   std::vector<T*> childrenOf(SimGroup* group)
   {
      std::vector<T*> out;
      for (SimObject* object : *group)
         if (auto* typed = dynamic_cast<T*>(object))
            out.push_back(typed);
      return out;
   }

   class ExplosionTest : public ParticleTest
   {
   protected:
      // Links two connections so that the client end is the connection to the server, without
      // which an explosion does not register. The camera effects manager is shared by the whole
      // program, so shakes left from elsewhere are cleared to keep the counts exact.
      void SetUp() override
      {
         ParticleTest::SetUp();
         client = new GameLink;
         server = new GameLink;
         ASSERT_TRUE(client->registerObject() && server->registerObject());
         linkPair(client, server);
         ASSERT_EQ(GameConnection::getConnectionToServer(), client.getObject());
         getCameraFXManager().clear();
      }
      void TearDown() override
      {
         // The pointer turns null when a test has deleted the connection itself, so it is tested
         // before use.
         if (client)
            client->deleteObject();
         if (server)
            server->deleteObject();
         getCameraFXManager().clear();
         ParticleTest::TearDown();
      }

      ExplosionData* data(const std::string& name, const std::string& body)
      {
         return declare<ExplosionData>("ExplosionData", name, body);
      }
      /// A registered explosion of the datablock at the point facing the normal; null when it did not register.
      Explosion* blast(ExplosionData* datablock, const Point3F& at, const Point3F& normal = Point3F(0, 0, 1),
                       F32 fade = 1.0f)
      {
         // The datablock, the transform and the initial state must all be set before
         // registerObject, since an explosion without a delay goes off inside that call and uses
         // them there.
         auto* explosion = new Explosion;
         EXPECT_TRUE(explosion->setDataBlock(datablock));
         MatrixF place(true);
         place.setPosition(at);
         explosion->setTransform(place);
         explosion->setInitialState(at, normal, fade);
         if (explosion->registerObject())
            return explosion;
         // An object that did not register is still owned here, so it is deleted and the caller
         // gets null.
         delete explosion;
         return nullptr;
      }
      // Explosions join the client connection's group when they are added, so its children are the
      // live ones, sub-explosions included.
      std::vector<Explosion*> explosions() { return childrenOf<Explosion>(client); }

      SimObjectPtr<GameLink> client;
      SimObjectPtr<GameLink> server;
   };

   /// The model's answer for one explosion: its first line as name -> value and one row per piece.
   struct Modelled
   {
      Fields fields;
      // A row holds a direction in x, y and z followed by a speed; the expected velocity is their
      // product.
      std::vector<std::vector<double>> pieces;
   };

   Modelled model(const std::string& request)
   {
      ModelAnswer answer = askModel("effects/explosionModel.py", request);
      return {std::move(answer.fields), std::move(answer.rows)};
   }

   // Reads both generators as they stand now. It has to be called before the explosion is made,
   // because making one draws from them and the model must begin at the same point.
   std::string seeds()
   {
      return "seed=" + std::to_string(Explosion::getRandom().getSeed()) +
             " dirSeed=" + std::to_string(MathUtils::getRandomDirGenerator().getSeed());
   }
}

TEST_F(ExplosionTest, WithoutAServerConnectionItDoesNotRegister)
{
   ExplosionData* boom = data("ExLonely", "");
   // Takes away the one connection to the server that SetUp made. TearDown copes with this, as its
   // pointer is null by then.
   client->deleteObject();
   EXPECT_EQ(blast(boom, Point3F(0, 0, 0)), nullptr);
}

TEST_F(ExplosionTest, DelayLifetimeSpinAndOffsetFollowTheModuleGenerator)
{
   struct Case
   {
      const char* body;
      const char* request;
      Point3F normal;
   };
   // The request repeats the body in the model's terms, so the two must be changed together. A
   // field the body leaves out is passed with its default, such as life=1000.
   const Case cases[] = {
      {"delayMS = 100; delayVariance = 50; lifetimeMS = 2000; lifetimeVariance = 300;",
       "delay=100 delayVar=50 life=2000 lifeVar=300 offset=0", Point3F(0, 0, 1)},
      {"lifetimeMS = 500; offset = 3;", "delay=0 delayVar=0 life=500 lifeVar=0 offset=3", Point3F(0, 0, 1)},
      {"delayMS = 40; delayVariance = 40; offset = 0.5;", "delay=40 delayVar=40 life=1000 lifeVar=0 offset=0.5",
       Point3F(1, 0, 0)},
      {"offset = 2; lifetimeVariance = 999;", "delay=0 delayVar=0 life=1000 lifeVar=999 offset=2",
       Point3F(0, 0.6f, 0.8f)},
   };
   // Seed 0 leaves the generator alone, so those cases carry on from wherever earlier draws left
   // it. This works because seeds() hands the current state to the model.
   for (S32 seed : {0, 1, 4242})
      for (const Case& c : cases)
      {
         if (seed != 0)
            Explosion::getRandom().setSeed(seed); // 0: whatever the generator holds now
         ExplosionData* boom = data("ExDraws", c.body);
         ASSERT_NE(boom, nullptr);
         char normal[96];
         // Nine digits keep components such as 0.6f exact, so the model bends its direction around
         // the same normal.
         dSprintf(normal, sizeof(normal), " nx=%.9g ny=%.9g nz=%.9g", c.normal.x, c.normal.y, c.normal.z);
         const Modelled expected = model(seeds() + " " + c.request + normal);
         const Point3F at(3, -2, 7);
         Explosion* explosion = blast(boom, at, c.normal);
         ASSERT_NE(explosion, nullptr) << c.body;
         const std::string what = std::string(c.body) + " seed " + std::to_string(seed);
         EXPECT_NEAR(explosion->getRandomAngle(), number(expected.fields, "angle"), 1e-5) << what;
         EXPECT_EQ(explosion->getDelayMS(), U32(number(expected.fields, "delay"))) << what;
         EXPECT_EQ(explosion->getEndingMS(), U32(number(expected.fields, "ending"))) << what;
         // The offset moves the explosion away from the point it was given, so the difference is
         // the drawn direction times the offset. Its length must therefore equal the datablock's
         // offset, and it is zero in the case without one.
         const Point3F shift = explosion->getPosition() - at;
         EXPECT_NEAR(shift.x, number(expected.fields, "dx"), 1e-5) << what;
         EXPECT_NEAR(shift.y, number(expected.fields, "dy"), 1e-5) << what;
         EXPECT_NEAR(shift.z, number(expected.fields, "dz"), 1e-5) << what;
         EXPECT_NEAR(shift.len(), boom->offset, 1e-5) << what;
         EXPECT_GE(mDot(shift, c.normal), -1e-6f) << "on the half facing the normal: " << what;
         // The explosion goes before its datablock, and both before the next case, which declares
         // the same name.
         explosion->deleteObject();
         boom->deleteObject();
      }
}

TEST_F(ExplosionTest, NoDelayExplodesWhileItIsAddedAndJoinsTheClientWorld)
{
   ParticleData* spark = declare<ParticleData>("ParticleData", "ExSpark", "lifetimeMS = 2000;");
   ParticleEmitterData* sparks = declare<ParticleEmitterData>("ParticleEmitterData", "ExSparks", "particles = ExSpark;");
   ASSERT_TRUE(spark && sparks);
   Explosion* explosion = blast(data("ExNow", "particleEmitter = ExSparks;"), Point3F(1, 2, 3));
   ASSERT_NE(explosion, nullptr);
   EXPECT_TRUE(explosion->isActive());
   ASSERT_NE(explosion->getMainEmitter(), nullptr) << "the burst was emitted inside onAdd";
   EXPECT_EQ(explosion->getGroup(), client.getObject());
   EXPECT_EQ(explosion->getContainer(), &gClientContainer);
   // Both bits are masked out and compared together, so the check fails if either type is missing.
   EXPECT_EQ(explosion->getTypeMask() & (ExplosionObjectType | LightObjectType), ExplosionObjectType | LightObjectType);
   bool listed = false;
   // The process list is a ring whose head is not an object of its own, so the walk begins after
   // the head and ends on coming back to it.
   ProcessObject* head = ClientProcessList::get().getHead();
   for (ProcessObject* walk = head->getProcessNext(); walk != head; walk = walk->getProcessNext())
      listed = listed || walk == static_cast<ProcessObject*>(explosion);
   EXPECT_TRUE(listed) << "ticked with the client's objects";
}

TEST_F(ExplosionTest, ADelayOf64ExplodesOnTheThirdTick)
{
   Explosion* explosion = blast(data("ExLater", "delayMS = 64;"), Point3F(0, 0, 0));
   ASSERT_NE(explosion, nullptr);
   std::vector<bool> active;
   for (S32 tick = 0; tick < 4; tick++)
   {
      // A tick adds 32 ms: the count is 32, then 64, then 96. The explosion goes off when the
      // count is greater than the delay, so at 64 it still waits and at 96 it explodes.
      explosion->processTick(nullptr);
      active.push_back(explosion->isActive());
   }
   EXPECT_EQ(active, (std::vector<bool>{false, false, true, true})) << "64 is not greater than 64";
}

TEST_F(ExplosionTest, ALifetimeShorterThanTheDelayEndsItWithoutExploding)
{
   declare<ParticleData>("ParticleData", "ExSpark", "lifetimeMS = 2000;");
   declare<ParticleEmitterData>("ParticleEmitterData", "ExSparks", "particles = ExSpark;");
   // A guarded pointer, because the second tick deletes the explosion and a plain one would dangle
   // in the loop condition and in the check after it.
   SimObjectPtr<Explosion> explosion =
      blast(data("ExNever", "delayMS = 200; lifetimeMS = 64; particleEmitter = ExSparks;"), Point3F(0, 0, 0));
   ASSERT_FALSE(explosion.isNull());
   // Two ticks make 64 ms, which reaches the lifetime of 64. The end needs only to be reached,
   // while the delay has to be passed. The lifetime is counted from the start and not from the end
   // of the delay.
   for (S32 tick = 0; tick < 2 && explosion; tick++)
   {
      EXPECT_FALSE(explosion->isActive());
      explosion->processTick(nullptr);
   }
   EXPECT_TRUE(explosion.isNull()) << "deleted at 64 ms";
   EXPECT_TRUE(childrenOf<ParticleEmitter>(cleanup).empty()) << "never burst";
}

TEST_F(ExplosionTest, TheBurstHasDensityTimesFadeParticlesAndFourEmittersTrail)
{
   declare<ParticleData>("ParticleData", "ExSpark", "lifetimeMS = 5000;");
   declare<ParticleEmitterData>("ParticleEmitterData", "ExSparks", "particles = ExSpark; ejectionPeriodMS = 10;");
   ExplosionData* boom = data("ExBurst", "particleEmitter = ExSparks; particleDensity = 10; particleRadius = 2;"
                                         "emitter[0] = ExSparks; emitter[1] = ExSparks; emitter[2] = ExSparks;"
                                         "emitter[3] = ExSparks;");
   ASSERT_NE(boom, nullptr);
   // The burst is density times fade, cut to a whole number: 10 * 0.55 gives 5 and 10 * 0.09 gives
   // 0. Even then the main emitter exists, just without particles.
   for (F32 fade : {1.0f, 0.55f, 0.09f})
   {
      Explosion* explosion = blast(boom, Point3F(0, 0, 4), Point3F(0, 0, 1), fade);
      ASSERT_NE(explosion, nullptr);
      ASSERT_NE(explosion->getMainEmitter(), nullptr);
      EXPECT_EQ(explosion->getMainEmitter()->getParticleCount(), S32(10 * fade)) << fade;
      for (S32 i = 0; i < ExplosionData::EC_NUM_EMITTERS; i++)
         ASSERT_NE(explosion->getEmitter(i), nullptr);
      // The trailing emitters follow time and not fade, so they reach 5 particles in all three
      // rounds.
      explosion->advanceTime(0.05f);
      for (S32 i = 0; i < ExplosionData::EC_NUM_EMITTERS; i++)
         EXPECT_EQ(explosion->getEmitter(i)->getParticleCount(), 5) << "50 ms at one particle each 10 ms";
      explosion->deleteObject();
   }
}

TEST_F(ExplosionTest, OnRemoveReleasesEveryEmitterToFinishItsParticles)
{
   declare<ParticleData>("ParticleData", "ExSpark", "lifetimeMS = 100;");
   declare<ParticleEmitterData>("ParticleEmitterData", "ExSparks", "particles = ExSpark; ejectionPeriodMS = 10;");
   Explosion* explosion = blast(data("ExGone", "particleEmitter = ExSparks; emitter[0] = ExSparks;"
                                               "emitter[2] = ExSparks;"),
                                Point3F(0, 0, 0));
   ASSERT_NE(explosion, nullptr);
   // Gives the trailing emitters a few particles, so they too have something left to finish when
   // the explosion goes. The main emitter already has its burst.
   explosion->advanceTime(0.02f);
   // Guarded pointers, since the emitters outlive the explosion for a while and then delete
   // themselves. Slots 1 and 3 were left empty and are not asked for.
   std::vector<SimObjectPtr<ParticleEmitter>> emitters = {explosion->getMainEmitter(), explosion->getEmitter(0),
                                                          explosion->getEmitter(2)};
   explosion->deleteObject();
   for (SimObjectPtr<ParticleEmitter>& emitter : emitters)
   {
      ASSERT_FALSE(emitter.isNull()) << "its particles are still alive";
      ASSERT_GT(emitter->getParticleCount(), 0);
      // Ten rounds of 32 ms make 320 ms, well past the particle lifetime of 100 ms. The bound
      // keeps the test from hanging if an emitter does not go away.
      for (S32 tick = 0; tick < 10 && emitter; tick++)
      {
         emitter->advanceTime(0.032f);
         // Tested again between the two calls, because an emitter that deleted itself in the first
         // must not be ticked.
         if (emitter)
            emitter->processTick(nullptr);
      }
      EXPECT_TRUE(emitter.isNull()) << "gone once its last particle died";
   }
}

TEST_F(ExplosionTest, AnEmitterThatCannotRegisterIsReportedAndTheExplosionGoesOn)
{
   declare<ParticleData>("ParticleData", "ExSpark", "lifetimeMS = 100;");
   declare<ParticleEmitterData>("ParticleEmitterData", "ExSparks", "particles = ExSpark;");
   // Declared while the cleanup group still exists, so that only the emitters made later by the
   // explosion are affected by its removal.
   ExplosionData* boom = data("ExNoRoom", "emitter[1] = ExSparks; emitter[3] = ExSparks;");
   cleanup->deleteObject(); // emitters need the mission's cleanup group
   cleanup = nullptr;
   ConsoleCapture capture;
   Explosion* explosion = blast(boom, Point3F(0, 0, 0));
   ASSERT_NE(explosion, nullptr);
   // Two of the four slots name an emitter, and each of those gives a warning; the empty slots are
   // passed over in silence.
   EXPECT_EQ(capture.warnings(), (std::vector<std::string>{"Could not register emitter for particle of class: ExNoRoom",
                                                            "Could not register emitter for particle of class: ExNoRoom"}));
   EXPECT_EQ(explosion->getEmitter(1), nullptr);
   // The slots are null after the failure, so advancing has to skip them rather than use them.
   explosion->advanceTime(0.032f);
   EXPECT_TRUE(explosion->isActive());
}

TEST_F(ExplosionTest, DebrisCountDirectionsAndSpeedsFollowTheModel)
{
   declare<DebrisData>("DebrisData", "ExBits", "lifetime = 5;");
   struct Case
   {
      const char* body;
      const char* request;
      Point3F normal;
   };
   // The first case relies on the default angles, a theta of 0 to 90 and a phi of 0 to 360, which
   // the request has to spell out. The last has a count of 0 and must throw nothing, although it
   // names a debris datablock.
   const Case cases[] = {
      {"debris = ExBits; debrisNum = 4; debrisVelocity = 3;",
       "debris=1 debrisNum=4 debrisVar=0 thetaMin=0 thetaMax=90 phiMin=0 phiMax=360 vel=3 velVar=0",
       Point3F(0, 0, 1)},
      {"debris = ExBits; debrisNum = 5; debrisNumVariance = 3; debrisThetaMin = 20; debrisThetaMax = 40;"
       "debrisPhiMin = 90; debrisPhiMax = 180; debrisVelocity = 6; debrisVelocityVariance = 2;",
       "debris=1 debrisNum=5 debrisVar=3 thetaMin=20 thetaMax=40 phiMin=90 phiMax=180 vel=6 velVar=2",
       Point3F(0, 1, 0)},
      {"debris = ExBits; debrisNum = 0;",
       "debris=1 debrisNum=0 debrisVar=0 thetaMin=0 thetaMax=90 phiMin=0 phiMax=360 vel=2 velVar=0",
       Point3F(0, 0, 1)},
   };
   for (S32 seed : {0, 77})
      for (const Case& c : cases)
      {
         if (seed != 0)
         {
            Explosion::getRandom().setSeed(seed);
            // The direction generator gets a different seed from the module's, so a draw taken
            // from the wrong one changes the result.
            MathUtils::getRandomDirGenerator().setSeed(seed + 1);
         }
         ExplosionData* boom = data("ExThrow", c.body);
         ASSERT_NE(boom, nullptr);
         char normal[96];
         dSprintf(normal, sizeof(normal), " nx=%.9g ny=%.9g nz=%.9g", c.normal.x, c.normal.y, c.normal.z);
         const Modelled expected =
            model(seeds() + " delay=0 delayVar=0 life=1000 lifeVar=0 offset=0 " + c.request + normal);
         Explosion* explosion = blast(boom, Point3F(1, 1, 1), c.normal);
         ASSERT_NE(explosion, nullptr);
         const std::vector<Debris*> pieces = childrenOf<Debris>(client);
         // The variance makes the number of pieces a draw too, so it is taken from the model. It
         // is asserted because the loop indexes the model's rows by piece.
         ASSERT_EQ(pieces.size(), expected.pieces.size()) << c.body;
         for (size_t i = 0; i < pieces.size(); i++)
         {
            const std::vector<double>& row = expected.pieces[i];
            const Point3F velocity = pieces[i]->getVelocity();
            for (S32 a = 0; a < 3; a++)
               EXPECT_NEAR(velocity[a], row[a] * row[3], 1e-4) << c.body << " piece " << i;
            // Pieces start half a unit above the explosion along world z. The second case has a
            // normal of (0, 1, 0) and shows that the normal plays no part in this.
            EXPECT_EQ(pieces[i]->getPosition(), Point3F(1, 1, 1.5f));
            EXPECT_EQ(pieces[i]->getDebrisData()->getName(), StringTable::insert("ExBits"));
         }
         // The pieces belong to the connection's group and outlive the explosion, so left alone
         // they would be counted in the next case.
         for (Debris* piece : pieces)
            piece->deleteObject();
         explosion->deleteObject();
         boom->deleteObject();
      }
}

TEST_F(ExplosionTest, SubExplosionsStartHereAndASelfReferenceStopsAtTheNestingLimit)
{
   ExplosionData* small = data("ExSmall", "delayMS = 500;");
   ExplosionData* big = data("ExBig", "subExplosion[1] = ExSmall; subExplosion[4] = ExSmall;");
   ASSERT_TRUE(small && big);
   Explosion* explosion = blast(big, Point3F(5, 6, 7), Point3F(1, 0, 0));
   ASSERT_NE(explosion, nullptr);
   std::vector<Explosion*> all = explosions();
   // The outer explosion has no delay, so its two filled slots have started their sub-explosions
   // by the time it is registered: one plus two.
   ASSERT_EQ(all.size(), 3u);
   for (Explosion* sub : all)
   {
      if (sub == explosion)
         continue;
      EXPECT_EQ(sub->getExplosionData(), small);
      EXPECT_EQ(sub->getPosition(), Point3F(5, 6, 7));
      EXPECT_EQ(sub->getInitialNormal(), Point3F(1, 0, 0));
      EXPECT_FALSE(sub->isActive()) << "each runs its own delay";
   }

   ExplosionData* loop = data("ExLoop", "");
   // Set after the declaration, because the name ExLoop does not exist until the datablock does.
   loop->setDataField(StringTable::insert("subExplosion"), "0", "ExLoop");
   ASSERT_EQ(loop->explosionList[0], loop);
   ConsoleCapture capture;
   ASSERT_NE(blast(loop, Point3F(0, 0, 0)), nullptr);
   // Each explosion here starts one more of its kind at once, so the whole chain forms inside one
   // registration. It ends with the first explosion plus MaxNesting nested ones, and a single
   // warning where it is cut.
   U32 loops = 0;
   for (Explosion* each : explosions())
      loops += each->getExplosionData() == loop;
   EXPECT_EQ(loops, Explosion::MaxNesting + 1);
   EXPECT_EQ(capture.warnings().size(), 1u) << capture.text();
}

TEST_F(ExplosionTest, TheLightFadesFromStartToEndAndOnlyWithARadius)
{
   ExplosionData* lit = data("ExLit", "lightStartRadius = 4; lightEndRadius = 12; lightStartColor = \"1 0.5 0.25 1\";"
                                       "lightEndColor = \"0 1 0.75 0.5\"; lightStartBrightness = 2;"
                                       "lightEndBrightness = 0.5; lightNormalOffset = 0.5; lifetimeMS = 1000;");
   ExplosionData* dark = data("ExDark", "lifetimeMS = 1000;");
   Explosion* shining = blast(lit, Point3F(10, 0, 0), Point3F(0, 1, 0));
   // Present to show that an explosion whose datablock leaves the light radii at their defaults
   // adds no light, although it is alive at the same time.
   Explosion* unlit = blast(dark, Point3F(-10, 0, 0));
   ASSERT_TRUE(shining && unlit);
   EXPECT_EQ(shining->getLight()->type, LightInfo::Point);

   TestLightManager manager("test", "TEST");
   manager.activate(gClientSceneGraph);
   for (S32 tick = 0; tick < 8; tick++) // 256 ms of 1000
      shining->processTick(nullptr);
   // The fraction of the life that has passed, 8 ticks of 32 ms out of 1000, is 0.256. So the
   // radius is 4 + 8 * 0.256 = 6.048 and the brightness 2 - 1.5 * 0.256 = 1.616; colour and alpha
   // run the same way.
   const F32 t = 256.0f / 1000.0f;
   // Empties the manager so that the count below covers just the lights registered by the next
   // call.
   manager.unregisterAllLights();
   manager.registerGlobalLights(nullptr, false);
   Vector<LightInfo*> lights;
   manager.getAllUnsortedLights(&lights);
   ASSERT_EQ(lights.size(), 1u) << "no light from the explosion without a radius";
   const LightInfo* light = lights[0];
   EXPECT_EQ(light, shining->getLight());
   EXPECT_NEAR(light->range.x, 4 + 8 * t, 1e-5);
   EXPECT_NEAR(light->color.red, 1 - t, 1e-5);
   EXPECT_NEAR(light->color.green, 0.5f + 0.5f * t, 1e-5);
   EXPECT_NEAR(light->color.blue, 0.25f + 0.5f * t, 1e-5);
   EXPECT_NEAR(light->color.alpha, 1 - 0.5f * t, 1e-5);
   EXPECT_NEAR(light->brightness, 2 - 1.5f * t, 1e-5);
   // The light stands lightNormalOffset along the normal: 0.5 along (0, 1, 0) from (10, 0, 0).
   EXPECT_EQ(light->getPosition(), Point3F(10, 0.5f, 0));

   manager.unregisterAllLights();
   manager.registerGlobalLights(nullptr, true);
   lights.clear();
   manager.getAllUnsortedLights(&lights);
   EXPECT_TRUE(lights.empty()) << "nothing in a static pass";
   manager.deactivate();
}

namespace
{
   /// A shape that another controls through, as a seat or turret does.
   class Rider : public shapefixture::Probe
   {
   public:
      // Returning null ends the chain of control, so a Rider is its own last link until a test
      // sets through.
      GameBase* getControlObject() override { return through; }
      GameBase* through = nullptr;
   };
}

// Adds two ghost shapes to the linked connections. The rider is the control object, at the origin;
// the scope differs from it by a datablock with useEyePoint and comes into play when a test links
// the rider to it.
class ExplosionShakeTest : public ExplosionTest
{
protected:
   void SetUp() override
   {
      ExplosionTest::SetUp();
      ConsoleCapture quiet;
      Con::evaluate("datablock ShapeBaseData(ExRider) { category = \"t\"; };"
                    "datablock ShapeBaseData(ExScope) { category = \"t\"; useEyePoint = true; };");
      declared.push_back("ExRider");
      declared.push_back("ExScope");
      // The loop goes over the addresses of the two members, so it can both fill them and tell
      // from the address which datablock to use.
      for (Rider** shape : {&rider, &scope})
      {
         *shape = new Rider;
         (*shape)->markAsGhost(1);
         ShapeBaseData* datablock = nullptr;
         ASSERT_TRUE(Sim::findObject(shape == &rider ? "ExRider" : "ExScope", datablock));
         ASSERT_TRUE((*shape)->setDataBlock(datablock));
         ASSERT_TRUE((*shape)->registerObject());
      }
      client->setControlObject(rider);
   }
   void TearDown() override
   {
      // The connection lets go of its control object before that object is deleted.
      client->setControlObject(nullptr);
      rider->deleteObject();
      scope->deleteObject();
      ExplosionTest::TearDown();
   }
   Rider* rider = nullptr;
   Rider* scope = nullptr;
};

TEST_F(ExplosionShakeTest, TheShakeFallsWithDistanceAndStopsAtTheRadius)
{
   ExplosionData* boom = data("ExShake", "shakeCamera = true; camShakeRadius = 10; camShakeAmp = \"3 6 9\";"
                                         "camShakeFreq = \"1 2 3\"; camShakeDuration = 2; camShakeFalloff = 4;");
   ASSERT_NE(boom, nullptr);
   struct Case
   {
      F32 distance;
      F32 factor; ///< 0: no shake
   };
   // With a radius of 10 the factor comes to 1 / (1 + distance) squared: 5 gives 1/36 and 2.5
   // gives 1/12.25, while 0 leaves the amplitude whole. At exactly the radius there is already no
   // shake, so the limit itself is outside.
   const Case cases[] = {{5, 1.0f / 36.0f}, {0, 1.0f}, {2.5f, 1.0f / 12.25f}, {10, 0}, {12, 0}};
   for (const Case& c : cases)
   {
      // A shake from the round before would still be in the shared manager and spoil the count.
      getCameraFXManager().clear();
      ASSERT_NE(blast(boom, Point3F(c.distance, 0, 0)), nullptr);
      if (c.factor == 0)
      {
         EXPECT_EQ(getCameraFXManager().getCount(), 0u) << c.distance;
         continue;
      }
      ASSERT_EQ(getCameraFXManager().getCount(), 1u) << c.distance;
      auto* shake = dynamic_cast<CameraShake*>(getCameraFXManager().getEffects().front());
      ASSERT_NE(shake, nullptr);
      // The distance is applied once, to the starting amplitude: at 5 the x value is 3/36. The
      // frequency, duration and falloff pass through unchanged.
      EXPECT_NEAR(shake->startAmplitude.x, 3 * c.factor, 1e-5) << c.distance;
      EXPECT_NEAR(shake->startAmplitude.z, 9 * c.factor, 1e-5) << c.distance;
      EXPECT_EQ(shake->frequency, Point3F(1, 2, 3));
      EXPECT_EQ(shake->duration, 2.0f);
      EXPECT_EQ(shake->falloff, 4.0f);
      EXPECT_EQ(shake->timeOffset.x, 0.0f);
   }
}

TEST_F(ExplosionShakeTest, AnEyePointInTheControlChainSuppressesTheShake)
{
   ExplosionData* boom = data("ExShake", "shakeCamera = true;");
   // The rider itself has no eye point; the scope one link further on does. So the whole chain has
   // to be followed and not just the connection's own control object.
   rider->through = scope;
   ASSERT_NE(blast(boom, Point3F(1, 0, 0)), nullptr);
   EXPECT_EQ(getCameraFXManager().getCount(), 0u);
   rider->through = nullptr;
   ASSERT_NE(blast(boom, Point3F(1, 0, 0)), nullptr);
   EXPECT_EQ(getCameraFXManager().getCount(), 1u);
   // The shake from the blast before is still there, so an unchanged count of 1 means that none
   // was added.
   ASSERT_NE(blast(data("ExStill", ""), Point3F(1, 0, 0)), nullptr);
   EXPECT_EQ(getCameraFXManager().getCount(), 1u) << "shakeCamera is off";
}

// Adds a script directory holding one shape with a 2 second ambient sequence. The directory is set
// up after the connections and torn down after them, so the file is there for as long as a
// datablock may use it.
class ExplosionShapeTest : public ExplosionTest
{
protected:
   void SetUp() override
   {
      ExplosionTest::SetUp();
      files.SetUp();
      files.write("boom.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2,
         "box": [-1, -2, -3, 1, 2, 3]}], "objects": ["ball"], "sequences": [{"name": "ambient", "duration": 2.0}]})"));
   }
   void TearDown() override
   {
      ExplosionTest::TearDown();
      files.TearDown();
   }
   ExplosionData* shaped(const std::string& name, const std::string& body)
   {
      // The datablock is preloaded as on a client before it is handed out, so the shape and its
      // ambient sequence are known when an explosion is made from it.
      ExplosionData* made = data(name, "explosionShape = \"" + files.root() + ":/boom.dts\"; " + body);
      String error;
      EXPECT_TRUE(made && made->preload(false, error)) << error.utf8();
      return made;
   }
   // ExplosionTest is already the base class, so the directory fixture is held as a member
   // instead. TestBody is defined only to make the type concrete, and the using lines open up the
   // members needed here.
   struct Files : ScriptDirTest
   {
      void SetUp() override { ScriptDirTest::SetUp(); }
      void TearDown() override { ScriptDirTest::TearDown(); }
      void TestBody() override {}
      using ScriptDirTest::host;
      using ScriptDirTest::root;
      using ScriptDirTest::write;
   } files;
};

TEST_F(ExplosionShapeTest, TheAnimationSetsTheLifeAndTheShapeSetsTheBox)
{
   // One lifetime is far shorter than the animation and the other far longer, so an ending of 1000
   // in both rounds cannot come from lifetimeMS.
   for (S32 lifetime : {100, 5000})
   {
      ExplosionData* boom = shaped("ExAnim" + std::to_string(lifetime),
                                   "playSpeed = 2; explosionScale = \"2 3 4\"; lifetimeMS = " +
                                      std::to_string(lifetime) + ";");
      ASSERT_NE(boom, nullptr);
      ASSERT_EQ(boom->explosionAnimation, 0);
      Explosion* explosion = blast(boom, Point3F(0, 0, 0));
      ASSERT_NE(explosion, nullptr);
      ASSERT_NE(explosion->getShapeInstance(), nullptr);
      EXPECT_EQ(explosion->getCurrentMS(), 0u);
      EXPECT_EQ(explosion->getEndingMS(), 1000u) << "2 s played twice as fast, whatever lifetimeMS says";
      EXPECT_EQ(explosion->getScale(), Point3F(2, 3, 4));
      // The object box is the shape's own, without the scale of 2, 3 and 4, which is kept
      // separately.
      EXPECT_EQ(explosion->getObjBox().minExtents, Point3F(-1, -2, -3));
      EXPECT_EQ(explosion->getObjBox().maxExtents, Point3F(1, 2, 3));
      SimObjectPtr<Explosion> alive = explosion;
      // 31 ticks make 992 ms, just short of the 1000, and the next one passes it and deletes the
      // explosion. The guarded pointer shows this without touching the deleted object.
      for (S32 tick = 0; tick < 31; tick++)
         explosion->processTick(nullptr);
      ASSERT_FALSE(alive.isNull()) << "992 ms";
      explosion->processTick(nullptr);
      EXPECT_TRUE(alive.isNull()) << "1024 ms";
   }
}

TEST_F(ExplosionShapeTest, SizeKeysRunLinearlyAndReplaceTheScale)
{
   ExplosionData* boom = shaped("ExGrow", "sizes[0] = \"1 1 1\"; sizes[1] = \"3 5 9\"; explosionScale = \"7 7 7\";");
   Explosion* explosion = blast(boom, Point3F(0, 0, 0));
   ASSERT_NE(explosion, nullptr);
   // The 2 s animation gives a life of 2000 ms, so the last check is at 960 ms and the explosion
   // is alive for the whole loop.
   for (S32 tick = 0; tick <= 30; tick++)
   {
      const F32 t = F32(explosion->getCurrentMS()) / F32(explosion->getEndingMS());
      const MatrixF drawn = explosion->getRenderTransform(Point3F(0, -10, 0));
      const Point3F expected(1 + 2 * t, 1 + 4 * t, 1 + 8 * t);
      EXPECT_NEAR(explosion->getScale().x, expected.x, 1e-5) << tick;
      EXPECT_NEAR(explosion->getScale().z, expected.z, 1e-5) << tick;
      // Column 1 is the drawn y axis, so its length is the y scale. If explosionScale were applied
      // as well, it would be seven times as long.
      EXPECT_NEAR(drawn.getColumn3F(1).len(), expected.y, 1e-5) << "drawn at the keys' size alone";
      explosion->processTick(nullptr);
   }

   // Two keys at one time hold the later key instead of dividing by nothing.
   ExplosionData* jump = shaped("ExJump", "times[1] = 0; times[2] = 1; sizes[1] = \"2 2 2\"; sizes[2] = \"4 4 4\";");
   Explosion* jumping = blast(jump, Point3F(0, 0, 0));
   ASSERT_NE(jumping, nullptr);
   // Keys 0 and 1 both stand at time 0, where the explosion starts, so the size is that of key 1.
   EXPECT_EQ(jumping->scaleAtCurrentTime(), Point3F(2, 2, 2));
}

TEST_F(ExplosionShapeTest, FacingTheViewerTurnsByTheDrawnAngle)
{
   ExplosionData* boom = shaped("ExFace", "faceViewer = true;");
   Explosion* explosion = blast(boom, Point3F(0, 0, 0), Point3F(0, 0, 1));
   ASSERT_NE(explosion, nullptr);
   const Point3F camera(3, -4, 0);
   const MatrixF drawn = explosion->getRenderTransform(camera);
   // For this camera the direction is (-0.6, 0.8, 0): the shape's y axis points away from the
   // viewer, along the line of sight.
   Point3F away = -camera;
   away.normalize();
   const Point3F y = drawn.getColumn3F(1);
   EXPECT_NEAR(y.x, away.x, 1e-5);
   EXPECT_NEAR(y.y, away.y, 1e-5);
   const Point3F plainX = MathUtils::createOrientFromDir(away).getColumn3F(0);
   // The turn is about the y axis, so the drawn x axis makes the drawn angle with the x axis of
   // the unturned orientation. Both have unit length and their dot product is the cosine.
   EXPECT_NEAR(mDot(drawn.getColumn3F(0), plainX), std::cos(explosion->getRandomAngle()), 1e-5);

   ExplosionData* plain = shaped("ExPlainFace", "");
   Explosion* flat = blast(plain, Point3F(0, 0, 0), Point3F(1, 0, 0));
   ASSERT_NE(flat, nullptr);
   // The same camera is passed as before, so a y axis along the normal shows that it is ignored
   // when faceViewer is off.
   const Point3F along = flat->getRenderTransform(camera).getColumn3F(1);
   EXPECT_NEAR(along.x, 1.0f, 1e-6) << "without faceViewer the shape faces its normal";
}

TEST_F(ExplosionShapeTest, TheSoundPlaysOnceAtTheTransform)
{
   SFXSystem::init();
   // The null device lets sources be created and listed without sound hardware.
   ASSERT_TRUE(SFXSystem::getSingleton()->createDevice("Null", "SFX baseline device", false, 16, false));
   // A tenth of a second of silence, written by python's wave module.
   const ToolResult wav = runTool({"/usr/bin/python3", "-c",
                                   "import sys, wave\n"
                                   "w = wave.open(sys.argv[1], 'wb')\n"
                                   "w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)\n"
                                   "w.writeframes(bytes(4410)); w.close()\n",
                                   files.host("bang.wav")});
   ASSERT_EQ(wav.exitCode, 0);
   declare<SFXDescription>("SFXDescription", "ExOnce", "is3D = true;");
   SFXProfile* bang = declare<SFXProfile>("SFXProfile", "ExBang",
                                          "description = ExOnce; filename = \"" + files.root() + ":/bang.wav\";");
   ASSERT_NE(bang, nullptr);
   Explosion* explosion = blast(data("ExLoud", "soundProfile = ExBang; delayMS = 64;"), Point3F(4, 5, 6));
   ASSERT_NE(explosion, nullptr);
   EXPECT_TRUE(SFXSystem::getSingleton()->getSources().empty()) << "not before it explodes";
   // The delay of 64 is passed on the third tick. The two further rounds are there to show that no
   // second source is started.
   for (S32 tick = 0; tick < 5; tick++)
   {
      explosion->processTick(nullptr);
      explosion->advanceTime(0.032f);
   }
   const Vector<SFXSource*>& sources = SFXSystem::getSingleton()->getSources();
   ASSERT_EQ(sources.size(), 1u);
   EXPECT_EQ(sources[0]->getProfile(), bang);
   EXPECT_EQ(sources[0]->getTransform().getPosition(), Point3F(4, 5, 6));
   explosion->deleteObject();
   // Deleted from the user down to what it uses: the explosion datablock names the profile, and
   // the profile names the description. All three go before the sound system is destroyed.
   for (const char* name : {"ExLoud", "ExBang", "ExOnce"})
      if (SimObject* object = Sim::findObject(name))
         object->deleteObject();
   SFXSystem::destroy();
}

namespace
{
   /// Counts the mesh instances a pass receives.
   class CountingBin : public RenderBinManager
   {
   public:
      CountingBin() : RenderBinManager(RenderPassManager::RIT_Mesh, 1.0f, 1.0f) {}
      S32 addElement(RenderInst* inst) override
      {
         meshes += inst->kind == RenderInstKind::Mesh;
         // Declines the instance after counting it, so the bin watches the pass without taking
         // anything over.
         return NotTaken;
      }
      U32 meshes = 0;
   };
}

TEST_F(ExplosionShapeTest, TheShapeIsDrawnOnceExplodedAndTheDeviceIsLeftAsItWas)
{
   RecordingSession::get().reset();
   ASSERT_NE(D3D9TestDevice::createRecording<TextureTestDevice>(), nullptr);
   TestLightManager lights("test", "TEST");
   {
      // The graph and its pass live in this inner block, so they are gone before the device is
      // destroyed at the end.
      SceneGraph graph(true);
      ASSERT_TRUE(graph.setLightManager(&lights));
      auto* pass = new RenderPassManager;
      auto* bin = new CountingBin;
      pass->addManager(bin);
      graph.pushRenderPass(pass);
      MatrixF view(true);
      // The camera stands 10 units back along y with the explosion at the origin, inside the near
      // distance of 1 and the far distance of 500.
      view.setPosition(Point3F(0, -10, 0));
      SceneState state(nullptr, &graph, SceneState::DiffusePass, 0, Frustum(false, -1, 1, 1, -1, 1, 500, view),
                       RectI(0, 0, 640, 480), true, false);
      state.setRenderEverything(true);

      Explosion* waiting = blast(shaped("ExDrawn", "delayMS = 200;"), Point3F(0, 0, 0));
      ASSERT_NE(waiting, nullptr);
      // Saved before the first call, because drawing the shape may change both matrices and has to
      // put them back.
      const MatrixF world = GFX->getWorldMatrix();
      const MatrixF projection = GFX->getProjectionMatrix();
      EXPECT_FALSE(waiting->prepRenderImage(&state, 1, 0, false));
      EXPECT_EQ(bin->meshes, 0u) << "nothing to draw before it explodes";
      // The delay of 200 is passed on the seventh tick, at 224 ms; the bound of 8 ends the loop if
      // the explosion does not go off.
      for (S32 tick = 0; tick < 8 && !waiting->isActive(); tick++)
         waiting->processTick(nullptr);
      ASSERT_TRUE(waiting->isActive());
      // The key changes from 1 to 2, because a repeat with the same state and key is taken as
      // already handled, as the second call below shows.
      waiting->prepRenderImage(&state, 2, 0, false);
      const U32 drawn = bin->meshes;
      EXPECT_GT(drawn, 0u);
      waiting->prepRenderImage(&state, 2, 0, false);
      EXPECT_EQ(bin->meshes, drawn) << "once per state and key";
      EXPECT_EQ(GFX->getWorldMatrix(), world);
      EXPECT_EQ(GFX->getProjectionMatrix(), projection);
      waiting->deleteObject();
      // The pass is taken off the graph before it is deleted, so the graph does not keep a pointer
      // to it.
      graph.popRenderPass();
      pass->deleteObject();
   }
   GFXDevice::destroy();
}
