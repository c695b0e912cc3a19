// Feature types, feature sets (code order, description, removal, filter, exclude, merge) and the
// feature registry (ownership, replacement, its sorted order).
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "shaderGen/HLSL/shaderFeatureHLSL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   // Lists the set in the sequence getAt yields, so a whole ordering can be compared in one
   // EXPECT_EQ. An entry with index -1 prints as its bare name, and one with index 0 or above gets
   // the index after a space, as in "MFT_DiffuseMap 0".
   std::vector<std::string> order(const FeatureSet& set)
   {
      std::vector<std::string> names;
      for (U32 i = 0; i < set.getCount(); ++i)
      {
         // getAt reports the entry's index through this pointer.
         S32 index = -1;
         const MaterialFeatureType* type = set.getAt(i, &index);
         names.push_back(type->getName().utf8() + (index >= 0 ? " " + std::to_string(index) : std::string()));
      }
      return names;
   }

   /// Counts how many of its kind are alive, so a test sees the registry delete one.
   class CountingFeature : public ShaderFeatureHLSL
   {
   public:
      // Constructor and destructor keep the count in step, so alive equals the registered features
      // as long as the registry is the only owner.
      CountingFeature() { ++alive; }
      ~CountingFeature() override { --alive; }
      String getName() override { return "Counting"; }
      static int alive;
   };
   int CountingFeature::alive = 0;

   // The registry is one instance for the whole process. Clearing it before each test drops what
   // earlier tests registered, and clearing it afterwards keeps these features from reaching later
   // tests.
   class FeatureManagerTest : public ::testing::Test
   {
   protected:
      void SetUp() override { FeatureManager::instance().unregisterAll(); }
      void TearDown() override { FeatureManager::instance().unregisterAll(); }
   };
}

// Pins the id, group, order and default flag of sample types. The ids double as positions in
// getTypes(), so a type inserted among the first 41 would shift the ids after it and fail here.
TEST(MaterialFeatureTypeTest, TheMaterialTypesTakeTheFirstFortyOneIds)
{
   const Vector<MaterialFeatureType*>& types = MaterialFeatureType::getTypes();
   // Has to stop the test on failure: the rows below index the vector with ids up to 40, which a
   // shorter vector would not hold.
   ASSERT_GE(types.size(), 41u);
   const struct
   {
      const MaterialFeatureType* type;
      U32 id;
      S32 group;
      F32 order;
      bool inDefault;
   } cases[] = {
      {&MFT_VertTransform, 0, 1, 0.0f, true},     {&MFT_DiffuseMap, 3, 4, 2.0f, true},
      {&MFT_VertLitTone, 15, 6, 6.0f, false},     {&MFT_MinnaertShading, 20, 6, 12.0f, true},
      {&MFT_HDROut, 24, 8, 999.0f, true},         {&MFT_IsDXTnm, 25, -1, -1.0f, true},
      {&MFT_ParaboloidVertTransform, 32, 1, -1.0f, false}, {&MFT_Foliage, 40, 0, 1.0f, false},
   };
   for (const auto& c : cases)
   {
      EXPECT_EQ(c.type->getId(), c.id) << c.type->getName().utf8();
      EXPECT_EQ(types[c.id], c.type);
      EXPECT_EQ(c.type->getGroup(), c.group);
      EXPECT_EQ(c.type->getOrder(), c.order);
      EXPECT_EQ(c.type->isInDefaultSet(), c.inDefault);
   }

   FeatureSet defaults;
   MaterialFeatureType::addDefaultTypes(defaults);
   // 41 types, of which the last nine and MFT_VertLitTone are not in the default set; the types other
   // subsystems make later (the terrain's) come after them.
   U32 materialDefaults = 0;
   for (U32 i = 0; i < defaults.getCount(); ++i)
   {
      // Only ids 0 to 40 are counted, so types that other subsystems add to the default set leave
      // the total alone: 41 - 9 - 1 = 31.
      const MaterialFeatureType* type = defaults.getAt(i);
      materialDefaults += type && type->getId() < 41;
   }
   EXPECT_EQ(materialDefaults, 31u);
   EXPECT_FALSE(defaults.hasFeature(MFT_VertLitTone));
   // Default types are added without a particular index, which is stored as -1.
   EXPECT_TRUE(defaults.hasFeature(MFT_GlossMap, -1));
}

