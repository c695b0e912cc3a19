// Particle and emitter datablocks: what registration clamps or refuses (with its console lines), their
// packets read by an outside bit reader and by a fresh object, the client's frame and texture-coordinate
// tables, the particle list, the shared index buffer, and the pointer type's messages.
#include "particleTestSupport.h"

#include "gfx/D3D9/d3d9TestDevice.h"
#include "materials/textureTestDevice.h"
#include "gfx/D3D9/gfxD3D9Buffers.h"
#include "gfx/D3D9/recording/recordingResources.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstring>

using namespace particleTest;

namespace
{
   /// What a unit fraction of `bits` bits brings back of v.
   F32 quantised(F32 v, S32 bits)
   {
      // The largest number the bits can hold, so 1.0 survives exactly and other values are cut
      // down to a step. A size of 1 is sent as 1 / 50 in 14 bits: 0.02 * 16383 is cut to 327,
      // which comes back as about 0.998. The inner F32 cast keeps the product in single precision
      // before the cut.
      const F32 scale = F32((1 << bits) - 1);
      return F32(S32(F32(v * scale))) / scale;
   }

   /// The lines of a capture that the datablock's own checks printed.
   std::vector<std::string> ownLines(const ConsoleCapture& capture, const std::string& prefix)
   {
      std::vector<std::string> out;
      // rfind with position 0 can match only at the start of the line, so it is a prefix test.
      // Lines printed by other parts of the engine are dropped and the order of the rest is kept.
      for (const std::string& line : capture.texts())
         if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
      return out;
   }

   // One declaration and its outcome. The lines must match completely and in order, so a case also
   // fails on a warning it did not expect. A case that is refused has no object to ask, so its
   // check is null.
   struct ValidationCase
   {
      std::string body;
      bool registers;
      std::vector<std::string> lines;
      const char* check; ///< a script expression on the datablock that must give `value`, or null
      const char* value;
   };
}

class ParticleDataTest : public ParticleTest
{
protected:
   /// Declares each case's datablock as `name` and checks what registration printed and left.
   template <class T>
   void runValidation(const char* cls, const std::string& name, const std::vector<ValidationCase>& cases)
   {
      for (const ValidationCase& c : cases)
      {
         SCOPED_TRACE(c.body.c_str());
         // The capture exists before the datablock is declared, because the lines under test are
         // printed during registration. A new one for each case keeps earlier lines out.
         ConsoleCapture capture;
         T* data = declare<T>(cls, name, c.body);
         EXPECT_EQ(data != nullptr, c.registers);
         // The opening bracket is part of the prefix, so only lines that start with this exact
         // class name are compared.
         EXPECT_EQ(ownLines(capture, std::string(cls) + "("), c.lines);
         if (data && c.check)
         {
            // The field is read back through script, so the expected value is the text the console
            // prints, such as "0.5".
            EXPECT_STREQ(Con::evaluate(("return " + name + "." + c.check + ";").c_str()), c.value);
         }
         if (data)
            data->deleteObject();
      }
   }
};

TEST_F(ParticleDataTest, RegistrationClampsOrRefusesWithItsLines)
{
   // One character more than the 255 that are allowed.
   const std::string longFrames(256, '1');
   // Clamped values are kept at the nearest legal one: a variance of 1000 on a lifetime of 1000
   // becomes 999, and times[2] = 0.3 after 0.5 is raised to 0.5. That body appears twice because a
   // case can check only one field; the second shows times[0] going to 0 without a line. The spin
   // range [-1000, 1047] spans 2048 values, as many as 11 bits hold.
   const std::vector<ValidationCase> cases = {
      {"lifetimeMS = 1000; lifetimeVarianceMS = 1000;", true, {"ParticleData(PdV) lifetimeVariance >= lifetime"},
       "lifetimeVarianceMS", "999"},
      {"lifetimeVarianceMS = -5;", true, {"ParticleData(PdV) lifetimeVariance < 0"}, "lifetimeVarianceMS", "0"},
      {"dragCoefficient = -1;", true, {"ParticleData(PdV) drag coeff less than 0"}, "dragCoefficient", "0"},
      {"lifetimeMS = 0;", true, {"ParticleData(PdV) lifetime < 1 ms"}, "lifetimeMS", "1"},
      {"framesPerSec = 300;", false, {"ParticleData(PdV) framesPerSec > 255, too high"}, nullptr, nullptr},
      {"spinSpeed = 20000;", false, {"ParticleData(PdV) spinSpeed invalid"}, nullptr, nullptr},
      {"spinRandomMin = -20000;", false, {"ParticleData(PdV) spinRandomMin invalid"}, nullptr, nullptr},
      {"spinRandomMax = 20000;", false, {"ParticleData(PdV) spinRandomMax invalid"}, nullptr, nullptr},
      {"spinRandomMin = 10; spinRandomMax = 5;", false,
       {"ParticleData(PdV) spinRandomMin greater than spinRandomMax"}, nullptr, nullptr},
      {"times[0] = 0.2; times[1] = 0.5; times[2] = 0.3; times[3] = 1;", true,
       {"ParticleData(PdV) times[2] < times[1]"}, "times[2]", "0.5"},
      {"times[0] = 0.2; times[1] = 0.5; times[2] = 0.3; times[3] = 1;", true,
       {"ParticleData(PdV) times[2] < times[1]"}, "times[0]", "0"},
      {"animateTexture = true; animTexTiling = \"0 3\"; animTexFrames = \"0\";", false,
       {"ParticleData(PdV) bad value(s) for animTexTiling [0 or 3 <= 0], invalid datablock"}, nullptr, nullptr},
      {"animateTexture = true; animTexTiling = \"20 20\"; animTexFrames = \"0\";", false,
       {"ParticleData(PdV) bad values for animTexTiling [20*20 > 256], invalid datablock"}, nullptr, nullptr},
      {"animateTexture = true; animTexTiling = \"2 2\";", false,
       {"ParticleData(PdV) no animTexFrames, invalid datablock"}, nullptr, nullptr},
      {"animateTexture = true; animTexTiling = \"2 2\"; animTexFrames = \" \t \";", false,
       {"ParticleData(PdV) no animTexFrames, invalid datablock"}, nullptr, nullptr},
      {"animateTexture = true; animTexTiling = \"2 2\"; animTexFrames = \"" + longFrames + "\";", false,
       {"ParticleData(PdV) animTexFrames string too long [> 255 chars]"}, nullptr, nullptr},
      // Values the wire cannot carry are kept, with a warning.
      {"dragCoefficient = 6;", true, {"ParticleData(PdV) dragCoefficient above 5 reaches clients as 5"},
       "dragCoefficient", "6"},
      {"spinRandomMin = -1500; spinRandomMax = 0;", true,
       {"ParticleData(PdV) spinRandomMin and spinRandomMax reach clients only within [-1000, 1047]"},
       "spinRandomMin", "-1500"},
      {"sizes[1] = 60;", true, {"ParticleData(PdV) sizes[1] above 50 reaches clients altered"}, "sizes[1]", "60"},
      {"", true, {}, "lifetimeMS", "1000"},
   };
   runValidation<ParticleData>("ParticleData", "PdV", cases);
}

