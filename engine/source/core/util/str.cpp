// String data blocks, the intern table and StringBuilder's buffers.
#include "core/util/str.h"

#include "console/console.h"
#include "core/dataChunker.h"
#include "core/strings/stringFunctions.h"
#include "core/strings/unicode.h"
#include "core/util/hashFunction.h"
#include "platform/threads/mutex.h"

#include <cstddef>
#include <cstdio>

// One heap block per text: the header, then the characters and a terminator.
struct String::StringData
{
   // Starts at 1 for a heap block, which the String built around the new block takes over without
   // adding to it.
   S32 refCount;            ///< -1: never freed (the empty data and interned data)
   // Counts UTF-8 bytes without the terminator, not characters.
   U32 length;
   U32 hashCaseSensitive;   ///< NotHashed until computed
   U32 hashCaseInsensitive; ///< NotHashed until computed
   UTF16* utf16;            ///< owned; null until asked for
   U8 interned;
   // The text runs on past the declared size; dataBytes reserves the room for it and the
   // terminator.
   char chars[1];
};

namespace
{
   typedef String::StringData StringData;

   // Marks a hash as not yet computed. A text whose real hash equals this value still works, it is
   // just hashed again on each request.
   constexpr U32 NotHashed = 0xFFFFFFFFu;
   // Only the leading bytes feed a hash, so long texts with the same beginning collide. Equal
   // hashes therefore prove nothing and the bytes must still be compared; different hashes do
   // prove different texts.
   constexpr U32 HashedBytes = 64;
   constexpr U32 HashedBytesNoCase = 63;

   const UTF16 sEmptyUTF16[1] = {0};

   // Constant-initialised, so it exists before any static String is built.
   StringData sEmptyData = {-1, 0, NotHashed, NotHashed, const_cast<UTF16*>(sEmptyUTF16), 0, {0}};

   // Measured from the offset of chars, not sizeof, so that padding after the array is not paid
   // for. A text of 5 bytes takes the header up to chars plus 6.
   inline dsize_t dataBytes(U32 length)
   {
      return offsetof(StringData, chars) + dsize_t(length) + 1;
   }

   // Writes the header and the terminator but leaves the characters before it for the caller to
   // fill in.
   void initData(StringData* data, U32 length, S32 refCount, U8 interned)
   {
      data->refCount = refCount;
      data->length = length;
      data->hashCaseSensitive = NotHashed;
      data->hashCaseInsensitive = NotHashed;
      data->utf16 = nullptr;
      data->interned = interned;
      data->chars[length] = 0;
   }

   // New data with room for length bytes (terminated); the empty data for length 0.
   StringData* allocData(U32 length)
   {
      // isEmpty compares against this one address, so a zero-length text must never get a block of
      // its own. Callers must not write characters into the result when length is 0.
      if (length == 0)
         return &sEmptyData;
      StringData* data = static_cast<StringData*>(dMalloc(dataBytes(length)));
      initData(data, length, 1, 0);
      return data;
   }

   StringData* makeData(const char* chars, U32 length)
   {
      StringData* data = allocData(length);
      if (length)
         dMemcpy(data->chars, chars, length);
      return data;
   }

   inline void addRef(StringData* data)
   {
      // The count is a plain integer, so permanent data, which threads may share, is never written
      // here.
      if (data->refCount != -1)
         ++data->refCount;
   }

   inline void release(StringData* data)
   {
      if (data->refCount == -1)
         return;
      if (--data->refCount == 0)
      {
         // The UTF-16 copy is a separate heap block that belongs to the data, so it goes together
         // with it.
         dFree(data->utf16);
         dFree(data);
      }
   }

   U32 computeHashCaseSensitive(const StringData* data)
   {
      const U32 n = data->length < HashedBytes ? data->length : HashedBytes;
      return hashBytes(data->chars, n, 0);
   }

