// The script scanner: tokens and their values, lines, escapes, and the syntax-error report.
#include "console/compiler/compiler.h"
#include "console/dynamicTypes.h"
#include "console/compiler/scanner.h"
#include "console/console.h"
#include "console/consoleCapture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace
{
   // Holds the outcome of the latest scan() only. Each call overwrites it, so a test must read it
   // before scanning again.
   bool sLastScanHitBadEscape = false;

   // The cast to unsigned char matters for bytes above 127: where char is signed they are
   // negative, and std::tolower is undefined for negative values other than EOF.
   std::string lower(const char* text)
   {
      std::string out(text);
      for (char& c : out)
         c = char(std::tolower(static_cast<unsigned char>(c)));
      return out;
   }

   // Makes control bytes visible in expected strings: a byte below 32 becomes a backslash and its
   // decimal value, so a tab reads \9 and a line feed \10. Everything else is copied unchanged, a
   // backslash included. The walk is over unsigned bytes, so 0xFF counts as 255 and is not taken
   // for a control byte.
   std::string quoted(const char* text)
   {
      std::string out;
      for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
      {
         if (*p < 32)
         {
            char b[8];
            std::snprintf(b, sizeof(b), "\\%d", *p);
            out += b;
         }
         else
            out += char(*p);
      }
      return out;
   }

   /// The tokens of a text, one word each: kinds by name, values in parentheses.
   std::string scan(const char* text)
   {
      // A reset arena, a new buffer and a restart come before the first token, so that one table
      // row does not carry over into the next. The null second argument is the file name, which
      // only error reports use.
      CompilerArena::reset();
      Scanner::setScanBuffer(text, nullptr);
      Scanner::restart();
      std::string out;
      Scanner::TokenValue v;
      // End stops the loop without adding a word. A text that yields no tokens, or one that stops
      // on its first token, therefore gives an empty string.
      for (S32 t; (t = Scanner::nextToken(&v)) != Scanner::End;)
      {
         if (!out.empty())
            out += ' ';
         // Only the numeric forms go through this buffer, and the longest "%.17g" output fits
         // easily. Names and strings are appended to the std::string directly because they can be
         // of any length.
         char b[64];
         switch (t)
         {
            // Names are interned without regard to case: their spelling is that of their first use.
            case Scanner::Ident: out += "ident(" + lower(v.string) + ")"; break;
            case Scanner::Variable: out += "var(" + lower(v.string) + ")"; break;
            case Scanner::TypeName: std::snprintf(b, sizeof(b), "type(%d)", v.intValue); out += b; break;
            case Scanner::IntConst: std::snprintf(b, sizeof(b), "int(%d)", v.intValue); out += b; break;
            // Seventeen significant digits tell any two 64-bit floats apart. 0.1 prints as
            // 0.10000000000000001, whereas a value that had passed through a 32-bit float would
            // print as 0.10000000149011612.
            case Scanner::FloatConst: std::snprintf(b, sizeof(b), "float(%.17g)", v.floatValue); out += b; break;
            case Scanner::StringConst: out += "str(" + quoted(v.string) + ")"; break;
            case Scanner::TagConst: out += "tag(" + quoted(v.string) + ")"; break;
            case Scanner::DocBlock: out += "doc(" + quoted(v.string) + ")"; break;
            case Scanner::Illegal: out += "illegal"; break;
            // The value is the code of the character put between the joined strings: 10 for NL, 9
            // for TAB, 32 for SPC, and 0 for a plain @.
            case Scanner::Concat: std::snprintf(b, sizeof(b), "concat(%d)", v.intValue); out += b; break;
            // Keywords and operators carry no value in the output, so their expected words in the
            // tables match the way they are spelled in the source.
            default: out += Scanner::tokenName(t); break;
         }
      }
      // The flag is read before the buffer is detached. Detaching comes last so that the scanner
      // is not left set to a text the caller may free.
      sLastScanHitBadEscape = Scanner::hitBadEscape();
      Scanner::setScanBuffer(nullptr, nullptr);
      return out;
   }

}

