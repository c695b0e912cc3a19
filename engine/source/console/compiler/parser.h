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

   /// The parse tables: those the build generated, or, should they not be the grammar's, built on first use.
   /// Only the state rows are filled in for generated tables, not the conflict statistics.
   const Lalr::Tables& tables();
}
