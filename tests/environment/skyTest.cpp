// Sky objects: the material list (faces, cloud layers, the warnings and failures), the wind written into
// the particles' shared wind on both sides, the console methods, and the ghost update against the python
// bit reader, packed directly and in the packets of a server and client connection joined in one process.
#include "skyTestSupport.h"

#include "skyWire.h"

#include "sim/netConnection.h"
#include "V3D/gameFrameworkHooks.h"

#include <cstdio>

using namespace skytest;

IMPLEMENT_CONNECTION_PAIR_CLASSES;

IMPLEMENT_CONOBJECT(SkyWire);

namespace
{
   // Scripts address the objects by id, since the ghosts are registered without a name: the result
   // is joined with a method call, as in "1234.setWindVelocity(7, 8, 9);".
   std::string idOf(SimObject* object) { return std::to_string(object->getId()); }
}

// Each case writes its own list and makes a fresh server sky and ghost from it. A list made by
// writeSky has six faces, one unused entry and then the clouds, so four clouds make 11 names, of
// which the last gets no layer and causes the warning.
TEST_F(SkyTest, TheMaterialListGivesFacesAndUpToThreeCloudLayers)
{
   struct Case
   {
      U32 clouds;
      S32 layers;
      bool warned;
   } cases[] = {{0, 0, false}, {3, 3, false}, {4, 3, true}, {1, 1, false}};
   for (const Case& c : cases)
   {
      const std::string list = writeSky("sky" + std::to_string(c.clouds) + ".dml", c.clouds);
      Sky* server = serverSky("materialList = \"" + list + "\";");
      ASSERT_NE(server, nullptr);
      // The capture has to start before the ghost is made, because the client reads the list while
      // the ghost is being added, and the warning is printed then.
      ConsoleCapture capture;
      Sky* ghost = ghostFrom(pack(server, Sky::SkyInitMask));
      ASSERT_NE(ghost, nullptr) << c.clouds;
      EXPECT_EQ(ghost->cloudLayerCount, c.layers) << c.clouds;
      for (U32 face = 0; face < Sky::FaceCount; ++face)
         EXPECT_FALSE(ghost->skyBoxTextures[face].isNull()) << face;
      // All three slots are checked, not just the used ones: with one cloud, slot 0 must have a
      // texture and slots 1 and 2 must have none.
      for (S32 layer = 0; layer < 3; ++layer)
         EXPECT_EQ(ghost->clouds[layer].hasTexture(), layer < c.layers) << layer;
      bool warned = false;
      // The warning is searched for among all captured lines because it is not an error: the case
      // with four clouds must print it and still leave the error list empty.
      for (const ConsoleCapture::Line& line : capture.all())
         warned |= line.text == "Sky::loadDml - got more than 3 cloud layers, may not be able to control all the layers properly!";
      EXPECT_EQ(warned, c.warned) << c.clouds;
      EXPECT_TRUE(capture.errors().empty());
   }
}

