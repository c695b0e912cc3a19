// Code blocks: compiling to a compiled file, reading one back with full checks, compiling text for running,
// the block list, line lookup and breakpoints.
//
// Compiled files are produced and parsed in memory through the small little-endian writer and reader below.
// They replace the old file only once written in full, so a failed write never leaves a damaged file behind.
#include "console/interpreter/codeBlock.h"

#include "console/remote/telnetDebugger.h"

#include "console/compiler/ast.h"
#include "console/interpreter/codeVerifier.h"
#include "console/compiler/compiler.h"
#include "console/console.h"
#include "console/interpreter/consoleExec.h"
#include "console/compiler/consoleParser.h"
#include "console/compiler/identTable.h"
#include "console/interpreter/opcodes.h"
#include "console/compiler/parser.h"
#include "console/compiler/scanner.h"
#include "console/remote/telnetDebugger.h"
#include "core/replaceFile.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "platform/platformFileIO.h"
#include "platform/platformVolume.h"

#include <filesystem>
#include <string>
#include <vector>

CodeBlock* CodeBlock::smCodeBlockList = nullptr;
CodeBlock* CodeBlock::smCurrentCodeBlock = nullptr;
U32 CodeBlock::smFreedCodeCount = 0;

namespace
{
   /// Little-endian output of a compiled file into memory.
   class DsoWriter
   {
   public:
      void writeU8(U8 value) { mBytes.push_back(value); }
      void writeU32(U32 value)
      {
         for (U32 i = 0; i < 4; ++i)
            mBytes.push_back(U8(value >> (8 * i)));
      }
      void writeF64(F64 value)
      {
         U64 bits;
         dMemcpy(&bits, &value, sizeof(bits));
         for (U32 i = 0; i < 8; ++i)
            mBytes.push_back(U8(bits >> (8 * i)));
      }
      void writeBytes(const void* data, U32 size)
      {
         const U8* bytes = static_cast<const U8*>(data);
         mBytes.insert(mBytes.end(), bytes, bytes + size);
      }
      std::vector<U8>& bytes() { return mBytes; }

   private:
      std::vector<U8> mBytes;
   };

   /// Little-endian input from a compiled file in memory; every read checks what remains.
   class DsoReader
   {
   public:
      DsoReader(const U8* data, U32 size) : mData(data), mSize(size) {}

      U32 remaining() const { return mSize - mPosition; }
      bool readU8(U8* value)
      {
         if (remaining() < 1)
            return false;
         *value = mData[mPosition++];
         return true;
      }
      bool readU32(U32* value)
      {
         if (remaining() < 4)
            return false;
         *value = U32(mData[mPosition]) | U32(mData[mPosition + 1]) << 8 | U32(mData[mPosition + 2]) << 16 |
                  U32(mData[mPosition + 3]) << 24;
         mPosition += 4;
         return true;
      }
      bool readF64(F64* value)
      {
         if (remaining() < 8)
            return false;
         U64 bits = 0;
         for (U32 i = 0; i < 8; ++i)
            bits |= U64(mData[mPosition + i]) << (8 * i);
         mPosition += 8;
         dMemcpy(value, &bits, sizeof(bits));
         return true;
      }
      bool readBytes(void* buffer, U32 size)
      {
         if (remaining() < size)
            return false;
         dMemcpy(buffer, mData + mPosition, size);
         mPosition += size;
         return true;
      }

   private:
      const U8* mData;
      U32 mSize;
      U32 mPosition = 0;
   };

   void writeStringTable(DsoWriter& out, const ConstantStringTable& table)
   {
      out.writeU32(table.totalLength());
      char* bytes = table.build();
      if (bytes)
         out.writeBytes(bytes, table.totalLength());
      dFree(bytes);
   }

   void writeFloatTable(DsoWriter& out, const ConstantFloatTable& table)
   {
      out.writeU32(table.count());
      for (U32 i = 0; i < table.count(); ++i)
         out.writeF64(table.values()[i]);
   }

   /// Replaces path's whole contents with the bytes; the old file stays when any step fails.
   bool writeFileReplacing(const char* path, const std::vector<U8>& bytes)
   {
      if (!path || !*path || bytes.size() > U32_MAX)
         return false;
      return Varnok::FS::ReplaceFile(String(path), bytes.data(), U32(bytes.size()));
   }

