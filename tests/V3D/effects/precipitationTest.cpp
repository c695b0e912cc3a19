// Precipitation on a client copy against precipitationModel.py: the drop count and the spawning draws, the
// wrap around the box (also for boxes and masses that would never finish wrapping), the cut-off against a
// floor, splashes, storm and turbulence fades, and the ghost update's groups read by the outside reader.
#include "../pythonReference.h"
#include "../../console/consoleCapture.h"
#include "../../../fuzz/weatherTargets.h"
#include "support/fuzzReplay.h"

#include "V3D/effects/precipitation.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simEvents.h"
#include "core/stream/bitStream.h"
#include "math/mRandom.h"
#include "sceneGraph/sceneContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   // The pairs of one reply from the model, name to value. Values stay text, so numbers are
   // compared as the reader prints them, such as "0.75".
   typedef std::map<std::string, std::string> Fields;

   /// A client copy, as a ghost is, without a connection.
   class ClientPrecipitation : public Precipitation
   {
   public:
      // Set in the constructor so the object already counts as a client object when registerObject
      // runs.
      ClientPrecipitation() { mNetFlags |= IsGhost; }
   };

   /// A static floor in the client container whose ray test is its object box.
   class PrecipFloor : public SceneObject
   {
      typedef SceneObject Parent;

   public:
      // The transform is the identity, so object space and world space agree and castRay can test
      // mObjBox directly: a box top at z 0 is a floor at world z 0.
      PrecipFloor(const Box3F& box, U32 type)
      {
         mNetFlags |= IsGhost;
         mTypeMask = type;
         mObjBox = box;
         setTransform(MatrixF(true));
      }
      bool onAdd() override
      {
         if (!Parent::onAdd())
            return false;
         // The world box is derived from mObjBox and the transform, so it has to be current before
         // the scene files the object by it.
         resetWorldBox();
         addToScene();
         return true;
      }
      void onRemove() override
      {
         // Undoes onAdd in reverse: out of the scene first, then the parent's own removal.
         removeFromScene();
         Parent::onRemove();
      }
      bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override
      {
         // On a miss info is left untouched. On a hit t is the fraction of the way from start to
         // end, not a distance.
         F32 t = 0.0f;
         Point3F normal;
         if (!mObjBox.collideLine(start, end, t, normal))
            return false;
         info->t = t;
         info->normal = normal;
         info->object = this;
         return true;
      }
   };

   class PrecipitationTest : public ::testing::Test
   {
   protected:
      // Gives each test its own datablock and a blank density preference. Console variables
      // outlive a test, so the preference is cleared here and again in TearDown.
      void SetUp() override
      {
         Con::evaluate("datablock PrecipitationData(PrecipTestData) { dropsPerSide = 4; splashesPerSide = 2; };");
         ASSERT_TRUE(Sim::findObject("PrecipTestData", data));
         Con::setVariable("$pref::precipitationDensity", "");
      }
      void TearDown() override
      {
         // Newest first, and the datablock after all the objects that were given it.
         for (auto it = made.rbegin(); it != made.rend(); ++it)
            (*it)->deleteObject();
         data->deleteObject();
         Con::setVariable("$pref::precipitationDensity", "");
      }
      // Makes and registers an object that the fixture deletes in TearDown. The count and the
      // datablock are set before registerObject because registering already fills the drop list:
      // make(8) returns with 8 drops. Fields that must differ at registration need an object built
      // by hand, as several tests do.
      template <class T = ClientPrecipitation>
      T* make(S32 drops = 16)
      {
         auto* p = new T;
         p->numDrops = drops;
         p->setDataBlock(data);
         EXPECT_TRUE(p->registerObject());
         made.push_back(p);
         return p;
      }
      // Packs the groups chosen by mask without a connection and trims the buffer to the bytes
      // written, so the outside reader gets no trailing padding.
      std::vector<U8> packed(Precipitation* p, U32 mask)
      {
         std::vector<U8> buffer(512, 0);
         BitStream stream(buffer.data(), S32(buffer.size()));
         p->packUpdate(nullptr, mask, &stream);
         buffer.resize(stream.getPosition());
         return buffer;
      }
      // Only the first line of the reply is used, and an empty reply gives an empty map rather
      // than a failure.
      Fields wire(const std::vector<U8>& bytes)
      {
         const std::vector<std::string> lines = reference::run(
            "effects/precipitationModel.py", "wire " + reference::hex(bytes.data(), bytes.size()) + "\n");
         Fields fields;
         if (!lines.empty())
         {
            std::istringstream in(lines[0]);
            // A token is split at its first '='. One without '=' becomes both key and value, since
            // npos + 1 wraps to 0; a bare "error" is therefore found by count("error").
            for (std::string token; in >> token;)
               fields[token.substr(0, token.find('='))] = token.substr(token.find('=') + 1);
         }
         return fields;
      }

      PrecipitationData* data = nullptr;
      std::vector<SimObject*> made;
   };
}

