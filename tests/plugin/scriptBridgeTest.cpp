// The page's scriptable object against a stub engine: the version property, methods and their argument
// counts, the "Javascript" variables, page functions offered before and after the start, call texts as the
// engine receives them, and engine calls of page functions as the page receives them.
#include "pluginFixture.h"

#include "support/runTool.h"

#include <cmath>
#include <limits>

using namespace pluginTest;
using browserHost::Answer;
using browserHost::boolean;
using browserHost::int32;
using browserHost::null;
using browserHost::real;
using browserHost::text;

namespace
{
   const NPNativeWindow Window = windowHandle(0x700001);

   // Gives each test an engine already attached to a window, one page reference to the scriptable
   // object and an empty engine log. The bridge itself is not started: a test that needs it calls
   // "startup" on its own.
   class ScriptBridge : public PluginFixture
   {
   protected:
      // Stays null when SetUp() stops early at a failed assertion, which is why TearDown() checks
      // it.
      NPObject* page = nullptr;

      void SetUp() override
      {
         PluginFixture::SetUp();
         ASSERT_TRUE(openAttached(Window));
         page = browser.scriptable();
         ASSERT_NE(page, nullptr);
         // Comes last, so that the engine's start-up calls do not count in tests that expect an
         // empty log.
         stubReset();
      }

      void TearDown() override
      {
         // The page's reference is given back before the base class takes its own set-up down.
         if (page)
            browser.release(page);
         PluginFixture::TearDown();
      }

      // Checks nothing itself, so that tests can also look at refused calls.
      Answer call(const char* method, const std::vector<NPVariant>& args = {})
      {
         return browser.invoke(page, method, args);
      }

      /// callScript with the text; the engine's answer.
      std::string callScript(const std::string& callText)
      {
         // The method succeeds with a string even when no engine function was called; the text is
         // then empty. A caller therefore tells a refused call from a made one by the engine's
         // log, not by the answer.
         const Answer answer = call("callScript", {text(callText)});
         EXPECT_TRUE(answer.ok) << callText;
         EXPECT_EQ(answer.type, NPVariantType::String) << callText;
         return answer.text;
      }
   };
}

TEST_F(ScriptBridge, VersionIsAReadOnlyProperty)
{
   EXPECT_TRUE(browser.hasProperty(page, "version"));
   const Answer version = browser.getProperty(page, "version");
   EXPECT_TRUE(version.ok);
   EXPECT_EQ(version.type, NPVariantType::String);
   EXPECT_EQ(version.text, "1.0");
   EXPECT_FALSE(browser.setProperty(page, "version", text("2.0")));
   EXPECT_EQ(browser.getProperty(page, "version").text, "1.0");

   // Names count in exact letter case, and a method's name is not a property.
   for (const char* other : {"Version", "startup", "location", ""})
   {
      EXPECT_FALSE(browser.hasProperty(page, other)) << other;
      const Answer answer = browser.getProperty(page, other);
      EXPECT_FALSE(answer.ok) << other;
      EXPECT_EQ(answer.type, NPVariantType::Void) << other;
   }
   for (const char* method : {"setVariable", "getVariable", "exportFunction", "callScript", "startup"})
      EXPECT_TRUE(browser.hasMethod(page, method)) << method;
   for (const char* notMethod : {"version", "evaluate", "StartUp"})
      EXPECT_FALSE(browser.hasMethod(page, notMethod)) << notMethod;

   // Starts as null rather than void, so the check below proves that the failing call wrote the
   // result itself.
   NPVariant result = null();
   EXPECT_FALSE(page->_class->invokeDefault(page, nullptr, 0, &result));
   EXPECT_EQ(result.type, NPVariantType::Void);
}

