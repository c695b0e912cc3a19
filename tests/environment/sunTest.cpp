// Sun: the light's direction against sunReference.py, the colour clamps and shadows, the animation, the
// time-of-day handler on both sides, the sun slot of the light manager, the flare's placement and the
// update bits read by the reference.
#include "sunTestSupport.h"

#include "../lighting/testLightManager.h"

#include "V3D/lightFlareData.h"
#include "environment/sun.h"
#include "lighting/lightInfo.h"
#include "math/mFrustum.h"
#include "sceneGraph/sceneState.h"

#include <cmath>

using namespace suntest;

namespace
{
   // Runs a method on the object from script and returns its result as text. The object is
   // addressed by id, so it needs no name; method carries its own brackets and arguments.
   std::string call(SimObject* object, const std::string& method)
   {
      return Con::evaluate(("return " + std::to_string(object->getId()) + "." + method + ";").c_str());
   }

   /// The light's extension data in bits, which the reference skips.
   U32 extensionBits(LightInfo* light)
   {
      U8 buffer[256] = {};
      BitStream out(buffer, sizeof(buffer));
      light->packExtended(&out);
      // getCurPos() counts bits where getPosition() counts bytes, and the extension data need not
      // end on a byte.
      return U32(out.getCurPos());
   }
}

class SunObjectTest : public SunTest
{
protected:
   Sun* server(const std::string& fields = "") { return serverObject<Sun>("Sun", fields); }
};

TEST_F(SunObjectTest, TheLightPointsAwayFromTheClampedAnglesAsTheReferenceDoes)
{
   // Angles inside and outside the usual ranges. The order matters at the end: the last elevation,
   // 89, is what the sun still holds after the loop.
   const std::pair<F32, F32> angles[] = {{0.0f, 35.0f},   {90.0f, 45.0f},  {-90.0f, 10.0f}, {400.0f, 400.0f},
                                         {180.0f, -20.0f}, {359.5f, 0.0f}, {45.0f, -400.0f}, {270.0f, 89.0f}};
   std::string requests;
   for (const auto& [az, el] : angles)
      requests += "sundir " + std::to_string(az) + " " + std::to_string(el) + "\n";
   const std::vector<std::string> answers = reference(requests);
   ASSERT_EQ(answers.size(), std::size(angles));
   Sun* sun = server();
   ASSERT_NE(sun, nullptr);
   for (size_t i = 0; i < std::size(angles); ++i)
   {
      sun->mSunAzimuth = angles[i].first;
      sun->mSunElevation = angles[i].second;
      sun->updateLighting();
      const std::vector<double> want = numbers(answers[i]);
      ASSERT_EQ(want.size(), 3u);
      const Point3F got = sun->getLight()->getDirection();
      EXPECT_NEAR(got.x, want[0], 1e-5) << answers[i];
      EXPECT_NEAR(got.y, want[1], 1e-5) << answers[i];
      EXPECT_NEAR(got.z, want[2], 1e-5) << answers[i];
   }
   EXPECT_EQ(sun->mSunElevation, 89.0f);
   sun->mSunElevation = 400.0f;
   sun->updateLighting();
   EXPECT_EQ(sun->mSunElevation, 400.0f) << "the field keeps what was set; only the light is clamped";
   EXPECT_EQ(sun->getLight()->type, LightInfo::Vector);
}

