// A system font opened by face name and pixel size, rendering single characters into 8-bit coverage
// images with their metrics for the font cache.
#pragma once

#include "platform/types.h"

class PlatformFont
{
public:
   /// One rendered character. sheetIndex is -1 until the font cache packs the image into a sheet; a
   /// character that only has an advance (no pixels) carries sheetIndex 0.
   struct CharInfo
   {
      S16 sheetIndex = -1;
      U32 sheetX = 0;
      U32 sheetY = 0;
      U32 width = 0;
      U32 height = 0;
      S32 originX = 0;
      S32 originY = 0;
      S32 advance = 0;
      U8* pixels = nullptr; ///< width x height bytes, row by row; the caller owns it once returned (delete[])
   };

   virtual ~PlatformFont() = default;

   virtual bool isValidChar(const UTF8* text) const = 0;
   virtual bool isValidChar(UTF16 ch) const = 0;
   virtual U32 getFontHeight() const = 0;
   virtual U32 getFontBaseLine() const = 0;
   /// Renders the first character of the text. The returned record is shared by every call and
   /// overwritten by the next one: copy what is needed first.
   virtual CharInfo& getCharInfo(const UTF8* text) const = 0;
   virtual CharInfo& getCharInfo(UTF16 ch) const = 0;
   /// Opens the face; false when there is none of that name.
   virtual bool open(const char* faceName, U32 size, U32 charset) = 0;

   /// A new font of the platform's kind, or null when the face cannot be opened.
   static PlatformFont* create(const char* faceName, U32 size, U32 charset);
};

namespace Platform
{
   /// The name of a character set value (0-18) as font cache file names use it. Any other value is a
   /// broken invariant: it asserts and gives "".
   const char* getCharSetName(U32 charset);
}