TEST(FeatureSetTest, SortsByGroupAsUnsignedThenIndexThenOrder)
{
   FeatureSet set;
   // Added nearly back to front, so the expected order can only come from sorting. The groups are
   // 8, -1, 4 and 1; read as unsigned, -1 becomes 4294967295 and puts MFT_IsDXTnm last instead of
   // first.
   set.addFeature(MFT_HDROut);
   set.addFeature(MFT_IsDXTnm);
   set.addFeature(MFT_DiffuseMap);
   set.addFeature(MFT_VertTransform);
   EXPECT_EQ(order(set), (std::vector<std::string>{"MFT_VertTransform", "MFT_DiffuseMap", "MFT_HDROut", "MFT_IsDXTnm"}));

   // Within a group the index comes before the order: -1 first whatever its order.
   FeatureSet indexed;
   // Unlike the group, the index compares as signed: -1 comes before 0 and 1.
   indexed.addFeature(MFT_DiffuseMap, 1);
   indexed.addFeature(MFT_DiffuseMap, 0);
   indexed.addFeature(MFT_SpecularMap, -1);
   EXPECT_EQ(order(indexed), (std::vector<std::string>{"MFT_SpecularMap", "MFT_DiffuseMap 0", "MFT_DiffuseMap 1"}));
}

TEST(FeatureSetTest, DescriptionIsNameCommaIndexAndLineFeed)
{
   FeatureSet set;
   set.addFeature(MFT_DiffuseMap);
   EXPECT_STREQ(set.getDescription().utf8(), "MFT_DiffuseMap,-1\n");
   // The description has already been read once, so this add must make the set rebuild it. The new
   // entry belongs to group 1 and therefore goes ahead of the older one of group 4.
   set.addFeature(MFT_VertTransform, 2);
   EXPECT_STREQ(set.getDescription().utf8(), "MFT_VertTransform,2\nMFT_DiffuseMap,-1\n");
   set.addFeature(MFT_VertTransform, 2); // present: nothing changes
   EXPECT_EQ(set.getCount(), 2u);
}

// Covers both ways of taking entries out and checks that order and description are right again
// afterwards, though the set had already been sorted and read before the removal.
TEST(FeatureSetTest, RemovalMovesTheLastEntryAndTheNextSortRestoresTheOrder)
{
   FeatureSet set;
   for (const MaterialFeatureType* type : {&MFT_VertTransform, &MFT_TexAnim, &MFT_DiffuseMap, &MFT_Fog})
      set.addFeature(*type);
   // Reading the order here matters: it leaves the set sorted, so the removal has to mark it
   // unsorted again. With the last entry moved into the gap, the slots would otherwise read
   // MFT_VertTransform, MFT_Fog, MFT_DiffuseMap.
   ASSERT_EQ(order(set), (std::vector<std::string>{"MFT_VertTransform", "MFT_TexAnim", "MFT_DiffuseMap", "MFT_Fog"}));
   set.removeFeature(MFT_TexAnim);
   EXPECT_EQ(order(set), (std::vector<std::string>{"MFT_VertTransform", "MFT_DiffuseMap", "MFT_Fog"}));
   EXPECT_STREQ(set.getDescription().utf8(), "MFT_VertTransform,-1\nMFT_DiffuseMap,-1\nMFT_Fog,-1\n");

   // setFeature removes only the equal entry; removeFeature any index.
   set.addFeature(MFT_DiffuseMap, 3);
   // Two MFT_DiffuseMap entries exist now, with indices -1 and 3. Passing false with index 3 takes
   // out the second and must leave the first.
   set.setFeature(MFT_DiffuseMap, false, 3);
   EXPECT_TRUE(set.hasFeature(MFT_DiffuseMap, -1));
   EXPECT_FALSE(set.hasFeature(MFT_DiffuseMap, 3));
   set.setFeature(MFT_Fog, false); // index -1 equal
   set.setFeature(MFT_HDROut, true);
   EXPECT_EQ(order(set), (std::vector<std::string>{"MFT_VertTransform", "MFT_DiffuseMap", "MFT_HDROut"}));
}