TEST_F(ParticleDataTest, EmitterRegistrationClampsOrRefusesWithItsLines)
{
   // The emitter cases name these particles, and an emitter that finds none of its particles is
   // refused before its other values could be checked.
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdA", ""), nullptr);
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdB", ""), nullptr);
   // The order of the checks shows in the first case: thetaMax falls from 200 to 180, and only
   // then is thetaMin = 190 too large and lowered to 180. The variances differ in their limit: a
   // period variance stops one below the period (10 gives 9), a lifetime variance may equal the
   // lifetime (200 on 100 gives 100). One unknown particle name costs a line; only a list with no
   // known name refuses the datablock.
   const std::vector<ValidationCase> cases = {
      {"particles = \"PdA\"; thetaMin = 190; thetaMax = 200;", true,
       {"ParticleEmitterData(PeV) thetaMax > 180.0", "ParticleEmitterData(PeV) thetaMin > thetaMax"}, "thetaMin",
       "180"},
      {"particles = \"PdA\"; phiVariance = -5;", true, {"ParticleEmitterData(PeV) invalid phiVariance"},
       "phiVariance", "0"},
      {"particles = \"PdA\"; phiVariance = 400;", true, {"ParticleEmitterData(PeV) invalid phiVariance"},
       "phiVariance", "360"},
      {"particles = \"PdA\"; ejectionPeriodMS = 0;", true, {"ParticleEmitterData(PeV) period < 1 ms"},
       "ejectionPeriodMS", "1"},
      {"particles = \"PdA\"; ejectionPeriodMS = 10; periodVarianceMS = 10;", true,
       {"ParticleEmitterData(PeV) periodVariance >= period"}, "periodVarianceMS", "9"},
      {"particles = \"PdA\"; periodVarianceMS = -3;", true, {"ParticleEmitterData(PeV) periodVariance < 0"},
       "periodVarianceMS", "0"},
      {"particles = \"PdA\"; ejectionVelocity = -1; velocityVariance = 0;", true,
       {"ParticleEmitterData(PeV) ejectionVelocity < 0.0f"}, "ejectionVelocity", "0"},
      {"particles = \"PdA\"; ejectionVelocity = 1; velocityVariance = 2;", true,
       {"ParticleEmitterData(PeV) velocityVariance > ejectionVelocity"}, "velocityVariance", "1"},
      {"particles = \"PdA\"; ejectionOffset = -1;", true, {"ParticleEmitterData(PeV) ejectionOffset < 0"},
       "ejectionOffset", "0"},
      {"particles = \"PdA\"; softnessDistance = -1; ambientFactor = -1;", true,
       {"ParticleEmitterData(PeV) invalid softnessDistance", "ParticleEmitterData(PeV) invalid ambientFactor"},
       "softnessDistance", "0"},
      {"particles = \"PdA\"; lifetimeMS = 100; lifetimeVarianceMS = 200;", true,
       {"ParticleEmitterData(PeV) lifetimeVarianceMS >= lifetimeMS"}, "lifetimeVarianceMS", "100"},
      {"particles = \"PdA\"; lifetimeVarianceMS = -7;", true, {"ParticleEmitterData(PeV) lifetimeVarianceMS < 0"},
       "lifetimeVarianceMS", "0"},
      {"", false, {"ParticleEmitterData(PeV) no particleString, invalid datablock"}, nullptr, nullptr},
      {"particles = \"\";", false, {"ParticleEmitterData(PeV) no particleString, invalid datablock"}, nullptr,
       nullptr},
      {"particles = \" \t  \";", false,
       {"ParticleEmitterData(PeV) invalid particles string.  No datablocks found"}, nullptr, nullptr},
      {"particles = \"PdNone PdNothing\";", false,
       {"ParticleEmitterData(PeV) unable to find particle datablock: PdNone",
        "ParticleEmitterData(PeV) unable to find particle datablock: PdNothing",
        "ParticleEmitterData(PeV) unable to find any particle datablocks"},
       nullptr, nullptr},
      {"particles = \"PdA PdUnknown\tPdB\";", true,
       {"ParticleEmitterData(PeV) unable to find particle datablock: PdUnknown"}, nullptr, nullptr},
   };
   runValidation<ParticleEmitterData>("ParticleEmitterData", "PeV", cases);

   ConsoleCapture capture;
   // A list of 256 characters is refused for its length alone, before any name in it is looked up:
   // the length message is the one error printed.
   const std::string longList = "particles = \"" + std::string(256, 'x') + "\";";
   EXPECT_EQ(declare<ParticleEmitterData>("ParticleEmitterData", "PeLong", longList), nullptr);
   EXPECT_EQ(capture.errors(),
             std::vector<std::string>{"ParticleEmitterData(PeLong) particle string too long [> 255 chars]"});
}

