// The script scanner: turns VarnokScript text into tokens for the parser, keeps the current file and line
// that syntax-tree nodes record, and reports syntax errors for both the scanner and the parser.
//
// One scanner serves the whole process; a compilation runs to its end before another one starts.
#pragma once

#include "platform/types.h"

namespace Scanner
{
   /// Token kinds. Every kind is a terminal of the grammar; End is the end of the text.
   enum Token : S32
   {
      End = 0,
      Ident,       ///< value: the name interned without regard to case
      Variable,    ///< value: the whole text with its '$' or '%', interned without regard to case
      TypeName,    ///< value: the console type id
      IntConst,    ///< value: 32-bit integer ("true" and "false" too)
      FloatConst,  ///< value: 64-bit float rounded to 32-bit precision
      StringConst, ///< value: a new string, escapes collapsed
      TagConst,    ///< tagged string constant (apostrophes); value as StringConst
      DocBlock,    ///< value: the documentation text
      Illegal,     ///< no production accepts it
      Concat,      ///< "@", "NL", "TAB", "SPC"; value: the byte to insert (0 for "@")

      OpEq,         // ==
      OpNe,         // !=
      OpGe,         // >=
      OpLe,         // <=
      OpAnd,        // &&
      OpOr,         // ||
      OpColonColon, // ::
      OpMinusMinus, // --
      OpPlusPlus,   // ++
      OpStrEq,      // $=
      OpStrNe,      // !$=
      OpShl,        // <<
      OpShr,        // >>
      OpPlusAsn,    // +=
      OpMinusAsn,   // -=
      OpMulAsn,     // *=
      OpDivAsn,     // /=
      OpModAsn,     // %=
      OpAndAsn,     // &=
      OpXorAsn,     // ^=
      OpOrAsn,      // |=
      OpShlAsn,     // <<=
      OpShrAsn,     // >>=
      OpArrow,      // ->
      OpArrowArrow, // -->

      // single characters
      Question,  // ?
      LBracket,  // [
      RBracket,  // ]
      LParen,    // (
      RParen,    // )
      Plus,      // +
      Minus,     // -
      Star,      // *
      Slash,     // /
      Less,      // <
      Greater,   // >
      Bar,       // |
      Dot,       // .
      Bang,      // !
      Colon,     // :
      Semicolon, // ;
      LBrace,    // {
      RBrace,    // }
      Comma,     // ,
      Amp,       // &
      Percent,   // %
      Caret,     // ^
      Tilde,     // ~
      Assign,    // =

      // keywords; value: the line the keyword stands on
      KwOr,
      KwBreak,
      KwReturn,
      KwElse,
      KwAssert,
      KwWhile,
      KwDo,
      KwIf,
      KwFor,
      KwContinue,
      KwFunction,
      KwNew,
      KwSingleton,
      KwDatablock,
      KwCase,
      KwSwitchStr, // switch$
      KwSwitch,
      KwDefault,
      KwPackage,
      KwNamespace,

      TokenCount
   };

   /// The value a token carries; which member is set depends on the kind (see Token).
   struct TokenValue
   {
      S32 intValue;       ///< integer constants, type ids, keyword lines, operator and character codes
      F64 floatValue;     ///< float constants
      const char* string; ///< identifiers and variables (interned); strings and doc blocks (compiler arena)
   };

   /// Makes text (NUL-terminated, not owned) the input: read position 0, line 1; fileName may be null.
   void setScanBuffer(const char* text, const char* fileName);
   /// Drops what the input buffer holds; the next token is read from the current read position.
   void restart();
   /// The next token, its value in *value. End at the end of the text, and in place of a string literal
   /// whose escapes are bad (see hitBadEscape).
   S32 nextToken(TokenValue* value);

   const char* getCurrentFile();
   S32 getCurrentLine();

   /// Reports a syntax error (message, file, line and the text around the read position) and sets the
   /// syntax-error flag.
   void syntaxError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
   bool hasSyntaxError();
   void clearSyntaxError();
   /// True when the text was cut short by a string literal with a bad escape.
   bool hitBadEscape();

   /// A token kind's text for messages and tests ("==", "if", "identifier", ...).
   const char* tokenName(S32 token);
}
