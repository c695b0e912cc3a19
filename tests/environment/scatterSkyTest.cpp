// ScatterSky on the processor: the day phase, the curves, the light and the sun, ambient and fog colours
// against scatterReference.py for a table of sun positions, the fog block, the cost of a change, the
// orbit setters, the update's quantised wavelength and flare refusal, and the light manager's sun slot and best
// light taken by the sky.
#include "sunTestSupport.h"

#include "../lighting/testLightManager.h"

#include "environment/scatterSky.h"
#include "environment/sun.h"
#include "math/mFrustum.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"
#include "lighting/lightInfo.h"

#include <cmath>
#include <map>

using namespace suntest;

namespace
{
   // Sends all requests in one run of the script, since starting Python once per sun would be
   // slow. The lines come back even when the script fails, so a caller must check their count
   // before indexing them.
   std::vector<std::string> scatterReference(const std::string& requests)
   {
      const ToolResult result = runTool(
         {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/environment/scatterReference.py"}, requests);
      EXPECT_EQ(result.exitCode, 0) << result.output;
      std::vector<std::string> lines;
      std::istringstream in(result.output);
      for (std::string line; std::getline(in, line);)
         lines.push_back(line);
      return lines;
   }

   // Splits a line at blanks into name=value,value tokens: "phase=0.5 dir=0,1,0" gives phase {0.5}
   // and dir {0, 1, 0}. Each token needs its '=' and numbers after it, because std::stod throws on
   // other text. A name that occurs twice gathers the values of both.
   std::map<std::string, std::vector<double>> tokens(const std::string& line)
   {
      std::map<std::string, std::vector<double>> out;
      std::istringstream in(line);
      for (std::string token; in >> token;)
      {
         const size_t eq = token.find('=');
         std::vector<double>& values = out[token.substr(0, eq)];
         std::istringstream parts(token.substr(eq + 1));
         for (std::string part; std::getline(parts, part, ',');)
            values.push_back(std::stod(part));
      }
      return out;
   }

   // The tolerance is relative, with a small absolute part so that a wanted 0 can still match: for
   // 0.5 it is 5.1e-6. The size assertion leaves only this helper, so the calling test goes on
   // with its next check.
   void expectColour(const ColorF& got, const std::vector<double>& want, const std::string& what)
   {
      ASSERT_EQ(want.size(), 4u) << what;
      const F32 channels[4] = {got.red, got.green, got.blue, got.alpha};
      for (int i = 0; i < 4; ++i)
         EXPECT_NEAR(channels[i], want[i], 1e-5 * std::fabs(want[i]) + 1e-7) << what << " channel " << i;
   }
}

class ScatterSkyTest : public SunTest
{
protected:
   // Builds a server sky from script field assignments and reads its update into a client ghost.
   // All mask bits are set, so the orbit and everything else travel together. Returns null when
   // the server object could not be made.
   ScatterSky* client(const std::string& fields = "")
   {
      ScatterSky* server = serverObject<ScatterSky>("ScatterSky", fields);
      EXPECT_NE(server, nullptr);
      return server ? ghostFrom<ScatterSky>(pack(server, 0xFFFFFFFFu)) : nullptr;
   }
};

TEST_F(ScatterSkyTest, ColoursAndTheLightMatchTheReferenceAcrossTheDay)
{
   // Pairs of azimuth and elevation in degrees, covering day and night, negative angles and angles
   // past a full turn. An elevation of 540 reduces to 180, phase 1, and 234 gives phase 1.3, where
   // the moon is at full brightness.
   const std::pair<F32, F32> suns[] = {{0.0f, 35.0f},  {90.0f, 10.0f}, {200.0f, 60.0f}, {45.0f, -5.0f},
                                       {30.0f, -30.0f}, {10.0f, 540.0f}, {400.0f, 20.0f}, {-20.0f, 89.0f},
                                       {120.0f, 234.0f}};
   std::string requests;
   for (const auto& [az, el] : suns)
      requests += "sky " + std::to_string(az) + " " + std::to_string(el) + "\n";
   const std::vector<std::string> answers = scatterReference(requests);
   // The loop pairs answers[i] with suns[i], so a short reply has to stop the test here.
   ASSERT_EQ(answers.size(), std::size(suns));

   TestLightManager manager("Scatter Test Lighting", "SCTL");
   ScatterSky* sky = client();
   ASSERT_NE(sky, nullptr);
   for (size_t i = 0; i < std::size(suns); ++i)
   {
      sky->setAzimuth(suns[i].first);
      sky->setElevation(suns[i].second);
      // The colours are worked out inside this call. Without it the getters below would still hold
      // those of the previous sun.
      sky->submitLights(&manager, false);
      // Not const, because the map's operator[] inserts a missing name. The reference has to print
      // each name read below, as a missing one would give an empty vector.
      auto want = tokens(answers[i]);
      const std::string what = answers[i];
      EXPECT_NEAR(sky->getDayPhase(), want["phase"][0], 1e-6) << what;
      EXPECT_NEAR(sky->getNightBlend(), want["night"][0], 1e-6) << what;
      for (int c = 0; c < 3; ++c)
         EXPECT_NEAR(sky->getLightDirection()[c], want["dir"][c], 1e-5) << what;
      expectColour(sky->getSunColorValue(), want["sun"], "sun " + what);
      expectColour(sky->getAmbientColorValue(), want["ambient"], "ambient " + what);
      expectColour(sky->getFogColorValue(), want["fog"], "fog " + what);
      LightInfo* light = sky->getLight();
      EXPECT_NEAR(light->brightness, want["brightness"][0], 1e-6) << what;
      EXPECT_EQ(light->castShadows, want["shadows"][0] != 0.0) << what;
      // These two are exact: the light carries the sky's own sun and ambient colours, with no
      // arithmetic between.
      EXPECT_EQ(light->color, sky->getSunColorValue());
      EXPECT_EQ(light->ambient, sky->getAmbientColorValue());
      EXPECT_EQ(manager.getSpecialLight(0, false), light);
   }
}

TEST_F(ScatterSkyTest, TheDayPhaseCurvesAndTheMoon)
{
   ScatterSky* sky = client();
   ASSERT_NE(sky, nullptr);
   // The phase is the elevation reduced to 0 up to 360 degrees and divided by 180, so it lies from
   // 0 up to but not including 2. Thus -30 becomes 330 and then 1.8333, while 360 and -360 both
   // give 0. Infinity has no remainder and is expected to give 0.
   const std::pair<F32, F32> phases[] = {{-30.0f, 330.0f / 180.0f}, {540.0f, 1.0f}, {360.0f, 0.0f},
                                         {-360.0f, 0.0f},          {-0.001f, 359.999f / 180.0f}, {INFINITY, 0.0f}};
   for (const auto& [elevation, phase] : phases)
   {
      sky->setElevation(elevation);
      EXPECT_NEAR(sky->getDayPhase(), phase, 1e-4) << elevation;
      EXPECT_EQ(sky->mSunElevation, elevation) << "the field keeps the value";
   }
   // A huge elevation from a script or packet is reduced at once, not stepped through.
   sky->setElevation(1e30f);
   EXPECT_TRUE(sky->getDayPhase() >= 0.0f && sky->getDayPhase() < 2.0f) << sky->getDayPhase();

   TestLightManager manager("Scatter Phase Lighting", "SCPL");
   // Phases below 1 are day, here elevations from 18 to 162 degrees: no night blend and a light at
   // full brightness.
   for (F32 phase : {0.1f, 0.3f, 0.5f, 0.9f})
   {
      sky->setElevation(phase * 180.0f);
      sky->submitLights(&manager, false);
      EXPECT_EQ(sky->getNightBlend(), 0.0f) << phase;
      EXPECT_FLOAT_EQ(sky->getLight()->brightness, 1.0f) << phase;
   }
   // Past phase 1 the light is the moon's. It is still dark at 1.1, half bright at 1.2 and full at
   // 1.3, then down to 0.75 at 1.55 and gone by 1.9.
   for (const auto& [phase, moon] : {std::pair{1.1f, 0.0f}, {1.2f, 0.5f}, {1.3f, 1.0f}, {1.55f, 0.75f}, {1.9f, 0.0f}})
   {
      sky->setElevation(phase * 180.0f);
      sky->submitLights(&manager, false);
      EXPECT_EQ(sky->getNightBlend(), 1.0f) << phase;
      EXPECT_NEAR(sky->getLight()->brightness, moon, 1e-5) << phase;
      // The light direction points to the light and the moon direction away from the moon, so at
      // night the two cancel out.
      EXPECT_NEAR((sky->getLightDirection() + sky->getMoonDirection()).len(), 0.0f, 1e-6) << "towards the moon";
      // Shadows need a brightness above 0.1, which leaves the dark ends at 1.1 and 1.9 without
      // them.
      EXPECT_EQ(sky->getLight()->castShadows, moon > 0.1f) << phase;
   }
   // The moon stands due north at 45 degrees.
   EXPECT_NEAR(sky->getMoonDirection().x, 0.0f, 1e-6);
   // The vector is the way the moonlight travels, south and down in equal parts, hence minus the
   // sine of 45 degrees in both y and z.
   EXPECT_NEAR(sky->getMoonDirection().y, -0.7071068f, 1e-6);
   EXPECT_NEAR(sky->getMoonDirection().z, -0.7071068f, 1e-6);
}

TEST_F(ScatterSkyTest, ColoursAreComputedOncePerChangeAndColourTheFog)
{
   // These three values are put in first so that the end of the test can tell whether the sky
   // replaces the fog colour alone or the whole block.
   SceneFogData fog = gClientSceneGraph->getFogData();
   fog.density = 0.25f;
   fog.densityOffset = 3.0f;
   fog.atmosphereHeight = 70.0f;
   gClientSceneGraph->setFogData(fog);

   TestLightManager manager("Scatter Cost Lighting", "SCCL");
   ScatterSky* sky = client();
   ASSERT_NE(sky, nullptr);
   EXPECT_TRUE(sky->isDirty());
   // Only differences of the counter are compared, so samples taken before this point do not
   // matter.
   U32 before = sky->getColorCalls();
   sky->submitLights(&manager, false);
   EXPECT_EQ(sky->getColorCalls() - before, 41u) << "10 fog, 21 ambient and 10 sun samples";
   before = sky->getColorCalls();
   // Two more submits with no setter between them must reuse the stored colours and take no
   // samples.
   sky->submitLights(&manager, false);
   sky->submitLights(&manager, false);
   EXPECT_EQ(sky->getColorCalls(), before) << "nothing changed";
   EXPECT_FALSE(sky->isDirty());

   const SceneFogData& after = gClientSceneGraph->getFogData();
   // Submitting the light also wrote the new fog colour into the scene's fog data.
   EXPECT_EQ(after.color, sky->getFogColorValue());
   EXPECT_EQ(after.density, 0.25f);
   EXPECT_EQ(after.densityOffset, 3.0f);
   EXPECT_EQ(after.atmosphereHeight, 70.0f);
   EXPECT_EQ(sky->getSkySamplePoints().size(), ScatterSky::SkySamplePointCount);
}

TEST_F(ScatterSkyTest, OrbitSettersAndTheTimeOfDayMarkTheOrbitBit)
{
   ScatterSky* server = serverObject<ScatterSky>("ScatterSky", "");
   ASSERT_NE(server, nullptr);
   for (const char* field : {"azimuth", "elevation"})
   {
      // Starts from an empty mask, so what is read below was marked by this one field and not by
      // an earlier step.
      server->clearMaskBits(~0u);
      server->setDataField(StringTable::insert(field), nullptr, "123");
      EXPECT_EQ(server->getDirtyMask(), ScatterSky::ScatterSkyOrbitMask) << field;
   }
   EXPECT_EQ(server->mSunAzimuth, 123.0f);
   EXPECT_NEAR(server->getDayPhase(), 123.0f / 180.0f, 1e-6);
   server->clearMaskBits(~0u);
   // Called through the console, as a script would; it marks all bits, where the two orbit fields
   // mark only their own.
   Con::evaluate(("return " + std::to_string(server->getId()) + ".applyChanges();").c_str());
   EXPECT_EQ(server->getDirtyMask(), 0xFFFFFFFFu);

   // Only the client sky follows the clock.
   const U32 listeners = TimeOfDay::getTimeOfDaySignal().getCount();
   // The client sky joins the time of day signal when it is made. The count is compared with one
   // taken just before, since other objects may be listening.
   ScatterSky* ghost = ghostFrom<ScatterSky>(pack(server, 0xFFFFFFFFu));
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(TimeOfDay::getTimeOfDaySignal().getCount(), listeners + 1);
   auto* tod = serverObject<TimeOfDay>("TimeOfDay", "azimuthOverride = 1.25;");
   ASSERT_NE(tod, nullptr);
   // The time of day is a fraction of a full turn: 0.125 of 360 degrees is the elevation of 45
   // expected below. The azimuth override is in radians, and 1.25 comes to about 71.62 degrees.
   tod->mTimeOfDay = 0.125f;
   // Unpacking this update on the client is what raises the signal that moves the ghost sky.
   ASSERT_NE(ghostFrom<TimeOfDay>(pack(tod, TimeOfDay::TimeOfDayUpdateMask)), nullptr);
   EXPECT_NEAR(ghost->mSunElevation, 45.0f, 1e-4);
   EXPECT_NEAR(ghost->mSunAzimuth, 1.25f * 180.0f / 3.14159265f, 1e-3);
   EXPECT_EQ(server->mSunElevation, 123.0f) << "the server sky does not listen";
   // Deleting the sky must take it off the signal, or the next change of time would call an object
   // that is gone.
   ghost->deleteObject();
   EXPECT_EQ(TimeOfDay::getTimeOfDaySignal().getCount(), listeners);
}

TEST_F(ScatterSkyTest, TheUpdateQuantisesTheWavelengthAndRefusesAnUnknownFlare)
{
   Con::evaluate("datablock LightFlareData(ScatterTestFlare) { elementDist[0] = 0.5; };");
   LightFlareData* flare = nullptr;
   ASSERT_TRUE(Sim::findObject("ScatterTestFlare", flare));
   ScatterSky* server = serverObject<ScatterSky>("ScatterSky", "flareType = ScatterTestFlare; exposure = 2;");
   ASSERT_NE(server, nullptr);
   // The bytes are kept because the same update is read a second time below, after its flare has
   // been deleted.
   const std::vector<U8> full = pack(server, 0xFFFFFFFFu);
   ScatterSky* ghost = ghostFrom<ScatterSky>(full);
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->mFlareData, flare);
   EXPECT_EQ(ghost->mExposure, 2.0f);
   // The channels travel as bytes, so they arrive as 166/255, 145/255 and 121/255.
   EXPECT_NEAR(ghost->getWavelength().red, 0.650980f, 1e-6);
   EXPECT_NEAR(ghost->getWavelength().green, 0.568627f, 1e-6);
   EXPECT_NEAR(ghost->getWavelength().blue, 0.474510f, 1e-6);
   // The fourth powers must follow the quantised channels, not the exact ones the server holds.
   EXPECT_FLOAT_EQ(ghost->getWavelength4()[0], std::pow(ghost->getWavelength().red, 4.0f)) << "recomputed";
   EXPECT_FLOAT_EQ(ghost->getWavelength4()[2], std::pow(ghost->getWavelength().blue, 4.0f));

   flare->deleteObject();
   // The update still names the deleted flare. The ghost has to report the error and end with no
   // flare instead of a stale pointer.
   unpack(ghost, full);
   EXPECT_STREQ(NetConnection::getLastError(), "ScatterSky::unpackUpdate() - invalid LightFlareData!");
   EXPECT_EQ(ghost->mFlareData, nullptr);
}

TEST_F(ScatterSkyTest, TheManagersSunSlotAndBestLightAreTheSkysLight)
{
   TestLightManager manager("Scatter Slot Lighting", "SCSL");
   manager.activate(gClientSceneGraph);
   ScatterSky* sky = client("azimuth = 80; elevation = 25;");
   ASSERT_NE(sky, nullptr);

   MatrixF eye(true);
   eye.setPosition(Point3F(5.0f, -3.0f, 2.0f));
   const Frustum frustum(false, -1, 1, 1, -1, 1, 1000, eye);
   manager.registerGlobalLights(&frustum, false);
   LightInfo* slot = manager.getSpecialLight(0, false);
   ASSERT_EQ(slot, sky->getLight());
   // The manager puts the sun 10000 units from the eye, against the direction its light travels.
   // Floats of that size are about 0.001 apart, hence the wide tolerance.
   EXPECT_NEAR((slot->getPosition() - (Point3F(5.0f, -3.0f, 2.0f) - slot->getDirection() * 10000.0f)).len(), 0.0f,
               1e-2);
   // The light's own direction is the way it shines, while the sky's getter points towards the
   // sun.
   EXPECT_NEAR((slot->getDirection() + sky->getLightDirection()).len(), 0.0f, 1e-6);
   // Basic lighting's four lights for any receiver begin with the sun.
   manager.setupLights(nullptr, Point3F(100.0f, 50.0f, 0.0f), Point3F(0, 0, 0), 10.0f, 4);
   LightInfo* best[4] = {};
   manager.getBestLights(best, 4);
   EXPECT_EQ(best[0], slot);
   manager.unregisterAllLights();

   // With a plain sun as well, the slot holds the light of the one the manager asked last.
   auto* sun = ghostFrom<Sun>(pack(serverObject<Sun>("Sun", "azimuth = 10; elevation = 60;"), Sun::SunUpdateMask));
   ASSERT_NE(sun, nullptr);
   Vector<SceneObject*> asked;
   // Both lights claim slot 0 and the later one wins. The order comes from the container, so the
   // test makes the same kind of query and takes the last light found, without assuming which it
   // is.
   gClientContainer.collectObjectsInFrustum(frustum, LightObjectType, &asked);
   LightInfo* last = nullptr;
   for (SceneObject* object : asked)
      if (auto* light = dynamic_cast<ISceneLight*>(object))
         last = light->getLight();
   // Also fails when the query found no light at all, as last would then be null.
   ASSERT_TRUE(last == sun->getLight() || last == sky->getLight());
   manager.registerGlobalLights(&frustum, false);
   EXPECT_EQ(manager.getSpecialLight(0, false), last);
   // Unregistering has to empty the slot too, or it would go on pointing at a light whose owner
   // may be deleted.
   manager.unregisterAllLights();
   EXPECT_EQ(manager.getSpecialLight(0, false), nullptr);
   manager.deactivate();
}
