// Text forms of compiled code for tests: instructions by name with their operands, names as @name (@_ for
// no name), string tables with each terminator shown as '|'.
#pragma once

#include "console/interpreter/codeBlock.h"
#include "console/compiler/identTable.h"
#include "console/interpreter/opcodes.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace CodeText
{
   inline std::string lower(const char* text)
   {
      std::string out = text ? text : "";
      for (char& c : out)
         c = char(std::tolower(static_cast<unsigned char>(c)));
      return out;
   }

   inline std::string nameWord(U32 word)
   {
      if (!word)
         return "@_";
      StringTableEntry name = IdentTable::nameOf(word);
      std::string out = "@";
      if (!name)
      {
         out += '?';
         out += std::to_string(word);
      }
      else
         out += *name ? lower(name) : "\"\"";
      return out;
   }

   /// The code as instructions; name words through the identifier table (memory form) unless raw.
   inline std::string code(const U32* words, U32 size, bool raw = false)
   {
      std::string out;
      for (U32 ip = 0; ip < size;)
      {
         const U32 length = Opcode::instructionLength(words, size, ip);
         if (!out.empty())
            out += ' ';
         out += Opcode::name(words[ip]);
         if (!length)
         {
            out += " <truncated>";
            break;
         }
         U32 count = 0;
         const Opcode::OperandKind* kinds = Opcode::operands(words[ip], &count);
         for (U32 i = 1; i < length; ++i)
         {
            const Opcode::OperandKind kind = i <= count ? kinds[i - 1] : Opcode::Name;
            out += ' ';
            out += (kind == Opcode::Name || kind == Opcode::Entry) && !raw ? nameWord(words[ip + i]) : std::to_string(words[ip + i]);
         }
         ip += length;
      }
      return out;
   }

   inline std::string code(const CodeBlock& block, bool raw = false)
   {
      return code(block.code, block.codeSize, raw);
   }

   inline std::string strings(const char* table, U32 size)
   {
      std::string out;
      for (U32 i = 0; i < size; ++i)
         out += table[i] ? table[i] : '|';
      return out;
   }

   inline std::string floats(const F64* values, U32 count)
   {
      std::string out;
      for (U32 i = 0; i < count; ++i)
      {
         char b[32];
         std::snprintf(b, sizeof(b), "%s%g", i ? " " : "", values[i]);
         out += b;
      }
      return out;
   }

   /// Line-break pairs as "line@position" (the lines as compiled, before the break list encodes them).
   inline std::string pairs(const CodeBlock& block, bool encoded)
   {
      std::string out;
      for (U32 i = 0; i < block.lineBreakPairCount; ++i)
      {
         const U32 line = encoded ? block.lineBreakPairs[i * 2] / 256 : block.lineBreakPairs[i * 2];
         if (i)
            out += ' ';
         out += std::to_string(line);
         out += '@';
         out += std::to_string(block.lineBreakPairs[i * 2 + 1]);
      }
      return out;
   }
}
