// The image state machine against a model written apart from it (imageStateMachine.py): random
// datablocks of up to 31 states driven by random trigger, alternate trigger, ammo, target and wet
// sequences, compared tick by tick (state, time left bit for bit, loaded, ammo, fire count, energy and
// the script calls in order); then the rows the machine's rules single out.
#include "imageFixture.h"
#include "pythonReference.h"

#include "V3D/manualImageSetEvent.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "math/mRandom.h"
#include "ts/tsThread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace imagefixture;

namespace
{
   // Gives the value's bit pattern as eight hex digits, so that a comparison with the model is
   // exact and free of decimal rounding: 1.0 becomes 3f800000.
   std::string floatBits(F32 value)
   {
      U32 word = 0;
      std::memcpy(&word, &value, sizeof(word));
      char text[16];
      std::snprintf(text, sizeof(text), "%08x", word);
      return text;
   }

   // Adds the line that describes a slot in the same layout as the model's output, so a tick is
   // checked with one string comparison.
   class ImageStates : public ImageTest
   {
   protected:
      // An example line is "E 1 3dcccccd 1 0 2 42c80000 fn1": state 1, 0.1 seconds left, loaded,
      // no ammo, two fires, energy 100, and one script call. Reading has a side effect: the call
      // log is emptied, so each line holds the calls made since the one before.
      std::string observe(Carrier* carrier, U32 slot)
      {
         const ShapeBase::MountedImage& image = carrier->slot(slot);
         std::string line = "E " + std::to_string(image.state) + " " + floatBits(image.delayTime) + " " +
                            std::to_string(image.loaded ? 1 : 0) + " " + std::to_string(image.ammo ? 1 : 0) + " " +
                            std::to_string(image.fireCount) + " " + floatBits(carrier->getEnergyLevel());
         // Copied into a string, because the variable is overwritten below.
         const std::string calls = Con::getVariable("$ImgCalls");
         if (!calls.empty())
            line += " " + calls;
         Con::setVariable("$ImgCalls", "");
         return line;
      }
   };
} // namespace

// For each seed the model supplies a datablock, the starting values and a list of inputs with the
// expected result of each. The carrier is given the same inputs and compared after every tick, so
// the first mismatch names the seed and the tick.
TEST_F(ImageStates, RandomMachinesFollowTheModelTickByTick)
{
   constexpr U32 Slot = 1; // slot 0's wet flag follows the water every tick
   for (S32 seed = 1; seed <= 60; seed++)
   {
      SCOPED_TRACE("seed " + std::to_string(seed));
      // One process run yields the whole script for this seed: lines starting with S, P and L set
      // up the machine, and the others are kept in their order for the loop below.
      const auto lines = reference::run("imageStateMachine.py", std::to_string(seed) + " 150\n");
      std::string fields;
      F32 energy = 0.0f;
      bool loaded = false;
      std::vector<std::string> rest;
      for (const std::string& line : lines)
      {
         // rfind with position 0 looks at the start of the line only, which makes it a prefix
         // test.
         if (line.rfind("S ", 0) == 0)
            fields += line.substr(2) + " ";
         else if (line.rfind("P ", 0) == 0)
            energy = F32(std::stod(line.substr(2)));
         else if (line.rfind("L ", 0) == 0)
            loaded = line[2] == '1';
         else
            rest.push_back(line);
      }
      // A name of its own for each seed keeps the functions and datablocks of different machines
      // apart.
      const std::string name = "ImgSm" + std::to_string(seed);
      // Defines a callback for each possible state number, so whichever script names the random
      // machine uses, the call is logged.
      for (S32 i = 0; i < ShapeBaseImageData::MaxStates; i++)
         Con::evaluate(("function " + name + "::fn" + std::to_string(i) +
                        "(%this, %obj, %slot) { $ImgCalls = trim($ImgCalls SPC \"fn" + std::to_string(i) + "\"); }")
                          .c_str());
      Con::evaluate(("function " + name + "::onMount(%this, %obj, %slot) { $ImgCalls = trim($ImgCalls SPC \"onMount\"); }")
                       .c_str());
      ShapeBaseImageData* data = makeImage(name, fields);
      ASSERT_NE(data, nullptr);
      Carrier* carrier = makeCarrier();
      carrier->setEnergyLevel(energy);
      // Emptied right before the mount, so the first line compared holds just the calls which the
      // mount itself causes.
      Con::setVariable("$ImgCalls", "");
      carrier->mountImage(data, Slot, loaded);

      size_t at = 0;
      ASSERT_FALSE(rest.empty());
      // The first of the remaining lines is the expected state right after the mount, before any
      // input.
      ASSERT_EQ(observe(carrier, Slot), rest[at++]);
      // From here the lines come in pairs, an input and its expected result; a last line without a
      // partner is not used.
      while (at + 1 < rest.size())
      {
         std::istringstream in(rest[at++].substr(2));
         S32 trigger, alt, ammo, target, wet;
         in >> trigger >> alt >> ammo >> target >> wet;
         // A setter can change the state at once, without waiting for the tick, so the order of
         // these calls is part of what is compared. Target is written straight to the slot and has
         // an effect when the transitions are next looked at.
         carrier->setImageAmmoState(Slot, ammo != 0);
         carrier->slot(Slot).target = target != 0;
         carrier->setImageWetState(Slot, wet != 0);
         carrier->setImageTriggerState(Slot, trigger != 0);
         carrier->setImageAltTriggerState(Slot, alt != 0);
         carrier->processTick(nullptr);
         // The index is 3 after the first pair, so the message counts ticks from 1.
         ASSERT_EQ(observe(carrier, Slot), rest[at++]) << "tick " << at / 2;
      }
   }
}

