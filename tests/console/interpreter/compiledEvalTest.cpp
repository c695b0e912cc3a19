// The interpreter as native code meets it: results of native callbacks, return buffers, tools-only
// functions, tracing, asserts, breakpoints, documentation strings, and faults that stop a script (running
// past a stack through recursion or damaged code) without crashing or leaving state behind.
#include "console/interpreter/codeBlock.h"
#include "console/consoleCapture.h"
#include "console/consoleInternal.h"
#include "console/interpreter/opcodes.h"
#include "console/objects/simObject.h"
#include "console/interpreter/stringStack.h"
#include "platform/platformAssert.h"
#include "platform/platformPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

ConsoleFunction(evalTestInt, S32, 2, 2, "(value)")
{
   return dAtoi(argv[1]);
}

ConsoleFunction(evalTestFloat, F32, 1, 1, "()")
{
   return 2.5f;
}

ConsoleFunction(evalTestBool, bool, 1, 1, "()")
{
   return true;
}

ConsoleFunction(evalTestWrap, const char*, 2, 2, "(text)")
{
   char* buffer = Con::getReturnBuffer(64);
   dSprintf(buffer, 64, "<%s>", argv[1]);
   return buffer;
}

ConsoleFunction(evalTestEval, const char*, 2, 2, "(script)")
{
   // Runs script from inside a native call, then keeps using its own argument.
   const char* inner = Con::evaluate(argv[1]);
   char* buffer = Con::getReturnBuffer(U32(dStrlen(inner) + dStrlen(argv[1]) + 4));
   dSprintf(buffer, 1024, "%s | %s", inner, argv[1]);
   return buffer;
}

ConsoleToolFunction(evalTestToolOnly, const char*, 1, 1, "()")
{
   return "tool ran";
}

ConsoleMethod(SimObject, evalTestHalf, F32, 3, 3, "(value)")
{
   return F32(dAtof(argv[2]) / 2);
}

ConsoleMethod(SimObject, evalTestIsNamed, bool, 2, 2, "()")
{
   return object->getName() != nullptr;
}

ConsoleMethod(SimObject, evalTestDouble, S32, 3, 3, "(value)")
{
   return dAtoi(argv[2]) * 2;
}

namespace
{
   std::string run(const char* script, const char* fileName = nullptr)
   {
      return Con::evaluate(script, false, fileName);
   }

   /// A compiled file's bytes for the given code (no constants, no line pairs, no names).
   std::vector<U8> compiledFile(const std::vector<U32>& code)
   {
      std::vector<U8> bytes;
      auto word = [&](U32 value) {
         for (int i = 0; i < 4; ++i)
            bytes.push_back(U8(value >> (8 * i)));
      };
      word(CodeBlock::Version);
      for (int i = 0; i < 4; ++i)
         word(0); // string and float tables
      word(U32(code.size()));
      word(0); // line pairs
      for (U32 w : code)
      {
         if (w < 255)
            bytes.push_back(U8(w));
         else
         {
            bytes.push_back(255);
            word(w);
         }
      }
      word(0); // name records
      return bytes;
   }

   /// Reads code through the compiled-file reader and runs it as a file's code.
   std::string runCode(const std::vector<U32>& code)
   {
      const std::vector<U8> bytes = compiledFile(code);
      CodeBlock* block = new CodeBlock;
      if (!block->read(nullptr, bytes.data() + 4, U32(bytes.size() - 4)))
      {
         delete block;
         return "<not read>";
      }
      return block->exec(0, "damaged", nullptr, 0, nullptr, false, nullptr);
   }

   /// True when nothing a run left behind is still on the interpreter's stacks or frames.
   void expectCleanMachine()
   {
      EXPECT_EQ(StringStack::instance().getFrameCount(), 0u);
      EXPECT_EQ(StringStack::instance().getStartCount(), 0u);
      EXPECT_EQ(gEvalState.getStackDepth(), 0u);
      EXPECT_EQ(run("return 6 * 7;"), "42");
   }
}

