// TimeOfDay: both orbits and the clock's rates against sunReference.py, the wrap of the time, the
// protected setters and console methods, the server's elevation events, the signal and the update bits.
#include "sunTestSupport.h"

#include "../console/consoleCapture.h"

#include <cmath>
#include <limits>

using namespace suntest;

namespace
{
   constexpr double Pi = 3.141592653589793;

   // The factor is applied in double, so the conversion adds no F32 rounding of its own to
   // comparisons as tight as 1e-4 degrees.
   double degrees(F32 radians) { return double(radians) * 180.0 / Pi; }

   // Writes by field name, the way a script assignment does, so a field's protected setter runs.
   // Tests that assign a member such as mTimeOfDay directly skip that setter and its dirty bit.
   void setField(SimObject* object, const char* name, const char* value)
   {
      object->setDataField(StringTable::insert(name), nullptr, value);
   }

   // `method` is the whole call text with its arguments, such as "setDayLength(30)". The object is
   // addressed by its id, so it needs no name.
   std::string call(SimObject* object, const std::string& method)
   {
      return Con::evaluate(("return " + std::to_string(object->getId()) + "." + method + ";").c_str());
   }

   /// Places the sun at time `from` and then `to`, so that the next updateEvents sees that step.
   void step(TimeOfDay* tod, F32 from, F32 to)
   {
      tod->mTimeOfDay = from;
      // Both calls are needed: this one turns `from` into an elevation, and the second leaves that
      // behind as the previous elevation, which updateEvents compares with the new one.
      tod->updatePosition();
      tod->mTimeOfDay = to;
      tod->updatePosition();
   }

   /// The "onTimeEvent" calls since the last reset, as "id,time,elevation;" each.
   const char* firedEvents() { return Con::getVariable("$SunTestEvents"); }
   // The script handler only appends, so whatever was recorded earlier has to be cleared before
   // the action under test.
   void resetEvents() { Con::setVariable("$SunTestEvents", ""); }
}

class TimeOfDayTest : public SunTest
{
protected:
   void SetUp() override
   {
      SunTest::SetUp();
      // Appending instead of overwriting keeps both the number of calls and their order. The
      // handler does not record %this, so events of different objects end up in the same string.
      Con::evaluate("function TimeOfDay::onTimeEvent(%this, %id, %time, %elevation)"
                    "{ $SunTestEvents = $SunTestEvents @ %id @ \",\" @ %time @ \",\" @ %elevation @ \";\"; }");
      resetEvents();
   }
   // `fields` is script text placed in the object's body, such as "play = false;". Callers check
   // the result for null before using it.
   TimeOfDay* server(const std::string& fields = "") { return serverObject<TimeOfDay>("TimeOfDay", fields); }
};