// The expected count is numDrops x percentage x density with the fraction dropped: 1000 x 0.5 x
// 0.5 = 250, and 1000 x 0.333 = 333.
TEST_F(PrecipitationTest, DropCountFollowsPercentageAndDensity)
{
   struct Case
   {
      S32 numDrops;
      F32 percentage;
      const char* density;
      size_t drops;
   } cases[] = {
      {1024, 1.0f, "", 1024},   // density unset counts as 1
      {1000, 0.5f, "0.5", 250},
      {1000, 0.333f, "", 333},  // truncated
      {64, 1.0f, "0", 0},
      {-5, 1.0f, "", 0},        // a negative count is no drops
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.numDrops);
      // Set before make, since registering fills the drops once with the density of that moment;
      // fillDropList then counts again with the case's percentage.
      Con::setVariable("$pref::precipitationDensity", c.density);
      ClientPrecipitation* p = make(c.numDrops);
      p->setPercentage(c.percentage);
      p->fillDropList();
      EXPECT_EQ(p->getDrops().size(), c.drops);
   }

   // A count no client can hold is refused, and the drops stay as they were.
   Con::setVariable("$pref::precipitationDensity", "");
   ClientPrecipitation* p = make(8);
   ASSERT_EQ(p->getDrops().size(), 8u);
   p->numDrops = 2000000000;
   ConsoleCapture capture;
   p->fillDropList();
   EXPECT_EQ(p->getDrops().size(), 8u);
   // Exactly one error for the whole refused request, not one per drop.
   EXPECT_EQ(capture.errors().size(), 1u);
   // Trimming keeps the first drops.
   const Point3F first = p->getDrops().front().position;
   // The position above was copied by value, so the comparison holds even if the refill changes
   // the list's storage.
   p->numDrops = 3;
   p->fillDropList();
   EXPECT_EQ(p->getDrops().size(), 3u);
   EXPECT_EQ(p->getDrops().front().position, first);
}

// Checks the order of the random draws as well as their ranges: one draw more or fewer would shift
// every value after it away from the model's.
TEST_F(PrecipitationTest, SpawnDrawsFollowTheModel)
{
   struct Case
   {
      S32 seed;
      S32 dropAnimateMS;
      S32 dropsPerSide;
   } cases[] = {{123, 0, 4}, {456, 100, 4}, {789, 0, 1}, {789, 0, 0}}; // 0 frames a side counts as 1
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.seed);
      data->dropsPerSide = c.dropsPerSide;
      auto* p = new ClientPrecipitation;
      // Registering with no drops takes no spawning draws. The seed is set afterwards, so the six
      // drops added below start at the head of the sequence.
      p->numDrops = 0;
      p->dropAnimateMS = c.dropAnimateMS;
      p->doCollision = false;
      p->setDataBlock(data);
      ASSERT_TRUE(p->registerObject());
      made.push_back(p);
      // Nothing that draws from globalRandom may come between this and fillDropList.
      globalRandom.setSeed(c.seed);
      p->numDrops = 6;
      p->fillDropList();

      std::ostringstream request;
      // The seed, time, frames a side and animation time follow the case; the five numbers in
      // between are fixed here, not read from the object. The frames are raised to 1 as the object
      // is expected to do with 0.
      request << "spawn " << c.seed << " 6 " << Sim::getCurrentTime() << " 1.5 2 200 0.75 0.85 "
              << std::max(c.dropsPerSide, 1) << " " << c.dropAnimateMS << "\n";
      const std::vector<std::string> lines = reference::run("effects/precipitationModel.py", request.str());
      // One leading line and six drops. The index starts at 1 to pass over the leading line.
      ASSERT_EQ(lines.size(), 7u);
      size_t i = 1;
      for (const PrecipDrop& drop : p->getDrops())
      {
         std::istringstream in(lines[i++]);
         double vel, x, y, phase, mass;
         U32 start, frame;
         in >> vel >> x >> y >> start >> frame >> phase >> mass;
         // The model's numbers are read as double and narrowed to F32 before comparing. The start
         // time and frame are integers and must match exactly.
         EXPECT_FLOAT_EQ(drop.velocity, F32(vel));
         EXPECT_FLOAT_EQ(drop.position.x, F32(x));
         EXPECT_FLOAT_EQ(drop.position.y, F32(y));
         EXPECT_EQ(drop.animStartTime, start);
         EXPECT_EQ(drop.texCoordIndex, frame);
         EXPECT_FLOAT_EQ(drop.time, F32(phase));
         EXPECT_FLOAT_EQ(drop.mass, F32(mass));
      }
   }
   data->dropsPerSide = 4;
}

