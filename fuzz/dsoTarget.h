// Fuzz entry point for the compiled-file reader: any bytes as a compiled file.
//
// A file the reader accepts is then used the way running code uses it, so that anything the checks let
// through that would read out of bounds shows up under the address sanitizer.
#pragma once

#include "console/interpreter/codeBlock.h"
#include "console/compiler/identTable.h"
#include "console/interpreter/opcodes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

inline int fuzzDsoTarget(const uint8_t* data, size_t size)
{
   if (size < 4 || size > 0xFFFFFFFFu)
      return 0;
   const uint32_t version = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
   if (version != CodeBlock::Version)
      return 0;
   CodeBlock block;
   if (!block.read(nullptr, data + 4, uint32_t(size - 4)))
      return 0;

   size_t touched = 0;
   bool inFunction = false;
   uint32_t functionEnd = 0;
   for (uint32_t ip = 0; ip < block.codeSize;)
   {
      if (inFunction && ip >= functionEnd)
         inFunction = false;
      const uint32_t op = block.code[ip];
      const uint32_t length = Opcode::instructionLength(block.code, block.codeSize, ip);
      if (!length)
         return 1; // the reader accepted code it cannot walk
      uint32_t count = 0;
      const Opcode::OperandKind* kinds = Opcode::operands(op, &count);
      for (uint32_t i = 1; i < length; ++i)
      {
         const uint32_t word = block.code[ip + i];
         switch (i <= count ? kinds[i - 1] : Opcode::Name)
         {
            case Opcode::Name:
            case Opcode::Entry: // a namespace name: files hold only method and parent calls
               if (StringTableEntry name = IdentTable::nameOf(word))
                  touched += std::strlen(name);
               break;
            case Opcode::Str:
               touched += std::strlen((inFunction ? block.functionStrings : block.globalStrings) + word);
               break;
            case Opcode::Flt:
               touched += (inFunction ? block.functionFloats : block.globalFloats)[word] != 0;
               break;
            case Opcode::Ip:
               touched += block.code[word];
               break;
            default:
               break;
         }
      }
      if (op == Opcode::DeclareFunction)
      {
         char parameters[256];
         block.parameterText(parameters, sizeof(parameters), ip + 1);
         inFunction = true;
         functionEnd = block.code[ip + 5];
      }
      ip += length;
   }
   for (uint32_t ip = 0; ip < block.codeSize; ++ip)
   {
      uint32_t line, opcode;
      block.lookupIp(ip, &line, &opcode);
      touched += line + block.nextBreakableLine(line);
   }
   block.breakAll();
   block.unbreakAll();
   return touched == size_t(-1) ? 1 : 0;
}
