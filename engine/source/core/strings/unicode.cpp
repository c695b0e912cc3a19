// Unicode conversion: one-character decoders and encoders, whole-text conversions and the conversion cache.
#include "core/strings/unicode.h"

#include "console/console.h"
#include "core/util/hashFunction.h"
#include "core/util/hashTable.h"
#include "gfx/frameAllocator.h"
#include "platform/platform.h"

namespace
{
   // Converts text between UTF-8 and UTF-16 for code points up to 0xFFFF; malformed input,
   // surrogates and larger values become Replacement, so a decoded character always fits one unit.
   // UTF-8 is read through decodeUTF8. The conversion of terminated UTF-8 text asks the cache
   // first and runs the counted conversion only for a text it has not met, while the other
   // direction loops over oneUTF16toUTF32 and oneUTF32toUTF8. Helpers for searching UTF-16,
   // stepping through or cutting UTF-8 and recognizing byte order marks complete it.
   constexpr UTF32 Replacement = 0xFFFD;

   // Sequence length by lead byte, in rows of 16 byte values; 0 marks a byte that cannot start one.
   const U8 sSequenceLength[256] = {
      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 00-1F
      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 20-3F
      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 40-5F
      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 60-7F
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 80-9F
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // A0-BF
      2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, // C0-DF
      3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 0, 0, // E0-FF
   };
   const U8 sLeadMask[7] = {0, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};

   inline bool isSurrogate(UTF32 c) { return c >= 0xD800 && c <= 0xDFFF; }
   inline bool isHighSurrogate(UTF32 c) { return c >= 0xD800 && c <= 0xDBFF; }
   inline bool isLowSurrogate(UTF32 c) { return c >= 0xDC00 && c <= 0xDFFF; }

   // Decodes one character from at most avail bytes (avail >= 1). Running out of bytes counts like a byte
   // that is not a continuation, so the decoder never reads past the text.
   UTF32 decodeUTF8(const U8* p, U32 avail, U32* walked)
   {
      const U8 lead = p[0];
      if (lead < 0x80)
      {
         *walked = 1;
         return lead;
      }
      const U32 len = sSequenceLength[lead];
      if (len == 0)
      {
         *walked = 1;
         return Replacement;
      }
      UTF32 value = lead & sLeadMask[len];
      for (U32 i = 1; i < len; ++i)
      {
         // A broken sequence consumes only its lead byte, so a valid character right after it is
         // not lost: C3 41 gives Replacement, then 'A'.
         if (i >= avail || (p[i] & 0xC0) != 0x80)
         {
            *walked = 1;
            return Replacement;
         }
         value = (value << 6) | (p[i] & 0x3F);
      }
      *walked = len;
      // A complete sequence outside the range is consumed whole: F0 9F 98 80 decodes to 0x1F600
      // and gives one Replacement, not four.
      if (isSurrogate(value) || value > 0xFFFF)
         return Replacement;
      return value;
   }

   // The cache keeps each converted text with its full UTF-16 form. Entries are found by hash and then
   // compared by text, so two texts whose hashes collide never share a conversion.
   struct CacheEntry
   {
      UTF8* text;
      U32 textLength;
      UTF16* units;
      U32 unitCount;
   };

   // Owns both allocations of its entries and frees them in the destructor. Nothing removes an
   // entry earlier, so memory grows with each distinct text converted.
   class ConversionCache
   {
   public:
      ~ConversionCache()
      {
         for (auto it = mTable.begin(); it != mTable.end(); ++it)
         {
            dFree(it.value().text);
            dFree(it.value().units);
         }
      }

      const CacheEntry* find(const UTF8* text, U32 length, U32 hash) const
      {
         // Starts at an entry with this hash and steps on while the key stays the same, which
         // relies on the table keeping equal keys next to each other.
         for (auto it = mTable.find(hash); it != mTable.end() && it.key() == hash; ++it)
         {
            const CacheEntry& entry = it.value();
            if (entry.textLength == length && dMemcmp(entry.text, text, length) == 0)
               return &entry;
         }
         return nullptr;
      }

      const CacheEntry* add(const UTF8* text, U32 length, U32 hash)
      {
         CacheEntry entry;
         entry.text = static_cast<UTF8*>(dMalloc(length + 1));
         dMemcpy(entry.text, text, length + 1);
         entry.textLength = length;
         // Every character takes at least one byte, so length + 1 units always hold the whole text.
         UTF16* units = static_cast<UTF16*>(dMalloc(sizeof(UTF16) * (length + 1)));
         entry.unitCount = convertUTF8toUTF16N(text, length, units, length + 1);
         entry.units = static_cast<UTF16*>(dRealloc(units, sizeof(UTF16) * (entry.unitCount + 1)));
         return &mTable.insert(hash, entry).value();
      }

   private:
      HashTable<U32, CacheEntry> mTable;
   };

