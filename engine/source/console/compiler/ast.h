// The syntax tree of VarnokScript: the node classes the parser builds and the code generator walks.
//
// Nodes live in the compiler arena (compiler.h) and are never freed one by one, so they hold only plain
// members. Lists (statements, parameters, arguments, case values, fields, child objects) are chains through
// each node's next link. Code generation runs in two passes over the same tree: the size pass counts the
// words of every node and enters its constants into the tables, the emit pass writes the words at absolute
// positions; both must agree word for word.
#pragma once

#include "console/compiler/compiler.h"

#include <algorithm>
#include <initializer_list>

using Compiler::ValueType;

/// Base of all nodes: a statement.
struct StmtNode
{
   // The next sibling, or null at the end. A node has just this one link, so it can be a member of
   // only one list at a time.
   StmtNode* next = nullptr;
   // Null when the scanner had no file name; warnings then show a substitute.
   StringTableEntry fileName = nullptr;
   // Signed here, but converted to unsigned when it is recorded as a line break or written into
   // the code.
   S32 lineNumber = 0;
   U32 depth = 1; ///< height of the subtree (the code generator walks it recursively)

   virtual ~StmtNode() = default;
   /// Number of code words; loopDepth counts the enclosing loops.
   virtual U32 sizeStatement(U32 loopDepth) = 0;
   /// Writes the words at ip; returns the position after them.
   virtual U32 emitStatement(U32* code, U32 ip, U32 continuePoint, U32 breakPoint) = 0;
   // Does nothing unless overridden, so it can be called on any kind of statement.
   virtual void setPackage(StringTableEntry packageName);
   virtual const char* nodeClassName() const = 0;

   /// Records the scanner's current file and line (or the given line).
   void setPosition();
   // For constructs whose first line has to be remembered from before their body was scanned.
   void setPosition(S32 line);
   /// Links node (and its own chain) after the last node of this chain.
   void append(StmtNode* node);
   // Never null: a single node returns itself. The walk is linear.
   StmtNode* getTail();
   /// depth := 1 + the greatest depth found in the given chains.
   void setDepthOver(std::initializer_list<const StmtNode*> chains);
};

namespace Compiler
{
   /// The deepest tree the compiler accepts; deeper ones are refused like a parser stack overflow, since
   /// sizing and emitting recurse once per level.
   constexpr U32 MaxTreeDepth = 2048;
}

/// Base of all expressions. Used as a statement, an expression takes one line-break pair and is compiled
/// for no value.
struct ExprNode : StmtNode
{
   // Counts one line break and sizes the value for type None. Nodes without an effect, such as a
   // variable read, then take no words at all.
   U32 sizeStatement(U32 loopDepth) override;
   // Records the line break that sizeStatement counted; the two must stay paired.
   U32 emitStatement(U32* code, U32 ip, U32 continuePoint, U32 breakPoint) override;
   /// Number of words for producing the requested type.
   virtual U32 sizeValue(ValueType type) = 0;
   // Must be called with the same type as the last sizeValue call on this node, and after it. The
   // members marked as computed hold decisions made while sizing, such as a table index or an
   // operand type, and emitting relies on them without working them out again.
   virtual U32 emitValue(U32* code, U32 ip, ValueType type) = 0;
   /// The type the node computes most cheaply.
   virtual ValueType preferredType() = 0;
};

// A break outside a loop is dropped with a warning and takes no words.
struct BreakStmtNode : StmtNode
{
   // Set while sizing, where the loop depth is known. emitStatement gets no depth, so it reads
   // this flag to repeat the decision.
   bool inLoop = false; // computed

   static BreakStmtNode* alloc();
   U32 sizeStatement(U32 loopDepth) override;
   U32 emitStatement(U32* code, U32 ip, U32 continuePoint, U32 breakPoint) override;
   const char* nodeClassName() const override { return "BreakStmtNode"; }
};

// Mirrors BreakStmtNode, except that it jumps to the loop's continue point.
struct ContinueStmtNode : StmtNode
{
   bool inLoop = false; // computed

   static ContinueStmtNode* alloc();
   U32 sizeStatement(U32 loopDepth) override;
   U32 emitStatement(U32* code, U32 ip, U32 continuePoint, U32 breakPoint) override;
   const char* nodeClassName() const override { return "ContinueStmtNode"; }
};

