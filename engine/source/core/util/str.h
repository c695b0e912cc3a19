// String: the engine's text value, a handle to shared, reference-counted, immutable UTF-8 data.
// StringBuilder: accumulates text in an inline buffer (then the heap) and makes a String at the end.
//
// Copying a String costs one reference count; every edit builds new data, so Strings never see each
// other change. intern() gives a String on one canonical, never-freed copy of its text; interned Strings
// compare by identity. Positions and lengths given to the search and edit functions are clamped to the
// text. Reference counts are not atomic: a String and its copies belong to one thread at a time
// (interning is safe from any thread).
#pragma once

#include "core/util/hashTable.h"
#include "platform/platform.h"

class String
{
public:
   typedef U32 SizeType;
   typedef UTF8 StringChar;

   /// "All the rest of the text" for lengths.
   static constexpr SizeType NPos = U32_MAX;

   /// Comparison and search modes (bit flags).
   enum Mode
   {
      Case = 0,
      NoCase = 1,  ///< compare lower-cased
      Left = 0,
      Right = 2,   ///< compare the tails; find searches backwards
   };

   struct StringData;

   String();
   String(const String& other);
   String(String&& other) noexcept;
   String(const StringChar* text);
   /// The first n bytes of a buffer (embedded zeros included).
   String(const StringChar* text, SizeType n);
   /// Converted from UTF-16.
   String(const UTF16* text);
   ~String();

   String& operator=(const String& other);
   String& operator=(String&& other) noexcept;
   String& operator=(const StringChar* text);

   // --- access
   const UTF8* utf8() const;
   /// The UTF-16 form, converted on first use and kept with the data.
   const UTF16* utf16() const;
   /// Bytes without the terminator.
   SizeType length() const;
   /// Bytes with the terminator.
   SizeType size() const { return length() + 1; }
   bool isEmpty() const;
   bool isSame(const String& other) const { return mData == other.mData; }
   bool isInterned() const;
   /// lookup2 over the first 64 bytes; cached.
   U32 getHashCaseSensitive() const;
   /// lookup2 over the first 63 bytes, lower-cased; cached.
   U32 getHashCaseInsensitive() const;
   /// A String on the canonical interned copy of this text.
   String intern() const;

   // --- comparison
   bool operator==(const String& other) const;
   bool operator!=(const String& other) const { return !(*this == other); }
   bool operator==(const StringChar* text) const;
   bool operator!=(const StringChar* text) const { return !(*this == text); }
   /// Equality with a mode (NoCase ignores letter case).
   bool equal(const String& other, U32 mode = Case) const;
   /// The difference of the first differing bytes (signed), 0 when equal. n > 0 compares at most n bytes;
   /// Right compares only the last min(length, n) bytes of both texts.
   S32 compare(const StringChar* text, SizeType n = 0, U32 mode = Case) const;
   S32 compare(const String& other, SizeType n = 0, U32 mode = Case) const;
   /// Natural order ("a2" < "a10"), case-sensitive.
   bool operator<(const String& other) const;
   bool operator>(const String& other) const;
   bool operator<=(const String& other) const;
   bool operator>=(const String& other) const;

   // --- search: the index of the match, or -1. Right searches backwards from one byte before pos
   // (pos 0: from the end).
   S32 find(StringChar c, SizeType pos = 0, U32 mode = Case) const;
   S32 find(const StringChar* text, SizeType pos = 0, U32 mode = Case) const;
   S32 find(const String& text, SizeType pos = 0, U32 mode = Case) const;

   // --- editing in place (each replaces the data and returns *this)
   String& insert(SizeType pos, StringChar c);
   String& insert(SizeType pos, const StringChar* text);
   String& insert(SizeType pos, const String& text);
   String& insert(SizeType pos, const StringChar* text, SizeType n);
   String& erase(SizeType pos, SizeType len);
   String& replace(SizeType pos, SizeType len, const StringChar* text);
   String& replace(SizeType pos, SizeType len, const String& text);
   /// Every byte from becomes to.
   String& replace(StringChar from, StringChar to);
   /// Every non-overlapping occurrence of from (case-sensitive, left to right) becomes to.
   String& replace(const String& from, const String& to);

   // --- new Strings
   String substr(SizeType pos, SizeType len = NPos) const;
   /// Without leading and trailing white space (C isspace).
   String trim() const;

   String& operator+=(StringChar c);
   String& operator+=(const StringChar* text);
   String& operator+=(const String& text);

   static String ToLower(const String& text);
   static String ToUpper(const String& text);
   static String ToString(const char* format, ...) __attribute__((format(printf, 1, 2)));
   static String VToString(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
   static String ToString(U32 value);
   static String ToString(S32 value);
   static String ToString(F32 value);

   /// Splits a text into a base and a trailing number: "foo12" gives "foo" and 12, "foo_12" or "foo-12"
   /// give "foo" and -12. number is written only when the text (ignoring trailing blanks) ends in a digit.
   static String getTrailingNumber(const char* text, S32& number);

private:
   explicit String(StringData* data) : mData(data) {}
   static String fromPieces(const char* a, SizeType na, const char* b, SizeType nb, const char* c, SizeType nc);
   void assign(StringData* data);

   StringData* mData;
};

String operator+(const String& a, const String& b);
String operator+(const String& a, String::StringChar c);
String operator+(String::StringChar c, const String& a);
String operator+(const String& a, const String::StringChar* b);
String operator+(const String::StringChar* a, const String& b);

/// Hash-table keys: Strings by their case-sensitive hash and exact text.
template <>
struct HashTableKeyTraits<String>
{
   static U32 hash(const String& key) { return key.getHashCaseSensitive(); }
   static bool equal(const String& a, const String& b) { return a == b; }
};

/// Hash-table keys: Strings without regard to letter case.
struct StringNoCaseKeyTraits
{
   static U32 hash(const String& key) { return key.getHashCaseInsensitive(); }
   static bool equal(const String& a, const String& b) { return a.equal(b, String::NoCase); }
};

class StringBuilder
{
public:
   static constexpr U32 InlineSize = 2048;
   static constexpr U32 FirstHeapSize = 4096;

   StringBuilder() { mInline[0] = 0; }
   ~StringBuilder();
   StringBuilder(const StringBuilder&) = delete;
   StringBuilder& operator=(const StringBuilder&) = delete;

   void append(const char* text);
   void append(const char* text, U32 n);
   void append(char c) { append(&c, 1); }
   void append(const String& text) { append(text.utf8(), text.length()); }
   /// Appends printf-style formatted text; returns the number of bytes appended.
   S32 format(const char* format, ...) __attribute__((format(printf, 2, 3)));
   S32 vformat(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

   /// A String of the text built so far.
   String end() const;

   U32 length() const { return mLength; }
   const char* data() const { return mHeap ? mHeap : mInline; }
   /// Bytes the current buffer holds (the inline size until the text spills to the heap).
   U32 getCapacity() const { return mHeap ? mHeapCapacity : InlineSize; }

private:
   char* buffer() { return mHeap ? mHeap : mInline; }
   // Makes room for need bytes of text and a terminator.
   void reserve(U64 need);

   char mInline[InlineSize];
   char* mHeap = nullptr;
   U32 mHeapCapacity = 0;
   U32 mLength = 0;
};