// One row of the token table: a source text and the words scan() must return for it, joined by
// single spaces.
struct ScanCase
{
   const char* text;
   const char* tokens;
};

// The scanner takes the longest token that is complete and gives back the rest. "1e+" has no
// exponent digits, so it splits into 1, e and +. In "a---->b" the first three dashes do not form
// "-->", so "--" is taken and the remaining "-->" follows.
TEST(Scanner, TokensAndValues)
{
   // Decimal constants clamp, so 4294967296 gives 2147483647, while 0xFFFFFFFF and 0x1FFFFFFFF
   // both give -1. A leading zero does not mean octal: 012 is 12. Keywords such as "If" ignore
   // case, but "True" is an ordinary name. Literals such as "ab\xff" "cd" are split because a C++
   // hex escape swallows every hex digit that follows it.
   const ScanCase cases[] = {
      {"a.b", "ident(a) . ident(b)"},
      {"$a.b", "var($a) . ident(b)"},
      {"%a:b $a::b", "var(%a:b) var($a::b)"},
      {"$a:", "var($a) :"},
      {"$a::", "var($a) ::"},
      {"$a:b:c::", "var($a:b:c) ::"},
      {"$1a", "illegal"},
      {"$12 %1", "illegal int(12) % int(1)"},
      {"$", "illegal"},
      {"%x = %a %b;", "var(%x) = var(%a) var(%b) ;"},
      {"%a % %b", "var(%a) % var(%b)"},
      {"%= $= !$x", "%= $= ! var($x)"},
      {"0x 012 4294967296 0x1F 0XfF 0xFFFFFFFF 0x1FFFFFFFF", "int(0) ident(x) int(12) int(2147483647) int(31) int(255) int(-1) int(-1)"},
      {"1.5e3 5e3 2E-2 7e+1", "float(1500) float(5000) float(0.02) float(70)"},
      // Float constants keep the value their digits give as a 64-bit float.
      {"0.1 16777217.5 1e300", "float(0.10000000000000001) float(16777217.5) float(1.0000000000000001e+300)"},
      {"1. .5 1e 1e+ 1.5.3", "int(1) . . int(5) int(1) ident(e) int(1) ident(e) + float(1.5) . int(3)"},
      {"12abc", "int(12) ident(abc)"},
      {"NL TAB SPC @ NLx", "concat(10) concat(9) concat(32) concat(0) ident(nlx)"},
      {"If if switch$ switch namespace", "ident(if) if switch$ switch namespace"},
      {"or break return else assert while do for continue function new singleton datablock case default package",
       "or break return else assert while do for continue function new singleton datablock case default package"},
      {"true false True", "int(1) int(0) ident(true)"},
      {"== != >= <= && || :: -- ++ $= !$= << >> += -= *= /= %= &= ^= |= <<= >>= -> -->",
       "== != >= <= && || :: -- ++ $= !$= << >> += -= *= /= %= &= ^= |= <<= >>= -> -->"},
      {"?[]()+-*/<>|.!:;{},&%^~=", "? [ ] ( ) + - * / < > | . ! : ; { } , & % ^ ~ ="},
      {"a---->b", "ident(a) -- --> ident(b)"},
      {"a // comment\nb", "ident(a) ident(b)"},
      {"////x\ny", "ident(y)"},
      {"///x", "doc(x)"},
      {"/// a\n/// b\n", "doc( a\\10 b\\10)"},
      {"///\nx = 1;", "doc(\\10x = 1;)"},
      {"/// a\r\n// b\nc", "doc( a\\10) ident(c)"},
      {"a /* x\n * y */ b", "ident(a) ident(b)"},
      {"\"a\\tb\" 'tag'", "str(a\\9b) tag(tag)"},
      {"\"\\c0x\" \"a\\c0\"", "str(\\2\\1x) str(a\\1)"},
      {"\"say \\\"hi\\\"\"", "str(say \"hi\")"},
      {"\"abc", "illegal ident(abc)"},
      {"\"a\nb\"", "illegal ident(a) ident(b) illegal"},
      // 0xFF is a byte like any other: it cannot begin a token, wherever it stands.
      {"ab\xff" "cd", "ident(ab) illegal ident(cd)"},
      {"a\n\xff" "b c", "ident(a) illegal ident(b) ident(c)"},
      {"\xff", "illegal"},
      {"\"a\xff\" // \xff\nb", "str(a\xff) ident(b)"},
      {"# ` \\ \x01", "illegal illegal illegal illegal"},
   };
   // EXPECT_EQ does not stop the loop, so one run reports every failing row. The source text is
   // printed to identify the row.
   for (const ScanCase& c : cases)
      EXPECT_EQ(scan(c.text), c.tokens) << "text: " << c.text;
}