TEST_F(TimeOfDayTest, BothOrbitsMatchTheReference)
{
   struct Case
   {
      // An override other than 0 selects the simple orbit, a negative one such as -0.5 included; 0
      // selects the real orbit, which depends on the tilt.
      F32 tilt, override, time;
   };
   const Case cases[] = {{23.44f, 1.0f, 0.0f},  {23.44f, 1.0f, 0.25f}, {23.44f, 1.0f, 0.6f},  {23.44f, -0.5f, 0.9f},
                         {23.44f, 0.0f, 0.0f},  {23.44f, 0.0f, 0.25f}, {23.44f, 0.0f, 0.5f},  {23.44f, 0.0f, 0.1f},
                         {23.44f, 0.0f, 0.8f},  {10.0f, 0.0f, 0.33f},  {0.0f, 0.0f, 0.125f}};
   TimeOfDay* tod = server();
   ASSERT_NE(tod, nullptr);
   std::string requests;
   // One request line per case goes out in a single batch, and answers are matched by index.
   // std::to_string keeps six decimals, enough for these values; a case with more digits would
   // give the reference a different input.
   for (const Case& c : cases)
      requests += "orbit " + std::to_string(c.tilt) + " " + std::to_string(c.override) + " " + std::to_string(c.time) + "\n";
   const std::vector<std::string> answers = reference(requests);
   ASSERT_EQ(answers.size(), std::size(cases));
   for (size_t i = 0; i < std::size(cases); ++i)
   {
      // The members are written directly, so elevation and azimuth stay those of the last case
      // until updatePosition is called.
      tod->mAxisTilt = cases[i].tilt;
      tod->mAzimuthOverride = cases[i].override;
      tod->mTimeOfDay = cases[i].time;
      tod->updatePosition();
      const std::vector<double> want = numbers(answers[i]);
      // Each answer holds the elevation and then the azimuth, both in radians.
      ASSERT_EQ(want.size(), 2u);
      EXPECT_NEAR(tod->getElevation(), want[0], 1e-6) << answers[i];
      EXPECT_NEAR(tod->getAzimuth(), want[1], 1e-6) << answers[i];
   }

   // The real orbit's landmarks: noon at 90 - tilt, sunrise at a quarter day, midnight below.
   tod->mAzimuthOverride = 0.0f;
   tod->mAxisTilt = 23.44f;
   // Time 0 is noon on this orbit, with 90 - 23.44 = 66.56 degrees. On the simple orbit time 0 is
   // elevation 0 and the sun stands at 90 at time 0.25.
   for (const auto& [time, elevation] : {std::pair{0.0f, 66.56}, {0.25f, 0.0}, {0.5f, -66.56}})
   {
      tod->mTimeOfDay = time;
      tod->updatePosition();
      EXPECT_NEAR(degrees(tod->getElevation()), elevation, 1e-4) << time;
   }
   // The simple orbit: the elevation is the time as a full circle, the azimuth the override itself.
   tod->mAzimuthOverride = 2.5f;
   tod->mTimeOfDay = 0.25f;
   tod->updatePosition();
   EXPECT_NEAR(degrees(tod->getElevation()), 90.0, 1e-4);
   // The azimuth is compared exactly because the override is handed through without any
   // arithmetic.
   EXPECT_EQ(tod->getAzimuth(), 2.5f);
}

TEST_F(TimeOfDayTest, TheClockRunsAtTheDayRateUntil190DegreesThenAtTheNightRate)
{
   TimeOfDay* tod = server();
   ASSERT_NE(tod, nullptr);
   EXPECT_EQ(tod->getTime(), 0.5f) << "the server starts at startTime";
   // Starting from 0 puts the object where the reference starts its clock; the server's own 0.5
   // would already be half a day on.
   tod->mTimeOfDay = 0.0f;
   tod->updatePosition();

   const int steps = 150;
   // The request gives a day of 120 s, the day and night rates 1 and 1.5, the frame length, the
   // number of frames and the start time. The object runs on its defaults, so changing one of
   // those defaults breaks this comparison.
   const std::vector<std::string> answer = reference("clock 120 1 1.5 0.5 " + std::to_string(steps) + " 0\n");
   ASSERT_EQ(answer.size(), 1u);
   const std::vector<double> want = numbers(answer[0]);
   ASSERT_EQ(want.size(), size_t(steps));
   int firstNightStep = -1;
   for (int i = 0; i < steps; ++i)
   {
      const F32 before = tod->getTime();
      tod->advanceTime(0.5f);
      // For times between 0.5 and 1 this tolerance is less than two F32 steps, so even a small
      // error in the rate adds up to a failure within the 150 frames.
      ASSERT_NEAR(tod->getTime(), want[i], 1e-7) << "frame " << i;
      // A day frame adds 0.5 / 120 = 0.00417 and a night frame 0.00625. The factor 1.25 puts the
      // threshold halfway, at 0.00521. Frame 126 starts at 63.0 s, which is 189 degrees, and so
      // still counts as day; frame 127 starts at 190.5.
      if (firstNightStep < 0 && tod->getTime() - before > 0.5f * 1.25f / 120.0f)
         firstNightStep = i;
   }
   // 190 / 360 of a 120 s day is 63.33 s: the first frame that starts past it runs 1.5 times as fast.
   EXPECT_EQ(firstNightStep, 127) << "frames of 0.5 s: 63.5 s have passed when the night rate starts";
}