TEST_F(ScriptBridge, MethodsTakeExactlyTheirArgumentCounts)
{
   const NPVariant a = text("a"), two = int32(2);
   // The four other methods need their exact count, while "startup" ignores what it gets and takes
   // up to 16 arguments. With 17 a call fails whichever of the two methods tried here is named.
   const struct
   {
      const char* method;
      std::vector<NPVariant> args;
      bool ok;
   } cases[] = {
      {"setVariable", {a}, false},        {"setVariable", {a, a, a}, false}, {"setVariable", {a, a}, true},
      {"getVariable", {}, false},         {"getVariable", {a, a}, false},    {"getVariable", {a}, true},
      {"exportFunction", {a}, false},     {"exportFunction", {a, two, two}, false},
      {"exportFunction", {a, two}, true}, {"callScript", {}, false},         {"callScript", {a, a}, false},
      {"callScript", {a}, true},          {"noSuchMethod", {a}, false},      {"version", {}, false},
      {"startup", std::vector<NPVariant>(16, a), true},
      {"startup", std::vector<NPVariant>(17, a), false},
      {"getVariable", std::vector<NPVariant>(17, a), false},
   };
   for (const auto& c : cases)
   {
      const Answer answer = call(c.method, c.args);
      EXPECT_EQ(answer.ok, c.ok) << c.method << " with " << c.args.size();
      if (!c.ok)
      {
         // A refused call must hand back void, not whatever the result held before.
         EXPECT_EQ(answer.type, NPVariantType::Void) << c.method << " with " << c.args.size();
      }
   }
}

TEST_F(ScriptBridge, StartupWithTooManyArgumentsStartsNothing)
{
   ASSERT_TRUE(call("exportFunction", {text("early"), int32(1)}).ok);
   // A refused start must not leave the bridge half started: the function offered above stays
   // unregistered, and the call text below still reaches no engine function.
   EXPECT_FALSE(call("startup", std::vector<NPVariant>(17, int32(0))).ok);
   EXPECT_EQ(stubLog(), std::string());
   EXPECT_EQ(callScript("echo(x)"), "");
   EXPECT_TRUE(stubLines("varnok_callsecurefunction").empty());
}

TEST_F(ScriptBridge, PageVariablesLiveInTheJavascriptNamespace)
{
   // The longest name accepted. The limit applies before the prefix is added, so the engine
   // receives 12 + 1023 = 1035 characters.
   const std::string longest(1023, 'v');
   // One leading "$" is dropped, then "Javascript::" is put in front unless the name already
   // starts with it in any letter case. So "$$x" loses one "$" and becomes "Javascript::$x", and
   // "Javascript:" with its single colon gets the prefix. "Game::secret" gets it too, which keeps
   // the page out of other namespaces.
   const struct
   {
      std::string name;
      std::string engineName;
   } names[] = {
      {"$x", "Javascript::x"},
      {"x", "Javascript::x"},
      {"$$x", "Javascript::$x"},
      {"JAVASCRIPT::y", "JAVASCRIPT::y"},
      {"$javascript::z", "javascript::z"},
      {"Javascript:", "Javascript::Javascript:"},
      {"Game::secret", "Javascript::Game::secret"},
      {"", "Javascript::"},
      {longest, "Javascript::" + longest},
   };
   for (const auto& n : names)
   {
      stubReset();
      EXPECT_TRUE(call("setVariable", {text(n.name), text("value of " + n.name)}).ok) << n.name;
      EXPECT_EQ(stubLines(), std::vector<std::string>{"varnok_setvariable [" + n.engineName + "][value of " + n.name + "]"})
         << n.name;
      // Reads with the page's spelling, so the value comes back only if both methods turn the name
      // into the same engine name.
      const Answer read = call("getVariable", {text(n.name)});
      EXPECT_TRUE(read.ok);
      EXPECT_EQ(read.text, "value of " + n.name) << n.name;
   }
   EXPECT_TRUE(hostWindows::alerts().empty());

   // Values of other kinds go as their texts.
   const struct
   {
      NPVariant value;
      const char* text;
   } values[] = {{int32(-7), "-7"}, {real(2.5), "2.500000"}, {boolean(true), "1"}, {boolean(false), "0"},
                 {null(), ""},      {browserHost::voidValue(), ""}, {browserHost::object(page), ""}};
   for (const auto& v : values)
   {
      EXPECT_TRUE(call("setVariable", {text("kind"), v.value}).ok);
      EXPECT_EQ(call("getVariable", {text("kind")}).text, v.text);
   }
}

