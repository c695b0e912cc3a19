// Lightning between a server and a client: the automatic strike schedule, the strike point, targets below
// the sky and "applyDamage", the strike event against lightningStrikeWire.py, the client's strike, bolts,
// ground point and thunder delays.
#include "../gameLink.h"
#include "../pythonReference.h"
#include "../../console/consoleCapture.h"
#include "../../../fuzz/weatherTargets.h"
#include "support/fuzzReplay.h"

#include "V3D/effects/lightning.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "math/mRandom.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   // Values stay as text, so a test can compare "none" or a ghost index literally and parse only
   // the fractions.
   typedef std::map<std::string, std::string> Fields;

   // Sends the packet as one line of hex and splits the first answer line at blanks. Each token
   // divides at its first '=', so "fx=0.25" gives key fx and value 0.25; a token without one maps
   // to itself, since npos + 1 wraps to 0. No answer gives an empty map, and at() in the callers
   // then throws and fails the test.
   Fields readStrike(const std::vector<U8>& bytes)
   {
      const std::vector<std::string> lines =
         reference::run("effects/lightningStrikeWire.py", reference::hex(bytes.data(), bytes.size()) + "\n");
      Fields fields;
      if (lines.empty())
         return fields;
      std::istringstream in(lines[0]);
      for (std::string token; in >> token;)
         fields[token.substr(0, token.find('='))] = token.substr(token.find('=') + 1);
      return fields;
   }

   // Declares through the script parser, so the datablock is named and registered like any
   // scripted one. The typed lookup leaves the pointer null if the declaration was refused or the
   // name belongs to another class, so callers assert on the result. They also delete it.
   LightningData* declareData(const char* name, const std::string& body = "")
   {
      Con::evaluate(("datablock LightningData(" + std::string(name) + ") { testMark = 1; " + body + " };").c_str());
      LightningData* data = nullptr;
      Sim::findObject(name, data);
      return data;
   }

   class LightningNetTest : public GameLinkTest
   {
   protected:
      void SetUp() override
      {
         GameLinkTest::SetUp();
         // Makes the server's end of the link count as a client; a strike has to reach it there as
         // one event.
         Sim::getClientGroup()->addObject(server);
         data = declareData("LightningTestData");
         ASSERT_NE(data, nullptr);
      }
      void TearDown() override
      {
         // The lightning goes before the datablock it points to. It is held by a SimObjectPtr,
         // which turns null by itself if a test has already deleted the object; the other pointers
         // are raw.
         if (lightning)
            lightning->deleteObject();
         for (SimObject* made : madeObjects)
            made->deleteObject();
         if (data)
            data->deleteObject();
         GameLinkTest::TearDown();
      }

      /// A server lightning at the position with the scale, and its ghost on the client.
      Lightning* place(const Point3F& position, const Point3F& scale)
      {
         lightning = new Lightning;
         MatrixF at(true);
         at.setPosition(position);
         // Transform, scale and datablock are all set before registerObject, so the lightning is
         // complete when it is added and when its first update is sent.
         lightning->setTransform(at);
         lightning->setScale(scale);
         lightning->setDataBlock(data);
         EXPECT_TRUE(lightning->registerObject());
         Sim::getRootGroup()->addObject(lightning);
         // A ghost takes some packets to appear. After 12 exchanges the loop gives up and the
         // result is null, so a broken link fails the caller's assertion instead of hanging the
         // run.
         for (U32 i = 0; i < 12 && !ghost(); i++)
            exchange();
         return ghost();
      }
      Lightning* ghost() const
      {
         // The index is -1 until the connection has taken the object into its ghosts, and
         // resolving an index can still give null on the client, so callers may poll this while
         // exchanging.
         const S32 index = lightning ? server->getGhostIndex(lightning) : -1;
         return index == -1 ? nullptr : dynamic_cast<Lightning*>(client->resolveGhost(index));
      }

      /// The strike event's packet as the server's connection writes it.
      std::vector<U8> packed(LightningStrikeEvent& event)
      {
         std::vector<U8> buffer(64, 0);
         BitStream stream(buffer.data(), S32(buffer.size()));
         event.pack(server, &stream);
         // getPosition counts whole bytes, the last one perhaps partly used: an event of 35 bits
         // leaves 5 bytes.
         buffer.resize(stream.getPosition());
         return buffer;
      }

      LightningData* data = nullptr;
      SimObjectPtr<Lightning> lightning;
      std::vector<SimObject*> madeObjects;
   };
}

