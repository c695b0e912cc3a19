// Code generation: the size pass and the emit pass of every syntax-tree node.
//
// Each node's sizeValue/sizeStatement counts exactly the words its emitValue/emitStatement writes, enters its
// constants into the current tables and reserves the names it will write. Offsets computed while sizing are
// relative to the node's first word; emitting adds the node's start.
#include "console/compiler/ast.h"

#include "console/console.h"
#include "console/interpreter/opcodes.h"
#include "console/compiler/scanner.h"

using namespace Compiler;

namespace
{
   const char* printableFile(StringTableEntry fileName)
   {
      return fileName ? fileName : "<input>";
   }

   // One word whenever the types differ, and that includes a request for None: a float result
   // nobody wants still costs a word. The test must stay the same as in emitConversion, or later
   // jump targets would shift.
   U32 conversionSize(ValueType produced, ValueType requested)
   {
      return produced == requested ? 0 : 1;
   }

   U32 emitConversion(U32* code, U32 ip, ValueType produced, ValueType requested)
   {
      if (produced != requested)
         code[ip++] = conversionOpcode(produced, requested);
      return ip;
   }

   // Visits the list in the order in which it will be emitted. An empty list gives 0.
   U32 sizeStatements(StmtNode* list, U32 loopDepth)
   {
      U32 size = 0;
      for (StmtNode* node = list; node; node = node->next)
         size += node->sizeStatement(loopDepth);
      return size;
   }

   // Threads ip through the list, so each statement starts where the previous one ended.
   U32 emitStatements(StmtNode* list, U32* code, U32 ip, U32 continuePoint, U32 breakPoint)
   {
      for (StmtNode* node = list; node; node = node->next)
         ip = node->emitStatement(code, ip, continuePoint, breakPoint);
      return ip;
   }

   /// A float constant as an integer operand: truncated, saturated at the 32-bit limits, NaN as 0.
   U32 truncatedWord(F64 value)
   {
      // Only NaN is unequal to itself. It has to be caught first, since the range tests below are
      // false for it and the cast would be undefined.
      if (!(value == value))
         return 0;
      // The limits are tested before the cast because converting a double outside the 32-bit range
      // is undefined in C++. For example, 3.9 gives 3, -3.9 gives -3, and 3000000000.0 gives
      // 2147483647.
      if (value >= 2147483647.0)
         return U32(S32_MAX);
      if (value <= -2147483648.0)
         return U32(S32_MIN);
      return U32(S32(value));
   }

   // Passes the position of the word along with the name, so ip must be exactly where the result
   // gets stored. That is why callers write code[ip] first and advance ip in a separate statement.
   U32 nameWord(StringTableEntry name, U32 ip)
   {
      return nameWordHook(name, ip);
   }

   /// The instruction and the value type of an assignment operator (+ - * / use floats, the rest integers).
   void assignOperator(S32 op, U32* operand, ValueType* type)
   {
      *type = ValueType::Float;
      // The float operators return from this switch with the type already set; the others fall
      // through to the integer group below.
      switch (op)
      {
         case Scanner::Plus: *operand = Opcode::FloatAdd; return;
         case Scanner::Minus: *operand = Opcode::FloatSub; return;
         case Scanner::Star: *operand = Opcode::FloatMul; return;
         case Scanner::Slash: *operand = Opcode::FloatDiv; return;
         default: break;
      }
      *type = ValueType::Int;
      // An operator found in neither group ends up as Int with the Invalid instruction.
      switch (op)
      {
         case Scanner::Percent: *operand = Opcode::IntMod; return;
         case Scanner::Amp: *operand = Opcode::IntAnd; return;
         case Scanner::Caret: *operand = Opcode::IntXor; return;
         case Scanner::Bar: *operand = Opcode::IntOr; return;
         case Scanner::OpShl: *operand = Opcode::IntShiftLeft; return;
         case Scanner::OpShr: *operand = Opcode::IntShiftRight; return;
         default: break;
      }
      *operand = Opcode::Invalid;
   }

   /// Words that make an (optionally indexed) variable current, creating it.
   U32 sizeVariableCreate(StringTableEntry varName, ExprNode* arrayIndex)
   {
      // Names are reserved while sizing, before emitting asks for their words.
      reserveName(varName);
      if (!arrayIndex)
         return 2;
      // Two words load the name, then come AdvanceString, the index as a string, RewindString and
      // the select instruction. With an integer constant as index, which takes 2 words, the total
      // is 7.
      return 2 + 1 + arrayIndex->sizeValue(ValueType::String) + 1 + 1;
   }

   // Must write what sizeVariableCreate counted. Both forms end with the variable selected for the
   // load or save that follows.
   U32 emitVariableCreate(U32* code, U32 ip, StringTableEntry varName, ExprNode* arrayIndex)
   {
      if (!arrayIndex)
      {
         code[ip++] = Opcode::SetVarCreate;
         code[ip] = nameWord(varName, ip);
         return ip + 1;
      }
      code[ip++] = Opcode::LoadImmIdent;
      code[ip] = nameWord(varName, ip);
      ++ip;
      // Moves past the array name so that the index text is built behind it; the rewind then joins
      // both into one name.
      code[ip++] = Opcode::AdvanceString;
      ip = arrayIndex->emitValue(code, ip, ValueType::String);
      code[ip++] = Opcode::RewindString;
      code[ip++] = Opcode::SetVarIndexedCreate;
      return ip;
   }

   // A number constant loads as an immediate integer word, or by its index in the float or string table.
   U32 emitNumberConstant(U32* code, U32 ip, ValueType type, U32 intWord, U32 tableIndex)
   {
      // Type None falls to the default and writes nothing, which matches the 0 the number nodes
      // return for it.
      switch (type)
      {
         case ValueType::Int:
            code[ip++] = Opcode::LoadImmInt;
            code[ip++] = intWord;
            break;
         case ValueType::Float:
            code[ip++] = Opcode::LoadImmFloat;
            code[ip++] = tableIndex;
            break;
         case ValueType::String:
            code[ip++] = Opcode::LoadImmString;
            code[ip++] = tableIndex;
            break;
         default:
            break;
      }
      return ip;
   }
}

// ------------------------------------------------------------------------------------------------------------
// Expressions as statements

