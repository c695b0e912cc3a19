// The script parser: the trees built for each construct, precedence and grouping, what is refused, and the
// error reports.
#include "console/compiler/compiler.h"
#include "console/console.h"
#include "console/dynamicTypes.h"
#include "console/compiler/grammar.h"
#include "console/compiler/parseTables.h"
#include "console/compiler/parser.h"
#include "console/compiler/scanner.h"
#include "console/consoleCapture.h"
#include "console/treeDump.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <string>

namespace
{
   struct ParseResult
   {
      S32 result;
      std::string tree;
      std::string output;
   };

   ParseResult parseText(const char* text, const char* fileName = "t.cs")
   {
      CompilerArena::reset();
      Parser::clearStatementList();
      Scanner::clearSyntaxError();
      Con::setVariable("$ScriptError", "");
      ParseResult r;
      {
         ConsoleCapture capture;
         Scanner::setScanBuffer(text, fileName);
         Scanner::restart();
         r.result = Parser::parse();
         r.output = capture.text();
      }
      r.tree = TreeDump::list(Parser::getStatementList());
      Scanner::setScanBuffer(nullptr, nullptr);
      Scanner::clearSyntaxError();
      Parser::clearStatementList();
      return r;
   }

   /// The text with "{Type...}" replaced by that console type's id.
   std::string withTypeIds(std::string text)
   {
      for (const char* name : {"TypeF32", "TypeString"})
      {
         const std::string key = std::string("{") + name + "}";
         const std::string id = std::to_string(ConsoleBaseType::getTypeByName(name)->getTypeID());
         for (size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, key.size(), id);
      }
      return text;
   }
}

struct TreeCase
{
   const char* source;
   const char* tree;
};

TEST(Parser, BuildsTheTreeOfEachConstruct)
{
   const TreeCase cases[] = {
      // assignments
      {"%a = 1;", "(= %a 1)"},
      {"$g::x = 1.5;", "(= $g::x 1.5f)"},
      {"%a[1, 2] = 3;", "(= %a[(, 1 2)] 3)"},
      {"%a[%i] += 2;", "(+= %a[%i] 2)"},
      {"%a++; %b--; %c *= 2; %d %= 3; %e <<= 1; %f >>= 1; %g &= 1; %h |= 1; %i ^= 1; %j /= 2; %k -= 1;",
       "(+= %a 1f); (-= %b 1f); (*= %c 2); (%= %d 3); (<<= %e 1); (>>= %f 1); (&= %g 1); (|= %h 1); (^= %i 1); "
       "(/= %j 2); (-= %k 1)"},
      {"%o.f = 1; %o.f[2] = 3; %o.f = { 1, 2 };", "(.= %o f 1); (.= %o f[2] 3); (.= %o f {1 2})"},
      {"%o.f++; %o.f[1] -= 2;", "(.+= %o f 1f); (.-= %o f[1] 2)"},
      // calls
      {"f(); f(1, %a); n::f(2);", "(call f); (call f 1 %a); (call n::f 2)"},
      {"Parent::f(); pARENT::g(1);", "(parent parent::f); (parent parent::g 1)"},
      {"%o.m(1, 2); %o.a.b();", "(method m %o 1 2); (method b (. %o a))"},
      {"break.foo();", "(method foo break)"},
      {"assert(%a); assert(%b, \"m\");", "(assert %a \"VarnokScript assert!\"); (assert %b \"m\")"},
      // objects
      {"new C();", "(new c \"\")"},
      {"new C(n : p, 1, 2);", "(new c n :p (1 2))"},
      {"new C([n]); new C([]);", "(new c n internal); (new c \"\" internal)"},
      {"new C() { };", "(new c \"\")"},
      {"new C(x) { a = 1; b[2] = 3; datablock = d; new D(); new E(y) { z = 1; }; };",
       "(new c x {(.= _ a 1); (.= _ b[2] 3); (.= _ datablock d)} [(new d \"\"); (new e y {(.= _ z 1)})])"},
      {"new C() { TypeF32 x = 5; TypeString y[1] = \"s\"; };",
       "(new c \"\" {(.= _ x 5 :type{TypeF32}); (.= _ y[1] \"s\" :type{TypeString})})"},
      {"singleton S(n) { a = 1; };", "(new s n {(.= _ a 1)} singleton)"},
      {"new (%c)(%n);", "(new %c %n)"},
      {"datablock D(x : y) { a = 1; };", "(new d x :y {(.= _ a 1)} datablock)"},
      {"%x = new C();", "(= %x (new c \"\"))"},
      // statements
      {"if (%a) %b = 1; else { %c = 2; %d = 3; }", "(if %a {(= %b 1)} {(= %c 2); (= %d 3)})"},
      {"if (%a) if (%b) f(); else g();", "(if %a {(if %b {(call f)} {(call g)})})"},
      {"if (1) {} else {}", "(if 1 {})"},
      {"while (%i < 3) %i++;", "(while (< %i 3) {(+= %i 1f)})"},
      {"do { %a++; } while (%a < 3)", "(do {(+= %a 1f)} (< %a 3))"},
      {"for (%i = 0; %i < 3; %i++) {}", "(for (= %i 0) (< %i 3) (+= %i 1f) {})"},
      {"for (;;) { break; continue; }", "(while 1 {break; continue})"},
      {"for (%i = 0;;) f(); for (; %j;) f(); for (;; %k++) f();",
       "(for (= %i 0) 1 _ {(call f)}); (while %j {(call f)}); (for _ 1 (+= %k 1f) {(call f)})"},
      {"for (%i = 0; %i; ) f(); for (%i = 0; ; %i++) f(); for (; %j; %j--) f();",
       "(for (= %i 0) %i _ {(call f)}); (for (= %i 0) 1 (+= %i 1f) {(call f)}); (for _ %j (-= %j 1f) {(call f)})"},
      {"switch (%a) { case 1 or 2: f(); case 3: g(); default: h(); }",
       "(if (|| (== %a 1) (== %a 2)) {(call f)} {(if (== %a 3) {(call g)} {(call h)})})"},
      {"switch$ (%s) { case \"a\" or \"b\" or \"c\": f(); }",
       "(if (|| ($= %s \"a\") (|| ($= %s \"b\") ($= %s \"c\"))) {(call f)})"},
      {"return; return %a;", "(return); (return %a)"},
      {"/// doc\n%a = 1;", "doc\" doc\n\"; (= %a 1)"},
      // functions and packages
      {"function f(%a, %b) { return %a; }", "(function f (%a %b) {(return %a)})"},
      {"function N::f() {}", "(function n::f () {})"},
      {"function f(, %a) {}", "(function f (%a) {})"},
      {"package P { function f() {} function N::g() {} };", "(function f [p] () {}); (function n::g [p] () {})"},
      // expressions
      {"%x = *%t; %y = 'tag'; %z = break; %w = ident;", "(= %x (deref %t)); (= %y 'tag'); (= %z break); (= %w ident)"},
      {"%x = a.b.c; %y = a.b[1, 2]; %z = a->(%n); %w = a-->b;",
       "(= %x (. (. a b) c)); (= %y (. a b[(, 1 2)])); (= %z (-> a %n)); (= %w (--> a b))"},
      {"%x = (%a = 2) + 1; %y = %a++ + 1;", "(= %x (+ (= %a 2) 1)); (= %y (+ (+= %a 1f) 1))"},
   };
   for (const TreeCase& c : cases)
   {
      ParseResult r = parseText(c.source);
      EXPECT_EQ(r.result, 0) << c.source << "\n" << r.output;
      EXPECT_EQ(r.tree, withTypeIds(c.tree)) << c.source;
   }
}