namespace
{
   /// Idle (0) -> Fire (1, on trigger down) -> Idle on timeout; Reload plays by the normal scale.
   const char* SimpleGun = "stateName[0] = \"Idle\"; stateTransitionOnTriggerDown[0] = \"Fire\"; "
                           "stateName[1] = \"Fire\"; stateFire[1] = true; stateTimeoutValue[1] = 0.1; "
                           "stateTransitionOnTimeout[1] = \"Idle\"; stateScript[1] = \"onFire\"; "
                           "stateRecoil[1] = \"LightRecoil\";";

   // Lets a float be compared with a hex constant, so a difference in the last bit is noticed.
   U32 bitsOf(F32 value)
   {
      U32 word = 0;
      std::memcpy(&word, &value, sizeof(word));
      return word;
   }
}

TEST_F(ImageStates, APassedThroughStateAppliesNoneOfItsEffects)
{
   // State 1 has a loaded transition for the current (false) flag: it hands over to 2 at once, so its
   // timeout, loaded flag, script and fire count never happen.
   Con::evaluate("function PassImg::onPass(%this, %obj, %slot) { $ImgCalls = trim($ImgCalls SPC \"onPass\"); }"
                 "function PassImg::onLand(%this, %obj, %slot) { $ImgCalls = trim($ImgCalls SPC \"onLand\"); }");
   ShapeBaseImageData* data =
      makeImage("PassImg", "stateName[0] = \"A\"; stateTransitionOnTriggerDown[0] = \"B\"; "
                           "stateName[1] = \"B\"; stateFire[1] = true; stateTimeoutValue[1] = 2; "
                           "stateTransitionOnNotLoaded[1] = \"C\"; stateScript[1] = \"onPass\"; "
                           "stateName[2] = \"C\"; stateTimeoutValue[2] = 0.5; stateScript[2] = \"onLand\";");
   Carrier* carrier = makeCarrier();
   // Mounted as not loaded, the condition that makes state B hand over to C.
   carrier->mountImage(data, 0, false);
   Con::setVariable("$ImgCalls", "");
   // This one call goes from A through B to C. The 0.5 left on the timer is C's own; B's 2 seconds
   // would show if its entry had been applied.
   carrier->setImageTriggerState(0, true);
   EXPECT_STREQ(carrier->getImageState(0), "C");
   EXPECT_FLOAT_EQ(carrier->slot(0).delayTime, 0.5f);
   EXPECT_EQ(carrier->slot(0).fireCount, 0u);
   EXPECT_STREQ(Con::getVariable("$ImgCalls"), "onLand");
   EXPECT_TRUE(carrier->recoils.empty());
}

