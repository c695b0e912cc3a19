// The scattering sky's and the sun's ghost updates in the packets of a server and client connection
// joined in one process, read back by the python references: the sky's orbit group alone, its full group
// with the quantised colours, the moon and night cube map set up again on the client after a full
// update, and the sun's one group.
#include "skyWire.h"

#include "environment/scatterSky.h"
#include "environment/sun.h"
#include "lighting/lightInfo.h"

#include <cmath>

using namespace skytest;

class ScatterSkyWireTest : public SkyWireTest
{
protected:
   void TearDown() override
   {
      for (SimObjectPtr<SimObject>& made : objects)
         if (made)
            made->deleteObject();
      objects.clear();
      SkyWireTest::TearDown();
   }

   SimObject* make(const std::string& declaration, const char* name)
   {
      Con::evaluate(declaration.c_str());
      SimObject* object = Sim::findObject(name);
      if (object)
         objects.push_back(object);
      return object;
   }

   /// The light's extension data in bits, which the reference skips.
   static U32 extensionBits(LightInfo* light)
   {
      U8 buffer[256] = {};
      BitStream out(buffer, sizeof(buffer));
      light->packExtended(&out);
      return U32(out.getCurPos());
   }

   std::string packet(ScatterSky* sky)
   {
      return updatePacket(sky, "scatterReference.py", "packet " + std::to_string(extensionBits(sky->getLight())));
   }

   std::vector<SimObjectPtr<SimObject>> objects;
};

TEST_F(ScatterSkyWireTest, TheOrbitAndFullGroupsTravelInTheConnectionsPackets)
{
   writePng("moonA.png", 200, 200, 200);
   writePng("moonB.png", 90, 90, 90);
   for (int face = 0; face < 6; ++face)
      writePng("cube" + std::to_string(face) + ".png", 10, 20 * face, 30);
   std::string faces;
   for (int face = 0; face < 6; ++face)
      faces += "cubeFace[" + std::to_string(face) + "] = \"" + game("cube" + std::to_string(face) + ".png") + "\"; ";
   ASSERT_NE(make("new CubemapData(WireCubeA) { " + faces + "};", "WireCubeA"), nullptr);
   ASSERT_NE(make("new CubemapData(WireCubeB) { " + faces + "};", "WireCubeB"), nullptr);
   auto* flare = dynamic_cast<LightFlareData*>(
      make("datablock LightFlareData(WireFlare) { elementDist[0] = 0.5; };", "WireFlare"));
   ASSERT_NE(flare, nullptr);
   auto* sky = dynamic_cast<ScatterSky*>(
      make("new ScatterSky(WireSky) { azimuth = 45; elevation = 20; flareType = WireFlare; exposure = 1.5; "
           "moonTexture = \"" + game("moonA.png") + "\"; useNightCubemap = 1; nightCubemap = WireCubeA; "
           "nightColor = \"0.1 0.2 0.3 1\"; castShadows = 0; };",
           "WireSky"));
   ASSERT_NE(sky, nullptr);
   connect();
   ASSERT_TRUE(client && server && server->isGhosting());
   auto* ghost = dynamic_cast<ScatterSky*>(sky->getClientObject());
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(client->errorCount, 0u) << client->lastError;
   EXPECT_EQ(ghost->mFlareData, flare);
   EXPECT_EQ(ghost->getNightCubemap(), Sim::findObject("WireCubeA"));
   ASSERT_NE(ghost->getMoonTexture(), nullptr);
   GFXTextureObject* firstMoon = ghost->getMoonTexture();
   // The first full update brings a wavelength unlike the client's default: the fourth powers are
   // recomputed from the quantised channels.
   EXPECT_FLOAT_EQ(ghost->getWavelength4()[1], std::pow(ghost->getWavelength().green, 4.0f));
   EXPECT_NE(ghost->getWavelength4()[1], std::pow(0.57f, 4.0f));

   // A new azimuth travels alone, in the orbit group.
   server->sent.clear();
   sky->setDataField(StringTable::insert("azimuth"), nullptr, "123.5");
   deliver();
   const std::string orbit = packet(sky);
   EXPECT_EQ(field(orbit, "orbit"), "1");
   EXPECT_EQ(field(orbit, "full"), "0");
   EXPECT_EQ(field(orbit, "azimuth"), "123.5");
   EXPECT_EQ(field(orbit, "elevation"), "20");
   EXPECT_EQ(field(orbit, "end"), "1");
   EXPECT_FLOAT_EQ(ghost->mSunAzimuth, 123.5f);

   // applyChanges sends everything; the client takes the colours as bytes and its moon and cube map anew.
   const std::string id = std::to_string(sky->getId());
   Con::evaluate((id + ".moonTexture = \"" + game("moonB.png") + "\"; " + id + ".nightCubemap = WireCubeB; " + id +
                  ".rayleighScattering = 0.004; " + id + ".applyChanges();")
                    .c_str());
   deliver();
   const std::string full = packet(sky);
   EXPECT_EQ(field(full, "orbit"), "1");
   EXPECT_EQ(field(full, "full"), "1");
   EXPECT_EQ(field(full, "end"), "1");
   EXPECT_LT(std::stoi(field(full, "rest")), 8) << "nothing follows the ghost section";
   EXPECT_EQ(field(full, "rayleigh"), "0.00400000019");
   EXPECT_FLOAT_EQ(std::stof(field(full, "rayleigh4Pi")), 0.004f * 4.0f * 3.14159265358979f) << "recomputed";
   EXPECT_EQ(field(full, "scale"), "40.0000381");
   EXPECT_EQ(field(full, "wavelength"), "0.650980392,0.568627451,0.474509804,0");
   EXPECT_EQ(field(full, "nightColor"), "0.101960784,0.2,0.301960784,1");
   EXPECT_EQ(field(full, "exposure"), "1.5");
   EXPECT_EQ(field(full, "castShadows"), "0");
   EXPECT_EQ(field(full, "flare"), std::to_string(flare->getId()));
   EXPECT_EQ(field(full, "moonTexture"), game("moonB.png"));
   EXPECT_EQ(field(full, "useNightCubemap"), "1");
   EXPECT_EQ(field(full, "nightCubemap"), "WireCubeB");
   EXPECT_EQ(client->errorCount, 0u) << client->lastError;

   EXPECT_NEAR(ghost->getWavelength().red, 0.650980f, 1e-6);
   EXPECT_NEAR(ghost->getWavelength().blue, 0.474510f, 1e-6);
   // The wavelength now equals the client's, so the fourth powers are the packet's, as sent.
   EXPECT_FLOAT_EQ(ghost->getWavelength4()[1], std::pow(0.57f, 4.0f));
   EXPECT_NEAR(ghost->mNightColor.green, 0.2f, 1e-6);
   EXPECT_TRUE(ghost->isDirty());
   EXPECT_EQ(ghost->getNightCubemap(), Sim::findObject("WireCubeB"));
   ASSERT_NE(ghost->getMoonTexture(), nullptr);
   EXPECT_NE(ghost->getMoonTexture(), firstMoon);
   EXPECT_NE(String(ghost->getMoonTexture()->mPath).find("moonB"), -1);
}

