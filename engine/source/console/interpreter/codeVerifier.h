// CodeVerifier: checks that code read from a compiled file is well formed before anything runs it.
//
// A compiled file comes from outside, so its code is walked once, instruction by instruction, against the
// rules the compiler itself keeps: known opcodes whose operands fit; jump targets on instruction starts in the
// same region (file code or one function body); string offsets and float indices inside the table that region
// uses; function bodies not nested, ending in a return; the code ending in Return. Code that passes can be run
// without further bounds checks on its operands. Break and resolved function calls never appear in a file
// (they only arise in memory while code runs), and name words are 0 until the file's name records fill them.
#pragma once

#include "core/util/tVector.h"

namespace CodeVerifier
{
   /// What one code word is.
   enum WordKind : U8
   {
      InstructionStart = 0, ///< the first word of an instruction
      PlainOperand,         ///< an operand other than a name
      NameOperand,
   };

   struct Tables
   {
      const char* globalStrings;
      U32 globalStringSize;
      const char* functionStrings;
      U32 functionStringSize;
      U32 globalFloatCount;
      U32 functionFloatCount;
   };

   /// Verifies code of codeSize words. On success kinds (if given) receives one WordKind per word. On failure
   /// *error names the first problem found.
   bool verify(const U32* code, U32 codeSize, const Tables& tables, Vector<U8>* kinds, const char** error);
}