TEST_F(PrecipitationTest, WrapKeepsDropsInTheBox)
{
   // No drops of its own: wrapDrop is called directly on a local drop.
   ClientPrecipitation* p = make(0);
   p->doCollision = false;
   p->boxWidth = 10.0f;
   p->boxHeight = 20.0f;
   // Has the same size as boxWidth and boxHeight, 10 x 10 x 20, so a wrap by whole widths or
   // heights lands inside it.
   const Box3F box(-5, -5, -10, 5, 5, 10);
   struct Case
   {
      Point3F from;
      Point3F to; // z only checked for the respawned case
      bool respawned;
   } cases[] = {
      {{0, 0, 55}, {0, 0, -5}, false},       // lowered by whole heights: 55 - 60
      {{0, 0, 10}, {0, 0, 10}, false},       // on the top face: stays
      {{7, 0, 0}, {-3, 0, 0}, false},        // x above: one width down
      {{-26, 2, 0}, {4, 2, 0}, false},       // x below by three widths
      {{0, 1e6f, 0}, {0, 0, 0}, false},      // far above in y: the remainder
      {{0, 0, -31}, {0, 0, 9}, true},        // below: respawned and raised by heights
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.from.z);
      PrecipDrop drop;
      drop.position = c.from;
      p->wrapDrop(drop, box);
      // A respawned drop gets a new x and y at random, so only their range can be checked; z is
      // still exact arithmetic.
      if (c.respawned)
      {
         EXPECT_NEAR(drop.position.z, c.to.z, 1e-4);
         EXPECT_GE(drop.position.x, -5.0f);
         EXPECT_LE(drop.position.x, 5.0f);
      }
      else
      {
         EXPECT_NEAR(drop.position.x, c.to.x, 1e-3);
         EXPECT_NEAR(drop.position.y, c.to.y, 1e-3);
         EXPECT_NEAR(drop.position.z, c.to.z, 1e-3);
      }
   }
}

// Finishing at all is part of the test, since an endless wrap would hang it. The checks after that
// catch a box or mass left at 0.
TEST_F(PrecipitationTest, DegenerateBoxesAndMassesFinish)
{
   // A box of 0 or less and a mass of 0 would wrap (or divide) forever; both get small minimums.
   auto* p = new ClientPrecipitation;
   // Built by hand because the bad sizes and masses must be in place when registerObject runs; the
   // minimums are checked right after it.
   p->numDrops = 4;
   p->boxWidth = 0.0f;
   p->boxHeight = -3.0f;
   p->minMass = 0.0f;
   p->maxMass = 0.0f;
   p->doCollision = false;
   p->setDataBlock(data);
   ASSERT_TRUE(p->registerObject());
   made.push_back(p);
   EXPECT_GT(p->boxWidth, 0.0f);
   EXPECT_GT(p->boxHeight, 0.0f);
   for (int i = 0; i < 3; i++)
      p->simulate(Point3F(0, 0, 0), Point3F(0, 1, 0), 90.0f);
   for (const PrecipDrop& drop : p->getDrops())
   {
      // A division by a mass of 0 would show up here as an infinite or NaN height.
      EXPECT_TRUE(std::isfinite(drop.position.z));
      EXPECT_GT(drop.mass, 0.0f);
   }
}