   const char* mainScriptDirectory()
   {
      return ConsoleExec::mainScriptDirectory();
   }

   /// The full form of a relative path against the current directory, "." and ".." resolved.
   void makeFullPath(const char* path, char* buffer, U32 bufferSize)
   {
      std::filesystem::path full = std::filesystem::path(Platform::getCurrentDirectory()) / path;
      std::string text = full.lexically_normal().generic_string();
      if (text.size() > 1 && text.back() == '/')
         text.pop_back();
      dStrcpy(buffer, text.c_str(), bufferSize);
   }

   StringTableEntry modNameFromPath(const char* path)
   {
      return Con::getModNameFromPath(path);
   }

   const char* skipByteOrderMark(const char* script)
   {
      if (script && U8(script[0]) == 0xEF && U8(script[1]) == 0xBB && U8(script[2]) == 0xBF)
         return script + 3;
      return script ? script : "";
   }

   /// Everything a compiled file holds, owned until it is handed to a block.
   struct LoadedFile
   {
      char* globalStrings = nullptr;
      U32 globalStringSize = 0;
      char* functionStrings = nullptr;
      U32 functionStringSize = 0;
      F64* globalFloats = nullptr;
      U32 globalFloatCount = 0;
      F64* functionFloats = nullptr;
      U32 functionFloatCount = 0;
      U32* code = nullptr;
      U32 codeSize = 0;
      U32 pairCount = 0;

      ~LoadedFile()
      {
         dFree(globalStrings);
         dFree(functionStrings);
         dFree(globalFloats);
         dFree(functionFloats);
         dFree(code);
      }
   };

   bool readStringTable(DsoReader& in, char** table, U32* size)
   {
      if (!in.readU32(size) || *size > in.remaining())
         return false;
      if (!*size)
         return true;
      *table = static_cast<char*>(dMalloc(*size));
      // Every offset must find a terminator inside the table.
      return in.readBytes(*table, *size) && (*table)[*size - 1] == 0;
   }

   bool readFloatTable(DsoReader& in, F64** table, U32* count)
   {
      if (!in.readU32(count) || *count > in.remaining() / 8)
         return false;
      if (!*count)
         return true;
      *table = static_cast<F64*>(dMalloc(sizeof(F64) * *count));
      for (U32 i = 0; i < *count; ++i)
         if (!in.readF64(&(*table)[i]))
            return false;
      return true;
   }
}

CodeBlock::CodeBlock() : mRoot(StringTable::EmptyString())
{
}

CodeBlock::~CodeBlock()
{
   if (name)
      removeFromList();
   // Also when the block had already left the list (a newer block of the same name took its place).
   if (TelnetDebugger* debugger = TelnetDebugger::get())
      debugger->clearCodeBlockPointers(this);
   if (smCurrentCodeBlock == this)
      smCurrentCodeBlock = nullptr;
   freeContents();
}

void CodeBlock::freeContents()
{
   dFree(globalStrings);
   dFree(functionStrings);
   dFree(globalFloats);
   dFree(functionFloats);
   if (code)
      ++smFreedCodeCount;
   dFree(code);
   dFree(breakList);
   globalStrings = functionStrings = nullptr;
   globalFloats = functionFloats = nullptr;
   code = lineBreakPairs = breakList = nullptr;
   globalStringsMaxLen = functionStringsMaxLen = 0;
   globalFloatCount = functionFloatCount = 0;
   codeSize = lineBreakPairCount = breakListSize = 0;
}

// ------------------------------------------------------------------------------------------------------------
// The block list

CodeBlock* CodeBlock::findByName(StringTableEntry blockName)
{
   for (CodeBlock* block = smCodeBlockList; block; block = block->nextFile)
      if (block->name == blockName)
         return block;
   return nullptr;
}

void CodeBlock::addToList()
{
   removeFromList(); // never listed twice, even after a change of name
   for (CodeBlock** link = &smCodeBlockList; *link; link = &(*link)->nextFile)
      if ((*link)->name == name)
      {
         CodeBlock* old = *link;
         *link = old->nextFile;
         old->nextFile = nullptr;
         break;
      }
   nextFile = smCodeBlockList;
   smCodeBlockList = this;
}

