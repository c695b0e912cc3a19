// The parser's driver: a shift/reduce loop over the LALR(1) tables, with the state and value stacks
// starting at 200 entries and doubling up to 10000.
#include "console/compiler/parser.h"

#include "console/compiler/consoleParser.h"
#include "console/compiler/grammar.h"
#include "console/compiler/parseTables.h"
#include "console/compiler/scanner.h"

namespace
{
   // Only adapts Scanner::restart to a callback taking a pointer, which is ignored. The restart
   // empties the input buffer but keeps the read position and line number.
   void restartScanner(void*)
   {
      Scanner::restart();
   }

   ScriptParserRecord sScriptParser("cs", Scanner::getCurrentFile, Scanner::getCurrentLine, Parser::parse,
                                    restartScanner, Scanner::setScanBuffer, true);
}

namespace Parser
{
   namespace
   {
      constexpr U32 InitialStackSize = 200;
      constexpr U32 MaxStackSize = 10000;

      // Both pointers are null or both are set; appendDeclaration relies on this when it tests
      // only last.
      struct StatementList
      {
         StmtNode* first = nullptr;
         StmtNode* last = nullptr;
      };

      StatementList& statementList()
      {
         static StatementList sList;
         return sList;
      }

      // Takes the greatest stored depth among the nodes a value holds, without walking the trees.
      // Null nodes count as 0.
      U32 depthOf(const Grammar::Value& value)
      {
         U32 depth = 0;
         const StmtNode* nodes[] = {value.node, value.node2, value.object, value.index};
         for (const StmtNode* node : nodes)
            if (node && node->depth > depth)
               depth = node->depth;
         return depth;
      }

      // The tables the build generated; only taken for the grammar they were generated from.
      TableView generatedTables()
      {
         TableView view;
         view.stateCount = ParseTables::stateCount;
         view.terminalCount = ParseTables::terminalCount;
         view.nonterminalCount = ParseTables::nonterminalCount;
         view.actions = ParseTables::actions;
         view.gotos = ParseTables::gotos;
         view.defaultRule = ParseTables::defaultRule;
         view.consistent = ParseTables::consistent;
         return view;
      }

      // The view borrows the vectors' storage, so the tables must outlive it and must not be
      // resized afterwards.
      TableView viewOf(const Lalr::Tables& tables)
      {
         TableView view;
         view.stateCount = tables.stateCount;
         view.terminalCount = tables.terminalCount;
         view.nonterminalCount = tables.nonterminalCount;
         view.actions = tables.actions.address();
         view.gotos = tables.gotos.address();
         view.defaultRule = tables.defaultRule.address();
         view.consistent = tables.consistent.address();
         return view;
      }

      Grammar::Value tokenValue(const Scanner::TokenValue& token)
      {
         Grammar::Value value;
         value.intValue = token.intValue;
         value.floatValue = token.floatValue;
         value.string = token.string;
         return value;
      }
   }

   const TableView& tables()
   {
      static TableView sView;
      static bool sBuilt = false;
      // Set only once usable tables exist, so a failed build is tried again on the next call.
      if (!sBuilt)
      {
         if (ParseTables::grammarFingerprint == Lalr::fingerprint(Grammar::grammar()))
         {
            sView = generatedTables();
            sBuilt = true;
         }
         else
         {
            // Static because the view keeps pointing into its vectors after this function returns.
            static Lalr::Tables sTables;
            const bool ok = Lalr::build(Grammar::grammar(), &sTables);
            AssertFatal(ok, "Parser::tables - the script grammar is malformed");
            sView = viewOf(sTables);
            sBuilt = ok;
         }
      }
      return sView;
   }

