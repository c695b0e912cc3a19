#include "app/hostInterface.h"
#include "console/consoleCapture.h"
#include "console/consoleInternal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
   S32 sVoidCalls = 0;

   S32 intCallback(SimObject*, S32 argc, const char**) { return argc * 10; }
   F32 floatCallback(SimObject*, S32, const char**) { return 0.5f; }
   bool boolCallback(SimObject*, S32, const char** argv) { return !std::strcmp(argv[1], "yes"); }
   void voidCallback(SimObject*, S32, const char**) { ++sVoidCalls; }
   const char* stringCallback(SimObject*, S32, const char** argv) { return argv[1]; }

   class SecureFunctions : public ::testing::Test
   {
   protected:
      static void SetUpTestSuite()
      {
         Con::addCommandIntCallback("SecureTest", "intFn", intCallback, "intFn(a)", 2, 2);
         Con::addCommandFloatCallback("SecureTest", "floatFn", floatCallback, "floatFn()", 1, 1);
         Con::addCommandBoolCallback("SecureTest", "boolFn", boolCallback, "boolFn(a)", 2, 2);
         Con::addCommandVoidCallback("SecureTest", "voidFn", voidCallback, "voidFn(a)", 2, 2);
         Con::addCommandStringCallback("SecureTest", "stringFn", stringCallback, "stringFn(a)", 2, 2);
         Con::addCommandStringCallback(nullptr, "secureGlobalFn", stringCallback, "secureGlobalFn(a)", 2, 2);
         Con::evaluate("function SecureTest::scripted(%a, %b) { return %a @ \"|\" @ %b; }"
                       "function SecureTest::silent(%a) { %a = 1; }");
         const char* declared[][2] = {{"SecureTest", "intFn"},    {"SecureTest", "floatFn"},
                                      {"SecureTest", "boolFn"},   {"SecureTest", "voidFn"},
                                      {"SecureTest", "stringFn"}, {"SecureTest", "scripted"},
                                      {"SecureTest", "silent"},   {"", "secureGlobalFn"},
                                      {"SecureTest", "undefinedFn"}};
         for (const auto& name : declared)
            varnok_addsecurefunction(name[0], name[1]);
      }

      std::string call(const char* ns, const char* fn, std::vector<const char*> argv)
      {
         return varnok_callsecurefunction(ns, fn, int(argv.size()), argv.data());
      }
   };
}

TEST_F(SecureFunctions, ResultsComeBackAsText)
{
   EXPECT_EQ(call("SecureTest", "intFn", {"intFn", "x"}), "20");
   EXPECT_EQ(call("SecureTest", "floatFn", {"floatFn"}), "0.5");
   EXPECT_EQ(call("SecureTest", "boolFn", {"boolFn", "yes"}), "1");
   EXPECT_EQ(call("SecureTest", "boolFn", {"boolFn", "no"}), "0");
   EXPECT_EQ(call("SecureTest", "stringFn", {"stringFn", "text"}), "text");
   const S32 before = sVoidCalls;
   EXPECT_EQ(call("SecureTest", "voidFn", {"voidFn", "x"}), "");
   EXPECT_EQ(sVoidCalls, before + 1);
   EXPECT_EQ(call("SecureTest", "scripted", {"scripted", "a", "b"}), "a|b");
   EXPECT_EQ(call("SecureTest", "silent", {"silent", "a"}), "");
}

TEST_F(SecureFunctions, NamesAreComparedInUpperCase)
{
   EXPECT_EQ(call("securetest", "INTFN", {"intFn", "x"}), "20");
   EXPECT_EQ(call("SECURETEST", "StringFn", {"stringFn", "ok"}), "ok");
}