TEST(Parser, GroupsByPrecedenceAndAssociativity)
{
   const TreeCase cases[] = {
      {"%x = a ? b : c ? d : e;", "(= %x (? (? a b c) d e))"},
      {"%x = a ? b ? c : d : e;", "(= %x (? a (? b c d) e))"},
      {"%x = a || b ? c : d;", "(= %x (? (|| a b) c d))"},
      {"%x = x @ y $= z;", "(= %x ($= (@ x y) z))"},
      {"%x = a < b $= c;", "(= %x (< a ($= b c)))"},
      {"%x = a % b * c;", "(= %x (* (% a b) c))"},
      {"%x = -%a.x; %y = !%a.b; %z = %a->b.c;", "(= %x (neg (. %a x))); (= %y (! (. %a b))); (= %z (. (-> %a b) c))"},
      {"%x = %a = %b = 1;", "(= %x (= %a (= %b 1)))"},
      {"%x = %a + %b = 1;", "(= %x (+ %a (= %b 1)))"},
      {"%x = a * b.c = 2;", "(= %x (* a (.= b c 2)))"},
      {"%x = 1 - 2 - 3; %y = 1 - -2;", "(= %x (- (- 1 2) 3)); (= %y (- 1 (neg 2)))"},
      {"%x = f() || g() && h();", "(= %x (|| (call f) (&& (call g) (call h))))"},
      {"%x = 1 | 2 ^ 3 & 4;", "(= %x (| 1 (^ 2 (& 3 4))))"},
      {"%x = 1 == 2 < 3; %y = 1 != 2 >= 3 <= 4 > 5;", "(= %x (== 1 (< 2 3))); (= %y (!= 1 (> (<= (>= 2 3) 4) 5)))"},
      {"%x = 1 << 2 + 3 >> 4;", "(= %x (>> (<< 1 (+ 2 3)) 4))"},
      {"%x = a @ b NL c TAB d SPC e;", "(= %x (SPC (TAB (NL (@ a b) c) d) e))"},
      {"%x = a $= b !$= c;", "(= %x (!$= ($= a b) c))"},
      {"%x = ~%a + !%b * -%c;", "(= %x (+ (~ %a) (* (! %b) (neg %c))))"},
      {"%x = -a * b; %y = *%t @ x;", "(= %x (* (neg a) b)); (= %y (@ (deref %t) x))"},
      {"%x = a.b -> c . d;", "(= %x (. (-> (. a b) c) d))"},
      {"%x = 1 / 2 * 3 % 4;", "(= %x (% (* (/ 1 2) 3) 4))"},
   };
   for (const TreeCase& c : cases)
   {
      ParseResult r = parseText(c.source);
      EXPECT_EQ(r.result, 0) << c.source << "\n" << r.output;
      EXPECT_EQ(r.tree, c.tree) << c.source;
   }
}