   U32 computeHashCaseInsensitive(const StringData* data)
   {
      char lowered[HashedBytes];
      const U32 n = data->length < HashedBytesNoCase ? data->length : HashedBytesNoCase;
      for (U32 i = 0; i < n; ++i)
         lowered[i] = dTolower(data->chars[i]);
      return hashBytes(lowered, n, 0);
   }

   UTF16* convertData(const StringData* data)
   {
      // UTF-16 never needs more units than UTF-8 has bytes: sequences of 1 to 3 bytes give one
      // unit and 4 bytes give two. The buffer is thus sized for the worst case and cut down to the
      // real count afterwards.
      UTF16* units = static_cast<UTF16*>(dMalloc(sizeof(UTF16) * (dsize_t(data->length) + 1)));
      const U32 count = convertUTF8toUTF16N(data->chars, data->length, units, data->length + 1);
      return static_cast<UTF16*>(dRealloc(units, sizeof(UTF16) * (dsize_t(count) + 1)));
   }

   // Works on single bytes, so folding never changes the length of a text.
   inline char foldIf(char c, bool noCase) { return noCase ? dTolower(c) : c; }

   // The intern table: interned data by text, its storage and the lock that guards both.
   struct InternKeyTraits
   {
      // Looking up an ordinary String also leaves the hash cached in that String's own data.
      static U32 hash(StringData* data)
      {
         if (data->hashCaseSensitive == NotHashed)
            data->hashCaseSensitive = computeHashCaseSensitive(data);
         return data->hashCaseSensitive;
      }
      static bool equal(const StringData* a, const StringData* b)
      {
         return a->length == b->length && dMemcmp(a->chars, b->chars, a->length) == 0;
      }
   };

   // Members are destroyed in reverse order, so the table goes before the storage that holds its
   // keys.
   struct InternState
   {
      Mutex mutex;
      DataChunker storage{DataChunker::ChunkSize};
      HashTable<StringData*, bool, InternKeyTraits> table;

      ~InternState()
      {
         // The interned blocks lie inside the chunked storage and go with it, but their UTF-16
         // copies came from the heap and have to be freed one by one.
         for (auto it = table.begin(); it != table.end(); ++it)
            dFree(it.key()->utf16);
      }
   };

   InternState& internState()
   {
      // Built on the first call, so Strings interned while other static objects are being
      // constructed find it ready.
      static InternState state;
      return state;
   }
}

// --- construction and assignment

String::String() : mData(&sEmptyData) {}

String::String(const String& other) : mData(other.mData)
{
   addRef(mData);
}

String::String(String&& other) noexcept : mData(other.mData)
{
   // The count moves along with the pointer, and the source is left as a valid empty String.
   other.mData = &sEmptyData;
}

// Null and "" both end up on the shared empty data, which isEmpty depends on.
String::String(const StringChar* text)
   : mData(text && *text ? makeData(text, U32(dStrlen(text))) : &sEmptyData)
{
}

// Copies exactly n bytes without looking for a terminator, so text must have n readable bytes; a
// zero byte among them becomes part of the text and counts in its length.
String::String(const StringChar* text, SizeType n)
   : mData(text && n ? makeData(text, n) : &sEmptyData)
{
}

String::String(const UTF16* text) : mData(&sEmptyData)
{
   const U32 units = dStrlen(text);
   if (!units)
      return;
   // One UTF-16 unit becomes at most 3 UTF-8 bytes; a surrogate pair is two units but just 4
   // bytes. For 5 units that makes 15 bytes and the terminator, 16 in all.
   const U32 capacity = 3 * units + 1;
   UTF8* temp = static_cast<UTF8*>(dMalloc(capacity));
   const U32 bytes = convertUTF16toUTF8(text, temp, capacity);
   // Copies into a block of the exact size, so the oversized buffer can be dropped at once.
   mData = makeData(temp, bytes);
   dFree(temp);
}

String::~String()
{
   release(mData);
}

void String::assign(StringData* data)
{
   addRef(data); // before the release, so assigning a String to itself is safe
   release(mData);
   mData = data;
}

