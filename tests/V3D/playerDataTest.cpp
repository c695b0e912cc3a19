// The character datablock: its network form read by an outside reader and by a client, preload's
// corrections, and the action list built from a shape's sequences with their ground motion.
#include "boxShapes.h"
#include "pythonReference.h"

#include "../console/consoleCapture.h"
#include "../console/scriptDirFixture.h"
#include "V3D/gameFrameworkHooks.h"
#include "V3D/playerData.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   // bits gets the exact count, while the vector is cut to whole bytes by rounding up: 13 bits
   // give (13 + 7) / 8 = 2 bytes. The buffer holds 4096 bytes, which bounds how large a packed
   // datablock may grow here.
   std::vector<U8> pack(PlayerData& data, U32* bits = nullptr)
   {
      std::vector<U8> bytes(4096);
      BitStream stream(bytes.data(), S32(bytes.size()));
      data.packData(&stream);
      if (bits)
         *bits = stream.getCurPos();
      bytes.resize((stream.getCurPos() + 7) / 8);
      return bytes;
   }

   // bytes comes by value, so the padding does not reach the caller's vector. The eight zero bytes
   // keep reads near the packed end inside the buffer, and the scope object has to stay alive over
   // the unpackData call.
   void unpack(PlayerData& data, std::vector<U8> bytes)
   {
      bytes.resize(bytes.size() + 8);
      BitStream stream(bytes.data(), S32(bytes.size()));
      GameFramework::ServerDataScope reading;
      data.unpackData(&stream);
   }

   /// The outside reader's fields of a packed datablock, by name, in the order sent.
   std::vector<std::pair<std::string, std::string>> decoded(const std::vector<U8>& bytes)
   {
      const auto lines = reference::run("playerData.py", reference::hex(bytes.data(), bytes.size()) + "\n");
      std::vector<std::pair<std::string, std::string>> fields;
      if (lines.empty())
         return fields;
      std::istringstream in(lines[0]);
      for (std::string item; in >> item;)
      {
         // An item without = becomes a name with an empty value. Items are split at white space,
         // so a vector has to arrive with commas, as in 1,2,3, which the field test uses to
         // recognise it.
         const size_t eq = item.find('=');
         fields.emplace_back(item.substr(0, eq), eq == std::string::npos ? "" : item.substr(eq + 1));
      }
      return fields;
   }

   // splashEmitter has 13 letters, so splashEmitter2 has 14 characters and substr(13) is the index
   // 2; other names are passed on as plain fields.
   std::string fieldOf(SimObject& object, const std::string& name)
   {
      // The three splash emitters are one field with three elements.
      if (name.rfind("splashEmitter", 0) == 0 && name.size() == 14)
         return object.getDataField(StringTable::insert("splashEmitter"), name.substr(13).c_str());
      return object.getDataField(StringTable::insert(name.c_str()), nullptr);
   }

   void setFieldOf(SimObject& object, const std::string& name, const std::string& value)
   {
      if (name.rfind("splashEmitter", 0) == 0 && name.size() == 14)
         object.setDataField(StringTable::insert("splashEmitter"), name.substr(13).c_str(), value.c_str());
      else
         object.setDataField(StringTable::insert(name.c_str()), nullptr, value.c_str());
   }

   // Nine significant digits tell any two different floats apart, so values can be compared as
   // text with what the Python reader prints.
   std::string g9(F32 v)
   {
      char text[32];
      dSprintf(text, sizeof(text), "%.9g", F64(v));
      return text;
   }

   class PlayerDataTest : public ScriptDirTest
   {
   protected:
      void TearDown() override
      {
         for (SimObject* object : mMade)
            object->deleteObject();
         mMade.clear();
         NetConnection::clearLastError();
         ScriptDirTest::TearDown();
      }

      template <class T>
      T* made(T* object)
      {
         EXPECT_TRUE(object->assignId());
         EXPECT_TRUE(object->registerObject());
         mMade.push_back(object);
         return object;
      }

      /// A shape of one box with the sequences; preloads a datablock of it on the server.
      void preloadWithShape(PlayerData& data, const std::string& sequences, String* error = nullptr)
      {
         static int count = 0;
         const std::string name = "player" + std::to_string(++count) + ".dts";
         // sequences is the inside of a JSON array: comma-separated objects without the brackets.
         write(name, boxshapes::write("{\"details\":[{\"name\":\"Collision-1\",\"box\":[-0.5,-0.5,0,0.5,0.5,2.3]}],"
                                      "\"sequences\":[" + sequences + "]}"));
         data.shapeFile = StringTable::insert((root() + ":/" + name).c_str());
         String text;
         // A failed ASSERT leaves this helper, not the calling test, and then error stays
         // untouched.
         ASSERT_TRUE(data.preload(true, text)) << text.utf8();
         if (error)
            *error = text;
      }

      std::vector<SimObject*> mMade;
   };
} // namespace