   S32 parse()
   {
      const TableView& t = tables();
      const Lalr::Grammar& g = Grammar::grammar();

      U32 capacity = InitialStackSize;
      Vector<U32> states(capacity);
      Vector<Grammar::Value> values(capacity);
      // State 0 with an empty value lies at the bottom and is never popped by a reduction. Both
      // stacks move in step, so a state and its value share an index.
      states.push_back(0);
      values.push_back(Grammar::Value());

      // Pushes a state; false once the stacks would have to grow past their limit.
      auto push = [&](U32 state, const Grammar::Value& value) {
         states.push_back(state);
         values.push_back(value);
         if (states.size() < capacity)
            return true;
         if (capacity >= MaxStackSize)
            return false;
         // Capacity runs 200, 400, 800, 1600, 3200, 6400, then 10000 rather than 12800. The entry
         // that brings the size to 10000 fails, which leaves 9999 usable, the bottom one included.
         capacity = capacity * 2 < MaxStackSize ? capacity * 2 : MaxStackSize;
         states.reserve(capacity);
         values.reserve(capacity);
         return true;
      };

      // Negative means no token is held. A token read stays here through any number of reductions
      // until it is shifted.
      S32 lookahead = -1;
      Scanner::TokenValue token;
      for (;;)
      {
         const U32 state = states.last();
         S32 act;
         // Rule numbers are stored as -rule - 1, so that rule 0 differs from "no action": rule 5
         // becomes -6, and the reduction below turns it back into 5.
         if (t.consistent[state])
            act = -t.defaultRule[state] - 1;
         else
         {
            if (lookahead < 0)
               lookahead = Scanner::nextToken(&token);
            act = t.action(state, U32(lookahead));
            if (act == 0)
            {
               // Without an action for the token, the default reduction still runs, so a bad token
               // may be reported only after several reductions, though never after being shifted.
               if (t.defaultRule[state] < 0)
               {
                  Scanner::syntaxError("parse error");
                  return 1;
               }
               act = -t.defaultRule[state] - 1;
            }
         }

         // Must be tested before the reduction: the accept value is negative too, and negating
         // S32_MIN overflows.
         if (act == Lalr::AcceptAction)
         {
            // A string with a bad escape ends the text; at a statement boundary that would silently drop
            // the rest of the script, so it is an error wherever it stands.
            if (Scanner::hitBadEscape())
            {
               Scanner::syntaxError("parse error");
               return 1;
            }
            return 0;
         }

         if (act > 0)
         {
            if (!push(U32(act - 1), tokenValue(token)))
            {
               Scanner::syntaxError("parser stack overflow");
               return 2;
            }
            lookahead = -1;
            continue;
         }

         const U32 rule = U32(-act - 1);
         const U32 length = g.rules[rule].rhs.size();
         // Points at the rule's values in place on the stack, so the action has to run before they
         // are popped. For an empty rule it points just past the top and nothing may be read
         // through it.
         Grammar::Value* rhs = values.address() + values.size() - length;
         // The first symbol's value is the default result, which a rule without an action passes
         // on unchanged.
         Grammar::Value result = length ? rhs[0] : Grammar::Value();
         if (Grammar::Action action = Grammar::action(rule))
            action(result, rhs);
         states.decrement(length);
         values.decrement(length);

         // The stack limit alone does not bound the tree: a left-recursive rule can deepen it at
         // each reduction while the stack stays short.
         if (depthOf(result) > Compiler::MaxTreeDepth)
         {
            Scanner::syntaxError("parser stack overflow");
            return 2;
         }
         // Looked up from the state uncovered by the pops, so it must come after them.
         const S32 next = t.gotoState(states.last(), g.rules[rule].lhs);
         AssertFatal(next >= 0, "Parser::parse - no goto for a reduced rule");
         if (!push(U32(next), result))
         {
            Scanner::syntaxError("parser stack overflow");
            return 2;
         }
      }
   }

   StmtNode* getStatementList()
   {
      return statementList().first;
   }

   // Forgets the nodes without freeing them. The parse loop does not clear the list itself, so
   // without this call a later parse appends to the earlier statements.
   void clearStatementList()
   {
      statementList().first = statementList().last = nullptr;
   }

   void appendDeclaration(StmtNode* declaration)
   {
      if (!declaration)
         return;
      StatementList& list = statementList();
      if (list.last)
         list.last->next = declaration;
      else
         list.first = declaration;
      // The declaration may itself be a chain of nodes; taking its tail keeps the next append from
      // overwriting the links inside it.
      list.last = declaration->getTail();
   }

}