String& String::operator=(const String& other)
{
   assign(other.mData);
   return *this;
}

String& String::operator=(String&& other) noexcept
{
   // Without this test a self-move would release the data and then leave the String empty.
   if (this != &other)
   {
      release(mData);
      mData = other.mData;
      other.mData = &sEmptyData;
   }
   return *this;
}

String& String::operator=(const StringChar* text)
{
   if (text == mData->chars)
      return *this;
   // The copy is made before the old data is released because text may point into the middle of
   // this String, as in s = s.utf8() + 3.
   StringData* data = text && *text ? makeData(text, U32(dStrlen(text))) : &sEmptyData;
   release(mData);
   mData = data;
   return *this;
}

// --- access

const UTF8* String::utf8() const
{
   return mData->chars;
}

const UTF16* String::utf16() const
{
   // The empty data comes with a ready buffer, so it leaves here and is never written to. For
   // other data the conversion is done once and shared by the Strings that hold the same data.
   if (mData->utf16)
      return mData->utf16;
   if (mData->interned)
   {
      // Interned data is shared between threads.
      MutexHandle lock(internState().mutex);
      // Another thread may have finished the conversion while this one waited for the lock, so
      // look again before converting.
      if (!mData->utf16)
         mData->utf16 = convertData(mData);
      return mData->utf16;
   }
   mData->utf16 = convertData(mData);
   return mData->utf16;
}

String::SizeType String::length() const
{
   return mData->length;
}

bool String::isEmpty() const
{
   // Comparing addresses is enough because allocData and the constructors map zero-length text to
   // this single record.
   return mData == &sEmptyData;
}

bool String::isInterned() const
{
   return mData->interned != 0;
}

U32 String::getHashCaseSensitive() const
{
   if (mData->hashCaseSensitive != NotHashed)
      return mData->hashCaseSensitive;
   const U32 hash = computeHashCaseSensitive(mData);
   // The empty data stores no hash, so it is hashed over zero bytes on each call and stays
   // unwritten.
   if (mData->refCount != -1) // shared records are hashed once, when made
      mData->hashCaseSensitive = hash;
   return hash;
}

U32 String::getHashCaseInsensitive() const
{
   if (mData->hashCaseInsensitive != NotHashed)
      return mData->hashCaseInsensitive;
   const U32 hash = computeHashCaseInsensitive(mData);
   if (mData->refCount != -1)
      mData->hashCaseInsensitive = hash;
   return hash;
}

String String::intern() const
{
   // The empty text is already a single shared record. It never enters the table, so isInterned
   // stays false for it.
   if (mData->interned || mData == &sEmptyData)
      return *this;

   InternState& state = internState();
   // Held over both lookup and insertion; otherwise two threads could each add a block for the
   // same text, and operator== relies on there being one.
   MutexHandle lock(state.mutex);
   auto found = state.table.find(mData);
   if (found != state.table.end())
      return String(found.key());

   const U32 length = mData->length;
   StringData* data = static_cast<StringData*>(state.storage.alloc(S32(dataBytes(length))));
   initData(data, length, -1, 1);
   dMemcpy(data->chars, mData->chars, length);
   // Both hashes are filled in under the lock because the getters do not store into data with a
   // count of -1.
   data->hashCaseSensitive = computeHashCaseSensitive(data);
   data->hashCaseInsensitive = computeHashCaseInsensitive(data);
   state.table.insert(data, true);
   return String(data);
}

// --- comparison

bool String::operator==(const String& other) const
{
   if (mData == other.mData)
      return true;
   // Each text has one interned block, so two different interned blocks must hold different texts.
   if (mData->interned && other.mData->interned)
      return false;
   if (mData->length != other.mData->length)
      return false;
   // A hash that has not been computed yet is not worth computing here; the byte comparison below
   // settles it.
   if (mData->hashCaseSensitive != NotHashed && other.mData->hashCaseSensitive != NotHashed &&
       mData->hashCaseSensitive != other.mData->hashCaseSensitive)
      return false;
   return dMemcmp(mData->chars, other.mData->chars, mData->length) == 0;
}

