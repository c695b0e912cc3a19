// Hover vehicles: the datablock's network form read by an outside reader, the ranges preload holds it to,
// the stabilisers, the ground alignment and the forces of a substep against a float32 model
// (hoverVehicleForces.py), 2 s over the ground against the same model, the sounds, the back jet and the
// ghost update's own bits.
#include "jetVehicleFixture.h"

#include "../dataBlockPacket.h"
#include "../silentSound.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/vehicles/hoverVehicle.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

using jetfixture::JetVehicleTest;
using jetfixture::jetMove;

namespace
{
   // The using declarations make inherited members public so the tests can look at emitters and
   // sound sources directly. The type adds no state or behaviour of its own, so what is tested is
   // HoverVehicle itself.
   class TestHover : public HoverVehicle
   {
   public:
      using HoverVehicle::mDustTrailEmitter;
      using HoverVehicle::mEngineSound;
      using HoverVehicle::mFloatSound;
      using HoverVehicle::mJetEmitter;
      using HoverVehicle::mJetSound;
   };

   // Thin typed wrappers over the shared jet vehicle fixture. Both helpers can hand the tests a
   // fresh object per loop pass; tests that need a second datablock delete the first one before
   // asking for it.
   class HoverVehicleTest : public JetVehicleTest
   {
   protected:
      // The fields are script text pasted into the datablock's body, so each entry needs its own
      // semicolon. The result can be null when creation fails, which is why callers assert on it
      // before use.
      HoverVehicleData* hoverData(const std::string& fields, bool withShape = true)
      {
         return kindData<HoverVehicleData>("HoverVehicleData", fields, withShape);
      }
      // With client set, the craft is made as the client-side copy, the one the tests use for
      // sounds, animations and particles; otherwise it acts as the server's object.
      TestHover* hover(HoverVehicleData* data, const Point3F& pos, bool client = false)
      {
         return vehicleAt<TestHover>(data, pos, client);
      }
   };


   // Puts a space before every value, so the result can be appended straight to a keyword or
   // another list: 1 and 0.5 give " 1 0.5". Nine significant digits are enough for a float32 to
   // survive the trip through text unchanged, so the model starts from the same bits as the
   // engine.
   std::string words(std::initializer_list<F32> values)
   {
      std::ostringstream out;
      out.precision(9);
      for (F32 v : values)
         out << " " << v;
      return out.str();
   }
}

TEST_F(HoverVehicleTest, EverySentFieldReadsBackOutsideAndInTheEngine)
{
   makeEffects();
   // engineSound and two of the three jet emitters are left unset, so the outside reader also has
   // to report empty references as none. No shape is asked for, since only the network form
   // matters here.
   HoverVehicleData* sent = hoverData(
      "dragForce = 2; vertFactor = 0.5; floatingThrustFactor = 0.25; mainThrustForce = 100;"
      "reverseThrustForce = 40; strafeThrustForce = 30; turboFactor = 1.5; stabLenMin = 0.75; stabLenMax = 2.5;"
      "stabSpringConstant = 31; stabDampingConstant = 11; gyroDrag = 12; normalForce = 32; restorativeForce = 13;"
      "steeringForce = 26; rollForce = 3.5; pitchForce = 4.5; jetSound = JtSound; floatSound = JtSound3;"
      "dustTrailEmitter = JtTrail; dustTrailOffset = \"1 2 3\"; triggerTrailHeight = 3.5; dustTrailFreqMod = 16;"
      "floatingGravMag = 0.5; brakingForce = 70; brakingActivationSpeed = 4; forwardJetEmitter = JtJet;",
      false);
   ASSERT_NE(sent, nullptr);
   // The number of bits written is compared with the number the reader consumed. A field that one
   // side skips or reads at another width shows up there even if the listed values happen to
   // agree.
   U32 bits = 0;
   const std::vector<U8> bytes = dataBlockPacket::pack(*sent, &bits);
   const auto lines = reference::run("vehicles/jetVehicleData.py", "hover " + reference::hex(bytes.data(), bytes.size()) + "\n");
   ASSERT_EQ(lines.size(), 1u);
   // Object references travel as ids, so the expected text is built from the id that the named
   // object has in this run.
   auto ref = [](const char* field, const char* name) { return std::string(field) + "=" + std::to_string(id(name)); };
   for (const std::string& item :
        {std::string("dragForce=2"), std::string("floatingThrustFactor=0.25"), std::string("strafeThrustForce=30"),
         std::string("stabLenMax=2.5"), std::string("restorativeForce=13"), std::string("pitchForce=4.5"),
         std::string("dustTrailOffset.z=3"), std::string("dustTrailFreqMod=16"), ref("jetSound", "JtSound"),
         std::string("engineSound=none"), ref("floatSound", "JtSound3"), ref("jetEmitter0", "JtJet"),
         std::string("jetEmitter1=none"), std::string("jetEmitter2=none"), ref("dustTrailEmitter", "JtTrail"),
         std::string("floatingGravMag=0.5"), std::string("brakingActivationSpeed=4"), "bits=" + std::to_string(bits)})
      EXPECT_TRUE(dataBlockPacket::has(lines[0], item)) << item << "\n" << lines[0];

   // The second half feeds the same bytes to the engine's own unpack. References stay unresolved
   // ids until preload looks them up, which allows one id to be swapped for a wrong one in
   // between.
   HoverVehicleData got;
   dataBlockPacket::unpack(got, bytes);
   EXPECT_EQ(got.dustTrailOffset, Point3F(1.0f, 2.0f, 3.0f));
   EXPECT_FLOAT_EQ(got.brakingForce, 70.0f);
   EXPECT_EQ(got.sound[HoverVehicleData::JetSound], nullptr) << "resolved at preload";
   // A dust trail id that names no emitter: the error line, and the datablock still loads.
   got.dustTrailEmitterId = id("JtSound2");
   // The capture has to exist before preload runs, otherwise the error line would be printed
   // before anything records it.
   ConsoleCapture capture;
   String error;
   ASSERT_TRUE(got.preload(false, error)) << error.utf8();
   // The good references must still resolve although the dust trail's id is bad: one wrong id
   // clears only its own pointer.
   EXPECT_EQ((SimObject*)got.sound[HoverVehicleData::FloatSound], Sim::findObject("JtSound3"));
   EXPECT_EQ((SimObject*)got.jetEmitter[0], Sim::findObject("JtJet"));
   EXPECT_EQ(got.dustTrailEmitter, nullptr);
   char expected[128];
   dSprintf(expected, sizeof(expected), "HoverVehicleData::preload Invalid packet, bad datablockId(dustTrailEmitter): 0x%x",
            id("JtSound2"));
   EXPECT_NE(capture.text().find(expected), std::string::npos) << capture.text();
}