TEST_F(ScatterSkyWireTest, TheSunsOneGroupTravelsInTheConnectionsPackets)
{
   auto* sun = dynamic_cast<Sun*>(make("new Sun(WireSun) { azimuth = 10; elevation = 30; color = \"1 0.5 0 1\"; "
                                       "coronaTexture = \"\"; };",
                                       "WireSun"));
   ASSERT_NE(sun, nullptr);
   connect();
   ASSERT_TRUE(client && server && server->isGhosting());
   auto* ghost = dynamic_cast<Sun*>(sun->getClientObject());
   ASSERT_NE(ghost, nullptr);

   server->sent.clear();
   const std::string id = std::to_string(sun->getId());
   Con::evaluate((id + ".brightness = 0.75; " + id + ".ambient = \"0.2 0.4 0.6 1\"; " + id + ".apply();").c_str());
   deliver();
   const std::string update =
      updatePacket(sun, "sunReference.py", "sunghost " + std::to_string(extensionBits(sun->getLight())));
   EXPECT_EQ(field(update, "azimuth"), "10");
   EXPECT_EQ(field(update, "elevation"), "30");
   EXPECT_EQ(field(update, "color"), "255,128,0,255");
   EXPECT_EQ(field(update, "ambient"), "51,102,153,255");
   EXPECT_EQ(field(update, "brightness"), "0.75");
   EXPECT_EQ(field(update, "coronaTexture"), "-");
   EXPECT_EQ(field(update, "end"), "1");
   EXPECT_LT(std::stoi(field(update, "rest")), 8) << "nothing follows the ghost section";
   EXPECT_EQ(client->errorCount, 0u) << client->lastError;
   EXPECT_FLOAT_EQ(ghost->getLight()->brightness, 0.75f);
   EXPECT_NEAR(ghost->getLight()->ambient.green, 0.4f, 1.0f / 255.0f);
}