void CodeBlock::removeFromList()
{
   for (CodeBlock** link = &smCodeBlockList; *link; link = &(*link)->nextFile)
      if (*link == this)
      {
         *link = nextFile;
         nextFile = nullptr;
         unbreakAll();
         if (TelnetDebugger* debugger = TelnetDebugger::get())
            debugger->clearCodeBlockPointers(this);
         return;
      }
}

StringTableEntry CodeBlock::getCurrentCodeBlockName()
{
   return smCurrentCodeBlock ? smCurrentCodeBlock->name : nullptr;
}

StringTableEntry CodeBlock::getCurrentCodeBlockFullPath()
{
   return smCurrentCodeBlock ? smCurrentCodeBlock->fullPath : nullptr;
}

void CodeBlock::setNames(StringTableEntry fileName, bool withRoot)
{
   // A script on the host volume is named by its host file: relative to the directory that relative names
   // count from when it lies below it, else by its virtual path ("host:/x/y.cs"). "/x/y.cs" and
   // "host:/x/y.cs" are then one script, and "./" and "~/" inside it lead back to its own directory.
   const String host = Platform::FS::getHostVolumePath(fileName);
   String virtualName;
   const char* path = fileName;
   const char* relative = path;
   if (!host.isEmpty())
   {
      path = host.utf8();
      virtualName = Platform::FS::getVirtualPath(path);
      relative = virtualName.utf8();
      String base = Platform::FS::getHostPath("");
      if (base.length() > 1 && base.utf8()[base.length() - 1] == '/')
         base = base.substr(0, base.length() - 1);
      const dsize_t length = base.length();
      if (length > 1 && dStrnicmp(path, base.utf8(), length) == 0 && path[length] == '/')
         relative = path + length + 1;
   }
   else
      for (const char* base : {mainScriptDirectory(), static_cast<const char*>(Platform::getCurrentDirectory())})
      {
         const dsize_t length = base ? dStrlen(base) : 0;
         if (length && dStrnicmp(path, base, length) == 0 && path[length] == '/')
         {
            relative = path + length + 1;
            break;
         }
      }
   name = StringTable::insert(relative, true);

   // The full path is the host file's wherever a mounted volume maps the name to one.
   const String mapped = host.isEmpty() ? Platform::FS::getHostPath(fileName) : host;
   if (!mapped.isEmpty())
      fullPath = StringTable::insert(mapped.utf8(), true);
   else if (Platform::isFullPath(path))
      fullPath = StringTable::insert(path, true);
   else
   {
      char full[1024];
      makeFullPath(path, full, sizeof(full));
      fullPath = StringTable::insert(full, true);
   }
   modPath = modNameFromPath(path);

   if (withRoot)
   {
      const char* slash = dStrchr(name, '/');
      mRoot = slash ? StringTable::insertn(name, U32(slash - name), false) : StringTable::EmptyString();
   }
}

// ------------------------------------------------------------------------------------------------------------
// Compiling

bool CodeBlock::compile(const char* codeFileName, StringTableEntry fileName, const char* script, bool writeFile)
{
   std::vector<U8> bytes;
   if (!compileFile(fileName, script, writeFile, &bytes))
      return false;
   return writeFileReplacing(codeFileName, bytes);
}

bool CodeBlock::compileToBytes(StringTableEntry fileName, const char* script, std::vector<U8>* bytes)
{
   bytes->clear();
   return compileFile(fileName, script, true, bytes);
}

// One compilation: parseScript turns the text into the parser's statement list, and compileStatements has
// the compiler turn that into code and constant tables and hands them to the block (compileFile then writes
// them out as a compiled file). A CompilationScope around them restores the compiler's shared state however
// they end.

