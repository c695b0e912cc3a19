// The script scanner: a longest-match tokenizer over the text read in line-sized chunks, and the syntax-error
// report with its context.
//
// The text is read chunk by chunk (up to and including the next line feed, at most 8192 bytes) into an
// input buffer, and a token is matched against what the buffer holds, reading further chunks as the match
// needs them. Each token examines the byte after the longest text that could still begin some token, as a
// table-driven matcher would; so after a line feed the next line is already read, and the last byte read,
// which the error report marks, is usually the end of the line holding the error.
#include "console/compiler/scanner.h"

#include "console/compiler/compiler.h"
#include "console/console.h"
#include "console/dynamicTypes.h"
#include "core/stringTable.h"

#include <cstdio>
#include <string>

namespace Scanner
{
   namespace
   {
      constexpr U32 ChunkSize = 8192;
      constexpr U32 InitialBufferSize = 16384 + 2;
      constexpr S32 NoByte = -1; // the end of the text

      struct State
      {
         const char* text = nullptr;
         U32 readPos = 0;
         const char* fileName = nullptr;
         S32 line = 1;

         char* buffer = nullptr;
         U32 capacity = 0;
         U32 length = 0; // bytes buffered
         U32 cur = 0;    // first byte not yet matched
         bool atEnd = false;

         bool syntaxError = false;
         bool badEscape = false;
         U32 errorHash = 1000;

         ~State() { dFree(buffer); }
      };

      State& state()
      {
         static State sState;
         return sState;
      }

