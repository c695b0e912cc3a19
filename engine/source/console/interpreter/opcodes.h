// The byte-code instruction set of compiled scripts: opcode numbers, operand layouts and call types.
//
// Code is a flat array of 32-bit words: an opcode word followed by its inline operands. The numbers are part
// of the compiled-file format and never change. Operands of kind Name hold an identifier word (see
// identTable.h): 0 for "no name", else the 32-bit index of an interned name. In a compiled file name words are
// 0 and the file's name records put them back on load. The Entry operand of Call is a name word (the namespace)
// for method and parent calls, which are compiled as Call; for a function call it holds whatever the
// interpreter stored there when CallResolve resolved the function and rewrote itself into Call (an index
// into the interpreter's own table of entries), so a Call with call type FunctionCall never comes from a file.
//
// Stacks: I (64-bit integers), F (64-bit floats), S (strings, current string S.cur). Two-operand instructions
// find the LEFT operand on top and the RIGHT operand beneath it; the code generator compiles the right one
// first.
#pragma once

#include "platform/types.h"

namespace Opcode
{
   enum Value : U32
   {
      // DeclareFunction fn, namespace, package, hasBody, end, argc, argc x parameter name. Defines the script
      // function (entry point: the index of the first operand) unless calls are disabled; jumps to end.
      DeclareFunction = 0,
      // CreateObject parent, datablock, internal, singleton, line, fail. Creates the object of the current
      // argument frame; jumps to fail on failure.
      CreateObject = 1,
      AddObject = 2,    ///< placeAtRoot: register and place the object under construction; its id goes on I
      EndObject = 3,    ///< placeAtRoot: pops I when placeAtRoot is 0
      FinishObject = 4, ///< restores the object under construction and fail target of the matching CreateObject

      JumpIfFloatFalse = 5, ///< ip: pop F, jump if 0
      JumpIfFalse = 6,      ///< ip: pop I, jump if 0
      JumpIfFloatTrue = 7,  ///< ip: pop F, jump if not 0
      JumpIfTrue = 8,       ///< ip: pop I, jump if not 0
      JumpIfFalseKeep = 9,  ///< ip: if I[t] is 0 jump and keep it, else pop it
      JumpIfTrueKeep = 10,  ///< ip: if I[t] is not 0 jump and keep it, else pop it
      Jump = 11,            ///< ip
      Return = 12,          ///< return S.cur
      ReturnVoid = 13,      ///< S.cur := "", return

      FloatEqual = 14, ///< pop two floats, push left == right on I (likewise 15-19)
      FloatGreater = 15,
      FloatGreaterEqual = 16,
      FloatLess = 17,
      FloatLessEqual = 18,
      FloatNotEqual = 19,

      IntXor = 20,
      IntMod = 21, ///< signed 64-bit remainder; 0 when right is 0
      IntAnd = 22,
      IntOr = 23,
      IntNot = 24,        ///< I[t] := I[t] == 0
      FloatNot = 25,      ///< pop F, push (value == 0) on I
      IntComplement = 26, ///< I[t] := ~I[t] (64 bits)
      IntShiftRight = 27, ///< arithmetic shift of the 64-bit value
      IntShiftLeft = 28,
      LogicalAnd = 29, ///< never emitted: "&&" short-circuits through JumpIfFalseKeep
      LogicalOr = 30,  ///< never emitted: "||" short-circuits through JumpIfTrueKeep

      FloatAdd = 31,
      FloatSub = 32,
      FloatMul = 33,
      FloatDiv = 34,
      FloatNeg = 35,

      SetVar = 36,              ///< name: make the variable current without creating it
      SetVarCreate = 37,        ///< name: the same, creating it when missing
      SetVarIndexed = 38,       ///< intern S.cur (the built array-variable name), then as SetVar
      SetVarIndexedCreate = 39, ///< intern S.cur, then as SetVarCreate
      LoadVarInt = 40,
      LoadVarFloat = 41,
      LoadVarString = 42,
      SaveVarInt = 43,    ///< low 32 bits of I[t], not popped
      SaveVarFloat = 44,  ///< F[t] rounded to 32-bit float, not popped
      SaveVarString = 45, ///< S.cur