namespace
{
   /// The compiler's process-wide state for one compilation: entering marks the compiler busy (a compilation
   /// started from inside another is refused); leaving drops the statement list, empties the compiler's arena
   /// and makes the block that was current before current again.
   class CompilationScope
   {
   public:
      CompilationScope() : mEntered(!sActive), mPreviousBlock(CodeBlock::getCurrentBlock())
      {
         sActive = true;
      }
      ~CompilationScope()
      {
         if (!mEntered)
            return;
         Parser::clearStatementList();
         CompilerArena::reset();
         CodeBlock::setCurrentBlock(mPreviousBlock);
         sActive = false;
      }
      CompilationScope(const CompilationScope&) = delete;
      CompilationScope& operator=(const CompilationScope&) = delete;

      /// False when another compilation is running: nothing may be compiled.
      bool entered() const { return mEntered; }

   private:
      static inline bool sActive = false;
      bool mEntered;
      CodeBlock* mPreviousBlock;
   };

   /// Parses a script (a byte-order mark skipped) with the parser its file name picks, name words in the
   /// given form. *statements receives the statements parsed (null when there are none); a syntax error
   /// keeps the ones before it and leaves Scanner::hasSyntaxError set. False when no parser takes the file.
   bool parseScript(StringTableEntry fileName, const char* script, Compiler::NameMode names, const char* caller,
                    StmtNode** statements)
   {
      *statements = nullptr;
      script = skipByteOrderMark(script);
      Scanner::clearSyntaxError();
      CompilerArena::reset();
      Compiler::setNameMode(names);
      Parser::clearStatementList();
      const ScriptParser* parser = Con::getScriptParserForFile(fileName);
      if (!parser)
      {
         AssertFatal(false, avar("%s - no parser available for '%s'!", caller, fileName ? fileName : ""));
         return false;
      }
      parser->setScanBuffer(script, fileName);
      parser->restart(nullptr);
      parser->parse();
      Scanner::setScanBuffer(nullptr, nullptr); // the text belongs to the caller
      *statements = Parser::getStatementList();
      return true;
   }
}

bool CodeBlock::compileStatements(StmtNode* statements, U32* sizedLength, U32* emittedLength)
{
   setCurrentBlock(this);
   Compiler::resetTables();
   Compiler::CompiledCode compiled;
   if (!Compiler::compileStatementList(statements, &compiled))
      return false;
   *sizedLength = compiled.sizedLength;
   *emittedLength = compiled.emittedLength;

   // The tables of constants are copied out of the compiler; the code is the compiler's allocation.
   freeContents();
   globalStrings = Compiler::globalStrings().build();
   globalStringsMaxLen = Compiler::globalStrings().totalLength();
   functionStrings = Compiler::functionStrings().build();
   functionStringsMaxLen = Compiler::functionStrings().totalLength();
   globalFloats = Compiler::globalFloats().build();
   globalFloatCount = Compiler::globalFloats().count();
   functionFloats = Compiler::functionFloats().build();
   functionFloatCount = Compiler::functionFloats().count();
   code = compiled.code;
   codeSize = compiled.codeSize;
   lineBreakPairCount = compiled.pairCount;
   lineBreakPairs = code + codeSize;
   return true;
}

bool CodeBlock::compileFile(StringTableEntry fileName, const char* script, bool generate, std::vector<U8>* bytes)
{
   CompilationScope scope;
   if (!scope.entered())
   {
      Con::errorf("CodeBlock::compile - the compiler is already running; %s was not compiled.",
                  fileName ? fileName : "<input>");
      return false;
   }
   StmtNode* statements;
   if (!parseScript(fileName, script, Compiler::NameMode::File, "CodeBlock::compile", &statements) ||
       Scanner::hasSyntaxError() || !generate)
      return false;

   U32 sizedLength, emittedLength;
   if (!compileStatements(statements, &sizedLength, &emittedLength))
      return false;
   if (emittedLength != sizedLength)
      Con::errorf("CodeBlock::compile - precompile size mismatch, a precompile/compile function pair is probably "
                  "mismatched.");

   DsoWriter out;
   out.writeU32(Version);
   writeStringTable(out, Compiler::globalStrings());
   writeStringTable(out, Compiler::functionStrings());
   writeFloatTable(out, Compiler::globalFloats());
   writeFloatTable(out, Compiler::functionFloats());
   out.writeU32(codeSize);
   out.writeU32(lineBreakPairCount);
   for (U32 i = 0; i < codeSize; ++i)
   {
      if (code[i] < 0xFF)
         out.writeU8(U8(code[i]));
      else
      {
         out.writeU8(0xFF);
         out.writeU32(code[i]);
      }
   }
   for (U32 i = 0; i < lineBreakPairCount * 2; ++i)
      out.writeU32(lineBreakPairs[i]);

   // Name records: the names in reverse order of first use; within one, the first position recorded and
   // then the others from the most recent back.
   const Vector<NamePatchList::Record>& records = Compiler::patchList().records();
   out.writeU32(records.size());
   for (U32 r = records.size(); r-- > 0;)
   {
      const NamePatchList::Record& record = records[r];
      out.writeU32(Compiler::globalStrings().find(record.name));
      out.writeU32(record.positions.size());
      out.writeU32(record.positions[0]);
      for (U32 p = record.positions.size(); p-- > 1;)
         out.writeU32(record.positions[p]);
   }

   bytes->swap(out.bytes());
   return true;
}