TEST(PlayerDataTable, GroupsSitAtTheirIndicesWithTheirDirections)
{
   struct Case
   {
      S32 index;
      const char* name;
      F32 right, forward;
   };
   // The number in a name is an angle counted from the right: 0 is (1, 0), 90 is (0, 1), and 315
   // is (1, -1), with diagonals not normalised. Eight directions make up a group, so Run_270, the
   // seventh of the group at 40, is entry 46. The cover entries listed here point to (1, -1)
   // whatever angle their name has.
   const Case cases[] = {
      {0, "Root_0", 1, 0},         {2, "Root_90", 0, 1},           {7, "Root_315", 1, -1},
      {40, "Run_0", 1, 0},         {46, "Run_270", 0, -1},         {88, "ShotgunCoverRoot_0", 1, -1},
      {89, "ShotgunCoverRoot_180", 1, -1}, {93, "ShotgunCoverRootHold_180", 1, -1},
      {96, "ShotgunCoverRootCrouchHold_90", 1, -1}, {97, "ShotgunRun_0", 1, 0},
      {117, "ShotgunJump_0", 1, 0}, {141, "SniperRoot_0", 1, 0},  {237, "RevolverRoot_0", 1, 0},
      {253, "RevolverCoverRootCrouchHold_90", 1, -1}, {254, "RevolverRun_0", 1, 0},
      {298, "SwimRoot_0", 1, 0},   {338, "Land_0", 1, 0},          {345, "Land_315", 1, -1},
      {346, "Jet_0", 1, 0},        {353, "Jet_315", 1, -1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.index);
      EXPECT_STREQ(PlayerData::tableActionName(c.index), c.name);
      EXPECT_EQ(PlayerData::tableActionDir(c.index), VectorF(c.right, c.forward, 0.0f));
   }
   // The indices probe the edges of the jump ranges: 117 and 132 count as jumps while their outer
   // neighbours 116 and 133 do not, and 337 counts while 338, where Land_0 starts, does not.
   for (U32 a : {117u, 132u, 165u, 180u, 213u, 228u, 274u, 289u, 322u, 337u})
      EXPECT_TRUE(PlayerData::isJumpAction(a)) << a;
   for (U32 a : {116u, 133u, 181u, 290u, 338u, 1023u})
      EXPECT_FALSE(PlayerData::isJumpAction(a)) << a;
}