   ConversionCache& conversionCache()
   {
      static ConversionCache cache;
      return cache;
   }
}

UTF32 oneUTF8toUTF32(const UTF8* codepoint, U32* bytesWalked)
{
   U32 walked = 1;
   // A terminator is not a continuation byte, so the decoder stops at it.
   const UTF32 c = decodeUTF8(reinterpret_cast<const U8*>(codepoint), 6, &walked);
   if (bytesWalked)
      *bytesWalked = walked;
   return c;
}

UTF32 oneUTF16toUTF32(const UTF16* codepoint, U32* unitsWalked)
{
   const UTF32 first = codepoint[0];
   U32 walked = 1;
   UTF32 c = first;
   if (isHighSurrogate(first))
   {
      // A valid pair is consumed as two units but still gives Replacement, since its code point
      // lies above 0xFFFF; a lone surrogate consumes one. In a terminated text codepoint[1] can be
      // read, because codepoint[0] is not zero here.
      if (isLowSurrogate(codepoint[1]))
         walked = 2;
      c = Replacement;
   }
   else if (isLowSurrogate(first))
      c = Replacement;
   if (unitsWalked)
      *unitsWalked = walked;
   return c;
}

// Writes 1 to 3 bytes and no terminator: 0xE9 gives C3 A9, and 0x20AC gives E2 82 AC.
U32 oneUTF32toUTF8(UTF32 codepoint, UTF8* threeByteBuffer)
{
   if (isSurrogate(codepoint) || codepoint > 0xFFFF)
      codepoint = Replacement;
   U8* out = reinterpret_cast<U8*>(threeByteBuffer);
   if (codepoint < 0x80)
   {
      out[0] = U8(codepoint);
      return 1;
   }
   if (codepoint < 0x800)
   {
      out[0] = U8(0xC0 | (codepoint >> 6));
      out[1] = U8(0x80 | (codepoint & 0x3F));
      return 2;
   }
   out[0] = U8(0xE0 | (codepoint >> 12));
   out[1] = U8(0x80 | ((codepoint >> 6) & 0x3F));
   out[2] = U8(0x80 | (codepoint & 0x3F));
   return 3;
}

// A size of 3 * units + 1 holds any text whole. A smaller one may stop early: with size 4 the loop
// ends after one ASCII character, because 1 + 3 is not below 4. Null text gives the empty text.
U32 convertUTF16toUTF8(const UTF16* unistring, UTF8* outbuffer, U32 size)
{
   if (!outbuffer || size == 0)
      return 0;
   U32 written = 0;
   if (unistring)
   {
      // Each character needs at most 3 bytes; stop while there is still room for one and the terminator.
      while (*unistring && written + 3 < size)
      {
         U32 walked;
         const UTF32 c = oneUTF16toUTF32(unistring, &walked);
         unistring += walked;
         written += oneUTF32toUTF8(c, outbuffer + written);
      }
   }
   if (written > size - 1)
      written = size - 1;
   outbuffer[written] = 0;
   return written;
}

// Converts into a worst-case temporary, then copies into an array of the exact size, which the
// caller frees with delete[]. Null text gives an empty text, not null.
UTF8* convertUTF16toUTF8(const UTF16* unistring)
{
   const U32 length = dStrlen(unistring);
   FrameTemp<UTF8> temp(3 * length + 1);
   const U32 written = convertUTF16toUTF8(unistring, temp, 3 * length + 1);
   UTF8* result = new UTF8[written + 1];
   dMemcpy(result, temp.address(), written + 1);
   return result;
}

// Goes by length, not by a terminator, and stops at count - 1 units so that the closing zero fits.
U32 convertUTF8toUTF16N(const UTF8* text, U32 length, UTF16* outbuffer, U32 count)
{
   if (!outbuffer || count == 0)
      return 0;
   const U8* p = reinterpret_cast<const U8*>(text);
   U32 pos = 0;
   U32 written = 0;
   while (p && pos < length && written < count - 1)
   {
      U32 walked;
      outbuffer[written++] = UTF16(decodeUTF8(p + pos, length - pos, &walked));
      pos += walked;
   }
   outbuffer[written] = 0;
   return written;
}

U32 convertUTF8toUTF16(const UTF8* unistring, UTF16* outbuffer, U32 count)
{
   if (!outbuffer || count == 0)
      return 0;
   if (!unistring || !*unistring)
   {
      outbuffer[0] = 0;
      return 0;
   }
   const U32 length = U32(dStrlen(unistring));
   const U32 hash = hashBytes(unistring, length, 0);
   ConversionCache& cache = conversionCache();
   const CacheEntry* entry = cache.find(unistring, length, hash);
   if (!entry)
      entry = cache.add(unistring, length, hash);

   // The cache holds the full conversion whatever count is, so a short buffer shortens only this
   // copy, and a later call with a larger one still gets the whole text.
   const U32 copied = entry->unitCount < count - 1 ? entry->unitCount : count - 1;
   dMemcpy(outbuffer, entry->units, sizeof(UTF16) * copied);
   outbuffer[copied] = 0;
   return copied;
}

