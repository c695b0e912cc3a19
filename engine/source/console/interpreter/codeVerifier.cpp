// Structural checks of code from compiled files.
#include "console/interpreter/codeVerifier.h"

#include "console/interpreter/opcodes.h"

namespace CodeVerifier
{
   namespace
   {
      // Jumps are collected during the walk and judged after it, because the target of a forward
      // jump has not been classified yet when the jump is met.
      struct Jump
      {
         U32 from;   // the instruction
         U32 target;
         // The added 1 keeps a function declared at position 0 apart from file code.
         U32 region; // 0 for file code, else 1 + the DeclareFunction's position
      };

      bool fail(const char** error, const char* message)
      {
         if (error)
            *error = message;
         return false;
      }
   }

   bool verify(const U32* code, U32 codeSize, const Tables& tables, Vector<U8>* kinds, const char** error)
   {
      // The checks after the loop read code[lastInstruction], so there must be at least one word.
      if (!codeSize)
         return fail(error, "no code");

      Vector<U8> wordKinds;
      wordKinds.setSize(codeSize);
      Vector<U32> regionOf; // per word: the region it belongs to
      regionOf.setSize(codeSize);
      Vector<Jump> jumps;

      U32 functionStart = 0; // the open function body's DeclareFunction, when functionEnd != 0
      U32 functionEnd = 0;
      U32 lastInstruction = 0;
      U32 ip = 0;
      while (ip < codeSize)
      {
         // Tested before the next instruction is decoded, while lastInstruction is still the last
         // one of the body.
         if (functionEnd && ip == functionEnd)
         {
            const U32 last = code[lastInstruction];
            if (last != Opcode::Return && last != Opcode::ReturnVoid)
               return fail(error, "a function body does not end in a return");
            functionEnd = 0;
         }
         // An instruction straddled the end: with functionEnd 20, one at 18 of length 3 moves ip
         // from 18 to 21.
         if (functionEnd && ip > functionEnd)
            return fail(error, "a function's end is not an instruction start");

         const U32 op = code[ip];
         const U32 length = Opcode::instructionLength(code, codeSize, ip);
         if (!length)
            return fail(error, op >= Opcode::Invalid ? "an unknown opcode" : "an instruction runs past the code");
         if (op == Opcode::Break)
            return fail(error, "an opcode that only running code holds");
         // Method and parent calls are compiled as Call, their second operand a namespace name. A function
         // call becomes a Call only when running code has resolved it.
         if (op == Opcode::Call && code[ip + 3] == CallType::FunctionCall)
            return fail(error, "a call resolved by running code");

         // functionEnd is set only after a DeclareFunction's operands are checked, so the
         // declaration itself counts as file code and uses the global tables.
         const bool inFunction = functionEnd != 0;
         const U32 region = inFunction ? functionStart + 1 : 0;
         const U32 stringSize = inFunction ? tables.functionStringSize : tables.globalStringSize;
         const U32 floatCount = inFunction ? tables.functionFloatCount : tables.globalFloatCount;

         wordKinds[ip] = InstructionStart;
         regionOf[ip] = region;
         U32 kindCount = 0;
         const Opcode::OperandKind* operandKinds = Opcode::operands(op, &kindCount);
         for (U32 i = 1; i < length; ++i)
         {
            const U32 at = ip + i;
            const U32 word = code[at];
            Opcode::OperandKind kind = i <= kindCount ? operandKinds[i - 1] : Opcode::Name; // parameters
            // An entry word is held to the same rule as a name: 0 here, and reported as
            // NameOperand.
            if (kind == Opcode::Entry)
               kind = Opcode::Name;
            regionOf[at] = region;
            wordKinds[at] = kind == Opcode::Name ? NameOperand : PlainOperand;
            switch (kind)
            {
               case Opcode::Name:
                  if (word != 0)
                     return fail(error, "a name word that no name record gave");
                  break;
               case Opcode::Ip:
                  if (word >= codeSize)
                     return fail(error, "a jump target outside the code");
                  // A DeclareFunction's end is queued further down, with region 0 as its required
                  // region.
                  if (op != Opcode::DeclareFunction)
                     jumps.push_back({ip, word, region});
                  break;
               case Opcode::Str:
                  // Running TagToString overwrites the text in place with a prefix byte, up to
                  // five digits and a terminator, 7 bytes in all. In a table of 20 bytes offset 13
                  // passes and 14 fails. The sum is 64-bit so that a huge offset cannot wrap.
                  if (word >= stringSize || (op == Opcode::TagToString && U64(word) + 7 > stringSize))
                     return fail(error, "a string offset outside its table");
                  break;
               case Opcode::Flt:
                  if (word >= floatCount)
                     return fail(error, "a float index outside its table");
                  break;
               case Opcode::Int:
                  if ((op == Opcode::CallResolve || op == Opcode::Call) && i == 3 && word > CallType::ParentCall)
                     return fail(error, "an unknown call type");
                  break;
               default:
                  break;
            }
         }

         if (op == Opcode::DeclareFunction)
         {
            if (inFunction)
               return fail(error, "a function declared inside a function body");
            const U32 bodyStart = ip + length;
            const U32 end = code[ip + 5];
            // The body needs at least one word, and at least one word of file code must follow it.
            // A declaration at 10 with two parameters takes 9 words, so its body starts at 19 and
            // its end is 20 or more.
            if (end <= bodyStart || end >= codeSize)
               return fail(error, "a function's end outside the code");
            jumps.push_back({ip, end, 0});
            functionStart = ip;
            functionEnd = end;
         }
         lastInstruction = ip;
         ip += length;
      }
      // Reached when the last instruction steps over functionEnd straight to codeSize, which ends
      // the loop before the checks at its top.
      if (functionEnd)
         return fail(error, "a function body runs to the end of the code");
      // ReturnVoid may end a function body but not the whole code.
      if (code[lastInstruction] != Opcode::Return)
         return fail(error, "the code does not end in Return");

      for (const Jump& jump : jumps)
      {
         if (wordKinds[jump.target] != InstructionStart)
            return fail(error, "a jump into the middle of an instruction");
         // exec picks the string and float tables once, on entry. A jump across regions would use
         // offsets checked against one table to read the other.
         if (regionOf[jump.target] != jump.region)
            return fail(error, "a jump between a function body and the code around it");
      }

      // Handed over only on success; after a failure the caller's vector is unchanged.
      if (kinds)
         *kinds = std::move(wordKinds);
      return true;
   }
}
