// Level info: the near-clip rule, the values pushed into both sides' scene graphs and the engine-wide
// settings (the last level info applied winning), the update as python reads it with its byte-rounded
// colours, and the light-manager handler ignoring other managers.
#include "../lighting/advanced/advancedLightTestDevice.h"
#include "../lighting/testLightManager.h"
#include "pythonReference.h"

#include "V3D/decal/decalManager.h"
#include "V3D/gameFrameworkHooks.h"
#include "V3D/levelInfo.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/lightManager.h"
#include "materials/materialManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "shaderGen/featureMgr.h"
#include "sceneGraph/sceneGraph.h"
#include "sim/netConnection.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
   // Fixture with both game scene graphs up. Level infos are held in made through SimObjectPtr, so
   // a test may delete one itself and TearDown then finds a null entry and skips it.
   class LevelInfoTest : public ::testing::Test
   {
   protected:
      void SetUp() override { SceneGraph::createGameSceneGraphs(); }
      void TearDown() override
      {
         // Objects go before the scene graphs they push values into. The decal bias and canvas
         // clear colour are then put back by hand, since deleting a level info does not undo what
         // it applied and the next test would inherit it.
         for (SimObjectPtr<LevelInfo>& info : made)
            if (info)
               info->deleteObject();
         SceneGraph::destroyGameSceneGraphs();
         gDecalBias = 0.0015f;
         GameFramework::setCanvasClearColor(ColorI(255, 0, 255, 255));
         NetConnection::clearLastError();
      }
      // Fields are set before registerObject, so registration alone applies them; callers check
      // the scene graph right afterwards without calling inspectPostApply. Fields left out keep
      // their constructor defaults.
      LevelInfo* level(const std::vector<std::pair<const char*, const char*>>& fields)
      {
         auto* info = new LevelInfo;
         for (const auto& [name, value] : fields)
            info->setDataField(StringTable::insert(name), nullptr, value);
         EXPECT_TRUE(info->registerObject());
         made.push_back(info);
         return info;
      }
      /// A ghost that read the server object's next update.
      LevelInfo* ghostOf(LevelInfo* server, std::vector<U8>* bytes = nullptr, U32* bits = nullptr)
      {
         std::vector<U8> buffer(256);
         BitStream out(buffer.data(), S32(buffer.size()));
         // Packed directly with no connection. A return of 0 means no mask bits are left over for
         // a later update.
         EXPECT_EQ(server->packUpdate(nullptr, LevelInfo::AllMask, &out), 0u);
         // The bit count is rounded up to whole bytes: 257 bits give (257 + 7) / 8 = 33.
         if (bytes)
            *bytes = std::vector<U8>(buffer.begin(), buffer.begin() + (out.getCurPos() + 7) / 8);
         if (bits)
            *bits = out.getCurPos();
         auto* ghost = new LevelInfo;
         // The ghost mark comes before registration so that the object acts as the client's copy
         // and its values land in gClientSceneGraph. The update is also read first, so
         // registration applies the received values and not the defaults.
         ghost->markAsGhost(1);
         BitStream in(buffer.data(), S32(buffer.size()));
         ghost->unpackUpdate(nullptr, &in);
         EXPECT_TRUE(ghost->registerObject());
         made.push_back(ghost);
         return ghost;
      }
      std::vector<SimObjectPtr<LevelInfo>> made;
   };
}