TEST_F(HoverVehicleTest, PreloadHoldsDragAndFactorsInRange)
{
   struct Case
   {
      // Each row gives the script fields, then the three values expected after preload. 0.25 and
      // 0.15 are the defaults of vertFactor and floatingThrustFactor where a row leaves them
      // alone.
      const char* fields;
      F32 drag, vert, floating;
      const char* warning; ///< nullptr for none
   };
   // The drag limit itself already draws the warning: 0.01 is reported although its value does not
   // change, while 0.02 passes silently. NaN ends at 0.01 too, which a bare less-than test would
   // miss because every ordered comparison with NaN is false. For the two factors both ends of 0
   // to 1 are accepted without a message.
   const Case cases[] = {
      {"dragForce = 0;", 0.01f, 0.25f, 0.15f, "HoverVehicleData::preload: dragForce must be at least 0.01"},
      {"dragForce = 0.01;", 0.01f, 0.25f, 0.15f, "HoverVehicleData::preload: dragForce must be at least 0.01"},
      {"dragForce = 0.02;", 0.02f, 0.25f, 0.15f, nullptr},
      {"dragForce = \"nan\";", 0.01f, 0.25f, 0.15f, "HoverVehicleData::preload: dragForce must be at least 0.01"},
      {"dragForce = 1; vertFactor = -0.5;", 1.0f, 0.0f, 0.15f, "HoverVehicleData::preload: vert factor must be [0, 1]"},
      {"dragForce = 1; vertFactor = 1.5;", 1.0f, 1.0f, 0.15f, "HoverVehicleData::preload: vert factor must be [0, 1]"},
      {"dragForce = 1; floatingThrustFactor = 2;", 1.0f, 0.25f, 1.0f,
       "HoverVehicleData::preload: floatingThrustFactor must be [0, 1]"},
      {"dragForce = 1; floatingThrustFactor = -1;", 1.0f, 0.25f, 0.0f,
       "HoverVehicleData::preload: floatingThrustFactor must be [0, 1]"},
      {"dragForce = 1; vertFactor = 1; floatingThrustFactor = 0;", 1.0f, 1.0f, 0.0f, nullptr},
   };
   for (const Case& c : cases)
   {
      // A new capture per row keeps a warning from an earlier row from satisfying this one, or
      // from spoiling a row that expects silence.
      ConsoleCapture capture;
      // The added thrusts sum to 4, so the top speed must be 4 / drag. For a drag of 0 that means
      // 4 / 0.01 = 400, which holds only if the drag is raised before the division.
      HoverVehicleData* data = hoverData(std::string(c.fields) + " mainThrustForce = 3; strafeThrustForce = 1;");
      ASSERT_NE(data, nullptr);
      EXPECT_FLOAT_EQ(data->dragForce, c.drag) << c.fields;
      EXPECT_FLOAT_EQ(data->vertFactor, c.vert) << c.fields;
      EXPECT_FLOAT_EQ(data->floatingThrustFactor, c.floating) << c.fields;
      EXPECT_FLOAT_EQ(data->maxThrustSpeed, 4.0f / c.drag) << c.fields;
      if (c.warning)
         EXPECT_NE(capture.text().find(c.warning), std::string::npos) << c.fields << "\n" << capture.text();
      else
         EXPECT_EQ(capture.text().find("HoverVehicleData::preload"), std::string::npos) << capture.text();
      data->deleteObject();
   }
   // Preload overrides a mass centre given in script: "0 1 2" must come back as the origin.
   HoverVehicleData* data = hoverData("massCenter = \"0 1 2\";");
   ASSERT_NE(data, nullptr);
   EXPECT_EQ(data->massCenter, Point3F(0.0f, 0.0f, 0.0f));
   // The back pair looks up nozzle X twice; the shape lacks nozzle 3.
   const S32 x = data->shape->findNode("JetNozzleX");
   // Slots go in pairs: forward, backward, then down. A node the shape does not have is stored as
   // -1.
   const S32 expected[] = {data->shape->findNode("JetNozzle0"), data->shape->findNode("JetNozzle1"), x, x,
                           data->shape->findNode("JetNozzle2"), -1};
   for (S32 i = 0; i < HoverVehicleData::MaxJetNodes; i++)
      EXPECT_EQ(data->jetNode[i], expected[i]) << i;
}

