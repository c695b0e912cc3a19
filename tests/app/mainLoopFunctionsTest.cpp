/*
 * Calls the shell's script-visible functions through the console's executor and compares the
 * strings they return. A small helper takes the argument list with the function name first, and
 * the tests hand it either a table of inputs or a single call with a fixed answer. The compile
 * time differs from build to build, so it is matched against a pattern of character classes. The
 * clock test moves simulation time on first and then compares the script's answer with the native
 * one.
 */
#include "console/console.h"
#include "console/objects/simEvents.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace
{
   std::string call(std::vector<const char*> argv)
   {
      return Con::executeGlobal(S32(argv.size()), argv.data());
   }
}

TEST(ShellFunctions, PlayerNamesAreTidied)
{
   struct Case
   {
      const char* in;
      const char* out;
   } cases[] = {
      {"  __Bob__ the.Great,", "Bob_theGreat"},
      {"", ""},
      {"  __ _ ", ""},
      {"x _ y", "x y"},                  // a run of blanks and underscores keeps its first
      {"a_._b", "a_b"},                  // a dropped byte leaves the run going
      {"it's a`b.c,d", "its abcd"},
      {"tab\there\x01!", "tabhere!"},
      {"caf\xC3\xA9 \xFF", "caf\xC3\xA9 \xFF"}, // bytes of 128 and above stay
      {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN", "abcdefghijklmnop"},
      {"   ..........zzzzzzzzzzzzzzzzzzzz", "zzzzzzzzzzzzzzzz"}, // 16 characters copied, not read
   };
   for (const Case& c : cases)
      EXPECT_EQ(call({"strToPlayerName", c.in}), c.out) << "[" << c.in << "]";
}

TEST(ShellFunctions, BuildIdentity)
{
   EXPECT_EQ(call({"getVersionNumber"}), "1010");
   EXPECT_EQ(call({"getVersionString"}), "2009");
   EXPECT_EQ(call({"getEngineName"}), "Skelmore");
   EXPECT_EQ(call({"getBuildString"}), "Release");
   // "Jul 21 2011 at 16:33:16": the form of the compiler's date and time.
   const std::string compiled = call({"getCompileTimeString"});
   const std::string shape = "Aaa 99 9999 at 99:99:99";
   // The loop below indexes both strings by the same position, so a length mismatch has to end the
   // test here.
   ASSERT_EQ(compiled.size(), shape.size()) << compiled;
   for (size_t i = 0; i < shape.size(); ++i)
   {
      const unsigned char c = compiled[i];
      // Position 4 is the tens digit of the day, which __DATE__ fills with a blank for days 1 to
      // 9, as in "Jul  1 2011".
      const bool fits = shape[i] == 'A'   ? std::isupper(c)
                        : shape[i] == 'a' ? std::islower(c)
                        : shape[i] == '9' ? (std::isdigit(c) || (i == 4 && c == ' '))
                                          : c == (unsigned char)shape[i];
      EXPECT_TRUE(fits) << compiled << " at " << i;
   }
}

TEST(ShellFunctions, SimTimeIsTheSimulationClock)
{
   Sim::advanceTime(250);
   EXPECT_EQ(call({"getSimTime"}), std::to_string(Sim::getCurrentTime()));
}
