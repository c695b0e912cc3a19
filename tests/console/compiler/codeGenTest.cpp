// Code generation: the words, constant tables and line-break pairs each construct compiles to. The expected
// code below is worked out by hand from the instruction set and the code-generation rules.
#include "console/interpreter/codeBlock.h"
#include "console/compiler/compiler.h"
#include "console/codeText.h"
#include "console/consoleCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
   struct Compiled
   {
      std::unique_ptr<CodeBlock> block;
      std::string output;
   };

   /// Compiles text the way an evaluated string is compiled (names in memory form, no block name).
   Compiled compileText(const char* text)
   {
      Compiled c;
      c.block = std::make_unique<CodeBlock>();
      ConsoleCapture capture;
      c.block->compileForRun(nullptr, text);
      c.output = capture.text();
      return c;
   }
}

struct CodeCase
{
   const char* source;
   const char* code;
   const char* globalStrings;
   const char* floats;
};

TEST(CodeGen, EachConstructCompilesToItsWords)
{
   const CodeCase cases[] = {
      // assignments and variables
      {"%a = 1;", "LoadImmInt 1 SetVarCreate @%a SaveVarInt IntToNone Return", "%a|", ""},
      {"%a = 1.5;", "LoadImmFloat 0 SetVarCreate @%a SaveVarFloat FloatToNone Return", "%a|", "1.5"},
      {"%a = \"hi\";", "LoadImmString 0 SetVarCreate @%a SaveVarString StringToNone Return", "hi|%a|", ""},
      {"%a = %b;", "SetVar @%b LoadVarString SetVarCreate @%a SaveVarString StringToNone Return", "%b|%a|", ""},
      {"%a[1] = 5;",
       "LoadImmInt 5 LoadImmIdent @%a AdvanceString LoadImmString 3 RewindString SetVarIndexedCreate SaveVarInt "
       "IntToNone Return",
       "%a|1|", ""},
      {"%a[\"x\"] = \"v\";",
       "LoadImmString 0 AdvanceString LoadImmIdent @%a AdvanceString LoadImmString 5 RewindString "
       "SetVarIndexedCreate TerminateRewindString SaveVarString StringToNone Return",
       "v|%a|x|", ""},
      {"%b = %a[1, 2];",
       "LoadImmIdent @%a AdvanceString LoadImmString 3 AdvanceStringComma LoadImmString 5 RewindString "
       "RewindString SetVarIndexed LoadVarString SetVarCreate @%b SaveVarString StringToNone Return",
       "%a|1|2|%b|", ""},
      {"%n++;", "LoadImmFloat 0 SetVarCreate @%n LoadVarFloat FloatAdd SaveVarFloat FloatToNone Return", "%n|", "1"},
      {"%x -= 1;", "LoadImmFloat 0 SetVarCreate @%x LoadVarFloat FloatSub SaveVarFloat FloatToNone Return", "%x|",
       "1"},
      {"%x %= 3;", "LoadImmInt 3 SetVarCreate @%x LoadVarInt IntMod SaveVarInt IntToNone Return", "%x|", ""},
      {"%x[%i] <<= 2;",
       "LoadImmInt 2 LoadImmIdent @%x AdvanceString SetVar @%i LoadVarString RewindString SetVarIndexedCreate "
       "LoadVarInt IntShiftLeft SaveVarInt IntToNone Return",
       "%x|%i|", ""},
      // operators
      {"%r = 5 || 0;", "LoadImmInt 5 JumpIfTrueKeep 6 LoadImmInt 0 SetVarCreate @%r SaveVarInt IntToNone Return",
       "%r|", ""},
      {"%r = 0 && f();",
       "LoadImmInt 0 JumpIfFalseKeep 10 PushFrame CallResolve @f @_ 0 StringToInt SetVarCreate @%r SaveVarInt "
       "IntToNone Return",
       "f|%r|", ""},
      {"%x = 1 < 2;", "LoadImmFloat 0 LoadImmFloat 1 FloatLess SetVarCreate @%x SaveVarInt IntToNone Return", "%x|",
       "2 1"},
      {"%x = 3 & 1;", "LoadImmInt 1 LoadImmInt 3 IntAnd SetVarCreate @%x SaveVarInt IntToNone Return", "%x|", ""},
      {"%x = 2.7 | 0;", "LoadImmInt 0 LoadImmInt 2 IntOr SetVarCreate @%x SaveVarInt IntToNone Return", "%x|", ""},
      {"%x = \"12\" ^ 0;", "LoadImmInt 0 LoadImmInt 12 IntXor SetVarCreate @%x SaveVarInt IntToNone Return", "%x|",
       ""},
      {"%x = -%y;", "SetVar @%y LoadVarFloat FloatNeg SetVarCreate @%x SaveVarFloat FloatToNone Return", "%y|%x|", ""},
      {"%x = !%y;", "SetVar @%y LoadVarInt IntNot SetVarCreate @%x SaveVarInt IntToNone Return", "%y|%x|", ""},
      {"%x = !1.5;", "LoadImmFloat 0 FloatNot SetVarCreate @%x SaveVarInt IntToNone Return", "%x|", "1.5"},
      {"%x = ~5;", "LoadImmInt 5 IntComplement SetVarCreate @%x SaveVarInt IntToNone Return", "%x|", ""},
      {"%x = %a $= \"b\";",
       "SetVar @%a LoadVarString AdvanceStringNull LoadImmString 3 CompareString SetVarCreate @%x SaveVarInt "
       "IntToNone Return",
       "%a|b|%x|", ""},
      {"%x = %a !$= \"b\";",
       "SetVar @%a LoadVarString AdvanceStringNull LoadImmString 3 CompareString IntNot SetVarCreate @%x SaveVarInt "
       "IntToNone Return",
       "%a|b|%x|", ""},
      {"%x = %a @ %b;",
       "SetVar @%a LoadVarString AdvanceString SetVar @%b LoadVarString RewindString SetVarCreate @%x SaveVarString "
       "StringToNone Return",
       "%a|%b|%x|", ""},
      {"%x = %a SPC %b;",
       "SetVar @%a LoadVarString AdvanceStringAppendChar 32 SetVar @%b LoadVarString RewindString SetVarCreate @%x "
       "SaveVarString StringToNone Return",
       "%a|%b|%x|", ""},
      {"%x = 7 @ 1.5;",
       "LoadImmString 0 AdvanceString LoadImmString 2 RewindString SetVarCreate @%x SaveVarString StringToNone Return",
       "7|1.5|%x|", ""},
      {"%x = %a ? 1 : 2;",
       "SetVar @%a LoadVarFloat JumpIfFloatFalse 9 LoadImmInt 1 Jump 11 LoadImmInt 2 SetVarCreate @%x SaveVarInt "
       "IntToNone Return",
       "%a|%x|", ""},
      {"%x = *%t;", "SetVarCreate @%x SaveVarString StringToNone Return", "%x|", ""},
      {"%x = 'tag';", "TagToString 0 SetVarCreate @%x SaveVarString StringToNone Return", "tag||||%x|", ""},
      {"%x = ident;", "LoadImmIdent @ident SetVarCreate @%x SaveVarString StringToNone Return", "ident|%x|", ""},
      // calls
      {"f(1, \"a\");", "PushFrame LoadImmString 2 Push LoadImmString 4 Push CallResolve @f @_ 0 StringToNone Return",
       "f|1|a|", ""},
      {"%o.m(2);", "PushFrame SetVar @%o LoadVarString Push LoadImmString 5 Push Call @m @_ 1 StringToNone Return",
       "m|%o|2|", ""},
      {"Parent::f();", "PushFrame Call @f @parent 2 StringToNone Return", "f|parent|", ""},
      {"n::f();", "PushFrame CallResolve @f @n 0 StringToNone Return", "f|n|", ""},
      {"assert(%a, \"m\");", "SetVar @%a LoadVarInt Assert 0 Return", "m|%a|", ""},
      // fields
      {"%x = %o.f;",
       "SetVar @%o LoadVarString SetObject SetField @f LoadFieldString SetVarCreate @%x SaveVarString StringToNone "
       "Return",
       "%o|f|%x|", ""},
      {"%x = %o.f[1];",
       "LoadImmString 0 AdvanceString SetVar @%o LoadVarString SetObject SetField @f TerminateRewindString "
       "SetFieldIndex LoadFieldString SetVarCreate @%x SaveVarString StringToNone Return",
       "1|%o|f|%x|", ""},
      {"%o.f = 5;",
       "LoadImmString 0 AdvanceString SetVar @%o LoadVarString SetObject SetField @f TerminateRewindString "
       "SaveFieldString StringToNone Return",
       "5|%o|f|", ""},
      {"%o.f[2] = 5;",
       "LoadImmString 0 AdvanceString LoadImmString 2 AdvanceString SetVar @%o LoadVarString SetObject SetField @f "
       "TerminateRewindString SetFieldIndex TerminateRewindString SaveFieldString StringToNone Return",
       "5|2|%o|f|", ""},
      {"%o.f = {7, 8};",
       "LoadImmString 0 AdvanceString SetVar @%o LoadVarString SetObject SetField @f TerminateRewindString "
       "SaveFieldString StringToNone Return",
       "7|%o|f|", ""},
      {"%o.f += 2;",
       "LoadImmFloat 0 SetVar @%o LoadVarString SetObject SetField @f LoadFieldFloat FloatAdd SaveFieldFloat "
       "FloatToNone Return",
       "%o|f|", "2"},
      {"%o.f[1] |= 4;",
       "LoadImmInt 4 LoadImmString 0 AdvanceString SetVar @%o LoadVarString SetObject SetField @f "
       "TerminateRewindString SetFieldIndex LoadFieldInt IntOr SaveFieldInt IntToNone Return",
       "1|%o|f|", ""},
      {"%x = %o->c;",
       "SetVar @%o LoadVarString SetObject LoadImmIdent @c SetObjectInternal 0 SetVarCreate @%x SaveVarInt IntToNone "
       "Return",
       "%o|c|%x|", ""},
      {"%x = %o-->c;",
       "SetVar @%o LoadVarString SetObject LoadImmIdent @c SetObjectInternal 1 SetVarCreate @%x SaveVarInt IntToNone "
       "Return",
       "%o|c|%x|", ""},
      // objects
      {"new C(n) { a = 1; };",
       "LoadImmInt 0 PushFrame LoadImmIdent @c Push LoadImmIdent @n Push CreateObject @\"\" 0 0 0 1 29 "
       "LoadImmString 5 AdvanceString SetObjectNew SetField @a TerminateRewindString SaveFieldString StringToNone "
       "AddObject 1 EndObject 1 FinishObject IntToNone Return",
       "c|n||1|a|", ""},
      {"new G() { new C(); };",
       "LoadImmInt 0 PushFrame LoadImmIdent @g Push LoadImmString 2 Push CreateObject @\"\" 0 0 0 1 39 AddObject 1 "
       "PushFrame LoadImmIdent @c Push LoadImmString 2 Push CreateObject @\"\" 0 0 0 1 36 AddObject 0 EndObject 0 "
       "FinishObject EndObject 1 FinishObject IntToNone Return",
       "g||c|", ""},
      {"datablock D(x : p) { a = 1; };",
       "LoadImmInt 0 PushFrame LoadImmIdent @d Push LoadImmIdent @x Push CreateObject @p 1 0 0 1 29 LoadImmString 6 "
       "AdvanceString SetObjectNew SetField @a TerminateRewindString SaveFieldString StringToNone AddObject 1 "
       "EndObject 1 FinishObject IntToNone Return",
       "d|x|p|1|a|", ""},
      {"singleton S(q, 4);",
       "LoadImmInt 0 PushFrame LoadImmIdent @s Push LoadImmIdent @q Push LoadImmString 4 Push CreateObject @\"\" 0 0 1 "
       "1 23 AddObject 1 EndObject 1 FinishObject IntToNone Return",
       "s|q|4||", ""},
      // statements
      {"if (%a) f(); else g();",
       "SetVar @%a LoadVarFloat JumpIfFloatFalse 13 PushFrame CallResolve @f @_ 0 StringToNone Jump 19 PushFrame "
       "CallResolve @g @_ 0 StringToNone Return",
       "%a|f|g|", ""},
      {"if (1 < 2) f();",
       "LoadImmFloat 0 LoadImmFloat 1 FloatLess JumpIfFalse 13 PushFrame CallResolve @f @_ 0 StringToNone Return",
       "f|", "2 1"},
      {"while (%i < 3) %i++;",
       "LoadImmFloat 0 SetVar @%i LoadVarFloat FloatLess JumpIfFalse 24 LoadImmFloat 1 SetVarCreate @%i LoadVarFloat "
       "FloatAdd SaveVarFloat FloatToNone LoadImmFloat 0 SetVar @%i LoadVarFloat FloatLess JumpIfTrue 8 Return",
       "%i|", "3 1"},
      {"do { %a++; } while (%a < 3)",
       "LoadImmFloat 1 SetVarCreate @%a LoadVarFloat FloatAdd SaveVarFloat FloatToNone LoadImmFloat 0 SetVar @%a "
       "LoadVarFloat FloatLess JumpIfTrue 0 Return",
       "%a|", "3 1"},
      {"for (%i = 0; %i < 2; %i++) { if (%i) break; else continue; }",
       "LoadImmInt 0 SetVarCreate @%i SaveVarInt IntToNone LoadImmFloat 0 SetVar @%i LoadVarFloat FloatLess "
       "JumpIfFalse 41 SetVar @%i LoadVarFloat JumpIfFloatFalse 23 Jump 41 Jump 25 Jump 25 LoadImmFloat 1 "
       "SetVarCreate @%i LoadVarFloat FloatAdd SaveVarFloat FloatToNone LoadImmFloat 0 SetVar @%i LoadVarFloat "
       "FloatLess JumpIfTrue 14 Return",
       "%i|", "2 1"},
      {"for (;;) { break; }", "LoadImmInt 1 JumpIfFalse 10 Jump 10 LoadImmInt 1 JumpIfTrue 4 Return", "", ""},
      {"switch (%a) { case 1: f(); default: g(); }",
       "LoadImmFloat 0 SetVar @%a LoadVarFloat FloatEqual JumpIfFalse 16 PushFrame CallResolve @f @_ 0 StringToNone "
       "Jump 22 PushFrame CallResolve @g @_ 0 StringToNone Return",
       "%a|f|g|", "1"},
      {"return 5;", "LoadImmString 0 Return Return", "5|", ""},
      {"return;", "ReturnVoid Return", "", ""},
      // functions
      {"function f(%a, %b) { return %a; }",
       "DeclareFunction @f @_ @_ 1 14 2 @%a @%b SetVar @%a LoadVarString Return ReturnVoid Return", "f|%a|%b|", ""},
      {"function g() {}", "DeclareFunction @g @_ @_ 0 8 0 ReturnVoid Return", "g|", ""},
      {"package P { function N::f() { %s = \"x\"; } };",
       "DeclareFunction @f @n @p 1 14 0 LoadImmString 0 SetVarCreate @%s SaveVarString StringToNone ReturnVoid Return",
       "f|n|p|%s|", ""},
      {"/// hi\nfunction f() {}", "DocBlockString 0 DeclareFunction @f @_ @_ 0 10 0 ReturnVoid Return", " hi\n|f|", ""},
   };
   for (const CodeCase& c : cases)
   {
      Compiled compiled = compileText(c.source);
      ASSERT_TRUE(compiled.block->code) << c.source << "\n" << compiled.output;
      EXPECT_EQ(CodeText::code(*compiled.block), c.code) << c.source;
      EXPECT_EQ(CodeText::lower(CodeText::strings(compiled.block->globalStrings, compiled.block->globalStringsMaxLen).c_str()),
                c.globalStrings)
         << c.source;
      EXPECT_EQ(CodeText::floats(compiled.block->globalFloats, compiled.block->globalFloatCount), c.floats) << c.source;
   }
}

