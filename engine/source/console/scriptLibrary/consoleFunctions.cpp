// The script language's standard library of global functions: the clipboard, string handling, word,
// field and record lists, tagged strings, output, 32-bit arithmetic on texts, meta-scripting, a few
// platform services and character tests.
//
// Results that are new texts live in console return buffers; results that are a tail of an argument
// point into the argument. Numbers are read with the C library's base-10 conversions (non-numbers are 0).
#include "console/console.h"

#include "console/consoleColorCodes.h"
#include "console/consoleInternal.h"
#include "console/interpreter/scriptNumbers.h"
#include "core/strings/findMatch.h"
#include "core/strings/stringUnit.h"
#include "platform/platform.h"
#include "platform/platformAlerts.h"
#include "platform/platformClipboard.h"
#include "platform/platformFileIO.h"
#include "platform/platformInit.h"
#include "platform/platformPaths.h"
#include "platform/platformServices.h"
#include "platform/platformShellOpen.h"
#include "platform/platformSplash.h"


namespace
{
   const char* const WordSeparators = " \t\n";
   const char* const FieldSeparators = "\t\n";
   const char* const RecordSeparators = "\n";

   /// The end index of a getWords-style call that gives none.
   constexpr U32 DefaultEndIndex = 1000000;

   /// A unit index; negative indices name no unit.
   U32 readIndex(const char* text)
   {
      const S32 index = ScriptNumbers::textToS32(text);
      return index < 0 ? U32_MAX : U32(index);
   }

   bool isTrimmed(char c)
   {
      return c == ' ' || c == '\t' || c == '\n';
   }

   char* copyRange(const char* begin, dsize_t length)
   {
      char* buffer = Con::getReturnBuffer(U32(length + 1));
      dMemcpy(buffer, begin, length);
      buffer[length] = 0;
      return buffer;
   }

   /// Whether n bytes of a and b agree with ASCII letters lowered; a text ending first disagrees.
   bool equalLowered(const char* a, const char* b, dsize_t n)
   {
      for (dsize_t i = 0; i < n; ++i)
         if (!a[i] || !b[i] || dTolower(a[i]) != dTolower(b[i]))
            return false;
      return true;
   }

   // --- strformat ---------------------------------------------------------------------------------------

   enum class FormatKind
   {
      Invalid,
      Integer,
      Float,
   };

   /// Widths and precisions above this are refused: the result is cut at 64 bytes anyway, and a huge
   /// width would only make the formatter spin.
   constexpr U32 MaxFormatNumber = 128;

   /// Reads a run of digits; false when it is longer than any width the result could use.
   bool readFormatNumber(char*& p)
   {
      U32 value = 0;
      while (dIsdigit(*p))
      {
         value = value * 10 + U32(*p - '0');
         if (value > MaxFormatNumber)
            return false;
         ++p;
      }
      return true;
   }

   /// Checks a script's format for the one printf conversion strformat passes a value to: flags, a
   /// width and a precision may precede the conversion letter; "%%" may appear anywhere. Anything that
   /// would make printf read a second argument ('*', a second conversion), write through one ("%n") or
   /// read a value of another size (length modifiers) is refused. On success the format is copied to out
   /// with "%C" spelled "%c" (one byte, as the value is passed).
   FormatKind checkFormat(const char* format, char* out, U32 outSize)
   {
      if (dStrlen(format) + 1 > outSize)
         return FormatKind::Invalid;
      dStrcpy(out, format, outSize);

      FormatKind kind = FormatKind::Invalid;
      for (char* p = out; *p; ++p)
      {
         if (*p != '%')
            continue;
         if (p[1] == '%')
         {
            ++p;
            continue;
         }
         if (kind != FormatKind::Invalid)
            return FormatKind::Invalid; // a second conversion

         char* q = p + 1;
         while (*q == '-' || *q == '+' || *q == ' ' || *q == '#' || *q == '0')
            ++q;
         if (!readFormatNumber(q))
            return FormatKind::Invalid;
         if (*q == '.')
         {
            ++q;
            if (!readFormatNumber(q))
               return FormatKind::Invalid;
         }
         switch (*q)
         {
         case 'C':
            *q = 'c';
            [[fallthrough]];
         case 'c':
         case 'd':
         case 'i':
         case 'o':
         case 'u':
         case 'x':
         case 'X':
            kind = FormatKind::Integer;
            break;
         case 'e':
         case 'E':
         case 'f':
         case 'g':
         case 'G':
            kind = FormatKind::Float;
            break;
         default:
            return FormatKind::Invalid; // '*', 'n', length modifiers, 's', 'p', or nothing
         }
         p = q;
      }
      return kind;
   }