TEST_F(ParticleDataTest, AParticleListOfKnownAndUnknownNamesKeepsTheKnownInOrder)
{
   ParticleData* a = declare<ParticleData>("ParticleData", "PdA", "");
   ParticleData* b = declare<ParticleData>("ParticleData", "PdB", "");
   ParticleEmitterData* e = declare<ParticleEmitterData>("ParticleEmitterData", "PeL", "particles = \"PdA PdX PdB\";");
   ASSERT_TRUE(a && b && e);
   ASSERT_EQ(e->particleDataBlocks.size(), 2u);
   EXPECT_EQ(e->particleDataBlocks[0], a);
   EXPECT_EQ(e->particleDataBlocks[1], b);
   // Pointers and ids are two parallel lists. An unknown name must leave a gap in neither, or an
   // index would mean different particles on the server and the client.
   ASSERT_EQ(e->dataBlockIds.size(), 2u);
   EXPECT_EQ(e->dataBlockIds[0], a->getId());
   EXPECT_EQ(e->dataBlockIds[1], b->getId());

   // reload from script parses the text again.
   Con::evaluate("PeL.particles = \"PdB\"; PeL.reload();");
   ASSERT_EQ(e->particleDataBlocks.size(), 1u);
   EXPECT_EQ(e->particleDataBlocks[0], b);
}