struct ReturnStmtNode : StmtNode
{
   // Null for a return without a value. Otherwise the value is always produced as a string.
   ExprNode* expr = nullptr;

   static ReturnStmtNode* alloc(ExprNode* expr);
   U32 sizeStatement(U32 loopDepth) override;
   U32 emitStatement(U32* code, U32 ip, U32 continuePoint, U32 breakPoint) override;
   const char* nodeClassName() const override { return "ReturnStmtNode"; }
};

// Serves plain if statements as well as the cases of a switch, which are ifs nested through
// elseBlock.
struct IfStmtNode : StmtNode
{
   // For a switch case this starts out as a chain of values and is a proper test only after
   // propagateSwitchExpr has run.
   ExprNode* testExpr = nullptr;
   StmtNode* ifBlock = nullptr;
   // Null when there is no else part; this also decides whether the jump over it is written.
   StmtNode* elseBlock = nullptr;
   bool propagate = false; ///< switch cases: the else part is the next case
   // computed
   bool integer = false;
   // Counted from the statement's first word. It is set and read only when there is an else part.
   U32 elseOffset = 0;
   // Counted from the same place. It equals the size of the whole statement, so it points at the
   // word after it.
   U32 endifOffset = 0;

   static IfStmtNode* alloc(S32 line, ExprNode* testExpr, StmtNode* ifBlock, StmtNode* elseBlock, bool propagate);
   /// Rebuilds the tests of a switch's case chain from their value chains (see the parser).
   void propagateSwitchExpr(ExprNode* left, bool string);
   U32 sizeStatement(U32 loopDepth) override;
   U32 emitStatement(U32* code, U32 ip, U32 continuePoint, U32 breakPoint) override;
   const char* nodeClassName() const override { return "IfStmtNode"; }
};

// Covers loops that test first and, with isDoLoop, loops that run the block once before testing.
// The test stands at the bottom in both cases; the first kind has an extra copy at the top.
struct LoopStmtNode : StmtNode
{
   // Null when absent, as is endLoopExpr. Both are compiled for their effect only.
   ExprNode* initExpr = nullptr;
   ExprNode* testExpr = nullptr;
   ExprNode* endLoopExpr = nullptr;
   StmtNode* loopBlock = nullptr;
   bool isDoLoop = false;
   // computed
   bool integer = false;
   // Where the bottom test jumps back to: the first word of the block, behind the top test if
   // there is one.
   U32 loopBlockStartOffset = 0;
   // Points at endLoopExpr, or at the bottom test without one, so a continue still runs the step
   // expression.
   U32 continueOffset = 0;
   // The word after the loop, which is also the loop's size.
   U32 breakOffset = 0;

   static LoopStmtNode* alloc(S32 line, ExprNode* initExpr, ExprNode* testExpr, ExprNode* endLoopExpr,
                              StmtNode* loopBlock, bool isDoLoop);
   U32 sizeStatement(U32 loopDepth) override;
   U32 emitStatement(U32* code, U32 ip, U32 continuePoint, U32 breakPoint) override;
   const char* nodeClassName() const override { return "LoopStmtNode"; }
};

struct VarNode;

// Its body is sized against the function's own constant tables, separate from those of the
// surrounding code.
struct FunctionDeclStmtNode : StmtNode
{
   StringTableEntry fnName = nullptr;
   StringTableEntry nameSpace = nullptr;
   // Null unless setPackage was called, which happens after the node is built.
   StringTableEntry package = nullptr;
   // A chain of variables of which only the names are used; an index on an argument is not looked
   // at.
   VarNode* args = nullptr;
   // Null for an empty body. The code then carries a 0 flag in the header but still ends in a
   // return.
   StmtNode* stmts = nullptr;
   // computed
   U32 argc = 0;
   // Counted from the declaration's first word to the word after its closing return.
   U32 endOffset = 0;

   static FunctionDeclStmtNode* alloc(StringTableEntry fnName, StringTableEntry nameSpace, VarNode* args,
                                      StmtNode* stmts);
   U32 sizeStatement(U32 loopDepth) override;
   U32 emitStatement(U32* code, U32 ip, U32 continuePoint, U32 breakPoint) override;
   void setPackage(StringTableEntry packageName) override;
   const char* nodeClassName() const override { return "FunctionDeclStmtNode"; }
};