TEST(Scanner, TypeNamesComeFromTheConsoleTypes)
{
   // The ids are looked up at run time, so the test holds whatever numbers the types were given.
   const std::string f32 = std::to_string(ConsoleBaseType::getTypeByName("TypeF32")->getTypeID());
   const std::string string = std::to_string(ConsoleBaseType::getTypeByName("TypeString")->getTypeID());
   // Type names match by exact case, unlike keywords: "typef32" comes back as an ordinary name, as
   // does a Type name that no console type has.
   EXPECT_EQ(scan("TypeF32 x TypeString typef32 TypeNoSuch"),
             "type(" + f32 + ") ident(x) type(" + string + ") ident(typef32) ident(typenosuch)");
}

TEST(Scanner, NamesAreInternedWithoutCase)
{
   CompilerArena::reset();
   Scanner::setScanBuffer("Foo foo %Var %vAR", nullptr);
   Scanner::TokenValue a, b, c, d;
   Scanner::nextToken(&a);
   Scanner::nextToken(&b);
   Scanner::nextToken(&c);
   Scanner::nextToken(&d);
   // Comparing the two const char* values compares addresses, not text. Equality shows that both
   // spellings gave the same string table entry.
   EXPECT_EQ(a.string, b.string);
   EXPECT_EQ(c.string, d.string);
   // A third spelling, inserted directly, returns the same entry, so the scanner's names can be
   // compared by pointer with names interned elsewhere.
   EXPECT_EQ(a.string, StringTable::insert("FOO"));
}

TEST(Scanner, CountsLinesAndGivesKeywordsTheirLine)
{
   CompilerArena::reset();
   Scanner::setScanBuffer("if\n/* x\n y */ while\n/// d\n/// e\nfor \"s\"\r\n'q'", nullptr);
   Scanner::TokenValue v;
   EXPECT_EQ(Scanner::nextToken(&v), Scanner::KwIf);
   EXPECT_EQ(v.intValue, 1);
   EXPECT_EQ(Scanner::nextToken(&v), Scanner::KwWhile);
   EXPECT_EQ(v.intValue, 3);
   EXPECT_EQ(Scanner::nextToken(&v), Scanner::DocBlock);
   EXPECT_EQ(Scanner::getCurrentLine(), 6);
   EXPECT_EQ(Scanner::nextToken(&v), Scanner::KwFor);
   EXPECT_EQ(v.intValue, 6);
   EXPECT_EQ(Scanner::nextToken(&v), Scanner::StringConst);
   EXPECT_EQ(Scanner::nextToken(&v), Scanner::TagConst);
   // The \r\n pair counts as one line end. Counting both characters would give 8 here.
   EXPECT_EQ(Scanner::getCurrentLine(), 7);
   EXPECT_EQ(Scanner::nextToken(&v), Scanner::End);
}

TEST(Scanner, ABadEscapeEndsTheText)
{
   // Three ways to fail: a letter after \c that names no code, a non-digit where \x needs a hex
   // digit, and \x with only one digit before the closing quote.
   for (const char* text : {"\"\\cz\" a", "'\\xZ1' a", "\"\\x4\" a"})
   {
      // The name after the bad string is not returned either: the first token is already End, so
      // the result is empty.
      EXPECT_EQ(scan(text), "") << text;
      EXPECT_TRUE(sLastScanHitBadEscape);
   }
   // A good escape afterwards scans normally and leaves the flag false, so one failure does not
   // stick to later scans.
   EXPECT_EQ(scan("\"\\x41\" a"), "str(A) ident(a)");
   EXPECT_FALSE(sLastScanHitBadEscape);
}