TEST_F(TimeOfDayTest, TimesAboveOneWrapInOneStepAndNonFiniteTimesCountAsZero)
{
   const F32 inf = std::numeric_limits<F32>::infinity();
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   // Times above 1 land in (0, 1]: 2.5 gives 0.5, but whole numbers such as 2 and 7 give 1 and not
   // 0. 1e30 is a whole number as well, as every F32 of that size is. The value -0.5 is left as it
   // is.
   const std::pair<F32, F32> times[] = {{1.0f, 1.0f},  {2.0f, 1.0f},   {2.5f, 0.5f},  {1.25f, 0.25f},
                                        {7.0f, 1.0f},  {1e30f, 1.0f},  {-0.5f, -0.5f}, {0.3f, 0.3f},
                                        {inf, 0.0f},   {-inf, 0.0f},   {nan, 0.0f}};
   for (const auto& [in, out] : times)
      EXPECT_FLOAT_EQ(TimeOfDay::wrapTime(in), out) << in;

   // Angles follow the same pattern above 360, where 720 gives 360 and not 0. Unlike times,
   // negative angles are brought up into the circle: -10 gives 350 and -360 gives 0.
   const std::pair<F32, F32> angles[] = {{-10.0f, 350.0f}, {-360.0f, 0.0f}, {-370.0f, 350.0f}, {0.0f, 0.0f},
                                         {360.0f, 360.0f}, {370.0f, 10.0f}, {720.0f, 360.0f},  {inf, 0.0f},
                                         {nan, 0.0f}};
   for (const auto& [in, out] : angles)
      EXPECT_FLOAT_EQ(TimeOfDay::wrapDegrees(in), out) << in;
   // Only the range is checked here, closed at both ends because 360 is a valid result.
   const F32 huge = TimeOfDay::wrapDegrees(-3e38f);
   EXPECT_TRUE(huge >= 0.0f && huge <= 360.0f) << huge;

   // Through the clock: a huge time from a script is brought back at once instead of stepping for ever.
   TimeOfDay* tod = server("dayLength = 1e-30;");
   ASSERT_NE(tod, nullptr);
   tod->mTimeOfDay = 2.5f;
   tod->mDayLen = 120.0f;
   // Zero seconds add nothing to the time, so what is seen is the wrap alone, from 2.5 to 0.5.
   tod->advanceTime(0.0f);
   EXPECT_FLOAT_EQ(tod->getTime(), 0.5f);
   tod->mDayLen = 1e-30f;
   // One second of a 1e-30 s day is about 1e30 days. Subtracting 1 from such an F32 does not
   // change it, so a loop of single days would not end.
   tod->advanceTime(1.0f);
   EXPECT_TRUE(tod->getTime() >= 0.0f && tod->getTime() <= 1.0f) << tod->getTime();
}

TEST_F(TimeOfDayTest, ProtectedSettersStoreTheValueThemselvesAndMarkTheObject)
{
   struct Case
   {
      const char* field;
      const char* value;
      // Whether the setter is expected to set the update bit.
      bool marks;
   };
   // The order matters: "50" comes before "0", so that the refused 0 has a known value to leave in
   // place, and "yes" follows "2", so that the false it reads as cannot be left over from the case
   // before.
   const Case cases[] = {{"dayLength", "50", true}, {"dayLength", "0", false}, {"time", "0.75", true},
                         {"play", "TRUE", true},    {"play", "0", true},       {"play", "2", true},
                         {"play", "yes", true}};
   TimeOfDay* tod = server();
   ASSERT_NE(tod, nullptr);
   for (const Case& c : cases)
   {
      // Bits from creation or from the previous case would hide a setter that marks nothing. The
      // mask is then compared as a whole, so a setter that marks an extra bit fails too.
      tod->clearMaskBits(~0u);
      setField(tod, c.field, c.value);
      EXPECT_EQ(tod->getDirtyMask(), c.marks ? TimeOfDay::TimeOfDayUpdateMask : 0u) << c.field << " " << c.value;
      if (std::string(c.field) == "play")
         EXPECT_EQ(tod->mPlay, std::string(c.value) == "TRUE" || std::string(c.value) == "2") << c.value;
   }
   EXPECT_EQ(tod->mDayLen, 50.0f) << "0 was ignored";
   EXPECT_EQ(tod->getTime(), 0.75f);

   ConsoleCapture console;
   tod->clearMaskBits(~0u);
   // The method refuses 0 just as the field does, keeping the old value and leaving the mask
   // empty, but it also prints a message.
   call(tod, "setDayLength(0)");
   EXPECT_TRUE(console.contains("setDayLength( time ): time must not equal zero.")) << ::testing::PrintToString(console.texts());
   EXPECT_EQ(tod->mDayLen, 50.0f);
   EXPECT_EQ(tod->getDirtyMask(), 0u);

   const std::pair<const char*, const char*> methods[] = {{"setDayLength(30)", "30"},
                                                          {"setTimeOfDay(0.125)", "0.125"},
                                                          {"setPlay(\"false\")", "0"},
                                                          {"setPlay(\"True\")", "1"}};
   for (const auto& [method, value] : methods)
   {
      tod->clearMaskBits(~0u);
      call(tod, method);
      EXPECT_EQ(tod->getDirtyMask(), TimeOfDay::TimeOfDayUpdateMask) << method;
      // Cuts the name out between "set" and the parenthesis: in "setDayLength(30)" the '(' is at
      // index 12, so 9 characters from index 3 give "DayLength".
      const std::string field = std::string(method).substr(3, std::string(method).find('(') - 3);
      const char* name = field == "DayLength" ? "dayLength" : field == "TimeOfDay" ? "time" : "play";
      // Comparing numbers instead of text keeps the check independent of how the field prints its
      // value.
      EXPECT_EQ(dAtof(tod->getDataField(StringTable::insert(name), nullptr)), dAtof(value)) << method;
   }
   tod->clearMaskBits(~0u);
   call(tod, "addTimeOfDayEvent(45, \"noonish\")");
   EXPECT_EQ(tod->getDirtyMask(), 0u) << "an event is not a setting";
   ASSERT_EQ(tod->getEvents().size(), 1u);
   EXPECT_EQ(tod->getEvents()[0].triggerElevation, 45.0f);
}