TEST_F(PlayerDataTest, EverySentFieldReadsBackOutsideAndOnTheClient)
{
   SFXDescription* description = made(new SFXDescription);
   SFXProfile* profile = made(new SFXProfile(description, "sound/step.wav", false));

   PlayerData sent;
   // Names of the sent fields and their kinds, from the outside reader's view of a default datablock.
   const auto defaults = decoded(pack(sent));
   // The loops below follow the reader's list; an empty one, as decoded gives when the reader
   // prints nothing, would let them pass without checking a field.
   ASSERT_GT(defaults.size(), 100u);
   std::map<std::string, std::string> expect;
   int n = 0;
   for (const auto& [name, value] : defaults)
   {
      // n counts positions in the sent order, and values are built from it, so two swapped fields
      // show up: the third field gets 3.125 as a number, or 3.25,3.5,3.75 as a vector. These
      // fractions are exact in binary and print without rounding.
      n++;
      if (name == "bits")
         continue;
      std::string v;
      if (name == "renderFirstPerson" || name == "jumpTowardsNormal")
         v = value == "1" ? "0" : "1";
      else if (name == "recoverDelay" || name == "jumpDelay" || name == "footPuffNumParts")
         v = std::to_string(n);
      else if (name == "physicsPlayerType")
         v = "~{^}"; // characters the string coder sends as they are
      else if (value == "none")
         continue; // references: below
      else if (value.find(',') != std::string::npos)
      {
         const F32 a = F32(n) + 0.25f, b = F32(n) + 0.5f, c = F32(n) + 0.75f;
         setFieldOf(sent, name, (g9(a) + " " + g9(b) + " " + g9(c)).c_str());
         expect[name] = g9(a) + "," + g9(b) + "," + g9(c);
         continue;
      }
      else
         v = g9(F32(n) + 0.125f);
      setFieldOf(sent, name, v);
      expect[name] = v;
   }
   // One resolved sound, one still-unresolved id as a datablock received from a server keeps it.
   sent.sound[PlayerData::FootHard] = profile;
   sent.soundId[PlayerData::ImpactWaterHard] = 1000;
   expect["FootHardSound"] = std::to_string(profile->getId());
   expect["impactWaterHard"] = "1000";
   // Fields not sent, away from their defaults.
   sent.pickupRadius = 7.0f;
   sent.boxHeadPercentage = 0.5f;
   sent.boxHeadLeftPercentage = 3;

   U32 bits = 0;
   const std::vector<U8> bytes = pack(sent, &bits);
   const auto fields = decoded(bytes);
   // Looking up a missing name in the map yields an empty string, so a field the reader did not
   // report fails its comparison instead of stopping the test.
   std::map<std::string, std::string> seen(fields.begin(), fields.end());
   for (const auto& [name, value] : expect)
      EXPECT_EQ(seen[name], value) << name;
   EXPECT_EQ(seen["bits"], std::to_string(bits));
   EXPECT_EQ(seen["FootSoftSound"], "none");

   PlayerData received;
   unpack(received, bytes);
   String error;
   ASSERT_TRUE(received.preload(false, error)) << error.utf8();
   // sent was never preloaded, so a value that the client's preload corrected would differ here.
   // Sounds are left out because they arrive as ids; two of the slots are checked below.
   for (const auto& [name, value] : expect)
      if (name.find("Sound") == std::string::npos && name.rfind("impact", 0) != 0)
         EXPECT_EQ(fieldOf(received, name), fieldOf(sent, name)) << name;
   EXPECT_EQ(received.sound[PlayerData::FootHard], profile);
   // An id that names no sound profile leaves the slot empty.
   EXPECT_EQ(received.sound[PlayerData::ImpactWaterHard], nullptr);
   // Fields that are not sent must keep the defaults of a fresh datablock, not the 0.5 and 3 set
   // on the sender.
   const PlayerData plain;
   EXPECT_EQ(received.boxHeadPercentage, plain.boxHeadPercentage);
   EXPECT_EQ(received.boxTorsoPercentage, plain.boxTorsoPercentage);
   EXPECT_EQ(received.boxHeadLeftPercentage, plain.boxHeadLeftPercentage);
   EXPECT_EQ(received.playerExplosion, nullptr);
   // The radius is the client's own: derived from the received box, not the sender's 7.
   EXPECT_EQ(received.pickupRadius, getMax(received.boxSize[0].x, received.boxSize[0].y));
}