TEST_F(SecureFunctions, TheEmptyNamespaceIsTheGlobalOne)
{
   EXPECT_EQ(call("", "secureGlobalFn", {"secureGlobalFn", "g"}), "g");
   EXPECT_EQ(call(nullptr, "SECUREGLOBALFN", {"secureGlobalFn", "g"}), "g");

   ConsoleCapture capture;
   EXPECT_EQ(call("", "notDeclared", {"notDeclared"}), "");
   EXPECT_TRUE(capture.mentions("Attempt to call insecure script: ::NOTDECLARED")) << capture.text();
}

TEST_F(SecureFunctions, UndeclaredFunctionsAreRefusedEvenWhenTheyExist)
{
   ConsoleCapture capture;
   EXPECT_EQ(call("SecureTest", "stringFnX", {"stringFnX", "a"}), "");
   EXPECT_EQ(call("Other", "intFn", {"intFn", "a"}), "");
   ASSERT_EQ(capture.all().size(), 2u) << capture.text();
   EXPECT_EQ(capture.all()[0].level, U32(ConsoleLogEntry::Warning));
   EXPECT_EQ(capture.all()[0].text, "\nAttempt to call insecure script: SECURETEST::STRINGFNX\n");
   EXPECT_TRUE(capture.mentions("Attempt to call insecure script: OTHER::INTFN"));
}

TEST_F(SecureFunctions, ArgumentsWithScriptCharactersAreRefused)
{
   const char* refused[] = {"12:30", "f()", "(", ")", "a=b", "{", "}", "x:"};
   for (const char* argument : refused)
   {
      for (size_t position = 0; position < 2; ++position)
      {
         ConsoleCapture capture;
         const S32 before = sVoidCalls;
         std::vector<const char*> argv = {"voidFn", "ok"};
         argv[position] = argument;
         EXPECT_EQ(call("SecureTest", "voidFn", argv), "") << argument;
         EXPECT_EQ(sVoidCalls, before) << argument;
         EXPECT_EQ(capture.text(), std::string("\nInvalid parameter passed to secure script: SECURETEST::VOIDFN, ") +
                                      argument + "\n\n")
            << argument;
      }
   }
}

TEST_F(SecureFunctions, ArgumentsAreNeverRunAsScript)
{
   Con::setVariable("secureProbe", "untouched");
   // Semicolons, quotes and variables pass through as plain text.
   const std::string text = "x\"; $secureProbe = 1; \"";
   EXPECT_EQ(call("SecureTest", "scripted", {"scripted", "$secureProbe", "1; quit; %a"}), "$secureProbe|1; quit; %a");
   EXPECT_STREQ(Con::getVariable("secureProbe"), "untouched");
   // The same text with '=' is refused outright.
   EXPECT_EQ(call("SecureTest", "scripted", {"scripted", text.c_str(), "b"}), "");
   EXPECT_STREQ(Con::getVariable("secureProbe"), "untouched");
}

TEST_F(SecureFunctions, CallsThatDoNotSuitTheFunctionGiveNothing)
{
   ConsoleCapture capture;
   const S32 before = sVoidCalls;
   // Declared but not defined, and native functions called with too few or too many arguments.
   EXPECT_EQ(call("SecureTest", "undefinedFn", {"undefinedFn"}), "");
   EXPECT_EQ(call("SecureTest", "voidFn", {"voidFn"}), "");
   EXPECT_EQ(call("SecureTest", "voidFn", {"voidFn", "a", "b"}), "");
   EXPECT_EQ(call("SecureTest", "voidFn", {}), "");
   EXPECT_EQ(varnok_callsecurefunction("SecureTest", "voidFn", 2, nullptr), std::string());
   EXPECT_EQ(sVoidCalls, before);
   EXPECT_TRUE(capture.texts().empty()) << capture.text();
   // A script function called without any arguments still runs, with empty parameters.
   EXPECT_EQ(call("SecureTest", "scripted", {}), "|");
}

TEST_F(SecureFunctions, AddingANameTwiceKeepsItCallable)
{
   varnok_addsecurefunction("SecureTest", "floatFn");
   EXPECT_EQ(call("SecureTest", "floatFn", {"floatFn"}), "0.5");
}