TEST(LightningSchedule, StrikesOnTheTickThatPassesTheInterval)
{
   struct Case
   {
      S32 rate;
      U32 ticks;
      U32 strikes;
      // Milliseconds carried over after the last strike. At 12 strikes a minute the interval is
      // 60000 / 12 = 5000 ms and a tick adds 32 ms, so 157 ticks leave 5024 - 5000 = 24. The next
      // 157 start from there and leave 24 + 5024 - 5000 = 48.
      U32 lastThink;
   } cases[] = {
      {12, 156, 0, 4992},
      {12, 157, 1, 24},     // 5024 ms passes 5000
      {12, 314, 2, 48},
      {60, 32, 1, 24},      // 1024 > 1000
      {0, 1000, 0, 0},      // would divide by zero
      {-5, 1000, 0, 0},     // would strike every tick
   };
   LightningData* data = declareData("LightningScheduleData");
   ASSERT_NE(data, nullptr);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.rate);
      auto* lightning = new Lightning;
      lightning->strikesPerMinute = c.rate;
      lightning->setDataBlock(data);
      ASSERT_TRUE(lightning->registerObject());
      // Each strike draws r1 and r2 (no targets here, so nothing more).
      globalRandom.setSeed(4321);
      U32 strikes = 0;
      for (U32 i = 0; i < c.ticks; i++)
      {
         // A strike is noticed only through the shared generator: a tick that draws moves the
         // seed, an idle tick leaves it. Nothing else in this loop may draw from globalRandom, or
         // it would be counted as a strike.
         const S32 before = globalRandom.getSeed();
         lightning->processTick(nullptr);
         if (globalRandom.getSeed() != before)
            strikes++;
      }
      EXPECT_EQ(strikes, c.strikes);
      EXPECT_EQ(lightning->getLastThink(), c.lastThink);
      lightning->deleteObject();
   }
   data->deleteObject();
}

TEST_F(LightningNetTest, StrikeReachesTheClientAtItsPoint)
{
   Lightning* clientLightning = place(Point3F(100, -50, 150), Point3F(400, 200, 300));
   ASSERT_NE(clientLightning, nullptr);

   globalRandom.setSeed(777);
   // A second generator with the same seed foretells the draws of strikeRandomPoint. The order
   // matters: the first number belongs to y, the second to x.
   MRandomLCG copy(777);
   const F32 r1 = copy.randF();
   const F32 r2 = copy.randF();
   lightning->strikeRandomPoint();
   for (U32 i = 0; i < 4 && clientLightning->getStrikes().empty(); i++)
      exchange();
   ASSERT_EQ(clientLightning->getStrikes().size(), 1u) << "one event for the one client";

   // x from r2 and y from r1, each sent as a 10-bit fraction; nothing below, so the ground is at 0.
   const LightningStrike& strike = clientLightning->getStrikes().front();
   // The fraction is cut, not rounded, to one of 1023 steps: 0.5 becomes 511 / 1023, about 0.4995.
   // On a 400 wide box a step is about 0.39 units, so comparing with the raw draw would miss the
   // tolerance.
   const F32 fx = F32(S32(r2 * 1023.0f)) / 1023.0f;
   const F32 fy = F32(S32(r1 * 1023.0f)) / 1023.0f;
   EXPECT_NEAR(strike.endPoint.x, 100 + fx * 400 - 200, 1e-3);
   EXPECT_NEAR(strike.endPoint.y, -50 + fy * 200 - 100, 1e-3);
   EXPECT_EQ(strike.endPoint.z, 0.0f);
   for (const LightningBolt& bolt : strike.bolts)
   {
      // Bolts start at the top of the lightning's box: centre 150 plus half of the height 300.
      EXPECT_EQ(bolt.startPoint.z, 300.0f);
      EXPECT_LE(std::fabs(bolt.startPoint.x - strike.endPoint.x), 20.0f);
      EXPECT_LE(std::fabs(bolt.startPoint.y - strike.endPoint.y), 20.0f);
      EXPECT_EQ(bolt.endPoint, strike.endPoint);
      EXPECT_EQ(bolt.majorNodes.numNodes, 10u);
      EXPECT_FLOAT_EQ(bolt.width, 2.5f);
      EXPECT_LT(bolt.startTime, 0.25f);
   }

   // The strike lives 1.6 s.
   clientLightning->advanceTime(1.5f);
   EXPECT_EQ(clientLightning->getStrikes().size(), 1u);
   // Brings the strike's age to 1.7 s, past its life; at 1.5 s it still had 0.1 s left.
   clientLightning->advanceTime(0.2f);
   EXPECT_TRUE(clientLightning->getStrikes().empty());
}

