// Moving interiors: the moving part of a python-made file placed on a path of markers, its ticks round the
// path both ways, the script's clamps, the update's fields in a client that has the path (and one that
// has not), the datablock's sounds on the wire and the sustain sound on the null sound device.
#include "../console/consoleCapture.h"
#include "placedInteriorFixture.h"

#include "console/objects/simSet.h"
#include "core/stream/memStream.h"
#include "interior/pathedInterior.h"
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/marker.h"
#include "sceneGraph/pathManager.h"
#include "sceneGraph/simPath.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

using namespace interiortest;

namespace
{
   class PathedInteriorTest : public PlacedInteriorTest
   {
   protected:
      void SetUp() override
      {
         PlacedInteriorTest::SetUp();
         PathManager::createPathManagers();
         group = new SimGroup;
         ASSERT_TRUE(group->registerObject());
         file = writeBuilding("lift.dif");
      }
      void TearDown() override
      {
         for (SimObjectPtr<PathedInterior>& made : movers)
            if (made)
               made->deleteObject();
         movers.clear();
         group->deleteObject();
         PathManager::destroyPathManagers();
         PlacedInteriorTest::TearDown();
      }

      /// A compiled path in the group, of markers that take the times given, in order.
      SimPath::Path* path(const std::vector<S32>& times)
      {
         auto* made = new SimPath::Path;
         EXPECT_TRUE(made->registerObject());
         group->addObject(made);
         for (size_t i = 0; i < times.size(); ++i)
         {
            auto* marker = new Marker;
            marker->mSeqNum = S32(i);
            marker->mMSToNext = times[i];
            MatrixF at(true);
            at.setPosition(Point3F(0, 0, F32(i)));
            marker->setTransform(at);
            EXPECT_TRUE(marker->registerObject());
            made->addObject(marker);
         }
         made->updatePath(); // compiled, as a mission's paths are once loaded
         return made;
      }

      /// A registered server mover of the file's first moving part in the group; null when the add fails.
      PathedInterior* mover(S32 index = 0)
      {
         auto* made = new PathedInterior;
         made->setDataField(StringTable::insert("interiorResource"), nullptr, file.c_str());
         made->setDataField(StringTable::insert("interiorIndex"), nullptr, std::to_string(index).c_str());
         made->setDataField(StringTable::insert("basePosition"), nullptr, "5 6 7");
         if (!made->registerObject())
         {
            delete made;
            return nullptr;
         }
         group->addObject(made);
         movers.push_back(made);
         return made;
      }

      static void tick(PathedInterior* object, U32 times = 1)
      {
         for (U32 i = 0; i < times; ++i)
            object->processTick(nullptr);
      }

      SimGroup* group = nullptr;
      std::string file;
      std::vector<SimObjectPtr<PathedInterior>> movers;
   };
}

TEST_F(PathedInteriorTest, TicksRunRoundThePathBothWaysOrStopAtTheTarget)
{
   path({400, 600}); // 1000 ms in all
   PathedInterior* lift = mover();
   ASSERT_NE(lift, nullptr);
   ASSERT_NE(lift->getInterior(), nullptr);
   struct Case
   {
      S32 from, target;
      std::vector<F64> after; ///< the position after each tick
   };
   const Case cases[] = {
      {990, PathedInterior::RunForward, {22, 54}},
      {10, PathedInterior::RunBackward, {978, 946}},
      {100, 110, {110, 110}},
      {500, 400, {468, 436, 404, 400, 400}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.from);
      lift->setPathPosition(c.from);
      lift->setTargetPosition(c.target);
      for (F64 expected : c.after)
      {
         tick(lift);
         EXPECT_EQ(lift->getPathPosition(), expected);
      }
   }
   EXPECT_EQ(lift->getOffset(), Point3F(5, 6, 7)) << "the base position, once the path is resolved";
}

