// Tag recognition for the markup text controls. Names are matched without regard to case and tried in a
// fixed order: the first name that matches decides, and when its arguments are malformed the tag is text.
#include "gui/controls/guiMLTextTags.h"

namespace MLTag
{
   namespace
   {
      // Folds just A to Z and returns other units unchanged, so one routine serves both char and
      // UTF16 text: 'B' becomes 'b', while '%' and accented letters stay as they are.
      template <class C>
      C lower(C c)
      {
         return (c >= 'A' && c <= 'Z') ? C(c - 'A' + 'a') : c;
      }

      /// Whether name follows at text[at], compared without case.
      template <class C>
      bool matches(const C* text, U32 length, U32 at, const char* name)
      {
         // Only the text is folded, so a name has to be written in lower case to match at all. The
         // length test comes before the read, so text that ends inside a name fails without
         // reading past its end.
         for (U32 i = 0; name[i]; ++i)
         {
            if (at + i >= length || lower(text[at + i]) != C(name[i]))
               return false;
         }
         return true;
      }

      U32 nameLength(const char* name)
      {
         U32 n = 0;
         while (name[n])
            ++n;
         return n;
      }

      /// The end of an argument starting at at: the first ">", ":" (unless colons are allowed), newline or
      /// the end of the text.
      template <class C>
      U32 argumentEnd(const C* text, U32 length, U32 at, bool colonAllowed)
      {
         U32 i = at;
         // A zero unit also ends an argument, even when it lies before length.
         while (i < length && text[i] != '>' && text[i] != '\n' && text[i] != 0 && (colonAllowed || text[i] != ':'))
            ++i;
         return i;
      }

      /// Reads one non-empty argument at at that must end with the character stop; false otherwise.
      template <class C>
      bool argument(const C* text, U32 length, U32& at, char stop, bool colonAllowed, U32& start, U32& count)
      {
         const U32 end = argumentEnd(text, length, at, colonAllowed);
         // Testing end against length first keeps text[end] in range when the text runs out. On
         // failure at, start and count are left as they were; on success at moves past the stop,
         // which is where a second argument begins.
         if (end == at || end >= length || text[end] != C(stop))
            return false;
         start = at;
         count = end - at;
         at = end + 1;
         return true;
      }

      struct Name
      {
         const char* text;
         Kind kind;
         /// Arguments: 0 none (the name ends with ">"), 1 one ended by ">", 2 two ended by ":" then ">".
         int arguments;
      };

      // Names carry their own closing ">" or ":", so "br>" cannot match "<bracket>". No entry is a
      // prefix of another, and a new one should keep that up, because scan never goes back to the
      // table after a match. "bitmap" stands without its colon because two spellings share it.
      const Name kNames[] = {
         {"br>", LineBreak, 0},
         {"font:", Font, 2},
         {"tag:", LineTag, 1},
         {"color:", Color, 1},
         {"shadowcolor:", ShadowColor, 1},
         {"linkcolor:", LinkColor, 1},
         {"linkcolorhl:", LinkColorHL, 1},
         {"shadow:", Shadow, 2},
         {"bitmap", Bitmap, 1},
         {"spush>", StylePush, 0},
         {"spop>", StylePop, 0},
         {"sbreak>", StyleBreak, 0},
         {"just:left>", JustLeft, 0},
         {"just:right>", JustRight, 0},
         {"just:center>", JustCenter, 0},
         {"a:", Link, 1},
         {"/a>", LinkEnd, 0},
         {"lmargin%:", LeftMarginPercent, 1},
         {"lmargin:", LeftMargin, 1},
         {"rmargin%:", RightMarginPercent, 1},
         {"rmargin:", RightMargin, 1},
         {"clip:", Clip, 1},
         {"/clip>", ClipEnd, 0},
         {"div:", Div, 1},
         {"tab:", Tab, 1},
      };

      bool isColorKind(Kind kind)
      {
         return kind == Color || kind == ShadowColor || kind == LinkColor || kind == LinkColorHL;
      }
   }