      bool isLetter(S32 c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
      bool isDigit(S32 c) { return c >= '0' && c <= '9'; }
      bool isHexDigit(S32 c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
      bool isIdentStart(S32 c) { return isLetter(c) || c == '_'; }
      bool isIdentChar(S32 c) { return isIdentStart(c) || isDigit(c); }
      bool isBlank(S32 c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
      bool isLineEnd(S32 c) { return c == '\n' || c == '\r'; }

      /// Makes room for extra more bytes; false (reported) when the buffer cannot grow.
      bool reserve(U32 extra)
      {
         State& s = state();
         const U64 needed = U64(s.length) + extra + 2;
         if (needed <= s.capacity)
            return true;
         U64 size = s.capacity ? s.capacity : InitialBufferSize;
         while (size < needed)
         {
            const U64 doubled = size * 2;
            size = doubled <= U64(S32_MAX) ? doubled : size + size / 8;
         }
         if (size > U64(S32_MAX))
         {
            s.atEnd = true;
            syntaxError("fatal error - scanner input buffer overflow");
            return false;
         }
         char* grown = static_cast<char*>(dRealloc(s.buffer, dsize_t(size)));
         if (!grown)
         {
            s.atEnd = true;
            syntaxError("out of dynamic memory in yy_create_buffer()");
            return false;
         }
         s.buffer = grown;
         s.capacity = U32(size);
         return true;
      }

      /// Reads the next chunk into the buffer; false at the end of the text.
      bool readChunk()
      {
         State& s = state();
         if (s.atEnd || !s.text)
         {
            s.atEnd = true;
            return false;
         }
         if (s.readPos >= U32(S32_MAX) || !reserve(ChunkSize))
         {
            s.atEnd = true;
            return false;
         }
         U32 count = 0;
         while (count < ChunkSize)
         {
            const char c = s.text[s.readPos];
            if (!c)
               break;
            ++s.readPos;
            // Every byte reaches the matcher, 0xFF too: one that cannot begin a token is an illegal token
            // (a syntax error), never the end of the text.
            s.buffer[s.length + count++] = c;
            if (c == '\n')
               break;
         }
         if (!count)
         {
            // An empty chunk is the text's end.
            s.atEnd = true;
            return false;
         }
         s.length += count;
         return true;
      }

      /// The buffered byte at index i, reading chunks as needed; NoByte past the end of the text.
      S32 at(U32 i)
      {
         State& s = state();
         while (i >= s.length)
            if (!readChunk())
               return NoByte;
         return U8(s.buffer[i]);
      }

      /// Drops the matched bytes at the front of the buffer so that it holds only what is still to come.
      void dropMatched()
      {
         State& s = state();
         if (s.cur == s.length)
            s.cur = s.length = 0;
         else if (s.cur >= ChunkSize)
         {
            dMemmove(s.buffer, s.buffer + s.cur, s.length - s.cur);
            s.length -= s.cur;
            s.cur = 0;
         }
      }

      struct Keyword
      {
         const char* text;
         Token token;
      };

      const Keyword sKeywords[] = {
         {"or", KwOr},
         {"break", KwBreak},
         {"return", KwReturn},
         {"else", KwElse},
         {"assert", KwAssert},
         {"while", KwWhile},
         {"do", KwDo},
         {"if", KwIf},
         {"for", KwFor},
         {"continue", KwContinue},
         {"function", KwFunction},
         {"new", KwNew},
         {"singleton", KwSingleton},
         {"datablock", KwDatablock},
         {"case", KwCase},
         {"switch", KwSwitch},
         {"default", KwDefault},
         {"package", KwPackage},
         {"namespace", KwNamespace},
      };

      bool equalsWord(const char* chars, U32 length, const char* word)
      {
         return dStrlen(word) == length && dStrncmp(chars, word, length) == 0;
      }

      /// A word: the concatenation words, keywords, true/false, a console type name or an identifier.
      S32 wordToken(const char* chars, U32 length, TokenValue* value)
      {
         State& s = state();
         if (equalsWord(chars, length, "NL"))
         {
            value->intValue = '\n';
            return Concat;
         }
         if (equalsWord(chars, length, "TAB"))
         {
            value->intValue = '\t';
            return Concat;
         }
         if (equalsWord(chars, length, "SPC"))
         {
            value->intValue = ' ';
            return Concat;
         }
         for (const Keyword& keyword : sKeywords)
            if (equalsWord(chars, length, keyword.text))
            {
               value->intValue = s.line;
               return keyword.token;
            }
         if (equalsWord(chars, length, "true"))
         {
            value->intValue = 1;
            return IntConst;
         }
         if (equalsWord(chars, length, "false"))
         {
            value->intValue = 0;
            return IntConst;
         }
         std::string word(chars, length);
         if (ConsoleBaseType* type = ConsoleBaseType::getTypeByName(word.c_str()))
         {
            value->intValue = type->getTypeID();
            return TypeName;
         }
         value->string = StringTable::insertn(chars, length, false);
         return Ident;
      }

      /// The matched length of "///" documentation lines starting at start, or 0.
      U32 matchDocBlock(U32 start)
      {
         U32 i = start;
         U32 matched = 0;
         for (;;)
         {
            if (at(i) != '/' || at(i + 1) != '/' || at(i + 2) != '/')
               break;
            const S32 fourth = at(i + 3);
            if (fourth == '/' || fourth == NoByte)
               break;
            i += 4; // the fourth byte may itself be a line end: the block then takes the whole next line
            while (at(i) != NoByte && !isLineEnd(at(i)))
               ++i;
            while (isLineEnd(at(i)))
               ++i;
            matched = i - start;
         }
         return matched;
      }

      /// The documentation text: every "///" removed, carriage returns dropped.
      const char* docBlockText(const char* chars, U32 length)
      {
         char* text = static_cast<char*>(CompilerArena::alloc(length + 1));
         U32 out = 0;
         for (U32 i = 0; i < length;)
         {
            if (i + 2 < length && chars[i] == '/' && chars[i + 1] == '/' && chars[i + 2] == '/')
            {
               i += 3;
               continue;
            }
            if (chars[i] != '\r')
               text[out++] = chars[i];
            ++i;
         }
         text[out] = 0;
         return text;
      }

      /// Length of a variable name at start ('$' or '%' then a letter or '_'), 0 when there is none.
      U32 matchVariable(U32 start)
      {
         if (!isIdentStart(at(start + 1)))
            return 0;
         U32 i = start + 2;
         U32 matched = i - start;
         while (isIdentChar(at(i)) || at(i) == ':')
         {
            const bool colon = at(i) == ':';
            ++i;
            if (!colon)
               matched = i - start; // a name never ends with ':'
         }
         return matched;
      }

      /// Length of an illegal variable name at start ('$' or '%', digits, then a name), 0 when there is none.
      U32 matchBadVariable(U32 start)
      {
         U32 i = start + 1;
         if (!isDigit(at(i)))
            return 0;
         while (isDigit(at(i)))
            ++i;
         if (!isIdentStart(at(i)))
            return 0;
         ++i;
         U32 matched = i - start;
         while (isIdentChar(at(i)) || at(i) == ':')
         {
            const bool colon = at(i) == ':';
            ++i;
            if (!colon)
               matched = i - start;
         }
         return matched;
      }

      S32 decimalValue(const char* chars, U32 length)
      {
         U64 value = 0;
         for (U32 i = 0; i < length; ++i)
         {
            value = value * 10 + U64(chars[i] - '0');
            if (value > U64(S32_MAX))
               return S32_MAX;
         }
         return S32(value);
      }

      S32 hexValue(const char* chars, U32 length)
      {
         U64 value = 0;
         for (U32 i = 0; i < length; ++i)
         {
            const char c = chars[i];
            const U32 digit = isDigit(c) ? U32(c - '0') : U32((c | 0x20) - 'a' + 10);
            value = value * 16 + digit;
            if (value > U64(U32_MAX))
               return S32(U32_MAX);
         }
         return S32(U32(value));
      }

      /// Matches a number at start: hexadecimal or decimal integer, or float. Returns the token.
      S32 matchNumber(U32 start, U32* length, TokenValue* value)
      {
         State& s = state();
         if (at(start) == '0' && (at(start + 1) == 'x' || at(start + 1) == 'X') && isHexDigit(at(start + 2)))
         {
            U32 i = start + 3;
            while (isHexDigit(at(i)))
               ++i;
            *length = i - start;
            value->intValue = hexValue(s.buffer + start + 2, i - start - 2);
            return IntConst;
         }

         U32 i = start;
         while (isDigit(at(i)))
            ++i;
         U32 end = i;
         bool isFloat = false;
         if (at(i) == '.' && isDigit(at(i + 1)))
         {
            i += 2;
            while (isDigit(at(i)))
               ++i;
            end = i;
            isFloat = true;
         }
         if (at(end) == 'e' || at(end) == 'E')
         {
            U32 k = end + 1;
            if (at(k) == '+' || at(k) == '-')
               ++k;
            if (isDigit(at(k)))
            {
               while (isDigit(at(k)))
                  ++k;
               end = k;
               isFloat = true;
            }
         }
         *length = end - start;
         if (!isFloat)
         {
            value->intValue = decimalValue(s.buffer + start, end - start);
            return IntConst;
         }
         std::string text(s.buffer + start, end - start);
         value->floatValue = dAtod(text.c_str());
         return FloatConst;
      }

      /// Matches a quoted string at start; 0 when it is not closed on its line.
      U32 matchString(U32 start, S32 quote)
      {
         U32 i = start + 1;
         for (;;)
         {
            const S32 c = at(i);
            if (c == quote)
               return i + 1 - start;
            if (c == '\\')
            {
               const S32 next = at(i + 1);
               if (next == NoByte || next == '\n')
                  return 0;
               i += 2;
               continue;
            }
            if (c == NoByte || isLineEnd(c))
               return 0;
            ++i;
         }
      }

      /// Skips a block comment whose "/*" ends before index i; returns the index after its "*/".
      U32 skipBlockComment(U32 i)
      {
         State& s = state();
         for (;;)
         {
            const S32 c = at(i);
            if (c == NoByte)
            {
               syntaxError("unexpected end of file found in comment");
               return i;
            }
            ++i;
            if (c == '\n')
               ++s.line;
            else if (c == '*' && at(i) == '/')
               return i + 1;
         }
      }

      /// The operator or single-character token at start, its length in *length.
      S32 matchOperator(S32 c, U32 start, U32* length)
      {
         const S32 c1 = at(start + 1);
         *length = 2;
         switch (c)
         {
            case '=':
               if (c1 == '=')
                  return OpEq;
               break;
            case '!':
               if (c1 == '=')
                  return OpNe;
               if (c1 == '$' && at(start + 2) == '=')
               {
                  *length = 3;
                  return OpStrNe;
               }
               break;
            case '>':
               if (c1 == '=')
                  return OpGe;
               if (c1 == '>')
               {
                  if (at(start + 2) == '=')
                  {
                     *length = 3;
                     return OpShrAsn;
                  }
                  return OpShr;
               }
               break;
            case '<':
               if (c1 == '=')
                  return OpLe;
               if (c1 == '<')
               {
                  if (at(start + 2) == '=')
                  {
                     *length = 3;
                     return OpShlAsn;
                  }
                  return OpShl;
               }
               break;
            case '&':
               if (c1 == '&')
                  return OpAnd;
               if (c1 == '=')
                  return OpAndAsn;
               break;
            case '|':
               if (c1 == '|')
                  return OpOr;
               if (c1 == '=')
                  return OpOrAsn;
               break;
            case ':':
               if (c1 == ':')
                  return OpColonColon;
               break;
            case '-':
               if (c1 == '-')
               {
                  if (at(start + 2) == '>')
                  {
                     *length = 3;
                     return OpArrowArrow;
                  }
                  return OpMinusMinus;
               }
               if (c1 == '=')
                  return OpMinusAsn;
               if (c1 == '>')
                  return OpArrow;
               break;
            case '+':
               if (c1 == '+')
                  return OpPlusPlus;
               if (c1 == '=')
                  return OpPlusAsn;
               break;
            case '*':
               if (c1 == '=')
                  return OpMulAsn;
               break;
            case '/':
               if (c1 == '=')
                  return OpDivAsn;
               break;
            case '%':
               if (c1 == '=')
                  return OpModAsn;
               break;
            case '^':
               if (c1 == '=')
                  return OpXorAsn;
               break;
            case '$':
               if (c1 == '=')
                  return OpStrEq;
               break;
            default:
               break;
         }
         *length = 1;
         switch (c)
         {
            case '?': return Question;
            case '[': return LBracket;
            case ']': return RBracket;
            case '(': return LParen;
            case ')': return RParen;
            case '+': return Plus;
            case '-': return Minus;
            case '*': return Star;
            case '/': return Slash;
            case '<': return Less;
            case '>': return Greater;
            case '|': return Bar;
            case '.': return Dot;
            case '!': return Bang;
            case ':': return Colon;
            case ';': return Semicolon;
            case '{': return LBrace;
            case '}': return RBrace;
            case ',': return Comma;
            case '&': return Amp;
            case '%': return Percent;
            case '^': return Caret;
            case '~': return Tilde;
            case '=': return Assign;
            default: return Illegal;
         }
      }
   }

   void setScanBuffer(const char* text, const char* fileName)
   {
      State& s = state();
      s.text = text;
      s.readPos = 0;
      s.fileName = fileName;
      s.line = 1;
      s.badEscape = false;
      restart();
   }

   void restart()
   {
      State& s = state();
      s.length = s.cur = 0;
      s.atEnd = false;
   }

   S32 nextToken(TokenValue* value)
   {
      State& s = state();
      value->intValue = 0;
      value->floatValue = 0;
      value->string = nullptr;
      for (;;)
      {
         dropMatched();
         const U32 start = s.cur;
         const S32 c = at(start);
         if (c == NoByte)
            return End;

         U32 length = 1;
         S32 token = Illegal;
         bool skip = false;

         if (isBlank(c))
         {
            U32 i = start + 1;
            while (isBlank(at(i)))
               ++i;
            length = i - start;
            skip = true;
         }
         else if (c == '\n')
         {
            ++s.line;
            skip = true;
         }
         else if (c == '\r')
            skip = true;
         else if (c == '/' && at(start + 1) == '/')
         {
            const U32 doc = matchDocBlock(start);
            if (doc)
            {
               length = doc;
               for (U32 i = 0; i < doc; ++i)
                  if (s.buffer[start + i] == '\n')
                     ++s.line;
               value->string = docBlockText(s.buffer + start, doc);
               token = DocBlock;
            }
            else
            {
               U32 i = start + 2;
               while (at(i) != NoByte && !isLineEnd(at(i)))
                  ++i;
               length = i - start;
               skip = true;
            }
         }
         else if (c == '/' && at(start + 1) == '*')
         {
            s.cur = skipBlockComment(start + 2);
            continue;
         }
         else if (c == '"' || c == '\'')
         {
            const U32 matched = matchString(start, c);
            if (matched)
            {
               length = matched;
               char* text = CompilerArena::copyString(s.buffer + start + 1, matched - 2);
               if (!Con::collapseEscape(text))
               {
                  at(start + length);
                  s.cur = start + length;
                  s.badEscape = true;
                  s.atEnd = true;
                  return End;
               }
               value->string = text;
               token = c == '"' ? StringConst : TagConst;
            }
            else
               token = Illegal;
         }
         else if (c == '$' || c == '%')
         {
            U32 matched = matchVariable(start);
            if (matched)
            {
               length = matched;
               value->string = StringTable::insertn(s.buffer + start, matched, false);
               token = Variable;
            }
            else if ((matched = matchBadVariable(start)) != 0)
            {
               length = matched;
               token = Illegal;
            }
            else
            {
               token = matchOperator(c, start, &length); // "$=", "%=", "%" or an illegal '$'
               if (token == Illegal)
                  length = 1;
            }
         }
         else if (isIdentStart(c))
         {
            U32 i = start + 1;
            while (isIdentChar(at(i)))
               ++i;
            length = i - start;
            if (equalsWord(s.buffer + start, length, "switch") && at(i) == '$')
            {
               length = 7; // "switch$" is the one keyword with a byte that names cannot hold
               value->intValue = s.line;
               token = KwSwitchStr;
            }
            else
               token = wordToken(s.buffer + start, length, value);
         }
         else if (isDigit(c))
            token = matchNumber(start, &length, value);
         else if (c == '@')
            token = Concat;
         else
            token = matchOperator(c, start, &length);

         at(start + length); // the byte after the token is always examined
         s.cur = start + length;
         if (skip)
            continue;
         if (token != Ident && token != Variable && token != TypeName && token != IntConst &&
             token != FloatConst && token != StringConst && token != TagConst && token != DocBlock &&
             token != Concat && !(token >= KwOr && token <= KwNamespace))
            value->intValue = token;
         return token;
      }
   }

   const char* getCurrentFile()
   {
      return state().fileName;
   }

   S32 getCurrentLine()
   {
      return state().line;
   }

   bool hasSyntaxError()
   {
      return state().syntaxError;
   }

   void clearSyntaxError()
   {
      state().syntaxError = false;
   }

   bool hitBadEscape()
   {
      return state().badEscape;
   }

   void syntaxError(const char* fmt, ...)
   {
      State& s = state();
      char message[1024];
      va_list args;
      va_start(args, fmt);
      dVsprintf(message, sizeof(message), fmt, args);
      va_end(args);

      s.syntaxError = true;
      if (!s.fileName)
      {
         Con::errorfTyped(ConsoleLogEntry::Script, "%s", message);
         return;
      }
      Con::errorfTyped(ConsoleLogEntry::Script, "%s Line: %d - %s", s.fileName, s.line, message);

      // The text around the last byte read, which is the end of the line holding the error (the text is
      // read line by line) or the error itself on a text's last line: back to a line start and forward to
      // a line end once more than 256 bytes were taken on that side, up to 1016 bytes in all. The line
      // end a side stopped at is left out, never a character of the text.
      const char* text = s.text ? s.text : "";
      const U32 pos = s.readPos > 0 ? s.readPos - 1 : 0;
      U32 back = 0;
      while (back < pos && back < 1016)
      {
         ++back;
         const char c = text[pos - back];
         if (back > 256 && isLineEnd(c))
            break;
      }
      U32 forward = 0;
      while (back + forward < 1016 && forward < 512)
      {
         const char c = text[pos + forward];
         if (!c)
            break;
         ++forward;
         if (forward > 256 && isLineEnd(c))
            break;
      }
      if (back && isLineEnd(text[pos - back]))
         --back;
      if (forward > 1 && isLineEnd(text[pos + forward - 1]))
         --forward;

      std::string context(text + pos - back, back);
      context += "##";
      if (text[pos])
         context += text[pos];
      context += "##";
      if (forward > 1)
         context.append(text + pos + 1, forward - 1);
      for (dsize_t i = 0; i < context.size(); ++i)
         if (context[i] == '\r' && (i + 1 == context.size() || context[i + 1] != '\n'))
            context[i] = '\n';

      Con::warnfTyped(ConsoleLogEntry::Script, ">>> Advanced script error report.  Line %d.", s.line);
      Con::warnfTyped(ConsoleLogEntry::Script, ">>> Some error context, with ## on sides of error halt:");
      Con::errorfTyped(ConsoleLogEntry::Script, "%s", context.c_str());
      Con::warnfTyped(ConsoleLogEntry::Script, ">>> Error report complete.\n");

      char entry[1200];
      dSprintf(entry, sizeof(entry), "%s Line: %d - Syntax error.", s.fileName, s.line);
      const char* previous = Con::getVariable("$ScriptError");
      if (!previous || !*previous)
         Con::setVariable("$ScriptError", entry);
      else
      {
         std::string joined(previous);
         joined += '\n';
         joined += entry;
         Con::setVariable("$ScriptError", joined.c_str());
      }
      char hash[16];
      dSprintf(hash, sizeof(hash), "%u", s.errorHash++);
      Con::setVariable("$ScriptErrorHash", hash);
   }

   const char* tokenName(S32 token)
   {
      static const char* const sNames[TokenCount] = {
         "end of text", "identifier", "variable", "type name", "integer constant", "float constant",
         "string constant", "tagged string constant", "documentation block", "illegal token", "@",
         "==", "!=", ">=", "<=", "&&", "||", "::", "--", "++", "$=", "!$=", "<<", ">>", "+=", "-=", "*=",
         "/=", "%=", "&=", "^=", "|=", "<<=", ">>=", "->", "-->",
         "?", "[", "]", "(", ")", "+", "-", "*", "/", "<", ">", "|", ".", "!", ":", ";", "{", "}", ",", "&",
         "%", "^", "~", "=",
         "or", "break", "return", "else", "assert", "while", "do", "if", "for", "continue", "function", "new",
         "singleton", "datablock", "case", "switch$", "switch", "default", "package", "namespace",
      };
      return token >= 0 && token < TokenCount ? sNames[token] : "?";
   }
}