TEST_F(ScriptBridge, AnOverlongVariableNameIsRefused)
{
   // One character over the limit. Both calls still succeed for the page, but the engine is not
   // asked: the set is dropped and the get answers "0", each with an alert.
   const std::string overlong(1024, 'n');
   EXPECT_TRUE(call("setVariable", {text(overlong), text("1")}).ok);
   EXPECT_TRUE(stubLines("varnok_setvariable").empty());
   const Answer read = call("getVariable", {text(overlong)});
   EXPECT_TRUE(read.ok);
   EXPECT_EQ(read.text, "0");
   EXPECT_TRUE(stubLines("varnok_getvariable").empty());
   EXPECT_EQ(hostWindows::alertTexts(), (std::vector<std::string>{"WebCommon::SetVariable - buffer overrun",
                                                                  "WebCommon::GetVariable - buffer overrun"}));
   for (const hostWindows::Alert& alert : hostWindows::alerts())
   {
      EXPECT_EQ(alert.caption, "Error");
      EXPECT_EQ(alert.owner, nullptr);
   }
}

TEST_F(ScriptBridge, PageFunctionsReachTheEngineAtStartupOnce)
{
   ASSERT_TRUE(call("exportFunction", {text("first"), int32(2)}).ok);
   ASSERT_TRUE(call("exportFunction", {text("second"), real(0.0)}).ok);
   // Before the start, offers are only kept; none reaches the engine yet.
   EXPECT_EQ(stubLog(), std::string());
   EXPECT_TRUE(call("startup").ok);
   // Kept offers go first, in the order they were made, then the two engine functions that pages
   // may call. The argument count is passed twice, and a real count of 0.0 arrives as 0.
   EXPECT_EQ(stubLines(), (std::vector<std::string>{"varnok_exportstringcallback [JS][first][] 2 2",
                                                     "varnok_exportstringcallback [JS][second][] 0 0",
                                                     "varnok_addsecurefunction [][echo]",
                                                     "varnok_addsecurefunction [][testJavaScriptBridge]"}));
   stubReset();
   // A repeated start succeeds but registers nothing again.
   EXPECT_TRUE(call("startup", {int32(1)}).ok);
   EXPECT_EQ(stubLog(), std::string());
   // Once started, an offer is registered at once.
   ASSERT_TRUE(call("exportFunction", {text("later"), int32(5)}).ok);
   EXPECT_EQ(stubLines(), std::vector<std::string>{"varnok_exportstringcallback [JS][later][] 5 5"});
}

TEST_F(ScriptBridge, APageFunctionsArgumentCountMustBeANumberFrom0To255)
{
   // Fractions are cut towards zero, so anything above -1 and below 256 passes: -0.5 gives 0 and
   // 255.99 gives 255. NaN, the infinities and 1e300 must be refused before the conversion,
   // because turning them into an integer is undefined in C++. Texts and booleans are not taken as
   // numbers.
   const struct
   {
      NPVariant count;
      int registered; // -1: refused
   } counts[] = {
      {int32(0), 0},
      {int32(255), 255},
      {real(2.9), 2},
      {real(-0.5), 0},
      {real(255.99), 255},
      {int32(256), -1},
      {int32(-1), -1},
      {real(-1.0), -1},
      {real(std::numeric_limits<double>::quiet_NaN()), -1},
      {real(std::numeric_limits<double>::infinity()), -1},
      {real(-std::numeric_limits<double>::infinity()), -1},
      {real(1e300), -1},
      {text("3"), -1},
      {boolean(true), -1},
      {null(), -1},
   };
   // With the bridge started, an accepted offer shows in the log at once. The same name is offered
   // again in each row and is registered again each time.
   ASSERT_TRUE(call("startup").ok);
   for (const auto& c : counts)
   {
      stubReset();
      const Answer answer = call("exportFunction", {text("f"), c.count});
      EXPECT_EQ(answer.ok, c.registered >= 0) << c.registered;
      if (c.registered >= 0)
         EXPECT_EQ(stubLines(), std::vector<std::string>{"varnok_exportstringcallback [JS][f][] " +
                                                          std::to_string(c.registered) + " " +
                                                          std::to_string(c.registered)});
      else
         EXPECT_EQ(stubLog(), std::string());
   }
}