TEST(CodeGen, AnEmptyTextHasNoCode)
{
   Compiled compiled = compileText("");
   EXPECT_EQ(compiled.block->code, nullptr);
   compiled = compileText("// only a comment\n");
   EXPECT_EQ(compiled.block->code, nullptr);
}

TEST(CodeGen, FunctionBodiesHaveTablesOfTheirOwn)
{
   Compiled c = compileText("function f() { %a = \"s\"; %b = \"s\"; %c = 's'; %d = 2.5; }\n%e = \"s\"; %f = 2.5;");
   // One entry for the text used twice; a separate tagged entry of 7 bytes.
   EXPECT_EQ(CodeText::strings(c.block->functionStrings, c.block->functionStringsMaxLen), "s|s||||||");
   EXPECT_EQ(CodeText::floats(c.block->functionFloats, c.block->functionFloatCount), "2.5");
   EXPECT_EQ(CodeText::floats(c.block->globalFloats, c.block->globalFloatCount), "2.5");
   const std::string global = CodeText::strings(c.block->globalStrings, c.block->globalStringsMaxLen);
   EXPECT_NE(global.find("|s|"), std::string::npos) << global;
}

TEST(CodeGen, StringConstantsAreCaseSensitive)
{
   Compiled c = compileText("%a = \"Abc\"; %b = \"abc\"; %c = \"Abc\";");
   EXPECT_EQ(CodeText::strings(c.block->globalStrings, c.block->globalStringsMaxLen), "Abc|%a|abc|%b|%c|");
}