struct RefusedCase
{
   const char* source;
   int line;
};

TEST(Parser, RefusesWhatTheGrammarDoesNotHold)
{
   const RefusedCase cases[] = {
      {"namespace", 1},
      {"namespace N { }", 1},
      {";", 1},
      {"{ %a = 1; }", 1},
      {"%a;", 1},
      {"A::b;", 1},
      {"do { %a++; } while (%a < 3);", 1},
      {"datablock D(x) { };", 1},
      {"new A() { new B(); x = 1; };", 1},
      {"%a = TypeF32;", 1},
      {"TypeString();", 1},
      {"switch (%a) { default: f(); }", 1},
      {"switch (%a) { }", 1},
      {"package P { %a = 1; };", 1},
      {"package P { };", 1},
      {"%a->b = 1;", 1},
      {"1 = 2;", 1},
      {"f() = 1;", 1},
      {"%a + 1;", 1},
      {"(%a = 1);", 1},
      {"function f() { function g() {} }", 1},
      {"%a = ;", 1},
      {"if (1) %a = 1 else %b = 2;", 1},
      {"function f(%a,) {}", 1},
      {"function f(%a %b) {}", 1},
      {"f(,);", 1},
      {"%x = $1a;", 1},
      {"%x = 1 ++;", 1},
      {"assert(%a, 'tagged');", 1},
      {"new C() { a = 1 };", 1},
      {"%a = 1;\n%b = 2;\n%c = ;\n", 3},
      {"foo(1,\n2\n3);", 3},
      {"%a = \"x\\cz\";", 1},
   };
   for (const RefusedCase& c : cases)
   {
      ParseResult r = parseText(c.source);
      EXPECT_EQ(r.result, 1) << c.source;
      EXPECT_NE(r.output.find("t.cs Line: " + std::to_string(c.line) + " - parse error"), std::string::npos)
         << c.source << "\n" << r.output;
   }
}

TEST(Parser, KeepsDeclarationsReducedBeforeAnError)
{
   ParseResult r = parseText("%a = 1;\nfunction f() {}\n%b = 2;\n%c = ;\n%d = 4;\n");
   EXPECT_EQ(r.result, 1);
   EXPECT_EQ(r.tree, "(= %a 1); (function f () {}); (= %b 2)");
   EXPECT_NE(r.output.find("t.cs Line: 4 - parse error"), std::string::npos) << r.output;
}

TEST(Parser, ABadEscapeAtAStatementBoundaryIsAnErrorToo)
{
   // The bad literal ends the text; the statements before it are kept, but the parse fails.
   ParseResult r = parseText("%a = 1;\n\"bad\\cz\".f();\n%b = 2;\n");
   EXPECT_EQ(r.result, 1);
   EXPECT_EQ(r.tree, "(= %a 1)");
   EXPECT_NE(r.output.find("parse error"), std::string::npos);
}

TEST(Parser, NodesRecordTheirFileAndLine)
{
   CompilerArena::reset();
   Parser::clearStatementList();
   Scanner::setScanBuffer("\n\nif (%a)\n  f(\n1);\nwhile (1) {}\n", "lines.cs");
   ASSERT_EQ(Parser::parse(), 0);
   StmtNode* ifNode = Parser::getStatementList();
   ASSERT_NE(ifNode, nullptr);
   EXPECT_EQ(ifNode->lineNumber, 3); // the line of its keyword
   EXPECT_STREQ(ifNode->fileName, "lines.cs");
   // A call is built when its ")" is read.
   EXPECT_EQ(static_cast<IfStmtNode*>(ifNode)->ifBlock->lineNumber, 5);
   ASSERT_NE(ifNode->next, nullptr);
   EXPECT_EQ(ifNode->next->lineNumber, 6);
   Scanner::setScanBuffer(nullptr, nullptr);
   Parser::clearStatementList();
}

