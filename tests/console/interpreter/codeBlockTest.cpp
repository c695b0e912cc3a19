// Code blocks and compiled script files: writing and reading back, the file's layout as an independent reader
// sees it, refusing damaged files, the block list, line lookup and breakpoints.
#include "console/interpreter/codeBlock.h"
#include "console/compiler/identTable.h"
#include "console/interpreter/opcodes.h"
#include "core/stream/memStream.h"
#include "core/volume.h"
#include "platform/platformFileIO.h"
#include "platform/platformVolume.h"
#include "console/codeText.h"
#include "console/consoleCapture.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
   /// A fresh host directory mounted in the file system under a root of its own; file() names a file
   /// there for the engine, host() the same file for the host.
   class MountedDir
   {
   public:
      MountedDir()
      {
         static int sCount = 0;
         mRoot = "codeblocktest" + std::to_string(++sCount);
         Varnok::FS::Mount(mRoot.c_str(), Platform::FS::createNativeFS(mDir.path().c_str()));
      }
      ~MountedDir() { Varnok::FS::Unmount(mRoot.c_str()); }
      std::string file(const char* name) const { return mRoot + ":/" + name; }
      std::string host(const char* name) const { return mDir / name; }

   private:
      TempDir mDir{"codeblock"};
      std::string mRoot;
   };

   std::vector<U8> readBytes(const std::string& path)
   {
      std::ifstream in(path, std::ios::binary);
      return std::vector<U8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   bool fileExists(const std::string& path)
   {
      return access(path.c_str(), F_OK) == 0;
   }

   /// Compiles text and writes it as a compiled file.
   bool compileToFile(const std::string& dso, const char* text, const char* scriptName = "test.cs",
                      std::string* output = nullptr)
   {
      CodeBlock block;
      ConsoleCapture capture;
      const bool written = block.compile(dso.c_str(), StringTable::insert(scriptName, true), text, true);
      if (output)
         *output = capture.text();
      return written;
   }

   /// The code words in order, name words as @name (lower case), others as numbers.
   std::string flatWords(const CodeBlock& block)
   {
      std::vector<bool> isName(block.codeSize, false);
      for (U32 ip = 0; ip < block.codeSize;)
      {
         const U32 length = Opcode::instructionLength(block.code, block.codeSize, ip);
         if (!length)
            break;
         U32 count = 0;
         const Opcode::OperandKind* kinds = Opcode::operands(block.code[ip], &count);
         for (U32 i = 1; i < length; ++i)
         {
            const Opcode::OperandKind kind = i <= count ? kinds[i - 1] : Opcode::Name;
            isName[ip + i] = kind == Opcode::Name || kind == Opcode::Entry;
         }
         ip += length;
      }
      std::string out;
      for (U32 i = 0; i < block.codeSize; ++i)
      {
         out += i ? " " : "";
         if (isName[i] && block.code[i])
         {
            StringTableEntry name = IdentTable::nameOf(block.code[i]);
            out += name && *name ? "@" + CodeText::lower(name) : "@\"\"";
         }
         else
            out += std::to_string(block.code[i]);
      }
      return out;
   }

   std::map<std::string, std::string> pythonRead(const std::string& dso)
   {
      const std::string command = "/usr/bin/python3 " SKELMORE_TEST_SOURCE_DIR "/console/dsoReader.py '" + dso + "'";
      FILE* pipe = popen(command.c_str(), "r");
      std::map<std::string, std::string> facts;
      if (!pipe)
         return facts;
      std::string all;
      char buffer[4096];
      size_t got;
      while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
         all.append(buffer, got);
      facts["status"] = std::to_string(pclose(pipe));
      std::istringstream lines(all);
      std::string line;
      while (std::getline(lines, line))
      {
         const size_t space = line.find(' ');
         const std::string key = line.substr(0, space);
         const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
         facts[key] = facts.count(key) ? facts[key] + "\n" + value : value;
      }
      return facts;
   }

   std::string hex(const char* bytes, U32 size)
   {
      std::string out;
      char b[3];
      for (U32 i = 0; i < size; ++i)
      {
         std::snprintf(b, sizeof(b), "%02x", U8(bytes[i]));
         out += b;
      }
      return out;
   }

   std::vector<F64> parseFloats(const std::string& text)
   {
      std::vector<F64> values;
      std::istringstream in(text);
      std::string word;
      while (in >> word)
         values.push_back(std::strtod(word.c_str(), nullptr));
      return values;
   }

   /// Little-endian bytes of a hand-made compiled file (after its version word).
   struct DsoBytes
   {
      std::vector<U8> bytes;
      DsoBytes& u32(U32 v)
      {
         for (int i = 0; i < 4; ++i)
            bytes.push_back(U8(v >> (8 * i)));
         return *this;
      }
      DsoBytes& u8(U8 v)
      {
         bytes.push_back(v);
         return *this;
      }
      DsoBytes& text(const char* s, U32 size)
      {
         bytes.insert(bytes.end(), s, s + size);
         return *this;
      }
      /// Code words, each packed as the file does.
      DsoBytes& words(std::initializer_list<U32> values)
      {
         for (U32 v : values)
         {
            if (v < 255)
               u8(U8(v));
            else
               u8(255).u32(v);
         }
         return *this;
      }
   };

   bool readBytesIntoBlock(CodeBlock& block, const std::vector<U8>& bytes, std::string* output = nullptr)
   {
      ConsoleCapture capture;
      const bool ok = block.read(StringTable::insert("hand.cs", true), bytes.data(), U32(bytes.size()));
      if (output)
         *output = capture.text();
      return ok;
   }

   const char* sSample =
      "// a sample with one of everything that lands in a compiled file\n"
      "%small = 254; %large = 255; %huge = 100000;\n"
      "%f = 1.25; %t = 'tagged';\n"
      "function Sample::run(%a, %b)\n"
      "{\n"
      "   %c = %a @ \"x\" @ %b;\n"
      "   for (%i = 0; %i < 3; %i++)\n"
      "      %c = %c SPC %i * 0.5;\n"
      "   %c.go(%a);\n"
      "   Parent::run(%a, %b);\n"
      "   return %c;\n"
      "}\n"
      "new ScriptObject(Thing : Base, 1) { field = \"v\"; list[1] = 2; new ScriptObject() {}; };\n"
      "if (Sample::run(1, 2) $= \"\") echo(\"never\");\n";
}