TEST(Interpreter, NativeNumbersFeedTheNextInstructionWithoutText)
{
   // Passed on as numbers, not through text: full precision, and integers sign-extended.
   EXPECT_EQ(run("return evalTestInt(16777217) == 16777217;"), "1");
   EXPECT_EQ(run("return evalTestInt(-1) >> 1;"), "-1");
   EXPECT_EQ(run("return evalTestFloat() * 2;"), "5");
   EXPECT_EQ(run("if (evalTestBool()) return \"taken\";"), "taken");
   // As text they print "%d" and "%g".
   EXPECT_EQ(run("%x = evalTestInt(16777217); return %x;"), "16777217");
   EXPECT_EQ(run("return evalTestFloat() @ \"\";"), "2.5");
   EXPECT_EQ(run("%b = evalTestBool(); return %b;"), "1");
}

TEST(Interpreter, AnEvaluatedBareCallReturnsItsResultOfEveryKind)
{
   ASSERT_NE(run("return new SimObject(EvalTestTarget);"), "");
   struct Case
   {
      const char* text;
      const char* result;
   };
   const Case cases[] = {
      {"EvalTestTarget.evalTestIsNamed();", "1"},
      {"EvalTestTarget.evalTestHalf(5);", "2.5"},
      {"EvalTestTarget.evalTestHalf(3000000);", "1500000"},
      {"EvalTestTarget.evalTestDouble(-21);", "-42"},
      {"EvalTestTarget.getName();", "EvalTestTarget"},
      {"evalTestBool();", "1"},
      {"evalTestFloat();", "2.5"},
      {"evalTestInt(-12);", "-12"},
      {"evalTestWrap(\"w\");", "<w>"},
      {"EvalTestTarget.evalTestHalf(1); echo(\"after\");", ""},
   };
   for (const Case& c : cases)
      EXPECT_EQ(run(c.text), c.result) << c.text;
   run("EvalTestTarget.delete();");
}

TEST(Interpreter, ParametersAndLocalsGivenNumbersReadAsTheirTexts)
{
   // Numbers handed to a parameter, or stored into a local, are read as the same text in every way a
   // script or native code can read them.
   run("function evalTestEcho(%v) { return %v @ \"|\" @ evalTestWrap(%v) @ \"|\" @ strlen(%v) @ \"|\" @ (%v $= %v @ \"\"); }");
   const struct
   {
      const char* argument;
      const char* expected;
   } cases[] = {
      {"7 % 4", "3|<3>|1|1"},
      {"-5", "-5|<-5>|2|1"},
      {"2 * 3", "6|<6>|1|1"},
      {"2147483647", "2147483647|<2147483647>|10|1"},
      {"1 / 4", "0.25|<0.25>|4|1"},
      {"\"007\"", "007|<007>|3|1"},
      {"12", "12|<12>|2|1"},
      {"\"-0\"", "-0|<-0>|2|1"},
      {"\"-2147483648\"", "-2147483648|<-2147483648>|11|1"},
      {"\"2147483648\"", "2147483648|<2147483648>|10|1"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.argument);
      EXPECT_EQ(run(("return evalTestEcho(" + std::string(c.argument) + ");").c_str()), c.expected);
      EXPECT_EQ(run(("%x = " + std::string(c.argument) + "; %y = %x; return evalTestEcho(%y);").c_str()),
                c.expected);
   }
   // A parameter given a number and then changed as text, and as a number.
   run("function evalTestChange(%v) { %w = %v; %v = %v @ \"x\"; %w++; return %v SPC %w; }");
   EXPECT_EQ(run("return evalTestChange(41);"), "41x 42");
}

