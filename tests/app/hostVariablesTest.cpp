// The host interface's variable and callback exports, called in this process while its console runs.
#include "app/hostInterface.h"
#include "console/consoleCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

// Exercises the host's variable and callback exports in-process and checks what scripts then see
// through Con::evaluate. Registered callbacks become script functions; the two here join the argv
// they receive, so the tests can tell exactly what crossed the boundary. The bridge test shares
// two variables with its callback: the reply is set before each evaluation, and the recorded call
// is read after it.
TEST(HostVariables, ValuesAreCopiedNotInterned)
{
   // The text must be unique to this test: if other code had interned it, the lookups below would
   // find it.
   const char* value = "host value 5d0b7e91 that nothing else uses";
   varnok_setvariable("$hostValueProbe", value);
   EXPECT_STREQ(varnok_getvariable("$hostValueProbe"), value);
   EXPECT_STREQ(varnok_getvariable("hostValueProbe"), value);
   EXPECT_EQ(StringTable::lookup(value, true), nullptr);
   EXPECT_EQ(StringTable::lookup(value, false), nullptr);

   EXPECT_STREQ(varnok_getvariable("$neverSetByAnyone"), "");
   varnok_setvariable("$hostValueProbe", nullptr);
   EXPECT_STREQ(varnok_getvariable("$hostValueProbe"), "");
   varnok_setvariable(nullptr, "x");
   EXPECT_STREQ(varnok_getvariable(nullptr), "");
}

namespace
{
   const char* hostJoin(void* object, int argc, const char** argv)
   {
      // Static, so the returned pointer outlives the call; the next call overwrites it.
      static std::string result;
      result = object ? "object:" : "";
      // argv[0] is the function's name, so join("a") arrives with argc 2 and gives "join,a".
      for (int i = 0; i < argc; ++i)
         result += std::string(i ? "," : "") + argv[i];
      return result.c_str();
   }
}

TEST(HostCallbacks, ARegisteredCallbackIsAScriptFunction)
{
   // The usage text is the host's: it may be gone right after the call.
   char* usage = static_cast<char*>(std::malloc(64));
   std::strcpy(usage, "hostJoin(a [, b])");
   varnok_exportstringcallback(hostJoin, "HostNs", "join", usage, 1, 2);
   // Overwriting before the free makes a kept pointer show up as wrong usage text below.
   std::memset(usage, 'x', 63);
   std::free(usage);
   varnok_exportstringcallback(hostJoin, nullptr, "hostJoinGlobal", "g", 0, 0);
   varnok_exportstringcallback(hostJoin, "", "hostJoinEmpty", "e", 0, 0);

   EXPECT_STREQ(Con::evaluate("return HostNs::join(\"a\");"), "join,a");
   EXPECT_STREQ(Con::evaluate("return HostNs::join(\"a\", \"b\");"), "join,a,b");
   EXPECT_STREQ(Con::evaluate("return hostJoinGlobal();"), "hostJoinGlobal");
   EXPECT_STREQ(Con::evaluate("return hostJoinEmpty();"), "hostJoinEmpty");

   ConsoleCapture capture;
   // The limits 1 and 2 exclude the name, so three arguments and none are both refused.
   EXPECT_STREQ(Con::evaluate("return HostNs::join(\"a\", \"b\", \"c\");"), "");
   EXPECT_STREQ(Con::evaluate("return HostNs::join();"), "");
   EXPECT_TRUE(capture.mentions("usage: hostJoin(a [, b])")) << capture.text();
}

namespace
{
   const char* sBridgeReply = "42";
   std::string sBridgeCall;
   const char* bridgeReply(void*, int argc, const char** argv)
   {
      sBridgeCall.clear();
      for (int i = 0; i < argc; ++i)
         sBridgeCall += std::string(i ? "," : "") + argv[i];
      return sBridgeReply;
   }
}

TEST(HostCallbacks, TheBridgeTestGoesToTheHostAndBack)
{
   varnok_exportstringcallback(bridgeReply, "JS", "bridgeCallback", "", 3, 3);
   struct Case
   {
      const char* script;
      const char* reply;
      const char* result;
   } cases[] = {
      {"return testJavaScriptBridge(\"one\", \"two\", \"three\");", "42", "0"},
      {"return testJavaScriptBridge(\"one\", \"two\", \"Three\");", "42", "2"},
      {"return testJavaScriptBridge(\"one\", \"two\", \"three\");", "41", "3"},
      {"return testJavaScriptBridge(\"x\", \"y\", \"z\");", "", "3"},
   };
   // "Three" gives 2 and a wrong reply gives 3. The last case has both faults and gives 3, so the
   // reply decides first.
   for (const Case& c : cases)
   {
      sBridgeReply = c.reply;
      EXPECT_STREQ(Con::evaluate(c.script), c.result) << c.script << " / " << c.reply;
      // Holds even for x, y, z: the host receives fixed words, not the script's arguments.
      EXPECT_EQ(sBridgeCall, "bridgeCallback,one,two,three");
   }
}
