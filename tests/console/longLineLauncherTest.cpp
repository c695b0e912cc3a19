// A console line far longer than the print buffer reaches the console window whole, then the next line.
#include "support/launcherScript.h"

#include <gtest/gtest.h>

#include <string>

TEST(LongLineLauncher, AHundredThousandCharacterLineComesOutWhole)
{
   // 100,000 characters: "0123456789" doubled up to 102,400, cut to length, with a mark at the end.
   const launchertest::ScriptRun run = launchertest::runScript(
      "%s = \"0123456789\";\n"
      "for (%i = 0; %i < 14; %i++) %s = %s @ %s;\n"
      "echo(getSubStr(%s, 0, 99999) @ \"$\");\n"
      "echo(\"next\");\n");
   EXPECT_EQ(run.exitCode, 0);
   std::string line;
   for (size_t i = 0; i < 99999; ++i)
      line += char('0' + i % 10);
   EXPECT_EQ(run.output, line + "$\nnext\n");
}