struct IntUnaryExprNode : ExprNode
{
   S32 op = 0; ///< Scanner::Bang or Scanner::Tilde
   ExprNode* expr = nullptr;
   // Tells whether ! works on an integer or on a float operand. ~ always uses an integer.
   bool integer = false; // computed

   static IntUnaryExprNode* alloc(S32 op, ExprNode* expr);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   ValueType preferredType() override { return ValueType::Int; }
   const char* nodeClassName() const override { return "IntUnaryExprNode"; }
};

struct FloatUnaryExprNode : ExprNode
{
   S32 op = 0; ///< Scanner::Minus
   ExprNode* expr = nullptr;

   static FloatUnaryExprNode* alloc(S32 op, ExprNode* expr);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   // Negation always runs in floats, even for an integer constant, so an integer result costs a
   // conversion word.
   ValueType preferredType() override { return ValueType::Float; }
   const char* nodeClassName() const override { return "FloatUnaryExprNode"; }
};

struct VarNode : ExprNode
{
   StringTableEntry varName = nullptr; ///< with its '$' or '%'
   ExprNode* arrayIndex = nullptr;

   static VarNode* alloc(StringTableEntry varName, ExprNode* arrayIndex);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   // A variable can be loaded as any type at equal cost, so it leaves the choice to its user. A
   // condition then falls back to float, and an assignment takes the type that is asked of it.
   ValueType preferredType() override { return ValueType::None; }
   const char* nodeClassName() const override { return "VarNode"; }
};

struct IntNode : ExprNode
{
   S32 value = 0;
   // Refers to the float table or the string table, depending on the type last sized. Integer
   // requests put the value in the code and leave this alone.
   U32 index = 0; // computed: table position

   static IntNode* alloc(S32 value);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   ValueType preferredType() override { return ValueType::Int; }
   const char* nodeClassName() const override { return "IntNode"; }
};

struct FloatNode : ExprNode
{
   F64 value = 0;
   // Unused for integer requests, where the truncated value itself is written.
   U32 index = 0; // computed: table position

   static FloatNode* alloc(F64 value);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   ValueType preferredType() override { return ValueType::Float; }
   const char* nodeClassName() const override { return "FloatNode"; }
};

struct StrConstNode : ExprNode
{
   char* str = nullptr;
   // A tagged string loads through a different instruction and is entered in the string table with
   // its tag flag.
   bool tag = false;
   // A documentation block takes two words whatever type is requested, even for None.
   bool doc = false;
   // computed
   F64 fVal = 0;
   // Position in the string table or the float table, depending on the requested type.
   U32 index = 0;

   static StrConstNode* alloc(const char* str, bool tag, bool doc = false);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   ValueType preferredType() override { return ValueType::String; }
   const char* nodeClassName() const override { return "StrConstNode"; }
};

struct ConstantNode : ExprNode
{
   // A bare identifier. As a string it is written as a name word, otherwise as the number its text
   // stands for.
   StringTableEntry value = nullptr;
   // computed
   F64 fVal = 0;
   // Set only for float requests; name words do not need it.
   U32 index = 0;

   static ConstantNode* alloc(StringTableEntry value);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   ValueType preferredType() override { return ValueType::String; }
   const char* nodeClassName() const override { return "ConstantNode"; }
};

struct ConditionalExprNode : ExprNode
{
   ExprNode* testExpr = nullptr;
   ExprNode* trueExpr = nullptr;
   ExprNode* falseExpr = nullptr;
   bool integer = false; // computed

   static ConditionalExprNode* alloc(ExprNode* testExpr, ExprNode* trueExpr, ExprNode* falseExpr);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   // Only the first branch is asked. In a conditional with 1 and "x" as branches this gives Int,
   // and the string branch is then compiled as an integer too.
   ValueType preferredType() override { return trueExpr->preferredType(); }
   const char* nodeClassName() const override { return "ConditionalExprNode"; }
};

struct AssignExprNode : ExprNode
{
   StringTableEntry varName = nullptr;
   ExprNode* arrayIndex = nullptr;
   ExprNode* expr = nullptr;
   // Chosen while sizing and never None afterwards, since the save instruction needs a definite
   // type.
   ValueType subType = ValueType::None; // computed: the value's type