bool String::operator==(const StringChar* text) const
{
   if (!text)
      return isEmpty();
   // Stops at the first zero byte, unlike the comparison of two Strings, which covers the full
   // stored length.
   return mData->chars == text || dStrcmp(mData->chars, text) == 0;
}

bool String::equal(const String& other, U32 mode) const
{
   if (!(mode & NoCase))
      return *this == other;
   // Interned data differing in letter case are still equal here, so identity cannot decide.
   if (mData == other.mData)
      return true;
   if (mData->length != other.mData->length)
      return false;
   if (mData->hashCaseInsensitive != NotHashed && other.mData->hashCaseInsensitive != NotHashed &&
       mData->hashCaseInsensitive != other.mData->hashCaseInsensitive)
      return false;
   // The length passed cannot be 0 here: two empty texts share their data and have returned above.
   // That matters because compare takes 0 to mean no limit.
   return compare(other, mData->length, mode) == 0;
}

S32 String::compare(const StringChar* text, SizeType n, U32 mode) const
{
   if (!text)
      text = "";
   if (text == mData->chars)
      return 0;

   const char* a = mData->chars;
   const char* b = text;
   // Comparing "image.png" with ".png" and n = 4 gives m = 4: a moves on by 9 - 4 = 5 and b by 4 -
   // 4 = 0, so both stand at ".png" and the result is 0.
   if (mode & Right)
   {
      // Only the last m bytes of each side take part; a shorter other text takes part whole.
      const U32 m = mData->length < n ? mData->length : n;
      a += mData->length - m;
      const U32 otherLength = U32(dStrlen(text));
      b += otherLength - (m < otherLength ? m : otherLength);
   }

   const bool noCase = (mode & NoCase) != 0;
   for (U32 i = 0; n == 0 || i < n; ++i)
   {
      const char ca = foldIf(a[i], noCase), cb = foldIf(b[i], noCase);
      // Bytes count as signed, so those from 0x80 up sort before ASCII: 0xC3 is -61, and against
      // 'a' (97) the result is -158.
      if (ca != cb)
         return S32(S8(ca)) - S32(S8(cb));
      // Both texts end here. Going on would read past their terminators when n is larger than the
      // texts or 0.
      if (!ca)
         break;
   }
   return 0;
}

S32 String::compare(const String& other, SizeType n, U32 mode) const
{
   if (mData == other.mData)
      return 0;
   return compare(other.mData->chars, n, mode);
}

bool String::operator<(const String& other) const
{
   // Ordering rests on dStrnatcmp while operator== compares bytes, so a change to one does not
   // carry over to the other.
   return dStrnatcmp(mData->chars, other.mData->chars) < 0;
}

bool String::operator>(const String& other) const
{
   return dStrnatcmp(mData->chars, other.mData->chars) > 0;
}

bool String::operator<=(const String& other) const
{
   return dStrnatcmp(mData->chars, other.mData->chars) <= 0;
}

bool String::operator>=(const String& other) const
{
   return dStrnatcmp(mData->chars, other.mData->chars) >= 0;
}

// --- search

S32 String::find(StringChar c, SizeType pos, U32 mode) const
{
   const U32 len = mData->length;
   const bool noCase = (mode & NoCase) != 0;
   const char needle = foldIf(c, noCase);
   if (mode & Right)
   {
      // Searching from the right, pos is an exclusive upper bound, and 0 or a value past the end
      // means the whole text. In "a/b/c" a search for '/' finds index 3 with pos 0, but index 1
      // with pos 3.
      const U32 start = (pos == 0 || pos > len) ? len : pos;
      for (U32 i = start; i-- > 0;)
         if (foldIf(mData->chars[i], noCase) == needle)
            return S32(i);
      return -1;
   }
   for (U32 i = pos; i < len; ++i)
      if (foldIf(mData->chars[i], noCase) == needle)
         return S32(i);
   return -1;
}