TEST_F(PrecipitationTest, DropsHitTheFloorAndSplash)
{
   // The top face is at z 0, which is where the drops are expected to stop. Registered first, so
   // TearDown deletes it last.
   auto* floor = new PrecipFloor(Box3F(-500, -500, -2, 500, 500, 0), StaticShapeObjectType);
   ASSERT_TRUE(floor->registerObject());
   made.push_back(floor);

   // An empty list, so the drop pushed below is the only one that can splash.
   ClientPrecipitation* p = make(0);
   p->boxWidth = 10.0f;
   p->boxHeight = 10.0f;
   p->splashMS = 64;
   PrecipDrop drop;
   drop.position.set(1, 1, 3);
   drop.velocity = 2.0f;
   drop.mass = 1.0f;
   // Looks up the end of the fall in advance: hitPos and hitType are stored in the drop, and
   // simulate later compares the fall with them.
   p->findDropCutoff(drop);
   EXPECT_NEAR(drop.hitPos.z, 0.0f, 1e-4);
   EXPECT_EQ(drop.hitType, U32(StaticShapeObjectType));
   EXPECT_TRUE(drop.valid);

   p->getDrops().push_back(drop);
   // The box around a camera at height 5, moved a quarter down the look, is -2.5 to 7.5: the drop falls
   // from 3 to 1, then to -1, below the floor.
   p->simulate(Point3F(1, 1, 5), Point3F(0, 0, -1), 0.0f);
   // At z 1 the drop is still above hitPos, so there is no splash yet.
   EXPECT_TRUE(p->getSplashes().empty());
   p->simulate(Point3F(1, 1, 5), Point3F(0, 0, -1), 0.0f);
   ASSERT_EQ(p->getSplashes().size(), 1u);
   // A drop that has splashed stays in the list but is marked invalid.
   EXPECT_FALSE(p->getDrops().front().valid);
   EXPECT_EQ(p->getDrops().front().texCoordIndex, 0u); // first of 4 frames at t 0

   // Without doCollision nothing is cut off.
   PrecipDrop free;
   free.position.set(1, 1, 3);
   free.velocity = 2.0f;
   p->doCollision = false;
   p->findDropCutoff(free);
   // A point far below stands for "no floor", although the registered floor is still under this
   // drop.
   EXPECT_EQ(free.hitPos, Point3F(0, 0, -1000));

   // The splash leaves the list once splashMS has passed.
   Sim::advanceTime(70);
   p->simulate(Point3F(1, 1, 0), Point3F(0, 0, -1), 0.0f);
   EXPECT_TRUE(p->getSplashes().empty());
}

// Each flag adds its own bit to the base 0x100401C: players 0x8000, giving 0x100C01C, and vehicles
// 0x20000, giving 0x102401C. With both set the two bits add up to 0x102C01C.
TEST_F(PrecipitationTest, CollisionMaskAddsPlayersAndVehicles)
{
   struct Case
   {
      bool players, vehicles;
      U32 mask;
   } cases[] = {{false, false, 0x100401C}, {true, false, 0x100C01C}, {false, true, 0x102401C}, {true, true, 0x102C01C}};
   for (const Case& c : cases)
   {
      // A new object for each case, since the flags are set before registering.
      auto* p = new ClientPrecipitation;
      p->numDrops = 0;
      p->hitPlayers = c.players;
      p->hitVehicles = c.vehicles;
      p->setDataBlock(data);
      ASSERT_TRUE(p->registerObject());
      made.push_back(p);
      EXPECT_EQ(p->getCollisionMask(), c.mask);
   }
}

TEST_F(PrecipitationTest, StormAndTurbulenceFade)
{
   ClientPrecipitation* p = make(100);
   struct Clamp
   {
      F32 in, out;
   } clamps[] = {{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}};
   for (const Clamp& c : clamps)
   {
      // Percentages are held to 0 to 1, and values inside the range pass through unchanged.
      p->setPercentage(c.in);
      EXPECT_EQ(p->getPercentage(), c.out);
   }
   p->setPercentage(1.0f);
   p->fillDropList();
   // A linear fade from 1 to 0 over 1000 ms. At 500 ms the percentage is 0.5, and the drop list
   // has followed it: 100 x 0.5 = 50.
   p->modifyStorm(0.0f, 1000);
   EXPECT_TRUE(p->isStormActive());
   Sim::advanceTime(500);
   p->processTick(nullptr);
   EXPECT_NEAR(p->getPercentage(), 0.5f, 1e-4);
   EXPECT_EQ(p->getDrops().size(), 50u);
   // Now 1100 ms into a 1000 ms fade: the value must land exactly on the target instead of running
   // past it, and the storm ends.
   Sim::advanceTime(600);
   p->processTick(nullptr);
   EXPECT_EQ(p->getPercentage(), 0.0f);
   EXPECT_FALSE(p->isStormActive());
   EXPECT_TRUE(p->getDrops().empty());
   p->modifyStorm(2.0f, 0); // 0 ms sets at once, clamped
   EXPECT_EQ(p->getPercentage(), 1.0f);

   // With 0 ms the values apply at once, which gives the next fade its starting point.
   p->setTurbulence(0.4f, 0.8f, 0);
   EXPECT_TRUE(p->useTurbulence);
   // After 100 of 400 ms a quarter of the way is done: 0.4 falls to 0.3 and 0.8 to 0.6. Ending at
   // 0 also turns useTurbulence off.
   p->setTurbulence(0.0f, 0.0f, 400);
   Sim::advanceTime(100);
   p->processTick(nullptr);
   EXPECT_NEAR(p->maxTurbulence, 0.3f, 1e-5);
   EXPECT_NEAR(p->turbulenceSpeed, 0.6f, 1e-5);
   Sim::advanceTime(400);
   p->processTick(nullptr);
   EXPECT_EQ(p->maxTurbulence, 0.0f);
   EXPECT_FALSE(p->useTurbulence);
}