U32 ExprNode::sizeStatement(U32)
{
   // Goes together with recordLineBreak in emitStatement. A statement that takes no words still
   // counts its line break.
   countLineBreak();
   return sizeValue(ValueType::None);
}

U32 ExprNode::emitStatement(U32* code, U32 ip, U32, U32)
{
   // Recorded before any word is written, so the line belongs to the first word of the statement.
   recordLineBreak(U32(lineNumber), ip);
   return emitValue(code, ip, ValueType::None);
}

// ------------------------------------------------------------------------------------------------------------
// Statements

U32 BreakStmtNode::sizeStatement(U32 loopDepth)
{
   // Stored because the emit pass is not told the loop depth.
   inLoop = loopDepth > 0;
   if (!inLoop)
   {
      Con::warnf("%s (%d): break outside of loop... ignoring.", printableFile(fileName), lineNumber);
      // Nothing is written and no line break is counted; emitStatement has to skip both as well.
      return 0;
   }
   countLineBreak();
   return 2;
}

U32 BreakStmtNode::emitStatement(U32* code, U32 ip, U32, U32 breakPoint)
{
   // Leaves before the line break is recorded, since sizing did not count one here.
   if (!inLoop)
      return ip;
   recordLineBreak(U32(lineNumber), ip);
   code[ip++] = Opcode::Jump;
   // Already an absolute position; the innermost enclosing loop passed it down.
   code[ip++] = breakPoint;
   return ip;
}

U32 ContinueStmtNode::sizeStatement(U32 loopDepth)
{
   // Same scheme as in BreakStmtNode: decide here, repeat the decision while emitting.
   inLoop = loopDepth > 0;
   if (!inLoop)
   {
      Con::warnf("%s (%d): continue outside of loop... ignoring.", printableFile(fileName), lineNumber);
      return 0;
   }
   countLineBreak();
   return 2;
}

U32 ContinueStmtNode::emitStatement(U32* code, U32 ip, U32 continuePoint, U32)
{
   if (!inLoop)
      return ip;
   recordLineBreak(U32(lineNumber), ip);
   code[ip++] = Opcode::Jump;
   // Leads to the loop's step expression or its bottom test, not to the top of the loop.
   code[ip++] = continuePoint;
   return ip;
}

U32 ReturnStmtNode::sizeStatement(U32)
{
   countLineBreak();
   // The 1 is the return instruction itself, in either of its two forms.
   return 1 + (expr ? expr->sizeValue(ValueType::String) : 0);
}

U32 ReturnStmtNode::emitStatement(U32* code, U32 ip, U32, U32)
{
   recordLineBreak(U32(lineNumber), ip);
   if (!expr)
   {
      code[ip++] = Opcode::ReturnVoid;
      return ip;
   }
   // Return values are strings, so a returned number is entered in the string table while sizing.
   ip = expr->emitValue(code, ip, ValueType::String);
   code[ip++] = Opcode::Return;
   return ip;
}

U32 IfStmtNode::sizeStatement(U32 loopDepth)
{
   countLineBreak();
   // Anything but an integer preference is tested as a float, including variables and strings.
   // Tested as an integer, a value such as 0.5 would be cut to 0 and count as false.
   integer = testExpr->preferredType() == ValueType::Int;
   const U32 testSize = testExpr->sizeValue(integer ? ValueType::Int : ValueType::Float);
   const U32 ifSize = sizeStatements(ifBlock, loopDepth);
   if (elseBlock)
   {
      // The 4 covers the conditional jump and the jump over the else part, two words each. With a
      // test of 2 words, a block of 3 and an else part of 5, the else part starts at 2 + 3 + 4 = 9
      // and the end is 14.
      elseOffset = testSize + ifSize + 4;
      endifOffset = elseOffset + sizeStatements(elseBlock, loopDepth);
   }
   else
      endifOffset = testSize + ifSize + 2;
   // The end offset doubles as the size, because it is counted from the statement's first word.
   return endifOffset;
}

U32 IfStmtNode::emitStatement(U32* code, U32 ip, U32 continuePoint, U32 breakPoint)
{
   // Kept because the stored offsets are relative, while jump words hold absolute positions.
   const U32 start = ip;
   recordLineBreak(U32(lineNumber), ip);
   ip = testExpr->emitValue(code, ip, integer ? ValueType::Int : ValueType::Float);
   code[ip++] = integer ? Opcode::JumpIfFalse : Opcode::JumpIfFloatFalse;
   // Without an else part a false test goes straight to the end; elseOffset is not set in that
   // case.
   code[ip++] = start + (elseBlock ? elseOffset : endifOffset);
   // The loop positions are handed through unchanged, so a break inside an if still reaches the
   // enclosing loop.
   ip = emitStatements(ifBlock, code, ip, continuePoint, breakPoint);
   if (elseBlock)
   {
      // Keeps the first block from running on into the else part.
      code[ip++] = Opcode::Jump;
      code[ip++] = start + endifOffset;
      ip = emitStatements(elseBlock, code, ip, continuePoint, breakPoint);
   }
   return ip;
}

U32 LoopStmtNode::sizeStatement(U32 loopDepth)
{
   countLineBreak();
   integer = testExpr->preferredType() == ValueType::Int;
   const ValueType type = integer ? ValueType::Int : ValueType::Float;
   const U32 initSize = initExpr ? initExpr->sizeValue(ValueType::None) : 0;
   // Sized once but emitted twice in a loop that tests first. Its words are therefore added to
   // both loopBlockStartOffset and breakOffset below.
   const U32 testSize = testExpr->sizeValue(type);
   // The depth is raised for the block alone, which is what makes break and continue valid there.
   const U32 blockSize = sizeStatements(loopBlock, loopDepth + 1);
   const U32 endLoopSize = endLoopExpr ? endLoopExpr->sizeValue(ValueType::None) : 0;

   // With init 4, test 5, block 6 and step 3 words, the block starts at 4 + 5 + 2 = 11, continue
   // goes to 17 and break to 17 + 3 + 5 + 2 = 27. In a do loop the top test is missing and the
   // block starts at 4.
   loopBlockStartOffset = initSize + (isDoLoop ? 0 : testSize + 2);
   continueOffset = loopBlockStartOffset + blockSize;
   breakOffset = continueOffset + endLoopSize + testSize + 2;
   return breakOffset;
}