TEST(Interpreter, EachCallBindsTheParameterNamesOfTheFunctionItCalls)
{
   // Calls at one depth reuse one frame and may rebind its parameters in place: functions with other or
   // swapped names, a shorter argument list and a redefinition (whose freed code another may take) must
   // each see their own names.
   run("function evalTestFirst(%a, %b) { return %a SPC %b; }");
   run("function evalTestSwap(%b, %a) { return %a SPC %b; }");
   EXPECT_EQ(run("return evalTestFirst(1, 2) @ \"|\" @ evalTestSwap(1, 2) @ \"|\" @ evalTestFirst(3) @ \"|\" @ "
                 "evalTestFirst(4, 5) @ \"|\" @ evalTestSwap(6, 7);"),
             "1 2|2 1|3 |4 5|7 6");
   for (int i = 0; i < 4; ++i)
   {
      SCOPED_TRACE(i);
      const bool swapped = i % 2 == 1;
      run(swapped ? "function evalTestRedo(%b, %a) { return %a SPC %b; }"
                  : "function evalTestRedo(%a, %b) { return %a SPC %b; }");
      EXPECT_EQ(run("return evalTestRedo(1, 2);"), swapped ? "2 1" : "1 2");
   }
   expectCleanMachine();
}

TEST(Interpreter, AMethodCallOnAnIdNumberReachesTheObjectAndItsComponents)
{
   // The object is named by a computed id, a number that no text was written for.
   run("new ScriptObject(EvalTestCounter) { class = EvalTestCounterClass; };"
       "function EvalTestCounterClass::evalTestArgs(%this, %a, %b)"
       "{ return %this SPC %this.getName() SPC %a SPC %b SPC evalTestWrap(%a); }");
   const std::string id = run("return EvalTestCounter.getId();");
   EXPECT_EQ(run("%id = EvalTestCounter.getId() + 0; %six = 6; return %id.evalTestArgs(%six * 1, %six + 1);"),
             id + " EvalTestCounter 6 7 <6>");
   // A native method reads the id and the arguments as texts.
   EXPECT_EQ(run("%id = EvalTestCounter.getId() + 0; return %id.evalTestDouble(%id - %id + 21);"), "42");

   // A method only the object's components have gets the argument texts too.
   run("new DynamicConsoleMethodComponent(EvalTestPart) { class = EvalTestPartClass; };"
       "new DynamicConsoleMethodComponent(EvalTestOwner, EvalTestPart);"
       "function EvalTestPartClass::evalTestShow(%this, %a, %b) { echo(%this.getName() @ \":\" @ %a @ \",\" @ %b); }");
   {
      ConsoleCapture capture;
      run("%id = EvalTestOwner.getId() + 0; %six = 6; %id.evalTestShow(%six * 1, %six + 1);");
      EXPECT_EQ(capture.texts(), std::vector<std::string>{"EvalTestPart:6,7"});
   }
   // No object has the id: the warning names it as text.
   {
      ConsoleCapture capture;
      EXPECT_EQ(run("%id = 999999 + 0; return %id.evalTestArgs(1, 2);"), "");
      EXPECT_TRUE(capture.mentions("Unable to find object: '999999' attempting to call function 'evalTestArgs'"))
         << capture.text();
   }
   run("EvalTestCounter.delete(); EvalTestOwner.delete(); EvalTestPart.delete();");
}