TEST_F(LevelInfoTest, ANearClipNotAboveZeroIsStoredBackAsATinyOne)
{
   LevelInfo* server = level({{"nearClip", "0"}});
   EXPECT_FLOAT_EQ(server->getNearClip(), 0.001f);
   EXPECT_FLOAT_EQ(gServerSceneGraph->getNearClip(), 0.001f);
   LevelInfo* ghost = ghostOf(server);
   EXPECT_FLOAT_EQ(ghost->getNearClip(), 0.001f);
   EXPECT_FLOAT_EQ(gClientSceneGraph->getNearClip(), 0.001f);

   // A later edit reaches the ghost only with the next update.
   server->setDataField(StringTable::insert("nearClip"), nullptr, "-3");
   // inspectPostApply is the step that corrects the raw field: -3 becomes 0.001 here, while 0.5
   // below is already above zero and is kept.
   server->inspectPostApply();
   EXPECT_FLOAT_EQ(server->getNearClip(), 0.001f);
   server->setDataField(StringTable::insert("nearClip"), nullptr, "0.5");
   server->inspectPostApply();
   // The ghost keeps 0.001 because nothing was packed after the edits; the whole state is only
   // marked as waiting to be sent.
   EXPECT_FLOAT_EQ(ghost->getNearClip(), 0.001f);
   EXPECT_EQ(server->getDirtyMask(), LevelInfo::AllMask);
}

TEST_F(LevelInfoTest, BothSidesPushTheirValuesAndTheLastAppliedWins)
{
   LevelInfo* first = level({{"visibleDistance", "800"},
                             {"decalBias", "0.003"},
                             {"fogColor", "0.2 0.4 0.6 1"},
                             {"fogDensity", "0.25"},
                             {"fogDensityOffset", "10"},
                             {"fogAtmosphereHeight", "300"},
                             {"canvasClearColor", "1 2 3 4"}});
   EXPECT_FLOAT_EQ(gServerSceneGraph->getVisibleDistance(), 800.0f);
   const SceneFogData& serverFog = gServerSceneGraph->getFogData();
   EXPECT_FLOAT_EQ(serverFog.density, 0.25f);
   EXPECT_FLOAT_EQ(serverFog.densityOffset, 10.0f);
   EXPECT_FLOAT_EQ(serverFog.atmosphereHeight, 300.0f);
   // The server side keeps the colour as floats; only the client's copy has been through bytes.
   EXPECT_FLOAT_EQ(serverFog.color.green, 0.4f);
   EXPECT_FLOAT_EQ(gDecalBias, 0.003f);
   EXPECT_EQ(GameFramework::getCanvasClearColor(), ColorI(1, 2, 3, 4));

   LevelInfo* ghost = ghostOf(first);
   EXPECT_FLOAT_EQ(gClientSceneGraph->getVisibleDistance(), 800.0f);
   // The fog colour travels as bytes: each channel rounded to the nearest 255th.
   const SceneFogData& clientFog = gClientSceneGraph->getFogData();
   // The chosen channels fall on whole bytes: 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153.
   EXPECT_FLOAT_EQ(clientFog.color.red, 51.0f / 255.0f);
   EXPECT_FLOAT_EQ(clientFog.color.green, 102.0f / 255.0f);
   EXPECT_FLOAT_EQ(clientFog.color.blue, 153.0f / 255.0f);
   EXPECT_FLOAT_EQ(clientFog.atmosphereHeight, 300.0f);
   EXPECT_EQ(ghost->getCanvasClearColor(), ColorI(1, 2, 3, 4));

   // The first level info and its ghost are still registered here, so these checks show the newer
   // values replacing theirs. This one is also the last entry in made, which is why made.back()
   // below deletes it and not the ghost.
   level({{"decalBias", "0.0001"}, {"canvasClearColor", "9 9 9 255"}, {"visibleDistance", "50"}});
   EXPECT_FLOAT_EQ(gDecalBias, 0.0001f);
   EXPECT_EQ(GameFramework::getCanvasClearColor(), ColorI(9, 9, 9, 255));
   EXPECT_FLOAT_EQ(gServerSceneGraph->getVisibleDistance(), 50.0f);
   // Removing a level info leaves its values in force.
   made.back()->deleteObject();
   // The bias stays at 0.0001 and does not fall back to 0.003, although the first level info is
   // still alive.
   EXPECT_FLOAT_EQ(gDecalBias, 0.0001f);
}