TEST(Scanner, UnterminatedBlockCommentIsASyntaxError)
{
   CompilerArena::reset();
   // The syntax-error flag outlives a scan. It is cleared here so the check below sees only this
   // test's error, and again at the end for the tests that follow.
   Scanner::clearSyntaxError();
   // The capture must exist before the second nextToken call, because the message is printed while
   // the comment is being read.
   ConsoleCapture capture;
   Scanner::setScanBuffer("a /* never\nclosed", nullptr);
   Scanner::TokenValue v;
   EXPECT_EQ(Scanner::nextToken(&v), Scanner::Ident);
   // The caller gets End, not Illegal, so this error can be told from a normal end of text only
   // through hasSyntaxError().
   EXPECT_EQ(Scanner::nextToken(&v), Scanner::End);
   EXPECT_TRUE(Scanner::hasSyntaxError());
   // The line feed inside the unclosed comment is counted.
   EXPECT_EQ(Scanner::getCurrentLine(), 2);
   EXPECT_TRUE(capture.mentions("unexpected end of file found in comment"));
   Scanner::clearSyntaxError();
}

TEST(Scanner, LongTokensSpanChunks)
{
   // Chunks are at most 8192 bytes; a longer name still scans as one token.
   std::string name(20000, 'a');
   // The name, the run of spaces and the string are each longer than 8192 bytes, so each has to
   // cross a chunk boundary. The whole text is 39003 bytes, which takes at least five chunks.
   std::string text = name + " " + std::string(9000, ' ') + "\"" + std::string(10000, 'x') + "\"";
   EXPECT_EQ(scan(text.c_str()), "ident(" + name + ") str(" + std::string(10000, 'x') + ")");
}

// ------------------------------------------------------------------------------------------------------------

struct EscapeCase
{
   const char* source;
   const char* collapsed;
   bool ok;
};

TEST(StringEscape, Collapse)
{
   // \c0 to \c9 become 1 to 7, 11, 12 and 14, which steps over backspace, tab, line feed and
   // carriage return. A result that would begin with byte 1 gets a 2 in front, so "\c0a" gives 2,
   // 1, a. An unknown escape such as \q loses its backslash, and so does a lone backslash at the
   // end.
   const EscapeCase cases[] = {
      {"a\\nb\\rc\\td", "a\nb\rc\td", true},
      {"\\c0a", "\x02\x01" "a", true},
      {"a\\c0", "a\x01", true},
      {"\\c1\\c2\\c3\\c4\\c5\\c6\\c7\\c8\\c9", "\x02\x03\x04\x05\x06\x07\x0b\x0c\x0e", true},
      {"\\cr\\cp\\co", "\x0f\x10\x11", true},
      {"\\x41\\x6a\\x6A", "Ajj", true},
      {"\\\\ \\\" \\' \\q", "\\ \" ' q", true},
      {"ab\\", "ab", true},
      {"\\cz", "", false},
      {"\\c", "", false},
      {"\\xZ1", "", false},
      {"\\x4", "", false},
   };
   for (const EscapeCase& c : cases)
   {
      char buffer[64];
      // collapseEscape rewrites the text in place, so it needs a writable copy rather than the
      // string literal.
      std::snprintf(buffer, sizeof(buffer), "%s", c.source);
      EXPECT_EQ(Con::collapseEscape(buffer), c.ok) << c.source;
      if (c.ok)
      {
         EXPECT_STREQ(buffer, c.collapsed) << c.source;
      }
   }
}