TEST_F(SunObjectTest, ColoursAreClampedInTheObjectAndAnEqualAmbientNeverCastsShadows)
{
   Sun* sun = server("color = \"1.5 0.2 -1 1\"; brightness = 2.5;");
   ASSERT_NE(sun, nullptr);
   // Red 1.5 and blue -1 are out of range and come back as 1 and 0, in the object's field and in
   // the light alike.
   EXPECT_EQ(sun->mLightColor, ColorF(1.0f, 0.2f, 0.0f, 1.0f));
   EXPECT_EQ(sun->getLight()->color, ColorF(1.0f, 0.2f, 0.0f, 1.0f));
   EXPECT_EQ(sun->getLight()->ambient, ColorF(0.3f, 0.3f, 0.3f, 1.0f));
   EXPECT_EQ(sun->getLight()->brightness, 2.5f);
   EXPECT_TRUE(sun->getLight()->castShadows);

   struct Case
   {
      const char* color;
      const char* ambient;
      const char* castShadows;
      bool casts;
   };
   // Equal colours switch shadows off even with castShadows = 1. An alpha of 0.9 against 1 is
   // enough to make them differ. With castShadows = 0 different colours don't help. In the last
   // case colour 2 is clamped to 1 first and then equals the ambient, so the comparison uses
   // clamped values.
   const Case cases[] = {{"0.5 0.5 0.5 1", "0.5 0.5 0.5 1", "1", false},
                         {"0.5 0.5 0.5 1", "0.5 0.5 0.5 0.9", "1", true},
                         {"0.8 0.7 0.6 1", "0.2 0.2 0.2 1", "0", false},
                         {"2 2 2 1", "1 1 1 1", "1", false}};
   for (const Case& c : cases)
   {
      const std::string id = std::to_string(sun->getId());
      Con::evaluate((id + ".color = \"" + c.color + "\"; " + id + ".ambient = \"" + c.ambient + "\"; " + id +
                     ".castShadows = " + c.castShadows + ";").c_str());
      // Cleared after the fields are set, so the dirty bits read below come from apply() alone.
      sun->clearMaskBits(~0u);
      call(sun, "apply()");
      EXPECT_EQ(sun->getDirtyMask(), Sun::SunUpdateMask);
      EXPECT_EQ(sun->getLight()->castShadows, c.casts) << c.color << " / " << c.ambient;
   }
}

TEST_F(SunObjectTest, AnimateMovesTheSunInStepsAndEndsAfterTheDuration)
{
   Sun* sun = server("azimuth = 10; elevation = 20;");
   ASSERT_NE(sun, nullptr);
   call(sun, "animate(10, 350, 370, 0, 0)");
   EXPECT_TRUE(sun->isAnimating());
   EXPECT_EQ(sun->mSunAzimuth, 10.0f) << "animate itself moves nothing";

   // animate() was given 10 seconds, azimuth 350 to 370 and elevation 0 to 0, so each step of 2.5
   // seconds adds 5 degrees: 355, 360, then 365 and 370, which wrap to 5 and 10. Exactly 360 isn't
   // wrapped to 0.
   const F32 expected[] = {355.0f, 360.0f, 5.0f, 10.0f};
   for (F32 azimuth : expected)
   {
      sun->clearMaskBits(~0u);
      sun->advanceTime(2.5f);
      EXPECT_FLOAT_EQ(sun->mSunAzimuth, azimuth);
      // The elevation jumps from the sun's own 20 to the animation's start value, 0, on the first
      // step.
      EXPECT_EQ(sun->mSunElevation, 0.0f);
      EXPECT_EQ(sun->getDirtyMask(), Sun::SunUpdateMask);
   }
   sun->clearMaskBits(~0u);
   // The four steps above used up the 10 seconds, and the last of them still moved the sun. This
   // fifth one only ends the animation: no move and no dirty bits.
   sun->advanceTime(2.5f);
   EXPECT_FALSE(sun->isAnimating());
   EXPECT_FLOAT_EQ(sun->mSunAzimuth, 10.0f);
   EXPECT_EQ(sun->getDirtyMask(), 0u);

   // Duration 0: the first step finds nothing left and stops without moving the sun.
   call(sun, "animate(0, 100, 200, 30, 40)");
   sun->advanceTime(1.0f);
   EXPECT_FALSE(sun->isAnimating());
   EXPECT_FLOAT_EQ(sun->mSunAzimuth, 10.0f);
   EXPECT_EQ(sun->mSunElevation, 0.0f);
}