// The outer continue and break positions are ignored, since a loop supplies its own to its block.
U32 LoopStmtNode::emitStatement(U32* code, U32 ip, U32, U32)
{
   const U32 start = ip;
   const ValueType type = integer ? ValueType::Int : ValueType::Float;
   recordLineBreak(U32(lineNumber), ip);
   if (initExpr)
      ip = initExpr->emitValue(code, ip, ValueType::None);
   // The top test skips the loop entirely when it is false at the start. A do loop leaves it out,
   // so its block runs at least once.
   if (!isDoLoop)
   {
      ip = testExpr->emitValue(code, ip, type);
      code[ip++] = integer ? Opcode::JumpIfFalse : Opcode::JumpIfFloatFalse;
      code[ip++] = start + breakOffset;
   }
   // Jumps out of the block can be written before their targets exist, because sizing has already
   // fixed both offsets.
   ip = emitStatements(loopBlock, code, ip, start + continueOffset, start + breakOffset);
   if (endLoopExpr)
      ip = endLoopExpr->emitValue(code, ip, ValueType::None);
   // The same test node is emitted a second time. This works because emitting reads the computed
   // members but does not use them up.
   ip = testExpr->emitValue(code, ip, type);
   code[ip++] = integer ? Opcode::JumpIfTrue : Opcode::JumpIfFloatTrue;
   // Goes back to the block, not to the top test, so a round executes the test only once.
   code[ip++] = start + loopBlockStartOffset;
   return ip;
}

U32 FunctionDeclStmtNode::sizeStatement(U32)
{
   // Constants met from here on go into the function's tables. The switch has to come before the
   // body is sized and be undone after it, otherwise the constants would land in the wrong tables.
   useFunctionTables(true);
   reserveName(fnName);
   reserveName(nameSpace);
   reserveName(package);
   // Counting starts afresh, so sizing the node again would not add to an old count.
   argc = 0;
   for (StmtNode* arg = args; arg; arg = arg->next)
   {
      reserveName(static_cast<VarNode*>(arg)->varName);
      ++argc;
   }
   // Depth 0 because a body cannot break out of a loop that surrounds the declaration.
   const U32 bodySize = sizeStatements(stmts, 0);
   countLineBreak(); // the end of the body
   useFunctionTables(false);

   // The 8 is the instruction, three names, the body flag, the end position and the argument
   // count, plus the closing ReturnVoid. Two arguments and a body of 10 words give 20.
   endOffset = bodySize + argc + 8;
   return endOffset;
}

// Does not switch tables: the constant positions were stored in the nodes while sizing, and
// emitting only copies them.
U32 FunctionDeclStmtNode::emitStatement(U32* code, U32 ip, U32, U32)
{
   const U32 start = ip;
   code[ip++] = Opcode::DeclareFunction;
   code[ip] = nameWord(fnName, ip);
   ++ip;
   code[ip] = nameWord(nameSpace, ip);
   ++ip;
   code[ip] = nameWord(package, ip);
   ++ip;
   // Tells a declaration with statements from an empty one. The closing return is written for
   // both.
   code[ip++] = stmts ? 1 : 0;
   // The position right after the closing ReturnVoid, where the code following the declaration
   // begins.
   code[ip++] = start + endOffset;
   code[ip++] = argc;
   for (StmtNode* arg = args; arg; arg = arg->next)
   {
      code[ip] = nameWord(static_cast<VarNode*>(arg)->varName, ip);
      ++ip;
   }
   // The zero positions are never used: at loop depth 0 a break or continue writes nothing, and
   // loops in the body pass their own.
   ip = emitStatements(stmts, code, ip, 0, 0);
   // Matches the extra line break counted after the body. It carries the line stored in the
   // declaration node.
   recordLineBreak(U32(lineNumber), ip);
   // Ends a body that runs off its last statement without a return of its own.
   code[ip++] = Opcode::ReturnVoid;
   return ip;
}

// ------------------------------------------------------------------------------------------------------------
// Constants and variables

U32 IntNode::sizeValue(ValueType type)
{
   switch (type)
   {
      case ValueType::Int: return 2;
      // Converting to F64 loses nothing, since a double holds any 32-bit integer exactly.
      case ValueType::Float: index = currentFloats().add(F64(value)); return 2;
      case ValueType::String: index = currentStrings().add(value); return 2;
      default: return 0;
   }
}

U32 IntNode::emitValue(U32* code, U32 ip, ValueType type)
{
   // The cast keeps the bit pattern, so -1 becomes 0xFFFFFFFF.
   return emitNumberConstant(code, ip, type, U32(value), index);
}

U32 FloatNode::sizeValue(ValueType type)
{
   switch (type)
   {
      // No table entry is needed, because the truncated value goes straight into the code.
      case ValueType::Int: return 2;
      case ValueType::Float: index = currentFloats().add(value); return 2;
      case ValueType::String: index = currentStrings().add(value); return 2;
      default: return 0;
   }
}

U32 FloatNode::emitValue(U32* code, U32 ip, ValueType type)
{
   // The integer word is worked out for any type but is written only for integer requests.
   return emitNumberConstant(code, ip, type, truncatedWord(value), index);
}

U32 StrConstNode::sizeValue(ValueType type)
{
   // Tested before the type, so a documentation block survives as a bare statement, where an
   // ordinary string would take no words.
   if (doc)
   {
      index = currentStrings().add(str, true, false);
      return 2;
   }
   switch (type)
   {
      case ValueType::String:
         index = currentStrings().add(str, true, tag);
         return 2;
      case ValueType::Int:
         // The text is turned into a number here, with the file and line at hand. Emitting only
         // truncates the stored result.
         fVal = constantNumber(str, fileName, lineNumber);
         return 2;
      case ValueType::Float:
         fVal = constantNumber(str, fileName, lineNumber);
         index = currentFloats().add(fVal);
         return 2;
      default:
         return 0;
   }
}