S32 String::find(const StringChar* text, SizeType pos, U32 mode) const
{
   if (!text)
      return -1;
   const U32 len = mData->length;
   const U32 needleLength = U32(dStrlen(text));
   const bool noCase = (mode & NoCase) != 0;
   // Does no bounds check of its own; the loops below keep i + needleLength within the text.
   auto matchesAt = [&](U32 i)
   {
      for (U32 j = 0; j < needleLength; ++j)
         if (foldIf(mData->chars[i + j], noCase) != foldIf(text[j], noCase))
            return false;
      return true;
   };

   if (mode & Right)
   {
      const U32 start = (pos == 0 || pos > len) ? len : pos;
      if (needleLength == 0)
         return S32(start);
      // Must come before the subtraction below, which would wrap for a needle longer than the
      // text. It also turns away the empty text, so start is at least 1 from here on.
      if (needleLength > len)
         return -1;
      // A match must begin before start but may run past it. For "bc" in "abcabc", pos 0 gives
      // min(5, 4) = 4 and matches there; pos 4 gives min(3, 4) = 3 and the search steps down to 1.
      U32 i = start - 1 < len - needleLength ? start - 1 : len - needleLength;
      for (;; --i)
      {
         if (matchesAt(i))
            return S32(i);
         if (i == 0)
            return -1;
      }
   }
   if (pos > len)
      return -1;
   // With an empty needle this returns pos itself, even when pos equals the length.
   for (U32 i = pos; i + needleLength <= len; ++i)
      if (matchesAt(i))
         return S32(i);
   return -1;
}

S32 String::find(const String& text, SizeType pos, U32 mode) const
{
   return find(text.mData->chars, pos, mode);
}

// --- editing

String String::fromPieces(const char* a, SizeType na, const char* b, SizeType nb, const char* c, SizeType nc)
{
   // Summed in 64 bits so that three large sizes cannot wrap and pass the check below. The pieces
   // may point into the String being edited, since its old data is released only when the caller
   // assigns the result.
   const U64 total = U64(na) + nb + nc;
   AssertISV(total < U32_MAX, "String::fromPieces - text too long");
   StringData* data = allocData(U32(total));
   if (total)
   {
      dMemcpy(data->chars, a, na);
      dMemcpy(data->chars + na, b, nb);
      dMemcpy(data->chars + na + nb, c, nc);
   }
   return String(data);
}

String& String::insert(SizeType pos, StringChar c)
{
   const U32 len = mData->length;
   // A position past the end appends.
   if (pos > len)
      pos = len;
   *this = fromPieces(mData->chars, pos, &c, 1, mData->chars + pos, len - pos);
   return *this;
}

String& String::insert(SizeType pos, const StringChar* text)
{
   return insert(pos, text, text ? U32(dStrlen(text)) : 0);
}

String& String::insert(SizeType pos, const String& text)
{
   if (text.mData->length == 0)
      return *this;
   const U32 len = mData->length;
   if (pos > len)
      pos = len;
   *this = fromPieces(mData->chars, pos, text.mData->chars, text.mData->length, mData->chars + pos, len - pos);
   return *this;
}

String& String::insert(SizeType pos, const StringChar* text, SizeType n)
{
   // n is an upper limit: the text is cut at its terminator when that comes first.
   if (!text || n == 0)
      return *this;
   // Never read past the end of a shorter text.
   const U32 available = U32(strnlen(text, n));
   if (available == 0)
      return *this;
   const U32 len = mData->length;
   if (pos > len)
      pos = len;
   *this = fromPieces(mData->chars, pos, text, available, mData->chars + pos, len - pos);
   return *this;
}

String& String::erase(SizeType pos, SizeType len)
{
   const U32 own = mData->length;
   if (len == 0 || pos >= own)
      return *this;
   // Compared by subtraction because pos + len could wrap. On a text of 8 bytes, erase(4, 100)
   // becomes len = 4 and keeps the first 4.
   if (len > own - pos)
      len = own - pos;
   *this = fromPieces(mData->chars, pos, nullptr, 0, mData->chars + pos + len, own - pos - len);
   return *this;
}

