// A compact text form of syntax trees for parser tests: (operator operands...), lists in braces, names in
// lower case (names are interned without regard to case, so their spelling depends on what came first).
#pragma once

#include "console/compiler/ast.h"
#include "console/compiler/scanner.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace TreeDump
{
   // A null name becomes an empty string. Each char goes through unsigned char first because
   // tolower is undefined for negative values, which bytes above 127 have where char is signed.
   inline std::string lower(const char* text)
   {
      std::string out = text ? text : "";
      for (char& c : out)
         c = char(std::tolower(static_cast<unsigned char>(c)));
      return out;
   }

   inline std::string opText(S32 op)
   {
      return Scanner::tokenName(op);
   }

   // Declared early because list and indexed call node and node calls them back. The definition
   // further down is inline, so several test files can include this header.
   std::string node(const StmtNode* n);

   // Follows the next links from n, so a caller passes the first statement and gets the whole
   // chain; null gives an empty string. node itself prints one statement and ignores next, which
   // is why blocks and argument lists must come through here.
   inline std::string list(const StmtNode* n, const char* separator = "; ")
   {
      std::string out;
      for (; n; n = n->next)
      {
         if (!out.empty())
            out += separator;
         out += node(n);
      }
      return out;
   }

   inline std::string indexed(const std::string& base, const ExprNode* index)
   {
      return index ? base + "[" + node(index) + "]" : base;
   }

   // Finds the node's class by trying one dynamic_cast after another and builds the text from the
   // children's texts, recursively. The first cast that succeeds decides, so a class derived from
   // another in this chain has to be tested before its base.
   inline std::string node(const StmtNode* n)
   {
      // Optional children may be null; the placeholder keeps the later operands in their places.
      if (!n)
         return "_";
      char b[64];
      if (auto x = dynamic_cast<const IntNode*>(n))
         return std::to_string(x->value);
      if (auto x = dynamic_cast<const FloatNode*>(n))
      {
         // The f suffix tells a float from an integer: 2.0 prints as 2f, the integer 2 as 2. %g
         // keeps six significant digits, so floats that differ beyond them print alike.
         std::snprintf(b, sizeof(b), "%gf", x->value);
         return b;
      }
      // doc is tested before tag, so a node with both set prints as a doc string. The text goes in
      // unescaped and in its own case, unlike names.
      if (auto x = dynamic_cast<const StrConstNode*>(n))
         return x->doc ? "doc\"" + std::string(x->str) + "\"" : x->tag ? "'" + std::string(x->str) + "'"
                                                                      : "\"" + std::string(x->str) + "\"";
      if (auto x = dynamic_cast<const ConstantNode*>(n))
         return lower(x->value);
      if (auto x = dynamic_cast<const VarNode*>(n))
         return indexed(lower(x->varName), x->arrayIndex);
      if (auto x = dynamic_cast<const FloatBinaryExprNode*>(n))
         return "(" + opText(x->op) + " " + node(x->left) + " " + node(x->right) + ")";
      if (auto x = dynamic_cast<const IntBinaryExprNode*>(n))
         return "(" + opText(x->op) + " " + node(x->left) + " " + node(x->right) + ")";
      if (auto x = dynamic_cast<const StreqExprNode*>(n))
         return std::string(x->eq ? "($= " : "(!$= ") + node(x->left) + " " + node(x->right) + ")";
      if (auto x = dynamic_cast<const StrcatExprNode*>(n))
      {
         // The separator character tells which joining operator was written; a value other than
         // newline, tab or space prints as @.
         const char* op = x->appendChar == '\n' ? "NL" : x->appendChar == '\t' ? "TAB" : x->appendChar == ' ' ? "SPC" : "@";
         return "(" + std::string(op) + " " + node(x->left) + " " + node(x->right) + ")";
      }
      if (auto x = dynamic_cast<const CommaCatExprNode*>(n))
         return "(, " + node(x->left) + " " + node(x->right) + ")";
      if (auto x = dynamic_cast<const FloatUnaryExprNode*>(n))
         return "(neg " + node(x->expr) + ")";
      if (auto x = dynamic_cast<const IntUnaryExprNode*>(n))
         return "(" + opText(x->op) + " " + node(x->expr) + ")";
      if (auto x = dynamic_cast<const TTagDerefNode*>(n))
         return "(deref " + node(x->expr) + ")";
      if (auto x = dynamic_cast<const ConditionalExprNode*>(n))
         return "(? " + node(x->testExpr) + " " + node(x->trueExpr) + " " + node(x->falseExpr) + ")";
      if (auto x = dynamic_cast<const AssignExprNode*>(n))
         return "(= " + indexed(lower(x->varName), x->arrayIndex) + " " + node(x->expr) + ")";
      if (auto x = dynamic_cast<const AssignOpExprNode*>(n))
         return "(" + opText(x->op) + "= " + indexed(lower(x->varName), x->arrayIndex) + " " + node(x->expr) + ")";
      if (auto x = dynamic_cast<const SlotAccessNode*>(n))
         return "(. " + node(x->objectExpr) + " " + indexed(lower(x->slotName), x->arrayExpr) + ")";
      if (auto x = dynamic_cast<const InternalSlotAccessNode*>(n))
         return std::string(x->recurse ? "(--> " : "(-> ") + node(x->objectExpr) + " " + node(x->slotExpr) + ")";
      if (auto x = dynamic_cast<const SlotAssignNode*>(n))
      {
         // A value with a next link is a list and prints in braces, such as {1 2}; a single value
         // prints bare, and a missing one as _.
         std::string value = x->valueExpr && x->valueExpr->next ? "{" + list(x->valueExpr, " ") + "}" : node(x->valueExpr);
         std::string out = "(.= " + node(x->objectExpr) + " " + indexed(lower(x->slotName), x->arrayExpr) + " " + value;
         // -1 stands for no declared type, so just typed slots get the suffix.
         if (x->typeID != -1)
            out += " :type" + std::to_string(x->typeID);
         return out + ")";
      }
      if (auto x = dynamic_cast<const SlotAssignOpNode*>(n))
         return "(." + opText(x->op) + "= " + node(x->objectExpr) + " " + indexed(lower(x->slotName), x->arrayExpr) +
                " " + node(x->valueExpr) + ")";
      if (auto x = dynamic_cast<const FuncCallExprNode*>(n))
      {
         const char* kind = x->callType == 1 ? "method" : x->callType == 2 ? "parent" : "call";
         std::string name = x->nameSpace ? lower(x->nameSpace) + "::" + lower(x->funcName) : lower(x->funcName);
         std::string args = list(x->args, " ");
         return "(" + std::string(kind) + " " + name + (args.empty() ? "" : " " + args) + ")";
      }
      if (auto x = dynamic_cast<const AssertCallExprNode*>(n))
         return "(assert " + node(x->testExpr) + " \"" + x->message + "\")";
      if (auto x = dynamic_cast<const ObjectDeclNode*>(n))
      {
         // Class and name are printed in any case, the name as _ when null; the other parts are
         // added only when present.
         std::string out = "(new " + node(x->classNameExpr) + " " + node(x->objectNameExpr);
         if (x->parentObject && *x->parentObject)
            out += " :" + lower(x->parentObject);
         if (x->argList)
            out += " (" + list(x->argList, " ") + ")";
         if (x->slotDecls)
            out += " {" + list(x->slotDecls) + "}";
         if (x->subObjects)
            out += " [" + list(x->subObjects) + "]";
         if (x->isDatablock)
            out += " datablock";
         if (x->isClassNameInternal)
            out += " internal";
         if (x->isSingleton)
            out += " singleton";
         return out + ")";
      }
      if (dynamic_cast<const BreakStmtNode*>(n))
         return "break";
      if (dynamic_cast<const ContinueStmtNode*>(n))
         return "continue";
      if (auto x = dynamic_cast<const ReturnStmtNode*>(n))
         return x->expr ? "(return " + node(x->expr) + ")" : "(return)";
      if (auto x = dynamic_cast<const IfStmtNode*>(n))
      {
         std::string out = "(if " + node(x->testExpr) + " {" + list(x->ifBlock) + "}";
         if (x->elseBlock)
            out += " {" + list(x->elseBlock) + "}";
         return out + ")";
      }
      if (auto x = dynamic_cast<const LoopStmtNode*>(n))
      {
         // The do form is decided first and puts the body before the test, in the order they run.
         if (x->isDoLoop)
            return "(do {" + list(x->loopBlock) + "} " + node(x->testExpr) + ")";
         // A for loop with neither a start nor a step expression prints as while too, so a dump
         // cannot tell the two apart.
         if (!x->initExpr && !x->endLoopExpr)
            return "(while " + node(x->testExpr) + " {" + list(x->loopBlock) + "})";
         // One of start and step may still be missing here, and then prints as _.
         return "(for " + node(x->initExpr) + " " + node(x->testExpr) + " " + node(x->endLoopExpr) + " {" +
                list(x->loopBlock) + "})";
      }
      if (auto x = dynamic_cast<const FunctionDeclStmtNode*>(n))
      {
         std::string name = x->nameSpace ? lower(x->nameSpace) + "::" + lower(x->fnName) : lower(x->fnName);
         if (x->package)
            name += " [" + lower(x->package) + "]";
         return "(function " + name + " (" + list(x->args, " ") + ") {" + list(x->stmts) + "})";
      }
      // A node class missing from the chain gives ? rather than an error, so a new class needs a
      // branch above before its trees can be compared.
      return "?";
   }
}