TEST_F(PlayerDataTest, PreloadBringsValuesIntoRange)
{
   struct Case
   {
      const char* fields;
      const char* field;
      const char* value;
      const char* message; ///< printed, or null for none
   };
   // A radius of 0 is raised to the larger horizontal side of the box, and one above twice that
   // side is lowered: with the default side of 1, 0 gives 1 and 5 gives 2, while the 1 3 2 box
   // allows up to 6 and keeps 5. maxJumpSpeed must exceed minJumpSpeed, otherwise it becomes the
   // minimum plus 0.1, so 500 gives 500.1. The minimum jump energies are raised to the drain, 3 to
   // 8. The limit of 127 is itself allowed and prints nothing.
   const Case cases[] = {
      {"recoverDelay = 200;", "recoverDelay", "127", "PlayerData:: Recover delay exceeds range (0-127)"},
      {"jumpDelay = 127;", "jumpDelay", "127", nullptr},
      {"jumpDelay = 128;", "jumpDelay", "127", "PlayerData:: Jump delay exceeds range (0-127)"},
      {"pickupRadius = 0;", "pickupRadius", "1", nullptr},
      {"pickupRadius = 5;", "pickupRadius", "2", nullptr},
      {"pickupRadius = 1.5;", "pickupRadius", "1.5", nullptr},
      {"pickupRadius = 5; boundingBox = \"1 3 2\";", "pickupRadius", "5", nullptr},
      {"minJumpSpeed = 500; maxJumpSpeed = 400;", "maxJumpSpeed", "500.1", nullptr},
      {"minJumpSpeed = 500; maxJumpSpeed = 500;", "maxJumpSpeed", "500.1", nullptr},
      {"minJumpSpeed = 500; maxJumpSpeed = 501;", "maxJumpSpeed", "501", nullptr},
      {"jumpEnergyDrain = 8; minJumpEnergy = 3;", "minJumpEnergy", "8", nullptr},
      {"jumpEnergyDrain = 8; minJumpEnergy = 9;", "minJumpEnergy", "9", nullptr},
      {"jetJumpEnergyDrain = 4; jetMinJumpEnergy = 1;", "jetMinJumpEnergy", "4", nullptr},
   };
   int n = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.fields);
      const std::string name = "PdRange" + std::to_string(n++);
      // Capturing starts before the datablock is made and anew for each row, so a message from an
      // earlier row cannot satisfy this one.
      ConsoleCapture capture;
      Con::evaluate(("datablock PlayerData(" + name + ") { " + c.fields + " };").c_str());
      PlayerData* data = nullptr;
      ASSERT_TRUE(Sim::findObject(name.c_str(), data)) << capture.text();
      String error;
      ASSERT_TRUE(data->preload(true, error));
      EXPECT_STREQ(data->getDataField(StringTable::insert(c.field), nullptr), c.value);
      if (c.message)
         EXPECT_TRUE(capture.contains(c.message)) << capture.text();
      else
         EXPECT_FALSE(capture.contains("exceeds range")) << capture.text();
      data->deleteObject();
   }
   PlayerData data;
   String error;
   ASSERT_TRUE(data.preload(true, error));
   // preload stores the cosines of the surface angles; the defaults of 80 and 78 degrees give
   // about 0.1736 and 0.2079.
   EXPECT_NEAR(data.runSurfaceCos, std::cos(80.0 * M_PI / 180.0), 1e-6);
   EXPECT_NEAR(data.jumpSurfaceCos, std::cos(78.0 * M_PI / 180.0), 1e-6);
}

TEST_F(PlayerDataTest, ActionListTakesTableEntriesThenTheShapesOtherSequences)
{
   PlayerData data;
   preloadWithShape(data, "{\"name\":\"Root_0\"},{\"name\":\"look\"},{\"name\":\"Death1\",\"ground\":[[0,2,0]]}");
   // The table takes entries 0 to 353 whether or not the shape has them, and the two other
   // sequences follow: 354 + 2 = 356.
   EXPECT_EQ(data.actionCount, 356);
   EXPECT_EQ(data.actionList[0].sequence, 0);
   for (S32 i = 1; i < PlayerData::NumTableActions; i++)
      ASSERT_EQ(data.actionList[i].sequence, -1) << i;
   EXPECT_STREQ(data.actionList[354].name, "look");
   EXPECT_EQ(data.actionList[354].sequence, 1);
   EXPECT_FALSE(data.actionList[354].velocityScale);
   EXPECT_EQ(data.lookAction, 354);
   // Death1 has a ground track of 2 along y, yet direction and speed stay zero: a death entry
   // takes no motion from it.
   const PlayerData::ActionAnimation& death = data.actionList[355];
   EXPECT_STREQ(death.name, "Death1");
   EXPECT_TRUE(death.death);
   EXPECT_EQ(death.speed, 0.0f);
   EXPECT_EQ(death.dir, VectorF(0.0f, 0.0f, 0.0f));

   PlayerData two;
   preloadWithShape(two, "{\"name\":\"Root_0\"},{\"name\":\"look\"}");
   EXPECT_EQ(two.actionCount, 355);
   EXPECT_EQ(two.lookAction, 354);
   EXPECT_EQ(two.spineNode[0], -1);
   EXPECT_EQ(two.recoilSequence[0], -1);
}

