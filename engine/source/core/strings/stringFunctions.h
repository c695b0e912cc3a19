// Text functions beyond the C library's: natural-order comparison, multi-part copies, printing to
// standard output. The plain C string wrappers live in platform/platformString.h.
#pragma once

#include "platform/platform.h"

/// Natural-order comparison: runs of digits compare by value ("a2" < "a10"), leading blanks are ignored.
/// Negative, 0 or positive.
S32 dStrnatcmp(const char* a, const char* b);
/// The same, ignoring letter case (A-Z only).
S32 dStrnatcasecmp(const char* a, const char* b);

/// Concatenates the texts that follow size, up to a null pointer, into buffer: at most size - 1
/// characters, always terminated. Returns buffer.
char* dStrcpyl(char* buffer, dsize_t size, ...);

/// Formatted print to the process's standard output.
S32 dPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