U32 StrConstNode::emitValue(U32* code, U32 ip, ValueType type)
{
   // Adds no conversion, just as sizeValue counts 2 for any type.
   if (doc)
   {
      code[ip++] = Opcode::DocBlockString;
      code[ip++] = index;
      return ip;
   }
   switch (type)
   {
      case ValueType::String:
         // Only the instruction depends on the tag; the index means a string table position in
         // both cases.
         code[ip++] = tag ? Opcode::TagToString : Opcode::LoadImmString;
         code[ip++] = index;
         break;
      case ValueType::Int:
         code[ip++] = Opcode::LoadImmInt;
         code[ip++] = truncatedWord(fVal);
         break;
      case ValueType::Float:
         code[ip++] = Opcode::LoadImmFloat;
         code[ip++] = index;
         break;
      default:
         break;
   }
   return ip;
}

U32 ConstantNode::sizeValue(ValueType type)
{
   switch (type)
   {
      case ValueType::String:
         // An identifier used as text becomes a name word, so it needs a reservation instead of a
         // string table entry.
         reserveName(value);
         return 2;
      case ValueType::Int:
         fVal = constantNumber(value, fileName, lineNumber);
         return 2;
      case ValueType::Float:
         fVal = constantNumber(value, fileName, lineNumber);
         index = currentFloats().add(fVal);
         return 2;
      default:
         return 0;
   }
}

U32 ConstantNode::emitValue(U32* code, U32 ip, ValueType type)
{
   switch (type)
   {
      case ValueType::String:
         // Paired with the reservation made in the string case of sizeValue.
         code[ip++] = Opcode::LoadImmIdent;
         code[ip] = nameWord(value, ip);
         ++ip;
         break;
      case ValueType::Int:
         code[ip++] = Opcode::LoadImmInt;
         code[ip++] = truncatedWord(fVal);
         break;
      case ValueType::Float:
         code[ip++] = Opcode::LoadImmFloat;
         code[ip++] = index;
         break;
      default:
         break;
   }
   return ip;
}

U32 VarNode::sizeValue(ValueType type)
{
   // Reading a variable for no value is dropped entirely, so its index expression is not evaluated
   // and the name is not reserved.
   if (type == ValueType::None)
      return 0;
   reserveName(varName);
   if (!arrayIndex)
      return 3;
   // The name pair, AdvanceString, the index, RewindString, the select instruction and the load.
   // An integer constant as index gives 2 + 1 + 2 + 1 + 1 + 1 = 8 words.
   return 2 + 1 + arrayIndex->sizeValue(ValueType::String) + 1 + 1 + 1;
}

U32 VarNode::emitValue(U32* code, U32 ip, ValueType type)
{
   if (type == ValueType::None)
      return ip;
   if (!arrayIndex)
   {
      // Reads use the select instructions without Create in their name; assignments use the
      // creating ones.
      code[ip++] = Opcode::SetVar;
      code[ip] = nameWord(varName, ip);
      ++ip;
   }
   else
   {
      code[ip++] = Opcode::LoadImmIdent;
      code[ip] = nameWord(varName, ip);
      ++ip;
      code[ip++] = Opcode::AdvanceString;
      ip = arrayIndex->emitValue(code, ip, ValueType::String);
      code[ip++] = Opcode::RewindString;
      code[ip++] = Opcode::SetVarIndexed;
   }
   // The load delivers the requested type directly, so no conversion word follows, and none was
   // counted.
   switch (type)
   {
      case ValueType::Int: code[ip++] = Opcode::LoadVarInt; break;
      case ValueType::Float: code[ip++] = Opcode::LoadVarFloat; break;
      default: code[ip++] = Opcode::LoadVarString; break;
   }
   return ip;
}

// ------------------------------------------------------------------------------------------------------------
// Assignments

U32 AssignExprNode::sizeValue(ValueType type)
{
   // The value's own preference comes first, then the requested type, then String. In "%a = %b;"
   // both of the first two are None, so the value is copied as a string: 3 + 2 + 1 words and 1 to
   // drop the result, 7 in all.
   subType = expr->preferredType();
   if (subType == ValueType::None)
      subType = type;
   if (subType == ValueType::None)
      subType = ValueType::String;

   // The value is sized before the variable name, in the same order as it is emitted.
   U32 size = expr->sizeValue(subType);
   reserveName(varName);
   if (!arrayIndex)
      size += 2;
   else
   {
      if (subType == ValueType::String)
         size += 1; // keeps the value below the array name being built
      // The same five parts as in sizeVariableCreate. The string case is wrapped in two more
      // words.
      size += 2 + 1 + arrayIndex->sizeValue(ValueType::String) + 1 + 1;
      if (subType == ValueType::String)
         size += 1;
   }
   // The 1 is the save instruction. The saved value remains as the result, hence the possible
   // conversion.
   return size + 1 + conversionSize(subType, type);
}

U32 AssignExprNode::emitValue(U32* code, U32 ip, ValueType type)
{
   // The value is computed before the variable is selected, because the expression may select
   // other variables on its way.
   ip = expr->emitValue(code, ip, subType);
   if (!arrayIndex)
   {
      code[ip++] = Opcode::SetVarCreate;
      code[ip] = nameWord(varName, ip);
      ++ip;
   }
   else
   {
      // Only string values need this: the array name is built in the same string buffer and would
      // otherwise overwrite the value.
      if (subType == ValueType::String)
         code[ip++] = Opcode::AdvanceString;
      code[ip++] = Opcode::LoadImmIdent;
      code[ip] = nameWord(varName, ip);
      ++ip;
      code[ip++] = Opcode::AdvanceString;
      ip = arrayIndex->emitValue(code, ip, ValueType::String);
      code[ip++] = Opcode::RewindString;
      code[ip++] = Opcode::SetVarIndexedCreate;
      // Undoes the AdvanceString above, so that the save finds the value again and not the array
      // name.
      if (subType == ValueType::String)
         code[ip++] = Opcode::TerminateRewindString;
   }
   // subType cannot be None here; sizeValue has replaced it by a definite type.
   switch (subType)
   {
      case ValueType::Int: code[ip++] = Opcode::SaveVarInt; break;
      case ValueType::Float: code[ip++] = Opcode::SaveVarFloat; break;
      default: code[ip++] = Opcode::SaveVarString; break;
   }
   return emitConversion(code, ip, subType, type);
}

ValueType AssignOpExprNode::preferredType()
{
   // A parent may ask for the type before the node is sized, so the fields are worked out here as
   // well.
   assignOperator(op, &operand, &subType);
   return subType;
}