TEST(CodeBlock, CompiledFileReadsBackIdentically)
{
   MountedDir dir;
   const std::string dso = dir.file("sample.cs.dso");
   ASSERT_TRUE(compileToFile(dso, sSample));

   CodeBlock read;
   ASSERT_TRUE(read.readFile(StringTable::insert("sample.cs", true), dso.c_str()));
   CodeBlock direct;
   ASSERT_TRUE(direct.compileForRun("sample.cs", sSample));

   EXPECT_EQ(CodeText::code(read), CodeText::code(direct));
   ASSERT_EQ(read.codeSize, direct.codeSize);
   EXPECT_EQ(std::vector<U32>(read.code, read.code + read.codeSize),
             std::vector<U32>(direct.code, direct.code + direct.codeSize));
   EXPECT_EQ(CodeText::strings(read.globalStrings, read.globalStringsMaxLen),
             CodeText::strings(direct.globalStrings, direct.globalStringsMaxLen));
   EXPECT_EQ(CodeText::strings(read.functionStrings, read.functionStringsMaxLen),
             CodeText::strings(direct.functionStrings, direct.functionStringsMaxLen));
   EXPECT_EQ(CodeText::floats(read.globalFloats, read.globalFloatCount),
             CodeText::floats(direct.globalFloats, direct.globalFloatCount));
   EXPECT_EQ(CodeText::floats(read.functionFloats, read.functionFloatCount),
             CodeText::floats(direct.functionFloats, direct.functionFloatCount));
   EXPECT_EQ(CodeText::pairs(read, true), CodeText::pairs(direct, true));
   ASSERT_EQ(read.breakListSize, direct.breakListSize);
   EXPECT_EQ(std::vector<U32>(read.breakList, read.breakList + read.breakListSize),
             std::vector<U32>(direct.breakList, direct.breakList + direct.breakListSize));
   EXPECT_EQ(read.name, direct.name);
}

