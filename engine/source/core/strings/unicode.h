// UTF-8 <-> UTF-16 conversion within the Basic Multilingual Plane, UTF-16 string functions and the
// byte-order-mark check for text files.
//
// Characters above U+FFFF, surrogate code points and malformed UTF-8 all become U+FFFD; conversion never
// fails. Buffer forms truncate to the destination and always terminate. The UTF-8 to UTF-16 direction
// keeps a process-wide cache of every text converted, so it is for the main thread only.
#pragma once

#include "platform/types.h"

/// Decodes one character; *bytesWalked gets the bytes consumed (at least 1).
UTF32 oneUTF8toUTF32(const UTF8* codepoint, U32* bytesWalked = nullptr);
/// Decodes one character; *unitsWalked gets the units consumed (1, or 2 for a surrogate pair).
UTF32 oneUTF16toUTF32(const UTF16* codepoint, U32* unitsWalked = nullptr);
/// Encodes one character (U+FFFD for surrogates and anything above the BMP) into 1-3 bytes; returns the count.
U32 oneUTF32toUTF8(UTF32 codepoint, UTF8* threeByteBuffer);

/// Converts into a buffer of size bytes; returns the bytes written (the terminator not counted).
U32 convertUTF16toUTF8(const UTF16* unistring, UTF8* outbuffer, U32 size);
/// A new UTF-8 copy of exactly the needed size; the caller frees it with delete[].
UTF8* convertUTF16toUTF8(const UTF16* unistring);

/// Converts into a buffer of count units, through the cache; returns the units written.
U32 convertUTF8toUTF16(const UTF8* unistring, UTF16* outbuffer, U32 count);
/// A new UTF-16 copy of exactly the needed size; the caller frees it with delete[].
UTF16* convertUTF8toUTF16(const UTF8* unistring);
/// Converts length bytes (embedded zeros included) into a buffer of count units, without the cache, so
/// any thread may call it; returns the units written.
U32 convertUTF8toUTF16N(const UTF8* text, U32 length, UTF16* outbuffer, U32 count);

/// Units before the terminator; 0 for null.
U32 dStrlen(const UTF16* unistring);
/// -1, 0 or 1 comparing units as unsigned 16-bit values.
S32 dStrcmp(const UTF16* a, const UTF16* b);
const UTF16* dStrchr(const UTF16* unistring, U32 c);
UTF16* dStrchr(UTF16* unistring, U32 c);
const UTF16* dStrrchr(const UTF16* unistring, U32 c);
UTF16* dStrrchr(UTF16* unistring, U32 c);

/// The first byte of character n (0-based), or the terminator when the text is shorter.
const UTF8* getNthCodepoint(const UTF8* unistring, U32 n);

/// The length of the longest start of text, at most maxBytes long, that ends on a character boundary: a cut
/// there never splits a multi-byte sequence.
U32 utf8PrefixLength(const UTF8* text, U32 maxBytes);

/// True for a UTF-8 byte-order mark; warns on the console about UTF-16 and UTF-32 marks.
bool isValidUTF8BOM(const U8 bom[4]);
/// Sets *outStringPtr to the text, past a leading UTF-8 byte-order mark when there is one; true then.
bool chompUTF8BOM(const char* inString, const char** outStringPtr);