U32 AssignOpExprNode::sizeValue(ValueType type)
{
   assignOperator(op, &operand, &subType);
   U32 size = expr->sizeValue(subType);
   size += sizeVariableCreate(varName, arrayIndex);
   // The 3 words are load, operator and save. For "%x += 2;" this gives 2 for the constant, 2 for
   // the variable, 3 here and 1 to drop the result: 8.
   return size + 3 + conversionSize(subType, type);
}

U32 AssignOpExprNode::emitValue(U32* code, U32 ip, ValueType type)
{
   // The right side goes first and the variable's old value is loaded last. This matches the
   // operand order of the binary nodes, which emit right before left.
   ip = expr->emitValue(code, ip, subType);
   ip = emitVariableCreate(code, ip, varName, arrayIndex);
   code[ip++] = subType == ValueType::Float ? Opcode::LoadVarFloat : Opcode::LoadVarInt;
   code[ip++] = operand;
   code[ip++] = subType == ValueType::Float ? Opcode::SaveVarFloat : Opcode::SaveVarInt;
   return emitConversion(code, ip, subType, type);
}

// ------------------------------------------------------------------------------------------------------------
// Operators

U32 FloatBinaryExprNode::sizeValue(ValueType type)
{
   // Sized in emission order, right before left.
   return right->sizeValue(ValueType::Float) + left->sizeValue(ValueType::Float) + 1 +
          conversionSize(ValueType::Float, type);
}

U32 FloatBinaryExprNode::emitValue(U32* code, U32 ip, ValueType type)
{
   // The right operand is emitted first and the left one last. Order matters for subtraction and
   // division, so swapping these two lines would change results.
   ip = right->emitValue(code, ip, ValueType::Float);
   ip = left->emitValue(code, ip, ValueType::Float);
   switch (op)
   {
      case Scanner::Plus: code[ip++] = Opcode::FloatAdd; break;
      case Scanner::Minus: code[ip++] = Opcode::FloatSub; break;
      case Scanner::Star: code[ip++] = Opcode::FloatMul; break;
      // Division is the fallback, so a new operator has to get its own case above.
      default: code[ip++] = Opcode::FloatDiv; break;
   }
   return emitConversion(code, ip, ValueType::Float, type);
}

U32 FloatUnaryExprNode::sizeValue(ValueType type)
{
   return expr->sizeValue(ValueType::Float) + 1 + conversionSize(ValueType::Float, type);
}

U32 FloatUnaryExprNode::emitValue(U32* code, U32 ip, ValueType type)
{
   ip = expr->emitValue(code, ip, ValueType::Float);
   // Written without a look at op, so negation is the only operator this node can stand for.
   code[ip++] = Opcode::FloatNeg;
   return emitConversion(code, ip, ValueType::Float, type);
}

U32 IntUnaryExprNode::sizeValue(ValueType type)
{
   integer = true;
   // Only ! may use a float operand. For !0.5 the float test sees a nonzero value, whereas an
   // integer operand would be cut to 0 and give the opposite result. A variable prefers None and
   // is therefore read as an integer.
   if (op == Scanner::Bang)
   {
      const ValueType prefer = expr->preferredType();
      if (prefer == ValueType::Float || prefer == ValueType::String)
         integer = false;
   }
   return expr->sizeValue(integer ? ValueType::Int : ValueType::Float) + 1 + conversionSize(ValueType::Int, type);
}

U32 IntUnaryExprNode::emitValue(U32* code, U32 ip, ValueType type)
{
   ip = expr->emitValue(code, ip, integer ? ValueType::Int : ValueType::Float);
   // The instruction has to fit the operand type chosen while sizing, which is why the flag is
   // read and not derived again.
   if (op == Scanner::Bang)
      code[ip++] = integer ? Opcode::IntNot : Opcode::FloatNot;
   else
      code[ip++] = Opcode::IntComplement;
   return emitConversion(code, ip, ValueType::Int, type);
}

void IntBinaryExprNode::computeOperand()
{
   // Comparisons use floats, so 1.5 < 1.7 is not decided on truncated values. Their result is an
   // integer nevertheless.
   subType = ValueType::Float;
   switch (op)
   {
      case Scanner::Less: operand = Opcode::FloatLess; return;
      case Scanner::Greater: operand = Opcode::FloatGreater; return;
      case Scanner::OpLe: operand = Opcode::FloatLessEqual; return;
      case Scanner::OpGe: operand = Opcode::FloatGreaterEqual; return;
      case Scanner::OpEq: operand = Opcode::FloatEqual; return;
      case Scanner::OpNe: operand = Opcode::FloatNotEqual; return;
      default: break;
   }
   // The remaining operators need integer operands, and the logical ones are compiled as jumps
   // that keep the tested value when taken.
   subType = ValueType::Int;
   switch (op)
   {
      case Scanner::Percent: operand = Opcode::IntMod; return;
      case Scanner::Amp: operand = Opcode::IntAnd; return;
      case Scanner::Bar: operand = Opcode::IntOr; return;
      case Scanner::Caret: operand = Opcode::IntXor; return;
      case Scanner::OpShl: operand = Opcode::IntShiftLeft; return;
      case Scanner::OpShr: operand = Opcode::IntShiftRight; return;
      case Scanner::OpAnd: operand = Opcode::JumpIfFalseKeep; return;
      case Scanner::OpOr: operand = Opcode::JumpIfTrueKeep; return;
      default: operand = Opcode::Invalid; return;
   }
}

U32 IntBinaryExprNode::sizeValue(ValueType type)
{
   // Must run first: subType is used below, and emitValue reads both fields without computing
   // them.
   computeOperand();
   // The logical operators size the left side first because it is evaluated first. The 2 is the
   // jump and its target, so two plain variables take 3 + 2 + 3 = 8 words as an integer.
   if (op == Scanner::OpAnd || op == Scanner::OpOr)
      return left->sizeValue(ValueType::Int) + 2 + right->sizeValue(ValueType::Int) +
             conversionSize(ValueType::Int, type);
   return right->sizeValue(subType) + left->sizeValue(subType) + 1 + conversionSize(ValueType::Int, type);
}