TEST_F(ScriptBridge, CallTextsReachTheEngineCutAndCleaned)
{
   ASSERT_TRUE(call("startup").ok);
   stubControl()->secureAnswer = "engine answer";
   // 5 characters for "echo(", 249 for the argument and 1 for ")" make 255, the most that is
   // accepted. One more space is refused although cleaning would drop it, so the length is that of
   // the raw text.
   const std::string longest = "echo(" + std::string(249, 'a') + ")"; // 255 characters
   const struct
   {
      std::string text;
      // Written as namespace, function, count and arguments, where the function name counts as the
      // first argument: "echo(hello world)" gives 2. Spaces outside single quotes, double quotes,
      // tabs and line feeds drop out. An empty argument in front or in the middle refuses the
      // call, but one at the end is left off.
      const char* received; // the engine's call; null: no call
   } cases[] = {
      {"echo(hello world)", "[][echo] 2 [echo][helloworld]"},
      {"echo('hello world')", "[][echo] 2 [echo][hello world]"},
      {"ab::fn(1, 'two words');", "[ab][fn] 3 [fn][1][two words]"},
      {"a::f()", "[][a::f] 1 [a::f]"},
      {"x::echo(1)", "[][x::echo] 2 [x::echo][1]"},
      {"echo()", "[][echo] 1 [echo]"},
      {"echo(a,)", "[][echo] 2 [echo][a]"},
      {"echo(a, b", "[][echo] 2 [echo][a]"},       // no ")": the last argument goes
      {"echo(a)(b)", "[][echo] 2 [echo][a]"},      // the rest is ignored
      {"echo(a);quit()", "[][echo] 2 [echo][a]"},
      {"echo(x\"y\tz\nw)", "[][echo] 2 [echo][xyzw]"},
      {"echo(it's)", "[][echo] 2 [echo][its]"},
      {"echo('a' 'b c')", "[][echo] 2 [echo][ab c]"},
      {" echo (1)", "[][echo] 2 [echo][1]"},
      {longest, nullptr},                          // filled in below
      {longest + " ", nullptr},                    // 256 characters
      {"echo(,a)", nullptr},
      {"echo(a,,b)", nullptr},
      {"(a)", nullptr},
      {"a,b(c)", nullptr},
      {"ab::cd::ef(x)", nullptr},
      {"echo(a:b)", nullptr},
      {"echo(a::b)", nullptr},
      {"echo", nullptr},
      {"", nullptr},
      {"\"\"(x)", nullptr},                            // a name that cleans away
   };
   for (const auto& c : cases)
   {
      stubReset();
      // Set again after the reset, so that a call which is made has a known answer to return.
      stubControl()->secureAnswer = "engine answer";
      // This row has a null "received" like the refused ones, so it is recognised by its text and
      // its expected call is built below.
      const bool isLongest = c.text == longest;
      const bool called = c.received || isLongest;
      EXPECT_EQ(callScript(c.text), called ? "engine answer" : "") << c.text;
      const std::vector<std::string> calls = stubLines("varnok_callsecurefunction");
      if (!called)
      {
         EXPECT_TRUE(calls.empty()) << c.text;
         continue;
      }
      ASSERT_EQ(calls.size(), 1u) << c.text;
      if (isLongest)
         EXPECT_EQ(calls[0], "varnok_callsecurefunction [][echo] 2 [echo][" + std::string(249, 'a') + "]");
      else
         EXPECT_EQ(calls[0], std::string("varnok_callsecurefunction ") + c.received) << c.text;
   }
}

TEST_F(ScriptBridge, CallTextsBeforeStartupCallNothing)
{
   // No error reaches the page: before the start, even an allowed function gives the empty answer.
   EXPECT_EQ(callScript("echo(hi)"), "");
   EXPECT_EQ(stubLog(), std::string());
}