   // --- the instant-group stack ---------------------------------------------------------------------------

   Vector<String>& instantGroupStack()
   {
      static Vector<String>* stack = new Vector<String>;
      return *stack;
   }

   // --- output --------------------------------------------------------------------------------------------

   // Prints argv[1..] joined without separators at the given level.
   void printJoined(S32 argc, const char** argv, ConsoleLogEntry::Level level)
   {
      U32 length = 1;
      for (S32 i = 1; i < argc; ++i)
         length += U32(dStrlen(argv[i]));
      char* text = Con::getReturnBuffer(length);
      text[0] = 0;
      for (S32 i = 1; i < argc; ++i)
         dStrcat(text, argv[i], length);

      switch (level)
      {
      case ConsoleLogEntry::Warning:
         Con::warnfTyped(ConsoleLogEntry::General, "%s", text);
         break;
      case ConsoleLogEntry::Error:
         Con::errorfTyped(ConsoleLogEntry::General, "%s", text);
         break;
      default:
         Con::printf("%s", text);
         break;
      }
   }

   // --- 32-bit arithmetic ---------------------------------------------------------------------------------

   const char* formatS32(S32 value)
   {
      char* buffer = Con::getReturnBuffer(64);
      dSprintf(buffer, 64, "%i", value);
      return buffer;
   }

   /// Two's-complement wrapping, without signed overflow in C++.
   S32 wrap(U32 bits)
   {
      return S32(bits);
   }
}

// --- Clipboard -------------------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(Clipboard, "Miscellaneous functions to control the clipboard and clear the console.");

ConsoleFunction(cls, void, 1, 1, "Clear the screen.")
{
   Con::cls();
}

ConsoleFunction(getClipboard, const char*, 1, 1, "Get text from the clipboard.")
{
   return Platform::getClipboard();
}

ConsoleFunction(setClipboard, bool, 2, 2, "(string text)Set the system clipboard.")
{
   return Platform::setClipboard(argv[1]);
}

ConsoleFunctionGroupEnd(Clipboard);

// --- StringFunctions -------------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(StringFunctions, "General string manipulation functions.");

ConsoleFunction(strasc, S32, 2, 2, "(char)")
{
   return S32(static_cast<signed char>(argv[1][0]));
}

ConsoleFunction(strformat, const char*, 3, 3,
                "(string format, value)Formats the given given value as a string, given the printf-style format "
                "string.")
{
   char* result = Con::getReturnBuffer(64);
   result[0] = 0;

   char format[1024];
   const FormatKind kind = checkFormat(argv[1], format, sizeof(format));
   if (kind == FormatKind::Invalid)
   {
      Con::errorf("strFormat: Invalid format string!\n");
      return result;
   }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
   if (kind == FormatKind::Integer)
      std::snprintf(result, 64, format, ScriptNumbers::textToS32(argv[2]));
   else
      std::snprintf(result, 64, format, double(F32(std::strtod(argv[2], nullptr))));
#pragma GCC diagnostic pop
   return result;
}