// A timeout of zero must not be taken for one that has just run out. The state stays put for as
// many ticks as are given, until a flag with a transition changes.
TEST_F(ImageStates, AZeroTimeoutStateWithoutATimeoutTransitionWaitsForAFlag)
{
   ShapeBaseImageData* data =
      makeImage("WaitImg", "stateName[0] = \"Idle\"; stateTransitionOnTriggerDown[0] = \"Go\"; "
                           "stateName[1] = \"Go\";");
   Carrier* carrier = makeCarrier();
   carrier->mountImage(data, 0, true);
   for (S32 tick = 0; tick < 50; tick++)
      carrier->processTick(nullptr);
   EXPECT_STREQ(carrier->getImageState(0), "Idle");
   carrier->setImageTriggerState(0, true);
   EXPECT_STREQ(carrier->getImageState(0), "Go");
}

// The same machine is built twice, differing in the wait setting alone. With it the trigger is
// noticed but has to wait; without it the first tick already moves on.
TEST_F(ImageStates, WaitForTimeoutHoldsFlagTransitionsUntilTheTimeRunsOut)
{
   for (bool wait : {true, false})
   {
      SCOPED_TRACE(wait ? "waits" : "does not wait");
      const std::string name = wait ? "HoldImg" : "FreeImg";
      ShapeBaseImageData* data = makeImage(
         name, std::string("stateName[0] = \"Idle\"; stateTimeoutValue[0] = 0.2; stateTransitionOnTriggerDown[0] = "
                           "\"Go\"; stateWaitForTimeout[0] = ") +
                  (wait ? "1" : "0") + "; stateName[1] = \"Go\";");
      Carrier* carrier = makeCarrier();
      carrier->mountImage(data, 0, true);
      // Written directly to the slot, since the setter would look at the transitions at once and
      // the tick would have nothing left to show.
      carrier->slot(0).triggerDown = true;
      carrier->processTick(nullptr);
      EXPECT_STREQ(carrier->getImageState(0), wait ? "Idle" : "Go");
      // A tick is 0.032 seconds. Eight in all make 0.256, which is past the timeout of 0.2, so by
      // then both variants have moved on.
      for (S32 tick = 0; tick < 7; tick++)
         carrier->processTick(nullptr);
      EXPECT_STREQ(carrier->getImageState(0), "Go");
   }
}

// Forced entries into the state already held count again. Ten entries leave the count at 10 modulo
// 8 = 2, while the recoils, which are recorded one by one, number 10.
TEST_F(ImageStates, FireEntriesCountModuloEight)
{
   ShapeBaseImageData* data = makeImage("CountImg", SimpleGun);
   Carrier* carrier = makeCarrier();
   carrier->mountImage(data, 0, true);
   carrier->setImageState(0, 1, true);
   carrier->setImageState(0, 1, true);
   EXPECT_EQ(carrier->slot(0).fireCount, 2u) << "two entries in one tick add two";
   for (S32 i = 0; i < 8; i++)
      carrier->setImageState(0, 1, true);
   EXPECT_EQ(carrier->slot(0).fireCount, 2u) << "eight more look like none";
   EXPECT_EQ(carrier->recoils.size(), 10u);
}

// Transition names are resolved to state numbers when the datablock is set up. An unknown name
// gives 0, a transition left out gives -1, and the two must not be confused: 0 leads to the first
// state, -1 means there is no transition.
TEST_F(ImageStates, UnknownTransitionNamesGoToStateZeroAndNamesIgnoreCase)
{
   ShapeBaseImageData* data =
      makeImage("NameImg", "stateName[0] = \"Idle\"; stateTransitionOnTriggerDown[0] = \"FIRE\"; "
                           "stateName[1] = \"Fire\"; stateTransitionOnTriggerUp[1] = \"Gone\";");
   EXPECT_EQ(data->state[0].transition[ShapeBaseImageData::StateData::OnTriggerDown], 1);
   EXPECT_EQ(data->state[1].transition[ShapeBaseImageData::StateData::OnTriggerUp], 0);
   EXPECT_EQ(data->state[1].transition[ShapeBaseImageData::StateData::OnTriggerDown], -1);
   EXPECT_EQ(data->lookupState(""), -1);
   // No state here sets stateFire, although one is called "Fire"; the name alone does not make it
   // the fire state.
   EXPECT_EQ(data->fireState, -1);
}