TEST_F(PathedInteriorTest, TheScriptsTimesAreClampedToThePath)
{
   path({1000});
   PathedInterior* lift = mover();
   ASSERT_NE(lift, nullptr);
   struct Case
   {
      const char* method;
      S32 value;
      F64 position;
      S32 target;
   };
   const Case cases[] = {
      {"setPathPosition", -5, 0, 0},        {"setPathPosition", 5000, 1000, 1000},
      {"setPathPosition", 300, 300, 300},   {"setTargetPosition", -3, 300, 0},
      {"setTargetPosition", -1, 300, -1},   {"setTargetPosition", -2, 300, -2},
      {"setTargetPosition", 9999, 300, 1000},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.value));
      Con::executef3(lift, c.method, std::to_string(c.value).c_str());
      EXPECT_EQ(lift->getPathPosition(), c.position);
      EXPECT_EQ(lift->getTargetPosition(), c.target);
   }
   // The same target again sends nothing.
   lift->clearMaskBits(0xFFFFFFFF);
   lift->setTargetPosition(1000);
   EXPECT_EQ(lift->getDirtyMask(), 0u);
   lift->setTargetPosition(20);
   EXPECT_EQ(lift->getDirtyMask(), U32(PathedInterior::TargetMask));
}

TEST_F(PathedInteriorTest, WithoutAPathOrWithAnEmptyOneNothingMoves)
{
   // No path in the group: nothing is asked of the path manager, nothing moves.
   PathedInterior* lift = mover();
   ASSERT_NE(lift, nullptr);
   lift->setPathPosition(50);
   lift->setTargetPosition(-1);
   tick(lift, 3);
   EXPECT_EQ(lift->getPathKey(), -1);
   EXPECT_EQ(lift->getPathPosition(), 0.0);
   EXPECT_EQ(lift->getTargetPosition(), 0);

   // A path that takes no time: the tick returns at once and leaves the position.
   path({0, 0});
   PathedInterior* still = mover();
   ASSERT_NE(still, nullptr);
   still->setTargetPosition(-1);
   tick(still, 3);
   EXPECT_EQ(still->getPathPosition(), 0.0);
   EXPECT_GE(still->getPathKey(), 0);
}

TEST_F(PathedInteriorTest, AnIndexPastTheMovingPartsFailsTheAdd)
{
   EXPECT_EQ(mover(1), nullptr);
   EXPECT_EQ(mover(-1), nullptr);
   file = game("nothing.dif");
   EXPECT_EQ(mover(0), nullptr);
}

TEST_F(PathedInteriorTest, UpdatesReachAClientThatHasThePathAndFailOneThatHasNot)
{
   path({700, 300});
   PathedInterior* lift = mover();
   ASSERT_NE(lift, nullptr);
   lift->setPathPosition(640);
   lift->setTargetPosition(-2);
   U8 buffer[1024];
   BitStream out(buffer, sizeof(buffer));
   lift->packUpdate(nullptr, PathedInterior::BaseMask | PathedInterior::PositionMask | PathedInterior::TargetMask,
                    &out);
   const S32 length = S32(out.getPosition());

   // A client without the path stops at the position and fails the packet.
   {
      PathedInterior ghost;
      ghost.markAsGhost(1);
      BitStream in(buffer, length);
      NetConnection::clearLastError();
      ghost.unpackUpdate(nullptr, &in);
      EXPECT_NE(std::string(NetConnection::getLastError()).find("is not known here"), std::string::npos);
      EXPECT_EQ(ghost.getPathPosition(), 0.0);
   }

   // The client's path manager takes the path from a demo's start block: one path of 1000 ms, two points.
   std::vector<U32> words = {1, 1000, 2, 0, 0, 0, 700, 0, 0, 0x3F800000, 300};
   MemStream demo(U32(words.size() * 4), words.data(), true, false);
   ASSERT_TRUE(gClientPathManager->readDemoState(&demo));
   NetConnection::clearLastError();
   auto* ghost = new PathedInterior;
   ghost->markAsGhost(2);
   BitStream in(buffer, length);
   ghost->unpackUpdate(nullptr, &in);
   EXPECT_STREQ(NetConnection::getLastError(), "");
   EXPECT_EQ(in.getCurPos(), out.getCurPos());
   EXPECT_EQ(ghost->getPathPosition(), 640.0);
   EXPECT_EQ(ghost->getTargetPosition(), PathedInterior::RunBackward);
   EXPECT_EQ(ghost->getPathKey(), lift->getPathKey());
   ASSERT_TRUE(ghost->registerObject());
   EXPECT_EQ(ghost->getTransform().getPosition(), Point3F(5, 6, 7)) << "placed at the base position";
   EXPECT_TRUE(ghost->getInterior()->renderPrepared);

   // Its moving part answers polygon queries about its box only.
   ConcretePolyList list;
   EXPECT_TRUE(ghost->buildPolyList(&list, ghost->getWorldBox(), SphereF()));
   EXPECT_FALSE(list.mPolygons.empty());
   ConcretePolyList none;
   ghost->buildPolyList(&none, Box3F(Point3F(900, 900, 900), Point3F(901, 901, 901)), SphereF());
   EXPECT_TRUE(none.mPolygons.empty());
   ghost->deleteObject();
}