TEST_F(ScriptBridge, EngineCallsReachThePageWithTheirArgumentsIntact)
{
   ASSERT_TRUE(call("exportFunction", {text("notify"), int32(3)}).ok);
   ASSERT_TRUE(call("startup").ok);
   ASSERT_EQ(stubCallbackCount(), 1);
   StubStringCallback engineCall = stubCallback(0);

   // Characters that would end or break a string literal if passed on raw: quotes, backslashes,
   // line ends and a control character. The last text adds a line separator (U+2028) and an
   // accented letter in UTF-8.
   const std::vector<std::string> arguments = {"say \"hi\"", "back\\slash and \\\" both", "line\nfeed\r\nand\ttab",
                                               "\x01 control", "line\xE2\x80\xA8separator \xC3\xA9"};
   // Passes neighbouring texts in pairs, so five texts make four calls and the middle ones appear
   // in both places.
   for (size_t i = 0; i + 1 < arguments.size(); ++i)
   {
      const char* argv[] = {"notify", arguments[i].c_str(), arguments[i + 1].c_str(), "third"};
      browser.answers.push_back("page answer " + std::to_string(i));
      EXPECT_STREQ(engineCall(nullptr, 4, argv), ("page answer " + std::to_string(i)).c_str());
   }
   ASSERT_EQ(browser.evaluated().size(), arguments.size() - 1);

   // Each call text is the name and a list of string literals: an independent reader of string literals
   // gets back exactly the engine's arguments.
   ASSERT_TRUE(toolAvailable("/usr/bin/python3"));
   // Cuts "notify(" and ");" off each text and reads the rest as a JSON array, with zero bytes
   // between the records on both sides. The [:-1] drops the empty piece after the last zero byte.
   // A failed assert gives a nonzero exit code.
   const char* reader = R"(import json, sys
for line in sys.stdin.read().split('\0')[:-1]:
    assert line.startswith('notify(') and line.endswith(');'), line
    for argument in json.loads('[' + line[len('notify('):-2] + ']'):
        sys.stdout.buffer.write(argument.encode('utf-8') + b'\0')
)";
   std::string texts;
   for (const std::string& t : browser.evaluated())
      texts += t + '\0';
   const ToolResult parsed = runTool({"/usr/bin/python3", "-c", reader}, texts);
   ASSERT_EQ(parsed.exitCode, 0);
   std::string expected;
   for (size_t i = 0; i + 1 < arguments.size(); ++i)
      expected += arguments[i] + '\0' + arguments[i + 1] + '\0' + "third" + '\0';
   EXPECT_EQ(parsed.output, expected);
   // Also fixes the exact spelling: a backslash followed by a quote becomes two backslashes and an
   // escaped quote.
   EXPECT_EQ(browser.evaluated()[0], "notify(\"say \\\"hi\\\"\", \"back\\\\slash and \\\\\\\" both\", \"third\");");
}

TEST_F(ScriptBridge, APageAnswerReachesTheEngineCutTo4095Characters)
{
   ASSERT_TRUE(call("exportFunction", {text("big"), int32(0)}).ok);
   ASSERT_TRUE(call("startup").ok);
   StubStringCallback engineCall = stubCallback(0);
   // The count includes the name, so 1 means a call without arguments, which the page sees as
   // "big();".
   const char* argv[] = {"big"};
   const std::string answer(5000, 'p');
   browser.answers.push_back(answer);
   EXPECT_EQ(std::string(engineCall(nullptr, 1, argv)), answer.substr(0, 4095));
   EXPECT_EQ(browser.evaluated().back(), "big();");

   // A failed evaluation, no element, and no page at all give "".
   EXPECT_STREQ(engineCall(nullptr, 1, argv), "");
   // The evaluation that failed above was still an attempt and counts as the second. Without the
   // element nothing is evaluated, so the number stays at 2.
   browser.elementAvailable = false;
   browser.answers.push_back("unused");
   EXPECT_STREQ(engineCall(nullptr, 1, argv), "");
   EXPECT_EQ(browser.evaluated().size(), 2u);
   browser.elementAvailable = true;
   browser.answers.clear();
   // With no arguments there is not even a function name, so nothing is evaluated although the
   // element is back.
   EXPECT_STREQ(engineCall(nullptr, 0, nullptr), "");
   EXPECT_EQ(browser.evaluated().size(), 2u);
}

TEST_F(ScriptBridge, WithoutBrowserMemoryAnAnswerFails)
{
   ASSERT_TRUE(call("startup").ok);
   // Set after the start, so that just the answers are affected. All three calls below return a
   // string, which needs browser memory, and must fail with void rather than hand out a null text.
   browser.memallocFails = true;
   for (const Answer& answer : {call("getVariable", {text("x")}), call("callScript", {text("echo(x)")}),
                                browser.getProperty(page, "version")})
   {
      EXPECT_FALSE(answer.ok);
      EXPECT_EQ(answer.type, NPVariantType::Void);
   }
}