// With the default thrusts there is no top speed: the stabilisers stay at their rest length and the
// engine idles, where the speed ratio would be 0 / 0.
TEST_F(HoverVehicleTest, StabiliserLengthAndEngineVolumeBySpeedAndThrust)
{
   // Exact comparisons are fine here, since these results are the plain constants 0, 0.5 and 0.25,
   // and a NaN from the speed ratio would fail them.
   HoverVehicleData* idle = hoverData("");
   ASSERT_NE(idle, nullptr);
   EXPECT_EQ(idle->maxThrustSpeed, 0.0f);
   EXPECT_EQ(idle->stabiliserLength(0.0f), 0.5f);
   EXPECT_EQ(idle->stabiliserLength(50.0f), 0.5f);
   EXPECT_EQ(idle->engineVolume(0.0f), 0.25f);
   idle->deleteObject();

   // Top speed is (30 + 10) / 2 = 20, the point at which the stabilisers reach their full length.
   HoverVehicleData* data = hoverData("dragForce = 2; mainThrustForce = 30; strafeThrustForce = 10;");
   ASSERT_NE(data, nullptr);
   ASSERT_FLOAT_EQ(data->maxThrustSpeed, 20.0f);
   struct Case
   {
      F32 speed, length;
   };
   // The length runs linearly from 0.5 to 2 with speed / 20: at 5 it is 0.5 + 1.5 * 0.25 = 0.875.
   // Past the top speed the ratio is held at 1, so 80 gives the same 2 as 20.
   for (const Case c : {Case{0.0f, 0.5f}, Case{5.0f, 0.875f}, Case{20.0f, 2.0f}, Case{80.0f, 2.0f}})
      EXPECT_FLOAT_EQ(data->stabiliserLength(c.speed), c.length) << c.speed;
   struct Volume
   {
      F32 level, volume;
   };
   // The level is measured against main plus strafe thrust, 40 here, and spread over 0.25 to 1: at
   // 20 the volume is 0.25 + 0.75 * 0.5 = 0.625. A level of 90 is held at 1.
   for (const Volume v : {Volume{0.0f, 0.25f}, Volume{20.0f, 0.625f}, Volume{40.0f, 1.0f}, Volume{90.0f, 1.0f}})
      EXPECT_FLOAT_EQ(data->engineVolume(v.level), v.volume) << v.level;
}

