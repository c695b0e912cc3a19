// The interior lightmap manager on the null device: entries that move when others go (and the handle
// and index variables that follow them), the base textures instances fall back on, copies made once,
// purges that leave nothing to copy or remake, and shutdown.
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxInit.h"
#include "interior/interior.h"
#include "interior/interiorInstance.h"
#include "interior/interiorLMManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
   ColorI colorAt(const GBitmap* map, U32 x, U32 y)
   {
      ColorI out(0, 0, 0, 0);
      EXPECT_TRUE(map && map->getColor(x, y, out));
      return out;
   }

   class InteriorLMManagerTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         GFXInit::cleanup();
         GFXInit::getRegisterDeviceSignal().notify(&GFXNullDevice::enumerateAdapters);
         GFXInit::createNullDevice();
         ASSERT_NE(GFX, nullptr);
      }
      void TearDown() override
      {
         manager.destroy();
         details.clear();
         GFXDevice::destroy();
         GFXInit::cleanup();
      }

      /// A detail of `count` 4 x 4 lightmaps, each filled with its own grey, registered with the manager.
      Interior* detail(U32 count)
      {
         details.push_back(std::make_unique<Interior>());
         Interior* made = details.back().get();
         for (U32 i = 0; i < count; ++i)
         {
            auto* map = new GBitmap(4, 4);
            map->fill(ColorI(U8(40 * (i + 1)), 0, 0));
            made->lightMaps.push_back(map);
         }
         manager.addInterior(made->lightMapHandle, count, made);
         return made;
      }

      InteriorLMManager manager;
      std::vector<std::unique_ptr<Interior>> details;
   };
}

TEST_F(InteriorLMManagerTest, RemovingADetailMovesTheLastIntoItsPlace)
{
   Interior* first = detail(1);
   Interior* second = detail(1);
   Interior* third = detail(2);
   EXPECT_EQ(first->lightMapHandle, 0);
   EXPECT_EQ(second->lightMapHandle, 1);
   EXPECT_EQ(third->lightMapHandle, 2);
   // The base textures took the bitmaps over.
   EXPECT_TRUE(third->lightMaps.empty());
   ASSERT_NE(manager.getHandle(2, 0, 1), nullptr);
   EXPECT_FALSE(manager.getHandle(2, 0, 1)->isNull());

   manager.removeInterior(0);
   EXPECT_EQ(first->lightMapHandle, -1);
   EXPECT_EQ(third->lightMapHandle, 0);
   EXPECT_EQ(second->lightMapHandle, 1);
   EXPECT_EQ(manager.getInteriorCount(), 2u);
   EXPECT_EQ(manager.getInterior(0), third);
   EXPECT_EQ(manager.getHandle(1, 0, 1), nullptr) << "the second has one lightmap";
   ASSERT_NE(manager.getHandle(0, 0, 1), nullptr);
   EXPECT_EQ(colorAt(manager.getHandle(0, 0, 1)->getPointer()->getBitmap(), 0, 0), ColorI(80, 0, 0));

   // Removing the last entry moves nothing.
   manager.removeInterior(1);
   EXPECT_EQ(second->lightMapHandle, -1);
   EXPECT_EQ(third->lightMapHandle, 0);
   manager.removeInterior(5); // unknown: nothing
   EXPECT_EQ(manager.getInteriorCount(), 1u);
}

TEST_F(InteriorLMManagerTest, InstanceIndicesFollowTheirEntries)
{
   Interior* level = detail(1);
   InteriorInstance a, b, c;
   S32 ia = -1, ib = -1, ic = -1;
   manager.addInstance(level->lightMapHandle, ia, &a);
   manager.addInstance(level->lightMapHandle, ib, &b);
   manager.addInstance(level->lightMapHandle, ic, &c);
   EXPECT_EQ((std::vector<S32>{ia, ib, ic}), (std::vector<S32>{1, 2, 3}));

   // The last moves into the removed one's place; the removed one's variable is its owner's to clear.
   manager.removeInstance(0, ia);
   EXPECT_EQ(ic, 1);
   EXPECT_EQ(ib, 2);
   manager.removeInstance(0, ib);
   EXPECT_EQ(ic, 1);
   // The only instance left: its variable becomes -1.
   manager.removeInstance(0, ic);
   EXPECT_EQ(ic, -1);
   EXPECT_EQ(manager.getInstanceCount(0), 1u);

   // An unknown detail gives no entry.
   S32 unknown = 7;
   manager.addInstance(9, unknown, &a);
   EXPECT_EQ(unknown, -1);
}

