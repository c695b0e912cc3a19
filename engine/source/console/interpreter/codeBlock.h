// CodeBlock: one compiled unit of VarnokScript (a script file, or a text compiled and run at once) with its
// code, constant tables and line-break table; and the compiled script files (".dso", ".edso") it is written
// to and read from.
//
// Code words hold names as identifier words (identTable.h). Line-break pairs are (line, code position) in
// emission order; once a block is loaded or compiled to run, the first word of each pair is line * 256 +
// the opcode found at that position, which breakpoints write over and restore. Blocks that have a name are
// kept in one process-wide list. Main thread only.
#pragma once

#include "core/stringTable.h"
#include "core/util/tVector.h"

#include <vector>

class Namespace;
class Stream;
struct StmtNode;

class CodeBlock
{
public:
   /// The compiled-file format version.
   static constexpr U32 Version = 46;

   StringTableEntry name = nullptr;     ///< path relative to the main script or current directory; null for text
   StringTableEntry fullPath = nullptr;
   StringTableEntry modPath = nullptr;

   char* globalStrings = nullptr;   ///< constants of code outside functions and every name the code uses
   char* functionStrings = nullptr; ///< constants of function bodies
   U32 functionStringsMaxLen = 0;
   U32 globalStringsMaxLen = 0;
   F64* globalFloats = nullptr;
   F64* functionFloats = nullptr;
   U32 globalFloatCount = 0;
   U32 functionFloatCount = 0;

   U32 codeSize = 0; ///< words, the final Return included
   U32* code = nullptr; ///< codeSize words, then the line-break pairs in the same allocation
   U32 refCount = 0;
   U32 lineBreakPairCount = 0;
   U32* lineBreakPairs = nullptr; ///< 2 x lineBreakPairCount words
   U32 breakListSize = 0;
   U32* breakList = nullptr; ///< alternating gap and run words: lines without and with statements

   CodeBlock* nextFile = nullptr;
   StringTableEntry mRoot; ///< the name's first component ("" when it has none)

   CodeBlock();
   ~CodeBlock();
   CodeBlock(const CodeBlock&) = delete;
   CodeBlock& operator=(const CodeBlock&) = delete;

   /// Compiles a script text and, when writeFile is set, writes it as a compiled file at codeFileName.
   /// True only when the file was written. fileName names the script in messages and picks the parser.
   bool compile(const char* codeFileName, StringTableEntry fileName, const char* script, bool writeFile);
   /// The same compilation into memory: the compiled file's bytes, version word first. False after a syntax
   /// error.
   bool compileToBytes(StringTableEntry fileName, const char* script, std::vector<U8>* bytes);

   /// Fills the block from a compiled file whose version word the caller has read and accepted: the rest
   /// of the stream. Every size, offset, position and jump target is checked first; a bad file leaves the
   /// block as it was and gives false (with an error), and the caller compiles the script instead.
   bool read(StringTableEntry fileName, Stream& stream);
   /// The same over the file's bytes after its version word, in memory.
   bool read(StringTableEntry fileName, const U8* data, U32 size);
   /// Opens a compiled file, checks that its version word is Version, then reads it as above.
   bool readFile(StringTableEntry fileName, const char* codeFileName);

   /// Compiles a text for running at once, with name words in memory form: the compiling half of
   /// compileAndRun, which then runs the block from position 0 with exec. With a fileName the block gets its
   /// names and joins the block list first, and its break list is built. False when the text has no
   /// statements (the caller then destroys the block and returns ""). Statements parsed before a syntax error
   /// are kept.
   bool compileForRun(const char* fileName, const char* script);

   /// Runs the code from ip (the interpreter, compiledEval.cpp): file or text code from 0 without arguments,
   /// or a script function from its entry with argc/argv (argv[0] the function name). setFrame chooses the
   /// local frame of file code: below 0 a new one, n >= 0 one sharing the variables n levels below the top.
   /// Returns the result text, valid until the string stack changes.
   const char* exec(U32 ip, const char* functionName, Namespace* thisNamespace, U32 argc, const char** argv,
                    bool noCalls, StringTableEntry packageName, S32 setFrame = -1);
   /// Compiles a text for running at once and runs it with exec from 0. The block owns itself from then on:
   /// it is destroyed when nothing holds it any more (at once when the text has no statements).
   const char* compileExec(StringTableEntry fileName, const char* script, bool noCalls, S32 setFrame = -1);

   void addRef() { ++refCount; }
   /// Drops a reference; the last one destroys the block.
   void release()
   {
      AssertFatal(refCount > 0, "CodeBlock::release - no reference to release");
      if (refCount > 0 && --refCount == 0)
         delete this;
   }

   /// The line of the statement holding ip and the opcode the breakpoint table saved for it; line 0 and
   /// Opcode::Invalid when none is known.
   void lookupIp(U32 ip, U32* line, U32* savedOpcode) const;
   /// "name (line)" for ip ("<input>" for a nameless block), in one static buffer the next call overwrites.
   const char* describeIp(U32 ip) const;

   bool breakAtLine(U32 line);
   void unbreakLine(U32 line);
   void breakAll();
   void unbreakAll();
   /// The first line with a statement at or after line, else 0.
   U32 nextBreakableLine(U32 line) const;
   /// ", "-separated "var name" list of the function whose entry is at entry, into buffer.
   void parameterText(char* buffer, U32 bufferSize, U32 entry) const;

   /// Rebuilds the break list from the line-break pairs and stores the saved opcodes in the pairs.
   void buildBreakList();
   /// Stores the saved opcodes in the line-break pairs (line * 256 + opcode), without a break list.
   void packLineBreakPairs();

   static CodeBlock* findByName(StringTableEntry name);
   static CodeBlock* getCodeBlockList() { return smCodeBlockList; }
   /// Counts the code arrays freed so far: a pointer into code kept while this count stays the same still
   /// points into the same code.
   static U32 getFreedCodeCount() { return smFreedCodeCount; }
   /// The block being compiled or run, or null.
   static CodeBlock* getCurrentBlock() { return smCurrentCodeBlock; }
   static void setCurrentBlock(CodeBlock* block) { smCurrentCodeBlock = block; }
   static StringTableEntry getCurrentCodeBlockName();
   static StringTableEntry getCurrentCodeBlockFullPath();

   void addToList();
   void removeFromList();

private:
   bool compileFile(StringTableEntry fileName, const char* script, bool generate, std::vector<U8>* bytes);
   /// Compiles parsed statements with the block current and adopts the code and constant tables the
   /// compiler made (the tables stay in the compiler too, for writing a compiled file). False when the
   /// compiler fails; the block is then as it was.
   bool compileStatements(StmtNode* statements, U32* sizedLength, U32* emittedLength);
   void setNames(StringTableEntry fileName, bool withRoot);
   void freeContents();

   static CodeBlock* smCodeBlockList;
   static CodeBlock* smCurrentCodeBlock;
   static U32 smFreedCodeCount;
};
