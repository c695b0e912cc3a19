// What a script is told when its strings outgrow the string stack: a text too long for the whole stack,
// or nesting too deep for its saved starts. Run through the launcher; the quit is scheduled first, since
// the stopped script never reaches its end.
#include "support/launcherScript.h"

#include <gtest/gtest.h>

TEST(StringStackLimit, ATooLongTextIsNotCalledARecursion)
{
   const launchertest::ScriptCase cases[] = {
      {"a text doubled past 100 MB",
       "schedule(0, 0, quit);\n"
       "%s = \"0123456789\";\n"
       "for (%i = 0; %i < 24; %i++) %s = %s @ %s;\n"
       "echo(\"not reached\");\n",
       "host:<dir>/run.cs (4): text too long - the script's strings may take 64 MB in all; stopping the "
       "script.\n"},
      {"a recursion that keeps a text pending at every level",
       "schedule(0, 0, quit);\n"
       "function deeper(%n) { return \"x\" @ deeper(%n + 1); }\n"
       "deeper(0);\n"
       "echo(\"not reached\");\n",
       "host:<dir>/run.cs (3): script stack overflow (string stack) - too deep a recursion or a damaged script; "
       "stopping the script.\n"},
   };
   for (const launchertest::ScriptCase& c : cases)
   {
      const launchertest::ScriptRun run = launchertest::runScript(c.body, 30, false);
      EXPECT_EQ(run.exitCode, 0) << c.name << ":\n" << run.output;
      EXPECT_EQ(run.output, c.expected) << c.name;
   }
}