TEST(StringEscape, Expand)
{
   // Control bytes without a short form become \x and two uppercase hex digits. The two directions
   // are not mirror images: \cp and \co collapse to 0x10 and 0x11, but those bytes expand to \x10
   // and \x11. Bytes from 0x80 up pass through unchanged.
   const struct
   {
      const char* source;
      const char* expanded;
   } cases[] = {
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {"\"'\\", "\\\"\\'\\\\"},
      {"\x01\x07\x0b\x0c\x0e", "\\c0\\c6\\c7\\c8\\c9"},
      {"\x0f\x10\x11\x08\x1f", "\\cr\\x10\\x11\\x08\\x1F"},
      {"plain \x80\xff", "plain \x80\xff"},
   };
   for (const auto& c : cases)
   {
      char buffer[128];
      Con::expandEscape(buffer, c.source);
      EXPECT_STREQ(buffer, c.expanded);
   }
}

TEST(StringEscape, ExpandThenCollapseGivesTheBytesBack)
{
   std::string all;
   // Byte 0 is left out as well, since it would end the C string.
   for (int c = 2; c < 256; ++c) // byte 1 first would collapse to 2, 1
      all += char(c);
   // The longest expansion of one byte is four characters, as in \x1F; the extra byte is for the
   // terminator.
   std::vector<char> expanded(all.size() * 4 + 1);
   Con::expandEscape(expanded.data(), all.c_str());
   ASSERT_TRUE(Con::collapseEscape(expanded.data()));
   EXPECT_EQ(std::string(expanded.data()), all);
}

// ------------------------------------------------------------------------------------------------------------

TEST(SyntaxError, WithoutAFileOnlyTheMessageIsPrinted)
{
   // Emptied first, so that finding it still empty below shows that a report without a file does
   // not touch it.
   Con::setVariable("$ScriptError", "");
   Scanner::setScanBuffer("x", nullptr);
   ConsoleCapture capture;
   Scanner::syntaxError("parse error");
   // Comparing the whole output, not searching in it, proves that no line number or context was
   // printed.
   EXPECT_EQ(capture.text(), "parse error\n");
   EXPECT_STREQ(Con::getVariable("$ScriptError"), "");
   EXPECT_TRUE(Scanner::hasSyntaxError());
   Scanner::clearSyntaxError();
}

TEST(SyntaxError, WithAFileReportsLineContextAndScriptError)
{
   Con::setVariable("$ScriptError", "");
   CompilerArena::reset();
   const char* text = "%a = 1;\n%b = 2;\n%c = 3;\n";
   Scanner::setScanBuffer(text, "scripts/test.cs");
   Scanner::TokenValue v;
   for (int i = 0; i < 6; ++i) // up to the "2" on line 2
      Scanner::nextToken(&v);
   ConsoleCapture capture;
   Scanner::syntaxError("parse error");
   const std::string out = capture.text();
   EXPECT_NE(out.find("scripts/test.cs Line: 2 - parse error\n"), std::string::npos) << out;
   EXPECT_NE(out.find(">>> Advanced script error report.  Line 2.\n"), std::string::npos) << out;
   EXPECT_NE(out.find(">>> Some error context, with ## on sides of error halt:\n"), std::string::npos) << out;
   // The scanner has read the line holding the error: the mark holds that line's end, and the context
   // runs from the start of the text to the end of its last line, every character whole.
   EXPECT_NE(out.find("halt:\n%a = 1;\n%b = 2;##\n##%c = 3;\n>>> Error report complete."), std::string::npos)
      << out;
   EXPECT_NE(out.find(">>> Error report complete.\n\n"), std::string::npos) << out;
   EXPECT_STREQ(Con::getVariable("$ScriptError"), "scripts/test.cs Line: 2 - Syntax error.");

   // Only the change in this value is tested, since earlier reports in the same run may have
   // raised it already.
   const U32 hash = U32(std::stoul(Con::getVariable("$ScriptErrorHash")));
   {
      // This capture keeps the repeated report apart from the first one, whose text has already
      // been copied to out.
      ConsoleCapture quiet;
      Scanner::syntaxError("parse error");
   }
   // A second report is appended after a line feed and does not replace the first, so a script can
   // read all errors collected since the variable was last emptied.
   EXPECT_STREQ(Con::getVariable("$ScriptError"),
                "scripts/test.cs Line: 2 - Syntax error.\nscripts/test.cs Line: 2 - Syntax error.");
   EXPECT_EQ(U32(std::stoul(Con::getVariable("$ScriptErrorHash"))), hash + 1);
   Scanner::clearSyntaxError();
   Scanner::setScanBuffer(nullptr, nullptr);
}