TEST_F(LightningNetTest, StrikeEventAgainstTheWireReader)
{
   ASSERT_NE(place(Point3F(0, 0, 100), Point3F(512, 512, 300)), nullptr);
   const S32 index = server->getGhostIndex(lightning);
   const S32 targetIndex = server->getGhostIndex(serverObject);
   // The target is sent as its ghost index, so the object has to be ghosted already for the cases
   // with a target to mean anything.
   ASSERT_NE(targetIndex, -1);

   struct Case
   {
      F32 fx, fy;
      bool withTarget;
   } cases[] = {{0.25f, 0.75f, false}, {0.0f, 1.0f, true}, {0.5f, 0.5f, false}, {0.999f, 0.001f, true}};
   for (const Case& c : cases)
   {
      LightningStrikeEvent event(lightning, c.fx, c.fy, c.withTarget ? serverObject.getObject() : nullptr);
      const Fields f = readStrike(packed(event));
      SCOPED_TRACE(c.fx);
      EXPECT_EQ(f.at("lightning"), std::to_string(index));
      EXPECT_NEAR(std::stod(f.at("fx")), c.fx, 1.0 / 1023.0);
      EXPECT_NEAR(std::stod(f.at("fy")), c.fy, 1.0 / 1023.0);
      EXPECT_EQ(f.at("target"), c.withTarget ? std::to_string(targetIndex) : "none");
      // One flag, a 13-bit index (0 to 4096 is 4097 values), two 10-bit fractions and the target
      // flag make 1 + 13 + 20 + 1 = 35 bits. A target adds another 13-bit index, giving 48.
      EXPECT_EQ(f.at("bits"), c.withTarget ? "48" : "35");
   }

   // Not ghosted on the connection: one clear flag.
   auto* unghosted = new Lightning;
   LightningStrikeEvent none(unghosted, 0.5f, 0.5f, nullptr);
   EXPECT_EQ(readStrike(packed(none)).at("lightning"), "none");
   // It was never registered, so it is freed with plain delete and not deleteObject.
   delete unghosted;
}

TEST_F(LightningNetTest, UnresolvedTargetLandsByItsFractions)
{
   Lightning* clientLightning = place(Point3F(0, 0, 100), Point3F(512, 512, 300));
   ASSERT_NE(clientLightning, nullptr);
   // A hand-made packet naming a target ghost index the client does not have.
   std::vector<U8> buffer(16, 0);
   BitStream out(buffer.data(), S32(buffer.size()));
   out.writeFlag(true);
   // The writes must follow the event's own order and widths, since the stream carries no field
   // names.
   out.writeRangedU32(U32(server->getGhostIndex(lightning)), 0, 4096);
   out.writeFloat(0.75f, 10);
   out.writeFloat(0.25f, 10);
   out.writeFlag(true);
   out.writeRangedU32(4000, 0, 4096);

   BitStream in(buffer.data(), S32(buffer.size()));
   LightningStrikeEvent event;
   ConsoleCapture capture;
   event.unpack(client, &in);
   EXPECT_EQ(capture.errors(),
             std::vector<std::string>{"LightningStrikeEvent::unpack: could not resolve target ghost properly"});
   EXPECT_EQ(event.getTarget(), nullptr);
   ASSERT_EQ(event.getLightning(), clientLightning);
   // Losing the target must not lose the strike: it lands where the fractions say. For x, 0.75 *
   // 1023 is cut to 767, and 767 / 1023 * 512 - 256 is about 127.9.
   event.process(client);
   ASSERT_EQ(clientLightning->getStrikes().size(), 1u);
   const Point3F end = clientLightning->getStrikes().front().endPoint;
   EXPECT_NEAR(end.x, F32(S32(0.75f * 1023)) / 1023 * 512 - 256, 1e-3);
   EXPECT_NEAR(end.y, F32(S32(0.25f * 1023)) / 1023 * 512 - 256, 1e-3);
}

