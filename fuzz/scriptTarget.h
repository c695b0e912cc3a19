// Fuzz entry point for the scanner, parser and code generator: any bytes as a script text.
//
// Besides not crashing, compiled code must keep its promises: both passes agree on every word, and the
// compiled file of any text that compiles reads back, through all its checks, to the same code.
#pragma once

#include "console/interpreter/codeBlock.h"
#include "console/compiler/compiler.h"
#include "console/console.h"
#include "console/compiler/parser.h"
#include "console/compiler/scanner.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Returns 0, or 1 when compiled code broke one of its promises.
inline int fuzzScriptTarget(const uint8_t* data, size_t size)
{
   const std::string text(reinterpret_cast<const char*>(data), size);
   StringTableEntry fileName = StringTable::insert("fuzz.cs", true);
   Con::setVariable("$ScriptError", ""); // every syntax error appends to it

   // Scan and parse, then size and emit by hand to compare the two passes.
   CompilerArena::reset();
   Parser::clearStatementList();
   Scanner::clearSyntaxError();
   Compiler::setNameMode(Compiler::NameMode::Memory);
   Scanner::setScanBuffer(text.c_str(), fileName);
   Scanner::restart();
   Parser::parse();
   Scanner::setScanBuffer(nullptr, nullptr);
   int broken = 0;
   if (StmtNode* list = Parser::getStatementList())
   {
      Compiler::resetTables();
      Compiler::CompiledCode compiled;
      if (Compiler::compileStatementList(list, &compiled) && compiled.emittedLength != compiled.sizedLength)
         broken = 1;
      dFree(compiled.code);
   }
   Parser::clearStatementList();
   CompilerArena::reset();
   Scanner::clearSyntaxError();

   // A text without statements has no code to run, but still compiles to a file holding a lone Return.
   CodeBlock direct;
   const bool runnable = direct.compileForRun(nullptr, text.c_str());

   std::vector<uint8_t> bytes;
   CodeBlock written;
   if (written.compileToBytes(fileName, text.c_str(), &bytes))
   {
      CodeBlock read;
      if (bytes.size() < 4 || !read.read(nullptr, bytes.data() + 4, uint32_t(bytes.size() - 4)))
         broken = 1;
      else if (!runnable && read.codeSize != 1)
         broken = 1;
      else if (runnable && read.codeSize != direct.codeSize)
         broken = 1;
      else if (runnable &&
               std::vector<uint32_t>(read.code, read.code + read.codeSize) !=
                  std::vector<uint32_t>(direct.code, direct.code + direct.codeSize))
         broken = 1;
   }
   return broken;
}