TEST_F(ParticleDataTest, TheParticlePacketAgainstTheWireReader)
{
   struct PacketCase
   {
      const char* body;
      std::map<std::string, double> expected; ///< fields the reader must give
      std::vector<std::string> absent;        ///< fields behind a clear flag
   };
   // Expected numbers repeat the packing step by step in F32, so they match after rounding. Drag
   // 2.5 is 0.5 of the limit 5, and 0.5 * 1023 is cut to 511, giving about 2.498. Gravity -3 is
   // -0.3 of 10, moved to 0.35 in the range 0 to 1, cut to 1433 of 4095, and returns as about
   // -3.001. The whole-number fields lose their fraction: spinRandomMax 90.9 arrives as 90. A
   // field listed as absent has its default value and costs only a clear flag.
   const std::vector<PacketCase> cases = {
      {"", {{"drag", 0}, {"inherit", 0}, {"life", 1000}, {"lifeVar", 0}, {"invAlpha", 0}, {"keys", 1},
            {"time1", 1}, {"size0", quantised(1.0f / 50.0f, 14) * 50.0f}, {"tc1y", 1}, {"tc2x", 1}, {"animate", 0}},
       {"wind", "gravity", "constAcc", "spinSpeed", "spinMin", "texture", "time2"}},
      {"dragCoefficient = 2.5; windCoefficient = 0.5; gravityCoefficient = -3; constantAcceleration = 2;"
       "spinSpeed = 3; spinRandomMin = -90; spinRandomMax = 90.9; useInvAlpha = true; inheritedVelFactor = 0.5;",
       {{"drag", F32(F32(S32(F32(0.5f * 1023.0f))) / 1023.0f) * 5.0f},
        {"wind", 0.5}, {"constAcc", 2}, {"spinSpeed", 3}, {"spinMin", -90}, {"spinMax", 90}, {"invAlpha", 1},
        {"inherit", F32(S32(F32(0.5f * 511.0f))) / 511.0f},
        {"gravity", (F32(2.0f * F32(S32(F32(F32((-0.3f + 1.0f) * 0.5f) * 4095.0f)))) / 4095.0f - 1.0f) * 10.0f}},
       {}},
      // Key count: keys up to the first whose time reaches 1.
      {"times[0] = 0; times[1] = 0.5; times[2] = 1; times[3] = 1; sizes[2] = 25; colors[2] = \"1 0 0 0.5\";",
       {{"keys", 2}, {"time1", F32(S32(F32(0.5f * 255.0f))) / 255.0f}, {"time2", 1}, {"size2", quantised(0.5f, 14) * 50.0f},
        {"c2r", 1}, {"c2g", 0}, {"c2a", F32(S32(F32(0.5f * 127.0f))) / 127.0f}},
       {"time3"}},
      {"times[1] = 0.2; times[2] = 0.4; times[3] = 0.6;", {{"keys", 3}, {"time3", F32(S32(F32(0.6f * 255.0f))) / 255.0f}}, {}},
      {"animateTexture = true; animTexTiling = \"4 2\"; animTexFrames = \"\"; framesPerSec = 0;",
       {{"animate", 1}, {"tileX", 4}, {"tileY", 2}, {"fps", 0}}, {"frames"}},
   };

   std::vector<std::pair<std::string, std::vector<U8>>> packets;
   std::vector<std::vector<U8>> bytes;
   ConsoleCapture quiet;
   for (const PacketCase& c : cases)
   {
      // animTexFrames empty is refused at registration: such a packet comes from a datablock made in code.
      ParticleData data;
      // Null here is an expected outcome for the case with empty frames. The object made in code
      // must then hold the same values as that case's body, 4 x 2 tiles and 0 frames per second,
      // for its expected fields to fit.
      ParticleData* declaredData = declare<ParticleData>("ParticleData", "PdP", c.body);
      if (declaredData)
         bytes.push_back(packed(*declaredData));
      else
      {
         data.animateTexture = true;
         data.animTexTiling.set(4, 2);
         data.framesPerSec = 0;
         bytes.push_back(packed(data));
      }
      if (declaredData)
         declaredData->deleteObject();
      // The bytes are copied into the list as well, so the datablock can be deleted at once and
      // the next case can use the name PdP.
      packets.push_back({"particle", bytes.back()});
   }
   // All packets go to the reader together, and the answers come back in the same order, so index
   // i means the same case in cases, bytes and answers.
   const std::vector<Fields> answers = readWire(packets);
   ASSERT_EQ(answers.size(), cases.size());
   for (size_t i = 0; i < cases.size(); ++i)
   {
      SCOPED_TRACE(cases[i].body);
      for (const auto& [key, value] : cases[i].expected)
         EXPECT_FLOAT_EQ(F32(number(answers[i], key)), F32(value)) << key;
      for (const std::string& key : cases[i].absent)
         EXPECT_EQ(answers[i].count(key), 0u) << key;
      // The whole packet, not one bit more or less.
      EXPECT_EQ((S32(number(answers[i], "bits")) + 7) / 8, S32(bytes[i].size()));

      // A fresh object reads what the reader read; keys past the count keep the constructor's values.
      ParticleData fresh;
      unpackInto(bytes[i], fresh);
      EXPECT_FLOAT_EQ(fresh.dragCoefficient, F32(number(answers[i], "drag")));
      EXPECT_FLOAT_EQ(fresh.inheritedVelFactor, F32(number(answers[i], "inherit")));
      // An absent field must read as the constructor's value, which is 1 for wind and spinSpeed
      // and 0 for gravity and spinRandomMin. If a default changed on one side only, the sender
      // would leave the field out and the client would use another number.
      EXPECT_EQ(fresh.windCoefficient, answers[i].count("wind") ? F32(number(answers[i], "wind")) : 1.0f);
      EXPECT_EQ(fresh.gravityCoefficient, answers[i].count("gravity") ? F32(number(answers[i], "gravity")) : 0.0f);
      EXPECT_EQ(fresh.spinSpeed, answers[i].count("spinSpeed") ? F32(number(answers[i], "spinSpeed")) : 1.0f);
      EXPECT_EQ(fresh.spinRandomMin, answers[i].count("spinMin") ? F32(number(answers[i], "spinMin")) : 0.0f);
      // The number of keys is really the index of the last one sent. With times 0, 0.5, 1, 1 it is
      // 2, and three entries travel.
      const S32 keys = S32(number(answers[i], "keys"));
      for (S32 k = 0; k < 4; ++k)
      {
         const std::string n = std::to_string(k);
         // Inclusive for that reason: entry number keys is in the packet, and only the ones after
         // it are left alone. For a count of 2 just times[3] keeps its 2.0.
         if (k <= keys)
         {
            EXPECT_FLOAT_EQ(fresh.times[k], F32(number(answers[i], "time" + n)));
            EXPECT_FLOAT_EQ(fresh.sizes[k], F32(number(answers[i], "size" + n)));
            EXPECT_FLOAT_EQ(fresh.colors[k].alpha, F32(number(answers[i], "c" + n + "a")));
         }
         else
         {
            EXPECT_EQ(fresh.times[k], k == 1 ? 1.0f : 2.0f);
            EXPECT_EQ(fresh.sizes[k], 1.0f);
            EXPECT_EQ(fresh.colors[k], ColorF(1.0f, 1.0f, 1.0f, 1.0f));
         }
      }
   }
}

TEST_F(ParticleDataTest, NamesTravelAndClearFlagsEmptyThem)
{
   ParticleData data;
   // The name fields hold string table entries, which the table owns, so the text is inserted
   // there and nobody frees it.
   data.textureName = StringTable::insert("art/particles/smoke");
   data.animateTexture = true;
   data.animTexFramesString = StringTable::insert("0-15 20 22-18");
   data.animTexTiling.set(8, 4);
   ParticleData fresh;
   unpackInto(packed(data), fresh);
   EXPECT_STREQ(fresh.textureName, "art/particles/smoke");
   EXPECT_STREQ(fresh.animTexFramesString, "0-15 20 22-18");
   EXPECT_EQ(fresh.animTexTiling, Point2I(8, 4));

   ParticleData plain;
   ParticleData reused;
   unpackInto(packed(data), reused);
   // The second packet goes into an object that already has the names. A reader that merely
   // skipped a clear flag would keep the old texture, so this has to be tested on a used object; a
   // fresh one would pass either way.
   unpackInto(packed(plain), reused);
   EXPECT_STREQ(reused.textureName, "");
   EXPECT_FALSE(reused.animateTexture);
}