      SetObject = 46,         ///< current object := the object named by S.cur (previous object := current)
      SetObjectNew = 47,      ///< current object := the object under construction
      SetObjectInternal = 48, ///< recursive: push the id of the child with internal name S.cur on I
      SetField = 49,          ///< name: previous field := current; current field := name, index ""
      SetFieldIndex = 50,     ///< current index := S.cur (at most 255 bytes)
      SetFieldType = 51,      ///< type: declare the type of the current field of the current object
      LoadFieldInt = 52,
      LoadFieldFloat = 53,
      LoadFieldString = 54,
      SaveFieldInt = 55,
      SaveFieldFloat = 56,
      SaveFieldString = 57,

      StringToInt = 58,
      StringToFloat = 59,
      StringToNone = 60,
      FloatToInt = 61,
      FloatToString = 62,
      FloatToNone = 63,
      IntToFloat = 64,
      IntToString = 65,
      IntToNone = 66,

      LoadImmInt = 67,     ///< int: pushed zero-extended on I
      LoadImmFloat = 68,   ///< flt: index into the float table in use
      TagToString = 69,    ///< str: turns itself into LoadImmString and the text into a tag reference
      LoadImmString = 70,  ///< str: byte offset into the string table in use
      DocBlockString = 71, ///< str: pending documentation
      LoadImmIdent = 72,   ///< name: S.cur := the name

      CallResolve = 73, ///< fn, namespace, callType: resolves once, then rewrites itself into Call
      Call = 74,        ///< fn, entry, callType

      AdvanceString = 75,
      AdvanceStringAppendChar = 76, ///< char
      AdvanceStringComma = 77,
      AdvanceStringNull = 78,
      RewindString = 79,
      TerminateRewindString = 80,
      CompareString = 81,
      Push = 82,
      PushFrame = 83,

      Assert = 84, ///< str message: pop I; a 0 raises a script assertion
      Break = 85,  ///< breakpoint: reports, then runs the opcode it replaced

      /// Not an instruction: the code generator's mark for a conversion that does not exist, and the
      /// line-break lookup's answer when no line is known. Opcode words of 86 and above leave the current
      /// function or file as Return does, without setting S.cur.
      Invalid = 86,
   };

   /// The kinds of inline operand words.
   enum OperandKind : U8
   {
      Ip,    ///< absolute index into the same code array
      Name,  ///< identifier word
      Str,   ///< byte offset into the string table in use (global outside functions, function table inside)
      Flt,   ///< index into the float table in use
      Int,   ///< literal 32-bit value
      Char,  ///< byte value
      Bool,  ///< 0 or 1
      Type,  ///< console type id
      Line,  ///< source line number
      Entry, ///< Call's namespace name word, or the entry a resolved function call stored there
   };

   /// The instruction's name as written in the instruction set ("Invalid" for 86 and above).
   const char* name(U32 opcode);

   /// The operand kinds of an instruction, in order; *count receives how many. DeclareFunction lists its six
   /// fixed operands; its argc parameter names follow them.
   const OperandKind* operands(U32 opcode, U32* count);

   /// The number of words of the instruction at ip (opcode plus operands), or 0 when the opcode is 86 or
   /// above or the instruction does not fit in codeSize words.
   U32 instructionLength(const U32* code, U32 codeSize, U32 ip);
}

/// How a call instruction finds its function.
namespace CallType
{
   enum Value : U32
   {
      FunctionCall = 0,
      MethodCall = 1, ///< the first argument is the object
      ParentCall = 2, ///< the same function in the parent namespace of the function being run
   };
}
