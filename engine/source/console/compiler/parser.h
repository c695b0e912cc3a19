// The script parser: reads the scanner's tokens and builds the program's statement list, reporting syntax
// errors through the scanner. A table-driven LALR(1) parser over the grammar of grammar.h, registered with
// the console's parser registry for "cs" files and as the default parser.
#pragma once

#include "console/compiler/lalrTables.h"

struct StmtNode;

namespace Parser
{
   /// Parses the text set into the scanner. 0 on success, 1 after a syntax error ("parse error"), 2 after
   /// "parser stack overflow". Top-level declarations reduced before an error stay in the statement list.
   S32 parse();

   /// The program's statement list: each top-level declaration is appended as soon as it is reduced.
   StmtNode* getStatementList();
   void clearStatementList();
   void appendDeclaration(StmtNode* declaration);

   /// The state rows of parse tables, read where they lie (laid out as in Lalr::Tables).
   struct TableView
   {
      U32 stateCount = 0;
      U32 terminalCount = 0;
      U32 nonterminalCount = 0;
      const S32* actions = nullptr;
      const S32* gotos = nullptr;
      const S32* defaultRule = nullptr;
      const U8* consistent = nullptr;

      S32 action(U32 state, U32 terminal) const { return actions[state * terminalCount + terminal]; }
      S32 gotoState(U32 state, U32 nonterminal) const
      {
         return gotos[state * nonterminalCount + (nonterminal - terminalCount)];
      }
   };

   /// The parse tables: those the build generated, used in place, or, should they not be the grammar's,
   /// built on first use.
   const TableView& tables();
}
