// Named texture targets: one target per name whatever its letter case, names freed by unregistering or by
// the target's destruction, and the Condition and Uncondition macros of a target's conditioner.
#include "testTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
   using mattest::TestConditioner;
   using mattest::TestTarget;

   // Name and value pairs in list order, held as copied strings so they outlast the macro vector
   // they were read from.
   typedef std::vector<std::pair<std::string, std::string>> MacroList;

   // Gives the macros the target adds to a list that already has one entry. A target that cleared
   // or replaced the list would lose KEPT and fail the comparison.
   MacroList macrosOf(MatTextureTarget& target)
   {
      Vector<GFXShaderMacro> macros;
      macros.push_back(GFXShaderMacro("KEPT", "1")); // what the list held before stays in front
      target.getTargetShaderMacros(&macros);
      MacroList out;
      for (const GFXShaderMacro& macro : macros)
         out.emplace_back(macro.name.utf8(), macro.value.utf8());
      return out;
   }
}

TEST(MatTextureTargetTest, ANameHoldsOneTargetUntilItsTargetIsDestroyed)
{
   // Declared outside the block so that it outlives first and can take the name once first is
   // destroyed.
   TestTarget second;
   {
      TestTarget first;
      ASSERT_TRUE(MatTextureTarget::registerTarget("glowbuffer", &first));
      EXPECT_STREQ(first.getRegisteredName().utf8(), "glowbuffer");
      EXPECT_FALSE(MatTextureTarget::registerTarget("glowbuffer", &second));
      EXPECT_FALSE(MatTextureTarget::registerTarget("GlowBuffer", &second)) << "letter case makes no other name";
      EXPECT_TRUE(second.getRegisteredName().isEmpty()) << "a refused target takes no name";
      EXPECT_EQ(MatTextureTarget::findTargetByName("glowbuffer"), &first);
      EXPECT_EQ(MatTextureTarget::findTargetByName("GLOWBUFFER"), &first);

      // A target may stand under several names; its destruction frees them all.
      ASSERT_TRUE(MatTextureTarget::registerTarget("bloom", &first));
   }
   EXPECT_EQ(MatTextureTarget::findTargetByName("glowbuffer"), nullptr);
   EXPECT_EQ(MatTextureTarget::findTargetByName("bloom"), nullptr);
   // The freed name is taken in a third spelling and found in lower case below, so letter case is
   // ignored when registering as well as when searching.
   EXPECT_TRUE(MatTextureTarget::registerTarget("glowBuffer", &second));
   EXPECT_EQ(MatTextureTarget::findTargetByName("glowbuffer"), &second);
   MatTextureTarget::unregisterTarget("glowbuffer");
   EXPECT_EQ(MatTextureTarget::findTargetByName("glowbuffer"), nullptr);
}

TEST(MatTextureTargetTest, UnregisteringRemovesTheNameOnlyForItsOwnTargetOrAnyone)
{
   TestTarget owner, other;
   ASSERT_TRUE(MatTextureTarget::registerTarget("prepass", &owner));
   // Passing a target makes removal conditional: the name goes only if that target holds it. The
   // call without a target, further down, removes the name whoever holds it.
   MatTextureTarget::unregisterTarget("PrePass", &other);
   EXPECT_EQ(MatTextureTarget::findTargetByName("prepass"), &owner) << "another target cannot remove it";
   MatTextureTarget::unregisterTarget("PrePass", &owner);
   EXPECT_EQ(MatTextureTarget::findTargetByName("prepass"), nullptr);

   ASSERT_TRUE(MatTextureTarget::registerTarget("prepass", &other));
   MatTextureTarget::unregisterTarget("prepass");
   EXPECT_EQ(MatTextureTarget::findTargetByName("prepass"), nullptr);
   MatTextureTarget::unregisterTarget("prepass"); // a name that is not there
   EXPECT_EQ(MatTextureTarget::findTargetByName("nothing"), nullptr);
   // A null target is refused, so a name that is found always leads to a real target.
   EXPECT_FALSE(MatTextureTarget::registerTarget("nothing", nullptr));
}

TEST(MatTextureTargetTest, AConditionedTargetOffersItsMethodsUnderItsLowerCaseName)
{
   // The conditioner's name differs from the target's on purpose. Macro names come from the
   // target's name and macro values from the conditioner's methods, so a mix-up of the two would
   // show.
   TestConditioner conditioner("Depth");
   const std::string condition = conditioner.getMethodName(ConditionerFeature::ConditionMethod).utf8();
   const std::string uncondition = conditioner.getMethodName(ConditionerFeature::UnconditionMethod).utf8();
   // Searching backwards from position 0 can only match at the very start, so this is a "starts
   // with" test.
   ASSERT_EQ(condition.rfind("autogenCondition_", 0), 0u);
   ASSERT_EQ(uncondition.rfind("autogenUncondition_", 0), 0u);

   TestTarget target(&conditioner);
   ASSERT_TRUE(MatTextureTarget::registerTarget("PrePass", &target));
   // The target is registered as "PrePass", and the macro names use it in lower case: "prepass"
   // plus "Condition" gives prepassCondition. The condition macro comes before the uncondition
   // macro, and the list comparison checks that order too.
   EXPECT_EQ(macrosOf(target),
             (MacroList{{"KEPT", "1"}, {"prepassCondition", condition}, {"prepassUncondition", uncondition}}));

   // The conditioner now gives no name for this one method. Its macro is left out altogether
   // instead of being defined empty, and the other macro is not affected.
   conditioner.emptyMethod = ConditionerFeature::ConditionMethod;
   EXPECT_EQ(macrosOf(target), (MacroList{{"KEPT", "1"}, {"prepassUncondition", uncondition}}));
   conditioner.emptyMethod = ConditionerFeature::UnconditionMethod;
   EXPECT_EQ(macrosOf(target), (MacroList{{"KEPT", "1"}, {"prepassCondition", condition}}));

   TestTarget plain;
   ASSERT_TRUE(MatTextureTarget::registerTarget("lightinfo", &plain));
   EXPECT_EQ(macrosOf(plain), (MacroList{{"KEPT", "1"}})) << "no conditioner, no macros";
   EXPECT_FALSE(plain.getAdvancedLightmapSupport()) << "only the light buffer writes lightmaps";
}