TEST_F(SunObjectTest, EveryTimeOfDayChangeMovesSunsOnBothSidesUntilTheyAreRemoved)
{
   TimeOfDaySignal& signal = TimeOfDay::getTimeOfDaySignal();
   // Other listeners may already be on the signal, so the test compares against this count and not
   // against zero.
   const U32 before = signal.getCount();
   Sun* onServer = server();
   ASSERT_NE(onServer, nullptr);
   Sun* onClient = ghostFrom<Sun>(pack(onServer, Sun::SunUpdateMask));
   ASSERT_NE(onClient, nullptr);
   EXPECT_EQ(signal.getCount(), before + 2) << "server and client suns both listen";

   auto* tod = serverObject<TimeOfDay>("TimeOfDay", "azimuthOverride = 0.5;");
   ASSERT_NE(tod, nullptr);
   tod->mTimeOfDay = 0.1f;
   // Making the client clock from the update fires the signal. Server and client share the process
   // and the one signal, so the suns of both sides hear it.
   auto* clock = ghostFrom<TimeOfDay>(pack(tod, TimeOfDay::TimeOfDayUpdateMask));
   ASSERT_NE(clock, nullptr);
   for (Sun* sun : {onServer, onClient})
   {
      // A time of 0.1 is a tenth of a turn: 0.1 * 360 = 36 degrees. The azimuthOverride of 0.5 is
      // in radians, so the sun gets about 28.65 degrees.
      EXPECT_NEAR(sun->mSunElevation, 36.0f, 1e-4);
      EXPECT_NEAR(sun->mSunAzimuth, 0.5f * 180.0f / 3.14159265f, 1e-4);
      EXPECT_TRUE(sun->getDirtyMask() & Sun::SunUpdateMask);
   }

   onClient->deleteObject();
   onServer->deleteObject();
   // Deleting a sun must take it off the signal; a subscription left behind would make the next
   // updatePosition() call into a deleted object.
   EXPECT_EQ(signal.getCount(), before);
   clock->mTimeOfDay = 0.2f;
   clock->updatePosition(); // nobody is left to hear it
}

TEST_F(SunObjectTest, TheSunTakesTheManagersSunSlotPlacedBehindTheCamera)
{
   TestLightManager manager("Sun Test Lighting", "STL");
   manager.activate(gClientSceneGraph);
   Sun* sun = ghostFrom<Sun>(pack(server("azimuth = 30; elevation = 40;"), Sun::SunUpdateMask));
   ASSERT_NE(sun, nullptr);
   // With false as the second argument an empty slot gives null; the slot is filled by
   // registerGlobalLights(), not when the sun is added.
   EXPECT_EQ(manager.getSpecialLight(0, false), nullptr);

   MatrixF eye(true);
   eye.setPosition(Point3F(5.0f, -3.0f, 2.0f));
   const Frustum frustum(false, -1, 1, 1, -1, 1, 1000, eye);
   manager.registerGlobalLights(&frustum, false);
   LightInfo* slot = manager.getSpecialLight(0, false);
   ASSERT_EQ(slot, sun->getLight());
   // The eye position minus the direction the light travels, so the light stands 10000 units from
   // the eye on the sun's side.
   const Point3F expected = Point3F(5.0f, -3.0f, 2.0f) - slot->getDirection() * 10000.0f;
   EXPECT_NEAR((slot->getPosition() - expected).len(), 0.0f, 1e-2);
   EXPECT_EQ(slot->range.x, 2000000.0f);

   manager.unregisterAllLights();
   EXPECT_EQ(manager.getSpecialLight(0, false), nullptr);
   manager.deactivate();
}

TEST_F(SunObjectTest, TheFlareSitsFarTowardsTheSunWithASizeFromTheViewport)
{
   Con::evaluate("datablock LightFlareData(SunTestFlare) { elementDist[0] = 0.5; };");
   LightFlareData* flare = nullptr;
   ASSERT_TRUE(Sim::findObject("SunTestFlare", flare));
   made.push_back(flare);
   Sun* sun = ghostFrom<Sun>(pack(server("flareType = SunTestFlare; flareScale = 2; coronaScale = 1.5; brightness = 0.8;"),
                                  Sun::SunUpdateMask));
   ASSERT_NE(sun, nullptr);
   // The update carries the flare's id; the ghost must have turned it back into the datablock
   // itself.
   ASSERT_NE(dynamic_cast<LightFlareData*>(sun->mFlareData), nullptr);

   MatrixF eye(true);
   eye.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   // The far distance of 500 puts the flare at 0.9 * 500 = 450. The viewport gives 1280 / 640 = 2,
   // so the radius checked at the end is 0.5 / 2 * 1.5 = 0.375 before the screen scale.
   SceneState state(nullptr, gClientSceneGraph, SceneState::DiffusePass, 0, Frustum(false, -1, 1, 1, -1, 1, 500, eye),
                    RectI(0, 0, 1280, 720), true, false);
   state.setRenderEverything(true);
   sun->prepRenderImage(&state, 1, 0, false);
   const LightFlareState& flareState = sun->getFlareState();
   EXPECT_EQ(flareState.lightInfo, sun->getLight());
   EXPECT_EQ(flareState.scale, 2.0f);
   EXPECT_FLOAT_EQ(flareState.fullBrightness, 0.8f);
   const Point3F at = Point3F(1.0f, 2.0f, 3.0f) - sun->getLight()->getDirection() * 450.0f;
   EXPECT_NEAR((flareState.lightMat.getPosition() - at).len(), 0.0f, 1e-3);
   // Half of 1/640 of the viewport per unit of distance, times the corona scale, in screen units.
   EXPECT_NEAR(flareState.worldRadius, 0.5 / 2.0 * 1.5 * state.getWorldToScreenScale().y, 1e-4);
}

