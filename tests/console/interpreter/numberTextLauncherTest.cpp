// Numbers keep their value when they become text, seen as a user sees them: a script in a directory of its
// own, run by the launcher, on a clock stepped past 2^24 milliseconds.
#include "support/launcherScript.h"

#include <gtest/gtest.h>

TEST(NumberTextLauncher, CountersTimesAndRoundTripsPrintTheirWholeValue)
{
   const launchertest::ScriptRun run = launchertest::runScript(
      "%up = 999999; %up++; %up++;\n"
      "%step = 999999; %step += 2;\n"
      "%plus = 999999; %plus = %plus + 1 + 1;\n"
      "%t = 16777217; %t++;\n"
      "echo(%up SPC %step SPC %plus SPC %t);\n"
      "$cell[%up] = \"kept\";\n"
      "echo($cell1000001 SPC 0.1 SPC 1 / 3 SPC 1e20 SPC %t * 0 * -1 SPC (1 << 53) + 2);\n"
      "%o = new ScriptObject(); %o.count = %up + 1;\n"
      "%f = new FileObject(); %f.openForWrite($Test::dir @ \"/n.txt\"); %f.writeLine(%o.count + 1); %f.close();\n"
      "%f.openForRead($Test::dir @ \"/n.txt\"); %line = %f.readLine(); %f.close();\n"
      "eval(\"%e = \" @ %line + 1 @ \";\");\n"
      "echo(%o.count SPC %line SPC %e);\n"
      // Every frame steps the clock by 2^24 ms; the call runs at the time it was scheduled for.
      "$timeAdvance = 16777216;\n"
      "function late() { echo(getSimTime() SPC getSimTime() + 500 SPC (getSimTime() - 16777216) * 1000); quit(); }\n"
      "schedule(16777300, 0, late);\n",
      30, false);
   EXPECT_EQ(run.exitCode, 0) << run.output;
   EXPECT_EQ(run.output, "1000001 1000001 1000001 16777218\n"
                         "kept 0.1 0.333333 1e+20 0 9.0072e+15\n"
                         "1000002 1000003 1000004\n"
                         "16777300 16777800 84000\n");
}