TEST(FeatureSetTest, FilterExcludeAndMerge)
{
   FeatureSet set;
   set.addFeature(MFT_VertTransform);
   set.addFeature(MFT_DiffuseMap, 0);
   set.addFeature(MFT_DiffuseMap, 1);
   set.addFeature(MFT_Fog);

   FeatureSet keep;
   keep.addFeature(MFT_DiffuseMap, 7); // any index in the other set counts
   keep.addFeature(MFT_Fog);
   // Filter and exclude change the set they are called on, so each works on a copy and the four
   // entries of set stay whole for the merge below.
   FeatureSet filtered = set;
   // MFT_VertTransform goes because keep has no entry of that type, while indices 0 and 1 of
   // MFT_DiffuseMap both stay.
   filtered.filter(keep);
   EXPECT_EQ(order(filtered), (std::vector<std::string>{"MFT_DiffuseMap 0", "MFT_DiffuseMap 1", "MFT_Fog"}));

   // One entry of the other set takes out one entry of its type.
   FeatureSet drop;
   drop.addFeature(MFT_DiffuseMap);
   FeatureSet excluded = set;
   excluded.exclude(drop);
   EXPECT_EQ(excluded.getCount(), 3u);
   // The sum is 1 when exactly one of the two entries is left; which one it is stays open on
   // purpose.
   EXPECT_EQ(excluded.hasFeature(MFT_DiffuseMap, 0) + excluded.hasFeature(MFT_DiffuseMap, 1), 1);

   // Merging into an empty set copies entries and description; otherwise entries are added once.
   FeatureSet empty;
   // Builds the description before the merge, so there is one to copy along with the entries.
   set.getDescription();
   empty.merge(set);
   EXPECT_EQ(empty.getDescription(), set.getDescription());
   FeatureSet other;
   other.addFeature(MFT_Fog);
   other.addFeature(MFT_HDROut);
   // MFT_Fog is in both sets with the same index and counts once: 2 + 4 - 1 = 5 entries.
   other.merge(set);
   EXPECT_EQ(order(other),
             (std::vector<std::string>{"MFT_VertTransform", "MFT_DiffuseMap 0", "MFT_DiffuseMap 1", "MFT_Fog", "MFT_HDROut"}));
}

TEST(FeatureSetTest, TiesSortTheSameWhateverTheOrderOfAdding)
{
   // MFT_Visibility and MFT_EyeSpaceDepthOut share group 7 and order 2.
   FeatureSet a, b;
   a.addFeature(MFT_Visibility);
   a.addFeature(MFT_EyeSpaceDepthOut);
   a.addFeature(MFT_GlowMask);
   b.addFeature(MFT_EyeSpaceDepthOut);
   b.addFeature(MFT_GlowMask);
   b.addFeature(MFT_Visibility);
   EXPECT_EQ(a.getDescription(), b.getDescription());
   EXPECT_EQ(order(a), (std::vector<std::string>{"MFT_GlowMask", "MFT_Visibility", "MFT_EyeSpaceDepthOut"}));
}

// The registry owns what it is given: features are passed as raw pointers and the test deletes
// none of them itself.
TEST_F(FeatureManagerTest, ASecondRegistrationDeletesTheFirstFeature)
{
   FeatureManager& registry = FeatureManager::instance();
   CountingFeature* first = new CountingFeature;
   registry.registerFeature(MFT_DiffuseMap, first);
   EXPECT_EQ(registry.getByType(MFT_DiffuseMap), first);
   CountingFeature* second = new CountingFeature;
   registry.registerFeature(MFT_DiffuseMap, second);
   // Two were made and one is left, so the first was deleted on replacement. The pointer first
   // dangles from here on and must not be used.
   EXPECT_EQ(CountingFeature::alive, 1);
   EXPECT_EQ(registry.getByType(MFT_DiffuseMap), second);
   EXPECT_EQ(registry.getFeatureCount(), 1u);
   registry.unregisterFeature(MFT_DiffuseMap);
   EXPECT_EQ(CountingFeature::alive, 0);
   EXPECT_EQ(registry.getByType(MFT_DiffuseMap), nullptr);

   // Two entries under different types show that unregisterAll deletes every feature and doesn't
   // merely empty the table.
   registry.registerFeature(MFT_Fog, new CountingFeature);
   registry.registerFeature(MFT_VertTransform, new CountingFeature);
   registry.unregisterAll();
   EXPECT_EQ(CountingFeature::alive, 0);
   EXPECT_EQ(registry.getFeatureCount(), 0u);
}

TEST_F(FeatureManagerTest, EntriesComeInGroupAndOrderWithTiesFixed)
{
   FeatureManager& registry = FeatureManager::instance();
   // Registered out of order, with MFT_EyeSpaceDepthOut ahead of MFT_Visibility, so the result
   // can't be the sequence of registration. The registry settles that tie the same way a
   // FeatureSet does, and MFT_IsDXTnm with group -1 again comes last.
   for (const MaterialFeatureType* type : {&MFT_IsDXTnm, &MFT_EyeSpaceDepthOut, &MFT_Fog, &MFT_Visibility, &MFT_VertTransform})
      registry.registerFeature(*type, new NamedFeatureHLSL(type->getName().utf8()));
   std::vector<std::string> names;
   for (U32 i = 0; i < registry.getFeatureCount(); ++i)
      names.push_back(registry.getEntry(i).type->getName().utf8());
   EXPECT_EQ(names, (std::vector<std::string>{"MFT_VertTransform", "MFT_Visibility", "MFT_EyeSpaceDepthOut",
                                              "MFT_Fog", "MFT_IsDXTnm"}));
}