TEST_F(TimeOfDayTest, PlayFalseFreezesTheClockTheSunAndTheListeners)
{
   TimeOfDay* tod = server("play = false;");
   ASSERT_NE(tod, nullptr);
   // The ghost receives play = false with this update, so both sides are frozen before the loop
   // starts.
   TimeOfDay* ghost = ghostFrom<TimeOfDay>(pack(tod, TimeOfDay::TimeOfDayUpdateMask));
   ASSERT_NE(ghost, nullptr);
   std::vector<SignalRecorder::Heard> heard;
   // The recorder is created after the ghost because unpacking the first update already triggers
   // the signal, and `heard` has to start empty.
   SignalRecorder recorder(1, &heard);
   const F32 time = ghost->getTime(), elevation = ghost->getElevation();
   for (int i = 0; i < 10; ++i)
   {
      tod->advanceTime(1.0f);
      ghost->advanceTime(1.0f);
   }
   EXPECT_EQ(ghost->getTime(), time);
   EXPECT_EQ(ghost->getElevation(), elevation);
   EXPECT_TRUE(heard.empty());

   // The clock still moves by hand, and the client's sun follows once the update arrives.
   call(tod, "setTimeOfDay(0.2)");
   EXPECT_EQ(tod->getTime(), 0.2f);
   // Packing with the dirty mask sends just what setTimeOfDay marked. At time 0.2 the simple orbit
   // gives 0.2 * 360 = 72 degrees.
   unpack(ghost, pack(tod, tod->getDirtyMask()));
   EXPECT_EQ(ghost->getTime(), 0.2f);
   EXPECT_NEAR(degrees(ghost->getElevation()), 72.0, 1e-4);
   ASSERT_EQ(heard.size(), 1u);
   EXPECT_EQ(heard[0].object, ghost);
   EXPECT_EQ(heard[0].time, 0.2f);
}

