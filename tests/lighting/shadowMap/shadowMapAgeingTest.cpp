// Shadow-map bookkeeping with the manual clock: textures go back after a second unused, on a zombify and
// when all are released, and the update priority from the light's projected size and age.
#include "shadowRenderFixture.h"

#include "gfx/gfxTextureManager.h"

#include <gtest/gtest.h>

#include <functional>

using namespace shadowTest;

namespace
{
   class ShadowMapAgeingTest : public ShadowRenderTest
   {
   protected:
      LightShadowMap* spotMap()
      {
         LightInfo* spot = light(LightInfo::Spot);
         spot->setDirection(Point3F(0, 1, 0));
         spot->range.set(20, 20, 20);
         paramsOf(lights.back())->texSize = 32;
         return paramsOf(lights.back())->getOrCreateShadowMap();
      }
      static bool holdsTexture(const LightShadowMap* map)
      {
         return map->hasShadowTex() && LightShadowMap::getUsedShadowMaps().contains(const_cast<LightShadowMap*>(map));
      }
   };
}

TEST_F(ShadowMapAgeingTest, TexturesUnusedForMoreThanASecondGoBackAtTheNextRelease)
{
   cameraAt(Point3F(0, -5, 0));
   LightShadowMap* old = spotMap();
   LightShadowMap* recent = spotMap();
   LightShadowMap* never = spotMap();
   manualClock() = 10000;
   renderMap(old);
   manualClock() = 10002;
   renderMap(recent);
   EXPECT_EQ(LightShadowMap::getUsedShadowMaps().size(), 2u) << "only rendered maps hold textures";
   EXPECT_FALSE(never->hasShadowTex());

   manualClock() = 11001; // 1001 ms after the first render, 999 ms after the second
   LightShadowMap::releaseUnusedTextures();
   EXPECT_FALSE(holdsTexture(old));
   EXPECT_EQ(old->getLastUpdate(), 0u);
   EXPECT_TRUE(holdsTexture(recent));

   // Rendering again brings a released map back into the list.
   renderMap(old);
   EXPECT_TRUE(holdsTexture(old));
   EXPECT_EQ(old->getLastUpdate(), 11001u);
}

TEST_F(ShadowMapAgeingTest, AZombifyOrAReleaseOfAllDropsEveryMapsTexture)
{
   cameraAt(Point3F(0, -5, 0));
   LightShadowMap* first = spotMap();
   LightShadowMap* second = spotMap();
   const auto renderBoth = [&] {
      renderMap(first);
      renderMap(second);
      ASSERT_TRUE(holdsTexture(first) && holdsTexture(second));
   };

   renderBoth();
   GFXTextureManager::getEventSignal().trigger(GFXTextureManager::ResurrectEvent);
   EXPECT_TRUE(holdsTexture(first) && holdsTexture(second)) << "only a zombify releases";
   GFXTextureManager::getEventSignal().trigger(GFXTextureManager::ZombifyEvent);
   EXPECT_FALSE(first->hasShadowTex());
   EXPECT_FALSE(second->hasShadowTex());
   EXPECT_TRUE(LightShadowMap::getUsedShadowMaps().empty());

   renderBoth();
   LightShadowMap::releaseAllTextures();
   EXPECT_FALSE(first->hasShadowTex());
   EXPECT_FALSE(second->hasShadowTex());
   EXPECT_TRUE(LightShadowMap::getUsedShadowMaps().empty());

   // A map deleted with its light leaves both lists.
   renderBoth();
   lights.pop_back();
   EXPECT_EQ(LightShadowMap::getShadowMaps().size(), 1u);
   EXPECT_EQ(LightShadowMap::getUsedShadowMaps().size(), 1u);
   GFXTextureManager::getEventSignal().trigger(GFXTextureManager::ZombifyEvent);
   EXPECT_FALSE(first->hasShadowTex());
}