bool CodeBlock::compileForRun(const char* fileName, const char* script)
{
   CompilationScope scope;
   if (!scope.entered())
   {
      Con::errorf("CodeBlock::compileAndRun - the compiler is already running; the text was not compiled.");
      return false;
   }
   StringTableEntry file = fileName ? StringTable::insert(fileName, true) : nullptr;
   if (file)
   {
      setNames(file, false);
      addToList();
   }

   StmtNode* statements;
   U32 sizedLength, emittedLength;
   if (!parseScript(file, script, Compiler::NameMode::Memory, "CodeBlock::compileAndRun", &statements) ||
       !statements || !compileStatements(statements, &sizedLength, &emittedLength))
      return false;

   // Text without a file has no breakpoints, but its errors still name their lines.
   if (lineBreakPairCount && file)
      buildBreakList();
   else
      packLineBreakPairs();
   if (emittedLength != sizedLength)
      Con::warnf("precompile size mismatch, precompile: %d compile: %d", sizedLength, emittedLength);
   return true;
}

// ------------------------------------------------------------------------------------------------------------
// Reading compiled files

bool CodeBlock::read(StringTableEntry fileName, const U8* data, U32 size)
{
   const char* problem = nullptr;
   auto reject = [&](const char* why) {
      Con::errorf("CodeBlock::read - %s is not a valid compiled script (%s).", fileName ? fileName : "<input>",
                  why);
      return false;
   };

   DsoReader in(data, size);
   LoadedFile file;
   if (!readStringTable(in, &file.globalStrings, &file.globalStringSize))
      return reject("global string table");
   if (!readStringTable(in, &file.functionStrings, &file.functionStringSize))
      return reject("function string table");
   if (!readFloatTable(in, &file.globalFloats, &file.globalFloatCount))
      return reject("global float table");
   if (!readFloatTable(in, &file.functionFloats, &file.functionFloatCount))
      return reject("function float table");

   if (!in.readU32(&file.codeSize) || !in.readU32(&file.pairCount))
      return reject("code size");
   // Every code word takes at least one byte and every pair eight.
   if (file.codeSize == 0 || file.codeSize > in.remaining() || file.pairCount > in.remaining() / 8)
      return reject("code size");
   file.code = static_cast<U32*>(dMalloc((dsize_t(file.codeSize) + 2 * dsize_t(file.pairCount)) * sizeof(U32)));
   for (U32 i = 0; i < file.codeSize; ++i)
   {
      U8 byte;
      if (!in.readU8(&byte))
         return reject("code");
      file.code[i] = byte;
      if (byte == 0xFF && !in.readU32(&file.code[i]))
         return reject("code");
   }
   U32* pairs = file.code + file.codeSize;
   for (U32 i = 0; i < file.pairCount * 2; ++i)
      if (!in.readU32(&pairs[i]))
         return reject("line-break pairs");

   const CodeVerifier::Tables tables = {file.globalStrings,     file.globalStringSize,  file.functionStrings,
                                        file.functionStringSize, file.globalFloatCount, file.functionFloatCount};
   Vector<U8> kinds;
   if (!CodeVerifier::verify(file.code, file.codeSize, tables, &kinds, &problem))
      return reject(problem);

   for (U32 i = 0; i < file.pairCount; ++i)
   {
      const U32 position = pairs[i * 2 + 1];
      if (position >= file.codeSize || kinds[position] != CodeVerifier::InstructionStart)
         return reject("a line-break pair outside the code");
      if (i > 0 && position < pairs[i * 2 - 1])
         return reject("line-break pairs out of order");
   }

   U32 nameCount;
   if (!in.readU32(&nameCount) || nameCount > in.remaining() / 8)
      return reject("name records");
   struct Patch
   {
      U32 position;
      U32 word;
   };
   std::vector<Patch> patches;
   for (U32 n = 0; n < nameCount; ++n)
   {
      U32 offset, count;
      if (!in.readU32(&offset) || !in.readU32(&count) || count > in.remaining() / 4)
         return reject("name records");
      const char* text = offset < file.globalStringSize ? file.globalStrings + offset : "";
      const U32 word = IdentTable::wordFor(StringTable::insert(text, false));
      for (U32 p = 0; p < count; ++p)
      {
         U32 position;
         if (!in.readU32(&position))
            return reject("name records");
         if (position >= file.codeSize || kinds[position] != CodeVerifier::NameOperand)
            return reject("a name record pointing outside the code's name words");
         patches.push_back({position, word});
      }
   }
   for (const Patch& patch : patches)
      file.code[patch.position] = patch.word;

   // The file is sound: hand everything to the block.
   freeContents();
   globalStrings = file.globalStrings;
   globalStringsMaxLen = file.globalStringSize;
   functionStrings = file.functionStrings;
   functionStringsMaxLen = file.functionStringSize;
   globalFloats = file.globalFloats;
   globalFloatCount = file.globalFloatCount;
   functionFloats = file.functionFloats;
   functionFloatCount = file.functionFloatCount;
   code = file.code;
   codeSize = file.codeSize;
   lineBreakPairCount = file.pairCount;
   lineBreakPairs = code + codeSize;
   file.globalStrings = file.functionStrings = nullptr;
   file.globalFloats = file.functionFloats = nullptr;
   file.code = nullptr;

   if (fileName)
   {
      setNames(fileName, true);
      addToList();
   }
   if (lineBreakPairCount)
      buildBreakList();
   return true;
}