// Three kinds of bad list each make the ghost's registration fail, which ghostFrom reports as
// null. The last part sends a bad name to a ghost that is already registered, where there is no
// add left to fail.
TEST_F(SkyTest, AMissingOrBrokenListFailsTheClientsAddAndAnUpdateOnlyPrints)
{
   const std::string missing = game("nowhere.dml");
   Sky* server = serverSky("materialList = \"" + missing + "\";");
   ASSERT_NE(server, nullptr) << "the server never reads the list";
   {
      ConsoleCapture capture;
      EXPECT_EQ(ghostFrom(pack(server, Sky::SkyInitMask)), nullptr);
      // The assertion ends the test when nothing was printed, so back() is not called on an empty
      // list.
      ASSERT_FALSE(capture.errors().empty());
      EXPECT_EQ(capture.errors().back(), "Sky material list is missing: " + missing);
   }

   writePng("face0.png", 255, 0, 0);
   // The list itself is well formed here and its first texture exists, but gone.png is never
   // written. One texture that can't be found is enough to fail the whole load, with a different
   // message from that of a missing list.
   const std::string broken = writeList("broken.dml", {"face0.png", "gone.png"});
   // The field is set directly on the same server sky, and the explicit SkyInitMask passed to pack
   // sends the new name whatever the sky's dirty bits are.
   server->materialList = broken.c_str();
   {
      ConsoleCapture capture;
      EXPECT_EQ(ghostFrom(pack(server, Sky::SkyInitMask)), nullptr);
      ASSERT_FALSE(capture.errors().empty());
      EXPECT_EQ(capture.errors().back(), "Sky material list failed to load properly: " + broken);
   }

   // Bytes that are no material list fail the same way.
   std::ofstream(dir / "garbage.dml", std::ios::binary) << std::string("\x07\xff\xff\xff\xff", 5);
   server->materialList = game("garbage.dml").c_str();
   {
      ConsoleCapture capture;
      EXPECT_EQ(ghostFrom(pack(server, Sky::SkyInitMask)), nullptr);
      ASSERT_FALSE(capture.errors().empty());
      EXPECT_EQ(capture.errors().back(), "Sky material list failed to load properly: " + game("garbage.dml"));
   }

   // A sky already added keeps going when an update names a missing list.
   server->materialList = writeSky("good.dml", 1).c_str();
   Sky* ghost = ghostFrom(pack(server, Sky::SkyInitMask));
   ASSERT_NE(ghost, nullptr);
   server->materialList = missing.c_str();
   ConsoleCapture capture;
   // This goes to the registered ghost through unpack alone. ghostFrom would make a new object and
   // test the add again.
   unpack(ghost, pack(server, Sky::SkyInitMask));
   EXPECT_FALSE(ghost->isRemoved());
   // Exactly one error is expected, so the failed update may neither repeat its message nor add a
   // second one.
   ASSERT_EQ(capture.errors().size(), 1u);
   EXPECT_EQ(capture.errors()[0], "Sky material list is missing: " + missing);
}

// The ghost first takes a list inside the game. It then gets an update naming a path outside it,
// which must set the connection error and leave the ghost's own list name as it was.
TEST_F(SkyTest, AListNamedByAServerOutsideTheGameIsRefused)
{
   const std::string good = writeSky("kept.dml", 1);
   Sky* server = serverSky("materialList = \"" + good + "\";");
   ASSERT_NE(server, nullptr);
   Sky* ghost = ghostFrom(pack(server, Sky::SkyInitMask));
   ASSERT_NE(ghost, nullptr);

   server->materialList = "/etc/hosts";
   // The last error is shared by all connections, so it is emptied first to be sure that the text
   // compared below comes from this update. It is emptied again at the end to keep it from later
   // tests.
   NetConnection::clearLastError();
   {
      // The scope marks the data as coming from a server, and the check on the path is tested
      // under it. The inner braces end it before the results are compared.
      GameFramework::ServerDataScope reading;
      unpack(ghost, pack(server, Sky::SkyInitMask));
   }
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet. (sky material list outside the game: /etc/hosts)");
   EXPECT_EQ(std::string(ghost->materialList.utf8()), good);
   NetConnection::clearLastError();
}

// An empty name is allowed, unlike the name of a file that doesn't exist: the add succeeds and
// only that face stays without a texture.
TEST_F(SkyTest, AnEmptyNameLeavesItsFaceWithoutTexture)
{
   for (int face = 0; face < 6; ++face)
      writePng("f" + std::to_string(face) + ".png", 10, 20, 30);
   // Entry 2 is empty and there is no entry 5, so faces 2 and 5 must be null. The file f5.png does
   // exist, which shows that the list decides and not the directory. Five names also end before
   // the first cloud entry, hence no layers.
   const std::string list = writeList("holes.dml", {"f0.png", "f1.png", "", "f3.png", "f4.png"});
   Sky* server = serverSky("materialList = \"" + list + "\";");
   Sky* ghost = ghostFrom(pack(server, Sky::SkyInitMask));
   ASSERT_NE(ghost, nullptr);
   for (U32 face = 0; face < Sky::FaceCount; ++face)
      EXPECT_EQ(ghost->skyBoxTextures[face].isNull(), face == 2 || face == 5) << face;
   EXPECT_EQ(ghost->cloudLayerCount, 0);
}