String& String::replace(SizeType pos, SizeType len, const StringChar* text)
{
   const U32 own = mData->length;
   if (pos > own)
      pos = own;
   if (len > own - pos)
      len = own - pos;
   // A null text has length 0, so the range is simply removed; a len of 0 turns the call into an
   // insertion.
   const U32 textLength = text ? U32(dStrlen(text)) : 0;
   *this = fromPieces(mData->chars, pos, text, textLength, mData->chars + pos + len, own - pos - len);
   return *this;
}

String& String::replace(SizeType pos, SizeType len, const String& text)
{
   const U32 own = mData->length;
   if (pos > own)
      pos = own;
   if (len > own - pos)
      len = own - pos;
   *this = fromPieces(mData->chars, pos, text.mData->chars, text.mData->length, mData->chars + pos + len,
                      own - pos - len);
   return *this;
}

String& String::replace(StringChar from, StringChar to)
{
   const U32 len = mData->length;
   if (len == 0 || find(from) < 0)
      return *this;
   // The characters are not changed in place because other Strings may share this data.
   StringData* data = allocData(len);
   for (U32 i = 0; i < len; ++i)
      data->chars[i] = mData->chars[i] == from ? to : mData->chars[i];
   *this = String(data);
   return *this;
}

String& String::replace(const String& from, const String& to)
{
   const U32 fromLength = from.mData->length;
   if (fromLength == 0) // an empty pattern occurs everywhere; there is nothing sensible to replace
      return *this;

   U32 count = 0;
   // Continues behind the whole match, so matches do not overlap: "aa" occurs once in "aaa". The
   // copying loop below must step in the same way, or the size computed from count would be wrong.
   for (S32 at = find(from); at >= 0; at = find(from, U32(at) + fromLength))
      ++count;
   if (count == 0)
      return *this;

   const U32 len = mData->length;
   // Adding before subtracting keeps the unsigned sum from dipping below zero. Replacing "." with
   // "--" in "a.b.c" gives 5 + 2 * 2 - 2 * 1 = 7, the length of "a--b--c".
   const U64 total = U64(len) + U64(count) * to.mData->length - U64(count) * fromLength;
   AssertISV(total < U32_MAX, "String::replace - text too long");
   // If nothing remains this is the shared empty data, and each copy below then has length 0.
   StringData* data = allocData(U32(total));
   U32 src = 0, dst = 0;
   for (S32 at = find(from); at >= 0; at = find(from, U32(at) + fromLength))
   {
      dMemcpy(data->chars + dst, mData->chars + src, U32(at) - src);
      dst += U32(at) - src;
      dMemcpy(data->chars + dst, to.mData->chars, to.mData->length);
      dst += to.mData->length;
      src = U32(at) + fromLength;
   }
   // Copies what follows the last match.
   dMemcpy(data->chars + dst, mData->chars + src, len - src);
   *this = String(data);
   return *this;
}

String String::substr(SizeType pos, SizeType len) const
{
   const U32 own = mData->length;
   if (pos >= own || len == 0)
      return String();
   if (len > own - pos)
      len = own - pos;
   // The whole text was asked for, so the data is shared instead of copied.
   if (pos == 0 && len == own)
      return *this;
   return String(mData->chars + pos, len);
}

String String::trim() const
{
   const char* start = mData->chars;
   const char* end = mData->chars + mData->length;
   while (start < end && dIsspace(*start))
      ++start;
   while (end > start && dIsspace(end[-1]))
      --end;
   // Nothing was trimmed, so the data is shared. A text of nothing but whitespace ends with start
   // == end and yields the empty String below.
   if (start == mData->chars && end == mData->chars + mData->length)
      return *this;
   return String(start, U32(end - start));
}

