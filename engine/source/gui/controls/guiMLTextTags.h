// The markup tag language of the rich text controls: recognising one tag at a "<" and reading its
// arguments. The layout and the tag-stripping function read tags with the same scanner, so whatever the
// layout would act on is also what gets stripped.
#pragma once

#include "platform/platform.h"

namespace MLTag
{
   enum Kind
   {
      None,
      LineBreak,
      Font,
      LineTag,
      Color,
      ShadowColor,
      LinkColor,
      LinkColorHL,
      Shadow,
      Bitmap,
      BitmapBelow,
      StylePush,
      StylePop,
      StyleBreak,
      JustLeft,
      JustRight,
      JustCenter,
      Link,
      LinkEnd,
      LeftMarginPercent,
      LeftMargin,
      RightMarginPercent,
      RightMargin,
      Clip,
      ClipEnd,
      Div,
      Tab,
   };

   /// A recognised tag: its kind, up to two argument spans and the position just past its ">".
   struct Tag
   {
      Kind kind = None;
      U32 argStart[2] = {0, 0};
      U32 argLength[2] = {0, 0};
      U32 end = 0;
   };

   /// Reads the tag whose "<" stands at text[at] (text holds length units). None when the text there is
   /// no well-formed tag, which is then ordinary text.
   template <class C>
   Tag scan(const C* text, U32 length, U32 at);

   /// A decimal argument read as the C library reads one (sign, digits, stops at anything else).
   template <class C>
   S32 decimal(const C* text, U32 start, U32 length);

   /// A colour channel from two digits: 0-9, then A-Z and a-z as 10-35, others -1; low 8 bits kept.
   template <class C>
   U8 channel(C high, C low);
}