TEST_F(InteriorLMManagerTest, RemovingADetailWithLiveInstancesClearsTheirIndices)
{
   Interior* level = detail(1);
   InteriorInstance a, b;
   S32 ia = -1, ib = -1;
   manager.addInstance(level->lightMapHandle, ia, &a);
   manager.addInstance(level->lightMapHandle, ib, &b);
   manager.removeInterior(level->lightMapHandle);
   EXPECT_EQ(ia, -1);
   EXPECT_EQ(ib, -1);
   EXPECT_EQ(level->lightMapHandle, -1);
   EXPECT_EQ(manager.getHandles(0, 1), nullptr);
}

TEST_F(InteriorLMManagerTest, InstancesShareTheBaseUntilTheyGetACopyOfTheirOwn)
{
   Interior* level = detail(2);
   InteriorInstance a;
   S32 ia = -1;
   manager.addInstance(level->lightMapHandle, ia, &a);
   GFXTexHandle* base = manager.getHandle(0, 0, 1);
   ASSERT_NE(base, nullptr);
   EXPECT_EQ(manager.getHandle(0, ia, 1), base);
   EXPECT_EQ(manager.getHandle(0, ia, 2), nullptr) << "past the lightmaps";
   EXPECT_EQ(manager.getHandle(0, 5, 0), nullptr) << "an unknown instance";

   GFXTexHandle* own = manager.duplicateBaseLightmap(0, ia, 1);
   ASSERT_NE(own, nullptr);
   EXPECT_NE(own, base);
   GFXTextureObject* copy = own->getPointer();
   GBitmap* copied = copy->getBitmap();
   ASSERT_NE(copied, nullptr);
   EXPECT_NE(copied, base->getPointer()->getBitmap());
   EXPECT_EQ(colorAt(copied, 1, 1), ColorI(80, 0, 0));
   // Asked again: the same texture, no second copy.
   EXPECT_EQ(manager.duplicateBaseLightmap(0, ia, 1), own);
   EXPECT_EQ(own->getPointer(), copy);
   EXPECT_EQ(manager.getHandle(0, ia, 1), own);
   EXPECT_EQ(manager.getHandle(0, ia, 0), manager.getHandle(0, 0, 0)) << "the other lightmap is still shared";

   // Cleared, the instance shares the base again.
   manager.clearLightmaps(0, ia);
   EXPECT_EQ(manager.getHandle(0, ia, 1), base);
}

TEST_F(InteriorLMManagerTest, AfterAPurgeThereIsNothingToCopyOrRemake)
{
   Interior* level = detail(2);
   InteriorInstance a;
   S32 ia = -1;
   manager.addInstance(level->lightMapHandle, ia, &a);
   ASSERT_NE(manager.duplicateBaseLightmap(0, ia, 0), nullptr);

   manager.purgeTextures();
   for (S32 instance : {0, ia})
      for (U32 j = 0; j < 2; ++j)
         EXPECT_TRUE((*manager.getHandles(0, instance))[j].isNull());
   // The base lost its bitmaps with its textures: no copy can be made, the callers skip it.
   EXPECT_EQ(manager.duplicateBaseLightmap(0, ia, 1), nullptr);
   EXPECT_EQ(manager.getBitmap(0, U32(ia), 1), nullptr);
   manager.reloadAllTextures();
   for (S32 instance : {0, ia})
      for (U32 j = 0; j < 2; ++j)
         EXPECT_TRUE((*manager.getHandles(0, instance))[j].isNull());
}

TEST_F(InteriorLMManagerTest, ReloadingRemakesTexturesFromTheBitmapsTheyKeep)
{
   Interior* level = detail(1);
   InteriorInstance a;
   S32 ia = -1;
   manager.addInstance(level->lightMapHandle, ia, &a);
   GBitmap* own = manager.getBitmap(0, U32(ia), 0); // the relight's copy
   ASSERT_NE(own, nullptr);
   own->fill(ColorI(1, 2, 3));
   GFXTextureObject* before = manager.getHandle(0, ia, 0)->getPointer();
   manager.reloadTextures(0);
   GFXTextureObject* after = manager.getHandle(0, ia, 0)->getPointer();
   ASSERT_NE(after, nullptr);
   EXPECT_NE(after, before);
   ASSERT_NE(after->getBitmap(), nullptr);
   EXPECT_EQ(colorAt(after->getBitmap(), 2, 2), ColorI(1, 2, 3));
}

TEST_F(InteriorLMManagerTest, ShutdownRemovesEveryDetail)
{
   std::vector<Interior*> levels;
   for (U32 i = 0; i < 5; ++i)
      levels.push_back(detail(1));
   manager.destroy();
   EXPECT_EQ(manager.getInteriorCount(), 0u);
   for (Interior* level : levels)
      EXPECT_EQ(level->lightMapHandle, -1);
}