bool CodeBlock::read(StringTableEntry fileName, Stream& stream)
{
   std::vector<U8> bytes;
   if (stream.hasCapability(Stream::CapPosition))
   {
      const U32 position = stream.getPosition();
      const U32 size = stream.getStreamSize();
      if (size > position)
      {
         bytes.resize(size - position);
         if (!stream.readBytes(U32(bytes.size()), bytes.data()))
            bytes.clear();
      }
   }
   else
   {
      U8 byte;
      while (bytes.size() < U32_MAX && stream.readBytes(1, &byte))
         bytes.push_back(byte);
   }
   return read(fileName, bytes.data(), U32(bytes.size()));
}

bool CodeBlock::readFile(StringTableEntry fileName, const char* codeFileName)
{
   if (!codeFileName)
      return false;
   FileStream* stream = FileStream::createAndOpen(String(codeFileName), FileStream::Read);
   if (!stream)
      return false;
   U32 version = 0;
   const bool ok = stream->read(&version) && version == Version && read(fileName, *stream);
   delete stream;
   return ok;
}

// ------------------------------------------------------------------------------------------------------------
// Lines and breakpoints

void CodeBlock::buildBreakList()
{
   std::vector<U32> list;
   S64 previous = -1;
   U32 run = 0;
   for (U32 i = 0; i < lineBreakPairCount; ++i)
   {
      const S64 line = lineBreakPairs[i * 2];
      if (line == previous + 1)
         ++run;
      else
      {
         if (run > 0)
            list.push_back(run);
         list.push_back(U32(line - (previous > 0 ? previous : 0) - 1));
         run = 1;
      }
      previous = line;
   }
   if (run > 0)
      list.push_back(run);

   dFree(breakList);
   breakListSize = U32(list.size());
   breakList = static_cast<U32*>(dMalloc(sizeof(U32) * (list.empty() ? 1 : list.size())));
   for (U32 i = 0; i < breakListSize; ++i)
      breakList[i] = list[i];

   packLineBreakPairs();

   if (TelnetDebugger* debugger = TelnetDebugger::get())
      debugger->addAllBreakpoints(this);
}

