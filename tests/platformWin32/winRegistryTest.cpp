/*
 * Checks registry values through two routes: a console function that reports a regional build, and
 * direct reads by root, key and value name. Both tests remove what they wrote before they end,
 * because the first one starts by expecting no value at all.
 */
#include "console/console.h"
#include "platformWin32/winRegistry.h"

#include <gtest/gtest.h>

namespace
{
   bool isKoreanBuild()
   {
      const char* argv[] = {"isKoreanBuild"};
      return dAtoi(Con::executeGlobal(1, argv)) != 0;
   }

   const char* const VarnokKey = "SOFTWARE\\Hollowmere\\Varnok";
}

TEST(WinRegistry, RegionalBuildFlagNeedsANonZeroFourByteValue)
{
   EXPECT_FALSE(isKoreanBuild()); // no key on this machine

   WinRegistry::setU32(WinRegistry::LocalMachine, VarnokKey, "Korean", 1);
   EXPECT_TRUE(isKoreanBuild());
   WinRegistry::setU32(WinRegistry::LocalMachine, VarnokKey, "Korean", 0);
   EXPECT_FALSE(isKoreanBuild());
   const U8 twoBytes[2] = {1, 0};
   // Read as a little-endian number these bytes would also be 1, so a false result comes from the
   // size of the value, not from its content.
   WinRegistry::setValue(WinRegistry::LocalMachine, VarnokKey, "Korean", twoBytes, 2);
   EXPECT_FALSE(isKoreanBuild());
   WinRegistry::setU32(WinRegistry::CurrentUser, VarnokKey, "Korean", 1); // another root
   // Only the CurrentUser value of 1 is left now, which shows that the flag does not fall back to
   // another root.
   WinRegistry::removeValue(WinRegistry::LocalMachine, VarnokKey, "Korean");
   EXPECT_FALSE(isKoreanBuild());
   WinRegistry::removeValue(WinRegistry::CurrentUser, VarnokKey, "Korean");
}

TEST(WinRegistry, KeysCompareWithoutCaseOrSeparatorKind)
{
   WinRegistry::setU32(WinRegistry::LocalMachine, "Hardware\\Description\\System", "~MHz", 2400);
   U32 value = 0;
   EXPECT_TRUE(WinRegistry::readU32(WinRegistry::LocalMachine, "HARDWARE/description/SYSTEM", "~mhz", value));
   EXPECT_EQ(value, 2400u);
   // The parent key holds no such value: the whole path has to match, not just its beginning.
   EXPECT_FALSE(WinRegistry::readU32(WinRegistry::LocalMachine, "Hardware\\Description", "~MHz", value));
   WinRegistry::removeValue(WinRegistry::LocalMachine, "hardware\\description\\system", "~MHZ");
   EXPECT_FALSE(WinRegistry::readU32(WinRegistry::LocalMachine, "Hardware\\Description\\System", "~MHz", value));
}