// While the trigger is down B leads to C and C back to B, so following transitions to the end
// would never finish. The call has to return. Which of the two states it stops in is left open; it
// merely must not be A.
TEST_F(ImageStates, StatesThatPassEachOtherOnForEverStopInsteadOfOverflowing)
{
   ShapeBaseImageData* data =
      makeImage("LoopImg", "stateName[0] = \"A\"; stateTransitionOnTriggerDown[0] = \"B\"; "
                           "stateName[1] = \"B\"; stateTransitionOnTriggerDown[1] = \"C\"; "
                           "stateName[2] = \"C\"; stateTransitionOnTriggerDown[2] = \"B\";");
   Carrier* carrier = makeCarrier();
   carrier->mountImage(data, 0, true);
   carrier->setImageTriggerState(0, true);
   EXPECT_NE(carrier->slot(0).state, 0);
}

// The drain is given per second: 31.25 * 0.032 is 1 for each tick, so 6 falls to 5. Ammo needs
// more energy than minEnergy, and exactly 5 is not enough.
TEST_F(ImageStates, EnergyImagesDrainAndTheirAmmoFollowsTheEnergy)
{
   ShapeBaseImageData* data =
      makeImage("EnergyImg", "usesEnergy = true; minEnergy = 5; stateName[0] = \"Drain\"; "
                             "stateEnergyDrain[0] = 31.25;");
   Carrier* carrier = makeCarrier();
   carrier->setEnergyLevel(6.0f);
   carrier->mountImage(data, 0, true);
   carrier->setImageAmmoState(0, false);
   carrier->processTick(nullptr);
   EXPECT_FLOAT_EQ(carrier->getEnergyLevel(), 5.0f);
   EXPECT_FALSE(carrier->getImageAmmoState(0)) << "5 is not above minEnergy";
   // After the drain 49 is left, well above 5, so the tick turns the ammo flag on by itself.
   carrier->setEnergyLevel(50.0f);
   carrier->processTick(nullptr);
   EXPECT_TRUE(carrier->getImageAmmoState(0));
   carrier->setImageAmmoState(0, false);
   EXPECT_TRUE(carrier->getImageAmmoState(0)) << "script cannot set an energy image's ammo";
}

// Compares pitch, yaw and accuracy multiplier with the model after each of five fire entries, the
// multiplier bit for bit.
TEST_F(ImageStates, RecoilKicksTheViewAsTheModelSays)
{
   ShapeBaseImageData* data =
      makeImage("KickImg", std::string(SimpleGun) + "recoilPitchFactor = 1; recoilPitchRandomize = 0.5; "
                                                    "recoilYawFactor = 2; recoilYawRandomize = 3;");
   Carrier* carrier = makeCarrier(true);
   carrier->mountImage(data, 0, true);
   carrier->setRecoilMod(0.5f);
   // The kick goes to the view of the client whose connection has this number, so the two ids have
   // to agree.
   carrier->mControllingClientId = 77;
   Con::setIntVariable("$Client::gameConnection", 77);
   Con::setVariable("$mvPitch", "");
   Con::setVariable("$mvYaw", "");
   MRandomLCG probe;
   // After the seed come pitch factor and randomize, yaw factor and randomize, the recoil modifier
   // and the number of kicks, matching the values set above. The model must start from the same
   // seed to draw the same random numbers.
   const auto expected = reference::run("imageRecoil.py", std::to_string(probe.getSeed()) + " 1 0.5 2 3 0.5 5\n");
   ASSERT_EQ(expected.size(), 5u);
   for (const std::string& line : expected)
   {
      carrier->setImageState(0, 1, true);
      char multiplier[16];
      std::snprintf(multiplier, sizeof(multiplier), "%08x", bitsOf(data->accuracyMultiplier));
      EXPECT_EQ(std::string(Con::getVariable("$mvPitch")) + " " + Con::getVariable("$mvYaw") + " " + multiplier,
                line);
   }

   // The multiplier stays at its top, then each client tick takes 0.05 off until it is no longer above 1.
   const U32 steps[] = {0x3f866666, 0x3f8ccccc, 0x3f933332, 0x3f999998, 0x3f9ffffe};
   // The constants are about 1.05, 1.1, 1.15, 1.2 and 1.25, the last a little below because of
   // float rounding. The multiplier belongs to the datablock, not to the carrier.
   EXPECT_EQ(bitsOf(data->accuracyMultiplier), steps[4]);
   // Five ticks bring 1.25 down to just under 1, and the other five change nothing. The result is
   // the float next below 1 and not 1 itself, because the steps of 0.05 are rounded.
   for (S32 tick = 0; tick < 10; tick++)
      carrier->processTick(nullptr);
   EXPECT_EQ(bitsOf(data->accuracyMultiplier), 0x3f7fffffu) << data->accuracyMultiplier;
   // A script variable would carry over into later tests, so the connection number is taken back.
   Con::setVariable("$Client::gameConnection", "");
}