TEST(CodeBlock, AnIndependentReaderSeesTheFileLayout)
{
   MountedDir dir;
   const std::string dso = dir.file("sample.cs.dso");
   CodeBlock compiled;
   {
      ConsoleCapture quiet;
      ASSERT_TRUE(compiled.compile(dso.c_str(), StringTable::insert("sample.cs", true), sSample, true));
   }
   std::map<std::string, std::string> facts = pythonRead(dir.host("sample.cs.dso"));
   ASSERT_EQ(facts["status"], "0") << facts["status"];
   EXPECT_EQ(facts["version"], "46");
   EXPECT_EQ(facts["globalStrings"], hex(compiled.globalStrings, compiled.globalStringsMaxLen));
   EXPECT_EQ(facts["functionStrings"], hex(compiled.functionStrings, compiled.functionStringsMaxLen));
   EXPECT_EQ(parseFloats(facts["globalFloats"]),
             std::vector<F64>(compiled.globalFloats, compiled.globalFloats + compiled.globalFloatCount));
   EXPECT_EQ(parseFloats(facts["functionFloats"]),
             std::vector<F64>(compiled.functionFloats, compiled.functionFloats + compiled.functionFloatCount));
   EXPECT_EQ(facts["codeSize"], std::to_string(compiled.codeSize));
   EXPECT_EQ(facts["pairs"], CodeText::pairs(compiled, false));
   EXPECT_EQ(facts["left"], "0");

   // Words of 255 and more take five bytes: here the 255, the 100000 and the jump targets past 254.
   U32 large = 0;
   for (U32 i = 0; i < compiled.codeSize; ++i)
      large += compiled.code[i] >= 255;
   EXPECT_EQ(facts["escaped"], std::to_string(large));
   EXPECT_GE(large, 2u);
   const std::string words = " " + facts["words"] + " ";
   EXPECT_NE(words.find(" 67 254 "), std::string::npos); // LoadImmInt 254 in one byte
   EXPECT_NE(words.find(" 67 255 "), std::string::npos);

   // With the name records applied, the file's words are the words of the same text compiled in memory.
   CodeBlock direct;
   ASSERT_TRUE(direct.compileForRun(nullptr, sSample));
   EXPECT_EQ(facts["words"], flatWords(direct));
}

TEST(CodeBlock, NameRecordsComeInTheFileOrder)
{
   MountedDir dir;
   const std::string dso = dir.file("names.cs.dso");
   // %a at 3, %b at 9, %a at 15 and 21.
   ASSERT_TRUE(compileToFile(dso, "%a = 1; %b = 2; %a = 3; %a = 4;"));
   std::map<std::string, std::string> facts = pythonRead(dir.host("names.cs.dso"));
   ASSERT_EQ(facts["status"], "0");
   // Names in reverse order of first use; within one, the first position, then the rest newest first.
   EXPECT_EQ(facts["record"], "%b 9\n%a 3 21 15");
}

TEST(CodeBlock, CompileWritesOnlyWhenAskedAndTheTextIsSound)
{
   MountedDir dir;
   const std::string dso = dir.file("a.cs.dso");
   CodeBlock block;
   {
      ConsoleCapture quiet;
      EXPECT_FALSE(block.compile(dso.c_str(), StringTable::insert("a.cs", true), "%a = 1;", false));
   }
   EXPECT_FALSE(fileExists(dir.host("a.cs.dso")));

   std::string output;
   EXPECT_FALSE(compileToFile(dso, "%a = 1;\n%b = ;\n", "a.cs", &output));
   EXPECT_NE(output.find("a.cs Line: 2 - parse error"), std::string::npos) << output;
   EXPECT_FALSE(fileExists(dir.host("a.cs.dso")));

   // A text without statements is a lone Return and no pairs.
   ASSERT_TRUE(compileToFile(dso, "// nothing here\n"));
   std::map<std::string, std::string> facts = pythonRead(dir.host("a.cs.dso"));
   EXPECT_EQ(facts["codeSize"], "1");
   EXPECT_EQ(facts["words"], "12");
   EXPECT_EQ(facts["pairs"], "");

   // Compiling again replaces the file whole, leaving no temporary file behind.
   ASSERT_TRUE(compileToFile(dso, "%x = 2;"));
   EXPECT_EQ(pythonRead(dir.host("a.cs.dso"))["codeSize"], "7");
   EXPECT_FALSE(fileExists(dir.host("a.cs.dso.tmp")));

   // Directories are made as needed; a file system that is not mounted cannot be written.
   EXPECT_TRUE(compileToFile(dir.file("new/dir/a.cs.dso"), "%x = 2;"));
   EXPECT_TRUE(fileExists(dir.host("new/dir/a.cs.dso")));
   EXPECT_FALSE(compileToFile("nosuchroot:/a.cs.dso", "%x = 2;"));
}