TEST_F(SkyTest, TheWindReachesTheParticlesOnBothSidesAndOutlivesTheSky)
{
   Sky* server = serverSky("materialList = \"" + writeSky("wind.dml", 0) + "\"; windVelocity = \"3 -4 0.5\";");
   ASSERT_NE(server, nullptr);
   // SetUp zeroed the shared wind, so this value can only have come from adding the server sky.
   EXPECT_EQ(ParticleEmitter::windVelocity, Point3F(3, -4, 0.5f));
   EXPECT_TRUE(server->getDirtyMask() & Sky::SkyWindMask);
   EXPECT_STREQ(Con::evaluate(("return " + idOf(server) + ".getWindVelocity();").c_str()),
                "3.000000 -4.000000 0.500000");

   Sky* ghost = ghostFrom(pack(server, Sky::SkyInitMask | Sky::SkyWindMask));
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->windVelocity, Point3F(3, -4, 0.5f));

   Con::evaluate((idOf(server) + ".setWindVelocity(7, 8, 9);").c_str());
   EXPECT_EQ(server->windVelocity, Point3F(7, 8, 9));
   // Server and ghost run in one process and write the same static, which setWindVelocity on the
   // server has just set to 7, 8, 9. Without this reset the check after unpack would pass even if
   // the client never wrote the wind.
   ParticleEmitter::windVelocity.set(0, 0, 0);
   unpack(ghost, pack(server, Sky::SkyWindMask));
   EXPECT_EQ(ghost->windVelocity, Point3F(7, 8, 9));
   EXPECT_EQ(ParticleEmitter::windVelocity, Point3F(7, 8, 9));

   // A client ghost ignores the method; it changes neither itself nor the shared wind.
   Con::evaluate((idOf(ghost) + ".setWindVelocity(1, 1, 1);").c_str());
   EXPECT_EQ(ghost->windVelocity, Point3F(7, 8, 9));
   EXPECT_EQ(ParticleEmitter::windVelocity, Point3F(7, 8, 9));
   EXPECT_FALSE(ghost->getDirtyMask() & Sky::SkyWindMask);

   // Both skies are deleted here to show that neither puts the old wind back. TearDown zeroes it
   // for the next test.
   ghost->deleteObject();
   server->deleteObject();
   EXPECT_EQ(ParticleEmitter::windVelocity, Point3F(7, 8, 9));
}

TEST_F(SkyTest, StormMethodsStayOnTheObjectTheyAreCalledOn)
{
   Sky* server = serverSky("materialList = \"" + writeSky("storm.dml", 1) + "\";");
   ASSERT_NE(server, nullptr);
   // Creating the sky leaves dirty bits behind. They are cleared so that the exact comparison
   // below sees only what the two storm methods set.
   server->clearMaskBits(0xFFFFFFFF);
   Con::evaluate((idOf(server) + ".stormClouds(1, 2.5); " + idOf(server) + ".stormCloudsShow(\"TRUE\");").c_str());
   EXPECT_EQ(server->stormRequest, 1);
   EXPECT_FLOAT_EQ(server->stormDuration, 2.5f);
   EXPECT_TRUE(server->cloudsShown);
   EXPECT_EQ(server->getDirtyMask(), U32(Sky::SkyStormMask | Sky::SkyCloudsShownMask));
   // The word "true" counts in any case, and so does any number other than zero: "0.5" is not cut
   // down to 0. Other words, such as "yes", are false. Each row except "0.5" flips the state left
   // by the call before it, so a call without effect would be noticed.
   struct Show
   {
      const char* argument;
      bool shown;
   } shows[] = {{"false", false}, {"1", true}, {"0", false}, {"True", true}, {"0.5", true}, {"yes", false}};
   for (const Show& s : shows)
   {
      Con::evaluate((idOf(server) + ".stormCloudsShow(\"" + s.argument + "\");").c_str());
      EXPECT_EQ(server->cloudsShown, s.shown) << s.argument;
   }
   Con::evaluate((idOf(server) + ".stormClouds(0, 1);").c_str());
   // The first argument is not stored as it is: 1 gave a request of 1 above, and 0 gives 2.
   EXPECT_EQ(server->stormRequest, 2);

   // Neither bit puts anything on the wire.
   const std::vector<std::string> answer = referenceLines("sky " + hex(pack(server, server->getDirtyMask())) + "\n");
   ASSERT_EQ(answer.size(), 1u);
   EXPECT_EQ(field(answer[0], "init"), "0");
   EXPECT_EQ(field(answer[0], "wind"), "0");
   EXPECT_EQ(field(answer[0], "glow"), "0");
   // The three bits are the flags of the init, wind and glow blocks, all zero, with nothing after
   // them.
   EXPECT_EQ(field(answer[0], "bits"), "3");
}