// stabiliserAt is static and works from its arguments alone, so no datablock, craft or fixture is
// needed.
TEST(HoverStabiliser, CompressionAndWeightByRayFraction)
{
   const Point3F n(0.0f, 0.6f, 0.8f);
   struct Case
   {
      F32 t;
      bool water;
      F32 compression;
      bool hasNormal;
      F32 weight;
   };
   // The ray reaches twice the stabiliser length, so a fraction of 0.5 is the length itself.
   // Compression falls from the full 1.5 at 0 to nothing at 0.5; the weight stays 1 up to there
   // and then falls to 0 at 1, giving 0.5 at 0.75. A fraction above 1 means no hit and so no
   // normal. Water sets the compression to the full length but leaves normal and weight to the
   // ray.
   const Case cases[] = {
      {0.25f, false, 0.5f * 1.5f, true, 1.0f},  // halfway to the end of the length
      {0.5f, false, 0.0f, true, 1.0f},          // at the length: touching, not pressed
      {0.75f, false, 0.0f, true, 0.5f},         // beyond: only the normal, half weighted
      {1.0f, false, 0.0f, true, 0.0f},
      {2.0f, false, 0.0f, false, 0.0f},         // nothing within reach
      {2.0f, true, 1.5f, false, 0.0f},          // in water: fully pressed
      {0.75f, true, 1.5f, true, 0.5f},
   };
   for (const Case& c : cases)
   {
      const HoverVehicle::Stabiliser s = HoverVehicle::stabiliserAt(c.t, 1.5f, n, c.water);
      EXPECT_FLOAT_EQ(s.compression, c.compression) << c.t << " " << c.water;
      EXPECT_EQ(s.hasNormal, c.hasNormal) << c.t;
      // Normal and weight carry meaning only when hasNormal is set, so they are not checked for
      // the rows without a hit.
      if (c.hasNormal)
      {
         EXPECT_EQ(s.normal, n);
         EXPECT_FLOAT_EQ(s.weight, c.weight) << c.t;
      }
   }
}

TEST_F(HoverVehicleTest, GroundAlignmentMatchesTheModel)
{
   // These two forces are repeated by hand in the align request below and must be changed
   // together.
   HoverVehicleData* data = hoverData("normalForce = 30; restorativeForce = 10;");
   ASSERT_NE(data, nullptr);
   TestHover* craft = hover(data, Point3F(0.0f, 0.0f, 100.0f));
   // Builds a stabiliser that has found ground. The caller must pass a normal of unit length, as
   // nothing here normalises it.
   auto stab = [](F32 x, F32 y, F32 z, F32 w) {
      HoverVehicle::Stabiliser s;
      s.hasNormal = true;
      s.normal.set(x, y, z);
      s.weight = w;
      return s;
   };
   const HoverVehicle::Stabiliser none;
   // Back normals at a dot of exactly 0.999 and 0.9995 with the straight-up front normal.
   const F32 s999 = std::sqrt(1.0f - 0.999f * 0.999f), s9995 = std::sqrt(1.0f - 0.9995f * 0.9995f);
   Point3F up(0.1f, -0.2f, 0.9f);
   up.normalize();
   struct Case
   {
      const char* what;
      Point3F up;
      HoverVehicle::Stabiliser front, back;
   };
   // The first two rows stand on either side of the point where the two normals count as one
   // direction; "far apart" has a dot of only 0.64 - 0.36 = 0.28. The last row gives both normals
   // a weight of 0, where a weighted mean would have nothing to divide by, and "aligned" leaves no
   // axis to turn about.
   const Case cases[] = {
      {"dot 0.999: between the normals", up, stab(0, 0, 1, 1), stab(s999, 0, 0.999f, 0.5f)},
      {"dot 0.9995: the front normal", up, stab(0, 0, 1, 0.5f), stab(s9995, 0, 0.9995f, 1)},
      {"far apart", up, stab(0, 0.6f, 0.8f, 0.25f), stab(0, -0.6f, 0.8f, 1)},
      {"front only", up, stab(0.6f, 0, 0.8f, 0.5f), none},
      {"back only", up, none, stab(-0.6f, 0, 0.8f, 0.75f)},
      {"nothing below", up, none, none},
      {"aligned", Point3F(0, 0, 1), stab(0, 0, 1, 1), stab(0, 0, 1, 1)},
      {"both at the end of their reach", up, stab(0, 0.6f, 0.8f, 0), stab(0, -0.6f, 0.8f, 0)},
   };
   std::string request;
   // Always writes five numbers, a flag and then normal and weight, so the model can read both
   // sides by position even when one has no ground.
   auto side = [](const HoverVehicle::Stabiliser& s) {
      return s.hasNormal ? " 1" + words({s.normal.x, s.normal.y, s.normal.z, s.weight}) : std::string(" 0 0 0 0 0");
   };
   // All rows go to the model in one run, one request per line, so answer i belongs to case i.
   for (const Case& c : cases)
      request += "align 30 10" + words({c.up.x, c.up.y, c.up.z}) + side(c.front) + side(c.back) + "\n";
   const auto lines = reference::run("vehicles/hoverVehicleForces.py", request);
   ASSERT_EQ(lines.size(), std::size(cases));
   for (size_t i = 0; i < std::size(cases); i++)
   {
      const Point3F got = craft->alignmentMoment(cases[i].up, cases[i].front, cases[i].back);
      const std::vector<double> want = jetfixture::numbers(lines[i]);
      ASSERT_EQ(want.size(), 3u);
      for (S32 k = 0; k < 3; k++)
         jetfixture::expectClose(got[k], want[k], std::string(cases[i].what) + " axis " + std::to_string(k));
      // Checked apart from the comparison so that a NaN fails even if the model were to produce
      // one as well.
      EXPECT_TRUE(std::isfinite(got.x) && std::isfinite(got.y) && std::isfinite(got.z)) << cases[i].what;
   }
}