TEST(Parser, ErrorsWithoutAFileNameOnlyPrintTheMessage)
{
   ParseResult r = parseText("%a = ;", nullptr);
   EXPECT_EQ(r.result, 1);
   EXPECT_EQ(r.output, "parse error\n");
   EXPECT_STREQ(Con::getVariable("$ScriptError"), "");
}

TEST(Parser, DeepNestingIsAStackOverflowNotACrash)
{
   std::string parens = "%a = " + std::string(12000, '(') + "1" + std::string(12000, ')') + ";";
   ParseResult r = parseText(parens.c_str());
   EXPECT_EQ(r.result, 2);
   EXPECT_NE(r.output.find("parser stack overflow"), std::string::npos);

   // Left-associative chains keep the parser's stack small but make deep trees.
   std::string chain = "%a = 1";
   for (int i = 0; i < 5000; ++i)
      chain += " + 1";
   chain += ";";
   r = parseText(chain.c_str());
   EXPECT_EQ(r.result, 2);
   EXPECT_NE(r.output.find("parser stack overflow"), std::string::npos);

   std::string ifs;
   for (int i = 0; i < 4000; ++i)
      ifs += "if (1) ";
   ifs += "f();";
   r = parseText(ifs.c_str());
   EXPECT_EQ(r.result, 2);

   // A switch's cases nest one inside the other.
   std::string cases = "switch (%a) {";
   for (int i = 0; i < 2100; ++i)
      cases += " case " + std::to_string(i) + ": f();";
   cases += " }";
   r = parseText(cases.c_str());
   EXPECT_EQ(r.result, 2);

   std::string fine = "%a = " + std::string(500, '(') + "1" + std::string(500, ')') + ";";
   EXPECT_EQ(parseText(fine.c_str()).result, 0);
}

TEST(Parser, UnsettledConflictsAreOnlyAssignmentValuesAndTheDanglingElse)
{
   // Assignment values take as much of the expression as they can, and "else" binds to the nearest "if";
   // everything else is settled by precedence, and no two reductions compete.
   Lalr::Tables t;
   const Lalr::Grammar& g = Grammar::grammar();
   ASSERT_TRUE(Lalr::build(g, &t));
   EXPECT_EQ(t.reduceReduceConflicts, 0u);
   std::set<U32> rulesWithConflicts;
   for (const auto& c : t.conflicts)
   {
      const Lalr::Rule& rule = g.rules[c.rule];
      const bool assignment = rule.lhs == Grammar::AssignOperator ||
                              (rule.lhs == Grammar::StatementExpression && rule.rhs.size() >= 3 &&
                               rule.rhs[rule.rhs.size() - 2] == Scanner::Assign);
      const bool danglingElse = rule.lhs == Grammar::IfStatement && c.token == Scanner::KwElse;
      EXPECT_TRUE(assignment || danglingElse) << "rule " << c.rule << " on " << Scanner::tokenName(c.token);
      rulesWithConflicts.insert(c.rule);
   }
   EXPECT_EQ(rulesWithConflicts.size(), 14u); // 3 assignments, 10 assignment operators, the if
}

// The parser runs on the tables the build generated; they must be the ones the grammar gives now, and a
// change to the grammar must show in its fingerprint.
TEST(Parser, GeneratedTablesAreTheGrammarsOwn)
{
   Lalr::Tables built;
   ASSERT_TRUE(Lalr::build(Grammar::grammar(), &built));
   EXPECT_EQ(ParseTables::grammarFingerprint, Lalr::fingerprint(Grammar::grammar()));
   const Parser::TableView& used = Parser::tables();
   EXPECT_EQ(used.stateCount, built.stateCount);
   EXPECT_EQ(used.terminalCount, built.terminalCount);
   EXPECT_EQ(used.nonterminalCount, built.nonterminalCount);
   auto same = [](const auto* used, const auto& built) {
      return std::equal(built.begin(), built.end(), used);
   };
   EXPECT_TRUE(same(used.actions, built.actions));
   EXPECT_TRUE(same(used.gotos, built.gotos));
   EXPECT_TRUE(same(used.defaultRule, built.defaultRule));
   EXPECT_TRUE(same(used.consistent, built.consistent));

   Lalr::Grammar changed = Grammar::grammar();
   const U64 original = Lalr::fingerprint(changed);
   changed.rules[10].rhs.push_back(Scanner::Semicolon);
   EXPECT_NE(Lalr::fingerprint(changed), original);
   changed = Grammar::grammar();
   changed.precedence[Scanner::Plus]++;
   EXPECT_NE(Lalr::fingerprint(changed), original);
}