TEST_F(PlayerDataTest, GroundMotionGivesEntriesTheirDirectionAndSpeed)
{
   struct Case
   {
      const char* sequence;
      const char* ground; ///< translations after each ground frame
      S32 entry;
   };
   // The entry is the group's start plus the angle over 45: Run_90 is 40 + 2 = 42. The names
   // outside the table land on 354, the first extra slot.
   const Case cases[] = {
      {"Run_90", "[[0,2.5,0],[0,5,0]]", 42},
      {"Run_45", "[[1,1,0],[3,3,0.5],[4,4,0]]", 41},
      {"Root_0", "", 0},               // still: table direction, speed 1, not velocity-scaled
      {"Root_90", "[[0,0.001,0]]", 2}, // too little to count as motion
      {"Back", "[[0,-1,0]]", 354},     // an extra sequence moving back
      {"Idle", "", 354},               // an extra still sequence has no table direction: speed 0
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.sequence);
      PlayerData data;
      const std::string ground = c.ground[0] ? std::string(",\"ground\":") + c.ground : "";
      preloadWithShape(data, std::string("{\"name\":\"") + c.sequence + "\",\"cyclic\":true" + ground + "}");
      const VectorF table = c.entry < PlayerData::NumTableActions ? PlayerData::tableActionDir(c.entry)
                                                                  : VectorF(0.0f, 0.0f, 0.0f);
      char request[256];
      dSprintf(request, sizeof(request), "{\"ground\":%s,\"dir\":[%g,%g,%g]}\n", c.ground[0] ? c.ground : "[]",
               table.x, table.y, table.z);
      const ToolResult model = runTool(
         {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/V3D/playerModel.py", "ground"}, request);
      ASSERT_EQ(model.exitCode, 0);
      std::vector<std::string> lines;
      std::istringstream in(model.output);
      for (std::string line; std::getline(in, line);)
         lines.push_back(line);
      ASSERT_EQ(lines.size(), 1u);
      const PlayerData::ActionAnimation& a = data.actionList[c.entry];
      const bool tableEntry = c.entry < PlayerData::NumTableActions;
      // Engine values are printed in the model's layout, speed, three direction numbers and a 0 or
      // 1 for scaling, so that one string comparison covers them.
      char got[128];
      dSprintf(got, sizeof(got), "%.9g %.9g %.9g %.9g %d", F64(a.speed), F64(a.dir.x), F64(a.dir.y), F64(a.dir.z),
               a.velocityScale ? 1 : 0);
      // Extra sequences start without velocity scaling whatever their motion.
      std::string want = lines[0];
      // The flag is the last character of the model's line; it is replaced by 0, and the speed and
      // direction before it are still compared.
      if (!tableEntry)
         want = want.substr(0, want.size() - 1) + "0";
      EXPECT_EQ(got, want);
   }
}

TEST_F(PlayerDataTest, AShapeWithMoreSequencesThanTheListHoldsStopsAtItsEnd)
{
   std::string sequences;
   for (int i = 0; i < 700; i++)
      sequences += std::string(i ? "," : "") + "{\"name\":\"extra" + std::to_string(i) + "\"}";
   PlayerData data;
   ConsoleCapture capture;
   preloadWithShape(data, sequences);
   EXPECT_EQ(data.actionCount, PlayerData::NumActionAnims);
   // The list holds 1024 entries and the table uses 354, so 670 of the 700 fit: extra0 to
   // extra669. The remaining 30 must bring one warning in total, not one apiece.
   EXPECT_STREQ(data.actionList[1023].name, "extra669");
   EXPECT_EQ(capture.warnings().size(), 1u) << capture.text();
}