   static AssignExprNode* alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   // An assignment yields its value, so it passes on the preference of the assigned expression.
   // For a plain variable that is None.
   ValueType preferredType() override { return expr->preferredType(); }
   const char* nodeClassName() const override { return "AssignExprNode"; }
};

struct AssignOpExprNode : ExprNode
{
   StringTableEntry varName = nullptr;
   ExprNode* arrayIndex = nullptr;
   ExprNode* expr = nullptr;
   S32 op = 0; ///< Scanner token of + - * / % & ^ | << >>
   // computed
   U32 operand = 0;
   // Follows from op alone: Float for + - * /, Int for the rest.
   ValueType subType = ValueType::None;

   static AssignOpExprNode* alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr, S32 op);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   // Fills operand and subType as a side effect. This is harmless to repeat, because both depend
   // on nothing but op.
   ValueType preferredType() override;
   const char* nodeClassName() const override { return "AssignOpExprNode"; }
};

struct TTagDerefNode : ExprNode
{
   ExprNode* expr = nullptr;

   static TTagDerefNode* alloc(ExprNode* expr);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   ValueType preferredType() override { return ValueType::None; }
   const char* nodeClassName() const override { return "TTagDerefNode"; }
};

// Calls always produce a string, so any other requested type, including None, adds one conversion
// word.
struct FuncCallExprNode : ExprNode
{
   StringTableEntry funcName = nullptr;
   StringTableEntry nameSpace = nullptr;
   // A chain in call order, null for none. Arguments are compiled as strings.
   ExprNode* args = nullptr;
   U32 callType = 0; ///< CallType::Value

   static FuncCallExprNode* alloc(StringTableEntry funcName, StringTableEntry nameSpace, ExprNode* args,
                                  bool dot);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   ValueType preferredType() override { return ValueType::String; }
   const char* nodeClassName() const override { return "FuncCallExprNode"; }
};

struct AssertCallExprNode : ExprNode
{
   ExprNode* testExpr = nullptr;
   const char* message = nullptr;
   U32 messageIndex = 0; // computed

   static AssertCallExprNode* alloc(ExprNode* testExpr, const char* message);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   // An assertion leaves no value, and its code is the same for every requested type.
   ValueType preferredType() override { return ValueType::None; }
   const char* nodeClassName() const override { return "AssertCallExprNode"; }
};

// Reading a field for no value takes no words, so its object and index expressions are not
// evaluated either.
struct SlotAccessNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   // Null when the field has no index.
   ExprNode* arrayExpr = nullptr;
   StringTableEntry slotName = nullptr;

   static SlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   ValueType preferredType() override { return ValueType::None; }
   const char* nodeClassName() const override { return "SlotAccessNode"; }
};

// Looks an object up by a name inside another object and yields an integer.
struct InternalSlotAccessNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   ExprNode* slotExpr = nullptr;
   // Written into the code as a flag word behind the lookup instruction.
   bool recurse = false;

   static InternalSlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* slotExpr, bool recurse);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   ValueType preferredType() override { return ValueType::Int; }
   const char* nodeClassName() const override { return "InternalSlotAccessNode"; }
};

struct SlotAssignNode : ExprNode
{
   ExprNode* objectExpr = nullptr; ///< none inside an object declaration
   ExprNode* arrayExpr = nullptr;
   StringTableEntry slotName = nullptr;
   ExprNode* valueExpr = nullptr; ///< a chain for a braced value list; only the first is compiled
   // The value -1 means that no type was given; only other values add the two words that set the
   // field's type.
   S32 typeID = -1;

   static SlotAssignNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName,
                                ExprNode* valueExpr, S32 typeID = -1);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   ValueType preferredType() override { return ValueType::String; }
   const char* nodeClassName() const override { return "SlotAssignNode"; }
};