// The stabilisers' damping pulls back at most as hard as a separation of 0.7 would, and pushes in
// proportion to the approach speed.
TEST_F(HoverVehicleTest, StabiliserDampingIsBoundedForSeparation)
{
   // Zero drag and a vertFactor of 0 keep vertical speed from adding any drag, which leaves
   // springs, damping and weight as the only vertical forces. dragForce cannot be 0, so it is set
   // just above the limit preload enforces.
   HoverVehicleData* data = hoverData("drag = 0; dragForce = 0.02; vertFactor = 0; stabSpringConstant = 100;"
                                      "stabDampingConstant = 10;");
   ASSERT_NE(data, nullptr);
   ground();
   // The box's stabiliser points sit at z = 0.25 over a length of 0.5: both pressed by half, weight 1.
   TestHover* craft = hover(data, Point3F(0.0f, 0.0f, 0.25f));
   craft->updateContainer();
   // Sets the vertical speed, runs one force step and returns the total upward force. This relies
   // on updateForces starting the total afresh on each call instead of adding to the last one.
   auto upForce = [&](F32 vz) {
      craft->getRigid().linVelocity.set(0.0f, 0.0f, vz);
      craft->updateForces(0.032f);
      return craft->getRigid().force.z;
   };
   const F32 weight = 20.0f * craft->getRigid().mass;
   // Two stabilisers, each pressed by 0.25 at a constant of 100, push with 50 together.
   const F32 springs = 2.0f * 100.0f * 0.25f;
   EXPECT_NEAR(upForce(0.0f), springs - weight, 1e-3f);
   // Separating at 0.7 takes 2 * 0.7 * 10 = 14 off the springs' 50, leaving 36 before weight.
   // Approaching at 2 has no such bound and adds 2 * 2 * 10 = 40, giving 90.
   EXPECT_NEAR(upForce(0.7f), springs - 2.0f * 0.7f * 10.0f - weight, 1e-3f);
   EXPECT_EQ(upForce(2.0f), upForce(0.7f)) << "separating at 2 acts as 0.7";
   EXPECT_NEAR(upForce(-2.0f), springs + 2.0f * 2.0f * 10.0f - weight, 1e-3f);
   EXPECT_FALSE(craft->isFloating());
}

TEST_F(HoverVehicleTest, APointInWaterActsFullyPressed)
{
   HoverVehicleData* data = hoverData("drag = 0; stabSpringConstant = 100; stabDampingConstant = 0;");
   ASSERT_NE(data, nullptr);
   // The water spans heights 90 to 110, so a craft at 100 is well inside it, and there is no
   // ground: whatever presses the stabilisers comes from the water alone.
   auto* water = new shapecollision::BoxWater(Box3F(-10, -10, 90, 10, 10, 110), 1.0f, 0.0f, "Water");
   ASSERT_TRUE(water->registerObject());
   made.push_back(water);
   TestHover* craft = hover(data, Point3F(0.0f, 0.0f, 100.0f));
   // Has to come before the force step, because it is what picks up the surrounding water and with
   // it the buoyancy used below.
   craft->updateContainer();
   craft->getRigid().linVelocity.set(0.0f, 0.0f, 0.0f);
   craft->updateForces(0.032f);
   EXPECT_FALSE(craft->isFloating());
   // Both stabilisers pressed over their whole rest length 0.5; the water's buoyancy comes on top.
   const F32 lift = -craft->getBuoyancy() * -20.0f * craft->getRigid().mass;
   EXPECT_NEAR(craft->getRigid().force.z, 2.0f * 100.0f * 0.5f - 20.0f * craft->getRigid().mass + lift, 1e-2f);
}

TEST_F(HoverVehicleTest, TheBrakeActsOnlyWithoutInputBelowItsSpeed)
{
   // Main and strafe thrust stay at their default of 0, so the rows with input add no force of
   // their own and show only whether the brake is released.
   HoverVehicleData* data = hoverData("drag = 0; dragForce = 0.02; brakingForce = 50; brakingActivationSpeed = 1;"
                                      "floatingGravMag = 0.5;");
   ASSERT_NE(data, nullptr);
   TestHover* craft = hover(data, Point3F(0.0f, 0.0f, 100.0f));
   craft->updateContainer();
   struct Case
   {
      F32 speed;
      Move move;
      bool brakes;
   };
   const Case cases[] = {
      {0.5f, jetMove(0, 0), true},
      {0.0f, jetMove(0, 0), false},    // standing still: nothing to brake
      {1.0f, jetMove(0, 0), false},    // at the activation speed
      {0.5f, jetMove(0.5f, 0), false}, // strafing
      {0.5f, jetMove(0, 0.5f), false}, // throttle
   };
   for (const Case& c : cases)
   {
      craft->updateMove(&c.move);
      // Moving towards -X makes drag and brake both push towards +X, so they add up: at 0.5 the
      // drag is 0.5 * 0.25 * 0.02 = 0.0025 and the braked total 50.0025.
      craft->getRigid().linVelocity.set(-c.speed, 0.0f, 0.0f);
      craft->updateForces(0.032f);
      // Floating: a quarter of the drag on horizontal speed; the strafe thrust is 0 by default.
      const F32 drag = c.speed * 0.25f * 0.02f;
      EXPECT_NEAR(craft->getRigid().force.x, drag + (c.brakes ? 50.0f : 0.0f), 1e-5f) << c.speed;
      // Nothing below at all: gravity at floatingGravMag.
      EXPECT_FLOAT_EQ(craft->getRigid().force.z, -20.0f * craft->getRigid().mass * 0.5f);
   }
}

