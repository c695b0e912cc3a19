// Building syntax-tree nodes in the compiler arena, each stamped with the scanner's file and line.
#include "console/compiler/ast.h"

#include "console/interpreter/opcodes.h"
#include "console/compiler/scanner.h"

#include <new>

namespace
{
   // Constructs the node in raw arena memory by placement new. T() runs the member initialisers
   // and sets the virtual table, so links not filled in by an alloc function stay null and depth
   // stays 1.
   template <class T>
   T* newNode()
   {
      // This gives raw bytes only; the node exists once the constructor below has run.
      void* memory = CompilerArena::alloc(sizeof(T));
      T* node = new (memory) T();
      // The stamp is the scanner's place when the node is built, not where the construct began.
      // For a block that spans lines the scanner has already moved on, which is why the if and
      // loop nodes overwrite the line afterwards.
      node->setPosition();
      return node;
   }
}

// The base version ignores the name, so a caller can pass a package to a statement without testing
// its kind. FunctionDeclStmtNode overrides it and stores the name.
void StmtNode::setPackage(StringTableEntry)
{
}

void StmtNode::setPosition()
{
   // The name pointer is stored as it is. It may be null, and the code generator prints a
   // substitute in its warnings for that case.
   fileName = Scanner::getCurrentFile();
   lineNumber = Scanner::getCurrentLine();
}

// Replaces the line that newNode already stamped. The file is read from the scanner again, so this
// must be called while the scanner is still in the file the line belongs to.
void StmtNode::setPosition(S32 line)
{
   fileName = Scanner::getCurrentFile();
   lineNumber = line;
}

// Walks the next links from this node, so the cost grows with the length of the chain. A node
// without a successor is its own tail, hence the result is never null.
StmtNode* StmtNode::getTail()
{
   StmtNode* node = this;
   while (node->next)
      node = node->next;
   return node;
}

// Links the whole chain that starts at node, not just one element. A null node leaves the list as
// it was, since the tail's next is null already. Appending a node that is already in this chain
// would close a cycle, and loops over next would not end.
void StmtNode::append(StmtNode* node)
{
   getTail()->next = node;
}

// Walks the siblings of the given chains but reads their stored depth instead of descending, so
// children must be complete before their parent is measured. Siblings count by their maximum, not
// their sum: chains with depths {1, 3} and {2} give 4. Null chains are skipped, so a node whose
// children are all absent gets 1.
void StmtNode::setDepthOver(std::initializer_list<const StmtNode*> chains)
{
   U32 deepest = 0;
   for (const StmtNode* chain : chains)
      for (const StmtNode* node = chain; node; node = node->next)
         if (node->depth > deepest)
            deepest = node->depth;
   // The value is not refreshed when a child chain grows later; whoever changes children
   // afterwards has to call this again, as propagateSwitchExpr does.
   depth = deepest + 1;
}

BreakStmtNode* BreakStmtNode::alloc()
{
   return newNode<BreakStmtNode>();
}

ContinueStmtNode* ContinueStmtNode::alloc()
{
   return newNode<ContinueStmtNode>();
}

// A null expr stands for a return without a value. The depth is then 1, and the code generator
// picks the void form of the instruction.
ReturnStmtNode* ReturnStmtNode::alloc(ExprNode* expr)
{
   ReturnStmtNode* node = newNode<ReturnStmtNode>();
   node->expr = expr;
   node->setDepthOver({expr});
   return node;
}

// The caller passes the line, because by the time both blocks have been parsed the scanner stands
// behind them. With propagate set, elseBlock must be an IfStmtNode, since propagateSwitchExpr
// casts it without a check. Without it, elseBlock is any statement chain or null.
IfStmtNode* IfStmtNode::alloc(S32 line, ExprNode* testExpr, StmtNode* ifBlock, StmtNode* elseBlock, bool propagate)
{
   IfStmtNode* node = newNode<IfStmtNode>();
   // Has to follow newNode, which stamps the scanner's own line first.
   node->setPosition(line);
   node->testExpr = testExpr;
   node->ifBlock = ifBlock;
   node->elseBlock = elseBlock;
   node->propagate = propagate;
   node->setDepthOver({testExpr, ifBlock, elseBlock});
   return node;
}