// A randomize of 0 removes the recoil altogether instead of leaving the plain factor. With 0.5 the
// result is 0.5 * 3 * 1.25 = 1.875 on each call, so nothing random remains; the loop is there to
// show that.
TEST_F(ImageStates, RecoilValueWithoutRandomizeIsNothingAndWithAHalfIsHalfTheFactor)
{
   EXPECT_EQ(ShapeBase::recoilValue(3.0f, 0.0f, 1.25f), 0.0f);
   for (S32 i = 0; i < 5; i++)
      EXPECT_EQ(ShapeBase::recoilValue(3.0f, 0.5f, 1.25f), 0.5f * 3.0f * 1.25f);
}

// Covers a client carrier whose trigger flag is set. It never enters Fire by itself, and the view
// is kicked only once the controlling id matches the connection's.
TEST_F(ImageStates, OnlyTheClientsOwnControlObjectKicksAndAGhostsTriggerNeverFires)
{
   ShapeBaseImageData* data = makeImage("OtherImg", std::string(SimpleGun) + "recoilPitchFactor = 1; "
                                                                              "recoilPitchRandomize = 0.5;");
   Carrier* carrier = makeCarrier(true);
   carrier->mountImage(data, 0, true);
   carrier->mControllingClientId = 78;
   Con::setIntVariable("$Client::gameConnection", 77);
   Con::setVariable("$mvPitch", "");
   // Written to the slot directly, so that the ticks are what meets the pressed trigger.
   carrier->slot(0).triggerDown = true;
   for (S32 tick = 0; tick < 5; tick++)
      carrier->processTick(nullptr);
   EXPECT_STREQ(carrier->getImageState(0), "Idle");
   EXPECT_EQ(Con::getFloatVariable("$mvPitch"), 0.0f);
   // Its own control object: the kick comes although the entry is refused.
   carrier->mControllingClientId = 77;
   carrier->processTick(nullptr);
   EXPECT_STREQ(carrier->getImageState(0), "Idle");
   // Half of the pitch factor 1, with the sign turned round.
   EXPECT_STREQ(Con::getVariable("$mvPitch"), "-0.5");
   Con::setVariable("$Client::gameConnection", "");
}

// The state names differ in the case of one letter, yet the animation speeds differ. Unlike the
// lookup of transition names, the special treatment of "reload" depends on case.
TEST_F(ImageStates, ReloadWithACapitalRScalesAsAnyState)
{
   // The shape needs a sequence called "load", because without one the slot would have no
   // animation thread to examine.
   write("anim.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}], "sequences": [{"name": "load", "duration": 2.0}]})"));
   for (const char* name : {"reload", "Reload"})
   {
      SCOPED_TRACE(name);
      ShapeBaseImageData* data =
         makeImage(std::string(name[0] == 'r' ? "AnimLower" : "AnimUpper"),
                   std::string("stateName[0] = \"") + name +
                      "\"; stateSequence[0] = \"load\"; stateTimeoutValue[0] = 0.5;",
                   "anim.dts");
      Carrier* carrier = makeCarrier(true);
      carrier->setAnimTimeScale(4.0f);
      carrier->mountImage(data, 0, true);
      ASSERT_NE(carrier->slot(0).animThread, nullptr);
      EXPECT_FLOAT_EQ(carrier->slot(0).animThread->getTimeScale(), std::string(name) == "reload" ? 0.5f : 4.0f);
   }
}