void CodeBlock::packLineBreakPairs()
{
   for (U32 i = 0; i < lineBreakPairCount; ++i)
   {
      const U32 position = lineBreakPairs[i * 2 + 1];
      const U32 opcode = position < codeSize ? (code[position] & 0xFF) : Opcode::Invalid;
      lineBreakPairs[i * 2] = lineBreakPairs[i * 2] * 256 + opcode;
   }
}

void CodeBlock::lookupIp(U32 ip, U32* line, U32* savedOpcode) const
{
   *line = 0;
   *savedOpcode = Opcode::Invalid;
   if (!lineBreakPairCount)
      return;
   const U32 last = lineBreakPairCount - 1;
   auto position = [&](U32 pair) { return lineBreakPairs[pair * 2 + 1]; };
   if (ip < position(0) || ip >= codeSize)
      return;

   // A position past the last statement's first word is inside that statement (the last of its file or
   // text), or in the final return after it.
   U32 found;
   if (ip == position(0))
      found = 0;
   else if (ip >= position(last))
      found = last;
   else
   {
      U32 low = 0;
      U32 high = last;
      found = low;
      for (;;)
      {
         if (high - low <= 1)
         {
            found = low;
            break;
         }
         const U32 middle = (low + high) / 2;
         if (position(middle) == ip)
         {
            found = middle;
            break;
         }
         if (ip < position(middle))
            high = middle;
         else
            low = middle;
      }
   }
   *line = lineBreakPairs[found * 2] / 256;
   *savedOpcode = lineBreakPairs[found * 2] & 0xFF;
}

const char* CodeBlock::describeIp(U32 ip) const
{
   static char sBuffer[256];
   U32 line, opcode;
   lookupIp(ip, &line, &opcode);
   dSprintf(sBuffer, sizeof(sBuffer), "%s (%d)", name ? name : "<input>", S32(line));
   return sBuffer;
}

bool CodeBlock::breakAtLine(U32 line)
{
   for (U32 i = 0; i < lineBreakPairCount; ++i)
      if (lineBreakPairs[i * 2] / 256 == line)
      {
         code[lineBreakPairs[i * 2 + 1]] = Opcode::Break;
         return true;
      }
   return false;
}

void CodeBlock::unbreakLine(U32 line)
{
   for (U32 i = 0; i < lineBreakPairCount; ++i)
      if (lineBreakPairs[i * 2] / 256 == line)
      {
         code[lineBreakPairs[i * 2 + 1]] = lineBreakPairs[i * 2] & 0xFF;
         return;
      }
}

void CodeBlock::breakAll()
{
   for (U32 i = 0; i < lineBreakPairCount; ++i)
      code[lineBreakPairs[i * 2 + 1]] = Opcode::Break;
}

void CodeBlock::unbreakAll()
{
   if (!breakList)
      return; // the pairs hold no saved opcodes before the break list is built
   for (U32 i = 0; i < lineBreakPairCount; ++i)
      code[lineBreakPairs[i * 2 + 1]] = lineBreakPairs[i * 2] & 0xFF;
}

U32 CodeBlock::nextBreakableLine(U32 line) const
{
   for (U32 i = 0; i < lineBreakPairCount; ++i)
      if (lineBreakPairs[i * 2] / 256 >= line)
         return lineBreakPairs[i * 2] / 256;
   return 0;
}

void CodeBlock::parameterText(char* buffer, U32 bufferSize, U32 entry) const
{
   if (!bufferSize)
      return;
   buffer[0] = 0;
   if (U64(entry) + 5 >= codeSize)
      return;
   const U32 count = code[entry + 5];
   for (U32 i = 0; i < count && U64(entry) + 6 + i < codeSize; ++i)
   {
      if (i)
         dStrcat(buffer, ", ", bufferSize);
      dStrcat(buffer, "var ", bufferSize);
      StringTableEntry parameter = IdentTable::nameOf(code[entry + 6 + i]);
      dStrcat(buffer, parameter && *parameter ? parameter + 1 : "JUNK", bufferSize);
   }
}
