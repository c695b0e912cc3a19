// Instruction names and operand layouts of the byte-code instruction set.
#include "console/interpreter/opcodes.h"

namespace Opcode
{
   namespace
   {
      // The table row of one instruction: its printable name and the operand words that follow its
      // opcode in the code.
      struct Layout
      {
         const char* name;
         // The fixed operands only; the parameter names that trail a DeclareFunction are not
         // counted here.
         U8 count;
         // Six is the longest layout in the table. Entries from count onwards are zero-filled and
         // carry no meaning, so readers must stop at count.
         OperandKind kinds[6];
      };

      // Indexed directly by opcode, so the rows must stand in the order of the opcode values. A
      // row left out would still compile: the later rows would shift onto the wrong opcodes and
      // the last one would have a null name.
      const Layout sLayouts[Invalid] = {
         {"DeclareFunction", 6, {Name, Name, Name, Bool, Ip, Int}},
         {"CreateObject", 6, {Name, Bool, Bool, Bool, Line, Ip}},
         {"AddObject", 1, {Bool}},
         {"EndObject", 1, {Bool}},
         {"FinishObject", 0, {}},
         {"JumpIfFloatFalse", 1, {Ip}},
         {"JumpIfFalse", 1, {Ip}},
         {"JumpIfFloatTrue", 1, {Ip}},
         {"JumpIfTrue", 1, {Ip}},
         {"JumpIfFalseKeep", 1, {Ip}},
         {"JumpIfTrueKeep", 1, {Ip}},
         {"Jump", 1, {Ip}},
         {"Return", 0, {}},
         {"ReturnVoid", 0, {}},
         {"FloatEqual", 0, {}},
         {"FloatGreater", 0, {}},
         {"FloatGreaterEqual", 0, {}},
         {"FloatLess", 0, {}},
         {"FloatLessEqual", 0, {}},
         {"FloatNotEqual", 0, {}},
         {"IntXor", 0, {}},
         {"IntMod", 0, {}},
         {"IntAnd", 0, {}},
         {"IntOr", 0, {}},
         {"IntNot", 0, {}},
         {"FloatNot", 0, {}},
         {"IntComplement", 0, {}},
         {"IntShiftRight", 0, {}},
         {"IntShiftLeft", 0, {}},
         {"LogicalAnd", 0, {}},
         {"LogicalOr", 0, {}},
         {"FloatAdd", 0, {}},
         {"FloatSub", 0, {}},
         {"FloatMul", 0, {}},
         {"FloatDiv", 0, {}},
         {"FloatNeg", 0, {}},
         {"SetVar", 1, {Name}},
         {"SetVarCreate", 1, {Name}},
         {"SetVarIndexed", 0, {}},
         {"SetVarIndexedCreate", 0, {}},
         {"LoadVarInt", 0, {}},
         {"LoadVarFloat", 0, {}},
         {"LoadVarString", 0, {}},
         {"SaveVarInt", 0, {}},
         {"SaveVarFloat", 0, {}},
         {"SaveVarString", 0, {}},
         {"SetObject", 0, {}},
         {"SetObjectNew", 0, {}},
         {"SetObjectInternal", 1, {Bool}},
         {"SetField", 1, {Name}},
         {"SetFieldIndex", 0, {}},
         {"SetFieldType", 1, {Type}},
         {"LoadFieldInt", 0, {}},
         {"LoadFieldFloat", 0, {}},
         {"LoadFieldString", 0, {}},
         {"SaveFieldInt", 0, {}},
         {"SaveFieldFloat", 0, {}},
         {"SaveFieldString", 0, {}},
         {"StringToInt", 0, {}},
         {"StringToFloat", 0, {}},
         {"StringToNone", 0, {}},
         {"FloatToInt", 0, {}},
         {"FloatToString", 0, {}},
         {"FloatToNone", 0, {}},
         {"IntToFloat", 0, {}},
         {"IntToString", 0, {}},
         {"IntToNone", 0, {}},
         {"LoadImmInt", 1, {Int}},
         {"LoadImmFloat", 1, {Flt}},
         {"TagToString", 1, {Str}},
         {"LoadImmString", 1, {Str}},
         {"DocBlockString", 1, {Str}},
         {"LoadImmIdent", 1, {Name}},
         {"CallResolve", 3, {Name, Name, Int}},
         {"Call", 3, {Name, Entry, Int}},
         {"AdvanceString", 0, {}},
         {"AdvanceStringAppendChar", 1, {Char}},
         {"AdvanceStringComma", 0, {}},
         {"AdvanceStringNull", 0, {}},
         {"RewindString", 0, {}},
         {"TerminateRewindString", 0, {}},
         {"CompareString", 0, {}},
         {"Push", 0, {}},
         {"PushFrame", 0, {}},
         {"Assert", 1, {Str}},
         {"Break", 0, {}},
      };
   }

   const char* name(U32 opcode)
   {
      return opcode < Invalid ? sLayouts[opcode].name : "Invalid";
   }

   // Null marks an invalid opcode; an instruction without operands gives a valid pointer with
   // *count 0.
   const OperandKind* operands(U32 opcode, U32* count)
   {
      if (opcode >= Invalid)
      {
         *count = 0;
         return nullptr;
      }
      *count = sLayouts[opcode].count;
      return sLayouts[opcode].kinds;
   }

   // Returns the words an instruction takes, its opcode included, or 0 when it is invalid or runs
   // past the end. Code that steps by this length must stop at 0, or it would stay on the same ip.
   U32 instructionLength(const U32* code, U32 codeSize, U32 ip)
   {
      if (ip >= codeSize || code[ip] >= Invalid)
         return 0;
      const U32 op = code[ip];
      // Summed in 64 bits because the parameter count is read from the code: in 32 bits, 7 +
      // 0xFFFFFFFA would wrap to 1 and pass the bounds check.
      U64 length = 1 + U64(sLayouts[op].count);
      if (op == DeclareFunction)
      {
         // The parameter count is the sixth operand, so that word must lie within the code before
         // it is read: with ip 10, codeSize must be at least 17.
         if (ip + 6 >= codeSize)
            return 0;
         // With two parameters the length is 1 + 6 + 2 = 9.
         length += code[ip + 6]; // the parameter names
      }
      // An instruction may end exactly at the end of the code: at ip 10, length 9 fits a codeSize
      // of 19 but not 18.
      if (U64(ip) + length > codeSize)
         return 0;
      // The narrowing loses nothing, since length is at most codeSize here.
      return U32(length);
   }
}