TEST_F(PrecipitationTest, GhostGroupsAgainstTheReader)
{
   // The plain class, without the ghost flag, so this is the server's object.
   auto* server = new Precipitation;
   server->numDrops = 333;
   server->boxWidth = 150.0f;
   server->useWind = true;
   server->setDataBlock(data);
   ASSERT_TRUE(server->registerObject());
   made.push_back(server);
   server->modifyStorm(0.25f, 3000);
   server->setTurbulence(0.5f, 0.7f, 2000);
   server->setPercentage(0.75f);
   // Asked for again after setPercentage so that a storm is pending when the update is packed. No
   // time passes, so the percentage is still 0.75 while the storm's target is 0.25.
   server->modifyStorm(0.25f, 3000);

   using P = Precipitation;
   // Which groups an update carries depends on the combination of bits. DataMask suppresses
   // turbulence but not the storm; the storm travels with PercentageMask or DataMask and is
   // dropped beside TurbulenceMask or TransformMask.
   struct Case
   {
      U32 mask;
      std::vector<std::string> present, absent;
   } cases[] = {
      {P::DataMask, {"numDrops", "useWind"}, {"turbMax", "percentage", "stormEnd"}},
      {P::TurbulenceMask, {"turbMax"}, {"numDrops", "stormEnd"}},
      {P::TurbulenceMask | P::DataMask, {"numDrops"}, {"turbMax"}},
      {P::PercentageMask | P::StormMask, {"percentage", "stormEnd"}, {"numDrops"}},
      {P::StormMask | P::DataMask, {"stormEnd", "numDrops"}, {}},
      {P::StormMask | P::TurbulenceMask, {"turbMax"}, {"stormEnd"}}, // another bit holds the storm back
      {P::StormMask | P::TransformMask, {}, {"stormEnd", "transform"}}, // followCam sends no transform
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.mask);
      const Fields f = wire(packed(server, c.mask));
      // A reply that failed to parse must stop here, or the checks for absent keys would pass for
      // the wrong reason.
      ASSERT_FALSE(f.count("error"));
      for (const std::string& key : c.present)
         EXPECT_TRUE(f.count(key)) << key;
      for (const std::string& key : c.absent)
         EXPECT_FALSE(f.count(key)) << key;
      // Values are checked in each case that carries the group, so a group packed after another
      // one is read from the right bit.
      if (f.count("numDrops"))
      {
         EXPECT_EQ(f.at("numDrops"), "333");
         EXPECT_EQ(f.at("boxWidth"), "150");
         EXPECT_EQ(f.at("useWind"), "1");
      }
      if (f.count("stormEnd"))
      {
         EXPECT_EQ(f.at("stormEnd"), "0.25");
         EXPECT_EQ(f.at("stormMS"), "3000");
      }
      if (f.count("turbMax"))
         EXPECT_EQ(f.at("turbMS"), "2000");
      if (f.count("percentage"))
         EXPECT_EQ(f.at("percentage"), "0.75");
   }

   // The same update read by a client copy.
   const std::vector<U8> bytes = packed(server, P::DataMask | P::PercentageMask);
   // Starts with no drops, so the count below comes from the update alone; the client fills its
   // list without a call to fillDropList here.
   ClientPrecipitation* client = make(0);
   std::vector<U8> buffer(bytes);
   buffer.resize(bytes.size() + 8, 0);
   // The stream is given the true length; the eight zero bytes added to the buffer lie beyond it.
   BitStream in(buffer.data(), S32(bytes.size()));
   client->unpackUpdate(nullptr, &in);
   EXPECT_EQ(client->numDrops, 333);
   EXPECT_EQ(client->getPercentage(), 0.75f);
   // 333 x 0.75 = 249.75, and the fraction is dropped.
   EXPECT_EQ(client->getDrops().size(), 249u); // 333 x 0.75
   EXPECT_TRUE(client->useWind);
}

// Uses no fixture, so the datablock made in SetUp does not exist while the saved inputs run.
TEST(PrecipitationFuzzReplay, SavedInputsKeepTheirPromises)
{
   fuzzReplay::replay("precipitationupdate", fuzzPrecipitationUpdateTarget, 4);
   fuzzReplay::replay("precipitationdata", fuzzPrecipitationDataTarget, 2);
}