TEST_F(HoverVehicleTest, MovesBecomeThrustInputs)
{
   HoverVehicleData* data = hoverData("");
   ASSERT_NE(data, nullptr);
   TestHover* craft = hover(data, Point3F(0.0f, 0.0f, 100.0f));
   struct Case
   {
      F32 x, y;
      F32 forward, reverse, left, right;
      VehicleJets::ThrustDirection direction;
   };
   // Each axis is split into two inputs that are never negative: a strafe of -0.25 becomes 0.25 on
   // the left and 0 on the right. With no throttle the direction is down, even without the jet
   // trigger. The rows share one craft, so each also shows that the previous move's inputs are
   // replaced.
   const Case cases[] = {
      {0.5f, 0.75f, 0.75f, 0.0f, 0.0f, 0.5f, VehicleJets::ThrustForward},
      {-0.25f, -1.0f, 0.0f, 1.0f, 0.25f, 0.0f, VehicleJets::ThrustBackward},
      {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, VehicleJets::ThrustDown},
   };
   for (const Case& c : cases)
   {
      craft->updateMove(&(const Move&)jetMove(c.x, c.y));
      const F32* in = craft->getThrustInputs();
      EXPECT_EQ(in[0], c.forward);
      EXPECT_EQ(in[1], c.reverse);
      EXPECT_EQ(in[2], c.left);
      EXPECT_EQ(in[3], c.right);
      EXPECT_EQ(craft->getThrustDirection(), c.direction);
   }
}

