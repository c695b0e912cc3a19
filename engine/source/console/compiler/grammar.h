// The VarnokScript grammar: its nonterminals, operator precedence and, for every production, the syntax-tree
// node it builds. The parser (parser.h) drives LALR(1) tables built from it.
#pragma once

#include "console/compiler/ast.h"
#include "console/compiler/lalrTables.h"
#include "console/compiler/scanner.h"

namespace Grammar
{
   /// Nonterminals follow the scanner's tokens in one symbol numbering.
   enum Nonterminal : U32
   {
      Program = Scanner::TokenCount,
      DeclarationList,
      Declaration,
      PackageDeclaration,
      PackageFunctionList,
      StatementList,
      Statement,
      FunctionDeclaration,
      ParameterList,
      DatablockDeclaration,
      ObjectDeclaration,
      ParentName,
      ObjectName,
      ConstructorArguments,
      ObjectBody,
      ChildObjectList,
      Block,
      SwitchStatement,
      CaseBlock,
      CaseValues,
      IfStatement,
      WhileStatement,
      ForStatement,
      StatementExpression,
      Expression,
      FieldAccess,
      InternalAccess,
      NameExpression,
      AssignOperator,
      Call,
      AssertCall,
      CallArguments,
      ExpressionList,
      FieldAssignmentList,
      FieldAssignment,
      IndexList,
      SymbolCount
   };

   /// The value of a grammar symbol on the parser's stack. Tokens fill intValue, floatValue and string;
   /// nonterminals a node or chain (node, tail) and the fields of the auxiliary records: field-access
   /// (object, string = field, index), internal-access (object, index = name expression, flag = recursive),
   /// assign-operator (intValue = operator token, node = value), object-body (node/tail = fields,
   /// node2/tail2 = child objects).
   struct Value
   {
      S32 intValue = 0;
      F64 floatValue = 0;
      const char* string = nullptr;
      StmtNode* node = nullptr;
      StmtNode* tail = nullptr;
      StmtNode* node2 = nullptr;
      StmtNode* tail2 = nullptr;
      ExprNode* object = nullptr;
      ExprNode* index = nullptr;
      bool flag = false;
   };

   /// Builds the value of a production's left side from the values of its right side (rhs[0] is $1).
   typedef void (*Action)(Value& result, Value* rhs);

   /// The grammar for the table builder, and each rule's action (null: the value of $1, or an empty value).
   const Lalr::Grammar& grammar();
   Action action(U32 rule);
}