TEST_F(ParticleDataTest, TheEmitterPacketAgainstTheWireReader)
{
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdA", ""), nullptr);
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdB", ""), nullptr);
   struct PacketCase
   {
      const char* body;
      std::map<std::string, double> expected;
      std::vector<std::string> absent;
   };
   // The second case picks values between the steps of the wire. Angles lose their fraction (12.7
   // gives 12, 45.5 gives 45), and offset and velocities travel in hundredths: 0.255 arrives as
   // 0.25, and a variance of 0.004 arrives as 0.
   const std::vector<PacketCase> cases = {
      {"particles = \"PdA\";",
       {{"period", 100}, {"periodVar", 0}, {"vel", 2}, {"velVar", 1}, {"thetaMin", 0}, {"thetaMax", 90},
        {"softness", 1}, {"ambient", 0}, {"overrideAdvance", 1}, {"orient", 0}, {"orientOnVel", 1}, {"life", 0},
        {"sort", 0}, {"reverse", 0}, {"align", 0}, {"highRes", 1}},
       {"offset", "phiRef", "phiVar", "texture"}},
      {"particles = \"PdA PdB\"; ejectionVelocity = 1.5; velocityVariance = 0.004; thetaMin = 12.7; thetaMax = 100.9;"
       "ejectionOffset = 0.255; phiReferenceVel = 45.5; phiVariance = 10; softnessDistance = 2.5; ambientFactor = 0.25;"
       "overrideAdvance = false; orientParticles = true; orientOnVelocity = false; lifetimeMS = 500;"
       "lifetimeVarianceMS = 20; useEmitterSizes = true; useEmitterColors = true; sortParticles = true;"
       "reverseOrder = true; alignParticles = true; alignDirection = \"1 0 0\"; highResOnly = false;"
       "ejectionPeriodMS = 40; periodVarianceMS = 5;",
       {{"period", 40}, {"periodVar", 5}, {"vel", 1.5}, {"velVar", 0}, {"thetaMin", 12}, {"thetaMax", 100},
        {"offset", F32(S32(0.255f * 100.0f)) / 100.0f}, {"phiRef", 45}, {"phiVar", 10}, {"softness", 2.5},
        {"ambient", 0.25}, {"overrideAdvance", 0}, {"orient", 1}, {"orientOnVel", 0}, {"life", 500},
        {"lifeVar", 20}, {"emitterSizes", 1}, {"emitterColors", 1}, {"sort", 1}, {"reverse", 1}, {"align", 1},
        {"alignX", 1}, {"alignY", 0}, {"highRes", 0}},
       {"texture"}},
   };
   std::vector<std::pair<std::string, std::vector<U8>>> packets;
   std::vector<ParticleEmitterData*> blocks;
   for (size_t i = 0; i < cases.size(); ++i)
   {
      ParticleEmitterData* e =
         declare<ParticleEmitterData>("ParticleEmitterData", "PeP" + std::to_string(i), cases[i].body);
      ASSERT_NE(e, nullptr) << cases[i].body;
      blocks.push_back(e);
      packets.push_back({"emitter", packed(*e)});
   }
   const std::vector<Fields> answers = readWire(packets);
   ASSERT_EQ(answers.size(), cases.size());
   for (size_t i = 0; i < cases.size(); ++i)
   {
      SCOPED_TRACE(cases[i].body);
      for (const auto& [key, value] : cases[i].expected)
         EXPECT_FLOAT_EQ(F32(number(answers[i], key)), F32(value)) << key;
      for (const std::string& key : cases[i].absent)
         EXPECT_EQ(answers[i].count(key), 0u) << key;
      std::string ids;
      // Ids are joined by commas without blanks, in list order, the form in which the reader
      // prints them.
      for (SimObjectId id : blocks[i]->dataBlockIds)
         ids += (ids.empty() ? "" : ",") + std::to_string(id);
      EXPECT_EQ(answers[i].at("ids"), ids);
      // The reader counts bits and the packet is measured in bytes, so the count is rounded up:
      // 161 bits would need (161 + 7) / 8 = 21 bytes.
      EXPECT_EQ((S32(number(answers[i], "bits")) + 7) / 8, S32(packets[i].second.size()));

      ParticleEmitterData fresh;
      unpackInto(packets[i].second, fresh);
      EXPECT_FLOAT_EQ(fresh.ejectionVelocity, F32(number(answers[i], "vel")));
      EXPECT_FLOAT_EQ(fresh.velocityVariance, F32(number(answers[i], "velVar")));
      EXPECT_FLOAT_EQ(fresh.thetaMin, F32(number(answers[i], "thetaMin")));
      // A clear flag again stands for the default, here an offset of 0 and a phiVariance of the
      // full 360 degrees.
      EXPECT_EQ(fresh.ejectionOffset, answers[i].count("offset") ? F32(number(answers[i], "offset")) : 0.0f);
      EXPECT_EQ(fresh.phiVariance, answers[i].count("phiVar") ? F32(number(answers[i], "phiVar")) : 360.0f);
      EXPECT_EQ(fresh.dataBlockIds.size(), blocks[i]->dataBlockIds.size());
      // Neither the blend style nor the buffer size travels.
      EXPECT_EQ(fresh.blendStyle, 0);
      EXPECT_EQ(fresh.partListInitSize, 0u);
      // Only ids arrive. They become pointers in preload, so until then the client's list of
      // particle datablocks is empty.
      EXPECT_TRUE(fresh.particleDataBlocks.empty());
   }
}