TEST_F(SunObjectTest, TheUpdateCarriesEveryFieldAsTheReferenceReadsIt)
{
   Con::evaluate("datablock LightFlareData(SunPacketFlare) { elementDist[0] = 0.5; };");
   LightFlareData* flare = nullptr;
   ASSERT_TRUE(Sim::findObject("SunPacketFlare", flare));
   Sun* sun = server("azimuth = 123.5; elevation = -12.25; color = \"1 0.5 0 1\"; ambient = \"0.2 0.4 0.6 0.8\"; "
                     "brightness = 1.75; castShadows = 0; flareScale = 3; flareType = SunPacketFlare; "
                     "coronaEnabled = 0; coronaTexture = \"art/corona.png\"; coronaScale = 0.5; "
                     "coronaTint = \"0 1 0 1\"; coronaUseLightColor = 0;");
   ASSERT_NE(sun, nullptr);
   const std::vector<U8> full = pack(sun, Sun::SunUpdateMask);
   const std::vector<U8> none = pack(sun, 0);
   const std::string ext = std::to_string(extensionBits(sun->getLight()));
   const std::vector<std::string> answers =
      reference("sunpacket " + ext + " " + hex(full) + "\nsunpacket 0 " + hex(none) + "\n");
   ASSERT_EQ(answers.size(), 2u);
   // Colours travel as a byte per channel: 0.5 * 255 = 127.5 arrives as 128 and 0.2 as 51. The
   // number after bits= is left out here and parsed below.
   const std::string want = "azimuth=123.5 elevation=-12.25 color=255,128,0,255 ambient=51,102,153,204 brightness=1.75 "
                            "castShadows=0 flareScale=3 flare=" + std::to_string(flare->getId()) +
                            " coronaEnabled=0 coronaTexture=art/corona.png coronaScale=0.5 coronaTint=0,255,0,255 "
                            "coronaUseLightColor=0 bits=";
   EXPECT_EQ(answers[0].substr(0, want.size()), want);
   // Parses the rest of the answer. The added 0, divided away again, makes an empty rest read as 0
   // instead of letting stoul throw: 812 becomes 8120 and then 812. std::min keeps substr from
   // throwing when the answer is shorter than the expected text.
   const size_t bits = std::stoul(answers[0].substr(std::min(want.size(), answers[0].size())) + "0") / 10;
   EXPECT_LE(bits, full.size() * 8);
   // The bits read must end inside the last byte: for 100 bytes that is 793 to 800 bits.
   EXPECT_GT(bits, full.size() * 8 - 8) << "nothing follows the extension data";
   EXPECT_EQ(answers[1], "empty=1 bits=1");

   Sun* ghost = ghostFrom<Sun>(full);
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->mSunAzimuth, 123.5f);
   EXPECT_EQ(ghost->mFlareData, flare);
   EXPECT_STREQ(ghost->mCoronaTextureName.utf8(), "art/corona.png");
   EXPECT_FALSE(ghost->getLight()->castShadows);
   EXPECT_NEAR(ghost->getLight()->ambient.blue, 0.6f, 1.0f / 255.0f);

   // A flare id that names no datablock on the client: the packet error, and no flare.
   flare->deleteObject();
   unpack(ghost, full);
   EXPECT_STREQ(NetConnection::getLastError(), "Sun::unpackUpdate() - invalid LightFlareData!");
   // The ghost held this flare before; the pointer must be cleared, since the datablock is
   // deleted.
   EXPECT_EQ(ghost->mFlareData, nullptr);
}
