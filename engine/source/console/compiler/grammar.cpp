// The VarnokScript grammar as data: productions in order, operator precedence, and the tree each builds.
//
// The build compiles this file a second time with SKELMORE_GRAMMAR_RULES_ONLY defined, into the program that
// generates the parser's tables: that copy keeps the productions and precedence and leaves out the trees
// (everything inside BUILDS), so it needs nothing of the compiler but its token numbers.
#include "console/compiler/grammar.h"

#include "console/compiler/parser.h"

#include <vector>

#ifdef SKELMORE_GRAMMAR_RULES_ONLY
// The whole argument disappears here, so the rules-only copy needs neither the node classes nor
// the helpers it leaves out below. The macro is variadic because a comma outside parentheses would
// otherwise split a builder into several arguments.
#define BUILDS(...) nullptr
#else
#define BUILDS(...) __VA_ARGS__
#endif

using namespace Scanner;

namespace Grammar
{
   namespace
   {
      // Precedence levels, loosest first. Every two-operand operator associates to the left, and so does
      // the conditional operator.
      enum Level : U8
      {
         // Levels start at 1 because 0 stands for "no level" in the precedence table. A higher
         // number binds tighter: `a + b * c` groups as a + (b * c), since LevelMultiplicative is
         // 12 and LevelAdditive 11.
         LevelConditional = 1,
         LevelOrOr,
         LevelAndAnd,
         LevelBar,
         LevelCaret,
         LevelAmp,
         LevelEquality,
         LevelRelational,
         // String comparison shares this level with concatenation, so the two group strictly from
         // the left: a Concat b OpStrEq c compares the joined text with c, while a OpStrEq b
         // Concat c appends c to the result of the comparison.
         LevelConcat,
         LevelShift,
         LevelAdditive,
         LevelMultiplicative,
         LevelUnary,
         LevelDot,
         LevelArrow,
      };

      // The two lists run in parallel: actions[i] builds the tree for grammar.rules[i]. A
      // production's number is its position here, so the order of the rule calls is part of the
      // contract with the generated tables.
      struct Built
      {
         Lalr::Grammar grammar;
         std::vector<Action> actions;
      };

#ifndef SKELMORE_GRAMMAR_RULES_ONLY
      // The cast is unchecked: the value must hold an expression node or null. Null stays null,
      // which is how omitted parts such as empty argument lists reach the alloc calls.
      ExprNode* expr(const Value& v)
      {
         return static_cast<ExprNode*>(v.node);
      }

      // For a single node, which is then both head and tail of its chain. A value that holds a
      // longer chain must set tail itself, or later appends would cut the chain after its first
      // node.
      void setNode(Value& result, StmtNode* node)
      {
         result.node = node;
         result.tail = node;
      }

      /// result := the chain of list with node (and its own chain) appended.
      void appendToChain(Value& result, const Value& list, StmtNode* node)
      {
         // The list is copied first, so a null node leaves the list as it was. With list A, B and
         // node C that already leads to D, B is linked to C and the tail becomes D. A node has one
         // next link, so it can belong to only one chain at a time.
         result = list;
         if (!node)
            return;
         if (!result.node)
            result.node = node;
         else
            result.tail->next = node;
         result.tail = node->getTail();
      }

#endif

      // Adds one production and its builder under the same index. Both copies of this file must
      // make the same calls in the same order, so no call may sit inside the
      // SKELMORE_GRAMMAR_RULES_ONLY conditions; otherwise a rule number from the tables would
      // select the wrong builder.
      void rule(Built& b, U32 lhs, std::initializer_list<U32> rhs, Action action = nullptr, U8 precedence = 0)
      {
         Lalr::Rule r;
         r.lhs = lhs;
         for (U32 symbol : rhs)
            r.rhs.push_back(symbol);
         r.precedence = precedence;
         b.grammar.rules.push_back(r);
         // Pushed even when null, to keep the two lists aligned.
         b.actions.push_back(action);
      }

      // The tokens index arrays of TokenCount entries, so those arrays must have their size before
      // the first call, and nonterminals must not be passed.
      void setPrecedence(Built& b, std::initializer_list<U32> tokens, U8 level)
      {
         for (U32 token : tokens)
         {
            b.grammar.precedence[token] = level;
            b.grammar.assoc[token] = Lalr::Left;
         }
      }

#ifndef SKELMORE_GRAMMAR_RULES_ONLY
      // --- tree builders shared by several productions

      void binaryInt(Value& r, Value* v) { setNode(r, IntBinaryExprNode::alloc(v[1].intValue, expr(v[0]), expr(v[2]))); }
      // Operands sit at v[0] and v[2], and the operator token's own value at v[1] selects the
      // operation. The integer and float versions differ just in the node they create.
      void binaryFloat(Value& r, Value* v) { setNode(r, FloatBinaryExprNode::alloc(v[1].intValue, expr(v[0]), expr(v[2]))); }