ConsoleFunction(strcmp, S32, 3, 3, "(string one, string two)Case sensitive string compare.")
{
   const int order = dStrcmp(argv[1], argv[2]);
   return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

ConsoleFunction(stricmp, S32, 3, 3, "(string one, string two)Case insensitive string compare.")
{
   return dStricmp(argv[1], argv[2]);
}

ConsoleFunction(strlen, S32, 2, 2, "(string str)Calculate the length of a string in characters.")
{
   return S32(dStrlen(argv[1]));
}

ConsoleFunction(strstr, S32, 3, 3,
                "(string one, string two) Returns the start of the sub string two in one or -1 if not found.")
{
   const char* found = dStrstr(argv[1], argv[2]);
   return found ? S32(found - argv[1]) : -1;
}

ConsoleFunction(strpos, S32, 3, 4, "(string hay, string needle, int offset=0) Find needle in hay, starting offset bytes in.")
{
   const char* hay = argv[1];
   const char* needle = argv[2];
   const S32 offset = argc == 4 ? ScriptNumbers::textToS32(argv[3]) : 0;
   if (offset < 0)
      return -1;
   const dsize_t hayLength = dStrlen(hay);
   const dsize_t needleLength = dStrlen(needle);
   for (dsize_t i = dsize_t(offset); i + needleLength <= hayLength; ++i)
      if (dStrncmp(hay + i, needle, needleLength) == 0)
         return S32(i);
   return -1;
}

ConsoleFunction(ltrim, const char*, 2, 2, "(string value)")
{
   const char* text = argv[1];
   while (isTrimmed(*text))
      ++text;
   return text;
}

ConsoleFunction(rtrim, const char*, 2, 2, "(string value)")
{
   dsize_t length = dStrlen(argv[1]);
   while (length > 0 && isTrimmed(argv[1][length - 1]))
      --length;
   return copyRange(argv[1], length);
}

ConsoleFunction(trim, const char*, 2, 2, "(string)")
{
   const char* text = argv[1];
   while (isTrimmed(*text))
      ++text;
   dsize_t length = dStrlen(text);
   while (length > 0 && isTrimmed(text[length - 1]))
      --length;
   return copyRange(text, length);
}

ConsoleFunction(stripChars, const char*, 3, 3, "(string value, string chars) Remove all the characters in chars from value.")
{
   char* result = Con::getReturnBuffer(U32(dStrlen(argv[1]) + 1));
   char* out = result;
   for (const char* in = argv[1]; *in; ++in)
      if (!dStrchr(argv[2], *in))
         *out++ = *in;
   *out = 0;
   return result;
}

ConsoleFunction(stripColorCodes, const char*, 2, 2, "(stringtoStrip) - remove VarnokML color codes from the string.")
{
   char* result = Con::getReturnBuffer(argv[1]);
   Con::stripColorChars(result);
   return result;
}

ConsoleFunction(strlwr, const char*, 2, 2, "(string) Convert string to lower case.")
{
   return dStrlwr(Con::getReturnBuffer(argv[1]));
}

ConsoleFunction(strupr, const char*, 2, 2, "(string) Convert string to upper case.")
{
   return dStrupr(Con::getReturnBuffer(argv[1]));
}

ConsoleFunction(strchr, const char*, 3, 3, "(string,char)")
{
   const char* found = dStrchr(argv[1], argv[2][0]);
   return found ? found : "";
}

ConsoleFunction(strrchr, const char*, 3, 3, "(string,char)")
{
   const char* found = dStrrchr(argv[1], argv[2][0]);
   return found ? found : "";
}

ConsoleFunction(strreplace, const char*, 4, 4, "(string source, string from, string to)")
{
   const char* source = argv[1];
   const char* from = argv[2];
   const char* to = argv[3];
   const dsize_t fromLength = dStrlen(from);
   if (fromLength == 0)
      return source;

   dsize_t count = 0;
   for (const char* p = dStrstr(source, from); p; p = dStrstr(p + fromLength, from))
      ++count;

   const dsize_t toLength = dStrlen(to);
   const dsize_t resultLength = dStrlen(source) - count * fromLength + count * toLength;
   char* result = Con::getReturnBuffer(U32(resultLength + 1));
   char* out = result;
   const char* in = source;
   for (const char* p = dStrstr(in, from); p; p = dStrstr(in, from))
   {
      dMemcpy(out, in, dsize_t(p - in));
      out += p - in;
      dMemcpy(out, to, toLength);
      out += toLength;
      in = p + fromLength;
   }
   dStrcpy(out, in, dStrlen(in) + 1);
   return result;
}

ConsoleFunction(getSubStr, const char*, 4, 4,
                "getSubStr(string str, int start, int numChars) Returns the substring of str, starting at start, and "
                "continuing to either the end of the string, or numChars characters, whichever comes first.")
{
   const S32 start = ScriptNumbers::textToS32(argv[2]);
   const S32 numChars = ScriptNumbers::textToS32(argv[3]);
   if (start < 0 || numChars < 0)
   {
      Con::errorfTyped(ConsoleLogEntry::Script,
                       "getSubStr(...): error, starting position and desired length must be >= 0: (%d, %d)", start,
                       numChars);
      return "";
   }
   const dsize_t length = dStrlen(argv[1]);
   if (dsize_t(start) > length)
      return "";
   dsize_t count = dsize_t(numChars);
   if (count > length - dsize_t(start))
      count = length - dsize_t(start);
   return copyRange(argv[1] + start, count);
}

ConsoleFunction(strIsMatchExpr, bool, 3, 4,
                "(string pattern, string str, [bool case=false])\nReturn true if the string matches the pattern.")
{
   const bool caseSensitive = argc > 3 ? stringToBool(argv[3]) : false;
   return FindMatch::isMatch(argv[1], argv[2], caseSensitive);
}

ConsoleFunction(strIsMatchMultipleExpr, bool, 3, 4,
                "(string patterns, string str, [bool case=false])\nReturn true if the string matches any of the "
                "patterns.")
{
   const bool caseSensitive = argc > 3 ? stringToBool(argv[3]) : false;
   return FindMatch::isMatchMultipleExprs(argv[1], argv[2], caseSensitive);
}

ConsoleFunction(stripTrailingSpaces, const char*, 2, 2, "stripTrailingSpaces( string )")
{
   dsize_t length = dStrlen(argv[1]);
   while (length > 0 && (argv[1][length - 1] == ' ' || argv[1][length - 1] == '_'))
      --length;
   return copyRange(argv[1], length);
}

ConsoleFunctionGroupEnd(StringFunctions);

// --- FieldManipulators -----------------------------------------------------------------------------------

namespace
{
   const char* getUnitCopy(const char* text, const char* index, const char* set)
   {
      return Con::getReturnBuffer(StringUnit::getUnit(text, readIndex(index), set));
   }

   const char* getUnitsCopy(S32 argc, const char** argv, const char* set)
   {
      const U32 end = argc > 3 ? readIndex(argv[3]) : DefaultEndIndex;
      return Con::getReturnBuffer(StringUnit::getUnits(argv[1], readIndex(argv[2]), end, set));
   }
}

ConsoleFunctionGroupBegin(FieldManipulators, "Functions to manipulate data returned in the form of \"x y z\".");

ConsoleFunction(getWord, const char*, 3, 3, "(string text, int index)")
{
   return getUnitCopy(argv[1], argv[2], WordSeparators);
}

ConsoleFunction(getWords, const char*, 3, 4, "(string text, int index, int endIndex=INF)")
{
   return getUnitsCopy(argc, argv, WordSeparators);
}

ConsoleFunction(setWord, const char*, 4, 4, "newText = setWord(text, index, replace)")
{
   return Con::getReturnBuffer(StringUnit::setUnit(argv[1], readIndex(argv[2]), argv[3], WordSeparators));
}

ConsoleFunction(removeWord, const char*, 3, 3, "newText = removeWord(text, index)")
{
   return Con::getReturnBuffer(StringUnit::removeUnit(argv[1], readIndex(argv[2]), WordSeparators));
}

ConsoleFunction(getWordCount, S32, 2, 2, "getWordCount(text)")
{
   return S32(StringUnit::getUnitCount(argv[1], WordSeparators));
}

ConsoleFunction(getField, const char*, 3, 3, "getField(text, index)")
{
   return getUnitCopy(argv[1], argv[2], FieldSeparators);
}

ConsoleFunction(getFields, const char*, 3, 4, "getFields(text, index [,endIndex])")
{
   return getUnitsCopy(argc, argv, FieldSeparators);
}

ConsoleFunction(setField, const char*, 4, 4, "newText = setField(text, index, replace)")
{
   return Con::getReturnBuffer(StringUnit::setUnit(argv[1], readIndex(argv[2]), argv[3], FieldSeparators));
}

ConsoleFunction(removeField, const char*, 3, 3, "newText = removeField(text, index)")
{
   return Con::getReturnBuffer(StringUnit::removeUnit(argv[1], readIndex(argv[2]), FieldSeparators));
}

ConsoleFunction(getFieldCount, S32, 2, 2, "getFieldCount(text)")
{
   return S32(StringUnit::getUnitCount(argv[1], FieldSeparators));
}

ConsoleFunction(getRecord, const char*, 3, 3, "getRecord(text, index)")
{
   return getUnitCopy(argv[1], argv[2], RecordSeparators);
}

ConsoleFunction(getRecords, const char*, 3, 4, "getRecords(text, index [,endIndex])")
{
   return getUnitsCopy(argc, argv, RecordSeparators);
}

ConsoleFunction(setRecord, const char*, 4, 4, "newText = setRecord(text, index, replace)")
{
   return Con::getReturnBuffer(StringUnit::setUnit(argv[1], readIndex(argv[2]), argv[3], RecordSeparators));
}

ConsoleFunction(removeRecord, const char*, 3, 3, "newText = removeRecord(text, index)")
{
   return Con::getReturnBuffer(StringUnit::removeUnit(argv[1], readIndex(argv[2]), RecordSeparators));
}

ConsoleFunction(getRecordCount, S32, 2, 2, "getRecordCount(text)")
{
   return S32(StringUnit::getUnitCount(argv[1], RecordSeparators));
}

ConsoleFunction(firstWord, const char*, 2, 2, "firstWord(text)")
{
   const char* space = dStrchr(argv[1], ' ');
   return copyRange(argv[1], space ? dsize_t(space - argv[1]) : dStrlen(argv[1]));
}

ConsoleFunction(restWords, const char*, 2, 2, "restWords(text)")
{
   const char* space = dStrchr(argv[1], ' ');
   return space ? Con::getReturnBuffer(space + 1) : "";
}

ConsoleFunction(NextToken, const char*, 4, 4, "nextToken(str,token,delim)")
{
   // The scan cuts the text where the token ends; it works on a copy, so the caller's text is never
   // written, and the rest it returns lies in that copy.
   char* text = Con::getReturnBuffer(argv[1]);
   const char* delim = argv[3];

   char* token = text + dStrspn(text, delim);
   char* rest = token + dStrcspn(token, delim);
   if (*rest)
      *rest++ = 0;

   ExprEvalState& state = Con::getEvalState();
   if (state.getStackDepth() > 0 && state.getCurrentFrame().scopeName)
      Con::setLocalVariable(argv[2], token);
   else
      Con::setVariable(argv[2], token);

   return rest + dStrspn(rest, delim);
}

ConsoleFunctionGroupEnd(FieldManipulators);

// --- TaggedStrings ---------------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(TaggedStrings, "Functions dealing with tagging/detagging strings.");

ConsoleFunction(detag, const char*, 2, 2, "detag(textTagString)")
{
   if (argv[1][0] != 1)
      return argv[1];
   const char* space = dStrchr(argv[1], ' ');
   return space ? Con::getReturnBuffer(space + 1) : "";
}

ConsoleFunction(getTag, const char*, 2, 2, "getTag(textTagString)")
{
   if (argv[1][0] != 1)
      return argv[1];
   const char* tag = argv[1] + 1;
   const char* space = dStrchr(tag, ' ');
   return copyRange(tag, space ? dsize_t(space - tag) : dStrlen(tag));
}

ConsoleFunctionGroupEnd(TaggedStrings);

// --- Output ----------------------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(Output, "Functions to output to the console.");

ConsoleFunction(echo, void, 2, 0, "echo(text [, ... ])")
{
   printJoined(argc, argv, ConsoleLogEntry::Normal);
}

ConsoleFunction(warn, void, 2, 0, "warn(text [, ... ])")
{
   printJoined(argc, argv, ConsoleLogEntry::Warning);
}

ConsoleFunction(error, void, 2, 0, "error(text [, ... ])")
{
   printJoined(argc, argv, ConsoleLogEntry::Error);
}

ConsoleFunction(debugv, void, 2, 2,
                "debugv(\"<variable>\") outputs the value of the <variable> in the format <variable> = <variable value>")
{
   const char* value = argv[1][0] == '%' ? Con::getLocalVariable(argv[1]) : Con::getVariable(argv[1]);
   Con::errorf("%s = %s", argv[1], value);
}

ConsoleFunction(expandEscape, const char*, 2, 2, "expandEscape(text)")
{
   char* result = Con::getReturnBuffer(U32(dStrlen(argv[1]) * 4 + 1));
   Con::expandEscape(result, argv[1]);
   return result;
}

ConsoleFunction(collapseEscape, const char*, 2, 2, "collapseEscape(text)")
{
   char* result = Con::getReturnBuffer(argv[1]);
   Con::collapseEscape(result);
   return result;
}

ConsoleFunction(setLogMode, void, 2, 2, "setLogMode(mode);")
{
   Con::setLogMode(ScriptNumbers::textToS32(argv[1]));
}

ConsoleFunctionGroupEnd(Output);

// --- Process and platform services -----------------------------------------------------------------------

ConsoleFunction(quit, void, 1, 1, "quit()\nPerforms a clean shutdown of the engine.")
{
   Platform::postQuitMessage(0);
}

ConsoleFunction(quitWithErrorMessage, void, 2, 2,
                "quitWithErrorMessage( msg )\nLogs the error message to disk, displays a message box, and forces the "
                "immediate shutdown of the process.")
{
   Con::errorf("%s", argv[1]);
   Platform::AlertOK("Error", argv[1]);
   Platform::forceShutdown(-1);
}

ConsoleFunction(gotoWebPage, void, 2, 2, "( address ) - Open a URL in the user's favorite web browser.")
{
   const char* address = argv[1];
   if (dStrstr(address, "://"))
   {
      Platform::openWebBrowser(address);
      return;
   }

   char url[2048];
   if (Platform::isFile(address) || Platform::isDirectory(address))
      dSprintf(url, sizeof(url), "file://%s/%s", Platform::getCurrentDirectory(), address);
   else
      dSprintf(url, sizeof(url), "http://%s", address);
   Platform::openWebBrowser(url);
}

ConsoleFunction(displaySplashWindow, bool, 1, 1, "displaySplashWindow();")
{
   return Platform::displaySplashWindow();
}

ConsoleFunction(getWebDeployment, bool, 1, 1, "getWebDeployment();")
{
   return Platform::isWebDeployment();
}

ConsoleFunction(getLocalTime, const char*, 1, 1,
                "Return the current local time as: month day year hour min sec.\n\nLocal time is platform defined.")
{
   Platform::LocalTime lt;
   Platform::getLocalTime(lt);
   char* result = Con::getReturnBuffer(128);
   dSprintf(result, 128, "%d %d %d %02d %02d %02d", lt.month + 1, lt.monthday, lt.year + 1900, lt.hour, lt.min,
            lt.sec);
   return result;
}

// --- Math32 ----------------------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(Math32, "Math functions with 32bit percission");

ConsoleFunction(mAddS32, const char*, 3, 3, "Add 2 large numbers")
{
   return formatS32(wrap(U32(ScriptNumbers::textToS32(argv[1])) + U32(ScriptNumbers::textToS32(argv[2]))));
}

ConsoleFunction(mSubS32, const char*, 3, 3, "Subtract 2 large numbers")
{
   return formatS32(wrap(U32(ScriptNumbers::textToS32(argv[1])) - U32(ScriptNumbers::textToS32(argv[2]))));
}

ConsoleFunction(mMulS32, const char*, 3, 3, "Multiply 2 large numbers")
{
   return formatS32(wrap(U32(ScriptNumbers::textToS32(argv[1])) * U32(ScriptNumbers::textToS32(argv[2]))));
}

ConsoleFunction(mDivS32, const char*, 3, 3, "Divide 2 large numbers")
{
   const S32 dividend = ScriptNumbers::textToS32(argv[1]);
   const S32 divisor = ScriptNumbers::textToS32(argv[2]);
   // Neither case may reach the processor's divide: it traps on both.
   if (divisor == 0)
   {
      Con::errorf("mDivS32 - division by zero: %s / %s", argv[1], argv[2]);
      return formatS32(0);
   }
   if (dividend == S32_MIN && divisor == -1)
      return formatS32(S32_MIN); // 2^31 wraps around to -2^31
   return formatS32(dividend / divisor);
}

ConsoleFunctionGroupEnd(Math32);

// --- MetaScripting ---------------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(MetaScripting, "Functions that let you manipulate the scripting engine programmatically.");

ConsoleFunction(isFunction, bool, 2, 2, "(string funcName)")
{
   return Con::isFunction(argv[1]);
}

ConsoleFunction(isMethod, bool, 3, 3, "(string namespace, string method)")
{
   Namespace* ns = Con::lookupNamespace(argv[1]);
   return ns && ns->lookup(StringTable::insert(argv[2])) != nullptr;
}

ConsoleFunction(pushInstantGroup, void, 1, 2,
                "([group]) Pushes the current $instantGroup on a stack and sets it to the given value (or clears it).")
{
   instantGroupStack().push_back(String(Con::getVariable("instantGroup")));
   Con::setVariable("instantGroup", argc > 1 ? argv[1] : "");
}

ConsoleFunction(popInstantGroup, void, 1, 1, "() Pop and restore the last setting of $instantGroup off the stack.")
{
   Vector<String>& stack = instantGroupStack();
   if (stack.empty())
   {
      Con::setVariable("instantGroup", "");
      return;
   }
   const String top = stack.last();
   stack.pop_back();
   Con::setVariable("instantGroup", top.utf8());
}

ConsoleFunction(getPrefsPath, const char*, 1, 2, "([relativeFileName])")
{
   const char* path = Platform::getPrefsPath(argc > 1 ? argv[1] : nullptr);
   return path && path[0] ? path : "";
}

ConsoleFunction(trace, void, 2, 2, "trace(bool)")
{
   Con::getEvalState().traceOn = stringToBool(argv[1]);
   Con::printf("Console trace is %s", Con::getEvalState().traceOn ? "on." : "off.");
}

ConsoleFunction(debug, void, 1, 1, "debug()")
{
   dDebugBreak();
}

ConsoleFunctionGroupEnd(MetaScripting);

// --- Character tests and small string utilities ----------------------------------------------------------

ConsoleFunction(isspace, bool, 3, 3,
                "(string, index): return true if character at specified index in string is whitespace")
{
   const S32 index = ScriptNumbers::textToS32(argv[2]);
   return index >= 0 && dsize_t(index) < dStrlen(argv[1]) && dIsspace(argv[1][index]);
}

ConsoleFunction(isalnum, bool, 3, 3, "(string, index): return true if character at specified index in string is alnum")
{
   const S32 index = ScriptNumbers::textToS32(argv[2]);
   return index >= 0 && dsize_t(index) < dStrlen(argv[1]) && dIsalnum(argv[1][index]);
}

ConsoleFunction(startswith, bool, 3, 3, "(src string, target string) case insensitive")
{
   if (!argv[2][0])
      return true;
   if (!argv[1][0])
      return false;
   return equalLowered(argv[1], argv[2], dStrlen(argv[2]));
}

ConsoleFunction(endswith, bool, 3, 3, "(src string, target string) case insensitive")
{
   if (!argv[2][0])
      return true;
   if (!argv[1][0])
      return false;
   const dsize_t srcLength = dStrlen(argv[1]);
   const dsize_t targetLength = dStrlen(argv[2]);
   if (targetLength > srcLength)
      return false;
   return equalLowered(argv[1] + srcLength - targetLength, argv[2], targetLength);
}

ConsoleFunction(strrchrpos, S32, 3, 3, "strrchrpos(string,char)")
{
   const char* found = dStrrchr(argv[1], argv[2][0]);
   return found && *found ? S32(found - argv[1]) : -1;
}

ConsoleFunction(strswiz, const char*, 3, 3, "strswiz(string,len)")
{
   const S32 requested = ScriptNumbers::textToS32(argv[2]);
   if (requested < 0)
      return "";
   const char* text = argv[1];
   const dsize_t length = dStrlen(text);
   const dsize_t count = dsize_t(requested) < length ? dsize_t(requested) : length;
   char* result = Con::getReturnBuffer(U32(count + 1));
   for (dsize_t i = 0; i < count; ++i)
      result[i] = (i & 1) ? text[i / 2] : text[length - 1 - i / 2];
   result[count] = 0;
   return result;
}

ConsoleFunction(countBits, S32, 2, 2, "count the number of bits in the specified 32 bit integer")
{
   const U32 value = U32(ScriptNumbers::textToS32(argv[1]));
   // Each 12-bit piece is spread into 5-bit groups by one multiply, masked to one bit per group, and the
   // groups are summed by the remainder modulo 31.
   auto countPiece = [](U64 piece) { return S32((piece * 0x1001001001001ull & 0x84210842108421ull) % 0x1f); };
   return countPiece(value & 0xfff) + countPiece((value >> 12) & 0xfff) + countPiece(value >> 24);
}