TEST_F(PathedInteriorTest, UpdatesDecodeWithAnIndependentReader)
{
   path({700, 300}); // 1000 ms round: times travel in 10 bits
   PathedInterior* lift = mover();
   ASSERT_NE(lift, nullptr);
   // A name of characters rare enough to travel uncompressed, which the reader can follow.
   lift->setDataField(StringTable::insert("interiorResource"), nullptr, "^|^");
   const std::string file = lift->getDataField(StringTable::insert("interiorResource"), nullptr);
   lift->setPathPosition(640);
   const std::string key = std::to_string(lift->getPathKey());
   ASSERT_GE(lift->getPathKey(), 0);

   auto decoded = [](PathedInterior* object, U32 mask)
   {
      U8 buffer[512];
      BitStream out(buffer, sizeof(buffer));
      object->packUpdate(nullptr, mask, &out);
      std::string text = python("pathedInteriorWire.py", {"update", "10"},
                                std::string(reinterpret_cast<const char*>(buffer), out.getPosition()));
      // The reader ends where the writer did.
      const std::string tail = "bits=" + std::to_string(out.getCurPos()) + "\n";
      if (text.size() < tail.size() || text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
      {
         ADD_FAILURE() << text << " does not end with " << tail;
         return text;
      }
      text.resize(text.size() - tail.size());
      if (!text.empty())
         text.pop_back();
      return text;
   };
   const U32 base = PathedInterior::BaseMask, position = PathedInterior::PositionMask,
             target = PathedInterior::TargetMask;
   const std::string placement =
      "base file=" + file + " index=0 position=5,6,7 rotation=0,0,0,+ scale=1,1,1 key=" + key;
   struct Case
   {
      S32 target;
      U32 mask;
      std::string fields;
   };
   const Case cases[] = {
      {-2, base | position | target, placement + " position=640 target=backward"},
      {-1, target, "target=forward"},
      {300, position | target, "position=640 target=300"},
      {1000, target, "target=1000"},
      {300, 0, ""},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.fields);
      lift->setTargetPosition(c.target);
      EXPECT_EQ(decoded(lift, c.mask), c.fields);
   }

   // A part outside any group with a path sends no times, whatever the mask.
   PathedInterior still;
   still.setDataField(StringTable::insert("interiorResource"), nullptr, "^|^");
   EXPECT_EQ(decoded(&still, base | position | target),
             "base file=" + file + " index=0 position=0,0,0 rotation=0,0,0,+ scale=1,1,1 key=-1");
}