TEST_F(LightningNetTest, ThunderFollowsTheCameraDistance)
{
   auto* description = new SFXDescription;
   ASSERT_TRUE(description->registerObject());
   madeObjects.push_back(description);
   auto* sound = new SFXProfile(description, "sound/beep.wav", false);
   ASSERT_TRUE(sound->registerObject());
   // Put in front of the description, so that TearDown deletes the profile before the description
   // it uses.
   madeObjects.insert(madeObjects.begin(), sound);

   MatrixF camera;
   ASSERT_TRUE(client->getControlCameraTransform(0.0f, &camera));
   const Point3F eye = camera.getPosition();
   // Centring the box on the camera makes a fraction of 0.5 lie at the eye, so 0.5 + d / 2000 is a
   // strike d units away along x.
   Lightning* clientLightning = place(Point3F(eye.x, eye.y, 100), Point3F(2000, 2000, 300));
   ASSERT_NE(clientLightning, nullptr);

   // No thunder sounds: nothing scheduled, the thunder generator untouched.
   const S32 seed = Lightning::getThunderRandom().getSeed();
   clientLightning->processEvent(0.5f + 660.0f / 2000.0f, 0.5f, nullptr);
   EXPECT_TRUE(clientLightning->getThunders().empty());
   EXPECT_EQ(Lightning::getThunderRandom().getSeed(), seed);

   // One set sound in the last slot moves to the front.
   data->thunderSounds[7] = sound;
   String error;
   ASSERT_TRUE(data->preload(false, error));
   EXPECT_EQ(data->numThunders, 1u);
   EXPECT_EQ(data->thunderSounds[0], sound);

   struct Case
   {
      // Sound travels 330 units a second here: 660 units give a wait of 2 s, while 3.3 units give
      // 0.01 s, too short to queue, so that thunder plays during the call.
      F32 distance;
      size_t pending;
   } cases[] = {{3.3f, 0}, {660.0f, 1}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.distance);
      const S32 before = Lightning::getThunderRandom().getSeed();
      clientLightning->processEvent(0.5f + c.distance / 2000.0f, 0.5f, nullptr);
      ASSERT_EQ(clientLightning->getThunders().size(), c.pending);
      EXPECT_EQ(Lightning::getThunderRandom().getSeed() != before, c.pending == 0) << "played at once";
   }
   EXPECT_NEAR(clientLightning->getThunders().front(), 2.0f, 1e-3f);
   const S32 before = Lightning::getThunderRandom().getSeed();
   // Leaves about 0.01 s on the thunder's clock; the next 0.02 s takes it below zero and the sound
   // is played, which shows as a draw from the thunder generator.
   clientLightning->advanceTime(1.99f);
   EXPECT_EQ(clientLightning->getThunders().size(), 1u);
   clientLightning->advanceTime(0.02f);
   EXPECT_TRUE(clientLightning->getThunders().empty());
   EXPECT_NE(Lightning::getThunderRandom().getSeed(), before);
   // TearDown deletes the sound before the datablock, so the slot is cleared first and keeps no
   // pointer to a deleted profile.
   data->thunderSounds[0] = nullptr;
}

namespace
{
   /// A box of a chosen type in the server container whose ray test is its object box.
   class LightningTargetBox : public SceneObject
   {
      typedef SceneObject Parent;

   public:
      LightningTargetBox() = default;
      LightningTargetBox(U32 typeMask, const Point3F& at, F32 half)
      {
         mTypeMask = typeMask;
         mObjBox = Box3F(-half, -half, -half, half, half, half);
         MatrixF m(true);
         m.setPosition(at);
         setTransform(m);
      }
      bool onAdd() override
      {
         if (!Parent::onAdd())
            return false;
         // The world box has to match the transform before the object enters the scene, because
         // scene queries find objects by it.
         resetWorldBox();
         addToScene();
         return true;
      }
      void onRemove() override
      {
         removeFromScene();
         Parent::onRemove();
      }
      bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override
      {
         // The ray arrives in object space, so it is tested against mObjBox directly; t is the
         // fraction of the way from start to end.
         F32 t = 0.0f;
         Point3F normal;
         if (!mObjBox.collideLine(start, end, t, normal))
            return false;
         info->t = t;
         info->normal = normal;
         info->object = this;
         return true;
      }
      DECLARE_CONOBJECT(LightningTargetBox);
   };
}

IMPLEMENT_CONOBJECT(LightningTargetBox);