      // Turns a compound operator into its plain one and keeps the right-hand side: for `%a += 5`
      // the result holds intValue Plus and the node of 5. The statement-expression rules read both
      // from this one value.
      void assignWith(Value& r, Value* v) // "+=" expression and friends
      {
         S32 op = Plus;
         switch (v[0].intValue)
         {
            case OpPlusAsn: op = Plus; break;
            case OpMinusAsn: op = Minus; break;
            case OpMulAsn: op = Star; break;
            case OpDivAsn: op = Slash; break;
            case OpModAsn: op = Percent; break;
            case OpAndAsn: op = Amp; break;
            case OpXorAsn: op = Caret; break;
            case OpOrAsn: op = Bar; break;
            case OpShlAsn: op = OpShl; break;
            case OpShrAsn: op = OpShr; break;
            default: break;
         }
         r.intValue = op;
         r.node = v[1].node;
      }

      // Shared by the new and singleton forms. A null body means the declaration had no braces;
      // otherwise body->node is the chain of field assignments and body->node2 the chain of child
      // objects. The constant false is the argument that the datablock production sets to true.
      ObjectDeclNode* objectDecl(Value& className, Value& name, Value& parent, Value& args, Value* body,
                                 bool internal, bool singleton)
      {
         return ObjectDeclNode::alloc(expr(className), expr(name), expr(args), parent.string,
                                      body ? static_cast<SlotAssignNode*>(body->node) : nullptr,
                                      body ? static_cast<ObjectDeclNode*>(body->node2) : nullptr, false, internal,
                                      singleton);
      }

      LoopStmtNode* forLoop(Value& keyword, ExprNode* init, ExprNode* test, ExprNode* end, Value& body)
      {
         // An omitted test becomes the constant 1, so `for (;;)` runs until something inside
         // leaves it. Omitted init and end expressions stay null.
         return LoopStmtNode::alloc(keyword.intValue, init, test ? test : IntNode::alloc(1), end, body.node, false);
      }
#endif