// Each call builds a new block and copies the whole text, so long texts made of many pieces are
// better put together in a StringBuilder.
String& String::operator+=(StringChar c)
{
   *this = fromPieces(mData->chars, mData->length, &c, 1, nullptr, 0);
   return *this;
}

String& String::operator+=(const StringChar* text)
{
   if (!text || !*text)
      return *this;
   *this = fromPieces(mData->chars, mData->length, text, U32(dStrlen(text)), nullptr, 0);
   return *this;
}

String& String::operator+=(const String& text)
{
   if (text.isEmpty())
      return *this;
   // Appending to an empty String just takes a share of the other's data.
   if (isEmpty())
      return *this = text;
   *this = fromPieces(mData->chars, mData->length, text.mData->chars, text.mData->length, nullptr, 0);
   return *this;
}

String operator+(const String& a, const String& b)
{
   String result(a);
   result += b;
   return result;
}

String operator+(const String& a, String::StringChar c)
{
   String result(a);
   result += c;
   return result;
}

String operator+(String::StringChar c, const String& a)
{
   String result(&c, 1);
   result += a;
   return result;
}

String operator+(const String& a, const String::StringChar* b)
{
   String result(a);
   result += b;
   return result;
}

String operator+(const String::StringChar* a, const String& b)
{
   if (!a || !*a)
      return b;
   String result(a);
   result += b;
   return result;
}

// --- conversions

String String::ToLower(const String& text)
{
   const U32 len = text.mData->length;
   if (len == 0)
      return String();
   StringData* data = allocData(len);
   // Converts byte by byte, so the result has the length of the source.
   for (U32 i = 0; i < len; ++i)
      data->chars[i] = dTolower(text.mData->chars[i]);
   return String(data);
}

String String::ToUpper(const String& text)
{
   const U32 len = text.mData->length;
   if (len == 0)
      return String();
   StringData* data = allocData(len);
   for (U32 i = 0; i < len; ++i)
      data->chars[i] = dToupper(text.mData->chars[i]);
   return String(data);
}

String String::VToString(const char* format, va_list args)
{
   StringBuilder builder;
   // If formatting fails the builder stays empty, and so does the returned String.
   builder.vformat(format, args);
   return builder.end();
}

String String::ToString(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   String result = VToString(format, args);
   va_end(args);
   return result;
}

String String::ToString(U32 value)
{
   return ToString("%u", value);
}

String String::ToString(S32 value)
{
   return ToString("%d", value);
}

String String::ToString(F32 value)
{
   // %g keeps six significant digits: 1234567 becomes "1.23457e+06", so large or precise values do
   // not survive a round trip through text.
   return ToString("%g", double(value));
}

// Splits a name from the number at its end. For "box_12 " the trailing space is skipped, the
// digits begin at index 4, and the '_' before them makes number -12 and the result "box"; "box12"
// gives 12 and "box".
String String::getTrailingNumber(const char* text, S32& number)
{
   if (!text || !*text)
      return String();

   const S32 length = S32(dStrlen(text));
   S32 end = length;
   while (end > 0 && dIsspace(text[end - 1]))
      --end;
   // Without a digit at the end the text comes back whole, trailing whitespace included, and
   // number keeps the value it had.
   if (end == 0 || !dIsdigit(text[end - 1]))
      return String(text);

   S32 digitsStart = end;
   while (digitsStart > 0 && dIsdigit(text[digitsStart - 1]))
      --digitsStart;
   // Unsigned, so a run of digits too long for 32 bits wraps around instead of overflowing a
   // signed value.
   U32 value = 0;
   for (S32 i = digitsStart; i < end; ++i)
      value = value * 10u + U32(text[i] - '0');

   S32 baseEnd = digitsStart;
   if (digitsStart > 0 && (text[digitsStart - 1] == '-' || text[digitsStart - 1] == '_'))
   {
      // Negated as unsigned, because 2147483648 has no positive S32 counterpart to negate.
      number = S32(0u - value);
      baseEnd = digitsStart - 1;
   }
   else
      number = S32(value);

   while (baseEnd > 0 && dIsspace(text[baseEnd - 1]))
      --baseEnd;
   // A text made of digits alone has baseEnd 0 and gives the empty String.
   return String(text, U32(baseEnd));
}