TEST_F(ParticleDataTest, AnIdCountPastThePacketIsAPacketError)
{
   ParticleEmitterData data;
   data.dataBlockIds.push_back(3);
   std::vector<U8> bytes = packed(data);
   // The count sits after 10+10+16+14+1+8+8+1+1+32+32+3+32+32+2 bits.
   const U32 countBit = 10 + 10 + 16 + 14 + 1 + 8 + 8 + 1 + 1 + 32 + 32 + 3 + 32 + 32 + 2;
   std::vector<U8> buffer(bytes);
   // Spare bytes at the end, so that writing the 32-bit count cannot run past the buffer.
   buffer.resize(bytes.size() + 8, 0);
   BitStream patch(buffer.data(), S32(buffer.size()));
   patch.setCurPos(countBit);
   patch.write(U32(1000000));
   // The last error is shared by all connections and tests. It is set here so that an older
   // message cannot satisfy the check, and again at the end so that this one does not reach a
   // later test.
   NetConnection::setLastError("%s", "");
   ParticleEmitterData fresh;
   // The reader is given the original length, not the longer buffer, so a million ids lie far
   // beyond the end of the stream. The count has to be refused as a whole, and no id may be kept.
   BitStream read(buffer.data(), S32(bytes.size()));
   fresh.unpackData(&read);
   EXPECT_TRUE(fresh.dataBlockIds.empty());
   EXPECT_NE(std::string(NetConnection::getLastError()).find("Invalid packet"), std::string::npos);
   NetConnection::setLastError("%s", "");
}

TEST_F(ParticleDataTest, ClientPreloadResolvesIdsAndFixesTheBlendStyle)
{
   ParticleData* add = declare<ParticleData>("ParticleData", "PdAdd", "");
   ParticleData* inv = declare<ParticleData>("ParticleData", "PdInv", "useInvAlpha = true;");
   ASSERT_TRUE(add && inv);
   struct BlendCase
   {
      std::vector<SimObjectId> ids;
      S32 blendStyle;
      S32 expectedStyle;
      std::vector<std::string> lines;
   };
   // Blend style 0 means undecided. The first particle that resolves then chooses: 1 if it uses
   // useInvAlpha, 2 if not. In the first case two of the three particles are additive and the
   // style is still 1, so it is not a majority vote. A style already set, such as 3, is kept and
   // the mixed settings bring no line. The unknown id 9999 is skipped, so the one after it
   // decides.
   const std::vector<BlendCase> cases = {
      {{inv->getId(), add->getId(), add->getId()}, 0, 1,
       {"ParticleEmitterData() particles have inconsistent useInvAlpha settings."}},
      {{add->getId(), inv->getId()}, 0, 2,
       {"ParticleEmitterData() particles have inconsistent useInvAlpha settings."}},
      {{add->getId()}, 0, 2, {}},
      {{inv->getId(), add->getId()}, 3, 3, {}},
      {{9999, add->getId()}, 0, 2, {"ParticleEmitterData() unable to find particle datablock: 9999"}},
   };
   for (const BlendCase& c : cases)
   {
      ConsoleCapture capture;
      // Made in code and never named, which is why the expected lines have nothing between the
      // brackets.
      ParticleEmitterData client;
      client.dataBlockIds.clear();
      for (SimObjectId id : c.ids)
         client.dataBlockIds.push_back(id);
      client.blendStyle = c.blendStyle;
      String error;
      EXPECT_TRUE(client.preload(false, error));
      EXPECT_EQ(client.blendStyle, c.expectedStyle);
      EXPECT_EQ(ownLines(capture, "ParticleEmitterData("), c.lines);
   }

   // Every id unknown: nothing to choose from, and a buffer of 8 quads.
   ParticleEmitterData empty;
   empty.dataBlockIds.push_back(9998);
   String error;
   EXPECT_TRUE(empty.preload(false, error));
   EXPECT_TRUE(empty.particleDataBlocks.empty());
   // With no particle there is no lifetime to divide by the period, so only the fixed reserve of 8
   // is left.
   EXPECT_EQ(empty.partListInitSize, 8u);
}