TEST(CodeBlock, ReadsFromAnyStreamAfterItsVersionWord)
{
   CodeBlock compiled;
   std::vector<U8> bytes;
   ASSERT_TRUE(compiled.compileToBytes(StringTable::insert("stream.cs", true), sSample, &bytes));
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   U32 version = 0;
   ASSERT_TRUE(stream.read(&version));
   EXPECT_EQ(version, CodeBlock::Version);
   CodeBlock read;
   ASSERT_TRUE(read.read(StringTable::insert("stream.cs", true), stream));
   CodeBlock direct;
   ASSERT_TRUE(direct.compileForRun(nullptr, sSample));
   EXPECT_EQ(CodeText::code(read), CodeText::code(direct));
}

TEST(CodeBlock, ReadRefusesAWrongVersionAndMissingFiles)
{
   MountedDir dir;
   const std::string dso = dir.file("v.cs.dso");
   ASSERT_TRUE(compileToFile(dso, "%a = 1;"));
   std::vector<U8> bytes = readBytes(dir.host("v.cs.dso"));
   bytes[0] = 45;
   std::ofstream(dir.host("v.cs.dso"), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
   CodeBlock block;
   EXPECT_FALSE(block.readFile(StringTable::insert("v.cs", true), dso.c_str()));
   EXPECT_FALSE(block.readFile(StringTable::insert("v.cs", true), dir.file("none.dso").c_str()));
}

TEST(CodeBlock, ReadChecksEveryCountOffsetAndPosition)
{
   using namespace Opcode;
   // A sound file: "%a = 1;" by hand. Global table "%a", code LoadImmInt 1 SetVarCreate 0 SaveVarInt
   // IntToNone Return, one pair, one name record for position 3.
   auto sound = [] {
      DsoBytes d;
      d.u32(3).text("%a", 3).u32(0).u32(0).u32(0);
      d.u32(7).u32(1).words({LoadImmInt, 1, SetVarCreate, 0, SaveVarInt, IntToNone, Return});
      d.u32(1).u32(0);
      d.u32(1).u32(0).u32(1).u32(3);
      return d;
   };
   {
      CodeBlock block;
      ASSERT_TRUE(readBytesIntoBlock(block, sound().bytes));
      EXPECT_EQ(CodeText::code(block), "LoadImmInt 1 SetVarCreate @%a SaveVarInt IntToNone Return");
   }

   struct Bad
   {
      const char* what;
      std::vector<U8> bytes;
   };
   std::vector<Bad> bad;
   auto add = [&](const char* what, const DsoBytes& d) { bad.push_back({what, d.bytes}); };

   {
      DsoBytes d;
      d.u32(1000).text("%a", 3);
      add("string table longer than the file", d);
   }
   {
      DsoBytes d;
      d.u32(2).text("%a", 2).u32(0).u32(0).u32(0).u32(1).u32(0).words({Return}).u32(0);
      add("string table without a terminator", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0x20000000).u32(0);
      add("float count beyond the file", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(0xFFFFFFFF).u32(0).words({Return});
      add("code size beyond the file", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(1).u32(0x10000000).words({Return});
      add("pair count beyond the file", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
      add("no code at all", d);
   }
   {
      DsoBytes d = sound();
      d.bytes.resize(d.bytes.size() - 4);
      d.u32(1000000);
      add("a name record pointing past the code", d);
   }
   {
      DsoBytes d = sound();
      d.bytes.resize(d.bytes.size() - 4);
      d.u32(2);
      add("a name record pointing at an opcode", d);
   }
   {
      DsoBytes d = sound();
      d.bytes.resize(d.bytes.size() - 4);
      d.u32(1);
      add("a name record pointing at an integer operand", d);
   }
   {
      DsoBytes d;
      d.u32(3).text("%a", 3).u32(0).u32(0).u32(0).u32(7).u32(0);
      d.words({LoadImmInt, 1, SetVarCreate, 5, SaveVarInt, IntToNone, Return}).u32(0);
      add("a name word the records did not give", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(3).u32(0).words({Jump, 3, Return}).u32(0);
      add("a jump past the code", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(5).u32(0).words({Jump, 3, LoadImmInt, 1, Return}).u32(0);
      add("a jump into an operand", d);
   }
   {
      DsoBytes d;
      d.u32(3).text("ab", 3).u32(0).u32(0).u32(0).u32(3).u32(0).words({LoadImmString, 3, Return}).u32(0);
      add("a string offset past its table", d);
   }
   {
      DsoBytes d;
      d.u32(3).text("ab", 3).u32(0).u32(0).u32(0).u32(3).u32(0).words({TagToString, 0, Return}).u32(0);
      add("a tag without room for its reference", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(3).u32(0).words({LoadImmFloat, 0, Return}).u32(0);
      add("a float index past its table", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(2).u32(0).words({Invalid, Return}).u32(0);
      add("an unknown opcode", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(2).u32(0).words({Break, Return}).u32(0);
      add("a breakpoint", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(2).u32(0).words({LoadImmInt, 1}).u32(0);
      add("code that does not end in Return", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(2).u32(0).words({Return, LoadImmInt}).u32(0);
      add("an instruction cut off by the end of the code", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(7).u32(0).words({DeclareFunction, 0, 0, 0, 1, 0xFFFF, 0}).u32(0);
      add("a function ending past the code", d);
   }
   {
      // DeclareFunction with its body reaching "%a" of the global table through LoadImmString: the
      // function table is empty, so the offset is out of range there.
      DsoBytes d;
      d.u32(3).text("%a", 3).u32(0).u32(0).u32(0).u32(12).u32(0);
      d.words({DeclareFunction, 0, 0, 0, 1, 11, 0, LoadImmString, 0, ReturnVoid, ReturnVoid, Return}).u32(0);
      add("a function body using the global string table", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(11).u32(0);
      d.words({Jump, 9, DeclareFunction, 0, 0, 0, 1, 10, 0, ReturnVoid, Return}).u32(0);
      add("a jump from file code into a function body", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(10).u32(0);
      d.words({DeclareFunction, 0, 0, 0, 1, 9, 0, LoadImmInt, 1, Return}).u32(0);
      add("a function body without a return", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(6).u32(0).words({CallResolve, 0, 0, 7, StringToNone, Return}).u32(0);
      add("an unknown call type", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(6).u32(0).words({Call, 0, 0, 0, StringToNone, Return}).u32(0);
      add("a call resolved by running code", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(3).u32(1).words({LoadImmInt, 1, Return}).u32(1).u32(1).u32(0);
      add("a line-break pair inside an instruction", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(1).u32(1).words({Return}).u32(1).u32(7).u32(0);
      add("a line-break pair past the code", d);
   }
   {
      DsoBytes d;
      d.u32(0).u32(0).u32(0).u32(0).u32(3).u32(2).words({LoadImmInt, 1, Return}).u32(1).u32(2).u32(2).u32(0).u32(0);
      add("line-break pairs out of order", d);
   }
   {
      DsoBytes d = sound();
      d.bytes.resize(d.bytes.size() - 8);
      d.u32(0x40000000);
      add("a name record with more positions than the file holds", d);
   }

   for (const Bad& b : bad)
   {
      CodeBlock block;
      std::string output;
      EXPECT_FALSE(readBytesIntoBlock(block, b.bytes, &output)) << b.what;
      EXPECT_NE(output.find("CodeBlock::read - hand.cs is not a valid compiled script"), std::string::npos)
         << b.what << ": " << output;
      EXPECT_EQ(block.code, nullptr) << b.what;
      EXPECT_EQ(block.name, nullptr) << b.what;
      EXPECT_EQ(CodeBlock::findByName(StringTable::insert("hand.cs", true)), nullptr) << b.what;
   }
}

TEST(CodeBlock, EveryCutAndDamagedByteOfARealFileIsHandled)
{
   MountedDir dir;
   const std::string dso = dir.file("sample.cs.dso");
   ASSERT_TRUE(compileToFile(dso, sSample));
   const std::vector<U8> whole = readBytes(dir.host("sample.cs.dso"));
   const std::vector<U8> body(whole.begin() + 4, whole.end());
   ConsoleCapture quiet;
   for (U32 size = 0; size < body.size(); ++size)
   {
      CodeBlock block;
      std::vector<U8> cut(body.begin(), body.begin() + size);
      EXPECT_FALSE(block.read(StringTable::insert("cut.cs", true), cut.data(), size)) << size;
   }
   for (U32 i = 0; i < body.size(); ++i)
      for (U8 value : {U8(0), U8(0xFF), U8(body[i] + 1)})
      {
         std::vector<U8> damaged = body;
         damaged[i] = value;
         CodeBlock block;
         block.read(StringTable::insert("damaged.cs", true), damaged.data(), U32(damaged.size()));
      }
}

// ------------------------------------------------------------------------------------------------------------

TEST(CodeBlock, BreakListRecordsGapsAndRuns)
{
   CodeBlock a;
   ASSERT_TRUE(a.compileForRun("gaps.cs", "\n\n%a = 1;\n%b = 2;\n%c = 3;\n\n\n\n%d = 4;\n"));
   ASSERT_EQ(a.breakListSize, 4u);
   EXPECT_EQ(std::vector<U32>(a.breakList, a.breakList + 4), (std::vector<U32>{2, 3, 3, 1}));

   CodeBlock b;
   ASSERT_TRUE(b.compileForRun("repeat.cs", "\n\n\n\n\n%a = 1;\n%b = 2; %c = 3;\n"));
   ASSERT_EQ(b.breakListSize, 4u);
   EXPECT_EQ(std::vector<U32>(b.breakList, b.breakList + 4), (std::vector<U32>{5, 2, 4294967295u, 1}));
}

TEST(CodeBlock, LookupFindsTheStatementOfAPosition)
{
   CodeBlock block;
   ASSERT_TRUE(block.compileForRun("look.cs", "%a = 1;\n\n%b = %a;\n%c = 3;\n"));
   // Statements at 0 (line 1), 6 (line 3), 13 (line 4).
   EXPECT_EQ(CodeText::pairs(block, true), "1@0 3@6 4@13");
   U32 line, opcode;
   const struct
   {
      U32 ip, line, opcode;
   } cases[] = {
      {0, 1, Opcode::LoadImmInt}, {3, 1, Opcode::LoadImmInt}, {6, 3, Opcode::SetVar}, {12, 3, Opcode::SetVar},
      {13, 4, Opcode::LoadImmInt}, {14, 4, Opcode::LoadImmInt}, // inside the last statement
      {block.codeSize - 1, 4, Opcode::LoadImmInt},                 // its final return
      {block.codeSize, 0, Opcode::Invalid}, {100, 0, Opcode::Invalid},
   };
   for (const auto& c : cases)
   {
      block.lookupIp(c.ip, &line, &opcode);
      EXPECT_EQ(line, c.line) << c.ip;
      EXPECT_EQ(opcode, c.opcode) << c.ip;
   }
   EXPECT_STREQ(block.describeIp(7), "look.cs (3)");

   CodeBlock anonymous;
   ASSERT_TRUE(anonymous.compileForRun(nullptr, "%a = 1;\n%b = 2;"));
   EXPECT_EQ(anonymous.name, nullptr);
   // Without a file name no break list is built, but positions still have their lines.
   EXPECT_EQ(anonymous.breakList, nullptr);
   EXPECT_STREQ(anonymous.describeIp(1), "<input> (1)");
   EXPECT_STREQ(anonymous.describeIp(anonymous.codeSize - 1), "<input> (2)");
}

TEST(CodeBlock, BreakpointsReplaceAndRestoreTheFirstInstructionOfALine)
{
   CodeBlock block;
   ASSERT_TRUE(block.compileForRun("brk.cs", "%a = 1;\n\n%b = %a;\n%c = 3;\n"));
   EXPECT_TRUE(block.breakAtLine(3));
   EXPECT_EQ(block.code[6], U32(Opcode::Break));
   U32 line, opcode;
   block.lookupIp(6, &line, &opcode);
   EXPECT_EQ(opcode, U32(Opcode::SetVar)); // the saved opcode
   EXPECT_FALSE(block.breakAtLine(2));
   block.unbreakLine(3);
   EXPECT_EQ(block.code[6], U32(Opcode::SetVar));

   block.breakAll();
   EXPECT_EQ(block.code[0], U32(Opcode::Break));
   EXPECT_EQ(block.code[13], U32(Opcode::Break));
   block.unbreakAll();
   EXPECT_EQ(CodeText::code(block),
             "LoadImmInt 1 SetVarCreate @%a SaveVarInt IntToNone SetVar @%a LoadVarString SetVarCreate @%b "
             "SaveVarString StringToNone LoadImmInt 3 SetVarCreate @%c SaveVarInt IntToNone Return");

   EXPECT_EQ(block.nextBreakableLine(2), 3u);
   EXPECT_EQ(block.nextBreakableLine(4), 4u);
   EXPECT_EQ(block.nextBreakableLine(5), 0u);
}

TEST(CodeBlock, ParameterTextNamesTheFunctionsParameters)
{
   CodeBlock block;
   ASSERT_TRUE(block.compileForRun(nullptr, "function f(%a, %bee) {}\nfunction g() {}"));
   char buffer[64];
   block.parameterText(buffer, sizeof(buffer), 1);
   EXPECT_STREQ(buffer, "var a, var bee");
   block.parameterText(buffer, sizeof(buffer), 11);
   EXPECT_STREQ(buffer, "");
   char small[8];
   block.parameterText(small, sizeof(small), 1);
   EXPECT_STREQ(small, "var a, ");
}

TEST(CodeBlock, NamedBlocksAreListedOncePerName)
{
   const std::string cwd = Platform::getCurrentDirectory();
   const std::string path = cwd + "/scripts/list.cs";
   auto first = std::make_unique<CodeBlock>();
   ASSERT_TRUE(first->compileForRun(path.c_str(), "%a = 1;"));
   EXPECT_STREQ(first->name, "scripts/list.cs");
   EXPECT_STREQ(first->fullPath, path.c_str());
   EXPECT_EQ(CodeBlock::findByName(first->name), first.get());

   auto second = std::make_unique<CodeBlock>();
   ASSERT_TRUE(second->compileForRun("scripts/list.cs", "%a = 2;"));
   EXPECT_EQ(second->name, first->name);
   EXPECT_STREQ(second->fullPath, path.c_str());
   EXPECT_EQ(CodeBlock::findByName(first->name), second.get());

   second.reset();
   EXPECT_EQ(CodeBlock::findByName(first->name), nullptr);
   first.reset();

   // A block read from a file also gets its root: the first component of its name.
   MountedDir dir;
   const std::string dso = dir.file("root.cs.dso");
   ASSERT_TRUE(compileToFile(dso, "%a = 1;"));
   CodeBlock read;
   ASSERT_TRUE(read.readFile(StringTable::insert("mods/base/root.cs", true), dso.c_str()));
   EXPECT_STREQ(read.mRoot, "mods");
   EXPECT_EQ(CodeBlock::findByName(StringTable::insert("mods/base/root.cs", true)), &read);

   // A text without statements compiles to nothing, and its block is not kept in the list.
   auto empty = std::make_unique<CodeBlock>();
   EXPECT_FALSE(empty->compileForRun("empty.cs", "   "));
   empty.reset();
   EXPECT_EQ(CodeBlock::findByName(StringTable::insert("empty.cs", true)), nullptr);
}

TEST(CodeBlock, ReferencesKeepABlockAlive)
{
   CodeBlock* block = new CodeBlock;
   ASSERT_TRUE(block->compileForRun("ref.cs", "%a = 1;"));
   block->addRef();
   block->addRef();
   block->release();
   EXPECT_EQ(CodeBlock::findByName(StringTable::insert("ref.cs", true)), block);
   block->release(); // the last reference destroys it
   EXPECT_EQ(CodeBlock::findByName(StringTable::insert("ref.cs", true)), nullptr);
}

TEST(CodeBlock, CompilingKeepsTheRunningBlock)
{
   CodeBlock running;
   CodeBlock::setCurrentBlock(&running);
   {
      CodeBlock other;
      ASSERT_TRUE(other.compileForRun("other.cs", "%a = 1;"));
   }
   EXPECT_EQ(CodeBlock::getCurrentBlock(), &running);
   CodeBlock::setCurrentBlock(nullptr);
}