// Loads a field, applies an operator and stores the result. The object expression is compiled
// once, and the load and the save use the same selected field.
struct SlotAssignOpNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   ExprNode* arrayExpr = nullptr;
   StringTableEntry slotName = nullptr;
   ExprNode* valueExpr = nullptr;
   S32 op = 0;
   // computed
   U32 operand = 0;
   ValueType subType = ValueType::None;

   static SlotAssignOpNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName,
                                  ExprNode* valueExpr, S32 op);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   // Like AssignOpExprNode, this also sets operand and subType.
   ValueType preferredType() override;
   const char* nodeClassName() const override { return "SlotAssignOpNode"; }
};

// Nested objects are compiled through sizeObject and emitObject directly. Only the outermost one
// goes through sizeValue and emitValue, which add the group id placeholder and the result
// conversion.
struct ObjectDeclNode : ExprNode
{
   ExprNode* classNameExpr = nullptr;
   StringTableEntry parentObject = nullptr; ///< "" for none
   ExprNode* objectNameExpr = nullptr;
   ExprNode* argList = nullptr;
   // A chain of fields without an object expression; they write to the object under construction.
   SlotAssignNode* slotDecls = nullptr;
   ObjectDeclNode* subObjects = nullptr;
   bool isDatablock = false;
   bool isClassNameInternal = false;
   bool isSingleton = false;
   // Counted from the object's own PushFrame, not from the placeholder in front of the outermost
   // object.
   U32 failOffset = 0; // computed

   static ObjectDeclNode* alloc(ExprNode* classNameExpr, ExprNode* objectNameExpr, ExprNode* argList,
                                StringTableEntry parentObject, SlotAssignNode* slotDecls,
                                ObjectDeclNode* subObjects, bool isDatablock, bool isClassNameInternal,
                                bool isSingleton);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   ValueType preferredType() override { return ValueType::Int; }
   const char* nodeClassName() const override { return "ObjectDeclNode"; }

   /// The object's block: from PushFrame to FinishObject.
   U32 sizeObject(bool root);
   // root changes the values of two flag words, never the number of words.
   U32 emitObject(U32* code, U32 ip, bool root);
};

struct FloatBinaryExprNode : ExprNode
{
   S32 op = 0; ///< + - * /
   ExprNode* left = nullptr;
   ExprNode* right = nullptr;

   static FloatBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   ValueType preferredType() override { return ValueType::Float; }
   const char* nodeClassName() const override { return "FloatBinaryExprNode"; }
};

// Covers comparisons, bit operations, % and the two short-circuit operators. The result is always
// an integer, whatever type the operands are compared in.
struct IntBinaryExprNode : ExprNode
{
   S32 op = 0;
   ExprNode* left = nullptr;
   ExprNode* right = nullptr;
   // computed
   ValueType subType = ValueType::None;
   // The instruction for op. For the logical operators this is a jump instead of an arithmetic
   // instruction.
   U32 operand = 0;

   static IntBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   ValueType preferredType() override { return ValueType::Int; }
   const char* nodeClassName() const override { return "IntBinaryExprNode"; }

private:
   // Derives subType and operand from op. It runs at the start of sizing, and emitting depends on
   // its result.
   void computeOperand();
};

struct StreqExprNode : ExprNode
{
   ExprNode* left = nullptr;
   ExprNode* right = nullptr;
   // False adds one word that negates the comparison.
   bool eq = true;

   static StreqExprNode* alloc(ExprNode* left, ExprNode* right, bool eq);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   ValueType preferredType() override { return ValueType::Int; }
   const char* nodeClassName() const override { return "StreqExprNode"; }
};

struct StrcatExprNode : ExprNode
{
   ExprNode* left = nullptr;
   ExprNode* right = nullptr;
   // Any other value is written as a word of its own, which makes the join one word longer.
   S32 appendChar = 0; ///< 0 for none

   static StrcatExprNode* alloc(ExprNode* left, ExprNode* right, S32 appendChar);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   ValueType preferredType() override { return ValueType::String; }
   const char* nodeClassName() const override { return "StrcatExprNode"; }
};

struct CommaCatExprNode : ExprNode
{
   ExprNode* left = nullptr;
   ExprNode* right = nullptr;

   static CommaCatExprNode* alloc(ExprNode* left, ExprNode* right);
   U32 sizeValue(ValueType type) override;
   U32 emitValue(U32* code, U32 ip, ValueType type) override;
   ValueType preferredType() override { return ValueType::String; }
   const char* nodeClassName() const override { return "CommaCatExprNode"; }
};