TEST_F(ParticleDataTest, FrameListsAndTheUVTableOfAClientPreload)
{
   struct FrameCase
   {
      const char* frames;
      S32 x, y;
      std::vector<U8> expected;
   };
   // The expansion of "0-15 20 22-18": 16 frames going up, a single one, then 5 going down, 22 in
   // all. A range whose end is smaller than its start counts backwards.
   std::vector<U8> longList;
   for (U8 v = 0; v <= 15; ++v)
      longList.push_back(v);
   longList.push_back(20);
   for (U8 v : {22, 21, 20, 19, 18})
      longList.push_back(v);
   // Frame numbers are taken modulo the number of tiles. In a 2 x 2 grid frame 5 is 5 - 4 = 1, and
   // "3--2" runs from 3 down to -2, where -1 wraps to 3 and -2 to 2. Tabs and repeated blanks
   // count as one separator.
   const std::vector<FrameCase> cases = {
      {"0-15 20 22-18", 8, 4, longList},
      {"3-0", 2, 2, {3, 2, 1, 0}},
      {"5", 2, 2, {1}},
      {" 1\t2  ", 2, 2, {1, 2}},
      {"3--2", 2, 2, {3, 2, 1, 0, 3, 2}}, // counts below zero wrap into the grid
   };
   for (const FrameCase& c : cases)
   {
      SCOPED_TRACE(c.frames);
      ParticleData data;
      data.animateTexture = true;
      data.animTexFramesString = StringTable::insert(c.frames);
      data.animTexTiling.set(c.x, c.y);
      String error;
      ASSERT_TRUE(data.preload(false, error)) << error.utf8();
      EXPECT_EQ(std::vector<U8>(data.animTexFrames.begin(), data.animTexFrames.end()), c.expected);
      EXPECT_EQ(data.numFrames, c.expected.size());
   }

   // From a packet any list or grid can come: blanks, a range past the cap, a grid past 256 are refused.
   struct BadCase
   {
      const char* frames;
      S32 x, y;
      const char* error;
   };
   // Each of these lies just outside a limit. 0-4096 has 4097 frames, one too many, and 17 * 16 =
   // 272 tiles pass 256. A zero in the tiling would leave no tile to wrap a frame into.
   const std::vector<BadCase> bad = {
      {"  ", 2, 2, "ParticleData() no animTexFrames, invalid datablock"},
      {"0-4096", 2, 2, "ParticleData() animTexFrames range 0-4096 longer than 4096 frames"},
      {"1", 0, 5, "ParticleData() bad value(s) for animTexTiling [0*5], invalid datablock"},
      {"1", 17, 16, "ParticleData() bad value(s) for animTexTiling [17*16], invalid datablock"},
   };
   for (const BadCase& c : bad)
   {
      ParticleData data;
      data.animateTexture = true;
      data.animTexFramesString = StringTable::insert(c.frames);
      data.animTexTiling.set(c.x, c.y);
      String error;
      EXPECT_FALSE(data.preload(false, error));
      EXPECT_STREQ(error.utf8(), c.error);
   }
   // The largest list and grid that are still accepted: 4096 frames and 16 * 16 = 256 tiles, whose
   // last index, 255, still fits a U8.
   ParticleData edge;
   edge.animateTexture = true;
   edge.animTexFramesString = StringTable::insert("0-4095");
   edge.animTexTiling.set(16, 16);
   String error;
   EXPECT_TRUE(edge.preload(false, error));
   EXPECT_EQ(edge.numFrames, 4096u);

   // The UV table of a 3 x 2 grid over skewed corners, against numpy's float32 repeated addition.
   ParticleData uv;
   uv.animateTexture = true;
   uv.animTexFramesString = StringTable::insert("0");
   uv.animTexTiling.set(3, 2);
   uv.texCoords[0].set(0.1f, 0.05f);
   uv.texCoords[1].set(0.0f, 0.9f);
   uv.texCoords[2].set(0.95f, 1.0f);
   uv.texCoords[3].set(0.7f, 0.0f);
   ASSERT_TRUE(uv.preload(false, error));
   std::ostringstream request;
   request << "uv 3 2";
   // Hexadecimal output carries the exact bits of each float. Decimal text could round a corner
   // and shift the whole table, and the comparison below allows no tolerance.
   for (const Point2F& c : uv.texCoords)
      request << " " << std::hexfloat << c.x << " " << c.y;
   const std::vector<std::string> answer = reference::run("effects/particleModel.py", request.str() + "\n");
   ASSERT_EQ(answer.size(), 1u);
   std::istringstream values(answer[0]);
   // A grid of 3 x 2 tiles has 4 x 3 = 12 corner points, shared by neighbouring tiles.
   for (S32 i = 0; i < 12; ++i)
   {
      double x = 0, y = 0;
      values >> x >> y;
      EXPECT_EQ(uv.animTexUVs[i].x, F32(x)) << i;
      EXPECT_EQ(uv.animTexUVs[i].y, F32(y)) << i;
   }
}

TEST_F(ParticleDataTest, TheEmitterPointerTypeAndItsMessages)
{
   ParticleData* particle = declare<ParticleData>("ParticleData", "PdA", "");
   ParticleEmitterData* emitter = declare<ParticleEmitterData>("ParticleEmitterData", "PePtr", "particles = \"PdA\";");
   ASSERT_TRUE(particle && emitter);
   ParticleEmitterData* slot = nullptr;
   ConsoleCapture capture;
   const char* one[] = {"PePtr"};
   Con::setData(TypeParticleEmitterDataPtr, &slot, 0, 1, one);
   EXPECT_EQ(slot, emitter);
   const char* wrong[] = {"PdA"};
   // A name that exists but belongs to another class must clear the slot, not leave the emitter
   // from the call before in it.
   Con::setData(TypeParticleEmitterDataPtr, &slot, 0, 1, wrong);
   EXPECT_EQ(slot, nullptr);
   const char* two[] = {"PePtr", "PePtr"};
   Con::setData(TypeParticleEmitterDataPtr, &slot, 0, 2, two);
   const char* empty[] = {""};
   // The slot is filled again first, so the null checked below can only come from the empty
   // argument. Clearing a pointer this way is normal and prints nothing: the captured texts hold
   // just the two messages of the earlier calls.
   slot = emitter;
   Con::setData(TypeParticleEmitterDataPtr, &slot, 0, 1, empty);
   EXPECT_EQ(slot, nullptr);
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{
                                 "Object 'PdA' is not a member of the 'ParticleEmitterData' data block class",
                                 "Cannot set multiple args to a single pointer."}));
}