// Call this on the first case, once the whole chain is linked. For values 1, 2, 3 the loop makes
// (left == 3), then (left == 2) || that, then (left == 1) || that, so values are tried in written
// order. The one left node is shared by all comparisons and is sized and emitted once per value. A
// case needs at least one value, otherwise its test becomes null.
void IfStmtNode::propagateSwitchExpr(ExprNode* left, bool string)
{
   // Each case's test becomes: value1 == left || (value2 == left || (...)). Built from the last value
   // backwards, so long value lists need no recursion.
   Vector<IfStmtNode*> cases;
   // Follows elseBlock only while propagate is set. The first case without it ends the walk, and
   // its else part, such as a default block, is left untouched.
   for (IfStmtNode* caseNode = this; caseNode;
        caseNode = caseNode->propagate ? static_cast<IfStmtNode*>(caseNode->elseBlock) : nullptr)
      cases.push_back(caseNode);
   for (IfStmtNode* caseNode : cases)
   {
      Vector<ExprNode*> values;
      // The values are siblings linked through next, and they keep these links after they become
      // operands. The comparison nodes therefore read only the depth of their direct operands and
      // never follow the operands' chains.
      for (StmtNode* value = caseNode->testExpr; value; value = value->next)
         values.push_back(static_cast<ExprNode*>(value));

      ExprNode* test = nullptr;
      for (U32 i = values.size(); i-- > 0;)
      {
         // The string flag selects text comparison with eq set to true, otherwise OpEq, which
         // compares as floats. Nodes made here carry the scanner's position at the time of this
         // call.
         ExprNode* compare = string ? static_cast<ExprNode*>(StreqExprNode::alloc(left, values[i], true))
                                    : static_cast<ExprNode*>(IntBinaryExprNode::alloc(Scanner::OpEq, left, values[i]));
         // The new comparison goes on the left of the OR because the left side is evaluated first
         // and can skip the rest. The nesting grows to the right: with left and n values all of
         // depth 1, the test has depth n + 1, so long value lists count against the depth limit.
         test = test ? static_cast<ExprNode*>(IntBinaryExprNode::alloc(Scanner::OpOr, compare, test)) : compare;
      }
      caseNode->testExpr = test;
   }
   // The tests changed the cases' heights; each case holds the ones after it.
   for (U32 i = cases.size(); i-- > 0;)
      cases[i]->setDepthOver({cases[i]->testExpr, cases[i]->ifBlock, cases[i]->elseBlock});
}

// initExpr, endLoopExpr and loopBlock may be null. testExpr may not, since both code passes use it
// without a check, so a loop written without a condition needs an expression made up by the
// caller.
LoopStmtNode* LoopStmtNode::alloc(S32 line, ExprNode* initExpr, ExprNode* testExpr, ExprNode* endLoopExpr,
                                  StmtNode* loopBlock, bool isDoLoop)
{
   LoopStmtNode* node = newNode<LoopStmtNode>();
   node->setPosition(line);
   node->initExpr = initExpr;
   node->testExpr = testExpr;
   node->endLoopExpr = endLoopExpr;
   node->loopBlock = loopBlock;
   node->isDoLoop = isDoLoop;
   node->setDepthOver({initExpr, testExpr, endLoopExpr, loopBlock});
   return node;
}

// The package is not known here and stays null until setPackage is called.
FunctionDeclStmtNode* FunctionDeclStmtNode::alloc(StringTableEntry fnName, StringTableEntry nameSpace, VarNode* args,
                                                  StmtNode* stmts)
{
   FunctionDeclStmtNode* node = newNode<FunctionDeclStmtNode>();
   node->fnName = fnName;
   node->nameSpace = nameSpace;
   node->args = args;
   node->stmts = stmts;
   // The arguments are left out on purpose: the code generator reads just their names in a flat
   // loop and never recurses into them.
   node->setDepthOver({stmts});
   return node;
}

void FunctionDeclStmtNode::setPackage(StringTableEntry packageName)
{
   package = packageName;
}

// Used for both ! and ~; the code generator tells them apart by op.
IntUnaryExprNode* IntUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
   IntUnaryExprNode* node = newNode<IntUnaryExprNode>();
   node->op = op;
   node->expr = expr;
   node->setDepthOver({expr});
   return node;
}

FloatUnaryExprNode* FloatUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
   FloatUnaryExprNode* node = newNode<FloatUnaryExprNode>();
   node->op = op;
   node->expr = expr;
   node->setDepthOver({expr});
   return node;
}

// arrayIndex is null for a plain variable, which then has depth 1 like a constant.
VarNode* VarNode::alloc(StringTableEntry varName, ExprNode* arrayIndex)
{
   VarNode* node = newNode<VarNode>();
   node->varName = varName;
   node->arrayIndex = arrayIndex;
   node->setDepthOver({arrayIndex});
   return node;
}

// A leaf: depth keeps its initial 1, and the table index is filled in when the node is sized.
IntNode* IntNode::alloc(S32 value)
{
   IntNode* node = newNode<IntNode>();
   node->value = value;
   return node;
}

FloatNode* FloatNode::alloc(F64 value)
{
   FloatNode* node = newNode<FloatNode>();
   node->value = value;
   return node;
}