// Two seconds over the ground: it settles onto its stabilisers, drives forward strafing and turning with
// the turbo, backs off pitching, then lets go and the brake stops it.
TEST_F(HoverVehicleTest, TwoSecondsOverTheGroundMatchTheModel)
{
   // The same values stand in params, in the order the model reads them, so an edit to one string
   // needs the same edit in the other. The zero energy settings keep the jet available for the
   // whole run, and a brakingActivationSpeed of 100 lets the brake work at any speed reached here:
   // top speed is (100 + 50) / 5 = 30.
   const char* fields = "mass = 10; drag = 0.25; dragForce = 5; vertFactor = 0.5; floatingThrustFactor = 0.2;"
                        "mainThrustForce = 100; reverseThrustForce = 60; strafeThrustForce = 50; turboFactor = 1.5;"
                        "stabLenMin = 0.5; stabLenMax = 2; stabSpringConstant = 1000; stabDampingConstant = 60;"
                        "gyroDrag = 8; normalForce = 30; restorativeForce = 10; steeringForce = 25; rollForce = 2.5;"
                        "pitchForce = 2.5; floatingGravMag = 0.5; brakingForce = 20; brakingActivationSpeed = 100;"
                        "maxSteeringAngle = 0.785398; minJetEnergy = 0; jetEnergyDrain = 0;";
   const char* params = "10 0.25 5 0.5 0.2 100 60 50 1.5 0.5 2 1000 60 8 30 10 25 2.5 2.5 0.5 20 100 0.785398 "
                        "-1 -2 -0.5 1 2 0.5";
   ground();
   // Runs the whole flight with 1 and with 4 substeps per tick; the model receives the same
   // number, so each is compared with its own trajectory.
   for (S32 integration : {1, 4})
   {
      HoverVehicleData* data = hoverData(std::string(fields) + " integration = " + std::to_string(integration) + ";");
      ASSERT_NE(data, nullptr);
      TestHover* craft = hover(data, Point3F(1.0f, -2.0f, 0.8f));
      craft->updateContainer();
      // The model is given a drag of 0.25, so the craft must really be using that value once its
      // surroundings are known.
      ASSERT_FLOAT_EQ(craft->getDrag(), 0.25f);
      Rigid& body = craft->getRigid();
      // Velocities are derived from the momenta, so updateVelocity has to follow, or the first
      // substep would work with the old spin.
      body.angMomentum.set(0.25f, -0.5f, 0.0f);
      body.updateVelocity();

      struct Stage
      {
         S32 ticks;
         Move move;
      };
      // The stages add up to 62 ticks of 32 ms, 1.984 s in all. That total is also the number of
      // state lines expected back from the model.
      const Stage stages[] = {{10, jetMove(0.0f, 0.0f)},
                              {20, jetMove(0.5f, 1.0f, 0.02f, 0.0f, true)},
                              {16, jetMove(0.0f, -0.5f, -0.01f, 0.02f)},
                              {16, jetMove(0.0f, 0.0f)}};
      std::ostringstream request;
      request.precision(9);
      // The start state after the substep count is position, rotation, linear momentum and angular
      // momentum. It must agree with the position given to hover and the spin set on the body.
      request << "fly " << params << " " << integration << " 1 -2 0.8 0 0 0 1 0 0 0 0.25 -0.5 0";
      for (const Stage& s : stages)
         request << " " << s.ticks << " " << s.move.x << " " << s.move.y << " " << s.move.yaw << " " << s.move.pitch
                 << " " << (s.move.trigger[3] ? 1 : 0);
      const auto lines = reference::run("vehicles/hoverVehicleForces.py", request.str() + "\n");
      ASSERT_EQ(lines.size(), 62u);
      size_t tick = 0;
      // Floating and standing on the stabilisers use different forces. The two flags make sure the
      // flight goes through both, since a match in one state would say nothing about the other.
      bool floated = false, landed = false;
      for (const Stage& s : stages)
         for (S32 i = 0; i < s.ticks; i++, tick++)
         {
            craft->processTick(&s.move);
            floated |= craft->isFloating();
            landed |= !craft->isFloating();
            jetfixture::expectState(body, lines[tick],
                                    "integration " + std::to_string(integration) + " tick " + std::to_string(tick));
            // Stops at the first tick that differs, because every later tick builds on the wrong
            // state and would only repeat the failure.
            if (HasFailure())
               return;
         }
      EXPECT_TRUE(floated && landed) << "the flight has both states";
      // Cleared away by hand before the next pass: the craft goes before the datablock it uses,
      // and its entry leaves made so that it is not deleted twice. The erase takes the first
      // entry, so the craft has to be the first object in the list.
      craft->deleteObject();
      made.erase(made.begin());
      data->deleteObject();
   }
}

TEST_F(HoverVehicleTest, ClientSoundsFollowJetThrustAndFloating)
{
   // The null device lets sources report real play states without sound hardware. It must be
   // running before the craft is made, as the craft gets its sources on creation.
   ASSERT_TRUE(silentsound::startNullDevice());
   ASSERT_TRUE(silentsound::writeSilentWav(host("hum.wav")));
   // The description loops, so a source stays in the playing state however short the file is, and
   // a stop can only come from the vehicle.
   Con::evaluate(("datablock SFXDescription(JtOnce) { is3D = true; isLooping = true; };"
                  "datablock SFXProfile(JtSound) { description = JtOnce; filename = \"" + file("hum.wav") + "\"; };"
                  "datablock SFXProfile(JtSound2) { description = JtOnce; filename = \"" + file("hum.wav") + "\"; };"
                  "datablock SFXProfile(JtSound3) { description = JtOnce; filename = \"" + file("hum.wav") + "\"; };")
                    .c_str());
   {
      HoverVehicleData* data = hoverData("jetSound = JtSound; engineSound = JtSound2; floatSound = JtSound3;"
                                         "dragForce = 1; mainThrustForce = 30; strafeThrustForce = 10;"
                                         "minJetEnergy = 0; jetEnergyDrain = 0;");
      ASSERT_NE(data, nullptr);
      TestHover* craft = hover(data, Point3F(0.0f, 0.0f, 100.0f), true);
      ASSERT_TRUE(craft->mJetSound && craft->mEngineSound && craft->mFloatSound);

      // Forward at half throttle with the jet, nothing below: floating.
      craft->updateMove(&(const Move&)jetMove(0.0f, 0.5f, 0.0f, 0.0f, true));
      // The force step has to run between the move and advanceTime: it works out the thrust level
      // and whether the craft floats, and the sounds follow from both.
      craft->updateForces(0.032f);
      craft->advanceTime(0.032f);
      EXPECT_EQ(craft->mJetSound->getLastStatus(), SFXStatusPlaying);
      EXPECT_EQ(craft->mFloatSound->getLastStatus(), SFXStatusPlaying);
      EXPECT_EQ(craft->mEngineSound->getLastStatus(), SFXStatusPlaying);
      // Half of the main thrust of 30. Against 30 + 10 = 40 this gives a volume of 0.375 * 0.75 +
      // 0.25 = 0.53125.
      EXPECT_FLOAT_EQ(craft->getThrustLevel(), 15.0f);
      EXPECT_FLOAT_EQ(craft->getEngineVolume(), 15.0f / 40.0f * 0.75f + 0.25f);
      EXPECT_FLOAT_EQ(craft->mEngineSound->getVolume(), craft->getEngineVolume());

      // Full throttle and strafe pass main + strafe: the volume stays at 1. No jet: its sound stops.
      craft->updateMove(&(const Move&)jetMove(1.0f, 1.0f));
      craft->updateForces(0.032f);
      craft->advanceTime(0.032f);
      EXPECT_FLOAT_EQ(craft->getEngineVolume(), 1.0f);
      EXPECT_NE(craft->mJetSound->getLastStatus(), SFXStatusPlaying);
   }
   // Taken down in order of use: the objects first, then the datablock, the profiles and last the
   // description they share. The sound system goes only after everything that could hold a source.
   for (SimObject* object : made)
      object->deleteObject();
   // The objects are already gone, so the list must be empty before the fixture's own cleanup sees
   // it.
   made.clear();
   for (const char* name : {"JtData", "JtSound", "JtSound2", "JtSound3", "JtOnce"})
      if (SimObject* object = Sim::findObject(name))
         object->deleteObject();
   SFXSystem::destroy();
}