TEST_F(LevelInfoTest, TheDefaultFogColourIsHalfGreyOnBothSides)
{
   LevelInfo* server = level({});
   std::vector<U8> bytes;
   U32 bits = 0;
   LevelInfo* ghost = ghostOf(server, &bytes, &bits);
   // Six floats, two colours of 32 bits each and one flag bit: 192 + 64 + 1 = 257 bits, so the
   // flag is alone in the 33rd byte.
   EXPECT_EQ(bits, 6u * 32u + 32u + 32u + 1u);
   // An outside reader of the bytes: six floats, two colours, the flag.
   const std::string script = "import struct,sys\n"
                              "b=bytes.fromhex(sys.stdin.read().strip())\n"
                              "print(' '.join('%g'%v for v in struct.unpack('<6f',b[:24])), *b[24:32], b[32]&1)\n";
   // The script reads the floats as little-endian from bytes 0 to 23, the colours from bytes 24 to
   // 31, and the flag from the lowest bit of byte 32.
   const ToolResult result = runTool({"/usr/bin/python3", "-c", script}, reference::hex(bytes.data(), bytes.size()));
   ASSERT_EQ(result.exitCode, 0);
   // In order: near clip, visible distance, decal bias, three zero fog values, the fog colour, the
   // canvas clear colour and the lightmap flag. Half grey is 0.5 * 255 = 127.5, sent as 128.
   EXPECT_EQ(result.output, "0.1 1000 0.0015 0 0 0 128 128 128 255 255 0 255 255 0\n");
   // The ghost therefore holds 128 / 255, about 0.502, while the server's own value remains
   // exactly 0.5.
   EXPECT_FLOAT_EQ(ghost->getFogColor().red, 128.0f / 255.0f);
   EXPECT_FLOAT_EQ(ghost->getFogColor().alpha, 1.0f);
   EXPECT_FLOAT_EQ(server->getFogColor().red, 0.5f);
}

TEST_F(LevelInfoTest, OnlyTheAdvancedManagersActivationIsHeard)
{
   LevelInfo* server = level({{"advancedLightmapSupport", "1"}});
   LevelInfo* ghost = ghostOf(server);
   EXPECT_TRUE(ghost->getAdvancedLightmapSupport());
   // Without an advanced manager in the client scene, neither signal reaches a light bin (nor crashes).
   LightManager::activateSignal().trigger("BLM", true);
   LightManager::activateSignal().trigger("ADVLM", true);
   LightManager::activateSignal().trigger("ADVLM", false);
}

TEST_F(LevelInfoTest, AnUpdateWithNumbersThatAreNotFiniteIsRefused)
{
   // An update built by hand in the layout packUpdate writes: six floats, two 32-bit colours and a
   // flag. The NaN sits in the second float, the visible distance.
   std::vector<U8> buffer(64);
   BitStream out(buffer.data(), S32(buffer.size()));
   out.write(0.1f);
   out.write(std::numeric_limits<F32>::quiet_NaN());
   for (U32 i = 0; i < 4; ++i)
      out.write(0.0f);
   out.write(U32(0));
   out.write(U32(0));
   out.writeFlag(false);
   // This ghost lives on the stack and is never registered, so it must stay out of made, whose
   // entries TearDown deletes.
   LevelInfo ghost;
   ghost.markAsGhost(1);
   BitStream in(buffer.data(), S32(buffer.size()));
   ghost.unpackUpdate(nullptr, &in);
   EXPECT_STRNE(NetConnection::getLastError(), "");
   // The refused update leaves the default distance of 1000 in place. The error it recorded is
   // global and is cleared in TearDown.
   EXPECT_FLOAT_EQ(ghost.getVisibleDistance(), 1000.0f);
}