StrConstNode* StrConstNode::alloc(const char* str, bool tag, bool doc)
{
   StrConstNode* node = newNode<StrConstNode>();
   // The node takes its text from the arena instead of holding on to the caller's pointer, so the
   // text lasts as long as the node does.
   node->str = CompilerArena::copyString(str);
   node->tag = tag;
   node->doc = doc;
   return node;
}

ConstantNode* ConstantNode::alloc(StringTableEntry value)
{
   ConstantNode* node = newNode<ConstantNode>();
   // Unlike StrConstNode this keeps the string-table pointer itself; identifiers are later written
   // through the name words, not through the string constants.
   node->value = value;
   return node;
}

// The three expressions are required, as their depths are read directly. setDepthOver would accept
// null and would also follow their next links.
ConditionalExprNode* ConditionalExprNode::alloc(ExprNode* testExpr, ExprNode* trueExpr, ExprNode* falseExpr)
{
   ConditionalExprNode* node = newNode<ConditionalExprNode>();
   node->testExpr = testExpr;
   node->trueExpr = trueExpr;
   node->falseExpr = falseExpr;
   node->depth = 1 + std::max({testExpr->depth, trueExpr->depth, falseExpr->depth});
   return node;
}

AssignExprNode* AssignExprNode::alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr)
{
   AssignExprNode* node = newNode<AssignExprNode>();
   node->varName = varName;
   node->arrayIndex = arrayIndex;
   node->expr = expr;
   // Handles the optional index, then the next line folds in the required value. With an index of
   // depth 2 and a value of depth 4 this gives 3 first, then max(3, 5) = 5.
   node->setDepthOver({arrayIndex});
   node->depth = std::max(node->depth, expr->depth + 1);
   return node;
}

AssignOpExprNode* AssignOpExprNode::alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr, S32 op)
{
   AssignOpExprNode* node = newNode<AssignOpExprNode>();
   node->varName = varName;
   node->arrayIndex = arrayIndex;
   node->expr = expr;
   node->op = op;
   // Same two steps as in AssignExprNode: the optional index first, then the value, which must not
   // be null.
   node->setDepthOver({arrayIndex});
   node->depth = std::max(node->depth, expr->depth + 1);
   return node;
}

TTagDerefNode* TTagDerefNode::alloc(ExprNode* expr)
{
   TTagDerefNode* node = newNode<TTagDerefNode>();
   node->expr = expr;
   node->setDepthOver({expr});
   return node;
}

// args is a chain linked through next, or null for a call without arguments. The dot flag wins
// over the namespace, so a method call is never classed as a parent call. The null test has to
// stand before the name comparison.
FuncCallExprNode* FuncCallExprNode::alloc(StringTableEntry funcName, StringTableEntry nameSpace, ExprNode* args,
                                          bool dot)
{
   FuncCallExprNode* node = newNode<FuncCallExprNode>();
   node->funcName = funcName;
   node->nameSpace = nameSpace;
   node->args = args;
   if (dot)
      node->callType = CallType::MethodCall;
   else if (nameSpace && dStricmp(nameSpace, "Parent") == 0)
      node->callType = CallType::ParentCall;
   else
      node->callType = CallType::FunctionCall;
   // Arguments are siblings: a call with many simple arguments is still only 2 deep.
   node->setDepthOver({args});
   return node;
}

AssertCallExprNode* AssertCallExprNode::alloc(ExprNode* testExpr, const char* message)
{
   AssertCallExprNode* node = newNode<AssertCallExprNode>();
   node->testExpr = testExpr;
   // The message goes through the arena like the text of a string constant, so that it is still
   // there when the size pass enters it in the string table.
   node->message = CompilerArena::copyString(message);
   node->setDepthOver({testExpr});
   return node;
}

SlotAccessNode* SlotAccessNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName)
{
   SlotAccessNode* node = newNode<SlotAccessNode>();
   node->objectExpr = objectExpr;
   node->arrayExpr = arrayExpr;
   node->slotName = slotName;
   // An absent index counts as 0, which cannot win because objectExpr has at least depth 1.
   node->depth = 1 + std::max(objectExpr->depth, arrayExpr ? arrayExpr->depth : 0);
   return node;
}

InternalSlotAccessNode* InternalSlotAccessNode::alloc(ExprNode* objectExpr, ExprNode* slotExpr, bool recurse)
{
   InternalSlotAccessNode* node = newNode<InternalSlotAccessNode>();
   node->objectExpr = objectExpr;
   node->slotExpr = slotExpr;
   node->recurse = recurse;
   node->depth = 1 + std::max(objectExpr->depth, slotExpr->depth);
   return node;
}

