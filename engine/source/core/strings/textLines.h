// TextLines: where the lines of a text end, under the two line-end rules the engine reads text by.
//
// Script files reach the engine with CR LF, LF or CR line ends, often mixed. Two readers disagree on
// LF CR: the script tokenizer (and the persistence manager, which must count lines as it does) takes it
// as one line end, while file objects and saved object blocks take it as two, an empty line between.
// Pick the rule of the reader whose line numbers or line contents must be matched.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"
#include "platform/types.h"

enum class LineEnds
{
   CrLf,       ///< CR LF is one line end; any other CR or LF is one on its own
   EitherPair, ///< CR LF and LF CR are each one line end; any other CR or LF is one on its own
};

namespace TextLines
{
   inline bool isLineEnd(char c)
   {
      return c == '\r' || c == '\n';
   }

   /// Whether first followed by second is one line end under rule.
   inline bool isPair(char first, char second, LineEnds rule)
   {
      if (first == '\r' && second == '\n')
         return true;
      return rule == LineEnds::EitherPair && first == '\n' && second == '\r';
   }

   /// The bytes of the line end at text[at] (1 or 2), 0 when no line ends there; size bounds the text.
   inline U32 lineEndLength(const char* text, U32 at, U32 size, LineEnds rule)
   {
      if (at >= size || !isLineEnd(text[at]))
         return 0;
      return at + 1 < size && isPair(text[at], text[at + 1], rule) ? 2 : 1;
   }

   /// Appends the lines of size bytes of text, without their ends; embedded zeros are kept. A line end at
   /// the very end starts no further line, and the empty text has no lines.
   void split(const char* text, U32 size, LineEnds rule, Vector<String>& lines);
}