UTF16* convertUTF8toUTF16(const UTF8* unistring)
{
   const U32 length = unistring ? U32(dStrlen(unistring)) : 0;
   FrameTemp<UTF16> temp(length + 1);
   const U32 written = convertUTF8toUTF16(unistring, temp, length + 1);
   UTF16* result = new UTF16[written + 1];
   dMemcpy(result, temp.address(), sizeof(UTF16) * (written + 1));
   return result;
}

U32 dStrlen(const UTF16* unistring)
{
   if (!unistring)
      return 0;
   U32 n = 0;
   while (unistring[n])
      ++n;
   return n;
}

S32 dStrcmp(const UTF16* a, const UTF16* b)
{
   while (*a && *a == *b)
   {
      ++a;
      ++b;
   }
   return (*a > *b) - (*a < *b);
}

const UTF16* dStrchr(const UTF16* unistring, U32 c)
{
   if (!unistring)
      return nullptr;
   // The loop ends at the terminator before comparing it, so, unlike with the C library's strchr,
   // a search for 0 gives null.
   for (; *unistring; ++unistring)
      if (*unistring == c)
         return unistring;
   return nullptr;
}

UTF16* dStrchr(UTF16* unistring, U32 c)
{
   // The cast to const selects the other overload; without it this function would call itself
   // without end.
   return const_cast<UTF16*>(dStrchr(static_cast<const UTF16*>(unistring), c));
}

const UTF16* dStrrchr(const UTF16* unistring, U32 c)
{
   if (!unistring)
      return nullptr;
   const UTF16* found = nullptr;
   for (; *unistring; ++unistring)
      if (*unistring == c)
         found = unistring;
   return found;
}

UTF16* dStrrchr(UTF16* unistring, U32 c)
{
   return const_cast<UTF16*>(dStrrchr(static_cast<const UTF16*>(unistring), c));
}

// Stops at the terminator when the text has fewer than n characters. A byte that cannot be decoded
// counts as one character. The text must not be null.
const UTF8* getNthCodepoint(const UTF8* unistring, U32 n)
{
   const UTF8* p = unistring;
   while (*p && n > 0)
   {
      U32 walked;
      oneUTF8toUTF32(p, &walked);
      p += walked;
      --n;
   }
   return p;
}

U32 utf8PrefixLength(const UTF8* text, U32 maxBytes)
{
   U32 length = 0;
   while (length < maxBytes && text[length])
      ++length;
   if (text[length] == 0)
      return length;
   // Cut before the byte that starts the character the limit falls inside.
   U32 start = length;
   // Steps back over continuation bytes to the lead byte: for 61 C3 A9 and a limit of 2, text[2]
   // is A9, so start drops to 1 and only the 61 is kept.
   while (start > 0 && (U8(text[start]) & 0xC0) == 0x80)
      --start;
   return start;
}

bool isValidUTF8BOM(const U8 bom[4])
{
   if (bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF)
      return true;

   // The marks below only choose a warning and are still refused. FF FE 00 00 has to be tested
   // before FF FE, which is its beginning and would match first.
   if (bom[0] == 0xFE && bom[1] == 0xFF)
      Con::warnf("Encountered a UTF16 BE BOM in this file; Varnok does NOT support this file encoding. Use UTF8!");
   else if (bom[0] == 0xFF && bom[1] == 0xFE && bom[2] == 0 && bom[3] == 0)
      Con::warnf("Encountered a UTF32 LE BOM in this file; Varnok does NOT support this file encoding. Use UTF8!");
   else if (bom[0] == 0xFF && bom[1] == 0xFE)
      Con::warnf("Encountered a UTF16 LE BOM in this file; Varnok does NOT support this file encoding. Use UTF8!");
   else if (bom[0] == 0 && bom[1] == 0 && bom[2] == 0xFE && bom[3] == 0xFF)
      Con::warnf("Encountered a UTF32 BE BOM in this file; Varnok does NOT support this file encoding. Use UTF8!");
   return false;
}

// The output is set on each path: past the three mark bytes when they are found, otherwise to
// inString itself, even if null. Nothing is copied, so it points into the caller's text.
bool chompUTF8BOM(const char* inString, const char** outStringPtr)
{
   *outStringPtr = inString;
   if (!inString)
      return false;
   // The first four bytes, without reading past the terminator of a shorter text.
   U8 bom[4] = {0, 0, 0, 0};
   for (U32 i = 0; i < 4 && inString[i]; ++i)
      bom[i] = U8(inString[i]);
   if (!isValidUTF8BOM(bom))
      return false;
   *outStringPtr = inString + 3;
   return true;
}