class ParticleDeviceTest : public ParticleTest
{
protected:
   void SetUp() override
   {
      ParticleTest::SetUp();
      // The recording session is shared by all tests, so it is emptied before the device is made
      // and starts without the records of an earlier test.
      RecordingSession::get().reset();
      device = D3D9TestDevice::createRecording<TextureTestDevice>();
      ASSERT_NE(device, nullptr);
   }
   void TearDown() override
   {
      // The base fixture cleans up while the device still exists, so datablocks it frees can let
      // go of their buffers and textures; the device is destroyed last.
      ParticleTest::TearDown();
      if (device)
         GFXDevice::destroy();
   }

   // Reads the emitter's index buffer back from the recording device: from the engine's primitive
   // buffer to its D3D9 buffer and on to the stored bytes, two for each index. If a cast fails the
   // expectation reports it and the result is empty, so the caller's size check stops the test.
   static std::vector<U16> indices(ParticleEmitterData& data)
   {
      auto* buffer = dynamic_cast<GFXD3D9PrimitiveBuffer*>(data.primBuff.getPointer());
      EXPECT_NE(buffer, nullptr);
      auto* recorded = buffer ? dynamic_cast<RecordingIndexBuffer*>(buffer->ib) : nullptr;
      EXPECT_NE(recorded, nullptr);
      std::vector<U16> out;
      if (recorded)
      {
         out.resize(recorded->store.bytes.size() / 2);
         std::memcpy(out.data(), recorded->store.bytes.data(), out.size() * 2);
      }
      return out;
   }

   D3D9TestDevice* device = nullptr;
};

TEST_F(ParticleDeviceTest, TheSharedBufferHoldsSixIndicesAQuadAndOnlyGrows)
{
   ParticleData* particle = declare<ParticleData>("ParticleData", "PdLife", "lifetimeMS = 1000;");
   ParticleEmitterData* emitter =
      declare<ParticleEmitterData>("ParticleEmitterData", "PeBuf", "particles = \"PdLife\"; ejectionPeriodMS = 32;");
   ASSERT_TRUE(particle && emitter);
   String error;
   ASSERT_TRUE(emitter->preload(false, error));
   // A particle lives 1000 ms and one is ejected every 32 ms, so about 31 are alive at once, and 8
   // more are kept in reserve: 39 quads.
   EXPECT_EQ(emitter->partListInitSize, 1000u / 32u + 8u);

   std::vector<U16> got = indices(*emitter);
   ASSERT_EQ(got.size(), 6u * 39u);
   for (U16 q = 0; q < 39; ++q)
   {
      // Four vertices belong to a quad, so quad 1 starts at vertex 4 and its indices are 4, 5, 7,
      // 5, 7, 6. Both triangles share the diagonal from the second to the fourth corner.
      const U16 v = U16(q * 4);
      const std::vector<U16> expected = {v, U16(v + 1), U16(v + 3), U16(v + 1), U16(v + 3), U16(v + 2)};
      EXPECT_EQ(std::vector<U16>(got.begin() + q * 6, got.begin() + q * 6 + 6), expected) << q;
   }

   // Another emitter's smaller capacity leaves the buffer as it is; a larger one rebuilds it.
   emitter->allocPrimBuffer(20);
   EXPECT_EQ(emitter->partListInitSize, 39u);
   EXPECT_EQ(indices(*emitter).size(), 6u * 39u);
   emitter->allocPrimBuffer(55);
   EXPECT_EQ(emitter->partListInitSize, 55u);
   EXPECT_EQ(indices(*emitter).size(), 6u * 55u);

   // Lifetimes of days do not ask for more quads than 16-bit indices reach.
   particle->lifetimeMS = 100000000;
   emitter->ejectionPeriodMS = 1;
   // With -1 the size is worked out from the particles' lifetimes and the period, not given by the
   // caller as in the two calls above.
   emitter->allocPrimBuffer(-1);
   EXPECT_EQ(emitter->partListInitSize, ParticleEmitterData::MaxQuads);
}

TEST_F(ParticleDeviceTest, TexturesOfTheParticleAndTheEmitter)
{
   ConsoleCapture capture;
   ParticleData* data = declare<ParticleData>("ParticleData", "PdTex", "textureName = \"first\"; animTexName = \"second\";");
   ASSERT_NE(data, nullptr);
   // Both names set the same file.
   EXPECT_STREQ(data->textureName, "second");

   String error;
   // The missing file is reported only now. Registration accepted the name, because textures are
   // loaded by the client's preload.
   EXPECT_FALSE(data->preload(false, error));
   EXPECT_STREQ(error.utf8(), "Missing particle texture: second");
   char buffer[256] = "";
   // reload repeats the client's loading and returns its message through the caller's buffer, so
   // the text has to be the same as from preload.
   EXPECT_FALSE(data->reload(buffer));
   EXPECT_STREQ(buffer, "Missing particle texture: second");
   // The console method drops the result.
   EXPECT_STREQ(Con::evaluate("return PdTex.reload();"), "");

   ParticleEmitterData emitter;
   emitter.textureName = StringTable::insert("missing/emitter");
   emitter.dataBlockIds.push_back(data->getId());
   // The particle in the list has a missing texture too, but the message that comes back is about
   // the emitter's own.
   EXPECT_FALSE(emitter.preload(false, error));
   EXPECT_STREQ(error.utf8(), "Missing particle emitter texture: missing/emitter");
   // A server preload loads nothing.
   EXPECT_TRUE(data->preload(true, error));
}