// Packs known fields and has the python reader decode them independently, so an error made alike
// in packing and unpacking can't hide. The ghost is then built from the same blocks.
TEST_F(SkyTest, TheUpdateBlocksAgainstTheBitReader)
{
   const std::string list = writeSky("wire.dml", 2);
   Sky* server = serverSky("materialList = \"" + list + "\"; useSkyTextures = 0; renderBottomTexture = 1; "
                           "SkySolidColor = \"0.25 0.5 0.75 0.9\"; noRenderBans = 1; renderBanOffsetHeight = 12.5; "
                           "cloudHeightPer[0] = 0.3; cloudHeightPer[1] = 0.2; cloudHeightPer[2] = 0.1; "
                           "cloudSpeed1 = 0.001; cloudSpeed2 = 0.002; cloudSpeed3 = -0.003; windVelocity = \"1 2 3\"; "
                           "skyGlow = 1; skyGlowColor = \"0.1 0.2 0.3 1\";");
   ASSERT_NE(server, nullptr);
   // The glow is switched off only to pack a glow block without a colour, then on again for the
   // full update.
   server->skyGlow = false;
   const std::vector<U8> plainGlow = pack(server, Sky::SkyGlowMask);
   server->skyGlow = true;
   const std::vector<std::string> answers =
      referenceLines("sky " + hex(pack(server, Sky::SkyInitMask | Sky::SkyWindMask | Sky::SkyGlowMask)) + "\nsky " +
                     hex(plainGlow) + "\n");
   ASSERT_EQ(answers.size(), 2u);
   const std::string& a = answers[0];
   EXPECT_EQ(field(a, "materialList"), list);
   EXPECT_EQ(field(a, "useSkyTextures"), "0");
   EXPECT_EQ(field(a, "renderBottomTexture"), "1");
   EXPECT_FLOAT_EQ(std::stof(field(a, "solidred")), 0.25f);
   EXPECT_FLOAT_EQ(std::stof(field(a, "solidblue")), 0.75f);
   EXPECT_EQ(field(a, "noRenderBans"), "1");
   EXPECT_FLOAT_EQ(std::stof(field(a, "banHeight")), 12.5f);
   EXPECT_FLOAT_EQ(std::stof(field(a, "height1")), 0.2f);
   // The reader counts from zero while the script fields count from one, so speed2 is cloudSpeed3.
   // The heights count from zero in both, so height1 is cloudHeightPer[1].
   EXPECT_FLOAT_EQ(std::stof(field(a, "speed2")), -0.003f);
   // The init block carries the wind too, apart from the wind block that is checked next.
   EXPECT_FLOAT_EQ(std::stof(field(a, "initWindz")), 3.0f);
   EXPECT_EQ(field(a, "wind"), "1");
   EXPECT_FLOAT_EQ(std::stof(field(a, "windy")), 2.0f);
   EXPECT_EQ(field(a, "skyGlow"), "1");
   EXPECT_FLOAT_EQ(std::stof(field(a, "glowgreen")), 0.2f);
   EXPECT_EQ(field(answers[1], "skyGlow"), "0");
   // Four bits in all: the three block flags and the skyGlow flag. With the glow off no colour
   // follows.
   EXPECT_EQ(field(answers[1], "bits"), "4");

   // The ghost takes every field.
   Sky* ghost = ghostFrom(pack(server, Sky::SkyInitMask | Sky::SkyWindMask | Sky::SkyGlowMask));
   ASSERT_NE(ghost, nullptr);
   EXPECT_FALSE(ghost->useSkyTextures);
   EXPECT_TRUE(ghost->renderBottomTexture);
   EXPECT_TRUE(ghost->noRenderBans);
   EXPECT_FLOAT_EQ(ghost->cloudSpeed3, -0.003f);
   EXPECT_FLOAT_EQ(ghost->clouds[0].heightCentre, 0.3f);
   // The script sets no inner height. It is derived, here 0.05 below the centre height of 0.3, so
   // the comparison allows for float rounding.
   EXPECT_NEAR(ghost->clouds[0].heightInner, 0.25f, 1e-6);
   EXPECT_TRUE(ghost->skyGlow);
   EXPECT_FLOAT_EQ(ghost->skyGlowColor.blue, 0.3f);
   // The bytes are cut off, not rounded: 0.25 * 255 = 63.75 gives 63 and 0.5 * 255 = 127.5 gives
   // 127, where rounding would give 64 and 128.
   EXPECT_EQ(ghost->solidColorBytes[0], 63);
   EXPECT_EQ(ghost->solidColorBytes[1], 127);
   EXPECT_EQ(ghost->solidColorBytes[2], 191);
   EXPECT_EQ(ghost->cloudLayerCount, 2);
}