TEST(CodeGen, WarnsAboutStringsThatAreAlwaysZero)
{
   Compiled c = compileText("if (\"abc\") f();");
   EXPECT_NE(c.output.find("<input> (1): string always evaluates to 0."), std::string::npos) << c.output;
   EXPECT_EQ(CodeText::floats(c.block->globalFloats, c.block->globalFloatCount), "0");

   c = compileText("if (\"true\") f(); if (\"FALSE\") g(); if (\"2.5\") h();");
   EXPECT_EQ(c.output, "");
   EXPECT_EQ(CodeText::floats(c.block->globalFloats, c.block->globalFloatCount), "1 0 2.5");

   c = compileText("%x = !\"abc\";");
   EXPECT_NE(c.output.find("string always evaluates to 0."), std::string::npos);
   EXPECT_EQ(CodeText::code(*c.block), "LoadImmFloat 0 FloatNot SetVarCreate @%x SaveVarInt IntToNone Return");
}

TEST(CodeGen, BreakAndContinueOutsideLoopsAreIgnored)
{
   CodeBlock block;
   ConsoleCapture capture;
   ASSERT_TRUE(block.compileForRun("loops.cs", "break;\ncontinue;\n%a = 1;"));
   const std::string out = capture.text();
   EXPECT_NE(out.find("loops.cs (1): break outside of loop... ignoring."), std::string::npos) << out;
   EXPECT_NE(out.find("loops.cs (2): continue outside of loop... ignoring."), std::string::npos) << out;
   EXPECT_EQ(CodeText::code(block), "LoadImmInt 1 SetVarCreate @%a SaveVarInt IntToNone Return");
   EXPECT_EQ(block.lineBreakPairCount, 1u);
}