      Built buildGrammar()
      {
         Built b;
         b.grammar.terminalCount = TokenCount;
         b.grammar.symbolCount = SymbolCount;
         b.grammar.startSymbol = Program;
         b.grammar.precedence.setSize(TokenCount);
         b.grammar.assoc.setSize(TokenCount);
         // Gives each token a defined entry before the levels are assigned. Tokens not listed
         // below, such as Assign and KwElse, keep level 0 and no associativity.
         for (U32 t = 0; t < TokenCount; ++t)
         {
            b.grammar.precedence[t] = 0;
            b.grammar.assoc[t] = Lalr::NoAssoc;
         }
         // Both tokens need the level. With left association `a ? b : c ? d : e` groups as (a ? b
         // : c) ? d : e, unlike in C.
         setPrecedence(b, {Question, Colon}, LevelConditional);
         setPrecedence(b, {OpOr}, LevelOrOr);
         setPrecedence(b, {OpAnd}, LevelAndAnd);
         setPrecedence(b, {Bar}, LevelBar);
         setPrecedence(b, {Caret}, LevelCaret);
         setPrecedence(b, {Amp}, LevelAmp);
         setPrecedence(b, {OpEq, OpNe}, LevelEquality);
         setPrecedence(b, {Less, OpLe, Greater, OpGe}, LevelRelational);
         setPrecedence(b, {Concat, OpStrEq, OpStrNe}, LevelConcat);
         setPrecedence(b, {OpShl, OpShr}, LevelShift);
         setPrecedence(b, {Plus, Minus}, LevelAdditive);
         setPrecedence(b, {Star, Slash, Percent}, LevelMultiplicative);
         // Minus and Star are missing here because they already have their two-operand levels;
         // their one-operand productions state LevelUnary themselves.
         setPrecedence(b, {Bang, Tilde}, LevelUnary);
         // Above LevelUnary, so `-a.b` negates the field rather than reading a field of -a.
         setPrecedence(b, {Dot}, LevelDot);
         setPrecedence(b, {OpArrow, OpArrowArrow}, LevelArrow);

         // program and declarations
         rule(b, Program, {DeclarationList});
         // The empty start makes an empty script valid, and left recursion lets a long script
         // parse without the parser's stack growing with each declaration.
         rule(b, DeclarationList, {});
         // The node goes straight to the parser instead of into r, so declarations are handed over
         // one by one, in source order, as they are completed.
         rule(b, DeclarationList, {DeclarationList, Declaration},
              BUILDS([](Value&, Value* v) { Parser::appendDeclaration(v[1].node); }));
         rule(b, Declaration, {Statement});
         rule(b, Declaration, {FunctionDeclaration});
         rule(b, Declaration, {PackageDeclaration});
         // The functions are already chained when the package name is known, so the name is set on
         // each of them afterwards. Head and tail are both copied: setNode would name the first
         // function as tail although others follow it.
         rule(b, PackageDeclaration, {KwPackage, Ident, LBrace, PackageFunctionList, RBrace, Semicolon},
              BUILDS([](Value& r, Value* v) {
                 for (StmtNode* fn = v[3].node; fn; fn = fn->next)
                    fn->setPackage(v[1].string);
                 r.node = v[3].node;
                 r.tail = v[3].tail;
              }));
         // The list starts with a function rather than empty, so a package without functions does
         // not parse.
         rule(b, PackageFunctionList, {FunctionDeclaration});
         rule(b, PackageFunctionList, {PackageFunctionList, FunctionDeclaration},
              BUILDS([](Value& r, Value* v) { appendToChain(r, v[0], v[1].node); }));

         // Being empty is allowed, so `{}` is a valid body and gives a null statement chain.
         rule(b, StatementList, {});
         rule(b, StatementList, {StatementList, Statement},
              BUILDS([](Value& r, Value* v) { appendToChain(r, v[0], v[1].node); }));

         // statements
         rule(b, Statement, {IfStatement});
         rule(b, Statement, {WhileStatement});
         rule(b, Statement, {ForStatement});
         rule(b, Statement, {DatablockDeclaration});
         rule(b, Statement, {SwitchStatement});
         rule(b, Statement, {KwBreak, Semicolon}, BUILDS([](Value& r, Value*) { setNode(r, BreakStmtNode::alloc()); }));
         rule(b, Statement, {KwContinue, Semicolon},
              BUILDS([](Value& r, Value*) { setNode(r, ContinueStmtNode::alloc()); }));
         rule(b, Statement, {KwReturn, Semicolon},
              BUILDS([](Value& r, Value*) { setNode(r, ReturnStmtNode::alloc(nullptr)); }));
         rule(b, Statement, {KwReturn, Expression, Semicolon},
              BUILDS([](Value& r, Value* v) { setNode(r, ReturnStmtNode::alloc(expr(v[1]))); }));
         // No builder: the expression's own node serves as the statement. The same holds for the
         // other productions here that merely pass on one symbol, which rely on the result
         // starting as the value of v[0].
         rule(b, Statement, {StatementExpression, Semicolon});
         // A documentation block becomes a string constant whose last argument marks it as
         // documentation, so it keeps its place among the statements.
         rule(b, Statement, {DocBlock},
              BUILDS([](Value& r, Value* v) { setNode(r, StrConstNode::alloc(v[0].string, false, true)); }));

         // functions
         rule(b, FunctionDeclaration,
              {KwFunction, Ident, LParen, ParameterList, RParen, LBrace, StatementList, RBrace},
              BUILDS([](Value& r, Value* v) {
                 // The indices count each symbol on the right side, tokens included: KwFunction is
                 // 0, the name 1, the parameters 3 and the statements 6. Adding a symbol to a
                 // production means renumbering its builder.
                 setNode(r, FunctionDeclStmtNode::alloc(v[1].string, nullptr, static_cast<VarNode*>(v[3].node),
                                                        v[6].node));
              }));
         rule(b, FunctionDeclaration,
              {KwFunction, Ident, OpColonColon, Ident, LParen, ParameterList, RParen, LBrace, StatementList, RBrace},
              BUILDS([](Value& r, Value* v) {
                 // The first identifier is the namespace and the second the function name, so they
                 // are passed in the opposite order to the source.
                 setNode(r, FunctionDeclStmtNode::alloc(v[3].string, v[1].string, static_cast<VarNode*>(v[5].node),
                                                        v[8].node));
              }));
         rule(b, ParameterList, {});
         // Parameters are VarNodes without an index, linked through next. That makes the cast to
         // VarNode in the function productions valid; a different node type in this list would
         // break it.
         rule(b, ParameterList, {Variable},
              BUILDS([](Value& r, Value* v) { setNode(r, VarNode::alloc(v[0].string, nullptr)); }));
         rule(b, ParameterList, {ParameterList, Comma, Variable},
              BUILDS([](Value& r, Value* v) { appendToChain(r, v[0], VarNode::alloc(v[2].string, nullptr)); }));

         // datablocks and objects
         rule(b, DatablockDeclaration,
              {KwDatablock, Ident, LParen, Ident, ParentName, RParen, LBrace, FieldAssignmentList, RBrace, Semicolon},
              BUILDS([](Value& r, Value* v) {
                 // Class and object name are plain identifiers here, not expressions as with new.
                 // There are no child objects, and the field list needs at least one assignment,
                 // so an empty datablock body does not parse. The closing semicolon belongs to the
                 // production because a datablock is a statement, never an expression.
                 setNode(r, ObjectDeclNode::alloc(ConstantNode::alloc(v[1].string), ConstantNode::alloc(v[3].string),
                                                  nullptr, v[4].string, static_cast<SlotAssignNode*>(v[7].node),
                                                  nullptr, true, false, false));
              }));
         // No semicolon here, because an object declaration is also an expression, as in `%x = new
         // ...`. The rule that uses it supplies the semicolon.
         rule(b, ObjectDeclaration,
              {KwNew, NameExpression, LParen, ObjectName, ParentName, ConstructorArguments, RParen, LBrace, ObjectBody,
               RBrace},
              BUILDS([](Value& r, Value* v) { setNode(r, objectDecl(v[1], v[3], v[4], v[5], &v[8], false, false)); }));
         rule(b, ObjectDeclaration,
              {KwNew, NameExpression, LParen, ObjectName, ParentName, ConstructorArguments, RParen},
              BUILDS([](Value& r, Value* v) {
                 setNode(r, objectDecl(v[1], v[3], v[4], v[5], nullptr, false, false));
              }));
         // Square brackets around the name set the internal flag. They also move the later parts:
         // the name is at v[4], the parent at v[6], the arguments at v[7] and the body at v[10].
         rule(b, ObjectDeclaration,
              {KwNew, NameExpression, LParen, LBracket, ObjectName, RBracket, ParentName, ConstructorArguments, RParen,
               LBrace, ObjectBody, RBrace},
              BUILDS([](Value& r, Value* v) { setNode(r, objectDecl(v[1], v[4], v[6], v[7], &v[10], true, false)); }));
         rule(b, ObjectDeclaration,
              {KwNew, NameExpression, LParen, LBracket, ObjectName, RBracket, ParentName, ConstructorArguments, RParen},
              BUILDS([](Value& r, Value* v) { setNode(r, objectDecl(v[1], v[4], v[6], v[7], nullptr, true, false)); }));
         // The singleton productions mirror the plain new forms and set the last flag instead;
         // there is no bracketed variant.
         rule(b, ObjectDeclaration,
              {KwSingleton, NameExpression, LParen, ObjectName, ParentName, ConstructorArguments, RParen, LBrace,
               ObjectBody, RBrace},
              BUILDS([](Value& r, Value* v) { setNode(r, objectDecl(v[1], v[3], v[4], v[5], &v[8], false, true)); }));
         rule(b, ObjectDeclaration,
              {KwSingleton, NameExpression, LParen, ObjectName, ParentName, ConstructorArguments, RParen},
              BUILDS([](Value& r, Value* v) { setNode(r, objectDecl(v[1], v[3], v[4], v[5], nullptr, false, true)); }));
         // The string is cleared explicitly so that an object without a parent passes null to
         // alloc.
         rule(b, ParentName, {}, BUILDS([](Value& r, Value*) { r.string = nullptr; }));
         rule(b, ParentName, {Colon, Ident}, BUILDS([](Value& r, Value* v) { r.string = v[1].string; }));
         // An omitted name still produces a node, so the name handed to objectDecl is an
         // expression in either case.
         rule(b, ObjectName, {}, BUILDS([](Value& r, Value*) { setNode(r, StrConstNode::alloc("", false)); }));
         rule(b, ObjectName, {Expression});
         rule(b, ConstructorArguments, {});
         // Copies the whole value behind the comma, head and tail. When there are no arguments the
         // chain is null.
         rule(b, ConstructorArguments, {Comma, ExpressionList}, BUILDS([](Value& r, Value* v) { r = v[1]; }));
         rule(b, ObjectBody, {});
         rule(b, ObjectBody, {FieldAssignmentList});
         // The child chain arrives in node, where objectDecl expects field assignments, so it is
         // moved to node2 and the rest is reset. Left in node, the objects would be cast to
         // SlotAssignNode.
         rule(b, ObjectBody, {ChildObjectList}, BUILDS([](Value& r, Value* v) {
            r = Value();
            r.node2 = v[0].node;
            r.tail2 = v[0].tail;
         }));
         // Fields keep node and tail, and the children go beside them. The order is fixed: a field
         // assignment after the first child object does not parse.
         rule(b, ObjectBody, {FieldAssignmentList, ChildObjectList}, BUILDS([](Value& r, Value* v) {
            r = v[0];
            r.node2 = v[1].node;
            r.tail2 = v[1].tail;
         }));
         rule(b, ChildObjectList, {ObjectDeclaration, Semicolon});
         rule(b, ChildObjectList, {ChildObjectList, ObjectDeclaration, Semicolon},
              BUILDS([](Value& r, Value* v) { appendToChain(r, v[0], v[1].node); }));

         // blocks and control flow
         rule(b, Block, {LBrace, StatementList, RBrace}, BUILDS([](Value& r, Value* v) { r = v[1]; }));
         rule(b, Block, {Statement});
         rule(b, SwitchStatement, {KwSwitch, LParen, Expression, RParen, LBrace, CaseBlock, RBrace},
              BUILDS([](Value& r, Value* v) {
                 // The cases were built before this rule could see the switch expression, so it is
                 // passed down the finished chain of IfStmtNodes now. The flag is false for
                 // KwSwitch and true for KwSwitchStr.
                 static_cast<IfStmtNode*>(v[5].node)->propagateSwitchExpr(expr(v[2]), false);
                 setNode(r, v[5].node);
              }));
         rule(b, SwitchStatement, {KwSwitchStr, LParen, Expression, RParen, LBrace, CaseBlock, RBrace},
              BUILDS([](Value& r, Value* v) {
                 static_cast<IfStmtNode*>(v[5].node)->propagateSwitchExpr(expr(v[2]), true);
                 setNode(r, v[5].node);
              }));
         // Each case is an if whose test holds the case values. The keyword's own intValue goes
         // along as the first argument, as it does for if and loops.
         rule(b, CaseBlock, {KwCase, CaseValues, Colon, StatementList}, BUILDS([](Value& r, Value* v) {
            setNode(r, IfStmtNode::alloc(v[0].intValue, expr(v[1]), v[3].node, nullptr, false));
         }));
         // KwDefault appears just here, so a default must follow the last case and cannot stand
         // alone. Its statements become the else part of that case.
         rule(b, CaseBlock, {KwCase, CaseValues, Colon, StatementList, KwDefault, Colon, StatementList},
              BUILDS([](Value& r, Value* v) {
                 setNode(r, IfStmtNode::alloc(v[0].intValue, expr(v[1]), v[3].node, v[6].node, false));
              }));
         // Recursion on the right nests the remaining cases as the else part: `case 1: A case 2: B
         // default: C` becomes if 1 then A, else (if 2 then B, else C). The final true marks an
         // else part that is itself a case.
         rule(b, CaseBlock, {KwCase, CaseValues, Colon, StatementList, CaseBlock}, BUILDS([](Value& r, Value* v) {
            setNode(r, IfStmtNode::alloc(v[0].intValue, expr(v[1]), v[3].node, v[4].node, true));
         }));
         rule(b, CaseValues, {Expression});
         // Alternatives such as `case 1 or 2:` are chained through next, and the head is passed as
         // the test. The code that handles the switch has to walk that chain.
         rule(b, CaseValues, {CaseValues, KwOr, Expression},
              BUILDS([](Value& r, Value* v) { appendToChain(r, v[0], v[2].node); }));
         rule(b, IfStatement, {KwIf, LParen, Expression, RParen, Block}, BUILDS([](Value& r, Value* v) {
            setNode(r, IfStmtNode::alloc(v[0].intValue, expr(v[2]), v[4].node, nullptr, false));
         }));
         // For an else to belong to the nearer if in `if (a) if (b) x; else y;`, the parser has to
         // shift KwElse rather than finish the inner if. KwElse has no precedence level that would
         // decide this.
         rule(b, IfStatement, {KwIf, LParen, Expression, RParen, Block, KwElse, Block}, BUILDS([](Value& r, Value* v) {
            setNode(r, IfStmtNode::alloc(v[0].intValue, expr(v[2]), v[4].node, v[6].node, false));
         }));
         rule(b, WhileStatement, {KwWhile, LParen, Expression, RParen, Block}, BUILDS([](Value& r, Value* v) {
            setNode(r, LoopStmtNode::alloc(v[0].intValue, nullptr, expr(v[2]), nullptr, v[4].node, false));
         }));
         // The final true marks a loop whose body comes before its test. The body is at v[1] and
         // the test at v[4], and intValue comes from the while keyword, not from KwDo. The
         // production ends at the parenthesis and takes no semicolon.
         rule(b, WhileStatement, {KwDo, Block, KwWhile, LParen, Expression, RParen}, BUILDS([](Value& r, Value* v) {
            setNode(r, LoopStmtNode::alloc(v[2].intValue, nullptr, expr(v[4]), nullptr, v[1].node, true));
         }));
         // Three optional expressions give eight productions, one for each combination. An omitted
         // expression takes no place in v, so the later indices move down: the body is at v[8]
         // here and at v[5] when all three are missing.
         rule(b, ForStatement,
              {KwFor, LParen, Expression, Semicolon, Expression, Semicolon, Expression, RParen, Block},
              BUILDS([](Value& r, Value* v) { setNode(r, forLoop(v[0], expr(v[2]), expr(v[4]), expr(v[6]), v[8])); }));
         rule(b, ForStatement, {KwFor, LParen, Expression, Semicolon, Expression, Semicolon, RParen, Block},
              BUILDS([](Value& r, Value* v) { setNode(r, forLoop(v[0], expr(v[2]), expr(v[4]), nullptr, v[7])); }));
         // With the test missing, the two semicolons are v[3] and v[4], so the end expression is
         // at v[5] and the body at v[7].
         rule(b, ForStatement, {KwFor, LParen, Expression, Semicolon, Semicolon, Expression, RParen, Block},
              BUILDS([](Value& r, Value* v) { setNode(r, forLoop(v[0], expr(v[2]), nullptr, expr(v[5]), v[7])); }));
         rule(b, ForStatement, {KwFor, LParen, Expression, Semicolon, Semicolon, RParen, Block},
              BUILDS([](Value& r, Value* v) { setNode(r, forLoop(v[0], expr(v[2]), nullptr, nullptr, v[6])); }));
         rule(b, ForStatement, {KwFor, LParen, Semicolon, Expression, Semicolon, Expression, RParen, Block},
              BUILDS([](Value& r, Value* v) { setNode(r, forLoop(v[0], nullptr, expr(v[3]), expr(v[5]), v[7])); }));
         rule(b, ForStatement, {KwFor, LParen, Semicolon, Expression, Semicolon, RParen, Block},
              BUILDS([](Value& r, Value* v) { setNode(r, forLoop(v[0], nullptr, expr(v[3]), nullptr, v[6])); }));
         rule(b, ForStatement, {KwFor, LParen, Semicolon, Semicolon, Expression, RParen, Block},
              BUILDS([](Value& r, Value* v) { setNode(r, forLoop(v[0], nullptr, nullptr, expr(v[4]), v[6])); }));
         rule(b, ForStatement, {KwFor, LParen, Semicolon, Semicolon, RParen, Block},
              BUILDS([](Value& r, Value* v) { setNode(r, forLoop(v[0], nullptr, nullptr, nullptr, v[5])); }));

         // statement expressions
         rule(b, StatementExpression, {Call});
         rule(b, StatementExpression, {AssertCall});
         rule(b, StatementExpression, {ObjectDeclaration});
         rule(b, StatementExpression, {Variable, Assign, Expression}, BUILDS([](Value& r, Value* v) {
            setNode(r, AssignExprNode::alloc(v[0].string, nullptr, expr(v[2])));
         }));
         rule(b, StatementExpression, {Variable, LBracket, IndexList, RBracket, Assign, Expression},
              BUILDS([](Value& r, Value* v) {
                 setNode(r, AssignExprNode::alloc(v[0].string, expr(v[2]), expr(v[5])));
              }));
         // AssignOperator carries two things at once: the plain operator in intValue and the
         // right-hand side in node. This is why v[1] is read twice.
         rule(b, StatementExpression, {Variable, AssignOperator}, BUILDS([](Value& r, Value* v) {
            setNode(r, AssignOpExprNode::alloc(v[0].string, nullptr, expr(v[1]), v[1].intValue));
         }));
         rule(b, StatementExpression, {Variable, LBracket, IndexList, RBracket, AssignOperator},
              BUILDS([](Value& r, Value* v) {
                 setNode(r, AssignOpExprNode::alloc(v[0].string, expr(v[2]), expr(v[4]), v[4].intValue));
              }));
         // A FieldAccess value holds object, index and field name but no node yet, so one
         // production serves reading, assigning and compound assigning. The rule that consumes it
         // decides which node to build.
         rule(b, StatementExpression, {FieldAccess, AssignOperator}, BUILDS([](Value& r, Value* v) {
            setNode(r, SlotAssignOpNode::alloc(v[0].object, v[0].index, v[0].string, expr(v[1]), v[1].intValue));
         }));
         rule(b, StatementExpression, {FieldAccess, Assign, Expression}, BUILDS([](Value& r, Value* v) {
            setNode(r, SlotAssignNode::alloc(v[0].object, v[0].index, v[0].string, expr(v[2])));
         }));
         // The values in braces stay a chain, and the assignment receives its head.
         rule(b, StatementExpression, {FieldAccess, Assign, LBrace, ExpressionList, RBrace},
              BUILDS([](Value& r, Value* v) {
                 setNode(r, SlotAssignNode::alloc(v[0].object, v[0].index, v[0].string, expr(v[3])));
              }));
         // `%i++` gives the same operator and operand as `%i += 1`: Plus with a constant 1. Just
         // the form after the operand exists.
         rule(b, AssignOperator, {OpPlusPlus}, BUILDS([](Value& r, Value*) {
            r.intValue = Plus;
            r.node = FloatNode::alloc(1);
         }));
         rule(b, AssignOperator, {OpMinusMinus}, BUILDS([](Value& r, Value*) {
            r.intValue = Minus;
            r.node = FloatNode::alloc(1);
         }));
         // Adds ten productions, one per operator, each with its own rule number, so changing this
         // list shifts the numbers of all later rules.
         for (U32 op : {OpPlusAsn, OpMinusAsn, OpMulAsn, OpDivAsn, OpModAsn, OpAndAsn, OpXorAsn, OpOrAsn, OpShlAsn,
                        OpShrAsn})
            rule(b, AssignOperator, {op, Expression}, BUILDS(assignWith));

         // expressions
         rule(b, Expression, {StatementExpression});
         // Parentheses leave no node; their effect is already in the shape of the tree.
         rule(b, Expression, {LParen, Expression, RParen}, BUILDS([](Value& r, Value* v) { r = v[1]; }));
         // These fourteen operators build integer nodes, including Percent and the comparisons,
         // while the loop below gives Plus, Minus, Star and Slash float nodes. Grouping comes from
         // the precedence table, not from the order of this list.
         for (U32 op : {Caret, Percent, Amp, Bar, Less, Greater, OpGe, OpLe, OpEq, OpNe, OpOr, OpShl, OpShr, OpAnd})
            rule(b, Expression, {Expression, op, Expression}, BUILDS(binaryInt));
         for (U32 op : {Plus, Minus, Star, Slash})
            rule(b, Expression, {Expression, op, Expression}, BUILDS(binaryFloat));
         rule(b, Expression, {Expression, OpStrEq, Expression},
              BUILDS([](Value& r, Value* v) { setNode(r, StreqExprNode::alloc(expr(v[0]), expr(v[2]), true)); }));
         rule(b, Expression, {Expression, OpStrNe, Expression},
              BUILDS([](Value& r, Value* v) { setNode(r, StreqExprNode::alloc(expr(v[0]), expr(v[2]), false)); }));
         rule(b, Expression, {Expression, Concat, Expression}, BUILDS([](Value& r, Value* v) {
            setNode(r, StrcatExprNode::alloc(expr(v[0]), expr(v[2]), v[1].intValue));
         }));
         rule(b, Expression, {Expression, Question, Expression, Colon, Expression}, BUILDS([](Value& r, Value* v) {
            setNode(r, ConditionalExprNode::alloc(expr(v[0]), expr(v[2]), expr(v[4])));
         }));
         // Needs its own level because the Minus token is only additive. At LevelAdditive, `-a *
         // b` would group as -(a * b); with LevelUnary the sign is applied to a first.
         rule(b, Expression, {Minus, Expression},
              BUILDS([](Value& r, Value* v) { setNode(r, FloatUnaryExprNode::alloc(Minus, expr(v[1]))); }), LevelUnary);
         // Bang and Tilde already have LevelUnary as tokens, so no level is given.
         rule(b, Expression, {Bang, Expression},
              BUILDS([](Value& r, Value* v) { setNode(r, IntUnaryExprNode::alloc(Bang, expr(v[1]))); }));
         rule(b, Expression, {Tilde, Expression},
              BUILDS([](Value& r, Value* v) { setNode(r, IntUnaryExprNode::alloc(Tilde, expr(v[1]))); }));
         // As with Minus, the Star token's level is that of multiplication, so the one-operand
         // form states LevelUnary.
         rule(b, Expression, {Star, Expression},
              BUILDS([](Value& r, Value* v) { setNode(r, TTagDerefNode::alloc(expr(v[1]))); }), LevelUnary);
         rule(b, Expression, {TagConst},
              BUILDS([](Value& r, Value* v) { setNode(r, StrConstNode::alloc(v[0].string, true)); }));
         rule(b, Expression, {StringConst},
              BUILDS([](Value& r, Value* v) { setNode(r, StrConstNode::alloc(v[0].string, false)); }));
         rule(b, Expression, {FloatConst},
              BUILDS([](Value& r, Value* v) { setNode(r, FloatNode::alloc(v[0].floatValue)); }));
         rule(b, Expression, {IntConst}, BUILDS([](Value& r, Value* v) { setNode(r, IntNode::alloc(v[0].intValue)); }));
         // A bare identifier that is not followed by a call or namespace is a constant, not a
         // variable; variables arrive as a token of their own.
         rule(b, Expression, {Ident}, BUILDS([](Value& r, Value* v) { setNode(r, ConstantNode::alloc(v[0].string)); }));
         // Lets the keyword stand for the word "break" where a value is expected, as in `%x =
         // break;`. A statement of KwBreak and a semicolon still builds a BreakStmtNode.
         rule(b, Expression, {KwBreak},
              BUILDS([](Value& r, Value*) { setNode(r, ConstantNode::alloc(StringTable::insert("break"))); }));
         rule(b, Expression, {Variable},
              BUILDS([](Value& r, Value* v) { setNode(r, VarNode::alloc(v[0].string, nullptr)); }));
         rule(b, Expression, {Variable, LBracket, IndexList, RBracket},
              BUILDS([](Value& r, Value* v) { setNode(r, VarNode::alloc(v[0].string, expr(v[2]))); }));
         // The access becomes a read only here, when no assignment follows it.
         rule(b, Expression, {FieldAccess}, BUILDS([](Value& r, Value* v) {
            setNode(r, SlotAccessNode::alloc(v[0].object, v[0].index, v[0].string));
         }));
         rule(b, Expression, {InternalAccess}, BUILDS([](Value& r, Value* v) {
            setNode(r, InternalSlotAccessNode::alloc(v[0].object, v[0].index, v[0].flag));
         }));
         // Resetting r first leaves index null, which tells the consuming rules that the field has
         // no index. Without it, the result could keep parts of the object's own value.
         rule(b, FieldAccess, {Expression, Dot, Ident}, BUILDS([](Value& r, Value* v) {
            r = Value();
            r.object = expr(v[0]);
            r.string = v[2].string;
         }));
         rule(b, FieldAccess, {Expression, Dot, Ident, LBracket, IndexList, RBracket}, BUILDS([](Value& r, Value* v) {
            r = Value();
            r.object = expr(v[0]);
            r.string = v[2].string;
            r.index = expr(v[4]);
         }));
         // Here index holds the expression for the name to look up, not an array index. The flag
         // separates the two arrows: false for OpArrow, true for OpArrowArrow.
         rule(b, InternalAccess, {Expression, OpArrow, NameExpression}, BUILDS([](Value& r, Value* v) {
            r = Value();
            r.object = expr(v[0]);
            r.index = expr(v[2]);
            r.flag = false;
         }));
         rule(b, InternalAccess, {Expression, OpArrowArrow, NameExpression}, BUILDS([](Value& r, Value* v) {
            r = Value();
            r.object = expr(v[0]);
            r.index = expr(v[2]);
            r.flag = true;
         }));
         // A plain identifier is taken as a constant name; a computed name has to be put in
         // parentheses.
         rule(b, NameExpression, {Ident},
              BUILDS([](Value& r, Value* v) { setNode(r, ConstantNode::alloc(v[0].string)); }));
         rule(b, NameExpression, {LParen, Expression, RParen}, BUILDS([](Value& r, Value* v) { r = v[1]; }));

         // calls
         rule(b, Call, {Ident, LParen, CallArguments, RParen}, BUILDS([](Value& r, Value* v) {
            setNode(r, FuncCallExprNode::alloc(v[0].string, nullptr, expr(v[2]), false));
         }));
         // The namespace comes first in the source but second in the call, hence v[2] before v[0].
         rule(b, Call, {Ident, OpColonColon, Ident, LParen, CallArguments, RParen}, BUILDS([](Value& r, Value* v) {
            setNode(r, FuncCallExprNode::alloc(v[2].string, v[0].string, expr(v[4]), false));
         }));
         rule(b, Call, {Expression, Dot, Ident, LParen, CallArguments, RParen}, BUILDS([](Value& r, Value* v) {
            ExprNode* object = expr(v[0]);
            // For `obj.f(1, 2)` the argument chain becomes obj, 1, 2. With no arguments v[4].node
            // is null and the object stands alone. The last argument of alloc is true to mark the
            // call as one on an object.
            object->next = v[4].node; // the object is the first argument
            setNode(r, FuncCallExprNode::alloc(v[2].string, nullptr, object, true));
         }));
         rule(b, AssertCall, {KwAssert, LParen, Expression, RParen}, BUILDS([](Value& r, Value* v) {
            setNode(r, AssertCallExprNode::alloc(expr(v[2]), "VarnokScript assert!"));
         }));
         // The message must be a string literal, because the production names the StringConst
         // token and not Expression.
         rule(b, AssertCall, {KwAssert, LParen, Expression, Comma, StringConst, RParen}, BUILDS([](Value& r, Value* v) {
            setNode(r, AssertCallExprNode::alloc(expr(v[2]), v[4].string));
         }));
         rule(b, CallArguments, {});
         rule(b, CallArguments, {ExpressionList});
         rule(b, ExpressionList, {Expression});
         // Arguments stay separate nodes in a chain, unlike IndexList, which merges its parts into
         // one expression.
         rule(b, ExpressionList, {ExpressionList, Comma, Expression},
              BUILDS([](Value& r, Value* v) { appendToChain(r, v[0], v[2].node); }));

         // field assignments of object bodies
         rule(b, FieldAssignmentList, {FieldAssignment});
         rule(b, FieldAssignmentList, {FieldAssignmentList, FieldAssignment},
              BUILDS([](Value& r, Value* v) { appendToChain(r, v[0], v[1].node); }));
         // The object is null because the assignment belongs to the object whose body contains it,
         // not to an expression in front of a dot.
         rule(b, FieldAssignment, {Ident, Assign, Expression, Semicolon}, BUILDS([](Value& r, Value* v) {
            setNode(r, SlotAssignNode::alloc(nullptr, nullptr, v[0].string, expr(v[2])));
         }));
         // The leading type name is passed on as the number in its intValue. The forms without a
         // type leave that argument at its default.
         rule(b, FieldAssignment, {TypeName, Ident, Assign, Expression, Semicolon}, BUILDS([](Value& r, Value* v) {
            setNode(r, SlotAssignNode::alloc(nullptr, nullptr, v[1].string, expr(v[3]), v[0].intValue));
         }));
         // The scanner delivers this word as a keyword and not as Ident, so a field of that name
         // needs a production of its own, which enters the name into the string table itself.
         rule(b, FieldAssignment, {KwDatablock, Assign, Expression, Semicolon}, BUILDS([](Value& r, Value* v) {
            setNode(r, SlotAssignNode::alloc(nullptr, nullptr, StringTable::insert("datablock"), expr(v[2])));
         }));
         rule(b, FieldAssignment, {Ident, LBracket, IndexList, RBracket, Assign, Expression, Semicolon},
              BUILDS([](Value& r, Value* v) {
                 setNode(r, SlotAssignNode::alloc(nullptr, expr(v[2]), v[0].string, expr(v[5])));
              }));
         rule(b, FieldAssignment, {TypeName, Ident, LBracket, IndexList, RBracket, Assign, Expression, Semicolon},
              BUILDS([](Value& r, Value* v) {
                 setNode(r, SlotAssignNode::alloc(nullptr, expr(v[3]), v[1].string, expr(v[6]), v[0].intValue));
              }));
         rule(b, IndexList, {Expression});
         // Each comma wraps what came before, so `[a, b, c]` becomes CommaCat(CommaCat(a, b), c).
         // A single index is passed on unchanged, and the variable and field nodes therefore
         // receive one expression however many indices are written.
         rule(b, IndexList, {IndexList, Comma, Expression},
              BUILDS([](Value& r, Value* v) { setNode(r, CommaCatExprNode::alloc(expr(v[0]), expr(v[2]))); }));
         return b;
      }

      Built& built()
      {
         // Built on the first call and kept until the program ends, so the productions exist
         // whenever they are asked for, whatever the order of static initialisation. The reference
         // returned by grammar() stays valid.
         static Built sBuilt = buildGrammar();
         return sBuilt;
      }
   }

   const Lalr::Grammar& grammar()
   {
      return built().grammar;
   }

   Action action(U32 rule)
   {
      // Null has two sources: a production without a builder, and a number beyond the list. The
      // caller therefore has to handle null, and in the rules-only copy each entry is null.
      return rule < built().actions.size() ? built().actions[rule] : nullptr;
   }
}