TEST_F(SkyTest, ApplySkyChangesResendsTheInitBlockAndTheClientReloads)
{
   const std::string list = writeSky("apply.dml", 0);
   Sky* server = serverSky("materialList = \"" + list + "\";");
   Sky* ghost = ghostFrom(pack(server, Sky::SkyInitMask));
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->cloudLayerCount, 0);

   // The file is rewritten under the same name, so the name sent to the client doesn't change. The
   // ghost can only reach two layers by reading the list again.
   writeSky("apply.dml", 2);
   server->clearMaskBits(0xFFFFFFFF);
   Con::evaluate((idOf(server) + ".applySkyChanges();").c_str());
   // The wind bit is not set: the method resends just the init and glow blocks.
   EXPECT_EQ(server->getDirtyMask(), U32(Sky::SkyInitMask | Sky::SkyGlowMask));
   unpack(ghost, pack(server, server->getDirtyMask()));
   EXPECT_EQ(ghost->cloudLayerCount, 2);
}

// Assigning the script variables must change the static members directly, with no sky present.
// SetUp and TearDown restore the statics, so the values don't leak into other tests.
TEST_F(SkyTest, ThePreferencesAreScriptVariables)
{
   Con::evaluate("$pref::CloudsOn = 0; $pref::NumCloudLayers = 2; $pref::SkyOn = false;");
   EXPECT_FALSE(Sky::smCloudsOn);
   EXPECT_EQ(Sky::smNumCloudLayers, 2);
   EXPECT_FALSE(Sky::smSkyOn);
}

TEST_F(SkyTest, FieldDefaults)
{
   // This sky is never registered, so the values are those its constructor leaves.
   Sky sky;
   EXPECT_TRUE(sky.getTypeMask() & EnvironmentObjectType);
   EXPECT_TRUE(sky.getNetFlags() & NetObject::Ghostable);
   EXPECT_TRUE(sky.getNetFlags() & NetObject::ScopeAlways);
   EXPECT_EQ(sky.windVelocity, Point3F(1, 0, 0));
   EXPECT_FLOAT_EQ(sky.cloudSpeed2, 0.0002f);
   EXPECT_FLOAT_EQ(sky.renderBanOffsetHeight, 50.0f);
   EXPECT_TRUE(sky.cloudsShown);
   EXPECT_EQ(sky.skyGlowColor, ColorF(0, 0, 0, 1));
}