U32 IntBinaryExprNode::emitValue(U32* code, U32 ip, ValueType type)
{
   if (op == Scanner::OpAnd || op == Scanner::OpOr)
   {
      ip = left->emitValue(code, ip, ValueType::Int);
      code[ip++] = operand;
      // Leaves the target word open, as the length of the right side is not known here; it is
      // filled in after the right side is written.
      const U32 jumpTarget = ip++;
      ip = right->emitValue(code, ip, ValueType::Int);
      // The target lies before the conversion word, so the result is converted whether or not the
      // right side was skipped.
      code[jumpTarget] = ip;
   }
   else
   {
      // Same operand order as in FloatBinaryExprNode, which matters for %, the shifts and the
      // ordering comparisons.
      ip = right->emitValue(code, ip, subType);
      ip = left->emitValue(code, ip, subType);
      code[ip++] = operand;
   }
   return emitConversion(code, ip, ValueType::Int, type);
}

U32 StreqExprNode::sizeValue(ValueType type)
{
   // One word separates the strings, one compares them and one more negates for eq false. Two
   // plain variables compared for inequality take 3 + 1 + 3 + 1 + 1 = 9 words.
   return left->sizeValue(ValueType::String) + 1 + right->sizeValue(ValueType::String) + 1 + (eq ? 0 : 1) +
          conversionSize(ValueType::Int, type);
}

U32 StreqExprNode::emitValue(U32* code, U32 ip, ValueType type)
{
   ip = left->emitValue(code, ip, ValueType::String);
   // Keeps the left string while the right one is built behind it; the comparison needs both.
   code[ip++] = Opcode::AdvanceStringNull;
   ip = right->emitValue(code, ip, ValueType::String);
   code[ip++] = Opcode::CompareString;
   // There is no separate instruction for "not equal"; the integer result is simply negated.
   if (!eq)
      code[ip++] = Opcode::IntNot;
   return emitConversion(code, ip, ValueType::Int, type);
}

U32 StrcatExprNode::sizeValue(ValueType type)
{
   // With an appended character the advance takes two words, the instruction and the character,
   // instead of one.
   return left->sizeValue(ValueType::String) + (appendChar ? 2 : 1) + right->sizeValue(ValueType::String) + 1 +
          conversionSize(ValueType::String, type);
}

U32 StrcatExprNode::emitValue(U32* code, U32 ip, ValueType type)
{
   ip = left->emitValue(code, ip, ValueType::String);
   if (appendChar)
   {
      code[ip++] = Opcode::AdvanceStringAppendChar;
      code[ip++] = U32(appendChar);
   }
   else
      code[ip++] = Opcode::AdvanceString;
   ip = right->emitValue(code, ip, ValueType::String);
   // Goes back to the start of the left part, so that both parts read as one string.
   code[ip++] = Opcode::RewindString;
   return emitConversion(code, ip, ValueType::String, type);
}

U32 CommaCatExprNode::sizeValue(ValueType type)
{
   // Warned about here and not while emitting, so the message does not come twice for a node that
   // goes through both passes. Requests for None or String stay silent.
   if (type == ValueType::Int || type == ValueType::Float)
      Con::warnf("%s (%d): converting comma string to a number... probably wrong.", printableFile(fileName),
                 lineNumber);
   return left->sizeValue(ValueType::String) + 1 + right->sizeValue(ValueType::String) + 1 +
          conversionSize(ValueType::String, type);
}

U32 CommaCatExprNode::emitValue(U32* code, U32 ip, ValueType type)
{
   ip = left->emitValue(code, ip, ValueType::String);
   code[ip++] = Opcode::AdvanceStringComma;
   ip = right->emitValue(code, ip, ValueType::String);
   code[ip++] = Opcode::RewindString;
   return emitConversion(code, ip, ValueType::String, type);
}

U32 ConditionalExprNode::sizeValue(ValueType type)
{
   // Chosen as for an if statement: float unless the test prefers an integer.
   integer = testExpr->preferredType() == ValueType::Int;
   // The 4 words are two jumps with their targets. No conversion is added, because both branches
   // are asked for the requested type and deliver it themselves.
   return testExpr->sizeValue(integer ? ValueType::Int : ValueType::Float) + trueExpr->sizeValue(type) +
          falseExpr->sizeValue(type) + 4;
}

U32 ConditionalExprNode::emitValue(U32* code, U32 ip, ValueType type)
{
   ip = testExpr->emitValue(code, ip, integer ? ValueType::Int : ValueType::Float);
   code[ip++] = integer ? Opcode::JumpIfFalse : Opcode::JumpIfFloatFalse;
   // Reserved now and filled in once the second branch's start is known. With a test of 3 words
   // and branches of 2 each, starting at 0, this is word 4 and receives 9.
   const U32 falseJump = ip++;
   ip = trueExpr->emitValue(code, ip, type);
   code[ip++] = Opcode::Jump;
   // Word 8 in the same example; it receives 11, the position after the second branch.
   const U32 endJump = ip++;
   code[falseJump] = ip;
   ip = falseExpr->emitValue(code, ip, type);
   code[endJump] = ip;
   return ip;
}

// ------------------------------------------------------------------------------------------------------------
// Calls

U32 FuncCallExprNode::sizeValue(ValueType type)
{
   reserveName(funcName);
   reserveName(nameSpace);
   // Starts at 1 for PushFrame; an argument adds its string value and a Push.
   U32 size = 1;
   for (StmtNode* arg = args; arg; arg = arg->next)
      size += static_cast<ExprNode*>(arg)->sizeValue(ValueType::String) + 1;
   // The 4 words are the call instruction, two names and the call type. A call with two integer
   // constants used as a statement takes 1 + 3 + 3 + 4 + 1 = 12.
   return size + 4 + conversionSize(ValueType::String, type);
}

U32 FuncCallExprNode::emitValue(U32* code, U32 ip, ValueType type)
{
   code[ip++] = Opcode::PushFrame;
   for (StmtNode* arg = args; arg; arg = arg->next)
   {
      ip = static_cast<ExprNode*>(arg)->emitValue(code, ip, ValueType::String);
      code[ip++] = Opcode::Push;
   }
   // Plain calls get the resolving instruction; method and parent calls do not. The call type is
   // written in either case.
   code[ip++] = callType == CallType::FunctionCall ? Opcode::CallResolve : Opcode::Call;
   code[ip] = nameWord(funcName, ip);
   ++ip;
   code[ip] = nameWord(nameSpace, ip);
   ++ip;
   code[ip++] = callType;
   return emitConversion(code, ip, ValueType::String, type);
}