namespace
{
   /// A client whose scene graph can switch to the advanced light manager: a device with two render targets
   /// and the pass the graph puts on its stack when it changes managers.
   class LevelInfoLightingTest : public LevelInfoTest
   {
   protected:
      // The device exists before the scene graphs and the light manager are made, and the feature
      // registry is emptied so that leftovers from another test cannot interfere. The pass is
      // registered by name before the client graph resets its pass stack.
      void SetUp() override
      {
         device = std::make_unique<advancedLightTest::ProbeDevice>();
         device->supported = GFXFormatR16G16B16A16;
         FeatureManager::instance().unregisterAll();
         LevelInfoTest::SetUp();
         pass = new RenderPassManager;
         ASSERT_TRUE(pass->registerObjectNamed("DiffuseRenderPassManager"));
         gClientSceneGraph->resetRenderPassStack();
         advanced = std::make_unique<AdvancedLightManager>();
      }
      void TearDown() override
      {
         // The base teardown runs first because a test may end with the advanced manager still
         // active in the client graph; the manager has to outlive that graph, and the device
         // outlives them all.
         LevelInfoTest::TearDown();
         advanced.reset();
         if (pass)
            pass->deleteObject();
         MaterialManager::get()->setUsingPrePass(false);
         FeatureManager::instance().unregisterAll();
         device.reset();
      }
      bool binLightmaps() const
      {
         AdvancedLightBinManager* bin = advanced->getLightBinManager();
         EXPECT_NE(bin, nullptr);
         // A missing bin is reported by the expectation above and then read as false, so the test
         // fails without dereferencing null.
         return bin && bin->getAdvancedLightmapSupport();
      }
      /// The ghost of a level info with the given setting, alone: its server object is gone.
      LevelInfo* ghostWith(const char* lightmaps)
      {
         LevelInfo* server = level({{"advancedLightmapSupport", lightmaps}});
         LevelInfo* ghost = ghostOf(server);
         // Deleting the server object leaves the ghost as the only level info from this call that
         // can answer an activation. Its entry in made turns null.
         server->deleteObject();
         return ghost;
      }

      std::unique_ptr<advancedLightTest::ProbeDevice> device;
      SimObjectPtr<RenderPassManager> pass;
      std::unique_ptr<AdvancedLightManager> advanced;
   };
}

TEST_F(LevelInfoLightingTest, ActivatingTheAdvancedManagerAppliesTheLevelsLightmapSetting)
{
   LevelInfo* ghost = ghostWith("1");
   // The ghost was registered while no advanced manager was active, so the setting can only reach
   // the bin through this activation.
   ASSERT_TRUE(gClientSceneGraph->setLightManager(advanced.get()));
   EXPECT_TRUE(binLightmaps());

   // The level's value changes without being pushed: another manager's activation leaves the bin alone,
   // the advanced manager's own takes the new value.
   ghost->setDataField(StringTable::insert("advancedLightmapSupport"), nullptr, "0");
   // This manager is first activated directly on the server graph, which sends out its activation
   // without taking the advanced manager off the client graph. The bin must still hold the old
   // value.
   TestLightManager other("Test Lighting", "TLM");
   other.activate(gServerSceneGraph);
   other.deactivate();
   EXPECT_TRUE(binLightmaps());
   ASSERT_TRUE(gClientSceneGraph->setLightManager(&other));
   // Switching away and back makes the advanced manager activate again, and now the edited 0 is
   // picked up. It also means the client graph no longer uses the local manager when that goes out
   // of scope.
   ASSERT_TRUE(gClientSceneGraph->setLightManager(advanced.get()));
   EXPECT_FALSE(binLightmaps());
}

TEST_F(LevelInfoLightingTest, AGhostArrivingWhileTheAdvancedManagerIsActiveAppliesItsSetting)
{
   // The reverse order of the previous test: the manager is already active, so no activation
   // follows and the ghost must apply its setting as it registers.
   ASSERT_TRUE(gClientSceneGraph->setLightManager(advanced.get()));
   EXPECT_FALSE(binLightmaps());
   ghostWith("1");
   EXPECT_TRUE(binLightmaps());
   // The ghost holding 1 is still alive, yet the newcomer's 0 takes over, as with the other level
   // settings.
   ghostWith("0");
   EXPECT_FALSE(binLightmaps());
}