// Here the updates go through a real pair of connections instead of pack and unpack. The names
// server and client mean the connections, and the server's object is sky.
TEST_F(SkyWireTest, TheBlocksTravelInTheConnectionsPackets)
{
   const std::string list = writeSky("wire.dml", 1);
   Sky* sky = serverSky("materialList = \"" + list + "\"; useSkyTextures = 0; renderBottomTexture = 1; "
                        "SkySolidColor = \"0.25 0.5 0.75 0.9\"; renderBanOffsetHeight = 12.5; "
                        "cloudHeightPer[1] = 0.2; cloudSpeed3 = -0.003; windVelocity = \"1 2 3\"; "
                        "skyGlow = 1; skyGlowColor = \"0.1 0.2 0.3 1\";");
   ASSERT_NE(sky, nullptr);
   connect();
   ASSERT_TRUE(client && server && server->isGhosting());
   // Both ends live in one process, so the server's object can hand out its ghost directly and the
   // test can read the client's fields.
   auto* ghost = dynamic_cast<Sky*>(sky->getClientObject());
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(client->errorCount, 0u) << client->lastError;
   EXPECT_EQ(ghost->cloudLayerCount, 1);

   // "applySkyChanges" sends the init and glow blocks again, and the client takes the new fields.
   server->sent.clear();
   const std::string id = std::to_string(sky->getId());
   Con::evaluate((id + ".SkySolidColor = \"0.5 0.25 1 1\"; " + id + ".renderBanOffsetHeight = 30; " + id +
                  ".applySkyChanges();").c_str());
   deliver();
   const std::string init = updatePacket(sky, "skyReference.py", "skypacket");
   EXPECT_EQ(field(init, "updates"), "1");
   EXPECT_EQ(field(init, "end"), "1");
   // Fewer than 8 bits may remain, which is no more than the padding that fills the last byte.
   EXPECT_LT(std::stoi(field(init, "rest")), 8) << "nothing follows the ghost section";
   EXPECT_EQ(field(init, "init"), "1");
   EXPECT_EQ(field(init, "materialList"), list);
   EXPECT_EQ(field(init, "useSkyTextures"), "0");
   EXPECT_EQ(field(init, "renderBottomTexture"), "1");
   EXPECT_FLOAT_EQ(std::stof(field(init, "solidred")), 0.5f);
   EXPECT_FLOAT_EQ(std::stof(field(init, "solidgreen")), 0.25f);
   EXPECT_FLOAT_EQ(std::stof(field(init, "solidblue")), 1.0f);
   EXPECT_FLOAT_EQ(std::stof(field(init, "banHeight")), 30.0f);
   EXPECT_FLOAT_EQ(std::stof(field(init, "height1")), 0.2f);
   EXPECT_FLOAT_EQ(std::stof(field(init, "speed2")), -0.003f);
   // The wind still arrives inside the init block although the separate wind block is absent, as
   // the next check shows.
   EXPECT_FLOAT_EQ(std::stof(field(init, "initWindy")), 2.0f);
   EXPECT_EQ(field(init, "wind"), "0");
   EXPECT_EQ(field(init, "glow"), "1");
   EXPECT_EQ(field(init, "skyGlow"), "1");
   EXPECT_FLOAT_EQ(std::stof(field(init, "glowblue")), 0.3f);
   EXPECT_FLOAT_EQ(ghost->SkySolidColor.blue, 1.0f);
   EXPECT_FLOAT_EQ(ghost->renderBanOffsetHeight, 30.0f);
   EXPECT_EQ(ghost->solidColorBytes[0], 127);

   // A new wind travels alone and reaches the client's copy and the shared wind.
   Con::evaluate((id + ".setWindVelocity(-4, 0.5, 2);").c_str());
   deliver();
   const std::string wind = updatePacket(sky, "skyReference.py", "skypacket");
   EXPECT_EQ(field(wind, "init"), "0");
   EXPECT_EQ(field(wind, "wind"), "1");
   EXPECT_EQ(field(wind, "glow"), "0");
   EXPECT_FLOAT_EQ(std::stof(field(wind, "windx")), -4.0f);
   EXPECT_FLOAT_EQ(std::stof(field(wind, "windy")), 0.5f);
   EXPECT_FLOAT_EQ(std::stof(field(wind, "windz")), 2.0f);
   EXPECT_EQ(field(wind, "end"), "1");
   EXPECT_EQ(ghost->windVelocity, Point3F(-4, 0.5f, 2));
   EXPECT_EQ(ParticleEmitter::windVelocity, Point3F(-4, 0.5f, 2));
   EXPECT_EQ(client->errorCount, 0u) << client->lastError;
}
