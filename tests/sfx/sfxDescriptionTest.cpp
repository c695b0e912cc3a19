// The sound description's ranges.
#include "sfx/sfxDescription.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
   // One row of the table: a change to a default description, and what has to hold after
   // validate(). Functions are used instead of plain values because rows touch different fields,
   // some of them two at once.
   struct ValidateCase
   {
      const char* name;
      std::function<void(SFXDescription&)> set;
      std::function<void(const SFXDescription&)> check;
   };

   // Most values out of range move to the nearest limit, but a pitch of zero or less becomes 1,
   // the neutral value, and not the lower end of a range.
   TEST(SFXDescriptionTest, ValidateBringsEveryFieldIntoItsRange)
   {
      // Some limits depend on another field. The maximum distance has to exceed the reference
      // distance, so 10 and 10 give 10.01, and so do 10 and 5. The outside cone may not be
      // narrower than the inside one, so 45 with an inside angle of 90 becomes 90. Channels run
      // from 0 to 31, packet size and read-ahead from 1 to 255. The 10.01 is compared with a float
      // tolerance because it comes from rounded arithmetic.
      const ValidateCase cases[] = {
         {"volume above 1", [](SFXDescription& d) { d.mVolume = 1.5f; }, [](const SFXDescription& d) { EXPECT_EQ(d.mVolume, 1.0f); }},
         {"negative volume", [](SFXDescription& d) { d.mVolume = -0.2f; }, [](const SFXDescription& d) { EXPECT_EQ(d.mVolume, 0.0f); }},
         {"pitch 0", [](SFXDescription& d) { d.mPitch = 0.0f; }, [](const SFXDescription& d) { EXPECT_EQ(d.mPitch, 1.0f); }},
         {"negative pitch", [](SFXDescription& d) { d.mPitch = -3.0f; }, [](const SFXDescription& d) { EXPECT_EQ(d.mPitch, 1.0f); }},
         {"negative reference distance", [](SFXDescription& d) { d.mReferenceDistance = -5.0f; },
          [](const SFXDescription& d) { EXPECT_EQ(d.mReferenceDistance, 0.0f); }},
         {"maximum equal to reference", [](SFXDescription& d) { d.mReferenceDistance = 10.0f; d.mMaxDistance = 10.0f; },
          [](const SFXDescription& d) { EXPECT_FLOAT_EQ(d.mMaxDistance, 10.01f); }},
         {"maximum below reference", [](SFXDescription& d) { d.mReferenceDistance = 10.0f; d.mMaxDistance = 5.0f; },
          [](const SFXDescription& d) { EXPECT_FLOAT_EQ(d.mMaxDistance, 10.01f); }},
         {"inside cone 400", [](SFXDescription& d) { d.mConeInsideAngle = 400; },
          [](const SFXDescription& d) { EXPECT_EQ(d.mConeInsideAngle, 360); }},
         {"outside cone below inside", [](SFXDescription& d) { d.mConeInsideAngle = 90; d.mConeOutsideAngle = 45; },
          [](const SFXDescription& d) { EXPECT_EQ(d.mConeInsideAngle, 90); EXPECT_EQ(d.mConeOutsideAngle, 90); }},
         {"outside cone 500", [](SFXDescription& d) { d.mConeOutsideAngle = 500; },
          [](const SFXDescription& d) { EXPECT_EQ(d.mConeOutsideAngle, 360); }},
         {"cone volume above 1", [](SFXDescription& d) { d.mConeOutsideVolume = 2.0f; },
          [](const SFXDescription& d) { EXPECT_EQ(d.mConeOutsideVolume, 1.0f); }},
         {"channel 40", [](SFXDescription& d) { d.mChannel = 40; }, [](const SFXDescription& d) { EXPECT_EQ(d.mChannel, 31); }},
         {"channel -1", [](SFXDescription& d) { d.mChannel = -1; }, [](const SFXDescription& d) { EXPECT_EQ(d.mChannel, 0); }},
         {"negative fades", [](SFXDescription& d) { d.mFadeInTime = -1.0f; d.mFadeOutTime = -2.0f; },
          [](const SFXDescription& d) { EXPECT_EQ(d.mFadeInTime, 0.0f); EXPECT_EQ(d.mFadeOutTime, 0.0f); }},
         {"packet of 0 seconds", [](SFXDescription& d) { d.mStreamPacketSize = 0; },
          [](const SFXDescription& d) { EXPECT_EQ(d.mStreamPacketSize, 1); }},
         {"packet of 300 seconds", [](SFXDescription& d) { d.mStreamPacketSize = 300; },
          [](const SFXDescription& d) { EXPECT_EQ(d.mStreamPacketSize, 255); }},
         {"read-ahead 0", [](SFXDescription& d) { d.mStreamReadAhead = 0; },
          [](const SFXDescription& d) { EXPECT_EQ(d.mStreamReadAhead, 1); }},
         {"negative read-ahead", [](SFXDescription& d) { d.mStreamReadAhead = -5; },
          [](const SFXDescription& d) { EXPECT_EQ(d.mStreamReadAhead, 1); }},
         {"read-ahead 1000", [](SFXDescription& d) { d.mStreamReadAhead = 1000; },
          [](const SFXDescription& d) { EXPECT_EQ(d.mStreamReadAhead, 255); }},
         {"defaults", [](SFXDescription&) {},
          [](const SFXDescription& d) {
             // The defaults already lie inside their ranges, so validate() must leave them as they
             // are. Changing a default means changing this row too.
             EXPECT_EQ(d.mVolume, 1.0f);
             EXPECT_EQ(d.mMaxDistance, 100.0f);
             EXPECT_EQ(d.mConeOutsideAngle, 360);
             EXPECT_EQ(d.mStreamPacketSize, 8);
             EXPECT_EQ(d.mStreamReadAhead, 3);
          }},
      };
      for (const ValidateCase& c : cases)
      {
         SCOPED_TRACE(c.name);
         // A new description for each row, so that a field changed by one case cannot influence
         // the next.
         SFXDescription description;
         c.set(description);
         // Nothing is corrected when a field is assigned; the value stays out of range until this
         // call.
         description.validate();
         c.check(description);
      }
   }
}