TEST_F(TimeOfDayTest, EventsFireWhenTheElevationPassesTheirTrigger)
{
   struct Case
   {
      const char* what;
      F32 azimuthOverride, from, to;
      std::vector<F32> triggers;
      // An event's identifier is its index in `triggers`. Identifiers are joined without a
      // separator, so a case can hold at most ten triggers.
      const char* fired; // identifiers, in firing order
   };
   // The previous elevation is excluded and the new one included. From 0.24 to 0.26 the sun goes
   // from 86.4 to 93.6 degrees, so 90 fires, while 45 and 100 do not. From 0.99 to 0.01 it goes
   // from 356.4 through 360 to 3.6, which takes in 358, 3 and 0.5. In the real-orbit fall, 80 and
   // -80 lie outside the stretch between the two elevations and fire; 46 lies inside it and does
   // not.
   const Case cases[] = {
      {"rising past 90", 1.0f, 0.24f, 0.26f, {90.0f, 45.0f, 100.0f}, "0"},
      {"wrapping past 0", 1.0f, 0.99f, 0.01f, {0.0f, 180.0f}, "0"},
      {"several in order of addition", 1.0f, 0.99f, 0.01f, {358.0f, 3.0f, 100.0f, 0.5f}, "013"},
      {"equal to the previous elevation", 1.0f, 0.25f, 0.3f, {90.0f}, ""},
      {"a real-orbit fall counts as a wrap", 0.0f, 0.1f, 0.11f, {80.0f, 46.0f, -80.0f}, "02"},
   };
   for (const Case& c : cases)
   {
      TimeOfDay* tod = server();
      ASSERT_NE(tod, nullptr);
      for (size_t i = 0; i < c.triggers.size(); ++i)
         tod->addTimeOfDayEvent(c.triggers[i], std::to_string(i).c_str());
      // The override has to be set before the step, because updatePosition uses it to choose the
      // orbit.
      tod->mAzimuthOverride = c.azimuthOverride;
      step(tod, c.from, c.to);
      resetEvents();
      tod->updateEvents();
      std::string ids;
      // Splits the record at ';' and keeps what stands before the first ',', so an entry for event
      // 0 adds "0". The lambda returns by value, and the loop keeps that vector alive until it
      // ends.
      for (const std::string& entry : [&] {
              std::vector<std::string> parts;
              std::istringstream in(firedEvents());
              for (std::string part; std::getline(in, part, ';');)
                 parts.push_back(part.substr(0, part.find(',')));
              return parts;
           }())
         ids += entry;
      EXPECT_EQ(ids, c.fired) << c.what;
   }

   // A trigger equal to the new elevation fires.
   TimeOfDay* tod = server();
   ASSERT_NE(tod, nullptr);
   step(tod, 0.2f, 0.25f);
   // The trigger is taken from the object's own elevation, since a typed 90 could differ from it
   // by a rounding step.
   tod->addTimeOfDayEvent(F32(degrees(tod->getElevation())), "exact");
   resetEvents();
   tod->updateEvents();
   EXPECT_EQ(std::string(firedEvents()).substr(0, 6), "exact,");
}

TEST_F(TimeOfDayTest, EventArgumentsAreTheTimeAndTheElevationInDegrees)
{
   TimeOfDay* tod = server();
   ASSERT_NE(tod, nullptr);
   tod->addTimeOfDayEvent(-10.5f, "dusk");
   // The sun moves from -11 to -10 degrees and passes the trigger at -10.5. The handler gets the
   // elevation as 350, while the time stays negative.
   step(tod, -11.0f / 360.0f, -10.0f / 360.0f);
   tod->updateEvents();
   char time[32];
   std::snprintf(time, sizeof(time), "%g", -10.0f / 360.0f);
   EXPECT_EQ(std::string(firedEvents()), "dusk," + std::string(time) + ",350;");

   // Driven by the clock: an event at 90 fires once, in the frame whose update passes time 0.25.
   tod = server();
   ASSERT_NE(tod, nullptr);
   tod->addTimeOfDayEvent(90.0f, "noon");
   tod->mTimeOfDay = 0.001f;
   tod->updatePosition();
   resetEvents();
   int firedAt = -1;
   // At most 1.5 / 120 of a day passes per frame, and the night rate applies to only part of the
   // run, so 100 frames end before time 1 and pass noon once.
   for (int frame = 0; frame < 100; ++frame)
   {
      const F32 before = tod->getTime();
      tod->advanceTime(1.0f);
      if (firedAt < 0 && *firedEvents())
      {
         firedAt = frame;
         // Together the two checks show that the event fires in the very frame that crosses 0.25,
         // neither before nor after it.
         EXPECT_LT(before, 0.25f);
         EXPECT_GE(tod->getTime(), 0.25f);
      }
   }
   EXPECT_GE(firedAt, 0);
   // The first ';' is also the last character only if there is exactly one entry.
   EXPECT_EQ(std::string(firedEvents()).find(';'), std::string(firedEvents()).size() - 1) << "fired once";

   // A client object keeps its events to itself.
   TimeOfDay* ghost = ghostFrom<TimeOfDay>(pack(tod, TimeOfDay::TimeOfDayUpdateMask));
   ASSERT_NE(ghost, nullptr);
   ghost->addTimeOfDayEvent(90.0f, "client");
   ghost->mTimeOfDay = 0.2f;
   ghost->updatePosition();
   resetEvents();
   for (int frame = 0; frame < 20; ++frame)
      ghost->advanceTime(1.0f);
   // Twenty seconds bring the time from 0.2 to about 0.37. This check shows that the trigger was
   // passed, which gives the empty record its meaning.
   EXPECT_GT(ghost->getTime(), 0.25f);
   EXPECT_STREQ(firedEvents(), "");
}