   template <class C>
   Tag scan(const C* text, U32 length, U32 at)
   {
      Tag tag;
      if (at >= length || text[at] != '<')
         return tag;
      U32 pos = at + 1;
      for (const Name& name : kNames)
      {
         if (!matches(text, length, pos, name.text))
            continue;
         pos += nameLength(name.text);
         Kind kind = name.kind;
         // "<bitmap:x>" stays Bitmap and "<bitmapk:x>" becomes BitmapBelow; anything else after
         // the name makes the tag plain text.
         if (kind == Bitmap)
         {
            if (pos < length && text[pos] == ':')
               pos += 1;
            else if (pos + 1 < length && lower(text[pos]) == 'k' && text[pos + 1] == ':')
            {
               kind = BitmapBelow;
               pos += 2;
            }
            else
               return tag;
         }
         bool ok = true;
         // Only a link may hold colons: "<a:x:y>" yields the argument "x:y", whereas "<clip:x:y>"
         // stops at the second colon and is rejected.
         if (name.arguments == 1)
            ok = argument(text, length, pos, '>', kind == Link, tag.argStart[0], tag.argLength[0]);
         else if (name.arguments == 2)
            ok = argument(text, length, pos, ':', false, tag.argStart[0], tag.argLength[0]) &&
                 argument(text, length, pos, '>', false, tag.argStart[1], tag.argLength[1]);
         // Argument spans may already be filled in here, so callers must test kind before using
         // any other member.
         if (!ok)
            return tag;
         // Only the length is checked, so non-hex characters pass and get their value from
         // channel.
         if (isColorKind(kind) && tag.argLength[0] != 6 && tag.argLength[0] != 8)
            return tag;
         if (kind == Font)
         {
            // Reading stops at the first non-digit, so "14pt" counts as 14, while "big" gives 0
            // and is refused.
            const S32 size = decimal(text, tag.argStart[1], tag.argLength[1]);
            if (size < 1 || size > 64)
               return tag;
         }
         // For "<font:Arial:14>" at 0 the spans are start 6 length 5 and start 12 length 2, and
         // end is 15.
         tag.kind = kind;
         tag.end = pos;
         return tag;
      }
      return tag;
   }

   template <class C>
   S32 decimal(const C* text, U32 start, U32 length)
   {
      U32 i = start;
      const U32 end = start + length;
      while (i < end && (text[i] == ' ' || text[i] == '\t'))
         ++i;
      bool negative = false;
      if (i < end && (text[i] == '-' || text[i] == '+'))
      {
         negative = text[i] == '-';
         ++i;
      }
      // Wider than S32 while reading so that long digit runs saturate instead of overflowing.
      S64 value = 0;
      for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i)
      {
         value = value * 10 + S64(text[i] - '0');
         // Pinning value at 2147483648 after each digit keeps the next multiplication far inside
         // S64, however long the run.
         if (value > S64(0x7FFFFFFF))
            value = S64(0x7FFFFFFF) + 1;
      }
      if (negative)
         value = -value;
      // The pin is one above the largest S32: a long positive run comes down to 2147483647 here,
      // and a negative one is already exactly the smallest S32.
      if (value > S64(0x7FFFFFFF))
         value = S64(0x7FFFFFFF);
      return S32(value);
   }

   namespace
   {
      template <class C>
      S32 digit(C c)
      {
         if (c >= '0' && c <= '9')
            return S32(c - '0');
         if (c >= 'A' && c <= 'Z')
            return S32(c - 'A') + 10;
         if (c >= 'a' && c <= 'z')
            return S32(c - 'a') + 10;
         return -1;
      }
   }

   // The digits are weighted 16 and 1 even beyond F: "fF" gives 255, and "G0" gives 16 * 16 = 256,
   // which wraps to 0.
   template <class C>
   U8 channel(C high, C low)
   {
      return U8((digit(high) * 16 + digit(low)) & 0xFF);
   }

   // The template bodies live in this source file, so other files can link only against the
   // character types listed here.
   template Tag scan<UTF16>(const UTF16*, U32, U32);
   template Tag scan<char>(const char*, U32, U32);
   template S32 decimal<UTF16>(const UTF16*, U32, U32);
   template S32 decimal<char>(const char*, U32, U32);
   template U8 channel<UTF16>(UTF16, UTF16);
   template U8 channel<char>(char, char);
}