U32 AssertCallExprNode::sizeValue(ValueType)
{
   // Entered untagged, and only its index goes into the code.
   messageIndex = currentStrings().add(message, true, false);
   // The requested type is ignored, so no conversion is counted even when a parent asks for a
   // value.
   return testExpr->sizeValue(ValueType::Int) + 2;
}

U32 AssertCallExprNode::emitValue(U32* code, U32 ip, ValueType)
{
   ip = testExpr->emitValue(code, ip, ValueType::Int);
   code[ip++] = Opcode::Assert;
   code[ip++] = messageIndex;
   return ip;
}

U32 TTagDerefNode::sizeValue(ValueType)
{
   return 0;
}

U32 TTagDerefNode::emitValue(U32*, U32 ip, ValueType)
{
   return ip;
}

// ------------------------------------------------------------------------------------------------------------
// Fields

U32 SlotAccessNode::sizeValue(ValueType type)
{
   // Skips the object and index expressions too, so calls inside them do not run when the value is
   // unused.
   if (type == ValueType::None)
      return 0;
   U32 size = 0;
   // The 1 is the AdvanceString that protects the index while the object's string is built.
   if (arrayExpr)
      size += arrayExpr->sizeValue(ValueType::String) + 1;
   size += objectExpr->sizeValue(ValueType::String) + 1;
   reserveName(slotName);
   size += 2;
   if (arrayExpr)
      size += 2;
   // The last word is the load. As a string, "%obj.field" takes 3 + 1 + 2 + 1 = 7 words, and an
   // integer constant as index adds 3 and 2, giving 12.
   return size + 1;
}

U32 SlotAccessNode::emitValue(U32* code, U32 ip, ValueType type)
{
   if (type == ValueType::None)
      return ip;
   if (arrayExpr)
   {
      // The index is evaluated before the object. It is needed again only after the field is
      // selected.
      ip = arrayExpr->emitValue(code, ip, ValueType::String);
      code[ip++] = Opcode::AdvanceString;
   }
   ip = objectExpr->emitValue(code, ip, ValueType::String);
   code[ip++] = Opcode::SetObject;
   code[ip++] = Opcode::SetField;
   code[ip] = nameWord(slotName, ip);
   ++ip;
   if (arrayExpr)
   {
      // Returns to the index text saved above, which SetFieldIndex then uses.
      code[ip++] = Opcode::TerminateRewindString;
      code[ip++] = Opcode::SetFieldIndex;
   }
   switch (type)
   {
      case ValueType::Int: code[ip++] = Opcode::LoadFieldInt; break;
      case ValueType::Float: code[ip++] = Opcode::LoadFieldFloat; break;
      default: code[ip++] = Opcode::LoadFieldString; break;
   }
   return ip;
}

U32 InternalSlotAccessNode::sizeValue(ValueType type)
{
   if (type == ValueType::None)
      return 0;
   // The 2 at the end is the lookup instruction and its recurse flag.
   return objectExpr->sizeValue(ValueType::String) + 1 + slotExpr->sizeValue(ValueType::String) + 2 +
          conversionSize(ValueType::Int, type);
}

U32 InternalSlotAccessNode::emitValue(U32* code, U32 ip, ValueType type)
{
   if (type == ValueType::None)
      return ip;
   ip = objectExpr->emitValue(code, ip, ValueType::String);
   // The outer object is selected before the inner name is built, so the two strings need no
   // advance and rewind between them.
   code[ip++] = Opcode::SetObject;
   ip = slotExpr->emitValue(code, ip, ValueType::String);
   code[ip++] = Opcode::SetObjectInternal;
   code[ip++] = recurse ? 1 : 0;
   return emitConversion(code, ip, ValueType::Int, type);
}

U32 SlotAssignNode::sizeValue(ValueType type)
{
   // Only the head of a braced value list is compiled; the chain is not walked here or in
   // emitValue.
   U32 size = valueExpr->sizeValue(ValueType::String) + 1;
   if (arrayExpr)
      size += arrayExpr->sizeValue(ValueType::String) + 1;
   // Selecting the object takes a string and one word, or just one word for the object under
   // construction.
   if (objectExpr)
      size += objectExpr->sizeValue(ValueType::String) + 1;
   else
      size += 1;
   reserveName(slotName);
   size += 2;
   if (arrayExpr)
      size += 2;
   // The rewind to the value and the save. A field "name = "x";" in a declaration takes 3 + 1 + 2
   // + 2 = 8 words, and 1 more to drop the result.
   size += 2;
   if (typeID != -1)
      size += 2;
   return size + conversionSize(ValueType::String, type);
}

U32 SlotAssignNode::emitValue(U32* code, U32 ip, ValueType type)
{
   // The value goes in first, then the index, then the object. Strings are taken back in reverse,
   // so the order of the two advances and the two rewinds belongs together.
   ip = valueExpr->emitValue(code, ip, ValueType::String);
   code[ip++] = Opcode::AdvanceString;
   if (arrayExpr)
   {
      ip = arrayExpr->emitValue(code, ip, ValueType::String);
      code[ip++] = Opcode::AdvanceString;
   }
   if (objectExpr)
   {
      ip = objectExpr->emitValue(code, ip, ValueType::String);
      code[ip++] = Opcode::SetObject;
   }
   else
      code[ip++] = Opcode::SetObjectNew;
   code[ip++] = Opcode::SetField;
   code[ip] = nameWord(slotName, ip);
   ++ip;
   if (arrayExpr)
   {
      // Uncovers the index, which was stored above the value.
      code[ip++] = Opcode::TerminateRewindString;
      code[ip++] = Opcode::SetFieldIndex;
   }
   // Uncovers the value for the save. It is needed without an index too, because building the
   // value was followed by an advance.
   code[ip++] = Opcode::TerminateRewindString;
   code[ip++] = Opcode::SaveFieldString;
   // Comes after the save and refers to the field that is still selected.
   if (typeID != -1)
   {
      code[ip++] = Opcode::SetFieldType;
      code[ip++] = U32(typeID);
   }
   return emitConversion(code, ip, ValueType::String, type);
}