TEST_F(PathedInteriorTest, TheDatablocksSoundsTravelAsIdsAndTheSustainSoundPlaysAtTheObject)
{
   SFXSystem::init();
   ASSERT_TRUE(SFXSystem::getSingleton()->createDevice("Null", "SFX baseline device", false, 16, false));
   auto* description = new SFXDescription;
   ASSERT_TRUE(description->assignId() && description->registerObject());
   // A tenth of a second of silence, written by python's wave module.
   const ToolResult wav = runTool({"/usr/bin/python3", "-c",
                                   "import sys, wave\n"
                                   "w = wave.open(sys.argv[1], 'wb')\n"
                                   "w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)\n"
                                   "w.writeframes(bytes(4410)); w.close()\n",
                                   dir / "hum.wav"});
   ASSERT_EQ(wav.exitCode, 0);
   auto* hum = new SFXProfile(description, game("hum.wav").c_str(), false);
   ASSERT_TRUE(hum->assignId() && hum->registerObject());
   auto* server = new PathedInteriorData;
   server->sounds[PathedInteriorData::SustainSound] = hum;
   ASSERT_TRUE(server->assignId() && server->registerObject());

   U8 buffer[256];
   BitStream out(buffer, sizeof(buffer));
   server->packData(&out);
   EXPECT_EQ(python("pathedInteriorWire.py", {"data"},
                    std::string(reinterpret_cast<const char*>(buffer), out.getPosition())),
             "sounds=-," + std::to_string(hum->getId()) + ",- bits=" + std::to_string(out.getCurPos()) + "\n");
   // One that came from the network sends on the ids it holds, those of the datablock range only.
   {
      PathedInteriorData relay;
      relay.soundIds[PathedInteriorData::StartSound] = 5;
      relay.soundIds[PathedInteriorData::StopSound] = 2000;
      U8 relayed[64];
      BitStream again(relayed, sizeof(relayed));
      relay.packData(&again);
      EXPECT_EQ(python("pathedInteriorWire.py", {"data"},
                       std::string(reinterpret_cast<const char*>(relayed), again.getPosition())),
                "sounds=5,-,- bits=" + std::to_string(again.getCurPos()) + "\n");
   }
   BitStream in(buffer, S32(out.getPosition()));
   auto* client = new PathedInteriorData;
   client->unpackData(&in);
   EXPECT_EQ(client->soundIds[PathedInteriorData::SustainSound], hum->getId());
   EXPECT_EQ(client->soundIds[PathedInteriorData::StartSound], 0u);
   String error;
   ASSERT_TRUE(client->preload(false, error));
   EXPECT_EQ(client->sounds[PathedInteriorData::SustainSound], hum);
   EXPECT_EQ(client->sounds[PathedInteriorData::StopSound], nullptr);
   ASSERT_TRUE(client->registerObject());

   // A client mover with it: the sustain sound made at its transform and playing, deleted on removal.
   std::vector<U32> words = {1, 1000, 1, 0, 0, 0, 1000};
   MemStream demo(U32(words.size() * 4), words.data(), true, false);
   ASSERT_TRUE(gClientPathManager->readDemoState(&demo));
   auto* ghost = new PathedInterior;
   ghost->markAsGhost(3);
   ghost->setDataField(StringTable::insert("interiorResource"), nullptr, file.c_str());
   ghost->setDataField(StringTable::insert("basePosition"), nullptr, "1 2 3");
   ASSERT_TRUE(ghost->registerObject());
   ghost->setDataBlock(client);
   SFXSource* sustain = ghost->getSustainSource();
   ASSERT_NE(sustain, nullptr);
   EXPECT_EQ(sustain->getProfile(), hum);
   EXPECT_EQ(sustain->getTransform().getPosition(), Point3F(1, 2, 3));
   EXPECT_EQ(sustain->getLastStatus(), SFXStatusPlaying);
   const SimObjectId sustainId = sustain->getId();
   ghost->deleteObject();
   EXPECT_EQ(Sim::findObject(sustainId), nullptr);

   client->deleteObject();
   server->deleteObject();
   hum->deleteObject();
   description->deleteObject();
   SFXSystem::destroy();
}
