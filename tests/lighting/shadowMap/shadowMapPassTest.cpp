// The shadow pass's choices on a device without render targets (maps get textures but draw nothing): which
// maps re-render by size and age, their order, the 8 ms budget on a manual timer, texture ageing and
// zombification, the lights it skips, the statistics it publishes, and the manager around it.
#include "../../console/consoleCapture.h"
#include "console/console.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapPass.h"
#include "lighting/shadowMap/shadowRenderPassManager.h"
#include "lighting/shadowMap/shadowStats.h"
#include "platform/platformTimer.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "shadowTestLights.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace
{
   U32 gTicks = 0;
   U32 testTicks() { return gTicks; }

   /// Answers scripted elapsed times, one per reading (the last one repeats); each reading may also add
   /// to the device's counters as if the map just rendered had drawn.
   class ManualTimer : public PlatformTimer
   {
   public:
      U32 getElapsedMs() override
      {
         if (!readings.empty())
         {
            last = readings.front();
            readings.pop_front();
         }
         if (GFX && readingsSeen++ > 0)
         {
            GFXDeviceStatistics* stats = GFX->getDeviceStatistics();
            stats->mPolyCount += 100;
            stats->mDrawCalls += 3;
            stats->mRenderTargetChanges += 1;
         }
         return last;
      }
      void reset() override { ++resets; }

      std::deque<U32> readings;
      U32 last = 0;
      U32 readingsSeen = 0;
      U32 resets = 0;
   };

   class ScriptedQuery : public GFXOcclusionQuery
   {
   public:
      bool begin() override { return true; }
      void end() override {}
      OcclusionQueryStatus getStatus(bool, U32* = nullptr) override { return status; }
      void zombify() override {}
      void resurrect() override {}

      OcclusionQueryStatus status = NotOccluded;
   };

   /// The null device with occlusion queries whose answers the test chooses.
   class QueryDevice : public GFXNullDevice
   {
   public:
      GFXOcclusionQuery* createOcclusionQuery() override
      {
         lastQuery = new ScriptedQuery;
         return lastQuery;
      }
      ScriptedQuery* lastQuery = nullptr;
   };

   class ShadowMapPassTest : public ::testing::Test
   {
   protected:
      static constexpr U32 Start = 100000;

      void SetUp() override
      {
         SceneGraph::createGameSceneGraphs();
         device = new QueryDevice;
         gTicks = Start;
         LightShadowMap::setTickCounter(&testTicks);
         ASSERT_TRUE(gClientSceneGraph->setLightManager(&lights));
         shadows = ShadowMapManager::get();
         shadows->activate();
         ASSERT_NE(shadows->getShadowMapPass(), nullptr);
         timer = new ManualTimer;
         shadows->getShadowMapPass()->setTimer(timer);
         state.reset(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
         ASSERT_NE(state, nullptr);
         ASSERT_EQ(state->getCameraPosition(), Point3F(0, 0, 0));
         state->setWorldToScreenScale(Point2F(600.0f, 600.0f));
      }

      void TearDown() override
      {
         state.reset();
         made.clear();
         shadows->deactivate();
         lights.deactivate();
      gClientSceneGraph->forgetLightManager(&lights);
         SceneGraph::destroyGameSceneGraphs();
         GFXDevice::destroy();
         LightShadowMap::setTickCounter(nullptr);
         ShadowStats::disableShadows = false;
      }

      /// A registered spot light of range 10 whose map covers c = 10 / (distance - 10) of the 600 pixels
      /// the test's view gives an object as large as its distance.
      LightInfo* spot(F32 coverage, LightInfo::Type type = LightInfo::Spot)
      {
         made.push_back(makeShadowLight(type));
         LightInfo* light = made.back().get();
         light->range.set(10.0f, 10.0f, 10.0f);
         light->setPosition(Point3F(0.0f, 10.0f + 10.0f / coverage, 0.0f));
         lights.registerGlobalLight(light, nullptr);
         return light;
      }
      static LightShadowMap* mapOf(LightInfo* light)
      {
         return light->getExtended<ShadowMapParams>()->getOrCreateShadowMap();
      }
      /// Renders the map now, outside the pass, and moves the clock on by `later` milliseconds.
      void renderedAgo(LightInfo* light, U32 later)
      {
         mapOf(light)->updateShadowMap(gClientSceneGraph, state.get());
         gTicks += later;
      }
      /// One pass with the timer's readings (the first is taken before the first map).
      void pass(std::initializer_list<U32> readings = {0})
      {
         timer->readings.assign(readings.begin(), readings.end());
         timer->readingsSeen = 0;
         shadows->getShadowMapPass()->render(gClientSceneGraph, state.get(), 0xFFFFFFFF);
      }
      bool renderedNow(LightInfo* light) const { return mapOf(light)->getLastUpdate() == gTicks; }
      static S32 stat(const char* name) { return Con::getIntVariable(name); }

      QueryDevice* device = nullptr;
      ShadowTestLightManager lights;
      ShadowMapManager* shadows = nullptr;
      ManualTimer* timer = nullptr;
      std::unique_ptr<SceneState> state;
      std::vector<std::unique_ptr<LightInfo>> made;
   };
}

TEST_F(ShadowMapPassTest, MapsRenderWhenLargeAndOldEnough)
{
   struct Case
   {
      F32 coverage;
      U32 sinceRender; ///< 0: never rendered
      bool rendered;
   };
   // A map renders once c^2 times the milliseconds since its last render reaches 2; below c = 0.25 never.
   const Case cases[] = {
      {1.0f, 1, false},  {1.0f, 2, true},    {0.5f, 7, false},   {0.5f, 8, true},
      {0.2f, 0, false},  {0.2f, 5000, false}, {4.0f, 1, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::to_string(c.coverage) + " after " + std::to_string(c.sinceRender) + " ms");
      LightInfo* light = spot(c.coverage);
      if (c.sinceRender)
         renderedAgo(light, c.sinceRender);
      pass();
      EXPECT_EQ(renderedNow(light), c.rendered);
      EXPECT_NEAR(mapOf(light)->getLastScreenSize(), 600.0f * c.coverage, 0.01f);
      EXPECT_EQ(stat("$ShadowStats::activeMaps"), 1);
      EXPECT_EQ(stat("$ShadowStats::updatedMaps"), c.rendered ? 1 : 0);
      lights.unregisterAllLights();
      made.clear();
   }
}

TEST_F(ShadowMapPassTest, SplitMapsOfDirectionalLightsRenderEveryFrame)
{
   LightInfo* sun = spot(0.01f, LightInfo::Vector);
   ASSERT_TRUE(mapOf(sun)->isViewDependent());
   for (U32 frame = 0; frame < 3; ++frame)
   {
      pass();
      EXPECT_TRUE(renderedNow(sun)) << frame;
      gTicks += 1;
   }
}

TEST_F(ShadowMapPassTest, TheOldestMapsRenderFirstUntilTheBudgetIsSpent)
{
   // Full coverage: the priority is the time since the last render.
   LightInfo* byAge[5];
   const U32 ages[] = {500, 20, 300, 40, 100};
   for (U32 i = 0; i < 5; ++i)
   {
      byAge[i] = spot(1.0f);
      mapOf(byAge[i])->updateShadowMap(gClientSceneGraph, state.get());
   }
   // Stamp each map with its age by rendering it that long before the pass.
   for (U32 i = 0; i < 5; ++i)
   {
      gTicks = Start + 1000 - ages[i];
      mapOf(byAge[i])->updateShadowMap(gClientSceneGraph, state.get());
   }
   gTicks = Start + 1000;

   // 3, 6, then 9 ms: the third map passes 8 ms and is the last.
   pass({0, 3, 6, 9, 12});
   EXPECT_EQ(stat("$ShadowStats::updatedMaps"), 3);
   EXPECT_EQ(stat("$ShadowStats::activeMaps"), 5);
   EXPECT_TRUE(renderedNow(byAge[0]));  // 500 ms
   EXPECT_TRUE(renderedNow(byAge[2]));  // 300 ms
   EXPECT_TRUE(renderedNow(byAge[4]));  // 100 ms
   EXPECT_FALSE(renderedNow(byAge[1])); // 20 ms
   EXPECT_FALSE(renderedNow(byAge[3])); // 40 ms
   EXPECT_EQ(timer->resets, 1u);
   EXPECT_EQ(shadows->getCurrentShadowMap(), nullptr);
   EXPECT_EQ(gClientSceneGraph->getRenderPass(), nullptr) << "the shadow pass is popped again";

   // Exactly 8 ms is still within the budget.
   gTicks += 1000;
   pass({0, 8, 8, 8, 8});
   EXPECT_EQ(stat("$ShadowStats::updatedMaps"), 5);
}

TEST_F(ShadowMapPassTest, TexturesOfMapsUnusedForASecondGoBackToThePool)
{
   // Small maps are never re-rendered by the pass, so only their first render counts.
   LightInfo* kept = spot(0.2f);
   LightInfo* released = spot(0.2f);
   renderedAgo(released, 2);
   renderedAgo(kept, 999);
   ASSERT_TRUE(mapOf(kept)->hasShadowTex() && mapOf(released)->hasShadowTex());

   pass();
   EXPECT_TRUE(mapOf(kept)->hasShadowTex()) << "999 ms";
   EXPECT_FALSE(mapOf(released)->hasShadowTex()) << "1001 ms";
   EXPECT_EQ(mapOf(released)->getLastUpdate(), 0u);
   EXPECT_EQ(LightShadowMap::getUsedShadowMaps().size(), 1u);
}

TEST_F(ShadowMapPassTest, ZombifiedTexturesAreReleasedByEveryMap)
{
   LightInfo* a = spot(1.0f);
   LightInfo* b = spot(1.0f, LightInfo::Vector);
   pass({0, 1, 2});
   ASSERT_TRUE(mapOf(a)->hasShadowTex() && mapOf(b)->hasShadowTex());
   GFX->getTextureManager()->zombify();
   EXPECT_FALSE(mapOf(a)->hasShadowTex());
   EXPECT_FALSE(mapOf(b)->hasShadowTex());
   EXPECT_TRUE(LightShadowMap::getUsedShadowMaps().empty());
}

TEST_F(ShadowMapPassTest, LightsWithoutShadowsAreSkipped)
{
   LightInfo* casting = spot(1.0f);
   LightInfo* plain = spot(1.0f);
   plain->castShadows = false;
   LightInfo* hidden = spot(1.0f);
   // The light volume was fully hidden when the light was last drawn.
   mapOf(hidden);
   device->lastQuery->status = GFXOcclusionQuery::Occluded;
   mapOf(hidden)->preLightRender();
   mapOf(hidden)->postLightRender();
   ASSERT_TRUE(mapOf(hidden)->wasOccluded());

   pass({0, 1, 2});
   EXPECT_TRUE(renderedNow(casting));
   EXPECT_EQ(plain->getExtended<ShadowMapParams>()->getShadowMap(), nullptr);
   EXPECT_FALSE(renderedNow(hidden));
   EXPECT_EQ(stat("$ShadowStats::activeMaps"), 1);
   EXPECT_EQ(stat("$ShadowStats::updatedMaps"), 1);

   gTicks += 100;
   Con::setBoolVariable("$ShadowMap::disableShadows", true);
   pass({0, 1, 2});
   EXPECT_FALSE(renderedNow(casting));
   EXPECT_EQ(stat("$ShadowStats::activeMaps"), 0);
   EXPECT_EQ(stat("$ShadowStats::updatedMaps"), 0);
}

TEST_F(ShadowMapPassTest, StatisticsComeFromWhatThePassDrewAndThePool)
{
   spot(1.0f);
   spot(1.0f);
   spot(1.0f);
   // Drawing before the pass is not the pass's. The profile counts every shadow texture the process
   // made and still holds, those of earlier devices too.
   GFX->getDeviceStatistics()->mPolyCount += 7;
   const S32 pooled = ShadowMapProfile.activeCount;
   pass({0, 1, 2, 3});

   // The timer adds 100 polygons, 3 draws and a target change per map.
   EXPECT_EQ(stat("$ShadowStats::polyCount"), 300);
   EXPECT_EQ(stat("$ShadowStats::drawCalls"), 9);
   EXPECT_EQ(stat("$ShadowStats::rtChanges"), 3);
   EXPECT_EQ(stat("$ShadowStats::poolTexCount"), pooled + 3);
}

TEST_F(ShadowMapPassTest, ThePassRendersBeforeDiffuseViewsOnly)
{
   // A directional light: its map renders in every diffuse view, whatever the view's scale.
   LightInfo* light = spot(1.0f, LightInfo::Vector);
   RenderPassManager* diffuse = new RenderPassManager;
   ASSERT_TRUE(diffuse->registerObject());
   gClientSceneGraph->pushRenderPass(diffuse);

   timer->readings = {0, 1};
   gClientSceneGraph->renderScene(SceneState::ReflectPass);
   EXPECT_EQ(mapOf(light)->getLastUpdate(), 0u);

   lights.registerGlobalLight(light, nullptr);
   timer->readings = {0, 1};
   gClientSceneGraph->renderScene(SceneState::DiffusePass);
   EXPECT_TRUE(renderedNow(light));
   EXPECT_EQ(gClientSceneGraph->getRenderPass(), diffuse);

   gClientSceneGraph->popRenderPass();
   diffuse->deleteObject();
}

TEST_F(ShadowMapPassTest, ThePassDrawsThroughItsOwnBins)
{
   ShadowRenderPassManager* rpm = shadows->getShadowMapPass()->getRenderPass();
   ASSERT_NE(rpm, nullptr);
   EXPECT_EQ(Sim::findObject("AL_ShadowRenderPassManager"), rpm);
   EXPECT_EQ(rpm->getGroup(), Sim::getRootGroup());
   struct Bin
   {
      const char* className;
      const String& type;
      F32 order;
   };
   const Bin bins[] = {
      {"RenderMeshMgr", RenderPassManager::RIT_Mesh, 0.3f},
      {"RenderMeshMgr", RenderPassManager::RIT_Interior, 0.4f},
      {"RenderTerrainMgr", RenderPassManager::RIT_Terrain, 0.5f},
   };
   ASSERT_EQ(rpm->getManagerCount(), 3u);
   for (U32 i = 0; i < 3; ++i)
   {
      RenderBinManager* bin = rpm->getManager(S32(i));
      EXPECT_STREQ(bin->getClassName(), bins[i].className);
      EXPECT_EQ(bin->getRenderInstType(), bins[i].type);
      EXPECT_FLOAT_EQ(bin->getRenderOrder(), bins[i].order);
      EXPECT_FLOAT_EQ(bin->getProcessAddOrder(), bins[i].order);
      EXPECT_TRUE(bin->getMatOverrideDelegate().isValid());
   }

   // A script that deletes the render pass leaves a pass that renders nothing rather than a dangling one.
   LightInfo* light = spot(1.0f);
   rpm->deleteObject();
   pass({0, 1});
   EXPECT_EQ(mapOf(light)->getLastUpdate(), 0u);
}

TEST_F(ShadowMapPassTest, TheManagerTracksTheLightBeingDrawn)
{
   LightInfo* light = spot(1.0f);
   LightShadowMap* map = mapOf(light);
   shadows->setLightShadowMapForLight(light);
   EXPECT_EQ(shadows->getCurrentShadowMap(), map);

   // A light that never got a map.
   LightInfo* bare = spot(1.0f);
   bare->castShadows = false;
   shadows->setLightShadowMapForLight(bare);
   EXPECT_EQ(shadows->getCurrentShadowMap(), nullptr);
   shadows->setLightShadowMapForLight(light);
   shadows->setLightShadowMapForLight(nullptr);
   EXPECT_EQ(shadows->getCurrentShadowMap(), nullptr);
}

TEST_F(ShadowMapPassTest, DeactivationStopsThePassAndReleasesEveryTexture)
{
   LightInfo* light = spot(1.0f, LightInfo::Vector);
   pass({0, 1});
   ASSERT_TRUE(mapOf(light)->hasShadowTex());
   GFXTextureObject* tap = shadows->getTapRotationTex();
   ASSERT_NE(tap, nullptr);
   EXPECT_EQ(shadows->getTapRotationTex(), tap);

   shadows->deactivate();
   EXPECT_FALSE(shadows->isActive());
   EXPECT_EQ(shadows->getShadowMapPass(), nullptr);
   EXPECT_EQ(Sim::findObject("AL_ShadowRenderPassManager"), nullptr);
   EXPECT_FALSE(mapOf(light)->hasShadowTex());

   // No longer subscribed: a diffuse view renders no shadows.
   RenderPassManager* diffuse = new RenderPassManager;
   ASSERT_TRUE(diffuse->registerObject());
   gClientSceneGraph->pushRenderPass(diffuse);
   lights.registerGlobalLight(light, nullptr);
   gTicks += 100;
   gClientSceneGraph->renderScene(SceneState::DiffusePass);
   EXPECT_FALSE(mapOf(light)->hasShadowTex());
   gClientSceneGraph->popRenderPass();
   diffuse->deleteObject();

   // Activating twice makes one pass.
   shadows->activate();
   ShadowMapPass* first = shadows->getShadowMapPass();
   shadows->activate();
   EXPECT_EQ(shadows->getShadowMapPass(), first);
}

TEST(ShadowMapManagerTest, AWorldWithoutASceneGraphGetsNoShadows)
{
   ASSERT_EQ(gClientSceneGraph, nullptr);
   ConsoleCapture console;
   ShadowMapManager* shadows = ShadowMapManager::get();
   shadows->activate();
   EXPECT_FALSE(shadows->isActive());
   EXPECT_EQ(shadows->getShadowMapPass(), nullptr);
   EXPECT_EQ(console.errors(),
             std::vector<std::string>{"This world has no scene manager!  Shadow manager not activating!"});
}

TEST(ShadowMapManagerTest, SetShadowManagerAcceptsAnyName)
{
   EXPECT_STREQ(Con::evaluate("return setShadowManager(\"anything\");"), "1");
   EXPECT_STREQ(Con::evaluate("return setShadowManager();"), "1");
}