ValueType SlotAssignOpNode::preferredType()
{
   // Makes the result valid even before the node is sized.
   assignOperator(op, &operand, &subType);
   return subType;
}

U32 SlotAssignOpNode::sizeValue(ValueType type)
{
   assignOperator(op, &operand, &subType);
   // The value is a number, so it needs no AdvanceString, unlike in SlotAssignNode.
   U32 size = valueExpr->sizeValue(subType);
   if (arrayExpr)
      size += arrayExpr->sizeValue(ValueType::String) + 1;
   size += objectExpr->sizeValue(ValueType::String) + 1;
   reserveName(slotName);
   size += 2;
   if (arrayExpr)
      size += 2;
   // Load, operator and save. "%o.n += 1;" takes 2 + 4 + 2 + 3 = 11 words and 1 to drop the
   // result.
   return size + 3 + conversionSize(subType, type);
}

U32 SlotAssignOpNode::emitValue(U32* code, U32 ip, ValueType type)
{
   // Computed before the object is selected, since the expression may itself select objects and
   // fields.
   ip = valueExpr->emitValue(code, ip, subType);
   if (arrayExpr)
   {
      ip = arrayExpr->emitValue(code, ip, ValueType::String);
      code[ip++] = Opcode::AdvanceString;
   }
   ip = objectExpr->emitValue(code, ip, ValueType::String);
   code[ip++] = Opcode::SetObject;
   code[ip++] = Opcode::SetField;
   code[ip] = nameWord(slotName, ip);
   ++ip;
   if (arrayExpr)
   {
      code[ip++] = Opcode::TerminateRewindString;
      code[ip++] = Opcode::SetFieldIndex;
   }
   // Load, operator and save must agree on subType. No expression is compiled between the
   // selection and the save, so the field stays selected.
   code[ip++] = subType == ValueType::Float ? Opcode::LoadFieldFloat : Opcode::LoadFieldInt;
   code[ip++] = operand;
   code[ip++] = subType == ValueType::Float ? Opcode::SaveFieldFloat : Opcode::SaveFieldInt;
   return emitConversion(code, ip, subType, type);
}

// ------------------------------------------------------------------------------------------------------------
// Object declarations

U32 ObjectDeclNode::sizeValue(ValueType type)
{
   // The 2 is the placeholder load, which belongs to the outermost object only.
   return 2 + sizeObject(true) + conversionSize(ValueType::Int, type);
}

U32 ObjectDeclNode::emitValue(U32* code, U32 ip, ValueType type)
{
   code[ip++] = Opcode::LoadImmInt;
   code[ip++] = 0; // the group id placeholder of the outermost object
   ip = emitObject(code, ip, true);
   return emitConversion(code, ip, ValueType::Int, type);
}

U32 ObjectDeclNode::sizeObject(bool root)
{
   U32 size = 1;
   size += classNameExpr->sizeValue(ValueType::String) + 1;
   size += objectNameExpr->sizeValue(ValueType::String) + 1;
   for (StmtNode* arg = argList; arg; arg = arg->next)
      size += static_cast<ExprNode*>(arg)->sizeValue(ValueType::String) + 1;
   reserveName(parentObject);
   // CreateObject, the parent name, three flags, the line and the failure position.
   size += 7;
   for (StmtNode* slot = slotDecls; slot; slot = slot->next)
      size += static_cast<ExprNode*>(slot)->sizeValue(ValueType::None);
   size += 2;
   for (StmtNode* sub = subObjects; sub; sub = sub->next)
      size += static_cast<ObjectDeclNode*>(sub)->sizeObject(false);
   size += 2;
   // Taken just before the final word, so it points at FinishObject. With constants for class and
   // name and nothing else, that is 1 + 3 + 3 + 7 + 2 + 2 = 18, and the size is 19.
   failOffset = size;
   // root only alters flag values while emitting; the word count is the same for nested objects.
   VARNOK_UNUSED(root);
   return size + 1;
}

U32 ObjectDeclNode::emitObject(U32* code, U32 ip, bool root)
{
   // Taken after the placeholder has been written, because failOffset is counted from PushFrame.
   const U32 start = ip;
   code[ip++] = Opcode::PushFrame;
   ip = classNameExpr->emitValue(code, ip, ValueType::String);
   code[ip++] = Opcode::Push;
   ip = objectNameExpr->emitValue(code, ip, ValueType::String);
   code[ip++] = Opcode::Push;
   for (StmtNode* arg = argList; arg; arg = arg->next)
   {
      ip = static_cast<ExprNode*>(arg)->emitValue(code, ip, ValueType::String);
      code[ip++] = Opcode::Push;
   }
   code[ip++] = Opcode::CreateObject;
   code[ip] = nameWord(parentObject, ip);
   ++ip;
   code[ip++] = isDatablock ? 1 : 0;
   code[ip++] = isClassNameInternal ? 1 : 0;
   code[ip++] = isSingleton ? 1 : 0;
   code[ip++] = U32(lineNumber);
   // A jump there skips the fields, AddObject, the child objects and EndObject but still reaches
   // FinishObject, which closes the frame's block.
   code[ip++] = start + failOffset;
   // Fields are compiled for no value, and they are written before AddObject so that they are set
   // by the time the object is added.
   for (StmtNode* slot = slotDecls; slot; slot = slot->next)
      ip = static_cast<ExprNode*>(slot)->emitValue(code, ip, ValueType::None);
   code[ip++] = Opcode::AddObject;
   code[ip++] = root ? 1 : 0;
   // Children follow their parent's AddObject and lie inside its block, so a failed parent skips
   // them as well. Each has its own failure position.
   for (StmtNode* sub = subObjects; sub; sub = sub->next)
      ip = static_cast<ObjectDeclNode*>(sub)->emitObject(code, ip, false);
   code[ip++] = Opcode::EndObject;
   // Set for datablocks at any level, unlike the AddObject flag, which depends on root alone.
   code[ip++] = (root || isDatablock) ? 1 : 0;
   code[ip++] = Opcode::FinishObject;
   return ip;
}
