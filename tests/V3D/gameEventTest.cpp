// The game's sound and mission events in their network form: a positioned sound's rotation against an
// outside reader's 8-bit quantisation (soundEvent.py), no rotation without a cone, and an unknown profile.
#include "pythonReference.h"

#include "V3D/gameConnection.h"
#include "V3D/gameConnectionEvents.h"
#include "core/stream/bitStream.h"
#include "math/mQuat.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
   class GameEventTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         coned = makeDescription(90, 180);
         plain = makeDescription(0, 0);
         conedProfile = makeProfile(coned);
         plainProfile = makeProfile(plain);
         connection = new GameConnection;
         ASSERT_TRUE(connection->registerObject());
      }
      void TearDown() override
      {
         connection->deleteObject();
         for (SimObject* object : std::vector<SimObject*>{conedProfile, plainProfile, coned, plain})
            object->deleteObject();
      }
      static SFXDescription* makeDescription(S32 inside, S32 outside)
      {
         auto* description = new SFXDescription;
         description->mConeInsideAngle = inside;
         description->mConeOutsideAngle = outside;
         EXPECT_TRUE(description->assignId());
         EXPECT_TRUE(description->registerObject());
         return description;
      }
      static SFXProfile* makeProfile(SFXDescription* description)
      {
         auto* profile = new SFXProfile(description, "sound/tone.wav", false);
         EXPECT_TRUE(profile->assignId());
         EXPECT_TRUE(profile->registerObject());
         return profile;
      }

      SFXDescription* coned = nullptr;
      SFXDescription* plain = nullptr;
      SFXProfile* conedProfile = nullptr;
      SFXProfile* plainProfile = nullptr;
      GameConnection* connection = nullptr;
   };

   std::string floatText(F32 value)
   {
      char text[32];
      std::snprintf(text, sizeof(text), "%.9g", value);
      return text;
   }
}

TEST_F(GameEventTest, APositionedSoundsRotationTravelsAsEightBitsAComponentAndOnlyWithACone)
{
   struct Case
   {
      Point3F axis;
      F32 angle;
      Point3F position;
   };
   const Case cases[] = {
      {{0, 0, 1}, 0.0f, {0, 0, 0}},           {{0, 0, 1}, 1.0f, {3, 4, 5}},
      {{1, 0, 0}, 2.5f, {-100, 20, 0.5f}},    {{1, 1, 1}, -1.2f, {1000, -1000, 7}},
      {{0.3f, -0.4f, 0.8f}, 3.1f, {0, 0, 0}}, {{0, 1, 0}, 6.0f, {1e6f, 0, 0}}, // far: the point's full form
   };
   for (SFXProfile* profile : {conedProfile, plainProfile})
      for (const Case& c : cases)
      {
         SCOPED_TRACE(std::string(profile == conedProfile ? "coned " : "plain ") + floatText(c.angle));
         Point3F axis = c.axis;
         axis.normalize();
         MatrixF transform;
         QuatF(axis, c.angle).setMatrix(&transform);
         transform.setPosition(c.position);
         QuatF rotation(transform);
         rotation.normalize();

         Sim3DAudioEvent sent(profile, &transform);
         std::vector<U8> bytes(64, 0);
         BitStream out(bytes.data(), S32(bytes.size()));
         sent.pack(connection, &out);
         ASSERT_FALSE(out.hasError());

         const std::vector<std::string> lines = reference::run(
            "soundEvent.py", "event " + reference::hex(bytes.data(), out.getPosition()) + " " + floatText(rotation.x) + " " +
                                floatText(rotation.y) + " " + floatText(rotation.z) + " " + floatText(rotation.w) + "\n");
         ASSERT_GE(lines.size(), 3u);
         EXPECT_EQ(lines[0], "profile " + std::to_string(profile->getId()));
         if (profile == conedProfile)
         {
            ASSERT_EQ(lines.size(), 5u);
            EXPECT_EQ(lines[1].substr(9), lines[2].substr(9)) << lines[1] << " / " << lines[2];
         }
         else
            EXPECT_EQ(lines[1], "rotation none");

         // Read back: the rotation the bits give (none without a cone) and the position within its step.
         Sim3DAudioEvent received;
         BitStream in(bytes.data(), S32(bytes.size()));
         received.unpack(connection, &in);
         EXPECT_EQ(received.getProfile(), profile);
         EXPECT_EQ(received.hasRotation(), profile == conedProfile);
         QuatF back(received.getTransform());
         if (profile == conedProfile)
         {
            // Each component within one 8-bit step, the sign of w kept apart.
            EXPECT_NEAR(back.x, rotation.x, 2.0f / 255.0f + 1e-5f);
            EXPECT_NEAR(back.y, rotation.y, 2.0f / 255.0f + 1e-5f);
            EXPECT_NEAR(back.z, rotation.z, 2.0f / 255.0f + 1e-5f);
            EXPECT_NEAR(std::fabs(back.dot(rotation)), 1.0f, 0.02f);
         }
         const Point3F position = received.getTransform().getPosition();
         EXPECT_NEAR(position.x, c.position.x, 0.5f);
         EXPECT_NEAR(position.y, c.position.y, 0.5f);
         EXPECT_NEAR(position.z, c.position.z, 0.5f);
         if (profile == plainProfile)
            for (S32 col = 0; col < 3; ++col)
               EXPECT_EQ(received.getTransform().getColumn3F(col), MatrixF(true).getColumn3F(col));
      }
}

TEST_F(GameEventTest, AProfileTheClientLacksPlaysNothing)
{
   struct Case
   {
      U32 id;
      bool known;
   };
   for (const Case& c : {Case{conedProfile->getId(), true}, Case{1000, false}, Case{coned->getId(), false}})
   {
      SCOPED_TRACE(c.id);
      std::vector<U8> bytes(32, 0);
      BitStream out(bytes.data(), S32(bytes.size()));
      out.writeInt(S32(c.id - 3), 10);
      BitStream in(bytes.data(), S32(bytes.size()));
      Sim2DAudioEvent event;
      event.unpack(connection, &in);
      EXPECT_EQ(event.getProfile() != nullptr, c.known);
      event.process(connection); // no sound system here; a missing profile is never touched
   }
}

TEST_F(GameEventTest, TheMissionChecksumReachesTheClientWhole)
{
   for (U32 crc : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0xDEADBEEFu})
   {
      SCOPED_TRACE(crc);
      SetMissionCRCEvent sent(crc);
      std::vector<U8> bytes(8, 0);
      BitStream out(bytes.data(), S32(bytes.size()));
      sent.pack(connection, &out);
      BitStream in(bytes.data(), S32(bytes.size()));
      SetMissionCRCEvent received;
      received.unpack(connection, &in);
      received.process(connection);
      EXPECT_EQ(U32(connection->getMissionCRC()), crc);
   }
}