namespace
{
   class LightningTargetTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         data = declareData("LightningTargetData");
         ASSERT_NE(data, nullptr);
         // The callback writes its arguments to a global variable, which lets the test read from
         // C++ whether the hit happened and with what target, point and normal.
         Con::evaluate("function LightningTargetData::applyDamage(%db, %l, %t, %pos, %n)"
                       "{ $lightningHit = %l SPC %t SPC %pos SPC %n; }");
         Con::setVariable("$lightningHit", "");
         lightning = new Lightning;
         MatrixF at(true);
         at.setPosition(Point3F(0, 0, 150));
         lightning->setTransform(at);
         lightning->setScale(Point3F(1, 1, 300)); // the strike point stays within half a unit of the middle
         lightning->setDataBlock(data);
         ASSERT_TRUE(lightning->registerObject());
      }
      void TearDown() override
      {
         for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
            (*it)->deleteObject();
         lightning->deleteObject();
         data->deleteObject();
      }
      LightningTargetBox* add(U32 type, const Point3F& at, F32 half = 1.0f)
      {
         auto* box = new LightningTargetBox(type, at, half);
         EXPECT_TRUE(box->registerObject());
         boxes.push_back(box);
         return box;
      }

      LightningData* data = nullptr;
      Lightning* lightning = nullptr;
      std::vector<LightningTargetBox*> boxes;
   };
}

TEST_F(LightningTargetTest, HighestVisibleCandidateWins)
{
   EXPECT_EQ(lightning->findTarget(Point3F(0, 0, 150)), nullptr);
   LightningTargetBox* vehicle = add(VehicleObjectType, Point3F(5, 0, 10));
   LightningTargetBox* item = add(DamagableItemObjectType, Point3F(-5, 5, 30));
   add(StaticObjectType, Point3F(30, 0, 60)); // not a candidate type, outside the radius anyway
   // The item's top is at 31 and the vehicle's at 11, so height decides, not the order in which
   // the boxes were added.
   EXPECT_EQ(lightning->findTarget(Point3F(0, 0, 150)), item);

   // A roof over the item hides it from the sky: the lower vehicle is hit instead.
   add(StaticObjectType, Point3F(-5, 5, 80), 3.0f);
   EXPECT_EQ(lightning->findTarget(Point3F(0, 0, 150)), vehicle);

   // Outside the search radius in x or y.
   add(PlayerObjectType, Point3F(25, 0, 50));
   // This player is higher than the vehicle, but its near side is at x = 24, so height alone does
   // not win.
   EXPECT_EQ(lightning->findTarget(Point3F(0, 0, 150)), vehicle);
}

TEST_F(LightningTargetTest, ChanceDrawDecidesTheHitAndApplyDamage)
{
   LightningTargetBox* item = add(DamagableItemObjectType, Point3F(2, -3, 40), 2.0f);
   struct Case
   {
      F32 chance;
      bool hit;
   } cases[] = {{0.0f, false}, {1.0f, true}, {-1.0f, false}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.chance);
      Con::setVariable("$lightningHit", "");
      lightning->chanceToHitTarget = c.chance;
      globalRandom.setSeed(99);
      lightning->strikeRandomPoint();
      MRandomLCG copy(99);
      // With a target below, three numbers are drawn whatever the chance is, even at 0 or -1; only
      // the outcome differs.
      copy.randI();
      copy.randI();
      copy.randI();
      EXPECT_EQ(globalRandom.getSeed(), copy.getSeed()) << "r1, r2 and the chance draw";
      // The reported point is the item's position, z = 40, and not the top of its box at 42; the
      // normal points straight up.
      const std::string expected = std::to_string(lightning->getId()) + " " + std::to_string(item->getId()) +
                                   " 2.000000 -3.000000 40.000000 0.000000 0.000000 1.000000";
      EXPECT_EQ(std::string(Con::getVariable("$lightningHit")), c.hit ? expected : "");
   }
}

TEST(LightningFuzzReplay, SavedInputsKeepTheirPromises)
{
   // The update, datablock and strike readers each have their own fuzz target, run here on the
   // inputs saved under that name.
   fuzzReplay::replay("lightningupdate", fuzzLightningUpdateTarget, 3);
   fuzzReplay::replay("lightningdata", fuzzLightningDataTarget, 2);
   fuzzReplay::replay("lightningstrike", fuzzLightningStrikeTarget, 11);
}