TEST(Interpreter, ScriptCallsBindTheirArgumentsFromTheCallersFrame)
{
   // A script callee takes its arguments where the caller pushed them: numbers without their texts, texts
   // as they are, however many arguments come; a native callee and the trace line read them all as texts.
   run("function evalTestThree(%a, %b, %c) { return %a @ \"|\" @ %b @ \"|\" @ %c; }");
   run("function evalTestToGlobal($evalTestParam, %b) { return %b; }");
   const struct
   {
      const char* call;
      const char* expected;
   } cases[] = {
      {"evalTestThree(6 * 7)", "42||"},
      {"evalTestThree(\"x\", 2 * 3, \"007\")", "x|6|007"},
      {"evalTestThree(1, 2, 3, 4, 5)", "1|2|3"},
      {"evalTestThree(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22)", "1|2|3"},
      {"evalTestThree(evalTestThree(1, 2, 3), 5 - 1, 1 / 4)", "1|2|3|4|0.25"},
      {"evalTestWrap(evalTestThree(5 * 5, \"y\", -3))", "<25|y|-3>"},
      {"evalTestToGlobal(6 * 7, 9 - 1) @ \"|\" @ $evalTestParam", "8|42"},
      {"evalTestToGlobal(\"t\") @ \"|\" @ $evalTestParam", "|t"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(run(("return " + std::string(c.call) + ";").c_str()), c.expected) << c.call;

   {
      ConsoleCapture capture;
      gEvalState.traceOn = true;
      run("evalTestThree(2 * 3, \"x\", 7 - 7, 8);");
      run("%o = new ScriptObject() { class = EvalTestTraced; };"
          "function EvalTestTraced::twice(%this, %v) { return %v * 2; }"
          "%r = %o.twice(10 + 1); %o.delete(); return %r;");
      gEvalState.traceOn = false;
      EXPECT_TRUE(capture.mentions("Entering evalTestThree(6, x, 0)")) << capture.text();
      EXPECT_TRUE(capture.mentions("Leaving evalTestThree() - return 6|x|0")) << capture.text();
      EXPECT_TRUE(capture.mentions("Entering EvalTestTraced::twice(")) << capture.text();
      EXPECT_TRUE(capture.mentions(", 11)")) << capture.text();
      EXPECT_TRUE(capture.mentions("Leaving EvalTestTraced::twice() - return 22")) << capture.text();
   }

   // A method on an object deleted since its id was taken: the warning names the id as text.
   {
      ConsoleCapture capture;
      const std::string id = run("%o = new ScriptObject() { class = EvalTestGone; }; %id = %o.getId() + 0;"
                                 "%o.delete(); $evalTestGoneId = %id; return %id;");
      EXPECT_EQ(run("function EvalTestGone::m(%this, %a) { return %a; } return $evalTestGoneId.m(2 * 2);"), "");
      EXPECT_TRUE(capture.mentions("Unable to find object: '" + id + "' attempting to call function 'm'"))
         << capture.text();
   }
   expectCleanMachine();
}

TEST(Interpreter, ReturnBuffersAndNestedScriptsKeepTheirTexts)
{
   EXPECT_EQ(run("return evalTestWrap(\"a\") @ evalTestWrap(\"b\") @ evalTestWrap(evalTestWrap(\"c\"));"),
             "<a><b><<c>>");
   EXPECT_EQ(run("return evalTestEval(\"return evalTestWrap(\\\"in\\\") @ 1 + 1;\");"),
             "<in>2 | return evalTestWrap(\"in\") @ 1 + 1;");
   // A copy of a return buffer into a return buffer.
   char* first = Con::getReturnBuffer(16);
   dStrcpy(first, "copied", 16);
   EXPECT_STREQ(Con::getReturnBuffer(first), "copied");
   EXPECT_STREQ(Con::getReturnBuffer(Con::getReturnBuffer("self")), "self");
}

TEST(Interpreter, ToolsOnlyFunctionsNeedAToolsScript)
{
   ConsoleCapture capture;
   // Text without a file name is no tools script.
   EXPECT_EQ(run("return evalTestToolOnly();"), "");
   EXPECT_TRUE(capture.mentions(": ::evalTestToolOnly - attempting to call tools only function from "
                                "outside of tools."));
   // The tests run in the program's own directory, so a relative script name lies below the main script
   // directory.
   EXPECT_EQ(run("return evalTestToolOnly();", "tools/editor.cs"), "tool ran");
   // A sibling directory whose name starts with the main script directory's name lies outside it.
   const std::string sibling = std::string(Platform::getExecutablePath()) + "Elsewhere/editor.cs";
   EXPECT_EQ(run("return evalTestToolOnly();", sibling.c_str()), "");
}

TEST(Interpreter, AResolvedCallPatchesItselfAndAFailedOneLooksAgain)
{
   run("function selfPatchCaller() { return selfPatchTarget(); }", "scripts/selfPatch.cs");
   CodeBlock* block = CodeBlock::findByName(StringTable::insert("scripts/selfPatch.cs", true));
   ASSERT_NE(block, nullptr);
   U32 site = 0;
   for (U32 ip = 0; ip < block->codeSize; ip += Opcode::instructionLength(block->code, block->codeSize, ip))
      if (block->code[ip] == Opcode::CallResolve)
         site = ip;
   ASSERT_NE(site, 0u);

   // Not found: a warning, an empty result, and the instruction stays to look again next time.
   ConsoleCapture capture;
   EXPECT_STREQ(Con::executefGlobal1("selfPatchCaller"), "");
   EXPECT_TRUE(capture.mentions("Unable to find function selfPatchTarget")) << capture.text();
   EXPECT_EQ(block->code[site], U32(Opcode::CallResolve));

   run("function selfPatchTarget() { return \"found\"; }");
   EXPECT_STREQ(Con::executefGlobal1("selfPatchCaller"), "found");
   EXPECT_EQ(block->code[site], U32(Opcode::Call));
   // The patched call follows a later definition of the function.
   run("function selfPatchTarget() { return \"redefined\"; }");
   EXPECT_STREQ(Con::executefGlobal1("selfPatchCaller"), "redefined");
   EXPECT_EQ(block->code[site], U32(Opcode::Call));
}

TEST(Interpreter, TraceShowsEntriesAndResults)
{
   run("function tracedAdd(%a, %b) { return %a + %b; }");
   ConsoleCapture capture;
   gEvalState.traceOn = true;
   run("tracedAdd(1, 2);");
   gEvalState.traceOn = false;
   EXPECT_TRUE(capture.mentions("Entering tracedAdd(1, 2)"));
   EXPECT_TRUE(capture.mentions("Leaving tracedAdd() - return 3"));
}

namespace
{
   class RecordingAssert : public PlatformAssert
   {
   public:
      struct Report
      {
         Type kind;
         std::string file;
         U32 line;
         std::string message;
      };
      std::vector<Report> reports;

   protected:
      bool process(Type kind, const char* fileName, U32 line, const char* message) override
      {
         reports.push_back({kind, fileName ? fileName : "", line, message ? message : ""});
         return false;
      }
   };
}

TEST(Interpreter, AFailedAssertIsAFatalAssertionNamingTheScriptLine)
{
   RecordingAssert* handler = new RecordingAssert;
   PlatformAssert::create(handler);
   run("assert(1 == 1, \"holds\");\n\nassert(1 == 2, \"one is not two\");\necho(\"after\");", "scripts/checks.cs");
   run("assert(0, \"from text\");");
   ASSERT_EQ(handler->reports.size(), 2u);
   EXPECT_EQ(handler->reports[0].kind, PlatformAssert::Fatal);
   EXPECT_EQ(handler->reports[0].file, "scripts/checks.cs");
   EXPECT_EQ(handler->reports[0].line, 3u);
   EXPECT_EQ(handler->reports[0].message, "one is not two");
   EXPECT_EQ(handler->reports[1].file, "eval");
   PlatformAssert::destroy();
}

TEST(Interpreter, BreakpointsRunTheInstructionsTheyReplace)
{
   run("function bpAdd(%a, %b)\n{\n   %sum = %a + %b;\n   return %sum @ \"!\";\n}\n"
       "function bpTag()\n{\n   return 'breakpoint tag';\n}\n",
       "scripts/breakpoints.cs");
   CodeBlock* block = CodeBlock::findByName(StringTable::insert("scripts/breakpoints.cs", true));
   ASSERT_NE(block, nullptr);
   block->breakAll();
   const std::string tag = Con::executefGlobal1("bpTag");
   EXPECT_STREQ(Con::executefGlobal3("bpAdd", "2", "3"), "5!");
   EXPECT_EQ(std::string(Con::executefGlobal1("bpTag")), tag);
   block->unbreakAll();
   // The tag constant turned into a plain string load behind its breakpoint; removing the breakpoint
   // restores that, not the instruction that was there first.
   for (U32 i = 0; i < block->lineBreakPairCount; ++i)
      EXPECT_NE(block->code[block->lineBreakPairs[i * 2 + 1]], U32(Opcode::TagToString));
   EXPECT_EQ(std::string(Con::executefGlobal1("bpTag")), tag);
   EXPECT_EQ(tag[0], '\x01');
}

TEST(Interpreter, DocumentationBlocksDescribeFunctionsAndClasses)
{
   run("/// Adds two numbers.\nfunction documentedAdd(%a, %b) { return %a + %b; }\n"
       "/// @class DocumentedClass A class with a description.\nfunction DocumentedClass::method() {}\n");
   Namespace::Entry* entry = Namespace::global()->lookup(StringTable::insert("documentedAdd"));
   ASSERT_NE(entry, nullptr);
   ASSERT_NE(entry->mUsage, nullptr);
   EXPECT_NE(std::string(entry->mUsage).find("Adds two numbers."), std::string::npos);
   Namespace* ns = Namespace::find(StringTable::insert("DocumentedClass"));
   ASSERT_NE(ns->getUsage(), nullptr);
   EXPECT_NE(std::string(ns->getUsage()).find("A class with a description."), std::string::npos);
}

TEST(Interpreter, RunawayRecursionStopsTheScriptAndUnwinds)
{
   ConsoleCapture capture;
   EXPECT_EQ(run("function runaway(%n) { return runaway(%n + 1) + 1; } return runaway(0);"), "");
   EXPECT_TRUE(capture.mentions("script stack overflow"));
   expectCleanMachine();

   // Moderate recursion is fine.
   EXPECT_EQ(run("function countDown(%n) { if (%n <= 0) return 0; return countDown(%n - 1) + 1; }"
                 "return countDown(300);"),
             "300");
}

TEST(Interpreter, AFaultInsideNativeCodeStopsTheWholeChain)
{
   ConsoleCapture capture;
   // The native call runs a script that overflows; the outer script stops too.
   EXPECT_EQ(run("function deeper(%n) { return deeper(%n + 1); }"
                 "%r = evalTestEval(\"deeper(0);\"); echo(\"not reached\"); return \"finished\";"),
             "");
   EXPECT_FALSE(capture.contains("not reached"));
   expectCleanMachine();
}

TEST(Interpreter, DamagedCodeCannotRunPastItsStacks)
{
   ConsoleCapture capture;
   std::vector<U32> pushes;
   for (int i = 0; i < 1100; ++i)
   {
      pushes.push_back(Opcode::LoadImmInt);
      pushes.push_back(U32(i));
   }
   pushes.push_back(Opcode::Return);
   EXPECT_EQ(runCode(pushes), "");
   EXPECT_TRUE(capture.mentions("script stack overflow (integer stack)"));

   std::vector<U32> floats;
   for (int i = 0; i < 1100; ++i)
   {
      floats.push_back(Opcode::LoadImmInt);
      floats.push_back(1);
      floats.push_back(Opcode::IntToFloat);
   }
   floats.push_back(Opcode::Return);
   EXPECT_EQ(runCode(floats), "");
   EXPECT_TRUE(capture.mentions("script stack overflow (float stack)"));

   struct Case
   {
      std::vector<U32> code;
      const char* message;
   };
   const Case underflows[] = {
      {{Opcode::IntToNone, Opcode::Return}, "underflow (integer stack)"},
      {{Opcode::LoadImmInt, 1, Opcode::IntXor, Opcode::Return}, "underflow (integer stack)"},
      {{Opcode::FloatAdd, Opcode::Return}, "underflow (float stack)"},
      {{Opcode::RewindString, Opcode::Return}, "underflow (string stack)"},
      {{Opcode::CompareString, Opcode::Return}, "underflow (string stack)"},
      // A call without an argument frame.
      {{Opcode::CallResolve, 0, 0, 0, Opcode::Return}, "underflow (string stack)"},
      {{Opcode::CreateObject, 0, 0, 0, 0, 1, 7, Opcode::FinishObject, Opcode::Return}, "underflow (string stack)"},
   };
   for (const Case& c : underflows)
   {
      capture.clear();
      EXPECT_EQ(runCode(c.code), "");
      EXPECT_TRUE(capture.mentions(c.message)) << c.message << "\n" << capture.text();
   }
   expectCleanMachine();
}

TEST(Interpreter, NumericLoopsComputeWhatEachInstructionComputes)
{
   // Loop bodies of numbers (run on after their first round without the full instruction loop) beside bodies
   // that leave it: globals, array elements, a field register held at the back edge, a component write, and a
   // local first met in a later round. The results were computed independently (python).
   struct Case
   {
      const char* body;
      const char* result;
   };
   const Case cases[] = {
      {"%r = 0; for (%i = 1; %i < 40; %i++) %r = (%r ^ (%i << 3)) + (%i & 5) - (%i | 2) + (%i >> 1) + (%i % 7);"
       "return %r;",
       "-207"},
      {"%c = 0; for (%i = 0; %i < 30; %i++) { if (%i == 3) %c++; if (%i != 4) %c += 2; if (%i > 20) %c += 3;"
       "if (%i >= 25) %c += 5; if (%i <= 2) %c += 7; if (!(%i % 4)) %c += 11; if (~%i & 1) %c += 13; } return %c;",
       "415"},
      {"%x = 0.5; for (%i = 0; %i < 10; %i++) %x = %x * 1.5 - %i / 4 + -%x * 0.25; return %x;", "-18.5963"},
      {"%m = 0; for (%i = -7; %i < 7; %i++) %m = %m + (%i * 5) % 3 + (%i < 0 && %i > -3) * 100"
       "+ (%i > 4 || %i < -6) * 1000; return %m;",
       "3198"},
      {"%n = 0; %i = 10; while (%i > 0) { %n += %i; %i--; } while (%n < 60) %n++;"
       "for (%k = 64; %k > 0; %k = %k >> 1) %n++; return %n;",
       "67"},
      {"%t = 0; for (%i = 0; %i < 5; %i++) { if (%i == 3) %late = 10; %t = %t + %late; } return %t;", "20"},
      {"$loopSum = 0; for ($loopI = 0; $loopI < 100; $loopI++) $loopSum += $loopI; return $loopSum SPC $loopI;",
       "4950 100"},
      {"for (%i = 0; %i < 10; %i++) %a[%i] = %i * %i; %s = 0; for (%i = 0; %i < 10; %i++) %s += %a[%i];"
       "return %s SPC %a9;",
       "285 81"},
      {"%o = new ScriptObject(); %o.n = 0; for (%i = 0; %o.n < 10; %i++) %o.n = %o.n + 2;"
       "%r = %o.n SPC %i; %o.delete(); return %r;",
       "10 5"},
      {"%v = \"0 0 0\"; for (%i = 0; %i < 5; %i++) %v.y = %v.y + %i; return %v;", "0 10 0"},
   };
   for (const Case& c : cases)
   {
      run((std::string("function numericLoopCase() {") + c.body + "}").c_str());
      EXPECT_STREQ(Con::executefGlobal1("numericLoopCase"), c.result) << c.body;
   }
   expectCleanMachine();
}

TEST(Interpreter, ANumericLoopThatRunsPastAStackStopsTheScript)
{
   struct Case
   {
      std::vector<U32> code;
      const char* message;
   };
   const Case cases[] = {
      // Each round pushes an integer or a float until the stack is full.
      {{Opcode::LoadImmInt, 1, Opcode::Jump, 0, Opcode::Return}, "script stack overflow (integer stack)"},
      {{Opcode::LoadImmInt, 1, Opcode::IntToFloat, Opcode::Jump, 0, Opcode::Return},
       "script stack overflow (float stack)"},
      // Two values, then one pop a round: the third pop finds nothing.
      {{Opcode::LoadImmInt, 1, Opcode::LoadImmInt, 1, Opcode::Jump, 6, Opcode::IntToNone, Opcode::Jump, 6,
        Opcode::Return},
       "script stack underflow (integer stack)"},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      EXPECT_EQ(runCode(c.code), "");
      EXPECT_TRUE(capture.mentions(c.message)) << c.message << "\n" << capture.text();
   }
   expectCleanMachine();
}

TEST(Interpreter, TooManyNestedFramesStopTheScript)
{
   ConsoleCapture capture;
   std::vector<U32> frames;
   for (int i = 0; i < 1100; ++i)
      frames.push_back(Opcode::PushFrame);
   frames.push_back(Opcode::Return);
   EXPECT_EQ(runCode(frames), "");
   EXPECT_TRUE(capture.mentions("script stack overflow (string stack)"));
   expectCleanMachine();
}

TEST(Interpreter, RecursionThroughNativeCodeIsBoundedToo)
{
   // Each new object's onAdd declares the next one: no script call opens an argument frame on the way.
   ConsoleCapture capture;
   run("function Recurring::onAdd(%this) { new ScriptObject() { class = \"Recurring\"; }; }"
       "new ScriptObject(FirstRecurring) { class = \"Recurring\"; };");
   EXPECT_TRUE(capture.mentions("too deep a recursion")) << capture.text();
   expectCleanMachine();
   run("function Recurring::onAdd(%this) {}");
}

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocation hooks (its header is not installed beside g++).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));