TEST(CodeGen, LineBreakPairsMarkEveryStatementInOrder)
{
   CodeBlock block;
   const char* text =
      "%a = 1;\n"              // 1
      "function f(%x)\n"       // 2
      "{\n"
      "   if (%x)\n"           // 4
      "      return 1;\n"      // 5
      "   while (%x)\n"        // 6
      "      break;\n"         // 7
      "}\n"                    // 8: the end of the body
      "f(2);\n";               // 9
   ASSERT_TRUE(block.compileForRun(nullptr, text));
   EXPECT_EQ(CodeText::pairs(block, true), "1@0 4@14 5@19 6@22 7@27 8@34 9@35");
   EXPECT_EQ(CodeText::code(block),
             "LoadImmInt 1 SetVarCreate @%a SaveVarInt IntToNone DeclareFunction @f @_ @_ 1 35 1 @%x SetVar @%x "
             "LoadVarFloat JumpIfFloatFalse 22 LoadImmString 0 Return SetVar @%x LoadVarFloat JumpIfFloatFalse 34 "
             "Jump 34 SetVar @%x LoadVarFloat JumpIfFloatTrue 27 ReturnVoid PushFrame LoadImmString 8 Push "
             "CallResolve @f @_ 0 StringToNone Return");
}

TEST(CodeGen, DeepButAcceptedTreesCompile)
{
   std::string chain = "%a = 1";
   for (int i = 0; i < 2000; ++i)
      chain += " + 1";
   chain += ";";
   Compiled c = compileText(chain.c_str());
   ASSERT_TRUE(c.block->code) << c.output;
   EXPECT_EQ(c.block->codeSize, 2001u * 2 + 2000 + 5);
}