TEST_F(TimeOfDayTest, OnlyClientObjectsTriggerTheSignalAndListenersRunInOrder)
{
   // Declared before the recorders, the vector outlives them, since they hold a pointer to it.
   std::vector<SignalRecorder::Heard> heard;
   SignalRecorder first(1, &heard);
   SignalRecorder second(2, &heard);
   // Registered last but expected to run first: its order value of 0.25 puts it ahead of the two
   // with the default order, which keep the order of their registration.
   SignalRecorder early(0, &heard, 0.25f);

   TimeOfDay* tod = server();
   ASSERT_NE(tod, nullptr);
   tod->updatePosition();
   tod->advanceTime(1.0f);
   EXPECT_TRUE(heard.empty()) << "a server object never triggers the signal";

   TimeOfDay* ghost = ghostFrom<TimeOfDay>(pack(tod, TimeOfDay::TimeOfDayUpdateMask));
   ASSERT_NE(ghost, nullptr);
   ASSERT_EQ(heard.size(), 3u) << "the update ran updatePosition";
   heard.clear();
   ghost->advanceTime(1.0f);
   ASSERT_EQ(heard.size(), 3u);
   // Each listener already sees the advanced time, so the time is stored before the signal goes
   // out.
   for (size_t i = 0; i < 3; ++i)
   {
      EXPECT_EQ(heard[i].listener, int(i));
      EXPECT_EQ(heard[i].object, ghost);
      EXPECT_EQ(heard[i].time, ghost->getTime());
   }
}

TEST_F(TimeOfDayTest, TheUpdateCarriesEverySettingAsTheReferenceReadsIt)
{
   TimeOfDay* tod = server("startTime = 0.3; dayLength = 77.5; axisTilt = 12.25; azimuthOverride = -1.5; "
                           "dayScale = 2; nightScale = 0.25; play = 0;");
   ASSERT_NE(tod, nullptr);
   // The current time is made to differ from startTime, so that mixing up the two fields in the
   // packet would show.
   tod->mTimeOfDay = 0.4f;
   const std::vector<U8> full = pack(tod, TimeOfDay::TimeOfDayUpdateMask);
   const std::vector<U8> none = pack(tod, 0);
   const std::vector<std::string> answers = reference("todpacket " + hex(full) + "\ntodpacket " + hex(none) + "\n");
   ASSERT_EQ(answers.size(), 2u);
   // The 226 bits are seven 32-bit floats, one bit for play and one flag for the group. With an
   // empty mask just that flag is left, hence bits=1 below. 0.300000012 is 0.3 as an F32 printed
   // to nine digits.
   EXPECT_EQ(answers[0], "startTime=0.300000012 dayLength=77.5 time=0.400000006 axisTilt=12.25 azimuthOverride=-1.5 "
                         "dayScale=2 nightScale=0.25 play=0 bits=226");
   EXPECT_EQ(answers[1], "empty=1 bits=1");

   TimeOfDay* ghost = ghostFrom<TimeOfDay>(full);
   ASSERT_NE(ghost, nullptr);
   // Exact comparisons are possible because the floats travel with all their 32 bits.
   EXPECT_EQ(ghost->mStartTimeOfDay, 0.3f);
   EXPECT_EQ(ghost->mDayLen, 77.5f);
   EXPECT_EQ(ghost->getTime(), 0.4f) << "a client takes the server's time, not startTime";
   EXPECT_EQ(ghost->mAxisTilt, 12.25f);
   EXPECT_EQ(ghost->mDayScale, 2.0f);
   EXPECT_EQ(ghost->mNightScale, 0.25f);
   EXPECT_FALSE(ghost->mPlay);
   EXPECT_EQ(ghost->getAzimuth(), -1.5f) << "updatePosition ran";
}