TEST_F(ShadowMapAgeingTest, AReleasedTextureLeavesNothingBehindInTheKeptTarget)
{
   // The render target stays with the map; the surfaces it drew into go with the texture, so that once the
   // pool is cleaned up nothing of them is left alive.
   cameraAt(Point3F(0, -5, 0));
   LightShadowMap* map = spotMap();
   ASSERT_TRUE(frame()) << "the window holds its own surfaces from its first frame on";
   const U32 before = pcD3D9Test::session().liveObjects();
   const struct
   {
      const char* what;
      std::function<void()> release;
   } cases[] = {
      {"unused for a second", [&] { manualClock() += 1001; LightShadowMap::releaseUnusedTextures(); }},
      {"all released", [] { LightShadowMap::releaseAllTextures(); }},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      renderMap(map);
      ASSERT_TRUE(holdsTexture(map));
      c.release();
      EXPECT_FALSE(map->hasShadowTex());
      Con::evaluate("cleanupTexturePool();");
      // The device lets go of the map's surfaces once it draws into the window again.
      ASSERT_TRUE(frame());
      EXPECT_EQ(pcD3D9Test::session().liveObjects(), before);
   }
}

TEST_F(ShadowMapAgeingTest, PriorityGrowsWithTheTimeSinceTheLastRenderAndShrinksWithSize)
{
   // The camera's state: a 90-degree view 64 pixels high, so 32 pixels per unit at one unit away.
   const SceneState* state = cameraAt(Point3F(0, 0, 0));
   ASSERT_FLOAT_EQ(state->getWorldToScreenScale().y, 32.0f);
   const struct
   {
      Point3F position;
      F32 range;
      U32 lastRender, now;
      F32 screenSize, priority;
   } cases[] = {
      {Point3F(0, 110, 0), 10, 0, 0, 3.2f, 1.0f - 3.2f / 600.0f},           // 100 units from its reach
      {Point3F(0, 110, 0), 10, 5000, 5040, 3.2f, 41.0f - 3.2f / 600.0f},    // rendered 40 ms ago
      {Point3F(0, 3, 0), 10, 0, 0, 320000.0f, 0.0f},                        // the camera inside: as big as can be
      {Point3F(0, 1300, 0), 100, 0, 0, 2.66666667f, 1.0f - 2.66666667f / 600.0f},
      {Point3F(0, 20, 0), -5, 0, 0, -8.0f, 1.0f},                            // a negative range reaches nothing
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "range " << c.range << " at " << c.position.y);
      LightShadowMap* map = spotMap();
      LightInfo* lightInfo = lights.back().get();
      lightInfo->setPosition(c.position);
      lightInfo->range.set(c.range, c.range, c.range);
      if (c.lastRender)
      {
         manualClock() = c.lastRender;
         renderMap(map);
      }
      map->updatePriority(state, c.now);
      EXPECT_NEAR(map->getLastScreenSize(), c.screenSize, 1e-4f * (1.0f + std::fabs(c.screenSize)));
      EXPECT_NEAR(map->getLastPriority(), c.priority, 1e-5f * (1.0f + c.priority));
   }
}

TEST_F(ShadowMapAgeingTest, AMapIsOccludedWhenNoPixelOfItsLightPassedLastTime)
{
   LightShadowMap* map = spotMap();
   // Each draw of the light's volume lets that many pixels through; the count is read at the next draw.
   const auto drawLight = [&](U32 pixels) {
      device->setActiveRenderTarget(primary());
      EXPECT_TRUE(device->beginScene());
      map->preLightRender();
      map->postLightRender();
      pcD3D9Test::session().settings.occlusionPixels = pixels;
      device->endScene();
   };
   drawLight(0);
   EXPECT_FALSE(map->wasOccluded()) << "nothing was counted before the first draw";
   drawLight(25);
   EXPECT_TRUE(map->wasOccluded()) << "the first draw let no pixel through";
   drawLight(0);
   EXPECT_FALSE(map->wasOccluded());
   drawLight(0);
   EXPECT_TRUE(map->wasOccluded());
}