// --- StringBuilder

namespace
{
   // Texts beyond this size are refused rather than letting the capacity arithmetic wrap.
   constexpr U64 MaxBuilderBytes = U64(1) << 31;
}

StringBuilder::~StringBuilder()
{
   dFree(mHeap);
}

// need is the full size in bytes, terminator included. The text stays in the inline buffer until
// it outgrows it and never moves back there.
void StringBuilder::reserve(U64 need)
{
   if (!mHeap)
   {
      if (need <= InlineSize)
         return;
      mHeap = static_cast<char*>(dMalloc(FirstHeapSize));
      mHeapCapacity = FirstHeapSize;
      // The extra byte carries the terminator over.
      dMemcpy(mHeap, mInline, mLength + 1);
   }
   if (need <= mHeapCapacity)
      return;
   // Doubling keeps the cost of many small appends proportional to the final length. The 64-bit
   // variable keeps the loop from wrapping; both callers have already held need to
   // MaxBuilderBytes.
   U64 capacity = mHeapCapacity;
   while (capacity < need)
      capacity *= 2;
   mHeap = static_cast<char*>(dRealloc(mHeap, dsize_t(capacity)));
   mHeapCapacity = U32(capacity);
}

void StringBuilder::append(const char* text)
{
   if (text)
      append(text, U32(dStrlen(text)));
}

void StringBuilder::append(const char* text, U32 n)
{
   if (!text || n == 0)
      return;
   const U64 need = U64(mLength) + n + 1;
   // A text that is too long is dropped whole, and the builder keeps what it had.
   if (need > MaxBuilderBytes)
   {
      Con::errorf("StringBuilder::append - text of %llu bytes is too long", (unsigned long long)need);
      return;
   }
   // The text may be a piece of this builder's own buffer, which growing moves.
   const char* own = data();
   const bool inside = text >= own && text < own + mLength;
   // Taken before reserve, since text points to stale memory once the buffer has moved; the offset
   // finds the same bytes in the new one.
   const U32 offset = inside ? U32(text - own) : 0;
   reserve(need);
   char* buf = buffer();
   dMemmove(buf + mLength, inside ? buf + offset : text, n);
   mLength += n;
   buf[mLength] = 0;
}

S32 StringBuilder::format(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   const S32 n = vformat(format, args);
   va_end(args);
   return n;
}

S32 StringBuilder::vformat(const char* format, va_list args)
{
   for (;;)
   {
      char* buf = buffer();
      // Counts the byte for the terminator too.
      const U32 space = getCapacity() - mLength;
      va_list copy;
      // vsnprintf uses up the list it is given, and a second pass may be needed, so each pass
      // works on a fresh copy.
      va_copy(copy, args);
      const int n = std::vsnprintf(buf + mLength, space, format, copy);
      va_end(copy);
      if (n < 0)
      {
         buf[mLength] = 0;
         return -1;
      }
      // n leaves out the terminator, so n == space is already too long: with 8 bytes of space and
      // n = 8, only 7 characters were written.
      if (U32(n) < space)
      {
         mLength += U32(n);
         return n;
      }
      // It did not fit: drop the partial output, grow, and format again.
      buf[mLength] = 0;
      const U64 need = U64(mLength) + U64(n) + 1;
      if (need > MaxBuilderBytes)
      {
         Con::errorf("StringBuilder::format - text of %llu bytes is too long", (unsigned long long)need);
         return -1;
      }
      // The needed size is now known exactly, so the next pass fits.
      reserve(need);
   }
}

String StringBuilder::end() const
{
   // Copies the text out, so the builder keeps its contents and can be appended to further.
   return String(data(), mLength);
}