// objectExpr is null for fields inside an object declaration, where the target is the object being
// created. valueExpr may be a chain from a braced list, and setDepthOver takes the whole chain
// into account although only its first element is compiled.
SlotAssignNode* SlotAssignNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName,
                                      ExprNode* valueExpr, S32 typeID)
{
   SlotAssignNode* node = newNode<SlotAssignNode>();
   node->objectExpr = objectExpr;
   node->arrayExpr = arrayExpr;
   node->slotName = slotName;
   node->valueExpr = valueExpr;
   node->typeID = typeID;
   node->setDepthOver({valueExpr, arrayExpr});
   if (objectExpr)
      node->depth = std::max(node->depth, objectExpr->depth + 1);
   return node;
}

// Both objectExpr and valueExpr are required here, unlike in SlotAssignNode; only arrayExpr may be
// null.
SlotAssignOpNode* SlotAssignOpNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName,
                                          ExprNode* valueExpr, S32 op)
{
   SlotAssignOpNode* node = newNode<SlotAssignOpNode>();
   node->objectExpr = objectExpr;
   node->arrayExpr = arrayExpr;
   node->slotName = slotName;
   node->valueExpr = valueExpr;
   node->op = op;
   node->setDepthOver({arrayExpr});
   node->depth = std::max({node->depth, objectExpr->depth + 1, valueExpr->depth + 1});
   return node;
}

ObjectDeclNode* ObjectDeclNode::alloc(ExprNode* classNameExpr, ExprNode* objectNameExpr, ExprNode* argList,
                                      StringTableEntry parentObject, SlotAssignNode* slotDecls,
                                      ObjectDeclNode* subObjects, bool isDatablock, bool isClassNameInternal,
                                      bool isSingleton)
{
   ObjectDeclNode* node = newNode<ObjectDeclNode>();
   node->classNameExpr = classNameExpr;
   node->objectNameExpr = objectNameExpr;
   node->argList = argList;
   // A missing parent becomes the empty table entry, so the name code in both passes gets a valid
   // pointer without a test of its own.
   node->parentObject = parentObject ? parentObject : StringTable::EmptyString();
   node->slotDecls = slotDecls;
   node->subObjects = subObjects;
   node->isDatablock = isDatablock;
   node->isClassNameInternal = isClassNameInternal;
   node->isSingleton = isSingleton;
   // These three are optional chains. The class and name expressions are required, and their
   // depths are read directly on the next line.
   node->setDepthOver({argList, slotDecls, subObjects});
   node->depth = std::max({node->depth, classNameExpr->depth + 1, objectNameExpr->depth + 1});
   return node;
}

// Both operands must be non-null. Only their own depths count, so operands that are still linked
// into a list do not pull in their siblings.
FloatBinaryExprNode* FloatBinaryExprNode::alloc(S32 op, ExprNode* left, ExprNode* right)
{
   FloatBinaryExprNode* node = newNode<FloatBinaryExprNode>();
   node->op = op;
   node->left = left;
   node->right = right;
   node->depth = 1 + std::max(left->depth, right->depth);
   return node;
}

// propagateSwitchExpr depends on the direct depth reads here, because its right operands are still
// linked to the following case values. Walking these links would rescan the list for each value
// and overstate the height.
IntBinaryExprNode* IntBinaryExprNode::alloc(S32 op, ExprNode* left, ExprNode* right)
{
   IntBinaryExprNode* node = newNode<IntBinaryExprNode>();
   node->op = op;
   node->left = left;
   node->right = right;
   node->depth = 1 + std::max(left->depth, right->depth);
   return node;
}

// With eq false the node yields the negated result of the same comparison.
StreqExprNode* StreqExprNode::alloc(ExprNode* left, ExprNode* right, bool eq)
{
   StreqExprNode* node = newNode<StreqExprNode>();
   node->left = left;
   node->right = right;
   node->eq = eq;
   node->depth = 1 + std::max(left->depth, right->depth);
   return node;
}

// appendChar is a character placed between the two parts, or 0 when they are joined directly.
StrcatExprNode* StrcatExprNode::alloc(ExprNode* left, ExprNode* right, S32 appendChar)
{
   StrcatExprNode* node = newNode<StrcatExprNode>();
   node->left = left;
   node->right = right;
   node->appendChar = appendChar;
   node->depth = 1 + std::max(left->depth, right->depth);
   return node;
}

CommaCatExprNode* CommaCatExprNode::alloc(ExprNode* left, ExprNode* right)
{
   CommaCatExprNode* node = newNode<CommaCatExprNode>();
   node->left = left;
   node->right = right;
   node->depth = 1 + std::max(left->depth, right->depth);
   return node;
}