TEST_F(HoverVehicleTest, TheBackJetAndItsParticles)
{
   makeEffects();
   // Only the forward pair gets an emitter. The nozzles for the other directions exist on the
   // shape but have nothing to emit with.
   HoverVehicleData* data = hoverData("forwardJetEmitter = JtJet; dustTrailEmitter = JtTrail; minJetEnergy = 0;"
                                      "jetEnergyDrain = 0;");
   ASSERT_NE(data, nullptr);
   TestHover* craft = hover(data, Point3F(0.0f, 0.0f, 100.0f), true);
   EXPECT_TRUE(craft->mDustTrailEmitter);
   const VehicleJets::Animation& back = craft->getBackJet();
   ASSERT_NE(back.activate, nullptr);
   // Nozzle positions come from the animated nodes and the render transform, so both are brought
   // up to date before the first particles are placed.
   craft->getShapeInstance()->animate();
   craft->interpolateTick(0.0f);

   craft->updateMove(&(const Move&)jetMove(0.0f, 1.0f, 0.0f, 0.0f, true));
   craft->advanceTime(0.25f);
   // The back jet takes 0.5 s to open, so 0.25 s brings it halfway.
   EXPECT_NEAR(back.activate->getPos(), 0.5f, 1e-5f);
   ASSERT_TRUE(craft->mJetEmitter[0] && craft->mJetEmitter[1]);
   EXPECT_EQ(craft->mJetEmitter[0]->getLastPosition(), Point3F(-0.5f, -2.0f, 100.0f));

   // Backward: the only other emitter slot is empty, so nothing emits, and the forward pair is let go.
   craft->updateMove(&(const Move&)jetMove(0.0f, -1.0f, 0.0f, 0.0f, true));
   craft->advanceTime(0.125f);
   // Closing starts from the half-open position and runs at the same rate: 0.5 - 0.125 / 0.5 =
   // 0.25.
   EXPECT_NEAR(back.activate->getPos(), 0.25f, 1e-5f);
   for (S32 i = 0; i < HoverVehicleData::MaxJetNodes; i++)
      EXPECT_FALSE(craft->mJetEmitter[i]) << i;
}

// The thrust direction follows the vehicle's part of the update in 3 bits, also for the controlling
// client after the vehicle stops early.
TEST_F(HoverVehicleTest, GhostUpdateAlwaysCarriesTheDirection)
{
   HoverVehicleData* data = hoverData("");
   ASSERT_NE(data, nullptr);
   TestHover* server = hover(data, Point3F(0.0f, 0.0f, 100.0f));
   TestHover* client = hover(data, Point3F(0.0f, 0.0f, 100.0f), true);
   server->updateMove(&(const Move&)jetMove(0.0f, -1.0f));
   // Both passes expect the very same bits, since the controlling client is told the direction as
   // well.
   for (bool controlling : {false, true})
   {
      server->setControllingClient(controlling ? &connection : nullptr);
      EXPECT_EQ(kindUpdateBits(server, Vehicle::PositionMask, "hover"), "direction=1") << controlling;
      sendUpdate(server, Vehicle::PositionMask, client);
      EXPECT_EQ(client->getThrustDirection(), VehicleJets::ThrustBackward) << controlling;
      // An empty move turns the client's direction back to down, so the second pass cannot succeed
      // on the value left by the first.
      client->updateMove(&NullMove);
   }
   // Releases the pointer to the fixture's connection before the craft and the connection are torn
   // down.
   server->setControllingClient(nullptr);
}