// The refusals come first and must leave the state alone: a slot without an image, the first
// state, and an unknown name. The accepted name is in lower case, since the lookup ignores case.
TEST_F(ImageStates, ManualStatesNeedAStateOtherThanTheFirstAndAnImage)
{
   ShapeBaseImageData* data = makeImage("ManualImg", SimpleGun);
   Carrier* carrier = makeCarrier();
   EXPECT_FALSE(carrier->setManualImageState(0, "Fire"));
   carrier->mountImage(data, 0, true);
   EXPECT_FALSE(carrier->setManualImageState(0, "Idle"));
   EXPECT_FALSE(carrier->setManualImageState(0, "NoSuchState"));
   EXPECT_STREQ(carrier->getImageState(0), "Idle");
   EXPECT_TRUE(carrier->setManualImageState(0, "fire"));
   EXPECT_STREQ(carrier->getImageState(0), "Fire");
}

namespace
{
   // One hand-written event: what goes into the stream, and whether the event should count as
   // valid after reading it.
   struct EventCase
   {
      const char* name;
      // The first bit on the wire. When it is set, nothing else follows.
      bool invalidFlag;
      bool ghost;
      U32 slot;
      // Sent in five bits, so 31 is the largest value the wire can carry and also the first one
      // that is not a state.
      U32 state;
      bool valid;
   };
}

// Checks the limits of slot and state as they arrive from the network. Process is called in the
// invalid cases too, as they have to pass without touching the ghost.
TEST_F(ImageStates, ManualStateEventsOutsideTheSlotsOrStatesAreInvalid)
{
   // Written by hand: the wire form the event's pack writes, then read back through a connection
   // with one ghost.
   ShapeBaseImageData* data = makeImage("EventImg", SimpleGun);
   Carrier* ghost = makeCarrier(true);
   ghost->mountImage(data, 0, true);
   GhostTestConnection connection;
   connection.addGhost(5, ghost);
   // The values sit on both sides of each limit. State 30 is valid although this image names two
   // states, so the range is what counts. The fire state comes last because the final check
   // expects the ghost in it.
   const EventCase cases[] = {
      {"slot 3", false, true, 3, 1, true},
      {"slot 4", false, true, 4, 1, false},
      {"slot 2^24 - 1", false, true, (1u << 24) - 1, 1, false},
      {"state 30", false, true, 0, 30, true},
      {"state 31", false, true, 0, 31, false},
      {"no ghost", false, false, 0, 1, false},
      {"invalid flag", true, true, 0, 1, false},
      {"fire state on slot 0", false, true, 0, 1, true},
   };
   for (const EventCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Starts out as zeros, so bits that were not written read as false flags.
      U8 bytes[64] = {};
      BitStream out(bytes, sizeof(bytes));
      if (!out.writeFlag(c.invalidFlag))
      {
         if (out.writeFlag(c.ghost))
            out.writeInt(5, 12);
         // Slot 0 costs a single bit. Any other slot is preceded by flags that tell its width.
         if (!out.writeFlag(c.slot == 0))
         {
            const S32 widths[] = {4, 8, 16, 24};
            // A false flag means the slot does not fit and the next width is tried. Slot 3 is
            // written as one true flag and 4 bits; 2^24 - 1 as three false flags, a true one and
            // 24 bits.
            for (S32 width : widths)
               if (out.writeFlag(c.slot < (1u << width)))
               {
                  out.writeInt(S32(c.slot), width);
                  break;
               }
         }
         out.writeInt(S32(c.state), 5);
      }
      BitStream in(bytes, sizeof(bytes));
      ManualImageSetEvent event;
      event.unpack(&connection, &in);
      EXPECT_EQ(event.isValid(), c.valid);
      event.process(&connection); // an invalid one does nothing, a valid one enters the state
   }
   EXPECT_STREQ(ghost->getImageState(0), "Fire");
}
