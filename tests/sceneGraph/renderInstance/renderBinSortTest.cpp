// The base bin's sort: larger primary keys first, then smaller secondary keys, each compared by the
// wrapped 32-bit difference, so primaries more than 2^31 apart come in the other order.
#include "renderTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

using namespace renderTest;

namespace
{
   typedef std::pair<U32, U32> Keys;

   std::vector<Keys> sorted(RenderPassManager* pass, const std::vector<Keys>& keys)
   {
      RenderBinManager* bin = new RenderBinManager(RenderPassManager::RIT_Mesh, 1, 1);
      pass->addManager(bin);
      for (const Keys& k : keys)
      {
         RenderInst* inst = pass->allocInst<RenderInst>();
         inst->type = RenderPassManager::RIT_Mesh.getHashCaseInsensitive();
         inst->primaryKey = k.first;
         inst->secondaryKey = k.second;
         pass->addInst(inst);
      }
      bin->sort();
      std::vector<Keys> out;
      for (const RenderBinManager::MainSortElem& e : bin->getElementList())
         out.emplace_back(e.key, e.key2);
      bin->deleteObject();
      return out;
   }

   class RenderBinSortTest : public RenderTest
   {
   };
}

TEST_F(RenderBinSortTest, LargerPrimaryFirstThenSmallerSecondaryByTheWrappedDifference)
{
   struct Case
   {
      const char* what;
      std::vector<Keys> in;
      std::vector<Keys> out;
   } cases[] = {
      {"larger primary first", {{1, 0}, {3, 0}, {2, 0}}, {{3, 0}, {2, 0}, {1, 0}}},
      {"equal primaries by ascending secondary", {{5, 9}, {5, 2}, {5, 7}}, {{5, 2}, {5, 7}, {5, 9}}},
      {"primary decides before secondary", {{1, 1}, {2, 9}, {1, 0}}, {{2, 9}, {1, 0}, {1, 1}}},
      // 0xA0000000 - 0x10000000 reads as negative: the smaller key comes first.
      {"primaries more than 2^31 apart", {{0x10000000u, 0}, {0xA0000000u, 0}}, {{0x10000000u, 0}, {0xA0000000u, 0}}},
      {"primaries less than 2^31 apart", {{0x10000000u, 0}, {0x80000000u, 0}}, {{0x80000000u, 0}, {0x10000000u, 0}}},
      {"secondaries more than 2^31 apart", {{4, 0xF0000000u}, {4, 1}}, {{4, 0xF0000000u}, {4, 1}}},
      {"all keys equal keep their order", {{6, 6}, {6, 6}}, {{6, 6}, {6, 6}}},
   };
   RenderPassManager* pass = makePass();
   for (const Case& c : cases)
   {
      EXPECT_EQ(sorted(pass, c.in), c.out) << c.what;
      pass->clear();
   }
}

TEST_F(RenderBinSortTest, KeysThatContradictThemselvesStillSortEveryElementOnce)
{
   // Three keys a third of the range apart: each wrapped difference says "before" the next one round.
   std::vector<Keys> in;
   for (U32 i = 0; i < 3000; ++i)
      in.emplace_back(U32(i % 3) * 0x55555555u, i);
   RenderPassManager* pass = makePass();
   std::vector<Keys> out = sorted(pass, in);
   ASSERT_EQ(out.size(), in.size());
   std::sort(out.begin(), out.end());
   std::sort(in.begin(), in.end());
   EXPECT_EQ(out, in);
}