namespace
{
   // Heap allocations counted while a test asks for it (the sanitizer's hooks cannot be removed again).
   std::atomic<bool> sCountAllocations{false};
   std::atomic<U64> sAllocations{0};

   void countAllocation(const volatile void*, size_t)
   {
      if (sCountAllocations)
         ++sAllocations;
   }
   void ignoreFree(const volatile void*) {}

   U64 allocationsDuring(const char* function, const char* argument)
   {
      static const bool installed = __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreFree) != 0;
      EXPECT_TRUE(installed);
      sAllocations = 0;
      sCountAllocations = true;
      Con::executefGlobal2(function, argument);
      sCountAllocations = false;
      return sAllocations;
   }
}
#endif

TEST(Interpreter, RunningCodeAllocatesNothingPerInstruction)
{
#if !defined(__SANITIZE_ADDRESS__)
   GTEST_SKIP() << "allocations are counted through the address sanitizer's hooks";
#else
   // Loops, number and text operations, locals, globals, array variables, components, field reads, and
   // script and native calls. No text grows with the count, so no variable's buffer has to; a variable
   // taking turns holding a short and a long text keeps the buffer the long one needed.
   // (Field writes are left out: an object stores a copy of each value it is given.)
   run("function allocTestAdd(%a, %b) { return %a + %b; }"
       "function ScriptObject::allocTestHalf(%this, %x) { return %x / 2; }"
       "new ScriptObject(AllocTestObject) { counter = 3; };"
       "function allocTestWork(%n) {"
       "   %total = 0; %text = \"\"; %v = \"1 2 3\";"
       "   for (%i = 0; %i < %n; %i++) {"
       "      %total = allocTestAdd(%total, %i % 7) % 1000;"
       "      %text = \"w\" @ (%i % 10) SPC %v.y;"
       "      if (%text $= \"w3 2\") $allocTestHits++;"
       "      %slot[%i % 4] = %i & 255 | 256;"
       "      %turns = %i % 2 ? \"short\" : \"a text of more than sixteen bytes\";"
       "      %v.z = %i % 10;"
       "      %half = AllocTestObject.allocTestHalf(%i);"
       "      %total += strlen(%text) + getWordCount(%v) + AllocTestObject.counter * 0;"
       "   }"
       "   return %total;"
       "}");
   // The first runs create the variables, fields and frames that later runs reuse.
   Con::executefGlobal2("allocTestWork", "100");
   Con::executefGlobal2("allocTestWork", "100");
   // A call may still allocate a buffer or two for variables whose recycled frame entries came without
   // one; an allocation per instruction would add thousands.
   const U64 few = allocationsDuring("allocTestWork", "10");
   const U64 many = allocationsDuring("allocTestWork", "2000");
   EXPECT_LE(many, few + 4) << "a run of 2000 iterations allocated " << many << " times, one of 10 " << few;
   EXPECT_LE(few, 8u);
   run("AllocTestObject.delete();");
#endif
}