TEST(SyntaxError, ALongContextStartsAndEndsAtWholeLines)
{
   Con::setVariable("$ScriptError", "");
   CompilerArena::reset();
   std::string text;
   // Three-digit numbers make every line the same 11 bytes long, line feed included, which the
   // size checks below rely on.
   for (int i = 100; i < 200; ++i)
      text += "%v" + std::to_string(i) + " = 1;\n";
   Scanner::setScanBuffer(text.c_str(), "lines.cs");
   Scanner::TokenValue v;
   // Four tokens a line for 50 lines end at the semicolon of %v149, so the mark falls between
   // %v149 and %v150.
   for (int i = 0; i < 50 * 4; ++i) // through line 50
      Scanner::nextToken(&v);
   ConsoleCapture capture;
   Scanner::syntaxError("parse error");
   const std::string out = capture.text();
   const size_t start = out.find("halt:\n") + 6;
   const size_t end = out.find("\n>>> Error report complete.");
   ASSERT_NE(start, std::string::npos);
   ASSERT_NE(end, std::string::npos);
   const std::string context = out.substr(start, end - start);
   EXPECT_NE(context.find("%v149 = 1;##\n##%v150 = 1;"), std::string::npos) << context;
   // Each side takes whole lines: more than 256 bytes, up to the next line end, which is left out.
   ASSERT_EQ(context.rfind("%v", 0), 0u) << context;
   EXPECT_EQ(context.substr(context.size() - 5), " = 1;") << context;
   // The first ## ends the leading part of the context, so this is the text before the mark,
   // without the line feed that the mark encloses.
   const std::string before = context.substr(0, context.find("##"));
   EXPECT_GT(before.size(), 256u);
   // With 11-byte lines only one size passes: 24 lines without the last line feed are 263 bytes,
   // while 23 lines give 252 and 25 give 274.
   EXPECT_LT(before.size(), 256u + 12);
   Scanner::clearSyntaxError();
   Scanner::setScanBuffer(nullptr, nullptr);
}

TEST(SyntaxError, ContextIsBoundedAndLoneCarriageReturnsBecomeLineFeeds)
{
   Con::setVariable("$ScriptError", "");
   CompilerArena::reset();
   // The text is 3153 bytes, well over the 1024 allowed for the context, and its only line end is
   // a lone carriage return between the y and z names.
   std::string text = std::string(3000, 'x') + " " + std::string(100, 'y') + "\r" + std::string(50, 'z') + ";";
   Scanner::setScanBuffer(text.c_str(), "long.cs");
   Scanner::TokenValue v;
   // Reads the x, y and z names, which leaves the semicolon as the last byte for the mark to
   // enclose.
   for (int i = 0; i < 3; ++i)
      Scanner::nextToken(&v);
   ConsoleCapture capture;
   Scanner::syntaxError("parse error");
   const std::string out = capture.text();
   // On a last line without a line end the mark holds the last byte, and nothing after it.
   EXPECT_NE(out.find(std::string(100, 'y') + "\n" + std::string(50, 'z') + "##;##\n"), std::string::npos) << out;
   const size_t start = out.find("halt:\n") + 6;
   const size_t end = out.find("\n>>> Error report complete.");
   ASSERT_NE(start, std::string::npos);
   ASSERT_NE(end, std::string::npos);
   EXPECT_LE(end - start, 1024u);
   EXPECT_EQ(out.find('\r'), std::string::npos);
   Scanner::clearSyntaxError();
   Scanner::setScanBuffer(nullptr, nullptr);
}
